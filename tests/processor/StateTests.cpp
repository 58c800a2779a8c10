/*
 * Carries state between processor instances as binary blocks and checks which of three outcomes
 * follows: a full restore, a return to the factory bank, or no change. The tests mostly start from
 * an instance whose gain, mode, preset name and active side all differ from the factory's, so the
 * outcomes can be told apart. A restore sets values and change flags at once, but the changes are
 * dispatched only when the next audio block runs, so checks come both before and after `runBlock`.
 */
#include "TestProduct.h"

#include <algorithm>
#include <memory>

using namespace test_product;

namespace
{
double value (TestProduct& p, int index) { return p.getParamManager()[index]->getValue(); }

// Goes the way a host does: the logical value, such as 9 dB, is converted to the normalized range
// before it is set.
void edit (TestProduct& p, int index, double logical)
{
    p.setParameterNotifyingHost (index, p.getParamManager()[index]->logicalToNormalized (logical));
}

// Wraps the element in the framing that `getXmlFromBinary` expects, so a block made here is judged
// by its XML and not refused for its header.
juce::MemoryBlock blobOf (const juce::XmlElement& e)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (e, block);
    return block;
}

bool contains (const std::vector<int>& ids, int id) { return std::find (ids.begin(), ids.end(), id) != ids.end(); }

// An instance that the user has worked with: gain 9 dB in A, copied to B, then -3 dB and
// mode C in B (B active), preset 1 renamed.
std::unique_ptr<TestProduct> workedOn()
{
    auto p = std::make_unique<TestProduct>();
    // A clock fixed at 0 keeps anything the manager times from depending on how fast the test
    // runs.
    p->m_paramManager.setClock ([] { return 0u; });
    edit (*p, GAIN, 9.0);
    p->changeProgramName (1, "Louder");
    // The order matters: the copy gives B the 9 dB, and the switch makes the later edits land in
    // B. A therefore keeps 9 dB while B ends at -3 dB.
    p->m_paramManager.copyABFromUI();
    p->m_paramManager.setBFromUI();
    // Mode is edited before gain so that the gain change is the last edit, the one a single undo
    // is expected to take back.
    edit (*p, MODE, 2.0);
    edit (*p, GAIN, -3.0);
    return p;
}
} // namespace

TEST (ProcessorState, AFreshInstanceGetsBackValuesPresetsABAndHistory)
{
    juce::MemoryBlock blob;
    int undoSteps = 0;
    {
        // The first instance is gone before the second is made; only the block and the undo count
        // are carried over.
        auto a = workedOn();
        a->getStateInformation (blob);
        undoSteps = a->m_paramManager.undoInfo.getUndoItemsCount();
        // Without this, the later comparison of undo counts could pass as 0 against 0.
        ASSERT_GT (undoSteps, 0);
    }

    const auto element = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int)blob.getSize());
    ASSERT_NE (nullptr, element);
    EXPECT_EQ (juce::String ("Lumbra"), element->getTagName());

    TestProduct b;
    b.prepareAndSettle (4096);
    b.setStateInformation (blob.getData(), (int)blob.getSize());

    EXPECT_DOUBLE_EQ (-3.0, value (b, GAIN));
    EXPECT_EQ (2, b.getParamManager()[MODE]->getValueInt());
    EXPECT_EQ (juce::String ("Louder"), b.getProgramName (1));
    EXPECT_EQ (juce::String ("Quiet"), b.getProgramName (2));
    EXPECT_TRUE (b.getParamManager().bActive);
    EXPECT_EQ (undoSteps, b.m_paramManager.undoInfo.getUndoItemsCount());
    // The flags are a bit set, so the one bit is masked out and others may be set beside it.
    EXPECT_NE (0u, b.m_paramManager.getParamChangeFlags (GAIN) & LOAD_STATE);

    // Nothing was dispatched by the restore; the next block hands the changes over.
    EXPECT_TRUE (b.takeDispatched().empty());
    // The processor's own gain is linear: -3 dB becomes 10^(-3/20), about 0.708, and it has to
    // match once the block has run.
    b.runBlock (4096);
    const auto ids = b.takeDispatched();
    EXPECT_TRUE (contains (ids, GAIN) && contains (ids, MODE));
    EXPECT_DOUBLE_EQ (juce::Decibels::decibelsToGain (-3.0), b.gain);

    // A's values came along, and the history steps back through the edits.
    b.m_paramManager.setAFromUI();
    EXPECT_DOUBLE_EQ (9.0, value (b, GAIN));
    // Back in B the gain is -3 dB again, and one undo gives 9 dB, the value B had from the copy
    // before its last edit.
    b.m_paramManager.setBFromUI();
    ASSERT_TRUE (b.m_paramManager.undo());
    EXPECT_DOUBLE_EQ (9.0, value (b, GAIN));
}

