/*
 * Reads and writes preset records of a known, fixed byte size, packed raw, as a zlib stream or as
 * a one-entry ZIP archive. decodePresetBytes, decodeZipBytes and decodeHostChunk pick a packing by
 * size and leading bytes, then hand off to decodeRaw, decodeZlib or decodeZip. Every inflate goes
 * through drain, which stops one byte past the expected size, so an overlong stream is caught
 * without reading all of it. Only an exact size, plus a matching CRC for ZIP, sets ok.
 * writePresetFile builds the archive with encodeZip in a hidden temporary file beside the target
 * and then swaps it in.
 */
#include "FILES/PresetContainer.h"

#include <algorithm>
#include <zlib.h>

namespace quorbel::presetfiles
{
    namespace
    {
        // ZIP record signatures, read little-endian, and the fixed sizes of the local header,
        // central header and end record; findFirstZipEntry reads its fields at fixed offsets
        // within these sizes.
        constexpr juce::uint32 localHeaderSig   = 0x04034b50;
        constexpr juce::uint32 centralHeaderSig = 0x02014b50;
        constexpr juce::uint32 endOfCentralSig  = 0x06054b50;
        constexpr size_t localHeaderBytes   = 30;
        constexpr size_t centralHeaderBytes = 46;
        constexpr size_t endOfCentralBytes  = 22;
        // An entry time in the archive's DOS form (local time, two-second steps, from 1980).
        struct DosTime
        {
            juce::uint16 time = 0;
            // Day 1, month 1, year offset 0 (1980).
            juce::uint16 date = (0 << 9) | (1 << 5) | 1;     // 1980-01-01 00:00:00
        };

        // A zero time, or a year outside the 7-bit field's 1980..2107, keeps the default; for
        // 14:30:45 on 5 March 2024, time = 28672|960|22 = 29654 and date = (44<<9)|(3<<5)|5 =
        // 22629, since getMonth counts from 0.
        DosTime toDosTime (juce::Time t) noexcept
        {
            DosTime d;
            if (t.toMilliseconds() == 0 || t.getYear() < 1980 || t.getYear() > 2107)
                return d;
            d.time = (juce::uint16) ((t.getHours() << 11) | (t.getMinutes() << 5) | (t.getSeconds() / 2));
            d.date = (juce::uint16) (((t.getYear() - 1980) << 9) | ((t.getMonth() + 1) << 5) | t.getDayOfMonth());
            return d;
        }

        // Little-endian reads as ZIP stores them; the caller must keep the 2 or 4 bytes inside the
        // buffer.
        juce::uint16 read16 (const juce::uint8* p) noexcept { return (juce::uint16) (p[0] | (p[1] << 8)); }
        juce::uint32 read32 (const juce::uint8* p) noexcept
        {
            return (juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16) | ((juce::uint32) p[3] << 24);
        }

        // MemoryOutputStream writes shorts and ints little-endian, as ZIP requires; only the low
        // 16 bits are written by put16.
        void put16 (juce::MemoryOutputStream& out, juce::uint32 v) { out.writeShort ((short) (v & 0xffff)); }
        void put32 (juce::MemoryOutputStream& out, juce::uint32 v) { out.writeInt ((int) v); }

        // Reads up to cap + 1 bytes from the stream into out; returns the count.
        juce::int64 drain (juce::InputStream& in, size_t cap, juce::MemoryBlock& out)
        {
            // Reading to cap + 1 lets callers see an overlong stream: with cap 100, a result of
            // 101 means more data than allowed. It reads at most 32768 bytes a step.
            out.setSize (cap + 1, false);
            auto* dest = static_cast<char*> (out.getData());
            size_t got = 0;

            while (got < cap + 1)
            {
                const auto chunk = (int) std::min<size_t> (32768, cap + 1 - got);
                const int n = in.read (dest + got, chunk);
                // Zero or a negative count ends the stream (or is an error); the block then
                // shrinks to what was read.
                if (n <= 0)
                    break;
                got += (size_t) n;
            }

            out.setSize (got, false);
            return (juce::int64) got;
        }

        // The first entry of a ZIP archive held in memory, with every offset checked.
        struct ZipEntry
        {
            bool found = false;
            juce::uint16 method = 0;
            juce::uint32 crc = 0;
            juce::uint32 compressedSize = 0;
            juce::uint32 uncompressedSize = 0;
            const juce::uint8* data = nullptr;
        };

