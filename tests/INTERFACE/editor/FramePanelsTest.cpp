// The frame's panels driven with synthetic mouse events inside a real editor on a real
// processor: each gesture is checked in the engine (values, applied state, undo, what the
// processor outputs), dialogs and menus answered through the dialog service's script.
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <cmath>
#include <set>
#include <tuple>

#include "ENGINE/PluginProcessor.h"
#include "ENGINE/EngineRecords.h"
#include "ENGINE/SoundOperations.h"
#include "FILES/DatabaseInstaller.h"
#include "FILES/PresetFiles.h"
#include "FILES/FolderMenus.h"
#include "INTERFACE/FrameHelpers.h"
#include "INTERFACE/PluginEditor.h"
#include "PLATFORM/Platform.h"
#include "EditorFixture.h"
#include "MessagePump.h"
#include "ResidentPages.h"
#include "TestEnvironment.h"
#include "TestWavFiles.h"

namespace frame_panels_test
{
    using Mods = juce::ModifierKeys;
    const Mods ctrl { Mods::ctrlModifier };
    const Mods leftCtrl { Mods::leftButtonModifier | Mods::ctrlModifier };

    struct PanelFixture : EditorFixture
    {
        auto& console() { return editor->bottomSide.console; }

        //======================================================================
        // Each event reaches the component, then the editor's own listener (the drag tracker).
        void down (juce::Component& c, juce::Point<float> p, Mods mods = left)
        {
            pressAt = p;
            const auto e = event (c, p, mods);
            c.mouseDown (e);
            editor->mouseDown (e);
        }
        void drag (juce::Component& c, juce::Point<float> p, Mods mods = left)
        {
            const auto e = event (c, p, mods);
            c.mouseDrag (e);
            editor->mouseDrag (e);
        }
        void up (juce::Component& c, juce::Point<float> p, Mods mods = left)
        {
            const auto e = event (c, p, mods);
            c.mouseUp (e);
            editor->mouseUp (e);
        }
        void click (juce::Component& c, juce::Point<float> p, Mods mods = left)
        {
            down (c, p, mods);
            up (c, p, mods);
        }
        void doubleClick (juce::Component& c, juce::Point<float> p)
        {
            c.mouseDoubleClick (event (c, p, left, 2));
        }

