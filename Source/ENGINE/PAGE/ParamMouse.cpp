// The engine side of the mouse on the parameters page: the page forwards its press, release,
// move and wheel events with the pointer as fractions of its size; this finds the control
// under the pointer and edits, toggles, resets or steps its parameter, drives the matrix
// target pick, MIDI learn, lane recording, pan and zoom and the poly links. Message thread.

#include "ENGINE/DataManager.h"
#include "ENGINE/PAGE/PageShared.h"
#include "ENGINE/SoundOperations.h"
#include "PARAMS/ModMatrixEngine.h"

#include <cmath>

namespace
{
    // The event codes that handleParamMouse's kind argument carries: press 0, release 1, move 2,
    // wheel 3; any other code does nothing.
    enum Kind { press = 0, release = 1, move = 2, wheel = 3 };

    // Cast to int so they can serve as case labels in onWheel's switch over a descriptor's
    // typeCode.
    constexpr int switchType = (int) ParamType::Switch, choiceType = (int) ParamType::Choice;
    constexpr int integerType = (int) ParamType::Integer, linearType = (int) ParamType::Linear;
    constexpr int matrixControlType = (int) ParamType::Integer2;
    // Added to an oscillator's first id when the wheel turns over its preview: up gives the +4
    // parameter and down the +5, so a turn up over oscillator B's preview hovers 190 + 4 = 194.
    constexpr int previousSourceOffset = 4, nextSourceOffset = 5;
    using PageShared::generatorFirst;
    constexpr int lfoWaveSlot = 8;

    // Edges count as inside, so a point on an edge shared by two rects goes to whichever the
    // caller's scan reaches first.
    bool containsInclusive (const EdgeRect& r, float x, float y)
    {
        return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
    }

    // Right and bottom edges are outside; used for the parameter area and the filter's close box.
    bool containsHalfOpen (const EdgeRect& r, float x, float y)
    {
        return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
    }

    // Zero for a zero delta, which makes a wheel event with no turn a zero zoom step or a zero
    // integer step.
    float sign (float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; }

    // Groups whose press is applied at once in onPress, even for types that otherwise wait for a
    // drag or a release.
    bool isEnvelopeGroup (int kind) { return kind == 20 || kind == 21 || kind == 22 || kind == 27; }

    juce::String changedLabel (const ParamDescriptor& d)
    {
        return juce::String::fromUTF8 (d.name.c_str(), (int) d.name.size()) + " changed";
    }

    // Built anew for each forwarded event, it binds references to the engine's page, interaction,
    // table and pick state for the current sound, so every lasting state lives in the engine and
    // none in this object.
    class ParamMouse
    {
    public:
        // The sound is clamped to a valid index before its values and view are taken.
        ParamMouse (DataManager& engine, float px, float py)
            : e (engine), pg (engine.paramPage), in (engine.paramInteraction), t (engine.soundParams),
              pick (engine.matrixPick), sound (juce::jlimit (0, DataManager::numSounds - 1, engine.currentSound)),
              values (engine.soundParamValues[sound]), view (engine.paramPage.views[sound]), x (px), y (py),
              right (engine.paramPage.pageRightButton != 0)
        {
            // Every event records the right button into the pick state, whatever the event kind.
            pick.pageRightButton = right;
            // Runs before any handler, so each handler sees the hover for this pointer position;
            // while the mouse is down it keeps the previous hover.
            updateHover();
            // Evaluated after the hover update; when true, onMove only shows help and onWheel does
            // nothing.
            linked = e.isPolyFollower (sound) && in.hoveredParam >= 0 && e.polyLinks[sound].isLinked (in.hoveredParam);
        }

