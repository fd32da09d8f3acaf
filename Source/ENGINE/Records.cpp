#include "ENGINE/Records.h"

#include <algorithm>
#include <cmath>

// The records are used in place as their stored bytes.
static_assert (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "stored records are little-endian");

namespace quorbel::records
{
    namespace
    {
        // Far below one step of either scale, above the error of a float division (0.004 of a
        // 16-bit step near 1).
        constexpr double roundTripMargin = 0.01;
        double capAt65535 (double v) noexcept { return v > 65535.0 ? 65535.0 : v; }
    }

    void initialise (CurveRecord& r) noexcept
    {
        std::memset (static_cast<void*> (&r), 0, sizeof (r));
        r.header.version = currentVersion;
        r.header.constant1024 = 1024;
        r.header.constant4160 = 4160;
        r.settings.pointCount = 4;
        r.settings.anchorCount = 2;
        r.settings.segmentCount = 1;
        r.settings.lengthMs = 400.0;
        r.settings.lengthSamples = 1024;
        r.settings.lengthBeats = 1.0;
        r.settings.lengthUnit = 0;
        r.settings.reservedValue = 1.0f;
        r.settings.reservedWord1 = 0;
    }

    void initialise (SqpRecord& r) noexcept
    {
        std::memset (static_cast<void*> (&r), 0, sizeof (r));
        r.version = currentVersion;
    }

    void initialise (SoundRecord& r) noexcept
    {
        std::memset (static_cast<void*> (&r), 0, sizeof (r));
        for (auto& c : r.curves)
            initialise (c);
        initialise (r.sequencer);
        r.paramCount = 0;
        r.version = currentVersion;
        r.realignPosition = 0.25f;
        std::memset (r.linkSet, 0xff, sizeof (r.linkSet));
    }

    void initialise (MmpRecord& r) noexcept
    {
        std::memset (static_cast<void*> (&r), 0, sizeof (r));
    }

    void initialise (ProgramRecord& r) noexcept
    {
        std::memset (static_cast<void*> (&r), 0, sizeof (r));
        for (auto& s : r.sounds)
            initialise (s);
        r.masterCount = 0;
    }

    CurveRecord::CurveRecord() noexcept     { initialise (*this); }
    SqpRecord::SqpRecord() noexcept         { initialise (*this); }
    SoundRecord::SoundRecord() noexcept     { initialise (*this); }
    MmpRecord::MmpRecord() noexcept         { initialise (*this); }
    ProgramRecord::ProgramRecord() noexcept { initialise (*this); }

    uint16_t toUnit16 (float v) noexcept
    {
        if (! (v > 0.0f))   // also NaN
            return 0;
        if (v >= 1.0f)
            return 65535;
        // The margin keeps k / 65535 (as a float) storing as k again.
        return (uint16_t) capAt65535 ((double) v * 65535.0 + roundTripMargin);
    }

    float fromUnit16 (uint16_t v) noexcept
    {
        return std::clamp ((float) v / 65535.0f, 0.0f, 1.0f);
    }

    uint8_t toUnit8 (double v) noexcept
    {
        const double scaled = v * 255.0 + (v >= 0.0 ? roundTripMargin : -roundTripMargin);
        if (! std::isfinite (scaled) || std::abs (scaled) > 2.0e9)
            return 0;
        return (uint8_t) (((int64_t) scaled) & 0xff);
    }

    void writeFixedText (char* field, size_t fieldSize, const char* utf8, size_t utf8Length) noexcept
    {
        std::memset (field, 0, fieldSize);
        std::memcpy (field, utf8, std::min (fieldSize, utf8Length));
    }

    size_t fixedTextLength (const char* field, size_t fieldSize) noexcept
    {
        size_t n = 0;
        while (n < fieldSize && field[n] != 0)
            ++n;
        return n;
    }

    // Deliberately a permutation: reading every later zero as the next type up and clamping
    // to 19 (0..17 then two zeros giving 19, 19; all zeros giving nineteen 19s) would drop
    // modules and walk the last one, the spectralizer, up to nineteen times in each block.
    void repairModuleOrder (const int8_t* stored, int* order) noexcept
    {
        bool placed[moduleOrderRead] = {};
        bool valid[moduleOrderRead] = {};

        for (int i = 0; i < moduleOrderRead; ++i)
        {
            const int v = stored[i];
            if (v >= 0 && v < moduleOrderRead && ! placed[v])
            {
                placed[v] = true;
                valid[i] = true;
                order[i] = v;
            }
        }

        int nextMissing = 0;
        for (int i = 0; i < moduleOrderRead; ++i)
        {
            if (valid[i])
                continue;
            while (placed[nextMissing])
                ++nextMissing;
            placed[nextMissing] = true;
            order[i] = nextMissing;
        }
    }
}
