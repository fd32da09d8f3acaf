// The LFO waveforms: the raw value 0..1 of one LFO at its phase, for the 35 waveform types
// (classic shapes, random tables, gate patterns, the sound's curves and per-sample signals).

#include "ENGINE/DataManager.h"

#include <cmath>

namespace
{
    constexpr int tableLength = RandomTables::tableLength;

    // Maps any index into 0..length-1, negative ones included: C++ % keeps the dividend's sign, so
    // -1 % 1024 is -1, and adding the length gives 1023.
    int wrapIndex (int64_t i, int length) noexcept
    {
        const int64_t m = i % length;
        return (int) (m < 0 ? m + length : m);
    }

}

double DataManager::lfoWaveform (int sound, double x, int type, int s, int lfo, int pos)
{
    sound = juce::jlimit (0, numSounds - 1, sound);
    lfo = juce::jlimit (0, 3, lfo);
    pos = juce::jlimit (0, maxBlockSize - 1, pos);
    auto& state = sounds[sound].render.lfos[lfo];
    // Types 28..34 and the curve types 12..27 read sound d: the LFO's source sound when that is in
    // range, else its own sound.
    const int d = state.sourceSound >= 0 && state.sourceSound < numSounds ? state.sourceSound : sound;
    const auto* tables = sharedTables.randomTables != nullptr ? sharedTables.randomTables : &RandomTables::get();
    const double* U = tables->table (RandomTables::uniform);
    const double* S = tables->table (RandomTables::smooth);
    const auto& player = sounds[d].midiPlayer;

    // Pattern mode 0 draws a new pattern 0..24 on each beat flag and keeps it in lfoPatternNumber;
    // any other mode takes the pattern from the random index s, wrapped to 0..24.
    const auto pattern = [&]
    {
        if (state.patternMode == 0)
        {
            if (beatFlagLane[pos] == 1)
                lfoPatternNumber = (int) (randomUnit() * 25.0);
            return juce::jlimit (0, 24, lfoPatternNumber);
        }
        return wrapIndex (s, 25);
    };

    switch (type)
    {
        case 0: return (std::sin (juce::MathConstants<double>::twoPi * x) + 1.0) * 0.5;
        case 1:
        {
            // A triangle shifted a quarter cycle: x 0 gives 0.5, x 0.25 gives 1 and x 0.75 gives
            // 0.
            const double y = std::fmod (x + 0.25, 1.0);
            return y < 0.5 ? 2.0 * y : 1.0 - 2.0 * (y - 0.5);
        }
        case 2: return x;
        case 3: return x < 0.5 ? 1.0 : 0.0;
        case 4: return randomUnit();
        // (int) (-2x) is 0 below x 0.5 and -1 above it, so each cycle holds two uniform values, s
        // then s + 1.
        case 5: return U[wrapIndex ((int64_t) s - (int) (-2.0 * x), tableLength)];
        // Steps through 512 smooth-table entries per cycle, starting at entry 512 s.
        case 6: return S[wrapIndex ((int64_t) ((s + x) * 512.0), tableLength)];
        case 7:
        {
            // The phase step since the last call, unwrapped across the cycle boundary: 0.9 to 0.1
            // gives 0.2.
            double step = x - state.lastPhase;
            if (step < 0.0)
                step += 1.0;
            state.phaseStep = step;
            // 2^21 per cycle, wrapping modulo 2^32 (through 64 bits: a double past 2^32 has no
            // defined conversion to uint32).
            state.accumulator = (uint32_t) (int64_t) ((double) state.accumulator + step * 2097152.0);
            // The accumulator gains 2^21 per cycle and is divided by 2^19, so each cycle runs
            // through 4 table entries; i picks the entry and f is the fraction between p1 and p2.
            const double q = state.accumulator * (1.0 / 524288.0);
            const int i = (int) q;
            const float f = (float) (q - i);
            const float p0 = (float) U[wrapIndex (i, tableLength)], p1 = (float) U[wrapIndex (i + 1, tableLength)];
            const float p2 = (float) U[wrapIndex (i + 2, tableLength)], p3 = (float) U[wrapIndex (i + 3, tableLength)];
            state.lastPhase = x;
            return (float) (p1 + 0.5f * f * ((p2 - p0) + f * ((2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) + f * (3.0f * (p1 - p2) + p3 - p0))));
        }
        case 8: return U[wrapIndex (s, tableLength)];
        case 9:
        case 10:
        {
            const int k = wrapIndex ((int) (16.0 * x), 16);
            const double bit = gatePatternStep (pattern(), k) ? 1.0 : 0.0;
            // Type 10 scales the gate bit by the uniform value at the step index, which is the
            // same in every cycle.
            return type == 9 ? bit : bit * U[k];
        }
        // (int) (-1023x) / 512 is 0 for about the first half of the cycle and -1 after it, so the
        // sequence index is s, then s + 1.
        case 11: return maximumLengthSequence()[wrapIndex ((int64_t) s - (int) ((int) (-1023.0 * x) / 512), 1024)];
        // Types 28..34 ignore the phase and return sound d's per-sample signal at pos.
        case 28: return player.noteNormLane[pos];
        case 29: return player.velocityNormLane[pos];
        case 30: return player.gateLane[pos];
        case 31: return (monoInput[pos] + 1.0) * 0.5;
        case 32: return sounds[d].render.oscTraces[0][pos];
        case 33: return sounds[d].render.oscTraces[1][pos];
        case 34: return modSources[d].noteLength[pos];
        default:
            if (type >= 12 && type <= 27)
                return sounds[d].curves.evaluate (type - 12, x);
            return 0.0;
    }
}
