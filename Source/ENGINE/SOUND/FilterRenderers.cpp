// The six renderers of the filter module: a Dsp design, the Fx cascade, the seven ladder models,
// the formant filter, the virtual-analog models and the fast state-variable sections. Each
// filters the sound's block in place, driving its cutoff from the cutoff control and the filter
// envelope (the filter AHDSR, or curve 2 at the note position). Audio thread; nothing here
// allocates.

#include "ENGINE/DataManager.h"
#include "CURVES/CurveMaths.h"

#include <cmath>

namespace
{
    constexpr int filterStage = 1;     // the filter's modulation stage
    constexpr int filterEnvelope = 1;  // the sound's second envelope

    // lo x (hi / lo)^x on the fast exponential and logarithm.
    float exponentialMap (float lo, float hi, float x) noexcept
    {
        // Clamping lo keeps the ratio and the logarithm finite when lo is 0 or negative. x = 0
        // gives lo and x = 1 gives hi; for lo 50, hi 15,000 and x 0.5 the result is 50 × √300,
        // about 866 Hz.
        lo = juce::jmax (lo, 0.00001f);
        return lo * fastExp (fastLn (hi / lo) * x);
    }

    // What every renderer reads of the sound for one block.
    struct FilterBlock
    {
        // n is clamped to 0..maxBlockSize, so every per-sample loop stays inside the lanes. A
        // sample rate of zero or below falls back to 44.1 kHz. envelopeOn is judged once, from the
        // amount's current value, so an amount smoothing up from 0 leaves the envelope off for the
        // whole block.
        FilterBlock (DataManager& engine, int sound)
            : e (engine), s (sound), slot (engine.sounds[sound]), unit (slot.filterUnit), player (slot.midiPlayer),
              n (juce::jlimit (0, DataManager::maxBlockSize, engine.timing.blockSize)),
              rate (engine.timing.sampleRate > 0.0 ? engine.timing.sampleRate : 44100.0),
              ahdsr (slot.settings.filterAhdsrOn),
              envelopeOn (unit.envelopeAmount.getCurrentValue() != 0.0f),
              buffer (engine.soundBlocks[sound])
        {
        }

        // The envelope value at sample i (0 while the amount was 0 at the block start).
        float envelope (int i) const
        {
            if (! envelopeOn)
                return 0.0f;
            // The clamp keeps reads of the envelope output and the curve source inside their
            // block-sized arrays.
            i = juce::jlimit (0, DataManager::maxBlockSize - 1, i);
            return ahdsr ? slot.envelopes[filterEnvelope].output[i] : e.curveSourceValue (s, 2, i);
        }

        bool retriggered (int i) const
        {
            // A nonzero trigger lane at sample i resets a filter only when the unit asks for
            // resets on retrigger.
            return unit.resetOnRetrigger && player.triggerLane[juce::jlimit (0, DataManager::maxBlockSize - 1, i)] != 0;
        }

        // Cutoff position from the cutoff control and the envelope.
        float position (float cutoff, int i)
        {
            // Each call advances the amount's smoother by one step, so a renderer calls this once
            // per sample.
            const float amount = unit.envelopeAmount.getNextValue();
            // For example, cutoff 0.6, amount 0.5 and envelope 1 give 1.1, which is clamped to 1.
            return juce::jlimit (0.0f, 1.0f, cutoff + amount * envelope (i));
        }

        DataManager& e;
        const int s;
        SoundSlot& slot;
        VoiceFilterUnit& unit;
        const MidiPlayer& player;
        const int n;
        const double rate;
        const bool ahdsr;
        const bool envelopeOn;
        float* buffer;
    };
}

