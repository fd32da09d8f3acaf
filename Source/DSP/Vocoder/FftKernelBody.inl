// The FFT kernels of FftKernel.h, written once for FFT_LANES floats a vector (4 or 8) and
// compiled by each instruction-set file inside its own namespace FFT_NAMESPACE.
//
// This file includes nothing: the AVX2 build compiles it with AVX2 enabled, and any shared
// inline function it pulled in could be picked by the linker for the baseline build too.
// Everything here has internal linkage.

namespace FFT_NAMESPACE
{
    using FftKernel::Plan;
    using FftKernel::Stage;
    using FftKernel::Work;

    constexpr int V = FFT_LANES;

    typedef float vf __attribute__ ((vector_size (FFT_LANES * 4)));
    typedef float vfu __attribute__ ((vector_size (FFT_LANES * 4), aligned (4), may_alias));

    static inline vf ld (const float* p) { return *(const vfu*) p; }
    static inline void st (float* p, vf v) { *(vfu*) p = v; }
    static inline vf bc (float x) { vf v = {}; return v + x; }

#if FFT_LANES == 8
    static inline vf rev (vf v) { return __builtin_shufflevector (v, v, 7, 6, 5, 4, 3, 2, 1, 0); }
    static inline vf evens (vf a, vf b) { return __builtin_shufflevector (a, b, 0, 2, 4, 6, 8, 10, 12, 14); }
    static inline vf odds (vf a, vf b)  { return __builtin_shufflevector (a, b, 1, 3, 5, 7, 9, 11, 13, 15); }
    static inline vf zipLo (vf a, vf b) { return __builtin_shufflevector (a, b, 0, 8, 1, 9, 2, 10, 3, 11); }
    static inline vf zipHi (vf a, vf b) { return __builtin_shufflevector (a, b, 4, 12, 5, 13, 6, 14, 7, 15); }

    // Four streams k0..k3 of 8 lanes each into 32 values ordered lane-major: k0[0] k1[0] k2[0]
    // k3[0] k0[1] ...
    static inline void transposeStore (float* out, vf k0, vf k1, vf k2, vf k3)
    {
        const vf t0 = __builtin_shufflevector (k0, k1, 0, 8, 1, 9, 4, 12, 5, 13);
        const vf t1 = __builtin_shufflevector (k2, k3, 0, 8, 1, 9, 4, 12, 5, 13);
        const vf t2 = __builtin_shufflevector (k0, k1, 2, 10, 3, 11, 6, 14, 7, 15);
        const vf t3 = __builtin_shufflevector (k2, k3, 2, 10, 3, 11, 6, 14, 7, 15);
        const vf u0 = __builtin_shufflevector (t0, t1, 0, 1, 8, 9, 4, 5, 12, 13);    // lanes 0 | 4
        const vf u1 = __builtin_shufflevector (t0, t1, 2, 3, 10, 11, 6, 7, 14, 15);  // lanes 1 | 5
        const vf u2 = __builtin_shufflevector (t2, t3, 0, 1, 8, 9, 4, 5, 12, 13);    // lanes 2 | 6
        const vf u3 = __builtin_shufflevector (t2, t3, 2, 3, 10, 11, 6, 7, 14, 15);  // lanes 3 | 7
        st (out,      __builtin_shufflevector (u0, u1, 0, 1, 2, 3, 8, 9, 10, 11));
        st (out + 8,  __builtin_shufflevector (u2, u3, 0, 1, 2, 3, 8, 9, 10, 11));
        st (out + 16, __builtin_shufflevector (u0, u1, 4, 5, 6, 7, 12, 13, 14, 15));
        st (out + 24, __builtin_shufflevector (u2, u3, 4, 5, 6, 7, 12, 13, 14, 15));
    }

