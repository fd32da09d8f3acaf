/*
 * Builds the sound parameter table in a fixed sequence. `buildParamTable` turns on display flags 1
 * and 2, computes the page order, runs the row builders and writes the role and module switch ids,
 * then `buildParamGroups` runs the group builders and the finishing passes. Those passes pin
 * certain ids to fixed page cells, finish headers and switches, compute each normalised default,
 * assign page columns, and set automation stages and group hues by group kind. Hue and lightness
 * fields hold pointers into the skin's settings, so later edits of those settings reach the
 * descriptors. Also here are the master table build, the kind-to-hue lookup and the process-wide
 * toggle that opens or closes every group header.
 */
#include "PARAMS/SoundParamTable.h"
#include "PARAMS/ParamRowBuilders.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace
{
    using Span = std::pair<int, int>;

    // Page order of the ids, as runs of consecutive ids.
    const Span displayOrderRuns[] = {
        { 607, 607 }, { 53, 53 }, { 33, 33 }, { 36, 36 }, { 34, 35 }, { 37, 48 }, { 56, 56 }, { 52, 52 }, { 1, 1 },
        { 3, 5 }, { 8, 11 }, { 602, 602 }, { 12, 14 }, { 6, 7 }, { 15, 32 }, { 601, 601 }, { 55, 55 }, { 49, 50 },
        { 176, 176 }, { 100, 106 }, { 110, 115 }, { 124, 124 }, { 130, 130 }, { 107, 109 }, { 177, 183 },
        { 172, 175 }, { 116, 123 }, { 125, 129 }, { 131, 171 }, { 184, 189 },
        { 266, 266 }, { 190, 196 }, { 200, 205 }, { 214, 214 }, { 220, 220 }, { 197, 199 }, { 267, 273 },
        { 262, 265 }, { 206, 213 }, { 215, 219 }, { 221, 261 }, { 274, 279 },
        { 60, 62 }, { 92, 92 }, { 63, 65 }, { 68, 68 }, { 66, 67 }, { 91, 91 }, { 69, 90 }, { 93, 99 },
        { 412, 413 }, { 416, 418 }, { 414, 415 }, { 419, 420 }, { 388, 389 }, { 393, 394 }, { 390, 392 },
        { 395, 395 }, { 314, 315 }, { 320, 320 }, { 316, 317 }, { 319, 319 }, { 318, 318 }, { 321, 322 },
        { 608, 608 }, { 323, 323 }, { 408, 411 },
        { 450, 452 }, { 454, 455 }, { 460, 461 }, { 469, 469 }, { 462, 467 }, { 456, 459 }, { 468, 468 }, { 453, 453 },
        { 470, 472 }, { 474, 475 }, { 480, 481 }, { 489, 489 }, { 482, 487 }, { 476, 479 }, { 488, 488 }, { 473, 473 },
        { 490, 492 }, { 494, 495 }, { 500, 501 }, { 509, 509 }, { 502, 507 }, { 496, 499 }, { 508, 508 }, { 493, 493 },
        { 510, 512 }, { 514, 515 }, { 520, 521 }, { 529, 529 }, { 522, 527 }, { 516, 519 }, { 528, 528 }, { 513, 513 },
        { 396, 397 }, { 402, 402 }, { 398, 398 }, { 401, 401 }, { 399, 400 }, { 371, 375 }, { 379, 379 },
        { 383, 383 }, { 376, 376 }, { 380, 380 }, { 384, 384 }, { 377, 377 }, { 381, 381 }, { 385, 385 },
        { 378, 378 }, { 382, 382 }, { 386, 387 }, { 403, 407 }, { 305, 306 }, { 311, 311 }, { 310, 310 },
        { 308, 309 }, { 307, 307 }, { 312, 313 }, { 359, 360 }, { 365, 365 }, { 361, 361 }, { 368, 369 },
        { 366, 367 }, { 362, 364 }, { 370, 370 }, { 349, 350 }, { 356, 356 }, { 351, 355 }, { 357, 358 },
        { 294, 300 }, { 280, 281 }, { 289, 289 }, { 291, 291 }, { 282, 285 }, { 287, 288 }, { 286, 286 },
        { 290, 290 }, { 292, 293 }, { 421, 422 }, { 427, 427 }, { 423, 424 }, { 426, 426 }, { 425, 425 },
        { 428, 429 }, { 324, 325 }, { 336, 336 }, { 326, 326 }, { 328, 331 }, { 333, 333 }, { 332, 332 },
        { 335, 335 }, { 327, 327 }, { 334, 334 }, { 337, 337 }, { 345, 348 }, { 301, 302 }, { 609, 609 },
        { 303, 304 }, { 606, 606 }, { 0, 0 }, { 58, 58 }, { 603, 603 }, { 605, 605 }, { 51, 51 }, { 57, 57 },
        { 54, 54 }, { 2, 2 }, { 604, 604 }, { 338, 339 }, { 342, 344 }, { 340, 341 }, { 530, 597 },
        { 445, 449 }, { 59, 59 }, { 430, 444 }, { 598, 600 }, { 610, 1023 },
    };

    // One id per `ParamRole` slot, indexed by the role's value. `writeRoleAndModuleIds` copies all
    // of it into `roleIds`, overwriting earlier values.
    const int roleIdTable[ParamCounts::roleSlots] = {
        289, 290, 341, 299, 54, 373, 35, 15, 432, 423,
        28, 427, 59, 2, 57, 392, 318, 320, 317, 400,
        402, 399, 406, 363, 357, 425, 417, 411, 410, 0,
        404, 389, 413, 315, 397, 306, 360, 350, 295, 281,
        422, 325, 346, 302, 339, 372, 31, 603, 606, 607,
        58, 53, 49, 599, 600, 55, 51, 604,
    };

    // Switch id per module type; type 3 (filter) is written by the filter builder, type 4 has none.
    const int moduleSwitchTable[ParamCounts::moduleTypes] = {
        413, 389, 315, -1, -1, 372, 397, 322, 306, 360, 350, 281, 404, 422, 325, 346, 339, 302, 295, 409,
    };

    // Page column for inclusive id ranges. Ids in no span keep their existing `pageColumn`.
    struct ColumnSpan { int column, first, last; };
    const ColumnSpan pageColumns[] = {
        { 0, 1, 1 }, { 0, 3, 50 }, { 0, 52, 53 }, { 0, 55, 56 }, { 0, 601, 602 }, { 0, 607, 607 },
        { 1, 100, 189 },
        { 2, 190, 279 },
        { 3, 60, 99 }, { 3, 314, 323 }, { 3, 388, 395 }, { 3, 408, 420 }, { 3, 608, 608 },
        { 4, 450, 529 },
        { 5, 305, 313 }, { 5, 349, 387 }, { 5, 396, 407 },
        { 6, 280, 304 }, { 6, 324, 337 }, { 6, 345, 348 }, { 6, 421, 429 }, { 6, 609, 609 },
        { 7, 0, 0 }, { 7, 2, 2 }, { 7, 51, 51 }, { 7, 54, 54 }, { 7, 57, 59 }, { 7, 338, 344 }, { 7, 430, 449 },
        { 7, 530, 600 }, { 7, 603, 606 },
    };

    // Automation stage by group kind; -1 leaves the builder's value.
    int automationStageOfKind (int kind)
    {
        // Example: kind 21 gives stage 1, kind 5 gives 4, and kind 56 falls to the default case
        // and keeps the builder's stage.
        switch (kind)
        {
            case 17: case 21:
                return 1;
            case 20: case 29: case 39: case 40:
                return 2;
            case 7: case 8: case 9: case 10: case 18: case 19: case 22: case 24: case 25: case 26:
            case 28: case 30: case 31: case 32: case 33: case 42:
                return 3;
            case 3: case 4: case 5: case 6:
                return 4;
            case 1: case 2: case 11: case 12: case 15: case 16: case 23: case 27: case 35: case 36:
            case 37: case 38: case 41: case 43: case 44: case 45: case 46:
                return 0;
            default:
                return -1;
        }
    }

    // Returns the kind of the group a kind nests under, or 0 for none. Kinds 52 to 55 map
    // arithmetically to 3 to 6 (54 − 49 = 5). Kinds 13 and 14 nest under 11 and 12, which in turn
    // nest under 1 and 2.
    int parentOfKind (int kind)
    {
        switch (kind)
        {
            case 11: case 15: case 35: case 37: case 43: case 45: case 56: case 61: case 64: return 1;
            case 12: case 16: case 36: case 38: case 44: case 46: case 57: case 62: case 65: return 2;
            case 13: return 11;
            case 14: return 12;
            case 20: return 40;
            case 21: return 17;
            case 27: return 41;
            case 49: case 50: return 47;
            case 52: case 53: case 54: case 55: return kind - 49;
            default: return 0;
        }
    }

    void writeRoleAndModuleIds (SoundParamTable& t)
    {
        // Copies exactly `roleSlots` ids. Type 3's switch is skipped so the filter builder's id
        // survives, while type 4 gets -1 from the table.
        std::copy (std::begin (roleIdTable), std::end (roleIdTable), t.roleIds);
        for (int type = 0; type < ParamCounts::moduleTypes; ++type)
            if (type != 3)
                t.moduleSwitchIds[type] = moduleSwitchTable[type];
        t.eqVolumeId = 374;
        // Four level ids each for the amp and pitch envelopes, copied into the table's fixed
        // arrays.
        const int ampLevels[4] = { 40, 43, 46, 48 };
        const int pitchLevels[4] = { 19, 22, 25, 27 };
        std::copy (ampLevels, ampLevels + 4, t.ampEnvelopeLevelIds);
        std::copy (pitchLevels, pitchLevels + 4, t.pitchEnvelopeLevelIds);
    }

    void writeFixedCells (SoundParamTable& t)
    {
        // Sets a descriptor's column and row overrides and returns it, so the caller can adjust
        // its layout in the same step.
        auto cell = [&t] (int id, int column, int row) -> ParamDescriptor&
        {
            auto& d = t.descriptors[id];
            d.columnOverride = (int16_t) column;
            d.rowOverride = (int16_t) row;
            return d;
        };

        // One cell per column, in row 1 or 2. The column-4 cell takes the first LFO's first id, so
        // `lfoParamIds` must be filled before this runs, and `roleIds` must be written for the
        // cells below.
        cell (176, 1, 1);
        cell (100, 1, 2);
        cell (266, 2, 1);
        cell (190, 2, 2);
        cell (60, 3, 1);
        cell (t.lfoParamIds[0][0], 4, 1);
        cell (396, 5, 1);
        cell (294, 6, 1);
        cell (606, 7, 1);

        // The sound's switch shares the "Global " header's cell, at its right end.
        auto& patch = cell (t.roleIds[ParamRole::patchOnOff], 7, 1);
        // 0.81 + 0.19 reaches 1.0, the right end of the cell.
        patch.layoutWidth = 0.19f;
        patch.layoutX = 0.81f;

        // "preset" leaves row 0 of the first column to "init" and "color" beside it.
        t.descriptors[t.roleIds[ParamRole::presetButton]].layoutWidth = 0.32f;

        // Row 0 of column 0 is shared: init spans 0.34 to 0.66 and the hue control 0.67 to 0.99,
        // beside preset's 0.32 width.
        auto& hue = cell (t.roleIds[ParamRole::soundHue], 0, 0);
        hue.layoutWidth = 0.32f;
        hue.layoutX = 0.67f;
        hue.textJustification = 36;

        auto& init = cell (t.roleIds[ParamRole::initPatch], 0, 0);
        init.layoutWidth = 0.32f;
        init.layoutX = 0.34f;

        // Column 1, row 0 is split between the A/B mix (0 to 0.65) and the id right after it (0.68
        // to 1.0).
        auto& mix = cell (t.roleIds[ParamRole::abMix], 1, 0);
        mix.layoutWidth = 0.65f;
        mix.layoutX = 0.0f;

        auto& mode = cell (t.roleIds[ParamRole::abMix] + 1, 1, 0);
        mode.layoutWidth = 0.32f;
        mode.layoutX = 0.68f;
    }

    // Runs over defined ids only. It reads `displayPosition` through `lastShownParamOfGroup`, so
    // the display order must already be built.
    void finishDescriptors (SoundParamTable& t, ParamSkinValues& skin)
    {
        float* baseHue = skin.value ("BASE_PALETTE.Base_Hue");
        float* envButtons = skin.value ("PE.LUM_OFFSET.Env_Buttons");

        for (int id = 0; id < t.definedParamCount; ++id)
        {
            auto& d = t.descriptors[id];

            if (d.groupHeader)
            {
                // Only top-level headers enter the header list, each paired with its group's last
                // shown id. Both lists grow together, which the dump's pairing by index relies on.
                if (t.isTopLevelParam (id))
                {
                    t.groupHeaderIds.push_back (id);
                    t.groupLastIds.push_back (t.lastShownParamOfGroup (d.groupKind));
                }
                // Ids 100 and 190, the first ids passed to the two oscillator builds, keep their
                // widths; every other header gets 0.175.
                if (id != 100 && id != 190)
                    d.layoutWidth = 0.175f;
                d.shortLabel.clear();
                d.offLabel.clear();
                d.hueRef = baseHue;
                d.headerStyle = 1;
                d.setDisplayFlag (1, false);
                d.setDisplayFlag (7, false);
                d.automatable = 0;
            }

            if (d.envelopeButtonStyle)
            {
                d.lightnessOffsetRef = envButtons;
                d.setDisplayFlag (5, true);
            }

            // Group kind 34 forces the switch shape, overriding whatever the builder wrote. It
            // sets type Switch over 0..1 with default 0, and a width of 0.175 at 0.825 so the
            // switch ends at 1.0. Help text comes from the name, so "X" gives "X ON-OFF", and the
            // lightness reference is cleared.
            if (d.groupKind == 34)
            {
                d.typeCode = (int32_t) ParamType::Switch;
                d.setDisplayFlag (2, true);
                d.setDisplayFlag (4, false);
                d.minValue = 0.0;
                d.maxValue = 1.0;
                d.defaultValue = 0.0;
                d.layoutWidth = 0.175f;
                d.layoutX = 0.825f;
                d.helpText = d.name + " ON-OFF";
                d.lightnessOffsetRef = nullptr;
                d.barLightness = 0.025f;
                d.usesSwitchColours = 1;
                d.setDisplayFlag (7, false);
                d.setDisplayFlag (5, true);
                d.automatable = 0;
                d.headerStyle = 1;
            }

            // This runs after the kind-34 block, so those switches also lose flag 7 here.
            if (d.typeCode == (int32_t) ParamType::Switch)
                d.setDisplayFlag (7, false);

            // Computed last because min, max and default may have just been rewritten above.
            // Computing it earlier would normalise against the builder's range.
            d.defaultNormalised = d.toNormalised (d.defaultValue, false);
        }

        // The override is written into the five saturation floats themselves, so every descriptor
        // pointing at one of them sees the same value.
        if (skin.saturationOverrideOn())
        {
            const float value = skin.saturationOverride();
            for (int i = 0; i < 5; ++i)
                *skin.saturation ((ParamSkinValues::Saturation) i) = value;
        }
    }

    void writePageColumns (SoundParamTable& t)
    {
        // Spans are inclusive and cut off at `definedParamCount`, so a span running past it writes
        // only the defined part.
        for (const auto& span : pageColumns)
            for (int id = span.first; id <= span.last && id < t.definedParamCount; ++id)
                t.descriptors[id].pageColumn = span.column;
    }

    void writeStagesAndHues (SoundParamTable& t, ParamSkinValues& skin)
    {
        // Covers all descriptors, defined or not.
        for (auto& d : t.descriptors)
        {
            const int stage = automationStageOfKind (d.groupKind);
            if (stage >= 0)
                d.automationStage = stage;

            float* hue = groupColourRef (skin, d.groupKind);
            // A hue at or below -1 leaves the builder's reference. Headers keep the base hue set
            // by `finishDescriptors`, which therefore has to run before this.
            if (hue != nullptr && *hue > -1.0f && ! d.groupHeader)
                d.hueRef = hue;
        }
    }
}

