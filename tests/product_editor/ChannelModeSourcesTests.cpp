// Whatever changes the channel mode (a host write, a program, a state, a paste, an undo, a click
// on a mode button) and whether the editor is open or closed, the Target values (the knob and
// the eight bands) read on the new mode's scale and keep the dB their source gives them; only
// the click mirrors the curve, each band from position x to 1 - x on the new scale. The same
// change leaves the same values with the editor open and with it closed.

#include "KVP.h"
#include "LumbraEditor.h"
#include "MessagePump.h"
#include "LumbraParameters.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
void pump() { lumbra_pump::pump (20); }

// "Default" is an M/S program, "Default L-R" an L/R one.
int programWithMode (LumbraProcessor& p, int mode)
{
    for (int i = 0; i < p.getNumPrograms(); ++i)
        if (p.getProgramName (i) == (mode == 1 ? "Default" : "Default L-R"))
            return i;
    ADD_FAILURE() << "no program for mode " << mode;
    return 0;
}

// The dB of the knob and the bands that a state holds apart from the program's.
const double OWN_DB[] = {2.0, 5.0, 1.5, 8.5, 12.0, 3.0, 0.0, 30.0, 7.0};

void setOwnValues (LumbraProcessor& p, double offset)
{
    const auto& ids = LumbraParameters::getModeScaledIds();
    for (size_t i = 0; i < ids.size(); ++i)
        p.getParamManager()[ids[i]]->setLogicalValue (OWN_DB[i] + offset, true);
}

struct Values
{
    std::vector<float> normalised;
    std::vector<double> logical;
    bool operator== (const Values& o) const { return normalised == o.normalised && logical == o.logical; }
};

Values valuesOf (LumbraProcessor& p)
{
    Values v;
    for (int i = 0; i < KVP.numParameters; ++i)
    {
        v.normalised.push_back (p.getParamManager()[i]->getNormalizedValue());
        v.logical.push_back (p.getParamManager()[i]->getLogicalValue());
    }
    return v;
}

std::vector<float> positions (LumbraProcessor& p)
{
    std::vector<float> v;
    for (const int id : LumbraParameters::getModeScaledIds())
        v.push_back (p.getParamManager()[id]->getNormalizedValue());
    return v;
}

std::vector<double> decibels (LumbraProcessor& p)
{
    std::vector<double> v;
    for (const int id : LumbraParameters::getModeScaledIds())
        v.push_back (p.getParamManager()[id]->getLogicalValue());
    return v;
}

enum class Source
{
    hostWrite,
    program,
    state,
    paste,
    undo,
    click
};

const char* nameOf (Source s)
{
    switch (s)
    {
        case Source::hostWrite:
            return "host write";
        case Source::program:
            return "program";
        case Source::state:
            return "state";
        case Source::paste:
            return "paste";
        case Source::undo:
            return "undo";
        case Source::click:
            return "click";
    }
    return "";
}
} // namespace