    // The pass of stride 4: lanes 0-3 belong to one p, lanes 4-7 to the next; the outputs of
    // a p are its four streams of 4 one after another.
    static inline void quadStore (float* out, vf k0, vf k1, vf k2, vf k3)
    {
        st (out,      __builtin_shufflevector (k0, k1, 0, 1, 2, 3, 8, 9, 10, 11));
        st (out + 8,  __builtin_shufflevector (k2, k3, 0, 1, 2, 3, 8, 9, 10, 11));
        st (out + 16, __builtin_shufflevector (k0, k1, 4, 5, 6, 7, 12, 13, 14, 15));
        st (out + 24, __builtin_shufflevector (k2, k3, 4, 5, 6, 7, 12, 13, 14, 15));
    }
#elif FFT_LANES == 4
    static inline vf rev (vf v) { return __builtin_shufflevector (v, v, 3, 2, 1, 0); }
    static inline vf evens (vf a, vf b) { return __builtin_shufflevector (a, b, 0, 2, 4, 6); }
    static inline vf odds (vf a, vf b)  { return __builtin_shufflevector (a, b, 1, 3, 5, 7); }
    static inline vf zipLo (vf a, vf b) { return __builtin_shufflevector (a, b, 0, 4, 1, 5); }
    static inline vf zipHi (vf a, vf b) { return __builtin_shufflevector (a, b, 2, 6, 3, 7); }

    static inline void transposeStore (float* out, vf k0, vf k1, vf k2, vf k3)
    {
        const vf t0 = __builtin_shufflevector (k0, k1, 0, 4, 1, 5);
        const vf t1 = __builtin_shufflevector (k2, k3, 0, 4, 1, 5);
        const vf t2 = __builtin_shufflevector (k0, k1, 2, 6, 3, 7);
        const vf t3 = __builtin_shufflevector (k2, k3, 2, 6, 3, 7);
        st (out,      __builtin_shufflevector (t0, t1, 0, 1, 4, 5));
        st (out + 4,  __builtin_shufflevector (t0, t1, 2, 3, 6, 7));
        st (out + 8,  __builtin_shufflevector (t2, t3, 0, 1, 4, 5));
        st (out + 12, __builtin_shufflevector (t2, t3, 2, 3, 6, 7));
    }
#else
 #error "FFT_LANES must be 4 or 8"
#endif

    // Radix-4 butterfly (forward direction) of the legs a, b, c, d, then the three rotations.
    struct Quad { vf r0, i0, r1, i1, r2, i2, r3, i3; };

    static inline Quad butterfly (vf ar, vf ai, vf br, vf bi, vf cr, vf ci, vf dr, vf di,
                                  vf w1r, vf w1i, vf w2r, vf w2i, vf w3r, vf w3i)
    {
        const vf apcr = ar + cr, apci = ai + ci, amcr = ar - cr, amci = ai - ci;
        const vf bpdr = br + dr, bpdi = bi + di, bmdr = br - dr, bmdi = bi - di;
        const vf t1r = amcr + bmdi, t1i = amci - bmdr;
        const vf t2r = apcr - bpdr, t2i = apci - bpdi;
        const vf t3r = amcr - bmdi, t3i = amci + bmdr;
        Quad q;
        q.r0 = apcr + bpdr;               q.i0 = apci + bpdi;
        q.r1 = t1r * w1r - t1i * w1i;     q.i1 = t1r * w1i + t1i * w1r;
        q.r2 = t2r * w2r - t2i * w2i;     q.i2 = t2r * w2i + t2i * w2r;
        q.r3 = t3r * w3r - t3i * w3i;     q.i3 = t3r * w3i + t3i * w3r;
        return q;
    }

