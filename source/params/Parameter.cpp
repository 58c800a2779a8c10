/*
 * Keeps one value in two linked forms, a logical number in the parameter's own range and a
 * single-precision normalised value, and converts between them, display text and snap points. On
 * the way in, a normalised value passes through the map of the active scale, then the optional
 * inversion, then the range; the way back runs these steps in reverse. Value setters store both
 * forms first and raise bits in changeMask afterwards through forceChanged, and isChangedReset
 * takes those bits off again. Getters clamp to the visual range without touching what is stored.
 * Maps and snap lists are read from text by the parameter's own text conversion, and snap steps
 * counted on the normalised scale depend on the map in force, so a map has to be set before such a
 * list.
 */
#include "Parameter.h"

#include "ParamText.h"

#include <cmath>
#include <memory>

namespace
{
// NaN fails both comparisons and comes back unchanged, so setters test for finite values
// themselves.
double clampTo (double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The round step (1, 2 or 5 times a power of ten) for a range r when c display steps are
// halved until at most `limit` remain.
double roundStep (double c, double r, double limit)
{
    // Halving infinity leaves infinity, so the finite test is what ends the loop for an infinite
    // count; d then becomes 0 and the fallback below answers.
    while (c > limit && std::isfinite (c))
        c *= 0.5;

    double d = std::abs (r) / c;
    if (!(d > 0.0) || !std::isfinite (d))
    {
        // Only an empty, reversed or non-finite range gets here; one step across it keeps
        // every caller finite.
        const double across = std::abs (r);
        return across > 0.0 && std::isfinite (across) ? across : 1.0;
    }

    // Splits d into a mantissa from 1 up to 10 and a power of ten p: 250 becomes 2.5 with p = 2,
    // and 0.04 becomes 4 with p = -2.
    int p = 0;
    while (d >= 10.0)
    {
        d = d / 10.0;
        ++p;
    }
    while (d < 1.0)
    {
        d = d * 10.0;
        --p;
    }

    // Picks the nearest of 1, 2, 5 and 10. The comparison is strict, so a tie keeps the smaller
    // one: 2.5 gives 2, 8 gives 10, and 3.5, halfway between 2 and 5, gives 2.
    double m = 1.0;
    double best = std::abs (d - 1.0);
    for (double candidate : {2.0, 5.0, 10.0})
    {
        if (std::abs (d - candidate) < best)
        {
            m = candidate;
            best = std::abs (d - candidate);
        }
    }
    return m * std::pow (10.0, p);
}
} // namespace

Parameter::Parameter (const juce::String& internal, const juce::String& displayName, const juce::String& unitLabel,
                      double min, double max, double defaultLogical, int textPrecision,
                      const juce::String& specialTextList, unsigned int parameterFlags)
    : typeName ("Parameter"), internalName (internal), name (displayName), label (unitLabel), minValue (min),
      maxValue (max), midValue ((min + max) * 0.5), defaultValue (defaultLogical), visualDefaultValue (defaultLogical),
      visualMin (min), visualMax (max), precision (textPrecision), flags (parameterFlags),
      logicalValue (clampTo (defaultLogical, min, max))
{
    // An identifier such as "gain|oldgain" is split at the first bar: "gain" becomes internalName
    // and "oldgain" legacyInternalName. This has to come before the display name falls back to
    // internalName.
    const int bar = internal.indexOfChar ('|');
    if (bar >= 0)
    {
        internalName = internal.substring (0, bar);
        legacyInternalName = internal.substring (bar + 1);
    }

    // Without a display name the identifier shows (without its legacy part).
    if (name.isEmpty())
        name = internalName;

    // The number of texts decides their meaning: one is for the minimum, two are for minimum and
    // maximum, three for minimum, middle and maximum. With any other number, none of the three
    // special texts is set from the list.
    specialTexts.addTokens (specialTextList, "|", "\"");
    switch (specialTexts.size())
    {
        case 1:
            specialTextMin = specialTexts[0];
            break;
        case 2:
            specialTextMin = specialTexts[0];
            specialTextMax = specialTexts[1];
            break;
        case 3:
            specialTextMin = specialTexts[0];
            specialTextMid = specialTexts[1];
            specialTextMax = specialTexts[2];
            break;
        default:
            break;
    }

    // The starting position is plain linear: a default of 2.5 on 0 to 10 gives 0.25, or 0.75 when
    // inverted. Installing a map or adding a scale later derives normalizedValue again from the
    // logical value.
    double t = (logicalValue.load() - minValue) / (maxValue - minValue);
    if ((flags & PARAM_INVERTED) != 0)
        t = 1.0 - t;
    normalizedValue.store ((float)t);
}

//==============================================================================
// Normalised and logical values

Parameter::ScaleView Parameter::activeScale() const
{
    // Without scales the parameter's own map and snap list apply. Once a scale exists they are no
    // longer consulted here.
    if (scales.empty())
        return {interpolationMap, snapValues};
    // The index is clamped, so a selection outside the list picks the nearest existing scale
    // instead of reading past the vector.
    const auto& s = scales[(size_t)juce::jlimit (0, (int)scales.size() - 1, selectedScale.load())];
    return {s.map, s.snaps};
}

// The overloads without a map use the active scale. Those that take one let normalizedOnScale work
// on another scale without selecting it.
double Parameter::normalizedToPosition (float value) const { return normalizedToPosition (value, activeScale().map); }

float Parameter::positionToNormalized (double t) const { return positionToNormalized (t, activeScale().map); }

double Parameter::normalizedToPosition (float value, const InterpolationMap& map) const
{
    const double t = (double)map.linear_to_interpolation (value);
    return (flags & PARAM_INVERTED) != 0 ? 1.0 - t : t;
}

float Parameter::positionToNormalized (double t, const InterpolationMap& map) const
{
    // The inversion is undone before the map, because normalizedToPosition applies it after the
    // map. Swapping the order would break the round trip on any map that is not symmetric.
    if ((flags & PARAM_INVERTED) != 0)
        t = 1.0 - t;
    return map.interpolation_to_linear ((float)t);
}

double Parameter::normalizedToLinearLogical (float value, const InterpolationMap& map) const
{
    const double t = normalizedToPosition (value, map);
    // The ends return minValue and maxValue themselves rather than a computed sum, so rounding
    // cannot miss them and the end tests in logicalToText match. A NaN position falls through to
    // the sum and stays NaN, which setNormalizedValue refuses.
    return t <= 0.0 ? minValue : t >= 1.0 ? maxValue : minValue + t * (maxValue - minValue);
}

float Parameter::linearLogicalToNormalized (double value, const InterpolationMap& map) const
{
    // Values outside the range land on its nearest end, so the position handed on stays within 0
    // to 1 for an ordinary range.
    const double c = clampTo (value, minValue, maxValue);
    return positionToNormalized ((c - minValue) / (maxValue - minValue), map);
}

double Parameter::normalizedToLogical (float value) const { return normalizedToLinearLogical (value, activeScale().map); }

float Parameter::logicalToNormalized (double value) const { return linearLogicalToNormalized (value, activeScale().map); }

// logMin and logMax must be the natural logarithms of minValue and maxValue, which therefore have
// to be positive. Halfway along 20 to 20000 this gives the geometric mean, about 632, instead of
// the arithmetic 10010.
double Parameter::logNormalizedToLogical (float value, double logMin, double logMax) const
{
    const double t = normalizedToPosition (value);
    return t <= 0.0 ? minValue : t >= 1.0 ? maxValue : std::exp (logMin + t * (logMax - logMin));
}

float Parameter::logLogicalToNormalized (double value, double logMin, double logMax) const
{
    return positionToNormalized ((std::log (clampTo (value, minValue, maxValue)) - logMin) / (logMax - logMin));
}

float Parameter::getNormalizedValue() const
{
    // The stored value is left alone and only the result is limited, so a value hidden by a narrow
    // visual range comes back when that range widens again.
    float lo = 0.0f, hi = 1.0f;
    getVisualRangeNormalized (lo, hi);
    const float n = normalizedValue.load();
    return n < lo ? lo : (n > hi ? hi : n);
}

void Parameter::getVisualRangeNormalized (float& lo, float& hi) const
{
    lo = logicalToNormalized (visualMin);
    hi = logicalToNormalized (visualMax);
    // Inversion turns the order of the ends round. With a plain map, a visual range of 2 to 10 on
    // an inverted 0 to 10 converts to 0.8 and 0.0; the swap restores lo <= hi, which the clamp in
    // getNormalizedValue needs.
    if ((flags & PARAM_INVERTED) != 0)
        std::swap (lo, hi);
}

void Parameter::setNormalizedValue (float value, bool force, unsigned int mask)
{
    if (m_readOnly || !std::isfinite (value))
        return;

    // The conversion is checked before anything is stored, so a refused value leaves both forms as
    // they were.
    const double v = normalizedToLogical (value);
    if (!std::isfinite (v))
        return;

    if (!force)
    {
        // Both forms are compared because the logical one can hold more digits than the normalised
        // one yields: after setLogicalValue, the same normalised value may still convert to a
        // slightly different number.
        if (value == normalizedValue.load() && v == logicalValue.load())
            return;

        // A stepped kind moved within its step: store it, but nobody needs telling.
        if (getStepsCount() != 0 && getValueInt() == ParamText::roundHalfUpToInt (v))
            mask = 0;
    }

    // Both values are stored before the bits are raised, so a thread that sees a bit and then
    // reads finds the new value. A mask of 0 stores silently.
    normalizedValue.store (value);
    logicalValue.store (v);
    forceChanged (mask);
}

void Parameter::setLogicalValue (double value, bool force)
{
    if (m_readOnly || !std::isfinite (value))
        return;

    const float n = logicalToNormalized (value);
    if (!force && value == logicalValue.load() && n == normalizedValue.load())
        return;

    // The value is stored as given, even outside the range, while the normalised form is limited
    // to it. getLogicalValue does the limiting when the value is read.
    logicalValue.store (value);
    normalizedValue.store (n);
    forceChanged (CHANGE_ALL);
}

double Parameter::getLogicalValue() const { return clampTo (logicalValue.load(), visualMin, visualMax); }

double Parameter::getValue() const { return roundToPrecision (getLogicalValue()); }

int Parameter::getValueInt() const { return ParamText::roundHalfUpToInt (getLogicalValue()); }

bool Parameter::getValueBool() const { return getLogicalValue() >= 0.5; }

int Parameter::getMinValueInt() const { return ParamText::roundHalfUpToInt (minValue); }

int Parameter::getMaxValueInt() const { return ParamText::roundHalfUpToInt (maxValue); }

int Parameter::getDefaultValueInt() const { return ParamText::roundHalfUpToInt (defaultValue); }

//==============================================================================
// Rounding

double Parameter::round_to_precision (double v, int decimals)
{
    // Halves go up, towards positive infinity: with one decimal 1.25 gives 1.3 and -1.25 gives
    // -1.2.
    const double scale = std::pow (10.0, decimals);
    return std::floor (v * scale + 0.5) / scale;
}

double Parameter::roundToPrecision (double v) const { return roundToPrecision (v, precision); }

double Parameter::roundToPrecision (double v, int decimals) const
{
    if ((flags & PARAM_NO_ROUNDING) != 0)
        return v;
    return round_to_precision (v, decimals);
}

//==============================================================================
// Ranges and defaults

void Parameter::setMinMax (double min, double max)
{
    if (m_readOnly)
        return;
    // The visual range is reset along with the real one, so an earlier narrowing by
    // setNewVisualRange ends here.
    minValue = visualMin = min;
    maxValue = visualMax = max;
}

void Parameter::setNewRange (double min, double max, double newDefault, int newPrecision, bool keepLogical)
{
    if (m_readOnly)
        return;
    if (min == minValue && max == maxValue && newPrecision == precision && newDefault == visualDefaultValue)
        return;

    if (keepLogical)
    {
        // The logical value stays and its position moves: 5 sits at 0.5 on a linear 0 to 10 and at
        // 0.05 on 0 to 100. getLogicalValue already clamps to the new range at this point.
        setMinMax (min, max);
        precision = newPrecision;
        normalizedValue.store (logicalToNormalized (getLogicalValue()));
        forceChanged (CHANGE_ALL);
    }
    else
    {
        // The position stays and the logical value moves: 0.5 means 5 on a linear 0 to 10 and 50
        // on 0 to 100. It must be read before setMinMax, since the getter clamps using the current
        // range.
        const float n = getNormalizedValue();
        setMinMax (min, max);
        precision = newPrecision;
        setNormalizedValue (n, true, CHANGE_ALL);
    }

    // This bit goes straight into the mask, so it does not mark the DSP word as forceChanged can.
    changeMask.fetch_or (CHANGE_RANGE);
    defaultValue = visualDefaultValue = newDefault;
}

void Parameter::setNewVisualRange (double min, double max, double newDefault, int newPrecision)
{
    if (m_readOnly)
        return;

    // Taken before the ranges change, to find out below whether the readable value moves.
    // Narrowing 0 to 100 down to 0 to 50 turns a value of 80 into 50 and raises CHANGE_ALL; a
    // value of 30 raises only CHANGE_VISUAL_RANGE.
    const double oldLogical = getLogicalValue();
    const float oldNormalized = getNormalizedValue();

    precision = newPrecision;
    changeMask.fetch_or (CHANGE_VISUAL_RANGE);
    // The visual range is cut to the real one, so it can hide part of the range but never extend
    // it.
    visualMin = std::max (minValue, min);
    visualMax = std::min (maxValue, max);
    visualDefaultValue = newDefault;

    if (getLogicalValue() != oldLogical || getNormalizedValue() != oldNormalized)
        forceChanged (CHANGE_ALL);
}

void Parameter::setDefaultValueNormalized (float value)
{
    if (!std::isfinite (value))
        return;
    setDefaultValueLogical (normalizedToLogical (value));
}

void Parameter::setDefaultValueLogical (double value)
{
    if (m_readOnly || !std::isfinite (value) || value == defaultValue)
        return;
    changeMask.fetch_or (CHANGE_DEFAULT);
    defaultValue = value;
}

//==============================================================================
// Text

bool Parameter::hasSpecialTextFor (double value) const
{
    return (minValue >= value && specialTextMin.isNotEmpty()) || (value >= maxValue && specialTextMax.isNotEmpty());
}

juce::String Parameter::logicalToText (double value) const
{
    // The end texts are chosen from the unrounded value: with a minimum of 0 and two decimals,
    // 0.001 shows as "0.00" and not as the minimum's text. The middle text needs exact equality.
    if (minValue >= value && specialTextMin.isNotEmpty())
        return specialTextMin;
    if (value >= maxValue && specialTextMax.isNotEmpty())
        return specialTextMax;
    if (value == midValue && specialTextMid.isNotEmpty())
        return specialTextMid;
    // Whole numbers are rounded half up before formatting, so 2.5 shows as "3"; fixed formatting
    // with no decimals would give "2".
    if (precision == 0)
        return ParamText::formatInt (ParamText::roundHalfUpToInt (value));
    // Rounding first settles ties upwards: 0.125 with two decimals becomes 0.13, where formatting
    // alone would give 0.12.
    return ParamText::formatFixed (roundToPrecision (value), precision);
}

juce::String Parameter::logicalToTextLabel (double value) const
{
    if (label.isEmpty() || hasSpecialTextFor (value))
        return logicalToText (value);
    return logicalToText (value) + " " + getLabel();
}

bool Parameter::textToLogical (const juce::String& text, double& out) const
{
    // The output starts as the current value, so callers that ignore the result, such as the map
    // readers, get the current value for text that does not read.
    out = getLogicalValue();
    bool ok = false;

    double number = 0.0;
    // A decimal comma is accepted, so "1,5" reads as 1.5. Text after the number, such as a unit,
    // is ignored, and the number is not limited to the range here.
    if (ParamText::readDouble (text.replaceCharacter (',', '.'), number))
    {
        out = number;
        ok = true;
    }

    // Special texts are tested after the number and override it, so one that begins with digits
    // still selects its own value instead of those digits.
    if (specialTextMin.isNotEmpty() && text.equalsIgnoreCase (specialTextMin))
    {
        out = minValue;
        ok = true;
    }
    if (specialTextMax.isNotEmpty() && text.equalsIgnoreCase (specialTextMax))
    {
        out = maxValue;
        ok = true;
    }
    if (specialTextMid.isNotEmpty() && text.equalsIgnoreCase (specialTextMid))
    {
        out = midValue;
        ok = true;
    }
    return ok;
}

bool Parameter::textToNormalized (const juce::String& text, float& out) const
{
    double v = 0.0;
    const bool ok = textToLogical (text, v);
    out = logicalToNormalized (v);
    return ok;
}

bool Parameter::textToNormalizedFromUI (const juce::String& text, float& out) const
{
    double v = 0.0;
    const bool ok = textToLogicalFromUI (text, v);
    out = logicalToNormalized (v);
    return ok;
}

bool Parameter::setValueText (const juce::String& text)
{
    // The value read is stored as it is (clamped to the range) rather than through its
    // single-precision normalised form, so that stored texts read back exactly, large
    // integers such as the instance id included.
    double v = 0.0;
    if (m_readOnly || !textToLogical (text, v))
        return false;
    // The clamp uses the full range rather than the visual one. Forcing the change raises the bits
    // even when the text holds the value already stored.
    setLogicalValue (clampTo (v, minValue, maxValue), true);
    return true;
}

//==============================================================================
// Change mask and reasons

bool Parameter::isChangedReset (unsigned int mask)
{
    // A plain load first: most calls (the audio thread's dispatch asks every parameter each
    // block) find nothing to take, and a bit raised after it simply stays for the next call.
    if ((changeMask.load() & mask) == 0)
        return false;
    // One atomic step: a bit another thread raises meanwhile is either taken here or stays.
    return (changeMask.fetch_and (~mask) & mask) != 0;
}

void Parameter::forceChanged (unsigned int mask)
{
    if (m_readOnly)
        return;
    // The parameter's own mask is set before the shared word is marked with release order, so a
    // thread that acquires the word and finds the bit also sees the mask.
    changeMask.fetch_or (mask);
    if ((mask & CHANGE_DSP) != 0 && dspChangeMark.word != nullptr)
        dspChangeMark.word->fetch_or (dspChangeMark.bit, std::memory_order_release);
}

void Parameter::setDspChangeMark (std::atomic<std::uint64_t>* word, std::uint64_t bit) noexcept
{
    // The word is kept as a plain pointer and must stay alive while it is set here; null turns the
    // marking off. The two fields are written without synchronisation, so they have to be in place
    // before other threads raise changes.
    dspChangeMark.word = word;
    dspChangeMark.bit = bit;
}

void Parameter::addChangeFlags (unsigned int reasons)
{
    if (m_readOnly)
        return;
    // Reasons pile up here on their own; no change bit is raised, so a caller that wants the
    // change noticed also needs forceChanged.
    changeFlags.fetch_or (reasons);
}

void Parameter::setEnabled (bool shouldBeEnabled)
{
    if (m_readOnly || shouldBeEnabled == enabled)
        return;
    enabled = shouldBeEnabled;
    forceChanged (CHANGE_ALL);
}

void Parameter::setNames (const juce::String& newInternalName, const juce::String& newDisplayName)
{
    if (m_readOnly)
        return;
    // The name is taken whole: unlike in the constructor, a bar is not split off and
    // legacyInternalName stays as it is.
    internalName = newInternalName;
    name = newDisplayName;
}

void Parameter::addFlags (unsigned int extraFlags)
{
    if (m_readOnly)
        return;
    flags |= extraFlags;
}

void Parameter::copyStateFrom (const Parameter& other)
{
    if (m_readOnly || &other == this)
        return;
    *this = other;
    // This parameter was writable on entry and has to stay so, even when the source is read-only.
    m_readOnly = false;
}

//==============================================================================
// Steps and snap values

double Parameter::getBeautifulSteps (double count, double lo, double hi, double limit)
{
    // Counts the round steps that fit across the range: a count of 100 over 0 to 100 with a limit
    // of 90 is halved to 50, the step becomes 2 and the result is 50.
    return (hi - lo) / roundStep (count, hi - lo, limit);
}

float Parameter::getIncrement (bool visual) const
{
    const double lo = visual ? visualMin : minValue;
    const double hi = visual ? visualMax : maxValue;
    const double r = hi - lo;
    // The count is the number of values the display can tell apart, and the result is a fraction
    // of the range. For 0 to 100 without decimals, 100 is halved to 50, the step is 2 and the
    // increment 0.02.
    double increment = roundStep (std::pow (10.0, precision) * r, r, 90.0) / r;
    // Turns a fraction of the visual range into one of the full range. With 0 to 50 visible out of
    // 0 to 100 and no decimals, the step is 1, which is 0.02 of the visible part and 0.01 of the
    // whole.
    if (visual)
        increment *= (visualMax - visualMin) / (maxValue - minValue);
    return (float)increment;
}

void Parameter::setAutoSnapValues()
{
    if (m_readOnly)
        return;

    const double r = maxValue - minValue;
    // At most 15 steps are aimed for: on 0 to 100 without decimals the count falls from 100 to
    // 12.5, the raw step of 8 rounds to 10, and the spacing is 0.1.
    const double ns = roundStep (std::pow (10.0, precision) * r, r, 15.0) / r;

    juce::StringArray texts;
    if (ns > 0.0 && std::isfinite (ns))
        for (double x = 0.0; x <= 1.0 && texts.size() < MAX_SNAP_VALUES; x += ns)
            texts.add (normalizedToText ((float)x));

    // The positions are turned into text and read back as a list, so the snap points carry the
    // rounding of the display.
    setSnapValues (texts.joinIntoString (","));
}

void Parameter::setSnapValues (const juce::String& text)
{
    if (m_readOnly)
        return;
    snapValues = readSnapValues (text);
}

juce::Array<double> Parameter::readSnapValues (const juce::String& text) const
{
    juce::Array<double> list;
    // A leading colon means start, end and step; anything else is a comma-separated list. On a
    // linear kind ":0:10:2" gives 0, 2, 4, 6, 8 and 10.
    if (text.startsWithChar (':'))
        addRangeSnapValues (list, text.substring (1));
    else
        addListSnapValues (list, text);
    return list;
}

void Parameter::addRangeSnapValues (juce::Array<double>& list, const juce::String& rangeText) const
{
    juce::StringArray items;
    items.addTokens (rangeText, ":", "\"");
    const juce::String startItem = items[0];
    const juce::String endItem = items[1];
    const juce::String stepItem = items[2];

    // Parts that are left out or do not read fall back to the visual range, so ":::2" steps by 2
    // across the visible part.
    double start = visualMin;
    double end = visualMax;
    double v = 0.0;
    if (startItem.isNotEmpty() && textToLogical (startItem, v))
        start = v;
    if (endItem.isNotEmpty() && textToLogical (endItem, v))
        end = v;

    // Steps on the normalised scale, in single precision. A step that does not move the
    // position forward ends the list, and so does the size limit: the text may come from a
    // configuration file.
    auto addNormalizedSteps = [this, &list] (float from, float to, float step)
    {
        for (float x = from; to >= x && list.size() < MAX_SNAP_VALUES;)
        {
            list.add (normalizedToLogical (x));
            const float next = x + step;
            if (!(next > x))
                break;
            x = next;
        }
    };

    // A capital S makes the number a count of equal steps on the normalised scale, 10 if it is
    // missing or zero. "4S" over a linear 0 to 10 gives 0, 2.5, 5, 7.5 and 10.
    if (stepItem.endsWithChar ('S'))
    {
        int n = ParamText::leadingInt (stepItem);
        if (n == 0)
            n = 10;
        const float na = logicalToNormalized (start);
        const float nb = logicalToNormalized (end);
        addNormalizedSteps (na, nb, (nb - na) / (float)n);
        return;
    }

    double step = ParamText::leadingDouble (stepItem);
    if (step == 0.0)
        step = 1.0;

    // The suffix L asks for equal logical steps on a kind that is not linear. leadingDouble has
    // already skipped the letter, so "5L" steps by 5.
    if (isLinear() || stepItem.endsWithChar ('L'))
    {
        for (double x = start; end >= x && list.size() < MAX_SNAP_VALUES;)
        {
            list.add (x);
            // A negative step, or one too small to change x at this magnitude, would never reach
            // the end, so the list stops after the value just added.
            const double next = x + step;
            if (!(next > x))
                break;
            x = next;
        }
        return;
    }

    // A logarithmic kind: the ratio of the first step holds all the way.
    const float na = logicalToNormalized (start);
    const float nb = logicalToNormalized (end);
    // With a plain map on a logarithmic 1 to 100, a start of 1 and a step of 1 move from 1 to 2, a
    // ratio of 2, which gives 1, 2, 4, 8, 16, 32 and 64.
    addNormalizedSteps (na, nb, logicalToNormalized (start + step) - na);
}

void Parameter::addListSnapValues (juce::Array<double>& list, const juce::String& listText) const
{
    juce::StringArray items;
    items.addTokens (listText, ",", "\"");

    for (int i = 0; i < items.size(); ++i)
    {
        double v = 0.0;
        if (!textToLogical (items[i], v))
            continue;
        // The ends of the range are filled in around the entries: "2,5" on 0 to 10 becomes 0, 2,
        // 5, 10. Entries keep their order and are neither sorted nor clamped.
        if (i == 0 && v != getMinValue())
            list.add (getMinValue());
        list.add (v);
    }

    const double last = list.isEmpty() ? 0.0 : list.getLast();
    if (last != getMaxValue())
        list.add (getMaxValue());
}

juce::String Parameter::getSnapValues() const
{
    juce::StringArray texts;
    for (double s : getSnapValueList())
        texts.add (logicalToText (s));
    // The texts have display precision, so feeding them back to setSnapValues can give rounded
    // values.
    return texts.joinIntoString (",");
}

float Parameter::snapNormalizedValue (float value) const
{
    // The implicit 0 counts with the distance `value` itself, so a negative value gives 0.
    float best = 0.0f;
    float bestDistance = value;
    for (double s : getSnapValueList())
    {
        const float candidate = logicalToNormalized (s);
        const float distance = std::abs (candidate - value);
        // The comparison is strict, so of two equally near points the earlier one wins. With snaps
        // at 0.25 and 0.5, a value of 0.4 goes to 0.5 and 0.9 goes to the implicit 1.
        if (distance < bestDistance)
        {
            best = candidate;
            bestDistance = distance;
        }
    }
    if (std::abs (1.0f - value) < bestDistance)
        best = 1.0f;
    return best;
}

double Parameter::snapLogicalValue (double value) const
{
    // Nearness is measured on the normalised scale, so on a curved map or a logarithmic kind the
    // winner can differ from the nearest logical number.
    return normalizedToLogical (snapNormalizedValue (logicalToNormalized (value)));
}

int Parameter::snapNormalizedValueToIndex (float value) const
{
    const auto& snaps = getSnapValueList();
    const int count = snaps.size();
    // Used when the winner is an implicit end that is not in the list. With no snap values at all
    // the result is 0 or -1, and neither indexes anything.
    const int endIndex = value < 0.5f ? 0 : count - 1;
    if (count == 0)
        return endIndex;

    // The exact comparison below works because both sides come from the same conversion of the
    // same snap value. Snaps that share a position give the first index.
    const float winner = snapNormalizedValue (value);
    for (int i = 0; i < count; ++i)
        if (logicalToNormalized (snaps.getUnchecked (i)) == winner)
            return i;
    return endIndex;
}

//==============================================================================
// Slider map

void Parameter::setInterpolationMap (const juce::StringArray& values, const juce::StringArray& positions)
{
    if (m_readOnly)
        return;

    // The values are read under the plain mapping, so the old map goes first and the new
    // one is installed only when complete.
    interpolationMap.clear();
    InterpolationMap map;
    for (int j = 0; j < positions.size(); ++j)
    {
        const float position = (float)ParamText::leadingDouble (positions[j]);
        float value = 0.0f;
        textToNormalized (values[j], value);
        map.add (position, value);
    }
    interpolationMap = map;
    // The logical value is kept and only its position on the new map changes, so no change bit is
    // raised.
    normalizedValue.store (logicalToNormalized (logicalValue.load()));
}

void Parameter::setInterpolationMap (const juce::String& values, const juce::String& positions)
{
    juce::StringArray valueItems, positionItems;
    valueItems.addTokens (values, ",", "\"");
    positionItems.addTokens (positions, ",", "\"");
    setInterpolationMap (valueItems, positionItems);
}

void Parameter::setInterpolationMap (const juce::String& values)
{
    juce::StringArray valueItems;
    valueItems.addTokens (values, ",", "\"");

    const int n = valueItems.size();
    juce::StringArray positions;
    for (int j = 0; j < n; ++j)
    {
        // A single value sits at position 0.
        const float position = n > 1 ? (float)j / (float)(n - 1) : 0.0f;
        // The positions travel as text with a point as decimal mark, so splitting at commas stays
        // unambiguous. Three values get 0, 0.5 and 1; with four, the second sits at 0.333333.
        positions.add (ParamText::formatFixed ((double)position, 6));
    }
    setInterpolationMap (values, positions.joinIntoString (","));
}

//==============================================================================
// Scales

void Parameter::addScale (const juce::String& mapValues, const juce::String& mapPositions, const juce::String& snapList)
{
    if (m_readOnly)
        return;

    // The new scale is read while selected: its map values under the plain mapping (its map
    // is still empty), then its snap list on its map.
    const int kept = scales.empty() ? 0 : selectedScale.load();
    scales.emplace_back();
    const int index = (int)scales.size() - 1;
    // The selection points at the new scale while its texts are read, and the vector may have
    // moved its elements, so scales have to be added before other threads use the parameter.
    selectedScale.store (index);

    juce::StringArray values, positions;
    values.addTokens (mapValues, ",", "\"");
    positions.addTokens (mapPositions, ",", "\"");
    InterpolationMap map;
    for (int j = 0; j < positions.size(); ++j)
    {
        float value = 0.0f;
        textToNormalized (values[j], value);
        map.add ((float)ParamText::leadingDouble (positions[j]), value);
    }
    scales.back().map = map;
    scales.back().snaps = readSnapValues (snapList);

    // For the first scale the kept index is 0, so that scale becomes the active one at once; later
    // ones leave the selection as it was.
    selectedScale.store (kept);
    normalizedValue.store (logicalToNormalized (logicalValue.load()));
}

void Parameter::setScaleSnapValues (int scale, const juce::String& snapList)
{
    if (m_readOnly || !juce::isPositiveAndBelow (scale, (int)scales.size()))
        return;
    // Read on that scale's map by a copy with that scale selected: the scale this parameter
    // uses never changes meanwhile, whoever reads it.
    const std::unique_ptr<Parameter> reader (duplicate());
    reader->selectedScale.store (scale);
    scales[(size_t)scale].snaps = reader->readSnapValues (snapList);
}

bool Parameter::selectScale (int scale)
{
    if (m_readOnly || !juce::isPositiveAndBelow (scale, (int)scales.size()) || scale == selectedScale.load())
        return false;
    // The logical value survives the switch and only its position is derived again. The result
    // tells whether that position moved, so a real switch can still return false; no change bit is
    // raised.
    const float before = normalizedValue.load();
    selectedScale.store (scale);
    const float after = logicalToNormalized (logicalValue.load());
    normalizedValue.store (after);
    return after != before;
}

float Parameter::normalizedOnScale (float held, int from, int to) const
{
    const int numScales = (int)scales.size();
    if (!juce::isPositiveAndBelow (from, numScales) || !juce::isPositiveAndBelow (to, numScales))
        return held;
    const auto& fromMap = scales[(size_t)from].map;
    const double live = logicalValue.load();
    // If the held position is exactly what the live value gives on the old scale, the live double
    // is used, which avoids the digits lost by going through single precision. Any other position
    // is converted back through the old map.
    const double logical = linearLogicalToNormalized (live, fromMap) == held ? live : normalizedToLinearLogical (held, fromMap);
    return linearLogicalToNormalized (logical, scales[(size_t)to].map);
}
