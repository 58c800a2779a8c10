/*
 * Transforms stereo signals whose length splits into 2, 3, 4 and 5, and multiplies their spectra
 * for convolution. pffft_s_new_setup factors the length and fills one twiddle block; the
 * transforms then only read the setup until pffft_s_destroy_setup releases it. A transform call
 * goes through transformInternal, which picks scratch memory and buffer order, to a driver that
 * runs one pass per factor, with an extra reordering step for ordered real spectra. The transforms
 * do not scale, so forward followed by backward multiplies the signal by its length.
 */
#include "pffft_s.h"

#include "pffft_wrapper.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <emmintrin.h>
#include <new>

// Mixed-radix real and complex FFTs in the FFTPACK arrangement: real transforms pass through
// half-complex stages (radf*/radb*), complex ones through self-sorting passes (passf*), and
// each driver ping-pongs between two buffers. Every value is a stereo pair handled as one
// two-double SSE2 vector; twiddles hold the same value in both elements.

namespace
{
// Left and right sit in the two elements, and the operators below work element by element. The
// channels therefore stay two independent transforms; no pass shuffles or adds across elements.
struct V
{
    __m128d v;
};

inline V operator+ (V a, V b) { return { _mm_add_pd (a.v, b.v) }; }
inline V operator- (V a, V b) { return { _mm_sub_pd (a.v, b.v) }; }
inline V operator* (V a, V b) { return { _mm_mul_pd (a.v, b.v) }; }
inline V operator* (double s, V a) { return { _mm_mul_pd (_mm_set1_pd (s), a.v) }; }
// Flips the sign bits rather than subtracting from zero, so 0.0 becomes -0.0.
inline V operator- (V a) { return { _mm_xor_pd (a.v, _mm_set1_pd (-0.0)) }; }

// Reads two consecutive doubles starting at l, so the right channel has to follow l directly in
// S_Sample. The unaligned form puts no 16-byte demand on callers' buffers.
inline V ld (const S_Sample* p) { return { _mm_loadu_pd (&p->l) }; }
inline void st (S_Sample* p, V x) { _mm_storeu_pd (&p->l, x.v); }

// TAUR and TAUI are cosine and sine of 2 pi / 3.
constexpr double TAUR = -0.5;
constexpr double TAUI = 0.866025403784438646763723170752936183; // sqrt(3) / 2
// Twice TAUI: radb3 adds a bin and its mirror image in one step, which doubles the sine term.
// SQRT2 is twice HSQT2 for the same reason in radb4.
constexpr double SQRT3 = 1.73205080756887729352744634150587237;
constexpr double HSQT2 = 0.707106781186547524400844362104849039; // 1 / sqrt(2)
constexpr double SQRT2 = 1.41421356237309504880168872420969808;
constexpr double TR11 = 0.309016994374947424102293417182819059;  // cos(2 pi / 5)
constexpr double TI11 = 0.951056516295153572116439333379382143;  // sin(2 pi / 5)
constexpr double TR12 = -0.809016994374947424102293417182819059; // cos(4 pi / 5)
constexpr double TI12 = 0.587785252292473129168705954639072769;  // sin(4 pi / 5)
constexpr double TWO_PI = 6.283185307179586476925286766559005768;

// factors[0] holds the length and factors[1] the pass count, so the array needs 15 ints. 3^13 =
// 1594323 still fits; 3^14 would need a fourteenth slot and gets no setup.
constexpr int MAX_RADICES = 13; // factors[2 .. 14]
// Counted in values, not bytes: without a work array, a real transform up to N = 256 or a complex
// one up to N = 128 needs no heap memory.
constexpr std::size_t STACK_SCRATCH = 256;

// Twiddle (w) times (r, i) and its conjugate form.
struct Twiddle
{
    // Cosine and sine are neighbours, so index addresses a pair. The real passes hand in i - 2
    // because their loops start at i = 2 while each table row starts with the first non-zero
    // angle.
    V r, i;
    Twiddle (const S_Sample* wa, int index) : r (ld (wa + index)), i (ld (wa + index + 1)) {}
};

//==============================================================================
// Real forward passes: cc is (ido, l1, ip), ch is (ido, ip, l1). Each block of ido values is
// a half-complex spectrum; ic = ido - i addresses the mirrored (conjugate) position.

struct RadfIndex
{
    // Block index j and repeat index k trade places between in and out, which sorts the result
    // without a separate permutation step. cc and ch must be different buffers, since a pass
    // writes slots that later iterations would still have to read.
    const S_Sample* cc;
    S_Sample* ch;
    int ido, l1, ip;
    V in (int i, int k, int j) const { return ld (cc + i + ido * (k + l1 * j)); }
    void out (int i, int j, int k, V x) const { st (ch + i + ido * (j + ip * k), x); }

