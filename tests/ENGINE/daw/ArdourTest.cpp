// The built VST3 in a real host: Debian's Ardour, headless, on its dummy audio backend. A session
// is made with Ardour's Lua interpreter (a MIDI track with QUORBEL and four notes), reopened,
// saved again and rendered: the track's output, the pair the master bus sums, bounced offline by
// Ardour. (Ardour 7's own export, ardour7-export -b float or its Lua export, corrupts its heap
// in about one run of five as it finishes, with Ardour's own synth as well, and then dies or
// leaves the file unfinished; its bounce does not.) The instrument meets Ardour as a new user's
// would: the bundle copied into ~/.vst3 by hand, a first launch, and a database folder that holds
// only a log. HOME, the XDG folders and the instrument's paths point into a temporary folder; the
// user's own ~/.vst3 and settings are never touched.
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <map>

#include "TestEnvironment.h"

namespace ardour_test
{
    constexpr double rate = 48000.0;
    const char* const sessionName = "quorbel";

    // Ardour's programs, found from the package's file list: empty when it is not installed.
    struct ArdourTools
    {
        juce::String lua, scanner;

        ArdourTools()
        {
            juce::ChildProcess dpkg;
            if (! dpkg.start ("dpkg -L ardour", juce::ChildProcess::wantStdOut))
                return;
            juce::StringArray files;
            files.addLines (dpkg.readAllProcessOutput());
            for (const auto& f : files)
            {
                const auto name = juce::File (f).getFileName();
                if (f.startsWith ("/usr/bin/") && name.matchesWildcard ("ardour*-lua", false))
                    lua = f;
                else if (name == "ardour-vst3-scanner")
                    scanner = f;
            }
        }

        bool installed() const { return lua.isNotEmpty() && scanner.isNotEmpty(); }
    };

    struct Run
    {
        int exitCode = -1;
        juce::String output;
    };

