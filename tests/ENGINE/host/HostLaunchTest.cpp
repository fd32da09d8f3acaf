// A new instance as a musician meets it in a host, through the built VST3 bundle and JUCE's own
// VST3 hosting: the first launch's template kick whatever the host hands back right after
// creation, a project's state or program over it, a database folder without its tree, and the
// bus layouts Ardour negotiates (a stereo input and all six outputs at creation, then the main
// pair alone, or all outputs on a track without strict I/O).
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>

#include "ENGINE/PluginProcessor.h"
#include "FILES/DatabaseInstaller.h"
#include "FILES/PresetFiles.h"
#include "HostFixture.h"
#include "TestEnvironment.h"


namespace
{
    // A database folder and settings file of one case: the instrument reads the paths when an
    // instance is made. Installed with the installer's tree unless asked otherwise, without a
    // preferences file (a first launch) unless launched before.
    struct LaunchFolder
    {
        ScopedTempFolder temp;
        juce::File root = temp.folder.getChildFile ("Quorbel");
        ScopedEnv settings { "QUORBEL_SETTINGS_FILE", temp.folder.getChildFile ("quorbel.settings").getFullPathName() };
        ScopedEnv path { "QUORBEL_DATABASE_PATH", root.getFullPathName() };

        explicit LaunchFolder (bool install = true, bool launchedBefore = false)
        {
            if (install)
            {
                EXPECT_TRUE (DatabaseInstaller::install (root).wasOk());
            }
            if (launchedBefore)
                markLaunchedBefore (root);
        }

        static juce::StringArray linesOf (const juce::File& log)
        {
            juce::StringArray lines;
            lines.addLines (log.loadFileAsString());
            return lines;
        }
        juce::StringArray logLines() const { return linesOf (root.getChildFile ("quorbel_log.txt")); }
    };

    struct Vst3
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;

        Vst3() { format.findAllTypesForFile (types, hosting::bundlePath()); }

        std::unique_ptr<juce::AudioPluginInstance> load (double rate = 48000.0, int block = 512)
        {
            if (types.size() != 1)
                return nullptr;
            juce::String error;
            auto p = format.createInstanceFromDescription (*types[0], rate, block, error);
            EXPECT_NE (p, nullptr) << error;
            if (p != nullptr)
                p->prepareToPlay (rate, block);
            return p;
        }
    };

    using hosting::stateOf;

    constexpr double rate = 48000.0;
    constexpr int block = 512;

    // Every channel the instance hands back, block after block.
    using Channels = std::vector<std::vector<float>>;

    // Note 60 at velocity 100 on channel 1 at each of `notes` (seconds), for `seconds`. Each
    // block's buffer comes filled as a host leaves its memory: the input channels carry
    // `input`, every other channel `garbage`.
    Channels play (juce::AudioPluginInstance& p, double seconds, std::initializer_list<double> notes = { 0.0 },
                   float input = 0.0f, float garbage = 0.0f)
    {
        const int channels = juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
        const int inputs = p.getTotalNumInputChannels();
        juce::AudioBuffer<float> buffer (channels, block);
        juce::MidiBuffer midi;
        Channels out ((size_t) channels);
        const int total = (int) (seconds * rate);
        for (int start = 0; start < total; start += block)
        {
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (ch, i, ch < inputs ? input * (float) std::sin (0.13 * (start + i)) : garbage);
            midi.clear();
            for (double t : notes)
                if (const int at = (int) (t * rate) - start; at >= 0 && at < block)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), at);
            p.processBlock (buffer, midi);
            for (int ch = 0; ch < channels; ++ch)
                out[(size_t) ch].insert (out[(size_t) ch].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + block);
        }
        return out;
    }

    float peakOf (const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
    {
        float m = 0.0f;
        for (size_t i = from; i < juce::jmin (to, x.size()); ++i)
            m = std::max (m, std::abs (x[i]));
        return m;
    }

    double dB (float x) { return 20.0 * std::log10 (x); }

    // Zero crossings per second over [from, to), halved: the frequency of a tone.
    double crossingHz (const std::vector<float>& x, double fromSeconds, double toSeconds)
    {
        const auto from = (size_t) (fromSeconds * rate), to = (size_t) (toSeconds * rate);
        int crossings = 0;
        for (size_t i = from + 1; i < to; ++i)
            crossings += (x[i - 1] < 0.0f) != (x[i] < 0.0f);
        return crossings * 0.5 / (toSeconds - fromSeconds);
    }

    // Samples standing alone: above 0.01 while the eight samples on each side stay below a
    // twentieth of them. A tone, a kick or a noise burst never does that; a click train does.
    int isolatedSpikes (const std::vector<float>& x)
    {
        int spikes = 0;
        for (size_t i = 0; i < x.size(); ++i)
        {
            const float v = std::abs (x[i]);
            if (v <= 0.01f)
                continue;
            float around = 0.0f;
            for (size_t j = i >= 8 ? i - 8 : 0; j <= juce::jmin (x.size() - 1, i + 8); ++j)
                if (j != i)
                    around = std::max (around, std::abs (x[j]));
            spikes += around < v * 0.05f;
        }
        return spikes;
    }

    // A kick: the template's level on the main pair, both sides alike, and a pitch that falls
    // from the attack to the body.
    void expectTemplateKick (const Channels& c)
    {
        ASSERT_GE (c.size(), 2u);
        const float peak = peakOf (c[0]);
        EXPECT_GE (dB (peak), -6.0);
        EXPECT_LE (dB (peak), -1.0);
        EXPECT_NEAR (dB (peakOf (c[1])), dB (peak), 0.1);
        EXPECT_GT (crossingHz (c[0], 0.0, 0.025), 1.5 * crossingHz (c[0], 0.15, 0.3));
    }
}

