// The shared log file: trimmed and headed when an instance opens it, then appended to line
// by line under the file's lock (PLATFORM's shared-file services).
#include "ENGINE/LogFile.h"
#include "PLATFORM/Platform.h"

SharedFileLogger::SharedFileLogger (const juce::File& file, juce::int64 maxInitialBytes)
    : logFile (file)
{
    Platform::trimSharedFile (logFile, maxInitialBytes);
    juce::String header;
    header << juce::newLine
           << "**********************************************************" << juce::newLine
           << juce::newLine
           << "Log started: " << juce::Time::getCurrentTime().toString (true, true);
    logMessage (header);
}

void SharedFileLogger::logMessage (const juce::String& text)
{
    Platform::appendToSharedFile (logFile, text + juce::newLine);
}
