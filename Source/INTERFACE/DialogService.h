#pragma once

#include <JuceHeader.h>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "ENGINE/UserRequests.h"

class DataManager;

//==============================================================================
// The one way every page, panel and engine routine puts a question to the user: alerts,
// yes/no/cancel questions, text entry, pop-up menus, file choosers and progress windows.
//
// Everything is asynchronous (no modal loop: JUCE 7 on Linux has none, and a plug-in must
// never run one). A caller builds its request, calls the service and returns; the answer
// arrives later on the message thread in the callback it gave, which is where the caller
// goes on. A dismissed dialog (Escape, closed window, click beside a menu, cancelled
// chooser) answers with a dismissed reply: result 0, no files. Callers treat a dismissed
// reply as "change nothing".
//
// Where to find it: the open editor owns the one service and installs it in the engine
// (DataManager::dialogs); DialogService::of (engine) returns it, or, while no editor is
// open, a headless service that answers every request as dismissed. The engine side asks
// through the UserRequests interface this service implements (ENGINE/UserRequests.h).
//
// Closing: when the editor closes, closeAll() closes every window, menu and chooser of the
// service. The engine's requests (ask, pickMenuItem, pickFile) are then answered with a
// dismissal, so the engine never waits for an answer that cannot come. A page's callbacks
// never run after that (its page dies with the editor): capture page pointers freely, and
// let go in the request's `cancelled` hook of anything held while the dialog is open.
//
// Tests: scriptReply() queues replies that answer the next requests in order, instead of
// windows, still asynchronously (pump the message loop to receive them); requests() keeps
// the last requests made, so a test can check what was asked.
//
// Typical use in a page:
//     DialogService::of (*engine).askYesNoCancel ("Init Sound", "Also init Sequencer ?", true,
//         [this] (int answer) { if (answer != 0) initSound (answer == 1); });
//==============================================================================

enum class DialogKind { message, question, textEntry, menu, fileChooser, progress };

// Where a pop-up menu opens, always at the mouse: inside the editor (the editor its parent
// component), as every menu of the editor does, or in a window of its own with the editor as its
// target (the master tools' "Size:" menu).
enum class MenuAnchor { insideEditor, editorTarget };

// DialogButton, DialogField, DialogCombo and DialogReply are the engine's (ENGINE/UserRequests.h).
struct DialogRequest : UserQuestion
{
    DialogKind kind = DialogKind::message;
    juce::PopupMenu menu;                       // menu
    int menuVisibleItem = 0;                    // menu: id of the item scrolled into view (0: none)
    MenuAnchor menuAnchor = MenuAnchor::insideEditor;
    // Text entry: the drop-down lists above the text fields (by default the fields come first).
    bool combosFirst = false;
    juce::File startFolder;                     // file chooser
    juce::String pattern { "*" };               // file chooser wildcard
    juce::Component* parent = nullptr;          // file chooser: opens inside it (null: a window of its own)
    int chooserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    // Shown windows only (not scripted replies): components placed right under the text
    // fields (above the lists unless those come first), in this order; the window owns none.
    std::vector<juce::Component*> components;
    // Shown windows only (not scripted replies): a last touch on the built window (custom
    // components, live callbacks on its combo boxes). The window owns nothing added here.
    std::function<void (juce::AlertWindow&)> customise;
    // Runs instead of the answer when the service closes the dialog unanswered (its editor
    // closed): state the dialog holds while open is let go here.
    std::function<void()> cancelled;
};

using DialogCallback = std::function<void (const DialogReply&)>;

// What a job behind a progress window sees of its window.
class ProgressJob
{
public:
    virtual ~ProgressJob() = default;
    virtual bool shouldStop() const = 0;          // the user pressed cancel, or the editor closed
    virtual void setProgress (double fraction) = 0;
    virtual void setStatus (const juce::String& text) = 0;
};

class DialogService final : public UserRequests
{
public:
    // owner: the component the dialogs belong to (the editor); null for the headless
    // service, which answers every request as dismissed.
    explicit DialogService (juce::Component* owner, juce::LookAndFeel* look = nullptr);
    ~DialogService();

    // The service of the engine's open editor, else the headless one.
    static DialogService& of (DataManager& engine);
    static DialogService& headless();

    //==========================================================================
    // The general form; the shorthands below fill the request.
    void open (DialogRequest request, DialogCallback callback);

