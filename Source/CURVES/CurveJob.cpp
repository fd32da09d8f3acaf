/*
 * Runs a job body on a juce::Thread that is created on the first launch and then reused. The
 * thread posts finish to the message thread, which waits for the thread to end, clears running and
 * calls the completion with the cancel state. The posted call holds a weak_ptr to alive, and the
 * destructor resets alive first, so a job that is destroyed before the call arrives is never
 * touched. Without a MessageManager, launch runs everything inline.
 */
#include "CURVES/CurveJob.h"

class CurveJob::Worker : public juce::Thread
{
public:
    explicit Worker (CurveJob& j) : juce::Thread ("Quorbel curve job"), job (j) {}

    void run() override
    {
        if (job.pendingBody)
            job.pendingBody (job);

        std::weak_ptr<int> token = job.alive;
        CurveJob* owner = &job;
        juce::MessageManager::callAsync ([token, owner]
        {
            if (token.lock() != nullptr)
                owner->finish();
        });
    }

private:
    CurveJob& job;
};

CurveJob::CurveJob (Window w) : window (std::move (w)) {}

CurveJob::~CurveJob()
{
    alive.reset();
    if (worker != nullptr)
    {
        cancel();
        worker->stopThread (10000);
    }
}

void CurveJob::setStatus (const juce::String& text)
{
    const juce::ScopedLock sl (statusLock);
    status = text;
}

juce::String CurveJob::getStatus() const
{
    const juce::ScopedLock sl (statusLock);
    return status;
}

bool CurveJob::launch (Body body, Completion done)
{
    // running stays true until finish has run on the message thread, so a second launch is refused
    // even after the body has returned.
    if (running.load())
        return false;
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
    {
        runNow (std::move (body), std::move (done));
        return true;
    }

    if (worker == nullptr)
        worker = std::make_unique<Worker> (*this);
    worker->waitForThreadToExit (-1);   // a finished run may still be leaving its thread

    pendingBody = std::move (body);
    completion = std::move (done);
    exitRequested.store (false);
    progress.store (-1.0);
    running.store (true);
    worker->startThread();
    return true;
}

void CurveJob::runNow (Body body, Completion done)
{
    exitRequested.store (false);
    progress.store (-1.0);
    running.store (true);
    if (body)
        body (*this);
    running.store (false);
    if (done)
        done (exitRequested.load());
}

void CurveJob::finish()
{
    if (worker != nullptr)
        worker->waitForThreadToExit (-1);
    pendingBody = nullptr;
    // The completion is moved out and running is cleared before the call, so the completion can
    // launch the job again without its own callback being overwritten.
    auto done = std::move (completion);
    completion = nullptr;
    running.store (false);
    if (done)
        done (exitRequested.load());
}
