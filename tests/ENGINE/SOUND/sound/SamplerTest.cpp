// The generators' sampler slots: WAV files loaded at 44.1 kHz within the frame limit, trimmed,
// reduced and normalised by the preferences, played at their pitch through the processor;
// bad files reported with what plays left as it was; folders stepped through; stored sounds and
// WAV presets loading their files, also when a recall comes from the audio thread.
#include <gtest/gtest.h>
#include "SoundTestRig.h"
#include "TestWavFiles.h"
#include "ENGINE/EngineRecords.h"
#include "FILES/PresetFiles.h"

#include <cmath>
#include <numeric>
#include <thread>

using namespace soundtest;

namespace
{
    std::vector<float> sine (double hz, double rate, int frames, float level = 0.5f, float offset = 0.0f)
    {
        std::vector<float> s ((size_t) frames);
        for (int i = 0; i < frames; ++i)
            s[(size_t) i] = offset + level * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate);
        return s;
    }

    juce::String logText (DataManager& e) { return e.appFolders.logFile.loadFileAsString(); }

    // WAV files named "*.heldwav" whose samples are read only once the test lets them: a load
    // can be caught in the middle of its file read.
    struct HeldWavFormat : juce::AudioFormat
    {
        juce::WaitableEvent reading, release;

        HeldWavFormat() : juce::AudioFormat ("held wav", ".heldwav") {}
        juce::Array<int> getPossibleSampleRates() override { return { 44100 }; }
        juce::Array<int> getPossibleBitDepths() override { return { 32 }; }
        bool canDoStereo() override { return true; }
        bool canDoMono() override { return true; }

        struct Reader : juce::AudioFormatReader
        {
            Reader (juce::AudioFormatReader* wav, HeldWavFormat& f) : juce::AudioFormatReader (nullptr, "held wav"), inner (wav), format (f)
            {
                sampleRate = inner->sampleRate;
                lengthInSamples = inner->lengthInSamples;
                numChannels = inner->numChannels;
                bitsPerSample = inner->bitsPerSample;
                usesFloatingPointData = inner->usesFloatingPointData;
            }
            bool readSamples (int* const* dest, int channels, int offset, juce::int64 start, int count) override
            {
                format.reading.signal();
                format.release.wait();
                return inner->readSamples (dest, channels, offset, start, count);
            }
            std::unique_ptr<juce::AudioFormatReader> inner;
            HeldWavFormat& format;
        };

        juce::AudioFormatReader* createReaderFor (juce::InputStream* in, bool deleteWhenDone) override
        {
            auto* wav = juce::WavAudioFormat().createReaderFor (in, deleteWhenDone);
            return wav != nullptr ? new Reader (wav, *this) : nullptr;
        }
        juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int, const juce::StringPairArray&, int) override
        {
            return nullptr;
        }
    };

    Generator& oscA (Rig& rig, int sound = 0) { return rig.e.sounds[sound].generators[0]; }

    // Sound 0 plays oscillator A as a sampler (kind 7) of its mono channel; B is off.
    void samplerSound (Rig& rig)
    {
        rig.set (0, oscId (1, 0), 0.0);
        rig.set (0, oscId (0, 1), 7.0);
        rig.set (0, oscId (0, 2), 0.0);
        rig.set (0, 41, 5.0);
    }

    // Sound 0 plays oscillator A as "A oneshot" of curve 4, drawn as a zigzag of eight teeth
    // over 0.1 s; B is off.
    void oneShotZigzag (Rig& rig)
    {
        rig.set (0, oscId (1, 0), 0.0);
        rig.set (0, 41, 5.0);
        rig.set (0, oscId (0, 1), 6.0);
        rig.set (0, oscId (0, 2), 5.0);
        std::vector<CurvePoint> zigzag;
        for (int k = 0; k <= 16; ++k)
            for (int third = 0; third < (k < 16 ? 3 : 1); ++third)
                zigzag.push_back ({ (float) (3 * k + third), k % 2 == 0 ? 0.1f : 0.9f });
        ASSERT_TRUE (rig.e.sounds[0].curves.find (4)->takeFittedPoints (zigzag, 4800.0));
    }

    // A copy of the slot's mono frames up to its length, to tell whether a load changed them.
    std::vector<float> monoFrames (const Generator& g)
    {
        const float* f = g.samplerSlot.frames (SamplerSlot::mono);
        return f == nullptr ? std::vector<float>() : std::vector<float> (f, f + g.samplerSlot.lengthFrames);
    }
}

TEST (Sampler, LoadsAtEveryRateWithinTheFrameLimit)
{
    TestWavFiles files;
    Rig rig;
    auto& g = oscA (rig);
    // Offset sines stay above the trimming threshold to the last frame.
    struct Case { double rate; int frames; bool loads; int length; };
    const Case cases[] = {
        { 44100.0, 881999, true, 881999 },
        { 44100.0, 882000, false, 0 },
        { 96000.0, 900000, false, 0 },           // would fit after conversion: the file's own length counts
        { 48000.0, 48000, true, 44100 },
        { 96000.0, 96000, true, 44100 },
        { 22050.0, 1000, true, 2000 },
    };
    for (const auto& c : cases)
    {
        const auto name = juce::String (c.rate) + "_" + juce::String (c.frames) + ".wav";
        const auto wav = files.write (name, { sine (100.0, c.rate, c.frames, 0.3f, 0.5f) }, c.rate);
        EXPECT_EQ (g.loadSamplerWav (wav.getFullPathName()), c.loads) << name;
        if (c.loads)
        {
            EXPECT_EQ (g.samplerSlot.lengthFrames, c.length) << name;
            EXPECT_EQ (g.samplerSlot.filePath, wav.getFullPathName());
            EXPECT_EQ (g.samplerSlot.displayLabel, wav.getFileNameWithoutExtension());
            // Normalised by default: the largest value is 1.
            const auto mono = monoFrames (g);
            float peak = 0.0f;
            for (float v : mono)
                peak = std::max (peak, std::abs (v));
            EXPECT_NEAR (peak, 1.0f, 1.0e-3f) << name;
        }
    }
    EXPECT_TRUE (logText (rig.e).contains ("File is too long..max allowed is: 882000 samples ~ 20.00 seconds at 44.1k"));
}

