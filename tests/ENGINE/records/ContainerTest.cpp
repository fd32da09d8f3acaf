#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "ENGINE/Records.h"
#include "FILES/PresetContainer.h"

using namespace quorbel;
using presetfiles::Packing;

namespace
{
    juce::MemoryBlock patternedRecord (size_t size, int seed)
    {
        juce::MemoryBlock m (size);
        juce::Random rng (seed);
        auto* p = static_cast<juce::uint8*> (m.getData());
        // Compressible but not trivial: runs of random bytes.
        for (size_t i = 0; i < size; ++i)
            p[i] = (i % 97 < 10) ? (juce::uint8) rng.nextInt (256) : (juce::uint8) (i / 1000);
        return m;
    }

    juce::File tempFolder()
    {
        auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("quorbel_records_test_" + juce::String (juce::Random::getSystemRandom().nextInt64()));
        dir.createDirectory();
        return dir;
    }
}

TEST (PresetContainer, EveryPackingDecodesToTheRecord)
{
    for (size_t size : { sizeof (records::CurveRecord), sizeof (records::SqpRecord), sizeof (records::MmpRecord),
                         sizeof (records::SoundRecord), sizeof (records::ProgramRecord) })
    {
        const auto rec = patternedRecord (size, (int) size);
        const auto zip = presetfiles::encodeZip (rec.getData(), size);
        const auto zlib = presetfiles::encodeZlib (rec.getData(), size);

        // The file reader takes a zlib stream only when it begins 78 9C ED.
        const auto* z = static_cast<const juce::uint8*> (zlib.getData());
        const bool zlibTagged = z[0] == 0x78 && z[1] == 0x9c && z[2] == 0xed;

        struct Case { const juce::MemoryBlock& bytes; Packing file; Packing host; };
        for (const auto& c : { Case { rec, Packing::raw, Packing::raw },
                               Case { zip, Packing::zip, Packing::zip },
                               Case { zlib, zlibTagged ? Packing::zlib : Packing::none, Packing::zlib } })
        {
            juce::MemoryBlock out;
            auto r = presetfiles::decodePresetBytes (c.bytes.getData(), c.bytes.getSize(), size, out);
            EXPECT_EQ (r.packing, c.file);
            EXPECT_EQ (r.ok, c.file != Packing::none);
            if (r.ok)
            {
                EXPECT_TRUE (out == rec);
            }

            if (c.bytes.getSize() <= size)
            {
                r = presetfiles::decodeHostChunk (c.bytes.getData(), c.bytes.getSize(), size, out);
                ASSERT_TRUE (r.ok) << size;
                EXPECT_EQ (r.packing, c.host);
                EXPECT_TRUE (out == rec);
            }
        }
    }
}

TEST (PresetContainer, WrittenArchiveIsDeterministicAndNamedBin)
{
    const auto rec = patternedRecord (sizeof (records::SoundRecord), 7);
    const auto a = presetfiles::encodeZip (rec.getData(), rec.getSize());
    const auto b = presetfiles::encodeZip (rec.getData(), rec.getSize());
    EXPECT_TRUE (a == b);

    // The framework's own reader agrees on the entry.
    juce::MemoryInputStream in (a, false);
    juce::ZipFile zf (in);
    ASSERT_EQ (zf.getNumEntries(), 1);
    EXPECT_EQ (zf.getEntry (0)->filename, "bin");
    EXPECT_EQ (zf.getEntry (0)->uncompressedSize, (juce::int64) rec.getSize());
    std::unique_ptr<juce::InputStream> entry (zf.createStreamForEntry (0));
    juce::MemoryBlock back;
    entry->readIntoMemoryBlock (back);
    EXPECT_TRUE (back == rec);
}

