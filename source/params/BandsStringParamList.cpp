/*
 * Reading joins two stores, the plain strings in values and the parameters of the dynamic bands,
 * into one map; writing splits such a map again, and whatever setBandParamAsString declines
 * becomes a plain value.
 */
#include "BandsStringParamList.h"

StringParamMap BandsStringParamList::getStringParameters() const
{
    StringParamMap out (values);
    for (auto& entry : getBandParamsAsStrings (false))
        out.insert (std::move (entry));
    return out;
}

StringParamMap BandsStringParamList::getFactoryDefaultsStringParameters() const
{
    StringParamMap out (factoryDefaults);
    for (auto& entry : getBandParamsAsStrings (true))
        out.insert (std::move (entry));
    return out;
}

StringParamNames BandsStringParamList::getRegisteredStringParameters (int numBands) const
{
    StringParamNames names (registeredNames);
    names.merge (getBandParamsNamesAsStrings (numBands));
    return names;
}

void BandsStringParamList::setStringParameters (const StringParamMap& map)
{
    // The count goes first: an entry such as Band3_gain, met before that band exists, would be
    // declined and stored as a plain value.
    const auto count = map.find (bandsKey);
    if (count != map.end())
        adjustBandCount (count->second);

    for (const auto& [name, value] : map)
    {
        if (setBandParamAsString (name, value))
            continue;

        // Compared before the store, which makes both sides equal.
        const bool differs = getStringParameter (name) != value;
        values[name] = value;

        if (differs && !linkedParameters.empty())
        {
            const auto linked = linkedParameters.find (name);
            if (linked != linkedParameters.end() && linked->second != nullptr)
                linked->second->forceChanged (CHANGE_ALL);
        }
    }
}

void BandsStringParamList::overwriteStringParameters (const StringParamMap& map)
{
    // Bands that grow again below start from the template, not from their earlier values.
    removeAllDynamicBands();

    const auto count = map.find (bandsKey);
    if (count == map.end())
    {
        values = map;
        return;
    }

    adjustBandCount (count->second);

    StringParamMap rest;
    // The count key is accepted too, so rest never holds it.
    for (const auto& [name, value] : map)
        if (!setBandParamAsString (name, value))
            rest[name] = value;
    values = std::move (rest);
}
