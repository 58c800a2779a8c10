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
    (LocalDataWorker); none touches a component. Nothing follows a symbolic link: export
    stores only regular files and descends only into real folders; deletion removes links
    themselves, never what they point to.

    Export: the package is built in memory (at most `Limits::maxEntries` files and
    `Limits::maxTotalBytes` of data), written to a temporary file beside the target, checked
    (the builder's result and the stream's status after a flush to disk) and only then
    renamed over the target; on any failure the temporary file is removed and an earlier file
    at the target is left as it was.

    Import: the package is outside input. It is unpacked by our own code into a fresh,
    uniquely named temporary folder beside the data folder ("Quorvane Labs.temp.XXXXXX");
    entries that are links or special files, names that are absolute, hold ".." or empty
    parts, control characters or leave the folder, more than `maxEntries` entries, an entry of
    more than `maxEntryBytes`, more than `maxTotalBytes` in all, and an entry whose data runs
    past its declared size are refused (sizes are counted while unpacking, never trusted).
    "global.conf" must then be a regular file at the top level. Only then is the data swapped,
    by checked renames and without copying: the data folder moves to a fresh, uniquely named
    backup beside it ("Quorvane Labs.old.XXXXXX"), the temporary folder moves into its place,
    and only then does the fresh backup replace the previous "Quorvane Labs.old". When one of
    the first two steps fails the old folder is put back; a previous backup that cannot be
    replaced leaves the fresh one under its own name (the import still counts). The temporary
    folder is removed in every case. */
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
    };

    enum class Outcome
    {
        done,
        noLocalData,       // export: no regular "global.conf" in the data folder
        unpackFailed,      // import: not a zip package, or one that our unpacking refuses
        invalidPackage,    // import: no regular "global.conf" at the package's top level
        importFailed,      // import: the data could not be replaced; the old data is in place
        importDataInBackup,// import: the swap failed and could not be undone; data in the backup
        exportFailed,      // export: the package could not be built or written
        deleteFailed,      // deletion: something could not be removed
        noWriteAccess      // the data folder cannot be written to
    };

    struct Result
    {
        Result() = default;
        Result (Outcome o, const juce::String& d = {}, const juce::File& p = {}) : outcome (o), detail (d), place (p) {}

        Outcome outcome = Outcome::done;
        /** What went wrong, in a few English words (empty on success). */
        juce::String detail;
        /** importDataInBackup: the folder that holds the previous data. */
        juce::File place;

        bool ok() const { return outcome == Outcome::done; }
    };

    /** The data folder; the default is the one the parameter files use. */
    explicit LocalData (const juce::File& folder = getDefaultFolder());

    /** userApplicationDataDirectory/"Quorvane Labs" (HOME decides where that is). */
    static juce::File getDefaultFolder();

    const juce::File& getFolder() const { return folder; }
    /** "Quorvane Labs.old" beside the data folder. */
    juce::File getBackupFolder() const;
    /** The temporary folders' name start, beside the data folder ("Quorvane Labs.temp."). */
    juce::String getTemporaryPrefix() const;

    void setLimits (const Limits& newLimits) { limits = newLimits; }
    const Limits& getLimits() const { return limits; }
    void setFileSteps (const FileSteps& steps);
    /** The real steps: rename(2), and unlink(2) or rmdir(2). */
    static FileSteps systemFileSteps();

    /** "global.conf" is a regular file (not a link) directly in the data folder. */
    bool hasLocalData() const;

    /** Writes the package of the data folder to `target` (see the class comment). */
    Result exportTo (const juce::File& target) const;
    /** Replaces the data folder with the content of the package (see the class comment). */
    Result importFrom (const juce::File& package) const;
    /** Removes the data folder and everything in it, following no link. */
    Result remove() const;
    /** Makes sure that a file can be created in the data folder: creates a missing folder;
        a folder without write access (or without the owner's write bit) is made writable,
        with everything in it, links left alone; then ".tmp" is created and removed again.
        One more try after making it writable again; `noWriteAccess` when that fails too. */
    Result checkWriteAccess() const;

    //==============================================================================
    // Building blocks, public for the tests

    /** Splits a package entry's name into its parts ("\\" counts as "/"); false for a name
        that is empty, longer than `maxNameBytes`, absolute, holds control characters, an
        empty, "." or ".." part, or more than `maxDepth` parts. A name ending in "/" names a
        folder. */
    bool splitEntryName (const juce::String& name, juce::StringArray& parts, bool& isFolder) const;

    /** Removes a file, link or folder tree without following links; true when nothing of it
        is left (also when there was nothing). */
    bool removeTree (const juce::File& entry) const;

private:
    /** Unpacks the package into the empty folder `into`. */
    Result unpack (const juce::File& package, const juce::File& into) const;
    /** Puts the unpacked folder in the data folder's place, keeping the old as the backup. */
    Result swapIn (const juce::File& unpacked) const;

    juce::File folder;
    Limits limits;
    FileSteps fileSteps;
};
