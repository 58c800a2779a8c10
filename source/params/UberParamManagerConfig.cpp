// UberParamManager: the configuration values shared by every instance of the process, and
// the snap lists and slider maps with their overrides from the "snap" section.

#include "UberParamManager.h"

#include "SettingsFileLock.h"

std::unique_ptr<juce::XmlElement> UberParamManager::config_root;
std::atomic<int> UberParamManager::config_root_revision{0};
juce::Time UberParamManager::config_file_modification;

namespace
{
// Only a root of our own is ever written back: a file with another root keeps what it holds.
bool isOwnRoot (const juce::XmlElement* root) { return root != nullptr && root->hasTagName (ParamList::XML_ROOT_TAG); }

bool holdsValue (const juce::XmlElement* root, const juce::String& section, const juce::String& key,
                 const juce::String& value)
{
    juce::String stored;
    return ConfigFile::getConfigValue_xml (root, section, key, stored) && stored == value;
}
} // namespace

//==============================================================================
// The shared copy

void UberParamManager::loadConfigRoot() const
{
    const juce::ScopedLock fl (file_guard);

    // A missing file gives a fresh root, a damaged one leaves the copy empty, a foreign one is
    // read but never counted as loaded (so it is parsed again at every check).
    juce::File file;
    if (ConfigFile::openConfig (configFileName, file, config_root, true))
    {
        config_file_modification = file.getLastModificationTime();
        ++config_root_revision;
    }
}

void UberParamManager::syncConfigValues() const
{
    const juce::ScopedLock cl (config_root_guard);

    if (config_root != nullptr && configFile.existsAsFile() &&
        configFile.getLastModificationTime() == config_file_modification)
        return;

    loadConfigRoot();
}

bool UberParamManager::setConfigValue (const juce::String& section, const juce::String& key, const juce::String& value)
{
    const juce::ScopedLock cl (config_root_guard);

    if (holdsValue (config_root.get(), section, key, value))
        return true;

    // Modification times have a resolution of a second, so the file is read again whenever a
    // write follows: a copy taken in the same second as a preset save would otherwise write
    // that save away. file_guard, and the lock of the file that other processes take, stay
    // held until the write is done.
    const juce::ScopedLock fl (file_guard);
    const SettingsFileLock guard (configFile);
    if (!guard.isHeld())
        return false;
    loadConfigRoot();

    if (!isOwnRoot (config_root.get()))
        return false;
    if (holdsValue (config_root.get(), section, key, value))
        return true;
    if (!ConfigFile::setConfigValue_xml (config_root.get(), section, key, value))
        return false;

    const bool written = ConfigFile::saveConfig (configFile, config_root.get());
    ++config_root_revision;
    return written;
}

bool UberParamManager::getConfigValue (const juce::String& section, const juce::String& key,
                                       const juce::String& fallbackKey, juce::String& value) const
{
    const juce::ScopedLock cl (config_root_guard);

    if (config_root == nullptr)
        syncConfigValues();
    return ConfigFile::getConfigValue_xml (config_root.get(), section, key, fallbackKey, value);
}

bool UberParamManager::getConfigValue (const juce::String& section, const juce::String& key, juce::String& value) const
{
    return getConfigValue (section, key, {}, value);
}

bool UberParamManager::getConfigValueByHash (int sectionHash, int keyHash, juce::String& value) const
{
    const juce::ScopedLock cl (config_root_guard);

    if (config_root == nullptr)
        syncConfigValues();
    return ConfigFile::getConfigValueByHash_xml (config_root.get(), sectionHash, keyHash, value);
}

bool UberParamManager::isConfigModified (bool acknowledge, bool cachedOnly)
{
    auto seen = [this, acknowledge]
    {
        const int revision = config_root_revision.load();
        const bool differs = seenConfigRevision != revision;
        if (acknowledge)
            seenConfigRevision = revision;
        return differs;
    };

    if (cachedOnly)
        return seen();

    const juce::ScopedLock cl (config_root_guard);

    if (configFile.existsAsFile() && configFile.getLastModificationTime() != config_file_modification)
    {
        if (acknowledge)
        {
            syncConfigValues();
            seenConfigRevision = config_root_revision.load();
        }
        return true;
    }
    return seen();
}

