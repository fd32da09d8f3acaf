/*
 * Flattens an anchor's tangent by moving both neighbouring handles to the anchor's height. Each
 * handle is placed a third of the way toward the next anchor in x, or half for half-handle types.
 * The workspace is then committed, its tables refreshed and listeners notified.
 */
#include "CURVES/Curve.h"

#include <algorithm>

void Curve::flattenTangent (int a)
{
    if (workspace == nullptr || ! isAnchor (a))
        return;
    auto& P = workspace->viewPoints;
    const int n = std::min ((int) workspace->pointCount, (int) P.size());
    if (a < 0 || a >= n)
        return;
    const CurvePoint anchor = P[(size_t) a];
    if (a >= 3)
    {
        const float k = segmentUsesHalfHandles (segmentTypes[a / 3 - 1]) ? 0.5f : 1.0f / 3.0f;
        P[(size_t) a - 1] = { anchor.x - k * (anchor.x - P[(size_t) a - 3].x), anchor.y };
    }
    if (a + 3 < n)
    {
        const float k = segmentUsesHalfHandles (segmentTypes[a / 3]) ? 0.5f : 1.0f / 3.0f;
        P[(size_t) a + 1] = { anchor.x + k * (P[(size_t) a + 3].x - anchor.x), anchor.y };
    }
    commitWorkspaceInView (n);
    refreshWorkspaceTables();
    notifyChanged();
}
