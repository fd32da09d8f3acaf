// The vectorizer: the current curve re-drawn as a cubic Bezier curve with fewer points,
// previewed live while the tolerance or the algorithm changes, applied with one undo step.

#include "INTERFACE/VectorizerDialog.h"
#include "INTERFACE/PluginEditor.h"
#include "ENGINE/DataManager.h"

namespace
{
    // Holds the one tolerance slider and the dialog flags for the whole process, created on first
    // use through state().
    struct VectorizerState : public juce::DeletedAtShutdown
    {
        VectorizerState()
        {
            slider.setSliderStyle (juce::Slider::LinearHorizontal);
            slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 60, 20);
            slider.setRange (0.001, 0.1, 0.0);
            slider.setNumDecimalPlacesToDisplay (3);
            slider.setValue (0.02, juce::dontSendNotification);
            slider.setSize (300, 30);
        }
        // Clearing the instance lets getInstanceWithoutCreating return null after shutdown
        // deletion, which isOpen relies on.
        ~VectorizerState() override { clearSingletonInstance(); }

        juce::Slider slider;
        juce::String message { juce::String ("Re-gen an approximated cubic ") + "bezier curve  -/+  points." };
        int algorithm = 0;
        // Set while a dialog is up; showVectorizerDialog returns early while it is true, so only
        // one dialog opens at a time.
        bool open = false;
        // Becomes null when the dialog window goes, and the slider's handler then falls back to
        // the stored algorithm.
        juce::Component::SafePointer<juce::ComboBox> combo;

        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (VectorizerState)
    };
    JUCE_IMPLEMENT_SINGLETON (VectorizerState)

    VectorizerState& state() { return *VectorizerState::getInstance(); }

    // One preview or the apply: the tolerance from the slider, the chosen algorithm.
    void runReduction (DataManager& e, int algorithm, bool apply)
    {
        auto& st = state();
        // Algorithm 0 passes true as the last argument of reduceCurrentCurve; any other choice
        // passes false.
        st.algorithm = juce::jlimit (0, 1, algorithm);
        e.reduceCurrentCurve ((float) st.slider.getValue(), apply, st.algorithm == 0);
    }

    // The dialog has gone (answered, or closed with its editor): it can open again.
    void letGo()
    {
        auto& st = state();
        st.open = false;
        st.combo = nullptr;
        // Without this, moving the slider after the dialog closes would still run previews.
        st.slider.onValueChange = nullptr;
    }

    void flashAndRepaintLater (DataManager& e, juce::Component* editor)
    {
        e.editorLink.flashCounter = 0;
        juce::Component::SafePointer<juce::Component> safe (editor);
        if (editor != nullptr)
            editor->repaint();
        // The editor repaints now and again after one second; the SafePointer skips the late
        // repaint if the editor was deleted meanwhile.
        juce::Timer::callAfterDelay (1000, [safe] { if (safe != nullptr) safe->repaint(); });
    }
}

namespace vectorizer
{
    juce::Slider& toleranceSlider() { return state().slider; }
    int lastAlgorithm() { return state().algorithm; }
    // Checks without creating the singleton, so a query never builds the state on its own.
    bool isOpen() { return VectorizerState::getInstanceWithoutCreating() != nullptr && state().open; }
    const juce::StringArray& algorithmNames()
    {
        static const juce::StringArray names { "cubic bezier curve fitting", "brute force iterative tangents" };
        return names;
    }
}

void Quorbel_AudioProcessorEditor::showVectorizerDialog()
{
    auto& st = state();
    if (st.open)
        return;
    auto& e = *engine;
    e.resetCurveZoom();
    st.open = true;

    juce::Component::SafePointer<Quorbel_AudioProcessorEditor> self (this);
    // Each preview is dropped once the dialog has closed or the editor is gone.
    auto preview = [self] (int algorithm)
    {
        if (self == nullptr || ! state().open)
            return;
        runReduction (*self->engine, algorithm, false);
        flashAndRepaintLater (*self->engine, self.getComponent());
    };
    st.slider.onValueChange = [preview]
    {
        auto& s = state();
        preview (s.combo != nullptr ? s.combo->getSelectedItemIndex() : s.algorithm);
    };

    DialogRequest r;
    r.kind = DialogKind::question;
    r.title = "Vectorizer";
    r.message = st.message;
    r.buttons = { { "apply", 1, {} }, { "cancel", 0, {} } };
    // The slider belongs to the shared state, not the dialog, so its tolerance survives from one
    // opening to the next.
    r.components = { &st.slider };     // the tolerance above the algorithm
    r.combos = { { "algorithm", vectorizer::algorithmNames(), st.algorithm, "algorithm:" } };
    r.customise = [preview] (juce::AlertWindow& window)
    {
        auto& s = state();
        window.setAlpha (0.9f);
        s.combo = window.getComboBoxComponent ("algorithm");
        if (auto* box = s.combo.getComponent())
            box->onChange = [preview, box] { preview (box->getSelectedItemIndex()); };
    };
    // A dialog closed without an answer still clears the open flag and handlers.
    r.cancelled = letGo;

    dialogs.open (std::move (r), [self] (const DialogReply& reply)
    {
        auto& s = state();
        // The state is released before the apply, so a slider change during the apply triggers no
        // preview.
        letGo();
        if (self == nullptr)
            return;
        auto& eng = *self->engine;
        if (reply.result > 0)
        {
            // The apply uses the reply's algorithm, or the last stored one if the reply carries no
            // choice.
            runReduction (eng, reply.choices.isEmpty() ? s.algorithm : reply.choice(), true);
            eng.setCurrentCurve (eng.currentCurve);
        }
        // Flash and repaint follow either answer, apply or cancel.
        flashAndRepaintLater (eng, self.getComponent());
    });
}
