#include "ConfigFile.h"

#include "SettingsFileLock.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Closes a descriptor when it goes.
struct Descriptor
{
    explicit Descriptor (int d) : fd (d) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;

    int fd;
};

// Reads up to limit + 1 bytes of a regular file, so that a longer file is seen as such.
// The file is opened without waiting and checked once more on the open descriptor: what
// stands at the path may have been swapped since it was looked at.
bool readBounded (const juce::File& file, size_t limit, juce::MemoryBlock& out)
{
    const Descriptor d (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info;
    if (d.fd < 0 || ::fstat (d.fd, &info) != 0 || !S_ISREG (info.st_mode) || (size_t)info.st_size > limit)
        return false;

    out.setSize ((size_t)info.st_size + 1, false);
    size_t total = 0;
    while (total < out.getSize())
    {
        const auto n = ::read (d.fd, static_cast<char*> (out.getData()) + total, out.getSize() - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        total += (size_t)n;
        // The file grew while it was read: take in up to one byte past the bound.
        if (total == out.getSize() && total <= limit)
            out.setSize (juce::jmin (limit + 1, total * 2), false);
    }
    if (total > limit)
        return false;
    out.setSize (total, false);
    return true;
}

// The name of a temporary file of the settings writer for the file `name`: "." + name + ".tmp-"
// and 1 to 16 lowercase hexadecimal digits. With an empty name, for any file.
bool isTemporaryOf (const std::string& entry, const std::string& name)
{
    static const std::string marker = ".tmp-";
    const auto at = entry.rfind (marker);
    if (entry.size() < 2 || entry[0] != '.' || at == std::string::npos || at < 2)
        return false;
    if (!name.empty() && entry.compare (1, at - 1, name) != 0)
        return false;
    const auto digits = entry.size() - (at + marker.size());
    if (digits < 1 || digits > 16)
        return false;
    for (size_t i = at + marker.size(); i < entry.size(); ++i)
        if (!((entry[i] >= '0' && entry[i] <= '9') || (entry[i] >= 'a' && entry[i] <= 'f')))
            return false;
    return true;
}

// Removes the temporary files of earlier writes of the file `name` in `folder` that were cut
// short: regular files of that naming (links and folders are not ours) that no writer holds
// locked and that were last changed a while ago. Errors are ignored: a leftover only takes room.
void removeStaleTemporaries (const std::string& folder, const std::string& name)
{
    DIR* dir = ::opendir (folder.c_str());
    if (dir == nullptr)
        return;
    const auto now = ::time (nullptr);
    while (const auto* entry = ::readdir (dir))
    {
        if (!isTemporaryOf (entry->d_name, name))
            continue;
        const auto path = folder + "/" + entry->d_name;
        const Descriptor d (::open (path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat info, again;
        if (d.fd < 0 || ::fstat (d.fd, &info) != 0 || !S_ISREG (info.st_mode) ||
            now - info.st_mtime < ConfigFile::STALE_TEMPORARY_SECONDS || ::flock (d.fd, LOCK_EX | LOCK_NB) != 0)
            continue;
        // Still the file that was looked at.
        if (::lstat (path.c_str(), &again) == 0 && again.st_dev == info.st_dev && again.st_ino == info.st_ino)
            ::unlink (path.c_str());
    }
    ::closedir (dir);
}

bool writeAll (int fd, const void* data, size_t size)
{
    const auto* p = static_cast<const char*> (data);
    while (size > 0)
    {
        const auto n = ::write (fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= (size_t)n;
    }
    return true;
}
} // namespace

SafeXml::Limits ConfigFile::getFileLimits()
{
    SafeXml::Limits limits;
    limits.maxBytes = MAX_FILE_BYTES;
    limits.maxDepth = 16;
    limits.maxElements = 65536;
    limits.maxAttributes = 4096;
    limits.maxTotalAttributes = 65536;
    limits.maxNames = 4096;
    return limits;
}

ConfigFile::FileKind ConfigFile::kindOf (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return FileKind::other;

    struct stat info;
    if (::stat (path.toRawUTF8(), &info) == 0)
        return S_ISREG (info.st_mode) ? FileKind::regular : FileKind::other;

    // Nothing there at all, or a link that leads nowhere (which lstat still sees).
    if (errno == ENOENT && ::lstat (path.toRawUTF8(), &info) != 0 && errno == ENOENT)
        return FileKind::missing;
    return FileKind::other;
}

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

    switch (kindOf (file))
    {
        case FileKind::regular:
            root = parseFile (file);
            return root != nullptr && root->hasTagName (ParamList::XML_ROOT_TAG);

        case FileKind::other:
            // Something that is not a file (a folder, a FIFO, a device) stands at that path:
            // nothing can be read or written there, and it is not ours to replace.
            return false;

        case FileKind::missing:
            break;
    }

    if (!create)
        return false;

    root = std::make_unique<juce::XmlElement> (ParamList::XML_ROOT_TAG);
    return true;
}

bool ConfigFile::saveConfig (const juce::File& file, const juce::XmlElement* root)
{
    juce::MemoryBlock text;
    return root != nullptr && writeText (*root, text) && writeFileAtomically (file, text.getData(), text.getSize());
}

bool ConfigFile::writeText (const juce::XmlElement& root, juce::MemoryBlock& text)
{
    text.reset();
    {
        juce::MemoryOutputStream out (text, false);
        root.writeTo (out, ParamList::WRITE_TO_FILE_PARAMS);
    }
    const auto limits = getFileLimits();
    return text.getSize() <= limits.maxBytes &&
           SafeXml::isWithinLimits (
               juce::String::fromUTF8 (static_cast<const char*> (text.getData()), (int)text.getSize()), limits);
}

bool ConfigFile::writeFileAtomically (const juce::File& file, const void* data, size_t size)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty() || (data == nullptr && size > 0))
        return false;

    juce::String target = path;
    struct stat info;
    bool exists = false;
    if (::lstat (path.toRawUTF8(), &info) == 0)
    {
        if (S_ISLNK (info.st_mode))
        {
            // Written through to the file the link leads to; a link to nothing stays as it is.
            char* resolved = ::realpath (path.toRawUTF8(), nullptr);
            if (resolved == nullptr)
                return false;
            target = juce::String::fromUTF8 (resolved);
            std::free (resolved);
        }

        // Only a regular file that its owner has not made read-only is replaced: the mode is
        // asked, not only access(), for which the super-user may write anything.
        if (::stat (target.toRawUTF8(), &info) != 0 || !S_ISREG (info.st_mode) ||
            (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access (target.toRawUTF8(), W_OK) != 0)
            return false;
        exists = true;
    }
    else if (errno != ENOENT)
    {
        return false;
    }

    const juce::File targetFile (target);
    const auto folder = targetFile.getParentDirectory().getFullPathName();
    removeStaleTemporaries (folder.toStdString(), targetFile.getFileName().toStdString());

    juce::String temporary;
    int fd = -1;
    juce::Random random;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt)
    {
        temporary = folder + "/." + targetFile.getFileName() + ".tmp-" + juce::String::toHexString (random.nextInt64());
        // A new file gets the permissions the user's umask gives it.
        fd = ::open (temporary.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    // Held until the file is closed: the mark by which a later write tells a temporary file in
    // use from one left by a write that was cut short.
    ::flock (fd, LOCK_EX | LOCK_NB);

    bool ok = writeAll (fd, data, size);
    if (ok && exists)
        ok = ::fchmod (fd, info.st_mode & 07777) == 0;
    ok = ok && ::fsync (fd) == 0;
    ok = ::close (fd) == 0 && ok;
    ok = ok && ::rename (temporary.toRawUTF8(), target.toRawUTF8()) == 0;
    if (!ok)
        ::unlink (temporary.toRawUTF8());
    return ok;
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
    if (fileName.isEmpty())
        return false;

    // Read, changed and written under the lock every process takes for this file.
    const SettingsFileLock guard (juce::File (ParamList::getConfigFileFullPath (fileName)));
    if (!guard.isHeld())
        return false;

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

bool ConfigFile::readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& out)
{
    // Looked at before it is opened: a FIFO or a device is never opened at all.
    return kindOf (file) == FileKind::regular && readBounded (file, maxBytes, out);
}

std::unique_ptr<juce::XmlElement> ConfigFile::parseFile (const juce::File& file)
{
    juce::MemoryBlock data;
    if (!readRegularFile (file, MAX_FILE_BYTES, data))
        return nullptr;

    // A document made from the bytes alone has no source to resolve external references
    // against.
    return SafeXml::parseBytes (data.getData(), data.getSize(), getFileLimits());
}

bool ConfigFile::isTemporaryFileName (const juce::String& fileName)
{
    return isTemporaryOf (fileName.toStdString(), {});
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