        //======================================================================
        // Renders `samples` with a note on sound 0 from the start (note < 0: none); returns the peak.
        float render (int samples, int note = 48)
        {
            juce::MidiBuffer midi;
            if (note >= 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
            return EditorFixture::render (samples, midi);
        }
    };
}
using namespace frame_panels_test;

using FramePanels = PanelFixture;

//==============================================================================
TEST (FrameHelpers, FaderScaleSizeMenuLoadTextAndVersion)
{
    // Fader position <-> gain on the fast log scale.
    EXPECT_NEAR (frame::faderPositionOfGain (2.0f), 1.0f, 1.0e-4f);
    EXPECT_NEAR (frame::faderPositionOfGain (1.0f), 0.90881f, 2.0e-5f);
    EXPECT_NEAR (frame::faderPositionOfGain (0.001f), 0.0f, 1.0e-4f);

    struct SizeCase { int item; juce::Rectangle<int> displays; int w, h; };
    const SizeCase sizes[] {
        { 9, { 0, 0, 2560, 1400 }, 2100, 1400 },     // "max": the height limits it
        { 2, { 0, 0, 3840, 2160 }, 1279, 853 },      // "defaut": 853 x 1.5 = 1279.5, truncated
        { 1, { 0, 0, 1920, 1080 }, 1080, 720 },      // "min"
        { 9, { 0, 0, 1920, 1080 }, 1620, 1080 },
        { 4, { 0, 0, 3840, 2160 }, 1599, 1066 },     // 1600 / 1.5 = 1066.67
    };
    for (const auto& c : sizes)
    {
        const auto r = frame::sizeForMenuItem (c.item, c.displays);
        EXPECT_EQ (r.getWidth(), c.w) << c.item;
        EXPECT_EQ (r.getHeight(), c.h) << c.item;
    }
    EXPECT_TRUE (frame::sizeForMenuItem (0, { 0, 0, 1920, 1080 }).isEmpty()) << "a dismissed menu changes nothing";

    EXPECT_EQ (MASTER_TOOLS::loadText (5), "cpu _5 %");
    EXPECT_EQ (MASTER_TOOLS::loadText (42), "cpu 42 %");
    EXPECT_EQ (MASTER_TOOLS::loadText (100), "cpu 100 %");
    EXPECT_EQ (frame::titleText(), "  QUORBEL 1.3.031");
    EXPECT_EQ (SQUARE_TOP_RIGHT::noteName (69), "A3");
    EXPECT_EQ (SQUARE_TOP_RIGHT::noteName (60), "C3");
}

//==============================================================================
TEST_F (FramePanels, MasterFaderGesturesMoveTheMasterVolumeAndWhatIsHeard)
{
    auto& e = engine();
    auto& fader = editor->rightSide.masterFader;
    ASSERT_GT (fader.getHeight(), 100);
    const float H = (float) fader.getHeight();
    const float x = (float) fader.getWidth() * 0.5f;

    // Value <-> dB text: 1 is +6.02 dB, the 0 dB position reads 0.00, 0 is silence.
    struct TextCase { float value; juce::String text; };
    for (const auto& c : { TextCase { 1.0f, "6.02" }, TextCase { frame::faderPositionOfGain (1.0f), "0.00" }, TextCase { 0.0f, "-inf" } })
    {
        e.masterParamValues[0] = c.value;
        fader.applyValue (false);
        EXPECT_EQ (fader.dBText, c.text) << c.value;
    }

    e.masterParamValues[0] = frame::faderPositionOfGain (1.0f);
    fader.applyValue (false);
    e.masterParamValues[1] = 0.0f;      // limiter off: the output follows the gain alone
    e.applyMasterParam (1, false);
    render (8192);
    render (block, -1);      // the volume's short ramp ends
    const float loud = render (8192);
    ASSERT_GT (loud, 0.01f) << "the default sound plays";

    // A press and drag to half height: value 0.5, one undo entry for the gesture.
    const int before = undoEntries ("master volume");
    down (fader, { x, H * 0.2f });
    for (float y : { 0.3f, 0.4f, 0.5f })
        drag (fader, { x, H * y });
    up (fader, { x, H * 0.5f });
    EXPECT_NEAR (e.masterParamValues[0], 0.5f, 0.01f);
    EXPECT_NEAR (e.master.volume.getTargetValue(), 0.001f * std::pow (2000.0f, e.masterParamValues[0]), 1.0e-4f);
    EXPECT_EQ (undoEntries ("master volume"), before + 1);
    EXPECT_NEAR (static_cast<juce::AudioProcessorParameter*> (processor->hostMasterParams[0])->getValue(), e.masterParamValues[0], 1.0e-6f) << "the host is told";
    render (block, -1);
    const float quiet = render (8192);
    EXPECT_LT (quiet, loud * 0.2f) << "what is heard follows the fader (-27 dB; the sound varies per note)";
    EXPECT_GT (quiet, 0.0f);

    // A Ctrl wheel notch moves a tenth of a plain notch.
    const float v = e.masterParamValues[0];
    wheel (fader, { x, H * 0.5f }, 1.0f, ctrl);
    EXPECT_NEAR (e.masterParamValues[0], v + 0.001f, 1.0e-5f);
    wheel (fader, { x, H * 0.5f }, 1.0f);
    EXPECT_NEAR (e.masterParamValues[0], v + 0.011f, 1.0e-5f);
    EXPECT_EQ (undoEntries ("master volume"), before + 3);

    // A right click resets to 0 dB.
    click (fader, { x, H * 0.9f }, right);
    EXPECT_NEAR (e.masterParamValues[0], 0.90881f, 1.0e-4f);
    EXPECT_NEAR (e.master.volume.getTargetValue(), 1.0f, 1.0e-3f);

    // The value dialog: typed dB, clamped; text that is no number reads 0 dB.
    for (const auto& [typed, expected] : { std::pair<const char*, float> { "-6", -6.0f }, { "99", 6.02f }, { "abc", 0.0f } })
    {
        dialogs().scriptReply (DialogReply::entry (1, { typed }));
        doubleClick (fader, { x, H * 0.5f });
        pumpMessages (30);
        EXPECT_NEAR (20.0f * std::log10 (e.master.volume.getTargetValue()), expected, 0.02f) << typed;
    }
    EXPECT_EQ (dialogs().requests().back().title, "Master volume");
    EXPECT_EQ (dialogs().requests().back().fields.at (0).label, "value: -60.00-6.02");

    // A layout shows the value and writes none: no undo, no host change, no apply.
    e.master.masterDirty = false;
    e.masterParamValues[0] = 0.25f;     // as if a host wrote it without applying
    editor->setSize (1400, 933);
    EXPECT_FALSE (e.master.masterDirty);
    EXPECT_FLOAT_EQ (e.masterParamValues[0], 0.25f);
}

// Over the meters: every row of a bar takes a checker colour (the bar's bottom row the second
// one), and the fill under the handle covers the bars below the handle.
TEST_F (FramePanels, MasterFaderScanLinesAndHandleFillOverTheMeters)
{
    auto& e = engine();
    e.appFolders.prefs.vuMeters = true;
    auto& p = TSKIN::instance().palette.MSR.VOLUME;
    const auto saved = std::make_tuple (p.Checker_A, p.Checker_B, p.Fader);
    const juce::Colour checkerA (0xff2040c0), checkerB (0xffc04020), handleFill (0xff30a050);
    std::tie (p.Checker_A, p.Checker_B, p.Fader) = std::make_tuple (checkerA, checkerB, handleFill);
    const auto fill = juce::Colour::fromHSV (handleFill.getHue(), handleFill.getSaturation() * 0.5f, handleFill.getBrightness(), 1.0f);

    auto& fader = editor->rightSide.masterFader;
    e.masterParamValues[0] = 0.3f;
    fader.refreshFromEngine();
    e.master.left.peak = e.master.right.peak = 0.001;
    e.masterMeters.blockPeakLeft = e.masterMeters.blockPeakRight = 1.0;
    for (int i = 0; i < 40; ++i)
        fader.refreshMeters();
    const auto image = fader.createComponentSnapshot (fader.getLocalBounds(), true, 1.0f);
    std::tie (p.Checker_A, p.Checker_B, p.Fader) = saved;

    const int x = fader.leftBar.getX() + 2;
    const int handle = fader.cursor.getY();
    ASSERT_LT (fader.leftBar.getY() + 10, handle - 10);
    int firstWrongRow = -1;
    for (int y = fader.leftBar.getY() + 1; y < handle - 2 && firstWrongRow < 0; ++y)
    {
        const bool second = (fader.leftBar.getBottom() - 1 - y) % 2 == 0;
        if (y != (int) fader.zeroLineY && image.getPixelAt (x, y) != (second ? checkerB : checkerA))
            firstWrongRow = y;
    }
    EXPECT_EQ (firstWrongRow, -1);
    EXPECT_EQ (image.getPixelAt (x, handle + 20), fill) << "the fill lies over the bar";
}

TEST_F (FramePanels, LimiterClickTogglesAndADragOnlyMovesTheThreshold)
{
    auto& e = engine();
    auto& params = editor->rightSide.limiterParams;
    const auto zone0 = centreOf (params.zones[0]);
    const bool wasOn = e.limiterLeft.enabled;

    click (params, zone0);
    EXPECT_NE (e.limiterLeft.enabled, wasOn) << "a click switches";
    EXPECT_EQ (e.limiterRight.enabled, e.limiterLeft.enabled);
    click (params, zone0);
    EXPECT_EQ (e.limiterLeft.enabled, wasOn);

    // Only the left button switches and drags: a middle click on "Limit" or drag on the attack
    // changes nothing. A press on the attack released over "Limit" does not switch either.
    const Mods middle { Mods::middleButtonModifier };
    const float attack = e.masterParamValues[3];
    click (params, zone0, middle);
    down (params, centreOf (params.zones[1]), middle);
    drag (params, centreOf (params.zones[1]).translated (0.0f, -20.0f), middle);
    up (params, centreOf (params.zones[1]).translated (0.0f, -20.0f), middle);
    down (params, centreOf (params.zones[1]));
    up (params, zone0);
    EXPECT_EQ (e.limiterLeft.enabled, wasOn);
    EXPECT_FLOAT_EQ (e.masterParamValues[3], attack);

    // Press and drag upward: the threshold rises, the switch stays.
    const float threshold = e.masterParamValues[2];
    down (params, zone0);
    for (int i = 1; i <= 10; ++i)
        drag (params, zone0 - juce::Point<float> (0.0f, (float) i * 4.0f));
    up (params, zone0);
    EXPECT_EQ (e.limiterLeft.enabled, wasOn) << "a drag never switches";
    EXPECT_GT (e.masterParamValues[2], threshold);
    EXPECT_NEAR (e.limiterLeft.threshold, 20.0f * std::log10 ((float) e.masterParams[2].fromNormalised (e.masterParamValues[2])), 1.0e-3f);

    // A right click restores the threshold's default without switching.
    click (params, zone0, right);
    EXPECT_NEAR (e.masterParams[2].fromNormalised (e.masterParamValues[2]), 0.99, 1.0e-4);
    EXPECT_EQ (e.limiterLeft.enabled, wasOn);

    // The peak zone restarts the peak hold; typed release values are clamped.
    e.master.left.peak = e.master.right.peak = 0.7;
    click (params, centreOf (params.zones[3]));
    EXPECT_DOUBLE_EQ (e.master.left.peak, 0.001);
    dialogs().scriptReply (DialogReply::entry (1, { "500" }));
    params.showValueDialog (2);
    pumpMessages (30);
    EXPECT_NEAR (e.limiterLeft.releaseMs, 200.0f, 1.0e-3f);

    // The limiter fader: a right click gives the threshold default.
    auto& fader = editor->rightSide.limiterFader;
    e.masterParamValues[2] = 0.5f;
    click (fader, { 2.0f, 10.0f }, right);
    EXPECT_NEAR (e.masterParams[2].fromNormalised (e.masterParamValues[2]), 0.99, 1.0e-4);
}

// A sideways wheel (step 0) leaves the threshold alone and applies attack or release again
// (which restarts the peak hold); the reduction strip spans only rows that changed; a host's
// change shows on the fader, and the master refresh then settles instead of applying again
// at every refresh.
TEST_F (FramePanels, LimiterWheelStripAndHostChanges)
{
    auto& e = engine();
    auto& params = editor->rightSide.limiterParams;
    e.masterParamValues[1] = 1.0f;
    e.applyMasterParam (1, false);
    for (const auto& [zone, applied] : { std::pair { 0, false }, { 1, true }, { 2, true } })
    {
        e.master.left.peak = 0.5;
        wheel (params, centreOf (params.zones[zone]), 0.0f);
        EXPECT_EQ (e.master.left.peak == 0.001, applied) << "zone " << zone;
    }

    auto& fader = editor->rightSide.limiterFader;
    e.limiterLeft.gainReduction = 0.0f;
    fader.refreshReduction();
    fader.refreshReduction();
    EXPECT_EQ (fader.reductionStrip.getHeight(), 0);
    e.limiterLeft.gainReduction = 0.5f;
    fader.refreshReduction();
    EXPECT_EQ (fader.reductionStrip.getBottom(), (int) fader.reductionY);

    processor->hostMasterParams[2]->setValueNotifyingHost (0.4f);
    editor->refresh();
    EXPECT_FLOAT_EQ (e.masterParamValues[2], 0.4f);
    EXPECT_EQ (fader.cursor.getY(), (int) (0.6f * (float) fader.getHeight()) - 1);
    editor->refresh();
    e.master.left.peak = 0.5;
    editor->refresh();
    EXPECT_FALSE (e.master.masterDirty);
    EXPECT_DOUBLE_EQ (e.master.left.peak, 0.5);
}

TEST_F (FramePanels, MuteSilencesTheOutputWhileTheMetersMove)
{
    auto& e = engine();
    auto& tools = editor->rightSide.masterTools;
    e.masterParamValues[0] = frame::faderPositionOfGain (1.0f);
    e.applyMasterParam (0, false);

    click (tools, centreOf (tools.rows[2]));
    ASSERT_TRUE (e.masterMute);
    e.master.left.peak = e.master.right.peak = 0.001;
    EXPECT_EQ (render (8192), 0.0f) << "nothing reaches the output";
    EXPECT_GT (e.master.left.peak, 0.01) << "the meters still measure the mix";

    auto& fader = editor->rightSide.masterFader;
    fader.refreshMeters();
    EXPECT_LT (fader.barTop[0], (float) fader.getHeight() - 1.0f) << "the left bar rises";

    click (tools, centreOf (tools.rows[2]));
    EXPECT_FALSE (e.masterMute);
    EXPECT_GT (render (8192), 0.01f);
}

TEST_F (FramePanels, MasterMeterKeepsTheAttackShareRisingAndTheReleaseShareFalling)
{
    auto& e = engine();
    auto& prefs = e.appFolders.prefs;
    prefs.vuMeters = true;
    auto& fader = editor->rightSide.masterFader;
    auto step = [&] (float shown, double input)
    {
        fader.meterLevels[0] = shown;
        e.masterMeters.blockPeakLeft = input;
        fader.refreshMeters();
        return fader.meterLevels[0];
    };

    // Defaults "Vu attack" 0.1, "Vu release" 0.8: shown = input + (shown - input) x k.
    EXPECT_FLOAT_EQ (step (0.2f, 1.0), 0.92f);
    EXPECT_FLOAT_EQ (step (1.0f, 0.0), 0.8f);

    // "Vu attack" 0: a rising meter jumps to the level, a falling one still falls.
    prefs.vuAttack = 0.0;
    EXPECT_FLOAT_EQ (step (0.2f, 1.0), 1.0f);
    EXPECT_FLOAT_EQ (step (1.0f, 0.5), 0.9f);
}

// "show / hide master" hides the master section: its meters still follow a note, so that
// the section shows the level as it is when it comes back; nothing hidden is repainted.
TEST_F (FramePanels, MasterMetersMoveWhileTheMasterSectionIsHidden)
{
    auto& e = engine();
    e.appFolders.prefs.vuMeters = true;
    auto& tools = editor->topBar.pgmTools;
    click (tools, centreOf (tools.buttons[12]));
    ASSERT_FALSE (editor->rightSide.isVisible());

    auto& master = editor->rightSide.masterFader;
    std::set<juce::Component*> repainted;
    editor->requestRepaint = [&] (juce::Component& c, juce::Rectangle<int>) { repainted.insert (&c); };
    ASSERT_EQ (master.meterLevels[0], 0.0f);
    juce::MidiBuffer note;
    note.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 127), 0);
    float highest = 0.0f;
    for (int b = 0; b < 40; ++b)
    {
        EditorFixture::render (block, b == 0 ? note : juce::MidiBuffer());
        editor->refresh();
        highest = juce::jmax (highest, master.meterLevels[0]);
    }
    EXPECT_GT (highest, 0.05f) << "the master meter follows the note";
    EXPECT_EQ (repainted.count (&master), 0u);
    EXPECT_EQ (repainted.count (&editor->rightSide.limiterFader), 0u);
    EXPECT_EQ (repainted.count (&editor->topHeader.soundSelector), 1u) << "the sounds' meters are shown";
}