TEST (Sampler, PlaysAtItsPitchThroughTheProcessor)
{
    // A 441 Hz sine recorded at each rate plays 441 Hz at note 69 (A4 plays the file as it is),
    // at an output rate of 48 kHz.
    TestWavFiles files;
    for (double fileRate : { 44100.0, 48000.0, 96000.0 })
    {
        Rig rig (48000.0, 512);
        samplerSound (rig);
        const auto wav = files.write ("a" + juce::String ((int) fileRate) + ".wav", { sine (441.0, fileRate, (int) fileRate) }, fileRate);
        ASSERT_TRUE (oscA (rig).loadSamplerWav (wav.getFullPathName()));
        auto out = rig.play (24000);
        ASSERT_TRUE (allFinite (out));
        EXPECT_GT (peakOf (out, 2400, 24000), 0.1f) << fileRate;
        EXPECT_NEAR (measureFrequency (out, 48000.0, 2400, 24000), 441.0, 0.5) << fileRate;
    }
}

TEST (Sampler, BadFilesAreReportedAndKeepWhatPlays)
{
    // A file found but refused is logged and changes nothing that is heard or shown: the last
    // good file goes on playing under its name. Only the folder list moves onto the refused
    // file. A missing file keeps the frames and is shown as not found.
    TestWavFiles files;
    Rig rig (48000.0, 512);
    samplerSound (rig);
    auto& g = oscA (rig);
    const auto good = files.write ("good.wav", { sine (441.0, 44100.0, 44100) }, 44100.0);
    const auto heard = [&] { const auto out = rig.play (24000); return std::make_pair (peakOf (out, 2400, 24000), measureFrequency (out, 48000.0, 2400, 24000)); };

    // Not a sound file, a WAV cut inside its header, an empty file, one too long.
    const auto text = files.folder.getChildFile ("notes.wav");
    text.replaceWithText ("these are not samples");
    const auto cut = files.folder.getChildFile ("cut.wav");
    juce::MemoryBlock bytes;
    good.loadFileAsData (bytes);
    cut.replaceWithData (bytes.getData(), 30);
    const auto empty = files.folder.getChildFile ("empty.wav");
    empty.create();
    const auto tooLong = files.write ("long.wav", { std::vector<float> (882000, 0.5f) }, 44100.0);

    ASSERT_TRUE (g.loadSamplerWav (good.getFullPathName()));
    const auto frames = monoFrames (g);
    for (const auto& bad : { text, cut, empty, tooLong })
    {
        EXPECT_FALSE (g.loadSamplerWav (bad.getFullPathName())) << bad.getFileName();
        const auto& slot = g.samplerSlot;
        EXPECT_TRUE (slot.loaded) << bad.getFileName();
        EXPECT_EQ (slot.filePath, good.getFullPathName()) << bad.getFileName();
        EXPECT_EQ (slot.displayLabel, "good") << bad.getFileName();
        EXPECT_EQ (monoFrames (g), frames) << bad.getFileName();
        ASSERT_TRUE (juce::isPositiveAndBelow (slot.fileIndex, slot.folderFiles.size())) << bad.getFileName();
        EXPECT_EQ (slot.folderFiles[slot.fileIndex], bad) << bad.getFileName();
        const auto [peak, hz] = heard();
        EXPECT_GT (peak, 0.1f) << bad.getFileName();
        EXPECT_NEAR (hz, 441.0, 0.5) << bad.getFileName();
        EXPECT_TRUE (logText (rig.e).contains ("Sampler: " + bad.getFullPathName())) << bad.getFileName();
    }

    // A missing file: not loaded, its name shown as not found, the frames kept and logged.
    const auto missing = files.folder.getChildFile ("gone.wav").getFullPathName();
    EXPECT_FALSE (g.loadSamplerWav (missing));
    EXPECT_FALSE (g.samplerSlot.loaded);
    EXPECT_EQ (g.samplerSlot.displayLabel, "-not found-gone");
    EXPECT_EQ (monoFrames (g), frames);
    EXPECT_TRUE (logText (rig.e).contains ("Sampler: file not found: " + missing));
}