// Identity order until `buildParamDisplayOrder` runs, and -1 for every module switch until
// `writeRoleAndModuleIds`.
SoundParamTable::SoundParamTable()
{
    for (int i = 0; i < ParamCounts::soundParams; ++i)
        displayOrder[i] = displayPosition[i] = i;
    std::fill (std::begin (moduleSwitchIds), std::end (moduleSwitchIds), -1);
}

// Kind-34 switches have no parent by kind. They belong to oscillator 1 or 2 when their id appears
// among that oscillator's five section switch ids, with 0 slots ignored. Other kinds use
// `parentOfKind`. Example: kind 13 gives 11, and a kind-34 id in neither list gives 0, or 34 when
// `ownWhenNone` is set.
int SoundParamTable::parentGroupKind (int id, bool ownWhenNone) const
{
    const int kind = descriptors[id].groupKind;
    int parent = 0;

    if (kind == 34)
    {
        for (int osc = 0; osc < 2 && parent == 0; ++osc)
            for (int s = 0; s < 5; ++s)
                if (oscSectionSwitchIds[osc][s] == id && id != 0)
                    parent = osc + 1;
    }
    else
    {
        parent = parentOfKind (kind);
    }

    if (parent == 0 && ownWhenNone)
        return kind;
    return parent;
}

