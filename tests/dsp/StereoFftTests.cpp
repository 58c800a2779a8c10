/*
 * Checks a two-channel FFT, whose S_Sample elements each carry a left and a right value, against a
 * long double DFT summed straight from the definition. A test typically makes a setup for one size
 * and kind (0 real, 1 complex), feeds it seeded random samples, then splits the output by channel
 * and compares it with the reference bins in the matching layout. Accuracy against the DFT is
 * judged within a tolerance that grows with the size. Runs that should do the same arithmetic,
 * such as in place against out of place, must instead agree exactly. The remaining tests cover the
 * setup's stored fields, layout conversion, spectral products, allocation behaviour and the C++
 * wrapper.
 */
#include "AllocationCounter.h"
#include "pffft_s.h"
#include "pffft_wrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
using cld = std::complex<long double>;
using Pairs = std::vector<S_Sample>;

// Lets a unique_ptr own a setup. unique_ptr skips its deleter for a null pointer, so a refused
// size never reaches the destroy call.
struct SetupDeleter
{
    void operator() (PFFFT_S_Setup* s) const { pffft_s_destroy_setup (s); }
};
using SetupPtr = std::unique_ptr<PFFFT_S_Setup, SetupDeleter>;

// Kind 0 is a real transform and 1 a complex one. The result is null when the library refuses the
// size, so callers check it before dereferencing.
SetupPtr makeSetup (int n, int kind) { return SetupPtr (pffft_s_new_setup (n, kind)); }

// The factors array holds the size at index 0, the number of radices at index 1 and the radices
// from index 2. A real setup of 60 holds { 60, 3, 4, 3, 5 }, giving { 4, 3, 5 }. The braces hold
// two pointers, which cannot become ints, so vector picks its iterator-range constructor rather
// than making a two-element list.
std::vector<int> radices (const PFFFT_S_Setup& s) { return { s.factors + 2, s.factors + 2 + s.factors[1] }; }

Pairs randomPairs (std::size_t n, unsigned seed)
{
    // A fixed seed makes a failing size reproducible from one run to the next.
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    Pairs x (n);
    for (auto& p : x)
        p = S_Sample (dist (rng), dist (rng));
    return x;
}

// Direct DFT of one channel in long double; sign -1 forward, +1 backward.
std::vector<cld> directDft (const std::vector<cld>& x, int sign)
{
    const std::size_t n = x.size();
    std::vector<cld> out (n);
    for (std::size_t k = 0; k < n; ++k)
    {
        cld sum = 0;
        for (std::size_t j = 0; j < n; ++j)
        {
            // Reducing k * j modulo n first keeps the phase below one full turn, where cosl and
            // sinl lose less to rounding in the argument. For n = 60 and k = j = 59 the product
            // 3481 becomes 1, the same angle on the circle.
            const long double phase = sign * 2.0L * M_PIl * (long double) ((k * j) % n) / (long double) n;
            sum += x[j] * cld (cosl (phase), sinl (phase));
        }
        out[k] = sum;
    }
    return out;
}

// Channel 0 is left; any other index reads right.
double channel (const S_Sample& s, int c) { return c == 0 ? s.l : s.r; }

// The channel of a real signal as complex values, or of interleaved complex values.
std::vector<cld> realChannel (const Pairs& x, int c)
{
    std::vector<cld> out;
    for (const auto& p : x)
        out.emplace_back (channel (p, c), 0.0L);
    return out;
}

// Consecutive elements hold the real and imaginary parts of one point, for both channels at once:
// x[0].l and x[1].l form the first left value. Testing k + 1 keeps the read in bounds for empty or
// odd-length input.
std::vector<cld> complexChannel (const Pairs& x, int c)
{
    std::vector<cld> out;
    for (std::size_t k = 0; k + 1 < x.size(); k += 2)
        out.emplace_back (channel (x[k], c), channel (x[k + 1], c));
    return out;
}

// Largest absolute difference over both channels between a and scale times b. The scale lets a
// round trip be compared with N times its input; with the default scale, a result of 0.0 is used
// as a test for exact equality. The loop runs over a, so b must be at least as long.
double maxDifference (const Pairs& a, const Pairs& b, double scale = 1.0)
{
    double worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        worst = std::max ({ worst, std::abs (a[i].l - scale * b[i].l), std::abs (a[i].r - scale * b[i].r) });
    return worst;
}

