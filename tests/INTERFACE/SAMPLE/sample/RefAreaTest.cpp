/*
 * Drives the editor's reference-file area with simulated clicks, drags and file drops, and checks
 * the engine's reference file and the dialogs it asks for. The fixture writes a half-second kick
 * wav and sizes the area to 120 by 60. Dialog answers are scripted before the click that opens
 * them, and the message loop is then pumped so that the menu's answer gets applied. Volume drags
 * update the editor's shared drag tracker by hand after each drag event.
 */
#include "EditorFixture.h"
#include "TestWavFiles.h"
#include "INTERFACE/SAMPLE/DragTracker.h"

struct RefArea : EditorFixture
{
    TestWavFiles files;
    juce::File kickFile;
    void SetUp() override
    {
        EditorFixture::SetUp();
        // The kick is written at 44.1 kHz and is only loaded when a test calls loadReference.
        kickFile = files.write ("kick.wav", { TestWavFiles::kick (44100.0, 0.5) }, 44100.0);
        area().setBounds (0, 0, 120, 60);
    }
    REF_AREA& area() { return editor->refArea; }
    void loadReference() { ASSERT_TRUE (engine().refFile.loadWav (kickFile.getFullPathName(), false)); }
    // A left release at this point toggles playback, while the test shows that a release at y 5,
    // near the top, does nothing.
    const juce::Point<float> lower { 60.0f, 45.0f };
    // Chooses a menu item through the script and waits for it to apply.
    void choose (int item)
    {
        dialogs().scriptReply (DialogReply::button (item));
        // The flag is cleared first, so a later check shows that the chosen item set it again.
        engine().editorLink.editorRefreshRequest = false;
        click (area(), lower, right);
        // Pumping lets the menu return its scripted reply and apply the chosen item before the
        // checks run.
        pump (60);
    }
};

TEST_F (RefArea, ClicksPlayStopOrOpenTheMenu)
{
    auto& ref = engine().refFile;
    // Request counts are taken against this baseline, so only the dialogs this click opens are
    // counted.
    const auto asked = dialogs().requests().size();
    dialogs().scriptReply (DialogReply::dismissal());
    click (area(), lower);                        // nothing loaded: the menu
    pump (30);
    ASSERT_EQ (dialogs().requests().size(), asked + 1);
    EXPECT_EQ (dialogs().requests().back().kind, DialogKind::menu);

    loadReference();
    click (area(), lower);
    EXPECT_TRUE (ref.playing.load());
    EXPECT_TRUE (engine().reference.playToggled.load());
    click (area(), { 60.0f, 5.0f });              // released in the quiet band: nothing
    EXPECT_TRUE (ref.playing.load());
    screenshot (area(), "ref_area_playing");

    // A right click opens the menu once (on its press), never toggles.
    const auto before = dialogs().requests().size();
    dialogs().scriptReply (DialogReply::dismissal());
    click (area(), lower, right);
    pump (30);
    EXPECT_EQ (dialogs().requests().size(), before + 1);
    EXPECT_TRUE (ref.playing.load());

    // The middle button neither toggles nor opens the menu, loaded or not.
    const Mods middle { Mods::middleButtonModifier };
    click (area(), lower, middle);
    EXPECT_TRUE (ref.playing.load());
    engine().refFile.clear();
    ASSERT_FALSE (ref.loaded.load());
    const auto unloaded = dialogs().requests().size();
    click (area(), lower, middle);
    pump (30);
    EXPECT_EQ (dialogs().requests().size(), unloaded);
    loadReference();
    click (area(), lower);
    ASSERT_TRUE (ref.playing.load());

    // A volume drag stays in 0.1..1 and does not toggle on release.
    auto& tracker = editor->dragTracker;
    down (area(), lower);
    // The tracker is reset at the press so that it measures movement from there. Its first few
    // updates after a reset move nothing.
    tracker.reset (lower.x, lower.y);
    auto p = lower;
    // Forty steps of 40 pixels upward go well past the top, so the check sees the volume held at
    // 1.
    for (int i = 0; i < 40; ++i)
    {
        p.y -= 40.0f;
        drag (area(), p);
        // jmax keeps the height at least 1. The tracker gives no step at all for a zero size.
        tracker.update (p.x, p.y, editor->getWidth(), juce::jmax (1, editor->getHeight()));
    }
    up (area(), p);
    EXPECT_FLOAT_EQ (ref.volume, 1.0f);
    EXPECT_TRUE (ref.playing.load());
    down (area(), lower);
    tracker.reset (lower.x, lower.y);
    // Sixty steps downward go past the floor, and the volume stops at 0.1 rather than 0.
    for (int i = 0; i < 60; ++i)
    {
        p.y += 40.0f;
        drag (area(), p);
        tracker.update (p.x, p.y, editor->getWidth(), juce::jmax (1, editor->getHeight()));
    }
    up (area(), p);
    EXPECT_FLOAT_EQ (ref.volume, 0.1f);
    EXPECT_TRUE (ref.playing.load());
    // A plain click after both drags still toggles playback off.
    click (area(), lower);
    EXPECT_FALSE (ref.playing.load());
}

