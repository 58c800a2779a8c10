#include "localdata/LocalData.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
using Outcome = LocalData::Outcome;
using Result = LocalData::Result;

Result failure (Outcome outcome, const juce::String& detail) { return {outcome, detail}; }

const char* pathOf (const juce::File& f) { return f.getFullPathName().toRawUTF8(); }

/** lstat: false when the entry does not exist or cannot be looked at. */
bool statNoFollow (const juce::File& f, struct stat& st) { return ::lstat (pathOf (f), &st) == 0; }

bool isRealFolder (const juce::File& f)
{
    struct stat st;
    return statNoFollow (f, st) && S_ISDIR (st.st_mode);
}

bool isRegularFile (const juce::File& f)
{
    struct stat st;
    return statNoFollow (f, st) && S_ISREG (st.st_mode);
}

bool entryExists (const juce::File& f)
{
    struct stat st;
    return statNoFollow (f, st);
}

/** The names in a folder, without "." and "..", sorted; false when it cannot be read. */
bool listFolder (const juce::File& f, std::vector<juce::String>& names)
{
    DIR* dir = ::opendir (pathOf (f));
    if (dir == nullptr)
        return false;
    while (auto* entry = ::readdir (dir))
    {
        if (std::strcmp (entry->d_name, ".") == 0 || std::strcmp (entry->d_name, "..") == 0)
            continue;
        names.push_back (juce::String::fromUTF8 (entry->d_name));
    }
    ::closedir (dir);
    std::sort (names.begin(), names.end());
    return true;
}

/** Reads a regular file without following a link, at most `maxBytes`. */
bool readRegularFile (const juce::File& f, juce::int64 maxBytes, juce::MemoryBlock& data, juce::String& error)
{
    const int fd = ::open (pathOf (f), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
    {
        error = "cannot read " + f.getFullPathName();
        return false;
    }
    struct stat st;
    bool ok = ::fstat (fd, &st) == 0 && S_ISREG (st.st_mode);
    char buffer[65536];
    while (ok)
    {
        const auto n = ::read (fd, buffer, sizeof (buffer));
        if (n == 0)
            break;
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if ((juce::int64)data.getSize() + n > maxBytes)
        {
            ::close (fd);
            error = "the local data is larger than " + juce::String (maxBytes / (1024 * 1024)) + " MiB";
            return false;
        }
        data.append (buffer, (size_t)n);
    }
    ::close (fd);
    if (!ok)
        error = "cannot read " + f.getFullPathName();
    return ok;
}

bool writeAll (int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const auto n = ::write (fd, data, size);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= (size_t)n;
    }
    return true;
}

/** A fresh folder beside `near` named prefix + six random characters (mkdtemp). */
juce::File makeUniqueFolder (const juce::String& prefix)
{
    std::string pattern = (prefix + "XXXXXX").toStdString();
    if (::mkdtemp (pattern.data()) == nullptr)
        return {};
    return juce::File (juce::String::fromUTF8 (pattern.c_str()));
}

/** A fresh file (mkstemp), closed again. */
juce::File makeUniqueFile (const juce::String& prefix)
{
    std::string pattern = (prefix + "XXXXXX").toStdString();
    const int fd = ::mkstemp (pattern.data());
    if (fd < 0)
        return {};
    ::close (fd);
    return juce::File (juce::String::fromUTF8 (pattern.c_str()));
}

/** Adds the owner's write bit to a folder tree (links are left alone, not followed). */
void makeWritable (const juce::File& f, int depth)
{
    struct stat st;
    if (!statNoFollow (f, st) || S_ISLNK (st.st_mode) || depth > 64)
        return;
    if ((st.st_mode & S_IWUSR) == 0)
        ::chmod (pathOf (f), (st.st_mode & 07777) | S_IWUSR);
    if (!S_ISDIR (st.st_mode))
        return;
    std::vector<juce::String> names;
    if (listFolder (f, names))
        for (const auto& name : names)
            makeWritable (f.getChildFile (name), depth + 1);
}

bool isWritableFolder (const juce::File& f)
{
    struct stat st;
    return statNoFollow (f, st) && S_ISDIR (st.st_mode) && (st.st_mode & S_IWUSR) != 0 &&
           ::access (pathOf (f), W_OK) == 0;
}

