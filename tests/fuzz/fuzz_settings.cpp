// A settings file's bytes ("Lumbra.conf", "global.conf"), read as the files are read: the
// preset records into a fresh manager's bank, the settings into its parameters, a value set;
// then what would be written back must read back.

#include "FuzzManager.h"

using namespace lumbra_fuzz;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto limits = ConfigFile::getFileLimits();
    const auto root = SafeXml::parseBytes (data, size, limits);
    if (root == nullptr)
        return 0;

    auto m = makeManager();
    m->paramManager->loadGlobalPresets (*root);
    static_cast<ParamList&> (*m->paramManager).loadState (*root);
    for (int i = 0; i < m->paramManager->getNumPresets(); ++i)
        require (m->getPresetName (i).length() <= ParamManager::Preset::MAX_NAME_LENGTH, "a preset name is not cut");

    juce::String value;
    ConfigFile::getConfigValue_xml (root.get(), "theme", "selected", "legacy", value);
    ConfigFile::setConfigValue_xml (root.get(), "theme", "selected", "Classic");
    static_cast<const ParamList&> (*m->paramManager).saveState (*root);

    juce::MemoryBlock text;
    if (ConfigFile::writeText (*root, text))
    {
        const auto again = SafeXml::parseBytes (text.getData(), text.getSize(), limits);
        require (again != nullptr, "a settings file as written does not read back");
        require (again->getTagName() == root->getTagName(), "a settings file reads back under another root");
    }

    requireStateReadsBack (*m);
    return 0;
}
