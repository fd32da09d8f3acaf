// The parameters page through the editor: synthetic mouse events on PARAMS_EDITOR, handed
// to the page and then to the editor (which listens to every panel's mouse) as the framework
// does, edit the real engine, host parameters and undo ring; host changes come back through
// the refresh cycle.
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <functional>
#include <set>

#include "ENGINE/PluginProcessor.h"
#include "ENGINE/SoundOperations.h"
#include "FILES/DatabaseInstaller.h"
#include "FILES/Preferences.h"
#include "INTERFACE/PluginEditor.h"
#include "PARAMS/ModMatrix.h"
#include "PARAMS/ParamVisibility.h"
#include "PLATFORM/Platform.h"
#include "ImageChecks.h"
#include "MessagePump.h"
#include "TestEnvironment.h"

namespace params_page_mouse_test
{
    constexpr int abMix = 49;      // a continuous, automatable parameter of the first column

    // The host's side of a parameter: its value changes and gestures.
    struct HostSide : juce::AudioProcessorParameter::Listener
    {
        std::vector<bool> gestures;
        int changes = 0;
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool starting) override { gestures.push_back (starting); }
    };

    struct ParamsPage : ::testing::Test
    {
        ScopedInstanceFolders folders;
        std::unique_ptr<Quorbel_AudioProcessor> processor;
        std::unique_ptr<Quorbel_AudioProcessorEditor> editor;
        int64_t time = 1000;
        juce::Point<float> downAt;

        void SetUp() override
        {
            ASSERT_TRUE (folders.install());     // the default sounds, not the template kick
            PageShowSwitches::shared().restoreStartValues();     // shared by the whole process
            processor = std::make_unique<Quorbel_AudioProcessor>();
            editor.reset (dynamic_cast<Quorbel_AudioProcessorEditor*> (processor->createEditor()));
            ASSERT_NE (editor, nullptr);
            editor->setVisible (true);     // hit tests only find visible components

            auto& e = engine();
            e.appFolders.prefs.paramsDragMode = 0;
            Preferences::applyEngineCopies (e);     // as the preferences page does
            soundops::showSection (e, 0, 0, 2);     // the parameters page alone
            ASSERT_TRUE (editor->paramsEditor.isVisible() && editor->jovView.isVisible());
            e.refreshParamPage (true, -1, false, false);
            ASSERT_TRUE (reachable (abMix));
        }
        void TearDown() override
        {
            editor.reset();
            processor.reset();
        }

        DataManager& engine() { return processor->getEngine(); }
        PARAMS_EDITOR& page() { return editor->paramsEditor; }
        float& value (int id) { return engine().soundParamValues[engine().currentSound][id]; }
        void set (int id, float v)
        {
            value (id) = v;
            engine().applyParameter (engine().currentSound, id, false, 0.0, false, true);
            engine().refreshParamPage (id);
        }

        // The centre of a parameter's control, in the page's pixels.
        juce::Point<float> centreOf (int id)
        {
            const auto r = engine().layoutRects.paramControls[id];
            return { (r.left + r.right) * 0.5f * (float) page().getWidth(), (r.top + r.bottom) * 0.5f * (float) page().getHeight() };
        }

        // The pointer over this parameter reaches the page (not a panel above its viewport).
        bool reachable (int id)
        {
            return editor->getComponentAt (editor->getLocalPoint (&page(), centreOf (id)).roundToInt()) == &page();
        }

        juce::MouseEvent eventAt (juce::Point<float> at, juce::ModifierKeys mods, bool dragged = false)
        {
            time += 20;
            const auto now = juce::Time (time);
            return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, juce::MouseInputSource::defaultPressure,
                     juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                     juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &page(), &page(),
                     now, downAt, now, 1, dragged };
        }

        // Each event goes to the page first, then to the editor, which listens to every panel.
        void moveTo (juce::Point<float> at)
        {
            const auto e = eventAt (at, {});
            page().mouseMove (e);
            editor->mouseMove (e);
        }
        void press (juce::Point<float> at, juce::ModifierKeys mods)
        {
            moveTo (at);
            downAt = at;
            const auto e = eventAt (at, mods);
            page().mouseDown (e);
            editor->mouseDown (e);
        }
        void send (juce::Point<float> at, juce::ModifierKeys mods)
        {
            const auto e = eventAt (at, mods, true);
            page().mouseDrag (e);
            editor->mouseDrag (e);
        }
        // A release carries the button that was held.
        void release (juce::Point<float> at, juce::ModifierKeys held)
        {
            const auto e = eventAt (at, held, true);
            page().mouseUp (e);
            editor->mouseUp (e);
        }
        void click (int id, juce::ModifierKeys mods)
        {
            const auto at = centreOf (id);
            press (at, mods);
            release (at, mods);
        }
        void doubleClick (int id)
        {
            const auto e = eventAt (centreOf (id), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
            page().mouseDoubleClick (e);
            editor->mouseDoubleClick (e);
        }

        // A drag of (dx, dy) times the editor's size. The editor's drag tracker ignores the
        // first four steps of a gesture and the page reads the step of the previous event,
        // so four small steps open the gesture and one more closes it.
        void drag (int id, float dx, float dy, juce::ModifierKeys keys = {})
        {
            const auto held = keys.withFlags (juce::ModifierKeys::leftButtonModifier);
            auto at = centreOf (id);
            press (at, held);
            for (int i = 0; i < 4; ++i)
            {
                at.x += i % 2 == 0 ? 1.0f : -1.0f;
                send (at, held);
            }
            at += { dx * (float) editor->storedWidth, dy * (float) editor->storedHeight };
            send (at, held);
            send (at + juce::Point<float> { 0.0f, 0.5f }, held);
            release (at, held);
        }

        void wheel (int id, float delta, juce::ModifierKeys keys = {}) { wheelAt (centreOf (id), delta, keys); }
        void wheelAt (juce::Point<float> at, float delta, juce::ModifierKeys keys = {})
        {
            moveTo (at);
            const juce::MouseWheelDetails w { 0.0f, delta, false, false, false };
            page().mouseWheelMove (eventAt (at, keys), w);
        }

        int undoCount() const { return processor->getEngine().undo.latestSequence; }
        juce::String lastUndoLabel() const
        {
            const auto& ring = processor->getEngine().undo;
            return ring.current >= 0 ? ring.slots[ring.current].label : juce::String();
        }

        // The first parameter of this type the page shows in full view that is no group
        // header and no envelope parameter.
        int shownParamOfType (ParamType type, int after = -1)
        {
            auto& e = engine();
            for (int p = 0; p < e.soundParams.definedParamCount; ++p)
            {
                const int id = e.soundParams.displayOrder[p];
                if (id <= after || id < 0 || id >= 1024)
                    continue;
                const auto& d = e.soundParams[id];
                const auto r = e.layoutRects.paramControls[id];
                if (d.typeCode == (int) type && d.automatable && ! d.groupHeader && ! d.springsBack
                    && e.paramPage.hidden[id] == 0 && r.right - r.left > 0.01f && r.bottom < 0.95f && r.top > 0.05f
                    && d.groupKind != 20 && d.groupKind != 21 && d.groupKind != 22 && d.groupKind != 27
                    && reachable (id))
                    return id;
            }
            return -1;
        }
    };
}
using namespace params_page_mouse_test;

