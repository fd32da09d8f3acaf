// Through the processor as a host drives it: the filter module's Butterworth low pass at the
// cutoff parameter, the fast state-variable filter at 96 kHz, and the LFO stage (synced period and
// phase, retrigger, one shot, LFOs feeding the matrix).
#include "ModuleRig.h"
#include "../sound/SoundTestRig.h"
#include "ENGINE/EngineRecords.h"
#include "PARAMS/ModMatrix.h"

namespace
{
    using soundtest::Rig;

    // Sound 0 as a plain sine on oscillator A (B off).
    void plainSine (Rig& rig)
    {
        rig.set (0, soundtest::oscId (1, 0), 0.0);
    }

    double rms (const std::vector<float>& x, size_t from, size_t to)
    {
        return moduletest::rmsOf (x, from, to);
    }

    // Level in dB of a held A4 (440 Hz) through the filter set up by `setUp`, against the same
    // note with the filter off.
    double filterGainAt440 (double rate, const std::function<void (Rig&)>& setUp)
    {
        Rig rig (rate, 512);
        plainSine (rig);
        const int n = (int) rate;
        const auto dry = rig.play (n);
        Rig wet (rate, 512);
        plainSine (wet);
        setUp (wet);
        const auto out = wet.play (n);
        EXPECT_TRUE (soundtest::allFinite (out));
        return 20.0 * std::log10 (rms (out, (size_t) n / 2, (size_t) n) / rms (dry, (size_t) n / 2, (size_t) n));
    }

    // Plays `blocks` blocks of sound 0 with a note-on at `noteAt` (sample of the first block)
    // and calls `afterBlock` after each.
    void playBlocks (Rig& rig, int blocks, int noteAt, const std::function<void (int)>& afterBlock)
    {
        juce::AudioBuffer<float> buffer (6, rig.block);
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 127), noteAt);
            rig.processor->processBlock (buffer, midi);
            afterBlock (b);
        }
    }

    constexpr int lfo0 = 450;     // LFO 0's ids: deploy, on (+1), wave (+2), loop mode (+5), speed (+10), rate (+11)

    // A host's automation write of sound 0's parameter `id`, normalised.
    void hostWrite (Rig& rig, int id, float normalised)
    {
        auto* p = rig.processor->getParameters()[id];
        p->beginChangeGesture();
        p->setValueNotifyingHost (normalised);
        p->endChangeGesture();
    }
}

TEST (FilterModule, ButterworthLowPassIsThreeDecibelsDownAtItsCutoff)
{
    const double db = filterGainAt440 (48000.0, [] (Rig& rig)
    {
        rig.set (0, 61, 1.0);
        rig.set (0, 63, 0.0);     // the design engine
        rig.set (0, 64, 0.0);     // low pass
        rig.set (0, 65, 1.0);     // Butterworth
        rig.set (0, 66, 8.0);
        rig.set (0, 68, 440.0);   // the cutoff parameter, in Hz
    });
    // -3.01 dB is a gain of 0.7079; within 2 % of it.
    EXPECT_NEAR (std::pow (10.0, db / 20.0), 0.70795, 0.02 * 0.70795) << db << " dB";
}

TEST (FilterModule, FastStateVariableFollowsTheEngineRate)
{
    // LP12 with resonance 1/sqrt(2) (q = 0.4135 gives 10 q^3 = 0.7071) at 96 kHz: -3 dB at the
    // cutoff, not at the cutoff a 44.1 kHz section would put there.
    const double db = filterGainAt440 (96000.0, [] (Rig& rig)
    {
        rig.set (0, 61, 1.0);
        rig.set (0, 63, 5.0);
        rig.set (0, 64, 0.0);
        rig.e.sounds[0].filterUnit.qNormalised.setCurrentAndTargetValue (0.41352f);
        rig.set (0, 68, 440.0);
    });
    EXPECT_NEAR (db, -3.01, 0.15);
}

TEST (LfoStage, SyncedRateOneRunsOneCyclePerBeatFromTheBlocksBeatFraction)
{
    Rig rig (48000.0, 512);
    auto& e = rig.e;
    rig.set (0, lfo0 + 1, 1.0);
    rig.set (0, lfo0 + 2, 2.0);         // saw up: the unipolar trace is the phase
    rig.set (0, lfo0 + 10, 1.0);        // one cycle per beat
    const double perBeat = e.timing.samplesPerBeat;
    e.playSampleCounter = (int32_t) std::llround (2.3 * perBeat);
    const auto& trace = e.sounds[0].render.lfos[0].unipolar;

    int checked = 0;
    playBlocks (rig, 60, 0, [&] (int b)
    {
        const double beats = (std::llround (2.3 * perBeat) + (double) b * 512.0) / perBeat;
        for (int j : { 0, 511 })
        {
            const double expected = std::fmod (beats + j / perBeat, 1.0);
            if (expected > 0.001 && expected < 0.999)   // away from the wrap
            {
                EXPECT_NEAR (trace[j], expected, 1.0e-4) << "block " << b << " sample " << j;
                ++checked;
            }
        }
    });
    EXPECT_GT (checked, 100);
}