    // One Stockham radix-4 pass: x[j + k m] (j = stride p + q, k = 0..3) into
    // y[q + stride (4 p + k)].
    static void radix4Pass (const Stage& s, int n, const float* xr, const float* xi, float* yr, float* yi)
    {
        const int m = n / 4;
        const int stride = s.stride;

        if (stride >= V)
        {
            for (int j0 = 0; j0 < m; j0 += stride)
            {
                const vf w1r = bc (s.w1r[j0]), w1i = bc (s.w1i[j0]);
                const vf w2r = bc (s.w2r[j0]), w2i = bc (s.w2i[j0]);
                const vf w3r = bc (s.w3r[j0]), w3i = bc (s.w3i[j0]);
                float* outR = yr + 4 * j0;
                float* outI = yi + 4 * j0;
                for (int q = 0; q < stride; q += V)
                {
                    const int j = j0 + q;
                    const Quad y = butterfly (ld (xr + j), ld (xi + j), ld (xr + j + m), ld (xi + j + m),
                                              ld (xr + j + 2 * m), ld (xi + j + 2 * m), ld (xr + j + 3 * m), ld (xi + j + 3 * m),
                                              w1r, w1i, w2r, w2i, w3r, w3i);
                    st (outR + q, y.r0);               st (outI + q, y.i0);
                    st (outR + q + stride, y.r1);      st (outI + q + stride, y.i1);
                    st (outR + q + 2 * stride, y.r2);  st (outI + q + 2 * stride, y.i2);
                    st (outR + q + 3 * stride, y.r3);  st (outI + q + 3 * stride, y.i3);
                }
            }
            return;
        }

        for (int j = 0; j < m; j += V)
        {
            const Quad y = butterfly (ld (xr + j), ld (xi + j), ld (xr + j + m), ld (xi + j + m),
                                      ld (xr + j + 2 * m), ld (xi + j + 2 * m), ld (xr + j + 3 * m), ld (xi + j + 3 * m),
                                      ld (s.w1r + j), ld (s.w1i + j), ld (s.w2r + j), ld (s.w2i + j),
                                      ld (s.w3r + j), ld (s.w3i + j));
#if FFT_LANES == 8
            if (stride == 4)
            {
                quadStore (yr + 4 * j, y.r0, y.r1, y.r2, y.r3);
                quadStore (yi + 4 * j, y.i0, y.i1, y.i2, y.i3);
                continue;
            }
#endif
            // stride 1
            transposeStore (yr + 4 * j, y.r0, y.r1, y.r2, y.r3);
            transposeStore (yi + 4 * j, y.i0, y.i1, y.i2, y.i3);
        }
    }

    // The last pass of an odd power of two: y[q] = x[q] + x[q + n/2], y[q + n/2] = x[q] - x[q + n/2].
    static void radix2Pass (int n, const float* xr, const float* xi, float* yr, float* yi)
    {
        const int h = n / 2;
        for (int q = 0; q < h; q += V)
        {
            const vf ar = ld (xr + q), ai = ld (xi + q), br = ld (xr + q + h), bi = ld (xi + q + h);
            st (yr + q, ar + br);      st (yi + q, ai + bi);
            st (yr + q + h, ar - br);  st (yi + q + h, ai - bi);
        }
    }

    // The inverse runs the forward passes on the swapped pair: swap (FFT (swap (x))) is the
    // unscaled inverse transform, and the swap costs nothing on split arrays.
    static int passes (const Plan& plan, const Work& w, bool inverse)
    {
        float* const* re = inverse ? w.im : w.re;
        float* const* im = inverse ? w.re : w.im;
        int from = 0;
        for (int k = 0; k < plan.stageCount; ++k)
        {
            const Stage& s = plan.stages[k];
            if (s.length == 2)
                radix2Pass (plan.n, re[from], im[from], re[1 - from], im[1 - from]);
            else
                radix4Pass (s, plan.n, re[from], im[from], re[1 - from], im[1 - from]);
            from = 1 - from;
        }
        return from;
    }

    static void deinterleave (const float* data, float* re, float* im, int n)
    {
        for (int k = 0; k < n; k += V)
        {
            const vf a = ld (data + 2 * k), b = ld (data + 2 * k + V);
            st (re + k, evens (a, b));
            st (im + k, odds (a, b));
        }
    }

