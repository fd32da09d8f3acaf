/*
 * Runs a mono reverb and keeps its rings and coefficients in step with its settings. prepare sizes
 * the rings from sampleRate, clears every line and filter, then calls updateDelaysAndGains, which
 * copies the millisecond and gain settings into the lines and sets each comb's feedback from
 * rt60Ms. Delay, comb and filter settings changed later take effect only after
 * updateDelaysAndGains runs again.
 */
#include "DSP/Effects/Reverb.h"

#include <cmath>

// Hands each delay line to fn as its CDelay base, along with the ring length in seconds that line
// needs; prepare uses it once to size the lines and once to clear them.
template <typename Fn>
void CReverb::forEachLine (Fn&& fn)
{
    fn (static_cast<CDelay&> (preDelay), 2.0f);
    fn (static_cast<CDelay&> (inputAPF1), 0.1f);
    fn (static_cast<CDelay&> (inputAPF2), 0.1f);
    for (auto& c : combs)
        fn (static_cast<CDelay&> (c), 0.1f);
    fn (static_cast<CDelay&> (outputAPF), 0.1f);
}

CReverb::CReverb()
{
    updateDelaysAndGains();
    prepare (true);
}

void CReverb::prepare (bool allocate)
{
    const int32_t rate = (int32_t) sampleRate;

    forEachLine ([&] (CDelay& line, float seconds)
    {
        line.sampleRate = rate;
        // At 44100 Hz the pre-delay gets 88200 samples and each other line gets 4410.
        const int needed = (int) (seconds * (float) rate);
        // a rate above the one the rings were made for would read past their end
        if (allocate || line.bufferSize < needed)
            line.init (needed);
    });

    inputLowPass.reset();
    outputLowPass.reset();
    outputHighPass.reset();
    // Clearing comes after any reallocation, and the delays are recomputed last so that each
    // comb's gain uses the rate just set on it.
    forEachLine ([] (CDelay& line, float) { line.reset(); });
    updateDelaysAndGains();
}

void CReverb::updateDelaysAndGains() noexcept
{
    preDelay.delayMs = preDelayMs;
    preDelay.attenuationDb = preDelayAttenuationDb;
    preDelay.updateDelay();

    inputAPF1.delayMs = apf1DelayMs;
    inputAPF1.g = apf1G;
    inputAPF1.updateDelay();

    inputAPF2.delayMs = apf2DelayMs;
    inputAPF2.g = apf2G;
    inputAPF2.updateDelay();

    outputAPF.delayMs = outputAPFDelayMs;
    outputAPF.g = outputAPFG;
    outputAPF.updateDelay();

    // each comb falls by 60 dB in the RT60 time
    for (int i = 0; i < 4; ++i)
    {
        auto& c = combs[i];
        c.delayMs = combDelayMs[i] * combDelayScale;
        c.updateDelay();
        // A comb whose delay is 1398 samples at 44100 Hz, with rt60Ms 1800, gets an exponent of
        // about -0.053 and g of about 0.885, so about 57 round trips reach -60 dB.
        const float exponent = (-3.0f * c.delayInSamples / (float) c.sampleRate) / (rt60Ms / 1000.0f);
        c.g = std::pow (10.0f, exponent);
    }

    outputLowPass.c = outputLPF;
    inputLowPass.c = inputLPF;
}

float CReverb::processSample (const float* frame) noexcept
{
    // Stereo frames are averaged; for any other channel count only the first sample is read.
    const float s = channels == 2 ? 0.5f * (frame[0] + frame[1]) : frame[0];

    float p = 0.0f;
    preDelay.process (s, p);

    float a = 0.0f;
    inputAPF1.process (p, a);
    inputAPF2.process (a, p);

    float q = 0.0f;
    inputLowPass.process (p, q);

    float y[4];
    for (int i = 0; i < 4; ++i)
        combs[i].process (q, y[i]);
    // The comb outputs are summed at a quarter each with alternating signs.
    const float m = 0.25f * y[0] - 0.25f * y[1] + 0.25f * y[2] - 0.25f * y[3];

    float d = 0.0f;
    outputLowPass.process (m, d);

    float o = 0.0f;
    outputAPF.process (d, o);

    const float wet = outputHighPass.process (o);   // what the high-pass's low-pass takes away

    return wet * wetGain + s * dryGain;
}