TEST (ChannelModeSources, TheTargetValuesReadOnTheNewModesScaleFromEverySourceEditorOpenOrClosed)
{
    for (const int start : {0, 1})
    {
        const int mode = 1 - start;
        const float modeNormalised = (float)mode;
        for (const auto source :
             {Source::hostWrite, Source::program, Source::state, Source::paste, Source::undo, Source::click})
        {
            SCOPED_TRACE (juce::String (nameOf (source)) + " to " + (mode == 1 ? "M/S" : "L/R"));
            std::vector<Values> results;
            for (const bool open : {false, true})
            {
                if (source == Source::click && !open)
                    continue; // a click needs the editor
                SCOPED_TRACE (open ? "editor open" : "editor closed");

                LumbraProcessor p;
                juce::uint32 now = 1000; // the undo clock: edits a second apart are steps of their own
                p.m_paramManager.setClock ([&now] { return now; });
                p.setCurrentProgram (programWithMode (p, start));
                setOwnValues (p, 0.0);
                ASSERT_EQ (p.getParamManager()[KVP.ch_mode]->getValueInt(), start);

                // What a state, a paste or a program brings: the other mode, values of its own.
                LumbraProcessor donor;
                donor.setCurrentProgram (programWithMode (donor, mode));
                setOwnValues (donor, 0.5);
                juce::MemoryBlock state;
                donor.getStateInformation (state);
                const auto pasted = donor.m_paramManager.getCopyText ("Lumbra");

                std::unique_ptr<LumbraEditor> editor;
                auto settle = [&]
                {
                    for (int i = 0; i < 4 && editor != nullptr; ++i)
                    {
                        editor->getUiState().checkForUpdates();
                        pump();
                    }
                };
                if (open)
                    editor.reset (dynamic_cast<LumbraEditor*> (p.createEditor()));
                settle();

                const auto before = decibels (p);
                const auto positionsBefore = positions (p);
                Values beforeEdit;
                switch (source)
                {
                    case Source::hostWrite:
                        p.getParameters()[KVP.ch_mode]->setValue (modeNormalised);
                        break;
                    case Source::program:
                        p.setCurrentProgram (programWithMode (p, mode));
                        break;
                    case Source::state:
                        p.setStateInformation (state.getData(), (int)state.getSize());
                        break;
                    case Source::paste:
                        ASSERT_TRUE (p.m_paramManager.setStateFromPasteText (pasted, "Lumbra", true));
                        break;
                    case Source::undo:
                        // An edit to the new mode, one back, and the undo of the latter.
                        p.setParameterNotifyingHost (KVP.ch_mode, modeNormalised);
                        settle();
                        beforeEdit = valuesOf (p);
                        now += 2000;
                        p.setParameterNotifyingHost (KVP.ch_mode, (float)start);
                        settle();
                        ASSERT_TRUE (p.m_paramManager.undo());
                        break;
                    case Source::click:
                        (mode == 1 ? editor->getMainComponent().m_ms_button : editor->getMainComponent().m_lr_button)
                            .triggerClick();
                        pump();
                        break;
                }
                settle();

                // The new mode's scale on all nine, their values on it: the dB a source gives at its
                // position, or, for the positions a click sets, the dB they read.
                ASSERT_EQ (p.getParamManager()[KVP.ch_mode]->getValueInt(), mode);
                for (const int id : LumbraParameters::getModeScaledIds())
                {
                    const auto& q = *p.getParamManager()[id];
                    EXPECT_EQ (q.normalizedToText (0.75f), mode == 1 ? "8.5" : "9.0") << id;
                    EXPECT_EQ (q.getNumSnapValues(), mode == 1 ? 18 : 11) << id;
                    if (source == Source::click)
                        EXPECT_EQ (q.getLogicalValue(), q.normalizedToLogical (q.getNormalizedValue())) << id;
                    else
                        EXPECT_EQ (q.getNormalizedValue(), q.logicalToNormalized (q.getLogicalValue())) << id;
                }

                // The dB their source gives them.
                const auto after = decibels (p);
                switch (source)
                {
                    case Source::hostWrite:
                        EXPECT_EQ (after, before);
                        break;
                    case Source::program:
                    case Source::state:
                    case Source::paste:
                    {
                        LumbraProcessor expected;
                        expected.setCurrentProgram (programWithMode (expected, mode));
                        if (source != Source::program)
                            setOwnValues (expected, 0.5);
                        for (size_t i = 0; i < after.size(); ++i)
                            EXPECT_NEAR (after[i], decibels (expected)[i], 1.0e-9) << i;
                        break;
                    }
                    case Source::undo:
                        EXPECT_TRUE (valuesOf (p) == beforeEdit) << "exactly as before the edit undone";
                        break;
                    case Source::click:
                    {
                        // Position x before the click to 1 - x on the new mode's scale.
                        const auto mirrored = positions (p);
                        for (size_t k = 0; k < KVP.bandTargetValue.size(); ++k)
                        {
                            EXPECT_EQ (mirrored[k + 1], 1.0f - positionsBefore[k + 1]) << k;
                            EXPECT_EQ (after[k + 1], p.getParamManager()[KVP.bandTargetValue[k]]->normalizedToLogical (
                                                         mirrored[k + 1]))
                                << k;
                        }
                        break;
                    }
                }
                results.push_back (valuesOf (p));
                editor.reset();
            }
            if (results.size() == 2)
            {
                EXPECT_TRUE (results[0] == results[1]) << "the same values with the editor open and closed";
            }
        }
    }
}

TEST (ChannelModeSources, ASnapListStoredForATargetValueIsItsListInTheModeInForce)
{
    // Lists are stored after the processor was made (another instance or the user wrote the file),
    // each round lists of its own; a host write then sets the mode, with the editor open or opened
    // afterwards. A list stored for a Target value replaces the mode's own, read on the mode's
    // scale (":0:20:4S" is four equal knob steps up to 20 dB on that scale); one without an entry
    // keeps the mode's list.
    auto text = [] (const juce::Array<double>& list)
    {
        juce::StringArray items;
        for (const double v : list)
            items.add (juce::String (v, 6));
        return items.joinIntoString (",");
    };
    int round = 0;
    for (const int mode : {0, 1})
        for (const bool openBefore : {true, false})
        {
            SCOPED_TRACE (juce::String (mode == 1 ? "M/S" : "L/R") + (openBefore ? ", editor open" : ", editor after"));
            ++round;
            const juce::String stored[] = {"0," + juce::String (4 + round) + ",10,90",
                                           ":0:20:" + juce::String (2 + round) + "S"};
            LumbraProcessor p;
            p.setCurrentProgram (programWithMode (p, 1 - mode));
            std::unique_ptr<LumbraEditor> editor;
            auto openAndSettle = [&]
            {
                if (editor == nullptr)
                    editor.reset (dynamic_cast<LumbraEditor*> (p.createEditor()));
                for (int i = 0; i < 4; ++i)
                {
                    editor->getUiState().checkForUpdates();
                    pump();
                }
            };
            if (openBefore)
                openAndSettle();

            p.m_paramManager.setConfigValue ("snap", "target", stored[0]);
            p.m_paramManager.setConfigValue ("snap", "bandTargetValue_3", stored[1]);
            p.getParameters()[KVP.ch_mode]->setValue ((float)mode);
            openAndSettle();

            const auto& scale = LumbraParameters::getTargetScale (mode);
            auto listOnTheScale = [&] (const juce::String& snaps)
            {
                Parameter reference ("v", "V", "dB", 0.0, 90.0, 0.0, 1, "", 0);
                reference.addScale (scale.values, scale.positions, snaps);
                return text (reference.getSnapValueList());
            };
            const auto& pm = p.getParamManager();
            EXPECT_EQ (text (pm[KVP.target]->getSnapValueList()), listOnTheScale (stored[0]));
            EXPECT_EQ (text (pm[KVP.bandTargetValue[2]]->getSnapValueList()), listOnTheScale (stored[1]));
            EXPECT_EQ (text (pm[KVP.bandTargetValue[0]]->getSnapValueList()), listOnTheScale (scale.snaps));
            editor.reset();
        }
}

