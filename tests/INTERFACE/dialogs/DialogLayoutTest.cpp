// Dialog windows as laid out on the display: what sits where, and where typed keys go.
#include "EditorFixture.h"
#include "ENGINE/SoundOperations.h"
#include "INTERFACE/VectorizerDialog.h"
#include "PLATFORM/Platform.h"
#include "WindowManagerAtoms.h"

namespace
{
    juce::AlertWindow* topWindow()
    {
        return dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    }

    // The open pop-up menu's window: a child of the editor or a window of its own.
    juce::Component* openMenu (juce::Component& editor)
    {
        for (auto* child : editor.getChildren())
            if (child->getName() == "menu")
                return child;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu")
                return c;
        return nullptr;
    }
}

struct DialogLayout : EditorFixture
{
    void SetUp() override
    {
        makeWindowManagerAtoms();
        EditorFixture::SetUp();
    }
};

TEST_F (DialogLayout, VectorizerShowsTheToleranceAboveTheAlgorithm)
{
    editor->showVectorizerDialog();
    auto* window = topWindow();
    ASSERT_NE (window, nullptr);
    auto* box = window->getComboBoxComponent ("algorithm");
    ASSERT_NE (box, nullptr);
    auto& slider = vectorizer::toleranceSlider();
    ASSERT_EQ (slider.getParentComponent(), window);
    EXPECT_LE (slider.getBottom(), box->getY());
    window->exitModalState (0);
    pump();
    EXPECT_FALSE (vectorizer::isOpen());
}

// The master fader's value dialog: the field is what takes the focus with the window (so
// typed digits replace its selected value), the buttons sit 5 pixels lower and 10 pixels
// shorter, and the window is centred on the fader's top-level window.
TEST_F (DialogLayout, MasterValueDialogTakesTypedDigits)
{
    auto& e = engine();
    auto& fader = editor->rightSide.masterFader;
    fader.mouseDoubleClick (event (fader, { (float) fader.getWidth() * 0.5f, (float) fader.getHeight() * 0.5f }, left, 2));
    pump();     // the window is up and has shown its text
    auto* window = topWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Master volume");
    EXPECT_EQ (window->getBounds().getCentre(), fader.getTopLevelComponent()->getScreenBounds().getCentre());
    for (auto* child : window->getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
        {
            EXPECT_EQ (button->getBottom(), window->proportionOfHeight (0.95f) - 5) << button->getButtonText();
        }
    }

    auto* field = window->getTextEditor ("text");
    ASSERT_NE (field, nullptr);
    ASSERT_EQ (window->createKeyboardFocusTraverser()->getDefaultComponent (window), field);
    field->focusGained (juce::Component::focusChangedDirectly);
    EXPECT_EQ (field->getHighlightedRegion(), juce::Range<int> (0, field->getTotalNumChars()));
    for (auto c : juce::String ("-12"))
        field->keyPressed (juce::KeyPress (c, {}, c));
    EXPECT_EQ (field->getText(), "-12");
    ASSERT_NE (window->getPeer(), nullptr);
    window->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    pump();
    EXPECT_NEAR (20.0f * std::log10 (e.master.volume.getTargetValue()), -12.0f, 0.02f);
}

