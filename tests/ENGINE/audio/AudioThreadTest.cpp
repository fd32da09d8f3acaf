// What the audio callback may not do: allocate, or reach the host's parameter listeners
// (telling them takes a lock). Notes, pitch bend, the mod wheel and learnt controllers all
// run through processBlock here.
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include "AllocationCheck.h"
#include "ENGINE/PluginProcessor.h"
#include "ENGINE/AudioPathIds.h"

#include <atomic>

namespace
{
// Counts the value changes the host side of a parameter hears.
struct HostSide : juce::AudioProcessorParameter::Listener
{
    std::atomic<int> changes { 0 };
    std::atomic<float> lastValue { -1.0f };
    void parameterValueChanged (int, float v) override { ++changes; lastValue = v; }
    void parameterGestureChanged (int, bool) override {}
};

constexpr int soundParamIndex (int sound, int id) { return sound * HostParams::soundParams + id; }
constexpr int masterParamIndex (int id) { return HostParams::sounds * HostParams::soundParams + id; }

struct Rig
{
    std::unique_ptr<Quorbel_AudioProcessor> processor { std::make_unique<Quorbel_AudioProcessor>() };
    DataManager& e { processor->getEngine() };

    Rig()
    {
        processor->setPlayConfigDetails (0, 6, 44100.0, 256);
        processor->prepareToPlay (44100.0, 256);
        for (int s = 0; s < 4; ++s)
        {
            e.soundParamValues[s][AudioPathIds::patchOnOff] = 1.0f;
            e.applyParameter (s, AudioPathIds::patchOnOff, false, 0.0, false, true);
        }
    }

    void run (const juce::MidiBuffer& midi)
    {
        juce::AudioBuffer<float> buffer (6, 256);
        juce::MidiBuffer copy (midi);
        processor->processBlock (buffer, copy);
    }

    void learn (int sound, int id, int channel, int controller)
    {
        e.midiLearnArmed = true;
        e.midiLearnMode = true;
        e.midiLearnSound = sound;
        e.midiLearnId = id;
        juce::MidiBuffer m;
        m.addEvent (juce::MidiMessage::controllerEvent (channel, controller, 0), 0);
        run (m);
    }
};
} // namespace

// Must be defined at global scope to replace the program's allocation functions.

TEST (AudioThread, PlayingAndLearntControllersNeitherAllocateNorCallTheHost)
{
    Rig r;
    const auto& params = r.processor->getParameters();
    ASSERT_GE (params.size(), masterParamIndex (HostParams::masterParams));

    const int panIndex = soundParamIndex (1, AudioPathIds::pan);
    const int volumeIndex = masterParamIndex (AudioPathIds::masterVolume);
    ASSERT_TRUE (params[panIndex]->isAutomatable());

    r.learn (1, AudioPathIds::pan, 2, 74);
    r.learn (-1, AudioPathIds::masterVolume, 16, 7);

    HostSide panHost, volumeHost;
    params[panIndex]->addListener (&panHost);
    params[volumeIndex]->addListener (&volumeHost);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 110), 3);
    midi.addEvent (juce::MidiMessage::noteOn (2, 48, (juce::uint8) 90), 10);
    midi.addEvent (juce::MidiMessage::pitchWheel (2, 12000), 20);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 100), 30);       // mod wheel
    midi.addEvent (juce::MidiMessage::channelPressureChange (1, 64), 40);
    midi.addEvent (juce::MidiMessage::controllerEvent (2, 74, 127), 50);      // learnt: sound 2's pan
    midi.addEvent (juce::MidiMessage::controllerEvent (16, 7, 0), 60);        // learnt: master volume
    midi.addEvent (juce::MidiMessage::noteOff (1, 36), 200);

    r.run (midi);   // first block outside the check: anything made once is made here

    juce::MidiBuffer again;
    again.addEvent (juce::MidiMessage::controllerEvent (2, 74, 0), 0);
    again.addEvent (juce::MidiMessage::controllerEvent (16, 7, 127), 1);
    again.addEvent (juce::MidiMessage::noteOn (2, 50, (juce::uint8) 70), 5);
    again.addEvent (juce::MidiMessage::pitchWheel (1, 0), 6);
    again.addEvent (juce::MidiMessage::noteOff (2, 50), 100);
    juce::AudioBuffer<float> buffer (6, 256);
    panHost.changes = volumeHost.changes = 0;
    {
        AllocationCheck check;
        for (int block = 0; block < 4; ++block)
        {
            buffer.clear();
            juce::MidiBuffer& m = (block % 2 == 0) ? again : midi;
            r.processor->processBlock (buffer, m);
        }
        EXPECT_EQ (check.count(), 0);
    }

    // The engine has the learnt values at once; the host has heard nothing yet.
    EXPECT_FLOAT_EQ (r.e.soundParamValues[1][AudioPathIds::pan], 1.0f);
    EXPECT_FLOAT_EQ (params[panIndex]->getValue(), 1.0f);
    EXPECT_EQ (panHost.changes.load(), 0);
    EXPECT_EQ (volumeHost.changes.load(), 0);
    EXPECT_TRUE (r.processor->hostParamNotice.isPending());

    // The message thread's timer tells the host, once, with the latest values.
    r.processor->hostParamNotice.deliver();   // what the timer does
    EXPECT_FALSE (r.processor->hostParamNotice.isPending());
    EXPECT_EQ (panHost.changes.load(), 1);
    EXPECT_FLOAT_EQ (panHost.lastValue.load(), 1.0f);
    EXPECT_EQ (volumeHost.changes.load(), 1);
    EXPECT_FLOAT_EQ (volumeHost.lastValue.load(), params[volumeIndex]->getValue());

    params[panIndex]->removeListener (&panHost);
    params[volumeIndex]->removeListener (&volumeHost);
}

