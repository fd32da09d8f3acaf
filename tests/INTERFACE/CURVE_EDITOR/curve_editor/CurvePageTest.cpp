// The curve editor page driven as a user meets it: the editor of a real processor on the
// (virtual) desktop, mouse events injected at its window so that the framework's hit test,
// the listeners and the editor's drag tracker run; menus and dialogs answered through the
// dialog service's scripted replies. Then the engine is checked.
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <cmath>

#include "ENGINE/PluginProcessor.h"
#include "ENGINE/SoundOperations.h"
#include "FILES/DatabaseInstaller.h"
#include "INTERFACE/PluginEditor.h"
#include "PLATFORM/Platform.h"
#include "MessagePump.h"
#include "TestEnvironment.h"
#include "CurvePageFixture.h"
#include "ImageChecks.h"

//==============================================================================
TEST (CurvePageTables, GridDivisionFamiliesAndTheFractionalYStep)
{
    int calls = 0;
    GridSettings g ([&calls] { ++calls; });
    struct Step { int index; bool keepFamily; int expected; bool called; const char* why; };
    const Step steps[] = {
        { 9, true, 10, false, "1/64 straight: 1/64T refused" },
        { 8, true, 8, true, "1/32 accepted" },
        { 8, true, 8, false, "the current division again calls nothing" },
        { 0, true, 0, true, "off always passes" },
        { 5, false, 5, true, "1/16T without keepFamily: triplet family" },
        { 6, true, 5, false, "1/16 refused in the triplet family" },
        { 3, true, 3, true, "1/8T accepted" },
        { 6, false, 6, true, "1/16 chosen: straight again" },
        { 15, true, 6, false, "1/512T refused in the straight family" },
        { 20, false, 16, true, "clamped to 16" },
        { -3, false, 0, true, "clamped to 0" },
    };
    for (const auto& s : steps)
    {
        const int before = calls;
        g.setXDivision (s.index, s.keepFamily);
        EXPECT_EQ (g.xIndex, s.expected) << s.why;
        EXPECT_EQ (calls > before, s.called) << s.why;
    }
    g.setXDivision (5, false);
    EXPECT_EQ (g.xLabel, "16T");

    calls = 0;
    g.setYDivision (4);
    g.setYDivision (4);
    EXPECT_EQ (calls, 2) << "the Y choice calls back even when unchanged";
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i)
    {
        g.nudgeYDivision (0.5f);
        seen.push_back (g.yIndex);
    }
    EXPECT_EQ (seen, (std::vector<int> { 4, 5, 5, 6, 6, 7 }));
    for (int i = 0; i < 40; ++i)
        g.nudgeYDivision (1.0f);
    EXPECT_EQ (g.yIndex, 16);
    for (int i = 0; i < 40; ++i)
        g.nudgeYDivision (-1.0f);
    EXPECT_EQ (g.yIndex, 0);
}

TEST (CurvePageTables, TimeGridColumnsRowsAndSteps)
{
    TimeGrid grid;
    EXPECT_EQ (grid.firstColumn, -1);
    EXPECT_EQ (grid.endColumn, 33);
    EXPECT_FLOAT_EQ (grid.verticalLines[32][0], 1.0f);
    EXPECT_FLOAT_EQ (grid.verticalLines[16][5], 0.0f) << "the first rebuild has no ticks";
    grid.rebuild (0.0, 1.0, 0.0, 1.0, true, false);
    EXPECT_FLOAT_EQ (grid.verticalLines[16][5], 0.05f);
    EXPECT_FLOAT_EQ (grid.verticalLines[4][5], 0.03f);
    EXPECT_FLOAT_EQ (grid.verticalLines[1][5], 0.015f);

    struct Case { double visibleBeats; int step; };
    for (const auto& c : { Case { 400.0 / 32, 2 }, Case { 1000.0 / 32, 8 }, Case { 319.0 / 32, 1 }, Case { 500.0, 1024 } })
    {
        grid.rebuild (0.0, c.visibleBeats, 0.0, 1.0, true, false);
        EXPECT_EQ (grid.columnStep, c.step) << c.visibleBeats;
    }

    // Rows only: the column table stays.
    const auto columnsBefore = grid.verticalLines;
    const int firstColumn = grid.firstColumn;
    grid.rebuild (0.0, 2.0, 0.25, 0.75, false, true);
    EXPECT_EQ (grid.verticalLines, columnsBefore);
    EXPECT_EQ (grid.firstColumn, firstColumn);
    EXPECT_EQ (grid.firstRow, 1);
    EXPECT_EQ (grid.endRow, 3);
    EXPECT_FLOAT_EQ (grid.horizontalLines[1][1], 0.0f);
    EXPECT_FLOAT_EQ (grid.horizontalLines[2][1], 0.5f);
}

TEST_F (CurvePage, PageLayoutOfBothLayoutsAndTheSwitches)
{
    auto& prefs = e().appFolders.prefs;
    viewFlags().horizontalZoom = true;
    viewFlags().verticalZoom = true;
    viewFlags().segmentManager = true;
    viewFlags().extended = false;
    prefs.showCvShapes = false;
    e().editorLink.editorBarHeight = 20;
    page().setBounds (0, 0, 1000, 200);
    EXPECT_EQ (page().mainWindow.getHeight(), 142) << "200 - band 20 - options 12 - zoom 12 - segments 14";
    EXPECT_EQ (page().options.getBounds(), juce::Rectangle<int> (2, 0, 998, 12));
    EXPECT_EQ (page().zoomVertical.getBounds(), juce::Rectangle<int> (980, 12, 20, 142));
    EXPECT_EQ (page().rangeHandles.getBounds(), juce::Rectangle<int> (960, 12, 20, 142));
    EXPECT_EQ (page().mainWindow.getBounds(), juce::Rectangle<int> (2, 12, 958, 142));
    EXPECT_FALSE (page().shapes.isVisible());
    EXPECT_EQ (page().shapes.getWidth(), 2);

    viewFlags().verticalZoom = false;
    viewFlags().horizontalZoom = false;
    viewFlags().segmentManager = false;
    prefs.showCvShapes = true;
    page().resized();
    EXPECT_EQ (page().mainWindow.getBounds(), juce::Rectangle<int> (35, 12, 965, 168));
    EXPECT_EQ (page().shapes.getBounds(), juce::Rectangle<int> (0, 0, 35, 200));

    page().setBounds (0, 0, 1286, 1000);
    EXPECT_EQ (page().shapes.getHeight(), 503) << "45 x 16 x 0.7 truncated";

    viewFlags().extended = true;
    page().setBounds (0, 0, 1000, 200);
    EXPECT_EQ (page().mainWindow.getBounds(), juce::Rectangle<int> (35, 12, 965, 168));
    EXPECT_FALSE (page().zoomHorizontal.isVisible());

    // Dual: bigger option strip, smaller zoom bar, taller segment bar, no band.
    viewFlags().extended = false;
    viewFlags().horizontalZoom = true;
    viewFlags().segmentManager = true;
    prefs.showCvShapes = false;
    soundops::showSection (e(), 0, e().currentCurve, 1);
    page().setBounds (0, 0, 1000, 400);
    EXPECT_EQ (page().options.getHeight(), 20);          // int (1.7 x 16) = 27, kept at 20
    EXPECT_EQ (page().zoomHorizontal.getHeight(), 15);   // int (0.75 x 20)
    EXPECT_EQ (page().segments.getHeight(), 25);         // int (1.25 x 28) = 35, kept at 25
    EXPECT_EQ (page().mainWindow.getHeight(), 400 - 20 - 15 - 25);
}

