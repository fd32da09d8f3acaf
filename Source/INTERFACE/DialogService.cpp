/*
 * Turns each dialog request into an alert window, pop-up menu, file chooser or progress job, or
 * answers it from the queue of scripted replies, or as dismissed when there is no owner. Every
 * shorthand builds a DialogRequest and goes through openRequest. openRequest records the request
 * and wraps the caller's callback with guarded, so an answer is dropped once its request was
 * closed or the service destroyed. The pending list is state shared by guarded, launchChooser,
 * isOpen and closeAll; closeAll empties it and runs each onClose hook instead of the answer.
 * Progress jobs skip openRequest and stay in progressJobs until their end, posted back to the
 * message thread, removes them.
 */
#include "INTERFACE/DialogService.h"
#include "ENGINE/DataManager.h"

#include <algorithm>
#include <utility>

namespace
{
    // Cap of the recent deque that record() trims: with 32 requests kept, the 33rd pushes out the
    // oldest.
    constexpr size_t keptRequests = 32;

    DialogRequest requestFrom (UserQuestion question, DialogKind kind)
    {
        DialogRequest r;
        // Copies the question into the UserQuestion base of the request; the DialogRequest-only
        // members keep their defaults, such as pattern "*" and the open-mode chooser flags.
        static_cast<UserQuestion&> (r) = std::move (question);
        r.kind = kind;
        return r;
    }

    DialogRequest menuRequest (juce::PopupMenu menu)
    {
        DialogRequest r;
        r.kind = DialogKind::menu;
        r.menu = std::move (menu);
        return r;
    }

    DialogRequest fileRequest (const juce::String& title, const juce::File& startFolder, const juce::String& pattern,
                               int chooserFlags)
    {
        DialogRequest r;
        r.kind = DialogKind::fileChooser;
        r.title = title;
        r.startFolder = startFolder;
        r.pattern = pattern;
        r.chooserFlags = chooserFlags;
        return r;
    }

    // Keeps every key from going past the chooser it listens to; Tab moves the focus, as it
    // does when no component takes it.
    struct ChooserKeys final : juce::KeyListener
    {
        // Returns true for every key, so each key counts as used and goes no further; Tab moves
        // the focus forwards, Shift+Tab backwards.
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            if (key.isKeyCode (juce::KeyPress::tabKey))
                if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
                    focused->moveKeyboardFocusToSibling (! key.getModifiers().isShiftDown());
            return true;
        }
    };

    juce::KeyListener& chooserKeys()
    {
        // One listener shared by all choosers; as a function-local static it lives until the
        // program ends, so the pointer given to a dialog box stays valid.
        static ChooserKeys keys;
        return keys;
    }
}

//==============================================================================
// A job behind the framework's progress window.
class DialogService::ProgressWindow : public juce::ThreadWithProgressWindow, public ProgressJob
{
public:
    // A width and height of 0 leave the window the size its contents ask for.
    ProgressWindow (const juce::String& title, juce::Component* over, int width, int height,
                    std::function<void (ProgressJob&)> w, std::function<void (bool)> done)
        : juce::ThreadWithProgressWindow (title, true, true, 10000, "Cancel", over),
          work (std::move (w)), finished (std::move (done))
    {
        // Re-centres the alert window at the given size; unless both sizes are positive, the base
        // class's own layout stands.
        if (width > 0 && height > 0)
            getAlertWindow()->centreAroundComponent (over, width, height);
    }

    // Runs on the worker thread; the base class calls threadComplete afterwards, on the message
    // thread, with whether Cancel was pressed.
    void run() override { work (*this); }
    void threadComplete (bool userPressedCancel) override { finished (userPressedCancel); }

    bool shouldStop() const override { return threadShouldExit(); }
    void setProgress (double fraction) override { juce::ThreadWithProgressWindow::setProgress (fraction); }
    void setStatus (const juce::String& text) override { setStatusMessage (text); }

private:
    std::function<void (ProgressJob&)> work;
    std::function<void (bool)> finished;
};