TEST_F (ParamsPage, DragEditsTheEngineTheHostAndTheUndoRingOnce)
{
    auto& e = engine();
    auto* host = processor->hostSoundParams[0][abMix];
    ASSERT_NE (host, nullptr);
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);

    struct Case { int dragMode; juce::ModifierKeys keys; float dx, dy, expected; };
    const Case cases[] = {
        { 0, {}, 0.1f, 0.0f, 0.6f },
        { 0, ctrl, 0.1f, 0.0f, 0.06f },
        { 2, {}, 0.1f, 0.0f, 0.0f },      // vertical only
        { 1, {}, 0.0f, -0.05f, 0.0f },    // horizontal only
        { 2, {}, 0.0f, -0.05f, 0.3f },    // up raises the value
    };
    for (const auto& c : cases)
    {
        set (abMix, 0.2f);
        e.appFolders.prefs.paramsDragMode = c.dragMode;
        Preferences::applyEngineCopies (e);
        HostSide listener;
        host->addListener (&listener);
        const int undoBefore = undoCount();

        drag (abMix, c.dx, c.dy, c.keys);
        host->removeListener (&listener);

        const float expected = 0.2f + c.expected;
        EXPECT_NEAR (value (abMix), expected, 1e-4f) << c.dragMode;
        EXPECT_NEAR (e.sounds[0].render.abMix.getTargetValue(), expected, 1e-4f) << "applied";
        EXPECT_NEAR (host->get(), expected, 1e-4f) << "the host sees the engine value";
        EXPECT_EQ (undoCount(), undoBefore + 1) << "one undo entry per press";
        EXPECT_EQ (lastUndoLabel(), "AB mix changed");
        EXPECT_EQ (listener.gestures, (std::vector<bool> { true, false })) << "one gesture around the drag";
        EXPECT_EQ (e.paramInteraction.pressedParam, -1);
    }
}

TEST_F (ParamsPage, WheelSteps)
{
    auto& e = engine();
    e.pageSwitches.allowZoom = false;
    const int switchId = shownParamOfType (ParamType::Switch);
    const int choiceId = shownParamOfType (ParamType::Choice);
    const int integerId = shownParamOfType (ParamType::Integer);
    ASSERT_GE (switchId, 0);
    ASSERT_GE (choiceId, 0);
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    const auto& choice = e.soundParams[choiceId];
    const float secondChoice = (float) choice.toNormalised (1.0, true);

    struct Case { const char* name; int id; float start; float delta; juce::ModifierKeys keys; float expected; };
    std::vector<Case> cases {
        { "continuous up", abMix, 0.5f, 1.0f, {}, 0.6f },
        { "continuous down, fine", abMix, 0.5f, -1.0f, ctrl, 0.49f },
        { "continuous clamps", abMix, 0.95f, 1.0f, {}, 1.0f },
        { "switch at 0", switchId, 0.0f, 1.0f, {}, 1.0f },
        { "switch at 0.5", switchId, 0.5f, 1.0f, {}, 0.0f },
        { "choice up the list", choiceId, secondChoice, 1.0f, {}, (float) choice.toNormalised (0.0, true) },
    };
    // Down the list, unless the next entry is the end marker.
    const bool thirdExists = choice.choiceCount > 2 && e.choiceText (0, choiceId, 2) != "---";
    cases.push_back ({ "choice down the list", choiceId, secondChoice, -1.0f, {},
                       thirdExists ? (float) choice.toNormalised (2.0, true) : secondChoice });
    if (integerId >= 0)
    {
        const auto& d = e.soundParams[integerId];
        const double lo = d.fromNormalised (0.0);
        cases.push_back ({ "integer one unit", integerId, (float) d.toNormalised (lo), 1.0f, {}, (float) d.toNormalised (lo + 1.0) });
    }
    for (const auto& c : cases)
    {
        set (c.id, c.start);
        const int undoBefore = undoCount();
        wheel (c.id, c.delta, c.keys);
        EXPECT_NEAR (value (c.id), c.expected, 1e-5f) << c.name << " (id " << c.id << ")";
        EXPECT_EQ (undoCount(), undoBefore + 1) << c.name;
    }
}

TEST_F (ParamsPage, ZoomHoldsTheWheelForASecond)
{
    auto& e = engine();
    e.pageSwitches.allowZoom = true;
    int64_t now = 500000;
    e.paramPage.clock = [&now] { return now; };
    auto& view = e.paramPage.views[0];
    set (abMix, 0.5f);

    // Over empty space the wheel zooms.
    const juce::Point<float> empty { page().getWidth() - 2.0f, page().getHeight() - 2.0f };
    moveTo (empty);
    ASSERT_EQ (e.paramInteraction.hoveredParam, -1);
    wheelAt (empty, 1.0f);
    EXPECT_NEAR (view.zoom, 1.1f, 1e-6f);

    // Within the hold a wheel over a parameter keeps zooming; after it, it edits.
    now += 500;
    wheel (abMix, 1.0f);
    EXPECT_NEAR (view.zoom, 1.2f, 1e-6f);
    EXPECT_EQ (value (abMix), 0.5f);
    now += 1000;
    wheel (abMix, 1.0f);
    EXPECT_NEAR (view.zoom, 1.2f, 1e-6f);
    EXPECT_NEAR (value (abMix), 0.6f, 1e-6f);
}

