#include "TestProduct.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using namespace test_product;

namespace
{
class HostParameters : public ::testing::Test
{
protected:
    juce::AudioProcessorParameter& host (int index) { return *product.getParameters()[index]; }
    Parameter& param (int index) { return *product.getParamManager()[index]; }
    float normFor (int index, double logical) { return param (index).logicalToNormalized (logical); }

    TestProduct product;
};
} // namespace

TEST_F (HostParameters, TheBypassIsTheHostSwitchOrTheEditorControl)
{
    auto* bypass = product.getBypassParameter();
    ASSERT_EQ (&host (BYPASS), bypass);
    EXPECT_EQ (0.0f, bypass->getValue());

    // The host's switch leaves the editor's control alone.
    bypass->setValue (1.0f);
    EXPECT_EQ (1.0f, bypass->getValue());
    EXPECT_EQ (0.0f, param (BYPASS).getNormalizedValue());
    bypass->setValue (0.0f);
    EXPECT_EQ (0.0f, bypass->getValue());

    // The editor's control reports on, and the host cannot switch it off.
    product.m_paramManager.changeParameterFromUI (BYPASS, 1.0f);
    EXPECT_EQ (1.0f, bypass->getValue());
    bypass->setValue (0.0f);
    EXPECT_EQ (1.0f, bypass->getValue());
    EXPECT_EQ (1.0f, param (BYPASS).getNormalizedValue());
    product.m_paramManager.changeParameterFromUI (BYPASS, 0.0f);

    // Anything but 0 switches on, a NaN too.
    bypass->setValue (0.25f);
    EXPECT_EQ (1.0f, bypass->getValue());
    bypass->setValue (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (1.0f, bypass->getValue());
}

TEST_F (HostParameters, TheBypassParameterIsTheLastFlaggedOne)
{
    TestProduct none (std::vector<int>{});
    EXPECT_EQ (nullptr, none.getBypassParameter());

    TestProduct two (std::vector<int>{FILLER + 1, FILLER});
    EXPECT_EQ (two.getParameters()[FILLER + 1], two.getBypassParameter());
}

TEST_F (HostParameters, HostBypassRunsTheBypassedBlock)
{
    product.prepareAndSettle (64);
    juce::AudioBuffer<double> buffer (2, 64);
    juce::MidiBuffer midi;
    {
        const juce::ScopedLock sl (product.getCallbackLock());
        product.processBlockBypassed (buffer, midi);
    }
    EXPECT_TRUE (product.lastBypassed);
    product.runBlock (buffer);
    EXPECT_FALSE (product.lastBypassed);

    // A wrapper that sees our bypass parameter calls the plain processBlock: the host's switch
    // on that parameter still makes the block a bypassed one, the editor's control does not.
    product.getBypassParameter()->setValue (1.0f);
    product.runBlock (buffer);
    EXPECT_TRUE (product.lastBypassed);
    product.getBypassParameter()->setValue (0.0f);
    product.m_paramManager.changeParameterFromUI (BYPASS, 1.0f);
    product.runBlock (buffer);
    EXPECT_FALSE (product.lastBypassed);
}

TEST_F (HostParameters, HostEditsGoThroughTheManager)
{
    const float v = normFor (GAIN, 6.0);
    param (GAIN).isChangedReset (0xffffffffu);
    host (GAIN).setValue (v);
    EXPECT_EQ (v, host (GAIN).getValue());
    EXPECT_DOUBLE_EQ (6.0, param (GAIN).getValue());
    EXPECT_TRUE (param (GAIN).isChanged (CHANGE_DSP | CHANGE_EDITOR));
    EXPECT_FALSE (param (GAIN).isChanged (CHANGE_HOST));
    EXPECT_NE (0u, product.m_paramManager.getParamChangeFlags (GAIN) & FROM_HOST);

    // The current value again marks nothing and records no reason.
    param (GAIN).isChangedReset (0xffffffffu);
    product.m_paramManager.resetParamChangeFlags (GAIN);
    host (GAIN).setValue (v);
    EXPECT_FALSE (param (GAIN).isChanged (0xffffffffu));
    EXPECT_EQ (0u, product.m_paramManager.getParamChangeFlags (GAIN));
}

TEST_F (HostParameters, AnswersComeFromTheWrappedParameter)
{
    EXPECT_EQ (juce::String ("Gain"), host (GAIN).getName (2));
    EXPECT_EQ (juce::String ("dB"), host (GAIN).getLabel());
    EXPECT_EQ (juce::String ("12.0"), host (GAIN).getText (normFor (GAIN, 12.0), 2));
    EXPECT_FLOAT_EQ (0.5f, host (GAIN).getDefaultValue());
    EXPECT_EQ (param (GAIN).getValueText(), host (GAIN).getCurrentValueAsText());

    struct Case
    {
        int index;
        int steps;
        bool discrete, boolean;
        juce::StringArray values;
    };
    const Case cases[] = {
        {GAIN, juce::AudioProcessor::getDefaultNumParameterSteps(), false, false, {}},
        {MODE, 3, true, false, {"A", "B", "C"}},
        {BYPASS, 2, true, true, {"Off", "On"}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.steps, host (c.index).getNumSteps()) << c.index;
        EXPECT_EQ (c.discrete, host (c.index).isDiscrete()) << c.index;
        EXPECT_EQ (c.boolean, host (c.index).isBoolean()) << c.index;
        EXPECT_EQ (c.values, host (c.index).getAllValueStrings()) << c.index;
    }

    EXPECT_TRUE (host (INVERTED).isOrientationInverted());
    EXPECT_FALSE (host (INVERTED).isAutomatable());
    EXPECT_FALSE (host (GAIN).isOrientationInverted());
    EXPECT_TRUE (host (GAIN).isAutomatable());
    EXPECT_TRUE (host (META).isMetaParameter());
    EXPECT_TRUE (host (META2).isMetaParameter());
    EXPECT_FALSE (host (GAIN).isMetaParameter());
    EXPECT_EQ (juce::AudioProcessorParameter::genericParameter, host (GAIN).getCategory());
}

TEST_F (HostParameters, TextsTheParameterCannotReadGiveTheCurrentValueBack)
{
    EXPECT_FLOAT_EQ (normFor (GAIN, -12.0), host (GAIN).getValueForText ("-12"));
    EXPECT_FLOAT_EQ (0.5f, host (MODE).getValueForText ("B"));

    host (GAIN).setValue (normFor (GAIN, 3.0));
    for (const char* text : {"loud", "", "nan"})
        EXPECT_EQ (host (GAIN).getValue(), host (GAIN).getValueForText (text)) << text;
}

TEST_F (HostParameters, ProgramsAreThePresetSlots)
{
    EXPECT_EQ (NUM_PRESETS, product.getNumPrograms());
    EXPECT_EQ (0, product.getCurrentProgram());
    EXPECT_EQ (juce::String ("Default"), product.getProgramName (0));
    EXPECT_EQ (juce::String ("Quiet"), product.getProgramName (2));
    EXPECT_EQ (juce::String ("USER001"), product.getProgramName (FIRST_USER));

    RecordingListener listener;
    product.addListener (&listener);
    product.setCurrentProgram (1);
    product.removeListener (&listener);
    EXPECT_EQ (1, product.getCurrentProgram());
    EXPECT_DOUBLE_EQ (6.0, param (GAIN).getValue());
    // The callback lock was free: the product has the preset's values already. The host reads
    // them from the parameters (the VST3 wrapper's controller takes them and has the host read
    // them again): none is sent as an edit, and none is left to send later.
    EXPECT_DOUBLE_EQ (juce::Decibels::decibelsToGain (6.0), product.gain);
    EXPECT_FLOAT_EQ (normFor (GAIN, 6.0), host (GAIN).getValue());
    EXPECT_TRUE (listener.events.empty());
    EXPECT_FALSE (param (GAIN).isChanged (CHANGE_HOST));

    // An empty user slot is no program.
    product.setCurrentProgram (FIRST_USER);
    EXPECT_EQ (1, product.getCurrentProgram());

    product.changeProgramName (2, "Softer");
    EXPECT_EQ (juce::String ("Softer"), product.getProgramName (2));
    product.changeProgramName (FIRST_USER + 1, "");
    EXPECT_EQ (juce::String ("N/A"), product.getProgramName (FIRST_USER + 1));
}

TEST_F (HostParameters, AProgramSelectedOnAnyThreadSendsTheHostNoValuesThenOrLater)
{
    RecordingListener listener;
    product.addListener (&listener);
    auto* mm = juce::MessageManager::getInstance();

    // From a host thread while the message thread (this one) runs, and from the message thread.
    std::atomic<bool> selected{false};
    std::thread host ([&]
    {
        product.setCurrentProgram (1);
        selected = true;
    });
    while (!selected.load())
        mm->runDispatchLoopUntil (2);
    host.join();
    product.setCurrentProgram (2);
    mm->runDispatchLoopUntil (50);

    EXPECT_TRUE (listener.events.empty());
    product.notifyHost();
    EXPECT_TRUE (listener.events.empty());
    product.removeListener (&listener);
    EXPECT_EQ (2, product.getCurrentProgram());
}

// A host compares a value it is about to give with the one the parameter answers, and skips it
// when the two are equal (JUCE's VST3 wrapper does). A value that waited for the manager lock is
// answered until the parameter holds it, also while another thread is applying it: the host's
// next value, the one the parameter held before, is then given and not skipped, so the host's
// last value stands.
TEST_F (HostParameters, AWaitingValueIsAnsweredUntilTheParameterHoldsIt)
{
    product.prepareAndSettle (512);
    auto& mode = host (MODE);
    auto& hooked = dynamic_cast<ModeParameter&> (param (MODE));
    const auto hostGives = [&] (float value)
    {
        if (mode.getValue() != value)
            mode.setValue (value);
    };
    ASSERT_EQ (0.0f, mode.getValue());

    // The host's value waits while another thread holds the manager lock.
    {
        const juce::ScopedLock busy (product.m_paramManager.lock);
        std::thread hostThread ([&] { hostGives (1.0f); });
        hostThread.join();
    }
    EXPECT_EQ (1.0f, mode.getValue());

    // A block applies it and is stopped just before the parameter takes it; meanwhile the host
    // gives the value the parameter still holds.
    juce::WaitableEvent reached, proceed;
    std::atomic<bool> armed{true};
    hooked.beforeSet = [&]
    {
        if (armed.exchange (false))
        {
            reached.signal();
            proceed.wait(); // always signalled below
        }
    };
    std::thread audio ([&] { product.runBlock (512); });
    const bool stopped = reached.wait (5000);
    if (stopped)
    {
        EXPECT_EQ (1.0f, mode.getValue());
        hostGives (0.0f);
        EXPECT_EQ (0.0f, mode.getValue());
    }
    proceed.signal();
    audio.join();
    hooked.beforeSet = nullptr;
    ASSERT_TRUE (stopped);

    product.runBlock (512);
    EXPECT_EQ (0.0f, mode.getValue());
    EXPECT_EQ (0, param (MODE).getValueInt());
}

// Host values that waited for the manager lock are applied in the order they arrived, also when
// newer ones arrive while they are being applied (the product's channel mode moves its Target
// values, so a Target value given after the mode lands on the mode's scale only when it is
// applied after it: LumbraProcessor.HostValuesThatWaitedForTheManagerLockApplyInTheOrderTheHostGaveThem).
// The order: the mode, the gain and a filler wait, in that order; while a block applies the mode,
// the host's audio thread gives the filler, then the gain. The newer values are not applied in
// the places of the ones they replaced (the gain before the filler): they wait for the next
// pass, where they go in the order they came.
TEST_F (HostParameters, AValueThatArrivesWhileTheWaitingOnesAreAppliedWaitsForItsTurn)
{
    product.prepareAndSettle (512);
    auto& hookedMode = dynamic_cast<ModeParameter&> (param (MODE));
    auto& hookedGain = dynamic_cast<GainParameter&> (param (GAIN));
    const float fillerBefore = normFor (FILLER, 0.25), fillerAfter = normFor (FILLER, 0.75);
    const float gainBefore = normFor (GAIN, 6.0), gainAfter = normFor (GAIN, -6.0);
    ASSERT_NE (fillerAfter, param (FILLER).getNormalizedValue());

    // The three wait while another thread holds the manager lock.
    {
        const juce::ScopedLock busy (product.m_paramManager.lock);
        std::thread hostThread ([&]
        {
            host (MODE).setValue (1.0f);
            host (GAIN).setValue (gainBefore);
            host (FILLER).setValue (fillerBefore);
        });
        hostThread.join();
    }

    // While the block applies the mode (and holds the manager lock), the audio thread gives the
    // filler, then the gain: both wait again. The filler's value each time the gain is set.
    std::atomic<bool> armed{true};
    hookedMode.beforeSet = [&]
    {
        if (!armed.exchange (false))
            return;
        std::thread audio ([&]
        {
            host (FILLER).setValue (fillerAfter);
            host (GAIN).setValue (gainAfter);
        });
        audio.join();
    };
    std::vector<float> fillerWhenGainSet;
    hookedGain.beforeSet = [&] { fillerWhenGainSet.push_back (param (FILLER).getNormalizedValue()); };
    product.runBlock (512);
    product.runBlock (512);
    hookedMode.beforeSet = nullptr;
    hookedGain.beforeSet = nullptr;
    ASSERT_FALSE (armed.load()) << "the mode was not applied";

    EXPECT_EQ (std::vector<float> ({fillerAfter}), fillerWhenGainSet) << "the gain was set before the filler";
    EXPECT_EQ (1.0f, param (MODE).getNormalizedValue());
    EXPECT_EQ (gainAfter, param (GAIN).getNormalizedValue());
    EXPECT_EQ (fillerAfter, param (FILLER).getNormalizedValue());
    EXPECT_EQ (gainAfter, host (GAIN).getValue());
    EXPECT_EQ (fillerAfter, host (FILLER).getValue());
}

// The VST3 wrapper hands over a host value with the ticket it took when it decided to
// (HostValueOrder): the value of a block's queue that its audio thread decided on before the
// controller handed over a newer one may reach the processor after it. Whether each of the two is
// set at once or waits for the manager lock (another thread holds it), the value with the later
// ticket stands, and the parameter answers with it meanwhile.
TEST_F (HostParameters, AHostValueWithAnEarlierTicketNeverStandsOverOneWithALaterTicket)
{
    product.prepareAndSettle (512);
    struct Row
    {
        const char* what;
        bool laterWaits, earlierWaits;
    };
    const Row rows[] = {{"both set at once", false, false},
                        {"the earlier waits", false, true},
                        {"the later waits", true, false},
                        {"both wait", true, true}};
    double db = 1.0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const float laterValue = normFor (GAIN, db), earlierValue = normFor (GAIN, -db);
        db += 1.0;
        const auto give = [&] (float value, std::uint64_t ticket, bool waits)
        {
            if (!waits)
            {
                product.setHostValue (host (GAIN), value, ticket);
                return;
            }
            const juce::ScopedLock busy (product.m_paramManager.lock);
            std::thread other ([&] { product.setHostValue (host (GAIN), value, ticket); });
            other.join();
        };

        const auto earlier = product.takeHostValueTicket();
        const auto later = product.takeHostValueTicket();
        give (laterValue, later, row.laterWaits);
        give (earlierValue, earlier, row.earlierWaits);
        EXPECT_EQ (laterValue, host (GAIN).getValue());

        product.runBlock (512);
        EXPECT_EQ (laterValue, param (GAIN).getNormalizedValue());
        EXPECT_EQ (laterValue, host (GAIN).getValue());
    }
}
