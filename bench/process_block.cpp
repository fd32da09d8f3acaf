// processBlock for four sounding sounds at 48 kHz with 512-sample blocks: transport, beat
// lanes, MIDI routing, players, envelope step, the per-sample mix, limiter, meters, scope.
#include <JuceHeader.h>
#include <benchmark/benchmark.h>
#include "ENGINE/PluginProcessor.h"
#include "ENGINE/AudioPathIds.h"

static void BM_ProcessBlockFourSounds (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    constexpr double rate = 48000.0;
    constexpr int block = 512;

    auto processor = std::make_unique<Quorbel_AudioProcessor>();
    auto& e = processor->getEngine();
    // No inputs and six outputs at 48 kHz, set before prepareToPlay so the engine is prepared with
    // this layout.
    processor->setPlayConfigDetails (0, 6, rate, block);
    processor->prepareToPlay (rate, block);
    e.appFolders.prefs.fadeAtInit = false;
    e.limiterLeft.enabled = e.limiterRight.enabled = true;

    for (int s = 0; s < 4; ++s)
    {
        e.soundParamValues[s][AudioPathIds::patchOnOff] = 1.0f;
        // The normalised value is stored first, then applied, which switches each of the four
        // sounds on.
        e.applyParameter (s, AudioPathIds::patchOnOff, false, 0.0, false, true);
        // Pans the sounds at 0, 0.25, 0.5 and 0.75.
        e.sounds[s].pan.setCurrentAndTargetValue (0.25f * (float) s);
        for (auto& env : e.sounds[s].envelopes)
            for (auto* v : { &env.peakLevel, &env.sustainLevel, &env.timeScale, &env.attackMs, &env.decayMs })
                v->setCurrentAndTargetValue (1.0f);
    }
    // Each sound renders its amplitude envelope, so the mix carries signal.
    e.audioHooks.renderSound = [&e] (int s)
    {
        // Copies blockSize samples of envelope 0's output into that sound's block.
        std::copy (e.sounds[s].envelopes[0].output, e.sounds[s].envelopes[0].output + e.timing.blockSize, e.soundBlocks[s]);
    };

    juce::AudioBuffer<float> buffer (6, block);
    juce::MidiBuffer notes, empty;
    for (int ch = 1; ch <= 4; ++ch)
    {
        // Channels 1 to 4 play notes 49 to 52, starting at samples 17, 34, 51 and 68 and ending at
        // samples 301 to 304.
        notes.addEvent (juce::MidiMessage::noteOn (ch, 48 + ch, (juce::uint8) 100), 17 * ch);
        notes.addEvent (juce::MidiMessage::noteOff (ch, 48 + ch), 300 + ch);
    }
    notes.addEvent (juce::MidiMessage::controllerEvent (1, 74, 64), 100);

    int64_t n = 0;
    for (auto _ : state)
    {
        // Each block starts from silence.
        buffer.clear();
        // The notes go in on every eighth block (n = 0, 8, 16, …), once every 4096 samples, and
        // the other blocks get no MIDI.
        processor->processBlock (buffer, (n++ % 8) == 0 ? notes : empty);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    // Counts samples processed, 512 per block.
    state.SetItemsProcessed (state.iterations() * block);
}
BENCHMARK (BM_ProcessBlockFourSounds)->Unit (benchmark::kMicrosecond);