TEST (Sampler, SteppingPassesRefusedFilesAndFolders)
{
    // root/a: 1 (441 Hz), root/b: only a file that is no WAV, root/c: 3 (882 Hz). Stepping
    // onto the refused file keeps what plays and its name; the next step goes on past it,
    // into the next folder or back into the previous one.
    TestWavFiles files;
    const auto root = files.folder.getChildFile ("root");
    for (auto sub : { "a", "b", "c" })
        root.getChildFile (sub).createDirectory();
    const auto one = files.write ("root/a/1.wav", { sine (441.0, 44100.0, 44100) }, 44100.0);
    root.getChildFile ("b/bad.wav").replaceWithText ("not samples");
    const auto three = files.write ("root/c/3.wav", { sine (882.0, 44100.0, 44100) }, 44100.0);

    Rig rig (48000.0, 512);
    samplerSound (rig);
    auto& g = oscA (rig);
    ASSERT_TRUE (g.loadSamplerWav (one.getFullPathName()));
    const auto step = [&] (bool next)
    {
        next ? g.nextSamplerWav() : g.previousSamplerWav();
        const auto out = rig.play (24000);
        return std::make_pair (g.samplerSlot.displayLabel, measureFrequency (out, 48000.0, 2400, 24000));
    };
    const struct { bool next; const char* label; double hz; } steps[] = {
        { true, "1", 441.0 },       // onto b/bad.wav: refused
        { true, "3", 882.0 },       // past it into c
        { false, "3", 882.0 },      // back onto b/bad.wav: refused
        { false, "1", 441.0 },      // past it back into a
    };
    for (size_t i = 0; i < std::size (steps); ++i)
    {
        const auto [label, hz] = step (steps[i].next);
        EXPECT_EQ (label, steps[i].label) << i;
        EXPECT_NEAR (hz, steps[i].hz, 1.0) << i;
        EXPECT_TRUE (g.samplerSlot.loaded) << i;
    }
}

TEST (Sampler, PlaysItsRangeAndLoopWhereTheyAreShown)
{
    // Two seconds at 44.1 kHz: 882 Hz, but 441 Hz over 0.6..0.8 of the file.
    TestWavFiles files;
    constexpr int frames = 88200;
    auto tone = sine (882.0, 44100.0, frames);
    const auto low = sine (441.0, 44100.0, frames);
    std::copy (low.begin() + (long) (0.6 * frames), low.begin() + (long) (0.8 * frames), tone.begin() + (long) (0.6 * frames));
    const auto wav = files.write ("regions.wav", { tone }, 44100.0);
    constexpr int inPoint = 8, outPoint = 9, loopIn = 77, loopOn = 78, loopOut = 79;
    constexpr int second = 48000;

    // Out point 0.5: the first second plays, the second half of the file is never heard.
    {
        Rig rig (48000.0, 512);
        samplerSound (rig);
        ASSERT_TRUE (oscA (rig).loadSamplerWav (wav.getFullPathName()));
        rig.set (0, oscId (0, outPoint), 0.5);
        const auto out = rig.play (3 * second / 2);
        EXPECT_GT (peakOf (out, 4800, 43200), 0.1f);
        EXPECT_NEAR (measureFrequency (out, 48000.0, 4800, 43200), 882.0, 2.0);
        EXPECT_LT (peakOf (out, 50000, out.size()), 1.0e-3f);
    }

    // Play range 0.5..1 and loop 0.6..0.8 of the file: the loop plays 0.6..0.8, at 441 Hz.
    {
        Rig rig (48000.0, 512);
        samplerSound (rig);
        ASSERT_TRUE (oscA (rig).loadSamplerWav (wav.getFullPathName()));
        rig.set (0, oscId (0, inPoint), 0.5);
        rig.set (0, oscId (0, loopIn), 0.6);
        rig.set (0, oscId (0, loopOut), 0.8);
        rig.set (0, oscId (0, loopOn), 1.0);
        const auto out = rig.play (3 * second);
        EXPECT_GT (peakOf (out, 5 * second / 2, out.size()), 0.1f);
        EXPECT_NEAR (measureFrequency (out, 48000.0, 3 * second / 2, out.size()), 441.0, 10.0);
    }
}

TEST (Sampler, ABezierOneShotLoopsPastItsLoopOut)
{
    // Oscillator A plays curve 4, a zigzag of eight teeth over 0.1 s, once ("A oneshot"); with
    // the loop on it keeps playing 0.33..0.66 of the curve instead of holding its last value.
    Rig rig (48000.0, 512);
    oneShotZigzag (rig);
    if (::testing::Test::HasFatalFailure())
        return;

    const auto swing = [&] (bool loop)
    {
        rig.set (0, oscId (0, 78), loop ? 1.0 : 0.0);
        const auto out = rig.play (24000);
        const auto range = juce::FloatVectorOperations::findMinAndMax (out.data() + 14400, 9600);
        return range.getEnd() - range.getStart();
    };
    const float held = swing (false), looped = swing (true);
    EXPECT_GT (looped, 0.3f);
    EXPECT_GT (looped, 20.0f * held);
}

TEST (Sampler, ABezierOneShotPlaysItsCurveOnceOverTheCurvesLength)
{
    // Curve 4, eight teeth over 0.1 s, played once ("A oneshot"): 80 Hz for 0.1 s, then its
    // last value held. The shape stretches it: at shape 1 it plays at half speed, over 0.2 s.
    struct Case { double shape, hz; int end; };
    for (const auto& c : { Case { 0.0, 80.0, 4800 }, Case { 1.0, 40.0, 9600 } })
    {
        Rig rig (48000.0, 512);
        oneShotZigzag (rig);
        if (::testing::Test::HasFatalFailure())
            return;
        rig.set (0, oscId (0, 6), c.shape);

        const auto out = rig.play (24000);
        EXPECT_NEAR (measureFrequency (out, 48000.0, 0, (size_t) c.end), c.hz, 0.05 * c.hz) << c.shape;
        const auto swing = [&out] (int from, int to)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (out.data() + from, to - from);
            return range.getEnd() - range.getStart();
        };
        const float playing = swing (0, c.end), held = swing (c.end + 960, 24000);
        EXPECT_GT (playing, 0.3f) << c.shape;
        EXPECT_LT (held, 0.05f * playing) << c.shape;
    }
}

