#include "FILES/WavWriter.h"
#include "PLATFORM/Platform.h"

namespace
{
    // The file a path names, through any symbolic links; none for a loop of links (the
    // system gives up after 40 as well).
    juce::File namedFile (juce::File f)
    {
        for (int links = 0; f.isSymbolicLink(); ++links)
        {
            if (links == 40)
                return {};
            f = f.getLinkedTarget();
        }
        return f;
    }
}

juce::Result writeFloatWavFile (const juce::File& file, const void* samples, int dataBytes, int sampleRate)
{
    if (dataBytes < 0 || (dataBytes > 0 && samples == nullptr) || sampleRate <= 0 || sampleRate > 0x7fffffff / 4)
        return juce::Result::fail ("invalid WAV data for " + file.getFullPathName());
    // A link is written through: the file it names is replaced and the link stays a link.
    const auto target = namedFile (file);
    if (target == juce::File() || target.isDirectory() || ! target.getParentDirectory().isDirectory()
        || (target.exists() && ! Platform::canOpenForWriting (target)))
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

    // Staged beside the file and moved over it once whole, rather than written in place: a
    // write that fails part way (a full disk) leaves the previous file as it was, not half a
    // file. A file that may not be written was refused above, so the move never replaces it.
    juce::TemporaryFile staged (target, juce::TemporaryFile::useHiddenFile);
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