    // A message with one button ("ok" unless told otherwise); the callback is optional.
    // Centred on `over` (null: the editor).
    void showMessage (const juce::String& title, const juce::String& text,
                      juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon,
                      const juce::String& buttonText = "ok", std::function<void()> closed = {},
                      juce::Component* over = nullptr);
    // Warning icon, one button "Ok" on Return; centred on `over` (null: the editor).
    void showOkAlert (const juce::String& title, const juce::String& text, std::function<void()> closed = {},
                      juce::Component* over = nullptr);
    // Question icon, "Yup" (1, Return), "Nope" (2, only withNo), "Cancel" (0, Escape); centred
    // on `over` (null: the editor).
    void askYesNoCancel (const juce::String& title, const juce::String& text, bool withNo,
                         std::function<void (int answer)> answered, juce::Component* over = nullptr);
    // Text fields with buttons (default "Apply" 1 on Return, "Cancel" 0 on Escape); the first
    // field takes the keyboard focus. Centred on `over` (null: the editor).
    void askText (const juce::String& title, const juce::String& message, std::vector<DialogField> fields,
                  DialogCallback answered, std::vector<DialogButton> buttons = {}, juce::Component* over = nullptr);
    // A pop-up menu at the mouse, in the skin's look; chosen item id, 0 when dismissed.
    void showMenu (juce::PopupMenu menu, std::function<void (int item)> chosen, MenuAnchor anchor = MenuAnchor::insideEditor);
    // The framework's own file browser; one chooser at a time (a new one replaces the
    // previous, whose callback then never runs). An empty file when dismissed. With a
    // parent it opens inside that component, else in a window of its own.
    void chooseFile (const juce::String& title, const juce::File& startFolder, const juce::String& pattern,
                     int chooserFlags, std::function<void (const juce::File&)> chosen,
                     juce::Component* parent = nullptr);
    // Runs work on a worker thread behind a progress window with a cancel button; finished
    // (cancelled) follows on the message thread.
    void runWithProgress (const juce::String& title, std::function<void (ProgressJob&)> work,
                          std::function<void (bool cancelled)> finished);
    // The same in a window of width by height centred on centreOn (null: over the active
    // top-level window, or in the middle of the screen).
    void runWithProgress (const juce::String& title, int width, int height, juce::Component* centreOn,
                          std::function<void (ProgressJob&)> work, std::function<void (bool cancelled)> finished);

    // A dialog, menu, chooser or progress window is up.
    bool isOpen() const noexcept { return ! pending.empty(); }

    // The component the dialogs belong to (the editor); null for the headless service.
    juce::Component* getOwner() const noexcept { return owner; }

    // Closes every window, menu and chooser of this service (the editor closing): engine
    // requests are answered with a dismissal, page requests run their `cancelled` hook, and
    // no callback of theirs runs after. Requests made while closing are treated the same.
    void closeAll();

    //==========================================================================
    // The engine's requests (UserRequests).
    void ask (UserQuestion question, std::function<void (const DialogReply&)> answered) override;
    void pickMenuItem (juce::PopupMenu menu, std::function<void (int item)> chosen) override;
    void pickMenuItemShowing (juce::PopupMenu menu, int visibleItem, std::function<void (int item)> chosen) override;
    void pickFile (const juce::String& title, const juce::File& startFolder, const juce::String& pattern,
                   int chooserFlags, std::function<void (const juce::File&)> chosen) override;
    void pickFileOverEditor (const juce::String& title, const juce::File& startFolder, const juce::String& pattern,
                             int chooserFlags, std::function<void (const juce::File&)> chosen) override;

    //==========================================================================
    // Tests.
    void scriptReply (DialogReply reply) { scripted.push_back (std::move (reply)); }
    const std::deque<DialogRequest>& requests() const noexcept { return recent; }

private:
    class ProgressWindow;
    class HeadlessProgress;

    // A request waiting for its answer; finished once answered or closed.
    struct Pending
    {
        bool finished = false;
        std::function<void()> onClose;
    };

    void record (const DialogRequest& request);
    void deliverLater (DialogCallback callback, DialogReply reply);
    void showAlertWindow (DialogRequest request, DialogCallback callback);
    void showPopupMenu (DialogRequest request, DialogCallback callback);
    void launchChooser (DialogRequest request, DialogCallback callback);
    // The general form with what closing does instead of the answer.
    void openRequest (DialogRequest request, DialogCallback callback, std::function<void()> onClose);
    // Wraps a callback so that it runs once, only while this service lives and the request
    // has not been closed, and counts the request open until then.
    DialogCallback guarded (DialogCallback callback, std::function<void()> onClose);

    juce::Component* owner;
    juce::LookAndFeel* look;
    std::shared_ptr<bool> alive { std::make_shared<bool> (true) };
    bool closing = false;
    std::vector<std::shared_ptr<Pending>> pending;
    std::shared_ptr<Pending> chooserRequest;
    std::deque<DialogReply> scripted;
    std::deque<DialogRequest> recent;
    std::vector<juce::Component::SafePointer<juce::Component>> windows;
    std::unique_ptr<juce::FileChooser> chooser;
    std::vector<std::unique_ptr<juce::Thread>> progressJobs;

    JUCE_DECLARE_NON_COPYABLE (DialogService)
};
