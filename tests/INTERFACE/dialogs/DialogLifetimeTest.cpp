// Dialogs, menus and choosers on screen when the editor closes: they close with it, what the
// engine holds while one is open is let go, a new editor opens each of them again and its
// answer does what it says. Real windows under the test display, answered as a user would.
// This program is also built with AddressSanitizer (test_dialogs_asan).
#include "EditorFixture.h"
#include "ENGINE/SoundOperations.h"
#include "DSP/FilterTypeRegistry.h"
#include "FILES/FolderMenus.h"
#include "INTERFACE/UnitsConverter.h"
#include "INTERFACE/VectorizerDialog.h"
#include "WindowManagerAtoms.h"

namespace
{
    juce::ModalComponentManager& modals() { return *juce::ModalComponentManager::getInstance(); }
    int openWindows() { return modals().getNumModalComponents(); }

    // The dialog on top answered: its button, or its menu item, of that result.
    void answerTop (int result)
    {
        if (auto* top = modals().getModalComponent (0))
            top->exitModalState (result);
    }

    juce::String topTitle()
    {
        auto* top = modals().getModalComponent (0);
        return top != nullptr ? top->getName() : juce::String();
    }

    float normalised (DataManager& e, int id, double units) { return (float) e.soundParams[id].toNormalised (units); }
    int unitsOf (DataManager& e, int sound, int id) { return (int) std::lround (e.soundParams[id].fromNormalised (e.soundParamValues[sound][id])); }

    constexpr int polyTypeId = 603, filterTypeMenuId = 92;
}

