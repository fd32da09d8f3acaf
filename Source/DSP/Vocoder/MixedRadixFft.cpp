/*
 * Plans and runs complex FFTs of any length, plus the split step that turns an n-point complex
 * transform into a 2n-point real one and back. prepare factorises the length and then does one of
 * two things. For powers of two from 64 up, it borrows process-wide rotation tables for the
 * vectorised kernels. For other lengths, it builds a twiddle table for a recursive mixed-radix
 * path with butterflies for radix 2, 3, 4 and a generic one for larger radices. perform and the
 * real wrappers require a successful prepare, which sets size last and allocates every buffer they
 * use. The free functions at the end build a throwaway plan per call.
 */
#include "DSP/Vocoder/MixedRadixFft.h"
#include "DSP/Blocks/Pi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>

namespace
{

// Subtracting one clears the lowest set bit, so the AND is zero only for a single bit: 64 & 63 =
// 0, while 96 & 95 = 64.
bool isPowerOfTwo (int n) noexcept { return n > 0 && (n & (n - 1)) == 0; }
}

//==============================================================================
// Rotation tables of the vectorised passes, made once per length for the whole process, so a
// transform on the audio thread only reads them: no work storage or rotation is made per call.
struct MixedRadixFft::FastTables
{
    // Radix-4 passes run while length >= 4, quartering length and quadrupling stride. n = 64 gives
    // three passes ending at 1; n = 128 gives three ending at 2, which adds one radix-2 pass.
    explicit FastTables (int n)
    {
        FftKernel::Plan p {};
        p.n = n;
        const int quarter = n / 4;

        int length = n, stride = 1, stages = 0;
        for (; length >= 4; length /= 4, stride *= 4)
            ++stages;
        const bool radix2 = length == 2;

        // One block holds six quarter-length rotation arrays per radix-4 pass plus the two split
        // arrays of n/2 + 1 entries; n = 64 needs 3 × 6 × 16 + 2 × 33 = 354 floats. The plan's
        // pointers aim into it, so it must not be resized afterwards.
        values.assign ((size_t) (stages * 6 * quarter + 2 * (n / 2 + 1)), 0.0f);
        float* next = values.data();

        length = n;
        stride = 1;
        for (int k = 0; k < stages; ++k, length /= 4, stride *= 4)
        {
            auto& s = p.stages[k];
            s.length = length;
            s.stride = stride;
            float* w[6];
            for (auto& table : w)
            {
                table = next;
                next += quarter;
            }
            for (int j = 0; j < quarter; ++j)
            {
                // j / stride recovers p from j = stride × p + q; e.g. stride 4 and j = 9 give p =
                // 2, so every q of one p shares a rotation.
                const double angle = -2.0 * kPi * (double) (j / stride) / (double) length;
                for (int r = 1; r <= 3; ++r)
                {
                    w[2 * (r - 1)][j] = (float) std::cos (r * angle);
                    w[2 * (r - 1) + 1][j] = (float) std::sin (r * angle);
                }
            }
            s.w1r = w[0]; s.w1i = w[1]; s.w2r = w[2]; s.w2i = w[3]; s.w3r = w[4]; s.w3i = w[5];
        }
        p.stageCount = stages;
        if (radix2)
        {
            auto& s = p.stages[p.stageCount++];
            s.length = 2;
            // The radix-2 pass keeps the null rotation pointers of the zero-initialised plan.
            s.stride = n / 2;
        }

        float* c = next;
        float* t = next + n / 2 + 1;
        for (int k = 0; k <= n / 2; ++k)
        {
            const double angle = kPi * (double) k / (double) n;
            c[k] = (float) std::cos (angle);
            t[k] = (float) -std::sin (angle);
        }
        p.splitCos = c;
        p.splitSin = t;
        // Copied once all pointers are set; the pointers stay valid while this object lives.
        plan = p;
    }