TEST (Sampler, TrimsReducesAndNormalisesByThePreferences)
{
    TestWavFiles files;
    Rig rig;
    auto& g = oscA (rig);
    auto& prefs = rig.e.appFolders.prefs;

    // Identical channels: the mono mix is one channel with the stereo reduction, twice it without.
    auto tail = sine (300.0, 44100.0, 5000, 0.25f);
    std::fill (tail.end() - 1000, tail.end(), 0.0005f);                  // 1,000 frames below 0.001
    const auto stereo = files.write ("stereo.wav", { tail, tail }, 44100.0);
    struct Case { bool reduce, normalise; float monoPeak, leftPeak; };
    const Case cases[] = { { true, false, 0.25f, 0.25f }, { false, false, 0.5f, 0.25f }, { false, true, 1.0f, 0.5f } };
    for (const auto& c : cases)
    {
        prefs.samplerStereoReduceVol = c.reduce;
        prefs.samplerNormalize = c.normalise;
        ASSERT_TRUE (g.loadSamplerWav (stereo.getFullPathName()));
        EXPECT_LE (g.samplerSlot.lengthFrames, 4000);
        EXPECT_GT (g.samplerSlot.lengthFrames, 3990);
        const float* mono = g.samplerSlot.frames (SamplerSlot::mono);
        const float* left = g.samplerSlot.frames (SamplerSlot::left);
        const float* right = g.samplerSlot.frames (SamplerSlot::right);
        float monoPeak = 0.0f, leftPeak = 0.0f;
        for (int i = 0; i < SamplerSlot::maxFrames; ++i)
        {
            monoPeak = std::max (monoPeak, std::abs (mono[i]));
            leftPeak = std::max (leftPeak, std::abs (left[i]));
            ASSERT_EQ (left[i], right[i]) << i;
        }
        EXPECT_NEAR (monoPeak, c.monoPeak, 1.0e-3f) << c.reduce << c.normalise;
        EXPECT_NEAR (leftPeak, c.leftPeak, 1.0e-3f) << c.reduce << c.normalise;
        EXPECT_EQ (mono[g.samplerSlot.lengthFrames + 10], 0.0f);          // the trimmed tail is gone
    }

    // A file silent throughout keeps its length and stays undivided.
    prefs.samplerNormalize = true;
    const auto silent = files.write ("silent.wav", { std::vector<float> (3000, 0.0f) }, 44100.0);
    ASSERT_TRUE (g.loadSamplerWav (silent.getFullPathName()));
    EXPECT_EQ (g.samplerSlot.lengthFrames, 3000);
    EXPECT_EQ (juce::FloatVectorOperations::findMaximum (g.samplerSlot.frames (SamplerSlot::mono), 3000), 0.0f);

    // The play range: a start past the end becomes the whole sample.
    g.samplerSlot.startFraction = 0.6f;
    g.samplerSlot.endFraction = 0.4f;
    g.updateSampleRange();
    EXPECT_EQ (g.samplerSlot.startFraction, 0.0f);
    EXPECT_EQ (g.samplerSlot.endFraction, 1.0f);
    EXPECT_EQ (g.samplerSlot.endPosition, 3000.0);
}

TEST (Sampler, TheWavetableKindReadsTheFileAsItsBank)
{
    TestWavFiles files;
    Rig rig;
    rig.set (0, oscId (0, 1), 2.0);
    auto& g = oscA (rig);
    for (auto [frames, count] : { std::pair { 10000, 4 }, { 1000, 1 } })
    {
        const auto wav = files.write ("table" + juce::String (frames) + ".wav", { sine (441.0, 44100.0, frames, 0.5f, 0.3f) }, 44100.0);
        ASSERT_TRUE (g.loadSamplerWav (wav.getFullPathName()));
        const auto& bank = g.wave.bank;
        EXPECT_TRUE (bank.ready.load());
        EXPECT_EQ (bank.frameCount, count) << frames;
        const float* mono = g.samplerSlot.frames (SamplerSlot::mono);
        const float* data = g.generationTable.get();
        ASSERT_NE (data, nullptr);
        for (int i : { 0, 100, 2047, 2048, 5000 })
            EXPECT_FLOAT_EQ (data[i], (mono[i] + 1.0f) * 0.5f) << i;
    }
}

