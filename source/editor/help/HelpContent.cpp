#include "help/HelpContent.h"

#include "ConfigFile.h"
#include "ParamList.h"
#include "QuorvaneLabsProcessor.h"
#include "TextBytes.h"

#include <BinaryData.h>
#include <atomic>
#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace
{
/** Calls `visit` with each character of JSON-like text that is outside a string (JUCE also reads
    '...' strings; a backslash escapes the next character in one) until it returns false. */
template <typename Visit>
void forEachCharacterOutsideStrings (const juce::String& text, Visit&& visit)
{
    juce::juce_wchar quote = 0; // inside a string: its quote character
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
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (!visit (c))
        {
            return;
        }
    }
}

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

// A field of an entry as text: a string or a number as it reads; anything else (missing, null,
// true or false, an object or an array, whose text would be a digit, an address or nothing) as
// the error text.
juce::String fieldText (const juce::DynamicObject& item, const juce::Identifier& name, const char* error)
{
    const auto& value = item.getProperty (name);
    if (value.isString() || value.isInt() || value.isInt64() || value.isDouble())
        return value.toString();
    return error;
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
    entry.title = fieldText (*item, "title", "Error: title");
    entry.description = fieldText (*item, "description", "Error: description");
    return true;
}

// What identifies one version of the user's file: a write gives a new modification or change
// time, or a new file.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};

    bool operator== (const FileStamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }

    static bool of (const juce::File& file, FileStamp& stamp)
    {
        struct stat info;
        if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || !S_ISREG (info.st_mode))
            return false;
        stamp.device = info.st_dev;
        stamp.inode = info.st_ino;
        stamp.size = info.st_size;
        stamp.modified = info.st_mtim;
        stamp.changed = info.st_ctim;
        return true;
    }
};

// The user's file as last read, for every content of the process: it is parsed again only
// when it changed (or is read with other limits).
struct CachedUserFile
{
    juce::String path;
    FileStamp stamp;
    HelpContent::UserFileLimits limits;
    juce::var json;
    juce::String error;
};

std::mutex cacheGuard;
std::optional<CachedUserFile> cache;
std::atomic<int> parses{0};

bool sameLimits (const HelpContent::UserFileLimits& a, const HelpContent::UserFileLimits& b)
{
    return a.maxBytes == b.maxBytes && a.maxDepth == b.maxDepth && a.maxKeys == b.maxKeys;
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
    : helpXml (parseXml (sources.helpXml)), defaultHelpXml (parseXml (sources.defaultHelpXml)),
      helpJson (parseJson (sources.helpJson)), defaultHelpJson (parseJson (sources.defaultHelpJson))
{
    // Nothing there (or a folder) is no user help; anything else is read or reported.
    const auto& user = sources.userFile;
    if (user == juce::File() || ConfigFile::kindOf (user) == ConfigFile::FileKind::missing || user.isDirectory())
        return;

    // Taken before the file is read: a change made while it is read shows at the next look.
    FileStamp stamp;
    const bool stamped = FileStamp::of (user, stamp);
    if (stamped)
    {
        const std::lock_guard<std::mutex> g (cacheGuard);
        if (cache && cache->path == user.getFullPathName() && cache->stamp == stamp &&
            sameLimits (cache->limits, limits))
        {
            userHelpJson = cache->json;
            m_user_file_error = cache->error;
            return;
        }
    }

    const auto result = readUserFile (user, limits, userHelpJson);
    ++parses;
    if (result.failed())
    {
        userHelpJson = juce::var();
        m_user_file_error = result.getErrorMessage();
    }

    if (stamped)
    {
        const std::lock_guard<std::mutex> g (cacheGuard);
        cache = CachedUserFile{user.getFullPathName(), stamp, limits, userHelpJson, m_user_file_error};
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
    return juce::File (
        ParamList::getConfigFileFullPath (juce::String (QuorvaneLabsAudioProcessor::PRODUCT_NAME) + "_help.json"));
}

juce::Result HelpContent::readUserFile (const juce::File& file, const UserFileLimits& limits, juce::var& result)
{
    if (ConfigFile::kindOf (file) != ConfigFile::FileKind::regular)
        return juce::Result::fail ("The help file is not a regular file.");
    const auto tooLarge =
        juce::Result::fail ("The help file is larger than " + juce::String (limits.maxBytes) + " bytes.");
    if (file.getSize() > limits.maxBytes)
        return tooLarge;

    // Read without waiting; a file that grew past the limit meanwhile is refused as well.
    juce::MemoryBlock data;
    if (!ConfigFile::readRegularFile (file, (size_t)juce::jmax ((juce::int64)0, limits.maxBytes), data))
        return file.getSize() > limits.maxBytes ? tooLarge : juce::Result::fail ("The help file cannot be read.");

    // Text only in its shortest UTF-8 (or in UTF-16): the checks below and the parser must
    // read the same characters.
    juce::String text;
    if (!TextBytes::toString (data.getData(), data.getSize(), text))
        return juce::Result::fail ("The help file is not valid text (UTF-8 or UTF-16).");
    const auto nesting = checkNesting (text, limits.maxDepth);
    if (nesting.failed())
        return nesting;
    const auto keys = countKeys (text);
    if (keys > limits.maxKeys)
        return juce::Result::fail ("The help file has more than " + juce::String (limits.maxKeys) + " names.");
    return juce::JSON::parse (text, result);
}

int HelpContent::getUserFileParses() { return parses.load(); }

int HelpContent::countKeys (const juce::String& text)
{
    // Every member of an object is a name and a colon; a colon elsewhere is in a string or an
    // error the parser reports.
    int keys = 0;
    forEachCharacterOutsideStrings (text,
                                    [&] (juce::juce_wchar c)
                                    {
                                        keys += c == ':' ? 1 : 0;
                                        return true;
                                    });
    return keys;
}

juce::Result HelpContent::checkNesting (const juce::String& text, int maxDepth)
{
    int depth = 0;
    bool tooDeep = false;
    forEachCharacterOutsideStrings (text,
                                    [&] (juce::juce_wchar c)
                                    {
                                        if (c == '[' || c == '{')
                                            tooDeep = ++depth > maxDepth;
                                        else if (c == ']' || c == '}')
                                            depth = juce::jmax (0, depth - 1);
                                        return !tooDeep;
                                    });
    if (tooDeep)
        return juce::Result::fail ("The help file nests more than " + juce::String (maxDepth) + " levels deep.");
    return juce::Result::ok();
}