// What Ardour does right after it makes an instance (it reads every value and sets it back, and
// hands back the state it was given) leaves the first launch's template kick in place, however
// soon it comes: the kick is there before the host can read anything.
TEST (HostLaunch, FirstLaunchPlaysTheTemplateKickWhateverTheHostEchoes)
{
    Vst3 host;
    LaunchFolder db;
    auto p = host.load();
    ASSERT_NE (p, nullptr);

    for (auto* param : p->getParameters())
        param->setValueNotifyingHost (param->getValue());
    const auto state = stateOf (*p);
    p->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (stateOf (*p) == state);

    expectTemplateKick (play (*p, 0.5));
}

// A project's state, or a program the host picks, replaces the template: the INIT program plays
// note 60 as a steady middle C.
TEST (HostLaunch, AProjectsStateOrProgramReplacesTheTemplate)
{
    Vst3 host;
    juce::MemoryBlock project;
    {
        LaunchFolder author (true, true);
        auto p = host.load();
        ASSERT_NE (p, nullptr);
        project = stateOf (*p);
    }

    for (const bool viaProgram : { false, true })
    {
        SCOPED_TRACE (viaProgram ? "program" : "state");
        LaunchFolder db;
        if (viaProgram)
        {
            // Program files of the INIT program, as a user keeps them in the program folder. The
            // second is picked: a host's program 0 is the one an instance reports before any.
            LaunchFolder other (true, true);
            Quorbel_AudioProcessor author;
            for (auto name : { "init 1.pgm", "init 2.pgm" })
                ASSERT_TRUE (presets::writePreset (author.getEngine(), db.root.getChildFile ("PRESETS/PGM").getChildFile (name), presetProgram));
        }
        auto p = host.load();
        ASSERT_NE (p, nullptr);
        if (viaProgram)
            p->setCurrentProgram (1);
        else
            p->setStateInformation (project.getData(), (int) project.getSize());

        const auto c = play (*p, 0.5);
        EXPECT_GT (peakOf (c[0]), 0.05f);
        EXPECT_NEAR (crossingHz (c[0], 0.05, 0.45), 261.63, 2.0);
    }
}

