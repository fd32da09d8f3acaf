// The parameters page's data: the placement of every parameter's control, its colours, value
// bar, cursor and texts, the page measure, and the refreshes asked for off the message thread.

#include "ENGINE/DataManager.h"
#include "ENGINE/PAGE/PageShared.h"
#include "ENGINE/SoundOperations.h"
#include "INTERFACE/SKIN/Skin.h"
#include "PARAMS/ModMatrixEngine.h"

#include <cmath>

namespace
{
    using PageShared::holdsMessageLock;

    using PageShared::text;

    // Starting colour for all five colour arrays of every entry. It stays until a build rewrites
    // it, and some branches of colours leave an array untouched.
    constexpr uint32_t darkGrey = 0xff252525u;
    constexpr int ringModeId = 416, ringAmountId = 417, seqRateId = 600;
    constexpr int firstMatrixSlot = 534, lastMatrixSlot = 597;
    // Added to each generator's first id, this gives the entry whose name and value texts come
    // from that generator's sync text instead of the table.
    constexpr int syncValueOffset = 29;
    using PageShared::generatorFirst;

    // The skin settings the layout and the colours read. Row height, gaps, cursor and top
    // offset are page fractions; the lightness offsets and factors act on HSL lightness.
    struct PageLook
    {
        // Defaults used as they stand when there is no skin; lookFrom returns them unchanged for a
        // null skin.
        float rowHeight = 0.024f, rowGap = 0.0036f, columnMargin = 0.01f;
        float cursorHalfWidth = 0.0007f, cursorInset = 0.0025f, topOffset = 0.015f;
        float alpha = 1.0f, saturation = 0.0f, lightness = 0.19f, pressedLightness = 0.29f;
        float baseHue = 200.0f, saturationFactor = 1.0f;
        float shadeOffset = 0.3f, shadeFactor = 1.1f, pressedShadeOffset = 0.4f, pressedFaderOffset = 0.15f;
        float pressedCursorSaturation = 0.4f, pressedCursorLightness = 0.7f;
        float pressedBorderSaturation = 0.4f, pressedBorderLightness = 0.7f, borderOffset = -0.066f;
        // Zero by default, so without a skin the fader and cursor colours derived by adding these
        // to the base colour equal the base colour.
        uint32_t faderGrey = 0, cursorGrey = 0;
        uint32_t switchBase = 0xff303030u, switchFader = 0xff48aadau, switchBorder = 0xff202020u;
    };

    // Turns a 0..1 brightness into equal red, green and blue bytes with a zero alpha byte, ready
    // to be added to an ARGB word. For example 0.15 gives round(38.25) = 38, so 0x262626. Values
    // below 0 or above 1 clamp to 0 or 255.
    uint32_t grey (float brightness)
    {
        const auto b = (uint32_t) juce::jlimit (0, 255, juce::roundToInt (brightness * 255.0f));
        return (b << 16) | (b << 8) | b;
    }

    // Copies the page's skin settings into a PageLook. Lightness, saturation and alpha come from
    // the "on" base colour, and the pressed lightness is that lightness plus the fader offset.
    PageLook lookFrom (const TSKIN* skin)
    {
        PageLook k;
        if (skin == nullptr)
            return k;
        const auto& pe = skin->palette.PE;
        k.rowHeight = pe.BASE.P_Height;
        k.rowGap = pe.BASE.P_Y_Gap;
        k.columnMargin = pe.BASE.P_X_Gap;
        k.topOffset = pe.BASE.P_Y_Start;
        k.cursorHalfWidth = pe.CURSOR.Width;
        k.cursorInset = pe.CURSOR.Y_Redux;
        const auto base = pe.BASE.Param_base_on;
        k.alpha = base.getFloatAlpha();
        k.saturation = base.getSaturationHSL();
        k.lightness = base.getLightness();
        k.pressedLightness = k.lightness + pe.LUM_OFFSET.Fader;
        k.baseHue = skin->palette.BASE_PALETTE.Base_Hue;
        k.saturationFactor = pe.BASE.Global_Sat_Mult;
        k.shadeOffset = pe.LUM_OFFSET.Text;
        k.shadeFactor = pe.BASE.Global_Lum_Mult_Text;
        k.pressedShadeOffset = pe.LUM_OFFSET.Text_On;
        k.pressedFaderOffset = pe.LUM_OFFSET.Fader_On;
        k.pressedCursorSaturation = pe.CURSOR.Sat;
        k.pressedCursorLightness = pe.CURSOR.Lum_On;
        k.pressedBorderSaturation = pe.BASE.P_Border_Sat;
        k.pressedBorderLightness = pe.BASE.P_Border_Lum;
        k.borderOffset = pe.BASE.P_Border_Off_Lum_Offset;
        k.faderGrey = grey (pe.LUM_OFFSET.Fader);
        k.cursorGrey = grey (pe.CURSOR.Lum_Off_Offset);
        k.switchBase = pe.ONOFF_BUTTONS.Off.getARGB();
        k.switchFader = pe.ONOFF_BUTTONS.On.getARGB();
        k.switchBorder = pe.ONOFF_BUTTONS.Border.getARGB();
        return k;
    }