        // Returns found = false at the first failed check, so a truncated or foreign buffer never
        // yields a data pointer.
        ZipEntry findFirstZipEntry (const juce::uint8* base, size_t size)
        {
            ZipEntry e;
            if (size < endOfCentralBytes)
                return e;

            // The end record sits within the last 64 KiB + 22 bytes (its comment is at most 65,535).
            const size_t lowest = size > endOfCentralBytes + 65535 ? size - endOfCentralBytes - 65535 : 0;
            size_t eocd = SIZE_MAX;
            // pos starts at size - 22 (the loop decrements first), so the whole end record fits;
            // with size 100 the scan runs from 78 down to 0 and takes the signature nearest the
            // end.
            for (size_t pos = size - endOfCentralBytes + 1; pos-- > lowest;)
            {
                if (read32 (base + pos) == endOfCentralSig)
                {
                    eocd = pos;
                    break;
                }
            }
            if (eocd == SIZE_MAX)
                return e;

            // The end record holds the entry count at +10, the central directory size at +12 and
            // its offset at +16; the directory must lie wholly before the end record and hold at
            // least one header.
            const auto entries = read16 (base + eocd + 10);
            const auto cdSize = read32 (base + eocd + 12);
            const auto cdOffset = read32 (base + eocd + 16);
            if (entries == 0 || (size_t) cdOffset > eocd || (size_t) cdSize > eocd - cdOffset
                || cdSize < centralHeaderBytes)
                return e;

            const auto* cd = base + cdOffset;
            if (read32 (cd) != centralHeaderSig)
                return e;

            // Method, CRC and sizes come from the central header (+10, +16, +20, +24), not the
            // local one; +42 gives the local header's offset.
            e.method = read16 (cd + 10);
            e.crc = read32 (cd + 16);
            e.compressedSize = read32 (cd + 20);
            e.uncompressedSize = read32 (cd + 24);
            const auto localOffset = (size_t) read32 (cd + 42);

            if (localOffset > size || size - localOffset < localHeaderBytes)
                return e;
            const auto* lh = base + localOffset;
            if (read32 (lh) != localHeaderSig)
                return e;

            // Data follows the 30-byte local header, its name (length at +26) and its extra field
            // (length at +28); a local header at 0 with a 10-byte name and no extra puts the data
            // at 40.
            const size_t dataOffset = localOffset + localHeaderBytes + read16 (lh + 26) + read16 (lh + 28);
            if (dataOffset > size || size - dataOffset < e.compressedSize)
                return e;

            e.data = base + dataOffset;
            e.found = true;
            return e;
        }

        // The first ZIP entry when its declared size is the record size, inflated and
        // checked to give exactly that many bytes with a matching CRC.
        DecodeResult decodeZip (const void* data, size_t size, size_t expected, juce::MemoryBlock& out)
        {
            DecodeResult r;
            const auto e = findFirstZipEntry (static_cast<const juce::uint8*> (data), size);
            // zipEntryOfSize records that an entry of the right declared size exists, even when a
            // later step fails.
            if (! e.found || e.uncompressedSize != expected)
                return r;
            r.zipEntryOfSize = true;

            juce::MemoryBlock inflated;
            // Only stored (0) and deflate (8) entries are accepted; a stored entry must already be
            // exactly the record size.
            if (e.method == 0)
            {
                if (e.compressedSize != expected)
                    return r;
                inflated.replaceAll (e.data, e.compressedSize);
            }
            else if (e.method == 8)
            {
                juce::MemoryInputStream src (e.data, e.compressedSize, false);
                juce::GZIPDecompressorInputStream inflater (&src, false, juce::GZIPDecompressorInputStream::deflateFormat);
                // Raw deflate capped at expected, so a longer stream gives expected + 1 bytes and
                // fails the size check below.
                drain (inflater, expected, inflated);
            }
            else
            {
                return r;
            }

            // count reports the bytes produced even on failure; decodePresetBytes uses it to
            // prefer this result.
            r.count = (juce::int64) inflated.getSize();
            if (inflated.getSize() != expected || crc32 (inflated.getData(), expected) != e.crc)
                return r;

            out.swapWith (inflated);
            r.ok = true;
            r.packing = Packing::zip;
            return r;
        }

        // A zlib stream is ok only when it inflates to exactly the expected size; count keeps what
        // drain produced.
        DecodeResult decodeZlib (const void* data, size_t size, size_t expected, juce::MemoryBlock& out)
        {
            DecodeResult r;
            juce::MemoryBlock inflated;
            r.count = inflateZlib (data, size, expected, inflated);
            if (inflated.getSize() != expected)
                return r;

            out.swapWith (inflated);
            r.ok = true;
            r.packing = Packing::zlib;
            return r;
        }