//==============================================================================
TEST_F (CurvePage, FaderWheelEntryDialogAndLock)
{
    auto& c = curve();
    c.setLengthMs (10.0);
    refresh();
    wheel (track(), 1.0f, 5);
    EXPECT_NEAR (c.settings.lengthMs, 632.46, 0.05) << "position 0.5 of the logarithmic scale";
    EXPECT_EQ (c.settings.lengthSamples, (int) (c.settings.lengthMs / 1000.0 * 48000.0));
    EXPECT_NEAR (c.settings.lengthBeats, c.settings.lengthMs / 500.0, 1e-9);

    // Typed: "3" in beats at 120 bpm; "5" in ms is refused; a double click elsewhere asks nothing.
    const auto undoBefore = e().undo.latestSequence;
    answerNext (DialogReply::entry (3, { "3" }));
    doubleClick (track());
    pumpMessages (40);
    EXPECT_DOUBLE_EQ (c.settings.lengthMs, 1500.0);
    EXPECT_EQ (dialogs().requests().back().title, "Enter curve duration: ");
    answerNext (DialogReply::entry (1, { "5" }));
    doubleClick (track (0.3f));
    pumpMessages (40);
    EXPECT_DOUBLE_EQ (c.settings.lengthMs, 1500.0);
    EXPECT_TRUE (saidHelp ("invalid value"));
    EXPECT_GT (e().undo.latestSequence, undoBefore) << "the presses pushed \"cv duration fader\"";

    // Locked: a point at 0.5 of 1,000 ms.
    threePointsEndingAt (0.5f);
    c.setLengthMs (1000.0);
    refresh();
    click (editor->getLocalPoint (&fader(), fader().lockCell.getCentre().toFloat()));
    ASSERT_EQ (e().curvePage.durationLocked, 1);
    wheel (track(), -1.0f, 10);
    EXPECT_NEAR (c.settings.lengthMs, 500.0, 0.01) << "the lock floor";
    EXPECT_NEAR (c.x[6], 1.0f, 1e-5f);
    answerNext (DialogReply::button (0));
    c.setLengthMs (1000.0);
    threePointsEndingAt (0.5f);
    refresh();
    // Lengthen to 2,000 ms: the point keeps its time and moves to 0.25.
    fader().setDuration (1000.0);
    wheel (track(), 1.0f, 1);   // takes the snapshot at 1,000 ms
    const double after = c.settings.lengthMs;
    EXPECT_NEAR (c.x[6], (float) (500.0 / after), 1e-4f);
    click (durationButton (3));   // one beat = 500 ms: the floor, accepted
    EXPECT_NEAR (c.settings.lengthMs, 500.0, 0.01);
    c.setLengthMs (2000.0);
    threePointsEndingAt (0.5f);
    c.setLengthMs (2000.0);
    refresh();
    fader().setDurationChecked (2000.0);   // snapshot at 2,000: the point sits at 1,000 ms
    EXPECT_NEAR (c.x[6], 0.5f, 1e-5f);
    fader().setDuration (1000.0);
    c.x[6] = 0.5f;
    c.setLengthMs (1000.0);
    fader().setDurationChecked (2000.0);
    EXPECT_NEAR (c.x[6], 0.25f, 1e-5f) << "a point at 0.5 of 1,000 ms sits at 0.25 of 2,000 ms";

    // A duration below the floor asks; "no" changes nothing but leaves the buttons' undo
    // step, pushed before the question.
    auto serial = e().undo.latestSequence;
    answerNext (DialogReply::button (2));
    click (durationButton (0));
    pumpMessages (40);
    EXPECT_EQ (dialogs().requests().back().title, "Warning:");
    EXPECT_DOUBLE_EQ (c.settings.lengthMs, 2000.0);
    EXPECT_NE (e().undo.latestSequence, serial);
    EXPECT_EQ (e().undo.slots[e().undo.current].label, "cv duration buttons");
    serial = e().undo.latestSequence;

    // The lock and scope cells push nothing; the loop cell does and switches the loop.
    click (editor->getLocalPoint (&fader(), fader().lockCell.getCentre().toFloat()));
    click (editor->getLocalPoint (&fader(), fader().scopeCell.getCentre().toFloat()));
    EXPECT_EQ (e().undo.latestSequence, serial);
    EXPECT_EQ (e().curvePage.scopeFollowsCurve, 1);
    click (editor->getLocalPoint (&fader(), fader().loopCell.getCentre().toFloat()));
    EXPECT_EQ (c.settings.beatLoop, 1);
    EXPECT_GT (e().undo.latestSequence, serial);

    // A right press sets exactly one beat; under the lock too, below the last point's time,
    // and then the points keep their places (no rescale, no cut, no warning).
    e().curvePage.durationLocked = 0;
    click (track(), Mods::rightButtonModifier);
    EXPECT_DOUBLE_EQ (c.settings.lengthMs, 500.0);
    threePointsEndingAt (0.8f);
    c.setLengthMs (1000.0);
    e().curvePage.durationLocked = 1;
    helpLines.clear();
    click (track(), Mods::rightButtonModifier);
    EXPECT_DOUBLE_EQ (c.settings.lengthMs, 500.0);
    ASSERT_EQ (c.pointCount(), 7);
    EXPECT_FLOAT_EQ (c.x[6], 0.8f) << "the points keep their relative places";
    EXPECT_FALSE (saidHelp (" duration is locked. this would affect timing. unlock duration first"));
    // A beat above the floor rescales: the point at 0.2 of 1,000 ms keeps its 200 ms.
    threePointsEndingAt (0.2f);
    c.setLengthMs (1000.0);
    click (track(), Mods::rightButtonModifier);
    EXPECT_DOUBLE_EQ (c.settings.lengthMs, 500.0);
    EXPECT_NEAR (c.x[6], 0.4f, 1e-6f);
}