// Picks the defined id of this kind that comes latest in page order among those with display flag
// 2 and width above 0.1. When none qualifies it falls back to `displayOrder[0]`, which is 607
// after `buildParamDisplayOrder`.
int SoundParamTable::lastShownParamOfGroup (int kind) const
{
    int best = -1;
    int bestPosition = -1;
    for (int id = 0; id < definedParamCount; ++id)
    {
        const auto& d = descriptors[id];
        if (d.groupKind == kind && d.displayFlag (2) && d.layoutWidth > 0.1f && displayPosition[id] > bestPosition)
        {
            best = id;
            bestPosition = displayPosition[id];
        }
    }
    return best >= 0 ? best : displayOrder[0];
}

// Flattens the runs into page positions, then builds the inverse. The runs start {607}, {53},
// {33}, {36}, {34, 35}, so positions 0 to 5 hold 607, 53, 33, 36, 34, 35 and `displayPosition[34]`
// is 4. Positions the runs do not reach keep their identity value from the first loop.
void buildParamDisplayOrder (SoundParamTable& t)
{
    for (int i = 0; i < ParamCounts::soundParams; ++i)
        t.displayOrder[i] = i;

    int position = 0;
    for (const auto& run : displayOrderRuns)
        for (int id = run.first; id <= run.second && position < ParamCounts::soundParams; ++id)
            t.displayOrder[position++] = id;

    // `displayPosition` is the exact inverse of `displayOrder` only while the runs list each id at
    // most once.
    for (int i = 0; i < ParamCounts::soundParams; ++i)
        t.displayPosition[t.displayOrder[i]] = i;
}

