/*
 * Defines the name lists declared in the header as fixed-size string arrays, grouped by the part
 * of the program they label, plus three lookups that pick a list or an entry from a code. Each
 * array is aggregate-initialised, so slots past the last listed entry hold empty strings. The
 * lookups return references to these namespace-scope objects, which live for the whole program, so
 * callers may keep the references. Codes index straight into the lists, so inserting an entry
 * mid-list would shift every later code.
 */
#include "PARAMS/Vocabulary.h"

#include <algorithm>

namespace Vocabulary
{
    // Curves and curve editing
    const Table<17> laneNames { "0 Pitch", "1 Ampl", "2 Filter", "3 Phase", "4 Osc A", "5 Osc B", "6 Bins A", "7 Bins B",
                                "8", "9", "10", "11", "12", "13", "14", "15", "---" };

    // All 17 slots are filled: codes 0..15 are curve numbers and 16 is the "---" end marker.
    const Table<17> curveIdNames { "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "---" };

    // Shifted by one against curveIdNames: code 0 is a blank entry and code k+1 names curve k, so
    // curve 15 is code 16 and "---" sits at 17.
    const Table<18> curveIdOrNoneNames { " ", " 0", " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9",
                                         " 10", " 11", " 12", " 13", " 14", " 15", "---" };

    // Exactly 16 entries and no end marker, so every code 0..15 is a selectable interpolation.
    const Table<16> interpolationNames { "bezier", "B1", "BLim", "Quadra", "QuadL", "CSin", "CubicSp", "Hermite",
                                         "Sin", "Line", "Linear", "LinLim", "3-steps", "2-Steps", "Step", "Fx" };

    // 59 listed entries: codes 42..57 are cv-0..cv-15, "---" is code 58, and slots 59..127 stay
    // empty.
    const Table<128> curveShapeNames {
        "--", "pow c", "pow g", "pow s", "pow sig", "pow rnd", "pow b", "patan", "exp b", "exp rnd",
        "log", "log sig", "log ws", "circle", "pwm 1", "pwm 2", "pwm 3", "sync", "strech h", "sync mr",
        "scale", "stretch bi", "stretxh m", "atan", "frac 1", "frac 2", "frac 3", "qt", "qt12-24", "qt24-48",
        "SinSaw", "SinSawR", "TriSaw", "SawSq", "Tcheby", "fold1", "fold2", "fold3", "fold4", "fold5",
        "rev", "rev II", "cv-0 ", "cv-1 ", "cv-2 ", "cv-3 ", "cv-4 ", "cv-5 ", "cv-6 ", "cv-7 ",
        "cv-8 ", "cv-9 ", "cv-10 ", "cv-11 ", "cv-12 ", "cv-13 ", "cv-14 ", "cv-15 ", "---" };

    // All 30 slots are filled and there is no "---", so every position is a code of its own,
    // including the bare numbers at 24..27 and the blank at 28.
    const Table<30> curveToolNames {
        " Ramp", " 2points", "Flat  ", "Double size", "Half size ", " Roll50 ", "Sin3", " Tri3  ", "Saw3", "Sq3",
        "Mirror X ", "RandomX", "Sin4", "Tri4", "Saw4", "Sq4", "Mirror Y", "RandomY", "Sin5", "Tri5",
        "Saw5", "Sq5 ", " X Fibonacci", "Y Alt01", "12", "16", "24", "32", " ", " Roll25" };

    // The warnings embed \n line breaks, so their line layout is fixed here.
    const std::string curveDeleteWarning = "!! Line must be of at least 2 points !! \n Can't DELETE.";
    const std::string curveInsertWarning = "!! Too close from existing point, try a little further !! \n \n OR: Max number of points is reached !! \n Can't INSERT.";
    const std::string curveDuplicateWarning = "!! can't duplicate, \n would make to many points.. !!";

    // Oscillators
    const Table<128> generatorKindNames { "Maths", "Noises", "Wavtable", "Hybrid", "Additive", "FFT", "Bezier",
                                          "Sampler", "Cycler", "Audio IN", "---" };
    const Table<128> modulatorWaveNames { "Sin", "Tri", "Saw", "Sqr", "oscA", "oscB", "---" };
    const Table<128> extraWaveNames { "Slave", "Sin", "Tri", "Saw", "Sqr", "---" };
    const Table<128> fmTypeNames { "FM1", "FM2", "FM3", "lerpPM", "sPM", "fm old", "off-pwm", "---" };
    const Table<128> syncTypeNames { "off", "osc", "smp", "beat", "note", "---" };
    const Table<128> oscFilterModeNames {
        "filter--", "LP 1", "LP 2", "LP 3", "LP 4", "HP 1", "HP 2", "HP 3", "HP 4", "BP 1", "BP 2", "BP 3", "BP 4",
        "NT 1", "NT 2", "NT 3", "NT 4", "LS 1", "LS 2", "LS 3", "LS 4", "HS 1", "HS 2", "HS 3", "HS 4",
        "PE 1", "PE 2", "PE 3", "PE 4", "AP 1", "AP 2", "AP 3", "AP 4", "---" };
    const Table<128> abModeNames { "cst", "lin", "half", "cut", "AM 1", "AM 2", "RM 1", "RM 2", "MinMax 1", "MinMax 2", "---" };
    const Table<128> oversamplingNames { "off", "2X", "4X", "8X", "16X", "---" };

    const Table<128> mathsWaveNames {
        "Sin-Tri", "Tri-Saw I", "Tri-Saw II", "Saw-Sqr", "Sqr-PW", "Tri-Sqr", "All", "SinTriSaw", "SinSaw I", "SinSaw II",
        "SawTan", "SawAtan", "Fund-", "Fund+", "Fund -+", "Sms", "Pulse", "Saw-Oct", "Sin-Oct", "SinAtan", "---" };
    const Table<128> noiseSourceNames { "White", "Pink", "Brown", "Hiss", "Crackles", "Static sd", "SmoothR sd",
                                        "Blured sd", "SH sd", "Patern sd", "MLS sd", "---" };
    const Table<128> wavetableSourceNames { " load ", "---" };
    const Table<128> hybridSourceNames { "Sin sd", "Tri sd", "Sqr sd", "Saw sd", "bins log", "bins lin", "---" };
    const Table<128> additiveSourceNames { " bins Log", " bins Lin", "---" };
    const Table<128> fftSourceNames {
        "bins Log", "bins Lin", "Saw pha rot", "Rand amp sd bins", "Rand pha sd bins", "LP saw bins", "HP saw bins",
        "SQR bins", "Octaves bins", "Phase shift bins", "A:pha B:mag bins", "mix AB mag bins", "Morph mag bins", "---" };
    const Table<128> bezierSourceNames { "Cv A", "Cv B", " Mix AB", "Morph bez", " Morph any", "A oneshot", "B oneshot", "---" };
    const Table<128> sampleSourceNames { " M ", " L ", " R ", " load ", "---" };
    const Table<128> audioInSourceNames { " in M", "in L", "in R", "---" };

    // Kind codes follow generatorKindNames positions: kind 0 (Maths) falls to the default along
    // with any code outside 1..9, and kinds 7 and 8 share sampleSourceNames, so a source code
    // means the same thing for both.
    const Table<128>& sourceNamesForKind (int kind)
    {
        switch (kind)
        {
            case 1: return noiseSourceNames;
            case 2: return wavetableSourceNames;
            case 3: return hybridSourceNames;
            case 4: return additiveSourceNames;
            case 5: return fftSourceNames;
            case 6: return bezierSourceNames;
            case 7:
            case 8: return sampleSourceNames;
            case 9: return audioInSourceNames;
            default: return mathsWaveNames;
        }
    }

    // Filters
    const Table<128> filterFamilyNames { "DSP", "Fx", "Moog Ladder", "Hardware SVF", "Formant vowels", "Fast SVF", "---" };
    const Table<128> smoothFilterModeNames { "LP", "HP", "Peak", "Peak+", "Peak-", "Notch", "phasey Notch-P", "band", "---" };
    const Table<128> dspFilterModeNames { "LP", "HP", "BP", "BP2", "Band Stop", "Lo Shelf", "Hi Shelf", "Band Shelf", "AllPass", "---" };
    const Table<128> fxFilterModeNames { "LP12", "LP24", "HP-I", "HP-II", "BP-I", "BP-II", "Notch-I", "Notch-II", "---" };
    const Table<128> moogModelNames { "Mg0", "Mg1", "Mg2", "Mg3", "Mg4", "Mg5", "Mg6", "---" };
    const Table<128> filterModelNames { "sem LP", "sem HP", "sem BP", "sem BS", "sem BS II", "korg LP", "korg HP",
                                        "diode LP4", "mgl LP2", "mgl LP4", "mgl HP2", "mgl HP4", "mgl BP2", "mgl BP4", "---" };
    const Table<128> formantPairNames { "AEIOU", "A-E", "A-I", "E-I", "E-O", "I-O", "I-U", "O-U", "E-U", "A-O", "---" };
    const Table<128> fastSvfModeNames { "LP12", "LP24", "HP12", "HP24", "BP12", "BP24", "---" };
    // Holds only the end marker, so the list given for an unknown category offers nothing to
    // select.
    const Table<128> emptyChoiceList { "---" };

    // Category codes follow filterFamilyNames positions, 0 (DSP) to 5 (Fast SVF), with category 3
    // getting filterModelNames; smoothFilterModeNames is never returned here.
    const Table<128>& filterModeNamesForCategory (int category)
    {
        switch (category)
        {
            case 0: return dspFilterModeNames;
            case 1: return fxFilterModeNames;
            case 2: return moogModelNames;
            case 3: return filterModelNames;
            case 4: return formantPairNames;
            case 5: return fastSvfModeNames;
            default: return emptyChoiceList;
        }
    }

    // Modulation
    const Table<128> lfoWaveNames {
        "Sin", "Tri", "Saw", "Sqr", "Noize", "Static", "Smooth I", "Smooth II", "SH", "Patern", "PatR", "MLS",
        "cv-0", "cv-1", "cv-2", "cv-3", "cv-4", "cv-5", "cv-6", "cv-7", "cv-8", "cv-9", "cv-10", "cv-11",
        "cv-12", "cv-13", "cv-14", "cv-15", "Key", "Vel", "Gate", "Audio", "OscA", "OscB", "NoteLen", "---" };
    // Code 0 is "self" and code k+1 names sound k, so sound 3 is code 4 and "---" is code 5.
    const Table<6> lfoSourceSoundNames { "self", "0", "1", "2", "3", "---" };
    const Table<128> lfoLoopModeNames { "lfo", "retrigg", "envelope", "---" };
    // Code 0 is "free rate" and codes 1..22 run from "1/128" to "16", with "---" at 23.
    const Table<128> lfoRateNames { "free rate", "1/128", "1/96", "1/64", "1/48", "1/32", "1/24", "1/16", "1/12", "1/8",
                                    "1/6", "1/4", "1/3", "1/2", "1", "1.5", "2", "3", "4", "6", "8", "12", "16", "---" };
    // Exactly 53 entries and no end marker, matching the clamp in modSourceName; codes 0..3 are
    // the LFOs, 21..24 the macros and 34..49 cv-0..cv-15.
    const Table<53> modSourceNames {
        "Lfo 0", "Lfo 1", "Lfo 2", "Lfo 3", "Eg pitch", "Eg amp", "Eg filter", "Eg Aux", "OscA", "OscB", "Audio",
        "Vel", "Gate", "Note", "Random", "Rnd II", "Alternate", "Constant", "Pitch bend", "Aftertouch", "Mod_wheel",
        "Macro 0", "Macro 1", "Macro 2", "Macro 3", "Seq Cv", "Lane-0", "Lane-1", "Lane-2", "Lane-3", "Lane-4",
        "Lane-5", "Lane-6", "Lane-7", "cv-0", "cv-1", "cv-2", "cv-3", "cv-4", "cv-5", "cv-6", "cv-7", "cv-8",
        "cv-9", "cv-10", "cv-11", "cv-12", "cv-13", "cv-14", "cv-15", "NoteLen", "Midi Sc", "Comp sc" };
    // Nine powers of two, 1 to 256, at codes 0..8, with "---" at 9.
    const Table<10> matrixRateNames { "1", "2", "4", "8", "16", "32", "64", "128", "256", "---" };

    const std::string& modSourceName (int code)
    {
        // Clamping first means any int is accepted: -3 gives "Lfo 0" and 60 gives "Comp sc"; the
        // lower bound is applied before the cast, so a negative code cannot wrap to a huge size_t
        // index.
        return modSourceNames[(size_t) std::max (0, std::min (code, 52))];
    }

    // Modules, effects, voices and MIDI
    const Table<32> fxOrderNames {
        "RING", "RESO", "DRV I", "FLT", "AMP", "EQ", "DRV II", "SC I", "DIST", "FLANG", "PHAZ", "COMP", "SMTH FLT",
        "DELAY", "RVRB", "DC", "LIMIT", "SC II", "DUCK", "SPCTR", "20", "21", "22", "23", "24", "25", "26", "27",
        "28", "29", "30", "31" };
    const Table<128> driveModeNames { "gentle", "soft", "atan", "exp", "pow", "clip", "bitred", "fx", "sinfold",
                                      "tcheby", "cv_asym", "cv_sym", "---" };
    const Table<128> softClipModeNames { "soft", "hard ", "drive", "gain", "---" };
    const Table<128> spectralModeNames {
        "Hilbert Fshift", "Grain Pitch", "ST Pitch shift", "ST Gate", "ST harmos", "ST nth", "ST shift", "ST reset freq",
        "ST A stetch", "ST A shift", "ST A squeez", "ST lerp A-B", "ST morph A-B", "PV Pitch shift", "PV shift",
        "PV Gate I", "PV Gate II", "PV Contrast", "PV LP", "PV HP", "PV BP", "PV Tilt", "PV Monster", "PV Cartoon",
        "PV Freeze", "PV Freeze Auto", "PV Discard", "PV Octaves", "PV Vocode", "PV Nth", "PV Swap", "PV Shuffle I",
        "PV Shuffle II", "PV Shift n Scale", "PV Tape stop", "PV Cv Bins A", "PV Cv Bins B", "PV Cv lerp AB ",
        "PV Cv morph AB", "---" };
    // Fifteen listed entries in 16 slots: "---" is code 14 and slot 15 holds an empty string.
    const Table<16> ringModModeNames { "off", "Freq shift", "Fshift 5k", "Fshift log+", "Fshift log-", "AM self",
                                       "AM->sin", " AM<-sin", "RM sin", "DC sin", "AM->sqr", "RM sqr", "RM saw",
                                       "AM saw", "---" };
    // Starts like lfoRateNames but stops at "1", so "---" is code 15 here against 23 there.
    const Table<128> delaySyncNames { "free rate", "1/128", "1/96", "1/64", "1/48", "1/32", "1/24", "1/16", "1/12",
                                      "1/8", "1/6", "1/4", "1/3", "1/2", "1", "---" };
    // Code 0 is "off" and code k+1 names sound k, with "---" at 5.
    const Table<6> sidechainSoundNames { "off", "0", "1", "2", "3", "---" };
    const Table<4> portamentoModeNames { "off", "on", "glide", "---" };
    const Table<128> keytrackTypeNames { "full", "after marker", "---" };
    const Table<128> polyTypeNames { "4x unlink ", "poly 4 ", "01 | 23", "01 | 2 | 3 |", "---" };
    const Table<128> dispatchModeNames { "per midi ch", "per note nb ", "oldest ", "---" };
    // Only six of the 17 slots are listed: "dft" is code 0, "1".."4" are codes 1..4, "---" is 5,
    // and slots 6..16 are empty.
    const Table<17> midiChannelNames { "dft", "1", "2", "3", "4", "---" };
    // Four entries with no end marker, one per sound code 0..3.
    const Table<4> defaultSoundNames { "0", "1", "2", "3" };
}
