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

    // A program whose sound 1 pans hard right, in a folder of its own.
    juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory().wasOk());
    r.e.soundParamValues[0][AudioPathIds::pan] = 1.0f;
    auto program = std::make_unique<quorbel::records::ProgramRecord>();
    quorbel::records::storeProgram (r.e, *program);
    ASSERT_TRUE (quorbel::presetfiles::writePresetFile (folder.getChildFile ("right.pgm"), program.get(), sizeof (*program)));
    r.e.soundParamValues[0][AudioPathIds::pan] = 0.5f;
    r.e.programList.scanFolder (folder);
    ASSERT_EQ (r.e.programList.size(), 1);

    int presetLoaded = 0;
    r.e.onPresetLoaded = [&] { ++presetLoaded; };
    HostSide panHost;
    params[panIndex]->addListener (&panHost);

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

    params[panIndex]->removeListener (&panHost);
    folder.deleteRecursively();
}
