#pragma once

// One started processor for the module tests: a module of sound 0 fed a known block through the
// engine's own renderers, after its parameters were applied as a preset or the host applies them.
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <cmath>
#include <vector>

#include "AllocationCheck.h"
#include "ENGINE/PluginProcessor.h"

namespace moduletest
{
    // The on-off parameter of each module type (the amplifier has none: it always runs).
    constexpr int onOffId[20] = { 413, 389, 315, 61, -1, 372, 397, 322, 306, 360,
                                  350, 281, 404, 422, 325, 346, 339, 302, 295, 409 };

    struct Rig
    {
        std::unique_ptr<Quorbel_AudioProcessor> processor { std::make_unique<Quorbel_AudioProcessor>() };
        DataManager& e { processor->getEngine() };
        int block = 512;

        explicit Rig (double rate = 44100.0, int blockSize = 512)
        {
            e.editorOpen = false;
            at (rate, blockSize);
        }

        // The engine at a sample rate and block size, as the host's preparation sets it.
        void at (double rate, int blockSize)
        {
            block = blockSize;
            e.timing.sampleRate = rate;
            e.setBlockSize (blockSize);
            e.prepare();
        }

        // Stores a value in the parameter's units and applies it as a preset or the host does.
        void set (int sound, int id, double units)
        {
            e.soundParamValues[sound][id] = (float) juce::jlimit (0.0, 1.0, e.soundParams[id].toNormalised (units));
            e.applyParameter (sound, id, false, 0.0, false, true);
        }

        void setNormalised (int sound, int id, float value)
        {
            e.soundParamValues[sound][id] = value;
            e.applyParameter (sound, id, false, 0.0, false, true);
        }

        void switchOn (int sound, int type)
        {
            if (onOffId[type] >= 0)
                set (sound, onOffId[type], 1.0);
        }

        // Runs module `type` of `sound` over `in` block by block; `beforeBlock` (block start)
        // may change settings between blocks.
        template <typename Fn>
        std::vector<float> run (int sound, int type, const std::vector<float>& in, Fn&& beforeBlock)
        {
            std::vector<float> out;
            out.reserve (in.size());
            for (size_t start = 0; start < in.size(); start += (size_t) block)
            {
                const int n = (int) std::min ((size_t) block, in.size() - start);
                beforeBlock ((int) (start / (size_t) block));
                e.setBlockSize (n);
                std::copy (in.begin() + (long) start, in.begin() + (long) start + n, e.soundBlocks[sound]);
                e.runModule (sound, type);
                out.insert (out.end(), e.soundBlocks[sound], e.soundBlocks[sound] + n);
            }
            e.setBlockSize (block);
            return out;
        }

        std::vector<float> run (int sound, int type, const std::vector<float>& in)
        {
            return run (sound, type, in, [] (int) {});
        }

        // As run, into `out` (in's size), counting the allocations made while the module runs.
        template <typename Fn>
        int allocationsIn (int sound, int type, const std::vector<float>& in, std::vector<float>& out, Fn&& beforeBlock)
        {
            int allocations = 0;
            for (size_t start = 0; start < in.size(); start += (size_t) block)
            {
                const int n = (int) std::min ((size_t) block, in.size() - start);
                beforeBlock ((int) (start / (size_t) block));
                e.setBlockSize (n);
                std::copy (in.begin() + (long) start, in.begin() + (long) start + n, e.soundBlocks[sound]);
                {
                    AllocationCheck check;
                    e.runModule (sound, type);
                    allocations += check.count();
                }
                std::copy (e.soundBlocks[sound], e.soundBlocks[sound] + n, out.begin() + (long) start);
            }
            e.setBlockSize (block);
            return allocations;
        }
    };

    inline std::vector<float> noise (int n, float level = 0.5f, int seed = 1)
    {
        juce::Random random (seed);
        std::vector<float> x ((size_t) n);
        for (auto& v : x)
            v = level * (2.0f * random.nextFloat() - 1.0f);
        return x;
    }

    inline std::vector<float> sine (int n, double hz, double rate, float level = 0.5f)
    {
        std::vector<float> x ((size_t) n);
        for (int i = 0; i < n; ++i)
            x[(size_t) i] = level * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate);
        return x;
    }

    inline std::vector<float> constant (int n, float v) { return std::vector<float> ((size_t) n, v); }

    inline float peakOf (const std::vector<float>& x, size_t from = 0, size_t to = ~(size_t) 0)
    {
        float p = 0.0f;
        for (size_t i = from; i < std::min (to, x.size()); ++i)
            p = std::max (p, std::abs (x[i]));
        return p;
    }

    inline double rmsOf (const std::vector<float>& x, size_t from, size_t to)
    {
        double sum = 0.0;
        to = std::min (to, x.size());
        for (size_t i = from; i < to; ++i)
            sum += (double) x[i] * x[i];
        return to > from ? std::sqrt (sum / (double) (to - from)) : 0.0;
    }

    inline bool allFinite (const std::vector<float>& x)
    {
        for (float v : x)
            if (! std::isfinite (v))
                return false;
        return true;
    }
}