TEST (ProcessorState, BlocksThatHoldNoStateOfOursReturnToTheFactoryBank)
{
    juce::MemoryBlock garbage;
    // 18 is the length of the text without its terminating zero. The bytes lack the header of a
    // block made from XML, so no element comes out.
    garbage.append ("not a state at all", 18);

    // The framing and XML are well formed and even a gain is present, but the tag is another one,
    // so the 12 dB must not be applied.
    juce::XmlElement foreign ("OtherPlugin");
    foreign.setAttribute ("gain", "12.0");

    // Our tag, but nested beyond what a state can be: it is no XML the reader accepts.
    juce::XmlElement deep ("Lumbra");
    // `e` moves into each child it creates, giving a chain of 100 nested elements below the root;
    // `deep` owns them all.
    auto* e = &deep;
    for (int i = 0; i < 100; ++i)
        e = e->createNewChildElement ("x");

    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
    };
    const Case cases[] = {
        {"empty", {}},
        {"garbage", garbage},
        {"foreign tag", blobOf (foreign)},
        {"too deep", blobOf (deep)},
    };

    for (const auto& c : cases)
    {
        auto p = workedOn();
        p->prepareAndSettle (4096);
        // Clears the flags left by the edits in `workedOn`, so that those found afterwards come
        // from the call under test.
        p->m_paramManager.resetParamChangeFlags (-1);

        // The empty case passes a null pointer with size 0, whatever the empty block's own
        // `getData` returns.
        p->setStateInformation (c.blob.getSize() > 0 ? c.blob.getData() : nullptr, (int)c.blob.getSize());

        EXPECT_DOUBLE_EQ (0.0, value (*p, GAIN)) << c.what;
        EXPECT_EQ (0, p->getParamManager()[MODE]->getValueInt()) << c.what;
        EXPECT_EQ (juce::String ("Loud"), p->getProgramName (1)) << c.what;
        EXPECT_EQ (0, p->getCurrentProgram()) << c.what;
        EXPECT_FALSE (p->getParamManager().bActive) << c.what;
        // Both sides must be reset, not just the active one: A held 9 dB and B -3 dB before.
        EXPECT_TRUE (p->m_paramManager.abEqual) << c.what;
        for (int i = 0; i < NUM_PARAMS; ++i)
            EXPECT_NE (0u, p->m_paramManager.getParamChangeFlags (i) & FACTORY_DEFAULTS) << c.what << " " << i;

        EXPECT_TRUE (p->takeDispatched().empty()) << c.what;
        p->runBlock (4096);
        const auto ids = p->takeDispatched();
        EXPECT_TRUE (contains (ids, GAIN) && contains (ids, MODE)) << c.what;
        // 0 dB is a linear gain of exactly 1.
        EXPECT_DOUBLE_EQ (1.0, p->gain) << c.what;
    }

    // The same with no data pointer but a size.
    auto p = workedOn();
    // The size must not be trusted when there is no data: nothing may be read through the null
    // pointer, and the result is the factory bank again.
    p->setStateInformation (nullptr, 100);
    EXPECT_DOUBLE_EQ (0.0, value (*p, GAIN));
}

// The tag decides between the two failures: a block that is not ours resets the instance, while
// one with our tag that cannot be read leaves the user's work as it was.
TEST (ProcessorState, AStateOfOursThatCannotBeReadChangesNothing)
{
    auto p = workedOn();

    juce::XmlElement state ("Lumbra");
    for (int i = 0; i < 2000; ++i)
        state.setAttribute ("a" + juce::String (i), i);
    const auto blob = blobOf (state);

    p->setStateInformation (blob.getData(), (int)blob.getSize());
    EXPECT_DOUBLE_EQ (-3.0, value (*p, GAIN));
    EXPECT_EQ (juce::String ("Louder"), p->getProgramName (1));
    EXPECT_TRUE (p->getParamManager().bActive);
}

