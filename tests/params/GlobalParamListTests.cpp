/*
 * Exercises GlobalParamList as the store of settings that several instances share through one XML
 * file. Settings builds a full list and binds it to global.conf, so two Settings objects in one
 * test act like two instances on the same file. Values go in through set(), reach the disk with
 * saveConfig(), and changes made by others come back through idleCheck(). That check obeys a time
 * window read from the injected clock, so a test moves now forward before it expects a reload.
 * Results are compared as whole files, byte for byte, or through the change flags of the
 * parameters.
 */
#include "GlobalParamList.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The values are list indices, and expectedFile() lists the elements in the same order.
// NUM_GLOBALS must stay last because it sizes the list and bounds the loop in clearMasks().
enum GlobalIndex
{
    SLIDER_MODE = 0,
    MOUSE_SENSITIVITY,
    USE_OPENGL,
    CHECK_FOR_UPDATE,
    SHOW_UPDATE_NOTIFICATIONS,
    CACHE_ANALYZED_AUDIO_FILES,
    INSTANCE_ID,
    NUM_GLOBALS
};

// The maker-wide settings as the processor defines them, bound to "global.conf", with a
// clock the test moves by hand.
struct Settings
{
    explicit Settings (juce::int64 startMs = 1000000) : now (startMs)
    {
        list.addParameter (SLIDER_MODE, new DiscreteParameter ("sliderMode", "", "", 0, 1, 0, "velocity|linear", 0));
        list.addParameter (MOUSE_SENSITIVITY, new DiscreteParameter ("mouseSensitivity", "", "", 1, 200, 100, "", 0));
        list.addParameter (USE_OPENGL, new DiscreteParameter ("useOpenGL", "", "", 0, 1, 0, "no|yes", 0));
        list.addParameter (CHECK_FOR_UPDATE, new DiscreteParameter ("checkForUpdate", "", "", 0, 1, 0, "no|yes", 0));
        list.addParameter (SHOW_UPDATE_NOTIFICATIONS,
                           new DiscreteParameter ("showUpdateNotifications", "", "", 0, 1, 0, "no|yes", 0));
        list.addParameter (CACHE_ANALYZED_AUDIO_FILES,
                           new DiscreteParameter ("cacheAnalyzedAudioFiles", "", "", 0, 1, 0, "no|yes", 0));
        // The random default matters only while no file exists. nextInt yields 0 to 99999999,
        // which is inside the range, and an id already stored in the file replaces it.
        list.addParameter (
            INSTANCE_ID, new DiscreteParameter ("id", "", "", 0, 100000000, juce::Random().nextInt (100000000), "", 0));
        // The lambda captures this, so a Settings object has to stay where it was constructed.
        list.setClock ([this] { return now; });
        list.commit();
        // Binding comes last, once the settings are in place: it writes a missing file with the
        // current values and reads an existing one, so construction alone already touches the
        // disk.
        list.setConfigFileName ("global.conf");
    }

    // A failed ASSERT_TRUE leaves only this helper; the calling test is marked as failed but runs
    // on.
    void set (int index, const juce::String& text) { ASSERT_TRUE (list[index]->setValueText (text)); }
    juce::String text (int index) const { return list[index]->getValueText(); }
    void clearMasks()
    {
        // The mask has all 32 bits set, so flags for every listener are dropped and a later
        // isChanged can only report something newer.
        for (int i = 0; i < NUM_GLOBALS; ++i)
            list[i]->isChangedReset (0xffffffff);
    }

    // In milliseconds. Declared before list and so destroyed after it, which keeps the clock
    // readable for as long as the list lives.
    juce::int64 now;
    GlobalParamList list{NUM_GLOBALS};
};

juce::File globalConf() { return juce::File (ParamList::getConfigFileFullPath ("global.conf")); }

juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock block;
    EXPECT_TRUE (f.loadFileAsData (block));
    return block;
}

