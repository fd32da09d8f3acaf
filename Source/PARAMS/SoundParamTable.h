#pragma once

#include "PARAMS/ParamDescriptor.h"
#include "PARAMS/ParamSkinValues.h"

#include <functional>
#include <vector>

namespace ParamCounts
{
    constexpr int sounds = 4;
    constexpr int soundParams = 1024;       // ids per sound
    constexpr int definedSoundParams = 610; // ids 0..609 are in use
    constexpr int masterParams = 256;
    constexpr int roleSlots = 58;
    constexpr int moduleTypes = 20;
}

// Slots of SoundParamTable::roleIds: parameters the engine and the pages address by role.
namespace ParamRole
{
    enum : int
    {
        compThreshold = 0, compGainReduction, limiterGainReduction, midiVuGainReduction, maxPeakReset,
        eqResponse, ampEnvelopeSwitch, pitchEnvelopeSwitch, auxEnvelopeSwitch, delayMs,
        pitchBend, delaySyncedSpeed, modWheel, patchVolume, oscOversampling,
        resonatorDryWet, drivePreVolume, drivePreInputVolume, drivePreAmount, drivePostVolume,
        drivePostInputVolume, drivePostAmount, smoothCutoff, flangerDryWet, phaserDryWet,
        delayDryWet, ringModAmount, spectralizerFactor, spectralizerMode, patchOnOff,
        smoothFiltersOnOff, resonatorOnOff, bitRingOnOff, drivePreOnOff, drivePostOnOff,
        distortionOnOff, flangerOnOff, phaserOnOff, midiSidechainOnOff, compressorOnOff,
        delayOnOff, reverbOnOff, dcFilterOnOff, softClipPostOnOff, limiterOnOff,
        eqOnOff, portamentoMode, polyType, globalHeader, presetButton,
        midiChannel, soundHue, abMix, seqPattern, seqRate,
        initPatch, disableMainOut, pan
    };
}

// The sound parameter table: one descriptor per id, shared by the four sounds, with the page
// order, the role table and the id tables the engine reads. Built once by buildParamTable and
// read-only afterwards (except the run-time choice lists of a few descriptors).
struct SoundParamTable
{
    SoundParamTable();
    SoundParamTable (const SoundParamTable&) = delete;
    SoundParamTable& operator= (const SoundParamTable&) = delete;

    ParamDescriptor descriptors[ParamCounts::soundParams];
    int definedParamCount = ParamCounts::soundParams;   // the build sets 610

    int displayOrder[ParamCounts::soundParams];          // ids in page order
    int displayPosition[ParamCounts::soundParams];       // inverse of displayOrder

    int roleIds[ParamCounts::roleSlots] {};              // see ParamRole

    // Top-level group headers in ascending id order, and the last member of each in page order.
    std::vector<int> groupHeaderIds;
    std::vector<int> groupLastIds;

    // Switch parameter id of each module type (-1: none), the EQ volume id, and the level ids
    // (sustain, peak, initial, release) of the amplitude and pitch envelopes.
    int moduleSwitchIds[ParamCounts::moduleTypes];
    int eqVolumeId = -1;
    int ampEnvelopeLevelIds[4] {};
    int pitchEnvelopeLevelIds[4] {};

    // Id tables of the repeated groups; the same for every sound. Each group builder fills its own.
    int lfoParamIds[4][11] {};          // LfoParamIds of LFO 0..3
    int generatorParamIds[2][26] {};    // GeneratorParamIds of oscillator A, B (slots 4 and 9 unused)
    int oscSectionSwitchIds[2][5] {};   // switches of warp, sync, modulator, extra voices, extra amp env
    int filterParamIds[22] {};          // FilterParamIds
    int matrixIds[36] {};               // MatrixIds

    ParamDescriptor& operator[] (int id) { return descriptors[id]; }
    const ParamDescriptor& operator[] (int id) const { return descriptors[id]; }

    // Group structure read by the finishing pass and the group services.
    // Parent kind of a parameter's group (0: none, or the parameter's own kind when ownWhenNone).
    int parentGroupKind (int id, bool ownWhenNone) const;
    bool isTopLevelParam (int id) const { return parentGroupKind (id, false) == 0; }
    // Among the shown members of a kind (display flag 2, layoutWidth > 0.1), the one last in page order.
    int lastShownParamOfGroup (int kind) const;
};

// The 256 master descriptors and their role indexes.
struct MasterParamTable
{
    MasterParamTable() = default;
    MasterParamTable (const MasterParamTable&) = delete;
    MasterParamTable& operator= (const MasterParamTable&) = delete;

    ParamDescriptor descriptors[ParamCounts::masterParams];
    int volumeIndex = -1;
    int tempoIndex = -1;
    int limiterThresholdIndex = -1;

    ParamDescriptor& operator[] (int index) { return descriptors[index]; }
    const ParamDescriptor& operator[] (int index) const { return descriptors[index]; }
};

// The whole build of the sound table, in its fixed order:
//  1. page-state reset of the descriptors (display flags 1 and 2 on)
//  2. display order and its inverse
//  3. definedParamCount = 610, display flag 2 off for 610..1023
//  4. singular rows: 598..609, macros 446..449, 445..349, 348..280, 59..0; role ids, module switch ids
//  5. group builder: matrix, LFO 3..0, oscillator B, oscillator A, filter; fixed page cells;
//     finishing pass; page columns; automation stages and group hues
void buildParamTable (SoundParamTable& table, ParamSkinValues& skin);
void buildParamDisplayOrder (SoundParamTable& table);
void buildParamGroups (SoundParamTable& table, ParamSkinValues& skin);

void buildMasterParamTable (MasterParamTable& table);

// Deploys or folds every group of one sound at once, flipping the process-wide deployed state
// (it starts folded, so the first call deploys). Every group header but the two oscillator
// switches gets 1 where isGroupOn(its kind) when deploying, 0 when folding, and is applied.
// Returns the new state. The caller suspends and then refreshes the parameters page.
bool toggleMarkedParams (const SoundParamTable& table, float* soundValues,
                         const std::function<bool (int groupKind)>& isGroupOn,
                         const std::function<void (int id)>& apply);
bool groupsDeployed() noexcept;

// Skin hue setting of a group kind (the base hue for kinds without one of their own).
float* groupColourRef (ParamSkinValues& skin, int groupKind);
