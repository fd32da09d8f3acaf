/*
 * Keeps the copies the audio side reads while the editor rewrites curves in place. Each open Edit
 * owns a live slot whose frame is published through the curve's published pointer. publish copies
 * the curve into a spare frame, swaps it in and stamps the old frame with the block running now,
 * and takeSpare reuses a frame only once that block has ended. Gestures and counted holds share
 * one Edit per curve, which is closed, handing the arrays back, only when neither remains.
 */
#include "CURVES/CurvePublisher.h"

#include <algorithm>
#include <thread>

CurvePublisher::~CurvePublisher()
{
    // Nothing plays once the engine is torn down, but a curve must not keep a frame pointer.
    for (auto& e : edits)
        e.curve->published.exchange (nullptr);
}

CurvePublisher::Edit* CurvePublisher::find (const Curve& curve) noexcept
{
    for (auto& e : edits)
        if (e.curve == &curve)
            return &e;
    return nullptr;
}

const CurvePublisher::Edit* CurvePublisher::find (const Curve& curve) const noexcept
{
    for (auto& e : edits)
        if (e.curve == &curve)
            return &e;
    return nullptr;
}

bool CurvePublisher::isLive (int slot) const noexcept
{
    for (auto& e : edits)
        if (e.live == slot)
            return true;
    return false;
}

// Prefers a frame neither published nor possibly still read; otherwise grows the pool to two
// frames per open edit; with both busy it yields until the gate reports the retiring block has
// ended.
int CurvePublisher::takeSpare()
{
    for (;;)
    {
        for (int k = 0; k < (int) slots.size(); ++k)
            if (! isLive (k) && gate.hasEnded (slots[(size_t) k].retired))
                return k;
        // Two frames per edited curve: one published, one a block may still hold.
        if (slots.size() < 2 * edits.size())
        {
            slots.push_back ({ std::make_unique<CurveFrame>(), {} });
            return (int) slots.size() - 1;
        }
        std::this_thread::yield();
    }
}

// Slots hold non-null frames, so a null frame from an empty exchange matches none.
void CurvePublisher::retire (const CurveFrame* frame)
{
    for (auto& slot : slots)
        if (slot.frame.get() == frame)
            slot.retired = gate.markRunningBlock();
}

void CurvePublisher::publish (Edit& edit)
{
    const int k = takeSpare();
    CurveFrame& f = *slots[(size_t) k].frame;
    const Curve& c = *edit.curve;
    std::copy (std::begin (c.x), std::end (c.x), f.x);
    std::copy (std::begin (c.y), std::end (c.y), f.y);
    std::copy (std::begin (c.segmentTypes), std::end (c.segmentTypes), f.segmentTypes);
    f.pointCount = c.settings.pointCount;
    f.anchorCount = c.settings.anchorCount;
    // The new frame is visible before the old one is stamped, so a block reads one or the other.
    retire (edit.curve->published.exchange (&f));
    edit.live = k;
}

CurvePublisher::Edit& CurvePublisher::open (Curve& curve)
{
    // A new edit starts with no holds, no gesture and no live slot.
    edits.push_back ({ &curve, 0, false, -1 });
    publish (edits.back());
    // A block that began before the copy was published may still read the curve's own
    // arrays: the edit writes them only once it is over.
    gate.waitForRunningBlock();
    return edits.back();
}

void CurvePublisher::close (const Curve& curve)
{
    // After erasing, the old slot is no longer live but is reused only once its retire mark has
    // ended.
    for (auto it = edits.begin(); it != edits.end(); ++it)
        if (it->curve == &curve)
        {
            retire (it->curve->published.exchange (nullptr));
            edits.erase (it);
            return;
        }
}

void CurvePublisher::begin (Curve& curve)
{
    // Beginning on the gesture's own curve changes nothing; a gesture on another curve is ended
    // first, which may close that edit.
    if (gestureCurve == &curve)
        return;
    end();
    Edit* e = find (curve);
    if (e == nullptr)
        e = &open (curve);
    e->gesture = true;
    gestureCurve = &curve;
}

void CurvePublisher::publish()
{
    if (gestureCurve != nullptr)
        if (Edit* e = find (*gestureCurve))
            publish (*e);
}

void CurvePublisher::end()
{
    if (gestureCurve == nullptr)
        return;
    Curve& c = *gestureCurve;
    gestureCurve = nullptr;
    Edit* e = find (c);
    if (e == nullptr)
        return;
    e->gesture = false;
    // An open hold keeps the edit and republishes the state; otherwise the curve is handed back.
    if (e->holds > 0)
        publish (*e);
    else
        close (c);
}

void CurvePublisher::hold (Curve& curve)
{
    Edit* e = find (curve);
    if (e == nullptr)
        e = &open (curve);
    ++e->holds;
}

void CurvePublisher::release (Curve& curve)
{
    Edit* e = find (curve);
    // A release on an edit with no holds drops the count below zero; it is reset to zero and
    // treated as the last release.
    if (e == nullptr || --e->holds > 0)
        return;
    e->holds = 0;
    if (e->gesture)
        publish (*e);
    else
        close (curve);
}

//==============================================================================
CurveEditStep::CurveEditStep (CurvePublisher& p, Curve* curve, bool isLast) : publisher (p), last (isLast)
{
    if (curve != nullptr)
        publisher.begin (*curve);
}

CurveEditStep::~CurveEditStep()
{
    // Non-final steps only republish; the final step ends the gesture, which publishes or closes
    // depending on holds.
    if (last)
        publisher.end();
    else
        publisher.publish();
}

//==============================================================================
namespace
{
    // The publisher belongs to the message thread (or a thread that holds it back).
    bool mayPublish() noexcept
    {
        // With no message manager created yet, any thread may publish.
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        return mm == nullptr || mm->currentThreadHasLockedMessageManager();
    }
}

CurveEdit::CurveEdit (CurvePublisher& p, Curve* c) : publisher (p), curve (c), gated (c != nullptr && ! mayPublish())
{
    // Off the message thread the change runs between the gate's beginReplace and endReplace
    // instead of through a published frame.
    if (gated)
        publisher.stateGate().beginReplace();
    else if (curve != nullptr)
        publisher.hold (*curve);
}

CurveEdit::~CurveEdit()
{
    if (gated)
        publisher.stateGate().endReplace();
    else if (curve != nullptr)
        publisher.release (*curve);
}
