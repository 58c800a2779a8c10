/*
 * Exports a local data folder as a zip package, imports a package in its place, deletes the folder
 * and checks that it can be written. An export gathers the files in memory through Collector,
 * writes the zip to a temporary file beside the target and renames it over the target. An import
 * unpacks into a fresh folder beside the data, and a complete tree with the mark file is then
 * swapped in while the old data becomes the backup. Both directions put names through
 * splitEntryName, so an exported name can be read back. Tree removals, renames and data writes run
 * through the replaceable fileSteps.
 */
#include "localdata/LocalData.h"

#include "localdata/LocalDataPackage.h"

#include "ConfigFile.h"
#include "TextBytes.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
using Outcome = LocalData::Outcome;
using Result = LocalData::Result;

Result failure (Outcome outcome, const juce::String& detail) { return {outcome, detail}; }

// The pointer belongs to the File's own path string, so it is good for a system call made while
// that File lives and must not be kept longer.
const char* pathOf (const juce::File& f) { return f.getFullPathName().toRawUTF8(); }
std::string bytesOf (const juce::File& f) { return f.getFullPathName().toStdString(); }
juce::File fileOf (const std::string& path) { return juce::File (juce::String::fromUTF8 (path.data(), (int)path.size())); }

/** What an error number means for the user, in a few words. */
juce::String describe (int error)
{
    // Errors a user can act on get a fixed wording; the others fall through to the system's own
    // text.
    switch (error)
    {
        case ENOSPC:
        case EDQUOT: return "there is not enough free space on the disk";
        case EROFS: return "the disk is read-only";
        case EACCES:
        case EPERM: return "permission denied";
        case EFBIG: return "the file is larger than the system allows";
        default: break;
    }
    // The GNU form of strerror_r returns the text and may leave the buffer untouched, so the
    // return value is used and not the buffer.
    char buffer[256] = {};
    return juce::String::fromUTF8 (::strerror_r (error, buffer, sizeof (buffer)));
}

/** A name as the user can read it: control characters and bytes that are no UTF-8 as \xNN. */
juce::String displayName (const std::string& raw)
{
    std::string shown;
    const auto* s = reinterpret_cast<const unsigned char*> (raw.data());
    for (size_t i = 0; i < raw.size();)
    {
        // A length of 0 means that no valid sequence starts here. One byte is then escaped and the
        // scan goes on at the next, so a broken name still shows its readable rest.
        const auto n = TextBytes::utf8SequenceLength (s + i, raw.size() - i);
        if (n == 0 || s[i] < 0x20 || s[i] == 0x7f)
        {
            // A line feed (10) becomes "a", is padded to "0a" and shown as \x0A.
            shown += "\\x" + juce::String::toHexString ((int)s[i]).paddedLeft ('0', 2).toUpperCase().toStdString();
            ++i;
            continue;
        }
        shown.append (raw, i, n);
        i += n;
    }
    return juce::String::fromUTF8 (shown.data(), (int)shown.size());
}

/** "a, b, c and 3 more" */
juce::String listOf (const juce::StringArray& names, int shown = 10)
{
    juce::StringArray first;
    // With 12 names and the default limit the first 10 are joined and " and 2 more" follows; with
    // 10 or fewer nothing is added.
    for (int i = 0; i < juce::jmin (shown, names.size()); ++i)
        first.add (names[i]);
    auto text = first.joinIntoString (", ");
    if (names.size() > shown)
        text << " and " << (names.size() - shown) << " more";
    return text;
}

/** lstat: false when the entry does not exist or cannot be looked at. */
bool statNoFollow (const std::string& path, struct stat& st) { return ::lstat (path.c_str(), &st) == 0; }
bool statNoFollow (const juce::File& f, struct stat& st) { return ::lstat (pathOf (f), &st) == 0; }

// A link to a folder does not count, because lstat looks at the link itself. unpack relies on this
// when it meets a folder that already exists.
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

/** Has a write permission bit and can be written by us (the bits count for the super-user
    too, as for the settings files). */
bool isWritable (const std::string& path, const struct stat& st)
{
    // access follows links, so callers pass a path whose last part is no link: exportTo resolves
    // it first, findProtected skips links and checkWriteAccess tests for a real folder before.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access (path.c_str(), W_OK) == 0;
}

// Resolves all links in an existing path; empty when that fails, for example because a part of the
// path does not exist. realpath allocates the result, hence the free.
std::string realPath (const std::string& path)
{
    char* resolved = ::realpath (path.c_str(), nullptr);
    if (resolved == nullptr)
        return {};
    std::string result (resolved);
    std::free (resolved);
    return result;
}

