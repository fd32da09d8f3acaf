// The editor built headless: its component tree, both layouts, the help line, the refresh
// cycle, and opening and closing it while the audio thread runs.
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <thread>

#include "ENGINE/PluginProcessor.h"
#include "ENGINE/SoundOperations.h"
#include "FILES/DatabaseInstaller.h"
#include "INTERFACE/PluginEditor.h"
#include "PLATFORM/Platform.h"
#include "MessagePump.h"
#include "TestEnvironment.h"

namespace editor_test
{
    // Each test gets its own installed instance folders, a processor and that processor's editor.
    // TearDown destroys the editor before the processor that created it.
    struct EditorFixture : ::testing::Test
    {
        ScopedInstanceFolders folders;
        std::unique_ptr<Quorbel_AudioProcessor> processor;
        std::unique_ptr<Quorbel_AudioProcessorEditor> editor;

        void SetUp() override
        {
            ASSERT_TRUE (folders.install());     // the default sounds, not the template kick
            processor = std::make_unique<Quorbel_AudioProcessor>();
            openEditor();
        }
        void TearDown() override
        {
            editor.reset();
            processor.reset();
        }
        void openEditor()
        {
            // createEditor returns the base editor type; dynamic_cast yields null for any other
            // type, and the assertion stops the test in that case.
            editor.reset (dynamic_cast<Quorbel_AudioProcessorEditor*> (processor->createEditor()));
            ASSERT_NE (editor, nullptr);
        }
        DataManager& engine() { return processor->getEngine(); }

        // Each direct child named after its member.
        std::map<juce::Component*, juce::String> memberNames()
        {
            auto& e = *editor;
            // Maps each of the 19 frame members to the name the expected tables use, so children
            // can be matched by pointer.
            return { { &e.scope, "SCOPE" }, { &e.bottomSide, "BOTTOM_SIDE" }, { &e.jovView, "JovView" },
                     { &e.cvEditor, "CV_EDITOR" }, { &e.topHeader, "TOP_HEADER" }, { &e.topBar, "TOP_BAR" },
                     { &e.squareTopLeft, "SQUARE_TOP_LEFT" }, { &e.refArea, "REF_AREA" },
                     { &e.squareTopRight, "SQUARE_TOP_RIGHT" }, { &e.leftSide, "LEFT_SIDE" },
                     { &e.rightSide, "RIGHT_SIDE" }, { &e.cvSelector, "CV_SELECTOR" }, { &e.about, "ABOUT" },
                     { &e.sequencerPage, "SEQUENCER" }, { &e.overlay, "OVERLAY" }, { &e.listPresets, "LIST_PRESETS" },
                     { &e.midiMenu, "MIDI_MENU" }, { &e.undoList, "UNDO_LIST" }, { &e.splash, "SPLASH" } };
        }
    };
}
using namespace editor_test;

using EditorShell = EditorFixture;