//==============================================================================
void DataManager::renderFilterDesign (int s)
{
    FilterBlock b (*this, s);
    auto& unit = b.unit;
    auto& holder = unit.designHolder;
    // When take() returns true, the design's defaults are set before the design pointer is read.
    if (holder.take())
        setDesignDefaults (s);
    auto* design = holder.get();
    if (design == nullptr)
        return;

    auto& p = holder.parameters;
    const auto* pos = holder.positions;
    const auto put = [&p, pos] (int slot, double value) { p[(size_t) pos[slot]] = value; };
    // A slot counts as present only when its parameter position is above 0. The frequency slot is
    // written whatever its position.
    const bool has[numDesignParamSlots] = { pos[0] > 0, pos[1] > 0, pos[2] > 0, pos[3] > 0, pos[4] > 0,
                                           pos[5] > 0, pos[6] > 0, pos[7] > 0, pos[8] > 0 };
    const int mode = holder.mode, family = holder.family;
    const bool rbj = family == Dsp::familyRBJ;
    const bool curveEnvelope = b.slot.settings.filterUsesCv && b.envelopeOn;
    const float* ahdsr = b.slot.envelopes[filterEnvelope].output;
    // ln 925 spans 20 Hz to 18.5 kHz (20 × 925), so x maps exponentially onto that range; x = 0.5
    // gives 20 × √925, about 608 Hz.
    const float lnRange = fastLn (925.0f);
    // The corner stays below Nyquist (at rates under 41.1 kHz 18.5 kHz would not): a design
    // past it is unstable.
    const double topFrequency = 0.45 * holder.sampleRate;

    // The order is clamped to 1..12 and written once per block, not per sample.
    if (has[slotOrder])
        put (slotOrder, (double) juce::jlimit (1, 12, (int) unit.order));

    // processSamples gets this one-channel array and a count of 1. The design therefore runs one
    // sample at a time, and each sample's parameters reach it before that sample is filtered.
    float* channel[1] = { holder.channel };
    for (int i = 0; i < b.n; ++i)
    {
        // Here modulation and the smoothers step on every sample; the other renderers step them on
        // even samples only.
        runModulationStep (s, i, filterStage);
        const float amount = unit.envelopeAmount.getNextValue();
        const float cutoff = unit.cutoff.getNextValue();
        if (b.retriggered (i))
            design->clearState();
        *holder.channel = b.buffer[i];

        float x = cutoff;
        // When both envelope sources are on, the AHDSR assignment comes second and wins.
        if (curveEnvelope)
            x = cutoff + amount * curveSourceValue (s, 2, i);
        if (b.ahdsr)
            x = cutoff + amount * ahdsr[i];
        x = juce::jlimit (0.0f, 1.0f, x);

        if (has[slotSlope])
            put (slotSlope, unit.slope.getNextValue());
        if (has[slotGain])
        {
            // The gain is written first. For 18 dB on an RBJ shape with a slope slot, the slope
            // becomes slope / (1 + 1.12 × 6 / 12) = slope / 1.56.
            const float gain = unit.gain.getNextValue();
            put (slotGain, gain);
            // Steep RBJ shelves above 12 dB get a gentler slope, so they do not overshoot.
            if (rbj && mode != 7 && std::abs (gain) > 12.0f && has[slotSlope])
                put (slotSlope, unit.slope.getCurrentValue() / (1.0 + 1.12 * (std::abs (gain) - 12.0) / 12.0));
        }
        if (has[slotRolloff])
            put (slotRolloff, unit.rolloff.getNextValue());
        if (has[slotStopband])
        {
            const float stop = unit.stopband.getNextValue();
            // For modes above 4 in the Chebyshev II family, the stopband control is ignored and
            // 0.1 is written.
            put (slotStopband, mode > 4 && family == Dsp::familyChebyshevII ? 0.1 : (double) stop);
        }
        if (has[slotRipple])
        {
            const float ripple = unit.ripple.getNextValue();
            // For modes above 4, the ripple control is ignored and 0.01 is written.
            put (slotRipple, mode > 4 ? 0.01 : (double) ripple);
        }
        if (has[slotBandwidth])
        {
            const double w = unit.bandwidth.getNextValue();
            // RBJ bandwidth is cubic in w, from 0.063 at w = 0 to 16 at w = 1. Other families use
            // the corner's 20 Hz curve with x scaled by w^0.2, so w = 1 matches the corner and w =
            // 0 gives 20.
            put (slotBandwidth, rbj ? 0.063 + 15.937 * w * w * w
                                    : 20.0 * fastExp (lnRange * x * (float) std::pow (w, 0.2)));
        }
        if (has[slotQ])
            put (slotQ, unit.qUnits.getNextValue());

        // The corner is capped at topFrequency; at 32 kHz that cap is 14.4 kHz.
        put (slotFrequency, juce::jmin (topFrequency, (double) (20.0f * fastExp (lnRange * x))));

        design->setParameters (p);
        design->processSamples (1, channel);

        float y = *holder.channel;
        // Samples past ±1 are compressed, not clipped; y = 3 becomes 3 / (1 + 1) = 1.5.
        if (std::abs (y) > 1.0f)
            y = y / (1.0f + 0.5f * (std::abs (y) - 1.0f));
        b.buffer[i] = y;
    }

    // The response is flagged as changed only when an envelope moved the corner during the block.
    if (curveEnvelope || b.ahdsr)
        unit.responseChanged = true;
    holder.publish();
}

