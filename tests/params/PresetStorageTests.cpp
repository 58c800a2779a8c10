#include "ConfigFile.h"
#include "PresetFixture.h"

#include <climits>
#include <memory>

using namespace preset_fixture;

namespace
{
const juce::String CONF = "Lumbra.conf";

juce::File makerFolder() { return juce::File (ParamList::getConfigFileFullPath ({})); }
juce::File confFile() { return juce::File (ParamList::getConfigFileFullPath (CONF)); }

juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    return block;
}

void writeConf (const juce::String& text)
{
    ASSERT_TRUE (makerFolder().createDirectory());
    if (text.isEmpty()) // replaceWithText would leave no file
        ASSERT_TRUE (confFile().create());
    else
        ASSERT_TRUE (confFile().replaceWithText (text, false, false, nullptr));
}

std::unique_ptr<juce::XmlElement> presetsInFile()
{
    auto root = ConfigFile::parseFile (confFile());
    if (root == nullptr)
        return nullptr;
    auto* list = root->getChildByName ("presets");
    return list != nullptr ? std::make_unique<juce::XmlElement> (*list) : nullptr;
}

int countRecords (const juce::XmlElement& list)
{
    int n = 0;
    for (auto* record : list.getChildWithTagNameIterator ("preset"))
        n += record != nullptr ? 1 : 0;
    return n;
}

juce::StringArray attributesOf (const juce::XmlElement& e)
{
    juce::StringArray out;
    for (int i = 0; i < e.getNumAttributes(); ++i)
        out.add (e.getAttributeName (i) + "=" + e.getAttributeValue (i));
    return out;
}

// Every test starts without a maker folder (the process runs under a temporary HOME).
class PresetStorage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto folder = makerFolder();
        if (folder.existsAsFile())
            folder.deleteFile();
        folder.deleteRecursively();
        ASSERT_FALSE (folder.exists());
    }
    void TearDown() override { SetUp(); }
};

