// What a fresh instance leaves alone: the buffers whose content is not in use (the pages of the
// capture and render rings never written, the recording buffers, sampler frames, wavetable
// banks, undo curve copies, the rings of effect modules that are off)
// take memory only when something asks for them, and everything that uses them works once
// they are there.
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include "AllocationCheck.h"
#include "ResidentPages.h"
#include "CURVES/Curve.h"
#include "ENGINE/AudioPathIds.h"
#include "ENGINE/PluginProcessor.h"
#include "ENGINE/SoundOperations.h"

#include <thread>
#include <unistd.h>

TEST (LazyFloats, MadeOnceZeroedAndClearedBackToZero)
{
    // Odd sizes put the buffer's end inside a page, where clearing must write.
    const size_t page = (size_t) sysconf (_SC_PAGESIZE) / sizeof (float);
    for (size_t n : { (size_t) 3, page * 5 + 7 })
    {
        LazyFloats buffer (n);
        EXPECT_EQ (buffer.get(), nullptr);
        float* made = buffer.ensure();
        ASSERT_NE (made, nullptr);
        EXPECT_EQ (buffer.ensure(), made);
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ (made[i], 0.0f) << i;

        for (size_t i : { (size_t) 0, n / 2, n - 1, page - 1, page })
            if (i < n)
                made[i] = 1.5f;
        buffer.clear();
        EXPECT_EQ (buffer.get(), made);
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ (made[i], 0.0f) << n << " at " << i;
    }

    // Two threads asking at once get the same buffer.
    LazyFloats shared (1 << 20);
    float* seen[2] {};
    std::thread a ([&] { seen[0] = shared.ensure(); }), b ([&] { seen[1] = shared.ensure(); });
    a.join();
    b.join();
    EXPECT_NE (seen[0], nullptr);
    EXPECT_EQ (seen[0], seen[1]);
}

namespace
{
    struct Player
    {
        std::unique_ptr<Quorbel_AudioProcessor> processor { std::make_unique<Quorbel_AudioProcessor>() };
        DataManager& e { processor->getEngine() };

        Player()
        {
            e.editorOpen = false;
            processor->setPlayConfigDetails (0, 6, 48000.0, 512);
            processor->prepareToPlay (48000.0, 512);
            e.appFolders.prefs.fadeAtInit = false;
            // Sound 1 renders a constant, as a sounding oscillator would.
            e.audioHooks.renderSound = [this] (int s)
            {
                std::fill (e.soundBlocks[s], e.soundBlocks[s] + e.timing.blockSize, 0.5f);
                if (auto* ring = e.soundRenderRings[s].get())
                    std::fill (ring, ring + e.timing.blockSize, 0.25f);
            };
        }

        float play (int blocks)
        {
            juce::AudioBuffer<float> buffer (6, 512);
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
            for (int i = 0; i < blocks; ++i)
            {
                processor->processBlock (buffer, midi);
                midi.clear();
            }
            return buffer.getMagnitude (0, 0, 512);
        }
    };

    // A processor prepared for a stereo output at 48 kHz / 512.
    std::unique_ptr<Quorbel_AudioProcessor> preparedStereo()
    {
        auto processor = std::make_unique<Quorbel_AudioProcessor>();
        processor->setPlayConfigDetails (0, 2, 48000.0, 512);
        processor->prepareToPlay (48000.0, 512);
        return processor;
    }
}

