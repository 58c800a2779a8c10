/*
 * Checks what processors in one process share: the pool of instance names, the lookup by name, the
 * font manager, the configuration and the settings read from it. Tests create processors through
 * make() and watch how creating, renaming or destroying one affects the others. Exact names such
 * as "Lumbra (1)" are expected, so no processor from an earlier test may still be alive when a
 * test starts. Local owners ensure that, since they are destroyed at the end of each test.
 */
#include "FontManager.h"
#include "TestProduct.h"

#include <memory>

using namespace test_product;

namespace
{
// Returns an owning pointer so that a test can end one instance's life early with reset() and
// watch the rest.
std::unique_ptr<TestProduct> make() { return std::make_unique<TestProduct>(); }

juce::AudioProcessor::TrackProperties track (const juce::String& name)
{
    juce::AudioProcessor::TrackProperties t;
    t.name = name;
    return t;
}
} // namespace

TEST (ProcessorInstances, NewInstancesTakeTheFirstFreeNumber)
{
    auto a = make();
    auto b = make();
    auto c = make();
    EXPECT_EQ (juce::String ("Lumbra (1)"), a->getInstanceName());
    EXPECT_EQ (juce::String ("Lumbra (2)"), b->getInstanceName());
    EXPECT_EQ (juce::String ("Lumbra (3)"), c->getInstanceName());
    EXPECT_TRUE (a->isAutoNamed());

    // Frees number 2 while 1 and 3 stay in use, so the next instance fills the gap instead of
    // becoming number 4.
    b.reset();
    auto d = make();
    EXPECT_EQ (juce::String ("Lumbra (2)"), d->getInstanceName());

    auto names = QuorvaneLabsAudioProcessor::enumerateInstances();
    // The order of the enumeration is not part of the contract here; sorting makes the comparison
    // independent of it.
    names.sort (false);
    EXPECT_EQ (juce::StringArray ({"Lumbra (1)", "Lumbra (2)", "Lumbra (3)"}), names);
}

TEST (ProcessorInstances, TrackNamesNameAutomaticallyNamedInstancesOnce)
{
    auto a = make();
    auto b = make();

    // An empty track name changes nothing and leaves the instance open to a later one, as the
    // "Vocals" update shows.
    a->updateTrackProperties (track ({}));
    EXPECT_EQ (juce::String ("Lumbra (1)"), a->getInstanceName());

    // Both get the same track name, which serves as the base: a takes number 1 and b the next free
    // one.
    a->updateTrackProperties (track ("Vocals"));
    b->updateTrackProperties (track ("Vocals"));
    EXPECT_EQ (juce::String ("Vocals (1)"), a->getInstanceName());
    EXPECT_EQ (juce::String ("Vocals (2)"), b->getInstanceName());
    EXPECT_FALSE (a->isAutoNamed());

    // Taking a track name cleared the automatic flag, so a second track name no longer has an
    // effect.
    a->updateTrackProperties (track ("Drums"));
    EXPECT_EQ (juce::String ("Vocals (1)"), a->getInstanceName());

    // A name the user gave is not replaced by the track's either.
    auto c = make();
    c->setInstanceName ("Mine", false);
    c->updateTrackProperties (track ("Bass"));
    EXPECT_EQ (juce::String ("Mine"), c->getInstanceName());
}