TEST_F (PresetStorage, UserPresetsAreSavedDeletedResavedAndReloadedExactly)
{
    auto edit = [] (ParamManager& pm)
    {
        set (pm, DEPTH, 9.96);     // shown as "10.0"
        set (pm, TIMING, 187.4);   // shown as "187"
        set (pm, FREQ2, 5052.0);   // shown as "5100"
        set (pm, FREQ1, 123.4567); // shown as "123"
        pm.setStringParameters ({{"note", "a \"quoted\" <note>\r\nwith lines"}});
    };
    auto pm = makeBank();
    pm->setCurrentPreset (2, true);
    edit (*pm);
    const double meter = value (*pm, METER);

    // Save as a new user preset: the first free slot becomes current, saved and in use.
    const int slot = pm->getFreeUserPreset (CONF);
    ASSERT_EQ (slot, FIRST_USER);
    pm->isPresetListChanged (true);
    EXPECT_TRUE (pm->saveCurrentPresetAs (CONF, slot, "Mine"));
    EXPECT_EQ (pm->getCurrentPreset(), slot);
    EXPECT_FALSE (pm->isEmptyUserPreset (slot));
    EXPECT_TRUE (pm->isPresetListChanged (true));
    EXPECT_DOUBLE_EQ (value (*pm, DEPTH), 9.96);
    EXPECT_DOUBLE_EQ (pm->presets[2].getLogicalValue (DEPTH), 6.0); // the factory preset dropped its edits
    EXPECT_FALSE (pm->isChangedFromOriginal()) << "as its record holds it";

    // One record: number, name, the value texts of the stored parameters, the string
    // parameter, and the exact values.
    auto list = presetsInFile();
    ASSERT_NE (list, nullptr);
    ASSERT_EQ (countRecords (*list), 1);
    const auto* record = list->getChildByName ("preset");
    EXPECT_EQ (attributesOf (*record).joinIntoString (" "),
               "_No_=1000 _Name_=Mine depth=10.0 timing=187 ch_mode=L/R delta=On view=0 Band1_freq=123 "
               "Band2_freq=5100 _Bands_=2 note=a \"quoted\" <note>\r\nwith lines");
    const auto* logical = record->getChildByName ("logical");
    ASSERT_NE (logical, nullptr);
    EXPECT_EQ (logical->getStringAttribute ("depth"), "9.96");
    EXPECT_EQ (logical->getStringAttribute ("Band2_freq"), "5052.0");
    EXPECT_FALSE (logical->hasAttribute ("meter"));

    // Saving again rewrites the same record.
    set (*pm, DEPTH, 9.5);
    EXPECT_TRUE (pm->saveCurrentPreset (CONF));
    list = presetsInFile();
    ASSERT_EQ (countRecords (*list), 1);
    EXPECT_EQ (list->getChildByName ("preset")->getStringAttribute ("depth"), "9.5");
    EXPECT_EQ (pm->getFreeUserPreset (CONF), FIRST_USER + 1);
    EXPECT_FALSE (pm->isChangedFromOriginal());

    // Deleting marks the record; the reset that follows in the delete command leaves the slot
    // pristine and empty, and it is offered again.
    EXPECT_TRUE (pm->deleteUserPreset (CONF, slot));
    EXPECT_EQ (presetsInFile()->getChildByName ("preset")->getStringAttribute ("_Deleted_"), "1");
    EXPECT_TRUE (pm->isChangedFromOriginal()) << "a reset now restores the pristine slot";
    EXPECT_FALSE (pm->loadCurrentPreset (CONF));
    EXPECT_FALSE (pm->isChangedFromOriginal());
    EXPECT_TRUE (pm->isEmptyUserPreset (slot));
    EXPECT_DOUBLE_EQ (value (*pm, DEPTH), 5.0);
    EXPECT_EQ (pm->getPresetName (slot), "USER001");
    EXPECT_EQ (pm->getFreeUserPreset (CONF), slot);

    // Saved again under the same number: the same record, revived.
    edit (*pm);
    pm->setPresetName (slot, "Mine again");
    EXPECT_TRUE (pm->saveCurrentPreset (CONF));
    list = presetsInFile();
    ASSERT_EQ (countRecords (*list), 1);
    EXPECT_EQ (list->getChildByName ("preset")->getStringAttribute ("_Deleted_"), "0");
    EXPECT_FALSE (pm->isEmptyUserPreset (slot));

    // Another instance reads it back with every value exact.
    auto other = makeBank();
    EXPECT_TRUE (other->hasGlobalPresets (CONF));
    EXPECT_TRUE (other->loadGlobalPresets (CONF));
    EXPECT_FALSE (other->isEmptyUserPreset (slot));
    EXPECT_EQ (other->getPresetName (slot), "Mine again");
    other->setCurrentPreset (slot, true);
    EXPECT_EQ (value (*other, DEPTH), 9.96);
    EXPECT_EQ (value (*other, TIMING), 187.4);
    EXPECT_EQ (value (*other, FREQ1), 123.4567);
    EXPECT_EQ (value (*other, FREQ2), 5052.0);
    EXPECT_EQ (value (*other, METER), meter);
    EXPECT_EQ (other->getStringParameter ("note"), "a \"quoted\" <note>\r\nwith lines");
}

