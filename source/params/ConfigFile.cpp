#include "ConfigFile.h"

bool ConfigFile::openConfig (const juce::String& fileName, juce::File& file, std::unique_ptr<juce::XmlElement>& root,
                             bool create)
{
    if (create)
    {
        const juce::File folder (ParamList::getConfigFileFullPath ({}));
        if (!folder.isDirectory())
            folder.createDirectory();
        if (!folder.isDirectory())
            return false;
    }

    // An empty name is the maker folder itself, never a file.
    if (fileName.isEmpty())
        return false;

    file = juce::File (ParamList::getConfigFileFullPath (fileName));

    if (file.existsAsFile())
    {
        root = parseFile (file);
        return root != nullptr && root->hasTagName (ParamList::XML_ROOT_TAG);
    }

    // Something that is not a file (a folder, say) stands at that path: nothing can be read or
    // written there, and it is not ours to replace.
    if (file.exists())
        return false;

    if (!create)
        return false;

    root = std::make_unique<juce::XmlElement> (ParamList::XML_ROOT_TAG);
    return true;
}

bool ConfigFile::saveConfig (const juce::File& file, const juce::XmlElement* root)
{
    if (root == nullptr)
        return false;
    // JUCE writes a temporary file beside the target and renames it over the target.
    return root->writeTo (file, ParamList::WRITE_TO_FILE_PARAMS);
}

bool ConfigFile::setConfigValue_xml (juce::XmlElement* root, const juce::String& section, const juce::String& key,
                                     const juce::String& value)
{
    if (root == nullptr || !isValidName (section) || !isValidName (key))
        return false;

    auto* element = root->getChildByName (section);
    if (element == nullptr)
        element = root->createNewChildElement (section);
    element->setAttribute (key, value);
    return true;
}

bool ConfigFile::getConfigValue_xml (const juce::XmlElement* root, const juce::String& section, const juce::String& key,
                                     const juce::String& fallbackKey, juce::String& value)
{
    if (root == nullptr || section.isEmpty())
        return false;

    const auto* element = root->getChildByName (section);
    if (element == nullptr)
        return false;

    if (key.isNotEmpty() && element->hasAttribute (key))
    {
        value = element->getStringAttribute (key);
        return true;
    }
    if (fallbackKey.isNotEmpty() && element->hasAttribute (fallbackKey))
    {
        value = element->getStringAttribute (fallbackKey);
        return true;
    }
    return false;
}

bool ConfigFile::getConfigValue_xml (const juce::XmlElement* root, const juce::String& section, const juce::String& key,
                                     juce::String& value)
{
    return getConfigValue_xml (root, section, key, {}, value);
}

bool ConfigFile::getConfigValueByHash_xml (const juce::XmlElement* root, int sectionHash, int keyHash,
                                           juce::String& value)
{
    if (root == nullptr)
        return false;

    for (const auto* element : root->getChildIterator())
    {
        if (element->isTextElement() || element->getTagName().hashCode() != sectionHash)
            continue;

        // Only the first section with a matching hash is searched.
        for (int i = 0; i < element->getNumAttributes(); ++i)
        {
            if (element->getAttributeName (i).hashCode() == keyHash)
            {
                value = element->getAttributeValue (i);
                return true;
            }
        }
        return false;
    }
    return false;
}

bool ConfigFile::setConfigValue_slow (const juce::String& fileName, const juce::String& section,
                                      const juce::String& key, const juce::String& value)
{
    juce::File file;
    std::unique_ptr<juce::XmlElement> root;
    if (!openConfig (fileName, file, root, true))
        return false;
    if (!setConfigValue_xml (root.get(), section, key, value))
        return false;
    return saveConfig (file, root.get());
}

bool ConfigFile::getConfigValue_slow (const juce::String& fileName, const juce::String& section,
                                      const juce::String& key, const juce::String& fallbackKey, juce::String& value)
{
    juce::File file;
    std::unique_ptr<juce::XmlElement> root;
    if (!openConfig (fileName, file, root, false))
        return false;
    return getConfigValue_xml (root.get(), section, key, fallbackKey, value);
}

bool ConfigFile::getConfigValue_slow (const juce::String& fileName, const juce::String& section,
                                      const juce::String& key, juce::String& value)
{
    return getConfigValue_slow (fileName, section, key, {}, value);
}

bool ConfigFile::getConfigValueByHash_slow (const juce::String& fileName, int sectionHash, int keyHash,
                                            juce::String& value)
{
    juce::File file;
    std::unique_ptr<juce::XmlElement> root;
    if (!openConfig (fileName, file, root, false))
        return false;
    return getConfigValueByHash_xml (root.get(), sectionHash, keyHash, value);
}

std::unique_ptr<juce::XmlElement> ConfigFile::parseFile (const juce::File& file)
{
    juce::MemoryBlock data;
    if (!file.existsAsFile() || !file.loadFileAsData (data))
        return nullptr;

    // A document made from text alone has no source to resolve external references against.
    // createStringFromData honours UTF-8 and UTF-16 byte-order marks as reading the file
    // directly would.
    juce::XmlDocument document (juce::String::createStringFromData (data.getData(), (int)data.getSize()));
    return document.getDocumentElement();
}

bool ConfigFile::isValidName (const juce::String& name)
{
    if (!juce::XmlElement::isValidXmlName (name))
        return false;

    // The parser reads a name as a run of letters, digits and "_-:.": anything else would be
    // written but not read back.
    for (auto p = name.getCharPointer(); !p.isEmpty();)
    {
        const juce::juce_wchar c = p.getAndAdvance();
        if (!(juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.'))
            return false;
    }
    return true;
}
