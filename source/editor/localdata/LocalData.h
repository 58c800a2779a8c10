#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** The maker's local data: the folder "Quorvane Labs" in the user's application-data folder,
    which holds "global.conf" (the maker-wide settings) and every product's configuration and
    preset file. This class exports it as a zip package, imports such a package in its place,
    deletes it and checks that it can be written. It is shared by every settings page that
    offers these operations; what the user is told is up to the caller (see
    LocalDataCommands), which gets an `Outcome` and a short English detail.

    Every operation is synchronous, does file work only and is meant for a worker thread
    (LocalDataWorker); none touches a component. Nothing inside the data folder is followed
    when it is a symbolic link: export stores only regular files and descends only into real
    folders; deletion removes links themselves, never what they point to. The data folder
    itself may be a link (to a synchronised drive, say): export and import work in the folder
    it leads to, and an import leaves the link as it is.

    Names: export and import apply one rule (`splitEntryName`): a stored name is valid UTF-8
    without control characters, has no empty, "." or ".." part, at most `maxDepth` parts and
    `maxNameBytes` bytes, and "\\" separates parts as "/" does. A file whose path the rule
    would refuse or read back differently, or that is larger than `maxEntryBytes`, is left out
    of an export and named in its result (`Result::names`), so that every package exported
    imports again.

    Export: the package is built in memory (at most `Limits::maxEntries` files and
    `Limits::maxTotalBytes` of data), written to a temporary file beside the target, checked
    (the builder's result and the stream's status after a flush to disk) and only then
    renamed over the target; on any failure the temporary file is removed and an earlier file
    at the target is left as it was. What saves and the write-access check leave when they are
    cut short is no data and is not exported: the settings writer's temporary files
    (ConfigFile::isTemporaryFileName) and the probe file at the top level. The target must be
    a regular file or nothing; a link is written through to the file it leads to (the link
    stays), as the settings files are; a device, pipe, socket or folder there, a link to
    nothing, a file without write permission and any place inside the data folder are refused.
    The data folder is known by its device and inode, so a second path to it (a bind mount) is
    inside it as well.

    Import: only a folder (or nothing yet) is replaced: when the data folder is a file, or a
    link to anything but a folder, the import stops before it changes anything
    (`importFailed`). The package is outside input. It is read by our own code
    (LocalDataPackage) and unpacked into a fresh, uniquely named temporary folder beside the
    data folder ("Quorvane Labs.temp.XXXXXX"); entries that are links or special files, names the rule
    refuses or that leave the folder, more than `maxEntries` entries, an entry of more than
    `maxEntryBytes`, more than `maxTotalBytes` in all, and an entry whose data differs from its
    declared size or CRC-32 are refused (sizes are counted and checksums computed while
    unpacking, never trusted). "global.conf" must then be a regular file at the top level.
    Only then is the data swapped, by checked renames and without copying: the previous backup
    "Quorvane Labs.old" is removed (when it cannot be, the import stops there), the data folder
    becomes the backup and the temporary folder moves into its place; when that last step
    fails the old folder is put back. So there is never more than the one backup. The
    temporary folder is removed in every case. A failure of our own (a full disk, say) is
    never reported as a fault of the package. */
class LocalData
{
public:
    static constexpr const char* FOLDER_NAME = "Quorvane Labs";
    static constexpr const char* BACKUP_SUFFIX = ".old";
    static constexpr const char* TEMPORARY_SUFFIX = ".temp.";
    /** The file whose presence as a regular top-level file marks local data and packages. */
    static constexpr const char* MARK_FILE = "global.conf";
    /** The file that the write-access check creates and removes again. */
    static constexpr const char* PROBE_FILE = ".tmp";

    struct Limits
    {
        int maxEntries = 10000;
        juce::int64 maxTotalBytes = 64 * 1024 * 1024;
        /** The most one entry of a package may hold. */
        juce::int64 maxEntryBytes = 16 * 1024 * 1024;
        /** A package file larger than this is not opened. */
        juce::int64 maxPackageBytes = 128 * 1024 * 1024;
        int maxDepth = 32;
        int maxNameBytes = 1024;
    };

    /** The file-system steps whose failure the operations must survive. Tests replace them to
        make any one of them fail; both return true on success. */
    struct FileSteps
    {
        /** Renames a file or folder (no copying across devices). */
        std::function<bool (const juce::File& from, const juce::File& to)> rename;
        /** Removes one file, link or empty folder, never following a link. */
        std::function<bool (const juce::File& entry, bool isFolder)> remove;
        /** Writes all of the bytes to an open file; on failure errno says why. */
        std::function<bool (int fd, const void* data, size_t size)> write;
    };

