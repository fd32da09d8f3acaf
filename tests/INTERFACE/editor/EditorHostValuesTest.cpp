// Programs and sounds loaded from the editor reach the host: every value of every sound and
// of the master that a load changed is sent once, and none that it left as it was.
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <set>
#include <vector>

#include "ENGINE/PluginProcessor.h"
#include "FILES/EmbeddedResources.h"
#include "FILES/PresetFiles.h"
#include "INTERFACE/TopBarPanels.h"
#include "EditorFixture.h"

namespace editor_host_values_test
{
    // What a host hears through the processor's listener (the VST3 wrapper is one).
    struct ListeningHost : juce::AudioProcessorListener
    {
        std::vector<int> told;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { told.push_back (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    };

    std::vector<float> allHostValues (juce::AudioProcessor& p)
    {
        std::vector<float> v;
        for (auto* param : p.getParameters())
            v.push_back (param->getValue());
        return v;
    }

    // Host parameters whose value is not the engine's, over all four sounds and the master.
    // A sound parameter the host may not automate is left out: the engine does not push it.
    int hostValuesNotTheEngines (Quorbel_AudioProcessor& p)
    {
        const auto& e = p.getEngine();
        const auto& params = p.getParameters();
        int n = 0;
        for (int s = 0; s < 4; ++s)
            for (int id = 0; id < 1024; ++id)
                n += params[s * 1024 + id]->isAutomatable() && params[s * 1024 + id]->getValue() != e.soundParamValues[s][id];
        for (int m = 0; m < 256; ++m)
            n += params[4096 + m]->getValue() != e.masterParamValues[m];
        return n;
    }
}
using namespace editor_host_values_test;

struct EditorHostValues : EditorFixture
{
    ListeningHost host;

    // Runs the load and checks what the host was told: each changed value once, all of them.
    void expectHostTold (const std::function<void()>& load, std::set<int>& changed)
    {
        const auto before = allHostValues (*processor);
        host.told.clear();
        load();
        const auto after = allHostValues (*processor);
        EXPECT_EQ (hostValuesNotTheEngines (*processor), 0);

        for (size_t i = 0; i < before.size(); ++i)
            if (before[i] != after[i])
                changed.insert ((int) i);
        // The processor's notices (their timers) tell the host; once they have run there is
        // nothing more to send.
        ASSERT_TRUE (pumpUntil ([this] { return ! processor->hostValuesNotice.isPending() && ! processor->hostParamNotice.isPending(); }));
        pump();
        EXPECT_EQ (std::set<int> (host.told.begin(), host.told.end()), changed);
        EXPECT_EQ (host.told.size(), changed.size()) << "a value was sent more than once";
    }
};

TEST_F (EditorHostValues, ProgramAndSoundLoadsSendEveryChangedValueOnce)
{
    // A program of four different kicks, and one kick as a sound preset, saved by another instance.
    const auto pgm = engine().appFolders.pgmFolder.getChildFile ("four kicks.pgm");
    const auto snp = engine().appFolders.snpFolder.getChildFile ("one kick.snp");
    {
        Quorbel_AudioProcessor author;
        auto& a = author.getEngine();
        const char* layers[] = { "init_kick_sub.snp", "init_kick_mid.snp", "init_kick_dual_osc.snp", "init_kick_sub_only.snp" };
        for (int s = 0; s < 4; ++s)
        {
            a.currentSound = s;
            ASSERT_TRUE (loadSnpTemplate (a, layers[s]));
            a.soundParamValues[s][0] = 1.0f;    // "Patch on-off"
            a.applyParameter (s, 0, false, 0.0, false, true);
        }
        for (auto [index, value] : { std::pair { 0, 0.8f }, { 2, 0.7f }, { 4, 0.5f } })
        {
            a.masterParamValues[index] = value;
            a.applyMasterParam (index, false);
        }
        ASSERT_TRUE (presets::writePreset (a, pgm, presetProgram));
        a.currentSound = 0;
        ASSERT_TRUE (loadSnpTemplate (a, "init_kick.snp"));
        ASSERT_TRUE (presets::writePreset (a, snp, presetSound));
    }
    ASSERT_EQ (hostValuesNotTheEngines (*processor), 0) << "a new instance shows the host the engine's values";
    processor->addListener (&host);

    // The program toolbar's step to the next program file.
    engine().programList.scanFolder (engine().appFolders.pgmFolder);
    std::set<int> changed;
    expectHostTold ([this] { frame::loadNeighbourProgram (engine(), 1); }, changed);
    EXPECT_EQ (engine().programList.currentName, "four kicks");
    for (int s = 1; s < 4; ++s)
        EXPECT_GT (std::count_if (changed.begin(), changed.end(), [s] (int i) { return i / 1024 == s; }), 5) << "sound " << s;
    for (int m : { 0, 2, 4 })
        EXPECT_EQ (changed.count (4096 + m), 1u) << "master " << m;

    // A sound preset chosen in the browser for sound 3.
    engine().currentSound = 2;
    changed.clear();
    expectHostTold ([this, snp] { engine().presetHandlerFor (presetSound)->loadFile (snp.getFullPathName(), true); }, changed);
    EXPECT_GT (changed.size(), 5u);
    EXPECT_TRUE (std::all_of (changed.begin(), changed.end(), [] (int i) { return i / 1024 == 2; }));

    processor->removeListener (&host);
}
