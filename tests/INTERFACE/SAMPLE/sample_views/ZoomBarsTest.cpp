#include <JuceHeader.h>
#include <gtest/gtest.h>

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
}
