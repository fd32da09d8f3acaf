/*
 * Converts between note numbers, note names, frequencies, periods and sample counts, and adds
 * small geometry, sequence and curve-sampling helpers. Name numbers sit 24 below MIDI numbers, so
 * 440 Hz is name number 45 and MIDI 69. The name conversions go through nameNumberOfHz and
 * noteNumberToName, and the frequency ones through noteFrequency.
 */
#include "ENGINE/MathsHelpers.h"
#include "ENGINE/SourceStatics.h"

#include <algorithm>
#include <cmath>

namespace NoteMaths
{
namespace
{
    constexpr double semitoneRatio = 1.0594630943592953;   // 2^(1/12)

    // MIDI-numbered frequency: ref at note 69, doubling every 12 notes. With ref 440, note 81
    // gives 880.
    double noteFrequency (double note, double ref)  { return ref * std::pow (semitoneRatio, note - 69.0); }
    // Name number of a frequency: 440 Hz gives 45, which is octave 3 with offset 9.
    double nameNumberOfHz (double hz)               { return 12.0 * std::log2 (hz / 440.0) + 45.0; }
}

juce::String noteNumberToName (double x)
{
    // The note of no frequency, or of a negative one, has no number: converting it to an int
    // is undefined.
    if (! std::isfinite (x))
        return "nan";
    const double r = std::round (x);                    // halves away from zero
    const int rounded = (int) r;
    // Integer division truncates, so -5 shows octave 0 while -12 shows -1.
    const int octave = rounded / 12;                    // toward zero
    // A rounded number of -72 or below gives octave -6 and reads "nan".
    if (octave < -5)
        return "nan";

    // Adding 480 keeps the index non-negative for negative numbers: -3 picks noteNames[9].
    juce::String name (noteNames[std::max (rounded + 480, 0) % 12]);
    name << octave;

    // Cents are the remainder after rounding: 45.3 appends " 30" and 44.6 appends " -40".
    const int cents = (int) std::round ((x - r) * 100.0);
    if (cents != 0)
        name << " " << cents;
    return name;
}

int noteNameToNumber (const juce::String& text)
{
    // Text longer than four characters gives 0 rather than a note.
    if (text.length() > 4)
        return 0;

    const auto lower = text.toLowerCase();

    // Semitones above C of the same octave number; anything else reads as A. Counting C..G#
    // from C (not from the A of the octave, which put C_3 at 72) is deliberate: a name reads
    // back as the note noteNumberToName shows with it, so a typed "C_3" is the C_3 on screen.
    int offset = 9;
    switch (lower[0])
    {
        case 'c': offset = 0;  break;
        case 'd': offset = 2;  break;
        case 'e': offset = 4;  break;
        case 'f': offset = 5;  break;
        case 'g': offset = 7;  break;
        case 'b': offset = 11; break;
        default:  break;
    }

    // A minus sign starts the octave text with its sign, so "c-2" reads octave -2. Otherwise a
    // three-character name skips the letter and sharp ("c#3" gives "3"), and a two-character one
    // skips only the letter.
    const int minus = lower.indexOfChar ('-');
    juce::String octaveText;
    if (minus >= 0)
        octaveText = lower.substring (minus);
    else if (lower.length() > 2)
        octaveText = lower.substring (2);
    else
        octaveText = lower.substring (1);   // "A3": the octave follows the letter (read whole it would be octave 0)

    const int octave = octaveText.getIntValue();
    // The sharp adds one: "c#3" gives 0 + 36 + 1 + 24 = 61, and "a3" gives 9 + 36 + 24 = 69.
    const int sharp = lower.containsChar ('#') ? 1 : 0;

    // Name numbers count C_0 as 0; MIDI numbers are 24 above them.
    return offset + 12 * octave + sharp + 24;
}

juce::String frequencyToNoteName (double hz)            { return noteNumberToName (nameNumberOfHz (hz)); }
juce::String hzToNoteName (double hz)                   { return noteNumberToName (nameNumberOfHz (hz)); }
// MIDI 69 becomes name number 45.
juce::String midiToNoteName (double midiNote)           { return noteNumberToName (midiNote - 24.0); }
// A period in ms becomes 1000 / ms hertz. A zero period gives infinity, which reads "nan".
juce::String msToNoteName (double ms)                   { return noteNumberToName (nameNumberOfHz (1000.0 / ms)); }
juce::String periodToNoteName (double a, double b)      { return noteNumberToName (nameNumberOfHz (1000.0 / (a * b))); }
juce::String samplesToNoteName (double samples, double rate) { return noteNumberToName (nameNumberOfHz (rate / samples)); }

double noteToHz (double n, double ref)                  { return noteFrequency (n, ref); }
double noteToPeriodMs (double n, double ref)            { return 1000.0 / noteFrequency (n, ref); }
double noteToPeriodMsDiv (double n, double ref, double c) { return (1000.0 / noteFrequency (n, ref)) / c; }
double noteToSamples (double n, double ref, double rate) { return rate / noteFrequency (n, ref); }
double transposeHz (double semitones, double hz)        { return hz * std::pow (2.0, semitones / 12.0); }
double noteNameToHz (const juce::String& t, double ref) { return noteFrequency (noteNameToNumber (t), ref); }
double noteNameToPeriodMs (const juce::String& t, double ref) { return 1000.0 / noteNameToHz (t, ref); }
double noteNameToPeriodMsDiv (const juce::String& t, double ref, double c) { return noteNameToPeriodMs (t, ref) / c; }
double noteNameToPeriodSec (const juce::String& t, double ref) { return 1.0 / noteNameToHz (t, ref); }
double noteNameToSamples (const juce::String& t, double rate, double ref) { return rate / noteNameToHz (t, ref); }
// These three give MIDI-style numbers, 69 at 440 Hz (57 for hzToNote57). periodToNote and
// samplesToNote give name numbers, 45 at 440 Hz.
double msToNote (double ms)                             { return 12.0 * std::log2 ((1000.0 / ms) / 440.0) + 69.0; }
double hzToNote (double hz)                             { return 12.0 * std::log2 (hz / 440.0) + 69.0; }
double hzToNote57 (double hz)                           { return 12.0 * std::log2 (hz / 440.0) + 57.0; }
double periodToNote (double a, double b)                { return nameNumberOfHz (1000.0 / (a * b)); }
double samplesToNote (double samples, double rate)      { return nameNumberOfHz (rate / samples); }
double msToSamples (double ms, double rate)             { return ms * 0.001 * rate; }
double msToSamples3 (double a, double b, double rate)   { return a * b * 0.001 * rate; }
double hzFromPeriodMs (double ms)                       { return 1000.0 / ms; }
double hzFromPeriodMs2 (double a, double b)             { return 1000.0 / (a * b); }
double ratioMs (double a, double b)                     { return (a / b) * 1000.0; }
double samplesToMs (double a, double b, double c)       { return (a / c) * 1000.0 / b; }
}

