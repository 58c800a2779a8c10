/*
 * Runs a graphic made of several stacks: addAssetStack takes ownership of each one, listens to it
 * and gives it the current scale and drawing rectangle. Placement flows from the core bounds
 * through updateBounds and setModifiedBounds into the stacks, while setStack and crossFadeToStack
 * choose the visible state through the stacks' alphas. The asset's own alpha is separate from
 * these and is handed over at paint time. Steps of its fade and repaint requests from the stacks
 * both end in notifyListeners, which tells the controls to draw again.
 */
#include "assets/KV_Asset.h"

KV_Asset::KV_Asset (const juce::String& name) : juce::Component (name)
{
    setRepaintsOnMouseActivity (false);
    setInterceptsMouseClicks (false, false);
    fade.setName (name.toStdString());
    fade.onStep = [this] (float value)
    {
        alpha = value;
        notifyListeners();
        repaint();
    };
    // The core bounds are still empty here, so this stores the factor and places nothing.
    KV_Geometry::setScale (1.0f);
    setAlpha (1.0f);
}

KV_Asset::~KV_Asset()
{
    // Stopped before anything is torn down, because onStep uses this object.
    fade.stopTimer();
    reset();
}

void KV_Asset::notifyListeners()
{
    listeners.call ([this] (Listener& l) { l.assetNeedsRepaint (this); });
}

void KV_Asset::addAssetStack (std::unique_ptr<KV_AssetStack> stack)
{
    if (stack == nullptr)
        return;

    // A state added to a placed asset draws at once where the others do.
    stack->addListener (this);
    stack->setScale (scale);
    if (!stackArea.isEmpty())
        stack->setBoundsFloat (stackArea);
    stacks.push_back (std::move (stack));

    // Comes after push_back, so that the placement done by setCoreBounds also reaches the new
    // stack.
    if ((coreBounds.getWidth() <= 0.0f || coreBounds.getHeight() <= 0.0f) && stacks.front()->getNumLayers() > 0)
    {
        const auto* first = stacks.front()->getLayer (0);
        setCoreBounds ({0.0f, 0.0f, first->getNaturalWidth(), first->getNaturalHeight()});
    }

    // A second or later stack therefore starts hidden at alpha 0.
    setStack (0, true);
}

KV_AssetStack* KV_Asset::getStack (int i) const
{
    return juce::isPositiveAndBelow (i, (int)stacks.size()) ? stacks[(size_t)i].get() : nullptr;
}

int KV_Asset::getNumLayers (int i) const
{
    const auto* stack = getStack (i);
    return stack != nullptr ? stack->getNumLayers() : 0;
}

juce::Point<float> KV_Asset::getSize (int i) const
{
    const auto* stack = getStack (i);
    const auto* layer = stack != nullptr ? stack->getLayer (0) : nullptr;
    if (layer == nullptr)
        return {};
    // A layer 100 wide at scale 1.5 measures 100 x 0.75 = 75 pixels.
    const auto f = kv::designToPixels (scale);
    return {layer->getNaturalWidth() * f, layer->getNaturalHeight() * f};
}

void KV_Asset::setStack (int i, bool exclusive)
{
    for (int j = 0; j < (int)stacks.size(); ++j)
    {
        if (j == i)
            stacks[(size_t)j]->setAlphaDirect (1.0f);
        else if (exclusive)
            stacks[(size_t)j]->setAlphaDirect (0.0f);
    }
    repaint();
}

void KV_Asset::crossFadeToStack (int i, float ms)
{
    for (int j = 0; j < (int)stacks.size(); ++j)
        stacks[(size_t)j]->fadeToAlpha (j == i ? 1.0f : 0.0f, ms);
}

void KV_Asset::fadeToAlpha (float target, float ms)
{
    if (target == targetAlpha)
        return;
    targetAlpha = target;
    fade.retargetTimedFade (target, ms, 0.0f, 60);
}

void KV_Asset::setAlphaDirect (float a)
{
    // Stopped first, so that a running fade does not overwrite the new alpha; setValue then makes
    // the next fade start from it.
    fade.stopTimedFade();
    alpha = a;
    fade.setValue (a);
    notifyListeners();
    repaint();
}

void KV_Asset::setBypass (bool bypass, int ms)
{
    if (bypass == bypassed)
        return;
    bypassed = bypass;

    // Fades the layers and leaves the stacks' alphas alone, so the chosen state stays chosen.
    for (auto& stack : stacks)
        for (int k = 0; k < stack->getNumLayers(); ++k)
        {
            auto* layer = stack->getLayer (k);
            layer->fadeToAlpha (bypass ? layer->getBypassAlpha() : 1.0f, (float)ms);
        }
}

void KV_Asset::updateTheme()
{
    for (auto& stack : stacks)
        for (int k = 0; k < stack->getNumLayers(); ++k)
            stack->getLayer (k)->updateTheme();
    notifyListeners();
}

void KV_Asset::setRectanglePlacement (juce::RectanglePlacement p)
{
    for (auto& stack : stacks)
        stack->setRectanglePlacement (p);
}

void KV_Asset::setPathLineWidth (float w)
{
    for (auto& stack : stacks)
        stack->setPathLineWidth (w);
}

void KV_Asset::setAngle (float degrees)
{
    for (auto& stack : stacks)
        stack->setAngle (degrees);
}

void KV_Asset::setScale (float s)
{
    KV_Geometry::setScale (s);
    for (auto& stack : stacks)
        stack->setScale (s);
}

void KV_Asset::updateBounds()
{
    const auto f = kv::designToPixels (scale);
    // A core width of 101 at scale 1 gives the stacks 50.5 and the component 51 pixels.
    const juce::Rectangle<float> r (coreBounds.getX() * f, coreBounds.getY() * f, coreBounds.getWidth() * f,
                                    coreBounds.getHeight() * f);
    setBounds (kv::toPixels (coreBounds, scale));
    setModifiedBounds (r, true);
}

void KV_Asset::setModifiedBounds (juce::Rectangle<float> r, bool local)
{
    const auto area = local ? r.withPosition (0.0f, 0.0f) : r;
    // Remembered for stacks that are added later.
    stackArea = area;
    for (auto& stack : stacks)
        stack->setBoundsFloat (area);
}

void KV_Asset::paint (juce::Graphics& g)
{
    for (auto& stack : stacks)
        stack->paint (g, alpha);
}

void KV_Asset::stackNeedsRepaint (KV_AssetStack*) { notifyListeners(); }

void KV_Asset::reset()
{
    for (auto& stack : stacks)
        stack->removeListener (this);
    stacks.clear();
}
