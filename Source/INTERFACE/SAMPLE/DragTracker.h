#pragma once

#include <cmath>

// Turns the positions of a drag into a step in pixels, a step relative to a size, and
// whether the recent movement was mostly horizontal. The editor owns one, resets it on
// every press and feeds it on every drag anywhere in the editor (after the panel's own
// handler), so a panel reading it sees the step of the previous event of its gesture.
// Message thread only.
struct DragTracker
{
    static constexpr int ringSize = 16;

    double x = 0.0, y = 0.0;
    double previousX = 0.0, previousY = 0.0;
    double dx = 0.0, dy = 0.0;
    double normalisedDx = 0.0, normalisedDy = 0.0;
    unsigned char horizontal = 0;
    unsigned char vertical = 0;
    int ringIndex = 0;
    int updateCount = 0;
    double absDx[ringSize] {};
    double absDy[ringSize] {};

    void reset (float px, float py) noexcept
    {
        updateCount = 0;
        x = previousX = px;
        y = previousY = py;
        dx = dy = normalisedDx = normalisedDy = 0.0;
        for (int i = 0; i < ringSize; ++i)
            absDx[i] = absDy[i] = 0.0;
    }

    void update (float px, float py, int width, int height) noexcept
    {
        ++updateCount;
        ringIndex = (ringIndex + 1) % ringSize;
        dx = px - previousX;
        dy = py - previousY;
        normalisedDx = width != 0 ? dx / width : 0.0;
        normalisedDy = height != 0 ? dy / height : 0.0;
        x = previousX = px;
        y = previousY = py;

        absDx[ringIndex] = std::abs (dx);
        absDy[ringIndex] = std::abs (dy);
        double sumX = 0.0, sumY = 0.0;
        for (int i = 0; i < ringSize; ++i)
        {
            sumX += absDx[i];
            sumY += absDy[i];
        }
        horizontal = sumX >= sumY ? 1 : 0;
        vertical = horizontal ? 0 : 1;

        // The first four updates after a reset move nothing.
        if (updateCount < 5)
            dx = dy = normalisedDx = normalisedDy = 0.0;
    }
};
