// The one dialog service: scripted replies reach the asking code's callback, dismissals
// change nothing, and no reply outlives the service.
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "INTERFACE/DialogService.h"
#include "MessagePump.h"

// Each reply is scripted just before the request it answers. No callback runs until messages are
// pumped. After that, each of the four kinds should have received its own reply, and the service
// should be closed.
TEST (DialogService, ScriptedRepliesReachTheCallbackOfEachKind)
{
    juce::Component owner;
    DialogService dialogs (&owner);

    int answer = -1;
    // Button 2 is expected to reach the yes/no/cancel callback as the int 2.
    dialogs.scriptReply (DialogReply::button (2));
    dialogs.askYesNoCancel ("Also paste Sequencer ?", {}, true, [&] (int a) { answer = a; });
    EXPECT_EQ (answer, -1) << "replies arrive asynchronously";
    // A request whose reply is still queued keeps the service open.
    EXPECT_TRUE (dialogs.isOpen());

    juce::StringArray typed;
    dialogs.scriptReply (DialogReply::entry (1, { "110.5" }));
    // The one field is given as name, initial text and label; below, only its name is checked from
    // the kept request.
    dialogs.askText ("Master tempo", {}, { { "text", "120", "value: " } }, [&] (const DialogReply& r) { typed = r.texts; });

    juce::File chosen ("/unset");
    dialogs.scriptReply (DialogReply::chosen (juce::File ("/tmp/kick.wav")));
    dialogs.chooseFile ("Choose wav ref file: ", {}, "*.wav", juce::FileBrowserComponent::openMode, [&] (const juce::File& f) { chosen = f; });

    int item = -1;
    dialogs.scriptReply (DialogReply::button (3));
    juce::PopupMenu menu;
    menu.addItem (3, "stroke");
    dialogs.showMenu (menu, [&] (int i) { item = i; });

    // This one pump delivers all four queued replies, so every check on their effects comes after
    // it.
    pumpMessages();
    EXPECT_EQ (answer, 2);
    EXPECT_EQ (typed, juce::StringArray ("110.5"));
    EXPECT_EQ (chosen, juce::File ("/tmp/kick.wav"));
    EXPECT_EQ (item, 3);
    // Once every pending reply has been delivered, nothing is left open.
    EXPECT_FALSE (dialogs.isOpen());

    // What was asked is kept for inspection.
    const auto& asked = dialogs.requests();
    // One request is kept per ask, in call order: question, text, file, then menu.
    ASSERT_EQ (asked.size(), 4u);
    EXPECT_EQ (asked[0].kind, DialogKind::question);
    ASSERT_EQ (asked[0].buttons.size(), 3u);
    EXPECT_EQ (asked[0].buttons[1].text, "Nope");
    EXPECT_EQ (asked[1].fields[0].name, "text");
    EXPECT_EQ (asked[2].pattern, "*.wav");
}

TEST (DialogService, DismissalsChangeNothingAndNoReplyOutlivesTheService)
{
    // A page that changes its value only on "Yup".
    int value = 7;
    // Only an answer of 1 changes the value, so a dismissal or any other answer leaves it at 7.
    auto ask = [&value] (DialogService& d) { d.askYesNoCancel ("Init Sound", "", false, [&value] (int a) { if (a == 1) value = 0; }); };

    juce::Component owner;
    {
        DialogService dialogs (&owner);
        // A dismissal should reach the file callback as an empty File rather than leaving "/unset"
        // in place.
        dialogs.scriptReply (DialogReply::dismissal());
        ask (dialogs);
        juce::File chosen ("/unset");
        dialogs.scriptReply (DialogReply::dismissal());
        dialogs.chooseFile ("Choose", {}, "*", 0, [&] (const juce::File& f) { chosen = f; });
        pumpMessages();
        EXPECT_EQ (value, 7);
        EXPECT_EQ (chosen, juce::File());
    }

    // The headless service (no editor open) answers every question as dismissed.
    ask (DialogService::headless());
    pumpMessages();
    EXPECT_EQ (value, 7);

    // A reply still on its way when the service goes never runs.
    bool called = false;
    {
        DialogService dialogs (&owner);
        dialogs.scriptReply (DialogReply::button (1));
        // The service is destroyed with this reply still queued, so the pump below must find no
        // callback to run.
        dialogs.askYesNoCancel ("Q", "", false, [&] (int) { called = true; });
    }
    pumpMessages();
    EXPECT_FALSE (called);
}

TEST (DialogService, ProgressJobsRunOrAreCancelledByTheReply)
{
    juce::Component owner;
    DialogService dialogs (&owner);
    // runs is atomic so the work may update it from any thread; finished is read only through
    // pumpUntil on this thread.
    std::atomic<int> runs { 0 };
    int finished = 0;
    bool wasCancelled = false;
    // The work counts a run only if the job has not been asked to stop after reporting half its
    // progress.
    auto work = [&] (ProgressJob& job) { job.setProgress (0.5); if (! job.shouldStop()) ++runs; };

    // Button 1 lets the job finish: runs becomes 1 and the completion sees cancelled as false.
    dialogs.scriptReply (DialogReply::button (1));
    dialogs.runWithProgress ("Rendering", work, [&] (bool cancelled) { ++finished; wasCancelled = cancelled; });
    ASSERT_TRUE (pumpUntil ([&] { return finished == 1; }));
    EXPECT_EQ (runs.load(), 1);
    EXPECT_EQ (finished, 1);
    EXPECT_FALSE (wasCancelled);

    // A dismissal stops the job before it counts, so runs stays 1; the completion still runs once
    // and sees cancelled as true.
    dialogs.scriptReply (DialogReply::dismissal());
    dialogs.runWithProgress ("Rendering", work, [&] (bool cancelled) { ++finished; wasCancelled = cancelled; });
    ASSERT_TRUE (pumpUntil ([&] { return finished == 2; }));
    EXPECT_EQ (runs.load(), 1);
    EXPECT_TRUE (wasCancelled);
}
