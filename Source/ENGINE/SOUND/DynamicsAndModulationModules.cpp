// The compressor ("COMP", which can listen to another sound) and the limiter ("LIMIT"); the ring
// modulator with its rate and bit reduction ("RING"), the flanger ("FLANG") and the phaser
// ("PHAZ"). The amplifier and the ducking are in SoundRender.cpp.

#include "ENGINE/SOUND/ModuleRenderers.h"

#include <cmath>

using namespace ModuleRender;

// Runs the compressor one sample at a time after each modulation step, feeding it a detector
// signal that may come from another sound and writing its gain reduction for every sample into
// this sound's modulation source array.
void DataManager::renderCompressor (int s)
{
    auto& slot = sounds[s];
    auto& comp = slot.dynamics[0];
    if (! isOn (slot, compressor))
        return;

    // The sidechain: this sound (0), or sound 1..4 as it stands now; sounds render in order,
    // so a later sound still holds its previous block, and a sound that is off gives silence.
    const int source = juce::jlimit (0, numSounds, (int) comp.sidechainSource);
    // Sound index of the sidechain; with source 3 it reads sounds[2]; it is only used when source
    // is above 0, so its value of -1 for source 0 is never indexed.
    const int k = source - 1;
    float* buffer = soundBlocks[s];
    float* reduction = modSources[s].compressorGainReduction;
    const int n = blockLength (*this);
    for (int i = 0; i < n; ++i)
    {
        runModulationStep (s, i, effectStage);
        const float input = buffer[i];
        const float sidechain = source == 0 ? input : (sounds[k].soundOn ? soundBlocks[k][i] : 0.0f);
        buffer[i] = comp.processSample (&input, &sidechain);
        // Kept per sample so that anything reading the compressor's gain reduction as a modulation
        // source follows it at audio rate.
        reduction[i] = comp.gainReduction;
    }
}

void DataManager::renderLimiter (int s)
{
    auto& slot = sounds[s];
    if (! isOn (slot, limiter))
        return;
    auto& lim = slot.dynamics[1];
    float* buffer = soundBlocks[s];
    const int n = blockLength (*this);
    for (int i = 0; i < n; ++i)
    {
        runModulationStep (s, i, effectStage);
        const float x = buffer[i];
        // The same sample is both the signal and the detector input, so the limiter always listens
        // to itself.
        buffer[i] = lim.processSample (&x, &x);
    }
}

