#pragma once

#include <JuceHeader.h>

// Writes 32-bit float samples as a mono WAV file: a 16-byte "fmt " chunk (format 3, IEEE
// float) and the "data" chunk, nothing else, all numbers little-endian. The file is written
// beside the target and moved over it only when complete, so a failed write leaves any
// previous file as it was. An existing file that may not be written is refused and left
// alone; a symbolic link is written through to the file it names and stays a link.
//
// dataBytes is the number of samples x 4. Returns an error naming the file when it cannot be
// written (or the arguments are unusable).
juce::Result writeFloatWavFile (const juce::File& file, const void* samples, int dataBytes, int sampleRate);