// Settings without an argument here are fixed at "no", so a test using this must leave them at
// their defaults. extraChild goes in verbatim after the id and must bring its own indentation and
// CR LF.
juce::MemoryBlock expectedFile (const juce::String& sliderMode, const juce::String& sensitivity,
                                const juce::String& checkForUpdate, const juce::String& id,
                                const juce::String& extraChild = {})
{
    const juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                              "\r\n"
                              "<QuorvaneLabs>\r\n"
                              "  <sliderMode>" +
                              sliderMode +
                              "</sliderMode>\r\n"
                              "  <mouseSensitivity>" +
                              sensitivity +
                              "</mouseSensitivity>\r\n"
                              "  <useOpenGL>no</useOpenGL>\r\n"
                              "  <checkForUpdate>" +
                              checkForUpdate +
                              "</checkForUpdate>\r\n"
                              "  <showUpdateNotifications>no</showUpdateNotifications>\r\n"
                              "  <cacheAnalyzedAudioFiles>no</cacheAnalyzedAudioFiles>\r\n"
                              "  <id>" +
                              id + "</id>\r\n" + extraChild + "</QuorvaneLabs>\r\n";
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

TEST (GlobalSettings, TakesOnlyDiscreteSettings)
{
    GlobalParamList list (2);
    auto* plain = new Parameter ("x", "", "", 0, 1, 0, 0, "", 0);
    // A refused parameter still belongs to the caller, hence the delete after each refusal; the
    // accepted one further down is left to the list.
    EXPECT_FALSE (list.addParameter (0, plain)); // the virtual form refuses
    delete plain;
    // The static type picks the overload, so even a discrete object is refused when passed as a
    // plain Parameter pointer.
    Parameter* discreteAsPlain = new DiscreteParameter ("d", "", "", 0, 1, 0, "", 0);
    EXPECT_FALSE (list.addParameter (0, discreteAsPlain));
    delete discreteAsPlain;
    EXPECT_FALSE (list.hasParameter (0));

    EXPECT_TRUE (list.addParameter (1, new DiscreteParameter ("d", "", "", 0, 1, 0, "", 0)));
    auto* outside = new DiscreteParameter ("d", "", "", 0, 1, 0, "", 0);
    // Index 2 is one past the end of a list of two.
    EXPECT_FALSE (list.addParameter (2, outside));
    delete outside;
}

TEST (GlobalSettings, CreatesTheFileInExactlyTheStoredFormat)
{
    ASSERT_FALSE (globalConf().exists());
    Settings first;
    const auto id = first.text (INSTANCE_ID);
    // No save was requested: binding the list has written the file.
    EXPECT_EQ (bytesOf (globalConf()), expectedFile ("velocity", "100", "no", id));

    // The values are set in another order than their indices, yet the file keeps the index order.
    first.set (SLIDER_MODE, "linear");
    first.set (CHECK_FOR_UPDATE, "yes");
    first.set (MOUSE_SENSITIVITY, "150");
    first.list.saveConfig();
    EXPECT_EQ (bytesOf (globalConf()), expectedFile ("linear", "150", "yes", id));

    // A second instance reads the id (and everything else) back.
    Settings second;
    EXPECT_EQ (second.text (INSTANCE_ID), id);
    EXPECT_EQ (second.text (SLIDER_MODE), "linear");
    EXPECT_EQ (second.text (MOUSE_SENSITIVITY), "150");
    EXPECT_EQ (bytesOf (globalConf()), expectedFile ("linear", "150", "yes", id));
}

TEST (GlobalSettings, SavingKeepsSectionsAndLoadingSkipsBadTexts)
{
    Settings s;
    const auto id = s.text (INSTANCE_ID);

    // Another writer adds a configuration section and a value that no longer parses.
    auto root = juce::XmlDocument::parse (globalConf());
    ASSERT_NE (root, nullptr);
    root->createNewChildElement ("last_update_check")->setAttribute ("time", "1700000000000");
    root->getChildByName ("mouseSensitivity")->deleteAllTextElements();
    // This text is no number within 1 to 200, so loading must keep the current 100 while still
    // taking "linear" from the element beside it.
    root->getChildByName ("mouseSensitivity")->addTextElement ("inf");
    root->getChildByName ("sliderMode")->deleteAllTextElements();
    root->getChildByName ("sliderMode")->addTextElement ("linear");
    ASSERT_TRUE (root->writeTo (globalConf(), ParamList::WRITE_TO_FILE_PARAMS));

    s.now += 1000;
    s.list.idleCheck();
    EXPECT_EQ (s.text (SLIDER_MODE), "linear");
    EXPECT_EQ (s.text (MOUSE_SENSITIVITY), "100");

    // The save replaces the bad text with the value in memory and keeps the section for which the
    // list has no parameter.
    s.list.saveConfig();
    EXPECT_EQ (bytesOf (globalConf()),
               expectedFile ("linear", "100", "no", id, "  <last_update_check time=\"1700000000000\"/>\r\n"));
}

TEST (GlobalSettings, ABrokenFileIsLeftAloneByLoading)
{
    ASSERT_TRUE (globalConf().getParentDirectory().createDirectory());
    // The root is never closed. The sliderMode element is complete, but its value must not be
    // picked up from a file that fails to parse.
    const juce::String broken = "<QuorvaneLabs><sliderMode>linear</sliderMode>";
    ASSERT_TRUE (globalConf().replaceWithText (broken, false, false, "\n"));

    Settings s;
    EXPECT_EQ (s.text (SLIDER_MODE), "velocity");
    s.now += 5000;
    // A missing file would be written anew by this check; one that exists but cannot be parsed
    // must not be.
    s.list.idleCheck();
    EXPECT_EQ (globalConf().loadFileAsString(), broken);

    // Nor replaced by saving: what it holds beside the settings would be lost.
    EXPECT_FALSE (s.list.saveConfig());
    EXPECT_EQ (globalConf().loadFileAsString(), broken);
}

TEST (GlobalSettings, ChangeCheckIsQuietWithinItsWindowAndFollowsOtherInstances)
{
    Settings mine;
    Settings other;
    // Construction may have flagged parameters, so the flags are cleared before the checks below
    // rely on them.
    mine.clearMasks();

    mine.list.idleCheck(); // the first check looks at once: nothing changed
    EXPECT_FALSE (mine.list[SLIDER_MODE]->isChanged (CHANGE_EDITOR));

    other.set (SLIDER_MODE, "linear");
    other.set (MOUSE_SENSITIVITY, "42");
    other.list.saveConfig(); // within the same tick of the file clock, as likely as not

    // The first check ran at 1000000, so this one runs at 1000999, still inside the window of 1000
    // ms.
    mine.now += 999;
    mine.list.idleCheck();
    EXPECT_EQ (mine.text (SLIDER_MODE), "velocity");
    EXPECT_FALSE (mine.list[SLIDER_MODE]->isChanged (CHANGE_EDITOR));

    // At 1001000 exactly 1000 ms have passed and the file is read. This also shows that the quiet
    // check before did not restart the window.
    mine.now += 1;
    mine.list.idleCheck();
    EXPECT_EQ (mine.text (SLIDER_MODE), "linear");
    EXPECT_EQ (mine.text (MOUSE_SENSITIVITY), "42");
    EXPECT_TRUE (mine.list[SLIDER_MODE]->isChangedReset (CHANGE_EDITOR));
    EXPECT_TRUE (mine.list[MOUSE_SENSITIVITY]->isChangedReset (CHANGE_EDITOR));

    // Its own write does not come back as a change.
    mine.clearMasks();
    mine.set (CHECK_FOR_UPDATE, "yes");
    mine.list.saveConfig();
    // Drops whatever set() and the save flagged, so a flag seen below could only come from the
    // check.
    mine.clearMasks();
    mine.now += 1000;
    mine.list.idleCheck();
    EXPECT_FALSE (mine.list[CHECK_FOR_UPDATE]->isChanged (CHANGE_EDITOR));
    EXPECT_EQ (mine.text (CHECK_FOR_UPDATE), "yes");

    // A deleted file is written anew with the current values.
    ASSERT_TRUE (globalConf().deleteFile());
    mine.now += 1000;
    mine.list.idleCheck();
    ASSERT_TRUE (globalConf().existsAsFile());
    // This instance draws a random id of its own, so matching ids show that the file was really
    // rewritten from the values of mine.
    Settings third;
    EXPECT_EQ (third.text (CHECK_FOR_UPDATE), "yes");
    EXPECT_EQ (third.text (INSTANCE_ID), mine.text (INSTANCE_ID));
}
} // namespace