    std::vector<float> values;
    FftKernel::Plan plan {};
};

// Tables are made once per length and kept in the map for the rest of the process. The lock
// serialises lookups across threads and instances, and each caller holds a shared reference so the
// pointers in its plan copy stay valid.
std::shared_ptr<const MixedRadixFft::FastTables> MixedRadixFft::fastTablesFor (int n)
{
    if (! isPowerOfTwo (n) || n < FftKernel::kMinPoints)
        return nullptr;
    static std::mutex lock;
    static std::map<int, std::shared_ptr<const FastTables>> made;
    const std::lock_guard<std::mutex> hold (lock);
    // operator[] inserts an empty entry on first use, which the next line fills.
    auto& entry = made[n];
    if (entry == nullptr)
        entry = std::make_shared<const FastTables> (n);
    return entry;
}

// Produces radices whose product is |n|, arranged as a palindrome of square roots around the
// square-free remainder. For 120: no 16 and no odd square; 120 > 4 and divisible by 4 gives square
// 2; 30 then splits into 2, 3, 5, so out is 2, 2, 3, 5, 2. n must be non-zero, and prepare rejects
// zero before calling.
int MixedRadixFft::factorise (int n, int* out, int capacity)
{
    int m = std::abs (n);
    int squares[64];
    int squareCount = 0;
    int others[64];
    int otherCount = 0;

    // Each factor of 16 counts as a square of 4 and contributes two radix-4 entries.
    while (m % 16 == 0)
    {
        squares[squareCount++] = 4;
        m /= 16;
    }

    for (int j = 3; (long long) j * j <= m; j += 2)
        while (m % (j * j) == 0)
        {
            squares[squareCount++] = j;
            m /= j * j;
        }

    // A leftover of 2, 3 or 4 becomes a single radix; a leftover of 1 adds nothing.
    if (m <= 4)
    {
        if (m != 1)
            others[otherCount++] = m;
    }
    else
    {
        // Once the 16s are gone, at most 8 divides m, so taking one square of 2 leaves m
        // square-free; the loop below then divides each prime exactly once.
        if (m % 4 == 0)
        {
            squares[squareCount++] = 2;
            m /= 4;
        }

        for (int j = 2; j <= m; j = (j == 2 ? 3 : j + 2))
            if (m % j == 0)
            {
                others[otherCount++] = j;
                m /= j;
            }
    }

    const int total = 2 * squareCount + otherCount;
    // Returns -1 without writing to out when the radices would exceed either limit.
    if (total > kMaxFactors || total > capacity)
        return -1;

    int k = 0;
    for (int i = 0; i < squareCount; ++i)
        out[k++] = squares[i];
    for (int i = 0; i < otherCount; ++i)
        out[k++] = others[i];
    // The squares repeat in reverse order, e.g. 48 gives 4, 3, 4.
    for (int i = squareCount; --i >= 0;)
        out[k++] = squares[i];
    return k;
}