TEST (PresetContainer, ReadsArchivesOfOtherWritersWhateverTheEntryName)
{
    const auto rec = patternedRecord (sizeof (records::SqpRecord), 3);
    for (const char* name : { "..\\bin", "bin", "something/else.sqp" })
    {
        for (int level : { 0, 9 })
        {
            juce::MemoryOutputStream mo;
            juce::ZipFile::Builder builder;
            builder.addEntry (new juce::MemoryInputStream (rec, true), level, name, juce::Time::getCurrentTime());
            builder.writeToStream (mo, nullptr);

            juce::MemoryBlock out;
            const auto r = presetfiles::decodePresetBytes (mo.getData(), mo.getDataSize(), rec.getSize(), out);
            ASSERT_TRUE (r.ok) << name << " level " << level;
            EXPECT_TRUE (out == rec);
        }
    }
}

TEST (PresetContainer, RefusesWhatIsNotExactlyTheRecord)
{
    const size_t size = sizeof (records::SqpRecord);
    const auto rec = patternedRecord (size, 11);
    const auto shortRec = patternedRecord (size - 1, 11);
    const auto longRec = patternedRecord (size + 100, 11);
    juce::MemoryBlock out;

    // A ZIP whose entry is one byte short, or whose declared size lies about a longer one.
    const auto shortZip = presetfiles::encodeZip (shortRec.getData(), shortRec.getSize());
    EXPECT_FALSE (presetfiles::decodePresetBytes (shortZip.getData(), shortZip.getSize(), size, out).ok);
    EXPECT_FALSE (presetfiles::decodeHostChunk (shortZip.getData(), shortZip.getSize(), size, out).ok);
    EXPECT_EQ (out.getSize(), 0u);

    auto lying = presetfiles::encodeZip (longRec.getData(), longRec.getSize());
    {
        // Declare the record size in the local header and the central directory.
        auto* p = static_cast<juce::uint8*> (lying.getData());
        const auto cd = juce::ByteOrder::littleEndianInt (p + lying.getSize() - 22 + 16);
        const auto declared = (juce::uint32) size;
        std::memcpy (p + 22, &declared, 4);
        std::memcpy (p + cd + 24, &declared, 4);
    }
    EXPECT_FALSE (presetfiles::decodePresetBytes (lying.getData(), lying.getSize(), size, out).ok);

    // A zlib stream that inflates to more than the record is cut at the cap and refused.
    juce::MemoryBlock longZeros (size + 100);
    longZeros.fillWith (0);
    const auto bigZlib = presetfiles::encodeZlib (longZeros.getData(), longZeros.getSize());
    ASSERT_EQ (juce::ByteOrder::bigEndianInt (bigZlib.getData()) >> 8, 0x789cedu);
    const auto r = presetfiles::decodePresetBytes (bigZlib.getData(), bigZlib.getSize(), size, out);
    EXPECT_FALSE (r.ok);
    EXPECT_EQ (r.count, (juce::int64) size + 1);

    // Oversized host chunks are never read; empty ones neither.
    EXPECT_FALSE (presetfiles::decodeHostChunk (longRec.getData(), longRec.getSize(), size, out).ok);
    EXPECT_FALSE (presetfiles::decodeHostChunk (rec.getData(), 0, size, out).ok);

    // A zlib stream whose third byte is not ED is not taken as zlib by the file reader,
    // but the host reader takes any zlib stream.
    const auto zeros = presetfiles::encodeZlib (rec.getData(), size, 9);
    ASSERT_NE (juce::ByteOrder::bigEndianInt (zeros.getData()) >> 8, 0x789cedu);
    const auto fileResult = presetfiles::decodePresetBytes (zeros.getData(), zeros.getSize(), size, out);
    EXPECT_FALSE (fileResult.ok);
    EXPECT_EQ (fileResult.count, 0);
    EXPECT_TRUE (presetfiles::decodeHostChunk (zeros.getData(), zeros.getSize(), size, out).ok);
}

