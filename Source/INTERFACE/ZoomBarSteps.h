#pragma once

#include <JuceHeader.h>

#include "INTERFACE/SKIN/Skin.h"

// The steps every scroll-and-zoom bar shares (the curve editor's and the sample views'). The
// visible range is a pair of fractions 0..1; along the bar the body lies between two handles
// of length d (half h), and the track the body's ends travel is the bar's length less both
// handles. Each bar keeps its own number type and pixel rounding: the steps are templates.
namespace zoombar
{
    // Both ends inside 0..1; crossed ends meet at their mean.
    template <typename T>
    void limitToUnit (T& start, T& end)
    {
        start = juce::jlimit (T (0), T (1), start);
        end = juce::jlimit (T (0), T (1), end);
        if (start > end)
            start = end = (start + end) * T (0.5);
    }

    // Ends within a thousandth of an edge go to it.
    template <typename T>
    void snapToEdges (T& start, T& end)
    {
        if (start < T (0.001))
            start = T (0);
        if (end > T (0.999))
            end = T (1);
    }

    // The handles' centres for a range: the start's at h + start x track, the end's at
    // 3h + end x track (the body's ends at the handles' inner edges).
    template <typename T>
    std::pair<T, T> handleCentres (T start, T end, T h, T track)
    {
        return { h + start * track, T (3) * h + end * track };
    }

    // A handle dragged along the bar: its centre follows x, the body stays at least minBody
    // long and both handles inside the bar's length.
    template <typename T>
    T startHandleCentre (T x, T h, T endHandleLo, T minBody)
    {
        return juce::jlimit (h, juce::jmax (h, endHandleLo - h - minBody), x);
    }

    template <typename T>
    T endHandleCentre (T x, T h, T startHandleHi, T minBody, T length)
    {
        return juce::jlimit (juce::jmin (length - h, startHandleHi + h + minBody), length - h, x);
    }

    // One pan step of lo..hi (span wide): the drag tracker's normalised step along the bar,
    // scaled by the editor's length over the bar's (and by the span), kept inside 0..1.
    inline void panStep (double& lo, double& hi, double span, double editorLength, double barLength,
                         double normalisedStep, bool invert, bool scaleBySpan, double f)
    {
        double step = editorLength / barLength * (invert ? -1.0 : 1.0) * normalisedStep * f;
        if (scaleBySpan)
            step *= span;
        if (step > 0.0 && lo - step < 0.0)
            step = lo;
        if (step < 0.0 && hi - step > 1.0)
            step = -(1.0 - hi);
        lo -= step;
        hi -= step;
    }

    // One zoom step of start..end (span wide) about the anchor (a fraction of the bar): a
    // step down (positive) zooms in.
    inline void zoomStep (double& start, double& end, double span, double normalisedStep, double anchor, double f)
    {
        const double z = span * normalisedStep * f;
        start += z * anchor * 8.0;
        end -= z * (1.0 - anchor) * 8.0;
    }

    // "zoom: 200 %  scroll: 25" for a zoom in percent and a start fraction.
    inline juce::String readoutText (int zoomPercent, double start)
    {
        return "zoom: " + juce::String (zoomPercent) + " % " + " scroll: " + juce::String (juce::roundToInt (start * 100.0));
    }

    // The horizontal bar's container: its background, the shadows along the top (returned:
    // its height) and the left edge, and its outline where asked.
    inline int paintContainer (juce::Graphics& g, const TSKIN& skin, int width, int height, bool outline)
    {
        const auto& z = skin.palette.ZOOM;
        g.fillAll (z.Container_Bg);
        const int s = (int) (0.2 * height);
        g.setColour (z.Container_Shadow);
        g.fillRect (0, 0, width, s);
        g.fillRect (0, s, (int) (0.005 * width), height - s);
        if (outline)
        {
            g.setColour (z.Container_Border);
            g.drawRect (juce::Rectangle<int> (width, height), 1);
        }
        return s;
    }

    // A handle, lit while grabbed.
    inline void paintHandle (juce::Graphics& g, const TSKIN& skin, juce::Rectangle<float> r, bool grabbed)
    {
        const auto& z = skin.palette.ZOOM;
        g.setColour (grabbed ? z.BTLR_On : z.BTLR_Off);
        g.fillRect (r);
        g.setColour (grabbed ? z.BTLR_Border_On : z.BTLR_Border_Off);
        g.drawRect (r, 1.0f);
    }

    // The horizontal bar's shadow after the end handle and, while the body is zoomed across
    // the bar, the line at the zoom's anchor.
    template <typename T>
    void paintEndShadow (juce::Graphics& g, const TSKIN& skin, juce::Rectangle<T> area)
    {
        g.setColour (skin.palette.ZOOM.Container_Shadow);
        g.fillRect (area);
    }

    inline void paintAnchorLine (juce::Graphics& g, const TSKIN& skin, double anchor, int width, int height)
    {
        g.setColour (skin.palette.ZOOM.Slice);
        g.fillRect ((int) (width * anchor), 0, 1, height);
    }
}