// Expected ordered real spectrum of one channel: [Re 0, Re N/2, Re 1, Im 1, ...].
std::vector<long double> orderedRealSpectrum (const std::vector<cld>& bins, int n)
{
    // Bins 0 and N/2 of a real signal have no imaginary part, so their real parts share the first
    // two slots and n values hold the whole half spectrum. For n = 6 the order is Re 0, Re 3, Re
    // 1, Im 1, Re 2, Im 2. n must be even and at least 2; at 2 the loop does not run.
    std::vector<long double> o (static_cast<std::size_t> (n));
    o[0] = bins[0].real();
    o[1] = bins[std::size_t (n / 2)].real();
    for (int k = 1; k < n / 2; ++k)
    {
        o[std::size_t (2 * k)] = bins[std::size_t (k)].real();
        o[std::size_t (2 * k + 1)] = bins[std::size_t (k)].imag();
    }
    return o;
}

// Each size is even, since an odd real size gets no setup. The complex list below also holds odd
// sizes and 1.
const int REAL_SIZES[] = { 2, 4, 6, 8, 10, 12, 16, 18, 20, 24, 30, 32, 36, 40, 48, 50, 54, 60, 64, 80,
                           90, 96, 100, 120, 150, 160, 250, 256, 270, 360, 480, 500, 750, 1000, 1024 };
const int COMPLEX_SIZES[] = { 1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 15, 16, 20, 25, 27, 30, 32, 45,
                              48, 50, 60, 64, 75, 81, 100, 120, 125, 128, 135, 240, 250, 256, 375, 500 };
} // namespace

// Pins the order in which a size is split into radices. A lone factor 2 comes first for either
// kind; after it a real setup takes 4s, 3s, then 5s, and a complex one 5s, 3s, then 4s. So 24 = 2
// * 4 * 3 for real, and 1000 = 2 * 5 * 5 * 5 * 4 for complex. A complex size of 1 has no radices
// at all.
TEST (StereoFftSetup, AcceptsSizesOfTwoThreeAndFiveWithTheRadixOrderOfEachKind)
{
    EXPECT_EQ (pffft_s_simd_size(), 1);

    struct Case { int n; int kind; std::vector<int> radices; };
    const Case accepted[] = {
        { 60, 0, { 4, 3, 5 } },        { 60, 1, { 5, 3, 4 } },   { 24, 0, { 2, 4, 3 } },
        { 2, 0, { 2 } },               { 8, 0, { 2, 4 } },       { 1000, 1, { 2, 5, 5, 5, 4 } },
        { 1, 1, {} },                  { 90, 0, { 2, 3, 3, 5 } }, { 32, 1, { 2, 4, 4 } },
    };
    for (const auto& c : accepted)
    {
        const auto s = makeSetup (c.n, c.kind);
        // ASSERT leaves the test here, because the checks below dereference the setup.
        ASSERT_NE (s, nullptr) << c.n << " kind " << c.kind;
        EXPECT_EQ (s->fft_size, c.n);
        // A real setup counts half as many complex points as its size: 60 gives 30, against 60 for
        // the complex kind.
        EXPECT_EQ (s->complex_count, c.kind == 0 ? c.n / 2 : c.n);
        EXPECT_EQ (s->factors[0], c.n);
        EXPECT_EQ (radices (*s), c.radices) << c.n << " kind " << c.kind;
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (s->twiddle_block) % 64, 0u);
        EXPECT_EQ (s->twiddles, s->twiddle_block);
        EXPECT_EQ (s->reorder_table, s->twiddle_block);
    }

    // Other prime factors, odd real sizes, non-positive sizes and more radices than the setup
    // can hold (3^14) are refused.
    const std::pair<int, int> refused[] = { { 7, 0 }, { 14, 0 }, { 7, 1 }, { 22, 1 }, { 15, 0 },
                                            { 0, 0 }, { -4, 1 }, { 4782969, 1 } };
    for (const auto& [n, kind] : refused)
        EXPECT_EQ (makeSetup (n, kind), nullptr) << n << " kind " << kind;
}