// A double-click on a parameter cell opens its value popup over the parameters page, with
// its text box and "Apply" 5 pixels lower and 10 pixels shorter than the window lays them
// out: the box against the window's own layout, "Apply" against "Cancel", which stays.
TEST_F (DialogLayout, TheValuePopupLowersItsBoxAndApply)
{
    auto& e = engine();
    auto& page = editor->paramsEditor;
    soundops::showSection (e, 0, 0, 2);     // the parameters page alone
    e.refreshParamPage (true, -1, false, false);
    constexpr int abMix = 49;     // a continuous parameter the page shows from the start
    const auto r = e.layoutRects.paramControls[abMix];
    ASSERT_GT (r.right, r.left);
    const juce::Point<float> cell { (r.left + r.right) * 0.5f * (float) page.getWidth(), (r.top + r.bottom) * 0.5f * (float) page.getHeight() };
    page.mouseDoubleClick (event (page, cell, left, 2));
    pump();
    const auto& request = dialogs().requests().back();
    ASSERT_EQ (request.kind, DialogKind::textEntry);
    EXPECT_EQ (request.over, &page);
    auto* window = topWindow();
    ASSERT_NE (window, nullptr);

    const auto placeOf = [window] (const juce::String& buttonText)
    {
        for (auto* child : window->getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == buttonText)
                return b->getBounds();
        return juce::Rectangle<int>();
    };
    auto* box = window->getTextEditor ("text");
    ASSERT_NE (box, nullptr);
    const auto boxShown = box->getBounds(), applyShown = placeOf ("Apply"), cancelShown = placeOf ("Cancel");
    ASSERT_FALSE (applyShown.isEmpty());
    ASSERT_FALSE (cancelShown.isEmpty());
    // "Cancel" sits where the window puts its buttons; "Apply" beside it, lowered.
    EXPECT_EQ (cancelShown.getBottom(), window->proportionOfHeight (0.95f));
    EXPECT_EQ (applyShown.getY(), cancelShown.getY() + 5);
    EXPECT_EQ (applyShown.getHeight(), cancelShown.getHeight() - 10);

    // The window lays itself out afresh, as it does on a change of look: the box goes back to
    // the place the window gives it, 5 pixels above and 10 taller than it was shown.
    window->sendLookAndFeelChange();
    const auto laidOut = box->getBounds();
    EXPECT_EQ (boxShown, juce::Rectangle<int> (laidOut.getX(), laidOut.getY() + 5, laidOut.getWidth(), laidOut.getHeight() - 10));
    window->exitModalState (0);
    pump();
    EXPECT_EQ (topWindow(), nullptr);
}