    uint32_t hsl (float alpha, float hue, float saturation, float lightness)
    {
        return hslToArgb ({ alpha, hue, saturation, lightness });
    }

    // Entries treated as matrix rows; place shows them only when their id is not past the one
    // soundops::nextMatrixRowParam returns.
    bool inMatrix (const ParamDescriptor& d, int id)
    {
        return d.groupKind == 47 || d.groupKind == 49 || d.groupKind == 50 || id == 531;
    }

    //==========================================================================
    // One rebuild of the page data for the current sound.
    class PageBuild
    {
    public:
        // The sound index is clamped, and values points at that sound's normalised values. Metrics
        // are computed once here, so every entry placed or rebuilt by this object shares the same
        // zoom and scroll.
        explicit PageBuild (DataManager& engine)
            : e (engine), pg (engine.paramPage), t (engine.soundParams),
              sound (juce::jlimit (0, DataManager::numSounds - 1, engine.currentSound)),
              values (engine.soundParamValues[sound]), look (lookFrom (engine.skin))
        {
            computeMetrics();
        }

        // Walks the table in display order, placing and rebuilding each entry, then copies the
        // preview rectangles. With oneColumn, only entries of that column are walked and the row
        // counters restart at 0, so rows are counted within that column alone.
        void relayout (bool oneColumn, int column)
        {
            const int defined = juce::jlimit (0, ParamPageState::numIds, t.definedParamCount);
            const int lastMatrixId = soundops::nextMatrixRowParam (e, sound);
            pg.rowCounter = 0.0f;
            pg.lastPlacedRow = 0.0f;
            for (int p = 0; p < defined; ++p)
            {
                // displayOrder may hold ids outside the defined range; those are skipped without
                // touching the row counters.
                const int id = t.displayOrder[p];
                if (id < 0 || id >= defined)
                    continue;
                if (oneColumn && t[id].pageColumn != column)
                    continue;
                place (id, lastMatrixId);
                rebuildEntry (id);
            }
            copyPreviewPlaces();
        }

        // Colours, value bar, cursor and texts of one entry, placement kept.
        void rebuildEntry (int id)
        {
            // A hidden entry keeps its previous colours, bar and texts; place has already zeroed
            // its rectangle.
            if (pg.hidden[id])
                return;
            // Colours must come before texts: matrixTexts dims the shade and base colours just
            // built. Because colours rewrites them on every rebuild, the dimming never
            // accumulates.
            colours (id);
            barAndCursor (id);
            texts (id);
        }

    private:
        // Row height, gap and cursor width scale with zoom, while the column margin and top offset
        // do not. For example, page width 1, four columns, margin 0.01 and zoom 1 give a column
        // width of (1 - 0.04) / 4 = 0.24. Vertical scroll shifts the whole page through topOrigin.
        void computeMetrics()
        {
            const auto& view = pg.views[sound];
            const float z = view.zoom;
            pg.rowHeight = z * look.rowHeight;
            pg.rowGap = z * look.rowGap;
            pg.columnMargin = look.columnMargin;
            pg.cursorHalfWidth = z * look.cursorHalfWidth;
            pg.columnWidth = (pg.pageWidth - (float) pg.columns * pg.columnMargin) / (float) pg.columns * z;
            pg.topOffset = look.topOffset;
            pg.topOrigin = pg.topOffset + pg.rects.paramArea.top - view.scrollY;
        }

