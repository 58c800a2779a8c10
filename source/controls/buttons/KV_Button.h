#pragma once

#include "KV_Geometry.h"
#include "assets/KV_Asset.h"
#include "assets/KV_Palette.h"

#include <functional>
#include <map>
#include <vector>

/** The look every vector button is given: its button background draws nothing, so only the
    button's own painting shows. One instance is shared by all buttons. */
class TransparentButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
};

/** The kit's multi-state push button. Its state (`value`) is the index of the asset stack it
    shows: an attached KV_Asset cross-fades between its stacks (one per state), or, with an icon
    code set, the button draws the toolbar's bevelled body with a Font Awesome glyph whose colour
    fades between an off and an on colour. The state comes from a parameter value (`setValue`,
    directly, through an on-value, or through a list of values), and `toggleState` cycles it;
    the owner listens to the button as a juce::Button and sends the returned state to its
    parameter. The JUCE toggle state is not the button's state.

    Choices where the behaviour is open:
    - Hold mode (`setHoldType`): a momentary button. While the mouse holds it down it shows
      state 1, otherwise state 0; the press and release repaint it and the paint cross-fades.
    - A button without states (`numStacks` 0, no value list) keeps its state when toggled.

    Costs: a state change starts a 400 ms cross-fade of the asset (its steps repaint the button
    at 60 Hz while they run) or a 300 ms colour fade of the icon at 60 Hz; setting the current
    state again repaints nothing. Hovering repaints nothing (outside hold mode). Message thread
    only. */
class KV_Button : public juce::Button, public KV_Rescale, public KV_HelpProvider, public KV_Asset::Listener
{
public:
    explicit KV_Button (const juce::String& name);
    ~KV_Button() override;

    /** Takes the asset's name, listens to it and takes its stack count as `numStacks`; the
        state and the bounds stay. */
    void setAsset (std::shared_ptr<KV_Asset> newAsset);
    std::shared_ptr<KV_Asset> getAsset() const { return asset; }

    /** Sets the state from a parameter value: rounded (halves to even), then mapped through the
        value list or the on-value. The first state shows at once, later ones fade. A value that
        is no finite number is ignored. */
    void setValue (float v);
    int getValue() const { return value; }

    /** Advances to the next state (see the class notes) and returns it. */
    int toggleState();

    /** Remembers a state above 0 as the one to return to, then goes to state 0. */
    void unPress();

    /** Binds a parameter; `onValue` is the value that means state 1 (-1: the value is the
        state). Clears the value list. */
    void setParamIndex (int paramIndex, int onValue);
    /** Binds a parameter whose values map to states: values[i] gives state i + 1, every other
        value state 0. */
    void setParamIndex (int paramIndex, const std::vector<int>& values);
    int getParamIndex() const { return paramIndex; }

    /** The stack a parameter value selects (the value itself without a value list). */
    int getStackIndexForValue (int v) const;

    /** Fractions of the width and height cut from each side of the clickable area. */
    void setHitTestPadding (float x, float y) { hitPadding = {x, y}; }
    /** The clickable area in the parent's coordinates (the help mode finds controls by it). */
    juce::Rectangle<int> getHitBounds() const;

    /** Places the button directly; from now on scale changes leave its bounds alone. */
    void setModifiedBounds (const juce::Rectangle<int>& r);

    void setToggleStartState (int s) { toggleStartState = s; }
    void setHoldType (bool on);

    void setBypass (bool bypassed, int ms);
    void updateTheme();

    /** Stores the scale and places the button at its asset's core bounds x scale x 0.5 (halves
        to even); only the scale without an asset, nothing once the bounds were set directly. */
    void setScale (float s) override;

    void assetNeedsRepaint (KV_Asset*) override { repaint(); }

    void paint (juce::Graphics& g) override;
    void paintButton (juce::Graphics& g, bool, bool) override { paint (g); }
    void buttonStateChanged() override;
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;

    int getLastOnValue() const { return lastOnValue; }
    int getLastListValue() const { return lastListValue; }
    bool isHoldType() const { return holdType; }
    bool areBoundsModified() const { return boundsModified; }

    /** When set, a right-button press calls it instead of pressing the button. */
    std::function<void()> onRightClick;

    /** The icon's Font Awesome code point; non-zero draws the icon instead of the asset. */
    int iconCode = 0;
    /** Number of states; set by setAsset, or by the owner of an icon button. */
    int numStacks = 0;
    juce::Colour iconOffColour = KV::TOOLBAR_OFF;
    juce::Colour iconOnColour = KV::TOOLBAR_OFF;
    /** The icon colour's position between off (0) and on (1). */
    KV_LinearFade_Timer iconFade;

private:
    void paintIcon (juce::Graphics& g);

    std::shared_ptr<KV_Asset> asset;
    juce::Point<float> hitPadding{0.25f, 0.25f};
    int toggleStartState = 0;
    int value = -1;
    int onValue = -1;
    int lastOnValue = 1;
    int paramIndex = -1;
    std::map<int, int> valueToStack;
    bool useValueList = false;
    int lastListValue = 2;
    bool holdType = false;
    bool holdState = false; // hold mode: the mouse holds the button down
    bool boundsModified = false;
    juce::SharedResourcePointer<TransparentButtonLookAndFeel> transparentLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KV_Button)
};
