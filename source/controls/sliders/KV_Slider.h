#pragma once

#include "KV_Geometry.h"
#include "sliders/KV_LookAndFeel.h"
#include "widgets/BetterSlider.h"

#include <functional>
#include <memory>
#include <vector>

class UberParamManager;

/** The kit's parameter control: one or more parameter sliders (BetterSlider) that share one
    parameter and one place on the panel, as a rule a knob drawn by an asset and a small value
    label under it. It is no component: it creates and owns its sliders and one KV_LookAndFeel
    per slider, places them from its core bounds and scale, binds and names them, and fades the
    value label. Its owner adds the sliders as children, listens to them as a
    juce::Slider::Listener, calls setValue when the parameter changes elsewhere and setScale on
    every layout change.

    Building order: addSlider (the main slider); setAsset and the look settings; further
    addSlider calls, each placed with setLabelBoundsOffset or setLabelBounds; setParamManager
    last (the label behaviour listens only to sliders bound after a ValueLabel was added).

    The value label (ValueLabel sliders) shows while the pointer is over a slider, while its text
    is edited and for a moment after flashLabel; leaving waits 300 ms, then fades it out over
    300 ms. The fade ticks at 20 Hz only while it runs; a delayed flash never reaches a wrapper
    that is gone (weak reference). Per-slider setters before the first addSlider do nothing.
    Message thread only. */
class KV_Slider : public KV_Geometry,
                  public juce::MouseListener,
                  public juce::Label::Listener,
                  public KV_HelpProvider,
                  public KV_Asset::Listener
{
public:
    enum Type
    {
        Rotary = 1,         ///< rotary drag, no text box
        Bar = 2,            ///< vertical bar, no text box, no jump to the mouse
        BarWithTextBox = 3, ///< vertical bar with an editable text box
        ValueLabel = 4      ///< the fading value label: a bar with an editable text box
    };

    struct data
    {
        std::unique_ptr<BetterSlider> slider;
        std::unique_ptr<KV_LookAndFeel> lookAndFeel;
        Type type;
        /** Where a slider without an asset is placed, in design coordinates. */
        juce::Rectangle<float> labelBounds;
    };

    /** Runs `call` on the message thread after `ms` milliseconds. */
    using Scheduler = std::function<void (int ms, std::function<void()> call)>;

    KV_Slider();
    ~KV_Slider() override;

    /** Adds a slider of that type and makes it the current one (the per-slider setters act on
        it). */
    void addSlider (Type type);

    /** Binds every slider to parameter `index` of the manager and names them; a negative index
        (or one the manager does not hold) hides them all and leaves the wrapper unbound. */
    void setParamManager (UberParamManager* manager, int index);

    /** Gives the asset to the current slider's look, listens to it, derives the name and the
        core bounds from it and places the sliders. */
    void setAsset (std::shared_ptr<KV_Asset> newAsset);

    /** Sets every slider (snap rule of a value set by code); nothing while unbound or for a
        value that is no finite number. */
    void setValue (float value, juce::NotificationType notification);
    /** The first slider's value; 0 while unbound or without sliders. */
    float getValue() const;
    /** One of the sliders has a value on its way to the listeners (an asynchronous notification
        not delivered yet): a report of the parameter now is older than that value. */
    bool hasUndeliveredValue() const;
    int getParamIndex() const { return paramIndex; }

    /** The core bounds become r (not placed yet) and so do the current slider's label bounds. */
    void setLabelBounds (juce::Rectangle<float> r);
    /** The current slider's label bounds: width x height, centred under the core bounds with
        its top on their bottom edge, moved by (dx, dy). */
    void setLabelBoundsOffset (float dx, float dy, float width, float height);

    /** Shows the value labels (alpha 1, editable) or hides them (alpha 0, editable as asked). */
    void setLabelVisible (bool visible, bool editable);
    /** Shows the value label for `ms` milliseconds, then fades it out unless the pointer is
        over the control; a later flash extends the display. */
    void flashLabel (int ms);
    /** The text box of slider `index`, or null. */
    juce::Label* findTextBoxLabel (int index) const;

    void setRotaryParameters (float startAngle, float endAngle, bool stopAtEnd);
    void setPadding (float left, float right, float top, float bottom);
    void setMinMaxVal (float min, float max);
    void setLinearDirection (KV_LookAndFeel::linearDirection direction);

    void setBypass (bool bypass, int ms);
    void updateTheme();
    /** Re-reads range, steps, value and default of every slider's parameter. */
    void refreshParamRange();

    void setVisible (bool visible);
    bool isVisible() const;

    /** Places every slider: an asset-drawn one at its asset's core bounds, another at its label
        bounds, each edge x scale x 0.5 rounded halves to even (scale 1 while not above 0). */
    void updateBounds() override;
    /** The union of the Rotary and Bar sliders' asset core bounds becomes the core bounds when
        it is not empty. */
    void calculateCombinedBounds();

    /** Hides the value label (the end of its fade). */
    void onFadeComplete() { setLabelVisible (false, false); }

    void assetNeedsRepaint (KV_Asset*) override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    void labelTextChanged (juce::Label*) override {}
    void editorShown (juce::Label*, juce::TextEditor&) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;

    bool isMouseOver() const { return mouseIsOver; }
    bool isEditorShown() const { return editorIsShown; }
    bool hasLabel() const { return hasValueLabel; }
    std::shared_ptr<KV_Asset> getAsset() const { return asset; }
    int getCurrentIndex() const { return currentIndex; }

    std::function<void (juce::ModifierKeys)> onMouseDown;
    std::function<void()> onMouseUp;
    /** The owned sliders, in the order added; the owner adds them as its children. */
    std::vector<data> sliders;
    /** The sliders' names derive from it; the owner may overwrite it. */
    juce::String name;
    /** The value label's fade (steps and completion set by addSlider). */
    KV_LinearFade_Timer labelFade;
    /** Where flashLabel's delayed call goes: a timer of the slider's own unless replaced (a
        newer flash replaces a waiting call; the slider's end drops it). */
    Scheduler scheduler;

private:
    /** The current slider's record, or null before the first addSlider. */
    data* current();
    /** Runs `call` for every ValueLabel slider. */
    template <typename Call>
    void forEachValueLabel (Call&& call);
    /** The delayed fade-out after the pointer left or the editor closed. */
    void startDelayedFadeOut();
    void setValueLabelsEditable (bool editable);
    /** setParameterInfo, keeping a value label's editability. */
    void bind (data& d, Parameter* parameter, int index);

    /** The default scheduler: one waiting call, run once on the message thread. */
    struct FlashTimer : juce::Timer
    {
        std::function<void()> call;
        void timerCallback() override
        {
            stopTimer();
            auto waiting = std::move (call);
            call = nullptr;
            if (waiting)
                waiting();
        }
    };

    FlashTimer flashTimer;
    int flashCounter = 0;
    std::shared_ptr<KV_Asset> asset;
    int currentIndex = -1;
    int paramIndex = -1;
    bool hasValueLabel = false;
    bool editorIsShown = false;
    bool mouseIsOver = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KV_Slider)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KV_Slider)
};