TEST (LfoStage, RetriggerRestartsThePhaseAndOneShotHoldsAfterOneCycle)
{
    {
        // Loop mode 1: the synced saw is at its phase offset (0) at the note-on sample.
        Rig rig (48000.0, 512);
        rig.set (0, lfo0 + 1, 1.0);
        rig.set (0, lfo0 + 2, 2.0);
        rig.set (0, lfo0 + 5, 1.0);
        rig.set (0, lfo0 + 10, 1.0);
        rig.e.playSampleCounter = 12345;
        playBlocks (rig, 1, 100, [&] (int)
        {
            const auto& trace = rig.e.sounds[0].render.lfos[0].unipolar;
            EXPECT_NEAR (trace[100], 0.0f, 1.0e-6);
            EXPECT_NEAR (trace[101], 1.0 / rig.e.timing.samplesPerBeat, 1.0e-6);
        });
    }
    {
        // Loop mode 2 at a free 100 Hz (480 samples): one rising cycle, then the last value holds.
        Rig rig (48000.0, 512);
        rig.set (0, lfo0 + 1, 1.0);
        rig.set (0, lfo0 + 2, 2.0);
        rig.set (0, lfo0 + 5, 2.0);
        rig.set (0, lfo0 + 10, 0.0);
        rig.set (0, lfo0 + 11, 100.0);
        std::vector<float> trace;
        playBlocks (rig, 4, 0, [&] (int)
        {
            const auto& t = rig.e.sounds[0].render.lfos[0].unipolar;
            trace.insert (trace.end(), t, t + 512);
        });
        EXPECT_LT (trace[10], trace[400]);
        EXPECT_GT (trace[470], 0.95f);
        for (size_t j = 481; j < trace.size(); ++j)
            ASSERT_EQ (trace[j], trace[480]) << j;
    }
}

// Choice values past their lists' named entries: a loop mode of 3 written by a host's automation
// leaves the free-running LFO looping, and a filter category past the six engines, loaded with a
// sound, runs none of them.
TEST (LfoStage, ChoicesPastTheirListsKeepTheirOwnIndex)
{
    {
        Rig rig (48000.0, 512);
        rig.set (0, lfo0 + 1, 1.0);
        rig.set (0, lfo0 + 2, 2.0);
        rig.set (0, lfo0 + 5, 0.0);          // "lfo": free running
        rig.set (0, lfo0 + 10, 0.0);
        rig.set (0, lfo0 + 11, 100.0);       // 480 samples a cycle
        hostWrite (rig, lfo0 + 5, 3.5f / 128.0f);
        std::vector<float> trace;
        playBlocks (rig, 4, 0, [&] (int)
        {
            const auto& t = rig.e.sounds[0].render.lfos[0].unipolar;
            trace.insert (trace.end(), t, t + 512);
        });
        EXPECT_FALSE (rig.e.sounds[0].render.lfos[0].oneShot);
        // The saw rises again in its later cycles instead of holding its last value.
        EXPECT_LT (trace[1000], trace[1400]);
        EXPECT_LT (trace[1500], trace[1800]);
    }
    {
        const double db = filterGainAt440 (48000.0, [] (Rig& rig)
        {
            rig.set (0, 61, 1.0);
            rig.set (0, 63, 5.0);                  // the fast state-variable filter, LP12 ...
            rig.set (0, 68, 100.0);                // ... at 100 Hz: 440 Hz well down
            auto record = std::make_unique<quorbel::records::SoundRecord>();
            quorbel::records::storeSound (rig.e, *record, 0);
            record->params[63] = 6.5f / 128.0f;    // a category past the list's six
            quorbel::records::applySound (rig.e, *record, 0, false, false, true);
            EXPECT_EQ (rig.e.sounds[0].filterUnit.engine, 6);
        });
        EXPECT_NEAR (db, 0.0, 0.01);
    }
}

TEST (LfoStage, AnLfoModulatesAnotherThroughTheMatrix)
{
    // Row 0: LFO 0 (a synced saw) onto LFO 1's amount (an LFO parameter of stage 4), refreshed
    // every sample. The LFO stage applies it while LFO 1 runs, so LFO 1 (a square held high by a
    // very slow rate) carries LFO 0 in the same sample.
    Rig rig (48000.0, 512);
    rig.set (0, lfo0 + 1, 1.0);
    rig.set (0, lfo0 + 2, 2.0);
    rig.set (0, lfo0 + 10, 1.0);
    rig.set (0, lfo0 + 21, 1.0);         // LFO 1 on,
    rig.set (0, lfo0 + 22, 3.0);         // a square,
    rig.set (0, lfo0 + 30, 0.015625);    // one cycle in 64 beats,
    rig.set (0, lfo0 + 39, -1.0);        // its amount from -1 ...
    rig.set (0, MatrixLayout::onId, 1);
    rig.set (0, MatrixLayout::rateId, 1);
    rig.set (0, MatrixLayout::sourceId (0), 0);
    rig.set (0, MatrixLayout::targetId (0), lfo0 + 39);
    rig.set (0, MatrixLayout::amountId (0), 1.0);   // ... up by the whole of LFO 0's value
    rig.e.playSampleCounter = (int32_t) std::llround (0.25 * rig.e.timing.samplesPerBeat);

    playBlocks (rig, 2, 0, [&] (int)
    {
        const auto& l = rig.e.sounds[0].render.lfos;
        for (int j : { 0, 200, 511 })
            EXPECT_NEAR (l[1].bipolar[j], -1.0 + 2.0 * l[0].unipolar[j], 2.0e-3) << j;
    });
}
