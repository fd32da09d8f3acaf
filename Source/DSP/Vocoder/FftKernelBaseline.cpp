// The FFT kernels for the baseline instruction set (4 floats a vector).

#include "DSP/Vocoder/FftKernel.h"

#define FFT_LANES 4
#define FFT_NAMESPACE fftBaseline
#include "DSP/Vocoder/FftKernelBody.inl"

const FftKernel::Functions* FftKernel::baselineFunctions() noexcept { return &fftBaseline::table; }

const FftKernel::Functions& FftKernel::functions() noexcept
{
    static const Functions* const chosen = []
    {
        if (const auto* avx2 = avx2Functions())
            return avx2;
        return baselineFunctions();
    }();
    return *chosen;
}
