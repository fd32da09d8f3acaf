// The FFT kernels for AVX2 with FMA (8 floats a vector), used when the processor has them.

#include "DSP/Vocoder/FftKernel.h"

#if defined (__GNUC__) && ! defined (__clang__) && defined (__x86_64__)
 #pragma GCC push_options
 #pragma GCC target ("avx2,fma")
 #define FFT_LANES 8
 #define FFT_NAMESPACE fftAvx2
 #include "DSP/Vocoder/FftKernelBody.inl"
 #pragma GCC pop_options

const FftKernel::Functions* FftKernel::avx2Functions() noexcept
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
        return &fftAvx2::table;
    return nullptr;
}
#else
const FftKernel::Functions* FftKernel::avx2Functions() noexcept { return nullptr; }
#endif