// With "Disable presets master" on, a program load keeps the master values; the master
// fader applies its value again as the program shows, so the peak read-out starts again.
// The refreshes after it apply nothing more.
TEST_F (FramePanels, AProgramLoadRestartsThePeakHoldAlsoWhenItKeepsTheMasterValues)
{
    auto& e = engine();
    ASSERT_TRUE (presets::writePreset (e, e.appFolders.pgmFolder.getChildFile ("other.pgm"), presetProgram));
    e.programList.scanFolder (e.appFolders.pgmFolder);
    e.programList.currentIndex = -1;
    e.appFolders.prefs.disableLoadMasterPresets = true;
    e.masterParamValues[0] = 0.5f;
    e.applyMasterParam (0, true);
    render (8192);
    ASSERT_GT (e.master.left.peak, 0.01) << "the note's peak is held";

    auto& tools = editor->topBar.pgmTools;
    click (tools, centreOf (tools.buttons[3]));     // ">"
    ASSERT_EQ (e.programList.currentName, "other");
    EXPECT_FLOAT_EQ (e.masterParamValues[0], 0.5f) << "the master values stay";
    EXPECT_DOUBLE_EQ (e.master.left.peak, 0.001);

    for (int i = 0; i < 3; ++i)
        editor->refresh();
    e.master.left.peak = 0.5;
    editor->refresh();
    editor->refresh();
    EXPECT_DOUBLE_EQ (e.master.left.peak, 0.5);
    EXPECT_FALSE (e.master.masterDirty);
}

// A host's state restore changes the master volume and the limiter threshold without the
// faders' callbacks, and marks only one of them as the host's change: both faders show the
// restored values.
TEST_F (FramePanels, AHostStateRestoreShowsEveryMasterValueOnTheFaders)
{
    auto& e = engine();
    auto setMaster = [&e] (int index, float value)
    {
        e.masterParamValues[index] = value;
        e.applyMasterParam (index, true);
    };
    setMaster (0, 0.3f);
    setMaster (2, 0.4f);
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    setMaster (0, 0.8f);
    setMaster (2, 0.9f);
    editor->refresh();

    processor->setStateInformation (state.getData(), (int) state.getSize());
    for (int i = 0; i < 5; ++i)
    {
        pump (20);
        editor->refresh();
    }
    ASSERT_FLOAT_EQ (e.masterParamValues[0], 0.3f);
    ASSERT_FLOAT_EQ (e.masterParamValues[2], 0.4f);
    auto& master = editor->rightSide.masterFader;
    auto& limiter = editor->rightSide.limiterFader;
    EXPECT_EQ (master.cursor.getY(), (int) (0.7f * (float) master.getHeight()) - 1);
    EXPECT_EQ (master.dBText, juce::String (20.0f * std::log10 (e.master.volume.getTargetValue()), 2));
    EXPECT_EQ (limiter.cursor.getY(), (int) (0.6f * (float) limiter.getHeight()) - 1);
}

//==============================================================================
TEST_F (FramePanels, ATabPressSetsItsPageFlagsAndShowsThePage)
{
    auto& e = engine();
    auto& tabs = editor->topHeader.tabSelector;
    struct Case { int tab; bool flags[4]; bool about; juce::Component* shown; };
    const Case cases[] {
        { 3, { false, false, false, true }, false, &editor->sequencerPage },
        { 1, { true, true, true, false }, false, &editor->paramsEditor },
        { 2, { false, true, false, false }, false, &editor->paramsEditor },
        { 4, { false, false, false, false }, true, &editor->about },
        { 0, { true, false, false, false }, false, &editor->cvEditor },
    };
    for (const auto& c : cases)
    {
        // No move first: the press picks the tab under it, not the one hovered before.
        click (tabs, centreOf (tabs.tabs[c.tab]));
        EXPECT_EQ (e.currentSection, c.tab);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (e.pageShown[i], c.flags[i]) << "tab " << c.tab << " flag " << i;
        EXPECT_EQ (e.pageFlag, c.about);
        EXPECT_TRUE (c.shown->isVisible()) << "tab " << c.tab;
    }
    EXPECT_EQ (tabs.tabAt (tabs.getWidth() - 1), 4) << "the last pixel column is tab 4";
    // A page switch names the build on the About page's first row.
    auto* product = dynamic_cast<juce::TextPropertyComponent*> (editor->about.aboutRows[0]);
    ASSERT_NE (product, nullptr);
    EXPECT_EQ (product->getText(), DataManager::getBuildName());
}

// A window resized on another page: the curve editor's bars keep clear of the curve selector
// once the curve editor is shown again, as after a resize on its own page.
TEST_F (FramePanels, TheCurveEditorKeepsItsZoomBarAboveTheSelectorAfterAResizeElsewhere)
{
    auto& tabs = editor->topHeader.tabSelector;
    auto& cv = editor->cvEditor;
    const auto zoomBarInEditor = [&] { return editor->getLocalArea (&cv, cv.zoomHorizontal.getBounds()); };
    ASSERT_TRUE (cv.zoomHorizontal.isVisible());
    ASSERT_LE (zoomBarInEditor().getBottom(), editor->cvSelector.getY()) << "the curve editor page as it opens";

    for (int page : { 2, 3, 4 })
    {
        click (tabs, centreOf (tabs.tabs[page]));
        editor->setSize (1400 + 40 * page, 933 + 27 * page);
        click (tabs, centreOf (tabs.tabs[0]));
        ASSERT_TRUE (cv.isVisible());
        const auto bar = zoomBarInEditor();
        EXPECT_GT (bar.getHeight(), 0) << "page " << page;
        EXPECT_LE (bar.getBottom(), editor->cvSelector.getY()) << "page " << page;
        EXPECT_LE (editor->getLocalArea (&cv, cv.mainWindow.getBounds()).getBottom(), bar.getY()) << "page " << page;
    }
    screenshot (*editor, "curve_editor_after_resize_elsewhere");
}

// The scope's height follows a drag on its own size handle; a drag on the zoom bar under the
// middle of its bottom edge scrolls and leaves the height alone.
TEST_F (FramePanels, TheScopeSplitterIsTheScopesSizeHandle)
{
    auto& e = engine();
    auto& scope = editor->scope;
    auto dragOnly = [&] (juce::Component& c, juce::Point<float> from, float dy)
    {
        // The editor's own share of the gesture (the one that moves a splitter).
        pressAt = from;
        editor->mouseDown (event (c, from, left));
        for (int i = 1; i <= 8; ++i)
            editor->mouseDrag (event (c, from.translated (0.0f, dy * (float) i / 8.0f), left));
        editor->mouseUp (event (c, from.translated (0.0f, dy), left));
    };
    const float ratio = e.scopeSplit.current;
    const int height = scope.getHeight();
    auto& bar = scope.zoomBar;
    ASSERT_TRUE (editor->getLocalArea (&bar, bar.getLocalBounds()).contains (scope.getBounds().getCentreX(), scope.getBottom() - 5));
    dragOnly (bar, bar.getLocalPoint (editor.get(), juce::Point<int> (scope.getBounds().getCentreX(), scope.getBottom() - 5)).toFloat(), 40.0f);
    EXPECT_FLOAT_EQ (e.scopeSplit.current, ratio) << "the zoom bar is not the splitter";
    EXPECT_EQ (scope.getHeight(), height);

    ASSERT_FALSE (scope.sizeHandle.isEmpty());
    dragOnly (scope, scope.sizeHandle.getCentre().toFloat(), 40.0f);
    EXPECT_GT (e.scopeSplit.current, ratio);
    EXPECT_GT (scope.getHeight(), height);
}

TEST_F (FramePanels, SoundSelectorSelectsMutesRenamesAndDragSwaps)
{
    auto& e = engine();
    auto& selector = editor->topHeader.soundSelector;

    click (selector, centreOf (selector.cells[2]));
    EXPECT_EQ (e.currentSound, 2);

    // The mute strip: only an exact 0 becomes 1.
    e.soundParamValues[1][0] = 0.3f;
    click (selector, centreOf (selector.muteStrips[1]));
    EXPECT_EQ (e.soundParamValues[1][0], 0.0f);
    EXPECT_FALSE (e.sounds[1].soundOn);
    click (selector, centreOf (selector.muteStrips[1]));
    EXPECT_EQ (e.soundParamValues[1][0], 1.0f);
    EXPECT_TRUE (e.sounds[1].soundOn);

    // Rename: the dialog's text, cut to eight allowed characters.
    dialogs().scriptReply (DialogReply::entry (1, { "Kick/..Long name" }));
    doubleClick (selector, centreOf (selector.cells[3]));
    pumpMessages (30);
    EXPECT_EQ (e.soundNames[3], "Kick..Lo");
    EXPECT_EQ (dialogs().requests().back().fields.at (0).maxLength, 8);
    doubleClick (selector, centreOf (selector.muteStrips[3]));
    EXPECT_EQ (dialogs().requests().back().title, "Edit sound name") << "no second dialog from a mute strip";

    // Drag-swap: sound 0 and 2 exchange names and values; 30 px or less is no drag.
    e.soundNames[0] = "zero";
    e.soundNames[2] = "two";
    e.soundParamValues[0][2] = 0.2f;
    e.soundParamValues[2][2] = 0.8f;
    const auto from = centreOf (selector.cells[0]);
    down (selector, from);
    drag (selector, from + juce::Point<float> (30.0f, 0.0f));
    up (selector, from + juce::Point<float> (30.0f, 0.0f));
    EXPECT_EQ (e.soundNames[0], "zero") << "a drag of 30 px swaps nothing";

    const auto to = centreOf (selector.cells[2]);
    down (selector, from);
    drag (selector, (from + to) * 0.5f);
    drag (selector, to);
    up (selector, to);
    EXPECT_EQ (e.soundNames[0], "two");
    EXPECT_EQ (e.soundNames[2], "zero");
    EXPECT_FLOAT_EQ (e.soundParamValues[0][2], 0.8f);
    EXPECT_FLOAT_EQ (e.soundParamValues[2][2], 0.2f);
    EXPECT_EQ (e.currentSound, 2);

    // A press beside the cells after the exchange swaps nothing back.
    click (selector, { (float) selector.cells[1].getX() - 1.0f, (float) selector.cells[1].getCentreY() });
    EXPECT_EQ (e.soundNames[0], "two");
    EXPECT_EQ (e.soundNames[2], "zero");
}