    struct Complex
    {
        V r, i;
    };
    // Input (i - 1, i) of block j times the conjugate twiddle.
    Complex twiddledIn (int i, int k, int j, const Twiddle& w) const
    {
        // (w.r - i w.i)(r + i im) = (w.r r + w.i im) + i (w.r im - w.i r), so a table of positive
        // angles serves the forward direction.
        const V r = in (i - 1, k, j), im = in (i, k, j);
        return { w.r * r + w.i * im, w.r * im - w.i * r };
    }
};

// Merges two spectra of ido values into one of 2 ido, l1 times over. The work has three parts: the
// zero-frequency values, the complex pairs at (i - 1, i), and for even ido the single value left
// at ido - 1. radf4 is built the same way.
void radf2 (int ido, int l1, const S_Sample* cc, S_Sample* ch, const S_Sample* wa1)
{
    const RadfIndex x { cc, ch, ido, l1, 2 };
    for (int k = 0; k < l1; ++k)
    {
        // Element 0 is real and needs no twiddle. The sum stays at frequency zero and the
        // difference becomes the highest real bin, at the end of block 1: 3 and 1 with ido = 1
        // give 4 and 2.
        const V a = x.in (0, k, 0), b = x.in (0, k, 1);
        x.out (0, 0, k, a + b);
        x.out (ido - 1, 1, k, a - b);
    }
    // ido = 1 has nothing beyond the zero-frequency value; ido = 2 has no inner pairs and goes
    // straight to the last loop.
    if (ido < 2)
        return;
    if (ido != 2)
    {
        for (int k = 0; k < l1; ++k)
            for (int i = 2; i < ido; i += 2)
            {
                // With ido = 5, i = 2 and 4 give ic = 3 and 1, so block 1 is filled from the top
                // down while block 0 fills upward.
                const int ic = ido - i;
                const Twiddle w (wa1, i - 2);
                const auto [tr2, ti2] = x.twiddledIn (i, k, 1, w);
                x.out (i, 0, k, x.in (i, k, 0) + ti2);
                // The mirrored bin is stored as its conjugate, hence ti2 minus the input and not
                // the reverse.
                x.out (ic, 1, k, ti2 - x.in (i, k, 0));
                x.out (i - 1, 0, k, x.in (i - 1, k, 0) + tr2);
                x.out (ic - 1, 1, k, x.in (i - 1, k, 0) - tr2);
            }
        // Pairs use up an odd ido completely; an even one leaves the value at ido - 1 without a
        // partner.
        if (ido % 2 == 1)
            return;
    }
    for (int k = 0; k < l1; ++k)
    {
        // The twiddle here is exactly -i, so the value of block 1 turns into a pure imaginary
        // part. rffti1 writes no table entry for this angle.
        x.out (0, 1, k, -x.in (ido - 1, k, 1));
        x.out (ido - 1, 0, k, x.in (ido - 1, k, 0));
    }
}

// ido has to be odd, as there is no loop for an unpaired last value. REAL_RADICES ensures it by
// listing 4 and 2 ahead of 3 and 5: rfftf1 takes factors from the back, so only 3s and 5s have
// multiplied into ido by then. The same holds for radf5, radb3 and radb5.
void radf3 (int ido, int l1, const S_Sample* cc, S_Sample* ch, const S_Sample* wa1, const S_Sample* wa2)
{
    const RadfIndex x { cc, ch, ido, l1, 3 };
    for (int k = 0; k < l1; ++k)
    {
        const V a0 = x.in (0, k, 0), a1 = x.in (0, k, 1), a2 = x.in (0, k, 2);
        const V cr2 = a1 + a2;
        x.out (0, 0, k, a0 + cr2);
        // The inputs are real, so bins 1 and 2 are conjugates and one is enough. Its real part
        // ends block 1 and its imaginary part starts block 2, which makes them neighbours at 2 ido
        // - 1 and 2 ido.
        x.out (0, 2, k, TAUI * (a2 - a1));
        x.out (ido - 1, 1, k, a0 + TAUR * cr2);
    }
    if (ido == 1)
        return;
    for (int k = 0; k < l1; ++k)
        for (int i = 2; i < ido; i += 2)
        {
            const int ic = ido - i;
            const Twiddle w1 (wa1, i - 2), w2 (wa2, i - 2);
            const auto [dr2, di2] = x.twiddledIn (i, k, 1, w1);
            const auto [dr3, di3] = x.twiddledIn (i, k, 2, w2);
            const V cr2 = dr2 + dr3;
            const V ci2 = di2 + di3;
            x.out (i - 1, 0, k, x.in (i - 1, k, 0) + cr2);
            x.out (i, 0, k, x.in (i, k, 0) + ci2);
            const V tr2 = x.in (i - 1, k, 0) + TAUR * cr2;
            const V ti2 = x.in (i, k, 0) + TAUR * ci2;
            // tr3 and ti3 are -i sin(2 pi / 3) times the difference of the two rotated inputs.
            // Adding them gives the bin for block 2; subtracting gives its partner, which is
            // stored mirrored and conjugated in block 1.
            const V tr3 = TAUI * (di2 - di3);
            const V ti3 = TAUI * (dr3 - dr2);
            x.out (i - 1, 2, k, tr2 + tr3);
            x.out (ic - 1, 1, k, tr2 - tr3);
            x.out (i, 2, k, ti2 + ti3);
            x.out (ic, 1, k, ti3 - ti2);
        }
}

void radf4 (int ido, int l1, const S_Sample* cc, S_Sample* ch, const S_Sample* wa1, const S_Sample* wa2,
            const S_Sample* wa3)
{
    const RadfIndex x { cc, ch, ido, l1, 4 };
    for (int k = 0; k < l1; ++k)
    {
        // With ido = 1, the input 1, 2, 3, 4 gives tr1 = 6 and tr2 = 4 and the output 10, -2, 2,
        // -2: the sum, real and imaginary part of bin 1, and the real bin 2.
        const V a0 = x.in (0, k, 0), a1 = x.in (0, k, 1), a2 = x.in (0, k, 2), a3 = x.in (0, k, 3);
        const V tr1 = a1 + a3;
        const V tr2 = a0 + a2;
        x.out (0, 0, k, tr1 + tr2);
        x.out (ido - 1, 3, k, tr2 - tr1);
        x.out (ido - 1, 1, k, a0 - a2);
        x.out (0, 2, k, a3 - a1);
    }
    if (ido < 2)
        return;
    if (ido != 2)
    {
        for (int k = 0; k < l1; ++k)
            for (int i = 2; i < ido; i += 2)
            {
                const int ic = ido - i;
                const Twiddle w1 (wa1, i - 2), w2 (wa2, i - 2), w3 (wa3, i - 2);
                const auto [cr2, ci2] = x.twiddledIn (i, k, 1, w1);
                const auto [cr3, ci3] = x.twiddledIn (i, k, 2, w2);
                const auto [cr4, ci4] = x.twiddledIn (i, k, 3, w3);
                const V tr1 = cr2 + cr4;
                const V tr4 = cr4 - cr2;
                const V ti1 = ci2 + ci4;
                // ti4 is the real and tr4 the imaginary part of -i times the difference of inputs
                // 1 and 3. That is why ti4 is added to real sums below and tr4 to imaginary ones.
                const V ti4 = ci2 - ci4;
                const V ti2 = x.in (i, k, 0) + ci3;
                const V ti3 = x.in (i, k, 0) - ci3;
                const V tr2 = x.in (i - 1, k, 0) + cr3;
                const V tr3 = x.in (i - 1, k, 0) - cr3;
                x.out (i - 1, 0, k, tr1 + tr2);
                x.out (ic - 1, 3, k, tr2 - tr1);
                x.out (i, 0, k, ti1 + ti2);
                x.out (ic, 3, k, ti1 - ti2);
                x.out (i - 1, 2, k, ti4 + tr3);
                x.out (ic - 1, 1, k, tr3 - ti4);
                x.out (i, 2, k, tr4 + ti3);
                x.out (ic, 1, k, tr4 - ti3);
            }
        if (ido % 2 == 1)
            return;
    }
    for (int k = 0; k < l1; ++k)
    {
        // At ido - 1 the twiddles of blocks 1 to 3 are exp(-i pi / 4), -i and exp(-3 i pi / 4).
        // Blocks 1 and 3 thus share the factor 1 / sqrt(2), and block 2 contributes only to
        // imaginary parts.
        const V ti1 = -HSQT2 * (x.in (ido - 1, k, 1) + x.in (ido - 1, k, 3));
        const V tr1 = HSQT2 * (x.in (ido - 1, k, 1) - x.in (ido - 1, k, 3));
        x.out (ido - 1, 0, k, tr1 + x.in (ido - 1, k, 0));
        x.out (ido - 1, 2, k, x.in (ido - 1, k, 0) - tr1);
        x.out (0, 1, k, ti1 - x.in (ido - 1, k, 2));
        x.out (0, 3, k, ti1 + x.in (ido - 1, k, 2));
    }
}

// Pairs input 1 with 4 and 2 with 3, whose roots are conjugates: sums meet the cosines,
// differences the sines. That yields bins 1 and 2, and bins 4 and 3 are their mirrors.
void radf5 (int ido, int l1, const S_Sample* cc, S_Sample* ch, const S_Sample* wa1, const S_Sample* wa2,
            const S_Sample* wa3, const S_Sample* wa4)
{
    const RadfIndex x { cc, ch, ido, l1, 5 };
    for (int k = 0; k < l1; ++k)
    {
        const V a0 = x.in (0, k, 0);
        const V cr2 = x.in (0, k, 4) + x.in (0, k, 1);
        // Taken as later minus earlier, so the minus sign of the forward sine terms is already
        // contained in ci5 and ci4.
        const V ci5 = x.in (0, k, 4) - x.in (0, k, 1);
        const V cr3 = x.in (0, k, 3) + x.in (0, k, 2);
        const V ci4 = x.in (0, k, 3) - x.in (0, k, 2);
        x.out (0, 0, k, a0 + cr2 + cr3);
        x.out (ido - 1, 1, k, a0 + TR11 * cr2 + TR12 * cr3);
        x.out (0, 2, k, TI11 * ci5 + TI12 * ci4);
        // For bin 2 the angles double: cos(8 pi / 5) equals TR11 and sin(8 pi / 5) equals -TI11.
        // So the constants swap places, and the second sine term below is subtracted.
        x.out (ido - 1, 3, k, a0 + TR12 * cr2 + TR11 * cr3);
        x.out (0, 4, k, TI12 * ci5 - TI11 * ci4);
    }
    if (ido == 1)
        return;
    for (int k = 0; k < l1; ++k)
        for (int i = 2; i < ido; i += 2)
        {
            const int ic = ido - i;
            const Twiddle w1 (wa1, i - 2), w2 (wa2, i - 2), w3 (wa3, i - 2), w4 (wa4, i - 2);
            const auto [dr2, di2] = x.twiddledIn (i, k, 1, w1);
            const auto [dr3, di3] = x.twiddledIn (i, k, 2, w2);
            const auto [dr4, di4] = x.twiddledIn (i, k, 3, w3);
            const auto [dr5, di5] = x.twiddledIn (i, k, 4, w4);
            const V cr2 = dr2 + dr5;
            const V ci5 = dr5 - dr2;
            const V tr5 = di2 - di5;
            const V ti2 = di2 + di5;
            const V cr3 = dr3 + dr4;
            const V ci4 = dr4 - dr3;
            const V tr4 = di3 - di4;
            const V ti3 = di3 + di4;
            const V t0r = x.in (i - 1, k, 0), t0i = x.in (i, k, 0);
            x.out (i - 1, 0, k, t0r + cr2 + cr3);
            x.out (i, 0, k, t0i + ti2 + ti3);
            const V sr2 = t0r + TR11 * cr2 + TR12 * cr3;
            const V si2 = t0i + TR11 * ti2 + TR12 * ti3;
            const V sr3 = t0r + TR12 * cr2 + TR11 * cr3;
            const V si3 = t0i + TR12 * ti2 + TR11 * ti3;
            const V pr5 = TI11 * tr5 + TI12 * tr4;
            const V pi5 = TI11 * ci5 + TI12 * ci4;
            const V pr4 = TI12 * tr5 - TI11 * tr4;
            const V pi4 = TI12 * ci5 - TI11 * ci4;
            // Bins 1 and 2 go upward into blocks 2 and 4; their mirrors go conjugated into blocks
            // 1 and 3 at ic.
            x.out (i - 1, 2, k, sr2 + pr5);
            x.out (i, 2, k, si2 + pi5);
            x.out (ic - 1, 1, k, sr2 - pr5);
            x.out (ic, 1, k, pi5 - si2);
            x.out (i - 1, 4, k, sr3 + pr4);
            x.out (i, 4, k, si3 + pi4);
            x.out (ic - 1, 3, k, sr3 - pr4);
            x.out (ic, 3, k, pi4 - si3);
        }
}

//==============================================================================
// Real backward passes: cc is (ido, ip, l1), ch is (ido, l1, ip); the inverse of the forward
// passes up to the factor ip.

struct RadbIndex
{
    // Same layouts as RadfIndex with input and output exchanged, so a backward pass reads the very
    // slots its forward twin wrote.
    const S_Sample* cc;
    S_Sample* ch;
    int ido, l1, ip;
    V in (int i, int j, int k) const { return ld (cc + i + ido * (j + ip * k)); }
    void out (int i, int k, int j, V x) const { st (ch + i + ido * (k + l1 * j), x); }
    // Conjugate twiddle times (r, i), stored at (i - 1, i) of output block j.
    void twiddled (int i, int k, int j, const Twiddle& w, V r, V im) const
    {
        // (w.r + i w.i)(r + i im): the positive angle undoes the rotation of twiddledIn. It comes
        // after the butterfly here because the order of steps is reversed as well.
        out (i - 1, k, j, w.r * r - w.i * im);
        out (i, k, j, w.r * im + w.i * r);
    }
};

void radb2 (int ido, int l1, const S_Sample* cc, S_Sample* ch, const S_Sample* wa1)
{
    const RadbIndex x { cc, ch, ido, l1, 2 };
    for (int k = 0; k < l1; ++k)
    {
        // Undoes the first loop of radf2 without halving: 4 and 2 with ido = 1 come back as 6 and
        // 2.
        const V a = x.in (0, 0, k), b = x.in (ido - 1, 1, k);
        x.out (0, k, 0, a + b);
        x.out (0, k, 1, a - b);
    }
    if (ido < 2)
        return;
    if (ido != 2)
    {
        for (int k = 0; k < l1; ++k)
            for (int i = 2; i < ido; i += 2)
            {
                const int ic = ido - i;
                x.out (i - 1, k, 0, x.in (i - 1, 0, k) + x.in (ic - 1, 1, k));
                const V tr2 = x.in (i - 1, 0, k) - x.in (ic - 1, 1, k);
                // The mirrored value is a conjugate, so its imaginary part enters with the
                // opposite sign: minus in the sum, plus in the difference.
                x.out (i, k, 0, x.in (i, 0, k) - x.in (ic, 1, k));
                const V ti2 = x.in (i, 0, k) + x.in (ic, 1, k);
                x.twiddled (i, k, 1, Twiddle (wa1, i - 2), tr2, ti2);
            }
        if (ido % 2 == 1)
            return;
    }
    for (int k = 0; k < l1; ++k)
    {
        const V a = x.in (ido - 1, 0, k);
        const V b = x.in (0, 1, k);
        // The value and its mirror coincide here, so each sum is a doubling. The minus cancels the
        // one that radf2 put on the imaginary part.
        x.out (ido - 1, k, 0, a + a);
        x.out (ido - 1, k, 1, -(b + b));
    }
}

void radb3 (int ido, int l1, const S_Sample* cc, S_Sample* ch, const S_Sample* wa1, const S_Sample* wa2)
{
    const RadbIndex x { cc, ch, ido, l1, 3 };
    for (int k = 0; k < l1; ++k)
    {
        // The real part at the end of block 1 stands for two conjugate bins and counts twice. The
        // imaginary part in block 2 gets its factor of two from SQRT3.
        const V tr2 = x.in (ido - 1, 1, k) + x.in (ido - 1, 1, k);
        const V cr2 = x.in (0, 0, k) + TAUR * tr2;
        x.out (0, k, 0, x.in (0, 0, k) + tr2);
        const V ci3 = SQRT3 * x.in (0, 2, k);
        x.out (0, k, 1, cr2 - ci3);
        x.out (0, k, 2, cr2 + ci3);
    }
    if (ido == 1)
        return;
    for (int k = 0; k < l1; ++k)
        for (int i = 2; i < ido; i += 2)
        {
            const int ic = ido - i;
            const V tr2 = x.in (i - 1, 2, k) + x.in (ic - 1, 1, k);
            const V cr2 = x.in (i - 1, 0, k) + TAUR * tr2;
            x.out (i - 1, k, 0, x.in (i - 1, 0, k) + tr2);
            const V ti2 = x.in (i, 2, k) - x.in (ic, 1, k);
            const V ci2 = x.in (i, 0, k) + TAUR * ti2;
            x.out (i, k, 0, x.in (i, 0, k) + ti2);
            const V cr3 = TAUI * (x.in (i - 1, 2, k) - x.in (ic - 1, 1, k));
            const V ci3 = TAUI * (x.in (i, 2, k) + x.in (ic, 1, k));
            // Multiplying the sine term by i moves ci3, negated, into the real part and cr3 into
            // the imaginary part. Output 2 uses the conjugate root, so both signs turn.
            x.twiddled (i, k, 1, Twiddle (wa1, i - 2), cr2 - ci3, ci2 + cr3);
            x.twiddled (i, k, 2, Twiddle (wa2, i - 2), cr2 + ci3, ci2 - cr3);
        }
}

void radb4 (int ido, int l1, const S_Sample* cc, S_Sample* ch, const S_Sample* wa1, const S_Sample* wa2,
            const S_Sample* wa3)
{
    const RadbIndex x { cc, ch, ido, l1, 4 };
    for (int k = 0; k < l1; ++k)
    {
        // Feeding back 10, -2, 2, -2 from the radf4 example gives tr1 = 12, tr2 = 8, tr3 = -4 and
        // tr4 = 4, and so 4, 8, 12, 16: four times the original input.
        const V tr1 = x.in (0, 0, k) - x.in (ido - 1, 3, k);
        const V tr2 = x.in (0, 0, k) + x.in (ido - 1, 3, k);
        const V tr3 = x.in (ido - 1, 1, k) + x.in (ido - 1, 1, k);
        const V tr4 = x.in (0, 2, k) + x.in (0, 2, k);
        x.out (0, k, 0, tr2 + tr3);
        x.out (0, k, 1, tr1 - tr4);
        x.out (0, k, 2, tr2 - tr3);
        x.out (0, k, 3, tr1 + tr4);
    }
    if (ido < 2)
        return;
    if (ido != 2)
    {
        for (int k = 0; k < l1; ++k)
            for (int i = 2; i < ido; i += 2)
            {
                const int ic = ido - i;
                const V ti1 = x.in (i, 0, k) + x.in (ic, 3, k);
                const V ti2 = x.in (i, 0, k) - x.in (ic, 3, k);
                const V ti3 = x.in (i, 2, k) - x.in (ic, 1, k);
                // tr4 and ti4 are the imaginary and real part of one difference. Multiplying it by
                // i exchanges them and negates tr4, hence tr1 - tr4 and ti1 + ti4 in output 1.
                const V tr4 = x.in (i, 2, k) + x.in (ic, 1, k);
                const V tr1 = x.in (i - 1, 0, k) - x.in (ic - 1, 3, k);
                const V tr2 = x.in (i - 1, 0, k) + x.in (ic - 1, 3, k);
                const V ti4 = x.in (i - 1, 2, k) - x.in (ic - 1, 1, k);
                const V tr3 = x.in (i - 1, 2, k) + x.in (ic - 1, 1, k);
                x.out (i - 1, k, 0, tr2 + tr3);
                x.out (i, k, 0, ti2 + ti3);
                x.twiddled (i, k, 1, Twiddle (wa1, i - 2), tr1 - tr4, ti1 + ti4);
                x.twiddled (i, k, 2, Twiddle (wa2, i - 2), tr2 - tr3, ti2 - ti3);
                x.twiddled (i, k, 3, Twiddle (wa3, i - 2), tr1 + tr4, ti1 - ti4);
            }
        if (ido % 2 == 1)
            return;
    }
    for (int k = 0; k < l1; ++k)
    {
        // Reverses the last loop of radf4: imaginary parts come from element 0 of blocks 1 and 3,
        // real parts from ido - 1 of blocks 0 and 2. Outputs 0 and 2 need only a doubling, while 1
        // and 3 lie at 45-degree angles and take sqrt(2).
        const V ti1 = x.in (0, 1, k) + x.in (0, 3, k);
        const V ti2 = x.in (0, 3, k) - x.in (0, 1, k);
        const V tr1 = x.in (ido - 1, 0, k) - x.in (ido - 1, 2, k);
        const V tr2 = x.in (ido - 1, 0, k) + x.in (ido - 1, 2, k);
        x.out (ido - 1, k, 0, tr2 + tr2);
        x.out (ido - 1, k, 1, SQRT2 * (tr1 - ti1));
        x.out (ido - 1, k, 2, ti2 + ti2);
        x.out (ido - 1, k, 3, -SQRT2 * (tr1 + ti1));
    }
}

void radb5 (int ido, int l1, const S_Sample* cc, S_Sample* ch, const S_Sample* wa1, const S_Sample* wa2,
            const S_Sample* wa3, const S_Sample* wa4)
{
    const RadbIndex x { cc, ch, ido, l1, 5 };
    for (int k = 0; k < l1; ++k)
    {
        const V y0 = x.in (0, 0, k);
        // Bins 1 and 2 also stand for their conjugates, so their parts are doubled on reading. The
        // constants can then be those of radf5, whereas radb3 folds the doubling into SQRT3.
        const V ti5 = x.in (0, 2, k) + x.in (0, 2, k);
        const V ti4 = x.in (0, 4, k) + x.in (0, 4, k);
        const V tr2 = x.in (ido - 1, 1, k) + x.in (ido - 1, 1, k);
        const V tr3 = x.in (ido - 1, 3, k) + x.in (ido - 1, 3, k);
        x.out (0, k, 0, y0 + tr2 + tr3);
        const V cr2 = y0 + TR11 * tr2 + TR12 * tr3;
        const V cr3 = y0 + TR12 * tr2 + TR11 * tr3;
        const V ci5 = TI11 * ti5 + TI12 * ti4;
        const V ci4 = TI12 * ti5 - TI11 * ti4;
        x.out (0, k, 1, cr2 - ci5);
        x.out (0, k, 2, cr3 - ci4);
        x.out (0, k, 3, cr3 + ci4);
        x.out (0, k, 4, cr2 + ci5);
    }
    if (ido == 1)
        return;
    for (int k = 0; k < l1; ++k)
        for (int i = 2; i < ido; i += 2)
        {
            const int ic = ido - i;
            const V y0r = x.in (i - 1, 0, k), y0i = x.in (i, 0, k);
            const V tr2 = x.in (i - 1, 2, k) + x.in (ic - 1, 1, k);
            const V ti2 = x.in (i, 2, k) - x.in (ic, 1, k);
            const V tr5 = x.in (i - 1, 2, k) - x.in (ic - 1, 1, k);
            const V ti5 = x.in (i, 2, k) + x.in (ic, 1, k);
            const V tr3 = x.in (i - 1, 4, k) + x.in (ic - 1, 3, k);
            const V ti3 = x.in (i, 4, k) - x.in (ic, 3, k);
            const V tr4 = x.in (i - 1, 4, k) - x.in (ic - 1, 3, k);
            const V ti4 = x.in (i, 4, k) + x.in (ic, 3, k);
            x.out (i - 1, k, 0, y0r + tr2 + tr3);
            x.out (i, k, 0, y0i + ti2 + ti3);
            const V cr2 = y0r + TR11 * tr2 + TR12 * tr3;
            const V ci2 = y0i + TR11 * ti2 + TR12 * ti3;
            const V cr3 = y0r + TR12 * tr2 + TR11 * tr3;
            const V ci3 = y0i + TR12 * ti2 + TR11 * ti3;
            const V cr5 = TI11 * tr5 + TI12 * tr4;
            const V ci5 = TI11 * ti5 + TI12 * ti4;
            const V cr4 = TI12 * tr5 - TI11 * tr4;
            const V ci4 = TI12 * ti5 - TI11 * ti4;
            // Outputs 1 and 4 share cr2 and ci2, outputs 2 and 3 share cr3 and ci3; within a pair
            // only the sign of the sine terms differs.
            x.twiddled (i, k, 1, Twiddle (wa1, i - 2), cr2 - ci5, ci2 + cr5);
            x.twiddled (i, k, 2, Twiddle (wa2, i - 2), cr3 - ci4, ci3 + cr4);
            x.twiddled (i, k, 3, Twiddle (wa3, i - 2), cr3 + ci4, ci3 - cr4);
            x.twiddled (i, k, 4, Twiddle (wa4, i - 2), cr2 + ci5, ci2 - cr5);
        }
}

//==============================================================================
// Complex passes, both directions (fsign -1 forward, +1 backward). ido counts values (twice
// the complex count); cc is (ido, ip, l1), ch is (ido, l1, ip).

struct PassIndex
{
    // Real and imaginary parts are neighbours at even i and i + 1 with no mirrored positions, so a
    // single loop covers all elements whatever the parity of the complex count.
    const S_Sample* cc;
    S_Sample* ch;
    int ido, l1, ip;
    double fsign;
    V in (int i, int j, int k) const { return ld (cc + i + ido * (j + ip * k)); }
    void out (int i, int k, int j, V x) const { st (ch + i + ido * (k + l1 * j), x); }
    // (r, im) times the twiddle with the direction's sign, stored at (i, i + 1) of block j.
    void twiddled (int i, int k, int j, const S_Sample* wa, V r, V im) const
    {
        // A block with one complex value has only angle zero, a twiddle of 1, so the
        // multiplication can be left out. The last pass of cfftf1 is such a case.
        if (ido <= 2)
        {
            out (i, k, j, r);
            out (i + 1, k, j, im);
            return;
        }
        const V wr = ld (wa + i);
        // The table holds positive angles; fsign = -1 conjugates them.
        const V wi = fsign * ld (wa + i + 1);
        out (i, k, j, r * wr - im * wi);
        out (i + 1, k, j, im * wr + r * wi);
    }
};

void passf2 (int ido, int l1, const S_Sample* cc, S_Sample* ch, const S_Sample* wa1, double fsign)
{
    const PassIndex x { cc, ch, ido, l1, 2, fsign };
    for (int k = 0; k < l1; ++k)
        for (int i = 0; i < ido - 1; i += 2)
        {
            const V ar = x.in (i, 0, k), ai = x.in (i + 1, 0, k);
            const V br = x.in (i, 1, k), bi = x.in (i + 1, 1, k);
            x.out (i, k, 0, ar + br);
            x.out (i + 1, k, 0, ai + bi);
            // The radix-2 roots are 1 and -1 in both directions, so fsign affects only the
            // twiddle.
            x.twiddled (i, k, 1, wa1, ar - br, ai - bi);
        }
}

void passf3 (int ido, int l1, const S_Sample* cc, S_Sample* ch, const S_Sample* wa1, const S_Sample* wa2,
             double fsign)
{
    const PassIndex x { cc, ch, ido, l1, 3, fsign };
    // Direction enters the butterfly through the sine alone: a negative taui turns the root exp(2
    // pi i / 3) into its conjugate.
    const double taui = TAUI * fsign;
    for (int k = 0; k < l1; ++k)
        for (int i = 0; i < ido - 1; i += 2)
        {
            const V c0r = x.in (i, 0, k), c0i = x.in (i + 1, 0, k);
            const V c1r = x.in (i, 1, k), c1i = x.in (i + 1, 1, k);
            const V c2r = x.in (i, 2, k), c2i = x.in (i + 1, 2, k);
            const V tr2 = c1r + c2r;
            const V ti2 = c1i + c2i;
            const V cr2 = c0r + TAUR * tr2;
            const V ci2 = c0i + TAUR * ti2;
            x.out (i, k, 0, c0r + tr2);
            x.out (i + 1, k, 0, c0i + ti2);
            const V cr3 = taui * (c1r - c2r);
            const V ci3 = taui * (c1i - c2i);
            x.twiddled (i, k, 1, wa1, cr2 - ci3, ci2 + cr3);
            x.twiddled (i, k, 2, wa2, cr2 + ci3, ci2 - cr3);
        }
}

void passf4 (int ido, int l1, const S_Sample* cc, S_Sample* ch, const S_Sample* wa1, const S_Sample* wa2,
             const S_Sample* wa3, double fsign)
{
    const PassIndex x { cc, ch, ido, l1, 4, fsign };
    for (int k = 0; k < l1; ++k)
        for (int i = 0; i < ido - 1; i += 2)
        {
            // Forward example with ido = 2 and real input 1, 2, 3, 4: tr1 = -2, tr2 = 4, tr3 = 6
            // and ti4 = 2 give 10, -2 + 2i, -2 and -2 - 2i. With fsign = +1, outputs 1 and 3 would
            // change places.
            const V c0r = x.in (i, 0, k), c0i = x.in (i + 1, 0, k);
            const V c1r = x.in (i, 1, k), c1i = x.in (i + 1, 1, k);
            const V c2r = x.in (i, 2, k), c2i = x.in (i + 1, 2, k);
            const V c3r = x.in (i, 3, k), c3i = x.in (i + 1, 3, k);
            const V tr1 = c0r - c2r, ti1 = c0i - c2i;
            const V tr2 = c0r + c2r, ti2 = c0i + c2i;
            const V tr3 = c1r + c3r, ti3 = c1i + c3i;
            // fsign x i x (c1 - c3)
            const V tr4 = fsign * (c3i - c1i);
            const V ti4 = fsign * (c1r - c3r);
            x.out (i, k, 0, tr2 + tr3);
            x.out (i + 1, k, 0, ti2 + ti3);
            x.twiddled (i, k, 1, wa1, tr1 + tr4, ti1 + ti4);
            x.twiddled (i, k, 2, wa2, tr2 - tr3, ti2 - ti3);
            x.twiddled (i, k, 3, wa3, tr1 - tr4, ti1 - ti4);
        }
}

void passf5 (int ido, int l1, const S_Sample* cc, S_Sample* ch, const S_Sample* wa1, const S_Sample* wa2,
             const S_Sample* wa3, const S_Sample* wa4, double fsign)
{
    const PassIndex x { cc, ch, ido, l1, 5, fsign };
    // With the sign folded into both sine constants, the butterfly below reads the same for either
    // direction and matches the one in radb5.
    const double ti11 = TI11 * fsign;
    const double ti12 = TI12 * fsign;
    for (int k = 0; k < l1; ++k)
        for (int i = 0; i < ido - 1; i += 2)
        {
            const V c0r = x.in (i, 0, k), c0i = x.in (i + 1, 0, k);
            const V c1r = x.in (i, 1, k), c1i = x.in (i + 1, 1, k);
            const V c2r = x.in (i, 2, k), c2i = x.in (i + 1, 2, k);
            const V c3r = x.in (i, 3, k), c3i = x.in (i + 1, 3, k);
            const V c4r = x.in (i, 4, k), c4i = x.in (i + 1, 4, k);
            const V tr2 = c1r + c4r, ti2 = c1i + c4i;
            const V tr5 = c1r - c4r, ti5 = c1i - c4i;
            const V tr3 = c2r + c3r, ti3 = c2i + c3i;
            const V tr4 = c2r - c3r, ti4 = c2i - c3i;
            x.out (i, k, 0, c0r + tr2 + tr3);
            x.out (i + 1, k, 0, c0i + ti2 + ti3);
            const V cr2 = c0r + TR11 * tr2 + TR12 * tr3;
            const V ci2 = c0i + TR11 * ti2 + TR12 * ti3;
            const V cr3 = c0r + TR12 * tr2 + TR11 * tr3;
            const V ci3 = c0i + TR12 * ti2 + TR11 * ti3;
            const V cr5 = ti11 * tr5 + ti12 * tr4;
            const V ci5 = ti11 * ti5 + ti12 * ti4;
            const V cr4 = ti12 * tr5 - ti11 * tr4;
            const V ci4 = ti12 * ti5 - ti11 * ti4;
            x.twiddled (i, k, 1, wa1, cr2 - ci5, ci2 + cr5);
            x.twiddled (i, k, 2, wa2, cr3 - ci4, ci3 + cr4);
            x.twiddled (i, k, 3, wa3, cr3 + ci4, ci3 - cr4);
            x.twiddled (i, k, 4, wa4, cr2 + ci5, ci2 - cr5);
        }
}

//==============================================================================
// Drivers: each pass reads one buffer and writes the other; the buffer that holds the
// result is returned (the input itself when there are no passes).

// Runs the pass of radix ip (2 for any other value) of one family; its ip - 1 twiddle rows
// lie ido values apart from w. `extra` is the complex passes' direction sign.
template <auto pass2, auto pass3, auto pass4, auto pass5, typename... Extra>
void runPass (int ip, int ido, int l1, const S_Sample* in, S_Sample* out, const S_Sample* w, Extra... extra)
{
    // decompose stores only 2, 3, 4 and 5, so the default branch means radix 2. For ip = 4 and ido
    // = 15 the rows start at w, w + 15 and w + 30, matching the step per row in rffti1; the
    // complex driver passes the doubled count to match cffti1.
    switch (ip)
    {
        case 5: pass5 (ido, l1, in, out, w, w + ido, w + 2 * ido, w + 3 * ido, extra...); break;
        case 4: pass4 (ido, l1, in, out, w, w + ido, w + 2 * ido, extra...); break;
        case 3: pass3 (ido, l1, in, out, w, w + ido, extra...); break;
        default: pass2 (ido, l1, in, out, w, extra...); break;
    }
}

inline void swapBuffers (const S_Sample*& in, S_Sample*& out, S_Sample* work1, S_Sample* work2)
{
    // The buffer just written becomes the next input. From then on only work1 and work2 alternate,
    // so an input outside the two is not written to.
    if (out == work2)
    {
        out = work1;
        in = work2;
    }
    else
    {
        out = work2;
        in = work1;
    }
}

const S_Sample* rfftf1 (int n, const S_Sample* input, S_Sample* work1, S_Sample* work2, const S_Sample* wa,
                        const int* ifac)
{
    const S_Sample* in = input;
    // The first pass writes work2 unless the input already lives there. With a separate input, an
    // odd number of passes ends in work2 and an even number in work1; transformInternal builds on
    // this.
    S_Sample* out = (in == work2 ? work1 : work2);
    const int nf = ifac[1];
    int l2 = n;
    // The table is laid out front to back but the factors are taken back to front, so iw starts at
    // the end and steps down. N = 60 with factors 4, 3, 5: 59 - 4 = 55, then 55 - 2 x 5 = 45, then
    // 45 - 3 x 15 = 0.
    int iw = n - 1;
    for (int k1 = 1; k1 <= nf; ++k1)
    {
        const int kh = nf - k1;
        const int ip = ifac[kh + 2];
        const int l1 = l2 / ip;
        // ido is the product of the factors already done: 1, 5, 15 for N = 60, while l1 goes 12,
        // 4, 1.
        const int ido = n / l2;
        iw -= (ip - 1) * ido;
        runPass<radf2, radf3, radf4, radf5> (ip, ido, l1, in, out, wa + iw);
        l2 = l1;
        swapBuffers (in, out, work1, work2);
    }
    return in;
}

const S_Sample* rfftb1 (int n, const S_Sample* input, S_Sample* work1, S_Sample* work2, const S_Sample* wa,
                        const int* ifac)
{
    const S_Sample* in = input;
    S_Sample* out = (in == work2 ? work1 : work2);
    const int nf = ifac[1];
    // Walks the factors from the front, the reverse of rfftf1. N = 60 visits ido = 15, 5, 1 with
    // iw = 0, 45, 55, so each stage finds the same table rows as its forward twin.
    int l1 = 1;
    int iw = 0;
    for (int k1 = 1; k1 <= nf; ++k1)
    {
        const int ip = ifac[k1 + 1];
        const int l2 = ip * l1;
        const int ido = n / l2;
        runPass<radb2, radb3, radb4, radb5> (ip, ido, l1, in, out, wa + iw);
        l1 = l2;
        iw += (ip - 1) * ido;
        swapBuffers (in, out, work1, work2);
    }
    return in;
}

const S_Sample* cfftf1 (int n, const S_Sample* input, S_Sample* work1, S_Sample* work2, const S_Sample* wa,
                        const int* ifac, double fsign)
{
    const S_Sample* in = input;
    S_Sample* out = (in == work2 ? work1 : work2);
    const int nf = ifac[1];
    int l1 = 1;
    int iw = 0;
    for (int k1 = 2; k1 <= nf + 1; ++k1)
    {
        const int ip = ifac[k1];
        const int l2 = ip * l1;
        const int ido = n / l2;
        // The passes and the table count values, two per complex number, so the row length doubles
        // here and iw advances by the doubled length.
        const int idot = ido + ido;
        runPass<passf2, passf3, passf4, passf5> (ip, idot, l1, in, out, wa + iw, fsign);
        l1 = l2;
        iw += (ip - 1) * idot;
        swapBuffers (in, out, work1, work2);
    }
    return in;
}

//==============================================================================
// Factors and twiddles

// Splits n into the candidate radices, each as often as it divides; a 2 found after other
// factors moves to the front. Stops at MAX_RADICES (the caller then sees an incomplete product).
int decompose (int n, int* ifac, const int (&ntryh)[4])
{
    int nl = n;
    int nf = 0;
    for (const int ntry : ntryh)
    {
        // N = 60 with REAL_RADICES: 4 leaves 15, 2 does not divide, 3 leaves 5 and 5 leaves 1. N =
        // 14 stores a 2 and ends at 7.
        while (nl != 1 && nl % ntry == 0 && nf < MAX_RADICES)
        {
            ifac[2 + nf++] = ntry;
            nl /= ntry;
            if (ntry == 2 && nf != 1)
            {
                // Moves entries up from the last one down, so none is overwritten before it has
                // moved. N = 8 stores 4, then 2, and ends as 2, 4.
                for (int i = 2; i <= nf; ++i)
                {
                    const int ib = nf - i + 2;
                    ifac[ib + 1] = ifac[ib];
                }
                ifac[2] = 2;
            }
        }
    }
    ifac[0] = n;
    ifac[1] = nf;
    return nf;
}

inline S_Sample both (double v) { return S_Sample (v, v); }

// 4 and 2 have to stay in front of 3 and 5: only the radix-4 and radix-2 real passes handle an
// even ido. The complex passes have no such condition.
constexpr int REAL_RADICES[4] = { 4, 2, 3, 5 };
constexpr int COMPLEX_RADICES[4] = { 5, 3, 4, 2 };

// Twiddles of the real passes for the factors in ifac.
void rffti1 (int n, S_Sample* wa, const int* ifac)
{
    const int nf = ifac[1];
    const double argh = TWO_PI / double (n);
    int is = 0;
    int l1 = 1;
    // The last factor runs with ido = 1 and reads no twiddles, so none are computed for it.
    for (int k1 = 1; k1 <= nf - 1; ++k1)
    {
        const int ip = ifac[k1 + 1];
        const int l2 = l1 * ip;
        const int ido = n / l2;
        // Running multiple j x l1 of the base angle; it hides the load function of the same name
        // in this scope. For N = 60 and the second factor, l1 = 4, so the two rows advance by 4
        // and 8 times 6 degrees.
        int ld = 0;
        for (int j = 1; j < ip; ++j)
        {
            ld += l1;
            const double argld = double (ld) * argh;
            // Starts at fi = 1 because the passes treat angle zero apart. ido = 15 fills 14 of the
            // 15 slots in a row, ido = 4 fills 2 of 4; the passes do not read the rest.
            for (int fi = 1, i = is; 2 * fi < ido; ++fi, i += 2)
            {
                wa[i] = both (std::cos (double (fi) * argld));
                wa[i + 1] = both (std::sin (double (fi) * argld));
            }
            is += ido;
        }
        l1 = l2;
    }
}

// Twiddles of the complex passes for the factors in ifac.
void cffti1 (int n, S_Sample* wa, const int* ifac)
{
    const int nf = ifac[1];
    const double argh = TWO_PI / double (n);
    int i = 0;
    int l1 = 1;
    // Unlike the real table, this one includes the last factor and starts each row at angle zero,
    // so the passes can index it with i directly. N = 15 with factors 5, 3 takes 4 x 6 + 2 x 2 =
    // 28 values, in general 2 (N - 1).
    for (int k1 = 1; k1 <= nf; ++k1)
    {
        const int ip = ifac[k1 + 1];
        const int l2 = l1 * ip;
        const int ido = n / l2;
        int ld = 0;
        for (int j = 1; j < ip; ++j)
        {
            ld += l1;
            const double argld = double (ld) * argh;
            for (int fi = 0; fi < ido; ++fi)
            {
                wa[i + 2 * fi] = both (std::cos (double (fi) * argld));
                wa[i + 2 * fi + 1] = both (std::sin (double (fi) * argld));
            }
            i += 2 * ido;
        }
        l1 = l2;
    }
}

void transformInternal (const PFFFT_S_Setup* setup, const S_Sample* input, S_Sample* output, S_Sample* work,
                        pffft_s_direction_t direction, bool ordered)
{
    const int ncvec = setup->complex_count;
    // N values for a real transform, 2 N for a complex one.
    const std::size_t values = 2 * std::size_t (ncvec);
    const bool isReal = setup->kind == 0;
    if (! isReal)
        ordered = false; // complex spectra have one layout

    // Scratch for a null work array: bounded on the stack, else from the heap.
    alignas (64) unsigned char stackScratch[STACK_SCRATCH * sizeof (S_Sample)]; // left uninitialised
    S_Sample* heapScratch = nullptr;
    if (work == nullptr)
    {
        if (values <= STACK_SCRATCH)
        {
            work = reinterpret_cast<S_Sample*> (stackScratch);
        }
        else
        {
            heapScratch = static_cast<S_Sample*> (pffft_s_aligned_malloc (values * sizeof (S_Sample)));
            // Without a second buffer the passes cannot alternate, so the call returns with output
            // untouched.
            if (heapScratch == nullptr)
                return;
            work = heapScratch;
        }
    }

    S_Sample* buff[2] = { output, work };
    const int nfOdd = setup->factors[1] & 1;
    // Chosen so that the last write lands in output. Three unordered passes give ib = 1, which
    // makes output the work2 of the driver and the target of passes 1 and 3. Reordering is one
    // more write, so it flips the parity.
    int ib = (nfOdd ^ (ordered ? 1 : 0)) != 0 ? 1 : 0;
    const S_Sample* result = nullptr;

    if (direction == PFFFT_S_FORWARD)
    {
        // n is in different units: real values for rfftf1, complex numbers for cfftf1.
        result = isReal ? rfftf1 (2 * ncvec, input, buff[ib], buff[1 - ib], setup->twiddles, setup->factors)
                        : cfftf1 (ncvec, input, buff[ib], buff[1 - ib], setup->twiddles, setup->factors, -1.0);
        if (ordered)
        {
            // An in-place call may end in the buffer that was not planned, so ib is read off the
            // result. The reordering then writes to the other buffer.
            ib = result == buff[0] ? 0 : 1;
            pffft_s_zreorder (setup, result, buff[1 - ib], PFFFT_S_FORWARD);
            result = buff[1 - ib];
        }
    }
    else
    {
        // After the swap the driver's first pass writes to the other buffer. An ordered call
        // reorders within the input buffer itself, which pffft_s_zreorder supports.
        if (input == buff[ib])
            ib = 1 - ib; // in-place call
        if (ordered)
        {
            // The backward passes read the unordered layout, so reordering has to come before
            // them, while in the forward direction it comes after.
            pffft_s_zreorder (setup, input, buff[1 - ib], PFFFT_S_BACKWARD);
            input = buff[1 - ib];
        }
        result = isReal ? rfftb1 (2 * ncvec, input, buff[ib], buff[1 - ib], setup->twiddles, setup->factors)
                        : cfftf1 (ncvec, input, buff[ib], buff[1 - ib], setup->twiddles, setup->factors, 1.0);
    }

    // The result lands in the output except for in-place calls and transforms without passes.
    if (result != output)
        std::memmove (static_cast<void*> (output), result, values * sizeof (S_Sample));

    // Null if the caller's array or the stack served as scratch, which the free function accepts.
    pffft_s_aligned_free (heapScratch);
}
} // namespace

