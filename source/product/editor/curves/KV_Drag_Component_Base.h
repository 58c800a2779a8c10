#pragma once

#include "KV_Lumbra_Assets.h"
#include "UberParamManager.h"
#include "curves/KV_CurveEditState.h"
#include "curves/KV_Drag_Component_Traits.h"
#include "curves/KV_MasterCoupling.h"
#include "handles/VE_RovadoraRirorivud.h"
#include "handles/VE_RovadoraRirorivudLine.h"
#include "handles/VE_RovadoraRirorivudStack.h"
#include "sliders/KV_Slider.h"
#include "widgets/BetterSlider.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <vector>

/** One curve editor of the panel (Depth, Timing or Target, by `Traits`): a transparent
    component over the plot holding a draggable handle per band (in a VE_RovadoraRirorivudStack),
    the smooth curve line through the active handles and one hidden parameter slider per band
    parameter (Active, Frequency, Value), through which its edits reach the parameters (the
    panel lists the band sliders with its own and forwards their notifications).

    A handle's x is the band's normalised Value, its y 1 minus the normalised Frequency (the top
    is 20 kHz); a band is on the curve while its Active parameter is on. The panel's two handle
    fields belong to the editor of the selected curve (`setFieldsOwner`): there, exactly one
    selected handle binds them to its band and any other selection unbinds them; the other
    editors leave them alone and ignore their changes.

    Editing: the editor never sets a parameter itself. A drag, an added or deleted point or a
    master move sets the band sliders (normalised, snapped) with asynchronous notification, and
    the panel turns each into a host-notified user edit; a field is bound to its band's parameter
    itself, the panel writes its value, and the editor moves the handle to it at once, as a drag
    moves it. A drag writes only the axes along which the handle moved. Parameter changes come
    back through `parameterChanged` and move the handles; a report that comes while a control's
    own newer value is still undelivered (a refresh tick queued before an edit's deliveries
    reports the value before it) moves nothing, so no edit is set back and lost. The edit state
    (KV_CurveEditState, a base of this class) keeps an edit's echo from driving the other side: a
    drag that arrives while the master knob or the host drives writes nothing and puts the handle
    back at its band's current values. The master knob moves the active handles by a common
    offset, or with Shift by a common factor (KV_MasterCoupling.h), from the remembered values
    `m_stored_values`.

    The master knob and its parameter: the user's handle edits (drags, added and deleted points,
    the fields) set the master to the mean of the active handles, the edit's new value included
    (the handles have moved before the mean is taken), as a user edit (the master parameters
    record no undo step of their own). An undo or redo that changes the bands' values does the
    same, since the history holds no master values. Other resets (presets, A/B, paste, state
    loading, a mode change) leave the master parameter and the knob at the value they gave it,
    and host automation of the bands shows the mean on the knob without writing: the editor never
    writes parameters of its own accord.

    The Target editor has plot modes: 0 the full plot; 1 handles and curve in the right half
    (M/S); 2 handles in the right half and the curve mirrored into the left half (L/R).

    Each handle gets its own asset, named prefix + "_" + band ("timing_handle__3"), cached in
    KV_AssetManager. The stack hears every handle event before the editor (listeners in the
    order added). Right clicks on a handle, the stack or the editor reach the panel's mouseDown.

    Costs: init builds N handle assets (parsing the two small SVGs per state) and 3 x N band
    sliders; nothing is painted by the editor itself: the line repaints its own area and the
    handles theirs. Message thread only. */