TEST_F (PresetStorage, ExactValuesStayWhileTheParametersOwnTextAgrees)
{
    auto pm = makeBank (false);
    struct Case
    {
        const char* element;
        int index;
        double expected;
    };
    const Case cases[] = {
        // The exact value stays while the text is what the parameter shows for it.
        {R"(<e depth="10.0"><logical depth="9.96"/></e>)", DEPTH, 9.96},
        {R"(<e depth="8.0"><logical depth="9.96"/></e>)", DEPTH, 8.0},
        {R"(<e depth="10.0"/>)", DEPTH, 10.0},
        // Frequencies above 2500 Hz show to 100 Hz: a decimal rounding of the value would not
        // agree with their text.
        {R"(<e Band2_freq="5100"><logical Band2_freq="5052"/></e>)", FREQ2, 5052.0},
        {R"(<e Band2_freq="5.1 kHz"><logical Band2_freq="5052.25"/></e>)", FREQ2, 5052.25},
        {R"(<e Band2_freq="4000"><logical Band2_freq="5052"/></e>)", FREQ2, 4000.0},
        {R"(<e Band2_freq="5100"/>)", FREQ2, 5100.0},
        {R"(<e ch_mode="L/R"><logical ch_mode="1"/></e>)", MODE, 0.0},
        // Hostile values: refused, or clamped into the range.
        {R"(<e depth="3.0"><logical depth="nan"/></e>)", DEPTH, 3.0},
        {R"(<e depth="3.0"><logical depth="inf"/></e>)", DEPTH, 3.0},
        {R"(<e depth="3.0"><logical depth="1e999"/></e>)", DEPTH, 3.0},
        {R"(<e><logical depth="1e6"/></e>)", DEPTH, 20.0},
        {R"(<e depth="500"/>)", DEPTH, 20.0},
        {R"(<e depth="-inf"/>)", DEPTH, 0.0},
        {R"(<e depth="garbage"><logical depth="4.5"/></e>)", DEPTH, 4.5},
        {R"(<e Band2_freq="1"/>)", FREQ2, 20.0},
        // Legacy names.
        {R"(<e amount="7.5"/>)", DEPTH, 7.5},
        {R"(<e><logical amount="7.25"/></e>)", DEPTH, 7.25},
        {R"(<e depth="x" amount="6.5"/>)", DEPTH, 6.5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.element);
        auto e = juce::parseXML (c.element);
        ASSERT_NE (e, nullptr);
        ParamManager::Preset p (NUM_PARAMS);
        pm->loadPresetValuesFromXml (p, *e);
        EXPECT_EQ (p.getLogicalValue (c.index), c.expected);
        EXPECT_TRUE (p.stored);
    }

    // Written and read back, awkward values come back bit for bit.
    ParamManager::Preset out (NUM_PARAMS);
    const double awkward[] = {0.1 + 0.2, 9.96, 1.0 / 3.0, 19.999999999999996};
    const double freqs[] = {5052.123456789012, 20.000000000000004, 2500.5, 19999.99};
    for (size_t i = 0; i < 4; ++i)
    {
        out.setLogicalValue (DEPTH, awkward[i], true);
        out.setLogicalValue (FREQ2, freqs[i], true);
        juce::XmlElement e ("QuorvaneLabs");
        pm->savePresetValuesToXml (out, e, true);
        ParamManager::Preset in (NUM_PARAMS);
        pm->loadPresetValuesFromXml (in, e);
        EXPECT_EQ (in.getLogicalValue (DEPTH), awkward[i]);
        EXPECT_EQ (in.getLogicalValue (FREQ2), freqs[i]);
    }

    // Band counts and preset numbers from files are bounded.
    for (const char* bands : {"99999999999", "-5", "12abc"})
    {
        juce::XmlElement e ("QuorvaneLabs");
        e.setAttribute ("_Bands_", bands);
        ParamManager::Preset p (NUM_PARAMS);
        pm->loadPresetValuesFromXml (p, e);
    }
}