TEST (Sampler, StepsThroughFilesAndFolders)
{
    // root/a: 1, 2 (and a link back to root), root/b: 3, root/c: none, root/d: 4.WAV.
    TestWavFiles files;
    const auto root = files.folder.getChildFile ("root");
    const auto tone = sine (200.0, 44100.0, 441, 0.5f, 0.2f);
    for (auto path : { "a/1.wav", "a/2.wav", "b/3.wav", "d/4.WAV" })
    {
        root.getChildFile (path).getParentDirectory().createDirectory();
        files.write (juce::String ("root/") + path, { tone }, 44100.0);
    }
    root.getChildFile ("c").createDirectory();
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("a/loop"), true));

    Rig rig;
    rig.set (0, oscId (0, 1), 7.0);
    auto& g = oscA (rig);
    ASSERT_TRUE (g.loadSamplerWav (root.getChildFile ("a/1.wav").getFullPathName()));
    EXPECT_EQ (g.samplerSlot.fileIndex, 0);

    const auto labelAfter = [&] (bool next) { next ? g.nextSamplerWav() : g.previousSamplerWav(); return g.samplerSlot.displayLabel; };
    EXPECT_EQ (labelAfter (true), "2");
    EXPECT_EQ (labelAfter (true), "3");      // past the folder's last file: the next folder with WAVs
    EXPECT_EQ (labelAfter (true), "4");      // c holds none
    EXPECT_EQ (labelAfter (true), "4");      // nothing after d: nothing changes
    EXPECT_EQ (g.samplerSlot.filePath, root.getChildFile ("d/4.WAV").getFullPathName());
    EXPECT_EQ (labelAfter (false), "4");     // back from past the end: the last file again
    EXPECT_EQ (labelAfter (false), "3");     // before d's first file: the nearest earlier folder
    EXPECT_EQ (labelAfter (false), "2");
    EXPECT_EQ (labelAfter (false), "1");
    EXPECT_EQ (labelAfter (false), "1");     // nothing before a, root holds no WAV
    EXPECT_TRUE (g.samplerSlot.loaded);

    // Through the oscillator's previous and next parameters, as the page presses them (from
    // before the first file, next comes to the first one again).
    const auto press = [&] (int offset)
    {
        rig.e.soundParamValues[0][oscId (0, offset)] = 1.0f;
        rig.e.applyParameter (0, oscId (0, offset), true, 0.0, false, true);
        return g.samplerSlot.displayLabel;
    };
    EXPECT_EQ (press (5), "1");
    EXPECT_EQ (press (5), "2");
    EXPECT_EQ (press (4), "1");

    // An empty folder list with no file to rescan from says so.
    Rig fresh;
    fresh.set (0, oscId (0, 1), 7.0);
    oscA (fresh).nextSamplerWav();
    EXPECT_EQ (oscA (fresh).samplerSlot.displayLabel, "-not found-clic to load");
}

// A sample library linked into the folders walked: stepping goes on into it, a stored sample
// found only there is found, and a link back up the branch (a loop) is not entered.
TEST (Sampler, LinkedFoldersAreWalkedWithoutLooping)
{
    // root/a: 1 and a link back to root; root/lib: a link to library, whose folder e holds 5
    // and a link back to library.
    TestWavFiles files;
    const auto root = files.folder.getChildFile ("root"), library = files.folder.getChildFile ("library");
    const auto tone = sine (200.0, 44100.0, 441, 0.5f, 0.2f);
    for (auto path : { "root/a/1.wav", "library/e/5.wav", "library/e/linked_only_kick.wav" })
    {
        files.folder.getChildFile (path).getParentDirectory().createDirectory();
        files.write (path, { tone }, 44100.0);
    }
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("a/loop"), true));
    ASSERT_TRUE (library.createSymbolicLink (root.getChildFile ("lib"), true));
    ASSERT_TRUE (library.createSymbolicLink (library.getChildFile ("e/back"), true));

    Rig rig;
    rig.set (0, oscId (0, 1), 7.0);
    auto& g = oscA (rig);
    ASSERT_TRUE (g.loadSamplerWav (root.getChildFile ("a/1.wav").getFullPathName()));
    g.nextSamplerWav();
    EXPECT_EQ (g.samplerSlot.displayLabel, "5") << "past a's last file: the linked library's folder";
    EXPECT_EQ (g.samplerSlot.filePath, root.getChildFile ("lib/e/5.wav").getFullPathName());
    g.nextSamplerWav();
    g.nextSamplerWav();
    EXPECT_EQ (g.samplerSlot.displayLabel, "linked_only_kick");
    g.nextSamplerWav();
    EXPECT_EQ (g.samplerSlot.displayLabel, "linked_only_kick") << "nothing after e: the link back is not entered";

    // A sound naming a sample found only in a library linked into the WAV folder.
    auto& e = rig.e;
    const auto link = e.appFolders.wavFolder.getChildFile ("sampler_test_linked_library");
    link.deleteFile();
    ASSERT_TRUE (library.createSymbolicLink (link, true));
    auto record = std::make_unique<quorbel::records::SoundRecord>();
    quorbel::records::storeSound (e, *record, 0);
    std::memset (record->samplePathA, 0, sizeof (record->samplePathA));
    juce::String ("C:\\elsewhere\\linked_only_kick.wav").copyToUTF8 (record->samplePathA, sizeof (record->samplePathA));
    Rig target;
    target.set (0, oscId (0, 1), 7.0);
    quorbel::records::applySound (target.e, *record, 0, false, false, true);
    const auto& slot = oscA (target).samplerSlot;
    EXPECT_TRUE (slot.loaded);
    EXPECT_EQ (slot.filePath, link.getChildFile ("e/linked_only_kick.wav").getFullPathName());
    link.deleteFile();
}