namespace GeometryMaths
{
Point mapToRect (Point p, IntRect r)
{
    // Normalised y runs upward and pixel y runs down, so p.y 0 maps to the rectangle's bottom edge
    // and 1 to its top.
    return { (float) r.x + (float) r.width * p.x,
             (float) (r.y + r.height) - (float) r.height * p.y };
}

Point clampPoint (Point p)
{
    return { std::clamp (p.x, 0.0f, 1.0f), std::clamp (p.y, 0.0f, 1.0f) };
}

float rectTranslate (Rect& r, float dx, float dy)
{
    r.x0 += dx; r.x1 += dx;
    r.y0 += dy; r.y1 += dy;
    return r.x0;
}

float rectCentreX (const Rect& r)                        { return (r.x0 + r.x1) * 0.5f; }

bool rectContains (const Rect& r, float x, float y)
{
    // Half-open: the low edges count as inside, the high edges do not.
    return x >= r.x0 && y >= r.y0 && x < r.x1 && y < r.y1;
}

float distanceSquared (Point p, Point q)
{
    const float dy = p.y - q.y, dx = p.x - q.x;
    return dy * dy + dx * dx;
}

float scaledDistance (Point p, Point q, float xScale)
{
    // Only the x difference is scaled, so xScale 2 weighs horizontal distance double.
    return std::hypot ((p.x - q.x) * xScale, p.y - q.y);
}
}

namespace SequenceMaths
{
int64_t fibonacci (int n)
{
    // The loop runs n - 1 times from F(1) = 1, so n = 10 gives 55.
    if (n <= 0)
        return 0;
    // Past F(92) the value does not fit: unsigned sums wrap where signed ones would overflow.
    uint64_t a = 0, b = 1;
    for (int i = 1; i < n; ++i)
    {
        const uint64_t next = a + b;
        a = b;
        b = next;
    }
    return (int64_t) b;
}

float arrayMean (const float* values, int count)
{
    float sum = 0.0f;
    int i = 0;
    for (; i + 4 <= count; i += 4)
        sum += values[i] + values[i + 1] + values[i + 2] + values[i + 3];
    for (; i < count; ++i)
        sum += values[i];
    return sum / (float) count;
}

float arrayMaxAbs (const float* values, int count)
{
    float peak = 0.0f;
    // Starting at zero makes an empty array give 0.
    for (int i = 0; i < count; ++i)
        peak = std::max (peak, std::abs (values[i]));
    return peak;
}
}

double curveBipolarSum (const CurveSampleSource& source)
{
    double sum = 0.0;
    // 1024 points from 0 to 1 inclusive (i / 1023), each mapped from 0..1 to -1..1. The result is
    // their sum, not their mean.
    for (int i = 0; i < 1024; ++i)
        sum += 2.0 * source.evaluate (source.sound, source.curve, i / 1023.0, false, false) - 1.0;
    return sum;
}

void curveTable (CurveSampleSource& source, float* out)
{
    // firsts and seconds are rebuilt from pairs, in order, before any point is evaluated.
    source.firsts.clear();
    source.seconds.clear();
    for (auto& p : source.pairs)
    {
        source.firsts.push_back (p.first);
        source.seconds.push_back (p.second);
    }

    // Unlike curveBipolarSum, the steps of 1/1024 stop short of 1, and the values stay in
    // evaluate's own range.
    for (int i = 0; i < 1024; ++i)
        out[i] = source.evaluate (source.sound, source.curve, i / 1024.0, false, false);
}
