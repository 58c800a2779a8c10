/*
 * Registers named texts with their factory values and copies text maps to and from XML attributes,
 * with the same name check in both directions.
 */
#include "StringParamList.h"

#include "ConfigFile.h"

const juce::String& StringParamList::getStringParameter (const juce::String& name) const
{
    // Outlives the call, so the reference returned for an unknown name stays valid; find adds no
    // entry.
    static const juce::String empty;
    const auto it = values.find (name);
    return it != values.end() ? it->second : empty;
}

void StringParamList::registerStringParameter (const juce::String& name, const juce::String& factoryValue,
                                               Parameter* linked)
{
    registeredNames.insert (name);
    factoryDefaults[name] = factoryValue;
    values[name] = factoryValue;
    // Registering a name again without a parameter keeps its earlier link.
    if (linked != nullptr)
        linkedParameters[name] = linked;
}

void StringParamList::registerStringParameters (const StringParamMap& current)
{
    // Current values and links stay untouched, as do registered names absent from the map.
    for (const auto& [name, value] : current)
    {
        registeredNames.insert (name);
        factoryDefaults[name] = value;
    }
}

int StringParamList::writeToXml (const StringParamMap& map, juce::XmlElement& element)
{
    int written = 0;
    for (const auto& [name, value] : map)
    {
        if (!ConfigFile::isValidName (name))
            continue;
        element.setAttribute (name, value);
        ++written;
    }
    return written;
}

void StringParamList::readFromXml (const juce::XmlElement& element, const StringParamNames& names, StringParamMap& map)
{
    // A name without an attribute leaves its map entry as it was.
    for (const auto& name : names)
        if (ConfigFile::isValidName (name) && element.hasAttribute (name))
            map[name] = element.getStringAttribute (name);
}
