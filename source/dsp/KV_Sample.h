/*
 * Holds a left and a right value as one arithmetic type, so that stereo code can be written like
 * mono code. The compound assignments do the work, and most binary operators take their first
 * operand by value, change that copy and return it. The two elements never mix, and everything is
 * constexpr.
 */
#pragma once

// Stereo sample pairs: first the left, then the right channel. Arithmetic between
// pairs is element-wise; a scalar combined with a pair acts on both elements.

template <typename T>
struct KV_StereoPair
{
    T l = 0;
    T r = 0;

    constexpr KV_StereoPair() = default;
    constexpr KV_StereoPair (T left, T right) : l (left), r (right) {}
    // Explicit, so that a bare number does not silently turn into a pair.
    constexpr explicit KV_StereoPair (T both) : l (both), r (both) {}

    constexpr KV_StereoPair& operator+= (const KV_StereoPair& o) { l += o.l; r += o.r; return *this; }
    constexpr KV_StereoPair& operator-= (const KV_StereoPair& o) { l -= o.l; r -= o.r; return *this; }
    constexpr KV_StereoPair& operator*= (const KV_StereoPair& o) { l *= o.l; r *= o.r; return *this; }
    constexpr KV_StereoPair& operator/= (const KV_StereoPair& o) { l /= o.l; r /= o.r; return *this; }
    // The scalar comes by value: in p *= p.l both elements are multiplied by the old left value,
    // although l changes first.
    constexpr KV_StereoPair& operator*= (T s) { l *= s; r *= s; return *this; }
    constexpr KV_StereoPair& operator/= (T s) { l /= s; r /= s; return *this; }

    friend constexpr KV_StereoPair operator+ (KV_StereoPair a, const KV_StereoPair& b) { return a += b; }
    friend constexpr KV_StereoPair operator- (KV_StereoPair a, const KV_StereoPair& b) { return a -= b; }
    friend constexpr KV_StereoPair operator* (KV_StereoPair a, const KV_StereoPair& b) { return a *= b; }
    friend constexpr KV_StereoPair operator/ (KV_StereoPair a, const KV_StereoPair& b) { return a /= b; }
    friend constexpr KV_StereoPair operator+ (KV_StereoPair a, T s) { a.l += s; a.r += s; return a; }
    friend constexpr KV_StereoPair operator+ (T s, KV_StereoPair a) { return a + s; }
    friend constexpr KV_StereoPair operator- (KV_StereoPair a, T s) { a.l -= s; a.r -= s; return a; }
    // Subtraction does not commute, so this form builds its result directly: 1 - (0.25, 2) is
    // (0.75, -1).
    friend constexpr KV_StereoPair operator- (T s, const KV_StereoPair& a) { return { s - a.l, s - a.r }; }
    friend constexpr KV_StereoPair operator* (KV_StereoPair a, T s) { return a *= s; }
    friend constexpr KV_StereoPair operator* (T s, KV_StereoPair a) { return a *= s; }
    friend constexpr KV_StereoPair operator/ (KV_StereoPair a, T s) { return a /= s; }
    friend constexpr KV_StereoPair operator- (const KV_StereoPair& a) { return { -a.l, -a.r }; }
    // An exact comparison: a pair that holds a NaN is unequal even to itself.
    friend constexpr bool operator== (const KV_StereoPair& a, const KV_StereoPair& b) { return a.l == b.l && a.r == b.r; }
    friend constexpr bool operator!= (const KV_StereoPair& a, const KV_StereoPair& b) { return ! (a == b); }
};

using S_Sample = KV_StereoPair<double>;
using F_Sample = KV_StereoPair<float>;

// Two elements without padding, so an array of pairs is a plain alternation of left and right
// values.
static_assert (sizeof (S_Sample) == 16 && alignof (S_Sample) == alignof (double), "S_Sample layout");
static_assert (sizeof (F_Sample) == 8, "F_Sample layout");
