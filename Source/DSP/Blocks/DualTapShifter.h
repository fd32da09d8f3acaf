#pragma once

#include <cstdint>

// Two-tap windowed pitch shifter: two read taps half a cycle apart sweep a ring behind the write
// point, each faded in and out by a half-sine window, so the read point moves at 1 - shift samples
// per sample. The control maps 0 to an octave down, 0.5 to no shift and 1 to an octave up.
class DualTapShifter
{
public:
    // Room for the 2,048-sample window at rates up to eight times 44.1 kHz (8,192 floats would
    // be overrun from 180.6 kHz, so already at 192 kHz).
    static constexpr int kCapacity = 16384;
    static constexpr int kBaseSize = 2048;

    struct Tap
    {
        const float* buffer = nullptr;
        const int32_t* size = nullptr;
        const int32_t* writeIndex = nullptr;
        const float* rate = nullptr;
        double phase = 0.0;
        float position = 0.0f;
        float phaseOffset = 0.0f;
        float window = 0.0f;
        float delay = 0.0f;
        float readPosition = 0.0f;

        float read() noexcept;
    };

    DualTapShifter() noexcept;
    ~DualTapShifter() = default;

    DualTapShifter (const DualTapShifter&) = delete;
    DualTapShifter& operator= (const DualTapShifter&) = delete;

    // The window is 2,048 samples at 44.1 kHz and scales with the rate, held inside the ring.
    void setSampleRate (double rate) noexcept;
    void setShift (float x) noexcept;
    void processSample (float* io, float x) noexcept;
    void reset() noexcept;

    int32_t size = kBaseSize;
    int32_t writeIndex = 0;
    float buffer[kCapacity] {};
    Tap taps[2];
    float shift = 0.0f;
    float rate = 0.0f;
    float reciprocal = 1.0f / (float) kBaseSize;

private:
    void linkTaps() noexcept;
};