        DecodeResult decodeRaw (const void* data, size_t size, juce::MemoryBlock& out)
        {
            out.replaceAll (data, size);
            DecodeResult r;
            r.ok = true;
            r.packing = Packing::raw;
            r.count = (juce::int64) size;
            return r;
        }
    }

    juce::uint32 crc32 (const void* data, size_t size, juce::uint32 crc) noexcept
    {
        // zlib's (the library JUCE's streams already use): many bytes a step, not one.
        const auto* p = static_cast<const Bytef*> (data);
        // crc lets the caller continue a running checksum over several buffers.
        uLong value = crc;
        while (size > 0)
        {
            // Steps of at most 1 GiB keep each zlib call within uInt; 3 GiB takes three calls.
            const auto step = (uInt) std::min<size_t> (size, 1u << 30);
            value = ::crc32 (value, p, step);
            p += step;
            size -= step;
        }
        return (juce::uint32) value;
    }

    // Returns drain's count, at most cap + 1; out holds that many bytes.
    juce::int64 inflateZlib (const void* data, size_t size, size_t cap, juce::MemoryBlock& out)
    {
        juce::MemoryInputStream src (data, size, false);
        juce::GZIPDecompressorInputStream inflater (&src, false, juce::GZIPDecompressorInputStream::zlibFormat);
        return drain (inflater, cap, out);
    }

    // Order of tries: an exact size means raw (nothing checked), then zlib when the header bytes
    // match, then ZIP. out is reset first, so any failure leaves it empty.
    DecodeResult decodePresetBytes (const void* data, size_t size, size_t expected, juce::MemoryBlock& out)
    {
        out.reset();
        if (size == expected)
            return decodeRaw (data, size, out);

        DecodeResult r;
        const auto* bytes = static_cast<const juce::uint8*> (data);
        // Only data starting with these three bytes is tried as zlib.
        if (size >= 3 && bytes[0] == 0x78 && bytes[1] == 0x9c && bytes[2] == 0xed)
        {
            r = decodeZlib (data, size, expected, out);
            if (r.ok)
                return r;
        }

        // Read-only files are tried as a ZIP too: every preset is written as one, so taking
        // the ZIP form only from writable files would refuse every read-only preset.
        const auto zip = decodeZip (data, size, expected, out);
        // A ZIP attempt that produced bytes wins even when not ok, so its count and zipEntryOfSize
        // reach the caller; otherwise the zlib attempt, or an empty result, is returned.
        if (zip.ok || zip.count > 0)
            return zip;
        return r;
    }

    DecodeResult decodeZipBytes (const void* data, size_t size, size_t expected, juce::MemoryBlock& out)
    {
        out.reset();
        if (data == nullptr || size == 0)
            return {};
        return decodeZip (data, size, expected, out);
    }

    // A packed chunk must be smaller than the record, so a larger one is refused. ZIP comes first,
    // then zlib with no header check, and the ZIP match flag is carried onto the zlib result.
    DecodeResult decodeHostChunk (const void* data, size_t size, size_t expected, juce::MemoryBlock& out)
    {
        out.reset();
        if (size == expected)
            return decodeRaw (data, size, out);
        if (size > expected || data == nullptr || size == 0)
            return {};

        auto r = decodeZip (data, size, expected, out);
        if (r.ok)
            return r;
        auto z = decodeZlib (data, size, expected, out);
        z.zipEntryOfSize = r.zipEntryOfSize;
        return z;
    }

    // Closing the compressor's scope finishes the stream before the block is taken.
    juce::MemoryBlock encodeZlib (const void* record, size_t size, int level)
    {
        juce::MemoryOutputStream out;
        {
            juce::GZIPCompressorOutputStream z (out, level);
            z.write (record, size);
        }
        return out.getMemoryBlock();
    }