TEST_F (CurvePage, FaderDragFollowsTheTrackWidth)
{
    auto& c = curve();
    c.setLengthMs (10.0);
    lengthChanged();
    const double before = fader().position;
    // 8 steps of 2 pixels: the tracker gives nothing for its first four updates, and the fader
    // reads the step the editor tracked at the event before: 3 x 2 px of the editor's width.
    drag (track (0.1f), track (0.1f) + juce::Point<float> (16.0f, 0.0f), 8);
    const double expected = 3 * 2.0 / editor->getWidth() * 3.0 * fader().getWidth() / fader().trackArea.getWidth();
    EXPECT_NEAR (fader().position - before, expected, 1e-6);
    EXPECT_NEAR (c.settings.lengthMs, fader().positionToDuration (fader().position), 1e-6);
}

TEST_F (CurvePage, DurationButtonsMenuAndTempoClamps)
{
    auto& c = curve();
    struct Case { double bpm; int button; int menuResult; double ms; };
    const Case cases[] = {
        { 120.0, 0, 0, 125.0 }, { 120.0, 1, 0, 187.5 }, { 120.0, 2, 0, 250.0 }, { 120.0, 3, 0, 500.0 },
        { 120.0, 4, 23, 32000.0 }, { 120.0, 4, 1, 15.625 }, { 120.0, 4, 8, 187.5 },
        { 20.0, 4, 23, 40000.0 }, { 300.0, 4, 1, 10.0 },
    };
    for (const auto& k : cases)
    {
        e().setTempo (k.bpm, true);
        c.setLengthMs (1000.0);
        if (k.menuResult > 0)
            answerNext (DialogReply::button (k.menuResult));
        click (durationButton (k.button));
        pumpMessages (30);
        EXPECT_NEAR (c.settings.lengthMs, k.ms, 1e-3) << k.bpm << " bpm, button " << k.button << " entry " << k.menuResult;
    }
    // A dismissed menu changes nothing but leaves the undo step pushed before it opened.
    c.setLengthMs (1000.0);
    const auto serial = e().undo.latestSequence;
    answerNext (DialogReply::dismissal());
    click (durationButton (4));
    pumpMessages (30);
    EXPECT_DOUBLE_EQ (c.settings.lengthMs, 1000.0);
    EXPECT_NE (e().undo.latestSequence, serial);
    EXPECT_EQ (e().undo.slots[e().undo.current].label, "cv duration buttons");
}

// A held button is lightened whole: its lightened outline lies under the fill, so its edge
// shows the fill (under the hover outline's half-transparent grey) like the inside.
TEST_F (CurvePage, AHeldDurationButtonShowsNoOutlineOfItsOwn)
{
    auto& panel = page().options.durationButtons;
    // Pictured straight after the press, no messages run between: a pointer event of the
    // display shared with other test programs (the real pointer elsewhere) could end the hover.
    press (durationButton (1));
    const auto r = panel.buttons[1];
    ASSERT_GT (r.getWidth(), 4);
    ASSERT_GT (r.getHeight(), 4);
    const auto shot = panel.createComponentSnapshot (panel.getLocalBounds(), false);
    const auto edge = shot.getPixelAt (r.getX() + 2, r.getY());
    const auto expected = shot.getPixelAt (r.getX() + 2, r.getY() + 1).overlaidWith (juce::Colour (0x80808080));
    EXPECT_NEAR (edge.getRed(), expected.getRed(), 2);
    EXPECT_NEAR (edge.getGreen(), expected.getGreen(), 2);
    EXPECT_NEAR (edge.getBlue(), expected.getBlue(), 2);
    release (durationButton (1));
}

TEST_F (CurvePage, HalvingTheAmplitudeCurveSilencesTheNoteFromTheNewLength)
{
    // Sound 0 with one plain oscillator whose level follows curve 1, a ramp from 1 to 0.
    e().appFolders.prefs.fadeAtInit = false;
    playCurvesOneShot();
    auto& c = curve();
    c.x[0] = 0.0f; c.y[0] = 0.0f;
    c.x[1] = 0.33f; c.y[1] = 0.33f;
    c.x[2] = 0.66f; c.y[2] = 0.66f;
    c.x[3] = 1.0f; c.y[3] = 1.0f;
    c.setPointCount (4);
    c.setSegmentType (0, segLinear, true);
    c.setLengthMs (400.0);
    e().setCurrentCurve (1);
    refresh();

    // The fader halves it: two wheel steps down from 400 ms... then exactly 200 ms typed.
    answerNext (DialogReply::entry (1, { "200" }));
    doubleClick (track());
    pumpMessages (40);
    ASSERT_DOUBLE_EQ (c.settings.lengthMs, 200.0);

    processor->setPlayConfigDetails (0, 6, 48000.0, 512);
    processor->prepareToPlay (48000.0, 512);
    processor->forceOwnTransport = true;
    const auto out = renderNoteFromStart (*processor, 48000 / 2);
    const auto peak = [&out] (size_t from, size_t to) { return peakBetween (out, from, to); };
    const size_t newEnd = (size_t) (0.2 * 48000.0);
    EXPECT_GT (peak (0, newEnd / 4), 0.05f) << "the note sounds while the ramp is high";
    EXPECT_LT (peak (newEnd + 2048, out.size()), 1.0e-4f) << "silent from the new length on";
}