void buildParamTable (SoundParamTable& t, ParamSkinValues& skin)
{
    // Flags 1 and 2 start on for every descriptor. Ids beyond the defined count then lose flag 2,
    // which keeps them out of `lastShownParamOfGroup`.
    for (auto& d : t.descriptors)
    {
        d.setDisplayFlag (1, true);
        d.setDisplayFlag (2, true);
    }

    buildParamDisplayOrder (t);

    t.definedParamCount = ParamCounts::definedSoundParams;
    for (int id = ParamCounts::definedSoundParams; id < ParamCounts::soundParams; ++id)
        t.descriptors[id].setDisplayFlag (2, false);

    // `writeRoleAndModuleIds` comes after the row builders and before `buildParamGroups`, whose
    // fixed cells read `roleIds`.
    ParamTableBuilder b (t, skin);
    buildSequencerGlobalRows (b);
    buildMacroRows (b);
    buildEffectRows (b);
    buildDynamicsRows (b);
    buildGlobalSoundRows (b);
    writeRoleAndModuleIds (t);

    buildParamGroups (t, skin);
}

// Group builders run first, then the fixed cells, then the finishing passes in this order.
// `finishDescriptors` needs the display order, and `writeStagesAndHues` leaves the headers' base
// hue alone.
void buildParamGroups (SoundParamTable& t, ParamSkinValues& skin)
{
    ParamTableBuilder b (t, skin);

    // LFOs are built from 3 down to 0, and Osc B before Osc A.
    buildMatrixParams (b, 530, "Matrix ", 47, 0);
    buildLfoParams (b, 510, "Lfo 3", 6, 3);
    buildLfoParams (b, 490, "Lfo 2", 5, 2);
    buildLfoParams (b, 470, "Lfo 1", 4, 1);
    buildLfoParams (b, 450, "Lfo 0", 3, 0);
    buildOscillatorParams (b, 190, "Osc B", 0, 1);
    buildOscillatorParams (b, 100, "Osc A", 0, 0);
    buildFilterParams (b, 60, "FLT", 0, 0);

    writeFixedCells (t);

    // Clearing first keeps a repeated build from listing headers twice.
    t.groupHeaderIds.clear();
    t.groupLastIds.clear();
    finishDescriptors (t, skin);
    writePageColumns (t);
    writeStagesAndHues (t, skin);
}