TEST (Sampler, StoredPathsAreFoundAgainOnThisSystem)
{
    // A sample below the database folder, named by paths written elsewhere.
    Rig rig;
    rig.set (0, oscId (0, 1), 7.0);
    auto& e = rig.e;
    const auto folder = e.appFolders.wavFolder.getChildFile ("sampler_test_kits");
    folder.createDirectory();
    TestWavFiles files;
    const auto made = files.write ("kit_kick.wav", { sine (60.0, 44100.0, 4410, 0.5f, 0.2f) }, 44100.0);
    const auto kick = folder.getChildFile ("kit_kick.wav");
    ASSERT_TRUE (made.copyFileTo (kick));

    auto record = std::make_unique<quorbel::records::SoundRecord>();
    quorbel::records::storeSound (e, *record, 0);
    const juce::String stored[] = {
        "C:\\Users\\someone\\Documents\\QUORBEL\\WAV\\sampler_test_kits\\kit_kick.wav",   // another machine
        "WAV\\sampler_test_kits\\kit_kick.wav",                                         // relative, Windows separators
        kick.getFullPathName(),
    };
    for (const auto& path : stored)
    {
        Rig target;
        target.set (0, oscId (0, 1), 7.0);
        std::memset (record->samplePathA, 0, sizeof (record->samplePathA));
        path.copyToUTF8 (record->samplePathA, sizeof (record->samplePathA));
        quorbel::records::applySound (target.e, *record, 0, false, false, true);
        const auto& slot = oscA (target).samplerSlot;
        EXPECT_TRUE (slot.loaded) << path;
        EXPECT_EQ (slot.filePath, kick.getFullPathName()) << path;
        EXPECT_EQ (slot.lengthFrames, 4410) << path;
        EXPECT_EQ (slot.storedPath, path) << "the generator keeps the path as stored";
    }

    // A name found nowhere: not loaded, the stored text shown as not found.
    Rig target;
    target.set (0, oscId (0, 1), 7.0);
    std::memset (record->samplePathA, 0, sizeof (record->samplePathA));
    juce::String ("D:\\elsewhere\\nowhere.wav").copyToUTF8 (record->samplePathA, sizeof (record->samplePathA));
    quorbel::records::applySound (target.e, *record, 0, false, false, true);
    EXPECT_FALSE (oscA (target).samplerSlot.loaded);
    EXPECT_EQ (oscA (target).samplerSlot.displayLabel, "-not found-D:\\elsewhere\\nowhere.wav");
    EXPECT_EQ (oscA (target).samplerSlot.storedPath, "D:\\elsewhere\\nowhere.wav");
    EXPECT_FALSE (oscA (target).samplerSlot.hasFrames());
    folder.deleteRecursively();
}

TEST (Sampler, ASoundPresetNamingASamplePlaysTheSameInAFreshProcessor)
{
    TestWavFiles files;
    const auto wav = files.write ("body.wav", { sine (150.0, 48000.0, 24000, 0.6f) }, 48000.0);
    const auto preset = files.folder.getChildFile ("with_sample.snp");

    Rig source;
    samplerSound (source);
    ASSERT_TRUE (oscA (source).loadSamplerWav (wav.getFullPathName()));
    ASSERT_TRUE (presets::writePreset (source.e, preset, presetSound));
    const auto heard = source.play (12000);

    Rig target;
    ASSERT_TRUE (presets::readPreset (target.e, preset, presetSound, false, -1, false));
    EXPECT_TRUE (oscA (target).samplerSlot.loaded);
    const auto replayed = target.play (12000);
    ASSERT_EQ (heard.size(), replayed.size());
    EXPECT_GT (peakOf (heard, 0, heard.size()), 0.1f);
    // A recalled sound starts its smoothers a little apart from one edited live (well below
    // 1e-2); a missing or different sample would be heard at full level.
    for (size_t i = 0; i < heard.size(); ++i)
        ASSERT_NEAR (heard[i], replayed[i], 1.0e-2f) << i;
}

TEST (Sampler, AWavPresetLoadsIntoTheChosenOscillator)
{
    TestWavFiles files;
    const auto wav = files.write ("drop.wav", { sine (90.0, 44100.0, 2000, 0.5f, 0.1f) }, 44100.0);
    Rig rig;
    auto& b = rig.e.sounds[0].generators[1];
    b.flag = false;
    EXPECT_TRUE (presets::readPreset (rig.e, wav, presetWav, false, 1, false));
    EXPECT_TRUE (b.samplerSlot.loaded);
    EXPECT_EQ (b.samplerSlot.lengthFrames, 2000);
    EXPECT_TRUE (b.flag);
    EXPECT_FALSE (oscA (rig).samplerSlot.hasFrames());

    // -1 is oscillator A; a file that is no WAV is refused.
    EXPECT_TRUE (presets::readPreset (rig.e, wav, presetWav, false, -1, false));
    EXPECT_TRUE (oscA (rig).samplerSlot.loaded);
    // B keeps the file it plays.
    const auto text = files.folder.getChildFile ("readme.wav");
    text.replaceWithText ("text");
    EXPECT_FALSE (presets::readPreset (rig.e, text, presetWav, false, 1, false));
    EXPECT_TRUE (b.samplerSlot.loaded);
    EXPECT_EQ (b.samplerSlot.lengthFrames, 2000);
    EXPECT_EQ (b.samplerSlot.filePath, wav.getFullPathName());
    EXPECT_EQ (b.samplerSlot.displayLabel, "drop");
}