// Press and drag positions are cut to whole pixels: a press just left of a cell misses it, a
// drag just left of the second quarter still targets the first.
TEST_F (FramePanels, SoundSelectorTruncatesPressAndDragPositions)
{
    auto& e = engine();
    auto& selector = editor->topHeader.soundSelector;
    selector.setBounds (0, 0, 400, 60);
    soundops::selectSound (e, 0);
    ASSERT_EQ (selector.cells[1].getX(), 101);
    click (selector, { 100.6f, 30.0f });
    EXPECT_EQ (e.currentSound, 0) << "x 100 lies between cells 0 and 1";
    click (selector, { 101.2f, 30.0f });
    EXPECT_EQ (e.currentSound, 1);

    soundops::selectSound (e, 0);
    e.soundNames[0] = "zero";
    e.soundNames[1] = "one";
    const juce::Point<float> from (50.0f, 30.0f), to (99.6f, 30.0f);
    down (selector, from);
    drag (selector, to);
    EXPECT_EQ (selector.dragTarget, 0);
    up (selector, to);
    EXPECT_EQ (e.soundNames[0], "zero") << "x 99 is still in the first quarter: nothing to exchange";
    EXPECT_EQ (e.soundNames[1], "one");
}

// A drag starts once the pointer's distance from the press, rounded to whole pixels, passes
// 30: the distance is measured from the pointer's own position, not from its whole pixels.
TEST_F (FramePanels, SoundSelectorStartsADragPastThirtyPixels)
{
    auto& selector = editor->topHeader.soundSelector;
    selector.setBounds (0, 0, 400, 60);
    soundops::selectSound (engine(), 0);
    const juce::Point<float> from (20.0f, 30.0f);
    struct Case { juce::Point<float> by; bool drags; };
    const Case cases[] {
        { { 30.0f, 0.0f }, false },
        { { 30.4f, 0.0f }, false },       // rounds to 30
        { { 30.6f, 0.0f }, true },        // rounds to 31
        { { 21.6f, 21.6f }, true },       // 30.55 (whole pixels: 21, 21 is 29.7)
        { { 21.2f, 21.2f }, false },      // 29.98
        { { 31.0f, 0.0f }, true },
    };
    for (const auto& c : cases)
    {
        down (selector, from);
        drag (selector, from + c.by);
        EXPECT_EQ (selector.dragging, c.drags) << c.by.toString();
        up (selector, from);
    }
}

// The MIDI light is lit while a note sounds: from its note-on to its note-off.
TEST_F (FramePanels, SoundSelectorMidiLightFollowsTheNote)
{
    auto& selector = editor->topHeader.soundSelector;
    auto light = [&selector]
    {
        const auto image = selector.createComponentSnapshot (selector.getLocalBounds(), true, 1.0f);
        const auto c = selector.midiLights[0].getCentre();
        return image.getPixelAt (c.x, c.y);
    };
    const auto unlit = light();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 127), 0);
    EditorFixture::render (block, midi);
    EXPECT_NE (light(), unlit) << "a note sounds";
    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOff (1, 48), 0);
    EditorFixture::render (block, midi);
    EXPECT_EQ (light(), unlit) << "the note has ended";
}

TEST_F (FramePanels, VolumeFadersSetEachSoundsVolumeAndUndoTheirOwnSound)
{
    auto& e = engine();
    auto& area = editor->topHeader.soundSelector.fadersArea;
    soundops::selectSound (e, 0);

    // A press on sound 2's fader records sound 2's parameters, not the current sound's.
    const float before = e.soundParamValues[2][2];
    down (area.faders[2], { 5.0f, 5.0f });
    area.mouseDown (event (area.faders[2], { 5.0f, 5.0f }, left));     // the area listens to its faders
    area.faders[2].setValue (-12.0, juce::sendNotificationSync);
    up (area.faders[2], { 5.0f, 5.0f });
    EXPECT_NEAR (e.soundParams[2].fromNormalised (e.soundParamValues[2][2]), -12.0, 1.0e-3);
    const UndoSnapshot* snapshot = nullptr;
    for (auto& slot : e.undo.slots)
        if (! slot.empty && slot.label == "sound volume fader")
            snapshot = &slot;
    ASSERT_NE (snapshot, nullptr);
    EXPECT_EQ (snapshot->sound, 2);
    EXPECT_FLOAT_EQ (snapshot->params[2], before);
    EXPECT_EQ (e.currentSound, 0);

    // A change made elsewhere reaches the fader through the refresh; 0 shows no text.
    e.soundParamValues[1][2] = (float) e.soundParams[2].toNormalised (6.0);
    area.refreshFader (1);
    pumpMessages (30);
    EXPECT_NEAR (area.faders[1].getValue(), 6.0, 1.0e-3);
    EXPECT_EQ (area.faders[1].getTextFromValue (0.0), "");
    EXPECT_EQ (area.faders[1].getValueFromText ("-INF"), -100.0);
}

TEST_F (FramePanels, VolumeFadersShowTheVolumesWhenTheEditorIsOpenedAgain)
{
    auto& e = engine();
    const double volumes[] { -20.0, -6.0, 0.0, 9.0 };
    editor.reset();
    for (int s = 0; s < 4; ++s)
        e.soundParamValues[s][2] = (float) e.soundParams[2].toNormalised (volumes[s]);
    editor.reset (dynamic_cast<Quorbel_AudioProcessorEditor*> (processor->createEditor()));
    ASSERT_NE (editor, nullptr);
    pumpMessages (50);
    auto& area = editor->topHeader.soundSelector.fadersArea;
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_NEAR (area.faders[s].getValue(), volumes[s], 1.0e-3) << s;
        EXPECT_NEAR (e.soundParams[2].fromNormalised (e.soundParamValues[s][2]), volumes[s], 1.0e-3) << s;
    }
}

//==============================================================================
TEST_F (FramePanels, ProgramMemoriesAndBrowsing)
{
    auto& e = engine();
    auto& tools = editor->topBar.pgmTools;
    auto button = [&] (int i) { return centreOf (tools.buttons[i]); };

    click (tools, button (7));
    EXPECT_TRUE (e.slotFlags.memoryAEmpty);
    EXPECT_EQ (editor->bottomSide.console.helpText, "A memory is empty..");
    // A memory never stored holds no page in memory.
    const auto pagesOf = [&] (int m) { return residentPages (e.programMemories[m].data(), sizeof (quorbel::records::ProgramRecord)); };
    EXPECT_EQ (pagesOf (0), 0);
    EXPECT_EQ (pagesOf (1), 0);

    // Stored into A, changed, recalled: the program is back byte for byte.
    e.soundNames[1] = "stored";
    click (tools, button (7), right);
    EXPECT_GT (pagesOf (0), 0);
    EXPECT_EQ (pagesOf (1), 0);
    auto stored = std::make_unique<quorbel::records::ProgramRecord>();
    quorbel::records::storeProgram (e, *stored);
    e.soundNames[1] = "changed";
    e.soundParamValues[1][2] = 0.123f;
    click (tools, button (7));
    auto recalled = std::make_unique<quorbel::records::ProgramRecord>();
    quorbel::records::storeProgram (e, *recalled);
    EXPECT_EQ (std::memcmp (stored.get(), recalled.get(), sizeof (*stored)), 0);
    EXPECT_EQ (e.soundNames[1], "stored");

    // "<" and ">" step through the program folder and on into its sub-folder; the top bar
    // shows the name.
    const auto more = e.appFolders.pgmFolder.getChildFile ("more");
    ASSERT_TRUE (more.createDirectory().wasOk());
    for (const auto& file : { e.appFolders.pgmFolder.getChildFile ("alpha.pgm"), e.appFolders.pgmFolder.getChildFile ("beta.pgm"),
                              e.appFolders.pgmFolder.getChildFile ("gamma.pgm"), more.getChildFile ("delta.pgm") })
    {
        e.soundNames[0] = file.getFileNameWithoutExtension();
        ASSERT_TRUE (presets::writePreset (e, file, presetProgram));
    }
    e.programList.scanFolder (e.appFolders.pgmFolder);
    e.programList.currentIndex = -1;
    // "<" from the first file of the sub-folder goes back to the last file of the folder before.
    const char* const steps[][2] { { ">", "alpha" }, { ">", "beta" }, { ">", "gamma" }, { ">", "delta" },
                                   { "<", "gamma" }, { "<", "beta" }, { ">", "gamma" }, { ">", "delta" } };
    for (const auto& step : steps)
    {
        click (tools, button (juce::String (step[0]) == "<" ? 2 : 3));
        EXPECT_EQ (e.programList.currentName, step[1]) << step[0] << " " << step[1];
        EXPECT_EQ (e.soundNames[0], step[1]);
    }
    EXPECT_EQ (e.programList.getScannedFolder(), more);

    // Nothing after the sub-folder: ">" says so and loads nothing, again on the next press;
    // "<" then loads the folder's last file again.
    for (int press = 0; press < 2; ++press)
    {
        e.soundNames[0] = "edited";
        click (tools, button (3));
        EXPECT_EQ (console().helpText, " no more valid files in next folder");
        EXPECT_EQ (e.soundNames[0], "edited");
    }
    click (tools, button (2));
    EXPECT_EQ (e.soundNames[0], "delta");
    EXPECT_EQ (e.programList.currentName, "delta");

    // Init answered with Cancel changes nothing; with Yup it initialises.
    dialogs().scriptReply (DialogReply::button (0));
    click (tools, button (6));
    pumpMessages (30);
    EXPECT_EQ (e.soundNames[0], "delta");
    dialogs().scriptReply (DialogReply::button (1));
    click (tools, button (6));
    pumpMessages (30);
    EXPECT_EQ (e.programList.currentName, "INIT");

    // View toggles invert their preference with any button.
    const bool scope = (bool) e.appFolders.prefs.oscilloscope.getValue();
    click (tools, button (10), right);
    EXPECT_NE ((bool) e.appFolders.prefs.oscilloscope.getValue(), scope);
}

