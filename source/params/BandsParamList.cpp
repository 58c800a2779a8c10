/*
 * Holds a template parameter for each per-band setting and clones it for bands added at run time,
 * and turns those clones into name and value texts and back. Bands count from 0 with the static
 * ones first, so band b is dynamic band b - numStaticBands. The Param entries keep their own
 * dynamic counts; adding and removing steps through all entries together, and the list reads the
 * count from the first one. Register the parameters before adding bands, because a later entry
 * gets no clones for bands that already exist. Removing a band lowers the counts but keeps the
 * clones for reuse.
 */
#include "BandsParamList.h"

#include "ParamList.h"
#include "ParamText.h"

#include <climits>
#include <cstring>

//==============================================================================
// BandsParamList::Param

BandsParamList::Param::Param (Parameter* baseParam, int, const std::vector<int>& indices)
    : base (baseParam), staticIndices (indices)
{
}

void BandsParamList::Param::addDynamicBand (int band)
{
    if (base == nullptr)
        return;

    // The next slot follows from the count, while `band` serves for the names alone. A slot left
    // by a removed band is refreshed from the template in place, so its object and address stay
    // the same; otherwise a new duplicate fills the slot or is appended.
    const size_t i = (size_t)numDynamicBands;
    if (i < dynamicParams.size() && dynamicParams[i] != nullptr)
        dynamicParams[i]->copyStateFrom (*base);
    else if (i < dynamicParams.size())
        dynamicParams[i].reset (base->duplicate());
    else
        dynamicParams.emplace_back (base->duplicate());

    auto& p = *dynamicParams[i];
    p.setNames (getDynamicParamName (band, true), getDynamicParamName (band, false));
    p.addFlags (PARAM_DYNAMIC_BAND_COPY);
    // Raised last: paramForDynamicBand treats slots at or beyond this count as absent.
    ++numDynamicBands;
}

juce::String BandsParamList::Param::getDynamicParamName (int band, bool internal) const
{
    if (base == nullptr)
        return {};
    // Names count bands from 1, so band 6 appears as 7. setBandParamAsString parses the internal
    // form, prefix, number, underscore and template name, so the two must change together.
    const auto number = ParamText::formatInt (band + 1);
    if (internal)
        return juce::String (BAND_PREFIX) + number + "_" + base->getInternalName();
    return juce::String (BAND_PREFIX) + " " + number + " " + base->getName();
}

Parameter* BandsParamList::Param::getDynamicParam (int i) const
{
    // Tests the storage and not the band count, so the clone of a removed band is still returned
    // here. paramForDynamicBand tests both and falls back to the template.
    if (i < 0 || (size_t)i >= dynamicParams.size())
        return nullptr;
    return dynamicParams[(size_t)i].get();
}

Parameter* BandsParamList::Param::paramForDynamicBand (int i) const
{
    if (i >= 0 && i < numDynamicBands && (size_t)i < dynamicParams.size() && dynamicParams[(size_t)i] != nullptr)
        return dynamicParams[(size_t)i].get();
    return base.get();
}

//==============================================================================
// BandsParamList

BandsParamList::BandsParamList() : bandsKey (BANDS_KEY) {}

BandsParamList::~BandsParamList() = default;

bool BandsParamList::registerBandsParameter (int k, Param* p)
{
    // Takes ownership before any check, so a rejected Param is deleted on return and the caller
    // must not use it after false.
    std::unique_ptr<Param> owned (p);
    if (owned == nullptr || owned->base == nullptr || k < 0 || k >= MAX_BAND_PARAMS ||
        owned->staticIndices.size() > (size_t)MAX_BANDS)
        return false;

    // The first entry with a non-empty index list fixes the number of static bands; later entries
    // do not change it.
    if (numStaticBands == 0)
        numStaticBands = (int)owned->staticIndices.size();
    bandParams[k] = std::move (owned);
    return true;
}

const BandsParamList::Param* BandsParamList::getBandParam (int k) const
{
    // Uses find because operator[] would insert an empty entry for an unknown key.
    const auto it = bandParams.find (k);
    return it != bandParams.end() ? it->second.get() : nullptr;
}

std::vector<int> BandsParamList::getBandParamKeys() const
{
    std::vector<int> keys;
    keys.reserve (bandParams.size());
    for (const auto& entry : bandParams)
        keys.push_back (entry.first);
    return keys;
}

int BandsParamList::getNumBands() const
{
    const auto* p = first();
    return numStaticBands + (p != nullptr ? p->numDynamicBands : 0);
}

