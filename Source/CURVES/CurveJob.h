#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <functional>
#include <memory>

// A long curve computation (guide fit, curve reduction) run on a worker thread of its own,
// with a progress value and a status text that a progress window can poll, a cancel request
// that the body checks where it can stop, and a completion that runs on the message thread
// once the body has ended. The body can also run on the calling thread (tests, hosts
// without a message loop).
class CurveJob
{
public:
    // How a progress window for this job should look.
    struct Window
    {
        juce::String title;
        bool progressBar = true;
        bool cancelButton = true;
        juce::String cancelText;
        int width = 400, height = 200;
        bool hidden = false;            // runs without a visible window
    };

    using Body = std::function<void (CurveJob&)>;
    using Completion = std::function<void (bool cancelled)>;

    explicit CurveJob (Window window);
    ~CurveJob();   // asks a running body to stop and waits for it

    // Starts the body on the worker thread; the completion follows on the message thread.
    // Returns false (and does nothing) while a body is still running.
    bool launch (Body body, Completion completion);
    // Runs the body and then the completion on the calling thread.
    void runNow (Body body, Completion completion);

    bool isRunning() const noexcept { return running.load(); }
    void cancel() noexcept { exitRequested.store (true); }
    bool shouldExit() const noexcept { return exitRequested.load(); }

    // -1 shows an indeterminate bar.
    void setProgress (double p) noexcept { progress.store (p); }
    double getProgress() const noexcept { return progress.load(); }
    void setStatus (const juce::String& text);
    juce::String getStatus() const;

    const Window window;
    // The component the progress window is centred on; null leaves the placement to the
    // framework (over the active top-level window, or in the middle of the screen).
    juce::Component* centreOn = nullptr;

private:
    class Worker;
    void finish();

    std::unique_ptr<Worker> worker;
    Body pendingBody;
    Completion completion;
    std::atomic<bool> running { false };
    std::atomic<bool> exitRequested { false };
    std::atomic<double> progress { -1.0 };
    juce::CriticalSection statusLock;
    juce::String status;
    std::shared_ptr<int> alive { std::make_shared<int> (0) };

    JUCE_DECLARE_NON_COPYABLE (CurveJob)
};
