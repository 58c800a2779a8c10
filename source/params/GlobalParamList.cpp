/*
 * Keeps a list of discrete settings in step with one configuration file. setConfigFileName must
 * come first, since saving and polling do nothing without a name. fileTime records the file state
 * the list last loaded or saved, and idleCheck reloads when the file on disk no longer matches it.
 */
#include "GlobalParamList.h"

#include "ConfigFile.h"

#include <sys/stat.h>

GlobalParamList::GlobalParamList (int count) : ParamList (count), clock ([] { return juce::Time::currentTimeMillis(); })
{
}

GlobalParamList::~GlobalParamList() = default;

bool GlobalParamList::addParameter (int, Parameter*) { return false; }

bool GlobalParamList::addParameter (int index, DiscreteParameter* p)
{
    if (!paramIndexValid (index))
        return false;
    // The qualified call bypasses the refusing override; an unqualified one would select this
    // overload again and recurse without end.
    return ParamList::addParameter (index, p);
}

void GlobalParamList::setConfigFileName (const juce::String& fileName)
{
    configFileName = fileName;
    loadState (fileName);
    configFilePath = getConfigFileFullPath (fileName);
    // Stamped after loading, because the load may itself create the file.
    fileTime = FileStamp::of (configFilePath);
}

bool GlobalParamList::saveConfig()
{
    if (configFileName.isEmpty() || !saveState (configFileName, true))
        return false;
    // Taking the new stamp keeps idleCheck from reloading this list's own write. A failed save
    // leaves the old stamp in place.
    fileTime = FileStamp::of (configFilePath);
    return true;
}

bool GlobalParamList::getConfigValue (const juce::String& section, const juce::String& key, juce::String& value) const
{
    return ConfigFile::getConfigValue_slow (configFileName, section, key, {}, value);
}

bool GlobalParamList::setConfigValue (const juce::String& section, const juce::String& key, const juce::String& value)
{
    // fileTime is not renewed here, so the next look at the file treats this write as a change and
    // reloads the settings.
    return ConfigFile::setConfigValue_slow (configFileName, section, key, value);
}

void GlobalParamList::idleCheck()
{
    if (configFileName.isEmpty())
        return;

    const juce::int64 now = clock();
    if (now - lastCheckMs < CHECK_INTERVAL_MS)
        return;
    lastCheckMs = now;

    // Taken before the load, so a write that lands during loading still differs from the stored
    // stamp and is picked up at the next look.
    const FileStamp stamp = FileStamp::of (configFilePath);
    if (stamp == fileTime)
        return;

    loadState (configFileName);
    // A file that had gone is written anew by the load; note the new one, not the absence.
    fileTime = stamp.exists ? stamp : FileStamp::of (configFilePath);
}

void GlobalParamList::setClock (Clock newClock)
{
    // An empty function is ignored, since calling it in idleCheck would throw.
    if (newClock)
        clock = std::move (newClock);
}

bool GlobalParamList::FileStamp::operator== (const FileStamp& other) const
{
    // Two stamps of an absent file are equal, as their fields all keep the defaults.
    return exists == other.exists && modificationSeconds == other.modificationSeconds &&
           modificationNanoseconds == other.modificationNanoseconds && size == other.size && inode == other.inode &&
           device == other.device;
}

GlobalParamList::FileStamp GlobalParamList::FileStamp::of (const juce::String& path)
{
    FileStamp stamp;
    struct stat info;
    if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0)
        return stamp;

    stamp.exists = true;
    stamp.modificationSeconds = (juce::int64)info.st_mtim.tv_sec;
    stamp.modificationNanoseconds = (juce::int64)info.st_mtim.tv_nsec;
    stamp.size = (juce::int64)info.st_size;
    stamp.inode = (juce::uint64)info.st_ino;
    stamp.device = (juce::uint64)info.st_dev;
    return stamp;
}