        // True only when both the entry's own group and its parent group are deployed.
        bool deployedGroup (int id) const
        {
            const int parent = GroupEngine::getParentGroupKind (e, id, false);
            return GroupEngine::isGroupDeployed (e, t[id].groupKind) && GroupEngine::isGroupDeployed (e, parent);
        }

        // Matches the fourth id of each LFO's id list.
        bool isLfoFixedPlace (int id) const
        {
            for (const auto& lfo : t.lfoParamIds)
                if (lfo[3] == id)
                    return true;
            return false;
        }

        void place (int id, int lastMatrixId)
        {
            // place writes layoutRowStep and pageColumn back into the shared table through this
            // reference.
            auto& d = const_cast<ParamDescriptor&> (t[id]);
            const bool groupDeployed = deployedGroup (id);
            // A family the "Show:" menu hides leaves the page while its group is off (header
            // and switch included); a group that is on always shows.
            const bool familyHidden = ! d.isShownOnPage (e.pageSwitches) && ! GroupEngine::isParamGroupOn (e, id);
            // An entry needs a deployed group, display flag 2 and no hiding by the "Show:" menu.
            bool shown = groupDeployed && d.displayFlag (2) && ! familyHidden;
            if (inMatrix (d, id))
                shown = shown && id <= lastMatrixId;
            pg.deployed[id] = groupDeployed ? 1 : 0;
            const bool headerLine = d.groupHeader && ! familyHidden;

            // Rows only ever step back; a step of 1 is read as 0.
            d.layoutRowStep = (int16_t) std::min ((int) d.layoutRowStep, 0);
            // Worked case: A is shown at row 0 with height 1, leaving the counter at 1. B, hidden
            // with step 0, is put back on row 0 and leaves the counter at int(0 + 1) = 1. C then
            // lands on row 1, so B takes no row.
            pg.rowCounter += (float) d.layoutRowStep;
            float row = pg.rowCounter;
            if (shown || headerLine)
                pg.lastPlacedRow = row;
            else
                row = pg.rowCounter = pg.lastPlacedRow;

            // An override fixes both column and row, and resets the counters so the entries after
            // it continue beneath it.
            if (d.columnOverride != -1)
            {
                d.pageColumn = d.columnOverride;
                row = pg.rowCounter = pg.lastPlacedRow = (float) d.rowOverride;
                // A hidden column head leaves its row to what follows it.
                if (familyHidden)
                    pg.rowCounter = pg.lastPlacedRow = (float) d.rowOverride - 1.0f;
            }
            pg.header[id] = d.groupHeader ? 1 : 0;

            auto& control = e.layoutRects.paramControls[id];
            const bool parentDeployed = GroupEngine::isGroupDeployed (e, GroupEngine::getParentGroupKind (e, id, false));
            // A hidden entry gets a zero rectangle unless it is a header line whose parent group
            // is deployed.
            if (! shown && (! headerLine || ! parentDeployed))
            {
                control = {};
                pg.hidden[id] = 1;
            }
            else
            {
                const auto& area = pg.rects.paramArea;
                const auto& view = pg.views[sound];
                // Column start plus margin, minus horizontal scroll and inset, plus the entry's
                // fraction across its column. With column 1, margin 0.01, width 0.24, layoutX 0.5
                // and no scroll or inset: 0.25 + 0.01 + 0.12 = 0.38.
                const float left = area.left + (pg.columnMargin + pg.columnWidth) * (float) d.pageColumn + pg.columnMargin
                                   - view.scrollX + pg.columnWidth * d.layoutX - pg.horizontalInset;
                const float top = pg.topOrigin + (pg.rowHeight + pg.rowGap) * row;
                // The height spans layoutHeight rows and the gaps between them, so a height of 2
                // covers two rows and one gap.
                control = { left, top, left + pg.columnWidth * d.layoutWidth,
                            top + pg.rowHeight * d.layoutHeight + pg.rowGap * (d.layoutHeight - 1.0f) };
                pg.hidden[id] = 0;
            }
            e.layoutRects.paramCells[id] = control;

            // A hidden LFO entry pulls both counters back a row. After A at row 0, a hidden one
            // leaves the counter at 0, so the next entry also lands on row 0.
            if (! shown && isLfoFixedPlace (id))
            {
                pg.rowCounter -= 1.0f;
                pg.lastPlacedRow -= 1.0f;
            }
            // Truncation drops fractional heights: a counter of 0 with height 1.5 advances to 1.
            pg.rowCounter = (float) (int) (pg.rowCounter + d.layoutHeight);
        }