TEST (StereoFft, RealTransformsMatchADirectDftPerChannelInBothLayouts)
{
    for (const int n : REAL_SIZES)
    {
        const auto s = makeSetup (n, 0);
        ASSERT_NE (s, nullptr) << n;
        const Pairs x = randomPairs (std::size_t (n), unsigned (n));
        Pairs ordered (x.size()), unordered (x.size()), work (x.size());
        pffft_s_transform_ordered (s.get(), x.data(), ordered.data(), work.data(), PFFFT_S_FORWARD);
        pffft_s_transform (s.get(), x.data(), unordered.data(), work.data(), PFFFT_S_FORWARD);

        // Rounding error grows with the number of terms, so the bound scales with n: 2e-13 for n =
        // 2 and about 1e-10 for n = 1024.
        const double tolerance = 1e-13 * n;
        for (int c = 0; c < 2; ++c)
        {
            const auto expected = orderedRealSpectrum (directDft (realChannel (x, c), -1), n);
            for (int k = 0; k < n; ++k)
                ASSERT_NEAR (channel (ordered[std::size_t (k)], c), double (expected[std::size_t (k)]), tolerance)
                    << "N " << n << " channel " << c << " element " << k;
            // Unordered: Re 0, Re/Im of bins 1 .. N/2 - 1, Re N/2.
            ASSERT_NEAR (channel (unordered[0], c), double (expected[0]), tolerance);
            // The unordered layout is the ordered one with element 1, Re N/2, moved to the end.
            ASSERT_NEAR (channel (unordered[std::size_t (n - 1)], c), double (expected[1]), tolerance);
            // With that element gone from the front, the rest sit one place earlier, hence k + 1.
            // For n = 6, unordered[1] is matched with expected[2], which is Re 1. For n = 2
            // nothing lies between the two ends and the loop is skipped.
            for (int k = 1; k < n - 1; ++k)
                ASSERT_NEAR (channel (unordered[std::size_t (k)], c), double (expected[std::size_t (k + 1)]), tolerance)
                    << "N " << n << " channel " << c << " element " << k;
        }

        // Backward after forward gives N times the input, in either layout.
        Pairs back (x.size());
        // The backward transform is not normalised, so x is scaled by n inside maxDifference. Each
        // call must be given the spectrum in the layout that it reads.
        pffft_s_transform_ordered (s.get(), ordered.data(), back.data(), work.data(), PFFFT_S_BACKWARD);
        EXPECT_LT (maxDifference (back, x, n), tolerance) << n;
        pffft_s_transform (s.get(), unordered.data(), back.data(), work.data(), PFFFT_S_BACKWARD);
        EXPECT_LT (maxDifference (back, x, n), tolerance) << n;
    }
}

TEST (StereoFft, ComplexTransformsMatchADirectDftPerChannelInBothDirections)
{
    for (const int n : COMPLEX_SIZES)
    {
        const auto s = makeSetup (n, 1);
        ASSERT_NE (s, nullptr) << n;
        // A complex transform of n points takes 2 * n elements, real and imaginary parts
        // alternating.
        const Pairs x = randomPairs (2 * std::size_t (n), unsigned (1000 + n));
        Pairs forward (x.size()), backward (x.size()), work (x.size());
        pffft_s_transform_ordered (s.get(), x.data(), forward.data(), work.data(), PFFFT_S_FORWARD);
        // One direction goes through the ordered call and the other through the unordered one.
        // Both can be compared with plain bin order because the layouts coincide for complex
        // setups, which the end of this loop checks.
        pffft_s_transform (s.get(), x.data(), backward.data(), work.data(), PFFFT_S_BACKWARD);

        const double tolerance = 1e-13 * n + 1e-15;
        for (int c = 0; c < 2; ++c)
        {
            const auto in = complexChannel (x, c);
            const auto f = directDft (in, -1);
            const auto b = directDft (in, +1);
            for (int k = 0; k < n; ++k)
            {
                const auto i = std::size_t (k);
                ASSERT_NEAR (channel (forward[2 * i], c), double (f[i].real()), tolerance) << n << " " << k;
                ASSERT_NEAR (channel (forward[2 * i + 1], c), double (f[i].imag()), tolerance) << n << " " << k;
                ASSERT_NEAR (channel (backward[2 * i], c), double (b[i].real()), tolerance) << n << " " << k;
                ASSERT_NEAR (channel (backward[2 * i + 1], c), double (b[i].imag()), tolerance) << n << " " << k;
            }
        }

        // The unordered complex layout is the ordered one.
        Pairs unordered (x.size());
        pffft_s_transform (s.get(), x.data(), unordered.data(), work.data(), PFFFT_S_FORWARD);
        EXPECT_EQ (maxDifference (unordered, forward), 0.0) << n;
    }
}

