#pragma once

#include "CURVES/CurveEditState.h"
#include "CURVES/CurveMaths.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Interpolation code of one curve segment.
enum CurveSegmentType : uint8_t
{
    segBezier = 0, segB1 = 1, segBLim = 2, segQuadra = 3, segQuadL = 4, segCSin = 5,
    segCubicSp = 6, segHermite = 7, segSin = 8, segLine = 9, segLinear = 10, segLinLim = 11,
    segThreeSteps = 12, segTwoSteps = 13, segStep = 14, segFx = 15,
    numCurveSegmentTypes = 16
};

// Curve ids that address a sound's three morph curves in place of 0..15.
enum SpecialCurveId : int32_t
{
    morphCurveA = -1, morphCurveB = -2, morphCurveC = -3
};

constexpr int maxCurvePoints = 1024;
constexpr double minCurveLengthMs = 10.0;
constexpr double maxCurveLengthMs = 40000.0;
constexpr int curveBuildVersion = 103031;

bool segmentUsesHalfHandles (int type) noexcept;
bool segmentTypeShowsHandles (int type) noexcept;
bool segmentTypeHandlesFree (int type) noexcept;
bool segmentTypeUsesHandles (int type) noexcept;
bool segmentTypeIsSmoothable (int type) noexcept;
bool segmentTypeIsBezier (int type) noexcept;
bool segmentTypeHandlesAreKnots (int type) noexcept;
bool segmentTypeIsLimited (int type) noexcept;
bool segmentTypeIsSecondVariant (int type) noexcept;

inline bool isAnchor (int i) noexcept       { return i % 3 == 0; }
inline bool isFirstHandle (int i) noexcept  { return i % 3 == 1; }
inline bool isSecondHandle (int i) noexcept { return i % 3 == 2; }
inline bool isHandle (int i) noexcept       { return i % 3 != 0; }
inline bool isNotSet (int flag) noexcept    { return flag == 0; }

// Anchors from points, counted in single precision as the stored records expect.
inline int anchorsForPoints (int points) noexcept { return (int) (((float) points + 2.0f) / 3.0f); }

// A whole copy of the points a reader evaluates: what the editor hands to the audio thread
// while it edits the curve's own arrays (see CurvePublisher).
struct CurveFrame
{
    int32_t pointCount = 0, anchorCount = 0;
    float x[maxCurvePoints];
    float y[maxCurvePoints];
    uint8_t segmentTypes[maxCurvePoints];
};

// The points, types and counts one evaluation reads.
struct CurvePointsView
{
    const float* x;
    const float* y;
    const uint8_t* segmentTypes;
    int32_t pointCount, anchorCount;
};

// The frame published for a curve, or null. Copying a curve copies no publication.
class PublishedCurveFrame
{
public:
    PublishedCurveFrame() noexcept = default;
    PublishedCurveFrame (const PublishedCurveFrame&) noexcept {}
    PublishedCurveFrame& operator= (const PublishedCurveFrame&) noexcept { return *this; }

    // Sequentially consistent on both sides: see CurvePublisher.
    const CurveFrame* load() const noexcept { return frame.load(); }
    const CurveFrame* exchange (const CurveFrame* f) noexcept { return frame.exchange (f); }

private:
    std::atomic<const CurveFrame*> frame { nullptr };
};

// The record header and the three reserved words carried with a curve's stored record.
struct CurveHeader
{
    uint32_t version = (uint32_t) curveBuildVersion;
    int32_t constant1024 = 1024;
    int32_t constant4160 = 4160;
    uint8_t reservedA[4] {};
    uint8_t reservedB[8] {};
    uint8_t reservedC[4] {};
};
static_assert (sizeof (CurveHeader) == 28, "curve header is 28 bytes of the stored record");

// The unit a curve's length was set in: a length in milliseconds keeps its duration at any
// tempo and sample rate; a length in beats follows the tempo.
enum CurveLengthUnit : int32_t
{
    lengthInMs = 0, lengthInBeats = 1
};