// Whatever the database folder holds, the instance plays: without the tree it creates it as the
// installer does and says so once in the log, or says in the log why it cannot. Four notes as
// Ardour plays them, and no block carries a lone spike on any channel.
TEST (HostLaunch, WithoutItsDatabaseTreeAnInstanceMakesTheTreeAndPlays)
{
    Vst3 host;
    enum class Folder { missing, onlyTheLog, cannotBeMade };
    for (const auto folder : { Folder::missing, Folder::onlyTheLog, Folder::cannotBeMade })
    {
        SCOPED_TRACE ((int) folder);
        LaunchFolder db (false);
        ScopedTempFolder privateTemp;
        ScopedEnv tmp ("TMPDIR", privateTemp.folder.getFullPathName());   // where a log goes without the folder
        std::unique_ptr<ScopedEnv> unusable;
        if (folder == Folder::onlyTheLog)
        {
            ASSERT_TRUE (db.root.createDirectory().wasOk());
            ASSERT_TRUE (db.root.getChildFile ("quorbel_log.txt").replaceWithText ("an earlier log\n"));
        }
        if (folder == Folder::cannotBeMade)
        {
            const auto file = db.temp.folder.getChildFile ("a file");
            ASSERT_TRUE (file.replaceWithText ("x"));
            unusable = std::make_unique<ScopedEnv> ("QUORBEL_DATABASE_PATH", file.getChildFile ("Quorbel").getFullPathName());
        }

        auto p = host.load();
        ASSERT_NE (p, nullptr);
        const auto c = play (*p, 2.0, { 0.0, 0.5, 1.0, 1.5 });
        expectTemplateKick (c);
        for (double t : { 0.5, 1.0, 1.5 })
            EXPECT_GT (peakOf (c[0], (size_t) (t * rate), (size_t) ((t + 0.05) * rate)), 0.25f) << "note at " << t << " s";
        for (size_t ch = 0; ch < c.size(); ++ch)
            EXPECT_EQ (isolatedSpikes (c[ch]), 0) << "channel " << ch;

        // Without the folder the log goes to the temporary folder.
        const auto log = LaunchFolder::linesOf ((folder == Folder::onlyTheLog ? db.root : privateTemp.folder).getChildFile ("quorbel_log.txt"));
        if (folder == Folder::cannotBeMade)
        {
            EXPECT_TRUE (log.joinIntoString ("\n").contains ("_Error cannot create the database folder tree in ")) << log.joinIntoString ("\n");
            continue;
        }
        EXPECT_TRUE (DatabaseInstaller::isComplete (db.root));
        EXPECT_TRUE (log.contains ("_Created the database folder tree in " + db.root.getFullPathName())) << log.joinIntoString ("\n");

        // The next instance finds the tree and says nothing of it (the log keeps the lines of
        // the instances before it, so only the lines written since count).
        p.reset();
        const int before = db.logLines().size();
        auto next = host.load();
        ASSERT_NE (next, nullptr);
        const auto lines = db.logLines();
        ASSERT_GT (lines.size(), before);
        for (int i = before; i < lines.size(); ++i)
            EXPECT_FALSE (lines[i].contains ("database folder tree")) << lines[i];
    }
}

// The layouts Ardour asks for: a stereo input and all six outputs when it makes the instance,
// the main pair alone once its strict-I/O track is connected, all six outputs on a track
// without strict I/O. Ardour sums output 1, 3, 5 to its left and 2, 4, 6 to its right. The main
// pair carries what the default layout gives, the per-sound outputs stay silent (every sound is
// on the main pair), the input is never heard, and memory the host leaves in the buffer never
// comes back out.
TEST (HostLaunch, ArdoursBusLayoutsCarryTheMixOnTheMainPairAlone)
{
    Vst3 host;
    LaunchFolder db (true, true);
    Channels reference;
    {
        auto p = host.load();
        ASSERT_NE (p, nullptr);
        reference = play (*p, 0.5);
        ASSERT_GT (peakOf (reference[0]), 0.05f);
    }

    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo(), off = juce::AudioChannelSet::disabled();
    struct Case { const char* name; juce::AudioChannelSet input, perSound; };
    const Case cases[] = {
        { "at creation", stereo, mono },
        { "strict I/O", off, off },
        { "without strict I/O", off, mono },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = host.load();
        ASSERT_NE (p, nullptr);
        p->releaseResources();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (stereo);
        for (int s = 0; s < 4; ++s)
            layout.outputBuses.add (c.perSound);
        ASSERT_TRUE (p->setBusesLayout (layout));
        p->prepareToPlay (rate, block);

        const auto out = play (*p, 0.5, { 0.0 }, 0.5f, 1.0e20f);
        ASSERT_EQ (out.size(), (size_t) juce::jmax (p->getTotalNumInputChannels(), p->getTotalNumOutputChannels()));
        for (size_t ch = 0; ch < 2; ++ch)
        {
            float difference = 0.0f;
            for (size_t i = 0; i < out[ch].size(); ++i)
                difference = std::max (difference, std::abs (out[ch][i] - reference[ch][i]));
            EXPECT_LT (difference, 1.0e-4f) << "main channel " << ch;
        }
        for (size_t ch = 2; ch < out.size(); ++ch)
            EXPECT_EQ (peakOf (out[ch]), 0.0f) << "per-sound channel " << ch;

        std::vector<float> left (out[0].size()), right (out[0].size());
        for (size_t ch = 0; ch < out.size(); ++ch)
            for (size_t i = 0; i < left.size(); ++i)
                (ch % 2 == 0 ? left : right)[i] += out[ch][i];
        EXPECT_NEAR (dB (peakOf (left)), dB (peakOf (right)), 1.0);
        EXPECT_EQ (isolatedSpikes (left) + isolatedSpikes (right), 0);
    }
}
