/*
 * Turns a time constant in milliseconds into the two weights of the follower's recursion.
 */
#include "KV_RMS.h"

void KV_RMS::setWindow (float ms)
{
    windowMs = ms;
    if (ms == 0.0f)
    {
        coeffA = 0.0f;
        coeffB = 1.0f;
        return;
    }
    coeffA = std::exp (-1.0f / (ms * 0.001f * sampleRate));
    coeffB = 1.0f - coeffA;
}