        // The hue, lightness offset and saturation factor come from the entry's own references
        // when set, otherwise from the skin defaults. Saturation is clamped at 0. For example,
        // offset 0.1, skin saturation 0.2 and both factors 1 give 0.05 + 0.2 = 0.25.
        void colours (int id)
        {
            const auto& d = t[id];
            const float h = d.hueRef != nullptr ? *d.hueRef : look.baseHue;
            const float o = d.lightnessOffsetRef != nullptr ? *d.lightnessOffsetRef : 0.0f;
            const float f = d.saturationFactorRef != nullptr ? *d.saturationFactorRef : 1.0f;
            const float sat = std::max ((o * 0.5f + look.saturation) * f * look.saturationFactor, 0.0f);
            const float a = look.alpha;
            auto& base = pg.baseColours[id];
            auto& border = pg.borderColours[id];
            auto& fader = pg.faderColours[id];
            auto& cursor = pg.cursorColours[id];
            auto& shade = pg.shadeColours[id];

            // The pressed look applies only while the page's mouse is down on this very entry.
            // That branch returns early and ignores the display flags.
            const bool pressed = e.paramInteraction.pressedParam == id && pg.pageMouseDown;
            if (pressed)
            {
                const float l1 = look.pressedLightness;
                base = hsl (a, h, sat, l1);
                shade = hsl (a, h, sat, l1 + look.pressedShadeOffset);
                fader = hsl (a, h, sat, l1 + look.pressedFaderOffset);
                cursor = hsl (a, h, look.pressedCursorSaturation, look.pressedCursorLightness);
                if (d.usesSwitchColours)
                {
                    base = look.switchBase;
                    fader = look.switchFader;
                    border = look.switchBorder;
                }
                else
                {
                    border = hsl (a, h, look.pressedBorderSaturation, look.pressedBorderLightness + d.barLightness);
                }
                return;
            }

            base = hsl (a, h, sat, o + look.lightness);
            // With the defaults and offset 0, the shade lightness is (0.19 + 0.3) * 1.1 = 0.539.
            shade = hsl (a, h, sat, (o + look.lightness + look.shadeOffset) * look.shadeFactor);
            // Module switches take the fixed switch colours and return before the flags, so their
            // cursor colour keeps whatever it held.
            if (d.groupKind == ParamGroups::moduleSwitchKind)
            {
                base = look.switchBase;
                fader = look.switchFader;
                border = look.switchBorder;
                return;
            }
            // The grey steps are added to the ARGB word as they are, as the skin intends.
            if (d.displayFlag (1))
                fader = base + look.faderGrey;
            if (d.displayFlag (5))
                border = hsl (a, h, sat, look.lightness + look.borderOffset + d.barLightness);
            if (d.displayFlag (4))
                cursor = base + look.cursorGrey;
        }

        // Uses the rectangle placed earlier, so a single-entry rebuild keeps the last placement. A
        // bipolar bar spans from its origin to the value: with left 0, width 1, origin 0.5 and
        // value 0.2, the bar runs 0.2..0.5 and the cursor sits at 0.2.
        void barAndCursor (int id)
        {
            const auto& d = t[id];
            const auto& c = e.layoutRects.paramControls[id];
            const float v = juce::jlimit (0.0f, 1.0f, values[id]);
            const float width = c.right - c.left;
            auto& bar = e.layoutRects.paramBars[id];
            bar = c;
            float movingEnd = c.left + v * width;
            if (d.bipolarBar)
            {
                const float origin = c.left + width * d.barOrigin;
                bar.left = std::min (origin, movingEnd);
                bar.right = std::max (origin, movingEnd);
                if (movingEnd < origin)
                    movingEnd = bar.left;
            }
            else
            {
                bar.right = movingEnd;
            }

            auto& cursor = pg.cursorRects[id];
            // The cursor is drawn only for deployed entries with display flag 4, centred on the
            // value end and inset top and bottom.
            if (pg.deployed[id] && d.displayFlag (4))
                cursor = { movingEnd - pg.cursorHalfWidth, bar.top + look.cursorInset,
                           movingEnd + pg.cursorHalfWidth, bar.bottom - look.cursorInset };
            else
                cursor = {};
        }