TEST (StereoFft, ChannelsNeverMix)
{
    // An impulse on the left and silence on the right: every left real part is 1, every
    // imaginary part 0, and the right channel stays exactly zero.
    const auto s = makeSetup (60, 0);
    Pairs x (60), out (60), work (60);
    x[0] = S_Sample (1.0, 0.0);
    pffft_s_transform_ordered (s.get(), x.data(), out.data(), work.data(), PFFFT_S_FORWARD);
    // Elements 0 and 1 are Re 0 and Re 30, so the loop below covers bins 1 to 29, which fill
    // elements 2 to 59.
    EXPECT_EQ (out[0], S_Sample (1.0, 0.0));
    EXPECT_EQ (out[1], S_Sample (1.0, 0.0));
    for (std::size_t k = 1; k < 30; ++k)
    {
        EXPECT_NEAR (out[2 * k].l, 1.0, 1e-15);
        EXPECT_NEAR (out[2 * k + 1].l, 0.0, 1e-15);
        // The right channel is compared exactly, not within a tolerance: any leak from the left,
        // however small, would show up as a nonzero value.
        EXPECT_EQ (out[2 * k].r, 0.0);
        EXPECT_EQ (out[2 * k + 1].r, 0.0);
    }

    // Each channel's result is bit for bit the same whatever the other channel carries.
    for (const int kind : { 0, 1 })
    {
        const auto t = makeSetup (120, kind);
        const std::size_t count = kind == 0 ? 120 : 240;
        // leftOnly is copied from both before its right side is cleared, so the two inputs have
        // identical left channels and differ only on the right.
        Pairs both = randomPairs (count, 7), leftOnly = both, a (count), b (count), w (count);
        for (auto& p : leftOnly)
            p.r = 0.0;
        pffft_s_transform (t.get(), both.data(), a.data(), w.data(), PFFFT_S_FORWARD);
        pffft_s_transform (t.get(), leftOnly.data(), b.data(), w.data(), PFFFT_S_FORWARD);
        for (std::size_t i = 0; i < count; ++i)
        {
            ASSERT_EQ (a[i].l, b[i].l) << i;
            ASSERT_EQ (b[i].r, 0.0) << i;
        }
    }
}

TEST (StereoFft, InPlaceCallsAndMissingWorkArraysGiveTheSameResult)
{
    // 1000 points need more scratch than the bounded stack area: that path takes the heap.
    for (const int n : { 12, 60, 96, 1000 })
        for (const int kind : { 0, 1 })
            for (const bool ordered : { false, true })
            {
                const auto s = makeSetup (n, kind);
                const std::size_t count = kind == 0 ? std::size_t (n) : 2 * std::size_t (n);
                const Pairs x = randomPairs (count, unsigned (n + kind));
                // Both entry points have the same signature, so one function pointer runs every
                // check below for either layout.
                auto run = ordered ? pffft_s_transform_ordered : pffft_s_transform;

                Pairs reference (count), work (count);
                run (s.get(), x.data(), reference.data(), work.data(), PFFFT_S_FORWARD);

                // A copy is transformed so that x keeps the original samples for the round trip at
                // the end of the loop. After the in-place call this buffer holds the spectrum that
                // the backward call reads.
                Pairs inPlace = x;
                run (s.get(), inPlace.data(), inPlace.data(), work.data(), PFFFT_S_FORWARD);
                EXPECT_EQ (maxDifference (inPlace, reference), 0.0) << n << " " << kind << " " << ordered;

                Pairs noWork (count);
                run (s.get(), x.data(), noWork.data(), nullptr, PFFFT_S_FORWARD);
                EXPECT_EQ (maxDifference (noWork, reference), 0.0) << n << " " << kind << " " << ordered;

                // In place and without work, back to N times the input.
                run (s.get(), inPlace.data(), inPlace.data(), nullptr, PFFFT_S_BACKWARD);
                EXPECT_LT (maxDifference (inPlace, x, n), 1e-13 * n) << n << " " << kind << " " << ordered;
            }

    // A one-point complex transform has no passes: it copies its input.
    const auto one = makeSetup (1, 1);
    // One complex point is two elements, real then imaginary. The output and work arrays start
    // with values that differ from the input, so the comparison passes only if the transform
    // really wrote the output.
    Pairs x = { S_Sample (1, 2), S_Sample (3, 4) }, out (2, S_Sample (9, 9)), work (2, S_Sample (7, 7));
    pffft_s_transform (one.get(), x.data(), out.data(), work.data(), PFFFT_S_FORWARD);
    EXPECT_EQ (out, x);
}