TEST (ProcessorInstances, RenamesFollowTheNameRules)
{
    auto a = make();
    auto b = make();

    // The uniqueness check includes the instance itself; the rename compares with the others.
    EXPECT_FALSE (a->isInstanceNameUnique ("Lumbra (1)"));
    EXPECT_FALSE (a->isInstanceNameUnique ("Lumbra (2)"));
    EXPECT_TRUE (a->isInstanceNameUnique ("Lumbra (3)"));
    // The instance may take the name it already holds, although the check above calls that name
    // not unique. The visible effect is that the name now counts as chosen.
    a->setInstanceName ("Lumbra (1)", false);
    EXPECT_EQ (juce::String ("Lumbra (1)"), a->getInstanceName());
    EXPECT_FALSE (a->isAutoNamed());

    // One rename attempt: a holds one name, b asks for another, and the row tells what b is called
    // afterwards.
    struct Case
    {
        const char* taken;    // a's name
        const char* wanted;   // asked for b without numbering
        const char* expected; // b's name afterwards ("" : unchanged)
    };
    const Case cases[] = {
        {"Bass", "Bass", ""},             // taken, no trailing number
        {"Bass (2)", "Bass (2)", ""},     // taken, ends in ")"
        {"Bass2", "Bass2", ""},           // a trailing digit, but no blank
        {"Bass 2", "Bass 2", "Bass (1)"}, // numbered from the text before the blank
        {"Lead", "Keys", "Keys"},         // free
        {"", "Lumbra (5)", "Lumbra (5)"},
    };

    for (const auto& c : cases)
    {
        // Gives b a known name before each row, so that a refused rename shows up as "Before" and
        // b no longer holds the name from the previous row.
        b->setInstanceName ("Before", false);
        a->setInstanceName (c.taken, false);
        b->setInstanceName (c.wanted, false);
        // Looks at the first character, so an empty expected text selects "Before".
        EXPECT_EQ (juce::String (*c.expected != 0 ? c.expected : "Before"), b->getInstanceName()) << c.wanted;
    }

    // The base of an automatic name is numbered past the names taken.
    auto c = make();
    // With a on "Bass (1)" and c on "Bass 7", b's wish for "Bass 7" is taken. The text before the
    // blank gives the base "Bass", number 1 is in use, and b ends up as "Bass (2)".
    a->setInstanceName ("Bass (1)", false);
    c->setInstanceName ("Bass 7", false);
    b->setInstanceName ("Bass 7", false);
    EXPECT_EQ (juce::String ("Bass (2)"), b->getInstanceName());
    EXPECT_FALSE (b->isAutoNamed());

    // Numbering an empty base gives an automatic name again.
    b->setInstanceName ({}, true);
    EXPECT_TRUE (b->isAutoNamed());
    EXPECT_EQ (juce::String ("Lumbra (1)"), b->getInstanceName());
}

TEST (ProcessorInstances, OtherInstancesAreReachedByName)
{
    auto a = make();
    auto b = make();

    // Counted by both callbacks below. The second would raise it if it ran, so a final 1 proves
    // that an unknown name calls nothing.
    int calls = 0;
    EXPECT_TRUE (a->executeForInstance ("Lumbra (2)",
                                        [&] (QuorvaneLabsAudioProcessor& p)
                                        {
                                            ++calls;
                                            return &p == b.get();
                                        }));
    EXPECT_FALSE (a->executeForInstance ("Nobody", [&] (QuorvaneLabsAudioProcessor&) { return ++calls > 0; }));
    EXPECT_EQ (1, calls);

    // No slots here: nothing is ready and every slot reads void.
    EXPECT_FALSE (a->dataReadyInstance ("Lumbra (2)", 0));
    EXPECT_TRUE (a->getVarInstance ("Lumbra (2)", 0).isVoid());
    EXPECT_FALSE (a->requestDataSyncInstance ("Nobody", 0));
    EXPECT_TRUE (a->flushAsyncRequests());
}

TEST (ProcessorInstances, TheLastProcessorFreesTheFontManagerAndTheSharedConfiguration)
{
    auto a = make();
    auto b = make();
    // getInstance() creates the manager if needed, so there is something to free. The later checks
    // use getInstanceWithoutCreating(), because getInstance() would build a new one and hide the
    // release.
    ASSERT_NE (nullptr, FontManager::getInstance());
    ASSERT_NE (nullptr, UberParamManager::config_root);

    // One processor is left, which must keep both shared objects alive.
    a.reset();
    EXPECT_NE (nullptr, FontManager::getInstanceWithoutCreating());
    EXPECT_NE (nullptr, UberParamManager::config_root);

    b.reset();
    EXPECT_EQ (nullptr, FontManager::getInstanceWithoutCreating());
    EXPECT_EQ (nullptr, UberParamManager::config_root);

    // A later instance works with a fresh one.
    auto c = make();
    EXPECT_NE (nullptr, FontManager::getInstance());
    // Repeats the release with the recreated manager, so the cleanup is not limited to the first
    // time the count falls to zero.
    c.reset();
    EXPECT_EQ (nullptr, FontManager::getInstanceWithoutCreating());
}