TEST (ChannelModeSources, TheTargetReadoutShowsTheModeInForceAfterEverySource)
{
    // Each source changes the mode while the Target knob keeps its position (where that can
    // be): the knob's value box then reads the new mode's dB at that position. "Vinyl Step 2
    // M-S" has the knob at 0.5 (4.8 dB in M/S, 6.0 dB in L/R); "Vinyl Step 1 L-R" at 1.5 dB in
    // L/R, a position that reads 1.1 dB in M/S.
    struct Case
    {
        const char* source;
        const char* expected;
    };
    const Case cases[] = {{"click", "6.0 dB"}, {"undo", "4.8 dB"},  {"A/B", "6.0 dB"},       {"program", "1.5 dB"},
                          {"state", "1.5 dB"}, {"paste", "1.5 dB"}, {"host write", "4.8 dB"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        const juce::String source (c.source);
        LumbraProcessor p;
        auto programNamed = [&p] (const juce::String& name)
        {
            for (int i = 0; i < p.getNumPrograms(); ++i)
                if (p.getProgramName (i) == name)
                    return i;
            ADD_FAILURE() << name;
            return 0;
        };
        p.setCurrentProgram (programNamed ("Vinyl Step 2 M-S"));

        LumbraProcessor donor;
        donor.setCurrentProgram (programNamed ("Vinyl Step 1 L-R"));
        const float donorPosition = donor.getParamManager()[KVP.target]->getNormalizedValue();
        juce::MemoryBlock state;
        donor.getStateInformation (state);
        const auto pasted = donor.m_paramManager.getCopyText ("Lumbra");

        std::unique_ptr<LumbraEditor> editor;
        auto settle = [&]
        {
            for (int i = 0; i < 4; ++i)
            {
                editor->getUiState().checkForUpdates();
                pump();
            }
        };
        auto open = [&]
        {
            editor.reset (dynamic_cast<LumbraEditor*> (p.createEditor()));
            settle();
        };
        auto clickLR = [&]
        {
            editor->getMainComponent().m_lr_button.triggerClick();
            pump();
            settle();
        };

        // What stands before the change, shown by a freshly opened editor.
        if (source == "undo")
        {
            // A click on L/R (the knob stays at 0.5), undone below.
            open();
            clickLR();
        }
        else if (source == "A/B")
        {
            // B: the same preset in L/R with the knob at 0.5 (6.0 dB); A shown.
            p.m_paramManager.copyABFromUI();
            p.m_paramManager.setBFromUI();
            p.setParameterNotifyingHost (KVP.ch_mode, 0.0f);
            p.setParameterNotifyingHost (KVP.target, 0.5f);
            p.m_paramManager.setAFromUI();
        }
        else if (source == "program" || source == "state" || source == "paste")
        {
            p.getParameters()[KVP.target]->setValue (donorPosition);
        }
        open();
        auto& knob = editor->getMainComponent().m_target_knob;
        const float before = knob.getValue();
        const int modeBefore = p.getParamManager()[KVP.ch_mode]->getValueInt();

        if (source == "click")
            clickLR();
        else if (source == "undo")
            ASSERT_TRUE (p.m_paramManager.undo());
        else if (source == "A/B")
            p.m_paramManager.setBFromUI();
        else if (source == "program")
            p.setCurrentProgram (programNamed ("Vinyl Step 1 L-R"));
        else if (source == "state")
            p.setStateInformation (state.getData(), (int)state.getSize());
        else if (source == "paste")
            ASSERT_TRUE (p.m_paramManager.setStateFromPasteText (pasted, "Lumbra", true));
        else
            p.getParameters()[KVP.ch_mode]->setValue (0.0f);
        settle();

        EXPECT_NE (p.getParamManager()[KVP.ch_mode]->getValueInt(), modeBefore);
        if (source != "host write")
        {
            EXPECT_EQ (knob.getValue(), before) << "the knob keeps its position";
        }
        ASSERT_NE (knob.findTextBoxLabel (1), nullptr);
        EXPECT_EQ (knob.findTextBoxLabel (1)->getText(), c.expected);
        EXPECT_EQ (p.getParamManager()[KVP.target]->getValueTextLabel(), c.expected);
        editor.reset();
    }
}
