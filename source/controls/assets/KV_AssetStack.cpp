/*
 * Treats a list of artwork layers as one picture: setters pass their value to each layer, and
 * painting multiplies the caller's opacity by the stack's alpha. Repaint requests go the other
 * way, from a layer or a fade step to the stack's listeners. Scale and rectangle are stored and
 * given to layers added later; placement, line width and angle reach just the layers present at
 * the call.
 */
#include "assets/KV_AssetStack.h"

KV_AssetStack::KV_AssetStack (const juce::String& name) : juce::Component (name)
{
    setInterceptsMouseClicks (false, false);
    setRepaintsOnMouseActivity (false);
    fade.setName (name.toStdString());
    fade.onStep = [this] (float value)
    {
        alpha = value;
        listeners.call ([this] (Listener& l) { l.stackNeedsRepaint (this); });
    };
}

KV_AssetStack::~KV_AssetStack()
{
    // The fade's step callback uses the listeners, which are destroyed before the fade because
    // members go in reverse order, so the timer has to stop first.
    fade.stopTimer();
    reset();
}

void KV_AssetStack::addAssetLayer (std::unique_ptr<KV_AssetLayer> layer)
{
    if (layer == nullptr)
        return;
    // A layer added to a placed stack draws at once where its siblings do.
    layer->addListener (this);
    layer->setScale (scale);
    if (!bounds.isEmpty())
        layer->setBoundsFloat (bounds);
    layers.push_back (std::move (layer));
}

KV_AssetLayer* KV_AssetStack::getLayer (int i) const
{
    return juce::isPositiveAndBelow (i, (int)layers.size()) ? layers[(size_t)i].get() : nullptr;
}

void KV_AssetStack::setScale (float s)
{
    scale = s;
    for (auto& layer : layers)
        layer->setScale (s);
    if (bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f)
        for (auto& layer : layers)
            layer->setBoundsFloat (bounds);
}

void KV_AssetStack::setBoundsFloat (juce::Rectangle<float> r)
{
    bounds = r;
    for (auto& layer : layers)
        layer->setBoundsFloat (r);
}

void KV_AssetStack::setRectanglePlacement (juce::RectanglePlacement p)
{
    for (auto& layer : layers)
        layer->setRectanglePlacement (p);
}

void KV_AssetStack::setPathLineWidth (float w)
{
    for (auto& layer : layers)
        layer->setPathLineWidth (w);
}

void KV_AssetStack::setAngle (float degrees)
{
    for (auto& layer : layers)
        layer->setAngle (degrees);
}

void KV_AssetStack::paint (juce::Graphics& g, float opacity)
{
    // Layers added first lie underneath. With opacity 0.5 and alpha 0.5 a layer is painted at
    // 0.25.
    for (auto& layer : layers)
        layer->paint (g, opacity * alpha);
}

void KV_AssetStack::fadeToAlpha (float target, float ms) { fade.retargetTimedFade (target, ms, 0.0f, 60); }

void KV_AssetStack::setAlphaDirect (float a)
{
    // A fade still running would overwrite the new alpha at its next step.
    fade.stopTimedFade();
    alpha = a;
    // fadeToAlpha ramps from the fade's own value, so that has to follow: after a jump to 1, a
    // fade to 0 starts at 1.
    fade.setValue (a);
}

void KV_AssetStack::layerNeedsRepaint (KV_AssetLayer*)
{
    listeners.call ([this] (Listener& l) { l.stackNeedsRepaint (this); });
}

void KV_AssetStack::reset()
{
    setRepaintsOnMouseActivity (false);
    for (auto& layer : layers)
        layer->removeListener (this);
    layers.clear();
}