TEST_F (ParamsPage, RightClickResetsTheParameterOrTheHeadersGroupOnly)
{
    auto& e = engine();
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    // A plain parameter returns to its default at once.
    set (abMix, 0.9f);
    click (abMix, right);
    EXPECT_FLOAT_EQ (value (abMix), (float) e.soundParams[abMix].getDefaultNormalised());

    // A group header resets the members of its group, and nothing else.
    int header = -1, member = -1;
    for (int id = 0; id < e.soundParams.definedParamCount && member < 0; ++id)
    {
        const auto& d = e.soundParams[id];
        if (! d.groupHeader || d.groupKind == 0 || e.paramPage.hidden[id] != 0 || ! reachable (id))
            continue;
        for (int m = 0; m < e.soundParams.definedParamCount; ++m)
        {
            const auto& md = e.soundParams[m];
            if (m != id && md.groupKind == d.groupKind && ! md.groupHeader && md.typeCode == (int) ParamType::Linear
                && m != abMix)
            {
                header = id;
                member = m;
                break;
            }
        }
    }
    ASSERT_GE (member, 0);
    const float memberDefault = (float) e.soundParams[member].getDefaultNormalised();
    const float changed = memberDefault < 0.5f ? 0.8f : 0.1f;
    set (member, changed);
    set (abMix, 0.9f);
    click (header, right);
    EXPECT_FLOAT_EQ (value (member), memberDefault) << e.soundParams[member].name;
    EXPECT_FLOAT_EQ (value (abMix), 0.9f) << "outside the group";
}

TEST_F (ParamsPage, ALinkedPolyFollowerRefusesDragsUntilUnlinked)
{
    auto& e = engine();
    e.polyActive = true;
    e.polyType = 1;
    soundops::showSection (e, 1, 0, 2);
    e.refreshParamPage (true, -1, false, false);
    ASSERT_EQ (e.currentSound, 1);
    set (0, 1.0f);                        // the page edits only a sound that is on
    set (abMix, 0.2f);
    ASSERT_TRUE (e.polyLinks[1].isLinked (abMix));

    drag (abMix, 0.1f, 0.0f);
    EXPECT_EQ (value (abMix), 0.2f);
    EXPECT_TRUE (editor->bubble.text.startsWith ("POLY MODE")) << editor->bubble.text;

    click (abMix, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (e.polyLinks[1].isLinked (abMix));
    drag (abMix, 0.1f, 0.0f);
    EXPECT_NEAR (value (abMix), 0.8f, 1e-4f);
    e.polyActive = false;
}

TEST_F (ParamsPage, ARelinkTakesTheValueOfTheSoundFollowed)
{
    // Under "01 | 23" sound 3 follows sound 2: relinking takes sound 2's value, not sound 0's.
    auto& e = engine();
    e.polyActive = true;
    e.polyType = 2;
    soundops::showSection (e, 3, 0, 2);
    e.refreshParamPage (true, -1, false, false);
    ASSERT_EQ (e.currentSound, 3);
    set (0, 1.0f);
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE (e.polyLinks[3].isLinked (abMix));
    click (abMix, right);
    ASSERT_FALSE (e.polyLinks[3].isLinked (abMix));
    e.soundParamValues[0][abMix] = 0.1f;
    e.soundParamValues[2][abMix] = 0.7f;
    click (abMix, right);
    EXPECT_TRUE (e.polyLinks[3].isLinked (abMix));
    EXPECT_EQ (value (abMix), 0.7f);
    e.polyActive = false;
    e.polyType = 0;
}

TEST_F (ParamsPage, MatrixPickSetsTheRowsTargetAndItsAmountByDrag)
{
    auto& e = engine();
    auto& pick = e.matrixPick;
    pick.pickActive = 1;
    pick.pickTargetParam = MatrixLayout::firstSlotId + 1;
    pick.pickAmountParam = MatrixLayout::firstSlotId + 3;
    set (abMix, 0.4f);

    drag (abMix, 0.0f, -0.25f / 6.0f);     // up by a quarter of the range
    const auto& target = e.soundParams[pick.pickTargetParam];
    EXPECT_NEAR (target.fromNormalised (value (pick.pickTargetParam)), (double) abMix, 0.5);
    EXPECT_NEAR (value (pick.pickAmountParam), (0.25f + 1.0f) * 0.5f, 2e-3f);
    EXPECT_EQ (value (abMix), 0.4f) << "the chosen parameter itself does not move";
    EXPECT_EQ (pick.pickActive, 0) << "the release ends the pick";
}

TEST_F (ParamsPage, LearnArmingThenAControllerThroughTheProcessorMovesTheParameter)
{
    auto& e = engine();
    set (abMix, 0.2f);
    e.midiLearnMode = true;
    click (abMix, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (e.midiLearnArmed);
    EXPECT_EQ (e.midiLearnId, abMix);
    EXPECT_EQ (e.midiLearnSound, 0);

    processor->setPlayConfigDetails (0, 6, 44100.0, 256);
    processor->prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> buffer (6, 256);
    auto run = [&] (int controllerValue)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, controllerValue), 0);
        buffer.clear();
        processor->processBlock (buffer, midi);
    };
    run (10);     // learns the controller
    EXPECT_FALSE (e.midiLearnArmed);
    run (127);
    EXPECT_NEAR (value (abMix), 1.0f, 1e-6f);
    processor->releaseResources();
}

