// A click on L/R or M/S mirrors the Target curve: each band goes to position 1 - x on the scale
// of the mode the click leaves it in, x being its position before the click. Round trips by the
// two buttons, two clicks on the active mode and an undo of a click give back every value
// exactly (position and dB), and the host hears every value the click moved as an edit.

#include "KVP.h"
#include "LumbraEditor.h"
#include "MessagePump.h"
#include "LumbraParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace
{
void pump() { lumbra_pump::pump (5); }

constexpr int LR = 0, MS = 1;

// Starting values in dB on the starting mode's scale: 0 to infinity (90), and two more low on
// the knob, where 1 - (1 - x) need not be x in float (0.7 dB's is not).
const double START_DB[] = {0.0, 1.6, 6.0, 9.0, 20.0, 90.0, 0.7, 4.1};

struct Value
{
    float normalised;
    double dB;
    bool operator== (const Value& o) const { return normalised == o.normalised && dB == o.dB; }
};

std::ostream& operator<< (std::ostream& s, const Value& v)
{
    return s << juce::String (v.normalised, 9) << " (" << juce::String (v.dB, 9) << " dB)";
}

// The host's messages, by host index (a parameter's id).
struct HostLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        last[index] = value;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begun[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ended[index]; }

    std::map<int, float> last;
    std::map<int, int> begun, ended;
};

// A processor in a channel mode, every Target band active at a value of its own given in dB
// (written as the host writes), the knob at their mean, and its open editor.
struct Opened
{
    std::unique_ptr<LumbraProcessor> processor = std::make_unique<LumbraProcessor>();
    std::unique_ptr<LumbraEditor> editor{dynamic_cast<LumbraEditor*> (processor->createEditor())};

    Opened (int mode, const std::vector<double>& dB)
    {
        manager().setParameterFromHost (KVP.ch_mode, (float)mode);
        for (size_t k = 0; k < KVP.bandTargetValue.size(); ++k)
        {
            manager().setParameterFromHost (KVP.bandTargetActive[k], 1.0f);
            const int band = KVP.bandTargetValue[k];
            manager().setParameterFromHost (band, param (band).logicalToNormalized (dB[k % dB.size()]));
        }
        manager().setParameterFromHost (KVP.target, meanOfTheBands());
        settle();
        holdEnds();
    }
    ~Opened() { editor.reset(); }

    KV_Lumbra_Main_Component& panel() { return editor->getMainComponent(); }
    UberParamManager& manager() { return processor->m_paramManager; }
    Parameter& param (int index) { return *processor->getParamManager()[index]; }
    int mode() { return param (KVP.ch_mode).getValueInt(); }

    void settle()
    {
        for (int i = 0; i < 3; ++i)
        {
            editor->getUiState().checkForUpdates();
            pump();
        }
    }
    // The host's writes hold the curve for a moment, during which the editor leaves the knob
    // be: the hold ends here, as its timer ends it.
    void holdEnds() { panel().m_target_editor.timerCallback(); }
    void click (int mode)
    {
        (mode == MS ? panel().m_ms_button : panel().m_lr_button).triggerClick();
        settle();
    }

    Value valueOf (int index) { return {param (index).getNormalizedValue(), param (index).getLogicalValue()}; }
    std::vector<Value> bands()
    {
        std::vector<Value> v;
        for (const int band : KVP.bandTargetValue)
            v.push_back (valueOf (band));
        return v;
    }
    // The knob's rule: the mean of the active bands' positions.
    float meanOfTheBands()
    {
        float sum = 0.0f;
        for (const int band : KVP.bandTargetValue)
            sum += param (band).getNormalizedValue();
        return sum / (float)KVP.bandTargetValue.size();
    }

    // Each band at 1 - x (x from `before`) on the scale of the mode in force, and the knob at
    // the bands' mean.
    void expectMirrorOf (const std::vector<Value>& before)
    {
        for (size_t k = 0; k < before.size(); ++k)
        {
            const int band = KVP.bandTargetValue[k];
            const float mirrored = 1.0f - before[k].normalised;
            EXPECT_EQ (valueOf (band), (Value{mirrored, param (band).normalizedToLogical (mirrored)})) << "band " << k;
        }
        EXPECT_EQ (param (KVP.target).getNormalizedValue(), meanOfTheBands());
    }
};

const char* nameOf (int mode) { return mode == MS ? "M/S" : "L/R"; }
} // namespace