//==============================================================================

extern "C"
{
PFFFT_S_Setup* pffft_s_new_setup (int N, int kind)
{
    // Real transforms need an even N: complex_count is N / 2, and the N / 2 bin takes up a slot of
    // its own.
    if (N <= 0 || (kind == 0 && N % 2 != 0))
        return nullptr;

    auto* s = new (std::nothrow) PFFFT_S_Setup {};
    if (s == nullptr)
        return nullptr;
    s->fft_size = N;
    s->kind = kind;
    s->complex_count = kind != 0 ? N : N / 2;

    decompose (N, s->factors, kind == 0 ? REAL_RADICES : COMPLEX_RADICES);
    // Shows whether decompose consumed all of N. N = 14 yields a product of 2 and is refused, as
    // is a length that needs more than 13 factors.
    long long product = 1;
    for (int k = 0; k < s->factors[1]; ++k)
        product *= s->factors[2 + k];
    if (product != N)
    {
        delete s;
        return nullptr;
    }

    // N values for real and 2 N for complex, one respectively two more than the tables span.
    s->twiddle_block = static_cast<S_Sample*> (pffft_s_aligned_malloc (2 * std::size_t (s->complex_count) * sizeof (S_Sample)));
    if (s->twiddle_block == nullptr)
    {
        delete s;
        return nullptr;
    }
    s->reorder_table = s->twiddle_block;
    s->twiddles = s->twiddle_block;
    if (kind == 0)
        rffti1 (N, s->twiddles, s->factors);
    else
        cffti1 (N, s->twiddles, s->factors);
    return s;
}

void pffft_s_destroy_setup (PFFFT_S_Setup* setup)
{
    if (setup == nullptr)
        return;
    // Released before the setup because the pointer is stored inside it.
    pffft_s_aligned_free (setup->twiddle_block);
    delete setup;
}

// Real spectra come out as r0, r1, i1, ..., r(N/2), the layout that the unordered backward call
// and pffft_s_zconvolve_accumulate expect. work may be null, and input may equal output.
void pffft_s_transform (const PFFFT_S_Setup* setup, const S_Sample* input, S_Sample* output, S_Sample* work,
                        pffft_s_direction_t direction)
{
    transformInternal (setup, input, output, work, direction, false);
}

// Real spectra use r0, r(N/2), r1, i1, ... at the cost of one extra reordering. For complex setups
// the result equals that of pffft_s_transform.
void pffft_s_transform_ordered (const PFFFT_S_Setup* setup, const S_Sample* input, S_Sample* output, S_Sample* work,
                                pffft_s_direction_t direction)
{
    transformInternal (setup, input, output, work, direction, true);
}

void pffft_s_zreorder (const PFFFT_S_Setup* setup, const S_Sample* input, S_Sample* output,
                       pffft_s_direction_t direction)
{
    const int n = setup->fft_size;
    if (setup->kind != 0)
    {
        if (input != output)
            std::memmove (static_cast<void*> (output), input, 2 * std::size_t (n) * sizeof (S_Sample));
        return;
    }
    if (direction == PFFFT_S_FORWARD)
    {
        // Kept aside because an in-place call overwrites slot n - 1 first. The loop runs downward
        // for the same reason, reading each slot before it is replaced. N = 8 turns r0 r1 i1 r2 i2
        // r3 i3 r4 into r0 r4 r1 i1 r2 i2 r3 i3.
        const S_Sample nyquist = input[n - 1];
        for (int k = n - 1; k >= 2; --k)
            output[k] = input[k - 1];
        output[0] = input[0];
        output[1] = nyquist;
    }
    else
    {
        // The reverse move overwrites slot 1 first and runs upward, so it works in place too.
        const S_Sample nyquist = input[1];
        output[0] = input[0];
        for (int k = 1; k <= n - 2; ++k)
            output[k] = input[k + 1];
        output[n - 1] = nyquist;
    }
}

// Adds to what ab already holds, so the caller has to clear ab before the first product. scaling
// acts per channel; 1 / N cancels the gain of a forward and backward pair.
void pffft_s_zconvolve_accumulate (const PFFFT_S_Setup* setup, const S_Sample* a, const S_Sample* b, S_Sample* ab,
                                   S_Sample scaling)
{
    int count = setup->complex_count;
    const V s = ld (&scaling);
    if (setup->kind == 0)
    {
        // Bins 0 and N/2 of the unordered layout are real.
        const int last = 2 * count - 1;
        // Both real bins come before the pointers move, since last counts from the start. For N =
        // 8 slots 0 and 7 are plain products, and the loop then handles the pairs (1, 2), (3, 4)
        // and (5, 6).
        st (ab, ld (ab) + ld (a) * ld (b) * s);
        st (ab + last, ld (ab + last) + ld (a + last) * ld (b + last) * s);
        ++a;
        ++b;
        ++ab;
        --count;
    }
    for (int i = 0; i < count; ++i)
    {
        const V ar = ld (a + 2 * i), ai = ld (a + 2 * i + 1);
        const V br = ld (b + 2 * i), bi = ld (b + 2 * i + 1);
        const V re = ar * br - ai * bi;
        const V im = ai * br + ar * bi;
        st (ab + 2 * i, ld (ab + 2 * i) + re * s);
        st (ab + 2 * i + 1, ld (ab + 2 * i + 1) + im * s);
    }
}

void* pffft_s_aligned_malloc (std::size_t bytes)
{
    // Keeps bytes + 64 from wrapping around to a small request.
    if (bytes > SIZE_MAX - 64)
        return nullptr;
    // calloc zeroes the memory, so table slots that get no twiddle read as zero.
    void* block = std::calloc (1, bytes + 64);
    if (block == nullptr)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t> (block);
    // Moves forward by at least one byte and at most 64, so bytes still fit behind it and the
    // original pointer has room in front. A block at 0x1010 gives 0x1050, rounded down to 0x1040,
    // with the pointer at 0x1038 on a 64-bit target.
    const std::uintptr_t aligned = (start + 64) & ~std::uintptr_t (63);
    reinterpret_cast<void**> (aligned)[-1] = block;
    return reinterpret_cast<void*> (aligned);
}

// Takes null or a pointer from pffft_s_aligned_malloc, because the word in front of it is read as
// the address to free.
void pffft_s_aligned_free (void* p)
{
    if (p != nullptr)
        std::free (static_cast<void**> (p)[-1]);
}

int pffft_s_simd_size()
{
    // One stereo value fills a vector by itself, so neighbouring indices are not grouped.
    return 1;
}
}