// The settings block a stored curve record carries whole.
struct CurveSettings
{
    int32_t pointCount = 4;
    int32_t anchorCount = 2;
    int32_t segmentCount = 1;
    uint8_t padding[4] {};
    double lengthMs = 400.0;
    int32_t lengthSamples = 1024;
    int32_t beatLoop = 0;          // nonzero: readers follow the note position in beats
    double lengthBeats = 1.0;
    int32_t lengthUnit = lengthInMs;   // CurveLengthUnit; records written before it hold 0 (ms)
    float reservedFloat = 1.0f;
    int32_t reservedInt2 = 0;
    char name[8] {};
    uint8_t rest[4076] {};
};
static_assert (sizeof (CurveSettings) == 4136, "curve settings block is 4,136 bytes");
static_assert (offsetof (CurveSettings, lengthMs) == 16, "length in ms at block offset 16");
static_assert (offsetof (CurveSettings, lengthBeats) == 32, "length in beats at block offset 32");
static_assert (offsetof (CurveSettings, lengthUnit) == 40, "length unit at block offset 40");
static_assert (offsetof (CurveSettings, name) == 52, "curve name at block offset 52");

// One curve of a sound: points in anchor-handle-handle threes, a segment type per
// segment, its length, hooks into the engine and pointers to the shared editing state.
// y is stored inverted: the curve's value at a point is 1 - y.
class Curve
{
public:
    Curve();

    int32_t index = 0;
    int32_t sound = 0;
    float handleSpacing = 0.0125f;

    std::function<void (int)> onChanged;
    std::function<void (const juce::String&, bool)> onMessage;
    std::function<void()> onResetZoom;
    std::function<float (int, int, double, bool, bool)> evaluate;
    std::function<void (const juce::String&)> onEdit;
    std::function<void()> onRefEnvelope;

    CurveWorkspace* workspace = nullptr;
    CurveViewRange* viewRange = nullptr;
    uint8_t* dirtyFlag = nullptr;          // the byte after it flags a change of current curve
    GridSettings* grid = nullptr;
    CurveSelection* selection = nullptr;
    CurveCursor* cursor = nullptr;
    CurveModifierKeys* modifierKeys = nullptr;
    AxisLock* axisLock = nullptr;
    TimeGrid* timeGrid = nullptr;
    EngineTiming* timing = nullptr;

    // While an editor gesture changes this curve in place, the engine reads this copy.
    PublishedCurveFrame published;

    // What the engine plays: the published copy while there is one, else the curve itself.
    CurvePointsView playedPoints() const noexcept
    {
        if (const CurveFrame* f = published.load())
            return { f->x, f->y, f->segmentTypes, f->pointCount, f->anchorCount };
        return ownPoints();
    }
    CurvePointsView ownPoints() const noexcept
    {
        return { x, y, segmentTypes, settings.pointCount, settings.anchorCount };
    }

    CurveHeader header;
    CurveSettings settings;
    float x[maxCurvePoints] {};
    float y[maxCurvePoints] {};
    uint8_t segmentTypes[maxCurvePoints] {};
    uint8_t secondPointTable[maxCurvePoints] {};

    // Convenience accessors of the settings block.
    int32_t& pointCount() noexcept { return settings.pointCount; }
    int32_t pointCount() const noexcept { return settings.pointCount; }
    int32_t anchorCount() const noexcept { return settings.anchorCount; }
    int32_t segmentCount() const noexcept { return settings.segmentCount; }

    //==============================================================================
    // Lengths and defaults. setLengthMs sets the length in milliseconds and setLengthFromBeats
    // in beats; updateLength and the beat refresh keep whichever was set.
    void reset (bool notify);
    void updateLength();
    int setLengthFromBeats (double beats);
    int lengthFromBeats();
    void setLengthMs (double ms);
    double beatsFromMs (double msPerBeat);
    bool lengthFollowsTempo() const noexcept { return settings.lengthUnit == lengthInBeats && settings.lengthBeats != 0.0; }
    double samplePositionToX (double samples) const;
    void recountSegments();
    void setPointCount (int n);
    void syncCountsToWorkspace();
    void clearSegmentTypes();
    void fillFlat();
    bool isTimeBased() const noexcept { return index != 4 && index != 5; }

    // Workspace round trip.
    void loadWorkspace();
    void loadWorkspaceInView();
    void commitWorkspace (int n);
    void commitWorkspaceInView (int n);
    void copyPointsToWorkspace (int n);
    void refreshWorkspaceTables();
    void refreshView (bool a, bool b);
    void rebuildTimeGrid (bool a, bool b);
    void applyGridChoice (int low, int high);
    void setGridColumns();

