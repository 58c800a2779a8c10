/*
 * Puts something unusual where one of the two settings files belongs, builds a processor on top of
 * it, asks it to save, and compares a snapshot taken before with one taken after. The file system
 * is shared by these steps, so each pass first empties the maker folder and has the file in place
 * before the processor is constructed, since that is when it is read. One test expects defaults
 * and failing saves; the other expects writes to reach the target of a link, and a read-only file
 * to be read but left alone.
 */
#include "SettingsFileCases.h"
#include "TestProduct.h"

#include <memory>

using namespace test_product;
using namespace settings_files;

namespace
{
juce::File makerFolder() { return juce::File (ParamList::getConfigFileFullPath ({})); }
juce::File settingsFile (const juce::String& name) { return juce::File (ParamList::getConfigFileFullPath (name)); }

const char* const FILE_NAMES[] = {QuorvaneLabsAudioProcessor::CONFIG_FILE_NAME,
                                  QuorvaneLabsAudioProcessor::GLOBAL_CONFIG_FILE_NAME};

// Chooses the expectations for a pass: the product's file is written through `m_paramManager`, and
// the other name through `m_globalParams`.
bool isProductFile (const juce::String& name) { return name == QuorvaneLabsAudioProcessor::CONFIG_FILE_NAME; }

// Tells whether the global file was read: 100 is the default, while the stored text in the second
// test holds 150.
int mouseSensitivity (const TestProduct& p)
{
    return p.m_globalParams[QuorvaneLabsAudioProcessor::MOUSE_SENSITIVITY]->getValueInt();
}

// Everything that writes the file: each must report failure.
void expectEverySaveFails (TestProduct& p, const juce::String& name)
{
    if (isProductFile (name))
    {
        EXPECT_FALSE (p.m_paramManager.setConfigValue ("theme", "selected", "Ocean"));
        EXPECT_FALSE (p.m_paramManager.saveCurrentPresetAsDefaultFromUI());
        // A failed save returns -1 instead of a slot index, and the slot must still be empty
        // afterwards, so the preset may not remain in memory alone.
        EXPECT_EQ (-1, p.m_paramManager.addUserPresetFromUI ("Mine"));
        EXPECT_TRUE (p.getParamManager().isEmptyUserPreset (FIRST_USER));
    }
    else
    {
        EXPECT_FALSE (p.m_globalParams.saveConfig());
        EXPECT_FALSE (p.m_globalParams.setConfigValue ("last_update_check", "time", "1"));
    }
}

juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    // Links are listed as entries and not followed, and hidden files are included, so a leftover
    // temporary file shows up even if its name starts with a dot.
    for (const auto& f :
         folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
        names.add (f.getFileName());
    // The sort is case-sensitive, which puts "Lumbra.conf" before "global.conf"; the comparison
    // further down relies on that order.
    names.sort (false);
    return names;
}
} // namespace

// Whatever stands where a settings file belongs, the processor comes up on its defaults in
// bounded time, and neither that nor any later save changes what stands there.
TEST (SettingsFiles, HostileFilesAreNeitherReadUnboundedNorReplaced)
{
    for (const char* name : FILE_NAMES)
    {
        for (const auto& c : hostileCases())
        {
            SCOPED_TRACE (juce::String (name) + ": " + c.what);
            makerFolder().deleteRecursively();
            ASSERT_TRUE (makerFolder().createDirectory());

            Placed placed (c, settingsFile (name));
            ASSERT_TRUE (placed.isOk());
            const auto before = Snapshot::of (settingsFile (name));

            // Declared outside the lambda so that the product built under the time limit is still
            // there for the checks and saves that follow.
            std::unique_ptr<TestProduct> p;
            EXPECT_TRUE (placed.runWithin (std::chrono::seconds (20), [&] { p = std::make_unique<TestProduct>(); }));
            ASSERT_NE (nullptr, p);
            EXPECT_TRUE (Snapshot::of (settingsFile (name)) == before);

            EXPECT_EQ (100, mouseSensitivity (*p));
            EXPECT_FALSE (p->m_alwaysHighestQuality);
            EXPECT_DOUBLE_EQ (0.0, p->getParamManager()[GAIN]->getValue());

            // The saves get the same time limit as the construction, because they too have to deal
            // with whatever stands at that path.
            EXPECT_TRUE (placed.runWithin (std::chrono::seconds (20), [&] { expectEverySaveFails (*p, name); }));
            EXPECT_TRUE (Snapshot::of (settingsFile (name)) == before);
            p.reset();
        }
    }
}