//==============================================================================
TEST_F (CurvePage, PitchRangeWheelWithShiftKeepsThePitchesAndReachesTheHost)
{
    e().setCurrentCurve (0);
    refresh();
    auto& minMax = page().options.minMax;
    ASSERT_TRUE (minMax.isVisible()) << "shown for curve 0 only";
    minMax.updatePitchRange();
    EXPECT_NEAR (minMax.lowFrequency, 27.5, 1e-9);
    EXPECT_NEAR (minMax.highFrequency, 7040.0, 1e-6);

    auto& c = curve();
    c.y[3] = 0.25f;    // 24 semitones in -48..48
    wheel (at (minMax, 0.75f, 0.5f), 1.0f, 12, Mods::shiftModifier);
    EXPECT_DOUBLE_EQ (e().sounds[0].render.pitchEnvMax, 60.0);
    EXPECT_NEAR (c.y[3], 1.0f - (24.0f + 48.0f) / 108.0f, 1e-4f);
    juce::AudioProcessorParameter* hostParam = processor->hostSoundParams[0][7];
    ASSERT_NE (hostParam, nullptr);
    EXPECT_NEAR (hostParam->getValue(), e().soundParamValues[0][7], 1e-6f);
    EXPECT_NEAR (e().soundParams[7].fromNormalised (hostParam->getValue()), 60.0, 1e-3);

    // Without SHIFT the point keeps its y.
    const float y = c.y[3];
    wheel (at (minMax, 0.75f, 0.5f), -1.0f, 1);
    EXPECT_FLOAT_EQ (c.y[3], y);
    EXPECT_DOUBLE_EQ (e().sounds[0].render.pitchEnvMax, 59.0);

    // A right press resets the minimum; the dialog takes Hz against 440 whatever the tuning
    // preference, and refuses 0.
    click (at (minMax, 0.25f, 0.5f), Mods::rightButtonModifier);
    EXPECT_DOUBLE_EQ (e().sounds[0].render.pitchEnvMin, -48.0);
    e().tuningA4 = 432.0;
    answerNext (DialogReply::entry (2, { "220" }));
    doubleClick (at (minMax, 0.25f, 0.5f));
    pumpMessages (40);
    EXPECT_DOUBLE_EQ (e().sounds[0].render.pitchEnvMin, -12.0);
    answerNext (DialogReply::entry (2, { "0" }));
    doubleClick (at (minMax, 0.25f, 0.5f));
    pumpMessages (40);
    EXPECT_DOUBLE_EQ (e().sounds[0].render.pitchEnvMin, -12.0);
    EXPECT_TRUE (saidHelp ("invalid value"));
    e().tuningA4 = 440.0;
    // Cancel changes nothing but leaves the dialog's undo step, pushed before it opened.
    const auto serial = e().undo.latestSequence;
    answerNext (DialogReply::button (0));
    doubleClick (at (minMax, 0.25f, 0.5f));
    pumpMessages (40);
    EXPECT_DOUBLE_EQ (e().sounds[0].render.pitchEnvMin, -12.0);
    EXPECT_NE (e().undo.latestSequence, serial);
    EXPECT_EQ (e().undo.slots[e().undo.current].label, "cv_min_max");

    // A re-map into an empty range is refused: the curve stays as it was.
    const float kept = c.y[3];
    minMax.shownMin = -12;
    minMax.shownMax = 59;
    minMax.rescaleCurve (0, 0, true);
    EXPECT_FLOAT_EQ (c.y[3], kept);

    e().setCurrentCurve (2);
    refresh();
    EXPECT_FALSE (minMax.isVisible());
}

// From a range of no width every point sounds 0 semitones: a compensated extension puts
// them all there in the new range.
TEST_F (CurvePage, PitchRangeExtendedWithShiftFromZeroWidth)
{
    e().setCurrentCurve (0);
    setParam (6, 0.0);
    setParam (7, 0.0);
    refresh();
    auto& minMax = page().options.minMax;
    ASSERT_TRUE (minMax.isVisible());
    auto& c = curve();
    c.y[0] = 0.1f;
    c.y[3] = 0.6f;
    e().setCurrentCurve (0);
    wheel (at (minMax, 0.75f, 0.5f), 1.0f, 12, Mods::shiftModifier);
    ASSERT_DOUBLE_EQ (e().sounds[0].render.pitchEnvMax, 12.0);
    for (int i = 0; i < c.pointCount(); ++i)
        EXPECT_FLOAT_EQ (c.y[i], 1.0f) << "point " << i << " at 0 semitones of 0..12";
}

// "compensate cv scale" re-maps the pitch curve to the range the parameter applies (a typed
// value goes to its nearest semitone): every point goes on sounding the pitch it had.
TEST_F (CurvePage, PitchRangeDialogCompensationKeepsEveryPointsPitch)
{
    e().setCurrentCurve (0);
    refresh();
    auto& minMax = page().options.minMax;
    ASSERT_TRUE (minMax.isVisible());
    auto& c = curve();
    for (int i = 0; i < c.pointCount(); ++i)
        c.y[i] = 0.35f + 0.3f * (float) i / (float) juce::jmax (1, c.pointCount() - 1);
    e().setCurrentCurve (0);
    const auto& range = e().sounds[0].render;
    const auto sounding = [&]
    {
        std::vector<double> semitones;
        for (int i = 0; i < c.pointCount(); ++i)
            semitones.push_back ((1.0 - c.y[i]) * (range.pitchEnvMax - range.pitchEnvMin) + range.pitchEnvMin);
        return semitones;
    };
    struct Case { float fx; const char* typed; double min, max; };
    const Case cases[] = { { 0.25f, "-30.6", -31.0, 48.0 }, { 0.75f, "30.5", -31.0, 31.0 } };
    for (const auto& k : cases)
    {
        const auto before = sounding();
        answerNext (DialogReply::entry (1, { k.typed }, { 1 }));
        doubleClick (at (minMax, k.fx, 0.5f));
        pumpMessages (40);
        ASSERT_DOUBLE_EQ (range.pitchEnvMin, k.min) << k.typed;
        ASSERT_DOUBLE_EQ (range.pitchEnvMax, k.max) << k.typed;
        const auto after = sounding();
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_NEAR (after[i], before[i], 1.0e-3) << k.typed << ", point " << i;
    }
}

