#include "CURVES/Curve.h"

// Puts the handles beside an anchor back on the line between their segment's anchors,
// at a third of the segment (half for the segment types that place them there).
void Curve::straightenHandles (int anchor)
{
    if (workspace == nullptr || anchor < 0 || ! isAnchor (anchor))
        return;
    auto& P = workspace->viewPoints;
    const int n = workspaceCount();
    if (anchor >= n)
        return;

    const bool last = anchor == n - 1;
    const int from = anchor - 1, to = last ? anchor - 1 : anchor + 1;
    for (int i = from; i <= to; ++i)
    {
        if (i <= 0 || i >= n || isAnchor (i))
            continue;
        const int segment = i == n - 1 ? i / 3 - 1 : i / 3;
        const bool half = segment >= 0 && segment < maxCurvePoints && segmentUsesHalfHandles (segmentTypes[segment]);
        const float c = half ? 0.5f : 0.333f;
        if (isFirstHandle (i) && i + 2 < n)
        {
            P[(size_t) i] = P[(size_t) (i - 1)];
            P[(size_t) i].x += (P[(size_t) (i + 2)].x - P[(size_t) (i - 1)].x) * c;
        }
        else if (isSecondHandle (i) && i - 2 >= 0 && i + 1 < n)
        {
            P[(size_t) i] = P[(size_t) (i + 1)];
            P[(size_t) i].x -= (P[(size_t) (i + 1)].x - P[(size_t) (i - 2)].x) * c;
        }
    }
    commitWorkspaceInView (n);
    refreshWorkspaceTables();
    notifyChanged();
}