TEST_F (PresetStorage, RecordsFillTheBankInOrderOrByNumber)
{
    auto pm = makeBank (false);
    auto list = juce::parseXML (R"(<presets active="1000">
        <preset _Name_="first"><QuorvaneLabs depth="1.0"/></preset>
        <preset _Name_="gone" _Deleted_="yes"><QuorvaneLabs depth="2.0"/></preset>
        <preset _Name_="second" depth="3.0"/>
        <preset _No_="1000" _Name_="user" depth="4.0"/>
        <preset _No_="99999999999" _Name_="huge" depth="5.0"/>
        <preset _No_="-3" _Name_="negative" depth="5.0"/>
        <preset _No_="abc" _Name_="none" depth="5.0"/>
        <other _No_="1001" _Name_="other tag"/>
        <preset _Name_="third" depth="6.0"/>
    </presets>)");
    ASSERT_NE (list, nullptr);

    pm->loadPresetsFromXml (*list, true);
    EXPECT_EQ (pm->getPresetName (0), "first");
    EXPECT_EQ (pm->getPresetName (1), "second");
    EXPECT_EQ (pm->getPresetName (2), "third");
    EXPECT_EQ (pm->getPresetName (3), "PRST003");
    EXPECT_DOUBLE_EQ (pm->presets[0].getLogicalValue (DEPTH), 1.0);
    EXPECT_DOUBLE_EQ (pm->presets[2].getLogicalValue (DEPTH), 6.0);
    // The active record gives its name but not its values.
    EXPECT_EQ (pm->getPresetName (FIRST_USER), "user");
    EXPECT_FALSE (pm->presets[FIRST_USER].stored);
    EXPECT_EQ (pm->getPresetName (FIRST_USER + 1), "USER002");
    EXPECT_TRUE (pm->isPresetListChanged (false));

    pm->loadPresetsFromXml (*list, false);
    EXPECT_TRUE (pm->presets[FIRST_USER].stored);
    EXPECT_DOUBLE_EQ (pm->presets[FIRST_USER].getLogicalValue (DEPTH), 4.0);
}

// A file edited by hand may hold a number twice. The first live record is the one read, as it is
// the one a save writes into (reviving a deleted first record): a save therefore comes back,
// and a file of thousands of copies of one record is read once.
TEST_F (PresetStorage, TheFirstRecordOfANumberIsTheOneReadAndWritten)
{
    writeConf (R"(<QuorvaneLabs><presets>
        <preset _No_="1000" _Name_="old" _Deleted_="1" depth="1.0"/>
        <preset _No_="1000" _Name_="stale" depth="2.0"/>
        <preset _No_="1000" _Name_="staler" depth="3.0"/>
    </presets></QuorvaneLabs>)");

    auto before = makeBank();
    ASSERT_TRUE (before->loadGlobalPresets (CONF));
    EXPECT_EQ (before->getPresetName (FIRST_USER), "stale");
    EXPECT_DOUBLE_EQ (before->presets[FIRST_USER].getLogicalValue (DEPTH), 2.0);

    // Saved into the first record, which comes back to life.
    before->setCurrentPreset (FIRST_USER, true);
    set (*before, DEPTH, 7.0);
    before->setPresetName (FIRST_USER, "saved");
    ASSERT_TRUE (before->saveCurrentPreset (CONF));

    auto after = makeBank();
    ASSERT_TRUE (after->loadGlobalPresets (CONF));
    EXPECT_EQ (after->getPresetName (FIRST_USER), "saved");
    EXPECT_DOUBLE_EQ (after->presets[FIRST_USER].getLogicalValue (DEPTH), 7.0);
}

