#pragma once

// One-pole smoothing low-pass: y = (1 - c) x + c y[-1], c in 0..1.
struct OnePoleLowPass
{
    bool process (float input, float& output) noexcept
    {
        const float y = (1.0f - c) * input + c * z;
        z = y;
        output = y;
        return true;
    }

    void reset() noexcept { z = 0.0f; }
    void prepare (double) noexcept {}

    float c = 0.0f;
    float z = 0.0f;
};

// The complement of the one-pole low-pass: what the low-pass removes.
struct OnePoleHighPass
{
    float process (float input) noexcept
    {
        const float y = (1.0f - c) * input + c * z;
        z = y;
        return input - y;
    }

    void reset() noexcept { z = 0.0f; }
    void prepare (double) noexcept {}

    float c = 0.0f;
    float z = 0.0f;
};
