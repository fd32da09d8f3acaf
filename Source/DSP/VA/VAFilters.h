#pragma once

#include <cstdint>

// Zero-delay-feedback virtual-analog filters. The owner writes the public controls, calls
// setSampleRate when the rate is known and updateCoefficients after any change, then process
// once per sample. reset clears the signal state only.
class CFilter
{
public:
    enum Type : uint32_t
    {
        lpf1 = 0, hpf1 = 1, lpf2 = 2, hpf2 = 3, bpf2 = 4, bsf2 = 5, lpf4 = 6, hpf4 = 7, bpf4 = 8
    };

    static constexpr double kMinCutoff = 20.0;
    static constexpr double kMaxCutoff = 18500.0;

    virtual double process (double x) noexcept = 0;
    virtual void setSampleRate (double fs) noexcept { sampleRate = fs; }
    virtual void reset() noexcept {}
    virtual void setResonanceControl (double) noexcept {}
    virtual void updateCoefficients() noexcept;

    double cutoffControl = 10000.0;   // Hz
    double qControl = 1.0;            // nominally 1..10
    double auxControl = 0.0;          // band-stop mix (SEM) or passband compensation (ladders)
    uint32_t nonLinearProcessing = 0; // 1 = soft saturation on
    double saturation = 1.0;
    uint32_t filterType = lpf2;
    double sampleRate = 44100.0;
    double cutoff = 10000.0;          // the value in use after limiting
    double Q = 0.707;

protected:
    CFilter() = default;
    ~CFilter() = default;

    // tan(pi * cutoff / rate), the prewarped integrator gain
    double prewarpedGain() const noexcept;
    // The switched soft saturation; the scale differs between the SEM and the ladders.
    double saturate (double u, double scale) const noexcept;
};

class CVAOnePoleFilter final : public CFilter
{
public:
    CVAOnePoleFilter() noexcept;

    double process (double x) noexcept override;
    void reset() noexcept override;
    void updateCoefficients() noexcept override;

    double feedbackOutput() const noexcept { return beta * (z1 + feedback * delta); }

    double alpha = 1.0, beta = 0.0, gamma = 1.0, delta = 0.0, epsilon = 0.0, a0 = 1.0, feedback = 0.0, z1 = 0.0;
};

class CSEMFilter final : public CFilter
{
public:
    CSEMFilter() noexcept;

    double process (double x) noexcept override;
    void reset() noexcept override;
    void setResonanceControl (double q) noexcept override;
    void updateCoefficients() noexcept override;

    double alpha0 = 1.0, alpha = 1.0, rho = 1.0;
    double z11 = 0.0, z12 = 0.0;
};

class CKThreeFiveFilter final : public CFilter
{
public:
    CKThreeFiveFilter() noexcept;

    double process (double x) noexcept override;
    void reset() noexcept override;
    void setResonanceControl (double q) noexcept override;
    void updateCoefficients() noexcept override;

    CVAOnePoleFilter lowPass1, lowPass2, highPass1, highPass2;
    double K = 0.01, alpha0 = 0.0;
};

// Four one-pole sections in series under a resonance loop: the diode and Moog ladders. The
// resonance control 1..10 maps to a loop gain K of 0..maxK.
class CFourPoleLadder : public CFilter
{
public:
    void reset() noexcept override;
    void setResonanceControl (double q) noexcept override;

    CVAOnePoleFilter stage1, stage2, stage3, stage4;
    double K = 0.0, gamma = 0.0;

protected:
    explicit CFourPoleLadder (double maxLoopGain) noexcept;
    ~CFourPoleLadder() = default;

    // Every section's integrator gain.
    void setSectionAlpha (double alpha) noexcept;

private:
    double maxK;
};

class CDiodeLadderFilter final : public CFourPoleLadder
{
public:
    CDiodeLadderFilter() noexcept : CFourPoleLadder (17.0) {}

    double process (double x) noexcept override;
    void updateCoefficients() noexcept override;

    double SG1 = 0.0, SG2 = 0.0, SG3 = 0.0, SG4 = 0.0;
};

class CMoogLadderFilter final : public CFourPoleLadder
{
public:
    CMoogLadderFilter() noexcept : CFourPoleLadder (4.0) {}

    double process (double x) noexcept override;
    void updateCoefficients() noexcept override;

    double alpha0 = 1.0;
    double A = 0.0, B = 0.0, C = 0.0, D = 0.0, E = 0.0;   // output mix weights
};