TEST_F (EditorShell, ComponentTreeInZOrderWithItsVisibility)
{
    // This is the default size of a freshly opened editor; both layout tables below are measured
    // at 1280 x 853.
    EXPECT_EQ (editor->getWidth(), 1280);
    EXPECT_EQ (editor->getHeight(), 853);
    // Opening the editor links the engine to it: the open flag, the editor pointer and the dialog
    // service all point at this editor.
    EXPECT_TRUE (engine().editorOpen);
    EXPECT_EQ (engine().editorLink.editor, editor.get());
    EXPECT_EQ (engine().dialogs, &editor->getDialogs());

    // Expected names are listed bottom to top, matching the order of getChildren, where index 0 is
    // at the back.
    const char* order[] = { "SCOPE", "BOTTOM_SIDE", "JovView", "CV_EDITOR", "TOP_HEADER", "TOP_BAR", "SQUARE_TOP_LEFT",
                            "REF_AREA", "SQUARE_TOP_RIGHT", "LEFT_SIDE", "RIGHT_SIDE", "CV_SELECTOR", "ABOUT",
                            "SEQUENCER", "OVERLAY", "LIST_PRESETS", "MIDI_MENU", "UNDO_LIST", "SPLASH" };
    // Every member not in this set must be visible after opening.
    const std::set<juce::String> hidden { "ABOUT", "SEQUENCER", "OVERLAY", "LIST_PRESETS", "MIDI_MENU", "UNDO_LIST",
                                          "SPLASH", "JovView" };   // the curve editor page is shown
    // The frame's members, bottom to top (the framework's resize corner lies above them all).
    auto names = memberNames();
    std::vector<juce::Component*> members;
    // Any child that is not a named member must be the resize corner, or the check fails.
    for (auto* child : editor->getChildren())
        if (names.count (child) != 0)
            members.push_back (child);
        else
            EXPECT_NE (dynamic_cast<juce::ResizableCornerComponent*> (child), nullptr);
    // Exactly 19 members, so the index loop below stays within both arrays.
    ASSERT_EQ (members.size(), 19u);
    for (size_t i = 0; i < 19; ++i)
    {
        EXPECT_EQ (names[members[i]], order[i]) << "z-order position " << i;
        EXPECT_EQ (members[i]->isVisible(), hidden.count (order[i]) == 0) << order[i];
    }

    // Children of the frame's containers.
    EXPECT_EQ (editor->topHeader.getChildComponent (0), &editor->topHeader.tabSelector);
    // The header's second child is the sound selector, after the tab selector.
    EXPECT_EQ (editor->topHeader.getChildComponent (1), &editor->topHeader.soundSelector);
    EXPECT_EQ (editor->leftSide.keyboard.getParentComponent(), &editor->leftSide);
    EXPECT_EQ (editor->bottomSide.console.getParentComponent(), &editor->bottomSide);
    EXPECT_EQ (editor->rightSide.getNumChildComponents(), 4);
    // jovView is a viewport, and what it scrolls is the parameters editor.
    EXPECT_EQ (editor->jovView.getViewedComponent(), &editor->paramsEditor);
    EXPECT_EQ (editor->topHeader.getName(), "top_header");
}

TEST_F (EditorShell, LayoutRectanglesOfBothLayouts)
{
    using R = juce::Rectangle<int>;
    // newLayout holds the expected bounds for layoutType 0, legacyLayout those for layoutType 1.
    // In layout 0 the top bar sits at the bottom (y = 853 - 21 = 832); in layout 1 it sits at y =
    // 0, and the scope moves down 21 to sit below it.
    struct Row { const char* name; R newLayout; R legacyLayout; };
    const Row rows[] = {
        { "SCOPE",            { 6, 0, 1216, 170 },     { 6, 21, 1216, 170 } },
        { "TOP_BAR",          { 6, 832, 1224, 21 },    { 6, 0, 1216, 21 } },
        { "BOTTOM_SIDE",      { 1, 807, 1273, 25 },    { 1, 828, 1221, 25 } },
        { "TOP_HEADER",       { 69, 769, 1100, 38 },   { 83, 191, 1056, 38 } },
        { "RIGHT_SIDE",       { 1222, 0, 52, 769 },    { 1222, 0, 52, 853 } },
        { "LEFT_SIDE",        { 1, 170, 0, 683 },      { 1, 191, 0, 662 } },
        { "LIST_PRESETS",     { 7, 170, 1215, 599 },   { 7, 229, 1215, 599 } },
        { "SEQUENCER",        { 9, 172, 1211, 595 },   { 9, 231, 1211, 595 } },
        { "ABOUT",            { 9, 172, 1211, 595 },   { 9, 231, 1211, 595 } },
        { "OVERLAY",          { 9, 172, 1211, 595 },   { 9, 231, 1211, 595 } },
        { "UNDO_LIST",        { 909, 172, 320, 595 },  { 909, 231, 320, 595 } },     // 0.71 x 1280 = 908.8
        { "MIDI_MENU",        { 7, 0, 1273, 853 },     { 7, 0, 1273, 853 } },
        { "SQUARE_TOP_LEFT",  { 7, 769, 62, 38 },      { 7, 191, 76, 38 } },
        { "SQUARE_TOP_RIGHT", { 1170, 771, 51, 34 },   { 1140, 193, 39, 34 } },
        { "REF_AREA",         { 1223, 771, 51, 34 },   { 1180, 193, 40, 34 } },
        { "CV_EDITOR",        { 7, 170, 1215, 599 },   { 7, 254, 1215, 574 } },
        { "JovView",          { 7, 170, 1215, 599 },   { 7, 254, 1215, 574 } },
        { "CV_SELECTOR",      { 7, 744, 1215, 25 },    { 7, 229, 1215, 25 } },
        { "SPLASH",           { 0, 0, 1280, 853 },     { 6, 0, 1268, 853 } },
    };

    // resized reads layoutType, so it is called again after every change of the preference.
    for (int layout : { 0, 1 })
    {
        engine().appFolders.prefs.layoutType = layout;
        editor->resized();
        std::map<juce::String, R> bounds;
        for (auto& [child, name] : memberNames())
            bounds[name] = child->getBounds();
        for (const auto& row : rows)
            EXPECT_EQ (bounds[row.name], layout == 0 ? row.newLayout : row.legacyLayout) << row.name << " in layout " << layout;
    }
    // Layout 0 is restored before the console check, because that check expects the new layout's
    // bounds.
    engine().appFolders.prefs.layoutType = 0;
    editor->resized();
    // The console's bounds are relative to the bottom strip, not to the editor.
    EXPECT_EQ (editor->bottomSide.console.getBounds(), juce::Rectangle<int> (5, 2, 756, 18));

    // With the keyboard (52 wide) the left side ends, and the bottom strip begins, at x = 52.
    engine().appFolders.prefs.keyboard = true;
    // Left side: x 6, width 46, ending at 52. Bottom strip: starts at 52. Its width is 1274 - 52 =
    // 1222 in layout 0 and 1222 - 52 = 1170 in layout 1, the old right edges.
    for (int layout : { 0, 1 })
    {
        engine().appFolders.prefs.layoutType = layout;
        editor->resized();
        EXPECT_EQ (editor->leftSide.getBounds(), layout == 0 ? R (6, 170, 46, 683) : R (6, 191, 46, 662)) << layout;
        EXPECT_EQ (editor->bottomSide.getBounds(), layout == 0 ? R (52, 807, 1222, 25) : R (52, 828, 1170, 25)) << layout;
    }
}

