#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "INTERFACE/CURVE_EDITOR/CurveEditorPage.h"
#include "INTERFACE/SAMPLE/DragTracker.h"
#include "INTERFACE/SAMPLE/SampleZoomBars.h"

namespace
{
juce::MouseEvent mouse (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, p, now, 1, false);
}
const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

// Feeds the tracker past its first four dead steps, then moves by (dx, dy) once.
void trackerStep (DragTracker& t, float dx, float dy)
{
    t.reset (0.0f, 0.0f);
    for (int i = 0; i < 5; ++i)
        t.update (0.0f, 0.0f, 1000, 600);
    t.update (dx, dy, 1000, 600);
}
}

TEST (ZoomBars, RangesAreClampedAndKeptApart)
{
    ZOOM_H sample;
    sample.setBounds (0, 0, 600, 16);
    sample.setVisibleRange (0.4, 0.4004);
    EXPECT_NEAR (sample.start, 0.3997, 1e-9);
    EXPECT_NEAR (sample.end, 0.4007, 1e-9);
    sample.setVisibleRange (0.8, 0.2);   // crossed: widened about their mean
    EXPECT_NEAR (sample.start, 0.4995, 1e-9);
    EXPECT_NEAR (sample.end, 0.5005, 1e-9);

    SCOPE_ZOOM_HORIZONTAL scope;
    scope.setBounds (0, 0, 600, 16);
    scope.setVisibleRange (0.0005, 0.9995);
    EXPECT_EQ (scope.start, 0.0);
    EXPECT_EQ (scope.end, 1.0);
    scope.setVisibleRange (0.5, 0.5);    // the body never gets shorter than 8 pixels
    EXPECT_GE (scope.body.getWidth(), 8.0f);
    EXPECT_GT (scope.end - scope.start, 0.0);
}

TEST (ZoomBars, MouseGestures)
{
    const auto keep = ZoomBar::movePointer;
    ZoomBar::movePointer = [] (juce::Point<int>) {};
    DragTracker tracker;
    ZOOM_H sample;
    SCOPE_ZOOM_HORIZONTAL scope;
    for (SampleZoomBar* bar : { (SampleZoomBar*) &sample, (SampleZoomBar*) &scope })
    {
        bar->tracker = &tracker;
        bar->setBounds (0, 0, 600, 16);
    }
    sample.setVisibleRange (0.2, 0.6);
    scope.setVisibleRange (0.2, 0.6);

    // A wheel step leaves either range unchanged.
    for (SampleZoomBar* bar : { (SampleZoomBar*) &sample, (SampleZoomBar*) &scope })
    {
        bar->mouseWheelMove (mouse (*bar, bar->body.getCentre(), {}), { 0.0f, 1.0f, false, false, false });
        EXPECT_NEAR (bar->start, 0.2, 1e-3);
        EXPECT_NEAR (bar->end, 0.6, 1e-3);
    }

    // Dragging the end handle along the bar moves the end only.
    for (SampleZoomBar* bar : { (SampleZoomBar*) &sample, (SampleZoomBar*) &scope })
    {
        const auto handle = bar->endHandle.getCentre();
        bar->mouseDown (mouse (*bar, handle, leftButton));
        trackerStep (tracker, 40.0f, 0.0f);
        const float x = bar->handleLength() * 1.5f + 0.8f * bar->trackLength();
        bar->mouseDrag (mouse (*bar, { x, handle.y }, leftButton));
        bar->mouseUp (mouse (*bar, { x, handle.y }, leftButton));
        EXPECT_NEAR (bar->start, 0.2, 2e-3) << bar->getName();
        EXPECT_NEAR (bar->end, 0.8, 3e-3) << bar->getName();
    }

    // Dragging the body up and down zooms out and in about its centre.
    for (SampleZoomBar* bar : { (SampleZoomBar*) &sample, (SampleZoomBar*) &scope })
    {
        const double before = bar->end - bar->start;
        const auto centre = bar->body.getCentre();
        bar->mouseDown (mouse (*bar, centre, leftButton));
        trackerStep (tracker, 0.0f, 10.0f);                 // down: zoom in
        bar->mouseDrag (mouse (*bar, centre.translated (0, 10), leftButton));
        bar->mouseUp (mouse (*bar, centre, leftButton));
        EXPECT_LT (bar->end - bar->start, before) << bar->getName();
    }

    // A right press resets to the full range.
    for (SampleZoomBar* bar : { (SampleZoomBar*) &sample, (SampleZoomBar*) &scope })
    {
        bar->mouseDown (mouse (*bar, { 5.0f, 5.0f }, rightButton));
        bar->mouseUp (mouse (*bar, { 5.0f, 5.0f }, rightButton));
        EXPECT_EQ (bar->start, 0.0);
        EXPECT_EQ (bar->end, 1.0);
    }
    ZoomBar::movePointer = keep;
}

