#pragma once

// Counts every allocation of the test program while a check is alive, so a call that
// allocates on the audio path fails a test rather than glitching in a host. The counting
// operator new lives in AllocationCheck.cpp, linked into every test program.
class AllocationCheck
{
public:
    // Every thread's allocations, or (thisThreadOnly) only those of the thread that made the
    // check: a test thread calling processBlock while the message thread goes on.
    AllocationCheck();
    explicit AllocationCheck (bool thisThreadOnly);
    ~AllocationCheck();
    int count() const;

    AllocationCheck (const AllocationCheck&) = delete;
    AllocationCheck& operator= (const AllocationCheck&) = delete;
};