TEST_F (EditorShell, HelpLinesReachTheConsoleAndTheBubble)
{
    auto& console = editor->bottomSide.console;
    // A hand-built mouse event aimed at the about tab triggers its help line without a real
    // pointer.
    editor->about.mouseEnter ({ juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                &editor->about, &editor->about, {}, {}, {}, 0, false });
    EXPECT_EQ (console.helpText, "About tab, let set global preferences options.");
    EXPECT_FALSE (console.errorFlag);
    // The bubble carries the same text as the console.
    EXPECT_EQ (editor->bubble.text, console.helpText);

    // The true argument marks the line as an error, which sets the console's error flag.
    engine().fireEditor (engine().onHelpText, juce::String ("cannot undo"), true);
    EXPECT_EQ (console.helpText, "cannot undo");
    EXPECT_TRUE (console.errorFlag);

    // Not on the message thread: nothing reaches the editor.
    std::thread worker ([this] { engine().fireEditor (engine().onHelpText, juce::String ("from a worker"), false); });
    // Even after the pump the console keeps its text, so a call from the worker thread is dropped
    // rather than queued for later.
    worker.join();
    pumpMessages();
    EXPECT_EQ (console.helpText, "cannot undo");

    // An empty string clears the help line.
    engine().fireEditor (engine().onHelpText, juce::String(), false);
    EXPECT_TRUE (console.helpText.isEmpty());
}

