#include "help/HelpContent.h"

#include "ConfigFile.h"
#include "ParamList.h"
#include "QuorvaneLabsProcessor.h"

#include <BinaryData.h>

namespace
{
juce::String embeddedText (const char* name)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (name, size);
    if (data == nullptr || size <= 0)
        return {};
    return juce::String::createStringFromData (data, size);
}

std::unique_ptr<juce::XmlElement> parseXml (const juce::String& text)
{
    if (text.trim().isEmpty())
        return nullptr;
    return juce::XmlDocument::parse (text);
}

juce::var parseJson (const juce::String& text)
{
    juce::var result;
    if (text.trim().isEmpty() || juce::JSON::parse (text, result).failed())
        return {};
    return result;
}

bool lookUpXml (const juce::XmlElement* root, const juce::String& key, HelpContent::Entry& entry)
{
    if (root == nullptr)
        return false;
    const auto* element = root->getChildByName (key);
    if (element == nullptr)
        return false;
    entry.title = element->getStringAttribute ("title", "Warning: Missing headline");
    const auto* first = element->getFirstChildElement();
    entry.description = first != nullptr ? first->getAllSubText() : juce::String();
    return true;
}

bool lookUpJson (const juce::var& source, const juce::String& key, HelpContent::Entry& entry)
{
    const auto* root = source.getDynamicObject();
    if (root == nullptr)
        return false;
    const auto* help = root->getProperty ("help").getDynamicObject();
    if (help == nullptr)
        return false;
    const auto* item = help->getProperty (key).getDynamicObject();
    if (item == nullptr)
        return false;
    entry.title = item->hasProperty ("title") ? item->getProperty ("title").toString() : juce::String ("Error: title");
    entry.description = item->hasProperty ("description") ? item->getProperty ("description").toString()
                                                          : juce::String ("Error: description");
    return true;
}
} // namespace

HelpContent::Sources HelpContent::Sources::embedded (const juce::File& userFile)
{
    Sources sources;
    sources.helpXml = embeddedText ("help_xml");
    sources.defaultHelpXml = embeddedText ("defaultHelp_xml");
    sources.helpJson = embeddedText ("help_json");
    sources.defaultHelpJson = embeddedText ("defaultHelp_json");
    sources.userFile = userFile;
    return sources;
}

HelpContent::HelpContent (const Sources& sources) : HelpContent (sources, UserFileLimits()) {}

HelpContent::HelpContent (const Sources& sources, UserFileLimits limits)
    : helpXml (parseXml (sources.helpXml)),
      defaultHelpXml (parseXml (sources.defaultHelpXml)),
      helpJson (parseJson (sources.helpJson)),
      defaultHelpJson (parseJson (sources.defaultHelpJson))
{
    // Nothing there (or a folder) is no user help; anything else is read or reported.
    const auto& user = sources.userFile;
    if (user == juce::File() || ConfigFile::kindOf (user) == ConfigFile::FileKind::missing || user.isDirectory())
        return;
    const auto result = readUserFile (user, limits, userHelpJson);
    if (result.failed())
    {
        userHelpJson = juce::var();
        m_user_file_error = result.getErrorMessage();
    }
}

HelpContent::Entry HelpContent::lookUp (const juce::String& key) const
{
    Entry entry;
    if (key.isEmpty())
        return entry;
    lookUpXml (helpXml.get(), key, entry);
    lookUpXml (defaultHelpXml.get(), key, entry);
    for (const auto* source : {&helpJson, &defaultHelpJson, &userHelpJson})
        lookUpJson (*source, key, entry);
    return entry;
}

juce::File HelpContent::getDefaultUserFile()
{
    return juce::File (ParamList::getConfigFileFullPath (juce::String (QuorvaneLabsAudioProcessor::PRODUCT_NAME) + "_help.json"));
}

juce::Result HelpContent::readUserFile (const juce::File& file, const UserFileLimits& limits, juce::var& result)
{
    if (ConfigFile::kindOf (file) != ConfigFile::FileKind::regular)
        return juce::Result::fail ("The help file is not a regular file.");
    const auto tooLarge = juce::Result::fail ("The help file is larger than " + juce::String (limits.maxBytes) + " bytes.");
    if (file.getSize() > limits.maxBytes)
        return tooLarge;

    // Read without waiting; a file that grew past the limit meanwhile is refused as well.
    juce::MemoryBlock data;
    if (!ConfigFile::readRegularFile (file, (size_t)juce::jmax ((juce::int64)0, limits.maxBytes), data))
        return file.getSize() > limits.maxBytes ? tooLarge : juce::Result::fail ("The help file cannot be read.");

    const auto text = juce::String::createStringFromData (data.getData(), (int)data.getSize());
    const auto nesting = checkNesting (text, limits.maxDepth);
    if (nesting.failed())
        return nesting;
    return juce::JSON::parse (text, result);
}

juce::Result HelpContent::checkNesting (const juce::String& text, int maxDepth)
{
    int depth = 0;
    juce::juce_wchar quote = 0; // inside a string: its quote character (JUCE also reads '...')
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (quote != 0)
        {
            if (c == '\\')
            {
                if (p.isEmpty())
                    break;
                p.getAndAdvance();
            }
            else if (c == quote)
            {
                quote = 0;
            }
            continue;
        }
        if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return juce::Result::fail ("The help file nests more than " + juce::String (maxDepth) + " levels deep.");
        }
        else if (c == ']' || c == '}')
        {
            depth = juce::jmax (0, depth - 1);
        }
    }
    return juce::Result::ok();
}