// Works on the text alone: "/a/b" gives "/a", "/a" gives "/", "a" gives "." and "/" gives "/"
// again. isInside needs those last two fixed points to end its climb.
std::string parentOf (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    return slash == std::string::npos ? std::string (".") : (slash == 0 ? std::string ("/") : path.substr (0, slash));
}

std::string nameOf (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    return slash == std::string::npos ? path : path.substr (slash + 1);
}

// The root is handled apart so that a child of "/" becomes "/name" and not "//name".
std::string childOf (const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

/** Whether the folder at `path` (a path without links), or a folder above it, is `folder` or
    where that leads. Folders are told apart by device and inode, not by their paths, so a
    second path to the folder (a bind mount of it or of a folder above it) counts as well. */
bool isInside (const std::string& path, const juce::File& folder)
{
    struct stat wanted;
    // A folder that cannot be looked at contains nothing, so the answer is false.
    if (::stat (pathOf (folder), &wanted) != 0)
        return false;
    for (auto at = path;; at = parentOf (at))
    {
        struct stat st;
        // A level that cannot be looked at is passed over and the climb goes on with its parent.
        if (::stat (at.c_str(), &st) == 0 && st.st_dev == wanted.st_dev && st.st_ino == wanted.st_ino)
            return true;
        if (at == "/" || at == ".")
            return false;
    }
}

/** The names in a folder, byte for byte, without "." and "..", sorted; false when it cannot
    be read. */
bool listFolder (const std::string& path, std::vector<std::string>& names)
{
    DIR* dir = ::opendir (path.c_str());
    if (dir == nullptr)
        return false;
    while (auto* entry = ::readdir (dir))
    {
        if (std::strcmp (entry->d_name, ".") == 0 || std::strcmp (entry->d_name, "..") == 0)
            continue;
        names.emplace_back (entry->d_name);
    }
    ::closedir (dir);
    // readdir gives no fixed order; sorting by bytes makes the order of package entries and of
    // reported names repeatable.
    std::sort (names.begin(), names.end());
    return true;
}

/** Reads a regular file without following a link. `tooLarge` when it holds more than
    `maxBytes`; false with `error` when it cannot be read. */
bool readRegularFile (const std::string& path, juce::int64 maxBytes, juce::MemoryBlock& data, bool& tooLarge,
                      juce::String& error)
{
    tooLarge = false;
    // O_NOFOLLOW makes the open fail if the last part of the path has become a link since the
    // caller looked at it.
    const int fd = ::open (path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
    {
        error = "cannot read " + fileOf (path).getFullPathName() + ": " + describe (errno);
        return false;
    }
    struct stat st;
    // The type is taken from the open descriptor and not from the path, so it describes the very
    // file that is read below.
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
        // A file of exactly maxBytes passes and one byte more sets tooLarge. The function then
        // still returns true with part of the data in the block, so a caller has to test tooLarge
        // as well as the result.
        if ((juce::int64)data.getSize() + n > maxBytes)
        {
            tooLarge = true;
            break;
        }
        data.append (buffer, (size_t)n);
    }
    ::close (fd);
    if (!ok)
        error = "cannot read " + fileOf (path).getFullPathName();
    return ok;
}

// Repeats write until all bytes are out, since one call may take fewer than asked. On false errno
// holds the reason, which DescriptorOutput and unpack read.
bool writeAll (int fd, const void* bytes, size_t size)
{
    const auto* data = static_cast<const char*> (bytes);
    while (size > 0)
    {
        const auto n = ::write (fd, data, size);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
        {
            // A write that takes nothing sets no errno of its own; without this value the caller
            // would have no reason to report, and without the return the loop would not end.
            errno = EIO;
            return false;
        }
        data += n;
        size -= (size_t)n;
    }
    return true;
}

/** A fresh folder named prefix + six random characters (mkdtemp). */
juce::File makeUniqueFolder (const juce::String& prefix)
{
    // mkdtemp replaces the six X in place, so the pattern must be a writable string and holds the
    // real name afterwards. An empty File reports failure.
    std::string pattern = (prefix + "XXXXXX").toStdString();
    if (::mkdtemp (pattern.data()) == nullptr)
        return {};
    return fileOf (pattern);
}

/** Creates and removes the probe file; true when both worked. */
bool probe (const juce::File& folder)
{
    const auto file = folder.getChildFile (LocalData::PROBE_FILE);
    // Without O_EXCL a probe file left by an interrupted check is opened again and removed, so it
    // does not make later checks fail.
    const int fd = ::open (pathOf (file), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close (fd);
    return ::unlink (pathOf (file)) == 0;
}

/** The package being written, straight into an open file through the write step; the first
    error is kept (the zip builder does not look at what a write returns). */
class DescriptorOutput : public juce::OutputStream
{
public:
    // Keeps a reference to the steps and does not close the descriptor; the caller's steps must
    // outlive this object and the caller closes the file.
    DescriptorOutput (int descriptor, const LocalData::FileSteps& fileSteps) : fd (descriptor), steps (fileSteps) {}

    bool write (const void* data, size_t size) override
    {
        // After the first error nothing more is written, so the later calls of the builder cannot
        // replace the error number that exportTo reports.
        if (error != 0)
            return false;
        // Cleared first, so that a step that fails without setting errno is reported as EIO and
        // not with a number left from an earlier call.
        errno = 0;
        if (size > 0 && !steps.write (fd, data, size))
        {
            error = errno != 0 ? errno : EIO;
            return false;
        }
        position += (juce::int64)size;
        return true;
    }
    void flush() override {}
    juce::int64 getPosition() override { return position; }
    // The output can only move forward; position is the count of bytes accepted so far, starting
    // at 0.
    bool setPosition (juce::int64) override { return false; }

    int error = 0;

private:
    int fd;
    const LocalData::FileSteps& steps;
    juce::int64 position = 0;
};

/** The regular files of a folder tree that a package can hold, with their paths relative to
    the root, byte for byte; what it cannot hold is named in `leftOut`. */
struct Collector
{
    const LocalData& data;
    const LocalData::Limits& limits;
    // names, contents and times run in parallel: index i of each describes the same file, and
    // collect adds to all three together.
    juce::Array<juce::String> names;
    std::vector<juce::MemoryBlock> contents;
    std::vector<juce::Time> times;
    juce::StringArray leftOut;
    // Bytes held in contents so far, kept at or below limits.maxTotalBytes.
    juce::int64 total = 0;
    juce::String error;

    /** The import reads the stored name back as the same path. */
    bool fits (const std::string& relative, bool folder) const
    {
        const auto stored = folder ? relative + "/" : relative;
        juce::StringArray parts;
        bool isFolder = false;
        // Comparing the number of parts catches names that the import would split differently. A
        // file called "a\b" has no slash, so one part is expected, but splitEntryName turns the
        // backslash into a slash and returns two; the file is left out.
        return data.splitEntryName (stored.data(), stored.size(), parts, isFolder) &&
               parts.size() == 1 + (int)std::count (relative.begin(), relative.end(), '/');
    }

    // Walks one folder, whose own path has `depth` parts (0 for the root). True also when things
    // were left out; false with `error` set ends the whole export, because a package that silently
    // lacks readable data would look complete.
    bool collect (const std::string& folder, const std::string& relative, int depth)
    {
        std::vector<std::string> children;
        if (!listFolder (folder, children))
        {
            error = "cannot read " + fileOf (folder).getFullPathName();
            return false;
        }
        // An empty folder adds no entry and is not named in leftOut. The test stands before the
        // depth check because an empty folder loses no files by being too deep.
        if (children.empty())
            return true;
        // Its files would nest deeper than a package may hold.
        if (depth >= limits.maxDepth)
        {
            leftOut.add (displayName (relative) + "/");
            return true;
        }
        for (const auto& name : children)
        {
            const auto child = childOf (folder, name);
            const auto path = relative.empty() ? name : relative + "/" + name;
            struct stat st;
            // An entry that went away between the listing and this look is passed over.
            if (!statNoFollow (child, st))
                continue;
            if (S_ISDIR (st.st_mode))
            {
                if (!fits (path, true))
                    leftOut.add (displayName (path) + "/");
                else if (!collect (child, path, depth + 1))
                    return false;
            }
            else if (S_ISREG (st.st_mode))
            {
                // What a save or the write check left when it was cut short is no data.
                if (ConfigFile::isTemporaryFileName (juce::String::fromUTF8 (name.data(), (int)name.size())) ||
                    (relative.empty() && name == LocalData::PROBE_FILE))
                    continue;
                // The size seen here spares reading a file that is too large anyway. The file may
                // still grow before it is read, which is why readRegularFile applies the same
                // limit again.
                if (!fits (path, false) || (juce::int64)st.st_size > limits.maxEntryBytes)
                {
                    leftOut.add (displayName (path));
                    continue;
                }
                if (names.size() >= limits.maxEntries)
                {
                    error = "the local data holds more than " + juce::String (limits.maxEntries) + " files";
                    return false;
                }
                juce::MemoryBlock content;
                bool tooLarge = false;
                if (!readRegularFile (child, limits.maxEntryBytes, content, tooLarge, error))
                    return false;
                if (tooLarge)
                {
                    leftOut.add (displayName (path));
                    continue;
                }
                // Compared with the room that is left instead of adding first, so the sum cannot
                // overflow. With a limit of 100 and a total of 90, a file of 10 passes and one of
                // 11 ends the export.
                if ((juce::int64)content.getSize() > limits.maxTotalBytes - total)
                {
                    error = "the local data is larger than " + juce::String (limits.maxTotalBytes / (1024 * 1024)) +
                            " MiB";
                    return false;
                }
                total += (juce::int64)content.getSize();
                names.add (juce::String::fromUTF8 (path.data(), (int)path.size()));
                contents.push_back (std::move (content));
                // st_mtime counts seconds and juce::Time milliseconds.
                times.push_back (juce::Time ((juce::int64)st.st_mtime * 1000));
            }
            // Links, pipes, devices and sockets are not local data.
        }
        return true;
    }
};

/** Files and folders of a tree (links not followed) that cannot be written. */
void findProtected (const std::string& folder, const std::string& relative, int depth, int& budget,
                    juce::StringArray& found)
{
    std::vector<std::string> children;
    // A folder that cannot be listed ends the search below it without an error; its own missing
    // write permission, if any, was already noted by the caller's loop.
    if (depth > 64 || !listFolder (folder, children))
        return;
    for (const auto& name : children)
    {
        // The budget is passed by reference and shared by the whole recursion, so it bounds the
        // entries looked at in the tree and not in each folder.
        if (--budget < 0)
            return;
        const auto child = childOf (folder, name);
        const auto path = relative.empty() ? name : relative + "/" + name;
        struct stat st;
        // Links are skipped, since their write check would judge the file they lead to.
        if (!statNoFollow (child, st) || S_ISLNK (st.st_mode))
            continue;
        if (!isWritable (child, st))
            found.add (displayName (path) + (S_ISDIR (st.st_mode) ? "/" : ""));
        if (S_ISDIR (st.st_mode))
            findProtected (child, path, depth + 1, budget, found);
    }
}
} // namespace

//==============================================================================
LocalData::LocalData (const juce::File& dataFolder) : folder (dataFolder), fileSteps (systemFileSteps()) {}

juce::File LocalData::getDefaultFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile (FOLDER_NAME);
}

