// File choosers on screen: those the instrument shows inside the editor or the preset list
// are children of that component, the others windows of their own; keys a chooser inside the
// editor leaves unused never reach the editor's shortcuts. Real windows under the test display.
#include "EditorFixture.h"
#include "TestWavFiles.h"
#include "ENGINE/SoundOperations.h"
#include "FILES/FolderMenus.h"
#include "WindowManagerAtoms.h"

namespace
{
    // JUCE keeps modal components as a stack in which index 0 is the topmost, so these helpers
    // always read the dialog that opened last.
    juce::ModalComponentManager& modalManager() { return *juce::ModalComponentManager::getInstance(); }
    juce::Component* topModal() { return modalManager().getModalComponent (0); }
    int modalCount() { return modalManager().getNumModalComponents(); }

    void closeModals()
    {
        // The loop ends only when the stack is empty. Each pass lets the message loop run, so the
        // exit takes effect before the next check.
        while (auto* c = topModal())
        {
            c->exitModalState (0);
            pumpMessages (20);
        }
    }
}

struct ChooserPlacement : EditorFixture
{
    void SetUp() override
    {
        // Runs before the base fixture's SetUp, so the atoms exist before the editor is built.
        makeWindowManagerAtoms();
        EditorFixture::SetUp();
        editor->setSize (1280, 853);
    }
    void TearDown() override
    {
        // Dialogs left open by a failed case are closed before the base fixture's own teardown
        // runs.
        closeModals();
        EditorFixture::TearDown();
    }
};

TEST_F (ChooserPlacement, EachChooserOpensWhereItBelongs)
{
    auto& e = engine();
    TestWavFiles files;
    const auto kick = files.write ("kick.wav", { TestWavFiles::kick (rate, 0.2) }, rate);
    // A null parent marks a chooser expected in a window of its own, because the case loop checks
    // isOnDesktop against parent == nullptr.
    juce::Component* const inWindow = nullptr;

    struct Case
    {
        const char* title;
        std::function<void()> open;         // ends with the chooser up
        juce::Component* parent;
    };
    const Case cases[] {
        { " Save wav to file: ", [&] { editor->chooseCropFile (kick.getFullPathName()); }, editor.get() },
        { " Save wav to file: ", [&] { editor->chooseHighPassFile (kick.getFullPathName(), KickImportSettings { 4, 3, false }); },
          editor.get() },
        { "Choose  file ", [&] { foldermenu::show (e, e.appFolders.cvpFolder, 0, "*.cvp");
                                 // The folder menu is modal itself. The test waits until it is the
                                 // only modal, then answers it with result 2 so that the chooser
                                 // follows.
                                 ASSERT_TRUE (pumpUntil ([] { return modalCount() == 1; }));
                                 topModal()->exitModalState (2); },                                 // " --- Load --- "
          editor.get() },
        { "Choose new dir ", [&] { soundops::showSection (e, 0, 0, 0);
                                   // The preset list is shown before chooseFolder, and its chooser
                                   // is expected as a child of that list rather than of the
                                   // editor.
                                   editor->bottomSide.contextTools.onShowPresetList();
                                   editor->listPresets.chooseFolder(); },
          &editor->listPresets },
        { "Choose .cvp preset file ", [&] { soundops::showSection (e, 0, 0, 0);
                                            auto& bar = editor->bottomSide.contextTools;
                                            click (bar, centreOf (bar.cells[4])); },       // "L"
          editor.get() },
        { " Save wav file: ", [&] { auto& tools = editor->paramsEditor.sampleEditor.tools;
                                    tools.view->conversion.curvePoints.resize (3);
                                    tools.press (13, false);                             // "wt render"
                                    // The render first raises a modal box, and only answering it
                                    // with 1 leads on to the chooser.
                                    ASSERT_TRUE (pumpUntil ([] { return modalCount() == 1; }));
                                    topModal()->exitModalState (1); },                        // "OK"
          editor.get() },
        { "Choose sampler wav file: ", [&] { e.chooseSamplerFile (0, 0); }, inWindow },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        // Each case starts with no modal, so after opening, the top of the stack belongs to this
        // case.
        ASSERT_EQ (modalCount(), 0);
        c.open();
        // A menu or box that came before may still be on top for a while, so the wait lasts until
        // the top is really a FileChooserDialogBox.
        ASSERT_TRUE (pumpUntil ([] { return dynamic_cast<juce::FileChooserDialogBox*> (topModal()) != nullptr; }));
        auto* box = topModal();
        EXPECT_EQ (box->getName(), c.title);
        EXPECT_EQ (box->getParentComponent(), c.parent);
        EXPECT_EQ (box->isOnDesktop(), c.parent == nullptr);
        closeModals();
        // Pending messages from the close finish here, so the next case's empty-stack check holds.
        pump();
    }
}

// With the editor on screen and the "Load" chooser inside it, a shortcut typed into the
// chooser stays there: Ctrl+K would open the editor's "pid:" box behind it.
TEST_F (ChooserPlacement, KeysStayInAChooserInsideTheEditor)
{
    auto& e = engine();
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    pump();
    // A peer is needed because the key at handleKeyPress is delivered through it, as the system
    // would deliver it.
    ASSERT_NE (editor->getPeer(), nullptr);

    foldermenu::show (e, e.appFolders.cvpFolder, 0, "*.cvp");
    ASSERT_TRUE (pumpUntil ([] { return modalCount() == 1; }));
    topModal()->exitModalState (2);
    ASSERT_TRUE (pumpUntil ([] { return dynamic_cast<juce::FileChooserDialogBox*> (topModal()) != nullptr; }));
    ASSERT_EQ (topModal()->getParentComponent(), editor.get());

    editor->getPeer()->handleKeyPress (juce::KeyPress ('K', juce::ModifierKeys::commandModifier, 0));
    pump();
    // The newest request is still the chooser's, so no "pid:" box was asked for, and the one modal
    // left is the chooser.
    EXPECT_EQ (dialogs().requests().back().title, "Choose  file ");
    EXPECT_EQ (modalCount(), 1);

    closeModals();
    editor->removeFromDesktop();
}