//==============================================================================
void DataManager::renderFilterFx (int s)
{
    FilterBlock b (*this, s);
    auto& fx = b.unit.fx;
    // The mode picks one of eight outputs formed from the four stages and the input.
    fx.outputTap = juce::jlimit (0, 7, (int) b.unit.mode);
    double q = b.unit.qNormalised.getCurrentValue();
    fx.resonance = q;
    // Before the loop this uses the coefficient left from the previous block. Inside the loop it
    // is recomputed after each new coefficient, which is capped at 0.99, so 1 − coefficient never
    // drops below 0.01.
    fx.feedback = q + q / (1.0 - fx.coefficient);
    float cutoff = b.unit.cutoff.getCurrentValue();
    auto& st = fx.stages;

    for (int i = 0; i < b.n; ++i)
    {
        // The modulation, cutoff and Q step on even samples only, so controls update every second
        // sample.
        if ((i & 1) == 0)
        {
            runModulationStep (s, i, filterStage);
            cutoff = b.unit.cutoff.getNextValue();
            q = b.unit.qNormalised.getNextValue();
            fx.resonance = q;
            fx.feedback = q + q / (1.0 - fx.coefficient);
        }
        if (b.retriggered (i))
            fx.clear();

        // v runs from 0.3 to 1 and the coefficient is v⁶: position 0 gives about 0.00073, and
        // position 1 gives 1, capped to 0.99.
        const float v = 0.3f + 0.7f * b.position (cutoff, i);
        const float v2 = v * v;
        fx.coefficient = (double) juce::jmin (v2 * v2 * v2, 0.99f);
        fx.feedback = q + q / (1.0 - fx.coefficient);

        const double f = fx.coefficient, in = b.buffer[i];
        // Four one-pole stages run in series; the first also takes the feedback-scaled difference
        // of stages 0 and 1.
        st[0] = st[0] + f * ((in - st[0]) + fx.feedback * (st[0] - st[1]));
        st[1] = st[1] + f * (st[0] - st[1]);
        st[2] = st[2] + f * (st[1] - st[2]);
        st[3] = st[3] + f * (st[2] - st[3]);

        double out;
        switch (fx.outputTap)
        {
            case 0:  out = st[1]; break;
            case 1:  out = st[3]; break;
            case 2:  out = in - st[3]; break;
            case 3:  out = in - st[1]; break;
            case 4:  out = st[0] - st[3]; break;
            case 5:  out = st[0] - st[1]; break;
            case 6:  out = st[0] - st[1] + in; break;
            default: out = st[0] - st[3] + in; break;
        }
        b.buffer[i] = (float) out;
    }
}

//==============================================================================
void DataManager::renderFilterLadder (int s)
{
    struct LadderTuning { float resonanceScale, lowest, highest; };
    // Each ladder model gets its own resonance scale and cutoff range, indexed by the clamped
    // mode.
    static constexpr LadderTuning tunings[LadderModelSet::kCount] = {
        { 0.5f, 50.0f, 15000.0f }, { 3.0f, 100.0f, 10000.0f }, { 1.0f, 50.0f, 8000.0f }, { 1.0f, 50.0f, 15000.0f },
        { 0.25f, 50.0f, 15000.0f }, { 4.0f, 100.0f, 10000.0f }, { 1.0f, 200.0f, 18500.0f },
    };

    FilterBlock b (*this, s);
    // The table has seven entries, and the mode is clamped to the model count before indexing.
    const int k = juce::jlimit (0, LadderModelSet::kCount - 1, (int) b.unit.mode);
    auto& model = b.unit.ladders[k];
    const auto& t = tunings[k];
    model.sampleRate = (float) b.rate;
    // The model's highest cutoff, kept below Nyquist at low rates (a model tuned past it blows up).
    const float top = juce::jmin (t.highest, (float) (0.45 * b.rate));
    float cutoff = b.unit.cutoff.getCurrentValue();
    float q = b.unit.qNormalised.getCurrentValue();

    for (int i = 0; i < b.n; ++i)
    {
        if ((i & 1) == 0)
        {
            runModulationStep (s, i, filterStage);
            cutoff = b.unit.cutoff.getNextValue();
            q = b.unit.qNormalised.getNextValue();
        }
        if (b.retriggered (i))
            model.reset();

        const float x = b.position (cutoff, i);
        model.setResonance (q * t.resonanceScale);
        // The cutoff is mapped into the model's range and then capped below Nyquist. For model 0
        // at x = 0.5 that is about 866 Hz.
        model.setCutoff (juce::jmin (top, exponentialMap (t.lowest, t.highest, x)));
        float sample = b.buffer[i];
        // Model 6 gets its input scaled by 0.38, and model 1's output is negated below.
        if (k == 6)
            sample *= 0.38f;
        model.process (&sample, 1);
        b.buffer[i] = k == 1 ? -sample : sample;
    }
}