// The same job without a window (scripted replies).
class DialogService::HeadlessProgress : public juce::Thread, public ProgressJob
{
public:
    HeadlessProgress (std::function<void (ProgressJob&)> w, std::function<void (bool)> done, bool cancelAtOnce)
        : juce::Thread ("Quorbel job"), work (std::move (w)), finished (std::move (done)), cancelled (cancelAtOnce) {}

    // Waits up to 10 seconds for run() to return, so work has to poll shouldStop() to end
    // promptly.
    ~HeadlessProgress() override { stopThread (10000); }

    void run() override
    {
        // A cancel decided at construction skips the work entirely, so the caller sees the same
        // result as Cancel pressed before anything ran.
        if (! cancelled)
            work (*this);
        const bool wasCancelled = cancelled || threadShouldExit();
        // finished is called on the message thread, as for the windowed job; a copy is captured
        // because this object may be destroyed before the posted call runs.
        juce::MessageManager::callAsync ([done = finished, wasCancelled] { done (wasCancelled); });
    }

    bool shouldStop() const override { return cancelled || threadShouldExit(); }
    void setProgress (double) override {}
    void setStatus (const juce::String&) override {}

private:
    std::function<void (ProgressJob&)> work;
    std::function<void (bool)> finished;
    const bool cancelled;
};

//==============================================================================
DialogService::DialogService (juce::Component* o, juce::LookAndFeel* l) : owner (o), look (l) {}

DialogService::~DialogService()
{
    UserRequests::forgetNoEditorRequests (this);
    // closeAll runs while alive is still true, so the closed requests' hooks fire. Then alive
    // turns false, so any reply or job end arriving later is dropped.
    closeAll();
    *alive = false;
    // Destroying the jobs stops their threads; closeAll has already signalled each to exit, so
    // work that polls shouldStop() returns.
    progressJobs.clear();
}

void DialogService::closeAll()
{
    // Re-entry guard: a hook or teardown that calls closeAll again returns here, and openRequest
    // treats requests made meanwhile as closed.
    if (closing)
        return;
    closing = true;

    // Taken first: nothing answers these requests any more.
    auto closed = std::move (pending);
    // Moved out before anything is dismissed, so a reply arriving during teardown finds its
    // request finished, and isOpen() is already false when the hooks run.
    pending.clear();
    chooserRequest.reset();
    for (auto& request : closed)
        request->finished = true;

    juce::PopupMenu::dismissAllActiveMenus();
    chooser.reset();
    for (auto& window : windows)
        if (auto* w = window.getComponent())
            delete w;
    windows.clear();
    for (auto& job : progressJobs)
        job->signalThreadShouldExit();

    // Hooks run last, after every window, menu and chooser is gone; a hook that opens a new dialog
    // meets closing still set, so it is not shown.
    for (auto& request : closed)
        if (request->onClose)
            request->onClose();
    closing = false;
}

DialogService& DialogService::headless()
{
    // Also the engine's requests while no editor is open, so that tests can script them.
    static DialogService service (nullptr);
    // Runs once, on the first call, through the initialisation of a static; later calls only
    // return the service.
    static const bool installed = [] { UserRequests::setNoEditorRequests (&service); return true; }();
    juce::ignoreUnused (installed);
    return service;
}

DialogService& DialogService::of (DataManager& engine)
{
    // The editor installs its own service; nothing else is installed there.
    if (auto* service = dynamic_cast<DialogService*> (engine.dialogs); service != nullptr && engine.editorOpen)
        return *service;
    return headless();
}

void DialogService::record (const DialogRequest& request)
{
    recent.push_back (request);
    while (recent.size() > keptRequests)
        recent.pop_front();
}