TEST_F (EditorShell, TheRefreshRepaintsWhatTheMarksSayAndNothingElse)
{
    auto& e = engine();
    auto& prefs = e.appFolders.prefs;
    prefs.transport = false;
    prefs.vuMeters = false;     // meters refresh on every cycle (see the frame panel tests)
    prefs.showFps = false;
    prefs.showBubble = false;
    // With fps at 1, every tick that is far enough from the last one refreshes.
    prefs.fps = 1;

    // An injected clock starts at a fixed value and is advanced only by tick, so every gap between
    // frames is exact.
    int64_t now = 100000;
    editor->clock = [&now] { return now; };
    std::vector<juce::Component*> repainted;
    // Repaints are recorded instead of performed, so each tick reports which components it would
    // redraw.
    editor->requestRepaint = [&] (juce::Component& c, juce::Rectangle<int>) { repainted.push_back (&c); };

    auto tick = [&] (int64_t step)
    {
        repainted.clear();
        now += step;
        editor->onVBlank();
        return std::set<juce::Component*> (repainted.begin(), repainted.end());
    };
    using Set = std::set<juce::Component*>;
    // The first tick is 100 ms from the start; its result is discarded so that later ticks start
    // from a settled frame time.
    tick (100);
    EXPECT_EQ (tick (16), Set {}) << "no mark, no repaint";

    // Each case sets one dirty mark, names the components it should repaint, and checks that the
    // mark was cleared by the refresh.
    struct Case { const char* name; std::function<void()> mark; Set expected; std::function<bool()> cleared; };
    auto& ed = *editor;
    const Case cases[] = {
        { "program view", [&] { e.presetLoaded = true; }, { &ed.topBar, &ed.topBar.pgmTools }, [&] { return ! e.presetLoaded; } },
        { "sound view", [&] { e.paramsChanged = true; }, { &ed.topHeader.soundSelector }, [&] { return ! e.paramsChanged; } },
        { "sound record", [&] { e.soundApplied = true; }, { &ed.topHeader.soundSelector }, [&] { return ! e.soundApplied; } },
        { "master", [&] { e.master.masterDirty = true; }, { &ed.rightSide }, [&] { return ! e.master.masterDirty; } },
        { "midi", [&] { e.lastMidiMessageNew = true; }, { &ed.leftSide.midiMonitor }, [&] { return ! e.lastMidiMessageNew.load(); } },
        { "cpu", [&] { e.cpuLoad.loadChanged = true; }, { &ed.rightSide.masterTools }, [&] { return ! e.cpuLoad.loadChanged; } },
        { "curve", [&] { e.curveChanged = true; }, { &ed.cvEditor }, [&] { return ! e.curveChanged; } },
        { "scope lock", [&] { e.editorLink.scopeLockChanged = true; }, { &ed.scope }, [&] { return ! e.editorLink.scopeLockChanged.load(); } },
    };
    // Each mark must repaint exactly its own components on the next tick, and nothing on the tick
    // after that.
    for (const auto& c : cases)
    {
        c.mark();
        EXPECT_EQ (tick (16), c.expected) << c.name;
        EXPECT_TRUE (c.cleared()) << c.name;
        EXPECT_EQ (tick (16), Set {}) << c.name << " is repainted once";
    }

    // Ticks closer than 8 ms are ignored; the FPS preference thins the rest.
    const auto frames = editor->frameCounter;
    // Here the mark is set, but a 7 ms tick is skipped entirely: no repaint happens and the frame
    // counter does not move.
    e.presetLoaded = true;
    EXPECT_EQ (tick (7), Set {});
    EXPECT_EQ (editor->frameCounter, frames);
    // With fps at 5, only some 16 ms ticks refresh. The pending mark is served by the first
    // refresh and then cleared, so ten ticks give one non-empty result.
    prefs.fps = 5;
    int refreshes = 0;
    for (int i = 0; i < 10; ++i)
        refreshes += tick (16).empty() ? 0 : 1;
    EXPECT_EQ (refreshes, 1) << "the mark waits for the next refresh, every fifth tick";
}

// While the sample editor covers the parameters page the refresh ends there: the FPS
// read-out (and all after the page) waits until it closes.
TEST_F (EditorShell, TheRefreshEndsAtTheSampleEditor)
{
    auto& e = engine();
    auto& prefs = e.appFolders.prefs;
    prefs.showFps = true;
    prefs.showBubble = false;
    prefs.fps = 1;
    soundops::showSection (e, 0, 0, 2);
    int64_t now = 100000;
    editor->clock = [&now] { return now; };
    bool editorRepainted = false;
    // Only repaints of the editor itself count; with showFps on, the FPS read-out causes one on
    // each refresh.
    editor->requestRepaint = [&] (juce::Component& c, juce::Rectangle<int>) { editorRepainted |= &c == editor.get(); };
    auto tick = [&]
    {
        editorRepainted = false;
        now += 16;
        editor->onVBlank();
        return editorRepainted;
    };
    EXPECT_TRUE (tick()) << "the FPS read-out";
    editor->paramsEditor.openSampleEditor (0);
    ASSERT_TRUE (editor->paramsEditor.sampleEditor.isVisible());
    // While the sample editor is visible, the refresh stops before the FPS read-out.
    EXPECT_FALSE (tick());
    editor->paramsEditor.sampleEditor.close();
    // Closing the sample editor brings the read-out's repaint back on the next tick.
    EXPECT_TRUE (tick());
}

