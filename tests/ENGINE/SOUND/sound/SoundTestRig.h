#pragma once

// A processor playing notes as a host would, and measures of what comes out.
#include <JuceHeader.h>
#include <cmath>
#include <functional>
#include <vector>

#include "ENGINE/PluginProcessor.h"

namespace soundtest
{
    // Oscillator A's and B's parameter id at an offset of its block.
    constexpr int oscId (int osc, int offset) { return 100 + 90 * osc + offset; }

    struct Rig
    {
        std::unique_ptr<Quorbel_AudioProcessor> processor { std::make_unique<Quorbel_AudioProcessor>() };
        DataManager& e { processor->getEngine() };
        double rate;
        int block;

        Rig (double sampleRate = 48000.0, int blockSize = 512) : rate (sampleRate), block (blockSize)
        {
            processor->setPlayConfigDetails (0, 6, rate, block);
            processor->prepareToPlay (rate, block);
            processor->forceOwnTransport = true;
            e.appFolders.prefs.fadeAtInit = false;
            e.limiterLeft.enabled = e.limiterRight.enabled = false;
        }

        // The stereo input bus, switched on: both sides carry input (i), i counted from the
        // start of each play.
        std::function<float (int)> input;
        void enableStereoInput (std::function<float (int)> signal)
        {
            auto layout = processor->getBusesLayout();
            layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
            processor->setBusesLayout (layout);
            input = std::move (signal);
        }

        // Stores a value in units and applies it, as a host write does.
        void set (int sound, int id, double units)
        {
            e.soundParamValues[sound][id] = (float) e.soundParams[id].toNormalised (units);
            e.applyParameter (sound, id, false, 0.0, false, true);
        }

        // Runs `samples` samples in host blocks; a note-on on `channel` at the start (note < 0:
        // none) and its note-off after `noteOffAt` samples (< 0: held). Returns the main left side.
        std::vector<float> play (int samples, int note = 69, int channel = 1, int noteOffAt = -1, std::vector<float>* right = nullptr)
        {
            std::vector<float> out;
            out.reserve ((size_t) samples);
            juce::AudioBuffer<float> buffer (6, block);
            for (int start = 0; start < samples; start += block)
            {
                const int n = juce::jmin (block, samples - start);
                juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), 6, 0, n);
                piece.clear();
                for (int i = 0; input && i < n; ++i)
                    for (int ch : { 0, 1 })
                        piece.setSample (ch, i, input (start + i));
                juce::MidiBuffer midi;
                if (start == 0 && note >= 0)
                    midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 127), 0);
                if (noteOffAt >= start && noteOffAt < start + n)
                    midi.addEvent (juce::MidiMessage::noteOff (channel, note), noteOffAt - start);
                processor->processBlock (piece, midi);
                for (int i = 0; i < n; ++i)
                {
                    out.push_back (piece.getSample (0, i));
                    if (right != nullptr)
                        right->push_back (piece.getSample (1, i));
                }
            }
            return out;
        }
    };

    // Frequency from the rising zero crossings (interpolated) of x[from, to).
    inline double measureFrequency (const std::vector<float>& x, double rate, size_t from, size_t to)
    {
        double first = -1.0, last = -1.0;
        int crossings = 0;
        to = std::min (to, x.size());
        for (size_t i = from + 1; i < to; ++i)
            if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            {
                const double t = (double) (i - 1) + x[i - 1] / (double) (x[i - 1] - x[i]);
                if (first < 0.0)
                    first = t;
                else
                    ++crossings;
                last = t;
            }
        return crossings > 0 ? crossings * rate / (last - first) : 0.0;
    }

    inline float peakOf (const std::vector<float>& x, size_t from, size_t to)
    {
        float p = 0.0f;
        for (size_t i = from; i < std::min (to, x.size()); ++i)
            p = std::max (p, std::abs (x[i]));
        return p;
    }

    inline bool allFinite (const std::vector<float>& x)
    {
        for (float v : x)
            if (! std::isfinite (v))
                return false;
        return true;
    }
}
