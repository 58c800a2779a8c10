/*
 * Checks the indexed parameter list from lookup and ownership through commit and change marking to
 * its XML form. The tests fill a ParamList or a SmallList, set values by text, then save or load
 * and compare the elements, values and change masks. Tests on files work in the maker folder under
 * HOME: writeConfig puts the input there, the list reads or rewrites it, and the result is parsed
 * again. That folder outlives a single test, so what one test leaves there is seen by the next.
 */
#include "BooleanParameter.h"
#include "DiscreteParameter.h"
#include "ParamList.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// An empty name gives the maker folder itself, which the tests use to remove it or to put a file
// in its place.
juce::File configFile (const juce::String& name) { return juce::File (ParamList::getConfigFileFullPath (name)); }

// Returns void because gtest's ASSERT macros need that. A failed assertion ends this helper, not
// the calling test, which runs on.
void writeConfig (const juce::String& name, const juce::String& text)
{
    auto file = configFile (name);
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // Written as UTF-8 without a byte order mark and with plain line feeds, so that a test can
    // compare the file with the same string later.
    ASSERT_TRUE (file.replaceWithText (text, false, false, "\n"));
}

// Counts destructions, to show what the list deletes.
struct CountedParameter : public Parameter
{
    CountedParameter (int& counter) : Parameter ("counted", "", "", 0, 1, 0, 1, "", 0), deaths (counter) {}
    ~CountedParameter() override { ++deaths; }
    // Refers to the test's own counter, which must therefore outlive the list that deletes the
    // parameter.
    int& deaths;
};

// Three parameters of different kinds, the last one not stored.
struct SmallList : public ParamList
{
    // Fills all three slots, so that commit can complete. Saving this list writes gain and delta,
    // two elements, which the child counts below rely on.
    SmallList() : ParamList (3)
    {
        addParameter (0, new Parameter ("gain", "Gain", "dB", -24, 24, 0, 1, "", 0));
        addParameter (1, new BooleanParameter ("delta", "Delta", "", false, "Off|On", 0));
        addParameter (2, new DiscreteParameter ("view", "", "", 0, 2, 0, "Depth|Timing|Target", PARAM_NOT_STORED));
    }
};

// Index 1 lies inside the list but is empty, the others lie outside it. Each must give a usable
// object rather than null, since callers write through the result without a check.
TEST (ParamListSlots, BadIndicesAndEmptySlotsGiveAnInertPlaceholder)
{
    ParamList list (2);
    list.addParameter (0, new Parameter ("gain", "", "", 0, 10, 5, 0, "", 0));

    for (int index : {-1, 1, 2, 100000})
    {
        SCOPED_TRACE (index);
        Parameter* p = list[index];
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getInternalName(), "invalid");
        EXPECT_DOUBLE_EQ (p->getMinValue(), 0.0);
        EXPECT_DOUBLE_EQ (p->getMaxValue(), 1.0);
        EXPECT_TRUE (p->isPlaceholder());

        // Writes through a bad index leave nothing behind for the next bad lookup.
        p->setLogicalValue (1.0, true);
        p->setNormalizedValue (0.7f, true, CHANGE_ALL);
        EXPECT_FALSE (p->setValueText ("1"));
        p->forceChanged (CHANGE_ALL);
        p->addChangeFlags (0x10);
        p->setSnapValues ("0.5");
        p->setInterpolationMap ("0,1");
        // If this range stuck, the next round of the loop would read 5 and 50 above instead of 0
        // and 1.
        p->setNewRange (5, 50, 10, 2, false);
        p->setDefaultValueLogical (0.5);
    }

    // Looks up through the const operator too, after four rounds of writes: value, masks, snap
    // values, map, range and default must all read as untouched.
    const Parameter* again = static_cast<const ParamList&> (list)[-1];
    EXPECT_DOUBLE_EQ (again->getLogicalValue(), 0.0);
    EXPECT_EQ (again->getChangeMask(), 0u);
    EXPECT_EQ (again->getChangeFlags(), 0u);
    EXPECT_EQ (again->getNumSnapValues(), 0);
    EXPECT_TRUE (again->getInterpolationMap().isEmpty());
    EXPECT_DOUBLE_EQ (again->getMaxValue(), 1.0);
    EXPECT_DOUBLE_EQ (again->getDefaultValue(), 0.0);

    EXPECT_EQ (list[0]->getInternalName(), "gain");
    EXPECT_TRUE (list.hasParameter (0));
    EXPECT_FALSE (list.hasParameter (1));
    EXPECT_FALSE (list.paramIndexValid (2));
}