//==============================================================================
TEST_F (CurvePage, EveryToolButtonAndMenuEntry)
{
    auto& page0 = e().curvePage;
    auto& prefs = e().appFolders.prefs;
    e().setCurrentCurve (3);
    refresh();
    move (toolButton (0));   // the strip is hovered from here on

    struct Case
    {
        const char* name;
        int button;
        Mods mouseButton;
        std::vector<DialogReply> replies;
        std::function<bool()> check;
        bool pushesUndo;
    };
    auto points = [this] { return curve().pointCount(); };
    auto undoLabel = [this] { return e().undo.current >= 0 ? e().undo.slots[e().undo.current].label : juce::String(); };
    struct Points
    {
        std::vector<float> x, y;
        Points& operator= (const Curve& c) { x.assign (c.x, c.x + c.pointCount()); y.assign (c.y, c.y + c.pointCount()); return *this; }
        bool operator== (const Points& o) const { return x == o.x && y == o.y; }
    };
    Points kept;
    const auto pointsNow = [this] { Points p; p = curve(); return p; };
    const Case cases[] = {
        { "Init", 0, Mods::leftButtonModifier, {}, [&] { return points() == 4; }, true },
        { "time cursor", 1, Mods::leftButtonModifier, {}, [&] { return page0.showTimeCursor == 1 && (bool) prefs.cvTransport.getValue() && e().displaySwitches[26] == 1; }, false },
        { "time cursor, right: no toggle", 1, Mods::rightButtonModifier, {}, [&] { return page0.showTimeCursor == 1; }, false },
        { "wave", 2, Mods::leftButtonModifier, {}, [&] { return page0.showSoundWave == 1 && e().displaySwitches[27] == 1; }, false },
        { "wave, right: clears, no toggle", 2, Mods::rightButtonModifier, {}, [&] { return page0.showSoundWave == 1; }, false },
        { "datas", 3, Mods::leftButtonModifier, {}, [&] { return page0.showNodeInfo == 1 && e().displaySwitches[24] == 1; }, false },
        { "link", 4, Mods::leftButtonModifier, {}, [&] { return e().curveEditing.workspace.linkTangentsDefault == 1; }, false },
        { "shapes column", 5, Mods::leftButtonModifier, {}, [&] { return (bool) prefs.showCvShapes.getValue() && page().shapes.isVisible(); }, false },
        // The grid menu's "cv quantize" step is pushed before it opens, whatever is chosen.
        { "grid: snap", 6, Mods::leftButtonModifier, { DialogReply::button (1) }, [&] { return e().gridSettings.snap == 1 && page0.gridMenuRequest == 0; }, true },
        { "grid: cancel", 6, Mods::leftButtonModifier, { DialogReply::button (99) }, [&] { return e().gridSettings.snap == 1 && undoLabel() == "cv quantize"; }, true },
        { "grid: dismissed", 6, Mods::leftButtonModifier, { DialogReply::dismissal() }, [&] { return page0.gridMenuRequest == 0 && undoLabel() == "cv quantize"; }, true },
        { "grid: quantize XY", 6, Mods::leftButtonModifier, { DialogReply::button (4) }, [&] { return undoLabel() == "cv quantize"; }, true },
        { "grid: X 1/16T", 6, Mods::leftButtonModifier, { DialogReply::button (5 + 5) }, [&] { return e().gridSettings.xIndex == 5 && ! e().gridSettings.straightFamily; }, true },
        { "grid: Y 8", 6, Mods::leftButtonModifier, { DialogReply::button (22 + 6) }, [&] { return e().gridSettings.yIndex == 6; }, true },
        { "fuse", 7, Mods::leftButtonModifier, {}, [&] { return page0.fuseRequest == 0; }, true },
        { "shape: sin 3", 8, Mods::leftButtonModifier, { DialogReply::button (6) }, [&] { return points() > 4; }, true },
        // " --- Cancel --- " reaches the tool: an undo step, the selection cleared, no point moved.
        { "shape: cancel", 8, Mods::leftButtonModifier, { DialogReply::button (99) }, [&] { return undoLabel() == "cv op  from menu" && ! e().curveEditing.selection.rectActive && pointsNow() == kept; }, true },
        { "shape: dismissed", 8, Mods::leftButtonModifier, { DialogReply::dismissal() }, [&] { return true; }, false },
        { "draw", 9, Mods::leftButtonModifier, {}, [&] { return page0.drawMode == 1; }, false },
        { "draw off", 9, Mods::leftButtonModifier, {}, [&] { return page0.drawMode == 0; }, false },
        { "proc: 2points", 10, Mods::leftButtonModifier, { DialogReply::button (1) }, [&] { return true; }, true },
        { "proc: Ramp", 10, Mods::leftButtonModifier, { DialogReply::button (30) }, [&] { return true; }, true },
        { "proc: paste after with no copy", 10, Mods::leftButtonModifier, { DialogReply::button (44) }, [&] { return true; }, true },
        { "proc: cancel", 10, Mods::leftButtonModifier, { DialogReply::button (99) }, [&] { return undoLabel() == "cv op  from menu" && ! e().curveEditing.selection.rectActive && pointsNow() == kept; }, true },
        { "proc: lane import dismissed", 10, Mods::leftButtonModifier, { DialogReply::button (97), DialogReply::dismissal() }, [&] { return true; }, false },
        { "view: zoom vertical", 11, Mods::leftButtonModifier, { DialogReply::button (3) }, [&] { return viewFlags().verticalZoom.load() && page().zoomVertical.getWidth() > 0; }, false },
        { "view: cancel", 11, Mods::leftButtonModifier, { DialogReply::button (-1) }, [&] { return viewFlags().verticalZoom.load(); }, false },
        { "scope", 12, Mods::leftButtonModifier, {}, [&] { return ! (bool) prefs.oscilloscope.getValue(); }, false },
        { "extended", 13, Mods::leftButtonModifier, {}, [&] { return viewFlags().extended.load() && ! page().zoomHorizontal.isVisible(); }, false },
    };
    // The display switches start off (the buttons show what the preferences say).
    prefs.cvTransport = false;
    page0.showTimeCursor = page0.showSoundWave = page0.showNodeInfo = 0;
    prefs.showCvShapes = false;
    viewFlags().verticalZoom = false;
    prefs.oscilloscope = true;
    viewFlags().extended = false;
    for (const auto& k : cases)
    {
        // A selection over the middle of the curve, and the points as they are.
        const float rect[4] = { 0.2f, 0.0f, 0.8f, 1.0f };
        curve().setSelectionRect (rect);
        kept = curve();
        const auto serial = e().undo.latestSequence;
        const auto requests = dialogs().requests().size();
        for (const auto& r : k.replies)
            answerNext (r);
        click (toolButton (k.button), k.mouseButton);
        pumpMessages (40);
        EXPECT_TRUE (k.check()) << k.name;
        EXPECT_EQ (e().undo.latestSequence != serial, k.pushesUndo) << k.name;
        if (! k.replies.empty())
        {
            EXPECT_GT (dialogs().requests().size(), requests) << k.name << " opened its menu";
        }
        EXPECT_EQ (e().curvePage.lastPressedTool, k.button) << k.name;
    }
    EXPECT_EQ (CV_TOOLS::cellAt (5000.0f, 700), 13);
    EXPECT_EQ (CV_TOOLS::cellAt (-3.0f, 700), 0);
}

