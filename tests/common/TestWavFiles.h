#pragma once

#include <JuceHeader.h>
#include <cmath>
#include <functional>
#include <vector>

// WAV files made by the tests, in a temporary folder of their own.
struct TestWavFiles
{
    juce::TemporaryFile folderName;
    juce::File folder { folderName.getFile() };

    TestWavFiles() { folder.createDirectory(); }
    ~TestWavFiles() { folder.deleteRecursively(); }

    // Writes the channels as a 32-bit float WAV file.
    juce::File write (const juce::String& name, const std::vector<std::vector<float>>& channels, double rate) const
    {
        const auto file = folder.getChildFile (name);
        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (file.createOutputStream().release(), rate, (unsigned int) channels.size(), 32, {}, 0));
        std::vector<const float*> pointers;
        for (auto& c : channels)
            pointers.push_back (c.data());
        writer->writeFromFloatArrays (pointers.data(), (int) pointers.size(), (int) channels.front().size());
        return file;
    }

    // A synthetic kick: a sine whose pitch falls from 150 Hz towards 50 Hz while its level
    // decays exponentially.
    static std::vector<float> kick (double rate, double seconds)
    {
        std::vector<float> s ((size_t) (rate * seconds));
        double phase = 0.0;
        for (size_t i = 0; i < s.size(); ++i)
        {
            const double t = (double) i / rate;
            const double f = 50.0 + 100.0 * std::exp (-t / 0.04);
            s[i] = (float) (std::exp (-t / 0.2) * std::sin (phase));
            phase += juce::MathConstants<double>::twoPi * f / rate;
        }
        return s;
    }
};