        void onPress()
        {
            // Shift or a press over no control starts panning, which onMove carries out while the
            // mouse stays down and onRelease ends.
            if (pg.pageShiftHeld || in.hoveredParam == -1)
            {
                view.panDragging = true;
                return;
            }

            // The matrix target pick: the pressed parameter becomes the row's target.
            const int hovered = in.hoveredParam;
            // The row's target parameter receives the hovered id, normalised through the target
            // descriptor; hovering id 42 stores toNormalised (42).
            if (pick.pickActive != 0 && isAutomatable (hovered))
            {
                in.pickedParam = hovered;
                in.pickStart = in.pickCurrent = values[hovered];
                const int target = pick.pickTargetParam;
                if (target >= 0 && target < ParamPageState::numIds)
                {
                    values[target] = (float) juce::jlimit (0.0, 1.0, t[target].toNormalised ((double) hovered));
                    apply (target, false);
                }
                e.refreshParamPage (-1);
                e.paramsChanged = true;
            }
            // Cleared after the pick step, so a right press still sets the target before ending
            // the pick.
            if (right)
                pick.pickActive = 0;

            // MIDI learn: the pressed parameter of this sound becomes the learn target.
            if (e.midiLearnMode && isAutomatable (hovered))
            {
                e.midiLearnSound = sound;
                e.midiLearnId = hovered;
                e.midiLearnArmed = true;
            }
            // Likewise a right press arms learn on the pressed parameter before leaving learn
            // mode.
            if (right)
                e.midiLearnMode = false;

            // The edit target comes from a fresh position lookup, not from the hover, so it can
            // differ from in.hoveredParam.
            const int p = soundops::findParamAt (e, x, y);
            in.pressedParam = in.lastTouchedParam = p;
            // With 100 and 190 as first ids and 90 per oscillator, ids 100 to 189 mark oscillator
            // A and 190 to 279 mark B.
            for (int g = 0; g < 2; ++g)
                if (p >= generatorFirst[g] && p < generatorFirst[g] + PageShared::generatorSpan)
                    in.lastTouchedOscillator = g;
            // A press over no control can still hit the filter's close box.
            if (p < 0)
            {
                filterCloseBox();
                return;
            }
            const auto& d = t[p];
            // The undo entry is pushed before any value changes, including on follower sounds
            // whose left press changes nothing.
            soundops::pushUndo (e, 2, changedLabel (d));

            // A follower sound in poly mode: a right press toggles the link, nothing else acts.
            if (e.isPolyFollower (sound))
            {
                if (right)
                {
                    auto& links = e.polyLinks[sound];
                    if (links.isLinked (p))
                    {
                        links.setLinked (p, false);
                    }
                    else
                    {
                        // Relinked to the value of the sound it follows, which is sound 2, not
                        // sound 0, for sound 3 under "01 | 23": the link would otherwise hold a
                        // value its master never had until the master's next change.
                        links.setLinked (p, true);
                        // The relinked value is applied without the interactive flag.
                        values[p] = e.soundParamValues[e.polyMasterOf (sound)][p];
                        apply (p, false);
                    }
                    e.refreshParamPage (p);
                }
                return;
            }

            const int lane = laneOf (p);
            if (right)
            {
                // A right press on a group header resets that group and returns before the default
                // and apply steps below.
                if (d.groupHeader)
                {
                    GroupEngine::resetGroupParams (e, sound, p);
                    e.refreshParamPage (p);
                    return;
                }
                // Right press on an automated parameter disables its lane, then the value returns
                // to its default.
                if (lane >= 0)
                    laneOfSound (lane).enabled = 0;
                values[p] = (float) d.getDefaultNormalised();
            }
            else
            {
                // Any value above one half counts as on, so 0.7 toggles to 0.
                if (d.typeCode == switchType)
                    values[p] = values[p] <= 0.5f ? 1.0f : 0.0f;
                else if (d.typeCode == choiceType)
                    in.choicePopupOpen = true;
                else if (d.typeCode == matrixControlType)
                    values[p] = 0.0001f;     // the matrix apply reads this as a click
                // Lane recording starts only when no matrix pick is running.
                if (pick.pickActive == 0 && lane >= 0)
                    startLaneTouch (p, lane);
            }

            const bool isSwitch = d.typeCode == switchType, isChoice = d.typeCode == choiceType;
            // Other cases are applied later by drag or release; the last argument is false only
            // for a right press.
            if (isSwitch || right || d.typeCode == matrixControlType || isEnvelopeGroup (d.groupKind))
            {
                e.applyParameter (sound, p, true, 0.0, false, ! right);
                e.fireEditor (e.onParamChanged, sound, p);
                if (d.typeCode == matrixControlType)
                    e.paramsChanged = true;
            }

            e.refreshParamPage (p);
            if (d.headerStyle || in.choicePopupOpen)
                e.paramsChanged = true;

            // Reduces to a left press on an automatable parameter that is neither switch nor
            // choice, the same test that fires the matching gesture end on release.
            if (d.automatable && ! isSwitch && ! (isChoice && ! right) && ! right)
                e.fireEditor (e.onParamGestureBegin, sound, p);

            filterCloseBox();
        }