        // The default name comes from the short label and the value from the engine's value text.
        // A switch shows its value as its name, and a choice gets three spaces before its unit.
        // The sync, ring amount, matrix and sequencer rate entries replace these texts below.
        void texts (int id)
        {
            const auto& d = t[id];
            auto& name = pg.nameTexts[id];
            auto& value = pg.valueTexts[id];
            name = text (d.shortLabel);
            value = e.valueText (sound, id, (double) values[id]);
            if (d.typeCode == (int32_t) ParamType::Switch)
                name = value;
            else if (d.typeCode == (int32_t) ParamType::Choice)
                value << "   ";
            bool withUnit = true;

            // 0 or 1 for each generator's sync entry, -1 for any other id.
            const int g = id == generatorFirst[0] + syncValueOffset ? 0 : id == generatorFirst[1] + syncValueOffset ? 1 : -1;
            if (g >= 0)
            {
                auto& sync = e.sounds[sound].generators[g].syncText;
                sync.update();
                name = sync.label;
                value = sync.valueText;
            }
            else if (id == ringAmountId)
            {
                // The ring mode is read by denormalising its own value. In mode 1, a value of 0.75
                // shows 750 - 500 = 250.0; in mode 2 it shows 7500 - 5000 = 2500.0. Other modes
                // keep the engine's value text.
                const int mode = (int) t[ringModeId].fromNormalised ((double) values[ringModeId]);
                const double n = (double) values[id];
                if (mode == 0)
                {
                    value.clear();
                    withUnit = false;
                }
                else if (mode == 1 || mode == 2)
                {
                    value = juce::String (mode == 1 ? n * 1000.0 - 500.0 : n * 10000.0 - 5000.0, 1);
                }
            }
            else if (id >= firstMatrixSlot && id <= lastMatrixSlot)
            {
                matrixTexts (id, name, value);
            }
            else if (id == seqRateId)
            {
                // Clamped so that any denormalised value indexes a valid rate label.
                const int r = juce::jlimit (0, seq::numRates - 1, (int) d.fromNormalised ((double) values[id]));
                value = seq::rateLabels[r];
            }

            // The unit is appended after any replacement above. Only ring mode 0 suppresses it,
            // and the unit is cut to six characters.
            if (withUnit)
                value << text (d.unitLabel).substring (0, 6);
        }

        // Each matrix row owns four consecutive ids. For example, id 541 gives (541 - 534) / 4 =
        // row 1 at position 3. Only position 0 names the row's source; the other positions of the
        // qualifying entries name its target.
        void matrixTexts (int id, juce::String& name, juce::String& value)
        {
            const auto& d = t[id];
            const int k = (id - firstMatrixSlot) / 4;
            const auto& row = e.soundMatrices[sound].rows[k];
            if (d.typeCode == (int32_t) ParamType::Integer2 && (d.groupKind == 49 || d.groupKind == 50))
            {
                name = (id - firstMatrixSlot) % 4 == 0 ? row.sourceName : row.targetName;
                value.clear();
            }
            // An inactive row shows no value and dims the colours that colours just built for this
            // entry.
            if (row.active == 0)
            {
                value.clear();
                pg.shadeColours[id] -= 0x00203030u;
                pg.baseColours[id] += 0x80000000u;     // the alpha byte wraps: 0xff becomes 0x7f
            }
        }