// A press on a handle (and on the sample bar's body) takes the pointer to what it grabbed, and
// a horizontal move after a zoom across the bar brings it back: the window does not jump.
TEST (ZoomBars, ThePointerGoesToWhatIsGrabbed)
{
    std::vector<juce::Point<int>> moves;
    const auto keep = ZoomBar::movePointer;
    ZoomBar::movePointer = [&moves] (juce::Point<int> p) { moves.push_back (p); };

    DragTracker tracker;
    ZOOM_H sample;
    SCOPE_ZOOM_HORIZONTAL scope;
    for (SampleZoomBar* bar : { (SampleZoomBar*) &sample, (SampleZoomBar*) &scope })
    {
        bar->tracker = &tracker;
        bar->setBounds (30, 50, 600, 16);
    }
    sample.setVisibleRange (0.2, 0.6);
    scope.setVisibleRange (0.2, 0.6);
    const auto centreOf = [] (SampleZoomBar& bar, const juce::Rectangle<float>& r)
    {
        return bar.localPointToGlobal (juce::Point<int> ((int) r.getCentreX(), bar.getHeight() / 2));
    };

    // Presses a little off each handle's centre: the pointer goes to the centre.
    for (SampleZoomBar* bar : { (SampleZoomBar*) &sample, (SampleZoomBar*) &scope })
        for (const auto* handle : { &bar->startHandle, &bar->endHandle })
        {
            moves.clear();
            const auto target = centreOf (*bar, *handle);
            const auto at = handle->getCentre().translated (handle->getWidth() * 0.3f, 0.0f);
            bar->mouseDown (mouse (*bar, at, leftButton));
            bar->mouseUp (mouse (*bar, at, leftButton));
            ASSERT_EQ (moves.size(), 1u) << bar->getName();
            EXPECT_EQ (moves[0], target) << bar->getName();
        }

    // The body: the sample bar takes the pointer to its centre, the scope bar leaves it.
    moves.clear();
    const auto bodyAt = sample.body.getCentre().translated (20.0f, 0.0f);
    sample.mouseDown (mouse (sample, bodyAt, leftButton));
    ASSERT_EQ (moves.size(), 1u);
    EXPECT_EQ (moves[0], centreOf (sample, sample.body));
    // Zoomed across the bar, then moved along it: back to the body's centre, the range kept.
    trackerStep (tracker, 0.0f, 10.0f);
    sample.mouseDrag (mouse (sample, bodyAt.translated (0.0f, 10.0f), leftButton));
    const double start = sample.start, end = sample.end;
    trackerStep (tracker, 40.0f, 0.0f);
    moves.clear();
    sample.mouseDrag (mouse (sample, bodyAt.translated (40.0f, 10.0f), leftButton));
    ASSERT_EQ (moves.size(), 1u);
    EXPECT_EQ (moves[0], centreOf (sample, sample.body));
    EXPECT_EQ (sample.start, start);
    EXPECT_EQ (sample.end, end);
    sample.mouseUp (mouse (sample, bodyAt, leftButton));

    moves.clear();
    scope.mouseDown (mouse (scope, scope.body.getCentre().translated (20.0f, 0.0f), leftButton));
    scope.mouseUp (mouse (scope, scope.body.getCentre(), leftButton));
    EXPECT_TRUE (moves.empty());

    // The scope bar's end handle stretched across the bar, then moved along it: back to its centre.
    const auto handle = scope.endHandle.getCentre();
    scope.mouseDown (mouse (scope, handle, leftButton));
    trackerStep (tracker, 0.0f, -6.0f);
    scope.mouseDrag (mouse (scope, handle.translated (0.0f, -6.0f), leftButton));
    trackerStep (tracker, 30.0f, 0.0f);
    moves.clear();
    const double scopeEnd = scope.end;
    scope.mouseDrag (mouse (scope, handle.translated (30.0f, -6.0f), leftButton));
    ASSERT_EQ (moves.size(), 1u);
    EXPECT_EQ (moves[0], centreOf (scope, scope.endHandle));
    EXPECT_EQ (scope.end, scopeEnd);
    scope.mouseUp (mouse (scope, handle, leftButton));

    ZoomBar::movePointer = keep;
}