TEST (ProcessorInstances, TheBaseAnswersTheFrameworkAndBuildsTheGlobalSettings)
{
    auto p = make();
    EXPECT_EQ (juce::String ("Lumbra"), p->getName());
    EXPECT_EQ (0.0, p->getTailLengthSeconds());
    EXPECT_FALSE (p->acceptsMidi());
    EXPECT_FALSE (p->producesMidi());
    EXPECT_TRUE (p->hasEditor());
    EXPECT_TRUE (p->supportsDoublePrecisionProcessing());
    EXPECT_EQ (44100.0, p->m_sampleRate);
    EXPECT_EQ (NUM_PARAMS, p->getParameters().size());
    // The second part counts thousandths and the third millionths: "2.3.4" gives 2 + 0.003 +
    // 0.000004 = 2.003004.
    EXPECT_EQ (1.001, QuorvaneLabsAudioProcessor::stringVersionToDouble ("1.1.0"));
    EXPECT_DOUBLE_EQ (2.003004, QuorvaneLabsAudioProcessor::stringVersionToDouble ("2.3.4"));

    const auto& g = p->m_globalParams;
    // Expected name, range and value of one integer setting. The current value is compared with
    // the default, so nothing may have changed the setting before.
    struct Entry
    {
        int index;
        const char* name;
        int min, max, defaultValue;
    };
    const Entry entries[] = {
        {QuorvaneLabsAudioProcessor::SLIDER_MODE, "sliderMode", 0, 1, 0},
        {QuorvaneLabsAudioProcessor::MOUSE_SENSITIVITY, "mouseSensitivity", 1, 200, 100},
        {QuorvaneLabsAudioProcessor::USE_OPENGL, "useOpenGL", 0, 1, 0},
        {QuorvaneLabsAudioProcessor::CHECK_FOR_UPDATE, "checkForUpdate", 0, 1, 0},
        {QuorvaneLabsAudioProcessor::SHOW_UPDATE_NOTIFICATIONS, "showUpdateNotifications", 0, 1, 0},
        {QuorvaneLabsAudioProcessor::CACHE_ANALYZED_AUDIO_FILES, "cacheAnalyzedAudioFiles", 0, 1, 0},
    };
    for (const auto& e : entries)
    {
        EXPECT_EQ (juce::String (e.name), g[e.index]->getInternalName());
        EXPECT_EQ (e.min, g[e.index]->getMinValueInt());
        EXPECT_EQ (e.max, g[e.index]->getMaxValueInt());
        EXPECT_EQ (e.defaultValue, g[e.index]->getValueInt()) << e.name;
    }
    EXPECT_EQ (juce::String ("velocity"), g[QuorvaneLabsAudioProcessor::SLIDER_MODE]->getValueText());
    EXPECT_EQ (juce::String ("no"), g[QuorvaneLabsAudioProcessor::USE_OPENGL]->getValueText());
    EXPECT_EQ (juce::String ("id"), g[QuorvaneLabsAudioProcessor::INSTANCE_ID]->getInternalName());
    // Compares addresses: the manager works on the processor's own list, not on a copy.
    EXPECT_EQ (&p->m_globalParams, p->m_paramManager.globalParamList);
    EXPECT_TRUE (juce::File (ParamList::getConfigFileFullPath ("global.conf")).existsAsFile());

    // A second instance reads the same "id" from the file.
    auto q = make();
    EXPECT_EQ (g[QuorvaneLabsAudioProcessor::INSTANCE_ID]->getValueInt(),
               q->m_globalParams[QuorvaneLabsAudioProcessor::INSTANCE_ID]->getValueInt());
}

TEST (ProcessorInstances, TheRenderingSettingIsReadAndRepaired)
{
    const juce::String section = QuorvaneLabsAudioProcessor::RENDERING_SECTION;
    const juce::String key = QuorvaneLabsAudioProcessor::ALWAYS_HIGHEST_QUALITY_KEY;
    juce::String value;

    // Missing: written as "no".
    auto a = make();
    EXPECT_FALSE (a->m_alwaysHighestQuality);
    // value is filled by reference, so the test stops here on failure rather than compare an old
    // text.
    ASSERT_TRUE (a->m_paramManager.getConfigValue (section, key, value));
    EXPECT_EQ (juce::String ("no"), value);
    EXPECT_TRUE (juce::File (ParamList::getConfigFileFullPath ("Lumbra.conf")).loadFileAsString().contains (key));

    // Written through a and read by b's constructor, so the setting is shared between instances.
    // Keeping a alive also keeps the shared configuration from being freed between the steps.
    ASSERT_TRUE (a->m_paramManager.setConfigValue (section, key, "yes"));
    auto b = make();
    EXPECT_TRUE (b->m_alwaysHighestQuality);

    // Prepare reads it again.
    ASSERT_TRUE (a->m_paramManager.setConfigValue (section, key, "no"));
    // Run with "no" and then "yes", so the flag is seen to follow the setting in both directions.
    b->prepareToPlay (44100.0, 512);
    EXPECT_FALSE (b->m_alwaysHighestQuality);
    ASSERT_TRUE (a->m_paramManager.setConfigValue (section, key, "yes"));
    b->prepareToPlay (44100.0, 512);
    EXPECT_TRUE (b->m_alwaysHighestQuality);

    // Empty: repaired by the next constructor.
    ASSERT_TRUE (a->m_paramManager.setConfigValue (section, key, ""));
    auto c = make();
    EXPECT_FALSE (c->m_alwaysHighestQuality);
    ASSERT_TRUE (c->m_paramManager.getConfigValue (section, key, value));
    EXPECT_EQ (juce::String ("no"), value);
}