//==============================================================================
// PFFFTBase for stereo pairs

template <>
void PFFFTBase<S_Sample>::new_setup (int n, Transform kind)
{
    // kind travels as a number, with 0 meaning real. A refused length leaves setup null while
    // setup_size still becomes n, so success shows in setup. An earlier setup is overwritten, not
    // released, so destroy_setup has to come first.
    setup = n > 0 ? pffft_s_new_setup (n, int (kind)) : nullptr;
    setup_size = n;
    transform_kind = kind;
}

template <>
void PFFFTBase<S_Sample>::destroy_setup()
{
    pffft_s_destroy_setup (setup);
    // With the pointer cleared, a second call does nothing.
    setup = nullptr;
    setup_size = 0;
}

template <>
void PFFFTBase<S_Sample>::refresh_plans()
{
    // Its own transform: no plans to take.
}

template <>
void PFFFTBase<S_Sample>::transform (const S_Sample* input, S_Sample* output, S_Sample* work, Direction direction)
{
    // The cast needs Direction to use the same numbers as the C enum. setup is read without a null
    // test, so new_setup must have succeeded.
    pffft_s_transform (setup, input, output, work, pffft_s_direction_t (direction));
}

template <>
void PFFFTBase<S_Sample>::transform_ordered (const S_Sample* input, S_Sample* output, S_Sample* work,
                                             Direction direction)
{
    pffft_s_transform_ordered (setup, input, output, work, pffft_s_direction_t (direction));
}

template <>
void PFFFTBase<S_Sample>::zreorder (const S_Sample* input, S_Sample* output, Direction direction)
{
    pffft_s_zreorder (setup, input, output, pffft_s_direction_t (direction));
}

template <>
void PFFFTBase<S_Sample>::zconvolve_accumulate (const S_Sample* a, const S_Sample* b, S_Sample* ab, S_Sample scaling)
{
    // For real setups a and b must be unordered spectra; in the ordered layout slot 1 holds the N
    // / 2 bin and the pairs would be taken wrongly.
    pffft_s_zconvolve_accumulate (setup, a, b, ab, scaling);
}

template <>
void* PFFFTBase<S_Sample>::aligned_malloc (std::size_t bytes)
{
    // The result is not the address the heap handed out, so it must go back through aligned_free.
    return pffft_s_aligned_malloc (bytes);
}

template <>
void PFFFTBase<S_Sample>::aligned_free (void* p)
{
    pffft_s_aligned_free (p);
}