        void onRelease()
        {
            // Panning ends on every release, even one with no pressed parameter.
            view.panDragging = false;
            const int p = in.pressedParam;
            if (p >= 0 && p < ParamPageState::numIds)
            {
                const auto& d = t[p];
                // Releasing the parameter that became the pick ends the pick.
                if (pick.pickActive != 0 && p == in.pickedParam)
                {
                    pick.pickActive = 0;
                    e.paramsChanged = true;
                }
                in.lastReleasedParam = p;

                // A spring-back parameter returns to its default on release and is applied as
                // interactive.
                if (d.springsBack)
                {
                    values[p] = (float) d.getDefaultNormalised();
                    apply (p, true);
                    e.refreshParamPage (p);
                }

                if (d.typeCode == choiceType)
                {
                    if (! right)
                    {
                        // A list of one entry has nowhere else to go: 0, never 0 / 0.
                        const int count = d.choiceCount;
                        // The index maps evenly onto 0 to 1: with five choices, item 3 gives 3 / 4
                        // = 0.75.
                        values[p] = count > 1 ? juce::jlimit (0.0f, 1.0f, (float) in.choiceUnderMouse / (float) (count - 1)) : 0.0f;
                        apply (p, true);
                        in.choicePopupOpen = false;
                    }
                    // A right release on a choice skips the value step but still notifies the
                    // editor and clears the press.
                    e.fireEditor (e.onParamChanged, sound, p);
                    in.pressedParam = -1;
                    e.refreshParamPage (-1);
                    e.paramsChanged = true;
                }

                // The lane touched in onPress is released before the touch marker is cleared.
                if (in.laneTouchParam >= 0)
                    laneOfSound (in.laneTouchIndex).laneTouched = false;
                in.laneTouchParam = -1;

                if (! right && d.automatable && d.typeCode != switchType && d.typeCode != choiceType)
                    e.fireEditor (e.onParamGestureEnd, sound, p);
            }
            // Cleared even when the stored id was out of range.
            in.pressedParam = -1;
        }