TEST (Sampler, ARecallOnTheAudioThreadLeavesTheFileToTheLoader)
{
    // A MIDI program change recalls sounds inside a block: the file is read by the loader,
    // and the block goes on with what was loaded.
    TestWavFiles files;
    const auto first = files.write ("first.wav", { sine (100.0, 44100.0, 1000, 0.5f, 0.2f) }, 44100.0);
    const auto second = files.write ("second.wav", { sine (100.0, 44100.0, 3000, 0.5f, 0.2f) }, 44100.0);
    Rig rig;
    rig.set (0, oscId (0, 1), 7.0);
    auto& slot = oscA (rig).samplerSlot;
    ASSERT_TRUE (oscA (rig).loadSamplerWav (first.getFullPathName()));
    rig.e.samplerServices.loader.stop();             // the test takes the requests itself

    auto record = std::make_unique<quorbel::records::SoundRecord>();
    quorbel::records::storeSound (rig.e, *record, 0);
    std::memset (record->samplePathA, 0, sizeof (record->samplePathA));
    second.getFullPathName().copyToUTF8 (record->samplePathA, sizeof (record->samplePathA));

    ASSERT_TRUE (rig.e.stateGate.enterBlock());
    quorbel::records::applySound (rig.e, *record, 0, false, false, true);
    EXPECT_EQ (slot.lengthFrames, 1000);
    EXPECT_TRUE (rig.e.samplerServices.loader.hasPending());
    rig.e.stateGate.leaveBlock();

    EXPECT_EQ (rig.e.samplerServices.loader.runPending(), 2);     // both oscillators' paths
    EXPECT_EQ (slot.filePath, second.getFullPathName());
    EXPECT_EQ (slot.storedPath, second.getFullPathName());
    EXPECT_EQ (slot.lengthFrames, 3000);
    EXPECT_FALSE (rig.e.samplerServices.loader.hasPending());
}

TEST (Sampler, ASoundNamingASampleLoadsWhileTheOtherSoundsPlay)
{
    // Sound 0's record names a sample; while its file is being read, sound 1 goes on playing
    // the note it holds and takes a new one. Only the copy of the record may silence a block.
    TestWavFiles files;
    const auto wav = files.write ("slow.wav", { sine (100.0, 44100.0, 4410, 0.5f, 0.2f) }, 44100.0);
    const auto held = files.folder.getChildFile ("slow.heldwav");
    ASSERT_TRUE (wav.copyFileTo (held));
    Rig rig (44100.0, 256);
    auto* format = new HeldWavFormat();
    rig.e.audioFormats.registerFormat (format, false);
    rig.set (1, 0, 1.0);

    auto record = std::make_unique<quorbel::records::SoundRecord>();
    quorbel::records::storeSound (rig.e, *record, 0);
    record->params[oscId (0, 1)] = (float) rig.e.soundParams[oscId (0, 1)].toNormalised (7.0);
    held.getFullPathName().copyToUTF8 (record->samplePathA, sizeof (record->samplePathA));

    const auto block = [&rig] (juce::MidiBuffer midi)
    {
        juce::AudioBuffer<float> buffer (6, 256);
        buffer.clear();
        rig.processor->processBlock (buffer, midi);
        return buffer.getMagnitude (0, 0, 256);
    };
    juce::MidiBuffer first;
    first.addEvent (juce::MidiMessage::noteOn (2, 69, (juce::uint8) 127), 0);
    block (first);

    // The audio thread: blocks while the file is read, then lets the read finish.
    float quietest = 1.0f;
    int skippedDuringRead = -1, notesDuringRead = -1;
    std::thread audio ([&]
    {
        if (! format->reading.wait (60000))
        {
            format->release.signal();
            return;
        }
        const int before = rig.e.stateGate.getSkippedBlocks();
        for (int b = 0; b < 8; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 4)
                midi.addEvent (juce::MidiMessage::noteOn (2, 72, (juce::uint8) 127), 10);
            quietest = std::min (quietest, block (midi));
        }
        skippedDuringRead = rig.e.stateGate.getSkippedBlocks() - before;
        notesDuringRead = rig.e.sounds[1].midiPlayer.heldNoteCount();
        format->release.signal();
    });
    quorbel::records::applySound (rig.e, *record, 0, false, false, true);
    audio.join();

    EXPECT_EQ (skippedDuringRead, 0);
    EXPECT_GT (quietest, 0.01f);
    EXPECT_EQ (notesDuringRead, 2);
    EXPECT_TRUE (oscA (rig).samplerSlot.loaded);
    EXPECT_EQ (oscA (rig).samplerSlot.filePath, held.getFullPathName());
    EXPECT_EQ (oscA (rig).samplerSlot.lengthFrames, 4410);
}

TEST (Sampler, PolyModeCopiesTheMastersSamplesToItsSounds)
{
    // "01 | 23": sound 0 leads 1, sound 2 leads 3. Stepping sound 0's file brings sound 1 along.
    TestWavFiles files;
    const auto tone = sine (120.0, 44100.0, 800, 0.5f, 0.2f);
    files.folder.getChildFile ("kit").createDirectory();
    const auto first = files.write ("kit/1.wav", { tone }, 44100.0);
    const auto second = files.write ("kit/2.wav", { tone }, 44100.0);
    Rig rig;
    for (int s = 0; s < 4; ++s)
        rig.set (s, oscId (0, 1), 7.0);
    rig.e.polyType = 2;
    rig.e.polyActive = true;
    ASSERT_TRUE (oscA (rig).loadSamplerWav (first.getFullPathName()));
    rig.e.stepSamplerFile (0, 0, 1);
    EXPECT_EQ (oscA (rig).samplerSlot.filePath, second.getFullPathName());
    EXPECT_EQ (oscA (rig, 1).samplerSlot.filePath, second.getFullPathName());
    EXPECT_TRUE (oscA (rig, 1).samplerSlot.loaded);
    EXPECT_FALSE (oscA (rig, 2).samplerSlot.hasFrames());
    EXPECT_FALSE (oscA (rig, 3).samplerSlot.hasFrames());
}

