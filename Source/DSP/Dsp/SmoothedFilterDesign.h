#pragma once

// An RBJ design that glides: new parameters move the first four values (sample rate,
// frequency, gain, width) in a straight line over a fixed number of samples, redesigning a
// transition section at every sample, while the main section already holds the target.

#include "DSP/Dsp/Designs.h"

namespace Dsp
{
template <class Design, int Channels, class StateForm>
class SmoothedFilterDesign : public FilterDesign<Design, Channels, StateForm>
{
public:
    explicit SmoothedFilterDesign (int transitionSamplesToUse) noexcept
        : transitionSamples (transitionSamplesToUse > 0 ? transitionSamplesToUse : 1) {}

    void processSamples (int count, double* const* channels) override { processGliding (count, channels); }
    void processSamples (int count, float* const* channels) override { processGliding (count, channels); }

    int getRemainingSamples() const noexcept { return remainingSamples; }

    // Moves the glide on by count samples without processing any.
    void skipSamples (int64_t count) noexcept
    {
        if (remainingSamples <= 0 || count <= 0)
            return;
        if (count >= remainingSamples)
        {
            remainingSamples = 0;
            transitionParameters = this->parameters;
            return;
        }
        const double t = (double) count / remainingSamples;
        for (size_t i = 0; i < 4; ++i)
            transitionParameters[i] += (this->parameters[i] - transitionParameters[i]) * t;
        remainingSamples -= (int) count;
    }
    const FilterParameters& getTransitionParameters() const noexcept { return transitionParameters; }

protected:
    void applyParameters (const FilterParameters& p) noexcept override
    {
        if (remainingSamples < 0)
        {
            remainingSamples = 0;
            transitionParameters = p;
        }
        else
        {
            remainingSamples = transitionSamples;
        }
        Design::compute (this->design.stage, p.data());
    }

private:
    template <class Sample>
    void processGliding (int count, Sample* const* channels) noexcept
    {
        if (count <= 0 || channels == nullptr || channels[0] == nullptr)
            return;

        Sample* samples = channels[0];
        auto& channelState = this->state;

        // Before the first parameters there is no glide: the (zero) main section runs.
        const int n = remainingSamples > 0 ? (count < remainingSamples ? count : remainingSamples) : 0;

        if (n > 0)
        {
            const double t = 1.0 / remainingSamples;
            double step[4];
            for (size_t i = 0; i < 4; ++i)
                step[i] = (this->parameters[i] - transitionParameters[i]) * t;

            for (int s = 0; s < n; ++s)
            {
                for (size_t i = 0; i < 4; ++i)
                    transitionParameters[i] += step[i];
                Design::compute (transitionStage, transitionParameters.data());
                transitionStage.processDirectFormII (1, samples + s, channelState);
            }

            remainingSamples -= n;
            if (remainingSamples == 0)
                transitionParameters = this->parameters;
        }

        if (count - n > 0)
            this->design.stage.processDirectFormII (count - n, samples + n, channelState);
    }

    FilterParameters transitionParameters {};
    BiquadStage transitionStage;
    int transitionSamples;
    int remainingSamples = -1;
};

using SmoothedBandShelf = SmoothedFilterDesign<RBJ::Design::BandShelf, 1, DirectFormII>;

} // namespace Dsp