// The lane import ends the tools' press: in draw mode it leaves the selection, which every
// other process result, a dismissed menu too, clears.
TEST_F (CurvePage, TheLaneImportLeavesTheSelectionInDrawMode)
{
    e().setCurrentCurve (3);
    refresh();
    move (toolButton (9));
    click (toolButton (9));
    ASSERT_EQ (e().curvePage.drawMode, 1);
    struct Case { const char* name; std::vector<DialogReply> replies; bool kept; };
    const Case cases[] = {
        { "lane import, its menu dismissed", { DialogReply::button (97), DialogReply::dismissal() }, true },
        { "process menu dismissed", { DialogReply::dismissal() }, false },
    };
    for (const auto& k : cases)
    {
        const float rect[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
        curve().setSelectionRect (rect);
        ASSERT_TRUE (e().curveEditing.selection.hasSelection);
        for (const auto& r : k.replies)
            answerNext (r);
        click (toolButton (10));
        pumpMessages (40);
        EXPECT_EQ (e().curveEditing.selection.hasSelection != 0, k.kept) << k.name;
        EXPECT_EQ (e().curvePage.drawMode, 1) << k.name;
    }
}

TEST_F (CurvePage, TheLaneImportGivesTheLanesSixtyFourValues)
{
    auto& lane = e().sequencer.slots[0].lanes[2];
    lane.currentPattern = 3;
    for (int m = 0; m < 64; ++m)
        lane.values[3][m] = (float) ((m * 37) % 64) / 63.0f;
    e().setCurrentCurve (5);
    refresh();
    const auto serial = e().undo.latestSequence;
    move (toolButton (10));
    answerNext (DialogReply::button (97));
    answerNext (DialogReply::button (3));   // lane 2
    click (toolButton (10));
    pumpMessages (60);
    auto& c = curve();
    ASSERT_EQ (c.pointCount(), 193);
    for (int m = 0; m < 64; ++m)
    {
        EXPECT_FLOAT_EQ (1.0f - c.y[3 * m], lane.values[3][m]) << m;
        EXPECT_FLOAT_EQ (c.y[3 * m + 1], c.y[3 * m]) << "handles follow their step " << m;
        EXPECT_EQ (c.segmentTypes[m], segStep);
    }
    EXPECT_FLOAT_EQ (1.0f - c.y[192], lane.values[3][63]) << "the last anchor holds the last step";
    EXPECT_GT (e().undo.latestSequence, serial) << "the import can be undone";
}

namespace
{
    // count points at value 0.5, spread evenly from x 0 to x span: straight segments.
    void layFlat (Curve& c, int count, float span)
    {
        for (int i = 0; i < count; ++i)
        {
            c.x[i] = span * (float) i / (float) (count - 1);
            c.y[i] = 0.5f;
        }
        c.setPointCount (count);
    }
}

TEST_F (CurvePage, ATemplateDroppedOnASegmentReplacesIt)
{
    auto& prefs = e().appFolders.prefs;
    prefs.showCvShapes = true;
    page().resized();
    auto& c = curve();
    // Three straight segments over the whole width.
    layFlat (c, 10, 1.0f);
    e().resetCurveZoom();
    refresh();
    auto& shapes = page().shapes;
    auto& window = page().mainWindow;
    ASSERT_TRUE (shapes.isVisible());
    const auto cell = shapes.cells[0];
    const auto from = at (shapes, 0.4f, (cell[1] + cell[3]) * 0.5f);

    // Beside the curve (over the option strip): nothing changes but the selection.
    const int before = c.pointCount();
    drag (from, at (page().options, 0.5f, 0.5f), 10);
    EXPECT_EQ (c.pointCount(), before);
    EXPECT_FALSE (e().curvePage.shapeDrag.active);

    // Onto segment 1 (the drop position is the picture's left edge, 10 px left of the mouse).
    const auto target = editor->getLocalPoint (&window, juce::Point<float> (window.getWidth() * 0.5f + 10.0f, window.getHeight() * 0.5f));
    drag (from, target, 10);
    EXPECT_GT (c.pointCount(), before) << "template 0 replaced segment 1";
    EXPECT_FLOAT_EQ (c.x[3], 1.0f / 3.0f);
    EXPECT_FLOAT_EQ (c.x[c.pointCount() - 1], 1.0f);
    EXPECT_EQ (e().curvePage.shapeDrag.targetSegment, -1) << "idle again";

    // Right of the last anchor: the last segment takes it.
    layFlat (c, 10, 0.6f);
    e().resetCurveZoom();
    refresh();
    const int count = c.pointCount();
    drag (from, editor->getLocalPoint (&window, juce::Point<float> (window.getWidth() * 0.8f + 10.0f, window.getHeight() * 0.5f)), 10);
    EXPECT_GT (c.pointCount(), count) << "template 0 replaced segment 2";
    EXPECT_FLOAT_EQ (c.x[c.pointCount() - 1], 0.6f);
}

// A template held over a segment and then taken out of the drawing area targets nothing any
// more: released over another panel, it leaves the curve as it was.
TEST_F (CurvePage, ATemplateTakenBackOutOfTheWindowInsertsNothing)
{
    e().appFolders.prefs.showCvShapes = true;
    page().resized();
    auto& c = curve();
    layFlat (c, 10, 1.0f);
    e().resetCurveZoom();
    refresh();
    auto& window = page().mainWindow;
    const auto cell = page().shapes.cells[0];
    const auto from = at (page().shapes, 0.4f, (cell[1] + cell[3]) * 0.5f);
    const auto over = editor->getLocalPoint (&window, juce::Point<float> (window.getWidth() * 0.5f + 10.0f, window.getHeight() * 0.5f));
    const auto away = at (page().options, 0.5f, 0.5f);

    press (from);
    for (int i = 1; i <= 10; ++i)
        mouse (from + (over - from) * ((float) i / 10.0f), Mods::leftButtonModifier);
    ASSERT_EQ (e().curvePage.shapeDrag.targetSegment, 1) << "over the window segment 1 is the target";
    for (int i = 1; i <= 10; ++i)
        mouse (over + (away - over) * ((float) i / 10.0f), Mods::leftButtonModifier);
    EXPECT_EQ (e().curvePage.shapeDrag.targetSegment, -1) << "outside the window there is none";
    release (away);
    ASSERT_EQ (c.pointCount(), 10) << "the curve is unchanged";
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ (c.y[i], 0.5f) << i;
}

// The view starts one view width into the curve, so its first segment spans the whole window:
// a template held over the option strip lights up nothing there, and its release leaves the
// curve as it was.
TEST_F (CurvePage, ATemplateOverAnotherPanelOfAZoomedPageTargetsNothing)
{
    e().appFolders.prefs.showCvShapes = true;
    viewFlags().segmentManager = true;
    page().resized();
    auto& c = curve();
    layFlat (c, 4, 1.0f);
    e().setCurrentCurve (e().currentCurve);
    page().zoomHorizontal.setVisibleRange (0.5, 1.0);
    e().editedCurve().refreshView (true, true);
    refresh();
    pumpMessages (5);
    ASSERT_FLOAT_EQ (e().curveEditing.workspace.viewPoints[0].x, -1.0f);

    ScopedColours colours;
    colours.set (TSKIN::instance().palette.CVE.DRAG.Shape_Over, 0xff12ab34);
    colours.set (TSKIN::instance().palette.CVE.SEGM.Drag_Fill, 0xff12ab34);
    const auto lit = [this]
    {
        auto& overlay = page().mainWindow.overlay;
        auto& bar = page().segments;
        const auto a = overlay.createComponentSnapshot (overlay.getLocalBounds(), false);
        const auto b = bar.createComponentSnapshot (bar.getLocalBounds(), true, 1.0f);
        return pixelsCloseTo (a, a.getBounds(), juce::Colour (0xff12ab34), 6) + pixelsCloseTo (b, b.getBounds(), juce::Colour (0xff12ab34), 6);
    };

    const auto cell = page().shapes.cells[0];
    const auto from = at (page().shapes, 0.4f, (cell[1] + cell[3]) * 0.5f);
    const auto to = at (page().options, 0.5f, 0.5f);
    press (from);
    for (int i = 1; i <= 10; ++i)
        mouse (from + (to - from) * ((float) i / 10.0f), Mods::leftButtonModifier);
    ASSERT_TRUE (e().curvePage.shapeDrag.active);
    EXPECT_EQ (e().curvePage.shapeDrag.targetSegment, -1);
    EXPECT_EQ (lit(), 0) << "no segment lights up over the window or on the segment bar";
    release (to);
    EXPECT_EQ (c.pointCount(), 4) << "the curve is unchanged";
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ (c.x[i], (float) i / 3.0f) << i;
        EXPECT_FLOAT_EQ (c.y[i], 0.5f) << i;
    }
}

