// The shared log file: trimmed and headed when an instance opens it, then appended to line
// by line under the file's lock (PLATFORM's shared-file services).
#include "ENGINE/LogFile.h"
#include "PLATFORM/Platform.h"

#include <cstring>

SharedFileLogger::SharedFileLogger (const juce::File& file, juce::int64 maxInitialBytes)
    : logFile (file)
{
    Platform::trimSharedFile (logFile, maxInitialBytes);
    // The run tag tells this opening from another instance's made in the same second.
    openingHeader << juce::newLine
                  << "**********************************************************" << juce::newLine
                  << juce::newLine
                  << "Log started: " << juce::Time::getCurrentTime().toString (true, true)
                  << " | run " << juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) << juce::newLine;
    int64_t at = -1;
    if (Platform::appendToSharedFile (logFile, openingHeader, &at))
        runStart = at;
}

void SharedFileLogger::logMessage (const juce::String& text)
{
    Platform::appendToSharedFile (logFile, text + juce::newLine);
}

bool SharedFileLogger::readThisRun (juce::String& text) const
{
    text.clear();
    juce::MemoryBlock data;
    juce::FileInputStream in (logFile);
    if (! in.openedOk())
        return false;
    in.readIntoMemoryBlock (data);
    if (in.getStatus().failed())
        return false;

    const auto* bytes = static_cast<const char*> (data.getData());
    const auto size = (juce::int64) data.getSize();
    const char* header = openingHeader.toRawUTF8();
    const auto headerSize = (juce::int64) std::strlen (header);

    // Where the header was written, unless an instance that opened since has trimmed the file:
    // then wherever the header is now, or, when the trim cut it off, the whole file (every line
    // still there came after it).
    juce::int64 from = 0;
    if (runStart >= 0 && runStart + headerSize <= size && std::memcmp (bytes + runStart, header, (size_t) headerSize) == 0)
        from = runStart;
    else
        for (auto at = size - headerSize; at >= 0; --at)
            if (std::memcmp (bytes + at, header, (size_t) headerSize) == 0)
            {
                from = at;
                break;
            }
    text = juce::String::fromUTF8 (bytes + from, (int) (size - from));
    return true;
}