// Follows the data folder's own link, or a chain of them, to the place where the data is. That
// place need not exist, so a link to a folder still to be created is accepted. False when a link
// cannot be read or the chain does not end within 40 hops, as in a ring.
bool LocalData::findDataPlace (juce::File& place) const
{
    auto path = bytesOf (folder);
    struct stat st;
    if (!statNoFollow (path, st) || !S_ISLNK (st.st_mode))
    {
        // Without a link the folder is taken as configured, and links higher up in its path stay
        // as they are.
        place = folder;
        return true;
    }
    for (int hop = 0; hop < 40; ++hop)
    {
        if (!statNoFollow (path, st) || !S_ISLNK (st.st_mode))
        {
            // The place a link leads to, with the links on the way to it resolved.
            const auto parent = realPath (parentOf (path));
            // When the parent cannot be resolved, for example because it does not exist yet, the
            // unresolved path is used.
            place = fileOf (parent.empty() ? path : childOf (parent, nameOf (path)));
            return true;
        }
        char target[PATH_MAX];
        const auto n = ::readlink (path.c_str(), target, sizeof (target) - 1);
        if (n <= 0)
            return false;
        // readlink writes no terminating zero, so the length it returns sets the end of the
        // string.
        const std::string next (target, (size_t)n);
        // A relative target counts from the folder that holds the link: "/a/link" with the target
        // "data" leads to "/a/data".
        path = next[0] == '/' ? next : childOf (parentOf (path), next);
    }
    return false;
}