//==============================================================================
void DataManager::renderRingRedux (int s)
{
    auto& slot = sounds[s];
    if (! isOn (slot, ringRedux))
        return;
    auto& fx = slot.effects;
    auto& st = slot.render.ringMod;
    const auto& player = slot.midiPlayer;
    // Falls back to 44.1 kHz so the phase step and the frequency shifter never divide by zero
    // before the rate is set.
    const double rate = timing.sampleRate > 0.0 ? timing.sampleRate : 44100.0;

    // The ring stage is entered or skipped for the whole block by the mode at its start, while the
    // branch taken inside it follows the mode read at each sample.
    const int firstMode = fx.ringMode;
    const bool bits = fx.bitReductionOn;
    const bool holds = fx.rateReductionOn;
    const bool reclean = fx.reclean > 0.0;
    float* buffer = soundBlocks[s];
    const int n = blockLength (*this);

    for (int i = 0; i < n; ++i)
    {
        runModulationStep (s, i, effectStage);
        const double v = fx.ringAmount.getNextValue();
        const int mode = fx.ringMode;
        // Modes 1 and 2 map the amount to a shift of ±500 or ±5000 Hz; the other modes map it to
        // 1..5000 Hz. With v = 0.5, mode 2 gives a shift of 0 and mode 3 gives 2500.5 Hz.
        double frequency = v, shift = 0.0;
        if (mode == 1)
            shift = 1000.0 * v - 500.0;
        else if (mode == 2)
            shift = 10000.0 * v - 5000.0;
        else
            frequency = 4999.0 * v + 1.0;
        fx.ringOffsetHz = shift;

        double x = buffer[i];
        const double dry = x;

        if (firstMode > 0)
        {
            // The phase advances by cycles per sample, restarts at 0 on a note trigger when
            // retrigger is set, and then keeps only its fractional part.
            st.phase += frequency / rate;
            if (fx.ringPhaseRetrigger && player.triggerLane[i] != 0)
                st.phase = 0.0;
            st.phase -= std::trunc (st.phase);
            const float sine = std::sin (juce::MathConstants<float>::twoPi * (float) st.phase);
            // A square wave taken from the sine's sign, used by modes 10 and 11.
            const double q = sine >= 0.0f ? 1.0 : -1.0;

            const auto shifted = [&] (double hz)
            {
                float sample = (float) x;
                slot.frequencyShifter.process (hz, sample, rate);
                return (double) sample;
            };
            switch (mode)
            {
                case 1: case 2: x = shifted (shift); break;
                case 3:  x = shifted (frequency); break;
                case 4:  x = shifted (-frequency); break;
                case 5:  x = v * x * std::abs (x) + (1.0 - v) * x; break;
                case 6:  x = std::abs (x) * sine; break;
                case 7:  x = x * std::abs (sine); break;
                case 8:  x = x * sine; break;
                case 9:
                {
                    // The product is rectified and offset by -0.5; the next lines are a one-pole
                    // DC blocker (y = c·yPrev + u − uPrev) that removes the offset over time.
                    const double u = 2.0 * std::abs (sine) * std::abs (x) - 0.5;
                    const double y = st.dcCoefficient * st.dcPreviousOutput + u - st.dcPreviousInput;
                    st.dcPreviousInput = u;
                    st.dcPreviousOutput = y;
                    x = y;
                    break;
                }
                case 10: x = std::abs (x) * q; break;
                case 11: x = x * q; break;
                case 12: x = x * (2.0 * st.phase - 1.0); break;
                case 13: x = x * st.phase; break;
                default: break;
            }
        }

        if (holds)
        {
            // The hold length is counted at 44.1 kHz; it stays at least one sample at any rate.
            // Values are taken at the multiples of the running count.
            const auto length = (int64_t) juce::jmax (1.0, std::floor ((double) fx.holdCount * rate / 44100.0));
            // With a hold count of 4 at 48 kHz the length is floor(4.35) = 4, so every fourth
            // sample is captured and held for the next three.
            ++st.holdCounter;
            if (st.holdCounter % length == 0)
                st.heldValue = x;
            x = st.heldValue;
        }
        if (bits)
        {
            const auto levels = (float) juce::jmax (1, (int) fx.bitStep);
            // Rounds to steps of 1/levels: with 4 levels, 0.3 becomes round(1.2)/4 = 0.25.
            x = std::round ((float) x * levels) / levels;
        }
        // Mixes the dry input back in: a reclean of 0.25 leaves 75 % processed and 25 % dry.
        if (reclean)
            x = x * (1.0 - fx.reclean) + fx.reclean * dry;
        buffer[i] = (float) x;
    }
}

void DataManager::renderFlanger (int s)
{
    auto& slot = sounds[s];
    // The flanger is skipped until its delay rings are ready; the wet mix is advanced once per
    // sample inside the lambda.
    if (! isOn (slot, flanger) || ! moduleRingsReady (s, flanger))
        return;
    auto& line = slot.modDelay;
    renderClamped (*this, s, [&line] (float x) { return line.processSample (x, line.wetMix.next()); });
}

void DataManager::renderPhaser (int s)
{
    auto& slot = sounds[s];
    if (! isOn (slot, phaser))
        return;
    auto& ph = slot.phaser;
    // The phaser's level is smoothed and read once per sample as its mix.
    renderClamped (*this, s, [&ph] (float x) { return ph.processSample (x, ph.level.getNextValue()); });
}
