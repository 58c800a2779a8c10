/*
 * Gives a parameter a logarithmic normalised scale by caching the logs of its limits and passing
 * them to the shared conversion helpers.
 */
#include "LogParameter.h"

#include <cmath>

LogParameter::LogParameter (const juce::String& internalName, const juce::String& displayName,
                            const juce::String& label, double min, double max, double defaultValue, int precision,
                            const juce::String& specialTexts, unsigned int flags)
    : Parameter (internalName, displayName, label, min, max, defaultValue, precision, specialTexts, flags)
{
    // The base constructor cannot dispatch to these overrides, so the range and the normalised
    // value are set again on the logarithmic scale, logs first.
    LogParameter::setMinMax (min, max);
    normalizedValue.store (LogParameter::logicalToNormalized (getLogicalValue()));
}

void LogParameter::setMinMax (double min, double max)
{
    if (isPlaceholder())
        return;
    logMin = std::log (min);
    logMax = std::log (max);
    Parameter::setMinMax (min, max);
}

double LogParameter::normalizedToLogical (float value) const { return logNormalizedToLogical (value, logMin, logMax); }

float LogParameter::logicalToNormalized (double value) const { return logLogicalToNormalized (value, logMin, logMax); }

void LogParameter::copyStateFrom (const Parameter& other)
{
    Parameter::copyStateFrom (other);
    // Recomputed from the copied limits; stale logs would convert against the old range.
    logMin = std::log (minValue);
    logMax = std::log (maxValue);
}