TEST (StereoFft, ReorderConvertsBetweenLayoutsAndConvolveAccumulateMultipliesSpectra)
{
    const int n = 48;
    const auto s = makeSetup (n, 0);
    const Pairs x = randomPairs (n, 3);
    Pairs unordered (n), ordered (n), converted (n), work (n);
    pffft_s_transform (s.get(), x.data(), unordered.data(), work.data(), PFFFT_S_FORWARD);
    pffft_s_transform_ordered (s.get(), x.data(), ordered.data(), work.data(), PFFFT_S_FORWARD);

    // Forward turns the unordered layout into the ordered one and backward undoes it. Reordering
    // only moves values, so the results must be equal, not merely close.
    pffft_s_zreorder (s.get(), unordered.data(), converted.data(), PFFFT_S_FORWARD);
    EXPECT_EQ (converted, ordered);
    pffft_s_zreorder (s.get(), converted.data(), converted.data(), PFFFT_S_BACKWARD); // in place
    EXPECT_EQ (converted, unordered);
    pffft_s_zreorder (s.get(), converted.data(), converted.data(), PFFFT_S_FORWARD);
    EXPECT_EQ (converted, ordered);

    // For a complex setup the two layouts are the same, so reordering amounts to a copy.
    const auto c = makeSetup (12, 1);
    const Pairs z = randomPairs (24, 4);
    Pairs copy (24);
    pffft_s_zreorder (c.get(), z.data(), copy.data(), PFFFT_S_FORWARD);
    EXPECT_EQ (copy, z);

    // Spectral products are circular convolutions; the scaling (1/N, 0) accumulates only the
    // left channel and leaves the right channel of the accumulator alone.
    for (const int kind : { 0, 1 })
    {
        const int m = 30;
        const auto t = makeSetup (m, kind);
        const std::size_t count = kind == 0 ? std::size_t (m) : 2 * std::size_t (m);
        const Pairs a = randomPairs (count, 5), b = randomPairs (count, 6);
        // The left side of the accumulator starts at 0 so that it ends up holding just the
        // product. The right side starts at 0.25, a value that would change if the zero right
        // scale were ignored or the accumulator overwritten.
        Pairs fa (count), fb (count), w (count), acc (count, S_Sample (0.0, 0.25)), result (count);
        pffft_s_transform (t.get(), a.data(), fa.data(), w.data(), PFFFT_S_FORWARD);
        pffft_s_transform (t.get(), b.data(), fb.data(), w.data(), PFFFT_S_FORWARD);
        // The factor 1 / m cancels the gain of m that the unnormalised backward transform adds, so
        // the result can be compared directly with the plain convolution sum. Both spectra stay in
        // the unordered layout that the transform produced.
        pffft_s_zconvolve_accumulate (t.get(), fa.data(), fb.data(), acc.data(), S_Sample (1.0 / m, 0.0));
        for (const auto& v : acc)
            ASSERT_EQ (v.r, 0.25);
        pffft_s_transform (t.get(), acc.data(), result.data(), w.data(), PFFFT_S_BACKWARD);

        for (int i = 0; i < m; ++i)
        {
            std::complex<double> expected = 0;
            for (int j = 0; j < m; ++j)
            {
                // Adding m keeps the index non-negative before the remainder is taken: i = 0 and j
                // = 1 give 29, the wrap-around that makes the convolution circular.
                const int k = (i - j + m) % m;
                if (kind == 0)
                    expected += a[std::size_t (j)].l * b[std::size_t (k)].l;
                else
                    expected += std::complex<double> (a[2 * std::size_t (j)].l, a[2 * std::size_t (j) + 1].l)
                                * std::complex<double> (b[2 * std::size_t (k)].l, b[2 * std::size_t (k) + 1].l);
            }
            if (kind == 0)
            {
                EXPECT_NEAR (result[std::size_t (i)].l, expected.real(), 1e-12) << i;
            }
            else
            {
                EXPECT_NEAR (result[2 * std::size_t (i)].l, expected.real(), 1e-12) << i;
                EXPECT_NEAR (result[2 * std::size_t (i) + 1].l, expected.imag(), 1e-12) << i;
            }
        }
    }
}