TEST (ProcessorState, TheHostsBypassTravelsWithTheStateAndOnlyWhenOn)
{
    auto stateOf = [] (TestProduct& p)
    {
        juce::MemoryBlock blob;
        p.getStateInformation (blob);
        return blob;
    };
    // Two different fallbacks keep a block that does not decode ("no element") from passing for a
    // state without the mark ("none").
    auto markOf = [] (const juce::MemoryBlock& blob)
    {
        const auto e = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int)blob.getSize());
        return e != nullptr ? e->getStringAttribute (QuorvaneLabsAudioProcessor::HOST_BYPASS_ATTRIBUTE, "none")
                            : juce::String ("no element");
    };

    TestProduct bypassed;
    bypassed.getBypassParameter()->setValue (1.0f);
    const auto bypassedState = stateOf (bypassed);
    EXPECT_EQ (juce::String ("1"), markOf (bypassedState));

    // Not bypassed: the state is what it was before the mark existed.
    TestProduct active;
    const auto activeState = stateOf (active);
    EXPECT_EQ (juce::String ("none"), markOf (activeState));

    juce::XmlElement unreadable ("Lumbra");
    for (int i = 0; i < 2000; ++i)
        unreadable.setAttribute ("a" + juce::String (i), i);
    juce::MemoryBlock garbage;
    garbage.append ("not a state at all", 18);

    struct Case
    {
        const char* what;
        bool bypassedBefore;
        juce::MemoryBlock blob;
        bool bypassedAfter;
    };
    // Loading a state without the mark, or a block that is not ours, switches bypass off. Only the
    // unreadable state of ours leaves it on, in line with changing nothing else either.
    const Case cases[] = {
        {"bypassed state into an active instance", false, bypassedState, true},
        {"state without the mark into a bypassed instance", true, activeState, false},
        {"not a state of ours", true, garbage, false},
        {"a state of ours that cannot be read", true, blobOf (unreadable), true},
    };
    for (const auto& c : cases)
    {
        TestProduct p;
        p.getBypassParameter()->setValue (c.bypassedBefore ? 1.0f : 0.0f);
        p.setStateInformation (c.blob.getData(), (int)c.blob.getSize());
        // The processor's own query and the parameter the host sees must agree after each load.
        EXPECT_EQ (c.bypassedAfter, p.isHostBypassed()) << c.what;
        EXPECT_EQ (c.bypassedAfter ? 1.0f : 0.0f, p.getBypassParameter()->getValue()) << c.what;
        // The product's own bypass control is a sound setting of its own and stays off.
        EXPECT_EQ (0.0, value (p, BYPASS)) << c.what;
    }

    // The copy text is not affected.
    juce::XmlElement copy ("Lumbra");
    // `bypassed` still has its host bypass on here, so the missing attribute shows that the copy
    // leaves it out, not that there was nothing to write.
    bypassed.m_paramManager.getStateForCopy (copy);
    EXPECT_FALSE (copy.hasAttribute (QuorvaneLabsAudioProcessor::HOST_BYPASS_ATTRIBUTE));
}

// A state of ours that holds no value this product reads would send every parameter it lacks
// back to a default: it changes nothing at all.
TEST (ProcessorState, AStateOfOursWithoutAReadableValueChangesNothing)
{
    juce::XmlElement unknownOnly ("Lumbra");
    unknownOnly.setAttribute ("colour", "blue");
    unknownOnly.createNewChildElement ("window")->setAttribute ("width", 800);

    // These names are known but the values are not usable: "nan" and "inf" are not finite, and "Z"
    // is no mode. The active preset number alone does not count as a value either, so program 3
    // must not be selected.
    juce::XmlElement notNumbers ("Lumbra");
    notNumbers.setAttribute ("gain", "nan");
    notNumbers.setAttribute ("mode", "Z");
    notNumbers.createNewChildElement ("logical")->setAttribute ("gain", "inf");
    notNumbers.createNewChildElement ("presets")->setAttribute ("active", 3);

    for (const auto* state : {&unknownOnly, &notNumbers})
    {
        SCOPED_TRACE (state->toString());
        auto p = workedOn();
        // Starting from cleared flags, the zero expected at the end shows that the refused state
        // did not even mark a parameter as changed.
        p->m_paramManager.resetParamChangeFlags (-1);
        const auto blob = blobOf (*state);
        p->setStateInformation (blob.getData(), (int)blob.getSize());

        EXPECT_DOUBLE_EQ (-3.0, value (*p, GAIN));
        EXPECT_EQ (2, p->getParamManager()[MODE]->getValueInt());
        EXPECT_EQ (juce::String ("Louder"), p->getProgramName (1));
        EXPECT_EQ (0, p->getCurrentProgram());
        EXPECT_TRUE (p->getParamManager().bActive);
        EXPECT_EQ (0u, p->m_paramManager.getParamChangeFlags (-1));
    }
}
