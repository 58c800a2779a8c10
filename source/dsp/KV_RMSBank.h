#pragma once

#include <cstddef>
#include <vector>

// A bank of plain level followers: what KV_RMS followers configured with exponent 1, one pass
// and no rectifying compute, each on an input of its own, with the same single-precision
// operations. State, coefficients and windows are kept per follower in arrays, so that calc
// runs four followers at a time.
//
// Per follower and call: with a window of 0 the input passes and the state stays; otherwise
// state = a state + b x (a = exp (-1 / (window x 0.001 x rate)), b = 1 - a), kept only when it
// is a finite number, and the state is the result.
class KV_RMSBank
{
public:
    // `count` followers at `rate` calls per second with the window `windowMs`, all at 0.
    void configure (std::size_t count, float rate, float windowMs);
    std::size_t size() const noexcept { return state.size(); }

    // As KV_RMS::setWindow.
    void setWindow (std::size_t i, float ms);
    // Every follower back to 0.
    void flush();

    // out[i] = the result of follower i for the input in[i] (rounded to float), i < n; in null
    // counts as inputs of 0.
    void calc (const double* in, double* out, std::size_t n);

    // What KV_RMS shows of one follower.
    struct Follower
    {
        const KV_RMSBank* bank;
        std::size_t index;
        float getWindow() const noexcept { return bank->windowMs[index]; }
        float getValue() const noexcept { return bank->state[index]; }
    };
    Follower operator[] (std::size_t i) const noexcept { return {this, i}; }

private:
    std::vector<float> state;
    std::vector<float> coeffA;
    std::vector<float> coeffB;
    std::vector<float> windowMs;
    float sampleRate = -1.0f;
};