        void onMove()
        {
            // Linked parameters take no drag, pan or choice hover.
            if (linked)
            {
                if (pg.pageMouseDown)
                    e.fireEditor (e.onHelpText, juce::String ("POLY MODE: -Parameter is Linked -, Rightclic to unlink this param."), true);
                return;
            }

            // Right drags neither pan nor edit.
            if (pg.pageMouseDown && ! right)
            {
                if (view.panDragging)
                {
                    view.scrollBy ((float) -pg.dragDx, (float) -pg.dragDy);
                    e.refreshParamPage (-1);
                    e.paramsChanged = true;
                    return;
                }
                drag();
            }

            if (in.choicePopupOpen && in.pressedParam >= 0)
            {
                // The item scan is bounded by the descriptor's count, the page's laid-out items
                // and the array size; over no item the previous index stays.
                const int count = juce::jmin ((int) t[in.pressedParam].choiceCount, pg.rects.choiceItemCount, PageRects::maxChoiceItems);
                for (int i = 0; i < count; ++i)
                    if (containsInclusive (pg.rects.choiceItems[i], x, y))
                    {
                        in.choiceUnderMouse = i;
                        break;
                    }
            }

            // A switched-off group's header or switch that the "Show:" switches hide takes no
            // hover: a press there pans the page.
            const int h = in.hoveredParam;
            // Only while the mouse is up, so a press already begun keeps its control.
            if (! pg.pageMouseDown && inParamArea() && h >= 0)
            {
                const auto& d = t[h];
                if ((d.groupKind == ParamGroups::moduleSwitchKind || d.groupHeader)
                    && ! GroupEngine::isParamGroupOn (e, h) && ! d.isShownOnPage (e.pageSwitches))
                    in.hoveredParam = -1;
            }
        }

        void onWheel (float delta)
        {
            if (linked)
                return;

            if (e.pageSwitches.allowZoom)
            {
                const int64_t now = pg.clock();
                // The wheel edits only without shift, over a control, and once the hold time since
                // the last zoom step has passed; each zoom step renews that time, so a continuous
                // turn keeps zooming.
                const bool edits = ! pg.pageShiftHeld && in.hoveredParam != -1 && now - view.lastZoomTime >= view.zoomHoldMs;
                if (! edits)
                {
                    view.lastZoomTime = now;
                    const float k = 0.1f * sign (delta);
                    // A step that would pass the maximum is skipped, while a step below 1 is
                    // clamped to 1; scrollX moves by the step times the pointer's fraction x.
                    if (! (view.zoom + k > view.maxZoom))
                    {
                        view.zoom = juce::jlimit (1.0f, view.maxZoom, view.zoom + k);
                        view.scrollX += k * x;
                        view.scrollBy (0.0f, 0.0f);
                    }
                    e.refreshParamPage (-1);
                    return;
                }
            }

            // The previews step what they show.
            for (int g = 0; g < 2; ++g)
                if (containsInclusive (pg.oscPreviewRects[g], x, y))
                    in.hoveredParam = generatorFirst[g] + (delta > 0.0f ? previousSourceOffset : nextSourceOffset);
            for (int k = 0; k < 4; ++k)
                if (containsInclusive (pg.lfoPreviewRects[k], x, y) && t.lfoParamIds[k][lfoWaveSlot] > 0)
                    in.hoveredParam = t.lfoParamIds[k][lfoWaveSlot];

            const int p = in.hoveredParam;
            // The overridden hover is range-checked against the defined count before use.
            if (p < 0 || p >= t.definedParamCount)
                return;
            const auto& d = t[p];
            soundops::pushUndo (e, 2, changedLabel (d));

            auto& v = values[p];
            switch (d.typeCode)
            {
                case switchType:
                    // Unlike the press, only an exact 0 turns on; any other value turns off.
                    v = v == 0.0f ? 1.0f : 0.0f;
                    break;
                case integerType:
                {
                    const double i = d.fromNormalised ((double) v);
                    // One whole unit per event, truncated: a value reading 3.0 becomes 4 on a turn
                    // up and 2 on a turn down.
                    v = (float) juce::jlimit (0.0, 1.0, d.toNormalised (std::trunc (i + sign (delta))));
                    break;
                }
                case choiceType:
                {
                    // The wheel turned down moves down the list, never onto its "---" end.
                    const int i = d.getChoiceIndex ((double) v);
                    // A positive delta gives direction -1, moving up the list; at index 0 the
                    // result normalises below 0 and clamps to 0.
                    const int direction = (int) -sign (delta);
                    if (direction > 0 && (i + 1 >= d.choiceCount || e.choiceText (sound, p, i + 1) == "---"))
                        break;
                    // Normalised as an index: looked up among a list's choice values (the
                    // synced speeds, the matrix rate) an index would match none and give 0.
                    v = (float) juce::jlimit (0.0, 1.0, d.toNormalised ((double) (i + direction), true));
                    break;
                }
                default:
                    // Continuous types move 0.1 per wheel unit, 0.01 with ctrl: 0.5 with delta 1
                    // becomes 0.6.
                    v = juce::jlimit (0.0f, 1.0f, v + (pg.pageCtrlHeld ? 0.01f : 0.1f) * delta);
                    break;
            }

            apply (p, true);
            e.paramsChanged = true;
            e.refreshParamPage (-1);
            e.fireEditor (e.onParamChanged, sound, p);
        }

