#include "CURVES/CurvePublisher.h"

#include <algorithm>
#include <thread>

CurvePublisher::~CurvePublisher()
{
    // Nothing plays once the engine is torn down, but a curve must not keep a frame pointer.
    if (edited != nullptr)
        edited->published.exchange (nullptr);
}

CurveFrame& CurvePublisher::takeSpare()
{
    const int k = live == 0 ? 1 : 0;
    auto& slot = slots[k];
    if (slot.frame == nullptr)
        slot.frame = std::make_unique<CurveFrame>();
    while (! gate.hasEnded (slot.retired))
        std::this_thread::yield();
    return *slot.frame;
}

void CurvePublisher::retire (const CurveFrame* frame)
{
    for (auto& slot : slots)
        if (slot.frame.get() == frame)
            slot.retired = gate.markRunningBlock();
}

void CurvePublisher::begin (Curve& curve)
{
    if (edited == &curve)
        return;
    end();
    edited = &curve;
    publish();
    // A block that began before the copy was published may still read the curve's own
    // arrays: the edit writes them only once it is over.
    gate.waitForRunningBlock();
}

void CurvePublisher::publish()
{
    if (edited == nullptr)
        return;
    CurveFrame& f = takeSpare();
    const Curve& c = *edited;
    std::copy (std::begin (c.x), std::end (c.x), f.x);
    std::copy (std::begin (c.y), std::end (c.y), f.y);
    std::copy (std::begin (c.segmentTypes), std::end (c.segmentTypes), f.segmentTypes);
    f.pointCount = c.settings.pointCount;
    f.anchorCount = c.settings.anchorCount;
    retire (edited->published.exchange (&f));
    live = slots[0].frame.get() == &f ? 0 : 1;
}

void CurvePublisher::end()
{
    if (edited == nullptr)
        return;
    retire (edited->published.exchange (nullptr));
    edited = nullptr;
    live = -1;
}

//==============================================================================
CurveEditStep::CurveEditStep (CurvePublisher& p, Curve* curve, bool isLast) : publisher (p), last (isLast)
{
    if (curve != nullptr)
        publisher.begin (*curve);
}

CurveEditStep::~CurveEditStep()
{
    if (last)
        publisher.end();
    else
        publisher.publish();
}
