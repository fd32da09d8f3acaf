#pragma once

#include "PARAMS/ParamRowBuilder.h"

// The row functions of the sound table. buildParamTable calls them in this fixed order:
//
//   buildSequencerGlobalRows        ids 609 down to 598
//   buildMacroRows                  ids 446..449
//   buildEffectRows                 ids 445 down to 349 (modulation effects, EQ, delay, aux envelope, macro header)
//   buildDynamicsRows               ids 348 down to 280 (compressor, sidechain, clippers, distortion, drive, reverb, limiter, DC)
//   buildGlobalSoundRows            ids 59 down to 0
//   (role ids, module switch ids, envelope level ids)
//   buildParamGroups:
//     buildMatrixParams   (b, 530, "Matrix ", 47, 0)
//     buildLfoParams      (b, 510, "Lfo 3", 6, 3) ... (b, 450, "Lfo 0", 3, 0)
//     buildOscillatorParams (b, 190, "Osc B", 0, 1), then (b, 100, "Osc A", 0, 0)
//     buildFilterParams   (b, 60, "FLT", 0, 0)
//     fixed page cells, finishing pass, page columns, automation stages and hues
//
// A row function writes only what its rows name; the finishing pass then styles group headers
// and module switches and sets every defaultNormalised, so row functions never set those.
// Group builders also fill their id tables in the SoundParamTable:
//   buildOscillatorParams: generatorParamIds[osc], oscSectionSwitchIds[osc] (warp, sync,
//                          modulator, extra voices, extra amp env switches)
//   buildFilterParams:     filterParamIds, moduleSwitchIds[3]
//   buildMatrixParams:     matrixIds
//   buildLfoParams:        lfoParamIds[lfo]

// Global sound parameters and sequencer/global rows.
void buildGlobalSoundRows (ParamTableBuilder& b);
void buildSequencerGlobalRows (ParamTableBuilder& b);

// Page layout of an AHDSR knob block: twelve ids from attackId in the order attack, hold, decay,
// sustain, release, attack shape, peak value, decay shape, release shape, initial value,
// global multiplier, release value (three rows of knobs).
void layoutEnvelopeKnobs (ParamTableBuilder& b, int attackId);

// LFO k at base 450 + 20k.
void buildLfoParams (ParamTableBuilder& b, int baseId, const std::string& prefix, int groupKind, int lfo);

// Effect groups (defined in ParamRows*.cpp).
void buildMacroRows (ParamTableBuilder& b);
void buildEffectRows (ParamTableBuilder& b);
void buildDynamicsRows (ParamTableBuilder& b);

// Repeated groups (defined in ParamRows*.cpp).
void buildMatrixParams (ParamTableBuilder& b, int baseId, const std::string& prefix, int groupKind, int unused);
void buildOscillatorParams (ParamTableBuilder& b, int baseId, const std::string& prefix, int unused, int oscillator);
void buildFilterParams (ParamTableBuilder& b, int baseId, const std::string& prefix, int unusedA, int unusedB);