    enum class Outcome
    {
        done,
        noLocalData,       // export: no regular "global.conf" in the data folder
        unpackFailed,      // import: not a zip package, a damaged one, or one that our unpacking refuses
        invalidPackage,    // import: no regular "global.conf" at the package's top level
        importFailed,      // import: the data could not be replaced (our failure); the old data is in place
        importDataInBackup,// import: the swap failed and could not be undone; data in the backup
        exportFailed,      // export: the package could not be built or written
        deleteFailed,      // deletion: something could not be removed
        noWriteAccess,     // the data folder cannot be written to
        readOnlyData       // the data folder can be written to, but some of its files or folders are protected
    };

    struct Result
    {
        Result() = default;
        Result (Outcome o, const juce::String& d = {}, const juce::File& p = {}) : outcome (o), detail (d), place (p) {}

        Outcome outcome = Outcome::done;
        /** What went wrong, in a few English words (empty on success). */
        juce::String detail;
        /** importDataInBackup and a done import: the folder that holds the previous data
            (none when there was none). */
        juce::File place;
        /** A done export: the files left out (see the class comment); readOnlyData: what is
            protected. Paths relative to the data folder, bytes that are no UTF-8 as \xNN. */
        juce::StringArray names;

        bool ok() const { return outcome == Outcome::done; }
    };

    /** The data folder; the default is the one the parameter files use. */
    explicit LocalData (const juce::File& folder = getDefaultFolder());

    /** userApplicationDataDirectory/"Quorvane Labs" (HOME decides where that is). */
    static juce::File getDefaultFolder();

    const juce::File& getFolder() const { return folder; }
    /** Where the data is: the data folder, or where it leads when it is a symbolic link (a
        link to a link is followed on). */
    juce::File getDataPlace() const;
    /** The backup beside the data place: "Quorvane Labs.old" when the folder is no link. */
    juce::File getBackupFolder() const;
    /** The temporary folders' name start, beside the data place ("Quorvane Labs.temp."). */
    juce::String getTemporaryPrefix() const;

    void setLimits (const Limits& newLimits) { limits = newLimits; }
    const Limits& getLimits() const { return limits; }
    void setFileSteps (const FileSteps& steps);
    /** The real steps: rename(2), unlink(2) or rmdir(2), and write(2) until all is written. */
    static FileSteps systemFileSteps();

    /** "global.conf" is a regular file (not a link) directly in the data folder. */
    bool hasLocalData() const;

    /** Writes the package of the data folder to `target` (see the class comment). */
    Result exportTo (const juce::File& target) const;
    /** Replaces the data folder with the content of the package (see the class comment). */
    Result importFrom (const juce::File& package) const;
    /** Removes the data folder and everything in it, following no link. */
    Result remove() const;
    /** Checks that the data can be written, changing no permission: creates a missing folder;
        `noWriteAccess` when the folder has no write permission bit or ".tmp" cannot be
        created (and removed again) in it; `readOnlyData` when files or folders in it (links
        not followed) have no write permission bit or cannot be written, with their names. */
    Result checkWriteAccess() const;

    //==============================================================================
    // Building blocks, public for the tests

    /** Splits a package entry's name, as stored, into its parts ("\\" counts as "/"); false
        for a name that is empty, longer than `maxNameBytes`, no valid UTF-8, absolute, holds
        control characters, an empty, "." or ".." part, or more than `maxDepth` parts. A name
        ending in "/" names a folder. */
    bool splitEntryName (const char* bytes, size_t size, juce::StringArray& parts, bool& isFolder) const;
    bool splitEntryName (const juce::String& name, juce::StringArray& parts, bool& isFolder) const;

    /** Removes a file, link or folder tree without following links; true when nothing of it
        is left (also when there was nothing). */
    bool removeTree (const juce::File& entry) const;

private:
    /** Unpacks the package into the empty folder `into`. */
    Result unpack (const juce::File& package, const juce::File& into) const;
    /** Puts the unpacked folder in the data place, keeping the old data as the backup. */
    Result swapIn (const juce::File& unpacked, const juce::File& place) const;
    /** Where the data is, or why that cannot be told (a loop of links). */
    bool findDataPlace (juce::File& place) const;

    juce::File folder;
    Limits limits;
    FileSteps fileSteps;
};