TEST_F (RefArea, MenuItems)
{
    auto& e = engine();
    auto& ref = e.refFile;

    // "load" reaches the reference chooser; the chosen file becomes the current sound's reference.
    e.currentSound = 2;
    // Item 2 opens the file chooser, and the second queued reply answers it with the kick file.
    // Both replies are queued before the click.
    dialogs().scriptReply (DialogReply::button (2));
    dialogs().scriptReply (DialogReply::chosen (kickFile));
    click (area(), lower, right);
    pump (100);
    EXPECT_EQ (dialogs().requests().back().title, "Choose wav ref file: ");
    EXPECT_TRUE (ref.loaded.load());
    EXPECT_EQ (ref.ownerSound, 2);
    e.currentSound = 0;

    choose (4);                                   // generate guides
    EXPECT_FALSE (ref.zeroCrossings.empty());
    EXPECT_FALSE (ref.ampDots.empty());
    EXPECT_TRUE (e.editorLink.editorRefreshRequest.load());

    // Item 13 flips both flags and item 14 flips showGuides back, so each check compares against
    // these saved values.
    const bool align = ref.alignToMain, show = ref.showGuides;
    choose (13);
    EXPECT_NE (ref.alignToMain, align);
    EXPECT_NE (ref.showGuides, show);
    choose (14);
    EXPECT_EQ (ref.showGuides, show);

    choose (15);                                  // clear guides
    EXPECT_TRUE (ref.zeroCrossings.empty());
    EXPECT_TRUE (ref.loaded.load());

    // Item 16 opens a manual dialog, and its own button reply is queued right after it.
    dialogs().scriptReply (DialogReply::button (16));
    dialogs().scriptReply (DialogReply::button (1));   // the manual's "ok"
    click (area(), lower, right);
    pump (60);
    EXPECT_EQ (dialogs().requests().back().title, "Ref file manual menu");
    EXPECT_TRUE (dialogs().requests().back().message.startsWith ("Quorbel allows to load a reference file to compare to\r\n"));

    choose (0);                                   // dismissed: only the refresh request
    EXPECT_TRUE (e.editorLink.editorRefreshRequest.load());
    EXPECT_TRUE (ref.loaded.load());

    choose (3);                                   // clear
    EXPECT_FALSE (ref.loaded.load());
    EXPECT_EQ (ref.length, 0);
    // Once cleared, the reference adds nothing, so a 4096-frame render returns 0.
    EXPECT_EQ (render (4096), 0.0f);
}

TEST_F (RefArea, TakesADragWhenItsFirstFileEndsInDotWav)
{
    // Only the first file counts, and only an extension of exactly ".wav".
    const struct { const char* path; bool taken; } drags[] {
        { "/x/kick.wav", true }, { "/x/kick.WAV", false }, { "/x/kick.Wav", false }, { "/x/kick", false },
        { "/x.wav/kick", false }, { "C:\\x.wav\\kick", false }, { "/x/a.b.wav", true } };
    // Each case puts the kick file second, so only the first path decides. The match is
    // case-sensitive and looks only at the final extension, so a folder named x.wav does not
    // count.
    for (const auto& d : drags)
        EXPECT_EQ (area().isInterestedInFileDrag ({ d.path, kickFile.getFullPathName() }), d.taken) << d.path;
    EXPECT_TRUE (area().isInterestedInFileDrag ({ kickFile.getFullPathName() }));
}