//==============================================================================
void DataManager::renderFilterFormant (int s)
{
    FilterBlock b (*this, s);
    auto& formant = b.unit.formant;
    const int type = juce::jlimit (0, FormantFilter::kTypes - 1, (int) b.unit.mode);
    float cutoff = b.unit.cutoff.getCurrentValue();
    // The Q control is read here as the formant filter's mix argument.
    float mix = b.unit.qNormalised.getCurrentValue();

    // The filter runs at 44.1 kHz: at any other rate the block is read at that rate into the
    // unit's block, filtered there and stretched back. The reader keeps its history from the
    // previous block, so a block does not start from silence.
    const bool resampled = b.rate != 44100.0;
    auto& work = b.unit.formantBlock;
    int count = b.n;
    float* samples = b.buffer;
    if (resampled)
    {
        // This is the number of 44.1 kHz samples covering the block; 512 samples at 48 kHz give
        // 470. The count is capped at the work block's size.
        count = juce::jmin ((int) ((double) b.n * 44100.0 / b.rate), (int) work.size());
        if (count <= 0)
            return;
        // The reader reads the block at the rate ratio b.rate / 44100 into the work block.
        b.unit.formantReader.process (b.rate / 44100.0, b.buffer, work.data(), count, b.n, 0);
        samples = work.data();
    }

    for (int j = 0; j < count; ++j)
    {
        // Sources are read at the block's own index; below 44.1 kHz the 44.1 kHz samples
        // outnumber the block's, and those past its end read its last sample (the lanes and
        // envelopes hold nothing further).
        const int i = juce::jmin (j, b.n - 1);
        if ((j & 1) == 0)
        {
            runModulationStep (s, i, filterStage);
            cutoff = b.unit.cutoff.getNextValue();
            mix = b.unit.qNormalised.getNextValue();
        }
        if (b.retriggered (i))
            formant.clear();
        const float x = b.position (cutoff, i);
        // Each sample is filtered in place, at the position the cutoff and envelope give for this
        // block index.
        formant.process (samples + j, x, samples + j, type, mix);
    }

    if (! resampled)
        return;

    const float* t = work.data();
    for (int k = 0; k < b.n; ++k)
    {
        // p is output sample k's position in the 44.1 kHz block; at 48 kHz, k = 100 gives p =
        // 91.875.
        const double p = (double) k * 44100.0 / b.rate;
        double out;
        // The curved branch reads t[j − 1] and t[j + 1]. Keeping p strictly between 0.5 and count
        // − 1.5 keeps j in 1..count − 2, so the ends fall back to linear interpolation or the end
        // samples.
        if (p <= 0.5 || p >= count - 1.5)
        {
            if (p <= 0.0)
                out = t[0];
            else if (p < count - 1)
            {
                const int j = (int) p;
                out = t[j] + (p - j) * (t[j + 1] - t[j]);
            }
            else
                out = t[count - 1];
        }
        else
        {
            // j is the nearest sample and u2 = 2(p − j) lies in −1..1. c and a are the midpoints
            // toward the previous and next samples.
            const int j = (int) (p + 0.5);
            const double u2 = 2.0 * (p - j);
            const double a = (t[j] + t[j + 1]) * 0.5, c = (t[j] + t[j - 1]) * 0.5;
            if (u2 <= -1.0)
                out = c;
            else if (u2 >= 1.0)
                out = a;
            else
            {
                // The blend gives t[j] at u2 = 0, a at u2 = 1 and c at u2 = −1, so it is
                // continuous with the neighbouring segments.
                const double u = t[j] - (c - t[j]) * u2, w = t[j] + (a - t[j]) * u2;
                out = ((w - u) * u2 + w + u) * 0.5;
            }
        }
        b.buffer[k] = (float) out;
    }
}