    // The curve-side half of choosing this curve for editing: clears the selection,
    // loads the workspace, takes the grid choice for the sound's pitch range (whole
    // semitones) and flags the change of current curve.
    void loadAsCurrent (int pitchLow, int pitchHigh);
    // The same for the curve shown, whose points a load replaced: the selection stays.
    void reloadAsCurrent (int pitchLow, int pitchHigh);

    // Queries on the workspace points.
    int pointIndexBefore (float px) const;
    int anchorIndexBefore (float px) const;
    int segmentOfPoint (int i) const;
    int segmentTypeOfPoint (int i) const;
    bool pointUsesHalfHandles (int i) const;
    bool isLastPoint (int i) const { return i == settings.pointCount - 1; }
    bool isValidPoint (int i) const { return i >= 0 && i < settings.pointCount; }

    // Whole-curve operations.
    void resetHandles (bool flatHandles);
    void repeatTwice();
    void spreadPointsEvenly();
    void selectAll();
    void pasteFrom (const Curve& other);

    // Whole-curve replacements from analysis results. The caller maps the fitted y to
    // curve y. Fewer than 2 or 1,024 and more points are refused (false, unchanged).
    bool takeFittedPoints (const std::vector<CurvePoint>& fit, double lengthSamples);
    // Envelope dots (sample index, reference sample value) as anchors with straight
    // handles. Refused (false, unchanged) for fewer than 2 dots, a last index of 0 or
    // too many dots (with the message).
    bool takeEnvelopeDots (const std::vector<std::pair<int, float>>& dots);

    //==============================================================================
    // Selection and picking (view coordinates).
    double snapX (double vx) const;
    double snapY (double vy) const;
    void setSelectionRect (const float rect[4]);
    void selectPointsInRect();
    void beginSelectionRect (float px, float py);
    void dragSelection (float px, float py);
    void moveSelection (float px, float py);
    void adjustAroundSelection (float dx, float dy, bool adjustY);
    void restoreSelectionView();
    void pickPoint (float px, float py, bool apply);

    //==============================================================================
    // Moving and constraining points (view coordinates).
    void updateHandleDeltas (int a);
    void movePoint (int i, float px, float py, bool moveX, bool moveY, bool useFineFactor);
    void constrainPoint (int a);
    void nudgeSelection (float dx, float dy);

    //==============================================================================
    // Inserting and deleting points (view coordinates; commits and notifies).
    static constexpr int insertLimit = 1021;   // no insertion once the workspace holds this many
    int addPointAt (float px, float py);
    int splitSegmentAt (bool commit, float px);
    void deletePoint (int anchor);
    void deleteSelectedPoints();
    // Repairs without commit.
    void separateHandles();
    // Both handles of an anchor level with it, 0.333 (0.5 on half-handle segments) of the
    // way to the neighbouring anchors; commits and notifies (the drawing area's middle press).
    void straightenHandles (int anchor);
    void shortenHandles (int from, int to);
    void fuseAnchorPair (int i, int j);
    void fuseCloseAnchors();
    void removeCrowdedAnchors();

    // Segment types, shapes and duplication.
    void setSegmentType (int segment, int type, bool all);
    void insertShape (int segment, int shape);
    void duplicateSelection();

    // Whole-curve operations of the curve tools.
    void snapAllToYGrid();
    void snapAllToXGrid();
    void randomize (int segments);
    void reverseInTime();
    void flipVertically();
    void copyTo (Curve& other) const;

    // Milliseconds per beat and sample rate, with defaults when no timing is attached.
    double msPerBeat() const noexcept;
    double sampleRate() const noexcept;

private:
    void storeLength (double ms);
    void message (const juce::String& text) const;
    void recordEdit (const juce::String& label) const;
    void resetZoom();
    void snapAllAnchors (bool alongX);
    int workspaceCount() const noexcept;
    // The curve's value at a view x, read through the evaluate hook.
    float valueAtViewX (float vx) const;
    // Moves the type bytes of later segments up (insert) or down (remove) one place.
    void insertSegmentTypeAt (int segment, uint8_t type);
    void removeSegmentTypeAt (int segment);
    // Counts from the workspace point count into both, then commit, notify and refresh.
    void finishStructuralEdit (int n);
    void notifyChanged();
    const CurveViewRange& view() const;
};

// Copies every field of src into dst (hooks, pointers and indices included).
Curve& copyCurve (Curve& dst, const Curve& src);