/** Creates and removes the probe file; true when both worked. */
bool probe (const juce::File& folder)
{
    const auto file = folder.getChildFile (LocalData::PROBE_FILE);
    const int fd = ::open (pathOf (file), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close (fd);
    return ::unlink (pathOf (file)) == 0;
}

/** The files of a folder tree, as paths relative to its root, regular files only. */
struct Collector
{
    const LocalData::Limits& limits;
    juce::Array<juce::String> names;
    std::vector<juce::MemoryBlock> contents;
    std::vector<juce::Time> times;
    juce::int64 total = 0;
    juce::String error;

    bool collect (const juce::File& folder, const juce::String& relative, int depth, const juce::File& skip)
    {
        if (depth > limits.maxDepth)
        {
            error = "the local data's folders nest too deeply";
            return false;
        }
        std::vector<juce::String> children;
        if (!listFolder (folder, children))
        {
            error = "cannot read " + folder.getFullPathName();
            return false;
        }
        for (const auto& name : children)
        {
            const auto child = folder.getChildFile (name);
            const auto path = relative.isEmpty() ? name : relative + "/" + name;
            struct stat st;
            if (!statNoFollow (child, st) || child == skip)
                continue;
            if (S_ISDIR (st.st_mode))
            {
                if (!collect (child, path, depth + 1, skip))
                    return false;
            }
            else if (S_ISREG (st.st_mode))
            {
                if (names.size() >= limits.maxEntries)
                {
                    error = "the local data holds more than " + juce::String (limits.maxEntries) + " files";
                    return false;
                }
                juce::MemoryBlock data;
                if (!readRegularFile (child, limits.maxTotalBytes - total, data, error))
                    return false;
                total += (juce::int64)data.getSize();
                names.add (path);
                contents.push_back (std::move (data));
                times.push_back (juce::Time ((juce::int64)st.st_mtime * 1000));
            }
            // Links, pipes, devices and sockets are not local data.
        }
        return true;
    }
};
} // namespace

//==============================================================================
LocalData::LocalData (const juce::File& dataFolder) : folder (dataFolder), fileSteps (systemFileSteps()) {}

juce::File LocalData::getDefaultFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile (FOLDER_NAME);
}

juce::File LocalData::getBackupFolder() const
{
    return folder.getParentDirectory().getChildFile (folder.getFileName() + BACKUP_SUFFIX);
}

juce::String LocalData::getTemporaryPrefix() const { return folder.getFileName() + TEMPORARY_SUFFIX; }

void LocalData::setFileSteps (const FileSteps& steps)
{
    const auto system = systemFileSteps();
    fileSteps.rename = steps.rename ? steps.rename : system.rename;
    fileSteps.remove = steps.remove ? steps.remove : system.remove;
}

LocalData::FileSteps LocalData::systemFileSteps()
{
    return {[] (const juce::File& from, const juce::File& to) { return ::rename (pathOf (from), pathOf (to)) == 0; },
            [] (const juce::File& entry, bool isFolder)
            { return (isFolder ? ::rmdir (pathOf (entry)) : ::unlink (pathOf (entry))) == 0; }};
}

bool LocalData::hasLocalData() const { return isRegularFile (folder.getChildFile (MARK_FILE)); }

bool LocalData::removeTree (const juce::File& entry) const
{
    struct stat st;
    if (!statNoFollow (entry, st))
        return errno == ENOENT;
    if (!S_ISDIR (st.st_mode))
        return fileSteps.remove (entry, false);

    bool ok = true;
    std::vector<juce::String> names;
    if (!listFolder (entry, names))
        ok = false;
    for (const auto& name : names)
        ok = removeTree (entry.getChildFile (name)) && ok;
    return fileSteps.remove (entry, true) && ok;
}

//==============================================================================
// Export

LocalData::Result LocalData::exportTo (const juce::File& target) const
{
    if (!hasLocalData())
        return failure (Outcome::noLocalData, "no " + juce::String (MARK_FILE) + " in " + folder.getFullPathName());

    Collector files{limits, {}, {}, {}, 0, {}};
    if (!files.collect (folder, {}, 0, target))
        return failure (Outcome::exportFailed, files.error);

    juce::ZipFile::Builder builder;
    for (int i = 0; i < files.names.size(); ++i)
        builder.addEntry (new juce::MemoryInputStream (std::move (files.contents[(size_t)i])), 0, files.names[i],
                          files.times[(size_t)i]);

    // The package goes to a file of its own beside the target first.
    const auto parent = target.getParentDirectory();
    const auto temporary = makeUniqueFile (parent.getChildFile ("." + target.getFileName() + ".").getFullPathName());
    if (temporary == juce::File())
        return failure (Outcome::exportFailed, "cannot create a file in " + parent.getFullPathName());

    bool written = false;
    {
        juce::FileOutputStream out (temporary, 16384);
        if (out.openedOk())
        {
            written = builder.writeToStream (out, nullptr);
            out.flush(); // to the disk: an error of the device shows up here
            written = written && out.getStatus().wasOk();
        }
    }

    struct stat st;
    const mode_t mode = (statNoFollow (target, st) && S_ISREG (st.st_mode)) ? (st.st_mode & 07777) : 0644;
    if (!written || ::chmod (pathOf (temporary), mode) != 0)
    {
        ::unlink (pathOf (temporary));
        return failure (Outcome::exportFailed, "cannot write " + target.getFullPathName());
    }
    if (!fileSteps.rename (temporary, target))
    {
        ::unlink (pathOf (temporary));
        return failure (Outcome::exportFailed, "cannot replace " + target.getFullPathName());
    }
    return {};
}

