#pragma once

#include "assets/KV_AssetLayer.h"

/** One visual state of a KV_Asset: layers painted bottom to top at the stack's own alpha. The
    asset paints it directly; it is never added to a component hierarchy.

    Costs: painting walks the layers (see KV_AssetLayer for what each costs). An alpha fade ticks
    at 60 Hz and calls stackNeedsRepaint on every listener per tick; the stack repaints nothing
    itself. Message thread only. */
class KV_AssetStack : public juce::Component, public KV_Rescale, public KV_AssetLayer::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void stackNeedsRepaint (KV_AssetStack* stack) = 0;
    };

    /** Names the stack and its fade. A new stack is invisible (alpha 0) until its asset shows it. */
    explicit KV_AssetStack (const juce::String& name);
    ~KV_AssetStack() override;

    /** Listens to the layer and appends it; the layer takes the stack's scale and, when it is
        not empty, the stack's rectangle. */
    void addAssetLayer (std::unique_ptr<KV_AssetLayer> layer);

    int getNumLayers() const { return (int)layers.size(); }
    /** Layer i, or null outside the layers. */
    KV_AssetLayer* getLayer (int i) const;

    /** Stores the scale and passes it on; passes the rectangle on again when it is not empty. */
    void setScale (float s) override;
    void setBoundsFloat (juce::Rectangle<float> r);
    juce::Rectangle<float> getBoundsFloat() const { return bounds; }
    void setRectanglePlacement (juce::RectanglePlacement p);
    void setPathLineWidth (float w);
    void setAngle (float degrees);

    /** Paints every layer in order at opacity x alpha. */
    using juce::Component::paint;
    void paint (juce::Graphics& g, float opacity);

    /** Ramps alpha from the fade's current value to `target` over `ms` at 60 Hz. */
    void fadeToAlpha (float target, float ms);
    /** Stops the fade and sets alpha; tells no listener. */
    void setAlphaDirect (float a);
    float getAlpha() const { return alpha; }
    KV_LinearFade_Timer& getFade() { return fade; }

    void layerNeedsRepaint (KV_AssetLayer* layer) override;

    /** Deletes all layers. */
    void reset();

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

private:
    std::vector<std::unique_ptr<KV_AssetLayer>> layers;
    float alpha = 0.0f;
    juce::Rectangle<float> bounds;
    KV_LinearFade_Timer fade;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KV_AssetStack)
};
