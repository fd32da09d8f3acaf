/*
 * A vowel formant filter. blend mixes rows of the vowel table into one 11-coefficient set for the
 * current position. process runs a recursion over the input and the last ten outputs with those
 * coefficients, then mixes the result with the dry input. The coefficients are blended again on
 * every sample, so position and type can change from one sample to the next.
 */
#include "DSP/Effects/FormantFilter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>

// In each row, element 0 scales the input and elements 1 to 10 scale the ten previous outputs.
const double FormantFilter::vowelTable[5][11] = {
    { 3.11044e-06, 8.943665402, -36.83889529, 92.01697887, -154.337906, 181.6233289, -151.8651235, 89.09614114, -35.10298511, 8.388101016, -0.923313471 },   // A
    { 4.36215e-06, 8.90438318, -36.55179099, 91.05750846, -152.422234, 179.1170248, -149.6496211, 87.78352223, -34.60687431, 8.282228154, -0.914150747 },    // E
    { 3.33819e-06, 8.893102966, -36.49532826, 90.96543286, -152.4545478, 179.4835618, -150.315433, 88.43409371, -34.98612086, 8.407803364, -0.932568035 },   // I
    { 1.13572e-06, 8.994734087, -37.2084849, 93.22900521, -156.6929844, 184.596544, -154.3755513, 90.49663749, -35.58964535, 8.478996281, -0.929252233 },    // O
    { 4.09431e-07, 8.997322763, -37.20218544, 93.11385476, -156.2530937, 183.7080141, -153.2631681, 89.59539726, -35.12454591, 8.338655623, -0.910251753 },  // U
};

namespace
{
// the vowel pair of each two-vowel type, from the first vowel named to the second
constexpr int kPairs[10][2] = { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 1, 2 }, { 1, 3 }, { 2, 3 }, { 2, 4 }, { 3, 4 }, { 1, 4 }, { 0, 3 } };
}

FormantFilter::FormantFilter() noexcept
{
    clear();
    lastOutput = 0.0;
    // Each instance gets its own copy of the table, and blend reads from that copy.
    std::memcpy (vowels, vowelTable, sizeof (vowels));
}

void FormantFilter::clear() noexcept
{
    std::fill (std::begin (memory), std::end (memory), 0.0);
}

void FormantFilter::blend (int32_t type, double x) noexcept
{
    // types outside the menu's ten blend over all five vowels
    if (type <= 0 || type >= kTypes)
    {
        const double y = 4.0 * x;
        for (int v = 0; v < 5; ++v)
            vowelWeights[v] = std::min (1.0, std::max (0.0, 1.0 - std::fabs (y - (double) v)));

        for (int j = 0; j < 11; ++j)
        {
            double c = 0.0;
            for (int v = 0; v < 5; ++v)
                c += vowelWeights[v] * vowels[v][j];
            coefficients[j] = c;
        }
        return;
    }

    const int p = kPairs[type][0];
    const int q = kPairs[type][1];
    for (int j = 0; j < 11; ++j)
        coefficients[j] = (1.0 - x) * vowels[p][j] + x * vowels[q][j];
    vowelWeights[p] = 1.0 - x;
    vowelWeights[q] = x;
}

void FormantFilter::process (const float* in, float x, float* out, int32_t type, float mix) noexcept
{
    blend (type, (double) x);

    const double input = *in;
    double s = coefficients[0] * input;
    for (int j = 0; j < 10; ++j)
        s += coefficients[j + 1] * memory[j];

    // memory[0] holds the newest output; the shift drops the oldest before s is stored.
    for (int j = 9; j > 0; --j)
        memory[j] = memory[j - 1];
    memory[0] = s;
    lastOutput = s;

    *out = (float) ((1.0 - (double) mix) * input + (double) mix * s);
}
