#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "FILES/WavWriter.h"
#include "TestEnvironment.h"

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

// 1,024 samples at 48 kHz: every header byte as laid out, the samples unchanged after it, and
// JUCE's own WAV reader takes the file as mono 32-bit float.
TEST (WavWriter, HeaderBytesAndReadBack)
{
    ScopedTempFolder temp;
    const auto file = temp.folder.getChildFile ("out.wav");
    std::vector<float> samples (1024);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::sin ((float) i * 0.05f) * 0.9f;

    ASSERT_TRUE (writeFloatWavFile (file, samples.data(), 4096, 48000).wasOk());
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    ASSERT_EQ (bytes.getSize(), 44u + 4096u);

    const unsigned char expected[44] = {
        'R', 'I', 'F', 'F', 0x24, 0x10, 0, 0, 'W', 'A', 'V', 'E',
        'f', 'm', 't', ' ', 16, 0, 0, 0, 3, 0, 1, 0,
        0x80, 0xbb, 0, 0, 0x00, 0xee, 0x02, 0, 4, 0, 32, 0,
        'd', 'a', 't', 'a', 0x00, 0x10, 0, 0 };
    EXPECT_EQ (std::memcmp (bytes.getData(), expected, 44), 0);
    EXPECT_EQ (std::memcmp (static_cast<const char*> (bytes.getData()) + 44, samples.data(), 4096), 0);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->lengthInSamples, 1024);
    juce::AudioBuffer<float> back (1, 1024);
    reader->read (&back, 0, 1024, 0, true, false);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (back.getSample (0, i), samples[(size_t) i]) << i;
}

TEST (WavWriter, EmptyDataAndFailures)
{
    ScopedTempFolder temp;
    const auto file = temp.folder.getChildFile ("empty.wav");
    ASSERT_TRUE (writeFloatWavFile (file, nullptr, 0, 44100).wasOk());
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    ASSERT_EQ (bytes.getSize(), 44u);
    const auto* b = static_cast<const unsigned char*> (bytes.getData());
    EXPECT_EQ (b[4] | (b[5] << 8), 36);
    EXPECT_EQ (b[40] | b[41] | b[42] | b[43], 0);

    // A file that cannot be opened is reported, by name; an existing file is left whole.
    const float one = 1.0f;
    const auto missing = temp.folder.getChildFile ("no/such/folder/x.wav");
    const auto result = writeFloatWavFile (missing, &one, 4, 44100);
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains (missing.getFullPathName()));
    EXPECT_TRUE (writeFloatWavFile (temp.folder, &one, 4, 44100).failed());
    EXPECT_TRUE (writeFloatWavFile (file, &one, -4, 44100).failed());
    EXPECT_TRUE (writeFloatWavFile (file, &one, 4, 0).failed());
    EXPECT_EQ (file.getSize(), 44);
}

namespace
{
    juce::MemoryBlock bytesOf (const juce::File& f)
    {
        juce::MemoryBlock b;
        f.loadFileAsData (b);
        return b;
    }

    // Root may write any file, so as root this thread works as nobody meanwhile; the folder
    // is open to everyone, so a file could still be made beside the protected one.
    struct AsOrdinaryUser
    {
        const bool root = ::geteuid() == 0;
        uid_t fsuid = 0;
        explicit AsOrdinaryUser (const juce::File& folder)
        {
            if (root)
            {
                ::chmod (folder.getFullPathName().toRawUTF8(), 0777);
                fsuid = (uid_t) ::setfsuid ((uid_t) 65534);
            }
        }
        ~AsOrdinaryUser()
        {
            if (root)
                ::setfsuid (fsuid);
        }
    };
}

// A write-protected WAV is refused and left byte for byte, with nothing left beside it; a
// symbolic link (relative, or naming a file not made yet) is written through to the file it
// names and stays a link.
TEST (WavWriter, ProtectedFileAndLinks)
{
    ScopedTempFolder temp;
    const float old[2] = { 0.25f, -0.5f }, fresh[3] = { 0.75f, 0.5f, -1.0f };

    const auto locked = temp.folder.getChildFile ("locked/kick.wav");
    ASSERT_TRUE (locked.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (writeFloatWavFile (locked, old, 8, 44100).wasOk());
    const auto before = bytesOf (locked);
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0444), 0);
    {
        const AsOrdinaryUser user (locked.getParentDirectory());
        const auto result = writeFloatWavFile (locked, fresh, 12, 48000);
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (locked.getFullPathName())) << result.getErrorMessage();
    }
    EXPECT_TRUE (bytesOf (locked) == before);
    EXPECT_EQ (locked.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    const auto takes = temp.folder.getChildFile ("takes");
    const auto links = temp.folder.getChildFile ("links");
    ASSERT_TRUE (takes.createDirectory().wasOk() && links.createDirectory().wasOk());
    const auto named = takes.getChildFile ("kick.wav");
    ASSERT_TRUE (writeFloatWavFile (named, old, 8, 44100).wasOk());

    struct Case { const char* link; const char* names; juce::File file; };
    const Case cases[] = {
        { "kick.wav", "../takes/kick.wav", named },
        { "new.wav", "../takes/new.wav", takes.getChildFile ("new.wav") },
    };
    for (const auto& c : cases)
    {
        const auto link = links.getChildFile (c.link);
        ASSERT_EQ (::symlink (c.names, link.getFullPathName().toRawUTF8()), 0) << c.link;
        ASSERT_TRUE (writeFloatWavFile (link, fresh, 12, 48000).wasOk()) << c.link;
        EXPECT_TRUE (link.isSymbolicLink()) << c.link;
        EXPECT_EQ (link.getNativeLinkedTarget(), juce::String (c.names));
        const auto written = bytesOf (c.file);
        ASSERT_EQ (written.getSize(), 44u + 12u) << c.link;
        EXPECT_EQ (std::memcmp (static_cast<const char*> (written.getData()) + 44, fresh, 12), 0) << c.link;
    }
    EXPECT_EQ (links.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);
    EXPECT_EQ (takes.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);
}