    private:
        bool inParamArea() const { return containsHalfOpen (pg.rects.paramArea, x, y); }

        // Controls are scanned in id order and the first rect containing the pointer becomes the
        // hover.
        void updateHover()
        {
            if (pg.pageMouseDown)
                return;
            in.hoveredParam = -1;
            if (! inParamArea())
                return;
            const int defined = juce::jlimit (0, ParamPageState::numIds, t.definedParamCount);
            for (int id = 0; id < defined; ++id)
                if (containsInclusive (e.layoutRects.paramControls[id], x, y))
                {
                    in.hoveredParam = id;
                    return;
                }
        }

        bool isAutomatable (int id) const { return id >= 0 && id < t.definedParamCount && t[id].automatable != 0; }

        void apply (int id, bool interactive) { e.applyParameter (sound, id, interactive, 0.0, false, true); }

        AutomationLane& laneOfSound (int lane)
        {
            return e.sequencer.slots[sound].lanes[juce::jlimit (0, seq::numAutomationLanes - 1, lane)];
        }

        // The automation lane whose target is the parameter, -1 when none. Only a lane that
        // holds an automatable target counts: a cleared lane reads target 0 ("Patch on-off"),
        // and pressing that switch would otherwise record into (or disable) empty lanes.
        int laneOf (int id)
        {
            // Lane index k matches the k-th collected target.
            const auto& targets = e.sequencer.collectAutomationTargets (sound);
            for (int k = 0; k < targets.size(); ++k)
                if (targets[k] == id && laneOfSound (k).automatable != 0)
                    return k;
            return -1;
        }

        // Snapshots the lane's current position and the parameter's value so recording starts from
        // them; onRelease clears the touched flag.
        void startLaneTouch (int id, int lane)
        {
            in.laneTouchParam = id;
            in.laneTouchIndex = lane;
            auto& l = laneOfSound (lane);
            l.fader.layout();
            l.laneLiveValue = values[id];
            l.laneTouchStart = (float) l.position;
            l.laneTouched = true;
        }