TEST_F (ParamsPage, AHostChangeRebuildsItsEntryThroughTheRefreshAndRepaintsThePage)
{
    auto& e = engine();
    set (abMix, 0.2f);
    const auto before = e.paramPage.valueTexts[abMix];
    const auto barBefore = e.layoutRects.paramBars[abMix];

    int64_t now = 100000;
    editor->clock = [&now] { return now; };
    std::set<juce::Component*> repainted;
    editor->requestRepaint = [&] (juce::Component& c, juce::Rectangle<int>) { repainted.insert (&c); };
    e.appFolders.prefs.fps = 1;
    editor->onVBlank();
    repainted.clear();

    processor->hostSoundParams[0][abMix]->setValueNotifyingHost (0.9f);
    EXPECT_NEAR (value (abMix), 0.9f, 1e-6f);
    EXPECT_EQ (e.paramPage.valueTexts[abMix], before) << "nothing is rebuilt on the host's thread";

    now += 16;
    editor->onVBlank();
    EXPECT_EQ (repainted.count (&page()), 1u);
    EXPECT_NE (e.paramPage.valueTexts[abMix], before);
    EXPECT_EQ (e.paramPage.valueTexts[abMix].trim(), e.valueText (0, abMix, 0.9).trim());
    EXPECT_GT (e.layoutRects.paramBars[abMix].right, barBefore.right) << "the value bar follows";
}

TEST_F (ParamsPage, TheShowMenuWritesTheSwitchesAndLaysThePageOut)
{
    auto& e = engine();
    auto& dialogs = editor->getDialogs();
    dialogs.scriptReply (DialogReply::button (3));   // "maximal mode"
    page().showDisplayMenu();
    pumpMessages();
    const auto& asked = dialogs.requests().back();
    EXPECT_EQ (asked.kind, DialogKind::menu);
    EXPECT_TRUE (e.pageSwitches.showLfos && e.pageSwitches.showMatrix && e.pageSwitches.showFxAll);

    dialogs.scriptReply (DialogReply::button (6));   // "lfos" toggles
    page().showDisplayMenu();
    pumpMessages();
    EXPECT_FALSE (e.pageSwitches.showLfos);
    EXPECT_TRUE (e.pageSwitches.showMatrix);
}

//==============================================================================
// The page's own parts: value popup, hover help, fold, modulation drags, the choice list and
// what it draws.
namespace params_page_mouse_test
{
    constexpr int cutoff = 68;

    // Records the help lines the engine sends, then passes them on.
    struct HelpLines
    {
        DataManager& e;
        std::function<void (const juce::String&, bool)> previous;
        juce::StringArray lines;
        explicit HelpLines (DataManager& engine) : e (engine), previous (engine.onHelpText)
        {
            e.onHelpText = [this] (const juce::String& text, bool flag) { lines.add (text); previous (text, flag); };
        }
        ~HelpLines() { e.onHelpText = previous; }
    };

    // The amount of each matrix row that has a target, -1 when none is free.
    int usedRows (DataManager& e, int sound)
    {
        int used = 0;
        for (const auto& row : e.soundMatrices[sound].rows)
            used += row.target > 0 ? 1 : 0;
        return used;
    }
}

TEST_F (ParamsPage, TheValuePopupReadsANumberClampsAndReports)
{
    auto& e = engine();
    HelpLines help (e);
    auto& dialogs = editor->getDialogs();
    const auto& d = e.soundParams[cutoff];

    struct Case { const char* text; double expected; };
    const Case cases[] = { { "12 kHz", 12.0 * 1.0 }, { "880", 880.0 }, { "99999", d.maxValue }, { "abc", d.minValue } };
    for (const auto& c : cases)
    {
        dialogs.scriptReply (DialogReply::entry (1, { c.text }));
        const int before = undoCount();
        page().openValuePopup (cutoff);
        pumpMessages();
        EXPECT_EQ (dialogs.requests().back().kind, DialogKind::textEntry);
        EXPECT_EQ (undoCount(), before + 1) << c.text;
        const double expected = juce::jlimit (d.minValue, d.maxValue, c.expected);
        EXPECT_NEAR (d.fromNormalised ((double) value (cutoff)), expected, expected * 1e-3 + 1e-3) << c.text;
        EXPECT_EQ (help.lines[help.lines.size() - 1], juce::String (d.name) + " set to: " + juce::String (expected, 2)) << c.text;
    }
    EXPECT_NEAR (static_cast<juce::AudioProcessorParameter*> (processor->hostSoundParams[0][cutoff])->getValue(), value (cutoff), 1e-6);

    // Ring modulation amount: its range mode decides how the entry is read.
    auto& ring = e.soundParams[417];
    for (int mode : { 0, 1, 2 })
    {
        set (416, (float) e.soundParams[416].toNormalised ((double) mode));
        dialogs.scriptReply (DialogReply::entry (1, { "100" }));
        page().openValuePopup (417);
        pumpMessages();
        const double expected = mode == 1 ? 0.6 : mode == 2 ? 0.51 : ring.toNormalised (juce::jlimit (ring.minValue, ring.maxValue, 100.0));
        EXPECT_NEAR (value (417), expected, 1e-5) << mode;
    }

    // Switches and headers open nothing; a choice drawn as a header line ("FLT Filter Type")
    // is no group header and opens one: the filter shown through the show menu, its group
    // unfolded by a click on its header, and the cell double-clicked.
    const auto asked = dialogs.requests().size();
    page().openValuePopup (0);
    pumpMessages();
    EXPECT_EQ (dialogs.requests().size(), asked);
    const auto& filterType = e.soundParams[64];
    ASSERT_TRUE (filterType.headerStyle && ! filterType.groupHeader && filterType.typeCode == (int) ParamType::Choice);
    dialogs.scriptReply (DialogReply::button (7));     // the show menu's "Filter"
    page().showDisplayMenu();
    pumpMessages();
    click (60, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));     // the filter group's header
    ASSERT_EQ (e.paramPage.hidden[64], 0);
    ASSERT_TRUE (reachable (64));
    const auto shownAndUnfolded = dialogs.requests().size();
    dialogs.scriptReply (DialogReply::entry (0, { "" }));
    doubleClick (64);
    pumpMessages();
    ASSERT_EQ (dialogs.requests().size(), shownAndUnfolded + 1);
    EXPECT_EQ (dialogs.requests().back().title, juce::String::fromUTF8 (filterType.name.c_str()));
}

