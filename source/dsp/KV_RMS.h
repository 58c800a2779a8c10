#pragma once

#include <cmath>

// One-pole level follower (exponential moving average), optionally of the squared input with
// a square-rooted output (exponent 2, the default). Configure the call rate before the window:
// setSampleRate (calls per second), setWindow (time constant in ms; 0 passes the input
// through), then calc once per sample or block. flush returns to the initial value.
//
// An update whose result is not finite (NaN or infinite input, or overflow) is dropped: the
// state keeps its last finite value, so one bad block cannot silence a follower for good.
class KV_RMS
{
public:
    KV_RMS() = default;

    void setSampleRate (float rate) { sampleRate = rate; }
    void setWindow (float ms);
    void setExponent (float exponent) { squareMode = (exponent == 2.0f); }
    void setDoAbs (bool rectify) { doAbs = rectify; }
    void setNumIterations (int passes) { numIterations = passes; }
    // In square mode the value is a mean square.
    void setInitValue (float v)
    {
        initValue = v;
        state = v;
    }
    void setValue (float v) { state = v; }

    float getValue() const { return squareMode ? std::sqrt (state) : state; }

    float calc (float x)
    {
        if (windowMs == 0.0f)
            return squareMode ? x * x : (doAbs ? std::abs (x) : x);
        if (numIterations <= 0)
            return getValue();

        const float before = state;
        float u = x;
        for (int pass = 0; pass < numIterations; ++pass)
        {
            if (squareMode)
            {
                state = coeffA * state + (coeffB * u) * u;
                u = std::sqrt (state);
            }
            else
            {
                state = coeffA * state + coeffB * (doAbs ? std::abs (u) : u);
                u = state;
            }
        }
        if (! std::isfinite (state))
            state = before;
        return getValue();
    }

    void flush() { state = initValue; }

    float getCoeffA() const { return coeffA; }
    float getCoeffB() const { return coeffB; }
    float getWindow() const { return windowMs; }
    float getSampleRate() const { return sampleRate; }
    bool isSquareMode() const { return squareMode; }

private:
    bool doAbs = true;
    int numIterations = 1;
    float state = 0.0f;
    float coeffA = -1.0f;
    float coeffB = 0.0f;
    float sampleRate = -1.0f;
    float windowMs = 0.0f;
    float initValue = 0.0f;
    bool squareMode = true;
};