        // The oscillator previews sit on each generator's first entry, and the LFO previews sit on
        // the entries 4 and 19 past each LFO's first id. An LFO whose first id is not positive
        // keeps its old rectangles.
        void copyPreviewPlaces()
        {
            for (int g = 0; g < 2; ++g)
                pg.oscPreviewRects[g] = e.layoutRects.paramControls[generatorFirst[g]];
            for (int k = 0; k < 4; ++k)
            {
                const int base = t.lfoParamIds[k][0];
                if (base <= 0)
                    continue;
                pg.lfoPreviewRects[k] = e.layoutRects.paramControls[base + 4];
                pg.lfoBarRects[k] = e.layoutRects.paramControls[base + 19];
            }
        }

        DataManager& e;
        ParamPageState& pg;
        const SoundParamTable& t;
        const int sound;
        const float* values;
        const PageLook look;
    };

    // Records a refresh for the message thread: one bit per id in 32-bit words, so id 70 sets bit
    // 6 of word 2. An out-of-range id or all asks for a full rebuild. pendingAny is set last;
    // runPageRefresh tests it before collecting the bits.
    void postRefresh (ParamPageState& pg, bool all, int id)
    {
        if (all || id < 0 || id >= ParamPageState::numIds)
            pg.pendingAll.store (true);
        else
            pg.pendingIds[id >> 5].fetch_or (1u << (id & 31));
        pg.pendingAny.store (true);
    }
}

//==============================================================================
void ParamPageView::scrollBy (float dx, float dy) noexcept
{
    // Horizontal scroll is limited to (zoom - 1) * 0.925, so zoom 2 allows 0.925 and zoom 1 allows
    // none. Downward scroll is ignored while the content ends above 0.9, and vertical scroll stays
    // within 0..2.
    scrollX = std::min (std::max (scrollX + dx, 0.0f), (zoom - 1.0f) * 0.925f);
    if (! (dy > 0.0f && contentExtent < 0.9f))
        scrollY = std::min (std::max (scrollY + dy, 0.0f), 2.0f);
    zoomApplied = zoom;
    scrollXApplied = scrollX;
    scrollYApplied = scrollY;
}

//==============================================================================
void DataManager::initParamPageState()
{
    // Every entry starts visible, deployed, dark grey and on a tiny placeholder rectangle. A
    // pageSound of -1 never matches the current sound, so the first runPageRefresh rebuilds the
    // whole page.
    auto& pg = paramPage;
    pg.definedParamCount = soundParams.definedParamCount;
    for (int id = 0; id < ParamPageState::numIds; ++id)
    {
        layoutRects.paramControls[id] = layoutRects.paramCells[id] = { 0.0f, 0.0f, 0.01f, 0.01f };
        pg.hidden[id] = 0;
        pg.deployed[id] = 1;
        pg.header[id] = 0;
        for (auto* colours : { pg.baseColours, pg.borderColours, pg.faderColours, pg.cursorColours, pg.shadeColours })
            colours[id] = darkGrey;
    }
    pg.pageSound = -1;
    pg.pageReady = false;
}

// Off the message thread this only posts flags for runPageRefresh. On it, the call rebuilds the
// whole page, one column when a header-style entry changed, or a single entry, then measures the
// page and notifies the editor.
void DataManager::refreshParamPage (bool all, int id, bool columnFlag, bool force)
{
    paramsChanged = true;
    auto& pg = paramPage;
    if (! holdsMessageLock())
    {
        // A posted refresh cannot name a column, so a header's column relayout becomes a full one.
        const bool columnOfHeader = id >= 0 && id < ParamPageState::numIds && soundParams[id].headerStyle && ! columnFlag;
        postRefresh (pg, all || columnOfHeader, id);
        return;
    }

    pg.pageReady = false;
    const int sound = juce::jlimit (0, numSounds - 1, currentSound);
    const auto finish = [this, &pg, sound]
    {
        pg.pageSound = sound;
        pg.pageReady = true;
        measureParamPage();
    };

    // finish still runs, so the page is marked ready for this sound and measured even though
    // nothing was rebuilt.
    if (! pageShown[1] && ! force)
    {
        finish();
        return;
    }
    if (! all && (id < 0 || id >= soundParams.definedParamCount))
    {
        finish();
        return;
    }

    PageBuild build (*this);
    if (all)
    {
        // Recording the switch count lets runPageRefresh rebuild when another page changes the
        // "Show:" switches later.
        pg.switchesSeen = pageSwitches.changeCount.load (std::memory_order_relaxed);
        build.relayout (false, 0);
    }
    else if (soundParams[id].headerStyle && ! columnFlag)
        build.relayout (true, soundParams[id].pageColumn);
    else
        build.rebuildEntry (id);
    finish();
    fireEditor (onParamApplied);
}

