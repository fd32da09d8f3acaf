#include "CURVES/ReferenceFile.h"
#include "FILES/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    juce::File fileForPath (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path) ? juce::File (path)
                                                 : juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }
}

T_REFFILE::T_REFFILE()
{
    formatManager.registerBasicFormats();
}

T_REFFILE::~T_REFFILE() = default;

void T_REFFILE::report (const juce::String& line) const
{
    if (log)
        log (line);
}

void T_REFFILE::showAlert (const juce::String& title, const juce::String& message) const
{
    if (alert)
        alert (title, message);
}

float T_REFFILE::sampleAt (int i) const noexcept
{
    const float* s = getSamples();
    return (s != nullptr && i >= 0 && i < capacity) ? s[i] : 0.0f;
}

//==============================================================================
void T_REFFILE::setReference (const ReferenceSettings& request)
{
    settings = request;
    loadedPath = settings.path;
    // A path that names no file changes nothing: the reference loaded before keeps its
    // guides rather than being analysed again as if it were the one asked for.
    if (! loadWav (loadedPath, settings.useCropRange) && loaded)
        return;
    analyse();   // without a reference it says so
    if (settings.smoothAmplitude)
        smoothAmplitudeGuide();
}

bool T_REFFILE::loadWav (const juce::String& path, bool useCropRange)
{
    // No file to read: the loaded reference stays.
    if (path.isEmpty())
    {
        report ("_Error reference file: no file given");
        return false;
    }
    const juce::File file = fileForPath (path);
    if (file.isDirectory() || ! file.existsAsFile())
    {
        report ("_Error reference file not found: " + path);
        return false;
    }

    // From here the previous reference is gone, whatever the file holds.
    loadedPath = path;
    clear();
    ampResampled = pitchResampled = false;

    std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (file));
    if (reader == nullptr)
    {
        report ("_Error reference file is not a readable audio file: " + path);
        return false;
    }

    const juce::int64 totalLength = reader->lengthInSamples;
    fileLength = (int32_t) juce::jlimit ((juce::int64) 0, (juce::int64) std::numeric_limits<int32_t>::max(), totalLength);
    juce::int64 n = totalLength;
    if (useCropRange)
        n = (juce::int64) ((cropEnd - cropStart) * (float) totalLength);
    if (n < 1 || n > maxLength || totalLength > std::numeric_limits<int32_t>::max())
    {
        showAlert ("error", "File is too long.. \n max allowed size is " + juce::String (capacity)
                                + " samples ~ " + juce::String (juce::roundToInt (maxLength / 44100.0)) + " seconds @44k");
        report ("_Error reference file refused: " + juce::String (n) + " samples (1.."
                + juce::String (maxLength) + " allowed): " + path);
        return false;
    }

    const int count = (int) n;
    const int channels = juce::jlimit (1, 2, (int) reader->numChannels);
    const juce::int64 first = useCropRange ? (juce::int64) ((double) totalLength * (double) cropStart) : 0;
    const double fileRate = reader->sampleRate > 0.0 ? reader->sampleRate : rate();
    int m = count;

    if (fileRate == rate())
    {
        fileBuffer.setSize (channels, count);
        reader->read (&fileBuffer, 0, count, first, true, channels > 1);
    }
    else
    {
        m = (int) std::min ((double) capacity, std::ceil ((double) count * rate() / fileRate));
        juce::AudioBuffer<float> raw (channels, count);
        reader->read (&raw, 0, count, first, true, channels > 1);
        fileBuffer.setSize (channels, m);
        // Each channel starts from a fresh interpolator: a single one carried from the first
        // channel into the second would start the second with the first one's last samples.
        for (int ch = 0; ch < channels; ++ch)
        {
            juce::LagrangeInterpolator interpolator;
            interpolator.process (fileRate / rate(), raw.getReadPointer (ch), fileBuffer.getWritePointer (ch), m, count, 0);
        }
    }

    // Mono sum, peak in double precision; samples that are not finite count as silence.
    auto mixed = [this, channels] (int i)
    {
        double v = fileBuffer.getSample (0, i);
        if (channels > 1)
            v += fileBuffer.getSample (1, i);
        return std::isfinite (v) ? v : 0.0;
    };
    double peak = 0.0;
    for (int i = 0; i < m; ++i)
        peak = std::max (peak, std::abs (mixed (i)));

    // A silent file loads with no length (nothing lies above the threshold) and all-zero
    // samples, which analysis turns into the guides' boundary entries.
    float* store = sampleStore.ensure();
    if (store == nullptr)
    {
        fileBuffer.setSize (0, 0);
        report ("_Error reference file: no memory for the samples");
        return false;
    }
    int kept = 0;
    // A silent file keeps its samples at 0 (dividing by its peak would store 0/0).
    if (peak > 0.0)
    {
        for (int i = 0; i < m; ++i)
        {
            const float v = (float) (mixed (i) / peak);
            store[i] = v;
            if (std::abs (v) > 0.001f)
                kept = i;
        }
    }

    fileBuffer.setSize (0, 0);
    length = kept;
    loaded = true;
    report ("#info: reference file loaded: " + path + " (" + juce::String (length) + " samples)");
    return true;
}

void T_REFFILE::clear()
{
    // No block may still be reading the samples when they are cleared (and written again).
    playing = false;
    loaded = false;
    if (waitForAudio)
        waitForAudio();
    sampleStore.clear();
    length = 0;
    clearGuides();
}

