#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// A worker thread that runs one task, then waits up to `intervalMs` before running it again,
// until stopped. Stopping wakes the wait and joins the thread as soon as the task in progress
// returns, so an instance that owns one closes without a sleep-and-check delay.
class PollingThread
{
public:
    PollingThread (std::string name, int intervalMs, std::function<void()> task);
    ~PollingThread();

    PollingThread (const PollingThread&) = delete;
    PollingThread& operator= (const PollingThread&) = delete;

    // Starts the thread unless it runs.
    void start();
    // Asks the thread to end, wakes it and waits for it. Not from the task itself.
    void stop();
    bool isRunning() const;

private:
    void loop();

    const std::string name;
    const int intervalMs;
    const std::function<void()> task;

    mutable std::mutex lock;
    std::condition_variable wake;
    bool exitRequested = false;
    std::thread thread;
};
