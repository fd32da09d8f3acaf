#pragma once

// Fixed-size stored records: the payloads of the preset files, the clipboard, the undo
// snapshots and the host state chunk. Every field is little-endian at a fixed offset;
// the layouts below are byte-exact and checked by static_assert at the end of the file.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace quorbel::records
{
    // "1.0.3031" with its dots removed.
    constexpr uint32_t currentVersion = 103031;

    // Readers treat a record older than a threshold as lacking what came later.
    constexpr uint32_t versionSwingSettings   = 102611;
    constexpr uint32_t versionPatternRates    = 102626;
    constexpr uint32_t versionPortamentoMode  = 102626;
    constexpr uint32_t versionCurveNames      = 102700;
    constexpr uint32_t versionPhaseRealign    = 103010;
    constexpr uint32_t versionParams103013    = 103013;
    constexpr uint32_t versionParams103018    = 103018;
    constexpr uint32_t versionLinkSet         = 103019;
    constexpr uint32_t versionParams103022    = 103022;

    constexpr int numSounds          = 4;
    constexpr int numCurves          = 16;
    constexpr int numSoundParams     = 1024;
    constexpr int definedSoundParams = 610;
    constexpr int numMasterParams    = 256;
    constexpr int storedMasterValues = 6;
    constexpr int midiLearnEntryBytes = 5;
    constexpr int moduleOrderEntries  = 32;
    constexpr int moduleOrderRead     = 20;
    constexpr int maxCurvePoints      = 1024;

    constexpr int numPatterns        = 8;
    constexpr int stepsPerPattern    = 32;
    constexpr int numAutomationLanes = 8;
    constexpr int pointsPerLane      = 64;
    constexpr int numChainCells      = 8;

    // One MIDI-learn entry: enabled, channel 1..16, controller, two reserved bytes.
    struct MidiLearnEntry
    {
        uint8_t enabled;
        uint8_t channel;
        uint8_t controller;
        uint8_t reserved[2];
    };

    struct RecordHeader
    {
        uint32_t version;
        int32_t  constant1024;
        int32_t  constant4160;
    };

    // The 4,136-byte settings block that a curve carries and its record stores whole.
    struct CurveSettingsBlock
    {
        int32_t pointCount;
        int32_t anchorCount;
        int32_t segmentCount;
        uint8_t padding[4];
        double  lengthMs;
        int32_t lengthSamples;
        int32_t tempoSync;
        double  lengthBeats;
        int32_t lengthUnit;         // 0 milliseconds, 1 beats (CurveLengthUnit)
        float   reservedValue;
        int32_t reservedWord1;
        char    name[8];
        uint8_t reserved[4076];
    };

    struct CurveRecord
    {
        RecordHeader       header;
        uint8_t            reservedA[4];
        uint8_t            reservedB[8];
        uint8_t            reservedC[4];
        uint8_t            unused0[4];
        CurveSettingsBlock settings;
        uint16_t           x[maxCurvePoints];
        uint16_t           y[maxCurvePoints];
        uint8_t            segmentTypes[maxCurvePoints];
        uint8_t            unused1[1024];

        CurveRecord() noexcept;
    };

    struct SwingBytes
    {
        uint8_t on;
        uint8_t gridIndex;
        uint8_t amount;
        uint8_t reserved;
    };

    // Automation lane targets travel in one byte each; the high bytes of ids above 255
    // ride in the record's reserved area behind a tag, so older readers see the low byte
    // and newer ones get the whole id back.
    struct SqpTargetHighBytes
    {
        char    tag[4];                      // "TGHI" when the high bytes below are valid
        uint8_t high[numAutomationLanes];
    };
    constexpr char targetHighTag[4] = { 'T', 'G', 'H', 'I' };

    struct SqpRecord
    {
        uint8_t    volume[numPatterns][stepsPerPattern];
        uint8_t    notes[numPatterns][stepsPerPattern];
        uint8_t    triggerOn[numPatterns][stepsPerPattern];
        uint8_t    triggerLength[numPatterns][stepsPerPattern];
        uint8_t    triggerVelocity[numPatterns][stepsPerPattern];
        uint8_t    automation[numAutomationLanes][numPatterns][pointsPerLane];
        uint8_t    chainCells[numChainCells];
        uint8_t    laneEnabled[numAutomationLanes];
        uint8_t    laneTargetLow[numAutomationLanes];
        uint8_t    laneRangeLow[numAutomationLanes];
        uint8_t    laneRangeHigh[numAutomationLanes];
        uint8_t    currentPattern;
        uint8_t    sequencerOn;
        uint8_t    oldRate;
        uint8_t    chainOn;
        uint8_t    chainRangeStart;
        uint8_t    chainRangeEnd;
        uint8_t    loopStart;
        uint8_t    loopEnd;
        uint8_t    laneHalfClock[numAutomationLanes];
        uint32_t   version;
        SwingBytes swing[numPatterns];
        uint8_t    rates[numPatterns];
        SqpTargetHighBytes targetHigh;
        uint8_t    reserved[972 - sizeof (SqpTargetHighBytes)];

        SqpRecord() noexcept;
    };

    struct SoundRecord
    {
        CurveRecord    curves[numCurves];
        float          params[numSoundParams];
        char           name[8];
        char           samplePathA[256];
        char           samplePathB[256];
        uint8_t        unused0[256];
        int8_t         moduleOrder[moduleOrderEntries];
        SqpRecord      sequencer;
        MidiLearnEntry midiLearn[numSoundParams];
        int32_t        paramCount;
        uint32_t       version;
        uint8_t        realignOn;
        uint8_t        realignSecond;
        uint8_t        reserved0[2];
        float          realignPosition;
        uint8_t        reserved1[24];
        uint8_t        linkSet[128];
        uint8_t        unused1[1888];

        SoundRecord() noexcept;   // large: keep it off the stack
    };

    struct MmpRecord
    {
        MidiLearnEntry sounds[numSounds][numSoundParams];
        MidiLearnEntry master[numMasterParams];

        MmpRecord() noexcept;
    };

    struct ProgramRecord
    {
        uint8_t        head[2048];
        SoundRecord    sounds[numSounds];
        float          masterValues[storedMasterValues];
        uint8_t        reserved0[1000];
        MidiLearnEntry masterMidiLearn[numMasterParams];
        int32_t        masterCount;
        uint8_t        reserved1[3068];

        ProgramRecord() noexcept; // large: keep it off the stack
    };

    //==============================================================================
    // Defaults of a new record (all reserved areas zero); every constructor applies them.
    void initialise (CurveRecord&) noexcept;
    void initialise (SqpRecord&) noexcept;
    void initialise (SoundRecord&) noexcept;
    void initialise (MmpRecord&) noexcept;
    void initialise (ProgramRecord&) noexcept;

    //==============================================================================
    // Small conversions shared by the store and apply code.

    // A 0..1 value as the 16-bit integer of a curve point (clamped, truncated).
    uint16_t toUnit16 (float v) noexcept;
    float fromUnit16 (uint16_t v) noexcept;

    // A 0..1 value as byte: the low 8 bits of trunc(v x 255); an out-of-range value wraps
    // the way the stored format always has, a NaN stores as 0.
    uint8_t toUnit8 (double v) noexcept;
    inline float fromUnit8 (uint8_t b) noexcept { return (float) b / 255.0f; }

    // Copies the first bytes of a UTF-8 text into a fixed field: zero-terminated and
    // zero-padded when shorter, cut without terminator when it fills the field.
    void writeFixedText (char* field, size_t fieldSize, const char* utf8, size_t utf8Length) noexcept;
    // Length of the text in a fixed field (up to the first zero or the field end).
    size_t fixedTextLength (const char* field, size_t fieldSize) noexcept;

    // The module-order entries 0..19 of a stored record as a permutation of the module
    // types 0..19: valid entries keep their place on first occurrence, every duplicate or
    // out-of-range entry takes the lowest module type not yet placed.
    void repairModuleOrder (const int8_t* stored, int* order20) noexcept;
}