// A host maximum far above the engine's 2,048 samples: long blocks are processed in pieces,
// and no size up to the maximum allocates.
TEST (AudioThread, BlocksUpToAHostMaximumOf16384NeverAllocate)
{
    Rig r;
    r.processor->setPlayConfigDetails (0, 6, 96000.0, 16384);
    r.processor->prepareToPlay (96000.0, 16384);
    juce::AudioBuffer<float> buffer (6, 16384);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 5000);
    midi.addEvent (juce::MidiMessage::noteOn (2, 48, (juce::uint8) 100), 16000);
    r.processor->processBlock (buffer, midi);   // anything made once is made here

    AllocationCheck check;
    for (int size : { 16384, 1, 4097, 7, 2048, 2049 })
    {
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), 6, 0, size);
        piece.clear();
        r.processor->processBlock (piece, midi);
    }
    EXPECT_EQ (check.count(), 0);
}

TEST (AudioThread, PreferencesTheAudioPathReadsFollowTheirValues)
{
    ConfigValues prefs;
    EXPECT_FALSE (prefs.audio.disableSequencer->isOn());
    prefs.disableSequencer = true;
    EXPECT_TRUE (prefs.audio.disableSequencer->isOn());
    EXPECT_TRUE ((bool) prefs.disableSequencer.getValue());

    prefs.fadeAtInit = juce::var ("0");
    EXPECT_FALSE (prefs.audio.fadeAtInit->isOn());
    prefs.fadeAtInit = 1;
    EXPECT_TRUE (prefs.audio.fadeAtInit->isOn());
    prefs.resetToDefaults();
    EXPECT_EQ (prefs.audio.fadeAtInit->isOn(), (bool) prefs.fadeAtInit.getValue());
    EXPECT_FALSE (prefs.audio.disableSequencer->isOn());
}

#include "ENGINE/EngineRecords.h"
#include "FILES/PresetContainer.h"

