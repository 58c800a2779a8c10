/*
 * Keeps several sliders acting as one parameter control and runs the show-and-fade cycle of the
 * value label. addSlider appends a slider with its own look; the later setters reach only the
 * newest one through current(), while binding, values, visibility and placing loop over them all.
 * setParamManager hooks the wrapper into the sliders' mouse and label events, and those events and
 * flashLabel start or stop one shared fade. Three things decide when a label may disappear:
 * mouseIsOver, editorIsShown and flashCounter. A negative paramIndex means unbound, and setValue
 * and getValue test for it.
 */
#include "sliders/KV_Slider.h"

#include "UberParamManager.h"

#include <cmath>

namespace
{
constexpr float LABEL_FADE_MS = 300.0f;
constexpr float LABEL_WAIT_MS = 300.0f;
constexpr int LABEL_FADE_HZ = 20;
constexpr int TEXT_BOX_WIDTH = 54;
constexpr int TEXT_BOX_HEIGHT = 18;

/** The longest common prefix of two names, without trailing white space and underscores. */
juce::String commonStem (const juce::String& a, const juce::String& b)
{
    // The comparison is exact and stops at the first difference: "osc_a" and "osc_b" share "osc_",
    // and the loop below then drops the underscore to leave "osc". Names that differ in their
    // first character give an empty stem, which the caller must handle.
    int n = 0;
    const auto length = juce::jmin (a.length(), b.length());
    while (n < length && a[n] == b[n])
        ++n;
    auto stem = a.substring (0, n).trimEnd();
    while (stem.endsWithChar ('_'))
        stem = stem.dropLastCharacters (1);
    return stem;
}
} // namespace

KV_Slider::KV_Slider()
{
    // A timer of its own rather than juce::Timer::callAfterDelay, whose timer lives until it
    // fires: one waiting when the module unloads was never freed.
    scheduler = [this] (int ms, std::function<void()> call)
    {
        // There is room for one waiting call, so a second request overwrites the first, and
        // startTimer on a running timer begins the countdown again with the new time.
        flashTimer.call = std::move (call);
        flashTimer.startTimer (ms);
    };
}

KV_Slider::~KV_Slider()
{
    // The fade's callbacks capture this and walk the sliders, so it stops before any of them is
    // destroyed.
    labelFade.stopTimedFade();
    if (asset != nullptr)
        asset->removeListener (this);
    for (auto& d : sliders)
    {
        // A JUCE component does not own its look, so the slider lets go of it first; destroying
        // the look while the slider still refers to it would leave the slider with an invalid one.
        d.slider->setLookAndFeel (nullptr);
        d.lookAndFeel.reset();
        d.slider.reset();
    }
}

KV_Slider::data* KV_Slider::current()
{
    // The index is -1 before the first addSlider, which yields null here. The pointer refers into
    // the vector, so the next addSlider may invalidate it: use it at once and do not store it.
    return juce::isPositiveAndBelow (currentIndex, (int)sliders.size()) ? &sliders[(size_t)currentIndex] : nullptr;
}

template <typename Call>
void KV_Slider::forEachValueLabel (Call&& call)
{
    // Only ValueLabel sliders are touched. A BarWithTextBox also has a text box, but it never
    // takes part in the fade.
    for (auto& d : sliders)
        if (d.type == ValueLabel)
            call (*d.slider);
}

void KV_Slider::bind (data& d, Parameter* parameter, int index)
{
    // Binding a continuous parameter opens a slider's text box for editing; a value label's
    // text box stays as the label behaviour left it (a hidden label takes no clicks).
    const auto editable = d.slider->isTextBoxEditable();
    d.slider->setParameterInfo (parameter, index);
    if (d.type == ValueLabel)
        d.slider->setTextBoxIsEditable (editable);
}