template <class PluginTraits, class Traits>
class KV_Drag_Component_Base : public juce::Component,
                               public juce::Timer,
                               public KV_Geometry,
                               public VE_RovadoraRirorivud::Listener,
                               public VE_RovadoraRirorivudStack::Listener,
                               public juce::Slider::Listener,
                               public KV_CurveEditState
{
public:
    using Processor = typename PluginTraits::Processor;
    using Assets = typename PluginTraits::Assets;
    using Bounds = KV_Lumbra_Assets::Bounds;
    static constexpr int NUM_BANDS = Traits::NUM_BANDS;

    /** Plot modes: the whole plot; the right half; the right half mirrored into the left. */
    enum PlotMode
    {
        FULL = 0,
        RIGHT_HALF = 1,
        RIGHT_HALF_MIRRORED = 2
    };

    KV_Drag_Component_Base() : KV_CurveEditState (static_cast<juce::Timer&> (*this))
    {
        m_band_sliders.resize ((size_t)NUM_BANDS);
        for (auto& band : m_band_sliders)
            for (int j = 0; j < 3; ++j)
                band.push_back (std::make_unique<BetterSlider> (juce::String()));
        m_stored_values.fill (0.0f);
        m_band_meanings.fill (std::numeric_limits<double>::quiet_NaN());
        setInterceptsMouseClicks (true, true);
    }

    ~KV_Drag_Component_Base() override
    {
        stopTimer();
        setLookAndFeel (nullptr);
        for (auto* slider : m_band_slider_list)
            slider->setLookAndFeel (nullptr);
        // The handles end a running drag when they go: nothing of that may reach this editor.
        if (m_stack != nullptr)
        {
            m_stack->removeListener (this);
            for (auto& handle : m_stack->handles)
                handle->removeListener (this);
        }
        m_watched_params.clear();
        m_band_sliders.clear();
        m_band_slider_list.clear();
        m_stack.reset();
    }

    //==============================================================================
    /** Builds the handle container, the line, the band sliders' bindings and the N handles at
        their default places on the diagonal (invisible until the panel fades them in). */
    void init (UberParamManager* manager, Processor* processor, Assets* assets)
    {
        m_param_manager = manager;
        m_processor = processor;
        m_assets = assets;

        if (m_stack != nullptr)
        {
            m_stack->removeListener (this);
            removeChildComponent (m_stack.get());
        }
        m_stack = std::make_unique<VE_RovadoraRirorivudStack>();
        addAndMakeVisible (*m_stack);
        m_stack->setMinMaxPoints (1, NUM_BANDS);
        m_stack->addListener (this);

        addAndMakeVisible (m_line);
        m_line.setInterceptsMouseClicks (false, false);
        m_line.setColor (themeColour());
        m_line.vertical = 1;

        bindBandSliders();
        applyPlotLayout();

        const auto handleScale = scale > 0.0f ? scale : 1.0f;
        for (int k = 0; k < NUM_BANDS; ++k)
        {
            auto handle = createHandle (k);
            handle->setMode (VE_RovadoraRirorivud::Free);
            handle->setState (VE_RovadoraRirorivud::Normal);
            handle->setScale (handleScale);
            handle->setPBounds (m_stack->getDCBounds());
            if (auto* asset = handle->getAsset())
                handle->setSize ((int)asset->getWidth (0) + 2, (int)asset->getHeight (0) + 2);
            const auto p = defaultPosition (k);
            auto* h = handle.get();
            m_stack->addHandle (std::move (handle));
            h->setParam (p, p, false);
            m_stored_values[(size_t)k] = p;
        }

        dcStackNumPointsChanged (m_stack.get());
        if (m_param_manager != nullptr)
            m_stack->setSelectionRectangleColor (themeColour());
        m_stack->setDragHandlesAlphaDirect (0.0f);
        showCurveLine (false);
    }

    /** Band k's default place on the diagonal: 0.25 to 0.75 inclusive. */
    static float defaultPosition (int k) { return (float)k * 0.5f / (float)(NUM_BANDS - 1) + 0.25f; }

    /** Target: the handle and curve areas of the mode (see the class); a mode equal to the
        current one changes nothing, and before init the mode is only stored. */
    void setPlotMode (int mode)
    {
        if (mode == m_plot_mode)
            return;
        m_plot_mode = mode;
        if (m_stack == nullptr)
            return;

        applyPlotLayout();
        const auto area = m_stack->getDCBounds();
        const auto count = juce::jmin ((int)m_stack->handles.size(), KVPStruct::NUM_TARGET_BANDS);
        for (int k = 0; k < count; ++k)
        {
            auto& handle = *m_stack->handles[(size_t)k];
            handle.setPBounds (area);
            const auto p = handle.getParam();
            handle.setParam (p.x, p.y, false);
        }
        dcStackNumPointsChanged (m_stack.get());
    }

    /** Fades the curve line in (0.3 to 1) or out (1 to 0.3) over 200 ms. */
    void showCurveLine (bool shown)
    {
        if (shown)
            m_line.fadeLine (0.3f, 1.0f, 200.0f);
        else
            m_line.fadeLine (1.0f, 0.3f, 200.0f);
    }

    /** No handle stays selected; the two handle fields, when this editor has them, are unbound
        (hidden). No notification. */
    void deselectAllHandles()
    {
        if (m_stack != nullptr)
            for (auto& handle : m_stack->handles)
                if (handle->getState() == VE_RovadoraRirorivud::Selected)
                    handle->setState (VE_RovadoraRirorivud::Normal);
        bindFieldsToSelection();
    }

    /** A parameter of this curve changed (normalised value, change reasons): the slider bound
        to it (band slider, master knob, a bound handle field) follows without notification and
        a band's handle follows its Active, Frequency or Value parameter. By the reasons, the
        change may also drive the handles (master), the remembered values and the master knob;
        an external reset (not from the user, and state loading or not from the host) returns the
        edit state to idle. A report that comes while this editor's own newer value for that
        parameter is still undelivered moves nothing. */
    void parameterChanged (int index, float normalised, unsigned int reasons)
    {
        if (m_watched_params.count (index) == 0)
            return;
        const auto kind = classify (reasons);
        if (kind == ChangeClass::Reset)
            externalReset();
        // The history holds no master values: after an undo or redo the master follows. (A
        // reason stays with a parameter until it is reported: an undo's on the parameters it
        // left alone, so a later paste, preset or state may still carry it.)
        constexpr unsigned int otherResets = PASTE_STATE | SELECT_PRESET | LOAD_STATE | FACTORY_DEFAULTS |
                                             RESET_PRESET_FROM_UI | SET_AB_FROM_UI | INTERNAL_COPY | PLUGIN_LOAD;
        const bool undoing = kind == ChangeClass::Reset && (reasons & (UNDO_FROM_UI | REDO_FROM_UI)) != 0 &&
                             (reasons & otherResets) == 0;

        // A control whose own value is still on its way to the parameter (written with
        // asynchronous notification, not delivered yet) keeps it: the report is older. A refresh
        // tick queued before an edit's deliveries would otherwise set it back, the delivery would
        // then find nothing new to write, and the edit would be lost.
        for (auto* field : {m_freq_field, m_value_field})
            if (field != nullptr && field->getParamIndex() == index && !field->hasUndeliveredValue())
                field->setValue (normalised, juce::dontSendNotification);

        if (index == Traits::master())
        {
            if (m_master_slider != nullptr)
            {
                if (m_master_slider->hasUndeliveredValue())
                    return;
                m_master_slider->setValue (normalised, juce::dontSendNotification);
            }
            if (kind == ChangeClass::Host)
            {
                // Host automation holds the curve for its hold time; it never makes the editor
                // write parameters, so what plays follows the host's data alone, editor open or
                // closed (the bands are automated on their own lanes).
                acceptMasterFromHost();
            }
            else if (kind == ChangeClass::User)
            {
                // The echo of the mean written from the handles drives nothing, however late the
                // watcher reports it (a busy message thread can outlast the edit state's hold).
                if (m_master_echo >= 0.0f && std::abs (normalised - m_master_echo) <= 1.0e-6f)
                {
                    m_master_echo = -1.0f;
                    return;
                }
                const auto step = acceptMasterFromUser();
                if (!step.accepted)
                    return;
                if (step.takeSnapshot)
                    storeActiveHandleValues();
                updateHandlesFromMaster (normalised, step.proportional);
            }
            return;
        }

        if (m_stack == nullptr)
            return;
        const std::vector<int>* lists[] = {&Traits::active(), &Traits::freq(), &Traits::value()};
        for (int j = 0; j < 3; ++j)
        {
            const auto& list = *lists[j];
            const auto it = std::find (list.begin(), list.end(), index);
            if (it == list.end())
                continue;
            const auto k = (int)(it - list.begin());
            if (k >= NUM_BANDS || k >= (int)m_stack->handles.size())
                return;
            // The handle stays where the edit put it until the band's newer value comes back.
            if (m_band_sliders[(size_t)k][(size_t)j]->hasUndeliveredValue())
                return;
            m_band_sliders[(size_t)k][(size_t)j]->setValue (normalised, juce::dontSendNotification);
            auto& handle = *m_stack->handles[(size_t)k];
            const auto p = handle.getParam();
            if (j == 0)
            {
                // A changed flag is reported by the stack, whose report refreshes the curve.
                m_stack->setPointActive (k, normalised > 0.5f);
                if (kind == ChangeClass::Host && acceptBandFromHost() && m_param_manager != nullptr)
                    setMasterToMean (juce::dontSendNotification);
                else if (undoing)
                    masterFollowsHandles();
            }
            else if (j == 1)
            {
                placeHandle (handle, {p.x, 1.0f - normalised});
            }
            else
            {
                placeHandle (handle, {normalised, p.y});
                if (storesBandValues())
                    m_stored_values[(size_t)k] = normalised;
                // A value that only moved on the knob's scale (a mode change) keeps its meaning.
                const auto* parameter = m_band_sliders[(size_t)k][2]->getParameter();
                const double meaning = parameter != nullptr ? parameter->getLogicalValue() : (double)normalised;
                const bool newMeaning = meaning != m_band_meanings[(size_t)k];
                m_band_meanings[(size_t)k] = meaning;
                if (kind == ChangeClass::Host)
                {
                    // The knob shows the new mean; the master parameter is not written.
                    if (acceptBandFromHost() && m_param_manager != nullptr)
                        setMasterToMean (juce::dontSendNotification);
                }
                else if (undoing && newMeaning)
                {
                    masterFollowsHandles();
                }
                // Any other reset gave the master its own value, which the knob shows: opening
                // the editor, a preset, A/B, a paste, a state or a mode change writes nothing.
            }
            return;
        }
    }

    /** The master knob to the mean of the active handles (their current x), with asynchronous
        notification; nothing without an active handle. */
    void updateMasterFromHandles() { setMasterToMean (juce::sendNotificationAsync); }

    /** After an edit of the handles that did not come from a drag (an added or deleted point,
        an undo): the master takes their mean, as a handle edit whose echo the edit state keeps
        from driving the handles. Nothing while the knob or the host drives. */
    void masterFollowsHandles()
    {
        if (m_param_manager != nullptr && m_stack != nullptr && acceptHandleEdit())
            updateMasterFromHandles();
    }

    /** The master knob to the mean of the active handles, with the given notification. */
    void setMasterToMean (juce::NotificationType notification)
    {
        if (m_stack == nullptr)
            return;
        float values[master_coupling::MAX_BANDS] = {};
        bool active[master_coupling::MAX_BANDS] = {};
        const int count = readHandles (values, active);
        float mean = 0.0f;
        if (!master_coupling::meanOfActive (values, active, count, mean))
            return;
        if (m_master_slider == nullptr)
            return;
        if (notification != juce::dontSendNotification && mean != (float)m_master_slider->getValue())
            m_master_echo = mean;
        m_master_slider->setValue (mean, notification);
    }

    /** The active handles recomputed from `m_stored_values` so that their mean is `master`
        (a common factor when `proportional`, else a common offset; clamped to 0..1 with the
        excess spread); each moved handle's Value slider is set with asynchronous notification.
        The remembered values stay. */
    void updateHandlesFromMaster (float master, bool proportional)
    {
        if (m_param_manager == nullptr || m_stack == nullptr)
            return;
        float values[master_coupling::MAX_BANDS] = {};
        bool active[master_coupling::MAX_BANDS] = {};
        const int count = readHandles (values, active);
        float w[master_coupling::MAX_BANDS] = {};
        if (!master_coupling::valuesFromMaster (m_stored_values.data(), active, count, master, proportional, w))
            return;
        bool moved = false;
        for (int k = 0; k < count; ++k)
        {
            if (!active[k])
                continue;
            auto& handle = *m_stack->handles[(size_t)k];
            moved = moved || handle.getParam().x != w[k];
            handle.setParam (w[k], handle.getParam().y, false);
            m_band_sliders[(size_t)k][2]->setValue (w[k], juce::sendNotificationAsync);
        }
        if (moved)
            dcStackNumPointsChanged (m_stack.get());
    }

    //==============================================================================
    /** The core bounds times the scale times 0.5, each rounded to the nearest integer (halves
        to even, as the panel's controls); the line follows when the bounds change. */
    void updateBounds() override
    {
        const auto r = kv::toPixelsHalfEven (coreBounds, scale);
        if (r == getBounds())
            return;
        setBounds (r);
        m_line.updateBounds();
    }

    /** Stores the scale in the editor and the line, passes it to the stack (handles and
        selection rectangle) and re-places the handles. */
    void setScale (float s) override
    {
        KV_Geometry::setScale (s);
        m_line.KV_Geometry::setScale (s);
        if (m_stack != nullptr)
            m_stack->setScale (s);
        resized();
    }

    void resized() override
    {
        if (m_stack != nullptr)
        {
            for (auto& handle : m_stack->handles)
            {
                if (auto* asset = handle->getAsset())
                {
                    handle->setSize ((int)asset->getWidth (0), (int)asset->getHeight (0));
                    const auto p = handle->getParam();
                    handle->updateAssetParam (p.x, p.y);
                }
            }
        }
        m_line.resized();
    }

    /** A right click goes to the panel (its context menu); everything else is ignored. */
    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.mods.isRightButtonDown())
            if (auto* parent = getParentComponent())
                parent->mouseDown (e.getEventRelativeTo (parent));
    }

    bool hitTest (int x, int y) override { return juce::Component::hitTest (x, y); }
    void paint (juce::Graphics&) override {}

    //==============================================================================
    // Handle notifications.
    void dcComponentClicked (VE_RovadoraRirorivud*) override {}

    /** A mouse move of a handle (alone, or with the group of selected handles): accepted while
        idle or editing handles, it writes the band's Frequency (1 - y) and Value (x), refreshes
        the remembered values and the master knob, and feeds the fields of a single selected
        handle. Refused (the master knob or the host drives), it writes nothing, leaves the curve
        and puts the handle back at its band's current values. */
    void dcValueChanged (VE_RovadoraRirorivud* handle, bool, bool byUser) override
    {
        if (handle == nullptr || m_stack == nullptr)
            return;
        const int k = handle->id;
        if (juce::isPositiveAndBelow (k, NUM_BANDS) && byUser)
        {
            auto& band = m_band_sliders[(size_t)k];
            // Where the band's parameters put the handle (as placeHandle placed it).
            const juce::Point<float> placed ((float)band[2]->getValue(), 1.0f - (float)band[1]->getValue());
            if (!acceptHandleEdit())
            {
                handle->setParam (placed.x, placed.y, false);
                return;
            }
            storeActiveHandleValues();
            // Only an axis the handle moved along is written: a drag along one axis leaves the
            // other parameter exactly as it was.
            const auto p = handle->getParam();
            const bool selected = handle->getState() == VE_RovadoraRirorivud::Selected;
            if (p.y != placed.y)
            {
                band[1]->setValue (1.0f - p.y, juce::sendNotificationAsync);
                if (selected && m_freq_field != nullptr)
                    m_freq_field->setValue (1.0f - p.y, juce::sendNotificationAsync);
            }
            if (p.x != placed.x)
            {
                band[2]->setValue (p.x, juce::sendNotificationAsync);
                if (selected && m_value_field != nullptr)
                    m_value_field->setValue (p.x, juce::sendNotificationAsync);
            }
            if (m_param_manager != nullptr)
                updateMasterFromHandles();
        }
        dcStackNumPointsChanged (m_stack.get());
    }

    void dcDragStarted (VE_RovadoraRirorivud*) override
    {
        forBandSliders (true, [] (BetterSlider& s) { s.startedDragging(); });
    }

    void dcDragEnded (VE_RovadoraRirorivud*) override
    {
        forBandSliders (false, [] (BetterSlider& s) { s.stoppedDragging(); });
    }

    void dcRequestDelete (VE_RovadoraRirorivud* handle) override { dcStackRequestDelete (m_stack.get(), handle); }

    //==============================================================================
    // Stack notifications.

    /** The curve refresh: the line through the active handles (band order) and the band
        sliders of the active bands shown, of the others hidden. Writes no parameter. */
    void dcStackNumPointsChanged (VE_RovadoraRirorivudStack* stack) override
    {
        if (stack == nullptr || stack != m_stack.get())
            return;
        auto& points = m_line_points;
        points.clear();
        for (size_t k = 0; k < m_stack->handles.size(); ++k)
        {
            auto& handle = *m_stack->handles[k];
            if (handle.isActive())
            {
                auto p = handle.getParam();
                if (m_plot_mode == RIGHT_HALF_MIRRORED)
                    p.x = 0.5f * p.x + 0.5f;
                points.push_back (p);
            }
            if (k < m_band_sliders.size())
                for (size_t j = 1; j < 3; ++j)
                    m_band_sliders[k][j]->setVisible (handle.isActive());
        }
        m_line.setPoints (points);
    }

    /** A double click on a handle: the band goes off the curve (only its Active parameter is
        written, 0), unless it is the last active point; the master follows the mean of the
        handles left. The second delivery of the same double click finds the handle inactive and
        does nothing. */
    void dcStackRequestDelete (VE_RovadoraRirorivudStack* stack, VE_RovadoraRirorivud* handle) override
    {
        if (stack == nullptr || stack != m_stack.get() || handle == nullptr || !handle->isActive())
            return;
        if (m_stack->getMinPoints() >= countActiveHandles())
            return;
        const int k = handle->id;
        if (!juce::isPositiveAndBelow (k, NUM_BANDS))
            return;
        const bool wasSelected = handle->getState() == VE_RovadoraRirorivud::Selected;
        handle->setActive (false);
        m_band_sliders[(size_t)k][0]->setValue (0.0, juce::sendNotificationAsync);
        dcStackNumPointsChanged (m_stack.get());
        if (wasSelected)
            bindFieldsToSelection();
        masterFollowsHandles();
    }

    /** A double click on the free area (p normalised to the add-point area): the lowest
        inactive band comes onto the curve there (Active 1, Frequency 1 - y, Value x), shown
        like the other handles, unless every band is active already; the master follows the
        mean of the handles. */
    void dcStackRequestAddPoint (VE_RovadoraRirorivudStack* stack, juce::Point<float> p) override
    {
        if (stack == nullptr || stack != m_stack.get())
            return;
        const auto most = m_stack->getMaxPoints();
        if (most > 0 && countActiveHandles() >= most)
            return;
        for (auto& handle : m_stack->handles)
        {
            if (handle->isActive())
                continue;
            const int k = handle->id;
            if (!juce::isPositiveAndBelow (k, NUM_BANDS))
                return;
            handle->setParam (p.x, p.y, false);
            m_stack->setPointActive (k, true); // its report refreshes the curve
            m_stored_values[(size_t)k] = p.x;
            auto& band = m_band_sliders[(size_t)k];
            band[0]->setValue (1.0, juce::sendNotificationAsync);
            band[1]->setValue (1.0f - p.y, juce::sendNotificationAsync);
            band[2]->setValue (p.x, juce::sendNotificationAsync);
            masterFollowsHandles();
            return;
        }
    }

    /** Exactly one selected handle binds the two fields to its band; otherwise they unbind
        (only while this editor has the fields). */
    void dcStackSelectionChanged (VE_RovadoraRirorivudStack*) override { bindFieldsToSelection(); }

    /** Gives this editor the two handle fields (they follow its selection at once) or takes
        them away (they are left as they are, for the editor that gets them). */
    void setFieldsOwner (bool owns)
    {
        m_fields_owner = owns;
        if (!owns)
            m_field_dragging = false;
        else
            bindFieldsToSelection();
    }
    bool hasFields() const { return m_fields_owner; }

    //==============================================================================
    // The two handle fields (their first sliders) and the editor's timer.

    /** A field changed the selected band: accepted while idle or editing handles, it moves the
        band's handle to the field's value at once, as a drag moves it (the parameter's report,
        which comes back later, finds it there), then refreshes the remembered values and the
        master knob, which so takes the mean with the new value. Only the editor that has the
        fields hears them. */
    void sliderValueChanged (juce::Slider* slider) override
    {
        if (!m_fields_owner || !isFieldSlider (slider) || !acceptHandleEdit())
            return;
        placeHandleAtField (*slider);
        storeActiveHandleValues();
        if (m_param_manager != nullptr && m_stack != nullptr)
            updateMasterFromHandles();
    }
    void sliderDragStarted (juce::Slider* slider) override
    {
        if (m_fields_owner && isFieldSlider (slider))
            m_field_dragging = true;
    }
    void sliderDragEnded (juce::Slider* slider) override
    {
        if (isFieldSlider (slider))
            m_field_dragging = false;
    }

    /** The hold after the last accepted change ended (or a Shift gesture is polled). */
    void timerCallback() override
    {
        if (timerFired())
            storeActiveHandleValues();
    }

    /** Whether init built the handles. */
    bool hasHandles() const { return m_stack != nullptr; }
    /** The handle of band k, or null. */
    VE_RovadoraRirorivud* getHandle (int k) const
    {
        return m_stack != nullptr && juce::isPositiveAndBelow (k, (int)m_stack->handles.size())
                   ? m_stack->handles[(size_t)k].get()
                   : nullptr;
    }
    /** The theme colour of this curve (handles, line, selection rectangle). */
    static juce::Colour themeColour() { return COLORS[(LumbraColor)Traits::COLOUR_SLOT]; }

    /** The four design rectangles of the curve areas, moved into the editor. */
    static juce::Rectangle<float> inEditor (juce::Rectangle<float> r) { return r - Bounds::selection.getPosition(); }

    //==============================================================================
    std::unique_ptr<VE_RovadoraRirorivudStack> m_stack;
    /** This editor's curve is the selected one: the two handle fields are its. */
    bool m_fields_owner = false;
    VE_RovadoraRirorivudLine m_line;
    /** Every band slider, band by band (Active, Frequency, Value); not owning. */
    juce::Array<BetterSlider*> m_band_slider_list;
    std::vector<std::vector<std::unique_ptr<BetterSlider>>> m_band_sliders;
    UberParamManager* m_param_manager = nullptr;
    Processor* m_processor = nullptr;
    KV_Slider* m_master_slider = nullptr;
    KV_Slider* m_freq_field = nullptr;
    KV_Slider* m_value_field = nullptr;
    /** Per band the remembered x from which the master knob drives the handles. */
    std::array<float, (size_t)NUM_BANDS> m_stored_values;
    /** Per band the logical value of its Value parameter at its last report (NaN before). */
    std::array<double, (size_t)NUM_BANDS> m_band_meanings;
    /** The master value this editor last wrote from the handles' mean, until its echo comes
        back (negative: none pending). */
    float m_master_echo = -1.0f;
    /** A handle field is being dragged with the mouse. */
    bool m_field_dragging = false;
    Assets* m_assets = nullptr;
    /** The master parameter and every band parameter of this curve. */
    std::set<int> m_watched_params;
    int m_plot_mode = FULL;