    juce::MemoryBlock encodeZip (const void* record, size_t size, const char* name, int level, juce::Time entryTime)
    {
        const auto when = toDosTime (entryTime);
        juce::MemoryOutputStream deflated;
        {
            // windowBitsRaw writes headerless deflate, the form ZIP method 8 holds.
            juce::GZIPCompressorOutputStream z (deflated, level, juce::GZIPCompressorOutputStream::windowBitsRaw);
            z.write (record, size);
        }

        const auto crc = crc32 (record, size);
        const auto nameLength = (juce::uint32) std::strlen (name);
        const auto compressedSize = (juce::uint32) deflated.getDataSize();

        juce::MemoryOutputStream zip;
        // The local and central headers share these fields in the same order.
        auto writeCommon = [&]
        {
            put16 (zip, 20);                     // version needed: 2.0 (deflate)
            put16 (zip, 0);                      // flags
            put16 (zip, 8);                      // method: deflate
            put16 (zip, when.time);
            put16 (zip, when.date);
            put32 (zip, crc);
            put32 (zip, compressedSize);
            put32 (zip, (juce::uint32) size);
            put16 (zip, nameLength);
            put16 (zip, 0);                      // extra field length
        };

        put32 (zip, localHeaderSig);
        writeCommon();
        zip.write (name, nameLength);
        zip.write (deflated.getData(), deflated.getDataSize());

        // The single local header sits at offset 0, which is why the central header's local offset
        // below is 0.
        const auto cdOffset = (juce::uint32) zip.getPosition();
        put32 (zip, centralHeaderSig);
        put16 (zip, 20);                         // made by: 2.0, MS-DOS attributes
        writeCommon();
        put16 (zip, 0);                          // comment length
        put16 (zip, 0);                          // disk number
        put16 (zip, 0);                          // internal attributes
        put32 (zip, 0);                          // external attributes
        put32 (zip, 0);                          // local header offset
        zip.write (name, nameLength);
        const auto cdSize = (juce::uint32) zip.getPosition() - cdOffset;

        // The end record: both disk numbers 0, one entry on this disk and one in total, then the
        // directory's size and offset, and no comment.
        put32 (zip, endOfCentralSig);
        put16 (zip, 0);
        put16 (zip, 0);
        put16 (zip, 1);
        put16 (zip, 1);
        put32 (zip, cdSize);
        put32 (zip, cdOffset);
        put16 (zip, 0);

        return zip.getMemoryBlock();
    }

    bool fileHolds (const juce::File& file, const void* data, size_t size)
    {
        // The length check comes first, so a file of another size is never read.
        if (! file.existsAsFile() || file.getSize() != (juce::int64) size)
            return false;
        juce::FileInputStream in (file);
        if (! in.openedOk())
            return false;

        char chunk[16384];
        const auto* expected = static_cast<const char*> (data);
        size_t done = 0;
        while (done < size)
        {
            const int want = (int) std::min (sizeof (chunk), size - done);
            if (in.read (chunk, want) != want || std::memcmp (chunk, expected + done, (size_t) want) != 0)
                return false;
            done += (size_t) want;
        }
        return in.isExhausted();
    }

    // Returns false for a folder target or when the parent folder can't be made, true when the
    // record is in place.
    bool writePresetFile (const juce::File& target, const void* record, size_t size, bool keepWhenEqual)
    {
        if (target.isDirectory() || ! target.getParentDirectory().createDirectory())
            return false;

        if (keepWhenEqual)
        {
            juce::MemoryBlock held;
            // readPresetFile decodes any packing, so a raw or zlib file with equal content is also
            // left untouched.
            if (readPresetFile (target, size, held).ok && held.getSize() == size && std::memcmp (held.getData(), record, size) == 0)
                return true;
        }

        // The staged file is made first: the entry carries its modification time.
        juce::TemporaryFile staged (target, juce::TemporaryFile::useHiddenFile);
        if (! staged.getFile().create().wasOk() || ! staged.getFile().existsAsFile())
            return false;
        // Level 9; the entry's time is the staged file's modification time, which exists only once
        // the file is created.
        const auto archive = encodeZip (record, size, entryName, 9, staged.getFile().getLastModificationTime());
        {
            juce::FileOutputStream out (staged.getFile());
            if (! out.openedOk() || ! out.write (archive.getData(), archive.getSize()))
                return false;
            out.flush();
            if (out.getStatus().failed())
                return false;
        }
        // Checking the size after the stream is closed catches a short write before the target is
        // replaced.
        if (staged.getFile().getSize() != (juce::int64) archive.getSize())
            return false;
        return staged.overwriteTargetFileWithTemporary();
    }

    DecodeResult readPresetFile (const juce::File& file, size_t expected, juce::MemoryBlock& out)
    {
        out.reset();
        // Files over maxPresetFileBytes are refused before any loading.
        if (! file.existsAsFile() || file.getSize() > maxPresetFileBytes)
            return {};

        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes))
            return {};
        return decodePresetBytes (bytes.getData(), bytes.getSize(), expected, out);
    }
}
