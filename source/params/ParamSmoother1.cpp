#include "ParamSmoother1.h"

#include <cmath>
#include <new>

void SmoothParam1::setSmoothing (double seconds)
{
    smoothingTime = seconds;
    refresh();
}

void SmoothParam1::setSampleRate (double rate)
{
    sampleRate = rate;
    refresh();
}

void SmoothParam1::refresh()
{
    const double x = std::ceil (smoothingTime * sampleRate);

    // Keep the conversion defined: a negative, non-finite or huge duration is clamped.
    if (! (x > 0.0))
        numSteps = 0;
    else if (x >= 4294967295.0)
        numSteps = 4294967295u;
    else
        numSteps = static_cast<uint32_t> (x);

    // With no steps the ramp ends on its first step; the increment is then never used.
    increment = numSteps > 0 ? 1.0 / numSteps : 1.0;
}

void SmoothParam1::setNewValue (double v)
{
    // A NaN or infinite target would poison the ramp and every ramp that starts from it.
    if (v == target || ! std::isfinite (v))
        return;

    target = v;

    const double t = position;
    const double slope = active ? c1 + 2.0 * c2 * t + 3.0 * c3 * t * t : 0.0;
    const double x0 = value;

    c0 = x0;
    c1 = slope;
    c2 = 3.0 * (v - x0) - 2.0 * slope;
    c3 = 2.0 * (x0 - v) + slope;
    position = 0.0;
    stepCount = 0;
    active = true;
}

void SmoothParam1::applySmoothing()
{
    if (! active)
        return;

    const double t = position;
    value = c0 + t * (c1 + t * (c2 + t * c3));
    position = t + increment;
    ++stepCount;

    if (stepCount > numSteps)
    {
        active = false;
        value = target;
    }
}

void SmoothParam1::reset()
{
    active = false;
    c0 = c1 = c2 = c3 = 0.0;
    position = 0.0;
    stepCount = 0;
    value = target;
}

//==============================================================================
namespace
{
/** A negative count is refused the same way by every compiler (some hand it on to the
    allocator as an impossible size instead). */
int checkedCount (int numRamps)
{
    if (numRamps < 0)
        throw std::bad_array_new_length();
    return numRamps;
}
} // namespace

ParamSmoother1::ParamSmoother1 (int numRamps, double seconds)
    : m_params (new SmoothParam1[(size_t)checkedCount (numRamps)]), count (numRamps)
{
    for (int i = 0; i < count; ++i)
        m_params[i].setSmoothing (seconds);
}

void ParamSmoother1::pushParamChange (int index, double v)
{
    if (isValid (index))
        m_params[index].setNewValue (v);
}

void ParamSmoother1::applySmoothing()
{
    for (int i = 0; i < count; ++i)
        if (m_params[i].active)
            m_params[i].applySmoothing();
}

void ParamSmoother1::reset()
{
    for (int i = 0; i < count; ++i)
        m_params[i].reset();
}

void ParamSmoother1::setSampleRate (double rate)
{
    for (int i = 0; i < count; ++i)
        m_params[i].setSampleRate (rate);
}

void ParamSmoother1::setCustomParamSmoothing (int index, double seconds)
{
    if (isValid (index))
        m_params[index].setSmoothing (seconds);
}

double ParamSmoother1::operator[] (int index) const
{
    return isValid (index) ? m_params[index].value : 0.0;
}