TEST_F (PresetStorage, FreeUserSlots)
{
    struct Case
    {
        const char* name;
        juce::String file; // empty: no file
        bool fifthFactoryPreset;
        int expected;
    };
    juce::String allTaken = "<QuorvaneLabs><presets>";
    for (int n = 1000; n <= 1019; ++n)
        allTaken << "<preset _No_=\"" << n << "\"/>";
    allTaken << "</presets></QuorvaneLabs>";

    const Case cases[] = {
        {"no file", {}, false, FIRST_USER},
        {"live 1000 and 1001, deleted 1002",
         R"(<QuorvaneLabs><presets><preset _No_="1000"/><preset _No_="1001"/>)"
         R"(<preset _No_="1002" _Deleted_="1"/></presets></QuorvaneLabs>)",
         false, FIRST_USER + 2},
        {"all live", allTaken, false, -1},
        {"unparsable", "<QuorvaneLabs><presets>", false, FIRST_USER},
        {"no presets", "<QuorvaneLabs><theme selected=\"Classic\"/></QuorvaneLabs>", false, FIRST_USER},
        {"foreign root", R"(<Other><presets><preset _No_="1000"/></presets></Other>)", false, FIRST_USER + 1},
        // The slot that a factory preset fills is never offered.
        {"factory preset in the first slot", {}, true, FIRST_USER + 1},
        {"factory preset and 1001", R"(<QuorvaneLabs><presets><preset _No_="1001"/></presets></QuorvaneLabs>)", true,
         FIRST_USER + 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SetUp();
        if (c.file.isNotEmpty())
            writeConf (c.file);
        auto pm = makeBank (true, c.fifthFactoryPreset);
        EXPECT_EQ (pm->getFreeUserPreset (CONF), c.expected);
    }

    // A slot in use in the bank (restored from a state, say) is not offered either.
    SetUp();
    auto pm = makeBank();
    pm->presets[FIRST_USER].stored = true;
    EXPECT_EQ (pm->getFreeUserPreset (CONF), FIRST_USER + 1);
}

TEST_F (PresetStorage, DamagedOrForeignFilesStayByteIdentical)
{
    const juce::String contents[] = {
        "not xml <<<",
        "",
        "<QuorvaneLabs><presets><preset _No_=\"1000\" _Name_=\"cut off",
        "<?xml version=\"1.0\"?>\n<Other>\n  <presets><preset _No_=\"1000\" _Name_=\"theirs\" "
        "depth=\"1.0\"/></presets>\n"
        "</Other>\n",
    };
    for (const auto& content : contents)
    {
        SCOPED_TRACE (content);
        SetUp();
        writeConf (content);
        const auto before = bytesOf (confFile());

        auto pm = makeBank();
        pm->setCurrentPreset (FIRST_USER + 1, true);
        set (*pm, DEPTH, 2.0);
        pm->isPresetListChanged (true);

        // Every writer refuses and reports it; nothing is marked as stored.
        EXPECT_FALSE (pm->saveCurrentPreset (CONF));
        EXPECT_TRUE (pm->isEmptyUserPreset (FIRST_USER + 1));
        EXPECT_FALSE (pm->isPresetListChanged (true));
        EXPECT_FALSE (pm->saveCurrentPresetAs (CONF, FIRST_USER + 2, "new"));
        EXPECT_TRUE (pm->isEmptyUserPreset (FIRST_USER + 2));
        EXPECT_FALSE (pm->deleteUserPreset (CONF, FIRST_USER));
        pm->presets[FIRST_USER + 3].stored = true;
        EXPECT_FALSE (pm->saveGlobalPresets (CONF));
        EXPECT_FALSE (pm->saveCurrentPresetAsDefault (CONF));
        pm->revertDefaultPresetFromUI (CONF);

        // The readers ignore it.
        EXPECT_FALSE (pm->hasGlobalPresets (CONF));
        EXPECT_FALSE (pm->loadGlobalPresets (CONF));
        pm->setCurrentPreset (FIRST_USER, true);
        EXPECT_FALSE (pm->loadCurrentPreset (CONF));

        EXPECT_EQ (bytesOf (confFile()), before);
        EXPECT_EQ (makerFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    }
}

TEST_F (PresetStorage, AFailedWriteIsReportedAndStoresNothing)
{
    // A file where the maker folder should be: nothing can be created.
    ASSERT_TRUE (makerFolder().create());
    auto pm = makeBank();
    pm->setCurrentPreset (FIRST_USER, true);
    pm->isPresetListChanged (true);
    EXPECT_FALSE (pm->saveCurrentPreset (CONF));
    EXPECT_TRUE (pm->isEmptyUserPreset (FIRST_USER));
    EXPECT_FALSE (pm->isPresetListChanged (true));

    // A folder where the file should be.
    SetUp();
    ASSERT_TRUE (confFile().createDirectory());
    EXPECT_FALSE (pm->saveCurrentPreset (CONF));
    EXPECT_TRUE (pm->isEmptyUserPreset (FIRST_USER));
    EXPECT_TRUE (confFile().isDirectory());

    // Once the way is clear the same save works.
    SetUp();
    EXPECT_TRUE (pm->saveCurrentPreset (CONF));
    EXPECT_FALSE (pm->isEmptyUserPreset (FIRST_USER));
    EXPECT_TRUE (pm->isPresetListChanged (true));
}

TEST_F (PresetStorage, DefaultIsSavedAndReverted)
{
    auto pm = makeBank();
    pm->setCurrentPreset (1, true);
    set (*pm, DEPTH, 2.5);
    EXPECT_TRUE (pm->saveCurrentPresetAsDefault (CONF));
    EXPECT_EQ (pm->getCurrentPreset(), 0);
    EXPECT_DOUBLE_EQ (value (*pm, DEPTH), 2.5);
    EXPECT_EQ (presetsInFile()->getChildByName ("preset")->getStringAttribute ("_No_"), "1");

    // Another instance takes the saved "Default" as its defaults.
    auto other = makeBank();
    EXPECT_TRUE (other->loadGlobalPresets (CONF));
    EXPECT_DOUBLE_EQ (value (*other, DEPTH), 2.5);
    EXPECT_DOUBLE_EQ ((*other)[DEPTH]->getDefaultValue(), 2.5);
    EXPECT_DOUBLE_EQ (other->presetA.getLogicalValue (DEPTH), 2.5);

    // Reverting deletes the record and brings the factory "Default" back, also on reload.
    set (*pm, DEPTH, 3.0);
    EXPECT_TRUE (pm->revertDefaultPresetFromUI (CONF));
    EXPECT_DOUBLE_EQ (value (*pm, DEPTH), 10.0);
    EXPECT_EQ (presetsInFile()->getChildByName ("preset")->getStringAttribute ("_Deleted_"), "1");
    EXPECT_FALSE (pm->loadCurrentPreset (CONF));
    EXPECT_DOUBLE_EQ (value (*pm, DEPTH), 10.0);
}

TEST_F (PresetStorage, BankWideSaveWritesEachPresetsOwnValues)
{
    // An existing record whose values sit on a nested element, as in the factory document.
    writeConf (R"(<QuorvaneLabs><presets><preset _No_="1001" _Name_="Nested"><QuorvaneLabs depth="1.0"/></preset>)"
               R"(</presets></QuorvaneLabs>)");
    auto pm = makeBank();
    EXPECT_TRUE (pm->loadGlobalPresets (CONF));
    EXPECT_DOUBLE_EQ (pm->presets[FIRST_USER + 1].getLogicalValue (DEPTH), 1.0);

    pm->setCurrentPreset (FIRST_USER, true);
    set (*pm, DEPTH, 4.0);
    EXPECT_TRUE (pm->saveCurrentPreset (CONF));
    pm->setCurrentPreset (FIRST_USER + 1, true);
    set (*pm, DEPTH, 7.0);

    EXPECT_TRUE (pm->saveGlobalPresets (CONF));
    auto other = makeBank();
    EXPECT_TRUE (other->loadGlobalPresets (CONF));
    EXPECT_DOUBLE_EQ (other->presets[FIRST_USER].getLogicalValue (DEPTH), 4.0);
    EXPECT_DOUBLE_EQ (other->presets[FIRST_USER + 1].getLogicalValue (DEPTH), 7.0);
    EXPECT_EQ (other->getPresetName (FIRST_USER + 1), "Nested");
    EXPECT_EQ (countRecords (*presetsInFile()), 2);
}
} // namespace