TEST (Sampler, PolyMakeStereoPlaysTheFilesTwoSidesLeftAndRight)
{
    // A stereo file, 441 Hz on its left side and 882 Hz on its right. "make stereo" on a
    // sampler sound clones it into sound 1, pans sound 0 left and sound 1 right, and has each
    // play its own side of the file.
    TestWavFiles files;
    const auto wav = files.write ("lr.wav", { sine (441.0, 44100.0, 44100), sine (882.0, 44100.0, 44100) }, 44100.0);
    for (int kind : { 7, 8 })
    {
        Rig rig (48000.0, 512);
        samplerSound (rig);
        rig.set (0, oscId (0, 1), (double) kind);
        ASSERT_TRUE (oscA (rig).loadSamplerWav (wav.getFullPathName()));
        rig.e.applyPolyModeChoice (3, 3);
        ASSERT_TRUE (oscA (rig, 1).samplerSlot.hasFrames()) << kind;

        std::vector<float> right;
        const auto left = rig.play (24000, 69, 1, -1, &right);
        ASSERT_GT (peakOf (left, 2400, 24000), 0.05f) << kind;
        ASSERT_GT (peakOf (right, 2400, 24000), 0.05f) << kind;
        if (kind == 7)   // the sampler plays the file at its pitch (a cycler plays it as one cycle)
        {
            EXPECT_NEAR (measureFrequency (left, 48000.0, 2400, 24000), 441.0, 1.0);
            EXPECT_NEAR (measureFrequency (right, 48000.0, 2400, 24000), 882.0, 2.0);
        }
        // Each side holds one sound: the two differ.
        double difference = 0.0, level = 0.0;
        for (size_t i = 2400; i < 24000; ++i)
        {
            difference += std::abs (left[i] - right[i]);
            level += std::abs (left[i]);
        }
        EXPECT_GT (difference, 0.5 * level) << kind;
    }
}

TEST (Sampler, ThePageStepsAndReloadsFilesAsHeard)
{
    // The oscillator's "next" button and a kind change made on the page reach the files: the
    // next file plays, and choosing the sampler kind again reads its file from disk anew.
    TestWavFiles files;
    files.folder.getChildFile ("kit").createDirectory();
    const auto first = files.write ("kit/1.wav", { sine (441.0, 44100.0, 44100) }, 44100.0);
    const auto second = files.write ("kit/2.wav", { sine (882.0, 44100.0, 44100) }, 44100.0);
    Rig rig (48000.0, 512);
    samplerSound (rig);
    ASSERT_TRUE (oscA (rig).loadSamplerWav (first.getFullPathName()));
    const auto heard = [&] { const auto out = rig.play (24000); return measureFrequency (out, 48000.0, 2400, 24000); };
    EXPECT_NEAR (heard(), 441.0, 0.5);

    rig.e.setParamAndApply (0, oscId (0, 5), 1.0f, true);
    EXPECT_EQ (oscA (rig).samplerSlot.filePath, second.getFullPathName());
    EXPECT_NEAR (heard(), 882.0, 1.0);

    const auto kind = [&] (double k) { rig.e.setParamAndApply (0, oscId (0, 1), (float) rig.e.soundParams[oscId (0, 1)].toNormalised (k), true); };
    kind (0.0);
    files.write ("kit/2.wav", { sine (661.5, 44100.0, 44100) }, 44100.0);
    kind (7.0);
    EXPECT_EQ (oscA (rig).samplerSlot.filePath, second.getFullPathName());
    EXPECT_NEAR (heard(), 661.5, 1.0);
}

TEST (Sampler, ASamplerKindChosenAfterARecallPlaysTheNamedFile)
{
    // A sound stored with oscillator A of another kind keeps only its file's name when it is
    // recalled; choosing the sampler kind on the page then plays that file.
    TestWavFiles files;
    const auto wav = files.write ("named.wav", { sine (661.5, 44100.0, 44100) }, 44100.0);
    Rig source;
    samplerSound (source);
    ASSERT_TRUE (oscA (source).loadSamplerWav (wav.getFullPathName()));
    source.set (0, oscId (0, 1), 0.0);
    auto record = std::make_unique<quorbel::records::SoundRecord>();
    quorbel::records::storeSound (source.e, *record, 0);

    Rig target (48000.0, 512);
    quorbel::records::applySound (target.e, *record, 0, false, false, true);
    auto& g = oscA (target);
    EXPECT_EQ (g.samplerSlot.displayLabel, "named");
    EXPECT_FALSE (g.samplerSlot.hasFrames());
    target.e.setParamAndApply (0, oscId (0, 1), (float) target.e.soundParams[oscId (0, 1)].toNormalised (7.0), true);
    EXPECT_TRUE (g.samplerSlot.loaded);
    const auto out = target.play (24000);
    EXPECT_NEAR (measureFrequency (out, 48000.0, 2400, 24000), 661.5, 1.0);
}