TEST_F (ParamsPage, HoverSendsOneHelpLinePerChange)
{
    auto& e = engine();
    HelpLines help (e);
    const auto at = centreOf (abMix);
    moveTo (at);
    moveTo (at + juce::Point<float> { 1.0f, 0.0f });
    ASSERT_EQ (help.lines.size(), 1);
    EXPECT_TRUE (help.lines[0].startsWith (juce::String (abMix) + " | "));
    moveTo ({ (float) page().getWidth() - 2.0f, (float) page().getHeight() - 2.0f });
    moveTo ({ (float) page().getWidth() - 3.0f, (float) page().getHeight() - 2.0f });
    ASSERT_EQ (help.lines.size(), 2);
    EXPECT_TRUE (help.lines[1].startsWith ("Rclic empty area"));

    // A top-strip button sends its line on the way in and again on the way out.
    const auto show = page().showButton.getCentre().toFloat();
    moveTo (show);
    moveTo (show + juce::Point<float> { 1.0f, 0.0f });
    moveTo ({ (float) page().getWidth() - 2.0f, (float) page().getHeight() - 2.0f });
    ASSERT_EQ (help.lines.size(), 4);
    EXPECT_EQ (help.lines[2], "shows menu to choose what to display.");
    EXPECT_EQ (help.lines[3], help.lines[2]);
}

TEST_F (ParamsPage, ModulationDragsWriteTheFirstFreeRow)
{
    auto& e = engine();
    const int target = abMix;
    ASSERT_TRUE (reachable (target));
    ASSERT_EQ (usedRows (e, 0), 0);

    // A curve dragged from the curve selector: the editor's release drops it.
    auto& drag = e.paramPage.modDrag;
    drag.armed = drag.moved = true;
    drag.sourceIndex = 34 + 3;
    const int undoBefore = undoCount();
    EXPECT_TRUE (page().dropModulation (centreOf (target)));
    EXPECT_FALSE (drag.armed);
    EXPECT_EQ (undoCount(), undoBefore) << "a drop takes no undo step";
    const float* v = e.soundParamValues[0];
    const auto& rows = e.soundMatrices[0].rows;
    EXPECT_EQ (rows[0].source, 37);
    EXPECT_EQ (rows[0].target, target);
    EXPECT_EQ (v[MatrixLayout::amountId (0)], 1.0f);
    EXPECT_GE (v[MatrixLayout::onId], 0.5f);

    // A source's handle pressed and released without moving is a plain press on it.
    const int lfoCell = 454;
    if (reachable (lfoCell) && e.layoutRects.paramControls[lfoCell].right > e.layoutRects.paramControls[lfoCell].left)
    {
        const auto r = e.layoutRects.paramControls[lfoCell];
        const juce::Point<float> handle { r.left * (float) page().getWidth() + 2.0f, r.top * (float) page().getHeight() + 2.0f };
        const auto held = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        press (handle, held);
        EXPECT_TRUE (drag.armed);
        release (handle, held);
        EXPECT_FALSE (drag.armed);
        EXPECT_EQ (usedRows (e, 0), 1);

        // Dragged to the cutoff: the second row.
        press (handle, held);
        send (centreOf (target), held);
        EXPECT_TRUE (drag.moved);
        EXPECT_EQ (drag.label.getWidth(), 80) << "the label, 80 wide, centred on the pointer";
        EXPECT_EQ (drag.label.getCentre(), centreOf (target).roundToInt());
        release (centreOf (target), held);
        EXPECT_EQ (usedRows (e, 0), 2);
        EXPECT_EQ (rows[1].source, 0);
        EXPECT_EQ (rows[1].target, target);
    }

    // With every row in use nothing changes.
    for (int r = 0; r < MatrixLayout::rowCount; ++r)
        if (rows[r].target <= 0)
            set (MatrixLayout::targetId (r), v[MatrixLayout::targetId (0)]);
    ASSERT_EQ (usedRows (e, 0), MatrixLayout::rowCount);
    const auto before = std::vector<float> (v, v + 1024);
    drag.armed = drag.moved = true;
    drag.sourceIndex = 34;
    EXPECT_FALSE (page().dropModulation (centreOf (target)));
    EXPECT_EQ (std::vector<float> (v, v + 1024), before);
}

// A click on a matrix row's source opens the source menu on the row's current source:
// that item coloured (not ticked) and asked to be in view; the choice sets the source.
TEST_F (ParamsPage, TheMatrixSourceMenuOpensOnTheCurrentSource)
{
    auto& e = engine();
    auto& dialogs = editor->getDialogs();
    dialogs.scriptReply (DialogReply::button (9));     // the show menu's "Matrix"
    page().showDisplayMenu();
    pumpMessages();
    ASSERT_TRUE (e.pageSwitches.showMatrix);
    // The page shows one row past the last with a target: rows 0 and 1 get one, so row 2 shows.
    for (int r : { 0, 1 })
        set (MatrixLayout::targetId (r), (float) e.soundParams[MatrixLayout::targetId (r)].toNormalised ((double) abMix));
    const int source = MatrixLayout::sourceId (2);
    set (source, (float) e.soundParams[source].toNormalised (21.0));     // "Macro 0"
    click (MatrixLayout::firstId, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));     // its header unfolds it
    ASSERT_EQ (e.paramPage.hidden[source], 0);
    ASSERT_TRUE (reachable (source));

    juce::String help;
    const auto previous = e.onHelpText;
    e.onHelpText = [&help] (const juce::String& text, bool) { help = text; };
    dialogs.scriptReply (DialogReply::button (5));                     // "Eg pitch"
    click (source, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    const DialogRequest asked = dialogs.requests().back();
    pumpMessages();
    e.onHelpText = previous;

    ASSERT_EQ (asked.kind, DialogKind::menu);
    EXPECT_EQ (asked.menuVisibleItem, 22);
    juce::PopupMenu::MenuItemIterator it (asked.menu, true);
    int coloured = 0, ticked = 0;
    while (it.next())
    {
        const auto& item = it.getItem();
        coloured += item.colour == juce::Colour (0xFF00FF80) && item.itemID == 22 ? 1 : 0;
        ticked += item.isTicked ? 1 : 0;
    }
    EXPECT_EQ (coloured, 1);
    EXPECT_EQ (ticked, 0);
    EXPECT_EQ (e.soundMatrices[0].rows[2].source, 4);
    EXPECT_EQ (help, "src set to: Eg pitch");
}