TEST (InstanceMemory, FreshProcessorMakesNoBufferUntilAskedThenPlaysIntoIt)
{
    Player p;
    const int n = DataManager::captureLength;
    const auto pages = [n] (const LazyFloats& ring) { return residentPages (ring.get(), (size_t) n * sizeof (float)); };

    // The capture rings are there from the start: the first blocks play into them. Only the
    // pages written take memory: sound 2 is off, sounds 2 to 4 play no note.
    const float* master = p.e.masterCapture.get();
    const float* sound0 = p.e.soundCaptures[0].get();
    const float* notes0 = p.e.soundRenderRings[0].get();
    ASSERT_NE (master, nullptr);
    ASSERT_NE (sound0, nullptr);
    ASSERT_NE (notes0, nullptr);
    EXPECT_GT (p.play (20), 0.0f);
    for (int s = 1; s < DataManager::numSounds; ++s)
    {
        EXPECT_EQ (pages (p.e.soundCaptures[s]), 0) << s;
        // A clear looks at the ring's last, partial page: read, it maps the system's zero page,
        // which costs nothing but shows as resident here.
        EXPECT_LE (pages (p.e.soundRenderRings[s]), 1) << s;
    }
    EXPECT_LT (pages (p.e.masterCapture), n / 8 / 1024) << "a few blocks, not the ring";
    EXPECT_GT (juce::FloatVectorOperations::findMaximum (master, n), 0.0f);
    EXPECT_GT (juce::FloatVectorOperations::findMaximum (sound0, n), 0.0f);
    EXPECT_EQ (notes0[100], 0.25f);
    EXPECT_EQ (juce::FloatVectorOperations::findMaximum (p.e.soundCaptures[1].get(), n), 0.0f);
    {
        AllocationCheck check;
        p.play (2);
        EXPECT_EQ (check.count(), 0);
    }

    // The other large buffers wait until something asks for them.
    EXPECT_EQ (p.e.lazyBuffersMade(), 0);
    for (const auto& slot : p.e.sounds)
        for (const auto& g : slot.generators)
        {
            EXPECT_EQ (g.samplerSlot.frames (SamplerSlot::mono), nullptr);
            EXPECT_EQ (g.generationTable.get(), nullptr);
        }
    EXPECT_EQ (p.e.recordingBuffers[0].getNumSamples(), 0);
    for (const auto& snapshot : p.e.undo.slots)
        EXPECT_EQ (snapshot.curveCopy, nullptr);

    // Stopping playback clears the master ring and keeps it.
    p.processor->releaseResources();
    EXPECT_EQ (p.e.masterCapture.get(), master);
    EXPECT_EQ (juce::FloatVectorOperations::findMaximum (master, n), 0.0f);

    // The sampler frames: three distinct zeroed channels once a load asks for them.
    auto& slot = p.e.sounds[0].generators[1].samplerSlot;
    ASSERT_TRUE (slot.ensureFrames());
    EXPECT_EQ (slot.frames (SamplerSlot::left) - slot.frames (SamplerSlot::mono), SamplerSlot::maxFrames);
    EXPECT_EQ (slot.frames (SamplerSlot::right) - slot.frames (SamplerSlot::left), SamplerSlot::maxFrames);
    slot.frames (SamplerSlot::right)[SamplerSlot::maxFrames - 1] = 1.0f;
    slot.clearFrames();
    EXPECT_EQ (slot.frames (SamplerSlot::right)[SamplerSlot::maxFrames - 1], 0.0f);
    EXPECT_EQ (p.e.lazyBuffersMade(), 1);
}

TEST (InstanceMemory, StateNamingASampleRestoresItsPathWithoutMakingFrames)
{
    Player source;
    const auto wav = source.e.appFolders.wavFolder.getChildFile ("kick_a.wav").getFullPathName();
    source.e.sounds[2].generators[0].samplerSlot.filePath = wav;
    juce::MemoryBlock state;
    source.processor->getStateInformation (state);

    Player target;
    target.processor->setStateInformation (state.getData(), (int) state.getSize());
    const auto& slot = target.e.sounds[2].generators[0].samplerSlot;
    EXPECT_EQ (slot.filePath, wav);
    EXPECT_EQ (slot.displayLabel, "kick_a");
    target.play (4);
    EXPECT_EQ (target.e.lazyBuffersMade(), 0);
}

TEST (InstanceMemory, OfflineRendersAndUndoMakeWhatTheyUse)
{
    Player p;

    // The wavetable render copies the note's ring out.
    p.e.offlineRendering = true;
    p.e.renderWavetableCallback (0, 0);
    const float* rendered = p.e.renderBufferData();
    ASSERT_NE (rendered, nullptr);
    EXPECT_EQ (rendered[100], 0.25f);

    // A bounce starts from a cleared buffer: a short one leaves nothing of the last render.
    p.e.offlineRendering = true;
    p.e.bounceCallback (0, 4096);
    EXPECT_EQ (rendered[3 * 2048 - 1], 0.5f);
    EXPECT_EQ (rendered[3 * 2048], 0.0f);
    EXPECT_EQ (juce::FloatVectorOperations::findMaximum (rendered + 3 * 2048, DataManager::captureLength - 3 * 2048), 0.0f);

    // A curve snapshot makes its copy on the first push, and undo brings the curve back.
    p.e.currentSound = 1;
    p.e.currentCurve = 3;
    auto& curve = *p.e.sounds[1].curves.find (3);
    const float before = curve.y[0];
    soundops::pushUndo (p.e, UndoSnapshot::curveKind, "cv op A");
    curve.y[0] = before + 0.25f;
    soundops::pushUndo (p.e, UndoSnapshot::curveKind, "cv op B");
    curve.y[0] = before + 0.5f;
    soundops::undo (p.e);
    EXPECT_EQ (p.e.sounds[1].curves.find (3)->y[0], before + 0.25f);
    soundops::undo (p.e);
    EXPECT_EQ (p.e.sounds[1].curves.find (3)->y[0], before);
    soundops::redo (p.e);
    soundops::redo (p.e);
    EXPECT_EQ (p.e.sounds[1].curves.find (3)->y[0], before + 0.5f);
}