void T_REFFILE::clearGuides()
{
    zeroCrossings.clear();
    ampDots.clear();
}

//==============================================================================
void T_REFFILE::configurePreFilters (float attackCutoff, float mainCutoff)
{
    const double fs = rate();
    mainPreFilter.prepare (fs, 1, 1);
    attackPreFilter.prepare (fs, 1, 1);
    attackPreFilter.settings.frequency = attackCutoff;
    mainPreFilter.settings.frequency = mainCutoff;
    for (auto* designer : { &mainPreFilter, &attackPreFilter })
    {
        designer->settings.dirty = true;
        designer->resetAsLowPass (fs);
        designer->setSampleRate (fs);
    }
}

void T_REFFILE::analyse()
{
    const float* x = getSamples();
    if (! loaded || x == nullptr)
    {
        showAlert ("Mmmm..", "no reference file currently loaded");
        return;
    }

    ampResampled = pitchResampled = false;
    zeroCrossings.clear();
    ampDots.clear();
    zeroCrossings.reserve (maxSignChanges + 3);
    ampDots.reserve (maxSignChanges + 3);

    const int L = juce::jlimit (0, maxLength, (int) length);
    const double fs = rate();
    const bool filtered = settings.preFilter;
    int S = L;
    if (filtered)
    {
        configurePreFilters (settings.cutoffHz, settings.attackCrossfade ? 600.0f : settings.cutoffHz);
        S = std::min (L + FilterDesigner::tapCount, maxLength);
    }
    float* residual = filtered && settings.writeResidual ? residualStore.ensure() : nullptr;
    residualWritten = false;

    const int startWindow = (int) (fs * 0.0045);
    const int fade = settings.attackCrossfade ? (int) (fs * 0.03) : 0;
    const int half = fade / 2;
    constexpr int lag = FilterDesigner::latency;

    int previousSign = 0;
    float previousValue = 0.0f;
    double lastCrossing = 0.0;
    float runningPeak = 0.0f, runningValue = 0.0f;
    int runningIndex = 0, signChanges = 0;

    for (int i = 0; i < S; ++i)
    {
        const float in = x[std::min (i, L)];
        float e = in;
        if (filtered)
        {
            if (i < fade)
            {
                const float w = juce::jlimit (0.0f, 1.0f, (float) (i - half) / (float) (fade - half));
                e = (1.0f - w) * attackPreFilter.processSample (in) + w * mainPreFilter.processSample (in);
            }
            else
            {
                e = mainPreFilter.processSample (in);
            }
            if (residual != nullptr && i > lag)
                residual[i - lag] = x[i - lag] - e;
        }

        const int sign = e < 0.0f ? -1 : 1;
        if (i > 0 && sign != previousSign && ++signChanges <= maxSignChanges)
        {
            const float f = (0.0f - previousValue) / (e - previousValue);
            const double J = (double) i - (1.0 - (double) f);
            const double gap = J - lastCrossing;
            if (i > startWindow && gap < 12.0)
                continue;   // too close: seen again at the next sample of the new sign

            // A half period of gap samples: rate / (2 gap) reads a steady pitch exactly. The
            // crossing is stored where it lies; the pitch guide reads the estimate at the
            // half period's middle (pitchGuide).
            const float frequency = (float) (fs / (2.0 * gap));
            lastCrossing = J;
            if (runningPeak > 0.25f)
                zeroCrossings.push_back ({ J, frequency, sign > 0 });
            ampDots.push_back ({ runningIndex, runningPeak, runningValue });
            runningPeak = 0.0f;
        }

        previousSign = sign;
        previousValue = e;
        if (std::abs (e) >= runningPeak)
        {
            runningPeak = std::abs (e);
            runningIndex = i;
            runningValue = e;
        }
    }

    if (filtered)
    {
        if (residual != nullptr)
        {
            // A silent reference (L = 0) still writes its file: the header alone.
            residualWritten = residualPath.isNotEmpty()
                              && writeFloatWavFile (fileForPath (residualPath), residual, L * 4, (int) fs).wasOk();
            if (! residualWritten)
                report ("_Error reference residual not written: " + residualPath);
        }
        // The pre-filter delays its output by half its length.
        for (auto& d : ampDots)
            d.index -= lag;
        for (auto& z : zeroCrossings)
            z.position -= lag;
    }

    for (int k = (int) ampDots.size() - 1; k >= 0; --k)
        if (dropAmpDot (ampDots[(size_t) k]))
            ampDots.erase (ampDots.begin() + k);
    for (int k = (int) zeroCrossings.size() - 1; k >= 0; --k)
        if (dropZeroCrossing (zeroCrossings[(size_t) k]))
            zeroCrossings.erase (zeroCrossings.begin() + k);

    ampDots.push_back ({ L, 0.0f, 0.0f });
    ampDots.insert (ampDots.begin(), { 0, ampDots.front().peak, 0.0f });

    const float lastFrequency = zeroCrossings.empty() ? 0.0f : zeroCrossings.back().frequency;
    zeroCrossings.push_back ({ (double) L, lastFrequency, false });
    zeroCrossings.insert (zeroCrossings.begin(), { 0.0, zeroCrossings.front().frequency, false });
}