//==============================================================================
void KV_Slider::addSlider (Type type)
{
    // Starting from -1, the index moves in step with the push_back below, so it names the slider
    // just added.
    ++currentIndex;
    // Slider and look each live on the heap behind a unique_ptr, so their addresses stay the same
    // when the vector grows; the reference a slider holds to its look depends on that.
    sliders.push_back ({std::make_unique<BetterSlider> (juce::String()), std::make_unique<KV_LookAndFeel>(), type, {}});
    auto& slider = *sliders.back().slider;
    auto& look = *sliders.back().lookAndFeel;
    slider.setBufferedToImage (false);

    switch (type)
    {
        case Rotary:
            slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, true, TEXT_BOX_WIDTH, TEXT_BOX_HEIGHT);
            look.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
            break;
        case Bar:
            slider.setSliderStyle (juce::Slider::LinearBarVertical);
            slider.setSliderSnapsToMousePosition (false);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, true, TEXT_BOX_WIDTH, TEXT_BOX_HEIGHT);
            look.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
            break;
        case BarWithTextBox:
            slider.setSliderStyle (juce::Slider::LinearBarVertical);
            slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, TEXT_BOX_WIDTH, TEXT_BOX_HEIGHT);
            setLabelVisible (true, true);
            break;
        case ValueLabel:
            slider.setSliderStyle (juce::Slider::LinearBarVertical);
            slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, TEXT_BOX_WIDTH, TEXT_BOX_HEIGHT);
            look.setColour (juce::Label::backgroundColourId, juce::Colour (0xff1f1f1f));
            look.setColour (juce::Label::outlineColourId, juce::Colour (0xff111111));
            hasValueLabel = true;
            // A second value label sets the same callbacks again. They loop over all the value
            // labels, so one fade serves however many there are.
            labelFade.onStep = [this] (float alpha)
            { forEachValueLabel ([alpha] (BetterSlider& s) { s.setAlpha (alpha); }); };
            labelFade.onFinished = [this] { onFadeComplete(); };
            // The record is already in the vector, so this reaches the new label too: it starts
            // transparent and takes no clicks until the pointer or a flash shows it.
            setLabelVisible (false, false);
            break;
        default:
            break;
    }

    // Installed last, so the slider meets the look with the colours above already set.
    slider.setLookAndFeel (&look);
}

void KV_Slider::setParamManager (UberParamManager* manager, int index)
{
    // Bad lookups give the parameter list's placeholder: such an index binds nothing.
    Parameter* parameter = nullptr;
    if (manager != nullptr && manager->paramManager != nullptr && index >= 0)
        parameter = (*manager->paramManager)[index];
    if (parameter == &ParamList::getPlaceholder())
        parameter = nullptr;

    // Unbound is always stored as a negative number: an unknown index 5 becomes -1, while a
    // caller's -3 stays -3.
    paramIndex = parameter != nullptr ? index : juce::jmin (index, -1);
    if (parameter == nullptr)
    {
        setVisible (false);
        return;
    }
    setVisible (true);

    // Used only when neither the owner nor an asset has supplied a name.
    if (name.isEmpty())
        name = "slider_" + parameter->getInternalName();
    labelFade.setName (name.toStdString());

    for (size_t k = 0; k < sliders.size(); ++k)
    {
        auto& slider = *sliders[k].slider;
        bind (sliders[k], parameter, index);
        // A lone slider takes the plain name; with two, "cutoff" becomes "cutoff#1" and
        // "cutoff#2", counted from 1 in the order added.
        slider.setName (sliders.size() == 1 ? name : name + "#" + juce::String ((int)k + 1));
        if (hasValueLabel)
        {
            // Both registrations ignore a repeat, so a rebind leaves one of each.
            slider.addMouseListener (this, true);
            if (auto* label = findTextBoxLabel ((int)k))
                label->addListener (this);
        }
    }
}

void KV_Slider::setAsset (std::shared_ptr<KV_Asset> newAsset)
{
    // The wrapper listens to one asset at a time, the latest. Leaving the old one first keeps it
    // from calling a wrapper that no longer tracks it.
    if (asset != nullptr)
        asset->removeListener (this);
    asset = std::move (newAsset);
    if (asset == nullptr)
        return;
    asset->addListener (this);

    if (auto* d = current())
        d->lookAndFeel->setAsset (asset, 0);

    if (name.isEmpty())
    {
        name = asset->getName();
    }
    else
    {
        // A further asset shortens the name to what both names share; with nothing in common the
        // earlier name stays, so it never becomes empty here.
        const auto stem = commonStem (name, asset->getName());
        if (stem.isNotEmpty())
            name = stem;
    }
    labelFade.setName (name.toStdString());

    // The core bounds are brought up to date here because a later setLabelBoundsOffset measures
    // from them.
    calculateCombinedBounds();
    updateBounds();
}

