/*
 * Runs the task on a std::thread in a loop and waits on a condition variable between runs. One
 * mutex guards the thread handle and the exit flag. stop moves the handle out under the lock and
 * joins it outside the lock.
 */
#include "PLATFORM/PollingThread.h"

#include <chrono>
#include <pthread.h>

PollingThread::PollingThread (std::string n, int interval, std::function<void()> t)
    : name (std::move (n)), intervalMs (interval), task (std::move (t))
{
}

PollingThread::~PollingThread()
{
    stop();
}

void PollingThread::start()
{
    std::lock_guard<std::mutex> hold (lock);
    if (thread.joinable())
        return;
    exitRequested = false;
    thread = std::thread ([this] { loop(); });
}

void PollingThread::stop()
{
    std::thread ending;
    {
        std::lock_guard<std::mutex> hold (lock);
        if (! thread.joinable())
            return;
        exitRequested = true;
        ending = std::move (thread);
    }
    wake.notify_all();
    // The join happens outside the lock because the loop needs the lock to see the flag and
    // return.
    ending.join();
}

bool PollingThread::isRunning() const
{
    std::lock_guard<std::mutex> hold (lock);
    return thread.joinable();
}

void PollingThread::loop()
{
    // Linux keeps at most 15 characters of a thread's name.
    pthread_setname_np (pthread_self(), name.substr (0, 15).c_str());

    std::unique_lock<std::mutex> hold (lock);
    while (! exitRequested)
    {
        hold.unlock();
        // The task runs without the lock, so stop can set the flag meanwhile; the predicate wait
        // that follows then returns at once.
        task();
        hold.lock();
        wake.wait_for (hold, std::chrono::milliseconds (intervalMs), [this] { return exitRequested; });
    }
}
