/*
 * Moves a curve between its live form and its fixed-size stored record, and reads and writes the
 * record's fixed-width text fields. storeCurve puts the name into the curve's settings block,
 * copies header and settings as raw bytes, and turns the points into 16-bit values.
 * applyCurveRecord copies the same bytes back, then brings point counts, lengths and segment types
 * into range before anything reads them.
 */
#include "ENGINE/RecordStore.h"
#include "CURVES/Curve.h"
#include "PARAMS/Vocabulary.h"

#include <cmath>

namespace quorbel::records
{
    namespace
    {
        static_assert (sizeof (CurveHeader) == offsetof (CurveRecord, unused0), "a curve's header is record bytes 0..27");
        static_assert (sizeof (CurveSettings) == sizeof (CurveSettingsBlock), "a curve's settings block is stored whole");
        static_assert (std::is_trivially_copyable_v<CurveHeader> && std::is_trivially_copyable_v<CurveSettings>,
                       "a curve's header and settings are copied to and from the record as bytes");

        // A point count no curve can have becomes the nearest one it can: 3n + 1, 4..1024.
        int tidyPointCount (int n) noexcept
        {
            // Example: 12 becomes 12 - 11 % 3 = 10, 2 becomes 4, and 5000 becomes 1024, which
            // already has the form 3n + 1.
            n = juce::jlimit (4, maxCurvePoints, n);
            return n - (n - 1) % 3;
        }

        double tidy (double v, double lo, double hi, double fallback) noexcept
        {
            // NaN and infinities take the fallback; finite values are clamped.
            return std::isfinite (v) ? juce::jlimit (lo, hi, v) : fallback;
        }
    }

    juce::String readFixedText (const char* field, size_t fieldSize)
    {
        // The length stops at the first zero or at the field end, so an 8-byte name with no
        // terminator is read whole.
        return juce::String::fromUTF8 (field, (int) fixedTextLength (field, fieldSize));
    }

    void writeFixedText (char* field, size_t fieldSize, const juce::String& text) noexcept
    {
        const auto utf8 = text.toUTF8();
        writeFixedText (field, fieldSize, utf8.getAddress(), std::strlen (utf8.getAddress()));
    }

    juce::String laneCurveName (int c)
    {
        // An index outside 0..15 gets the nearest lane's name.
        return juce::String (Vocabulary::laneNames[(size_t) juce::jlimit (0, numCurves - 1, c)]);
    }

    void storeCurve (Curve& curve, const juce::String& name, CurveRecord& r) noexcept
    {
        // This must come before the settings copy below, because the name is carried only inside
        // the copied block; it also changes the live curve's name.
        writeFixedText (curve.settings.name, sizeof (curve.settings.name), name);

        // The 28 header bytes, reserved areas included, start the record, as the static_assert
        // above checks.
        std::memcpy (static_cast<void*> (&r), &curve.header, sizeof (CurveHeader));
        std::memset (r.unused0, 0, sizeof (r.unused0));
        std::memcpy (static_cast<void*> (&r.settings), &curve.settings, sizeof (r.settings));
        // Set after the copy, so a stored record always carries the current version.
        r.header.version = currentVersion;

        for (int i = 0; i < maxCurvePoints; ++i)
        {
            r.x[i] = toUnit16 (curve.x[i]);
            r.y[i] = toUnit16 (curve.y[i]);
            r.segmentTypes[i] = curve.segmentTypes[i];
        }
        std::memset (r.unused1, 0, sizeof (r.unused1));
    }

    juce::String applyCurveRecord (const CurveRecord& r, Curve& curve, int curveIndex)
    {
        std::memcpy (static_cast<void*> (&curve.header), &r, sizeof (CurveHeader));
        std::memcpy (static_cast<void*> (&curve.settings), &r.settings, sizeof (curve.settings));

        auto& s = curve.settings;
        s.pointCount = tidyPointCount (s.pointCount);
        // Example: 10 points give 4 anchors and 3 segments.
        s.anchorCount = (s.pointCount + 2) / 3;
        s.segmentCount = s.anchorCount - 1;
        s.lengthMs = tidy (s.lengthMs, minCurveLengthMs, maxCurveLengthMs, 400.0);
        s.lengthSamples = juce::jmax (1, s.lengthSamples);
        s.lengthBeats = tidy (s.lengthBeats, 0.0, 1.0e6, 1.0);
        if (! std::isfinite (s.reservedFloat))
            s.reservedFloat = 1.0f;

        for (int i = 0; i < maxCurvePoints; ++i)
        {
            curve.x[i] = fromUnit16 (r.x[i]);
            curve.y[i] = fromUnit16 (r.y[i]);
            // An unknown segment type would index past the shape tables: read it as Bezier.
            curve.segmentTypes[i] = r.segmentTypes[i] < numCurveSegmentTypes ? r.segmentTypes[i] : (uint8_t) segBezier;
        }

        // Older records hold no name bytes.
        if (r.header.version < versionCurveNames)
            return laneCurveName (curveIndex);
        return readFixedText (r.settings.name, sizeof (r.settings.name));
    }
}