// Resetting size, fastTables and factorCount first means any failed return leaves the object
// reporting notPrepared.
MixedRadixFft::Result MixedRadixFft::prepare (int n)
{
    size = 0;
    fastTables = nullptr;
    factorCount = 0;

    if (n == 0)
        return Result::zeroParameter;

    // A negative length is treated as its magnitude.
    n = std::abs (n);
    const int count = factorise (n, factors, kMaxFactors);
    if (count < 0)
        return Result::tooManyFactors;

    // The order of the radices does not change the result: run pairs of 2 as one radix-4 pass,
    // the 4s first, then the rest.
    {
        int twos = 0, fours = 0, others[kMaxFactors] {}, otherCount = 0;
        for (int i = 0; i < count; ++i)
        {
            if (factors[i] == 2)
                ++twos;
            else if (factors[i] == 4)
                ++fours;
            else
                others[otherCount++] = factors[i];
        }
        // Pairs of 2 merge into 4 so that at most one radix-2 pass remains; 2, 2, 3, 5, 2 becomes
        // 4, 2, 3, 5.
        fours += twos / 2;
        twos %= 2;

        int k = 0;
        for (int i = 0; i < fours; ++i)
            factors[k++] = 4;
        for (int i = 0; i < twos; ++i)
            factors[k++] = 2;
        for (int i = 0; i < otherCount; ++i)
            factors[k++] = others[i];
        factorCount = k;
    }

    int m = n;
    int largest = 1;
    for (int i = 0; i < factorCount; ++i)
    {
        m /= factors[i];
        // remaining[i] is the sub-transform length below stage i. For 4, 2, 3, 5 over 120 this is
        // 30, 15, 5, 1, and the final 1 marks the leaf stage in work.
        remaining[i] = m;
        // The largest radix sets the scratch size for the generic butterfly.
        largest = std::max (largest, factors[i]);
    }

    fastTables = fastTablesFor (n);
    // The kernel path reads its own tables, so the full length-n rotation table is built only for
    // the recursive path.
    twiddles.assign (fastTables != nullptr ? 0 : (size_t) n, {});
    for (int k = 0; k < (int) twiddles.size(); ++k)
    {
        const double phase = -2.0 * kPi * (double) k / (double) n;
        twiddles[(size_t) k] = Complex ((float) std::cos (phase), (float) std::sin (phase));
    }

    // Built on both paths, because realSplit reads these whichever complex path is in use.
    splitTwiddles.resize ((size_t) (n / 2 + 1));
    for (int k = 0; k <= n / 2; ++k)
    {
        const double angle = kPi * (double) k / (double) n;
        splitTwiddles[(size_t) k] = Complex ((float) std::cos (angle), (float) -std::sin (angle));
    }

    if (fastTables != nullptr)
    {
        fastPlan = fastTables->plan;
        // four arrays of n + 1 floats, each start kept 64-byte aligned
        const size_t stride = ((size_t) n + 1 + 15) & ~(size_t) 15;
        // The extra 16 floats leave room to advance base by up to 15 floats to the next 64-byte
        // boundary.
        fastWorkStore.assign (4 * stride + 16, 0.0f);
        auto* base = fastWorkStore.data();
        while (((uintptr_t) base & 63) != 0)
            ++base;
        fastWork.re[0] = base;
        fastWork.im[0] = base + stride;
        fastWork.re[1] = base + 2 * stride;
        fastWork.im[1] = base + 3 * stride;
        input.clear();
        output.clear();
    }
    else
    {
        input.assign ((size_t) n, {});
        output.assign ((size_t) n, {});
    }
    scratch.assign ((size_t) largest, {});
    // Set last, so perform treats the plan as ready only after every table is in place.
    size = n;
    return Result::ok;
}

//==============================================================================
// Recursive decimation in time: each stage splits its points into p interleaved sub-sequences,
// transforms them, then combines them with one radix-p butterfly pass.
void MixedRadixFft::work (Complex* out, const Complex* in, size_t stride, int stage, bool inverse) noexcept
{
    // out holds p blocks of m points, and sub-transform q reads every p-th input starting at q.
    // stride equals n / (p × m), so k × stride below picks the right rotation from the length-n
    // table.
    const int p = factors[stage];
    const int m = remaining[stage];

    // At the leaf each block is one point, so the inputs are copied straight in before the
    // butterfly.
    if (m == 1)
    {
        for (int q = 0; q < p; ++q)
            out[q] = in[(size_t) q * stride];
    }
    else
    {
        for (int q = 0; q < p; ++q)
            work (out + (size_t) q * (size_t) m, in + (size_t) q * stride, stride * (size_t) p, stage + 1, inverse);
    }

    // The butterfly combines the p finished sub-transforms in place in out.
    switch (p)
    {
        case 2:  radix2 (out, stride, m, inverse); break;
        case 3:  radix3 (out, stride, m, inverse); break;
        case 4:  radix4 (out, stride, m, inverse); break;
        default: radixGeneric (out, stride, m, p, inverse); break;
    }
}