TEST (PresetContainer, FileWriteReplacesTheTargetOnlyWhenComplete)
{
    const auto dir = tempFolder();
    const auto target = dir.getChildFile ("kick.snp");
    const auto rec = patternedRecord (sizeof (records::SoundRecord), 5);

    ASSERT_TRUE (presetfiles::writePresetFile (target, rec.getData(), rec.getSize()));
    juce::MemoryBlock first;
    target.loadFileAsData (first);

    // Over an existing file: the same record again, no staging file left behind.
    ASSERT_TRUE (presetfiles::writePresetFile (target, rec.getData(), rec.getSize()));
    juce::MemoryBlock second, secondRecord;
    target.loadFileAsData (second);
    EXPECT_EQ (second.getSize(), first.getSize());
    EXPECT_TRUE (presetfiles::decodePresetBytes (second.getData(), second.getSize(), rec.getSize(), secondRecord).ok);
    EXPECT_TRUE (secondRecord == rec);
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories + juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    juce::MemoryBlock out;
    EXPECT_TRUE (presetfiles::readPresetFile (target, rec.getSize(), out).ok);
    EXPECT_TRUE (out == rec);

    // A target that is a folder is refused and left alone.
    const auto folderTarget = dir.getChildFile ("folder.snp");
    folderTarget.createDirectory();
    EXPECT_FALSE (presetfiles::writePresetFile (folderTarget, rec.getData(), rec.getSize()));
    EXPECT_TRUE (folderTarget.isDirectory());

    // A folder that cannot be written to: the old file stays as it was.
    dir.setReadOnly (true, false);
    const auto other = patternedRecord (sizeof (records::SoundRecord), 6);
    if (! dir.hasWriteAccess())
    {
        EXPECT_FALSE (presetfiles::writePresetFile (target, other.getData(), other.getSize()));
        juce::MemoryBlock after;
        target.loadFileAsData (after);
        EXPECT_TRUE (after == first);
    }
    dir.setReadOnly (false, false);
    dir.deleteRecursively();
}

// A written preset is one deflated entry named "bin", whether the file existed or not, timed
// when it was staged; it reads back whole, also when the file cannot be written to.
TEST (PresetContainer, WrittenFileEntryNameTimeAndReadOnlyRead)
{
    const auto dir = tempFolder();
    const auto rec = patternedRecord (sizeof (records::CurveRecord), 11);
    const auto target = dir.getChildFile ("lane.cvp");

    for (int pass = 0; pass < 2; ++pass)      // a new file, then over the existing one
    {
        const auto before = juce::Time::getCurrentTime() - juce::RelativeTime::seconds (2.5);
        ASSERT_TRUE (presetfiles::writePresetFile (target, rec.getData(), rec.getSize()));
        const auto after = juce::Time::getCurrentTime() + juce::RelativeTime::seconds (2.5);

        juce::ZipFile zip (target);
        ASSERT_EQ (zip.getNumEntries(), 1) << pass;
        const auto* entry = zip.getEntry (0);
        EXPECT_EQ (entry->filename, "bin") << pass;
        EXPECT_EQ (entry->uncompressedSize, (juce::int64) rec.getSize());
        // The DOS time of the entry: local time in two-second steps.
        juce::MemoryBlock bytes;
        target.loadFileAsData (bytes);
        const auto* p = static_cast<const juce::uint8*> (bytes.getData());
        const int dosTime = p[10] | (p[11] << 8), dosDate = p[12] | (p[13] << 8);
        const juce::Time written (1980 + (dosDate >> 9), ((dosDate >> 5) & 15) - 1, dosDate & 31,
                                  dosTime >> 11, (dosTime >> 5) & 63, (dosTime & 31) * 2, 0, true);
        EXPECT_GE (written, before) << written.toString (true, true);
        EXPECT_LE (written, after) << written.toString (true, true);
    }

    // A preset the user may not write to is read all the same.
    ASSERT_TRUE (target.setReadOnly (true));
    juce::MemoryBlock out;
    if (! target.hasWriteAccess())
    {
        const auto r = presetfiles::readPresetFile (target, rec.getSize(), out);
        EXPECT_TRUE (r.ok);
        EXPECT_EQ (r.packing, Packing::zip);
        EXPECT_TRUE (out == rec);
    }
    target.setReadOnly (false);
    dir.deleteRecursively();
}
