/*
 * Works out each page group's on and deployed state from one sound's normalised values, resets a
 * group to defaults, and steps a level meter. groupState holds the per-kind rules: most kinds read
 * a switch parameter for on and a header parameter for deployed, and oscillator subgroups also
 * require their oscillator's own switch. The public queries each evaluate groupState for one kind,
 * and computeGroupFlags evaluates it for every kind into the per-sound cache. Parameter ids are
 * fixed offsets in the sound's 1,024 values.
 */
#include "PARAMS/ParamGroups.h"
#include "PARAMS/SoundParamTable.h"
#include "PARAMS/Vocabulary.h"

namespace ParamGroups
{
namespace
{
    // Start of oscillator A's block (0) and oscillator B's block (1); OscOffset values are added
    // to these.
    constexpr int oscBase[2] = { 100, 190 };

    // Offsets inside an oscillator block of the ids the group table reads.
    enum OscOffset
    {
        oscSwitch = 0, oscKind = 1, oscSource = 2, warpHeader = 16, warpSwitch = 17,
        syncHeader = 26, syncSwitch = 27, modHeader = 31, modSwitch = 32, modWave = 33,
        voicesHeader = 50, voicesSwitch = 51, ampEnvHeader = 72, ampEnvSwitch = 73, filterMode = 81
    };

    bool valueOn (const SoundView& v, int id) noexcept
    {
        // A switch reads on above 0.5; missing values or an id outside 0..1023 read off.
        return v.values != nullptr && id >= 0 && id < 1024 && v.values[id] > 0.5f;
    }

    int choiceIndex (const SoundView& v, int id) noexcept
    {
        if (v.values == nullptr || v.table == nullptr)
            return 0;
        // The flag true ignores any choiceValues, so the result is the choice index itself.
        return (int) v.table->descriptors[id].fromNormalised ((double) v.values[id], true);
    }

    // The source list of a generator kind; kinds outside 1..9 use the maths waves.
    const std::string& sourceNameOf (int kind, int code) noexcept
    {
        using namespace Vocabulary;
        // Callers check that code is within 0..127 before this lookup.
        const auto c = (size_t) code;
        switch (kind)
        {
            case 1: return noiseSourceNames[c];
            case 2: return wavetableSourceNames[c];
            case 3: return hybridSourceNames[c];
            case 4: return additiveSourceNames[c];
            case 5: return fftSourceNames[c];
            case 6: return bezierSourceNames[c];
            case 7: case 8: return sampleSourceNames[c];
            case 9: return audioInSourceNames[c];
            default: return mathsWaveNames[c];
        }
    }

    bool oscOn (const SoundView& v, int osc) noexcept { return valueOn (v, oscBase[osc] + oscSwitch); }

    // Sampler and cycler (7, 8) play a sample file with loop points; a Bezier one-shot
    // source (kind 6, source 5 and up) loops as well.
    bool hasLoop (const SoundView& v, int osc) noexcept
    {
        const int kind = oscillatorKind (v, osc);
        return kind == 7 || (kind == 6 && oscillatorSource (v, osc) >= 5);
    }

    struct State { bool on, deployed; };