TEST (LumbraModeClick, RoundTripsByTheModeButtonsGiveEveryTargetValueBackExactly)
{
    const std::vector<double> dB (std::begin (START_DB), std::end (START_DB));
    for (const int start : {LR, MS})
    {
        SCOPED_TRACE (juce::String ("from ") + nameOf (start));
        const int other = 1 - start;
        Opened o (start, dB);
        const auto original = o.bands();
        for (size_t k = 0; k < dB.size(); ++k)
            ASSERT_NEAR (original[k].dB, dB[k], 1.0e-5) << k;
        const auto knob = o.valueOf (KVP.target);

        for (int trip = 1; trip <= 4; ++trip)
        {
            SCOPED_TRACE ("round trip " + juce::String (trip));
            o.click (other);
            ASSERT_EQ (o.mode(), other);
            o.expectMirrorOf (original);

            o.click (start);
            ASSERT_EQ (o.mode(), start);
            const auto back = o.bands();
            for (size_t k = 0; k < dB.size(); ++k)
                EXPECT_EQ (back[k], original[k]) << "band " << k << " from " << dB[k] << " dB";
            EXPECT_EQ (o.valueOf (KVP.target), knob);
        }
    }
}

TEST (LumbraModeClick, TwoClicksOnTheActiveModeCancel)
{
    const std::vector<double> dB (std::begin (START_DB), std::end (START_DB));
    for (const int mode : {LR, MS})
    {
        SCOPED_TRACE (nameOf (mode));
        Opened o (mode, dB);
        const auto original = o.bands();
        const auto knob = o.valueOf (KVP.target);
        for (int pair = 1; pair <= 2; ++pair)
        {
            o.click (mode);
            EXPECT_EQ (o.mode(), mode);
            o.expectMirrorOf (original);
            o.click (mode);
            EXPECT_EQ (o.bands(), original) << "after " << pair * 2 << " clicks";
            EXPECT_EQ (o.valueOf (KVP.target), knob);
        }
    }
}

TEST (LumbraModeClick, OneUndoStepRestoresModeAndCurveExactlyAndTheHostHearsEveryMovedValue)
{
    for (const int start : {LR, MS})
    {
        SCOPED_TRACE (juce::String ("from ") + nameOf (start));
        const int other = 1 - start;

        // Besides the table, a band whose dB a click from M/S leaves where it is: the position
        // whose mirror reads the same dB on the L/R scale. The two scales cross there: 4.8 +
        // 14.8 (x - 0.5) = 3 + 12 (0.75 - x).
        Parameter scales ("v", "V", "dB", 0.0, 90.0, 0.0, 1, "", 0);
        for (const int mode : {LR, MS})
        {
            const auto& scale = LumbraParameters::getTargetScale (mode);
            scales.addScale (scale.values, scale.positions, scale.snaps);
        }
        auto samePlace = [&] (float x)
        {
            scales.selectScale (LR);
            const double dB = scales.normalizedToLogical (1.0f - x);
            scales.selectScale (MS);
            return scales.logicalToNormalized (dB) == x;
        };
        const float crossing = 14.6f / 26.8f;
        float fixed = crossing - 1.0e-4f;
        while (!samePlace (fixed) && fixed < crossing + 1.0e-4f)
            fixed = std::nextafter (fixed, 1.0f);
        ASSERT_TRUE (samePlace (fixed));
        if (start == LR)
            fixed = 1.0f - fixed; // which the click takes there
        Opened o (start, std::vector<double> (std::begin (START_DB), std::end (START_DB)));
        o.manager().setParameterFromHost (KVP.bandTargetValue.back(), fixed);
        o.manager().setParameterFromHost (KVP.target, o.meanOfTheBands());
        o.settle();
        o.holdEnds();
        juce::uint32 now = 1000;
        o.manager().setClock ([&now] { return now; });
        HostLog host;
        o.processor->addListener (&host);
        const auto before = o.bands();

        o.click (other);
        ASSERT_EQ (o.mode(), other);
        o.expectMirrorOf (before);
        const auto after = o.bands();
        const auto knobAfter = o.valueOf (KVP.target);
        o.processor->removeListener (&host);

        // Every band the click moved, as an edit, its last value the one it has.
        for (size_t k = 0; k < after.size(); ++k)
        {
            const int band = KVP.bandTargetValue[k];
            ASSERT_EQ (host.last.count (band), 1u) << k;
            EXPECT_EQ (host.last[band], after[k].normalised) << k;
            EXPECT_GE (host.begun[band], 1) << k;
            EXPECT_EQ (host.begun[band], host.ended[band]) << k;
        }
        EXPECT_EQ (host.last[KVP.target], knobAfter.normalised);

        now += 2000;
        ASSERT_TRUE (o.manager().undo());
        o.settle();
        EXPECT_EQ (o.mode(), start);
        EXPECT_EQ (o.bands(), before);
        EXPECT_FALSE (o.manager().undoInfo.canUndo()) << "one step";

        now += 2000;
        ASSERT_TRUE (o.manager().redo());
        o.settle();
        EXPECT_EQ (o.mode(), other);
        EXPECT_EQ (o.bands(), after);
    }
}