// The size the user leaves the editor at comes back at the next start: the state request
// (a host's save, the standalone program's quit) writes it into the preferences file. The
// standalone program keeps every size at once.
TEST_F (EditorShell, TheSizeTheUserLeavesComesBackAtTheNextStart)
{
    // The size is set, the editor closed, and then the state requested. A new processor's editor
    // should open at 1500 x 1000.
    editor->setSize (1500, 1000);
    editor.reset();
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    processor.reset();
    processor = std::make_unique<Quorbel_AudioProcessor>();
    openEditor();
    EXPECT_EQ (editor->getWidth(), 1500);
    EXPECT_EQ (editor->getHeight(), 1000);

    {
        // While a StandaloneProgram is in scope, a resize is written to the engine's last size
        // directly, with no state request.
        const StandaloneProgram standalone;
        editor->setSize (1200, 800);
    }
    EXPECT_EQ (engine().lastWidth, 1200);
    EXPECT_EQ (engine().lastHeight, 800);
}

TEST_F (EditorShell, OpensAndClosesWhileTheAudioThreadRunsAndLeavesNoCallbackBehind)
{
    // The processor is prepared before the audio thread starts calling processBlock.
    processor->prepareToPlay (44100.0, 256);
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        while (running)
        {
            midi.clear();
            // Every block starts with a note-on at sample 0, so the engine has work while the
            // editor opens and closes.
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, 0.8f), 0);
            processor->processBlock (buffer, midi);
            ++blocks;
        }
    });

    // Every close and open overlaps blocks whatever the scheduler does: they start once the audio
    // thread runs, and each round waits for a block run beside it (the guard only catches a hang).
    bool ran = waitUntil ([&] { return blocks.load() > 0; });
    // There are five rounds at most; a round is skipped once a wait has timed out, and the
    // assertion after the join reports it.
    for (int i = 0; i < 5 && ran; ++i)
    {
        const int before = blocks.load();
        // Closing unlinks the engine: the open flag, the dialog service and the editor pointer are
        // all cleared.
        editor.reset();
        EXPECT_FALSE (engine().editorOpen);
        EXPECT_EQ (engine().dialogs, nullptr);
        EXPECT_EQ (engine().editorLink.editor, nullptr);
        // Every callback is a no-op again.
        engine().onHelpText ("after close", false);
        // With no editor open, these callbacks are called directly and must do nothing.
        engine().onSoundChanged();
        engine().onSkinChanged();
        engine().onParamChanged (0, 2);
        openEditor();
        pumpMessages (20);
        // The next round starts only after a block that ran beside this reopening.
        ran = waitUntil ([&] { return blocks.load() > before; });
    }
    running = false;
    audio.join();
    ASSERT_TRUE (ran) << "the audio thread stopped running blocks";
    // Six creations: one from SetUp and one reopening in each of the five rounds.
    EXPECT_EQ (engine().editorLink.creationCount, 6);

    // A second processor has an editor of its own.
    auto other = std::make_unique<Quorbel_AudioProcessor>();
    std::unique_ptr<Quorbel_AudioProcessorEditor> otherEditor (dynamic_cast<Quorbel_AudioProcessorEditor*> (other->createEditor()));
    other->getEngine().fireEditor (other->getEngine().onHelpText, juce::String ("second"), false);
    // Help fired on the second engine reaches only that engine's editor, not the fixture's.
    EXPECT_EQ (otherEditor->bottomSide.console.helpText, "second");
    EXPECT_NE (editor->bottomSide.console.helpText, "second");
    // The second editor is destroyed before its processor, the same order TearDown uses.
    otherEditor.reset();
    other.reset();
}