namespace
{
    // Shared by every engine of the process, like the page's other "deploy all" state.
    std::atomic<bool> allGroupsDeployed { false };
}

bool groupsDeployed() noexcept
{
    return allGroupsDeployed.load();
}

// Flips the process-wide state, then writes every defined header's value: 1 when opening and the
// group is on, otherwise 0. `isGroupOn` is not called when closing. The oscillator headers are
// skipped; they are found from `generatorParamIds`, with 100 and 190 as fallbacks when those are
// 0. `values` must hold at least `definedParamCount` floats, and `apply`, if given, runs after
// each write. Returns the new state.
bool toggleMarkedParams (const SoundParamTable& t, float* values,
                         const std::function<bool (int)>& isGroupOn, const std::function<void (int)>& apply)
{
    const bool deploy = ! allGroupsDeployed.load();
    allGroupsDeployed.store (deploy);

    const int oscA = t.generatorParamIds[0][0] != 0 ? t.generatorParamIds[0][0] : 100;
    const int oscB = t.generatorParamIds[1][0] != 0 ? t.generatorParamIds[1][0] : 190;

    for (int id = 0; id < t.definedParamCount; ++id)
    {
        const auto& d = t.descriptors[id];
        if (! d.groupHeader || id == oscA || id == oscB)
            continue;
        values[id] = (deploy && isGroupOn (d.groupKind)) ? 1.0f : 0.0f;
        if (apply)
            apply (id);
    }
    return deploy;
}

