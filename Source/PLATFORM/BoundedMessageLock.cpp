#include "PLATFORM/BoundedMessageLock.h"

#include <condition_variable>
#include <mutex>
#include <thread>

BoundedMessageLock::BoundedMessageLock (std::chrono::milliseconds longestWait)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    std::mutex m;
    std::condition_variable woken;
    bool waitOver = false;
    // The framework's try-lock returns once the message thread takes the lock's message or once
    // someone aborts it: this thread aborts it when the time is up. An abort that comes just after
    // the lock was gained changes nothing (the lock is used once).
    std::thread timer ([&]
    {
        std::unique_lock<std::mutex> hold (m);
        if (! woken.wait_for (hold, longestWait, [&] { return waitOver; }))
            lock.abort();
    });
    lock.tryEnter();
    {
        const std::lock_guard<std::mutex> hold (m);
        waitOver = true;
    }
    woken.notify_one();
    timer.join();
}