namespace
{
// The inverse takes the conjugate of the same forward table entry, turning e^-i into e^+i.
inline std::complex<float> twiddle (const std::vector<std::complex<float>>& table, size_t index, bool inverse) noexcept
{
    const auto w = table[index];
    return inverse ? std::conj (w) : w;
}

// Plain complex product, written out with no special handling of inf or NaN.
inline std::complex<float> mul (std::complex<float> a, std::complex<float> b) noexcept
{
    return { a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real() };
}
} // namespace

void MixedRadixFft::radix2 (Complex* out, size_t stride, int m, bool inverse) noexcept
{
    for (int k = 0; k < m; ++k)
    {
        // t is the rotated odd half; out[k] and out[k + m] receive the sum and the difference.
        const Complex t = mul (out[k + m], twiddle (twiddles, (size_t) k * stride, inverse));
        out[k + m] = out[k] - t;
        out[k] += t;
    }
}

void MixedRadixFft::radix3 (Complex* out, size_t stride, int m, bool inverse) noexcept
{
    // sin 120° with the sign of the transform direction; base below applies cos 120° = -1/2.
    const float sin120 = inverse ? 0.8660254037844386f : -0.8660254037844386f;

    for (int k = 0; k < m; ++k)
    {
        const Complex s1 = mul (out[k + m], twiddle (twiddles, (size_t) k * stride, inverse));
        const Complex s2 = mul (out[k + 2 * m], twiddle (twiddles, (size_t) (2 * k) * stride, inverse));
        const Complex sum = s1 + s2;
        const Complex diff = (s1 - s2) * sin120;
        const Complex base = out[k] - sum * 0.5f;
        out[k] += sum;
        // Adding and subtracting i × diff to base gives the second and third outputs.
        out[k + m] = Complex (base.real() - diff.imag(), base.imag() + diff.real());
        out[k + 2 * m] = Complex (base.real() + diff.imag(), base.imag() - diff.real());
    }
}

void MixedRadixFft::radix4 (Complex* out, size_t stride, int m, bool inverse) noexcept
{
    for (int k = 0; k < m; ++k)
    {
        const Complex s0 = mul (out[k + m], twiddle (twiddles, (size_t) k * stride, inverse));
        const Complex s1 = mul (out[k + 2 * m], twiddle (twiddles, (size_t) (2 * k) * stride, inverse));
        const Complex s2 = mul (out[k + 3 * m], twiddle (twiddles, (size_t) (3 * k) * stride, inverse));

        // s0, s1 and s2 are the rotated inputs from blocks 1, 2 and 3 respectively.
        const Complex s5 = out[k] - s1;
        const Complex x0 = out[k] + s1;
        const Complex s3 = s0 + s2;
        const Complex s4 = s0 - s2;

        out[k + 2 * m] = x0 - s3;
        out[k] = x0 + s3;

        // Outputs 1 and 3 take s5 ∓ i s4 on the forward transform and s5 ± i s4 on the inverse,
        // the radix-4 multiplication by -i or +i.
        if (inverse)
        {
            out[k + m]     = Complex (s5.real() - s4.imag(), s5.imag() + s4.real());
            out[k + 3 * m] = Complex (s5.real() + s4.imag(), s5.imag() - s4.real());
        }
        else
        {
            out[k + m]     = Complex (s5.real() + s4.imag(), s5.imag() - s4.real());
            out[k + 3 * m] = Complex (s5.real() - s4.imag(), s5.imag() + s4.real());
        }
    }
}