void KV_Slider::setValue (float value, juce::NotificationType notification)
{
    // Infinity and NaN are dropped here, before they can reach a slider.
    if (paramIndex < 0 || !std::isfinite (value))
        return;
    for (auto& d : sliders)
        d.slider->setValue ((double)value, notification);
}

bool KV_Slider::hasUndeliveredValue() const
{
    for (auto& d : sliders)
        if (d.slider->hasUndeliveredValue())
            return true;
    return false;
}

float KV_Slider::getValue() const
{
    if (paramIndex < 0 || sliders.empty())
        return 0.0f;
    // The sliders share one parameter, so the first can answer for them all.
    return (float)sliders.front().slider->getValue();
}

void KV_Slider::setLabelBounds (juce::Rectangle<float> r)
{
    coreBounds = r;
    if (auto* d = current())
        d->labelBounds = r;
}

void KV_Slider::setLabelBoundsOffset (float dx, float dy, float width, float height)
{
    // With core bounds at (100, 50) sized 60 x 60, a 54 x 18 label and offset (0, 4), x is 100 +
    // 30 - 27 = 103 and y is 110 + 4 = 114. The result is stored, not linked: call this again if
    // the core bounds change.
    if (auto* d = current())
        d->labelBounds = {coreBounds.getX() + coreBounds.getWidth() * 0.5f - width * 0.5f + dx,
                          coreBounds.getBottom() + dy, width, height};
}

