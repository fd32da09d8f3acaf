#pragma once

// The interface every design of the family exposes, and the two templates that wrap a
// design object (coefficients) and a channel state (memory) into a Dsp::Filter.
//
// Calling order: create, setParameters, then any mix of processSamples, setParameters,
// frequencyResponse and clearState. setParameters never allocates or throws and keeps the
// previous coefficients when the new ones cannot be designed, so it may run per sample on
// the audio thread.

#include "DSP/Dsp/Cascade.h"
#include "DSP/Dsp/ParamInfo.h"

#include <array>
#include <string>
#include <vector>

namespace Dsp
{
// Entry 0 is the sample rate in Hz; entries 1.. follow the design's parameter list.
using FilterParameters = std::array<double, 8>;

enum FilterKind : int
{
    kindLowPass = 0,
    kindHighPass = 1,
    kindBandPass = 2,
    kindBandStop = 3,
    kindLowShelf = 4,
    kindHighShelf = 5,
    kindBandShelf = 6,
    kindAllPass = 7
};

class Filter
{
public:
    virtual ~Filter() = default;

    virtual FilterKind filterKind() const = 0;
    virtual std::string displayName() const = 0;
    virtual int parameterCount() const = 0;
    // Throws std::logic_error("invalid usage of ParamInfo") outside 0 .. parameterCount() - 1.
    virtual ParamInfo parameterInfo (int index) const = 0;
    virtual std::vector<PoleZeroSet> poleZeroPairs() const = 0;
    // f: frequency as a fraction of the sample rate (0 .. 0.5).
    virtual complex_t frequencyResponse (double f) const = 0;
    virtual int channelCount() const = 0;
    virtual void clearState() = 0;
    virtual void processSamples (int count, double* const* channels) = 0;
    virtual void processSamples (int count, float* const* channels) = 0;

    void setParameters (const FilterParameters& values) noexcept
    {
        parameters = values;
        applyParameters (parameters);
    }

    const FilterParameters& getParameters() const noexcept { return parameters; }
    double getParameter (int index) const noexcept
    {
        return index >= 0 && index < (int) parameters.size() ? parameters[(size_t) index] : 0.0;
    }

protected:
    virtual void applyParameters (const FilterParameters& values) noexcept = 0;

    FilterParameters parameters {};
};

//==============================================================================
// Design requirements: kind, displayName(), parameterCount, parameterInfoAt(1 .. count-1),
// apply(p), response(f), poleZeroPairs(), State<Form> and process(count, samples, state).
template <class Design>
class FilterDesignBase : public Filter
{
public:
    FilterKind filterKind() const override { return Design::kind; }
    std::string displayName() const override { return Design::displayName(); }
    int parameterCount() const override { return Design::parameterCount; }

    ParamInfo parameterInfo (int index) const override
    {
        if ((unsigned) index >= (unsigned) Design::parameterCount)
            throwInvalidParamInfo();
        return index == 0 ? standardParamInfo (idSampleRate) : Design::parameterInfoAt (index);
    }

    std::vector<PoleZeroSet> poleZeroPairs() const override { return design.poleZeroPairs(); }
    complex_t frequencyResponse (double f) const override { return design.response (f); }

    Design& getDesign() noexcept { return design; }
    const Design& getDesign() const noexcept { return design; }

protected:
    void applyParameters (const FilterParameters& values) noexcept override { design.apply (values); }

    Design design;
};

template <class Design, int Channels, class StateForm>
class FilterDesign : public FilterDesignBase<Design>
{
    static_assert (Channels == 1, "every design runs one channel");

public:
    FilterDesign() noexcept { state.init(); }

    int channelCount() const override { return Channels; }
    void clearState() override { state.clear(); }

    void processSamples (int count, double* const* channels) override
    {
        if (count > 0 && channels != nullptr && channels[0] != nullptr)
            this->design.process (count, channels[0], state);
    }

    void processSamples (int count, float* const* channels) override
    {
        if (count > 0 && channels != nullptr && channels[0] != nullptr)
            this->design.process (count, channels[0], state);
    }

    const typename Design::template State<StateForm>& getState() const noexcept { return state; }

protected:
    typename Design::template State<StateForm> state;
};

// "Low Pass", "High Pass", ... for the kind codes 0 .. 6.
const char* kindWords (int kind) noexcept;

} // namespace Dsp
