#pragma once

#include <atomic>
#include <cstdint>

// Host parameter values that arrive where they may not be applied at once: on the audio thread
// before its block has begun (outside the state gate, so beside a whole-state replacement), or
// on a host's own thread beside the instrument's message thread. Each index keeps its latest
// value and a mark; whoever applies next (the block's start inside the gate, or a host call
// holding the message-manager lock) takes every marked value once.
// Lock-free and allocation-free on both sides.
template <int Count>
class HostValueInbox
{
public:
    static constexpr int size = Count;

    void post (int index, float value) noexcept
    {
        if (index < 0 || index >= Count)
            return;
        values[index].store (value, std::memory_order_relaxed);
        marks[index / 32].fetch_or (bitOf (index), std::memory_order_release);
        any.store (true, std::memory_order_release);
    }

    bool hasAny() const noexcept { return any.load (std::memory_order_acquire); }

    bool isPending (int index) const noexcept
    {
        return index >= 0 && index < Count && (marks[index / 32].load (std::memory_order_acquire) & bitOf (index)) != 0;
    }

    // Calls apply (index, value) for every marked index, clearing its mark first: a value posted
    // while this runs is either taken now or left marked for the next taker.
    template <typename Fn>
    void drain (Fn&& apply)
    {
        if (! any.exchange (false, std::memory_order_acq_rel))
            return;
        for (int w = 0; w < words; ++w)
        {
            if (marks[w].load (std::memory_order_relaxed) == 0)
                continue;
            auto bits = marks[w].exchange (0, std::memory_order_acq_rel);
            while (bits != 0)
            {
                const int b = __builtin_ctz (bits);
                bits &= bits - 1;
                const int index = w * 32 + b;
                apply (index, values[index].load (std::memory_order_relaxed));
            }
        }
    }

private:
    static constexpr int words = (Count + 31) / 32;
    static constexpr uint32_t bitOf (int index) noexcept { return 1u << (index % 32); }

    std::atomic<float> values[(size_t) Count] {};
    std::atomic<uint32_t> marks[(size_t) words] {};
    std::atomic<bool> any { false };
};