juce::Label* KV_Slider::findTextBoxLabel (int index) const
{
    if (!juce::isPositiveAndBelow (index, (int)sliders.size()))
        return nullptr;
    // JUCE keeps a slider's text box as a child Label and may rebuild it when the style or look
    // changes, so look it up again instead of keeping the pointer.
    for (auto* child : sliders[(size_t)index].slider->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

void KV_Slider::setRotaryParameters (float startAngle, float endAngle, bool stopAtEnd)
{
    if (auto* d = current())
        d->lookAndFeel->setRotaryParameters (startAngle, endAngle, stopAtEnd);
}

void KV_Slider::setPadding (float left, float right, float top, float bottom)
{
    if (auto* d = current())
        d->lookAndFeel->setPadding (left, right, top, bottom);
}

void KV_Slider::setMinMaxVal (float min, float max)
{
    if (auto* d = current())
        d->lookAndFeel->setMinMaxVal (min, max);
}

void KV_Slider::setLinearDirection (KV_LookAndFeel::linearDirection direction)
{
    if (auto* d = current())
        d->lookAndFeel->setLinearDirection (direction);
}

void KV_Slider::setBypass (bool bypass, int ms)
{
    for (auto& d : sliders)
        if (auto a = d.lookAndFeel->getAsset())
            a->setBypass (bypass, ms);
}

void KV_Slider::updateTheme()
{
    for (auto& d : sliders)
        if (auto a = d.lookAndFeel->getAsset())
            a->updateTheme();
}

void KV_Slider::refreshParamRange()
{
    for (auto& d : sliders)
    {
        // Binding again to the same parameter makes the slider read it afresh; going through bind
        // keeps a hidden value label from becoming clickable.
        bind (d, d.slider->getParameter(), d.slider->getParameterIndex());
        d.slider->updateText();
        d.slider->repaint();
    }
}

void KV_Slider::setVisible (bool visible)
{
    for (auto& d : sliders)
        d.slider->setVisible (visible);
}

bool KV_Slider::isVisible() const
{
    for (const auto& d : sliders)
        if (d.slider->isVisible())
            return true;
    return false;
}

//==============================================================================
void KV_Slider::calculateCombinedBounds()
{
    juce::Rectangle<float> combined;
    for (const auto& d : sliders)
    {
        const auto a = d.lookAndFeel->getAsset();
        // Sliders with a text box are left out, so a label under the knob does not enlarge the
        // area it is itself placed against.
        if ((d.type != Rotary && d.type != Bar) || a == nullptr)
            continue;
        combined = combined.isEmpty() ? a->coreBounds : combined.getUnion (a->coreBounds);
    }
    // Without a usable asset the earlier core bounds survive, for example those given to
    // setLabelBounds.
    if (combined.getWidth() > 0.0f && combined.getHeight() > 0.0f)
        coreBounds = combined;
}

void KV_Slider::updateBounds()
{
    for (auto& d : sliders)
    {
        d.lookAndFeel->setScale (kv::scaleOrOne (scale));
        // An asset brings its own scale, whereas label bounds use the wrapper's. At scale 1 a
        // label edge at 103 gives 51.5 and lands on pixel 52. A slider with neither asset nor
        // label bounds stays where it is.
        if (const auto a = d.lookAndFeel->getAsset())
            d.slider->setBounds (kv::toPixelsHalfEven (a->coreBounds, a->scale));
        else if (d.labelBounds.getWidth() > 0.0f && d.labelBounds.getHeight() > 0.0f)
            d.slider->setBounds (kv::toPixelsHalfEven (d.labelBounds, scale));
    }
}

void KV_Slider::assetNeedsRepaint (KV_Asset*)
{
    for (auto& d : sliders)
        d.slider->repaint();
}

//==============================================================================
// The value label

void KV_Slider::setLabelVisible (bool visible, bool editable)
{
    // A fade still running would lower the alpha again at its next step. Hiding needs no stop,
    // being also what the finished fade itself calls.
    if (visible)
        labelFade.stopTimedFade();
    forEachValueLabel (
        [visible, editable] (BetterSlider& s)
        {
            s.setAlpha (visible ? 1.0f : 0.0f);
            s.setTextBoxIsEditable (visible || editable);
        });
}

void KV_Slider::setValueLabelsEditable (bool editable)
{
    forEachValueLabel ([editable] (BetterSlider& s) { s.setTextBoxIsEditable (editable); });
}

void KV_Slider::startDelayedFadeOut()
{
    // The label stays opaque for 300 ms and then fades for 300 ms, so it is gone after about 600
    // ms; at 20 Hz that is a step every 50 ms, roughly six in all.
    labelFade.startTimedFade (1.0f, 0.0f, LABEL_FADE_MS, LABEL_WAIT_MS, LABEL_FADE_HZ);
}

void KV_Slider::flashLabel (int ms)
{
    if (!hasValueLabel)
        return;
    setLabelVisible (true, false);
    // Each flash takes a new number, and a delayed call acts only if its number is still the
    // latest. If flash 1 is due at 1000 ms and flash 2 at 1500 ms, the first finds the counter at
    // 2 and leaves the label alone. This matters for a replaced scheduler that delivers both
    // calls.
    const auto flash = ++flashCounter;
    juce::WeakReference<KV_Slider> self (this);
    scheduler (ms,
               [self, flash]
               {
                   // The scheduler may outlive the wrapper, so the weak reference is tested before
                   // any member is read. With the pointer over the control the fade is left to
                   // mouseExit.
                   auto* wrapper = self.get();
                   if (wrapper == nullptr || wrapper->flashCounter != flash || wrapper->mouseIsOver)
                       return;
                   wrapper->labelFade.startTimedFade (1.0f, 0.0f, LABEL_FADE_MS, 0.0f, LABEL_FADE_HZ);
               });
}

void KV_Slider::mouseEnter (const juce::MouseEvent&)
{
    mouseIsOver = true;
    setLabelVisible (true, true);
    labelFade.stopTimedFade();
}

void KV_Slider::mouseExit (const juce::MouseEvent&)
{
    mouseIsOver = false;
    // While the text is being edited the label must stay, even with the pointer gone; editorHidden
    // then starts the fade. Whichever of the two ends last triggers it.
    if (!editorIsShown && hasValueLabel)
        startDelayedFadeOut();
}

void KV_Slider::editorShown (juce::Label*, juce::TextEditor&) { editorIsShown = true; }

void KV_Slider::editorHidden (juce::Label*, juce::TextEditor&)
{
    editorIsShown = false;
    if (!mouseIsOver && hasValueLabel)
        startDelayedFadeOut();
}

void KV_Slider::mouseDown (const juce::MouseEvent& e)
{
    // An Alt click returns the slider to its default; it must not open the label's editor.
    if (e.mods.isAltDown() && hasValueLabel)
        setValueLabelsEditable (false);
    if (onMouseDown)
        onMouseDown (e.mods);
}

void KV_Slider::mouseUp (const juce::MouseEvent&)
{
    // Undoes the lock an Alt press set in mouseDown. JUCE runs a component's own mouseUp before
    // its listeners', so the label has already handled the click by the time editing is allowed
    // again.
    if (hasValueLabel)
        setValueLabelsEditable (true);
    if (onMouseUp)
        onMouseUp();
}