// Every text dialog gives its first field the keys when it opens, and each window is centred
// where its panel asks: on the top-level window (the standalone's, with its title bar) or on
// the editor inside it.
TEST_F (DialogLayout, TextDialogsFocusTheirFieldAndQuestionsSitWhereTheyBelong)
{
    juce::Component window;
    window.setBounds (0, 0, editor->getWidth(), editor->getHeight() + 30);
    window.addAndMakeVisible (*editor);
    editor->setTopLeftPosition (0, 30);
    const StandaloneProgram standalone;     // the tempo entry is the standalone program's

    auto doubleClick = [this] (juce::Component& c, juce::Rectangle<int> area)
    {
        c.mouseDoubleClick (event (c, centreOf (area), left, 2));
    };
    auto& ed = *editor;
    enum Over { onEditor, onTopLevel, notSaid };
    struct Case { const char* title; const char* field; Over over; std::function<void()> open; };
    const Case cases[] {
        { "Edit sound name", "text", onTopLevel, [&] { ed.topHeader.soundSelector.renameSound (0); } },
        { "Master tempo", "text", notSaid, [&] { doubleClick (ed.squareTopLeft, ed.squareTopLeft.topHalf); } },
        { "Enter curve duration: ", "text", onTopLevel, [&] { doubleClick (ed.cvEditor.options.fader, ed.cvEditor.options.fader.trackArea); } },
        { "Pitch min ", "text", onTopLevel, [&] { doubleClick (ed.cvEditor.options.minMax, ed.cvEditor.options.minMax.minBox); } },
        { "Edit curve name", "text", onEditor, [&] { doubleClick (ed.cvSelector, ed.cvSelector.getLocalBounds()); } },
        { "INIT PGM patch", nullptr, onTopLevel, [&] { auto& t = ed.topBar.pgmTools; down (t, centreOf (t.buttons[6])); up (t, centreOf (t.buttons[6])); } },
        { "Init Sound", nullptr, onTopLevel, [&]
          {
              soundops::showSection (engine(), 0, 0, 2);
              auto& t = ed.bottomSide.contextTools;
              down (t, centreOf (t.cells[6]));
              up (t, centreOf (t.cells[6]));
          } },
        { "Also paste Sequencer ?", nullptr, onTopLevel, [&]
          {
              soundops::showSection (engine(), 0, 0, 2);
              key ('V', Mods (Mods::commandModifier));
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        c.open();
        pump();
        auto* alert = topWindow();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getName(), c.title);
        if (c.field != nullptr)
        {
            auto* field = alert->getTextEditor (c.field);
            ASSERT_NE (field, nullptr);
            EXPECT_EQ (alert->createKeyboardFocusTraverser()->getDefaultComponent (alert), field);
            EXPECT_TRUE (field->hasKeyboardFocus (false)) << "typed keys go to the field";
        }
        if (c.over != notSaid)
        {
            const auto& target = c.over == onTopLevel ? window : static_cast<juce::Component&> (ed);
            EXPECT_EQ (alert->getBounds().getCentre(), target.getScreenBounds().getCentre());
        }
        alert->exitModalState (0);
        pump();
        ASSERT_EQ (topWindow(), nullptr);
    }
}

// Every menu of the editor's panels opens inside the editor, as its child: the curve tools',
// the duration buttons', the program toolbar's "+", the top bar's size and folder menus, the
// parameters page's "Show:", the scope's and the reference area's. The master tools' "Size:"
// menu opens in a window of its own, aimed at the editor.
TEST_F (DialogLayout, MenusOpenOnTheEditor)
{
    auto& options = editor->cvEditor.options;
    auto& tools = options.tools;
    auto& durations = options.durationButtons;
    auto& masterTools = editor->rightSide.masterTools;
    auto& topBar = editor->topBar;
    auto& scope = editor->scope;
    auto& refArea = editor->refArea;
    auto pressIn = [this] (juce::Component& c, juce::Point<float> at, Mods mods = left)
    {
        c.mouseEnter (event (c, at, {}));
        c.mouseMove (event (c, at, {}));
        click (c, at, mods);
    };
    auto showParameters = [this]
    {
        auto& tabs = editor->topHeader.tabSelector;
        click (tabs, centreOf (tabs.tabs[2]));
        ASSERT_TRUE (editor->paramsEditor.isVisible());
    };
    struct Case { const char* name; std::function<void()> open; bool insideEditor; };
    const Case cases[] {
        { "show", [&] { pressIn (tools, centreOf (tools.cells[11].area)); }, true },
        { "proc", [&] { pressIn (tools, centreOf (tools.cells[10].area)); }, true },
        { "Duration:", [&] { pressIn (durations, centreOf (durations.buttons[4])); }, true },
        { "Export", [&] { pressIn (topBar.pgmTools, centreOf (topBar.pgmTools.buttons[13])); }, true },
        { "top bar Size:", [&] { pressIn (topBar, centreOf (topBar.titleZone), right); }, true },
        { "folder", [&] { pressIn (topBar, centreOf (topBar.nameZone), right); }, true },
        { "scope Sync", [&] { pressIn (scope, centreOf (scope.buttons[6].bounds)); }, true },
        { "scope Sync:", [&] { pressIn (scope, centreOf (scope.buttons[7].bounds)); }, true },
        { "scope Style", [&] { pressIn (scope, centreOf (scope.buttons[8].bounds)); }, true },
        { "Ref file", [&] { pressIn (refArea, centreOf (refArea.getLocalBounds()), right); }, true },
        { "Show:", [&] { showParameters(); pressIn (editor->paramsEditor, centreOf (editor->paramsEditor.showButton)); }, true },
        { "master Size:", [&] { pressIn (masterTools, centreOf (masterTools.rows[1])); }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.open();
        ASSERT_TRUE (pumpUntil ([this] { return openMenu (*editor) != nullptr; }));
        auto* menu = openMenu (*editor);
        EXPECT_EQ (menu->getParentComponent(), c.insideEditor ? editor.get() : nullptr);
        EXPECT_EQ (menu->isOnDesktop(), ! c.insideEditor);
        EXPECT_EQ (dialogs().requests().back().menuAnchor, c.insideEditor ? MenuAnchor::insideEditor : MenuAnchor::editorTarget);
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (pumpUntil ([this] { return openMenu (*editor) == nullptr; }));
        pump();
    }
}

// The bubble shows once the mouse has rested a second inside the editor. Leaving the editor
// leaves it up (it goes after its 40 s, or at the next move inside the editor); a move hides it.
TEST_F (DialogLayout, TheHelpBubbleOutlastsTheMouseLeavingTheEditor)
{
    int64_t now = 100000;
    editor->clock = [&now] { return now; };
    engine().appFolders.prefs.showBubble = true;
    auto mouse = [this] (juce::Point<float> p)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 editor.get(), editor.get(), {}, p, {}, 0, false);
    };
    auto& bubble = editor->bubble;

    editor->mouseEnter (mouse ({ 300.0f, 300.0f }));
    editor->mouseMove (mouse ({ 300.0f, 300.0f }));
    engine().fireEditor (engine().onHelpText, juce::String ("Ref Sound | clic to load"), false);
    now += 900;
    editor->refresh();
    EXPECT_FALSE (bubble.isShowing()) << "the mouse has not rested a second yet";
    now += 200;
    editor->refresh();
    ASSERT_TRUE (bubble.isShowing());

    editor->mouseExit (mouse ({ -5.0f, 300.0f }));
    EXPECT_FALSE (editor->mouseInside);
    EXPECT_FALSE (bubble.enabled);
    EXPECT_TRUE (bubble.isShowing()) << "leaving the editor does not hide the bubble";
    now += 5000;
    editor->refresh();
    EXPECT_TRUE (bubble.isShowing());

    editor->mouseEnter (mouse ({ 310.0f, 300.0f }));
    editor->mouseMove (mouse ({ 310.0f, 300.0f }));
    EXPECT_FALSE (bubble.isShowing()) << "a move inside the editor hides it";
}