DialogCallback DialogService::guarded (DialogCallback callback, std::function<void()> onClose)
{
    // The Pending record is held strongly only by pending (and briefly by closeAll's moved copy);
    // the callback keeps weak pointers, so once it leaves pending a late reply does nothing.
    auto request = std::make_shared<Pending>();
    request->onClose = std::move (onClose);
    pending.push_back (request);
    return [this, token = std::weak_ptr<bool> (alive), weakRequest = std::weak_ptr<Pending> (request),
            callback = std::move (callback)] (const DialogReply& reply)
    {
        const auto stillAlive = token.lock();
        const auto waiting = weakRequest.lock();
        // Drops the reply when the service is gone, when closeAll closed the request or a newer
        // chooser replaced it, or when it was already answered.
        if (stillAlive == nullptr || ! *stillAlive || waiting == nullptr || waiting->finished)
            return;
        // Set before the caller's callback runs, so a second reply for the same request, even one
        // the callback itself triggers, is ignored.
        waiting->finished = true;
        pending.erase (std::remove (pending.begin(), pending.end(), waiting), pending.end());
        if (callback)
            callback (reply);
    };
}

void DialogService::deliverLater (DialogCallback callback, DialogReply reply)
{
    // Always posted to the message loop, so a scripted or dismissed reply never reaches the caller
    // before the asking call has returned.
    juce::MessageManager::callAsync ([callback = std::move (callback), reply = std::move (reply)] { callback (reply); });
}

void DialogService::open (DialogRequest request, DialogCallback callback)
{
    // A page's cancelled hook becomes the onClose of its request.
    auto cancelled = request.cancelled;
    openRequest (std::move (request), std::move (callback), std::move (cancelled));
}

void DialogService::openRequest (DialogRequest request, DialogCallback callback, std::function<void()> onClose)
{
    record (request);
    // The editor is closing, or there is none and no scripted reply: nothing is shown, and an
    // engine request hears its dismissal at once (it must not wait for an engine that may go).
    if (closing || (owner == nullptr && scripted.empty() && onClose))
    {
        if (onClose)
            onClose();
        return;
    }
    // From here the request counts as open in pending until it is answered or closed.
    auto done = guarded (std::move (callback), std::move (onClose));

    // Scripted replies win even over a real owner, and are consumed in order, one per request,
    // whatever its kind.
    if (! scripted.empty())
    {
        auto reply = scripted.front();
        scripted.pop_front();
        deliverLater (std::move (done), std::move (reply));
        return;
    }

    // A headless request without an onClose hook still gets its callback, with a dismissal; one
    // with a hook was already answered by the early return above.
    if (owner == nullptr)
    {
        deliverLater (std::move (done), DialogReply::dismissal());
        return;
    }

    switch (request.kind)
    {
        case DialogKind::message:
        case DialogKind::question:
        case DialogKind::textEntry:   showAlertWindow (std::move (request), std::move (done)); break;
        case DialogKind::menu:        showPopupMenu (std::move (request), std::move (done)); break;
        case DialogKind::fileChooser: launchChooser (std::move (request), std::move (done)); break;
        case DialogKind::progress:    jassertfalse; break;    // runWithProgress only
    }
}

