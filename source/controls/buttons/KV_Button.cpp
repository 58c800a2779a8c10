/*
 * Holds a state index and shows it either as a stack of the asset or as the colour of an icon
 * glyph. `setValue` is the main path: it maps a parameter value to a state, starts the fade and
 * repaints, and `toggleState` and `unPress` only work out a value and pass it through. Hold mode
 * goes another way: `buttonStateChanged` records the press and `paint` moves the state. A state of
 * -1 means that none has been set yet. The button must be registered as a listener of the asset it
 * currently holds, so swapping or destroying either one goes through `removeListener`.
 */
#include "buttons/KV_Button.h"

#include "FontManager.h"
#include "toolbar/BevelledBody.h"

#include <cmath>

namespace
{
constexpr float STATE_FADE_MS = 400.0f;
constexpr float ICON_FADE_MS = 300.0f;
constexpr int ICON_FADE_HZ = 60;
} // namespace

KV_Button::KV_Button (const juce::String& name) : juce::Button (name)
{
    setWantsKeyboardFocus (false);
    setClickingTogglesState (true);
    setTriggeredOnMouseDown (true);
    // Hovering alone costs no repaint; `setHoldType` switches this on because a momentary button
    // must follow the mouse.
    setRepaintsOnMouseActivity (false);
    setBufferedToImage (false);
    setInterceptsMouseClicks (true, false);
    setLookAndFeel (&transparentLook.get());
    iconFade.onStep = [this] (float) { repaint(); };
}

KV_Button::~KV_Button()
{
    // The fade's step callback captures `this`, so it is stopped before teardown begins.
    iconFade.stopTimedFade();
    if (asset != nullptr)
        asset->removeListener (this);
    // JUCE requires that no component still uses a look when it is deleted, and the shared look
    // may go with this button.
    setLookAndFeel (nullptr);
}

void KV_Button::setAsset (std::shared_ptr<KV_Asset> newAsset)
{
    // Null does not detach: the present asset, its name and its stack count stay.
    if (newAsset == nullptr)
        return;
    setName (newAsset->getName());
    if (asset != nullptr)
        asset->removeListener (this);
    asset = std::move (newAsset);
    numStacks = asset->getNumStacks();
    asset->addListener (this);
}

void KV_Button::setValue (float v)
{
    // NaN and infinity have no integer to round to.
    if (!std::isfinite (v))
        return;

    const auto r = kv::roundHalfEven (v);
    int s = r;
    if (useValueList)
    {
        // With the list {4, 7, 9}, value 7 gives state 2 and value 5 gives state 0. Only a change
        // to a state above 0 updates `lastListValue`, so switching off keeps the value that
        // `toggleState` returns to.
        const auto found = valueToStack.find (r);
        s = found != valueToStack.end() ? found->second : 0;
        if (s > 0 && s != value)
            lastListValue = r;
    }
    else if (onValue != -1)
    {
        // With an on-value of 3, a 3 gives state 1 and a 2 gives state 0.
        s = r == onValue ? 1 : 0;
    }

    // Leaving here keeps a running fade from restarting when the host sends the same value again.
    if (s == value)
        return;

    if (asset != nullptr)
    {
        if (value == -1)
            asset->setStack (s, true);
        else
            asset->crossFadeToStack (s, STATE_FADE_MS);
    }

    // All states above 0 share the on colour, so going from state 1 to 2 keeps the same fade
    // target.
    if (iconCode != 0 && value >= 0)
        iconFade.retargetTimedFade (s > 0 ? 1.0f : 0.0f, ICON_FADE_MS, 0.0f, ICON_FADE_HZ);

    // Stored last, because the tests above need the previous state.
    value = s;
    repaint();
}

int KV_Button::toggleState()
{
    // With a list, cycling follows the parameter values in ascending order, not the state numbers.
    // For {4, 7, 9} the 7 leads to 9, and 9 wraps round to 4. From state 0 it returns to the last
    // value that was on, which is the front of the list until another has been.
    if (useValueList && !valueToStack.empty())
    {
        // Keys in ascending order: the map keeps them sorted.
        const auto first = valueToStack.begin()->first;
        if (value == 0)
        {
            setValue ((float)(valueToStack.count (lastListValue) > 0 ? lastListValue : first));
            return value;
        }

        auto key = valueToStack.begin();
        while (key != valueToStack.end() && key->second != value)
            ++key;
        // `std::next` must not be applied to the end iterator, which the search yields when no key
        // has the current state.
        const auto next = key == valueToStack.end() ? key : std::next (key);
        if (key == valueToStack.end() || key->first == -1 || next == valueToStack.end())
            setValue ((float)first);
        else
            setValue ((float)next->first);
        return value;
    }

    // A button without states has nothing to cycle through.
    if (numStacks <= 0)
        return value;

    // With a start state above 0, a switched-off button returns to the state that `unPress`
    // remembered, or 1 if there is none.
    if (value == 0 && toggleStartState > 0)
    {
        setValue ((float)lastOnValue);
        return value;
    }

    // With three stacks, state 2 wraps to 0, and a start state of 1 then lifts that to 1, so
    // cycling skips the off state. Adding `numStacks` before the second modulo keeps the result
    // from going negative: -3 becomes -2, then 1.
    const auto next = ((value + 1) % numStacks + numStacks) % numStacks;
    setValue ((float)juce::jmax (next, toggleStartState));
    return value;
}

void KV_Button::unPress()
{
    if (value > 0)
        lastOnValue = value;
    setValue (0.0f);
    // Repaints even when `setValue` returned early because the state was already 0.
    repaint();
}

