#pragma once

// A small product on the processor base: a gain, a mode, two meta parameters, the host's
// bypass, an inverted one that the host may not automate, a band parameter with two static
// bands and fillers up to 24 parameters; a bank of 6 presets (the last 3 user slots); a gain
// stage as its algorithm. It records every id its handler receives, without allocating.

#include "BooleanParameter.h"
#include "DiscreteParameter.h"
#include "FrequencyParameter.h"
#include "QuorvaneLabsProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace test_product
{
enum Index
{
    GAIN = 0, // -24..24 dB, 1 decimal
    MODE,     // "A|B|C"
    META,     // meta parameter
    BYPASS,   // the host's bypass (by default)
    INVERTED, // inverted, not automatable
    FREQ1,    // static band 0 of the band parameter "freq" (k = 0)
    FREQ2,    // static band 1
    FILLER,   // first of the plain 0..1 parameters "p7", "p8", ...
    META2 = 23,
    NUM_PARAMS
};

constexpr int NUM_PRESETS = 6;
constexpr int NUM_USER = 3;
constexpr int FIRST_USER = NUM_PRESETS - NUM_USER;

// The id of dynamic band `band` (counting the two static ones) of the band parameter.
constexpr int freqId (int band) { return 10000 + band * 100; }

inline const char* factoryDocument()
{
    return "<presets>"
           "<preset _Name_=\"Default\"><QuorvaneLabs gain=\"0.0\" mode=\"A\" meta=\"0.1\" meta2=\"0.1\"/></preset>"
           "<preset _Name_=\"Loud\"><QuorvaneLabs gain=\"6.0\" mode=\"B\" meta=\"0.5\" meta2=\"0.1\"/></preset>"
           "<preset _Name_=\"Quiet\"><QuorvaneLabs gain=\"-6.0\" mode=\"C\" meta=\"0.9\" meta2=\"0.1\"/></preset>"
           "</presets>";
}

// A parameter that runs `beforeSet`, while it is given, as a value is about to be set on it, so
// that a test can stop the thread that sets it there, or see what the others hold by then.
template <typename Base>
class Hooked : public Base
{
public:
    using Base::Base;

    void setNormalizedValue (float value, bool force, unsigned int mask) override
    {
        if (beforeSet != nullptr)
            beforeSet();
        Base::setNormalizedValue (value, force, mask);
    }

    std::function<void()> beforeSet;
};

using GainParameter = Hooked<Parameter>;
using ModeParameter = Hooked<DiscreteParameter>;

// bypassFlagged: the indices whose parameters carry the host-bypass flag.
inline ParamManager* makeParams (const std::vector<int>& bypassFlagged)
{
    auto flags = [&] (int index, unsigned int base)
    {
        for (int i : bypassFlagged)
            if (i == index)
                return base | PARAM_HOST_BYPASS;
        return base;
    };

    auto* pm = new ParamManager (NUM_PARAMS, NUM_PRESETS, NUM_USER);
    pm->addParameter (GAIN, new GainParameter ("gain", "Gain", "dB", -24.0, 24.0, 0.0, 1, "", flags (GAIN, 0)));
    pm->addParameter (MODE, new ModeParameter ("mode", "Mode", "", 0, 2, 0, "A|B|C", flags (MODE, 0)));
    pm->addParameter (META, new Parameter ("meta", "Meta", "", 0.0, 1.0, 0.0, 2, "", flags (META, PARAM_META)));
    pm->addParameter (BYPASS, new BooleanParameter ("bypass", "Bypass", "", false, "Off|On", flags (BYPASS, 0)));
    pm->addParameter (INVERTED, new Parameter ("inv", "Inverted", "%", 0.0, 100.0, 50.0, 0, "",
                                               flags (INVERTED, PARAM_INVERTED | PARAM_NOT_AUTOMATABLE)));
    for (int i = FILLER; i < META2; ++i)
        pm->addParameter (
            i, new Parameter ("p" + juce::String (i), "P" + juce::String (i), "", 0.0, 1.0, 0.0, 2, "", flags (i, 0)));
    pm->addParameter (META2, new Parameter ("meta2", "Meta 2", "", 0.0, 1.0, 0.0, 2, "", flags (META2, PARAM_META)));
    pm->registerBandsParameterAndParameter (
        0,
        new BandsParamList::Param (new FrequencyParameter ("freq", "Freq", 20.0, 20000.0, 1000.0, 0, "", 0), 0,
                                   {FREQ1, FREQ2}),
        {}, {});
    pm->commit();
    EXPECT_TRUE (pm->setFactoryDefaults (juce::String (factoryDocument())));
    return pm;
}

class TestProduct : public QuorvaneLabsAudioProcessor
{
public:
    explicit TestProduct (const std::vector<int>& bypassFlagged = {BYPASS})
        : QuorvaneLabsAudioProcessor (makeParams (bypassFlagged), 0, 0, {}, stereoBuses(), {})
    {
    }

    static BusesProperties stereoBuses()
    {
        return BusesProperties()
            .withInput ("Input", juce::AudioChannelSet::stereo(), true)
            .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
    }

    using QuorvaneLabsAudioProcessor::processBlock;

    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&, bool bypassed) override
    {
        process (buffer, bypassed);
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&, bool bypassed) override
    {
        process (buffer, bypassed);
    }

    void processParameterChange (int id) override
    {
        if (numDispatched < (int)dispatched.size())
            dispatched[(size_t)numDispatched++] = id;
        if (id == GAIN)
            gain = juce::Decibels::decibelsToGain (getParamManager()[GAIN]->getValue());
        if (onChange)
            onChange (id);
    }

    std::vector<int> takeDispatched()
    {
        std::vector<int> ids (dispatched.begin(), dispatched.begin() + numDispatched);
        numDispatched = 0;
        return ids;
    }

    // Runs one block as the wrapper does, under the callback lock.
    template <typename Sample>
    void runBlock (juce::AudioBuffer<Sample>& buffer)
    {
        const juce::ScopedLock sl (getCallbackLock());
        juce::MidiBuffer midi;
        processBlock (buffer, midi);
    }

    void runBlock (int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();
        runBlock (buffer);
    }

    // Prepared as a host does, then every pending change dispatched and forgotten.
    void prepareAndSettle (int blockSize, double rate = 44100.0)
    {
        setRateAndBufferSizeDetails (rate, blockSize);
        prepareToPlay (rate, blockSize);
        processAllParametersChange();
        takeDispatched();
    }

    std::array<int, 1024> dispatched{};
    int numDispatched = 0;
    double gain = 1.0;
    bool lastBypassed = false;
    std::function<void (int)> onChange;

private:
    template <typename Sample>
    void process (juce::AudioBuffer<Sample>& buffer, bool bypassed)
    {
        processParametersChange (true);
        lastBypassed = bypassed;
        if (!bypassed)
            buffer.applyGain ((Sample)gain);
    }
};

// What the host hears through an AudioProcessorListener.
class RecordingListener : public juce::AudioProcessorListener
{
public:
    enum Kind
    {
        BEGIN,
        VALUE,
        END
    };

    struct Event
    {
        Kind kind;
        int index;
        float value;

        bool operator== (const Event& o) const { return kind == o.kind && index == o.index && value == o.value; }
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.push_back ({VALUE, index, value});
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ({BEGIN, index, 0.0f});
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ({END, index, 0.0f});
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        changes.push_back (details);
    }

    std::vector<Event> events;
    std::vector<ChangeDetails> changes;
};

inline void PrintTo (const RecordingListener::Event& e, std::ostream* os)
{
    static const char* kinds[] = {"begin", "value", "end"};
    *os << kinds[e.kind] << "(" << e.index << ", " << e.value << ")";
}
} // namespace test_product
