#pragma once

#include "Parameter.h"

#include <juce_core/juce_core.h>

#include <map>
#include <set>

// Named texts by name, in name order: the form in which string parameters and band
// parameters travel through presets, the plug-in state and the undo history.
using StringParamMap = std::map<juce::String, juce::String>;
using StringParamNames = std::set<juce::String>;

// Named text values that travel with presets, the plug-in state and the undo history but are
// not Parameter objects. A name may be registered with a factory value and a parameter that is
// marked changed when its value changes; values under unregistered names are kept too.
//
// In preset and state elements each value is one attribute, the name as attribute name and
// the value as its text (writeToXml, readFromXml): XML escaping carries any value, separators
// and line breaks included, and names that could not be read back are not written.
//
// Not polymorphic; no locks: the owner serialises access.
class StringParamList
{
public:
    StringParamList() = default;

    // The value stored under name, or an empty text.
    const juce::String& getStringParameter (const juce::String& name) const;

    // Registers a name with its factory value, which also becomes its current value. When
    // linked is given (not owned), that parameter is marked changed for every consumer
    // whenever a merge changes the value.
    void registerStringParameter (const juce::String& name, const juce::String& factoryValue,
                                  Parameter* linked = nullptr);
    // Registers every name of the map with its value as the factory value (what the preset
    // bank does with the current values when it is committed).
    void registerStringParameters (const StringParamMap& current);

    const StringParamNames& getRegisteredNames() const { return registeredNames; }
    const StringParamMap& getStringValues() const { return values; }
    const StringParamMap& getFactoryDefaults() const { return factoryDefaults; }

    // Sets one attribute per entry, in name order, replacing attributes of the same name.
    // Entries whose name is not a valid attribute name are skipped, so the element always
    // writes as XML that reads back. Returns the number of entries written.
    static int writeToXml (const StringParamMap& map, juce::XmlElement& element);
    // For every name of names that the element carries as an attribute, sets map[name] to the
    // attribute's text; other attributes are ignored.
    static void readFromXml (const juce::XmlElement& element, const StringParamNames& names, StringParamMap& map);

protected:
    StringParamNames registeredNames;
    StringParamMap values;
    StringParamMap factoryDefaults;
    std::map<juce::String, Parameter*> linkedParameters;
};