//==============================================================================
TEST_F (CurvePage, UndoAndCurveSwitchRetargetFaderAndGridAtTheNextRefresh)
{
    int64_t now = juce::Time::currentTimeMillis() + 100000;
    editor->clock = [&now] { return now; };
    e().appFolders.prefs.fps = 1;
    auto tick = [&] { now += 16; editor->onVBlank(); };
    tick();

    auto& c = curve();
    c.setLengthMs (500.0);
    tick();
    click (durationButton (0));     // 125 ms, undoable
    ASSERT_DOUBLE_EQ (c.settings.lengthMs, 125.0);
    tick();
    EXPECT_NEAR (fader().position, fader().durationToPosition (125.0), 1e-9);
    soundops::undo (e());
    tick();
    EXPECT_DOUBLE_EQ (curve().settings.lengthMs, 500.0);
    EXPECT_NEAR (fader().position, fader().durationToPosition (500.0), 1e-9);

    // Curve 2 is 4 beats long: the fader and the grid's columns follow it.
    e().sounds[0].curves.slots[2].setLengthMs (2000.0);
    e().setCurrentCurve (2);
    tick();
    EXPECT_EQ (fader().durationTarget, &e().sounds[0].curves.slots[2].settings.lengthMs);
    EXPECT_NEAR (fader().position, fader().durationToPosition (2000.0), 1e-9);
    const auto& grid = e().curveEditing.timeGrid;
    EXPECT_EQ (grid.endColumn, grid.columns * 4 + 1) << "the columns span four beats";
}

//==============================================================================
namespace curve_page_test
{
    juce::Image gridShot (BACKGROUND_N_GRID& layer)
    {
        juce::Image image (juce::Image::ARGB, layer.getWidth(), layer.getHeight(), true);
        juce::Graphics g (image);
        layer.paintEntireComponent (g, false);
        return image;
    }
}
using namespace curve_page_test;