// Rebuilds one entry's look with no relayout. It does nothing, and posts nothing, unless the page
// is shown, built for the current sound and the call is on the message thread.
void DataManager::refreshParamCell (int id)
{
    auto& pg = paramPage;
    const int sound = juce::jlimit (0, numSounds - 1, currentSound);
    if (! pageShown[1] || ! holdsMessageLock() || ! pg.pageReady || pg.pageSound != sound
        || id < 0 || id >= juce::jmin (ParamPageState::numIds, soundParams.definedParamCount))
        return;
    PageBuild (*this).rebuildEntry (id);
}

// The page extent is the lowest control bottom over displayed ids; hidden entries have zero
// rectangles. scrollBy reads the result to block downward scroll.
void DataManager::measureParamPage()
{
    auto& view = paramPage.views[juce::jlimit (0, numSounds - 1, currentSound)];
    const int defined = juce::jlimit (0, ParamPageState::numIds, soundParams.definedParamCount);
    float extent = 0.0f;
    for (int p = 0; p < defined; ++p)
    {
        const int id = soundParams.displayOrder[p];
        if (id >= 0 && id < ParamPageState::numIds)
            extent = std::max (extent, layoutRects.paramControls[id].bottom);
    }
    view.contentExtent = extent;
}

// Returns whether anything needs repainting. Refreshes posted from other threads are applied here;
// since this runs on the message thread, refreshParamPage builds directly instead of posting
// again.
bool DataManager::runPageRefresh()
{
    auto& pg = paramPage;
    if (! pageShown[1] || ! holdsMessageLock())
        return false;

    bool changed = false;
    const int sound = juce::jlimit (0, numSounds - 1, currentSound);
    // Another instance's page may have changed the shared "Show:" switches.
    const bool switchesChanged = pg.switchesSeen != pageSwitches.changeCount.load (std::memory_order_relaxed);
    // pendingAny is cleared even when a sound or switch change alone triggers the rebuild.
    if (pg.pendingAny.exchange (false) || pg.pageSound != sound || switchesChanged)
    {
        const bool all = pg.pendingAll.exchange (false) || pg.pageSound != sound || switchesChanged;
        // The bits are taken before rebuilding, so ids posted during the rebuild wait for the next
        // call. On a full rebuild the taken bits are simply dropped.
        uint32_t ids[ParamPageState::numIds / 32];
        for (int w = 0; w < ParamPageState::numIds / 32; ++w)
            ids[w] = pg.pendingIds[w].exchange (0);
        if (all)
            refreshParamPage (true, -1, false, false);
        else
            for (int w = 0; w < ParamPageState::numIds / 32; ++w)
                for (int b = 0; b < 32; ++b)
                    if ((ids[w] >> b) & 1u)
                        refreshParamPage (false, w * 32 + b, false, false);
        changed = true;
    }

    if (sounds[sound].effects.eqResponseDirty)
    {
        // An EQ that is off or folded keeps its mark until it shows; only a rebuilt
        // response repaints the page.
        computeFilterResponse (sound);
        changed |= ! sounds[sound].effects.eqResponseDirty;
    }
    // The sampler level strips a load or a range change asked for: made on the table worker.
    for (int g = 0; g < 2; ++g)
    {
        auto& gen = sounds[sound].generators[g];
        // A request becomes pending only while the oscillator is on; otherwise it stays requested.
        if (sounds[sound].render.osc[g].on && gen.levelsRequested.exchange (false))
            gen.levelsPending.store (true, std::memory_order_release);
        changed |= gen.levelsReady.exchange (false);
    }
    // These run on every call; each rebuilds only when what it shows changed, and reports through
    // previewsChanged.
    updateGeneratorPreview (0);
    updateGeneratorPreview (1);
    refreshShapePreviews (sound);
    if (pg.previewsChanged)
    {
        pg.previewsChanged = false;
        changed = true;
    }
    return changed;
}