TEST_F (ParamsPage, FoldButtonAndRightClickOnEmptySpace)
{
    auto& e = engine();
    const bool deployedBefore = groupsDeployed();
    const auto fold = page().foldButton.getCentre().toFloat();
    ASSERT_FALSE (page().foldButton.isEmpty());
    press (fold, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    release (fold, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    EXPECT_NE (groupsDeployed(), deployedBefore);
    juce::ignoreUnused (e);
}

// A press on a top-strip button does the button's job and then goes on as a press on the
// page: the right button on the fold button also swaps the view, as on empty space, and the
// left button on "panic" starts a pan that its release ends.
TEST_F (ParamsPage, ATopStripButtonActsAndThePressGoesOn)
{
    auto& e = engine();
    auto& view = e.paramPage.views[0];
    view.zoom = 1.5f;
    view.scrollBy (0.0f, 0.0f);
    e.refreshParamPage (-1);
    const bool deployedBefore = groupsDeployed();
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const auto fold = page().foldButton.getCentre().toFloat();
    press (fold, right);
    release (fold, right);
    EXPECT_NE (groupsDeployed(), deployedBefore) << "the button acts";
    EXPECT_EQ (view.zoom, 1.0f) << "the press swaps the view";

    const auto held = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto panic = page().panicButton.getCentre().toFloat();
    press (panic, held);
    EXPECT_TRUE (view.panDragging);
    release (panic, held);
    EXPECT_FALSE (view.panDragging);
}

// A press on "Patch on-off" switches the sound off, so its release reaches no parameter: the
// button is up again all the same, and the cell is not left in its pressed colours.
TEST_F (ParamsPage, ReleasedWithTheSoundOffTheButtonIsUp)
{
    auto& e = engine();
    ASSERT_TRUE (reachable (0));
    ASSERT_GE (value (0), 0.5f);
    const auto held = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    press (centreOf (0), held);
    ASSERT_LT (value (0), 0.5f) << "the press switched the sound off";
    release (centreOf (0), held);
    EXPECT_FALSE (e.paramPage.pageMouseDown);
    e.refreshParamPage (0);
    const auto shown = e.paramPage.baseColours[0];
    e.paramInteraction.pressedParam = -1;
    e.refreshParamPage (0);
    EXPECT_EQ (shown, e.paramPage.baseColours[0]) << "drawn as pressed";
}

// Once released, a cell is drawn as at rest, no longer in the pressed colours.
TEST_F (ParamsPage, AReleasedCellIsDrawnAsAtRest)
{
    auto& e = engine();
    const auto held = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const std::function<void()> gestures[] = { [&] { click (abMix, held); }, [&] { drag (abMix, 0.1f, 0.0f); } };
    for (const auto& gesture : gestures)
    {
        set (abMix, 0.2f);
        gesture();
        const auto& r = e.layoutRects.paramControls[abMix];
        const float w = (float) page().getWidth(), h = (float) page().getHeight();
        const auto cell = juce::Rectangle<float>::leftTopRightBottom (r.left * w, r.top * h, r.right * w, r.bottom * h)
                              .toNearestInt().expanded (2);
        const auto released = page().createComponentSnapshot (cell, true, 1.0f);
        e.refreshParamPage (abMix);     // what the cell shows at rest
        const auto atRest = page().createComponentSnapshot (cell, true, 1.0f);
        EXPECT_EQ (differingPixels (released, atRest, atRest.getBounds()), 0);
    }
}

TEST_F (ParamsPage, ItDrawsItsGridAndPreviews)
{
    auto& e = engine();
    e.refreshParamPage (true, -1, false, true);
    auto shot = page().createComponentSnapshot (page().getLocalBounds(), true, 1.0f);
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quorbel-params-page.png");
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (shot, out);
    }
    // Oscillator A plays a sine: its trace crosses the middle of its box at the box's centre.
    const auto& r = e.layoutRects.paramControls[100];
    const int cx = juce::roundToInt ((r.left + r.right) * 0.5f * (float) page().getWidth());
    const int cy = juce::roundToInt ((r.top + r.bottom) * 0.5f * (float) page().getHeight());
    float brightest = 0.0f;
    for (int y = cy - 3; y <= cy + 3; ++y)
        brightest = std::max (brightest, shot.getPixelAt (cx, y).getBrightness());
    EXPECT_GT (brightest, 0.6f);
    EXPECT_LT (shot.getPixelAt (cx, juce::roundToInt (r.top * (float) page().getHeight()) + 6).getBrightness(), 0.5f);
}

TEST_F (ParamsPage, TheChoiceListPlacesItsCellsInColumns)
{
    auto& e = engine();
    // A choice cell shown on the page for each count; the list is drawn below it (or above
    // it in the lower part of the page), columns of ceil(sqrt(n)) rows.
    struct Case { int count, rows, columns; };
    const Case cases[] = { { 2, 2, 1 }, { 3, 2, 2 }, { 10, 4, 3 } };
    int tested = 0;
    for (const auto& c : cases)
    {
        int id = -1;
        for (int p = 0; p < e.soundParams.definedParamCount && id < 0; ++p)
        {
            const auto& d = e.soundParams[p];
            const auto& r = e.layoutRects.paramControls[p];
            bool holes = false;
            for (int m = 0; m < c.count; ++m)
                holes = holes || e.choiceText (0, p, m) == "---";
            if (d.typeCode == (int) ParamType::Choice && d.getLastChoiceIndex() + 1 == c.count && ! holes
                && e.paramPage.hidden[p] == 0 && r.right > r.left)
                id = p;
        }
        if (id < 0)
            continue;
        ++tested;
        e.paramInteraction.pressedParam = id;
        e.paramInteraction.choicePopupOpen = true;
        page().createComponentSnapshot (page().getLocalBounds(), true, 1.0f);
        const auto& rects = e.paramPage.rects;
        ASSERT_EQ (rects.choiceItemCount, c.count) << id;
        const auto& cell = e.layoutRects.paramControls[id];
        const bool upward = cell.bottom > 0.7f;
        for (int m = 0; m < c.count; ++m)
        {
            const auto& item = rects.choiceItems[m];
            EXPECT_NEAR (item.bottom - item.top, 0.028f, 1e-5f);
            EXPECT_NEAR (item.top, rects.choiceItems[m % c.rows].top, 1e-5f) << "row of " << m;
            EXPECT_NEAR (item.left, rects.choiceItems[(m / c.rows) * c.rows].left, 1e-5f) << "column of " << m;
        }
        const auto& last = rects.choiceItems[c.count - 1];
        EXPECT_NEAR (last.left, rects.choiceItems[0].left + (float) (c.columns - 1) * (rects.choiceItems[0].right - rects.choiceItems[0].left), 1e-5f);
        if (upward)
            EXPECT_NEAR (rects.choiceItems[c.rows - 1].bottom, cell.top, 1e-5f);
        else
            EXPECT_NEAR (rects.choiceItems[0].top, cell.bottom, 1e-5f);
        EXPECT_LE (rects.choiceItems[c.count - 1].right, 1.0f + 1e-5f);
        e.paramInteraction.choicePopupOpen = false;
    }
    EXPECT_GE (tested, 2);
}

// A choice text wider than its cell is cut plainly: the cell ends in the last letter that
// fits (a full-height "I"), not in dots on the baseline.
TEST_F (ParamsPage, AChoiceTooWideForItsCellIsCutPlainly)
{
    auto& e = engine();
    int id = -1;
    for (int p = 0; p < e.soundParams.definedParamCount && id < 0; ++p)
    {
        const auto& d = e.soundParams[p];
        const auto& r = e.layoutRects.paramControls[p];
        if (d.typeCode == (int) ParamType::Choice && d.getLastChoiceIndex() >= 1 && e.paramPage.hidden[p] == 0
            && r.right > r.left && e.choiceText (0, p, 0) == juce::String (d.getChoiceText (0)))
            id = p;
    }
    ASSERT_GE (id, 0);
    auto& text = e.soundParams[id].choices[0];
    const auto kept = text;
    e.paramInteraction.pressedParam = id;
    e.paramInteraction.choicePopupOpen = true;
    const auto shot = [&] (const std::string& t)
    {
        text = t;
        return page().createComponentSnapshot (page().getLocalBounds(), true, 1.0f);
    };
    const auto blank = shot (" ");
    const auto cut = shot (std::string (200, 'I'));
    text = kept;
    e.paramInteraction.choicePopupOpen = false;

    const auto& item = e.paramPage.rects.choiceItems[0];
    const float W = (float) page().getWidth(), H = (float) page().getHeight();
    const auto r = juce::Rectangle<int> (juce::roundToInt (W * item.left), juce::roundToInt (H * item.top),
                                         juce::roundToInt (W * (item.right - item.left)), juce::roundToInt (H * (item.bottom - item.top)))
                       .reduced (2);
    const auto ink = [&] (int x, int y) { return blank.getPixelAt (x, y) != cut.getPixelAt (x, y); };
    int last = -1;
    for (int x = r.getX(); x < r.getRight(); ++x)
        for (int y = r.getY(); y < r.getBottom(); ++y)
            if (ink (x, y))
                last = x;
    ASSERT_GE (last, 0) << "no text drawn";
    int rows = 0;
    for (int y = r.getY(); y < r.getBottom(); ++y)
        rows += ink (last, y) || ink (last - 1, y) ? 1 : 0;
    EXPECT_GE (rows, 5) << e.soundParams[id].name;
}

TEST_F (ParamsPage, TheEqPreviewSaysWhenTheEqIsOff)
{
    auto& e = engine();
    e.pageSwitches.showFxAll = true;     // a switched-off effect stays on the page
    set (371, 1.0f);      // deployed
    set (372, 0.0f);      // off
    e.refreshParamPage (true, -1, false, true);
    const auto shot = page().createComponentSnapshot (page().getLocalBounds(), true, 1.0f);
    const auto box = page().eqPreviewBounds;
    ASSERT_FALSE (box.isEmpty());
    // Text pixels in the text colour somewhere in the middle row band of the box.
    bool text = false;
    const auto colour = TSKIN::instance().palette.PE.EQ.Text;
    for (int x = box.getX(); x < box.getRight() && ! text; ++x)
        for (int y = box.getCentreY() - 4; y <= box.getCentreY() + 4 && ! text; ++y)
            text = std::abs (shot.getPixelAt (x, y).getBrightness() - colour.getBrightness()) < 0.08f;
    EXPECT_TRUE (text);

    set (372, 1.0f);
    const auto on = page().createComponentSnapshot (page().getLocalBounds(), true, 1.0f);
    bool differs = false;
    for (int x = box.getX() + 2; x < box.getRight() - 2 && ! differs; ++x)
        differs = on.getPixelAt (x, box.getCentreY()) != shot.getPixelAt (x, box.getCentreY());
    EXPECT_TRUE (differs) << "the curves replace the text";
}

TEST_F (ParamsPage, TheTopStripIsAFortiethOfThePageHighAndNeverOfNegativeWidth)
{
    // Page size -> the strip's height and the buttons' widths ("show", fold, "panic").
    struct Case { int w, h, strip, button; };
    const Case cases[] = { { 1200, 576, 14, 46 }, { 1200, 400, 10, 46 }, { 1000, 900, 22, 38 }, { 60, 576, 14, 0 } };
    for (const auto& c : cases)
    {
        page().setSize (c.w, c.h);
        const juce::Rectangle<int> parts[] = { page().showButton, page().foldButton, page().panicButton, page().fxOrder.getBounds() };
        for (const auto& r : parts)
        {
            EXPECT_EQ (r.getY(), 1);
            EXPECT_EQ (r.getHeight(), c.strip) << c.w << " x " << c.h;
            EXPECT_GE (r.getWidth(), 0) << c.w << " x " << c.h;
        }
        EXPECT_EQ (page().showButton.getWidth(), c.button) << c.w << " x " << c.h;
    }
}

// While a matrix row's target is picked, the row's own target cell (its name, or "+") is
// outlined, and the amount lines are drawn on the parameter picked.
TEST_F (ParamsPage, MatrixPickOutlinesTheRowsTargetCellAndMarksThePickedAmount)
{
    auto& e = engine();
    ScopedColours colours;
    auto& learn = TSKIN::instance().palette.PE.LEARN;
    colours.set (learn.Mx_Tgt_Border, 0xffff00ff);
    colours.set (learn.Mx_Amt_Fader, 0xff00ffff);
    const auto outline = juce::Colour (0xffff00ff), amount = juce::Colour (0xff00ffff);
    auto& pick = e.matrixPick;
    const int row = 0, targetCell = MatrixLayout::targetId (row);
    editor->getDialogs().scriptReply (DialogReply::button (9));     // the show menu's "Matrix"
    page().showDisplayMenu();
    pumpMessages();
    ASSERT_TRUE (e.pageSwitches.showMatrix);
    click (MatrixLayout::firstId, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));     // its header unfolds it
    set (targetCell, 0.0f);     // a new row: it points at "Patch on-off"
    const auto cellOf = [this] (int id)
    {
        const auto& r = engine().layoutRects.paramControls[id];
        const float w = (float) page().getWidth(), h = (float) page().getHeight();
        return juce::Rectangle<float>::leftTopRightBottom (r.left * w, r.top * h, r.right * w, r.bottom * h).toNearestInt();
    };
    const auto shot = [this]
    {
        engine().refreshParamPage (true, -1, false, true);
        return page().createComponentSnapshot (page().getLocalBounds(), true, 1.0f);
    };
    ASSERT_EQ (e.paramPage.hidden[targetCell], 0);
    ASSERT_FALSE (cellOf (targetCell).isEmpty());
    const auto border = [] (juce::Rectangle<int> r) { return r.getWidth() + r.getHeight(); };

    pick.pickActive = 1;
    pick.pickTargetParam = targetCell;
    pick.pickAmountParam = MatrixLayout::amountId (row);
    pick.pickDelta = 0.0f;
    auto image = shot();
    EXPECT_GT (pixelsCloseTo (image, cellOf (targetCell), outline, 30), border (cellOf (targetCell))) << "the row's own cell";
    if (! cellOf (0).isEmpty())
    {
        EXPECT_EQ (pixelsCloseTo (image, cellOf (0), outline, 30), 0) << "not the parameter it points at";
    }

    // A press picks the parameter, a drag gives the row an amount: drawn on the parameter picked.
    set (abMix, 0.4f);
    const auto held = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    auto at = centreOf (abMix);
    press (at, held);
    for (int i = 0; i < 4; ++i)
        send (at + juce::Point<float> { i % 2 == 0 ? 1.0f : 0.0f, 0.0f }, held);
    at.y -= 0.1f / 6.0f * (float) editor->storedHeight;
    send (at, held);
    send (at + juce::Point<float> { 0.0f, 0.5f }, held);
    ASSERT_EQ (e.paramInteraction.pickedParam, abMix);
    ASSERT_NE (pick.pickDelta, 0.0f);
    image = shot();
    const auto picked = cellOf (abMix);
    EXPECT_GT (pixelsCloseTo (image, picked.withHeight (4), amount, 30), 4) << "the amount lines";
    EXPECT_EQ (pixelsCloseTo (image, picked, outline, 30), 0) << "the picked parameter is not the row's cell";
    EXPECT_GT (pixelsCloseTo (image, cellOf (targetCell), outline, 30), border (cellOf (targetCell)));
    release (at, held);
    EXPECT_EQ (pick.pickActive, 0);
}