TEST_F (CurvePage, TheGridLayerDrawsFromTheTimeGrid)
{
    auto& layer = page().mainWindow.background;
    layer.setSize (800, 400);
    e().curveNames[0][1] = {};
    auto& c = curve();
    c.setLengthMs (2000.0);   // 4 beats
    e().resetCurveZoom();
    const auto& pal = TSKIN::instance().palette;
    e().gridSettings.setYDivision (4);     // 4 rows: no row line on the sampled row

    // Straight 1/16 (4 columns a beat): bands of 4 columns in every 8, i.e. half a beat wide.
    e().gridSettings.setXDivision (6, false);
    auto straight = gridShot (layer);
    // Triplet 1/16T (3 columns a beat): bands of 6 columns in every 12.
    e().gridSettings.setXDivision (5, false);
    auto triplet = gridShot (layer);
    // X choice 0: no vertical lines, no shading, no time labels.
    e().gridSettings.setXDivision (0, false);
    auto none = gridShot (layer);
    straight.createCopy();

    // The transform maps x to 0.995 x + 2; a row line lies at y = H x 0.5 for 4 rows.
    const auto bg = pal.CVE.GRID.Bg, checker = bg.overlaidWith (pal.CVE.GRID.Checker);   // the shading over the background
    const int y = 250;
    const auto pixel = [y] (juce::Image& img, float fx) { return img.getPixelAt ((int) (0.995f * 800.0f * fx + 2.0f + 0.5f), y); };
    // Straight: 8 columns of a quarter beat are 2 beats; the first is shaded (a beat is 200 px).
    EXPECT_EQ (pixel (straight, 0.1f), checker);
    EXPECT_EQ (pixel (straight, 0.3f), bg);
    // Triplet: 12 columns at 3 a beat = 4 beats: shaded over the first two beats.
    EXPECT_EQ (pixel (triplet, 0.4f), checker);
    EXPECT_EQ (pixel (triplet, 0.6f), bg);
    // None: no shading and no column line anywhere along the row of pixels.
    for (int x = 20; x < 780; ++x)
        EXPECT_EQ (none.getPixelAt (x, y), bg) << x;

    EXPECT_EQ (BACKGROUND_N_GRID::noteValueLabel (3.0 / 8.0), "1/16.");
    EXPECT_EQ (BACKGROUND_N_GRID::noteValueLabel (0.75), "1/8.");
    EXPECT_EQ (BACKGROUND_N_GRID::noteValueLabel (0.25), "1/16");
    EXPECT_EQ (BACKGROUND_N_GRID::noteValueLabel (0.3), "");
}

// "/" and the "show" menu switch the view flags shared by the process, from which the
// preferences file is written: a host's state save neither switches them back nor loses them.
TEST_F (CurvePage, ViewSwitchesLastThroughAStateSaveAndAreWritten)
{
    move (toolButton (13));
    click (toolButton (13));
    answerNext (DialogReply::button (3));
    click (toolButton (11));
    pumpMessages (40);
    ASSERT_TRUE (viewFlags().extended.load());
    ASSERT_TRUE (viewFlags().verticalZoom.load());
    EXPECT_FALSE (page().zoomHorizontal.isVisible());

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    EXPECT_TRUE (viewFlags().extended.load());
    EXPECT_TRUE (viewFlags().verticalZoom.load());
    page().resized();
    EXPECT_FALSE (page().zoomHorizontal.isVisible()) << "still extended";
    auto xml = juce::XmlDocument::parse (e().appFolders.configFile);
    ASSERT_NE (xml, nullptr);
    juce::PropertySet file;
    file.restoreFromXml (*xml);
    EXPECT_TRUE (file.getBoolValue ("CVE_EXTENDED"));
    EXPECT_TRUE (file.getBoolValue ("CVE_V_ZOOM"));

    // Switched back from the menu: the bars return.
    answerNext (DialogReply::button (1));
    click (toolButton (11));
    pumpMessages (40);
    EXPECT_FALSE (viewFlags().extended.load());
    EXPECT_TRUE (page().zoomHorizontal.isVisible());
    EXPECT_GT (page().zoomVertical.getWidth(), 0);
}

TEST_F (CurvePage, ScreenshotOfThePage)
{
    auto& prefs = e().appFolders.prefs;
    prefs.showCvShapes = true;
    viewFlags().verticalZoom = true;
    viewFlags().segmentManager = true;
    page().resized();
    // The grid the sampled background point below lies between the lines and bands of.
    e().gridSettings.setXDivision (10, false);
    e().gridSettings.setYDivision (4);
    e().setCurrentCurve (0);
    refresh();
    pumpMessages (50);
    const auto shot = editor->createComponentSnapshot (editor->getLocalBounds());
    const auto file = juce::File (QUORBEL_BINARY_DIR).getChildFile ("curve_page.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    ASSERT_TRUE (png.writeImageToStream (shot, out));
    // The grid's background shows above the falling pitch curve (the overlay over it draws the
    // note's waveform band, a flat line before any note).
    auto& background = page().mainWindow.background;
    const auto grid = background.createComponentSnapshot (background.getLocalBounds());
    EXPECT_EQ (grid.getPixelAt ((int) (background.getWidth() * 0.77f), (int) (background.getHeight() * 0.22f)),
               TSKIN::instance().palette.CVE.GRID.Bg);
}

// The bar shading is drawn after the grid's lines, ticks and row labels: with an opaque
// shading colour nothing of the grid shows inside a shaded band.
TEST_F (CurvePage, TheBarShadingLiesOverTheGridLines)
{
    e().gridSettings.setXDivision (6, false);     // 1/16: four columns a beat
    e().gridSettings.setYDivision (4);
    curve().setLengthMs (1000.0);                 // two beats at 120 bpm
    lengthChanged();
    pumpMessages (5);
    ScopedColours colours;
    colours.set (TSKIN::instance().palette.CVE.GRID.Checker, 0xff12ab34);
    auto& background = page().mainWindow.background;
    const auto image = background.createComponentSnapshot (background.getLocalBounds());
    const auto& grid = e().curveEditing.timeGrid;
    const int W = background.getWidth(), H = background.getHeight();
    const int step = juce::jmax (1, (int) grid.columnStep), L = 8 * step;
    int lines = 0, shown = 0;
    for (int i = juce::jmax (0, (int) grid.firstColumn); i + L / 2 < grid.endColumn; ++i)
    {
        if (i % L != 0)
            continue;
        // The lines inside the band, where the layer's 0.995 scale about the centre puts them.
        for (int j = i + step; j < i + L / 2; j += step)
        {
            const int x = (int) std::round (W * 0.5 + ((double) W * grid.verticalLines[(size_t) j][0] - W * 0.5) * 0.995);
            if (x < 4 || x > W - 4)
                continue;
            ++lines;
            for (int y : { H / 4, H / 2, 3 * H / 4 })
                for (int dx = -2; dx <= 2; ++dx)
                    shown += image.getPixelAt (x + dx, y) != juce::Colour (0xff12ab34) ? 1 : 0;
        }
    }
    ASSERT_GT (lines, 1);
    EXPECT_EQ (shown, 0) << "the grid shows through the shading";
}