// Maps a group kind to its skin hue. Kinds 34 and 42 share the unkeyed switch hue, and unlisted
// kinds, including 0, use the base hue. Paired kinds such as 3 and 52 read the same setting, so
// editing it recolours both.
float* groupColourRef (ParamSkinValues& skin, int kind)
{
    const char* key = nullptr;
    switch (kind)
    {
        case 1: key = "PE.GROUPS_HUE.Osc_A"; break;
        case 2: key = "PE.GROUPS_HUE.Osc_B"; break;
        case 3: case 52: key = "PE.GROUPS_HUE.Lfo_A"; break;
        case 4: case 53: key = "PE.GROUPS_HUE.Lfo_B"; break;
        case 5: case 54: key = "PE.GROUPS_HUE.Lfo_C"; break;
        case 6: case 55: key = "PE.GROUPS_HUE.Lfo_D"; break;
        case 7: key = "PE.GROUPS_HUE.Reverb"; break;
        case 8: key = "PE.GROUPS_HUE.Delay"; break;
        case 9: key = "PE.GROUPS_HUE.Compressor"; break;
        case 10: key = "PE.GROUPS_HUE.Distorsion"; break;
        case 11: case 12: key = "PE.GROUPS_HUE.Osc_Mod"; break;
        case 13: case 14: key = "PE.GROUPS_HUE.Osc_Sub"; break;
        case 15: case 16: key = "PE.GROUPS_HUE.Osc_Uni"; break;
        case 17: case 21: key = "PE.GROUPS_HUE.Filter"; break;
        case 18: key = "PE.GROUPS_HUE.Bgrm"; break;
        case 19: key = "PE.GROUPS_HUE.Filter_Smooth"; break;
        case 20: case 22: case 40: key = "PE.GROUPS_HUE.Amp"; break;
        case 23: case 27: case 41: key = "PE.GROUPS_HUE.Pitch"; break;
        case 24: key = "PE.GROUPS_HUE.Drive_Pre"; break;
        case 25: key = "PE.GROUPS_HUE.Drive_Post"; break;
        case 26: key = "PE.GROUPS_HUE.Limiter"; break;
        case 28: key = "PE.GROUPS_HUE.Dc"; break;
        case 29: key = "PE.GROUPS_HUE.Midi_Sc"; break;
        case 30: key = "PE.GROUPS_HUE.Soft_Clip_Pre"; break;
        case 31: key = "PE.GROUPS_HUE.Soft_Clip_Post"; break;
        case 32: key = "PE.GROUPS_HUE.Flanger"; break;
        case 33: key = "PE.GROUPS_HUE.Phaser"; break;
        case 34: case 42: return skin.switchHue();
        case 35: case 36: key = "PE.GROUPS_HUE.Osc_Sync"; break;
        case 37: case 38: key = "PE.GROUPS_HUE.Osc_Extra_Amp"; break;
        case 39: key = "PE.GROUPS_HUE.Resonator"; break;
        case 43: case 44: key = "PE.GROUPS_HUE.Osc_Warp"; break;
        case 47: case 49: case 50: key = "PE.GROUPS_HUE.Matrix"; break;
        case 51: key = "PE.GROUPS_HUE.Macros"; break;
        case 58: key = "PE.GROUPS_HUE.Spectralyser"; break;
        case 59: key = "PE.GROUPS_HUE.Seq"; break;
        case 60: key = "PE.GROUPS_HUE.Patch_OnOff_Bt"; break;
        default: key = "BASE_PALETTE.Base_Hue"; break;
    }
    return skin.value (key);
}