//==============================================================================
// Import

bool LocalData::splitEntryName (const juce::String& name, juce::StringArray& parts, bool& isFolder) const
{
    parts.clear();
    const auto text = name.replaceCharacter ('\\', '/');
    if (text.isEmpty() || (int)text.getNumBytesAsUTF8() > limits.maxNameBytes || text.startsWithChar ('/'))
        return false;
    for (const auto c : text)
        if (c < ' ' || c == 127)
            return false;

    isFolder = text.endsWithChar ('/');
    parts.addTokens (isFolder ? text.dropLastCharacters (1) : text, "/", {});
    if (parts.isEmpty() || parts.size() > limits.maxDepth)
        return false;
    for (const auto& part : parts)
        if (part.isEmpty() || part == "." || part == "..")
            return false;
    return true;
}

LocalData::Result LocalData::unpack (const juce::File& package, const juce::File& into) const
{
    // The package itself: a regular file (a link to one is the user's choice) of bounded size,
    // so that neither a pipe nor a device is ever opened.
    struct stat st;
    if (::stat (pathOf (package), &st) != 0 || !S_ISREG (st.st_mode))
        return failure (Outcome::unpackFailed, "not a file");
    if ((juce::int64)st.st_size > limits.maxPackageBytes)
        return failure (Outcome::unpackFailed, "the package is too large");

    juce::ZipFile zip (package);
    const int numEntries = zip.getNumEntries();
    if (numEntries == 0)
    {
        // An empty package is a package (without "global.conf"); anything else is no zip.
        char magic[2] = {};
        juce::FileInputStream in (package);
        if (!in.openedOk() || in.read (magic, 2) != 2 || magic[0] != 'P' || magic[1] != 'K')
            return failure (Outcome::unpackFailed, "not a zip package");
        return {};
    }
    if (numEntries > limits.maxEntries)
        return failure (Outcome::unpackFailed, "more than " + juce::String (limits.maxEntries) + " entries");

    juce::int64 total = 0;
    std::vector<char> buffer (65536);
    for (int i = 0; i < numEntries; ++i)
    {
        const auto* entry = zip.getEntry (i);
        if (entry == nullptr)
            return failure (Outcome::unpackFailed, "unreadable entry");

        // The Unix file type, when the packer recorded one: only files and folders.
        const auto type = (entry->externalFileAttributes >> 28) & 0xf;
        if (entry->isSymbolicLink || (type != 0 && type != 0x4 && type != 0x8))
            return failure (Outcome::unpackFailed, "a link or special file: " + entry->filename);

        juce::StringArray parts;
        bool isFolder = false;
        if (!splitEntryName (entry->filename, parts, isFolder))
            return failure (Outcome::unpackFailed, "a name that is not allowed: " + entry->filename);

        // Every folder on the way is created here, in a tree that holds no links.
        auto place = into;
        const int numFolders = isFolder ? parts.size() : parts.size() - 1;
        for (int p = 0; p < numFolders; ++p)
        {
            place = place.getChildFile (parts[p]);
            if (::mkdir (pathOf (place), 0755) != 0 && !(errno == EEXIST && isRealFolder (place)))
                return failure (Outcome::unpackFailed, "cannot create the folder " + entry->filename);
        }
        if (isFolder)
            continue;

        const auto file = place.getChildFile (parts[parts.size() - 1]);
        if (!file.isAChildOf (into))
            return failure (Outcome::unpackFailed, "a name that leaves the folder: " + entry->filename);

        const juce::int64 declared = entry->uncompressedSize;
        if (declared > limits.maxEntryBytes)
            return failure (Outcome::unpackFailed, "an entry of more than " +
                                                       juce::String (limits.maxEntryBytes / (1024 * 1024)) +
                                                       " MiB: " + entry->filename);
        if (declared > limits.maxTotalBytes - total)
            return failure (Outcome::unpackFailed, "more than " + juce::String (limits.maxTotalBytes / (1024 * 1024)) +
                                                       " MiB of data");

        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
        if (in == nullptr)
            return failure (Outcome::unpackFailed, "unreadable entry: " + entry->filename);

        // A second entry of the same name finds the file there: refused (O_EXCL).
        const int fd = ::open (pathOf (file), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            return failure (Outcome::unpackFailed, "cannot create " + entry->filename);

        // Counted as it comes: the declared size is only an upper bound.
        juce::int64 count = 0;
        bool ok = true;
        for (;;)
        {
            const auto wanted = (int)juce::jmin ((juce::int64)buffer.size(), declared - count + 1);
            const int n = in->read (buffer.data(), wanted);
            if (n <= 0)
                break;
            count += n;
            if (count > declared)
            {
                ok = false;
                break;
            }
            if (!writeAll (fd, buffer.data(), (size_t)n))
            {
                ok = false;
                break;
            }
        }
        ok = ::close (fd) == 0 && ok;
        if (!ok || count != declared)
            return failure (Outcome::unpackFailed, "damaged entry: " + entry->filename);
        total += count;
    }
    return {};
}

LocalData::Result LocalData::swapIn (const juce::File& unpacked) const
{
    // The data folder moves aside to a name of its own first, so that nothing of the previous
    // backup has to go before the new data is safely in place.
    const auto backup = getBackupFolder();
    const bool hadData = entryExists (folder);
    juce::File aside;
    if (hadData)
    {
        // rename(2) moves a folder onto an empty one, which mkdtemp has just made.
        aside = makeUniqueFolder (backup.getFullPathName() + ".");
        if (aside == juce::File())
            return failure (Outcome::importFailed, "cannot create a folder beside " + folder.getFullPathName());
        if (!fileSteps.rename (folder, aside))
        {
            removeTree (aside);
            return failure (Outcome::importFailed, "the local data could not be moved aside");
        }
    }

    if (!fileSteps.rename (unpacked, folder))
    {
        if (hadData && !fileSteps.rename (aside, folder))
        {
            return {Outcome::importDataInBackup,
                    "the new data could not be moved in place, and the previous data could not be moved back",
                    aside};
        }
        return failure (Outcome::importFailed, "the new data could not be moved in place");
    }

    // The new data is in place. The fresh backup replaces the previous one when it can; when
    // not, it keeps its own name and the import still stands.
    if (hadData && removeTree (backup))
        fileSteps.rename (aside, backup);
    else if (!hadData)
        removeTree (backup);
    return {};
}

LocalData::Result LocalData::importFrom (const juce::File& package) const
{
    const auto parent = folder.getParentDirectory();
    if (!parent.isDirectory())
        parent.createDirectory();
    const auto temporary = makeUniqueFolder (parent.getChildFile (getTemporaryPrefix()).getFullPathName());
    if (temporary == juce::File())
        return failure (Outcome::importFailed, "cannot create a folder in " + parent.getFullPathName());

    auto result = unpack (package, temporary);
    if (result.ok() && !isRegularFile (temporary.getChildFile (MARK_FILE)))
        result = failure (Outcome::invalidPackage, "no " + juce::String (MARK_FILE) + " at the top level");
    if (result.ok())
    {
        // The new folder gets the old one's permissions (mkdtemp makes it private).
        struct stat st;
        const mode_t mode = (statNoFollow (folder, st) && S_ISDIR (st.st_mode)) ? (st.st_mode & 07777) : 0755;
        ::chmod (pathOf (temporary), mode);
        result = swapIn (temporary);
    }
    removeTree (temporary);
    return result;
}

//==============================================================================
// Deletion and write access

LocalData::Result LocalData::remove() const
{
    if (removeTree (folder))
        return {};
    return failure (Outcome::deleteFailed, "not everything in " + folder.getFullPathName() + " could be removed");
}

LocalData::Result LocalData::checkWriteAccess() const
{
    if (!entryExists (folder))
        folder.createDirectory();
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (!isWritableFolder (folder))
            makeWritable (folder, 0);
        if (probe (folder))
            return {};
    }
    return failure (Outcome::noWriteAccess, "cannot create a file in " + folder.getFullPathName());
}
