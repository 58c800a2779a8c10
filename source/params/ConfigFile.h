#pragma once

#include "ParamList.h"

#include <juce_core/juce_core.h>

#include <memory>

// Configuration values by section and key in any XML file of the maker folder: one child
// element of the root "QuorvaneLabs" per section, tagged with the section name, holding one
// attribute per key. Other children (the user presets, the settings of the global list) are
// carried along untouched.
//
// Every operation here opens, parses and (for the setters) rewrites the file on each call:
// no cache, no lock, no state. The preset manager and the global settings build on these.
//
// A file that cannot be parsed, or whose root has another tag, is never written: it stays
// byte for byte as it was, so a damaged or foreign file keeps what it holds. Files are written
// through a temporary file that then replaces the old one.
//
// The getters return their value through the out-argument and leave it as the caller passed
// it when they return false, so callers preset it with their default.
class ConfigFile
{
public:
    // Opens the file of that name in the maker folder. With create, a missing maker folder is
    // created first (when that fails: false, and file and root are left alone), and a missing
    // file gives a fresh empty root. An existing file is parsed into root, replacing what root
    // held, even when the parse fails (root then empty) or the root is foreign. True only when
    // root is set and tagged "QuorvaneLabs".
    static bool openConfig (const juce::String& fileName, juce::File& file, std::unique_ptr<juce::XmlElement>& root,
                            bool create);

    // Writes root to file in the common text format, through a temporary file. False when
    // root is null or the file could not be written (the old file then stays as it was).
    static bool saveConfig (const juce::File& file, const juce::XmlElement* root);

    // Sets one value in a parsed root: the first child tagged section (appended when there is
    // none) gets the attribute key, replaced in place when present, else appended. False, and
    // nothing changes, when root is null or section or key cannot be an XML name (written, such
    // a name would leave a file that no longer parses).
    static bool setConfigValue_xml (juce::XmlElement* root, const juce::String& section, const juce::String& key,
                                    const juce::String& value);

    // The value of key in the first child tagged section; when key is absent, the value stored
    // under fallbackKey (an older name of the same value). An empty fallback key is never
    // present.
    static bool getConfigValue_xml (const juce::XmlElement* root, const juce::String& section, const juce::String& key,
                                    const juce::String& fallbackKey, juce::String& value);
    static bool getConfigValue_xml (const juce::XmlElement* root, const juce::String& section, const juce::String& key,
                                    juce::String& value);

    // The first child whose tag has sectionHash as juce::String::hashCode, then its first
    // attribute whose name has keyHash.
    static bool getConfigValueByHash_xml (const juce::XmlElement* root, int sectionHash, int keyHash,
                                          juce::String& value);

    // Opens (creating folder and file when missing), sets the value and writes the file back.
    // True when the value was written; false when the file could not be opened (foreign or
    // unparsable files are left untouched), the names cannot be stored, or the write failed.
    static bool setConfigValue_slow (const juce::String& fileName, const juce::String& section, const juce::String& key,
                                     const juce::String& value);

    // Open without creating, then look the value up. A missing, unparsable or foreign file
    // gives false.
    static bool getConfigValue_slow (const juce::String& fileName, const juce::String& section, const juce::String& key,
                                     const juce::String& fallbackKey, juce::String& value);
    static bool getConfigValue_slow (const juce::String& fileName, const juce::String& section, const juce::String& key,
                                     juce::String& value);
    static bool getConfigValueByHash_slow (const juce::String& fileName, int sectionHash, int keyHash,
                                           juce::String& value);

    // Parses a whole configuration or preset file. Only the file's own text is read: entity
    // and DTD references to other files are not followed, so a file dropped into the maker
    // folder cannot pull other files' contents into what is later written or shared. Null
    // when the file cannot be read or parsed.
    static std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);

    // True when the text can be written as an element or attribute name and is read back as
    // the same name: non-empty, a letter or '_' (or ':') first, then letters, digits and
    // "_-:.".
    static bool isValidName (const juce::String& name);
};
