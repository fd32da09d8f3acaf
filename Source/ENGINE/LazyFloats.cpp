/*
 * Allocates the zeroed float buffer on first request and settles a race between threads by
 * compare-exchange, releasing or re-zeroing its pages through ZeroedPages.
 */
#include "ENGINE/LazyFloats.h"

LazyFloats::~LazyFloats()
{
    ZeroedPages::release (data.load(), bytes());
}

float* LazyFloats::ensure() noexcept
{
    if (auto* made = get())
        return made;

    auto* fresh = static_cast<float*> (ZeroedPages::allocate (bytes()));
    if (fresh == nullptr)
        return nullptr;

    float* expected = nullptr;
    if (data.compare_exchange_strong (expected, fresh, std::memory_order_acq_rel))
        return fresh;

    // Another thread made it first.
    ZeroedPages::release (fresh, bytes());
    // The exchange failed, so expected now holds the buffer the other thread installed.
    return expected;
}

void LazyFloats::clear() noexcept
{
    ZeroedPages::zero (get(), bytes());
}