void MixedRadixFft::radixGeneric (Complex* out, size_t stride, int m, int p, bool inverse) noexcept
{
    const size_t n = (size_t) size;

    for (int u = 0; u < m; ++u)
    {
        // Copying the p inputs first lets the outputs overwrite the same slots of out.
        for (int q = 0; q < p; ++q)
            scratch[(size_t) q] = out[u + q * m];

        for (int q1 = 0; q1 < p; ++q1)
        {
            const size_t k = (size_t) (u + q1 * m);
            Complex acc = scratch[0];
            size_t index = 0;

            for (int q = 1; q < p; ++q)
            {
                // index accumulates q × k × stride modulo n. With n = 120, stride 24 and k = 3 it
                // steps by 72 through 72, 24, 96, 48 for q = 1..4. Each butterfly costs p squared
                // products.
                index += stride * k;
                index %= n;
                acc += mul (scratch[(size_t) q], twiddle (twiddles, index, inverse));
            }

            out[k] = acc;
        }
    }
}

//==============================================================================
MixedRadixFft::Result MixedRadixFft::perform (float* a, float* b, int isn) noexcept
{
    // isn carries both the direction and the element stride: negative is forward, positive is
    // inverse scaled by 1 / size, and |isn| is the spacing between successive values in a and in
    // b.
    if (isn == 0)
        return Result::zeroParameter;
    if (size <= 0)
        return Result::notPrepared;
    // A single point is its own transform, so the data is left as is.
    if (size == 1)
        return Result::ok;

    const size_t s = (size_t) std::abs (isn);
    const bool inverse = isn > 0;

    if (usesKernels())
    {
        const float scale = inverse ? 1.0f / (float) size : 1.0f;
        // Real and imaginary parts interleaved at stride 2 go straight to the in-place kernel; any
        // other layout is gathered into work pair 0.
        if (s == 2 && b == a + 1)
        {
            kernels->interleaved (fastPlan, fastWork, a, inverse, scale);
            return Result::ok;
        }
        for (size_t k = 0; k < (size_t) size; ++k)
        {
            fastWork.re[0][k] = a[k * s];
            fastWork.im[0][k] = b[k * s];
        }
        // The result may sit in either work pair; r selects the one to read.
        const int r = kernels->passes (fastPlan, fastWork, inverse);
        for (size_t k = 0; k < (size_t) size; ++k)
        {
            a[k * s] = fastWork.re[r][k] * scale;
            b[k * s] = fastWork.im[r][k] * scale;
        }
        return Result::ok;
    }

    for (size_t k = 0; k < (size_t) size; ++k)
        input[k] = Complex (a[k * s], b[k * s]);

    // The recursion starts at stage 0 with unit input stride.
    work (output.data(), input.data(), 1, 0, inverse);

    const float scale = inverse ? 1.0f / (float) size : 1.0f;
    for (size_t k = 0; k < (size_t) size; ++k)
    {
        a[k * s] = output[k].real() * scale;
        b[k * s] = output[k].imag() * scale;
    }

    return Result::ok;
}

namespace
{
// One step of the split for the pair of points k and n - k; c and t are the rotation at angle k pi / n.
inline void splitStep (float* a, float* b, size_t s, int n, int k, float c, float t) noexcept
{
    // All four values are read before any write, so the pair updates in place. At k = n/2 with
    // even n, lo equals hi, and the lo writes, done second, are the ones kept.
    const size_t lo = (size_t) k * s;
    const size_t hi = (size_t) (n - k) * s;
    const float u = a[lo], v = a[hi], w = b[lo], x = b[hi];

    const float p = w + x;
    const float q = p * t - (u - v) * c;
    const float r = w - x;
    b[hi] = (q - r) * 0.5f;
    b[lo] = (q + r) * 0.5f;

    const float pp = p * c + (u - v) * t;
    a[hi] = (u + v - pp) * 0.5f;
    a[lo] = (u + v + pp) * 0.5f;
}
} // namespace

