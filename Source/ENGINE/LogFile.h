#pragma once

#include <JuceHeader.h>

// The log file, shared by every instance that writes it: instances of one process and of
// other processes (a host's scanner, a second host) append to the same file. Opening trims
// it to its last maxInitialBytes and adds the opening header; each line is appended whole
// under the file's lock, so no instance deletes or overwrites another's lines.
class SharedFileLogger : public juce::Logger
{
public:
    SharedFileLogger (const juce::File& file, juce::int64 maxInitialBytes);

    // One line, the text followed by CR LF.
    void logMessage (const juce::String& text) override;

    const juce::File& getLogFile() const noexcept { return logFile; }

    // The log from this logger's opening header on: the lines of this run, with those other
    // instances wrote since. Empty when the file cannot be read.
    juce::String readThisRun() const { juce::String text; readThisRun (text); return text; }
    // The same into text; false when the file cannot be opened or read.
    bool readThisRun (juce::String& text) const;

private:
    juce::File logFile;
    juce::String openingHeader;      // the header line as written, line break included
    juce::int64 runStart = -1;       // where the header was written (-1: the write failed)
};
