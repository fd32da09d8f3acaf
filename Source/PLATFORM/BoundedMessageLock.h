#pragma once

#include <JuceHeader.h>
#include <chrono>

// The message-manager lock, waited for no longer than a given time. The framework's own lock
// waits until the message thread takes its turn; in a plug-in on Linux the message thread is
// the host's UI thread once an editor is attached, and a host whose UI thread waits on the
// calling thread (or sits in its own framework's lock for it) would never give it that turn.
// Here a timer aborts the wait: the caller goes on without the lock. A lock gained is released
// with the object.
class BoundedMessageLock
{
public:
    explicit BoundedMessageLock (std::chrono::milliseconds longestWait);

    BoundedMessageLock (const BoundedMessageLock&) = delete;
    BoundedMessageLock& operator= (const BoundedMessageLock&) = delete;

private:
    juce::MessageManager::Lock lock;     // releases itself, when gained, as it is destroyed
};