    // Runs a program through the shell, which reports how it ended: JUCE's child process gives
    // 0 for a program that died of a signal.
    Run run (const juce::StringArray& command, int timeoutMs = 180000)
    {
        Run r;
        juce::StringArray quoted;
        for (const auto& arg : command)
            quoted.add (arg.quoted ('\''));
        juce::ChildProcess p;
        if (! p.start (juce::StringArray { "/bin/sh", "-c", quoted.joinIntoString (" ") + " 2>&1; echo \"exit status $?\"" },
                       juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        {
            r.output = "cannot start " + command.joinIntoString (" ");
            return r;
        }
        r.output = p.readAllProcessOutput();
        if (! p.waitForProcessToFinish (timeoutMs))
            p.kill();
        if (const auto at = r.output.lastIndexOf ("exit status "); at >= 0)
        {
            r.exitCode = r.output.substring (at + 12).getIntValue();
            r.output = r.output.substring (0, at);
        }
        return r;
    }

    // The <vst3> node of the instrument in a saved session: the state chunk and every value.
    struct SavedPlugin
    {
        juce::String chunk;
        std::map<juce::String, juce::String> values;
    };

    SavedPlugin savedPlugin (const juce::File& sessionFile)
    {
        SavedPlugin saved;
        const auto xml = juce::XmlDocument::parse (sessionFile);
        if (xml == nullptr)
            return saved;
        std::function<void (const juce::XmlElement&)> find = [&] (const juce::XmlElement& e)
        {
            if (e.hasTagName ("Processor") && e.getStringAttribute ("name") == "QUORBEL")
                if (auto* node = e.getChildByName ("vst3"))
                {
                    if (auto* chunk = node->getChildByName ("chunk"))
                        saved.chunk = chunk->getAllSubText().trim();
                    for (auto* port : node->getChildWithTagNameIterator ("Port"))
                        saved.values[port->getStringAttribute ("id")] = port->getStringAttribute ("value");
                }
            for (auto* child : e.getChildIterator())
                find (*child);
        };
        find (*xml);
        return saved;
    }

    float peakOf (const float* x, int from, int to)
    {
        float m = 0.0f;
        for (int i = from; i < to; ++i)
            m = std::max (m, std::abs (x[i]));
        return m;
    }

    double dB (float x) { return 20.0 * std::log10 (x); }

    // Zero crossings per second over [from, to) seconds, halved: the frequency of a tone.
    double crossingHz (const float* x, double fromSeconds, double toSeconds)
    {
        int crossings = 0;
        for (int i = (int) (fromSeconds * rate) + 1; i < (int) (toSeconds * rate); ++i)
            crossings += (x[i - 1] < 0.0f) != (x[i] < 0.0f);
        return crossings * 0.5 / (toSeconds - fromSeconds);
    }

    // Samples standing alone: above 0.01 while the eight samples on each side stay below a
    // twentieth of them.
    int isolatedSpikes (const float* x, int n)
    {
        int spikes = 0;
        for (int i = 0; i < n; ++i)
        {
            const float v = std::abs (x[i]);
            if (v <= 0.01f)
                continue;
            float around = 0.0f;
            for (int j = juce::jmax (0, i - 8); j <= juce::jmin (n - 1, i + 8); ++j)
                if (j != i)
                    around = std::max (around, std::abs (x[j]));
            spikes += around < v * 0.05f;
        }
        return spikes;
    }

    // Everything Ardour made, once for all the tests of the program.
    struct Ardour : ::testing::Test
    {
        static inline ArdourTools tools;
        static inline std::unique_ptr<ScopedTempFolder> temp;
        static inline std::vector<std::unique_ptr<ScopedEnv>> environment;
        static inline juce::File sessionFolder, database;
        static inline juce::AudioBuffer<float> render;
        static inline juce::String failure;

        static void SetUpTestSuite()
        {
            if (! tools.installed())
                return;
            temp = std::make_unique<ScopedTempFolder>();
            const auto home = temp->folder.getChildFile ("home");
            database = temp->folder.getChildFile ("database");
            sessionFolder = temp->folder.getChildFile ("session");
            for (auto [name, path] : { std::pair { "HOME", home }, { "XDG_CONFIG_HOME", home.getChildFile (".config") },
                                       { "XDG_CACHE_HOME", home.getChildFile (".cache") }, { "XDG_DATA_HOME", home.getChildFile (".local/share") },
                                       { "QUORBEL_DATABASE_PATH", database }, { "QUORBEL_SETTINGS_FILE", temp->folder.getChildFile ("quorbel.settings") },
                                       { "QUORBEL_DAW_SESSION", sessionFolder } })
                environment.push_back (std::make_unique<ScopedEnv> (name, path.getFullPathName()));
            environment.push_back (std::make_unique<ScopedEnv> ("QUORBEL_DAW_NAME", sessionName));
            failure = prepare (home);
        }

        static void TearDownTestSuite()
        {
            environment.clear();
            temp.reset();
        }

        // Returns what went wrong, or nothing.
        static juce::String prepare (const juce::File& home)
        {
            // A database folder holding only the log of an earlier run.
            if (! database.createDirectory() || ! database.getChildFile ("quorbel_log.txt").replaceWithText ("an earlier log\n"))
                return "cannot write the database folder";

            // One DSP thread: with several, Ardour 7's graph on the dummy backend now and then
            // hands the master bus a buffer before the track has written it (seen in exports with
            // its own synth too: silence, garbage or extra signal on a side for a whole render).
            const auto config = home.getChildFile (".config/ardour7/config");
            if (! config.getParentDirectory().createDirectory() || ! config.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ardour>\n  <Config>\n"
                                          "    <Option name=\"processor-usage\" value=\"1\"/>\n  </Config>\n</Ardour>\n"))
                return "cannot write Ardour's settings";

            // The bundle copied by hand. Ardour takes the scan cache only when it is newer than
            // the module in whole seconds: the copy is dated ten seconds back.
            const auto built = juce::File (QUORBEL_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
            const auto bundle = home.getChildFile (".vst3").getChildFile (built.getFileName());
            if (! bundle.getParentDirectory().createDirectory() || ! built.copyDirectoryTo (bundle))
                return "cannot copy the bundle";
            const auto past = juce::Time::getCurrentTime() - juce::RelativeTime::seconds (10);
            for (const auto& entry : juce::RangedDirectoryIterator (bundle, true, "*", juce::File::findFilesAndDirectories))
                entry.getFile().setLastModificationTime (past);

            const auto scanner = juce::File (tools.scanner);
            ScopedEnv libraries ("LD_LIBRARY_PATH", scanner.getParentDirectory().getFullPathName());
            if (const auto scan = run ({ tools.scanner, bundle.getFullPathName() }); scan.exitCode != 0)
                return "the VST3 scan failed (exit status " + juce::String (scan.exitCode) + "):\n" + scan.output;

            const auto data = juce::File (QUORBEL_TEST_DATA);
            if (const auto made = run ({ tools.lua, data.getChildFile ("make_session.lua").getFullPathName() });
                made.exitCode != 0 || ! made.output.contains ("saved"))
                return "the session was not made (exit status " + juce::String (made.exitCode) + "):\n" + made.output;

            const auto opened = run ({ tools.lua, data.getChildFile ("open_session.lua").getFullPathName() });
            juce::StringArray files;
            for (const auto& line : juce::StringArray::fromLines (opened.output))
                if (line.startsWith ("rendered "))
                    files.add (line.substring (9));
            if (opened.exitCode != 0 || ! opened.output.contains ("saved reopened") || files.size() != 2)
                return "the session did not reopen and render (exit status " + juce::String (opened.exitCode) + "):\n" + opened.output;

            // One mono file per side.
            juce::WavAudioFormat format;
            for (int ch = 0; ch < 2; ++ch)
            {
                std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (juce::File (files[ch]).createInputStream().release(), true));
                if (reader == nullptr || reader->numChannels != 1 || reader->sampleRate != rate)
                    return "not a 48 kHz mono WAV file: " + files[ch];
                if (ch == 0)
                    render.setSize (2, (int) reader->lengthInSamples);
                juce::AudioBuffer<float> side (1, render.getNumSamples());
                reader->read (&side, 0, render.getNumSamples(), 0, true, false);
                render.copyFrom (ch, 0, side, 0, 0, render.getNumSamples());
            }
            return {};
        }

        void SetUp() override
        {
            if (! tools.installed())
            {
                if (std::getenv ("CI") != nullptr)
                    FAIL() << "Ardour is not installed (scripts/install-deps.sh --with-ardour installs it)";
                GTEST_SKIP() << "Ardour is not installed (scripts/install-deps.sh --with-ardour installs it)";
            }
            ASSERT_TRUE (failure.isEmpty()) << failure;
        }
    };
}
using namespace ardour_test;

// The session was made by a first launch: its four notes play the template kick, its pitch
// falling from the attack to the body, at the template's level, each note as loud as the first.
TEST_F (Ardour, RendersTheTemplateKickOfAFirstLaunch)
{
    const float* left = render.getReadPointer (0);
    ASSERT_GE (render.getNumSamples(), (int) (4 * rate));
    const float peak = peakOf (left, 0, render.getNumSamples());
    EXPECT_GE (dB (peak), -6.0);
    EXPECT_LE (dB (peak), -1.0);
    EXPECT_GT (crossingHz (left, 0.0, 0.025), 1.5 * crossingHz (left, 0.15, 0.3));
    for (int note = 0; note < 4; ++note)
        EXPECT_NEAR (dB (peakOf (left, (int) (note * rate), (int) ((note + 0.1) * rate))), dB (peak), 1.0) << "note " << note;

    // The instrument made the database tree it did not find.
    EXPECT_TRUE (database.getChildFile ("PRESETS/PGM").isDirectory());
    EXPECT_TRUE (database.getChildFile ("SKIN/current.skin").existsAsFile());
}

// Left and right alike, and no lone spike on either side.
TEST_F (Ardour, RenderIsBalancedWithoutSpikes)
{
    const int n = render.getNumSamples();
    EXPECT_NEAR (dB (peakOf (render.getReadPointer (0), 0, n)), dB (peakOf (render.getReadPointer (1), 0, n)), 1.0);
    EXPECT_EQ (isolatedSpikes (render.getReadPointer (0), n), 0);
    EXPECT_EQ (isolatedSpikes (render.getReadPointer (1), n), 0);
}

// Reopened and saved again, the session holds the same state chunk, byte for byte, and the same
// value for every parameter.
TEST_F (Ardour, ReopenedSessionKeepsTheStateAndEveryValue)
{
    const auto saved = savedPlugin (sessionFolder.getChildFile (juce::String (sessionName) + ".ardour"));
    const auto reopened = savedPlugin (sessionFolder.getChildFile ("reopened.ardour"));
    ASSERT_TRUE (saved.chunk.isNotEmpty());
    ASSERT_GT (saved.values.size(), 1000u);
    EXPECT_TRUE (reopened.chunk == saved.chunk) << "the state chunk changed";
    EXPECT_EQ (reopened.values.size(), saved.values.size());
    juce::StringArray differing;
    for (const auto& [id, value] : saved.values)
        if (auto it = reopened.values.find (id); it == reopened.values.end() || it->second != value)
            differing.add ("parameter " + id + ": " + value + " saved, "
                           + (it == reopened.values.end() ? juce::String ("none") : it->second) + " reopened");
    EXPECT_TRUE (differing.isEmpty()) << differing.joinIntoString ("\n");
}