// "copy osc A to B" from the "+" menu: B takes A's parameters and sample path and plays the
// sample, even when B was a sampler of another file before.
TEST_F (FramePanels, OscillatorCopyReloadsTheCopiedSample)
{
    auto& e = engine();
    TestWavFiles wavs;
    std::vector<float> tone (4410), other (2000, 0.25f);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * (float) std::sin (0.05 * (double) i);
    const auto fileA = wavs.write ("a.wav", { tone }, 44100.0), fileB = wavs.write ("b.wav", { other }, 44100.0);

    const int s = e.currentSound;
    auto set = [&] (int id, double units)
    {
        e.soundParamValues[s][id] = (float) e.soundParams[id].toNormalised (units);
        e.applyParameter (s, id, false, 0.0, false, true);
    };
    set (101, 7.0);         // both oscillators samplers
    set (191, 7.0);
    auto& a = e.sounds[s].generators[0];
    auto& b = e.sounds[s].generators[1];
    ASSERT_TRUE (e.loadWavIntoGenerator (fileA, 0));
    ASSERT_TRUE (e.loadWavIntoGenerator (fileB, 1));
    ASSERT_NE (b.samplerSlot.lengthFrames, a.samplerSlot.lengthFrames);

    dialogs().scriptReply (DialogReply::button (7));
    click (editor->topBar.pgmTools, centreOf (editor->topBar.pgmTools.buttons[13]));
    pumpMessages (60);
    EXPECT_EQ (b.samplerSlot.filePath, fileA.getFullPathName());
    EXPECT_EQ (b.samplerSlot.lengthFrames, a.samplerSlot.lengthFrames);
    const float* framesA = a.samplerSlot.frames (SamplerSlot::mono);
    const float* framesB = b.samplerSlot.frames (SamplerSlot::mono);
    ASSERT_TRUE (framesA != nullptr && framesB != nullptr);
    EXPECT_EQ (std::memcmp (framesA, framesB, sizeof (float) * (size_t) a.samplerSlot.lengthFrames), 0);
    EXPECT_EQ (undoEntries ("osc copy"), 1);
}

// "copy osc A to B" applies the copied values as stored, not as the user's edits: A's ">"
// left on steps B to no other file, an open group whose switch is off stays open, and a
// wavetable oscillator is copied without a file chooser.
TEST_F (FramePanels, OscillatorCopyAppliesTheValuesAsStored)
{
    auto& e = engine();
    auto& tools = editor->topBar.pgmTools;
    TestWavFiles wavs;
    const auto first = wavs.write ("a.wav", { std::vector<float> (3000, 0.5f) }, 44100.0);
    wavs.write ("b.wav", { std::vector<float> (2000, 0.25f) }, 44100.0);
    const int s = e.currentSound;
    auto set = [&] (int id, double units)
    {
        e.soundParamValues[s][id] = (float) e.soundParams[id].toNormalised (units);
        e.applyParameter (s, id, false, 0.0, false, true);
    };
    auto copyAToB = [&] (bool answerAChooser)
    {
        dialogs().scriptReply (DialogReply::button (7));
        click (tools, centreOf (tools.buttons[13]));
        if (answerAChooser)
            dialogs().scriptReply (DialogReply::dismissal());     // for a chooser, were one opened
        pumpMessages (60);
    };
    auto& b = e.sounds[s].generators[1];

    set (101, 7.0);                   // A: a sampler playing a.wav
    ASSERT_TRUE (e.loadWavIntoGenerator (first, 0));
    set (105, 1.0);                   // A's ">" left on
    set (116, 1.0);                   // A's warp group open, its switch off
    set (117, 0.0);
    copyAToB (false);
    EXPECT_EQ (b.samplerSlot.filePath, first.getFullPathName());
    EXPECT_TRUE (b.samplerSlot.loaded);
    EXPECT_EQ (b.samplerSlot.lengthFrames, 3000);
    EXPECT_EQ (e.soundParamValues[s][206], e.soundParamValues[s][116]) << "the group stays open";
    EXPECT_EQ (e.soundParamValues[s][207], e.soundParamValues[s][117]);

    set (101, 2.0);                   // A: a wavetable oscillator
    copyAToB (true);
    EXPECT_EQ (b.generatorKind, 2);
    for (const auto& r : dialogs().requests())
        EXPECT_NE (r.kind, DialogKind::fileChooser) << r.title;
}

// "W": the save question on the left button only; the right button writes over the current
// file (here there is none, and it says so).
TEST_F (FramePanels, WriteButtonAsksOnTheLeftButtonOnly)
{
    auto& tools = editor->topBar.pgmTools;
    const auto at = centreOf (tools.buttons[5]);
    auto questions = [this]
    {
        int n = 0;
        for (const auto& r : dialogs().requests())
            n += r.title == "what do you want to save ?" ? 1 : 0;
        return n;
    };
    for (int i = 0; i < 2; ++i)
        dialogs().scriptReply (DialogReply::dismissal());
    click (tools, at, Mods (Mods::middleButtonModifier));
    pumpMessages (30);
    EXPECT_EQ (questions(), 0) << "the middle button asks nothing";
    click (tools, at);
    pumpMessages (30);
    EXPECT_EQ (questions(), 1);
    click (tools, at, right);
    pumpMessages (30);
    EXPECT_EQ (questions(), 1);
    EXPECT_EQ (console().helpText, " no current pgm file to overwrite, use W to save it first");
}

// A right click on the sound selector opens the sound presets on the dual page, listing the
// sound folder first when nothing was listed yet.
TEST_F (FramePanels, SoundSelectorRightClickListsTheSoundPresets)
{
    auto& e = engine();
    ASSERT_TRUE (presets::writePreset (e, e.appFolders.snpFolder.getChildFile ("one.snp"), presetSound));
    auto* sounds = e.presetHandlerFor (presetSound);
    ASSERT_EQ (sounds->size(), 0);
    auto& selector = editor->topHeader.soundSelector;
    click (selector, centreOf (selector.cells[1]), right);
    EXPECT_EQ (sounds->size(), 1);
    EXPECT_EQ (e.currentSection, 1);
}

TEST_F (FramePanels, BounceExportWritesAMonoFloatWavOfOneBar)
{
    auto& e = engine();
    e.appFolders.tempFolder = folders.temp.folder;
    editor->topBar.pgmTools.runExport (5);
    const juce::File file (e.editorLink.lastGeneratedFile);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getParentDirectory(), folders.temp.folder);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->sampleRate, rate);
    EXPECT_EQ (reader->lengthInSamples, (juce::int64) juce::jmin ((double) DataManager::captureLength, e.timing.samplesPerBar));
}

// The "+" menu's MIDI items: the current pattern alone, once, and the sound's whole
// sequence as its chain plays it.
TEST_F (FramePanels, MidiExportsTheCurrentPatternOrTheWholeChainedSequence)
{
    auto& e = engine();
    e.appFolders.tempFolder = folders.temp.folder;
    auto& tools = editor->topBar.pgmTools;
    auto& slot = e.sequencer.slots[0];
    slot.sequencerOn = 1;
    for (int pattern : { 0, 1 })
    {
        slot.trigger.on[pattern][0] = 1.0f;
        slot.trigger.length[pattern][0] = 0.5f;
        slot.trigger.velocity[pattern][0] = 1.0f;
        slot.pianoRoll.notes[pattern][0] = (juce::uint8) (pattern == 0 ? 60 : 72);
    }
    // The chain: pattern 0 for the first bar, pattern 1 for the seven others.
    slot.chain.chainOn = 1;
    slot.chain.cells[0] = 0.0f;
    for (int c = 1; c < 8; ++c)
        slot.chain.cells[c] = 1.5f / 7.0f;
    e.sequencer.selectPattern (0, 1, true);
    render (block, -1);          // the own transport runs
    click (editor->squareTopLeft, centreOf (editor->squareTopLeft.bottomHalf));   // and the sequencer
    ASSERT_NE (e.sequencer.playing, 0);

    auto notesOf = [] (const juce::File& file)
    {
        juce::MidiFile midi;
        juce::FileInputStream in (file);
        std::vector<int> notes;
        if (in.openedOk() && midi.readFrom (in) && midi.getNumTracks() > 0)
            for (auto* event : *midi.getTrack (0))
                if (event->message.isNoteOn())
                    notes.push_back (event->message.getNoteNumber());
        return notes;
    };
    auto exportItem = [&] (int item)
    {
        dialogs().scriptReply (DialogReply::button (item));
        click (tools, centreOf (tools.buttons[13]));
        pump();
        return juce::File (e.editorLink.lastGeneratedFile);
    };

    const auto pattern = exportItem (2);
    EXPECT_TRUE (pattern.getFileName().endsWith ("_pattern.mid"));
    EXPECT_EQ (notesOf (pattern), std::vector<int> { 72 }) << "pattern 1 alone, played once";
    EXPECT_EQ (slot.chain.chainOn, 1) << "the chain is back on";

    const auto sequence = exportItem (3);
    EXPECT_TRUE (sequence.getFileName().endsWith ("_sequence.mid"));
    const auto notes = notesOf (sequence);
    ASSERT_GE (notes.size(), 2u);
    EXPECT_EQ (notes.front(), 60) << "the chain's first bar plays pattern 0";
    EXPECT_EQ (std::count (notes.begin(), notes.end(), 72), 7) << "then pattern 1 for seven bars";
}