//==============================================================================
void DataManager::renderFilterVa (int s)
{
    FilterBlock b (*this, s);
    auto& unit = b.unit;
    // A mode outside 0..13 falls back to mode 0.
    const int mode = unit.mode >= 0 && unit.mode <= 13 ? (int) unit.mode : 0;

    // Model and response code by mode: SEM 0..4, Korg-35 5..6, diode ladder 7, Moog ladder 8..13.
    static constexpr uint32_t codes[14] = { 2, 3, 4, 5, 5, 2, 3, 6, 2, 6, 3, 7, 4, 8 };
    // Each model keeps its own state, so switching models does not carry filter memory across.
    CFilter* model = mode <= 4 ? static_cast<CFilter*> (&unit.sem)
                   : mode <= 6 ? static_cast<CFilter*> (&unit.korg35)
                   : mode == 7 ? static_cast<CFilter*> (&unit.diodeLadder)
                               : static_cast<CFilter*> (&unit.moogLadder);
    model->filterType = codes[mode];
    // Only modes 3 and 4 set the auxiliary control, to 0 and 1 respectively.
    if (mode == 3 || mode == 4)
        model->auxControl = mode == 3 ? 0.0 : 1.0;
    // Nonlinear processing is switched on only for a saturation above 1.
    model->nonLinearProcessing = unit.saturation > 1.0f ? 1u : 0u;
    model->saturation = unit.saturation;
    // The sample rate is pushed to the model only when it differs from the model's own.
    if (model->sampleRate != b.rate)
        model->setSampleRate (b.rate);

    // Q maps cubically onto 1..10; q = 0.5 gives 1 + 9 × 0.125 = 2.125.
    const auto qControl = [] (float q) { return 1.0 + 9.0 * (double) q * q * q; };
    float cutoff = unit.cutoff.getCurrentValue();
    model->qControl = qControl (unit.qNormalised.getCurrentValue());

    for (int i = 0; i < b.n; ++i)
    {
        if ((i & 1) == 0)
        {
            runModulationStep (s, i, filterStage);
            cutoff = unit.cutoff.getNextValue();
            model->qControl = qControl (unit.qNormalised.getNextValue());
        }
        if (b.retriggered (i))
            model->reset();
        // The cutoff maps exponentially onto 30 Hz..18.5 kHz; x = 0.5 gives about 745 Hz.
        model->cutoffControl = exponentialMap (30.0f, 18500.0f, b.position (cutoff, i));
        // Coefficients are recomputed every sample because the envelope can move the cutoff on
        // every sample.
        model->updateCoefficients();
        b.buffer[i] = (float) model->process ((double) b.buffer[i]);
    }
}

//==============================================================================
void DataManager::renderFilterFastSvf (int s)
{
    using Type = juce::dsp::StateVariableTPTFilterType;
    FilterBlock b (*this, s);
    auto& unit = b.unit;
    // Modes pair up: 0–1 lowpass, 2–3 highpass, 4–5 bandpass.
    const int mode = juce::jlimit (0, 5, (int) unit.mode);
    const Type type = mode <= 1 ? Type::lowpass : (mode <= 3 ? Type::highpass : Type::bandpass);
    // Odd modes run two identical sections in series for a steeper slope.
    const int sections = (mode & 1) != 0 ? 2 : 1;
    for (int k = 0; k < sections; ++k)
        if (unit.svf[k].getType() != type)
            unit.svf[k].setType (type);

    // Each section's corner is taken at the section's own (prepared) rate, kept below Nyquist.
    const double top = 0.45 * unit.getSampleRate();
    const float lnRange = std::log (925.0f);
    float cutoff = unit.cutoff.getCurrentValue();

    for (int i = 0; i < b.n; ++i)
    {
        if ((i & 1) == 0)
        {
            runModulationStep (s, i, filterStage);
            cutoff = unit.cutoff.getNextValue();
            const float q = unit.qNormalised.getNextValue();
            // Resonance is 10·q³, with a floor of 0.01; q = 1 gives 10.
            const double resonance = juce::jmax (10.0 * (double) q * q * q, 0.01);
            for (int k = 0; k < sections; ++k)
                unit.svf[k].setResonance (resonance);
        }
        if (b.retriggered (i))
            for (int k = 0; k < sections; ++k)
                unit.svf[k].reset();

        const float x = b.position (cutoff, i);
        // x = 1 gives 18.5 kHz, capped at 0.45 of the sections' prepared rate.
        const double hz = juce::jmin (top, (double) (float) (20.0 * std::exp ((double) lnRange * x)));
        double y = b.buffer[i];
        // Both sections share the corner, and each section's output feeds the next.
        for (int k = 0; k < sections; ++k)
        {
            unit.svf[k].setCutoffFrequency (hz);
            y = unit.svf[k].processSample (0, y);
        }
        b.buffer[i] = (float) y;
    }
}