void KV_Button::setParamIndex (int index, int newOnValue)
{
    paramIndex = index;
    onValue = newOnValue;
    // Clearing the flag is enough: the map may stay filled but is not consulted. The shown state
    // changes only with the next `setValue`.
    useValueList = false;
}

void KV_Button::setParamIndex (int index, const std::vector<int>& values)
{
    paramIndex = index;
    useValueList = true;
    valueToStack.clear();
    // A value listed twice takes its later position: {4, 4} maps 4 to state 2.
    for (size_t i = 0; i < values.size(); ++i)
        valueToStack[values[i]] = (int)i + 1;
    if (!values.empty())
        lastListValue = values.front();
}

int KV_Button::getStackIndexForValue (int v) const
{
    if (!useValueList)
        return v;
    if (valueToStack.empty())
        return 0;
    const auto found = valueToStack.find (v);
    // An unlisted value comes back unchanged here, whereas `setValue` turns it into state 0.
    return found != valueToStack.end() ? found->second : v;
}

juce::Rectangle<int> KV_Button::getHitBounds() const
{
    // Uses the same truncated padding as `hitTest`, so keep the two in step. A 100 x 40 button
    // with padding 0.25 loses 25 and 10 pixels per side, leaving 50 x 20; padding above one half
    // gives an empty size, not a negative one.
    const auto dx = (int)((float)getWidth() * hitPadding.x);
    const auto dy = (int)((float)getHeight() * hitPadding.y);
    const auto b = getBounds();
    return {b.getX() + dx, b.getY() + dy, juce::jmax (0, b.getWidth() - 2 * dx),
            juce::jmax (0, b.getHeight() - 2 * dy)};
}

void KV_Button::setModifiedBounds (const juce::Rectangle<int>& r)
{
    // Nothing resets this flag, so `setScale` returns early from now on and `scale` keeps its last
    // value.
    boundsModified = true;
    setBounds (r);
    if (asset != nullptr)
        asset->setModifiedBounds (r.toFloat(), true);
}

void KV_Button::setHoldType (bool on)
{
    holdType = on;
    if (on)
        setRepaintsOnMouseActivity (true);
}

void KV_Button::setBypass (bool bypassed, int ms)
{
    if (asset != nullptr)
        asset->setBypass (bypassed, ms);
}

void KV_Button::updateTheme()
{
    if (asset != nullptr)
        asset->updateTheme();
}

void KV_Button::setScale (float s)
{
    if (boundsModified)
        return;
    scale = s;
    if (asset == nullptr)
        return;
    // The asset takes the scale first, because the bounds below are computed from the asset's own
    // `scale`.
    asset->setScale (s);
    setBounds (kv::toPixelsHalfEven (asset->coreBounds, asset->scale));
}

void KV_Button::buttonStateChanged()
{
    if (holdType)
        holdState = getState() == juce::Button::buttonDown;
}

void KV_Button::mouseDown (const juce::MouseEvent& e)
{
    // The base class never sees this press, so it causes no click and no down state. Without a
    // handler a right press acts like a left one.
    if (e.mods.isRightButtonDown() && onRightClick)
    {
        onRightClick();
        return;
    }
    juce::Button::mouseDown (e);
}

bool KV_Button::hitTest (int x, int y)
{
    const auto w = getWidth();
    const auto h = getHeight();
    if (w <= 0 || h <= 0)
        return false;
    const auto dx = (int)((float)w * hitPadding.x);
    const auto dy = (int)((float)h * hitPadding.y);
    return x >= dx && x < w - dx && y >= dy && y < h - dy;
}

void KV_Button::paint (juce::Graphics& g)
{
    if (iconCode != 0)
    {
        paintIcon (g);
        return;
    }
    if (asset == nullptr)
        return;

    auto& look = getLookAndFeel();
    look.drawButtonBackground (g, *this, look.findColour (juce::TextButton::buttonColourId), isOver(), isDown());
    asset->paint (g);

    // This pass has already drawn the old stack; the fade started here brings the repaints that
    // show the new one. `value` is written directly, without the list or on-value mapping.
    if (holdType && (int)holdState != value)
    {
        asset->crossFadeToStack ((int)holdState, STATE_FADE_MS);
        value = (int)holdState;
    }
}

void KV_Button::paintIcon (juce::Graphics& g)
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    const auto k = kv::scaleOrOne (scale);

    looks::drawBevelledBody (g, {0.0f, 0.0f, w, h}, isDown(), isEnabled(),
                             findColour (juce::TextButton::buttonColourId), 3.0f * k);

    g.setFont (FontManager::getIconFont (h * 0.63f));
    // The margin is a 22nd of the height, rounded, but at least 1 pixel: a height of 44 gives 2
    // and a height of 10 gives 1.
    const auto m = juce::jmax (1, (int)(h / 22.0f + 0.5f));
    const auto icon = juce::String::charToString ((juce::juce_wchar)iconCode);
    const juce::Rectangle<int> area (m, m, getWidth() - 2 * m, getHeight() - 2 * m);

    // Only an icon that is off, not hovered and not pressed gets the faint shadow, one pixel down
    // and to the right.
    if (value <= 0 && !isDown() && !isOver())
    {
        g.setColour (juce::Colours::black.withAlpha (0.15f));
        g.drawFittedText (icon, area.translated (1, 1), juce::Justification::centred, 2, 0.0f);
    }

    g.setColour (iconOffColour.interpolatedWith (iconOnColour, iconFade.getValue()));
    g.drawFittedText (icon, area, juce::Justification::centred, 2, 0.0f);
}