// An accepted parameter belongs to the list until it is replaced or the list dies; a refused one
// stays with the caller, who has to delete it.
TEST (ParamListSlots, AddingTakesOwnershipAndReplaces)
{
    int deaths = 0;
    {
        ParamList list (2);
        auto* stray = new CountedParameter (deaths);
        EXPECT_FALSE (list.addParameter (2, stray)); // refused: still the caller's
        EXPECT_FALSE (list.addParameter (-1, stray));
        EXPECT_EQ (list[2]->getInternalName(), "invalid");
        delete stray;
        EXPECT_EQ (deaths, 1);

        EXPECT_TRUE (list.addParameter (0, new CountedParameter (deaths)));
        EXPECT_TRUE (list.addParameter (0, new CountedParameter (deaths)));
        EXPECT_EQ (deaths, 2); // the first occupant went
        // Slots 0 and 1 now hold one live object each, so the end of this block takes the count
        // from 2 to 4.
        EXPECT_TRUE (list.addParameter (1, new CountedParameter (deaths)));
    }
    EXPECT_EQ (deaths, 4); // the list deleted what it held
}

// Slot 1 is empty, so commit handles slot 0, stops there and leaves the list uncommitted. The
// parameter behind the gap gets no snap values although it is the same kind as the first.
TEST (ParamListCommit, AutoSnapsContinuousParametersUpToAGap)
{
    ParamList gap (3);
    gap.addParameter (0, new Parameter ("a", "", "", 0, 100, 0, 1, "", 0));
    gap.addParameter (2, new Parameter ("c", "", "", 0, 100, 0, 1, "", 0));
    gap.commit();
    EXPECT_FALSE (gap.isCommitted());
    EXPECT_EQ (gap[0]->getNumSnapValues(), 11);
    EXPECT_EQ (gap[2]->getNumSnapValues(), 0);

    SmallList full;
    full.commit();
    EXPECT_TRUE (full.isCommitted());
    EXPECT_GT (full[0]->getNumSnapValues(), 0);
    EXPECT_EQ (full[1]->getNumSnapValues(), 0); // stepped kinds get none
    EXPECT_EQ (full[2]->getNumSnapValues(), 0);
}

TEST (ParamListChanges, SampleRateMarksOnlyRateDependentParameters)
{
    ParamList list (3);
    list.addParameter (0, new Parameter ("a", "", "", 0, 1, 0, 1, "", PARAM_SAMPLE_RATE_DEPENDENT));
    list.addParameter (1, new Parameter ("b", "", "", 0, 1, 0, 1, "", 0));
    list.setSampleRate (48000.0); // the empty slot is passed over

    EXPECT_EQ (list[0]->getChangeMask(), (unsigned)CHANGE_ALL);
    EXPECT_EQ (list[1]->getChangeMask(), 0u);

    // Unlike the rate change, this marks parameters whatever their flags: parameter 1 was still
    // unmarked one line earlier.
    list.forceChanged (CHANGE_EDITOR);
    EXPECT_TRUE (list[1]->isChanged (CHANGE_EDITOR));
}

TEST (ParamListXml, WritesTextsInIndexOrderAndReadsThemBack)
{
    SmallList list;
    list[0]->setValueText ("-3.5");
    list[1]->setValueText ("On");
    list[2]->setValueText ("Target");

    juce::XmlElement root (ParamList::XML_ROOT_TAG);
    // An element that already has an attribute, a text and a child. Saving may replace its text
    // but must leave the other two.
    auto* kept = root.createNewChildElement ("delta");
    kept->setAttribute ("note", "kept");
    kept->addTextElement ("Off");
    kept->createNewChildElement ("inner");
    root.createNewChildElement ("ui_scale")->setAttribute ("scale", "1.5");

    // delta is found by its tag and updated in place, with the new text placed after the child.
    // gain has no element yet and is appended behind the foreign ui_scale.
    list.saveState (root);
    EXPECT_EQ (root.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<QuorvaneLabs><delta note=\"kept\"><inner/>On</delta><ui_scale scale=\"1.5\"/>"
               "<gain>-3.5</gain></QuorvaneLabs>");

    SmallList other;
    juce::XmlElement stored (ParamList::XML_ROOT_TAG);
    stored.createNewChildElement ("gain")->addTextElement ("12.0");
    stored.createNewChildElement ("delta")->addTextElement ("nan");   // refused: stays as it was
    stored.createNewChildElement ("view")->addTextElement ("timing"); // not stored, but read
    stored.createNewChildElement ("unknown")->addTextElement ("1");
    other.loadState (stored);

    EXPECT_DOUBLE_EQ (other[0]->getLogicalValue(), 12.0);
    EXPECT_EQ (other[1]->getValueText(), "Off");
    EXPECT_EQ (other[1]->getChangeMask(), 0u);
    EXPECT_EQ (other[2]->getValueText(), "Timing");
    // The text "timing" matched the name "Timing" without regard to case. A value that is accepted
    // marks its parameter for all consumers, while the refused delta keeps an empty mask.
    EXPECT_EQ (other[2]->getChangeMask(), (unsigned)CHANGE_ALL);
}