    static void interleave (const float* re, const float* im, float* data, int n, float scale)
    {
        const vf g = bc (scale);
        for (int k = 0; k < n; k += V)
        {
            const vf r = ld (re + k) * g, i = ld (im + k) * g;
            st (data + 2 * k, zipLo (r, i));
            st (data + 2 * k + V, zipHi (r, i));
        }
    }

    static void interleaved (const Plan& plan, const Work& w, float* data, bool inverse, float scale)
    {
        deinterleave (data, w.re[0], w.im[0], plan.n);
        const int r = passes (plan, w, inverse);
        interleave (w.re[r], w.im[r], data, plan.n, inverse ? scale : 1.0f);
    }

    // The split step between an n-point complex transform of the even and odd samples and the
    // 2n-point real transform; cs = +1 forward, -1 inverse. Pairs k and n - k, k = 0..n/2.
    static inline void splitPair (float* a, float* b, int n, int k, float c, float t)
    {
        const float u = a[k], v = a[n - k], w = b[k], x = b[n - k];
        const float p = w + x;
        const float q = p * t - (u - v) * c;
        const float r = w - x;
        b[n - k] = (q - r) * 0.5f;
        b[k] = (q + r) * 0.5f;
        const float pp = p * c + (u - v) * t;
        a[n - k] = (u + v - pp) * 0.5f;
        a[k] = (u + v + pp) * 0.5f;
    }

    static void realSplit (const Plan& plan, float* a, float* b, float cs)
    {
        const int n = plan.n;
        const float* cosTable = plan.splitCos;
        const float* sinTable = plan.splitSin;
        splitPair (a, b, n, 0, cs * cosTable[0], sinTable[0]);

        // k = 1..n/2 - 1 against n - k = n - 1..n/2 + 1: the two ranges never overlap.
        const int last = n / 2 - 1;
        const vf half = bc (0.5f), sign = bc (cs);
        int k = 1;
        for (; k + V - 1 <= last; k += V)
        {
            const int h = n - k - (V - 1);
            const vf u = ld (a + k), w = ld (b + k), v = rev (ld (a + h)), x = rev (ld (b + h));
            const vf c = ld (cosTable + k) * sign, t = ld (sinTable + k);
            const vf p = w + x, d = u - v, sum = u + v, r = w - x;
            const vf q = p * t - d * c;
            const vf pp = p * c + d * t;
            st (b + k, (q + r) * half);
            st (b + h, rev ((q - r) * half));
            st (a + k, (sum + pp) * half);
            st (a + h, rev ((sum - pp) * half));
        }
        for (; k <= last; ++k)
            splitPair (a, b, n, k, cs * cosTable[k], sinTable[k]);
        splitPair (a, b, n, n / 2, cs * cosTable[n / 2], sinTable[n / 2]);
    }

    static void forwardReal (const Plan& plan, const Work& w, float* frame)
    {
        const int n = plan.n;
        deinterleave (frame, w.re[0], w.im[0], n);
        const int r = passes (plan, w, false);
        float* a = w.re[r];
        float* b = w.im[r];
        a[n] = a[0];
        b[n] = b[0];
        realSplit (plan, a, b, 1.0f);
        interleave (a, b, frame, n, 1.0f);
        frame[2 * n] = a[n];
        frame[2 * n + 1] = b[n];
    }

    static void inverseReal (const Plan& plan, const Work& w, float* frame)
    {
        const int n = plan.n;
        deinterleave (frame, w.re[0], w.im[0], n);
        w.re[0][n] = frame[2 * n];
        w.im[0][n] = frame[2 * n + 1];
        realSplit (plan, w.re[0], w.im[0], -1.0f);
        const int r = passes (plan, w, true);
        interleave (w.re[r], w.im[r], frame, n, 1.0f / (float) n);
    }

    static const FftKernel::Functions table = { passes, interleaved, forwardReal, inverseReal };
}

// Each instruction-set file defines these afresh (a batched build compiles both files in one unit).
#undef FFT_LANES
#undef FFT_NAMESPACE
