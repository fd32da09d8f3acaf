#pragma once

#include "DSP/Ladder/LadderFilterBase.h"

// Huovilainen's non-linear model, run twice per sample.
class HuovilainenMoog final : public LadderFilterBase
{
public:
    explicit HuovilainenMoog (float rate) noexcept;
    void process (float* samples, uint32_t count) noexcept override;
    void setResonance (float r) noexcept override;
    void setCutoff (float c) noexcept override;
    void reset() noexcept override;

    double stage[4] {}, stageTanh[3] {}, delay[6] {};
    double thermal = 0.000025, tune = 0.0, acr = 0.0, resQuad = 0.0;
};

// D'Angelo and Valimaki's improved model, trapezoidal integration of the ladder equations.
class ImprovedMoog final : public LadderFilterBase
{
public:
    explicit ImprovedMoog (float rate) noexcept;
    void process (float* samples, uint32_t count) noexcept override;
    void setResonance (float r) noexcept override;
    void setCutoff (float c) noexcept override;
    void reset() noexcept override;

    double V[4] {}, dV[4] {}, tV[4] {};
    double x = 0.0, g = 0.0, drive = 1.0;
    static constexpr double VT = 0.312;
};

// Krajeski's model with compensated feedback; gRes follows the cutoff only through setResonance.
class KrajeskiMoog final : public LadderFilterBase
{
public:
    explicit KrajeskiMoog (float rate) noexcept;
    void process (float* samples, uint32_t count) noexcept override;
    void setResonance (float r) noexcept override;
    void setCutoff (float c) noexcept override;
    void reset() noexcept override;

    double state[5] {}, delay[5] {};
    double wc = 0.0, g = 0.0, gRes = 0.0, gComp = 1.0, drive = 1.0;
};

// Microtracker-style model: one-pole stages with a rational tanh; the cutoff field holds the coefficient.
class MicrotrackerMoog final : public LadderFilterBase
{
public:
    explicit MicrotrackerMoog (float rate) noexcept;
    void process (float* samples, uint32_t count) noexcept override;
    void setResonance (float r) noexcept override;
    void setCutoff (float c) noexcept override;
    void reset() noexcept override;

    double p0 = 0.0, p1 = 0.0, p2 = 0.0, p3 = 0.0, p32 = 0.0, p33 = 0.0, p34 = 0.0;
};

// The classic music-dsp model; the cutoff field holds 2c/rate and the resonance field a scaled value.
class MusicDSPMoog final : public LadderFilterBase
{
public:
    explicit MusicDSPMoog (float rate) noexcept;
    void process (float* samples, uint32_t count) noexcept override;
    void setResonance (float r) noexcept override;
    void setCutoff (float c) noexcept override;
    void reset() noexcept override;

    double stage[4] {}, delay[4] {};
    double p = 0.0, k = 0.0, t1 = 0.0, t2 = 0.0;
};

// Runge-Kutta simulation of the ladder ODE; the cutoff field holds 2*pi*c.
class RKSimulationMoog final : public LadderFilterBase
{
public:
    explicit RKSimulationMoog (float rate) noexcept;
    void process (float* samples, uint32_t count) noexcept override;
    void setResonance (float r) noexcept override;
    void setCutoff (float c) noexcept override;
    void reset() noexcept override;

    double state[4] {};
    double saturation = 3.0, saturationInv = 1.0 / 3.0;
    int32_t oversampleFactor = 1;
    double stepSize;

private:
    double clip (double v) const noexcept;
    void derivatives (double s, const double* y, double* d) const noexcept;
};

// Stilson's model with a resonance gain table indexed by the pole coefficient.
class StilsonMoog final : public LadderFilterBase
{
public:
    explicit StilsonMoog (float rate) noexcept;
    void process (float* samples, uint32_t count) noexcept override;
    void setResonance (float r) noexcept override;
    void setCutoff (float c) noexcept override;
    void reset() noexcept override;

    double state[4] {};
    double output = 0.0;
    double p = 0.0, Q = 0.0;

    static const float gainTable[199];
};