bool BandsParamList::isDynamicBandParam (int k, int band, int& staticIndex) const
{
    staticIndex = -1;
    const auto* p = getBandParam (k);
    if (p == nullptr || band < 0)
        return false;

    // A static band returns false and reports its index, or -1 if this entry's list is shorter.
    // With 8 static and 2 dynamic bands, band 3 yields staticIndices[3] and false, band 9 yields
    // true, and band 10 yields false with -1.
    if (band < numStaticBands)
    {
        if ((size_t)band < p->staticIndices.size())
            staticIndex = p->staticIndices[(size_t)band];
        return false;
    }
    return band - numStaticBands < p->numDynamicBands;
}

Parameter* BandsParamList::getDynamicBandParam (int k, int band) const
{
    const auto* p = getBandParam (k);
    // An unknown key or a static band yields the shared placeholder, so callers get a valid object
    // and not null. A dynamic band without a clone yields the template.
    if (p == nullptr || band < numStaticBands || band < 0)
        return &ParamList::getPlaceholder();

    if (auto* q = p->getDynamicParam (band - numStaticBands))
        return q;
    return p->base.get();
}

bool BandsParamList::addDynamicBand()
{
    if (bandParams.empty())
        return false;

    // Taken before the loop: getNumBands grows as soon as the first entry has its new band, and
    // the other entries would then be named one band too high.
    const int newBand = getNumBands();
    if (newBand >= MAX_BANDS)
        return false;

    for (auto& entry : bandParams)
        entry.second->addDynamicBand (newBand);
    return true;
}

bool BandsParamList::removeLastBand()
{
    const auto* p = first();
    if (p == nullptr || p->numDynamicBands < 1)
        return false;

    // Just the counts go down; the clones stay in their slots for the next addDynamicBand.
    for (auto& entry : bandParams)
        if (entry.second->numDynamicBands > 0)
            --entry.second->numDynamicBands;
    return true;
}

void BandsParamList::removeAllDynamicBands()
{
    for (auto& entry : bandParams)
        entry.second->numDynamicBands = 0;
}

void BandsParamList::adjustBandCount (const juce::String& countText)
{
    // The count comes from stored or pasted text: keep it within the bands that can exist.
    const int target = juce::jmin (ParamText::leadingInt (countText), MAX_BANDS);

    // The break matters: when no band can be added, the count would stay below the target and the
    // loop would not end.
    while (getNumBands() < target && hasBandParams())
        if (!addDynamicBand())
            break;

    // Stops at the static bands, because removeLastBand fails once no dynamic band is left. With 8
    // static bands and 10 in all, a target of 5 ends at 8.
    while (getNumBands() > target && removeLastBand())
    {
    }
}

bool BandsParamList::setBandParamAsString (const juce::String& name, const juce::String& value)
{
    const auto* firstParam = first();
    if (firstParam == nullptr)
        return false;

    // The count entry is recognised but not applied. adjustBandCount has to run first, since
    // entries for bands that do not exist yet are refused below.
    if (name == bandsKey)
        return true;

    const int prefixLength = (int)std::strlen (BAND_PREFIX);
    if (!name.startsWith (BAND_PREFIX))
        return false;

    // The band number: the digits right after the prefix, saturated.
    long long number = 0;
    for (auto p = name.getCharPointer() + prefixLength; !p.isEmpty(); ++p)
    {
        const juce::juce_wchar c = *p;
        if (c < '0' || c > '9')
            break;
        // Limiting after every digit keeps the next multiplication by ten far inside the range of
        // long long, however many digits follow.
        number = juce::jmin (number * 10 + (c - '0'), (long long)INT_MAX);
    }

    // With 8 static bands, number 9 becomes dynamic band 0. Number 8, or a name without digits
    // (number 0), gives a negative index and is refused.
    const long long i = number - 1 - numStaticBands;
    if (i < 0 || i >= firstParam->numDynamicBands)
        return false;

    // Splits at the first underscore, so template names may contain more of them, but the prefix
    // must not contain one.
    const int underscore = name.indexOfChar ('_');
    if (underscore < 0)
        return false;
    const auto templateName = name.substring (underscore + 1);

    for (auto& entry : bandParams)
    {
        auto& p = *entry.second;
        if (p.base->getInternalName() != templateName)
            continue;

        // A text that does not read leaves the parameter as it was; the entry is still a band
        // entry and must not turn into a plain string value.
        p.paramForDynamicBand ((int)i)->setValueText (value);
        return true;
    }
    return false;
}

