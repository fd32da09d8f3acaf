#include "FILES/WavWriter.h"

juce::Result writeFloatWavFile (const juce::File& file, const void* samples, int dataBytes, int sampleRate)
{
    if (dataBytes < 0 || (dataBytes > 0 && samples == nullptr) || sampleRate <= 0 || sampleRate > 0x7fffffff / 4)
        return juce::Result::fail ("invalid WAV data for " + file.getFullPathName());
    if (file == juce::File() || file.isDirectory() || ! file.getParentDirectory().isDirectory())
        return juce::Result::fail ("can't open " + file.getFullPathName() + " for writing");

    juce::MemoryOutputStream header;
    auto chunkId = [&header] (const char* id) { header.write (id, 4); };
    chunkId ("RIFF");
    header.writeInt (dataBytes + 36);
    chunkId ("WAVE");
    chunkId ("fmt ");
    header.writeInt (16);
    header.writeShort (3);                 // IEEE float
    header.writeShort (1);                 // channels
    header.writeInt (sampleRate);
    header.writeInt (sampleRate * 4);      // bytes per second
    header.writeShort (4);                 // block alignment
    header.writeShort (32);                // bits per sample
    chunkId ("data");
    header.writeInt (dataBytes);

    juce::TemporaryFile staged (file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (staged.getFile());
        if (! out.openedOk())
            return juce::Result::fail ("can't open " + file.getFullPathName() + " for writing");

        const bool written = out.write (header.getData(), header.getDataSize())
                             && (dataBytes == 0 || out.write (samples, (size_t) dataBytes));
        out.flush();
        if (! written || out.getStatus().failed())
            return juce::Result::fail ("can't write " + file.getFullPathName());
    }
    if (! staged.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("can't replace " + file.getFullPathName());
    return juce::Result::ok();
}