juce::File LocalData::getDataPlace() const
{
    juce::File place;
    return findDataPlace (place) ? place : folder;
}

// The backup lies beside the real data and not beside a link to it, so swapIn can move the data
// there with a rename inside one parent folder.
juce::File LocalData::getBackupFolder() const
{
    const auto place = getDataPlace();
    return place.getParentDirectory().getChildFile (place.getFileName() + BACKUP_SUFFIX);
}

// The start of the names that importFrom gives its unpack folders, which are made beside the data.
juce::String LocalData::getTemporaryPrefix() const { return getDataPlace().getFileName() + TEMPORARY_SUFFIX; }

// A step left empty gets the system's version, not the one set before, so each of the three can be
// called without a test.
void LocalData::setFileSteps (const FileSteps& steps)
{
    const auto system = systemFileSteps();
    fileSteps.rename = steps.rename ? steps.rename : system.rename;
    fileSteps.remove = steps.remove ? steps.remove : system.remove;
    fileSteps.write = steps.write ? steps.write : system.write;
}

LocalData::FileSteps LocalData::systemFileSteps()
{
    return {[] (const juce::File& from, const juce::File& to) { return ::rename (pathOf (from), pathOf (to)) == 0; },
            [] (const juce::File& entry, bool isFolder)
            { return (isFolder ? ::rmdir (pathOf (entry)) : ::unlink (pathOf (entry))) == 0; },
            [] (int fd, const void* data, size_t size) { return writeAll (fd, data, size); }};
}