void BandsParamList::setBaseBandParamSnapValues (int k, const juce::String& list)
{
    // Reaches the template alone; the clones in dynamicParams are not visited. The same holds for
    // the three setters that follow.
    if (const auto* p = getBandParam (k))
        p->base->setSnapValues (list);
}

void BandsParamList::setBaseBandParamInterpolationMap (int k, const juce::String& values)
{
    if (const auto* p = getBandParam (k))
        p->base->setInterpolationMap (values);
}

void BandsParamList::setBaseBandParamInterpolationMap (int k, const juce::String& values, const juce::String& positions)
{
    if (const auto* p = getBandParam (k))
        p->base->setInterpolationMap (values, positions);
}

void BandsParamList::setBaseBandParamNewVisualRange (int k, double min, double max, double defaultValue, int precision)
{
    if (const auto* p = getBandParam (k))
        p->base->setNewVisualRange (min, max, defaultValue, precision);
}

void BandsParamList::addEntriesForDynamicBand (int i, bool factory, StringParamMap& out) const
{
    for (const auto& entry : bandParams)
    {
        const auto* q = entry.second->paramForDynamicBand (i);
        if ((q->getFlags() & PARAM_NOT_STORED) != 0)
            continue;
        // The factory form writes the default value as text, the other form the current value.
        out[q->getInternalName()] = factory ? q->logicalToText (q->getVisualDefaultValue()) : q->getValueText();
    }
}

StringParamMap BandsParamList::getBandParamsAsStrings (bool factory) const
{
    StringParamMap out;
    const auto* firstParam = first();
    if (firstParam == nullptr)
        return out;

    // The factory count names the static bands alone, yet the loop still writes default values for
    // the dynamic bands that exist now.
    out[bandsKey] = ParamText::formatInt (factory ? numStaticBands : getNumBands());
    for (int i = 0; i < firstParam->numDynamicBands; ++i)
        addEntriesForDynamicBand (i, factory, out);
    return out;
}

StringParamMap BandsParamList::getBandParamsAsStringsForBand (int band) const
{
    StringParamMap out;
    const auto* firstParam = first();
    const int i = band - numStaticBands;
    // A static band or one past the end gives an empty map. The result for a valid band has no
    // count entry.
    if (firstParam == nullptr || band < 0 || i < 0 || i >= firstParam->numDynamicBands)
        return out;

    addEntriesForDynamicBand (i, false, out);
    return out;
}

StringParamNames BandsParamList::getBandParamsNamesAsStrings (int numBands) const
{
    StringParamNames names;
    if (bandParams.empty())
        return names;

    names.insert (bandsKey);
    // The count may come from a stored or pasted file: never walk beyond the bands that can
    // exist.
    const int last = juce::jmin (numBands, MAX_BANDS);
    // Names are built from the template, so the bands need not exist. With 8 static bands and a
    // count of 10, this covers bands 8 and 9, named 9 and 10.
    for (int band = numStaticBands; band < last; ++band)
        for (const auto& entry : bandParams)
            if ((entry.second->base->getFlags() & PARAM_NOT_STORED) == 0)
                names.insert (entry.second->getDynamicParamName (band, true));
    return names;
}

void BandsParamList::forceChangedDynamicBands (unsigned int mask, unsigned int requiredFlags)
{
    for (auto& entry : bandParams)
    {
        auto& p = *entry.second;
        // Stops at the band count, so the kept clones of removed bands are not notified.
        for (int i = 0; i < p.numDynamicBands && (size_t)i < p.dynamicParams.size(); ++i)
        {
            auto* q = p.dynamicParams[(size_t)i].get();
            // All the required bits must be set; a mask of 0 accepts every clone.
            if (q != nullptr && (q->getFlags() & requiredFlags) == requiredFlags)
                q->forceChanged (mask);
        }
    }
}

int BandsParamList::makeBandParamId (int band, int k)
{
    if (band < 0 || band >= IDS_PER_BAND || k < 0 || k >= MAX_BAND_PARAMS)
        return -1;
    // Bands lie IDS_PER_BAND apart with k as the offset, so decoding gets band and k back by
    // division and remainder. This needs MAX_BAND_PARAMS to be no larger than IDS_PER_BAND, or
    // neighbouring bands would share ids.
    return BAND_ID_BASE + band * IDS_PER_BAND + k;
}

bool BandsParamList::decodeBandParamId (int id, int& band, int& k)
{
    // On failure band and k keep the values the caller gave them.
    if (!isBandParamId (id))
        return false;
    band = (id - BAND_ID_BASE) / IDS_PER_BAND;
    k = (id - BAND_ID_BASE) % IDS_PER_BAND;
    return true;
}