// Indices 6 and up are made non-automatable first, then the rows fill 0 to 5, each with its own
// flag. Fields a row does not name keep the descriptor's constructor values.
void buildMasterParamTable (MasterParamTable& t)
{
    for (int i = 6; i < ParamCounts::masterParams; ++i)
        t.descriptors[i].automatable = 0;

    struct MasterRow
    {
        int index; const char* name; const char* shortLabel; const char* offLabel; const char* unitLabel;
        int type; double lo, hi, def; bool automatable; const char* help;
    };
    static const MasterRow rows[] = {
        { 5, "Patch tempo",     "Patch tempo",     "",    " bpm", 0, 20.0,  300.0, 150.0, false, " patch tempo" },
        { 4, "Mlimiter relase", "Mlimiter relase", "",    " ms",  8, 0.05,  200.0, 0.1,   true,  " Limiter relase ms" },
        { 3, "Mlimiter attack", "Mlimiter attack", "",    " ms",  8, 0.01,  20.0,  0.1,   true,  " Limiter attack ms" },
        { 2, "Mlimiter thr",    "Mlimiter thr",    "",    " db",  11, 0.001, 2.0,  0.99,  true,  " Limiter threshold" },
        { 1, "Mlimiter on",     "on",              "off", "",     3, 0.0,   1.0,   1.0,   true,  " Limiter on off" },
        { 0, "msr vol",         " msr vol",        "",    " db",  11, 0.001, 2.0,  1.0,   true,  " Controls the global volume " },
    };
    for (const auto& r : rows)
    {
        auto& d = t.descriptors[r.index];
        d.id = r.index;
        d.name = r.name;
        d.shortLabel = r.shortLabel;
        d.offLabel = r.offLabel;
        d.unitLabel = r.unitLabel;
        d.typeCode = r.type;
        d.minValue = r.lo;
        d.maxValue = r.hi;
        d.defaultValue = r.def;
        d.automatable = r.automatable ? 1 : 0;
        d.helpText = r.help;
    }
    // Only the limiter switch at index 1 drops display flag 4.
    t.descriptors[1].setDisplayFlag (4, false);

    t.volumeIndex = 0;
    t.tempoIndex = 5;
    t.limiterThresholdIndex = 2;

    // Normalised defaults come last, after every range and default is set, and cover every master
    // descriptor.
    for (auto& d : t.descriptors)
        d.defaultNormalised = d.toNormalised (d.defaultValue, false);
}