TEST (AudioThread, MidiProgramChangeTellsEditorAndHostFromTheMessageThread)
{
    Rig r;
    const auto& params = r.processor->getParameters();
    ASSERT_GE (params.size(), masterParamIndex (HostParams::masterParams));
    const int panIndex = soundParamIndex (0, AudioPathIds::pan);
    // "Global " (the global group's header) is not automatable: the host never hears of it.
    constexpr int globalHeaderId = 606;
    const int headerIndex = soundParamIndex (0, globalHeaderId);
    ASSERT_FALSE (params[headerIndex]->isAutomatable());
    const float hostHeader = params[headerIndex]->getValue();

    // A program whose sound 1 pans hard right, in a folder of its own.
    juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory().wasOk());
    r.e.soundParamValues[0][AudioPathIds::pan] = 1.0f;
    const float engineHeader = r.e.soundParamValues[0][globalHeaderId];
    r.e.soundParamValues[0][globalHeaderId] = 1.0f - hostHeader;
    auto program = std::make_unique<quorbel::records::ProgramRecord>();
    quorbel::records::storeProgram (r.e, *program);
    ASSERT_TRUE (quorbel::presetfiles::writePresetFile (folder.getChildFile ("right.pgm"), program.get(), sizeof (*program)));
    r.e.soundParamValues[0][AudioPathIds::pan] = 0.5f;
    r.e.soundParamValues[0][globalHeaderId] = engineHeader;
    r.e.programList.scanFolder (folder);
    ASSERT_EQ (r.e.programList.size(), 1);

    int presetLoaded = 0;
    r.e.onPresetLoaded = [&] { ++presetLoaded; };
    HostSide panHost, headerHost;
    params[panIndex]->addListener (&panHost);
    params[headerIndex]->addListener (&headerHost);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, 0), 0);
    r.run (midi);

    EXPECT_FLOAT_EQ (r.e.soundParamValues[0][AudioPathIds::pan], 1.0f);
    EXPECT_FLOAT_EQ (params[panIndex]->getValue(), 1.0f);
    EXPECT_EQ (presetLoaded, 0);
    EXPECT_EQ (panHost.changes.load(), 0);

    r.processor->programLoadedNotice.deliver();
    r.processor->hostParamNotice.deliver();
    EXPECT_EQ (presetLoaded, 1);
    EXPECT_EQ (panHost.changes.load(), 1);
    EXPECT_FLOAT_EQ (panHost.lastValue.load(), 1.0f);
    EXPECT_FLOAT_EQ (r.e.soundParamValues[0][globalHeaderId], 1.0f - hostHeader);
    EXPECT_FLOAT_EQ (params[headerIndex]->getValue(), hostHeader);
    EXPECT_EQ (headerHost.changes.load(), 0);

    params[panIndex]->removeListener (&panHost);
    params[headerIndex]->removeListener (&headerHost);
    folder.deleteRecursively();
}

#include "ENGINE/SoundOperations.h"
#include "FILES/PresetFiles.h"

namespace
{
    // Program files in a folder of their own, program i with every sound panned to pans[i].
    struct ProgramFolder
    {
        juce::TemporaryFile name;
        juce::File folder { name.getFile() };

        ProgramFolder (DataManager& e, std::initializer_list<float> pans)
        {
            folder.createDirectory();
            const float before = e.soundParamValues[0][AudioPathIds::pan];
            int i = 0;
            for (float pan : pans)
            {
                for (int s = 0; s < 4; ++s)
                    e.soundParamValues[s][AudioPathIds::pan] = pan;
                auto program = std::make_unique<quorbel::records::ProgramRecord>();
                quorbel::records::storeProgram (e, *program);
                quorbel::presetfiles::writePresetFile (folder.getChildFile ("p" + juce::String (i++) + ".pgm"), program.get(), sizeof (*program));
            }
            for (int s = 0; s < 4; ++s)
                e.soundParamValues[s][AudioPathIds::pan] = before;
            e.programList.scanFolder (folder);
        }
        ~ProgramFolder() { folder.deleteRecursively(); }
    };

    template <typename Fn>
    void onOtherThread (Fn&& fn)
    {
        std::thread t (std::forward<Fn> (fn));
        t.join();
    }
}

