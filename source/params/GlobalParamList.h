#pragma once

#include "DiscreteParameter.h"
#include "ParamList.h"

#include <functional>

// The maker-wide settings shared by every instance of every product, kept in one file in the
// maker folder ("global.conf"). Holds only DiscreteParameter objects. Each instance owns its
// own list; they follow each other's writes through idleCheck, which looks at the file at
// most once per second.
class GlobalParamList : public ParamList
{
public:
    // Milliseconds of some monotonic or wall clock; only differences count.
    using Clock = std::function<juce::int64()>;

    // How often idleCheck looks at the file, in milliseconds.
    static constexpr juce::int64 CHECK_INTERVAL_MS = 1000;

    explicit GlobalParamList (int numParams);
    ~GlobalParamList() override;

    // Only discrete settings enter the list: this form refuses every parameter.
    bool addParameter (int index, Parameter* p) override;
    bool addParameter (int index, DiscreteParameter* p);

    // Binds the list to the file: loads its values (or creates it with the current values)
    // and notes its state.
    void setConfigFileName (const juce::String& fileName);
    const juce::String& getConfigFileName() const { return configFileName; }
    const juce::String& getConfigFilePath() const { return configFilePath; }

    // Writes the values into the file, keeping whatever else it holds. False when the file
    // could not be written; a file that cannot be read is not replaced (ParamList::saveState).
    bool saveConfig();

    // Configuration values by section and key in the bound file, beside the settings. Each
    // call opens and parses the file; setConfigValue writes it back at once and returns
    // whether it did. A file that cannot be parsed or has another root is neither read nor
    // written. On false, getConfigValue leaves value as passed in.
    bool getConfigValue (const juce::String& section, const juce::String& key, juce::String& value) const;
    bool setConfigValue (const juce::String& section, const juce::String& key, const juce::String& value);

    // Called on every editor tick: at most once per CHECK_INTERVAL_MS it looks whether the
    // file changed since this list last read or wrote it, and reloads it then.
    void idleCheck();

    // Replaces the clock idleCheck uses (juce::Time::currentTimeMillis by default).
    void setClock (Clock newClock);

    // What identifies one version of the file: modification time to the nanosecond, size and
    // inode. A write through a temporary file always gives a new inode, so even two writes
    // within one tick of the file system's clock are told apart.
    struct FileStamp
    {
        bool exists = false;
        juce::int64 modificationSeconds = 0;
        juce::int64 modificationNanoseconds = 0;
        juce::int64 size = 0;
        juce::uint64 inode = 0;
        juce::uint64 device = 0;

        bool operator== (const FileStamp& other) const;
        bool operator!= (const FileStamp& other) const { return !(*this == other); }
        static FileStamp of (const juce::String& path);
    };

private:
    juce::String configFileName;
    juce::String configFilePath;
    FileStamp fileTime;
    juce::int64 lastCheckMs = 0;
    Clock clock;
};