MixedRadixFft::Result MixedRadixFft::realSplit (float* a, float* b, int isn) const noexcept
{
    if (isn == 0)
        return Result::zeroParameter;
    if (size <= 0)
        return Result::notPrepared;

    const size_t s = (size_t) std::abs (isn);
    const int n = size;

    // On the forward transform, bin 0 is copied to slot n so that the pair (0, n) yields both end
    // bins; the arrays need n + 1 entries at this stride.
    if (isn < 0)
    {
        a[(size_t) n * s] = a[0];
        b[(size_t) n * s] = b[0];
    }

    // The direction changes only the sign of the cosine; the sine values are shared.
    const float sign = isn < 0 ? 1.0f : -1.0f;
    for (int k = 0; k <= n / 2; ++k)
    {
        const auto w = splitTwiddles[(size_t) k];
        splitStep (a, b, s, n, k, sign * w.real(), w.imag());
    }

    return Result::ok;
}

MixedRadixFft::Result MixedRadixFft::forwardReal (float* frame) noexcept
{
    if (usesKernels())
    {
        kernels->forwardReal (fastPlan, fastWork, frame);
        return Result::ok;
    }
    // Interleaved frame at stride 2 with imaginary parts at frame + 1, so slot n lands at
    // frame[2n] and frame[2n + 1]; hence 2n + 2 floats.
    const auto r = perform (frame, frame + 1, -2);
    // An error from the complex transform is returned without splitting.
    return r == Result::ok ? realSplit (frame, frame + 1, -2) : r;
}

MixedRadixFft::Result MixedRadixFft::inverseReal (float* frame) noexcept
{
    if (usesKernels())
    {
        kernels->inverseReal (fastPlan, fastWork, frame);
        return Result::ok;
    }
    // The inverse runs the steps in reverse: split first, then the scaled inverse complex
    // transform.
    const auto r = realSplit (frame, frame + 1, 2);
    return r == Result::ok ? perform (frame, frame + 1, 2) : r;
}

//==============================================================================
MixedRadixFft::Result mixedRadixFft (float* a, float* b, int n, int isn)
{
    // A plan is built and discarded on each call, so every call allocates; power-of-two lengths
    // from 64 up still reuse the shared tables.
    const int m = std::abs (n);
    // A length of 1 returns before isn is checked.
    if (m == 1)
        return MixedRadixFft::Result::ok;
    if (m == 0 || isn == 0)
    {
        std::fprintf (stderr, "\nerror - zero in fft parameters %d %d %d %d", 1, n, m, isn);
        return MixedRadixFft::Result::zeroParameter;
    }

    MixedRadixFft plan;
    const auto r = plan.prepare (n);
    if (r == MixedRadixFft::Result::tooManyFactors)
        std::fprintf (stderr, "\nerror - fft parameter n has more than 15 factors : %d", n);
    // Prepare errors other than too many factors are returned without a message.
    return r == MixedRadixFft::Result::ok ? plan.perform (a, b, isn) : r;
}

// The same split as realSplit, but with the rotations computed on each call, so it needs no
// prepared plan. n is the complex length, and a and b must hold n + 1 entries at stride |isn|.
MixedRadixFft::Result realFftSplit (float* a, float* b, int n, int isn)
{
    if (n == 0 || isn == 0)
    {
        std::fprintf (stderr, "\nerror - zero in reals parameters : %d : %d ", n, isn);
        return MixedRadixFft::Result::zeroParameter;
    }

    const size_t s = (size_t) std::abs (isn);
    if (isn < 0)
    {
        a[(size_t) n * s] = a[0];
        b[(size_t) n * s] = b[0];
    }

    const float sign = isn < 0 ? 1.0f : -1.0f;
    for (int k = 0; k <= n / 2; ++k)
    {
        const double angle = kPi * (double) k / (double) n;
        splitStep (a, b, s, n, k, sign * (float) std::cos (angle), (float) -std::sin (angle));
    }

    return MixedRadixFft::Result::ok;
}
