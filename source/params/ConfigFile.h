#pragma once

#include "ParamList.h"
#include "SafeXml.h"

#include <juce_core/juce_core.h>

#include <memory>

// Configuration values by section and key in any XML file of the maker folder: one child
// element of the root "QuorvaneLabs" per section, tagged with the section name, holding one
// attribute per key. Other children (the user presets, the settings of the global list) are
// carried along untouched.
//
// Every operation here opens, parses and (for the setters) rewrites the file on each call:
// no cache, no state. The one read, change and write here (setConfigValue_slow) runs under
// the file's SettingsFileLock, which other processes honour. The preset manager and the global
// settings build on these.
//
// The files are outside input: only a regular file is read (a link is followed to one; a
// FIFO, a device or a folder is never opened and counts as unreadable), at most
// MAX_FILE_BYTES of it, and its text goes through SafeXml's bounded scan (nesting, element
// and attribute counts, no declarations) before JUCE's recursive parser sees it. A file
// beyond those bounds does not parse.
//
// A file that cannot be parsed, or whose root has another tag, is never written: it stays
// byte for byte as it was, so a damaged or foreign file keeps what it holds. Files are written
// through a temporary file beside them that then replaces the old one; a link is written
// through to the file it leads to (the link stays), and a file without write permission is
// not replaced (the write fails). A write that is cut short (the host killed) leaves its
// temporary file; the next write of that file removes it (see writeFileAtomically).
//
// The getters return their value through the out-argument and leave it as the caller passed
// it when they return false, so callers preset it with their default.
class ConfigFile
{
public:
    // The most bytes a settings file may hold; a longer one is not read. A product's file
    // with every user preset, its snap lists and shortcuts holds about 100 KB; reading (and at
    // start-up writing back) a file of plain text costs about 0.1 s per megabyte.
    static constexpr size_t MAX_FILE_BYTES = 2u << 20;
    // The bounds of a settings file's text: nesting deep enough for a preset record (root,
    // presets, preset, values, logical) with room to spare; element, attribute and name counts
    // far above what the system writes (a product's file with every user preset, its snap lists
    // and shortcuts holds a few thousand attributes of a few hundred names, none of its
    // elements more than a few hundred), low enough that the worst file within them is read in
    // a fraction of a second.
    static SafeXml::Limits getFileLimits();

    // What stands at a path, links followed.
    enum class FileKind
    {
        missing, // nothing (a file may be created there)
        regular, // a regular file
        other    // a folder, FIFO, device or socket, a link that leads nowhere, or a path that
                 // cannot be looked at: never read, never replaced
    };
    static FileKind kindOf (const juce::File& file);

    // Reads a whole regular file of at most maxBytes into out, without waiting: something
    // other than a regular file (looked at before and after opening) is not read. False when
    // it is not a regular file, cannot be read, or is (or grows) longer than maxBytes.
    static bool readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& out);

    // Opens the file of that name in the maker folder. With create, a missing maker folder is
    // created first (when that fails: false, and file and root are left alone), and a missing
    // file gives a fresh empty root. An existing file is parsed into root, replacing what root
    // held, even when the parse fails (root then empty) or the root is foreign. True only when
    // root is set and tagged "QuorvaneLabs".
    static bool openConfig (const juce::String& fileName, juce::File& file, std::unique_ptr<juce::XmlElement>& root,
                            bool create);

    // Writes root to file in the common text format (writeText, writeFileAtomically). False
    // when root is null, its text would not be read back, or the file could not be written
    // (the old file then stays as it was).
    static bool saveConfig (const juce::File& file, const juce::XmlElement* root);

    // The text of a file holding root, in the common format. False when that text would be
    // beyond getFileLimits() (longer, say, once indented): a file is never written that the
    // next load would refuse.
    static bool writeText (const juce::XmlElement& root, juce::MemoryBlock& text);

    // Replaces the file's content in one step: the bytes go into a temporary file beside the
    // target ("." + name + ".tmp-" + hexadecimal digits, locked with flock while it is
    // written), which is flushed to disk, given the target's permissions and renamed over it.
    // A link is followed to the file it leads to, so the link stays. False, and nothing
    // changes, when something other than a regular file stands there (see FileKind), the file
    // has no write permission (also for a user who could override it), or a step fails.
    //
    // First it removes the temporary files that earlier writes of the same file left when
    // they were cut short: regular files of that naming that no writer holds locked and that
    // were last changed at least STALE_TEMPORARY_SECONDS ago (the lock is taken just after a
    // temporary file is made and given up just before it is renamed; the age covers those
    // moments). Writes of the settings files also run under their SettingsFileLock, so no
    // other save of the same file is under way then.
    static bool writeFileAtomically (const juce::File& file, const void* data, size_t size);

    // How long ago a temporary file must have changed last to count as left over.
    static constexpr int STALE_TEMPORARY_SECONDS = 10;

    // Whether a file name is that of a temporary file of writeFileAtomically (for any file):
    // such files are never part of the user's data.
    static bool isTemporaryFileName (const juce::String& fileName);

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

    // Opens (creating folder and file when missing), sets the value and writes the file back,
    // all under the file's SettingsFileLock. True when the value was written; false when the
    // lock could not be had, the file could not be opened (foreign or unparsable files are left
    // untouched), the names cannot be stored, or the write failed.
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

    // Parses a whole configuration or preset file within getFileLimits(). Only a regular file
    // is opened, without waiting (a FIFO put there in between is not read), and at most
    // MAX_FILE_BYTES are read. Only the file's own text is read: entity and DTD references to
    // other files are not followed, so a file dropped into the maker folder cannot pull other
    // files' contents into what is later written or shared. Null when the file cannot be
    // read, is longer than the bound, or its text fails the scan or the parse.
    static std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);

    // True when the text can be written as an element or attribute name and is read back as
    // the same name: non-empty, a letter or '_' (or ':') first, then letters, digits and
    // "_-:.".
    static bool isValidName (const juce::String& name);
};
