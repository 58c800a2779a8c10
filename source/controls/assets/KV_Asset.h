#pragma once

#include "assets/KV_AssetStack.h"

/** A themable vector graphic with several visual states (a knob, a multi-state button face, a
    curve handle): each state is a KV_AssetStack, painted in index order. The asset shows one
    state or cross-fades between states, fades as a whole, turns its rotating layers to a knob
    angle, recolours itself when the theme changes and dims its layers under bypass.

    Assets are shared (std::shared_ptr) between the asset cache and the controls that show them;
    controls listen to the asset and decide what to repaint when told. A control that listens
    must remove itself before it dies. The asset is usually painted by its control rather than
    placed as a child component.

    Costs: painting walks every stack and layer; SVG layers composite cached renderings (see
    KV_AssetLayer). Every fade step (asset, stack or layer, 60 Hz) calls assetNeedsRepaint on
    each listener. updateTheme re-parses every layer. Message thread only. */
class KV_Asset : public juce::Component, public KV_Geometry, public KV_AssetStack::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void assetNeedsRepaint (KV_Asset* asset) = 0;
    };

    /** Names the asset and its fade; scale 1.0. */
    explicit KV_Asset (const juce::String& name);
    ~KV_Asset() override;

    /** Listens to the stack and appends it; the stack takes the asset's scale and drawing
        rectangle. When the core bounds are still empty and the first
        stack has a layer, they become (0, 0) and the natural size of that layer, which places
        the asset. Then shows state 0 alone. */
    void addAssetStack (std::unique_ptr<KV_AssetStack> stack);

    int getNumStacks() const { return (int)stacks.size(); }
    /** Stack i, or null outside the stacks. */
    KV_AssetStack* getStack (int i) const;
    /** The number of layers of stack i; 0 outside the stacks. */
    int getNumLayers (int i) const;

    /** The natural width (height) of stack i's first layer in pixels at the current scale;
        0 outside the stacks or for a stack without layers. */
    float getWidth (int i) const { return getSize (i).x; }
    float getHeight (int i) const { return getSize (i).y; }
    using juce::Component::getHeight;
    using juce::Component::getWidth;

    /** Shows stack i at once at alpha 1; with `exclusive` every other stack at once at 0. An
        index outside the stacks shows none. Repaints the asset; tells no listener. */
    void setStack (int i, bool exclusive);
    /** Fades stack i to 1 and every other stack to 0 over `ms`, each from where it stands. */
    void crossFadeToStack (int i, float ms);

    /** Fades the whole asset from the fade's current value to `target` over `ms`; ignored when
        `target` is the target of the previous call. A new asset's fade starts at 0. */
    void fadeToAlpha (float target, float ms);
    /** Stops the fade and sets alpha at once (targetAlpha stays); tells the listeners. */
    void setAlphaDirect (float a);
    float getAlpha() const { return alpha; }
    float getTargetAlpha() const { return targetAlpha; }
    KV_LinearFade_Timer& getFade() { return fade; }

    /** Fades every layer to its bypass alpha (or back to 1) over `ms`; nothing when the bypass
        look does not change. */
    void setBypass (bool bypass, int ms);
    bool isBypassed() const { return bypassed; }

    /** Rebuilds every layer with the current theme colours, then tells the listeners once. */
    void updateTheme();

    void setRectanglePlacement (juce::RectanglePlacement p);
    void setPathLineWidth (float w);
    /** Turns the rotating layers (knob artwork) to `degrees`. */
    void setAngle (float degrees);

    /** Stores the scale, re-places the asset when its core bounds are set, and passes the scale
        to every stack. */
    void setScale (float s) override;
    /** Bounds = core bounds x scale x 0.5, rounded; the stacks get the unrounded size. */
    void updateBounds() override;
    /** Every stack draws into (0, 0, r.width, r.height) with `local`, else into r. The
        component is not moved. */
    void setModifiedBounds (juce::Rectangle<float> r, bool local) override;

    /** Paints every stack in index order at the asset's alpha. */
    void paint (juce::Graphics& g) override;

    void stackNeedsRepaint (KV_AssetStack* stack) override;

    /** Deletes all stacks. */
    void reset();

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

private:
    juce::Point<float> getSize (int i) const;
    void notifyListeners();

    std::vector<std::unique_ptr<KV_AssetStack>> stacks;
    float alpha = 1.0f;
    float targetAlpha = 1.0f;
    KV_LinearFade_Timer fade;
    bool bypassed = false;
    juce::Rectangle<float> stackArea; // the rectangle last given to the stacks
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KV_Asset)
};