// A settings file kept elsewhere and linked into the maker folder is written through the link,
// which stays; a file the user made read-only stays as it is, mode and content, and saving
// it fails (also for the super-user, who could write it).
TEST (SettingsFiles, LinksAreWrittenThroughAndReadOnlyFilesAreNotReplaced)
{
    // One text serves as either file: the theme is looked up in the product's and the sensitivity
    // in the global one. Both values differ from what the test writes later.
    const juce::String stored = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuorvaneLabs><theme selected=\"Dark\"/>"
                                "<mouseSensitivity>150</mouseSensitivity></QuorvaneLabs>\n";

    for (const char* name : FILE_NAMES)
    {
        SCOPED_TRACE (name);
        makerFolder().deleteRecursively();
        ASSERT_TRUE (makerFolder().createDirectory());

        const auto elsewhere = makerFolder().getSiblingFile ("dotfiles");
        elsewhere.deleteRecursively();
        ASSERT_TRUE (elsewhere.createDirectory());
        const auto target = elsewhere.getChildFile (name);
        ASSERT_TRUE (target.replaceWithText (stored));
        // With a usual umask a newly created file would not get 0600, so finding this mode again
        // after the save shows that it was kept.
        ASSERT_EQ (0, ::chmod (target.getFullPathName().toRawUTF8(), 0600));
        const auto link = settingsFile (name);
        ASSERT_EQ (0, ::symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()));

        {
            // The inner scope destroys the product before the files are examined, so nothing it
            // does on its way out is missed.
            TestProduct p;
            juce::String theme;
            if (isProductFile (name))
            {
                ASSERT_TRUE (p.m_paramManager.getConfigValue ("theme", "selected", theme));
                EXPECT_EQ (juce::String ("Dark"), theme);
                EXPECT_TRUE (p.m_paramManager.setConfigValue ("theme", "selected", "Light"));
                EXPECT_EQ (FIRST_USER, p.m_paramManager.addUserPresetFromUI ("Mine"));
            }
            else
            {
                EXPECT_EQ (150, mouseSensitivity (p));
                p.m_globalParams[QuorvaneLabsAudioProcessor::MOUSE_SENSITIVITY]->setValueText ("120");
                EXPECT_TRUE (p.m_globalParams.saveConfig());
            }
        }

        const auto written = Snapshot::of (link);
        EXPECT_EQ (target.getFullPathName(), written.linkTarget);
        const auto text = target.loadFileAsString();
        EXPECT_TRUE (isProductFile (name) ? text.contains ("selected=\"Light\"") && text.contains ("_Name_=\"Mine\"")
                                          : text.contains ("<mouseSensitivity>120</mouseSensitivity>"))
            << text;
        EXPECT_EQ (0600, Snapshot::of (target).mode & 07777);
        // No temporary file stays behind on either side of the link.
        EXPECT_EQ (juce::StringArray (name), namesIn (elsewhere));
        // The folder was emptied at the start of the pass, yet both names are expected: the one
        // that is not linked was created while the product lived.
        EXPECT_EQ (juce::StringArray ({"Lumbra.conf", "global.conf"}), namesIn (makerFolder()));

        // Read-only, in place of the link.
        ASSERT_EQ (0, ::unlink (link.getFullPathName().toRawUTF8()));
        ASSERT_TRUE (link.replaceWithText (stored));
        ASSERT_EQ (0, ::chmod (link.getFullPathName().toRawUTF8(), 0444));
        const auto before = Snapshot::of (link);

        {
            TestProduct p;
            // Reading still works without write permission: as the global file it yields 150. As
            // the product's file its sensitivity entry is ignored, and the value stays 100.
            EXPECT_EQ (isProductFile (name) ? 100 : 150, mouseSensitivity (p));
            expectEverySaveFails (p, name);
        }
        EXPECT_TRUE (Snapshot::of (link) == before);
        EXPECT_EQ (0444, before.mode & 07777);
        ASSERT_EQ (0, ::chmod (link.getFullPathName().toRawUTF8(), 0644));
    }
}