//==============================================================================
namespace quorbel::records
{
    // Records are cleared, copied and compared as raw bytes.
    static_assert (std::is_trivially_copyable_v<CurveRecord> && std::is_trivially_copyable_v<SqpRecord>
                   && std::is_trivially_copyable_v<SoundRecord> && std::is_trivially_copyable_v<MmpRecord>
                   && std::is_trivially_copyable_v<ProgramRecord>);
    static_assert (sizeof (MidiLearnEntry) == 5);
    static_assert (sizeof (RecordHeader) == 12);
    static_assert (sizeof (CurveSettingsBlock) == 4136);
    static_assert (offsetof (CurveSettingsBlock, lengthMs) == 16);
    static_assert (offsetof (CurveSettingsBlock, name) == 52);

    static_assert (sizeof (CurveRecord) == 10312);
    static_assert (offsetof (CurveRecord, reservedA) == 12);
    static_assert (offsetof (CurveRecord, reservedB) == 16);
    static_assert (offsetof (CurveRecord, reservedC) == 24);
    static_assert (offsetof (CurveRecord, settings) == 32);
    static_assert (offsetof (CurveRecord, settings) + offsetof (CurveSettingsBlock, segmentCount) == 40);
    static_assert (offsetof (CurveRecord, settings) + offsetof (CurveSettingsBlock, lengthMs) == 48);
    static_assert (offsetof (CurveRecord, settings) + offsetof (CurveSettingsBlock, lengthSamples) == 56);
    static_assert (offsetof (CurveRecord, settings) + offsetof (CurveSettingsBlock, tempoSync) == 60);
    static_assert (offsetof (CurveRecord, settings) + offsetof (CurveSettingsBlock, lengthBeats) == 64);
    static_assert (offsetof (CurveRecord, settings) + offsetof (CurveSettingsBlock, lengthUnit) == 72);
    static_assert (offsetof (CurveRecord, settings) + offsetof (CurveSettingsBlock, reservedValue) == 76);
    static_assert (offsetof (CurveRecord, settings) + offsetof (CurveSettingsBlock, name) == 84);
    static_assert (offsetof (CurveRecord, settings) + offsetof (CurveSettingsBlock, reserved) == 92);
    static_assert (offsetof (CurveRecord, x) == 4168);
    static_assert (offsetof (CurveRecord, y) == 6216);
    static_assert (offsetof (CurveRecord, segmentTypes) == 8264);
    static_assert (offsetof (CurveRecord, unused1) == 9288);