// The "+" menu's WAV items: the oscilloscope's capture, the bounced sound, and the wavetable
// of the current oscillator (the one whose parameter was pressed last), at its own pitch.
TEST_F (FramePanels, WavExportsScopeBounceAndTheCurrentOscillatorsWavetable)
{
    auto& e = engine();
    e.appFolders.tempFolder = folders.temp.folder;
    auto& tools = editor->topBar.pgmTools;
    auto exportItem = [&] (int item)
    {
        dialogs().scriptReply (DialogReply::button (item));
        click (tools, centreOf (tools.buttons[13]));
        pump();
        return juce::File (e.editorLink.lastGeneratedFile);
    };
    auto read = [] (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        juce::AudioBuffer<float> samples;
        if (reader != nullptr && reader->numChannels == 1 && reader->usesFloatingPointData)
        {
            samples.setSize (1, (int) reader->lengthInSamples);
            reader->read (&samples, 0, (int) reader->lengthInSamples, 0, true, false);
        }
        return samples;
    };

    // The oscilloscope shown captures what a note plays.
    e.appFolders.prefs.oscilloscope = true;
    editor->resized();
    editor->refresh();
    render (block * 16);
    for (int item : { 4, 5 })
    {
        const auto file = exportItem (item);
        EXPECT_TRUE (file.getFileName().endsWith (item == 4 ? "_scope.wav" : "_bounce.wav")) << file.getFileName();
        const auto written = read (file);
        EXPECT_GT (written.getNumSamples(), 0) << item;
        if (item == 4)
        {
            EXPECT_GT (written.getMagnitude (0, 0, written.getNumSamples()), 0.01f) << "the captured note";
        }
    }

    // Oscillator B alone, an octave up; a press on one of its parameters makes it current.
    auto set = [&] (int id, double units)
    {
        e.soundParamValues[0][id] = (float) e.soundParams[id].toNormalised (units);
        e.applyParameter (0, id, false, 0.0, false, true);
    };
    constexpr int octaveB = 200, fineB = 202;
    set (100, 0.0);          // oscillator A off
    set (190, 1.0);          // oscillator B on
    set (octaveB, 1.0);      // an octave up
    soundops::showSection (e, 0, 0, 2);
    e.refreshParamPage (true, -1, false, false);
    auto& page = editor->paramsEditor;
    const auto r = e.layoutRects.paramControls[fineB];
    const juce::Point<float> at { (r.left + r.right) * 0.5f * (float) page.getWidth(), (r.top + r.bottom) * 0.5f * (float) page.getHeight() };
    page.mouseMove (event (page, at, {}));
    click (page, at, right);                                  // back to its default: unchanged
    ASSERT_EQ (e.paramInteraction.lastTouchedOscillator, 1);

    const auto file = exportItem (6);
    EXPECT_TRUE (file.getFileName().endsWith ("_oscB_wavetable.wav")) << file.getFileName();
    const auto table = read (file);
    ASSERT_EQ (table.getNumSamples(), 256 * 2048);
    // The oscillator's own octave is taken out: one cycle per 2048 samples.
    int rising = 0;
    const float* x = table.getReadPointer (0);
    for (int i = 100 * 2048; i < 116 * 2048; ++i)
        rising += (x[i - 1] < 0.0f && x[i] >= 0.0f) ? 1 : 0;
    EXPECT_NEAR (rising, 16, 1);
    EXPECT_DOUBLE_EQ (e.soundParams[octaveB].fromNormalised (e.soundParamValues[0][octaveB]), 1.0) << "its octave is kept";
}

TEST_F (FramePanels, PlayNoteQueuesANoteForTheAudioThreadAndTheSoundRenders)
{
    auto& e = engine();
    auto& square = editor->squareTopRight;
    const float H = (float) square.getHeight();
    soundops::selectSound (e, 0);
    render (2048, -1);

    // A right press at mid height picks note 63 at velocity 100.
    down (square, { 5.0f, H * 0.5f }, right);
    EXPECT_EQ (square.note, (int) ((1.0f - 0.5f) * 127.0f));
    EXPECT_EQ (e.uiNotes.pending(), 1);
    juce::AudioBuffer<float> buffer (6, block);
    juce::MidiBuffer midi;
    buffer.clear();
    processor->processBlock (buffer, midi);
    EXPECT_EQ (e.sounds[0].midiPlayer.currentNote, 63);
    EXPECT_EQ (e.sounds[0].midiPlayer.velocity, 100);
    EXPECT_GT (render (4096, -1), 0.001f) << "the sound renders";

    // The wheel during the held note changes the next note, and the release ends the held one.
    wheel (square, { 5.0f, H * 0.5f }, 1.0f);
    EXPECT_EQ (square.note, 64);
    up (square, { 5.0f, H * 0.5f }, right);
    int offNote = -1;
    e.uiNotes.drain ([&offNote] (int, juce::uint8 status, juce::uint8 d1, juce::uint8)
                     { if ((status & 0xf0) == 0x80) offNote = d1; });
    EXPECT_EQ (offNote, 63);

    // A left press plays the chosen note at the height's velocity, taken from the whole pixel
    // row of the press; the wheel stops at 127.
    for (const auto& [y, expected] : { std::pair { 0.0f, 127 }, { H - 1.4f, (int) ((1.0f - (H - 1.0f) / H) * 127.0f) } })
    {
        down (square, { 5.0f, y });
        int velocity = -1;
        e.uiNotes.drain ([&velocity] (int, juce::uint8, juce::uint8, juce::uint8 d2) { velocity = d2; });
        EXPECT_EQ (velocity, expected) << y;
        up (square, { 5.0f, y });
        e.uiNotes.drain ([] (int, juce::uint8, juce::uint8, juce::uint8) {});
    }
    for (int i = 0; i < 100; ++i)
        wheel (square, { 5.0f, 5.0f }, 1.0f);
    EXPECT_EQ (square.note, 127);
}

TEST_F (FramePanels, TransportSquareStartsStopsAndSetsTheTempo)
{
    auto& e = engine();
    auto& square = editor->squareTopLeft;
    render (block, -1);      // the own transport runs
    ASSERT_TRUE (e.ownTransport);

    click (square, centreOf (square.bottomHalf));
    EXPECT_NE (e.sequencer.playing, 0);
    click (square, centreOf (square.bottomHalf));
    EXPECT_EQ (e.sequencer.playing, 0);

    e.setTempo (120.0, false);
    click (square, centreOf (square.topHalf), right);
    EXPECT_DOUBLE_EQ (e.timing.tempo, 150.0);
    wheel (square, centreOf (square.topHalf), 1.0f, ctrl);
    EXPECT_NEAR (e.timing.tempo, 150.1, 1.0e-9);
    wheel (square, centreOf (square.bottomHalf), 1.0f);
    EXPECT_NEAR (e.timing.tempo, 150.1, 1.0e-9) << "only the top half takes the wheel";

    // Standalone: a drag after a right press goes on from the tempo before the reset.
    {
        const StandaloneProgram standalone;
        e.setTempo (120.0, false);
        const auto top = centreOf (square.topHalf);
        down (square, top, right);
        EXPECT_DOUBLE_EQ (e.timing.tempo, 150.0);
        for (int i = 1; i <= 10; ++i)
            drag (square, top.translated (0.0f, -6.0f * (float) i), right);
        up (square, top.translated (0.0f, -60.0f), right);
    }
    EXPECT_GT (e.timing.tempo, 120.0);
    EXPECT_LT (e.timing.tempo, 140.0);
}

