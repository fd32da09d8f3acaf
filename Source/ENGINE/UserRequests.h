#pragma once

#include <JuceHeader.h>
#include <functional>
#include <vector>

class DataManager;

//==============================================================================
// What the engine asks of the user: a question in an alert window, a choice in a pop-up
// menu, a file. The engine never shows a window itself; the open editor answers through
// its dialog service (INTERFACE/DialogService.h), which implements UserRequests.
//
// Every request made here is answered exactly once, on the message thread:
//   - with the user's answer;
//   - with a dismissal when the editor closes first (its window is closed with it);
//   - with a dismissal at once, before the call returns, while no editor is open (unless
//     a test scripts the replies of the interface's headless dialog service, see below).
// A dismissal is result 0, item 0, no file: callers treat it as "cancel". The answer may
// capture the engine: it never arrives after the editor that took the request has gone, and
// the engine outlives every editor.
//
// Reach the requests through UserRequests::of (engine).
//==============================================================================

struct DialogButton
{
    juce::String text;
    int result = 0;
    juce::KeyPress key {};
};

struct DialogField
{
    juce::String name;        // the text editor's name ("text")
    juce::String text;        // initial contents
    juce::String label;       // shown beside it
    int maxLength = 0;                  // 0: no limit
    juce::String allowedCharacters {};  // empty: any
};

struct DialogCombo
{
    juce::String name;        // the combo box's name
    juce::StringArray items;
    int selected = 0;         // index of the item shown first (-1: none)
    juce::String label;
};

// An alert window: its texts, buttons and, below the message, text fields and drop-down lists.
struct UserQuestion
{
    juce::String title, message;
    juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
    std::vector<DialogButton> buttons;
    std::vector<DialogField> fields;
    std::vector<DialogCombo> combos;
    juce::Component* over = nullptr;            // placed over this component (default: the editor)

    // Question icon, "Yup" (1, Return), "Nope" (2, only withNo), "Cancel" (0, Escape).
    static UserQuestion yesNoCancel (const juce::String& title, const juce::String& text, bool withNo);
    // One button (result 1, Return).
    static UserQuestion notice (const juce::String& title, const juce::String& text, juce::MessageBoxIconType icon,
                                const juce::String& buttonText);
};

struct DialogReply
{
    int result = 0;                   // button result, menu item id; 1 when files were chosen; 0 dismissed
    juce::StringArray texts;          // text entry: each field's text, in field order
    juce::Array<int> choices;         // each combo's chosen item index (-1 none), in order
    juce::Array<juce::File> files;    // file chooser: the chosen files

    bool dismissed() const noexcept { return result == 0 && files.isEmpty(); }
    juce::String text (int index = 0) const { return texts[index]; }
    int choice (int index = 0) const { return choices[index]; }
    juce::File file() const { return files.isEmpty() ? juce::File() : files.getFirst(); }

    static DialogReply dismissal() { return {}; }
    static DialogReply button (int result) { DialogReply r; r.result = result; return r; }
    static DialogReply entry (int result, juce::StringArray texts) { DialogReply r; r.result = result; r.texts = std::move (texts); return r; }
    static DialogReply entry (int result, juce::StringArray texts, juce::Array<int> choices)
    {
        DialogReply r = entry (result, std::move (texts));
        r.choices = std::move (choices);
        return r;
    }
    static DialogReply chosen (juce::File f) { DialogReply r; r.result = 1; r.files.add (f); return r; }
};

class UserRequests
{
public:
    virtual ~UserRequests() = default;

    // An alert window; the reply carries the pressed button's result, the fields' texts and
    // the lists' choices.
    virtual void ask (UserQuestion question, std::function<void (const DialogReply&)> answered) = 0;
    // A pop-up menu at the mouse; the chosen item id, 0 when dismissed.
    virtual void pickMenuItem (juce::PopupMenu menu, std::function<void (int item)> chosen) = 0;
    // The same, opened with the item of id `visibleItem` scrolled into view.
    virtual void pickMenuItemShowing (juce::PopupMenu menu, int visibleItem, std::function<void (int item)> chosen)
    {
        juce::ignoreUnused (visibleItem);
        pickMenuItem (std::move (menu), std::move (chosen));
    }
    // A file or folder chooser (juce::FileBrowserComponent flags); an empty file when dismissed.
    virtual void pickFile (const juce::String& title, const juce::File& startFolder, const juce::String& pattern,
                           int chooserFlags, std::function<void (const juce::File&)> chosen) = 0;
    // The same chooser opened inside the editor's main component where an editor is open.
    virtual void pickFileOverEditor (const juce::String& title, const juce::File& startFolder, const juce::String& pattern,
                                     int chooserFlags, std::function<void (const juce::File&)> chosen)
    {
        pickFile (title, startFolder, pattern, chooserFlags, std::move (chosen));
    }

    // The open editor's requests, else the requests of no editor: unanswered() (every request
    // dismissed at once), or the interface's headless dialog service once it exists, which
    // answers the same way unless a test has scripted its replies.
    static UserRequests& of (DataManager& engine);
    static UserRequests& unanswered();
    static void setNoEditorRequests (UserRequests* requests) noexcept;
    static void forgetNoEditorRequests (UserRequests* requests) noexcept;   // only if it is that one
};