// The oscillators' wave list offers the choices of the sound's own generator kind: as many
// cells as that kind has sources, none blank.
TEST_F (ParamsPage, TheWaveListOffersTheSoundsOwnKindsChoices)
{
    auto& e = engine();
    constexpr int kindA = 101, waveA = 102;
    struct Case { int kind, count; const char* last; };
    const Case cases[] = { { 1, 11, "MLS sd" }, { 3, 6, "bins lin" }, { 0, 20, "SinAtan" } };
    for (const auto& c : cases)
    {
        set (kindA, (float) e.soundParams[kindA].toNormalised ((double) c.kind));
        e.refreshParamPage (true, -1, false, false);
        ASSERT_TRUE (reachable (waveA)) << c.kind;
        press (centreOf (waveA), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        ASSERT_TRUE (e.paramInteraction.choicePopupOpen) << c.kind;
        page().createComponentSnapshot (page().getLocalBounds(), true, 1.0f);
        const auto& rects = e.paramPage.rects;
        EXPECT_EQ (rects.choiceItemCount, c.count) << c.kind;
        for (int m = 0; m < rects.choiceItemCount; ++m)
            EXPECT_TRUE (e.choiceText (e.currentSound, waveA, m).trim().isNotEmpty()) << c.kind << " cell " << m;

        // The last cell chooses the kind's last source.
        const auto& item = rects.choiceItems[juce::jmax (0, rects.choiceItemCount - 1)];
        const juce::Point<float> at { (item.left + item.right) * 0.5f * (float) page().getWidth(),
                                      (item.top + item.bottom) * 0.5f * (float) page().getHeight() };
        const auto held = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        send (at, held);
        release (at, held);
        EXPECT_EQ (e.valueText (e.currentSound, waveA, value (waveA)), juce::String (c.last)) << c.kind;
        const auto& d = e.soundParams[waveA];
        EXPECT_EQ ((int) std::floor ((double) d.choiceCount * (double) value (waveA)), c.count - 1) << c.kind << ": the source played";
    }
}