// Start, restart and stop reach the players and the position through the requests the
// audio thread carries out at its next block: the press itself writes nothing a running
// block reads.
TEST_F (FramePanels, TransportSquareRestartsAtTheNextBlock)
{
    auto& e = engine();
    auto& square = editor->squareTopLeft;
    render (block * 40);          // the own transport runs, a note sounds on sound 0
    const auto position = e.playSampleCounter;
    ASSERT_GT (position, block * 30);
    ASSERT_TRUE (e.sounds[0].midiPlayer.playing);

    struct Case { const char* name; Mods mods; bool runningBefore; };
    const Case cases[] { { "start", left, false }, { "restart", right, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        if (c.runningBefore != (e.sequencer.playing != 0))
            click (square, centreOf (square.bottomHalf));
        render (block * 8, -1);
        const auto before = e.playSampleCounter;
        click (square, centreOf (square.bottomHalf), c.mods);
        EXPECT_EQ (e.playSampleCounter, before) << "nothing moves until the audio thread's block";
        EXPECT_NE (e.sequencer.playing, 0);
        render (block, -1);
        EXPECT_EQ (e.playSampleCounter, block) << "the block started from zero";
        EXPECT_FALSE (e.sounds[0].midiPlayer.playing) << "the players were stopped";
        render (block * 8);       // a note for the next case
    }

    // A stop pressed before the restart's block drops the restart: the transport stays stopped.
    click (square, centreOf (square.bottomHalf));
    ASSERT_EQ (e.sequencer.playing, 0);
    click (square, centreOf (square.bottomHalf));
    click (square, centreOf (square.bottomHalf));
    render (block, -1);
    EXPECT_EQ (e.sequencer.playing, 0);
}

//==============================================================================
TEST_F (FramePanels, ContextToolbarActsOnThePagesPresetKind)
{
    auto& e = engine();
    auto& bar = editor->bottomSide.contextTools;
    auto& tabs = editor->topHeader.tabSelector;
    auto cell = [&] (int i) { return centreOf (bar.cells[i]); };
    auto& console = editor->bottomSide.console;

    struct Case { int page; const char* label; const char* emptyPaste; std::function<bool()> copied; };
    const Case cases[] {
        { 0, "Cvp", " no cv in memory", [&] { return ! e.slotFlags.clipboardCurveEmpty; } },
        { 1, "Snp", " no snp in memory", [&] { return ! e.slotFlags.clipboardSoundEmpty; } },
        { 2, "Snp", " no snp in memory", [&] { return ! e.slotFlags.clipboardSoundEmpty; } },
        { 3, "Sqp", " no sqp in memory", [&] { return ! e.slotFlags.clipboardSequencerEmpty; } },
        { 4, "Cvp", "", [&] { return false; } },
    };
    for (const auto& c : cases)
    {
        click (tabs, centreOf (tabs.tabs[c.page]));
        EXPECT_EQ (CVP_TOOLS::labelOfPage (e.currentSection), c.label);
        e.slotFlags.clipboardCurveEmpty = e.slotFlags.clipboardSoundEmpty = e.slotFlags.clipboardSequencerEmpty = true;
        console.setHelpText ({}, false);
        click (bar, cell (8));
        EXPECT_EQ (console.helpText, c.emptyPaste) << "page " << c.page;
        EXPECT_EQ (console.errorFlag, c.page != 4);
        click (bar, cell (7));
        EXPECT_EQ (c.copied(), c.page != 4) << "page " << c.page;
    }

    // Copy and paste a curve through the clipboard: one undo entry.
    click (tabs, centreOf (tabs.tabs[0]));
    e.copyCurrentCurve();
    click (bar, cell (8));
    EXPECT_EQ (console.helpText, " curve pasted from clipboard");
    EXPECT_EQ (undoEntries ("paste curve"), 1);

    // Init of a sound asks; Cancel changes nothing.
    click (tabs, centreOf (tabs.tabs[2]));
    e.soundParamValues[e.currentSound][2] = 0.1f;
    dialogs().scriptReply (DialogReply::button (0));
    click (bar, cell (6));
    pumpMessages (30);
    EXPECT_FLOAT_EQ (e.soundParamValues[e.currentSound][2], 0.1f);
    EXPECT_EQ (dialogs().requests().back().title, "Init Sound");

    // Undo with the right button only toggles the history list.
    const bool shown = editor->undoList.isVisible();
    click (bar, cell (10), right);
    EXPECT_NE (editor->undoList.isVisible(), shown);

    // A press outside every cell does nothing.
    click (bar, { 0.0f, (float) bar.getHeight() - 1.0f });
    EXPECT_EQ (bar.pressedCell, -1);
}

// The context toolbar steps through the page kind's presets across folders, CTRL leaving a
// sound's sequence out (but a step into another folder loads it whole); "L" asks whether a
// sound's sequence comes too, and the chosen file's folder becomes the kind's folder.
TEST_F (FramePanels, ContextToolbarStepsThroughTheKindsFoldersAndLoadsFromDisk)
{
    auto& e = engine();
    auto& bar = editor->bottomSide.contextTools;
    auto cell = [&] (int i) { return centreOf (bar.cells[i]); };
    click (editor->topHeader.tabSelector, centreOf (editor->topHeader.tabSelector.tabs[2]));
    const int s = e.currentSound;
    auto& step = e.sequencer.slots[s].trigger.on[0][3];

    const auto folder = e.appFolders.snpFolder, sub = folder.getChildFile ("sub");
    ASSERT_TRUE (sub.createDirectory().wasOk());
    const std::pair<juce::File, float> files[] { { folder.getChildFile ("a.snp"), 0.2f }, { folder.getChildFile ("b.snp"), 0.4f },
                                                 { sub.getChildFile ("c.snp"), 0.6f } };
    for (const auto& f : files)
    {
        e.soundParamValues[s][2] = f.second;
        step = f.second;
        ASSERT_TRUE (presets::writePreset (e, f.first, presetSound));
    }
    auto* sounds = e.presetHandlerFor (presetSound);
    sounds->scanFolder (folder);
    sounds->currentIndex = -1;

    struct Step { int cell; Mods mods; float value; float sequence; };
    const Step steps[] { { 3, left, 0.2f, 0.2f }, { 3, leftCtrl, 0.4f, 0.2f }, { 3, leftCtrl, 0.6f, 0.6f },
                         { 2, leftCtrl, 0.4f, 0.6f }, { 2, left, 0.2f, 0.2f } };
    step = 0.0f;
    for (const auto& st : steps)
    {
        click (bar, cell (st.cell), st.mods);
        EXPECT_FLOAT_EQ (e.soundParamValues[s][2], st.value) << st.value;
        EXPECT_FLOAT_EQ (step, st.sequence) << st.value;
    }

    // "L": the file chooser, then "Nope": the sound without its sequence; its folder is the
    // kind folder from now on.
    step = 0.0f;
    dialogs().scriptReply (DialogReply::chosen (files[2].first));
    dialogs().scriptReply (DialogReply::button (2));
    click (bar, cell (4));
    pumpMessages (60);
    EXPECT_EQ (dialogs().requests().back().title, "Also load Sequencer datas ?");
    EXPECT_FLOAT_EQ (e.soundParamValues[s][2], 0.6f);
    EXPECT_FLOAT_EQ (step, 0.0f);
    EXPECT_EQ (e.appFolders.snpFolder, sub);
    EXPECT_EQ (sounds->getScannedFolder(), sub);
}

namespace frame_panels_test
{
    // A menu's items as text: "# header", "text=id" (ticked: "text=id*"), a submenu's items
    // under "name/".
    void menuLines (const juce::PopupMenu& menu, const juce::String& prefix, juce::StringArray& lines)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
                continue;
            if (item.isSectionHeader)
                lines.add ("# " + item.text);
            else if (item.subMenu != nullptr)
            {
                lines.add (prefix + item.text + "/");
                menuLines (*item.subMenu, prefix + item.text + "/", lines);
            }
            else
                lines.add (prefix + item.text + "=" + juce::String (item.itemID) + (item.isTicked ? "*" : ""));
        }
    }
}

// The folder menu over a tree with a match two levels down, an empty folder and a link back
// to the top: the tree, depth-first ids, the tick of the file chosen last; choices load by
// kind (a sound asks about its sequence; a ".wav" goes to the caller's oscillator); "go up"
// from the database folder stays there.
TEST_F (FramePanels, FolderMenuShowsTheTreeAndLoadsByKind)
{
    auto& e = engine();
    auto& bar = editor->bottomSide.contextTools;
    click (editor->topHeader.tabSelector, centreOf (editor->topHeader.tabSelector.tabs[2]));
    const int s = e.currentSound;
    auto& step = e.sequencer.slots[s].trigger.on[0][3];

    const auto snp = e.appFolders.snpFolder;
    const auto inner = snp.getChildFile ("deep").getChildFile ("inner");
    ASSERT_TRUE (inner.createDirectory().wasOk());
    ASSERT_TRUE (snp.getChildFile ("empty").createDirectory().wasOk());
    ASSERT_TRUE (snp.createSymbolicLink (snp.getChildFile ("loop"), true));
    e.soundParamValues[s][2] = 0.3f;
    step = 0.3f;
    ASSERT_TRUE (presets::writePreset (e, snp.getChildFile ("one.snp"), presetSound));
    e.soundParamValues[s][2] = 0.7f;
    step = 0.7f;
    ASSERT_TRUE (presets::writePreset (e, inner.getChildFile ("two.snp"), presetSound));
    ASSERT_TRUE (snp.getChildFile ("notes.txt").replaceWithText ("x"));
    e.soundParamValues[s][2] = 0.0f;
    step = 0.0f;

    // The replies go in before the click: the menu takes the first, the question after it the next.
    auto openMenu = [&] (std::vector<DialogReply> replies)
    {
        for (auto& reply : replies)
            dialogs().scriptReply (reply);
        click (bar, centreOf (bar.cells[1]), right);
        juce::StringArray lines;
        menuLines (dialogs().requests().back().menu, {}, lines);
        return lines;
    };
    const juce::StringArray expected { "# " + snp.getFileName(), " --- Cancel --- =1", " --- Load --- =2", " -- go up folder -- =3",
                                       "deep/", "deep/inner/", "deep/inner/two.snp=4", "one.snp=5" };
    EXPECT_EQ (openMenu ({ DialogReply::button (5), DialogReply::button (2) }), expected);
    EXPECT_TRUE (e.folderMenu.isOpen);

    // "one.snp" with "Nope": the sound without its sequence, and ticked from now on.
    pumpMessages (60);
    EXPECT_EQ (dialogs().requests().back().title, "Also load seq datas ?");
    EXPECT_FLOAT_EQ (e.soundParamValues[s][2], 0.3f);
    EXPECT_FLOAT_EQ (step, 0.0f);
    EXPECT_FALSE (e.folderMenu.isOpen);
    // "two.snp" answered "Cancel" loads nothing; answered "Yup", the sound with its sequence.
    EXPECT_EQ (openMenu ({ DialogReply::button (4), DialogReply::button (0) })[7], "one.snp=5*");
    pumpMessages (60);
    EXPECT_FLOAT_EQ (e.soundParamValues[s][2], 0.3f);
    openMenu ({ DialogReply::button (4), DialogReply::button (1) });
    pumpMessages (60);
    EXPECT_FLOAT_EQ (e.soundParamValues[s][2], 0.7f);
    EXPECT_NEAR (step, 0.7f, 1.0f / 255.0f);     // steps are stored as bytes
    // A file gone since the menu was built goes to the preset load all the same, which says so.
    openMenu ({ DialogReply::button (4), DialogReply::button (1) });
    ASSERT_TRUE (inner.getChildFile ("two.snp").deleteFile());
    pumpMessages (60);
    EXPECT_EQ (console().helpText, " ERROR: ----- two.snp is NOT a valid preset file ! ----- #0");
    EXPECT_FLOAT_EQ (e.soundParamValues[s][2], 0.7f);

    // Oscillator B's file strip on the parameters page opens the WAV folder's menu; the ".wav"
    // chosen there lands in B, not in A.
    TestWavFiles wavs;
    std::vector<float> tone (3000, 0.4f);
    const auto wav = wavs.write ("hit.wav", { tone }, 44100.0);
    const auto wavFolder = e.appFolders.wavFolder;
    ASSERT_TRUE (wav.copyFileTo (wavFolder.getChildFile ("hit.wav")));
    e.soundParamValues[s][191] = (float) e.soundParams[191].toNormalised (7.0);      // B a sampler
    e.applyParameter (s, 191, false, 0.0, false, true);
    auto& page = editor->paramsEditor;
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, page.getWidth()), juce::jmax (1, page.getHeight()), true);
        juce::Graphics g (image);
        page.paintEntireComponent (g, false);      // lays out the oscillators' strips
    }
    ASSERT_FALSE (page.oscillatorFileStrip (1).isEmpty());
    const auto pathA = e.sounds[s].generators[0].samplerSlot.filePath;
    dialogs().scriptReply (DialogReply::button (4));
    click (page, centreOf (page.oscillatorFileStrip (1)));
    pumpMessages (60);
    EXPECT_EQ (dialogs().requests().back().kind, DialogKind::menu);
    EXPECT_EQ (e.folderMenu.folder, wavFolder.getFullPathName());
    EXPECT_EQ (e.sounds[s].generators[1].samplerSlot.filePath, wavFolder.getChildFile ("hit.wav").getFullPathName());
    EXPECT_EQ (e.sounds[s].generators[0].samplerSlot.filePath, pathA);

    // "Go up" climbs one folder, but never above the database folder.
    dialogs().scriptReply (DialogReply::button (3));
    dialogs().scriptReply (DialogReply::dismissal());
    foldermenu::show (e, e.appFolders.databaseFolder, 0, "*.pgm");
    pumpMessages (60);
    juce::StringArray reopened;
    menuLines (dialogs().requests().back().menu, {}, reopened);
    EXPECT_EQ (reopened[0], "# " + e.appFolders.databaseFolder.getFileName());
    EXPECT_EQ (e.folderMenu.folder, e.appFolders.databaseFolder.getFullPathName());
    dialogs().scriptReply (DialogReply::button (3));
    dialogs().scriptReply (DialogReply::dismissal());
    foldermenu::show (e, snp, 0, "*.snp");
    pumpMessages (60);
    EXPECT_EQ (e.folderMenu.folder, snp.getParentDirectory().getFullPathName());
    EXPECT_FALSE (e.folderMenu.isOpen);
}

