#pragma once

// The live-manager fixture with the files it works on: every test starts without a maker
// folder and without the configuration copy that all instances of the process share.

#include "ManagerFixture.h"

#include <juce_core/juce_core.h>

namespace manager_fixture
{
inline juce::File makerFolder() { return juce::File (ParamList::getConfigFileFullPath ({})); }
inline juce::File confFile() { return juce::File (ParamList::getConfigFileFullPath ("Lumbra.conf")); }

inline juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    return block;
}

inline void writeConf (const juce::String& text)
{
    ASSERT_TRUE (makerFolder().createDirectory());
    ASSERT_TRUE (confFile().replaceWithText (text, false, false, nullptr));
}

// A time well before any test runs, to see whether a file is written again.
inline juce::Time longAgo (int year = 2001) { return juce::Time (year, 0, 1, 0, 0); }

// The live preset records of the file by number, as "number=name".
inline juce::StringArray liveRecords()
{
    juce::StringArray out;
    if (auto root = ConfigFile::parseFile (confFile()))
        if (auto* list = root->getChildByName ("presets"))
            for (auto* r : list->getChildWithTagNameIterator ("preset"))
                if (!r->getBoolAttribute ("_Deleted_"))
                    out.add (r->getStringAttribute ("_No_") + "=" + r->getStringAttribute ("_Name_"));
    return out;
}

class ManagerWithFiles : public Manager
{
protected:
    ManagerWithFiles() { clearFiles(); }
    ~ManagerWithFiles() override { clearFiles(); }

    static void clearFiles()
    {
        UberParamManager::cleanupLastInstance();
        auto folder = makerFolder();
        if (folder.existsAsFile())
            folder.deleteFile();
        folder.deleteRecursively();
    }
};
} // namespace manager_fixture