// The box of a failed ".mmp" save opens over the MIDI map panel, the database path's error
// over the about page.
TEST_F (DialogLayout, ErrorBoxesOpenOverTheirPanel)
{
    auto& e = engine();
    e.appFolders.prefs.keyboard = true;     // the map panel starts right of the keyboard
    editor->resized();
    const auto blocker = folders.temp.folder.getChildFile ("a_file");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    // The database path setting cannot be written below a file.
    const ScopedEnv settings { Platform::settingsFileEnvVar, blocker.getChildFile ("quorbel.settings").getFullPathName() };

    struct Case { const char* name; std::function<void()> open; juce::Component* over; };
    const Case cases[] {
        { "map", [&]
          {
              editor->leftSide.midiMonitor.onShowMidiMap (true);
              dialogs().scriptReply (DialogReply::chosen (blocker.getChildFile ("map.mmp")));
              auto& files = editor->midiMenu.fileSelector;
              click (files, files.cells[2].rect.getCentre());     // "save"
          },
          &editor->midiMenu },
        { "database", [&]
          {
              soundops::showSection (e, 0, 0, 4);
              dialogs().scriptReply (DialogReply::button (1));                    // "Yup"
              dialogs().scriptReply (DialogReply::chosen (folders.temp.folder));
              editor->about.databaseButton.triggerClick();
          },
          &editor->about },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_GT (c.over->getScreenBounds().getCentre().getDistanceFrom (editor->getScreenBounds().getCentre()), 10);
        c.open();
        ASSERT_TRUE (pumpUntil ([] { return topWindow() != nullptr; }));
        auto* box = topWindow();
        EXPECT_EQ (box->getBounds().getCentre(), c.over->getScreenBounds().getCentre());
        box->exitModalState (0);
        pump();
        ASSERT_EQ (topWindow(), nullptr);
    }
}
