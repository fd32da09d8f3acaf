#pragma once

#include <JuceHeader.h>

// How a fixed-size record travels in a file or a host chunk: bare, as a zlib stream, or as
// the first entry of a ZIP archive. Files are always written as a one-entry ZIP named "bin"
// whose entry time is the time the record was staged for writing.
namespace quorbel::presetfiles
{
    enum class Packing { none, raw, zlib, zip };

    struct DecodeResult
    {
        bool ok = false;
        Packing packing = Packing::none;
        // Bytes obtained from the last form tried (for the "NOT a valid preset file" report).
        juce::int64 count = 0;
        // The first ZIP entry declared the expected size (read, whether or not it was taken).
        bool zipEntryOfSize = false;
    };

    // Files larger than this are refused before they are read.
    constexpr juce::int64 maxPresetFileBytes = 16 * 1024 * 1024;

    // Entry name of the written archive. Always "bin", also for a file that did not exist
    // before: the "..\bin" other writers give a new file is a path-traversal name to unzip tools.
    constexpr const char* entryName = "bin";

    // Preset file rules: bare when the size matches; zlib when the data begins 78 9C ED;
    // else the first ZIP entry when its declared size matches. On success `out` holds
    // exactly `expected` bytes; on failure `out` is left empty.
    DecodeResult decodePresetBytes (const void* data, size_t size, size_t expected, juce::MemoryBlock& out);

    // ZIP only: the first entry of an archive when its declared size is `expected`.
    DecodeResult decodeZipBytes (const void* data, size_t size, size_t expected, juce::MemoryBlock& out);

    // Host chunk rules: bare when the size matches, nothing above it; below it the first
    // ZIP entry of the expected size, else any zlib stream that inflates to exactly that size.
    DecodeResult decodeHostChunk (const void* data, size_t size, size_t expected, juce::MemoryBlock& out);

    // Inflates a zlib stream (window bits 15), producing at most `cap` bytes (the count is
    // cap + 1 when the stream would give more). Returns the bytes produced.
    juce::int64 inflateZlib (const void* data, size_t size, size_t cap, juce::MemoryBlock& out);

    // A zlib stream of the record; level 6 gives the 78 9C header the file reader looks for.
    juce::MemoryBlock encodeZlib (const void* record, size_t size, int level = 6);

    // A ZIP archive with one deflated entry holding the record; preset files use level 9.
    // The entry's time is entryTime in local time (a null time: 1980-01-01 00:00, which keeps
    // archives of equal records equal).
    juce::MemoryBlock encodeZip (const void* record, size_t size, const char* name = entryName, int level = 9,
                                 juce::Time entryTime = {});

    // Writes the record as a one-entry ZIP next to the target, then moves it over the
    // target; the previous file stays untouched unless the new one was written whole. The
    // entry's time is the modification time of the staged file.
    // keepWhenEqual: a target that already holds this record is left as it is.
    bool writePresetFile (const juce::File& target, const void* record, size_t size, bool keepWhenEqual = false);

    // True when the file exists and holds exactly these bytes.
    bool fileHolds (const juce::File& file, const void* data, size_t size);

    // Reads a preset file with the preset file rules. A missing, unreadable or oversized
    // file gives a result that is not ok.
    DecodeResult readPresetFile (const juce::File& file, size_t expected, juce::MemoryBlock& out);

    // CRC-32 as ZIP archives use it.
    juce::uint32 crc32 (const void* data, size_t size, juce::uint32 crc = 0) noexcept;
}
