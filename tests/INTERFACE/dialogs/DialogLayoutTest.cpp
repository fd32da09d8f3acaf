// Dialog windows as laid out on the display: what sits where, and where typed keys go.
#include "EditorFixture.h"
#include "INTERFACE/VectorizerDialog.h"
#include "WindowManagerAtoms.h"

namespace
{
    juce::AlertWindow* topWindow()
    {
        return dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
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