    State groupState (const SoundView& v, int kind) noexcept
    {
        // Each case returns {on, deployed}: mostly on from a switch id and deployed from a header
        // id.
        auto flag = [&v] (int id) { return valueOn (v, id); };

        switch (kind)
        {
            case 1: case 2:   { const bool on = oscOn (v, kind - 1); return { on, on }; }
            case 3: case 4: case 5: case 6:
            {
                // Four blocks of 20 ids from 450: kind 3 reads 451 and 450, kind 6 reads 511 and
                // 510.
                const int b = 450 + 20 * (kind - 3);
                return { flag (b + 1), flag (b) };
            }
            case 7:  return { flag (325), flag (324) };
            case 8:  return { flag (422), flag (421) };
            case 9:  return { flag (281), flag (280) };
            case 10: return { flag (306), flag (305) };
            case 11: case 12:
            {
                const int o = kind - 11, b = oscBase[o];
                return { flag (b + modSwitch) && oscOn (v, o), flag (b + modHeader) && oscOn (v, o) };
            }
            case 13: case 14:
            {
                const int o = kind - 13, b = oscBase[o];
                // Same switches as kinds 11 and 12, but only while the modulation wave's choice
                // index is 3 or less.
                const bool simpleWave = choiceIndex (v, b + modWave) <= 3;
                return { flag (b + modSwitch) && oscOn (v, o) && simpleWave,
                         flag (b + modHeader) && oscOn (v, o) && simpleWave };
            }
            case 15: case 16:
            {
                const int o = kind - 15, b = oscBase[o];
                return { flag (b + voicesSwitch) && oscOn (v, o), flag (b + voicesHeader) && oscOn (v, o) };
            }
            // Deployed needs the switch on as well as the header; kinds 20 and 21 do the same.
            case 17: return { flag (61), flag (60) && flag (61) };
            case 18: return { flag (413), flag (412) };
            case 19: return { flag (404), flag (403) };
            case 20: return { flag (35), flag (33) && flag (35) };
            case 21: return { flag (61) && flag (76), flag (60) && flag (76) && flag (61) };
            case 22: return { flag (431), flag (430) };
            case 23: return { flag (12), flag (1) };
            case 24: return { flag (315), flag (314) };
            case 25: return { flag (397), flag (396) };
            case 26: return { flag (339), flag (338) };
            case 27: return { flag (15), flag (15) };
            case 28: return { flag (346), flag (345) };
            case 29: return { flag (295), flag (294) };
            case 30: return { flag (322), flag (321) };
            case 31: return { flag (302), flag (301) };
            case 32: return { flag (360), flag (359) };
            case 33: return { flag (350), flag (349) };
            case 35: case 36:
            {
                const int o = kind - 35;
                const bool s = flag (oscBase[o] + syncHeader) && oscOn (v, o);
                return { s, s };
            }
            case 37: case 38:
            {
                const int o = kind - 37, b = oscBase[o];
                return { flag (b + ampEnvSwitch) && oscOn (v, o), flag (b + ampEnvHeader) && oscOn (v, o) };
            }
            case 39: return { flag (389), flag (388) };
            case 40: return { flag (33), flag (33) };
            case 41: return { flag (1), flag (1) };
            case 42: return { flag (372), flag (371) };
            case 43: case 44:
            {
                const int o = kind - 43, b = oscBase[o];
                return { flag (b + warpSwitch) && oscOn (v, o), flag (b + warpHeader) && oscOn (v, o) };
            }
            case 45: case 46:
            {
                const int k = oscillatorKind (v, kind - 45);
                // Always on; deployed only for generator kinds 7 and 8.
                return { true, k == 7 || k == 8 };
            }
            case 47: return { flag (531), flag (530) };
            case 49: case 50: return { flag (531), flag (530) };
            case 51: return { flag (445), flag (445) };
            case 52: case 53: case 54: case 55:
            {
                const int b = 450 + 20 * (kind - 52);
                // The same blocks as kinds 3..6 with offset 12 added. Example: kind 52 is on when
                // 451 and 462 are on, deployed when 462 and 450 are.
                return { flag (b + 1) && flag (b + 12), flag (b + 12) && flag (b) };
            }
            case 56: case 57:
            {
                const int o = kind - 56;
                // Always on; deployed when the oscillator's current source is seeded.
                return { true, usesSeedSource (oscillatorKind (v, o), oscillatorSource (v, o)) };
            }
            case 58: return { flag (409), flag (408) };
            case 59: return { flag (598), flag (598) };
            case 61: case 62:
            {
                const int o = kind - 61;
                const bool loop = hasLoop (v, o);
                return { loop && oscOn (v, o), loop };
            }
            case 63: return { flag (606), flag (606) };
            case 64: case 65:
            {
                const int o = kind - 64;
                const bool f = choiceIndex (v, oscBase[o] + filterMode) > 0 && oscOn (v, o);
                return { f, f };
            }
            default: return { true, true };   // 0, 34, 48, 60 and unused kinds
        }
    }
}

bool isGroupOn (const SoundView& view, int kind) noexcept       { return groupState (view, kind).on; }
bool isGroupDeployed (const SoundView& view, int kind) noexcept { return groupState (view, kind).deployed; }

bool isParamGroupOn (const SoundView& view, int id) noexcept
{
    if (view.table == nullptr || id < 0 || id >= 1024)
        return false;
    const int kind = view.table->descriptors[id].groupKind;
    // A module switch parameter is its own switch, so its own value decides rather than a group
    // rule.
    if (kind == moduleSwitchKind)
        return valueOn (view, id);
    return isGroupOn (view, kind);
}

int oscillatorKind (const SoundView& view, int oscillator) noexcept
{
    // The oscillator index is clamped, so any other number reads oscillator 0 or 1.
    return choiceIndex (view, oscBase[juce::jlimit (0, 1, oscillator)] + oscKind);
}

int oscillatorSource (const SoundView& view, int oscillator) noexcept
{
    return choiceIndex (view, oscBase[juce::jlimit (0, 1, oscillator)] + oscSource);
}

bool usesSeedSource (int kind, int code) noexcept
{
    if (code < 0 || code >= 128 || ! (kind == 1 || kind == 3 || kind == 4 || kind == 5))
        return false;
    return sourceNameOf (kind, code).find (" sd") != std::string::npos;
}

bool isBinsSource (const SoundView& view, int oscillator) noexcept
{
    // An FFT source 10 on either oscillator makes both oscillators report true.
    for (int o = 0; o < 2; ++o)
        if (oscillatorKind (view, o) == 5 && oscillatorSource (view, o) == 10)
            return true;
    const int kind = oscillatorKind (view, oscillator), code = oscillatorSource (view, oscillator);
    if (code < 0 || code >= 128 || ! (kind == 3 || kind == 4 || kind == 5))
        return false;
    return sourceNameOf (kind, code).find ("bins") != std::string::npos;
}

void computeGroupFlags (const SoundView& view, GroupFlags& out) noexcept
{
    for (int k = 0; k < kindCount; ++k)
    {
        const auto s = groupState (view, k);
        // Covers kinds 0..65; each entry is stored as 0 or 1.
        out.on[k] = s.on ? 1 : 0;
        out.deployed[k] = s.deployed ? 1 : 0;
    }
}

int resetGroupParams (const SoundParamTable& table, float* values, int headerId,
                      const std::function<void (int id)>& apply)
{
    // Missing values, an id outside the sound parameters, or a header of kind 0 reset nothing and
    // return 0.
    if (values == nullptr || headerId < 0 || headerId >= ParamCounts::soundParams)
        return 0;
    const int kind = table.descriptors[headerId].groupKind;
    if (kind == 0)
        return 0;

    for (int i = 0; i < table.definedParamCount; ++i)
    {
        if (i == headerId)
            continue;
        const auto& d = table.descriptors[i];
        // Members of the group itself, and parameters whose parent group is this kind, are reset;
        // only defined parameters are scanned.
        if (d.groupKind == kind || table.parentGroupKind (i, true) == kind)
        {
            // The value is written before apply runs, so the callback sees the default; apply may
            // be empty.
            values[i] = (float) d.toNormalised (d.defaultValue, false);
            if (apply)
                apply (i);
        }
    }
    return kind;
}

float vuMeterStep (float level, float input, double attack, double release) noexcept
{
    // Example: level 0.2, input 1.0, release 0.5 gives 0.6.
    const double share = input >= level ? release : attack;
    return (float) (level + (input - level) * share);
}
}
