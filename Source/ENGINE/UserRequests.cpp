/*
 * Chooses which service answers the engine's requests: the open editor's dialogs, else a service
 * registered for when no editor is open, else a fallback that dismisses everything at once. Also
 * builds two common alert windows.
 */
#include "ENGINE/UserRequests.h"
#include "ENGINE/DataManager.h"

#include <atomic>

namespace
{
    // No editor to ask: every request is dismissed before the call returns, so no answer
    // can wait for an engine that may be gone by then.
    class Unanswered final : public UserRequests
    {
    public:
        void ask (UserQuestion, std::function<void (const DialogReply&)> answered) override
        {
            // The dismissal arrives before ask returns, so callers take their cancel path
            // synchronously.
            if (answered)
                answered (DialogReply::dismissal());
        }
        void pickMenuItem (juce::PopupMenu, std::function<void (int)> chosen) override
        {
            // Item 0 here and the empty file below are the dismissal answers of the other two
            // requests.
            if (chosen)
                chosen (0);
        }
        void pickFile (const juce::String&, const juce::File&, const juce::String&, int,
                       std::function<void (const juce::File&)> chosen) override
        {
            if (chosen)
                chosen (juce::File());
        }
    };
}

UserQuestion UserQuestion::yesNoCancel (const juce::String& title, const juce::String& text, bool withNo)
{
    UserQuestion q;
    q.title = title;
    q.message = text;
    q.icon = juce::MessageBoxIconType::QuestionIcon;
    // Return presses Yup (1) and Escape presses Cancel (0), so Escape reads as a dismissal.
    q.buttons.push_back ({ "Yup", 1, juce::KeyPress (juce::KeyPress::returnKey) });
    if (withNo)
        q.buttons.push_back ({ "Nope", 2, {} });
    q.buttons.push_back ({ "Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey) });
    return q;
}

UserQuestion UserQuestion::notice (const juce::String& title, const juce::String& text, juce::MessageBoxIconType icon,
                                   const juce::String& buttonText)
{
    UserQuestion q;
    q.title = title;
    q.message = text;
    q.icon = icon;
    q.buttons = { { buttonText, 1, juce::KeyPress (juce::KeyPress::returnKey) } };
    return q;
}

UserRequests& UserRequests::unanswered()
{
    // Built on first call and kept until program end, so the returned reference stays valid.
    static Unanswered requests;
    return requests;
}

namespace
{
    std::atomic<UserRequests*> noEditorRequests { nullptr };
}

void UserRequests::setNoEditorRequests (UserRequests* requests) noexcept
{
    noEditorRequests = requests;
}

void UserRequests::forgetNoEditorRequests (UserRequests* requests) noexcept
{
    // Clears the pointer only while it still holds this service, so a service going away cannot
    // unregister a newer one set after it.
    noEditorRequests.compare_exchange_strong (requests, nullptr);
}

UserRequests& UserRequests::of (DataManager& engine)
{
    // The editor's dialogs answer only while the editor is open. Once it closes, requests fall
    // through to the registered service or the dismissing fallback.
    if (engine.dialogs != nullptr && engine.editorOpen)
        return *engine.dialogs;
    auto* requests = noEditorRequests.load();
    return requests != nullptr ? *requests : unanswered();
}
