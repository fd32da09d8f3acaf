/*
 * Builds and prepares every audio-path processor at 96 kHz, then runs an FFT round trip and 12288
 * noise samples through the whole chain. During that processing AllocationCheck must count no
 * allocations. A second test shows the check does count a single new.
 */
#include <gtest/gtest.h>
#include "AllocationCheck.h"

#include "DSP/Blocks/DualTapShifter.h"
#include "DSP/Effects/DelayLine.h"
#include "DSP/Effects/Dynamics.h"
#include "DSP/Effects/FeedbackDelayLines.h"
#include "DSP/Effects/FormantFilter.h"
#include "DSP/Effects/Reverb.h"
#include "DSP/Effects/WaveShaper.h"
#include "DSP/Vocoder/MixedRadixFft.h"
#include "DSP/Vocoder/Transposer.h"
#include "DSP/VoiceFilterUnit.h"
#include "DspTestSignals.h"

using namespace dsptest;

TEST (AudioPath, ProcessingNeverAllocates)
{
    // everything is built and prepared first, as the engine does off the audio thread
    MixedRadixFft fft (2048);
    std::vector<float> frame (4098, 0.25f);
    spectraltransposer transposer;
    ASSERT_TRUE (transposer.init (96000));
    auto reverb = std::make_unique<CReverb>();
    reverb->sampleRate = 96000.0f;
    reverb->outputHighPass.c = 0.5f;
    reverb->prepare (false);
    CDynamicsProcessor dynamics;
    CWaveShaper shaper;
    auto unit = std::make_unique<VoiceFilterUnit>();
    unit->prepare (96000.0);
    auto shifter = std::make_unique<DualTapShifter>();
    shifter->setSampleRate (96000.0);
    ModulatedDelay flanger;
    flanger.prepare (96000.0);
    ShortDelayLine resonator;
    resonator.prepare (96000.0);
    LongDelayLine delay;
    delay.prepare (96000.0);

    Noise noise;
    // The check starts only after all setup, so only processing is counted.
    AllocationCheck check;

    fft.forwardReal (frame.data());
    fft.inverseReal (frame.data());

    for (int i = 0; i < 6 * 2048; ++i)
    {
        float x = noise.next();
        transposer.pushSample (x);
        x += transposer.pullSample();
        x = reverb->processSample (&x);
        x = dynamics.processSample (&x, &x);
        x = shaper.processSample (&x);

        // i % 7 cycles through ladders 0 to 6, setting each one up the way the filter module does
        // before processing a sample.
        unit->ladders[i % 7].setResonance (0.5f);
        unit->ladders[i % 7].setCutoff (2000.0f);
        unit->ladders[i % 7].process (&x, 1);
        unit->sem.updateCoefficients();
        x = (float) unit->sem.process (x);
        x = (float) unit->svf[0].processSample (0, x);
        unit->formant.process (&x, 0.4f, &x, 0, 0.5f);
        x *= 0.5f;

        shifter->processSample (&x, 0.7f);
        x = flanger.processSample (x, 0.5f);
        resonator.setDelay();
        resonator.processSample (x);
        x = delay.processSample (resonator.lastOutput, 0.5f);
        ASSERT_TRUE (std::isfinite (x));
    }

    EXPECT_EQ (check.count(), 0);
}

TEST (AudioPath, TheAllocationCheckSeesAllocations)
{
    // Assigning through a volatile static keeps the new and delete from being optimized away, so
    // the check has one allocation to see.
    static int* volatile sink = nullptr;
    AllocationCheck check;
    sink = new int (3);
    delete sink;
    EXPECT_EQ (check.count(), 1);
}