    static_assert (sizeof (SqpRecord) == 6448);
    static_assert (offsetof (SqpRecord, notes) == 256);
    static_assert (offsetof (SqpRecord, triggerOn) == 512);
    static_assert (offsetof (SqpRecord, triggerLength) == 768);
    static_assert (offsetof (SqpRecord, triggerVelocity) == 1024);
    static_assert (offsetof (SqpRecord, automation) == 1280);
    static_assert (offsetof (SqpRecord, chainCells) == 5376);
    static_assert (offsetof (SqpRecord, laneEnabled) == 5384);
    static_assert (offsetof (SqpRecord, laneTargetLow) == 5392);
    static_assert (offsetof (SqpRecord, laneRangeLow) == 5400);
    static_assert (offsetof (SqpRecord, laneRangeHigh) == 5408);
    static_assert (offsetof (SqpRecord, currentPattern) == 5416);
    static_assert (offsetof (SqpRecord, sequencerOn) == 5417);
    static_assert (offsetof (SqpRecord, oldRate) == 5418);
    static_assert (offsetof (SqpRecord, chainOn) == 5419);
    static_assert (offsetof (SqpRecord, chainRangeStart) == 5420);
    static_assert (offsetof (SqpRecord, loopEnd) == 5423);
    static_assert (offsetof (SqpRecord, laneHalfClock) == 5424);
    static_assert (offsetof (SqpRecord, version) == 5432);
    static_assert (offsetof (SqpRecord, swing) == 5436);
    static_assert (offsetof (SqpRecord, rates) == 5468);
    static_assert (offsetof (SqpRecord, targetHigh) == 5476);

    static_assert (sizeof (SoundRecord) == 183520);
    static_assert (offsetof (SoundRecord, params) == 164992);
    static_assert (offsetof (SoundRecord, name) == 169088);
    static_assert (offsetof (SoundRecord, samplePathA) == 169096);
    static_assert (offsetof (SoundRecord, samplePathB) == 169352);
    static_assert (offsetof (SoundRecord, unused0) == 169608);
    static_assert (offsetof (SoundRecord, moduleOrder) == 169864);
    static_assert (offsetof (SoundRecord, sequencer) == 169896);
    static_assert (offsetof (SoundRecord, midiLearn) == 176344);
    static_assert (offsetof (SoundRecord, paramCount) == 181464);
    static_assert (offsetof (SoundRecord, version) == 181468);
    static_assert (offsetof (SoundRecord, realignOn) == 181472);
    static_assert (offsetof (SoundRecord, realignSecond) == 181473);
    static_assert (offsetof (SoundRecord, realignPosition) == 181476);
    static_assert (offsetof (SoundRecord, reserved1) == 181480);
    static_assert (offsetof (SoundRecord, linkSet) == 181504);
    static_assert (offsetof (SoundRecord, unused1) == 181632);

    static_assert (sizeof (MmpRecord) == 21760);
    static_assert (offsetof (MmpRecord, master) == 20480);

    static_assert (sizeof (ProgramRecord) == 741504);
    static_assert (offsetof (ProgramRecord, sounds) == 2048);
    static_assert (offsetof (ProgramRecord, masterValues) == 736128);
    static_assert (offsetof (ProgramRecord, reserved0) == 736152);
    static_assert (offsetof (ProgramRecord, masterMidiLearn) == 737152);
    static_assert (offsetof (ProgramRecord, masterCount) == 738432);
    static_assert (offsetof (ProgramRecord, reserved1) == 738436);
}
