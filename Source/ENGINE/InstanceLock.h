#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <mutex>

// Keeps an instance's whole-state work apart from itself across threads: the host's calls
// (state, programs, preparation, the editor's creation), the worker that pushes values to the
// host, and the instance's own work on its message thread (its timers and notices, and the
// loads and saves made from the editor). The audio thread never takes it: the state gate keeps
// blocks out of a replacement.
//
// A thread that holds it already goes through without taking it again: a load made inside a
// host call (a program read for the host's program change) does not wait for itself. Whoever
// holds it waits for nothing else without bound, so a message thread blocked on it runs none of
// the instance's code and is never waited for in vain: a host call waits for the message-manager
// lock a bounded time, the push worker and the message thread's ticks only try it.
class InstanceLock
{
public:
    InstanceLock() = default;
    InstanceLock (const InstanceLock&) = delete;
    InstanceLock& operator= (const InstanceLock&) = delete;

    bool isHeldHere() const noexcept { return owner.load() == juce::Thread::getCurrentThreadId(); }

    // Held for the scope's life, waited for when another thread holds it.
    class Scope
    {
    public:
        explicit Scope (InstanceLock& l) : lock (l.isHeldHere() ? nullptr : &l)
        {
            if (lock != nullptr)
                lock->acquire();
        }
        ~Scope()
        {
            if (lock != nullptr)
                lock->release();
        }
        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

    private:
        InstanceLock* lock;
    };

    // Held for the scope's life only when it was free (or this thread's already): a tick that
    // finds it taken skips its turn.
    class TryScope
    {
    public:
        explicit TryScope (InstanceLock& l) : held (l.isHeldHere())
        {
            if (! held && l.tryAcquire())
                lock = &l;
        }
        ~TryScope()
        {
            if (lock != nullptr)
                lock->release();
        }
        explicit operator bool() const noexcept { return held || lock != nullptr; }
        TryScope (const TryScope&) = delete;
        TryScope& operator= (const TryScope&) = delete;

    private:
        const bool held;
        InstanceLock* lock = nullptr;
    };

private:
    void acquire()
    {
        mutex.lock();
        owner.store (juce::Thread::getCurrentThreadId());
    }
    bool tryAcquire()
    {
        if (! mutex.try_lock())
            return false;
        owner.store (juce::Thread::getCurrentThreadId());
        return true;
    }
    void release()
    {
        owner.store (nullptr);
        mutex.unlock();
    }

    std::mutex mutex;
    std::atomic<juce::Thread::ThreadID> owner { nullptr };
};