struct DialogLifetime : EditorFixture
{
    void SetUp() override
    {
        makeWindowManagerAtoms();
        EditorFixture::SetUp();
    }
    void reopen()
    {
        editor.reset (dynamic_cast<Quorbel_AudioProcessorEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
    }
    void openPolyBox()
    {
        auto& e = engine();
        e.soundParamValues[0][polyTypeId] = normalised (e, polyTypeId, 1.0);
        e.applyParameter (0, polyTypeId, true, 0.0, false, true);
    }
};

TEST_F (DialogLifetime, EveryDialogClosesWithTheEditorAndOpensAgainInTheNext)
{
    struct Case
    {
        const char* name;
        std::function<void()> open;
        std::function<bool()> letGo;        // after the editor closed with it open
        int answer;                         // given in the next editor
        std::function<bool()> answered;
        int then = -1;                      // the answer to a dialog that follows, if any
    };
    auto& e = engine();
    auto& pad = e.sequencer.xyPads[0];
    const FilterTypeRegistry registry;
    const auto& chosenType = registry.entry (40);

    const Case cases[] {
        { "poly box", [&] { openPolyBox(); },
          [&] { return ! e.polyDialogOpen && e.polyType == 0; },                     // its "cancel"
          1, [&] { return e.polyType == 1 && e.polyActive && ! e.polyDialogOpen; } },  // "just re-link"
        { "filter type menu", [&] { e.applyParameter (0, filterTypeMenuId, true, 0.0, false, true); },
          [] { return true; },
          chosenType.id, [&] { return unitsOf (e, 0, 63) == chosenType.engine && unitsOf (e, 0, 65) == chosenType.design; } },
        { "XY pad lane menu", [&] { pad.yLane = 2; pad.handleMouse (0, pad.centreX, pad.centreY, true); },
          [&] { return pad.yLane == 0 && pad.xLane == 0; },                           // dismissed: lane 0
          4, [&] { return pad.yLane == 3 && pad.xLane == 5; }, 6 },                   // lanes 3, then 5
        { "sampler chooser", [&] { e.chooseSamplerFile (0, 0); },
          [] { return true; },
          0, [&] { return ! editor->getDialogs().isOpen(); } },
        { "vectorizer", [&] { editor->showVectorizerDialog(); },
          [] { return ! vectorizer::isOpen(); },
          0, [] { return ! vectorizer::isOpen(); } },
        { "folder menu", [&] { foldermenu::show (e, e.appFolders.cvpFolder, 0, "*.cvp"); },
          [&] { return ! e.folderMenu.isOpen; },
          1, [&] { return ! e.folderMenu.isOpen; } },                                // " --- Cancel --- "
        { "paste question", [&] { soundops::showSection (e, 0, 0, 2); key ('C', juce::ModifierKeys::commandModifier);
                                  key ('V', juce::ModifierKeys::commandModifier); },
          [&] { return undoEntries ("sound paste") == 0; },
          2, [&] { return undoEntries ("sound paste") == 1; } },                     // "Nope"
        { "pid alert", [&] { key ('K', juce::ModifierKeys::commandModifier); },
          [] { return true; },
          1, [&] { return ! editor->getDialogs().isOpen(); } },
    };

    // Each window is acted on as soon as it is up, before the message loop runs again: a menu
    // closes itself, unanswered, when another program's window takes the display's focus (as
    // for a user switching programs), which this test does not own.
    const auto opened = [] { return pumpUntil ([] { return openWindows() == 1; }); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_EQ (openWindows(), 0);
        c.open();
        ASSERT_TRUE (opened());

        editor.reset();
        pump();
        EXPECT_EQ (openWindows(), 0) << "the window closed with its editor";
        EXPECT_TRUE (c.letGo());

        reopen();
        c.open();
        ASSERT_TRUE (opened()) << "it opens again";
        answerTop (c.answer);
        if (c.then >= 0)
        {
            ASSERT_TRUE (opened()) << "a second dialog follows the first";
            answerTop (c.then);
        }
        EXPECT_TRUE (pumpUntil (c.answered));
        pump();
        EXPECT_TRUE (c.answered());
        EXPECT_EQ (openWindows(), 0);
    }
}

// The poly box asks about the engine that opened it. With the editor and then the processor
// deleted while it is up, nothing may be left on screen that reaches the deleted engine: a
// click on whatever remains (under AddressSanitizer in test_dialogs_asan) must be harmless.
TEST_F (DialogLifetime, DeletingTheProcessorWithThePolyBoxOpenIsSafe)
{
    openPolyBox();
    ASSERT_TRUE (pumpUntil ([] { return openWindows() == 1; }));
    ASSERT_EQ (topTitle(), "Poly mode");

    editor.reset();
    processor.reset();
    for (int i = 0; i < 4 && openWindows() > 0; ++i)
    {
        answerTop (2);      // "clone master to slaves"
        pump();
    }
    EXPECT_EQ (openWindows(), 0);
}

// With no editor open the engine's questions are answered at once as cancelled.
TEST_F (DialogLifetime, WithoutAnEditorTheEnginesQuestionsAreCancelledAtOnce)
{
    editor.reset();
    auto& e = engine();
    openPolyBox();
    EXPECT_FALSE (e.polyDialogOpen);
    EXPECT_EQ (e.polyType, 0);
    EXPECT_EQ (unitsOf (e, 0, polyTypeId), 0);

    foldermenu::show (e, e.appFolders.cvpFolder, 0, "*.cvp");
    EXPECT_FALSE (e.folderMenu.isOpen);
    pump();
    EXPECT_EQ (openWindows(), 0);
}

// The units converter's window as shown: "convert function:" above "value:", the first
// function chosen.
TEST_F (DialogLifetime, TheConverterAsksForTheFunctionAboveTheValue)
{
    units::runUnitsConverter (engine());
    ASSERT_TRUE (pumpUntil ([] { return openWindows() == 1; }));
    auto* window = dynamic_cast<juce::AlertWindow*> (modals().getModalComponent (0));
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Converter");
    auto* box = window->getComboBoxComponent ("option");
    auto* field = window->getTextEditor ("text");
    ASSERT_TRUE (box != nullptr && field != nullptr);
    EXPECT_LT (box->getBottom(), field->getY());
    EXPECT_EQ (box->getSelectedItemIndex(), 0);
    answerTop (0);
    pump();
    EXPECT_EQ (openWindows(), 0);
}