void DialogService::showAlertWindow (DialogRequest request, DialogCallback done)
{
    auto* over = request.over != nullptr ? request.over : owner;
    // Created raw: enterModalState below deletes it when dismissed, and windows keeps only a
    // SafePointer so closeAll can delete one still open.
    auto* window = new juce::AlertWindow (request.title, request.message, request.icon, over);
    if (look != nullptr)
        window->setLookAndFeel (look);

    auto addFields = [window, &request]
    {
        for (const auto& field : request.fields)
        {
            window->addTextEditor (field.name, field.text, field.label);
            // Restrictions are set only when asked for; a maxLength of 0 with no allowed
            // characters leaves the field unlimited.
            if (auto* editor = window->getTextEditor (field.name); editor != nullptr && (field.maxLength > 0 || field.allowedCharacters.isNotEmpty()))
                editor->setInputRestrictions (field.maxLength, field.allowedCharacters);
        }
        for (auto* component : request.components)
            if (component != nullptr)
                window->addCustomComponent (component);
    };
    auto addCombos = [window, &request]
    {
        for (const auto& combo : request.combos)
        {
            window->addComboBox (combo.name, combo.items, combo.label);
            if (auto* box = window->getComboBoxComponent (combo.name))
            {
                // A negative selection clears the box (id 0), so an untouched list answers -1 in
                // reply.choices.
                if (combo.selected >= 0)
                    box->setSelectedItemIndex (combo.selected, juce::dontSendNotification);
                else
                    box->setSelectedId (0, juce::dontSendNotification);
            }
        }
    };
    // The window stacks its fields and lists in the order they are added.
    if (request.combosFirst)
    {
        addCombos();
        addFields();
    }
    else
    {
        addFields();
        addCombos();
    }
    for (const auto& button : request.buttons)
        window->addButton (button.text, button.result, button.key);
    // The first text field takes the keys when the window opens (its text selected): the
    // window gives its buttons a focus order, so they would come first otherwise.
    if (! request.fields.empty())
        if (auto* field = window->getTextEditor (request.fields.front().name))
            field->setExplicitFocusOrder (1);
    // Called last so the hook sees the finished window, including the first field's focus order.
    if (request.customise)
        request.customise (*window);

    juce::Component::SafePointer<juce::AlertWindow> safe (window);
    windows.emplace_back (window);

    // Copies, because request dies when this method returns; the names are used to read the
    // answers back in order.
    const auto fieldNames = request.fields;
    const auto comboNames = request.combos;
    window->enterModalState (true, juce::ModalCallbackFunction::create ([safe, fieldNames, comboNames, done] (int result)
    {
        DialogReply reply;
        reply.result = result;
        // Null once the window was deleted; the reply then carries only the result, with no texts
        // or choices.
        if (auto* w = safe.getComponent())
        {
            for (const auto& field : fieldNames)
                reply.texts.add (w->getTextEditorContents (field.name));
            for (const auto& combo : comboNames)
            {
                auto* box = w->getComboBoxComponent (combo.name);
                reply.choices.add (box != nullptr ? box->getSelectedItemIndex() : -1);
            }
        }
        done (reply);
    }), true);
}

void DialogService::showPopupMenu (DialogRequest request, DialogCallback done)
{
    if (look != nullptr)
        request.menu.setLookAndFeel (look);
    auto options = juce::PopupMenu::Options();
    if (request.menuAnchor == MenuAnchor::editorTarget)
        options = options.withTargetComponent (owner);
    options = options.withMousePosition();      // after the target, whose area it replaces
    // insideEditor makes the menu a child of the editor instead of a window of its own.
    if (request.menuAnchor == MenuAnchor::insideEditor)
        options = options.withParentComponent (owner);
    if (request.menuVisibleItem != 0)
        options = options.withItemThatMustBeVisible (request.menuVisibleItem);
    // A click beside the menu calls back with 0, which becomes a dismissed reply.
    request.menu.showMenuAsync (options, [done] (int item) { done (DialogReply::button (item)); });
}

void DialogService::launchChooser (DialogRequest request, DialogCallback done)
{
    // A new chooser replaces the previous one, whose request is closed unanswered.
    if (auto previous = std::exchange (chooserRequest, nullptr); previous != nullptr && ! previous->finished)
    {
        previous->finished = true;
        pending.erase (std::remove (pending.begin(), pending.end(), previous), pending.end());
        if (previous->onClose)
            previous->onClose();
    }
    // guarded pushed the new request last, so pending.back() is this chooser's own record,
    // remembered so the next chooser can close it.
    chooserRequest = pending.empty() ? nullptr : pending.back();   // the request just guarded

    // The two false arguments choose the framework's own browser over the native one and keep file
    // packages from being treated as folders.
    chooser = std::make_unique<juce::FileChooser> (request.title, request.startFolder, request.pattern, false, false,
                                                   request.parent);
    chooser->launchAsync (request.chooserFlags, [done] (const juce::FileChooser& fc)
    {
        DialogReply reply;
        // Default-constructed files are skipped; result is 1 with at least one file, else 0, so a
        // cancelled chooser reads as dismissed.
        for (const auto& f : fc.getResults())
            if (f != juce::File())
                reply.files.add (f);
        reply.result = reply.files.isEmpty() ? 0 : 1;
        done (reply);
    });

    // A chooser inside a component passes the keys it leaves unused up to that component:
    // they would reach the editor's shortcuts behind the modal chooser. It keeps them (its
    // Escape shortcut works on key state, which still goes up).
    if (request.parent != nullptr)
        if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent()))
            box->addKeyListener (&chooserKeys());
}

