/*
 * Declares the cookbook biquad designs as structs over one shared BiquadStage. A design's apply
 * passes the parameter array to its static compute, which writes the stage's coefficients. Then
 * response, poleZeroPairs and process all read that same stage.
 */
#pragma once

// Single-section designs from closed cookbook formulas. Parameters: p[0] sample rate,
// p[1] cutoff or centre in Hz, then Q, width in octaves, gain in dB or slope by design.

#include "DSP/Dsp/Filter.h"

namespace Dsp
{
namespace RBJ
{
    // Band shelf: centre f, gain in dB, width in octaves.
    void bandShelfCoefficients (BiquadStage& stage, double fs, double f, double gainDb, double bandwidthOctaves) noexcept;

    struct DesignBase
    {
        // Form is ignored, so every design keeps a single BiquadState and always runs Direct Form
        // II.
        template <class Form> using State = BiquadState;

        complex_t response (double f) const noexcept { return stage.response (f); }
        // There is one section, so the list holds exactly one pole/zero set.
        std::vector<PoleZeroSet> poleZeroPairs() const { return { stage.poleZeroSet() }; }

        template <class Sample>
        void process (int count, Sample* samples, BiquadState& state) const noexcept
        {
            stage.processDirectFormII (count, samples, state);
        }

        BiquadStage stage;
    };

    namespace Design
    {
// parameterCount counts from p[0], the sample rate, through the last design value. parameterInfoAt
// answers only indices 1..parameterCount-1, starting at the cutoff or centre, and throws invalid
// usage for any other index, 0 included.
#define QUORBEL_RBJ_DESIGN(ClassName, Kind, Name, Count)                                  \
        struct ClassName : DesignBase                                                     \
        {                                                                                 \
            static constexpr FilterKind kind = Kind;                                      \
            static constexpr int parameterCount = Count;                                  \
            static std::string displayName() { return Name; }                             \
            static ParamInfo parameterInfoAt (int index);                                 \
            static void compute (BiquadStage& stage, const double* p) noexcept;           \
            void apply (const FilterParameters& p) noexcept { compute (stage, p.data()); } \
        };

        // Designs driven by Q or by width take three values (rate, frequency, then Q or octaves).
        // The shelves take four, adding gain in dB and then slope or octaves.
        QUORBEL_RBJ_DESIGN (LowPass,   kindLowPass,   "RBJ Low Pass",    3)
        QUORBEL_RBJ_DESIGN (HighPass,  kindHighPass,  "RBJ High Pass",   3)
        QUORBEL_RBJ_DESIGN (BandPass1, kindBandPass,  "RBJ Band Pass 1", 3)
        QUORBEL_RBJ_DESIGN (BandPass2, kindBandPass,  "RBJ Band Pass 2", 3)
        QUORBEL_RBJ_DESIGN (BandStop,  kindBandStop,  "RBJ Band Stop",   3)
        QUORBEL_RBJ_DESIGN (LowShelf,  kindLowShelf,  "RBJ Low Shelf",   4)
        QUORBEL_RBJ_DESIGN (HighShelf, kindHighShelf, "RBJ High Shelf",  4)
        QUORBEL_RBJ_DESIGN (BandShelf, kindBandShelf, "RBJ Band Shelf",  4)
        QUORBEL_RBJ_DESIGN (AllPass,   kindAllPass,   "RBJ All Pass",    3)

#undef QUORBEL_RBJ_DESIGN
    }
}

} // namespace Dsp