private:
    static_assert (NUM_BANDS <= master_coupling::MAX_BANDS, "more bands than the coupling holds");

    /** The curve's points, reused by every refresh. */
    std::vector<juce::Point<float>> m_line_points = std::vector<juce::Point<float>> ((size_t)NUM_BANDS);

    /** A handle to a position its parameter gave; the curve is redrawn only when it moved (an
        edit's echo, or a report of an unchanged value, repaints nothing). */
    void placeHandle (VE_RovadoraRirorivud& handle, juce::Point<float> next)
    {
        if (next == handle.getParam())
            return;
        handle.setParam (next.x, next.y, false);
        dcStackNumPointsChanged (m_stack.get());
    }

    /** The handles' current x and active flags, in band order; returns the count. */
    int readHandles (float* values, bool* active) const
    {
        const int count = juce::jmin ((int)m_stack->handles.size(), NUM_BANDS);
        for (int k = 0; k < count; ++k)
        {
            values[k] = m_stack->handles[(size_t)k]->getParam().x;
            active[k] = m_stack->handles[(size_t)k]->isActive();
        }
        return count;
    }

    /** Every active band remembers its handle's current x. */
    void storeActiveHandleValues()
    {
        if (m_stack == nullptr)
            return;
        const int count = juce::jmin ((int)m_stack->handles.size(), NUM_BANDS);
        for (int k = 0; k < count; ++k)
            if (m_stack->handles[(size_t)k]->isActive())
                m_stored_values[(size_t)k] = m_stack->handles[(size_t)k]->getParam().x;
    }

    int countActiveHandles() const
    {
        int n = 0;
        if (m_stack != nullptr)
            for (auto& handle : m_stack->handles)
                n += handle->isActive() ? 1 : 0;
        return n;
    }

    /** The handle of the band a field is bound to, to that field's value (a Frequency field's
        along y, a Value field's along x); nothing for an unbound field. */
    void placeHandleAtField (const juce::Slider& slider)
    {
        if (m_stack == nullptr)
            return;
        const bool frequency = m_freq_field != nullptr && !m_freq_field->sliders.empty() &&
                               m_freq_field->sliders.front().slider.get() == &slider;
        const auto* field = frequency ? m_freq_field : m_value_field;
        const auto& list = frequency ? Traits::freq() : Traits::value();
        const auto it = std::find (list.begin(), list.end(), field->getParamIndex());
        if (it == list.end())
            return;
        const auto k = (size_t)(it - list.begin());
        if (k >= m_stack->handles.size())
            return;
        auto& handle = *m_stack->handles[k];
        const auto value = (float)slider.getValue();
        const auto p = handle.getParam();
        placeHandle (handle, frequency ? juce::Point<float>{p.x, 1.0f - value} : juce::Point<float>{value, p.y});
    }

    /** The first slider of one of the two handle fields. */
    bool isFieldSlider (const juce::Slider* slider) const
    {
        for (auto* field : {m_freq_field, m_value_field})
            if (field != nullptr && !field->sliders.empty() && field->sliders.front().slider.get() == slider)
                return true;
        return false;
    }

    void bindBandSliders()
    {
        m_watched_params.clear();
        m_band_slider_list.clearQuick();
        m_watched_params.insert (Traits::master());
        const std::vector<int>* lists[] = {&Traits::active(), &Traits::freq(), &Traits::value()};
        for (int k = 0; k < NUM_BANDS; ++k)
        {
            for (int j = 0; j < 3; ++j)
            {
                const int index = (*lists[j])[(size_t)k];
                auto* slider = m_band_sliders[(size_t)k][(size_t)j].get();
                if (m_param_manager != nullptr)
                    slider->setParameterInfo ((*m_param_manager->paramManager)[index], index);
                m_watched_params.insert (index);
                if (j > 0)
                    addChildComponent (slider);
                m_band_slider_list.add (slider);
            }
        }
    }

    /** The stack, its handle and add-point areas and the line's area for the plot mode. */
    void applyPlotLayout()
    {
        const auto right = m_plot_mode == RIGHT_HALF || m_plot_mode == RIGHT_HALF_MIRRORED;
        const auto handles = inEditor (right ? Bounds::drag_handles_right : Bounds::drag_handles);
        const auto addArea = inEditor (right ? Bounds::drag_handles_line_right : Bounds::drag_handles_line);
        const auto lineArea =
            inEditor (m_plot_mode == RIGHT_HALF ? Bounds::drag_handles_line_right : Bounds::drag_handles_line);

        m_stack->setCoreBounds ({0.0f, 0.0f, Bounds::selection.getWidth(), Bounds::selection.getHeight()});
        m_stack->setDCBounds (handles);
        m_stack->addPointArea = addArea;
        m_line.mirrored = m_plot_mode == RIGHT_HALF_MIRRORED;
        m_line.coreBounds = {lineArea.getX() - 2.0f, lineArea.getY() - 2.0f,
                             juce::jmax (0.0f, lineArea.getWidth() + 4.0f),
                             juce::jmax (0.0f, lineArea.getHeight() + 4.0f)};
        m_line.updateBounds();
    }

    /** The handle of band n: its own asset in the curve's colour; the stack listens first. */
    std::unique_ptr<VE_RovadoraRirorivud> createHandle (int n)
    {
        const auto name = juce::String (Traits::HANDLE_PREFIX) + "_" + juce::String (n);
        auto handle = std::make_unique<VE_RovadoraRirorivud> (n);
        handle->setAsset (PluginTraits::createHandleAsset (name, (LumbraColor)Traits::COLOUR_SLOT));
        handle->setInsideFraction (1.0f);
        handle->addListener (m_stack.get());
        handle->addListener (this);
        return handle;
    }

    void bindFieldsToSelection()
    {
        if (!m_fields_owner)
            return;
        int selected = -1, count = 0;
        if (m_stack != nullptr)
            for (auto& handle : m_stack->handles)
                if (handle->getState() == VE_RovadoraRirorivud::Selected)
                {
                    ++count;
                    selected = handle->id;
                }
        const auto single = count == 1 && juce::isPositiveAndBelow (selected, NUM_BANDS);
        if (m_freq_field != nullptr)
            m_freq_field->setParamManager (m_param_manager, single ? Traits::freq()[(size_t)selected] : -1);
        if (m_value_field != nullptr)
            m_value_field->setParamManager (m_param_manager, single ? Traits::value()[(size_t)selected] : -1);
    }

    /** Calls `call` on the visible Frequency and Value sliders of the selected bands (or of
        every band). */
    template <typename Call>
    void forBandSliders (bool selectedOnly, Call&& call)
    {
        if (m_stack == nullptr)
            return;
        for (auto& handle : m_stack->handles)
        {
            if (selectedOnly && handle->getState() != VE_RovadoraRirorivud::Selected)
                continue;
            if (!juce::isPositiveAndBelow (handle->id, (int)m_band_sliders.size()))
                continue;
            for (size_t j = 1; j < 3; ++j)
                if (auto& s = m_band_sliders[(size_t)handle->id][j]; s->isVisible())
                    call (*s);
        }
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KV_Drag_Component_Base)
};

/** Depth curve: 12 bands. */
class KV_Lumbra_Depth_Drag_Component : public KV_Drag_Component_Base<LumbraPluginDragTraits, DepthDragTraits>
{
};
/** Timing curve: 8 bands. */
class KV_Lumbra_Timing_Drag_Component : public KV_Drag_Component_Base<LumbraPluginDragTraits, TimingDragTraits>
{
};
/** Target curve: 8 bands, with plot modes. */
class KV_Lumbra_Target_Drag_Component : public KV_Drag_Component_Base<LumbraPluginDragTraits, TargetDragTraits>
{
};
