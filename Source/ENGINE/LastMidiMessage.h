#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <thread>

// The last MIDI message the block received, of any kind and length, for the MIDI monitor and
// the MIDI map. The audio thread stores it without a lock or an allocation; a reader on any
// other thread gets it whole (a store under way, a few hundred nanoseconds, is waited out).
// A system-exclusive message longer than `capacity` bytes keeps its first `capacity` bytes.
class LastMidiMessage
{
public:
    static constexpr int capacity = 512;

    // One writer: the audio thread (a test may also clear it between blocks).
    void store (const juce::uint8* data, int size, double timeMs) noexcept
    {
        const int n = data != nullptr ? juce::jlimit (0, capacity, size) : 0;
        const auto s = sequence.load (std::memory_order_relaxed);
        sequence.store (s + 1, std::memory_order_relaxed);
        // Each store releases: a reader that sees any of them also sees the odd sequence.
        for (int w = 0; w < (n + 3) / 4; ++w)
        {
            uint32_t word = 0;
            for (int b = 0; b < 4 && 4 * w + b < n; ++b)
                word |= (uint32_t) data[4 * w + b] << (8 * b);
            words[w].store (word, std::memory_order_release);
        }
        length.store (n, std::memory_order_release);
        time.store (timeMs, std::memory_order_release);
        sequence.store (s + 2, std::memory_order_release);
    }

    void clear() noexcept { store (nullptr, 0, 0.0); }

    // The message with its time (ms); an empty system-exclusive message before the first.
    juce::MidiMessage load() const
    {
        juce::uint8 bytes[capacity];
        int n = 0;
        double t = 0.0;
        for (;;)
        {
            const auto s = sequence.load (std::memory_order_acquire);
            if ((s & 1u) != 0)
            {
                std::this_thread::yield();
                continue;
            }
            // Acquire loads: had one read a newer store, the sequence below would show it.
            n = juce::jlimit (0, capacity, length.load (std::memory_order_acquire));
            t = time.load (std::memory_order_acquire);
            for (int w = 0; w < (n + 3) / 4; ++w)
            {
                const auto word = words[w].load (std::memory_order_acquire);
                for (int b = 0; b < 4 && 4 * w + b < n; ++b)
                    bytes[4 * w + b] = (juce::uint8) (word >> (8 * b));
            }
            if (sequence.load (std::memory_order_relaxed) == s)
                break;
        }
        if (n == 0)
            return juce::MidiMessage::createSysExMessage (nullptr, 0);
        return juce::MidiMessage (bytes, n, t);
    }

private:
    std::atomic<uint32_t> sequence { 0 };
    std::atomic<int> length { 0 };
    std::atomic<double> time { 0.0 };
    std::atomic<uint32_t> words[capacity / 4] {};
};
