#pragma once

// Shared between the files of the parameter apply: the values one call works with and how
// a row ends the call.

#include "PARAMS/ParamDescriptor.h"

class DataManager;
class Envelope;

namespace ParameterApply
{
    // The first parameter of the four LFOs' rows.
    constexpr int lfoFirst = 450;

    struct Call
    {
        int sound = 0;
        int id = 0;
        bool fromInterface = false;
        bool modulating = false;
        bool glide = true;
        double offset = 0.0;
        double n = 0.0;     // clamp (stored value + offset, 0, 1)
        double v = 0.0;     // n in the parameter's units

        bool flag() const noexcept { return v != 0.0; }   // a NaN counts as true
        int integer() const noexcept { return v != v ? 0 : (int) v; }
    };

    enum class End
    {
        tail,       // the common tail (peak-tracker reset after interface calls), then poly propagation
        noTail,     // straight to poly propagation
        stop        // the call ends here: no tail, no propagation
    };

    // Rows of ids 280..449 (effect modules, auxiliary envelope, macros).
    End applyEffectRow (DataManager& engine, const Call& call);

    // The twelve ids of an AHDSR block from its attack id (k = id - first: attack, hold, decay,
    // sustain, release, attack shape, peak, decay shape, release shape, initial, multiplier,
    // release value) set the envelope's smoothers, mirror and stage lengths.
    void applyEnvelopeRow (Envelope& envelope, int k, double n, double v);

    // One-pole coefficient from a normalised value: 0.995 (1 - e^(-6 (1 - n))) / (1 - e^(-6)).
    double onePoleCoefficient (double n) noexcept;
}
