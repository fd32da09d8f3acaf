#include "DSP/Effects/WaveShaper.h"

#include <cmath>

float CWaveShaper::processSample (const float* input) const noexcept
{
    const float dry = *input;
    float a = dry;
    const float lowest = linked ? -100.0f : 0.0f;

    for (int stage = 0; stage < stages; ++stage)
    {
        const float k = a >= lowest ? positiveDrive : negativeDrive;
        // atan(k a) / atan(k) tends to a as k tends to 0; a drive of 0 would otherwise give 0/0
        if (std::fabs (k) > 1e-6f)
            a = std::atan (k * a) / std::atan (k);

        if (alternateInversion && (stage % 2) == 0)
            a = -a;
    }

    return ((1.0f - mix) * dry + mix * a) * outputGain;
}