// On the audio thread a MIDI program change reads its file and takes its sounds, and no more:
// the undo history and the pages are the message thread's, which its notice brings level.
TEST (AudioThread, MidiProgramChangeLeavesUndoAndPagesToTheMessageThread)
{
    Rig r;
    r.e.pageShown[1] = true;
    ProgramFolder programs (r.e, { 1.0f });
    const auto file = programs.folder.getChildFile ("p0.pgm");
    ASSERT_EQ (r.e.programList.size(), 1);

    juce::AudioBuffer<float> buffer (6, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, 0), 0);
    onOtherThread ([&] { r.processor->processBlock (buffer, midi); });   // anything made once is made here
    r.processor->programShowNotice.deliver();

    soundops::pushUndo (r.e, UndoSnapshot::paramsKind, "Pan changed");
    ASSERT_TRUE (r.e.undo.canUndo() || r.e.undo.current >= 0);
    const int undoTop = r.e.undo.top;

    int onAudioThread = 0, readingAndTaking = 0;
    onOtherThread ([&]
    {
        AllocationCheck check (true);
        r.processor->processBlock (buffer, midi);
        onAudioThread = check.count();
    });
    EXPECT_FLOAT_EQ (r.e.soundParamValues[3][AudioPathIds::pan], 1.0f);
    EXPECT_EQ (r.e.undo.top, undoTop) << "the undo history is left to the message thread";
    EXPECT_TRUE (r.processor->programShowNotice.isPending());

    // The same file read and the same four sounds taken inside a block on the audio thread.
    auto program = std::make_unique<quorbel::records::ProgramRecord>();
    auto sequencerStep = r.e.audioHooks.advanceSequencers;
    r.e.audioHooks.advanceSequencers = [&]
    {
        AllocationCheck check (true);
        juce::MemoryBlock record;
        quorbel::presetfiles::readPresetFile (file, sizeof (*program), record);
        std::memcpy (static_cast<void*> (program.get()), record.getData(), sizeof (*program));
        for (int s = 0; s < 4; ++s)
            quorbel::records::applySound (r.e, program->sounds[s], s, false, true, true);
        readingAndTaking = check.count();
    };
    onOtherThread ([&]
    {
        juce::MidiBuffer none;
        r.processor->processBlock (buffer, none);
    });
    r.e.audioHooks.advanceSequencers = sequencerStep;
    // What is left is a few texts of the file's name and place in the list: resetting the
    // undo history's 30 slots, or laying the page out, would be far more.
    EXPECT_LT (onAudioThread - readingAndTaking, UndoRing::size) << onAudioThread << " against " << readingAndTaking;

    r.processor->programShowNotice.deliver();   // what its timer does
    EXPECT_EQ (r.e.undo.top, -1);
    EXPECT_EQ (r.e.programShowPending.load(), 0);
    EXPECT_EQ (r.e.paramPage.pageSound, -1) << "the page is rebuilt whole at its next refresh";
}

// A host's state request while MIDI program changes arrive on the audio thread hands over one
// program or the other, never sounds of both.
TEST (AudioThread, StateRequestsDuringMidiProgramChangesHoldOneProgram)
{
    Rig r;
    ProgramFolder programs (r.e, { 0.0f, 1.0f });
    ASSERT_EQ (r.e.programList.size(), 2);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (6, 256);
        for (int b = 0; ! stop; ++b)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::programChange (1, b & 1), 0);
            r.processor->processBlock (buffer, midi);
            ++blocks;
        }
    });

    int mixed = 0, requests = 0;
    for (; requests < 40 || blocks < 20; ++requests)
    {
        juce::MemoryBlock state, record;
        r.processor->getStateInformation (state);
        const auto size = sizeof (quorbel::records::ProgramRecord);
        ASSERT_TRUE (quorbel::presetfiles::decodeHostChunk (state.getData(), state.getSize(), size, record).ok);
        const auto& program = *static_cast<const quorbel::records::ProgramRecord*> (record.getData());
        for (int s = 1; s < 4; ++s)
            if (program.sounds[s].params[AudioPathIds::pan] != program.sounds[0].params[AudioPathIds::pan])
            {
                ++mixed;
                break;
            }
    }
    stop = true;
    audio.join();
    EXPECT_EQ (mixed, 0) << "of " << requests << " state requests";
    EXPECT_GT (r.e.programList.currentIndex.load(), -1);
}

// A sound or MIDI map saved, or a sound copied, while a MIDI program change is being applied
// waits for it to end rather than read a sound half overwritten.
TEST (AudioThread, SoundAndMidiMapReadsWaitOutAProgramChangeInFlight)
{
    Rig r;
    juce::TemporaryFile target;
    const std::pair<const char*, std::function<void()>> reads[] = {
        { "sound preset", [&] { presets::writePreset (r.e, target.getFile(), presetSound); } },
        { "MIDI map", [&] { presets::writePreset (r.e, target.getFile(), presetMidiMap); } },
        { "sound copy", [&] { soundops::storeCurrentSound (r.e); } },
    };
    for (const auto& [name, read] : reads)
    {
        ASSERT_TRUE (r.e.programHandshake.tryBeginApply());     // as the audio thread does
        std::atomic<bool> done { false };
        std::thread reader ([&] { read(); done = true; });
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        EXPECT_FALSE (done.load()) << name << " read while the program was applied";
        r.e.programHandshake.endApply();
        reader.join();
        EXPECT_TRUE (done.load()) << name;
    }
}