TEST (StereoFft, AlignedAllocationIsZeroFilledAndTransformsWithWorkAllocateNothing)
{
    // 1000 is not a multiple of 64, so the alignment of the block does not come from a
    // conveniently rounded size.
    void* p = pffft_s_aligned_malloc (1000);
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (p) % 64, 0u);
    const auto* bytes = static_cast<const unsigned char*> (p);
    EXPECT_TRUE (std::all_of (bytes, bytes + 1000, [] (unsigned char b) { return b == 0; }));
    pffft_s_aligned_free (p);
    // Freeing null must be accepted and do nothing harmful.
    pffft_s_aligned_free (nullptr);

    const auto s = makeSetup (480, 0);
    Pairs x = randomPairs (480, 9), y (480), work (480);
    // Counting starts here, after the setup and the three buffers have made their own allocations.
    // Moving this above them would make the expected count of 0 fail. The calls below overwrite
    // each other's results, since only their allocations matter.
    lumbra_test::ScopedAllocationCount allocations;
    pffft_s_transform_ordered (s.get(), x.data(), y.data(), work.data(), PFFFT_S_FORWARD);
    pffft_s_transform (s.get(), x.data(), y.data(), work.data(), PFFFT_S_BACKWARD);
    pffft_s_zconvolve_accumulate (s.get(), x.data(), x.data(), y.data(), S_Sample (1.0, 1.0));
    pffft_s_zreorder (s.get(), y.data(), y.data(), PFFFT_S_FORWARD);
    EXPECT_EQ (allocations.count(), 0);
}

TEST (StereoFft, PffftBaseWrapsTheStereoTransform)
{
    PFFFTBase<S_Sample> fft;
    fft.new_setup (0, PFFFTBase<S_Sample>::REAL);
    EXPECT_EQ (fft.setup, nullptr);
    fft.new_setup (7, PFFFTBase<S_Sample>::REAL);
    EXPECT_EQ (fft.setup, nullptr);
    // The requested size is kept even though no setup was made, so the setup pointer, not
    // setup_size, tells whether the object can transform.
    EXPECT_EQ (fft.setup_size, 7);

    // The same object is reused after two failed attempts, so a refused size must not block a
    // later valid one.
    fft.new_setup (90, PFFFTBase<S_Sample>::REAL);
    ASSERT_NE (fft.setup, nullptr);
    EXPECT_EQ (fft.setup_size, 90);
    EXPECT_EQ (fft.transform_kind, PFFFTBase<S_Sample>::REAL);

    AlignedBuffer<S_Sample> in, out, work;
    in.resize (90);
    out.resize (90);
    work.resize (90);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (in.block) % 64, 0u);
    const Pairs x = randomPairs (90, 11);
    std::copy (x.begin(), x.end(), in.block);

    Pairs direct (90), w (90);
    // The reference comes from the library called with the wrapper's own setup, so it has to run
    // before destroy_setup. The same setup and input should give exactly equal output through the
    // wrapper.
    pffft_s_transform_ordered (fft.setup, x.data(), direct.data(), w.data(), PFFFT_S_FORWARD);
    fft.transform_ordered (in.block, out.block, work.block, PFFFTBase<S_Sample>::FORWARD);
    EXPECT_EQ (Pairs (out.block, out.block + 90), direct);

    fft.transform (in.block, out.block, work.block, PFFFTBase<S_Sample>::FORWARD);
    // An unordered transform followed by a forward reorder in place must equal the single ordered
    // call.
    fft.zreorder (out.block, out.block, PFFFTBase<S_Sample>::FORWARD);
    EXPECT_EQ (Pairs (out.block, out.block + 90), direct);

    // Destroying resets both the pointer and the size, leaving no stale 90 behind.
    fft.destroy_setup();
    EXPECT_EQ (fft.setup, nullptr);
    EXPECT_EQ (fft.setup_size, 0);
}