        void drag()
        {
            const int p = in.pressedParam;
            if (p < 0 || p >= ParamPageState::numIds)
                return;
            const auto& d = t[p];
            if (d.typeCode == switchType || d.typeCode == choiceType)
                return;

            // Ctrl scales drag motion to a tenth.
            const float fine = pg.pageCtrlHeld ? 0.1f : 1.0f;
            e.paramDrag.speed = fine;
            const int mode = e.paramDragMode;     // the engine's copy of PARAMS_DRAG_MODE
            const double dx = pg.dragDx, dy = pg.dragDy;
            // Mode 2 or more follows vertical motion only, mode 1 horizontal only, mode 0 both: dx
            // 2 and dy -3 give 2 - (-3) = 5.
            const double g0 = mode >= 2 ? -dy : mode == 1 ? dx : dx - dy;
            // Example: g0 5, dragScale 0.01, fine 1 gives 5 * 0.01 * 6 = 0.3.
            const float g = (float) (g0 * d.dragScale * fine * 6.0);

            if (pick.pickActive != 0)
            {
                // The pressed parameter stays; the drag sets the picked row's amount.
                in.pickCurrent = juce::jlimit (0.0f, 1.0f, in.pickCurrent + g);
                pick.pickDelta = in.pickCurrent - in.pickStart;
                const int amount = pick.pickAmountParam;
                if (amount >= 0 && amount < ParamPageState::numIds)
                {
                    // The amount centres on 0.5: a delta of 0 stores 0.5, +1 stores 1 and -1
                    // stores 0.
                    values[amount] = (pick.pickDelta + 1.0f) * 0.5f;
                    apply (amount, true);
                }
                e.refreshParamPage (-1);
                e.paramsChanged = true;
                e.refreshParamPage (p);
                return;
            }

            // The lane's live value receives this sum before the shift snap and the 0 to 1 clamp
            // below.
            float v = values[p] + g;
            values[p] = v;
            const int lane = laneOf (p);
            if (lane >= 0)
                laneOfSound (lane).laneLiveValue = v;
            if (pg.pageShiftHeld && d.typeCode == linearType && d.maxValue != d.minValue)
            {
                // Shift moves a linear parameter in whole units.
                const double lo = d.minValue, hi = d.maxValue;
                // Example: range 0 to 10 and v 0.34 give 3.4, rounded to 3, stored as 0.3.
                v = (float) ((std::round (lo + (double) v * (hi - lo)) - lo) / (hi - lo));
            }
            values[p] = juce::jlimit (0.0f, 1.0f, v);
            apply (p, true);
            e.fireEditor (e.onParamChanged, sound, p);
            e.refreshParamPage (p);
        }

        // A press in the filter's close box switches the filter off and folds it.
        void filterCloseBox()
        {
            // Only while group 17 is deployed; the ids fall back to 60 and 61 when the table gives
            // none.
            if (! GroupEngine::isGroupDeployed (e, 17) || ! containsHalfOpen (pg.rects.filterCloseBox, x, y))
                return;
            const int deployId = t.filterParamIds[1] > 0 ? t.filterParamIds[1] : 60;
            const int onId = t.filterParamIds[2] > 0 ? t.filterParamIds[2] : 61;
            // Both are stored before either is applied, so each apply already sees the other's new
            // value.
            values[onId] = 0.0f;
            values[deployId] = 0.0f;
            apply (deployId, false);
            apply (onId, false);
            e.refreshParamPage (deployId);
            e.fireEditor (e.onEffectOrderChanged);
            e.paramsChanged = true;
        }

        DataManager& e;
        ParamPageState& pg;
        ParamInteraction& in;
        SoundParamTable& t;
        MatrixPick& pick;
        const int sound;
        float* values;
        ParamPageView& view;
        const float x, y;
        const bool right;
        bool linked = false;
    };
}

//==============================================================================
bool DataManager::isPolyFollower (int s) const noexcept
{
    // Followers per poly type: 1 makes every sound but 0 follow, 2 sounds 1 and 3, 3 only sound 1;
    // other types or poly off give none.
    if (! polyActive)
        return false;
    switch (polyType)
    {
        case 1: return s != 0;
        case 2: return s == 1 || s == 3;
        case 3: return s == 1;
        default: return false;
    }
}

int DataManager::polyMasterOf (int s) const noexcept
{
    // Only sound 3 under type 2 follows sound 2; every other sound reports 0 as its master.
    return polyActive && polyType == 2 && s == 3 ? 2 : 0;
}

// The fourth argument is ignored, and no event acts unless page 1 is shown.
void DataManager::handleParamMouse (int kind, float x, float y, int, float wheelDelta)
{
    if (! pageShown[1])
        return;
    ParamMouse mouse (*this, x, y);
    switch (kind)
    {
        case press:   mouse.onPress(); break;
        case release: mouse.onRelease(); break;
        case move:    mouse.onMove(); break;
        case wheel:   mouse.onWheel (wheelDelta); break;
        default:      break;
    }
}