void UberParamManager::cleanupLastInstance()
{
    const juce::ScopedLock cl (config_root_guard);
    config_root.reset();
}

//==============================================================================
// Snap lists and slider maps

void UberParamManager::dumpSnapValues (bool overwrite)
{
    const juce::ScopedLock cl (config_root_guard);
    const juce::ScopedLock fl (file_guard);

    // Read again before writing, as setConfigValue does, under the lock of the file.
    const SettingsFileLock guard (configFile);
    if (!guard.isHeld())
        return;
    loadConfigRoot();
    if (!isOwnRoot (config_root.get()))
        return;

    bool changed = false;
    for (int i = 0; i < numParams(); ++i)
    {
        const auto* p = param (i);
        if (p->getNumSnapValues() == 0)
            continue;

        // The other bands of a band parameter follow band 0.
        const auto band = paramManager->bandRegistry.find (i);
        if (band != paramManager->bandRegistry.end() && band->second.second != 0)
            continue;

        const juce::String name = p->getInternalName();
        const juce::String legacy = p->hasLegacyInternalName() ? p->getLegacyInternalName() : juce::String();
        juce::String entry;
        const bool found = ConfigFile::getConfigValue_xml (config_root.get(), SNAP_SECTION, name, legacy, entry);

        const juce::String text = p->getSnapValues();
        if (found && (!overwrite || entry == text))
            continue;

        changed = ConfigFile::setConfigValue_xml (config_root.get(), SNAP_SECTION, name, text) || changed;
    }

    if (changed)
    {
        ConfigFile::saveConfig (configFile, config_root.get());
        ++config_root_revision;
    }
}

void UberParamManager::setSnapValues (int index, const juce::String& list, bool useOverride)
{
    juce::String effective = list;
    if (useOverride)
    {
        const juce::ScopedLock cl (config_root_guard);
        const juce::ScopedLock fl (file_guard);

        if (config_root == nullptr)
            syncConfigValues();

        juce::String entry;
        if (ConfigFile::getConfigValue_xml (config_root.get(), SNAP_SECTION, param (index)->getInternalName(), entry))
            effective = entry;
    }

    // The parameter's reader bounds what an override from the file can make of it.
    param (index)->setSnapValues (effective);

    int band = 0, k = 0;
    if (!paramManager->decodeBandParameter (index, band, k) || band != 0)
        return;

    auto& pm = *paramManager;
    pm.setBaseBandParamSnapValues (k, list);

    const juce::ScopedLock sl (lock);
    for (const auto& [staticIndex, kb] : pm.bandRegistry)
        if (kb.first == k && kb.second != 0)
            param (staticIndex)->setSnapValues (list);

    if (const auto* bp = pm.getBandParam (k))
        for (int i = 0; i < bp->getNumDynamicBands(); ++i)
            if (auto* dynamic = bp->getDynamicParam (i))
                dynamic->setSnapValues (list);
}

void UberParamManager::setInterpolationMap (int index, const juce::String& values, bool alsoSnap)
{
    if (alsoSnap)
        setSnapValues (index, values, true);

    param (index)->setInterpolationMap (values);

    int band = 0, k = 0;
    if (paramManager->decodeBandParameter (index, band, k) && band == 0)
        paramManager->setBaseBandParamInterpolationMap (k, values);
}

void UberParamManager::setInterpolationMap (int index, const juce::String& values, const juce::String& positions,
                                            bool alsoSnap)
{
    if (alsoSnap)
        setSnapValues (index, values, true);

    param (index)->setInterpolationMap (values, positions);

    int band = 0, k = 0;
    if (paramManager->decodeBandParameter (index, band, k) && band == 0)
        paramManager->setBaseBandParamInterpolationMap (k, values, positions);
}