TEST (ParamListFiles, PathsUnderTheMakerFolder)
{
    // The expected path is built from HOME, so the variable has to be set for this test.
    const auto home = juce::File (juce::String (std::getenv ("HOME")));
    EXPECT_EQ (ParamList::getConfigFileFullPath ({}), home.getChildFile (".config/Quorvane Labs").getFullPathName());
    EXPECT_EQ (ParamList::getConfigFileFullPath ("global.conf"),
               home.getChildFile (".config/Quorvane Labs/global.conf").getFullPathName());
    EXPECT_FALSE (ParamList::getConfigFileFullPath ({}).endsWith ("/"));
    // Holds only while the folder is absent, so a test that writes files under the same HOME must
    // not run earlier without removing it.
    EXPECT_FALSE (configFile ({}).exists()); // nothing is created by asking
}

TEST (ParamListFiles, MergeKeepsForeignContentReplaceDropsIt)
{
    const juce::String withSection = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<QuorvaneLabs version=\"3\"><theme selected=\"Dark\"/><gain>1.0</gain>"
                                     "</QuorvaneLabs>\n";
    SmallList list;
    list[0]->setValueText ("-6");

    writeConfig ("a.conf", withSection);
    // With merge the old root is kept: version and theme survive, gain changes from 1.0 to -6.0 at
    // its old position 1, and delta is appended as the third element.
    ASSERT_TRUE (list.saveState ("a.conf", true));
    auto merged = juce::XmlDocument::parse (configFile ("a.conf"));
    ASSERT_NE (merged, nullptr);
    EXPECT_EQ (merged->getStringAttribute ("version"), "3");
    EXPECT_EQ (merged->getChildByName ("theme")->getStringAttribute ("selected"), "Dark");
    EXPECT_EQ (merged->getChildElement (1)->getTagName(), "gain");
    EXPECT_EQ (merged->getChildByName ("gain")->getAllSubText(), "-6.0");
    EXPECT_EQ (merged->getNumChildElements(), 3);

    writeConfig ("b.conf", withSection);
    ASSERT_TRUE (list.saveState ("b.conf", false));
    auto replaced = juce::XmlDocument::parse (configFile ("b.conf"));
    ASSERT_NE (replaced, nullptr);
    EXPECT_EQ (replaced->getChildByName ("theme"), nullptr);
    EXPECT_FALSE (replaced->hasAttribute ("version"));
    EXPECT_EQ (replaced->getNumChildElements(), 2); // gain, delta; view is not stored
}

TEST (ParamListFiles, ForeignOrBrokenFilesAreNeverRewrittenByALoad)
{
    // One text is well formed but has another root, the other lacks its closing tag. Both carry a
    // gain of 5.0, so 0.0 after the load shows that nothing was taken from them.
    const juce::String foreign = "<?xml version=\"1.0\"?>\n<Other><gain>5.0</gain></Other>\n";
    const juce::String broken = "<QuorvaneLabs><gain>5.0</gain>";

    for (const auto& text : {foreign, broken})
    {
        writeConfig ("x.conf", text);
        SmallList list;
        list.loadState (juce::String ("x.conf"));
        EXPECT_DOUBLE_EQ (list[0]->getLogicalValue(), 0.0);
        EXPECT_EQ (list[0]->getChangeMask(), 0u);
        // A load creates a file that is missing, as the next test shows. One that exists but
        // cannot be used must keep its content instead.
        EXPECT_EQ (configFile ("x.conf").loadFileAsString(), text);
    }

    // Saving with merge over a foreign root replaces the file with a fresh root.
    writeConfig ("x.conf", foreign);
    SmallList list;
    ASSERT_TRUE (list.saveState ("x.conf", true));
    auto root = juce::XmlDocument::parse (configFile ("x.conf"));
    ASSERT_NE (root, nullptr);
    EXPECT_TRUE (root->hasTagName ("QuorvaneLabs"));
    EXPECT_EQ (root->getNumChildElements(), 2);
}

TEST (ParamListFiles, LoadingAMissingFileCreatesItAndSavingFailsCleanly)
{
    SmallList list;
    // Differs from the default "Off", so finding "On" in the new file shows that the load wrote
    // the list's current values.
    list[1]->setValueText ("On");
    list.loadState (juce::String ("fresh.conf"));
    auto root = juce::XmlDocument::parse (configFile ("fresh.conf"));
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getChildByName ("delta")->getAllSubText(), "On");

    // The maker folder cannot be made where a file stands in its way.
    auto folder = configFile ({});
    // The folder has to go first, because a plain file cannot take its name while it exists.
    ASSERT_TRUE (folder.deleteRecursively());
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));
    EXPECT_FALSE (list.saveState ("fresh.conf", true));
    ASSERT_TRUE (folder.deleteFile());

    // No temporary files are left beside a written file.
    ASSERT_TRUE (list.saveState ("fresh.conf", false));
    // The folder was removed above, so fresh.conf is the one file expected; a leftover temporary
    // file would make the count 2.
    EXPECT_EQ (configFile ({}).getNumberOfChildFiles (juce::File::findFiles), 1);
}
} // namespace