// The mark file alone decides, and it must be a regular file; a link of that name does not count.
bool LocalData::hasLocalData() const { return isRegularFile (folder.getChildFile (MARK_FILE)); }

// Removes an entry and everything below it. A link is removed as an entry and not followed. An
// entry that does not exist counts as removed, so callers need not look first.
bool LocalData::removeTree (const juce::File& entry) const
{
    struct stat st;
    if (!statNoFollow (entry, st))
        return errno == ENOENT;
    if (!S_ISDIR (st.st_mode))
        return fileSteps.remove (entry, false);

    bool ok = true;
    std::vector<std::string> names;
    if (!listFolder (bytesOf (entry), names))
        ok = false;
    for (const auto& name : names)
        ok = removeTree (fileOf (childOf (bytesOf (entry), name))) && ok;
    // The folder goes last, as rmdir takes only an empty one. The result stays false when anything
    // below failed.
    return fileSteps.remove (entry, true) && ok;
}

//==============================================================================
// Names

bool LocalData::splitEntryName (const char* bytes, size_t size, juce::StringArray& parts, bool& isFolder) const
{
    // Callers may use parts and isFolder only after true: a refused name can leave parts filled
    // and isFolder unset.
    parts.clear();
    // The limit counts bytes, not characters.
    if (size == 0 || size > (size_t)limits.maxNameBytes || !TextBytes::isUtf8 (bytes, size))
        return false;
    for (size_t i = 0; i < size; ++i)
        if ((unsigned char)bytes[i] < ' ' || bytes[i] == 127)
            return false;

    const auto text = juce::String::fromUTF8 (bytes, (int)size).replaceCharacter ('\\', '/');
    if (text.startsWithChar ('/'))
        return false;
    // A trailing slash marks a folder and is dropped before splitting: "a/b/" gives the parts a
    // and b, "a/b" the same parts as a file.
    isFolder = text.endsWithChar ('/');
    parts.addTokens (isFolder ? text.dropLastCharacters (1) : text, "/", {});
    if (parts.isEmpty() || parts.size() > limits.maxDepth)
        return false;
    // "a//b" is refused for its empty part and "a/../b" for its step up. Backslashes were turned
    // into slashes before the split, so "a\..\b" is refused in the same way.
    for (const auto& part : parts)
        if (part.isEmpty() || part == "." || part == "..")
            return false;
    return true;
}

bool LocalData::splitEntryName (const juce::String& name, juce::StringArray& parts, bool& isFolder) const
{
    return splitEntryName (name.toRawUTF8(), name.getNumBytesAsUTF8(), parts, isFolder);
}

//==============================================================================
// Export