//==============================================================================
void DialogService::showMessage (const juce::String& title, const juce::String& text, juce::MessageBoxIconType icon,
                                 const juce::String& buttonText, std::function<void()> closed, juce::Component* over)
{
    auto notice = UserQuestion::notice (title, text, icon, buttonText);
    notice.over = over;
    // closed ignores the reply, so it runs on the button, on a scripted reply and on a dismissal
    // alike.
    open (requestFrom (std::move (notice), DialogKind::message), [closed] (const DialogReply&) { if (closed) closed(); });
}

void DialogService::showOkAlert (const juce::String& title, const juce::String& text, std::function<void()> closed,
                                 juce::Component* over)
{
    showMessage (title, text, juce::MessageBoxIconType::WarningIcon, "Ok", std::move (closed), over);
}

void DialogService::askYesNoCancel (const juce::String& title, const juce::String& text, bool withNo,
                                    std::function<void (int)> answered, juce::Component* over)
{
    auto question = UserQuestion::yesNoCancel (title, text, withNo);
    question.over = over;
    open (requestFrom (std::move (question), DialogKind::question),
          [answered] (const DialogReply& reply) { if (answered) answered (reply.result); });
}

void DialogService::askText (const juce::String& title, const juce::String& message, std::vector<DialogField> fields,
                             DialogCallback answered, std::vector<DialogButton> buttons, juce::Component* over)
{
    DialogRequest r;
    r.kind = DialogKind::textEntry;
    r.title = title;
    r.message = message;
    r.over = over;
    r.fields = std::move (fields);
    // With no buttons given, Apply answers 1 on Return and Cancel answers 0 on Escape.
    r.buttons = buttons.empty() ? std::vector<DialogButton> { { "Apply", 1, juce::KeyPress (juce::KeyPress::returnKey) },
                                                              { "Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey) } }
                                : std::move (buttons);
    open (std::move (r), std::move (answered));
}

void DialogService::showMenu (juce::PopupMenu menu, std::function<void (int)> chosen, MenuAnchor anchor)
{
    auto request = menuRequest (std::move (menu));
    request.menuAnchor = anchor;
    open (std::move (request), [chosen] (const DialogReply& reply) { if (chosen) chosen (reply.result); });
}

void DialogService::chooseFile (const juce::String& title, const juce::File& startFolder, const juce::String& pattern,
                                int chooserFlags, std::function<void (const juce::File&)> chosen, juce::Component* parent)
{
    auto request = fileRequest (title, startFolder, pattern, chooserFlags);
    request.parent = parent;
    open (std::move (request),
          [chosen] (const DialogReply& reply) { if (chosen) chosen (reply.file()); });
}

//==============================================================================
void DialogService::ask (UserQuestion question, std::function<void (const DialogReply&)> answered)
{
    // An engine question with text fields becomes text entry, one without becomes a plain
    // question.
    const auto kind = question.fields.empty() ? DialogKind::question : DialogKind::textEntry;
    // Engine requests always carry an onClose, so closing or a missing editor answers them with a
    // dismissal instead of leaving the engine waiting.
    auto onClose = [answered] { if (answered) answered (DialogReply::dismissal()); };
    openRequest (requestFrom (std::move (question), kind),
                 [answered] (const DialogReply& reply) { if (answered) answered (reply); }, onClose);
}

void DialogService::pickMenuItem (juce::PopupMenu menu, std::function<void (int)> chosen)
{
    // Item 0 means no item is scrolled into view.
    pickMenuItemShowing (std::move (menu), 0, std::move (chosen));
}

void DialogService::pickMenuItemShowing (juce::PopupMenu menu, int visibleItem, std::function<void (int)> chosen)
{
    auto onClose = [chosen] { if (chosen) chosen (0); };
    auto request = menuRequest (std::move (menu));
    request.menuVisibleItem = visibleItem;
    openRequest (std::move (request),
                 [chosen] (const DialogReply& reply) { if (chosen) chosen (reply.result); }, onClose);
}

void DialogService::pickFile (const juce::String& title, const juce::File& startFolder, const juce::String& pattern,
                              int chooserFlags, std::function<void (const juce::File&)> chosen)
{
    // An empty File is the dismissed answer, the same as a cancelled chooser.
    auto onClose = [chosen] { if (chosen) chosen (juce::File()); };
    openRequest (fileRequest (title, startFolder, pattern, chooserFlags),
                 [chosen] (const DialogReply& reply) { if (chosen) chosen (reply.file()); }, onClose);
}

void DialogService::pickFileOverEditor (const juce::String& title, const juce::File& startFolder, const juce::String& pattern,
                                        int chooserFlags, std::function<void (const juce::File&)> chosen)
{
    auto onClose = [chosen] { if (chosen) chosen (juce::File()); };
    auto request = fileRequest (title, startFolder, pattern, chooserFlags);
    // owner is null for the headless service; such a request is answered before any chooser is
    // built.
    request.parent = owner;
    openRequest (std::move (request),
                 [chosen] (const DialogReply& reply) { if (chosen) chosen (reply.file()); }, onClose);
}

void DialogService::runWithProgress (const juce::String& title, std::function<void (ProgressJob&)> work,
                                     std::function<void (bool)> finished)
{
    runWithProgress (title, 0, 0, owner, std::move (work), std::move (finished));
}

void DialogService::runWithProgress (const juce::String& title, int width, int height, juce::Component* centreOn,
                                     std::function<void (ProgressJob&)> work, std::function<void (bool)> finished)
{
    DialogRequest r;
    r.kind = DialogKind::progress;
    r.title = title;
    // Recorded like any request, but never passes through openRequest; while closing, neither the
    // work nor finished runs.
    record (r);
    if (closing)
        return;
    // No onClose: closeAll marks this request finished, so after closing, finished does not run
    // even when the thread ends. Result 0 maps to cancelled true.
    auto done = guarded ([finished] (const DialogReply& reply) { if (finished) finished (reply.result == 0); }, {});

    // The job's end reaches the message thread, which then lets its thread object go.
    auto* jobs = &progressJobs;
    auto finish = [done, token = std::weak_ptr<bool> (alive), jobs] (juce::Thread* job, bool cancelled)
    {
        done (DialogReply::button (cancelled ? 0 : 1));
        if (auto t = token.lock(); t != nullptr && *t)
            juce::MessageManager::callAsync ([token, jobs, job]
            {
                if (auto t2 = token.lock(); t2 != nullptr && *t2)
                    jobs->erase (std::remove_if (jobs->begin(), jobs->end(),
                                                 [job] (const auto& j) { return j.get() == job; }), jobs->end());
            });
    };

    bool headlessJob = owner == nullptr;
    // Without an owner or a script, the job is cancelled before its work, and finished(true)
    // follows.
    bool cancelAtOnce = owner == nullptr;          // the headless service dismisses
    if (! scripted.empty())
    {
        headlessJob = true;
        // A scripted result of 0 cancels at once; any other result runs the work headless.
        cancelAtOnce = scripted.front().result == 0;
        scripted.pop_front();
    }

    // onEnd must exist before the job is built; self is filled in just after, so finish can name
    // the thread to remove.
    auto self = std::make_shared<juce::Thread*> (nullptr);
    auto onEnd = [finish, self] (bool cancelled) { finish (*self, cancelled); };

    std::unique_ptr<juce::Thread> job;
    if (headlessJob)
        job = std::make_unique<HeadlessProgress> (std::move (work), onEnd, cancelAtOnce);
    else
        job = std::make_unique<ProgressWindow> (title, centreOn, width, height, std::move (work), onEnd);
    *self = job.get();

    auto* raw = job.get();
    // Pushed before the thread starts, so the job is in progressJobs before its posted removal can
    // run.
    progressJobs.push_back (std::move (job));
    if (headlessJob)
        raw->startThread();
    else
        static_cast<ProgressWindow*> (raw)->launchThread();
}