//==============================================================================
TEST_F (FramePanels, EffectOrderStripGesturesAndModuleOrders)
{
    auto& e = engine();
    click (editor->topHeader.tabSelector, centreOf (editor->topHeader.tabSelector.tabs[2]));
    auto& strip = editor->paramsEditor.fxOrder;
    ASSERT_TRUE (strip.isShowing() || strip.getWidth() > 0);
    const int s = e.currentSound;
    auto order = [&] { return std::vector<int> (e.sounds[s].moduleOrder, e.sounds[s].moduleOrder + 20); };
    auto identity = [] { std::vector<int> v (20); for (int i = 0; i < 20; ++i) v[(size_t) i] = i; return v; };
    const float y = (float) strip.getHeight() * 0.5f;
    auto cellX = [&] (int i) { return (float) strip.items[(size_t) i].rect.getCentreX(); };

    click (strip, { cellX (0), y }, right);
    ASSERT_EQ (order(), identity());

    // Drag the first cell to the sixth place.
    const float to = cellX (5) + 2.0f;
    down (strip, { cellX (0), y });
    for (int k = 1; k <= 5; ++k)
        drag (strip, { cellX (0) + (to - cellX (0)) * (float) k / 5.0f, y });
    up (strip, { to, y });
    auto moved = identity();
    moved.erase (moved.begin());
    moved.insert (moved.begin() + 5, 0);
    EXPECT_EQ (order(), moved);
    EXPECT_EQ (editor->jovView.getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::all) << "page scrolling is back";

    // A click switches the module; switching on also unfolds its group (the id below).
    click (strip, { cellX (0), y }, right);
    const int filterSwitch = e.soundParams.moduleSwitchIds[3];
    ASSERT_GT (filterSwitch, 0);
    e.soundParamValues[s][filterSwitch] = 0.0f;
    e.soundParamValues[s][filterSwitch - 1] = 0.0f;
    click (strip, { cellX (3), y });
    EXPECT_EQ (e.soundParamValues[s][filterSwitch], 1.0f);
    EXPECT_EQ (e.soundParamValues[s][filterSwitch - 1], 1.0f);
    EXPECT_TRUE (strip.items[3].on);
    click (strip, { cellX (3), y });
    EXPECT_EQ (e.soundParamValues[s][filterSwitch], 0.0f);
    EXPECT_EQ (e.soundParamValues[s][filterSwitch - 1], 1.0f) << "switching off leaves the group open";

    // "AMP" has no switch; a drag from outside every cell moves nothing.
    const auto values = std::vector<float> (e.soundParamValues[s], e.soundParamValues[s] + 610);
    click (strip, { cellX (4), y });
    EXPECT_EQ (std::vector<float> (e.soundParamValues[s], e.soundParamValues[s] + 610), values);
    const float gap = (float) strip.getWidth() - 0.5f;
    down (strip, { gap, y });
    drag (strip, { cellX (2), y });
    up (strip, { cellX (2), y });
    EXPECT_EQ (order(), identity());
}

// A cell shows whether its module runs: a matrix row that switches the compressor or the
// filter on lights its cell, though the switch's stored value stays 0.
TEST_F (FramePanels, EffectOrderStripShowsTheModulesThatRun)
{
    auto& e = engine();
    click (editor->topHeader.tabSelector, centreOf (editor->topHeader.tabSelector.tabs[2]));
    auto& strip = editor->paramsEditor.fxOrder;
    const int s = e.currentSound;
    auto cellOn = [&] (int type)
    {
        for (const auto& item : strip.items)
            if (item.type == type)
                return item.on;
        ADD_FAILURE() << "no cell for module " << type;
        return false;
    };
    for (const int type : { 11, 3 })
    {
        const int id = e.soundParams.moduleSwitchIds[type];
        ASSERT_GT (id, 0);
        e.soundParamValues[s][id] = 0.0f;
        e.applyParameter (s, id, false, 0.0, false, true);
        strip.reloadFromSound();
        EXPECT_FALSE (cellOn (type)) << type;
        e.applyParameter (s, id, false, 1.0, true, false);     // as the matrix applies a row's sum
        strip.reloadFromSound();
        EXPECT_TRUE (cellOn (type)) << type;
        EXPECT_EQ (e.soundParamValues[s][id], 0.0f);
    }
}

//==============================================================================
TEST_F (FramePanels, ScreenshotWhileANotePlays)
{
    auto& e = engine();
    auto& prefs = e.appFolders.prefs;
    prefs.vuMeters = true;
    click (editor->topHeader.tabSelector, centreOf (editor->topHeader.tabSelector.tabs[1]));   // "Dual"
    e.masterParamValues[0] = frame::faderPositionOfGain (1.0f);
    e.applyMasterParam (0, false);
    e.soundParamValues[3][0] = 0.0f;        // sound 3 muted
    e.applyParameter (3, 0, true, 0.0, false, true);

    render (16384);
    render (2 * block);     // a new note: the last block is loud
    for (int i = 0; i < 10; ++i)
        editor->refresh();

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    const auto file = juce::File (QUORBEL_BINARY_DIR).getChildFile ("frame_panels.png");
    file.deleteFile();
    if (auto out = file.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (image, *out);

    auto pixelIn = [&] (juce::Component& c, juce::Point<int> local)
    {
        return image.getPixelAt (editor->getLocalPoint (&c, local).x, editor->getLocalPoint (&c, local).y);
    };
    const auto& skin = TSKIN::instance().palette;

    // The left meter bar rises; below the handle the fill under it covers the bar.
    auto& fader = editor->rightSide.masterFader;
    ASSERT_LT (fader.barTop[0], (float) fader.getHeight() - 40.0f);
    const int barY = fader.getHeight() - 30;
    EXPECT_EQ (pixelIn (fader, { fader.leftBar.getX() + 2, barY }), pixelIn (fader, { 2, barY }));

    // The selected tab's label is drawn in its selected colour somewhere in the tab.
    auto& tabs = editor->topHeader.tabSelector;
    bool selectedLabel = false;
    const auto r = tabs.tabs[1];
    const auto tabBg = frame::withBrightnessFactor (skin.TAB.Buttons_Bg, 0.8f);
    for (int x = r.getX(); x < r.getRight() && ! selectedLabel; ++x)
        for (int y = r.getY(); y < r.getBottom() && ! selectedLabel; ++y)
            selectedLabel = pixelIn (tabs, { x, y }).getBrightness() > tabBg.getBrightness() + 0.4f;
    EXPECT_TRUE (selectedLabel);

    // A muted cell has no switch colour in its mute strip; an unmuted one has.
    auto& selector = editor->topHeader.soundSelector;
    const auto strip3 = selector.muteStrips[3].getCentre(), strip0 = selector.muteStrips[0].getCentre();
    EXPECT_NE (pixelIn (selector, strip3), pixelIn (selector, strip0));

    // An effect order cell is drawn in the cell colour (above its name, inside its corner).
    auto& strip = editor->paramsEditor.fxOrder;
    const auto cell = strip.items[0].rect;
    EXPECT_EQ (pixelIn (strip, { cell.getX() + 2, cell.getY() + 2 }), frame::withBrightnessFactor (skin.PE.FX_CHAIN.Cell, 0.9f, true));
}