TEST (InstanceMemory, EffectRingsOfModulesThatAreOffCostNothingWhilePlaying)
{
    auto processor = preparedStereo();
    auto& e = processor->getEngine();
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 120), 0);
    for (int i = 0; i < 40; ++i)
    {
        processor->processBlock (buffer, midi);
        midi.clear();
    }

    const auto pagesOf = [] (const PagedFloats& r) { return residentPages (r.get(), r.size() * sizeof (float)); };
    for (auto& slot : e.sounds)
    {
        EXPECT_EQ (pagesOf (slot.longDelay.ring), 0);
        EXPECT_EQ (pagesOf (slot.shortDelay.ring), 0);
        EXPECT_EQ (pagesOf (slot.modDelay.ring), 0);
        EXPECT_EQ (pagesOf (slot.reverb.preDelay.buffer), 0);
        for (const auto& comb : slot.reverb.combs)
            EXPECT_EQ (pagesOf (comb.buffer), 0);
    }
}

TEST (InstanceMemory, ModuleRingsAreInMemoryBeforeTheAudioThreadFirstRunsThem)
{
    auto processor = preparedStereo();
    auto& e = processor->getEngine();
    e.tableWorker->stop();                       // its requests are run below, by hand
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    const auto play = [&] (int blocks)
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 120), 0);
        for (int i = 0; i < blocks; ++i)
        {
            processor->processBlock (buffer, midi);
            midi.clear();
        }
    };
    const size_t page = (size_t) sysconf (_SC_PAGESIZE);
    const auto missingPages = [page] (const PagedFloats& r)
    {
        const size_t bytes = r.size() * sizeof (float);
        return (int) ((bytes + page - 1) / page) - residentPages (r.get(), bytes);
    };
    const auto switchOn = [&e] (int id)
    {
        e.soundParamValues[0][id] = 1.0f;
        e.applyParameter (0, id, false, 0.0, false, true);
    };
    constexpr int delaySwitch = 422, reverbSwitch = 325;
    auto& slot = e.sounds[0];

    // Switched on by the interface: the whole ring is in memory before the next block.
    switchOn (delaySwitch);
    EXPECT_EQ (missingPages (slot.longDelay.ring), 0);
    play (2);
    EXPECT_EQ (missingPages (slot.longDelay.ring), 0);

    // Switched on inside a block (a MIDI-learnt switch): the reverb stays out of the chain and
    // its rings untouched until the worker has brought them in.
    {
        StateGate::BlockScope block (e.stateGate);
        switchOn (reverbSwitch);
    }
    play (4);
    EXPECT_FALSE (e.moduleRingsReady (0, 6));
    EXPECT_EQ (residentPages (slot.reverb.preDelay.buffer.get(), slot.reverb.preDelay.buffer.size() * sizeof (float)), 0);

    e.runPendingTableBuilds();
    EXPECT_TRUE (e.moduleRingsReady (0, 6));
    EXPECT_EQ (missingPages (slot.reverb.preDelay.buffer), 0);
    for (const auto& comb : slot.reverb.combs)
        EXPECT_EQ (missingPages (comb.buffer), 0);
    play (4);
    const auto& pre = slot.reverb.preDelay.buffer;
    const auto range = juce::FloatVectorOperations::findMinAndMax (pre.get(), (int) pre.size());
    EXPECT_GT (range.getLength(), 0.0f);         // the reverb runs again

    // A new rate gives the rings fresh pages, all in memory again.
    processor->releaseResources();
    processor->prepareToPlay (96000.0, 512);
    EXPECT_EQ (missingPages (slot.longDelay.ring), 0);
    EXPECT_EQ (missingPages (slot.reverb.preDelay.buffer), 0);
}

TEST (InstanceMemory, SpectralVocoderModesRunAtOnceWhenSwitchedOnInsideABlock)
{
    auto processor = preparedStereo();
    auto& e = processor->getEngine();
    e.tableWorker->stop();                       // nothing is left for a worker to make
    constexpr int spectralSwitch = 409, vocoderMode = 13;
    for (const auto& slot : e.sounds)
    {
        EXPECT_TRUE (slot.spectral.transposerReady());
        EXPECT_EQ (slot.spectral.transposer.sampleRate, 48000);
    }

    // Switched on inside a block (a MIDI-learnt switch, a program change): the vocoder takes
    // the block at once, without allocating; its latency gives silence first.
    {
        StateGate::BlockScope block (e.stateGate);
        e.soundParamValues[1][spectralSwitch] = 1.0f;
        e.applyParameter (1, spectralSwitch, false, 0.0, false, true);
    }
    e.sounds[1].effects.spectralMode = vocoderMode;
    e.timing.blockSize = 512;
    std::fill (e.soundBlocks[1], e.soundBlocks[1] + 512, 0.5f);
    {
        AllocationCheck check;
        e.renderSpectralizer (1);
        EXPECT_EQ (check.count(), 0);
    }
    EXPECT_EQ (juce::FloatVectorOperations::findMinAndMax (e.soundBlocks[1], 512), juce::Range<float> (0.0f, 0.0f));
}
