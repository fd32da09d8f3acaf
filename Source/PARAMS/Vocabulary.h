#pragma once

#include <array>
#include <string>

// Fixed name lists. The code of a named setting is its position in its list; stored settings
// hold codes, so entries never move. Slots after the last entry are empty texts, and "---"
// ends the selectable part of a choice list.
namespace Vocabulary
{
    template <size_t N> using Table = std::array<std::string, N>;

    // Curves and curve editing
    extern const Table<17>  laneNames;
    extern const Table<17>  curveIdNames;
    extern const Table<18>  curveIdOrNoneNames;
    extern const Table<16>  interpolationNames;
    extern const Table<128> curveShapeNames;
    extern const Table<30>  curveToolNames;
    extern const std::string curveDeleteWarning;
    extern const std::string curveInsertWarning;
    extern const std::string curveDuplicateWarning;

    // Oscillators
    extern const Table<128> generatorKindNames;
    extern const Table<128> modulatorWaveNames;
    extern const Table<128> extraWaveNames;
    extern const Table<128> fmTypeNames;
    extern const Table<128> syncTypeNames;
    extern const Table<128> oscFilterModeNames;
    extern const Table<128> abModeNames;
    extern const Table<128> oversamplingNames;

    // Oscillator source lists, by generator kind
    extern const Table<128> mathsWaveNames;
    extern const Table<128> noiseSourceNames;
    extern const Table<128> wavetableSourceNames;
    extern const Table<128> hybridSourceNames;
    extern const Table<128> additiveSourceNames;
    extern const Table<128> fftSourceNames;
    extern const Table<128> bezierSourceNames;
    extern const Table<128> sampleSourceNames;
    extern const Table<128> audioInSourceNames;
    // The source list of a generator kind; a kind outside 1..9 gives mathsWaveNames.
    const Table<128>& sourceNamesForKind (int generatorKind);

    // Filters
    extern const Table<128> filterFamilyNames;
    extern const Table<128> smoothFilterModeNames;
    extern const Table<128> dspFilterModeNames;
    extern const Table<128> fxFilterModeNames;
    extern const Table<128> moogModelNames;
    extern const Table<128> filterModelNames;
    extern const Table<128> formantPairNames;
    extern const Table<128> fastSvfModeNames;
    extern const Table<128> emptyChoiceList;
    // The mode list of a filter category; a category outside 0..5 gives emptyChoiceList.
    const Table<128>& filterModeNamesForCategory (int category);

    // Modulation
    extern const Table<128> lfoWaveNames;
    extern const Table<6>   lfoSourceSoundNames;
    extern const Table<128> lfoLoopModeNames;
    extern const Table<128> lfoRateNames;
    extern const Table<53>  modSourceNames;
    extern const Table<10>  matrixRateNames;
    // The name of a matrix source code, clamped to 0..52.
    const std::string& modSourceName (int code);

    // Modules, effects, voices and MIDI
    extern const Table<32>  fxOrderNames;
    extern const Table<128> driveModeNames;
    extern const Table<128> softClipModeNames;
    extern const Table<128> spectralModeNames;
    extern const Table<16>  ringModModeNames;
    extern const Table<128> delaySyncNames;
    extern const Table<6>   sidechainSoundNames;
    extern const Table<4>   portamentoModeNames;
    extern const Table<128> keytrackTypeNames;
    extern const Table<128> polyTypeNames;
    extern const Table<128> dispatchModeNames;
    extern const Table<17>  midiChannelNames;
    extern const Table<4>   defaultSoundNames;
}