LocalData::Result LocalData::exportTo (const juce::File& chosen) const
{
    if (!hasLocalData())
        return failure (Outcome::noLocalData, "no " + juce::String (MARK_FILE) + " in " + folder.getFullPathName());

    // Where the package goes: a regular file or nothing; a link leads to the file it names.
    const auto chosenPath = bytesOf (chosen);
    std::string target;
    struct stat st;
    bool exists = false;
    if (statNoFollow (chosenPath, st))
    {
        // Resolving first means that the rename at the end replaces the file a link leads to and
        // leaves the link in place.
        target = realPath (chosenPath);
        if (target.empty())
            return failure (Outcome::exportFailed, "the chosen file is a link to nothing");
        if (::stat (target.c_str(), &st) != 0)
            return failure (Outcome::exportFailed, "cannot look at " + fileOf (target).getFullPathName());
        if (S_ISDIR (st.st_mode))
            return failure (Outcome::exportFailed, "the chosen file is a folder");
        if (!S_ISREG (st.st_mode))
            return failure (Outcome::exportFailed, "the chosen file is a device, pipe or socket, not a file");
        if (!isWritable (target, st))
            return failure (Outcome::exportFailed, "the chosen file is write-protected");
        // From here st describes the existing target; its permission bits are given to the new
        // file further down, so st must not be reused in between.
        exists = true;
    }
    else
    {
        const auto parent = realPath (parentOf (chosenPath));
        if (parent.empty())
            return failure (Outcome::exportFailed, "cannot create a file in " + chosen.getParentDirectory().getFullPathName());
        target = childOf (parent, nameOf (chosenPath));
    }
    // A package inside the data folder would become part of the data and be collected by the next
    // export.
    if (isInside (parentOf (target), folder))
        return failure (Outcome::exportFailed, "the chosen file is inside the local data folder");

    Collector files{*this, limits, {}, {}, {}, {}, 0, {}};
    // Everything is read before any file is created, so a limit or read error leaves the target's
    // folder as it was.
    if (!files.collect (bytesOf (folder), {}, 0))
        return failure (Outcome::exportFailed, files.error);

    juce::ZipFile::Builder builder;
    // Each block is moved into a stream that the builder owns, so files.contents is spent after
    // this loop. Level 0 stores the data uncompressed.
    for (int i = 0; i < files.names.size(); ++i)
        builder.addEntry (new juce::MemoryInputStream (std::move (files.contents[(size_t)i])), 0, files.names[i],
                          files.times[(size_t)i]);

    // The package goes to a file of its own beside the target first.
    const auto targetFile = fileOf (target);
    // A target "/x/data.zip" gets a name like "/x/.data.zip.Ab12Cd". Being in the same folder lets
    // the rename replace the target in one step, so it holds either the old package or the whole
    // new one.
    std::string temporary = bytesOf (targetFile.getParentDirectory().getChildFile ("." + targetFile.getFileName() + "."))
                            + "XXXXXX";
    // mkstemp creates the file readable and writable for its owner alone; fchmod later gives it
    // the bits of the file it replaces, or 0644 for a new one.
    const int fd = ::mkstemp (temporary.data());
    if (fd < 0)
        return failure (Outcome::exportFailed, "cannot create a file in " +
                                                   targetFile.getParentDirectory().getFullPathName() + ": " +
                                                   describe (errno));

    int error = 0;
    {
        DescriptorOutput out (fd, fileSteps);
        // The builder can fail without a failed write; that case has no error number and is
        // reported as EIO.
        if (!builder.writeToStream (out, nullptr) && out.error == 0)
            error = EIO;
        error = error != 0 ? error : out.error;
    }
    // Flushed to the disk: an error of the device shows up here.
    if (error == 0 && ::fchmod (fd, exists ? (st.st_mode & 07777) : 0644) != 0)
        error = errno;
    // Must come before the rename: otherwise the old package could be replaced by one whose data
    // never reached the disk.
    if (error == 0 && ::fsync (fd) != 0)
        error = errno;
    // A failing close can report a late write error, so it counts too, but an earlier error is
    // kept.
    if (::close (fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
    {
        ::unlink (temporary.c_str());
        return failure (Outcome::exportFailed, "cannot write " + targetFile.getFullPathName() + ": " + describe (error));
    }
    if (!fileSteps.rename (fileOf (temporary), targetFile))
    {
        ::unlink (temporary.c_str());
        return failure (Outcome::exportFailed, "cannot replace " + targetFile.getFullPathName());
    }
    Result done;
    // The export succeeds even when files were left out; the caller learns their names here.
    done.names = files.leftOut;
    return done;
}

//==============================================================================
// Import

LocalData::Result LocalData::unpack (const juce::File& package, const juce::File& into) const
{
    // The package itself: a regular file (a link to one is the user's choice) of bounded size,
    // so that neither a pipe nor a device is ever opened.
    struct stat st;
    if (::stat (pathOf (package), &st) != 0 || !S_ISREG (st.st_mode))
        return failure (Outcome::unpackFailed, "not a file");
    if ((juce::int64)st.st_size > limits.maxPackageBytes)
        return failure (Outcome::unpackFailed, "the package is too large");

    LocalDataPackage zip;
    juce::String error;
    // The number of entries is limited when the package is opened, before the loop below does any
    // work for them.
    if (!zip.open (package, limits.maxEntries, error))
        return failure (Outcome::unpackFailed, error);

    juce::int64 total = 0;
    std::vector<char> buffer (65536);
    for (const auto& entry : zip.getEntries())
    {
        const auto shown = displayName (entry.name);

        // The Unix file type, when the packer recorded one: only files and folders.
        const auto type = (entry.externalAttributes >> 28) & 0xf;
        // The type is the top four bits of the Unix mode in the upper half of the attributes. A
        // symbolic link with mode 0120777 has the attributes 0xA1FF0000, which give 0xA and are
        // refused; 4 is a folder, 8 a regular file and 0 means that none was recorded.
        if (type != 0 && type != 0x4 && type != 0x8)
            return failure (Outcome::unpackFailed, "a link or special file: " + shown);

        juce::StringArray parts;
        bool isFolder = false;
        if (!splitEntryName (entry.name.data(), entry.name.size(), parts, isFolder))
            return failure (Outcome::unpackFailed, "a name that is not allowed: " + shown);

        // Every folder on the way is created here, in a tree that holds no links.
        auto place = into;
        // For "a/b/c.txt" the first two of three parts are folders; for "a/b/" both parts are.
        const int numFolders = isFolder ? parts.size() : parts.size() - 1;
        for (int p = 0; p < numFolders; ++p)
        {
            place = place.getChildFile (parts[p]);
            if (::mkdir (pathOf (place), 0755) == 0 || (errno == EEXIST && isRealFolder (place)))
                continue;
            if (errno == EEXIST) // a file of the package stands where it needs a folder
                return failure (Outcome::unpackFailed, "cannot create the folder " + shown);
            // Failures of this system are importFailed, while faults of the package itself are
            // unpackFailed; the same split holds for the file errors below.
            return failure (Outcome::importFailed, "cannot create a folder: " + describe (errno));
        }
        if (isFolder)
            continue;

        const auto file = place.getChildFile (parts[parts.size() - 1]);
        // getChildFile takes a name that starts with "~" as a path of its own, so the finished
        // path is compared with the target folder before the file is opened.
        if (!file.isAChildOf (into))
            return failure (Outcome::unpackFailed, "a name that leaves the folder: " + shown);

        const juce::int64 declared = entry.size;
        // The declared size is tested before the file is created. The loop below does not write
        // more than it declares, so these limits also hold for the real data.
        if (declared > limits.maxEntryBytes)
            return failure (Outcome::unpackFailed, "an entry of more than " +
                                                       juce::String (limits.maxEntryBytes / (1024 * 1024)) +
                                                       " MiB: " + shown);
        if (declared > limits.maxTotalBytes - total)
            return failure (Outcome::unpackFailed, "more than " + juce::String (limits.maxTotalBytes / (1024 * 1024)) +
                                                       " MiB of data");

        auto in = zip.openEntry (entry, error);
        if (in == nullptr)
            return failure (Outcome::unpackFailed, error);

        // A second entry of the same name finds the file there: refused (O_EXCL).
        const int fd = ::open (pathOf (file), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
        {
            if (errno == EEXIST)
                return failure (Outcome::unpackFailed, "cannot create " + shown + " twice");
            return failure (Outcome::importFailed, "cannot create " + shown + ": " + describe (errno));
        }

        // Counted and summed as it comes: the declared size and checksum are only claims.
        juce::int64 count = 0;
        Crc32 crc;
        bool tooLong = false;
        int writeError = 0;
        for (;;)
        {
            // Asks for one byte more than is still due, so that an entry longer than declared is
            // noticed. With 10 bytes declared up to 11 are requested; if 11 arrive, the entry is
            // too long and this block is not written.
            const auto wanted = (int)juce::jmin ((juce::int64)buffer.size(), declared - count + 1);
            const int n = in->read (buffer.data(), wanted);
            // A read error ends the loop like the end of the data does; the count that is then too
            // small shows it as a damaged entry.
            if (n <= 0)
                break;
            count += n;
            if (count > declared)
            {
                tooLong = true;
                break;
            }
            crc.add (buffer.data(), (size_t)n);
            errno = 0;
            if (!fileSteps.write (fd, buffer.data(), (size_t)n))
            {
                writeError = errno != 0 ? errno : EIO;
                break;
            }
        }
        if (::close (fd) != 0 && writeError == 0)
            writeError = errno;
        // Tested before the size and checksum: a failed write stops the loop early, and the short
        // count would otherwise blame the package for a full disk.
        if (writeError != 0)
            return failure (Outcome::importFailed, "cannot write " + shown + ": " + describe (writeError));
        // Size and checksum must both match what the package states. The partly written file stays
        // behind and goes with the whole folder in importFrom.
        if (tooLong || count != declared || crc.get() != entry.crc)
            return failure (Outcome::unpackFailed, "damaged entry: " + shown);
        total += count;
    }
    return {};
}

LocalData::Result LocalData::swapIn (const juce::File& unpacked, const juce::File& place) const
{
    // One backup: the previous one goes before the data becomes the new one. When it cannot
    // go, nothing has been replaced yet.
    const auto backup = place.getParentDirectory().getChildFile (place.getFileName() + BACKUP_SUFFIX);
    if (!removeTree (backup))
        return failure (Outcome::importFailed,
                        "the previous backup " + backup.getFullPathName() + " could not be removed");

    // On a first import there is nothing to move aside, no backup arises and there is nothing to
    // move back on failure.
    const bool hadData = entryExists (place);
    if (hadData && !fileSteps.rename (place, backup))
        return failure (Outcome::importFailed, "the local data could not be moved to the backup");

    if (!fileSteps.rename (unpacked, place))
    {
        // Moves the previous data back when the new data cannot take its place. If that fails too,
        // the data exists only as the backup, so this outcome carries the backup's path.
        if (hadData && !fileSteps.rename (backup, place))
        {
            return {Outcome::importDataInBackup,
                    "the new data could not be moved in place, and the previous data could not be moved back",
                    backup};
        }
        return failure (Outcome::importFailed, "the new data could not be moved in place");
    }

    Result done;
    // A place is set only when previous data was moved, so an empty one means that this import
    // made no backup.
    if (hadData)
        done.place = backup;
    return done;
}

LocalData::Result LocalData::importFrom (const juce::File& package) const
{
    juce::File place;
    if (!findDataPlace (place))
        return failure (Outcome::importFailed, "the local data folder is a link that leads nowhere");
    // Only a folder is replaced (a link to a file, a device or anything else is not the data).
    struct stat found;
    if (statNoFollow (place, found) && !S_ISDIR (found.st_mode))
        return failure (Outcome::importFailed, place.getFullPathName() + " is not a folder");

    const auto parent = place.getParentDirectory();
    // The result is not looked at here: without the parent, creating the temporary folder below
    // fails and reports the error.
    if (!parent.isDirectory())
        parent.createDirectory();
    // Made in the parent of the data, so that swapIn can move the unpacked tree with a plain
    // rename and no copy.
    const auto temporary =
        makeUniqueFolder (parent.getChildFile (place.getFileName() + TEMPORARY_SUFFIX).getFullPathName());
    if (temporary == juce::File())
        return failure (Outcome::importFailed,
                        "cannot create a folder in " + parent.getFullPathName() + ": " + describe (errno));

    auto result = unpack (package, temporary);
    // The mark file is what hasLocalData looks for; a package without it would replace the data
    // with something that does not count as local data.
    if (result.ok() && !isRegularFile (temporary.getChildFile (MARK_FILE)))
        result = failure (Outcome::invalidPackage, "no " + juce::String (MARK_FILE) + " at the top level");
    if (result.ok())
    {
        // The new folder gets the old one's permissions (mkdtemp makes it private).
        struct stat st;
        // A folder with 0700 stays 0700 after the import; where no data folder existed the new one
        // gets 0755. This has to be read before swapIn moves the old folder away.
        const mode_t mode = (statNoFollow (place, st) && S_ISDIR (st.st_mode)) ? (st.st_mode & 07777) : 0755;
        ::chmod (pathOf (temporary), mode);
        result = swapIn (temporary, place);
    }
    // Runs on success and on failure. After a successful swap the path no longer exists, which
    // removeTree counts as removed; otherwise the partly or fully unpacked tree goes.
    removeTree (temporary);
    return result;
}

//==============================================================================
// Deletion and write access

LocalData::Result LocalData::remove() const
{
    // Works on the configured folder itself; a backup made by an import lies beside the data and
    // stays.
    if (removeTree (folder))
        return {};
    return failure (Outcome::deleteFailed, "not everything in " + folder.getFullPathName() + " could be removed");
}

LocalData::Result LocalData::checkWriteAccess() const
{
    juce::File place;
    if (!findDataPlace (place))
        return failure (Outcome::noWriteAccess, "the local data folder is a link that leads nowhere");
    // A missing folder is created, so a first start passes when the folder can be made. If
    // creating it fails, the check below reports it.
    if (!entryExists (place))
        place.createDirectory();

    struct stat st;
    const auto path = bytesOf (place);
    // The order matters: the type is known before the permission is tested, and the probe, which
    // really creates a file, comes last and only in a real folder with write permission.
    if (!statNoFollow (path, st) || !S_ISDIR (st.st_mode) || !isWritable (path, st) || !probe (place))
        return failure (Outcome::noWriteAccess, "cannot create a file in " + place.getFullPathName());

    juce::StringArray found;
    // At most limits.maxEntries entries are looked at, which bounds the time the check takes on a
    // large tree.
    int budget = limits.maxEntries;
    findProtected (path, {}, 0, budget, found);
    if (found.isEmpty())
        return {};
    // The detail text shows at most 10 names, while result.names carries the whole list that was
    // found.
    Result result (Outcome::readOnlyData, listOf (found));
    result.names = found;
    return result;
}
