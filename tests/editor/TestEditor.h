#pragma once

// A small product and a test editor on the editor framework, for the editor tests, the gallery
// and the idle benchmark (so: no test framework here).
//
// The product has a gain, a mode and a level parameter and a bank of 10 presets: 5 factory
// presets ("Default", "Bright", "Dark", "Wide", "Narrow") and 5 user slots. The editor is
// `QuorvaneLabsEditor` with the design size 639 x 584; it counts the hooks the tick calls and
// exposes the members the tests look at. Its clipboard is a `MemoryClipboard` (the system one
// needs a display).

#include "DiscreteParameter.h"
#include "net/VersionService.h"
#include "toolbar/QuorvaneLabsEditor.h"

#include <functional>
#include <memory>
#include <vector>

namespace editor_test
{
enum ProductIndex
{
    GAIN = 0, // -24..24 dB
    MODE,     // "A|B|C"
    LEVEL,    // 0..1
    NUM_PARAMS
};

constexpr int NUM_FACTORY = 5;
constexpr int NUM_USER = 5;
constexpr int NUM_PRESETS = NUM_FACTORY + NUM_USER;

inline ParamManager* makeEditorTestParams()
{
    auto* pm = new ParamManager (NUM_PARAMS, NUM_PRESETS, NUM_USER);
    pm->addParameter (GAIN, new Parameter ("gain", "Gain", "dB", -24.0, 24.0, 0.0, 1, "", 0));
    pm->addParameter (MODE, new DiscreteParameter ("mode", "Mode", "", 0, 2, 0, "A|B|C", 0));
    pm->addParameter (LEVEL, new Parameter ("level", "Level", "", 0.0, 1.0, 0.5, 2, "", 0));
    pm->commit();
    pm->setFactoryDefaults (juce::String ("<presets>"
                                          "<preset _Name_=\"Default\"><QuorvaneLabs gain=\"0.0\" mode=\"A\"/></preset>"
                                          "<preset _Name_=\"Bright\"><QuorvaneLabs gain=\"3.0\" mode=\"B\"/></preset>"
                                          "<preset _Name_=\"Dark\"><QuorvaneLabs gain=\"-3.0\" mode=\"C\"/></preset>"
                                          "<preset _Name_=\"Wide\"><QuorvaneLabs gain=\"1.0\" level=\"0.9\"/></preset>"
                                          "<preset _Name_=\"Narrow\"><QuorvaneLabs gain=\"-1.0\" level=\"0.1\"/></preset>"
                                          "</presets>"));
    return pm;
}

/** Removes the maker folder (configuration and presets); call it while no product lives. */
inline void forgetConfiguration()
{
    juce::File (ParamList::getConfigFileFullPath ({})).deleteRecursively();
}

/** The product: a gain stage; it records the ids its parameter handler receives. */
class EditorTestProduct : public QuorvaneLabsAudioProcessor
{
public:
    EditorTestProduct() : QuorvaneLabsAudioProcessor (makeEditorTestParams(), 0, 0, {}, buses(), {}) {}

    static BusesProperties buses()
    {
        return BusesProperties()
            .withInput ("Input", juce::AudioChannelSet::stereo(), true)
            .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
    }

    using QuorvaneLabsAudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&, bool) override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&, bool) override {}
    void processParameterChange (int id) override { dispatched.push_back (id); }

    std::vector<int> dispatched;
};

/** A configuration value of "Lumbra.conf", "<absent>" when there is none. */
inline juce::String storedConfig (EditorTestProduct& product, const char* section, const char* key)
{
    juce::String value ("<absent>");
    product.m_paramManager.getConfigValue (section, key, value);
    return value;
}

inline bool storeConfig (EditorTestProduct& product, const char* section, const char* key, const juce::String& value)
{
    return product.m_paramManager.setConfigValue (section, key, value);
}

/** Sets a maker-wide setting (QuorvaneLabsAudioProcessor::GlobalParamIndex) to a logical value. */
inline void setGlobal (EditorTestProduct& product, int index, int value)
{
    auto* p = product.m_globalParams[index];
    p->setNormalizedValue (p->logicalToNormalized (value), true, CHANGE_ALL);
}

/** The version service's base address for one scope (a loopback stand-in). */
struct ScopedServiceUrl
{
    explicit ScopedServiceUrl (const juce::String& url) { VersionService::setBaseUrl (url); }
    ~ScopedServiceUrl() { VersionService::setBaseUrl ({}); }
    ScopedServiceUrl (const ScopedServiceUrl&) = delete;
    ScopedServiceUrl& operator= (const ScopedServiceUrl&) = delete;
};

/** A clipboard in memory; editors that share one copy and paste between each other. */
struct MemoryClipboard : Clipboard
{
    void copyText (const juce::String& t) override
    {
        text = t;
        ++copies;
    }
    juce::String getText() override { return text; }

    juce::String text;
    int copies = 0;
};

/** The editor: design size 639 x 584. Without a refresh thread, tests tick it by hand. */
class TestEditor : public QuorvaneLabsEditor
{
public:
    static constexpr int DESIGN_WIDTH = 639;
    static constexpr int DESIGN_HEIGHT = 584;

    explicit TestEditor (EditorTestProduct& product, bool refreshThread = true) : QuorvaneLabsEditor (&product)
    {
        if (!refreshThread)
            stopRefresh();
        m_design_width = DESIGN_WIDTH;
        m_design_height = DESIGN_HEIGHT;
        setClipboard (clipboard);
        setScale (m_scale);
    }

    ~TestEditor() override
    {
        for (auto& slider : listenedSliders)
            if (slider != nullptr)
                slider->removeListener (this);
    }

    /** n ticks on the calling (message) thread. */
    void tick (int n = 1)
    {
        for (int i = 0; i < n; ++i)
            timerCallback();
    }

    void timerCallback() override
    {
        ++ticks;
        if (tickCounter != nullptr)
            ++*tickCounter;
        QuorvaneLabsEditor::timerCallback();
    }

    void updateControlsState() override
    {
        ++controlUpdates;
        // A copy: the call may delete this editor, and the function with it.
        if (auto call = onUpdateControls)
            call();
    }

    void createHelpContent (DynamicHelpOverlay* overlay) override
    {
        ++helpContentCalls;
        QuorvaneLabsEditor::createHelpContent (overlay);
    }

    using QuorvaneLabsEditor::paste;
    void copy() override
    {
        ++copyCalls;
        QuorvaneLabsEditor::copy();
    }
    void paste() override
    {
        ++pasteCalls;
        QuorvaneLabsEditor::paste();
    }

    void handleContextMenuClick (int id, juce::Component* component) override
    {
        if (menuClicks != nullptr)
            menuClicks->push_back (id);
        QuorvaneLabsEditor::handleContextMenuClick (id, component);
    }

    /** Shows a help layer in the editor's help slot. */
    DynamicHelpOverlay& showHelpLayer()
    {
        addDynamicHelpOverlay (new DynamicHelpOverlay());
        return *m_help_overlay;
    }
    bool isHelpLayerShown() const { return m_help_overlay != nullptr; }
    bool isTooltipWindowEnabled() const { return m_tooltip_window.isEnabled(); }

    void updateSliderMode (int sliderMode, int mouseSensitivity, int incrementMode) override
    {
        sliderModeCalls.push_back ({sliderMode, mouseSensitivity, incrementMode});
        QuorvaneLabsEditor::updateSliderMode (sliderMode, mouseSensitivity, incrementMode);
    }

    void addSlider (BetterSlider& slider) { m_sliders.add (&slider); }
    /** The editor hears the slider's moves and drags, as a derived editor that wants the
        binding's slider rules registers it (until either goes). */
    void listenTo (juce::Slider& slider)
    {
        slider.addListener (this);
        listenedSliders.push_back (&slider);
    }

    bool isRefreshThreadRunning() const { return m_timer_thread.isThreadRunning(); }
    /** How many 10 ms slices the refresh thread waits for a posted tick before it posts the
        next one; a running thread starts again, so that its next wait already uses it. */
    void setTickPatience (int slices)
    {
        m_timer_thread.maxSlices = slices;
        if (isRefreshThreadRunning())
            resetTimer ((unsigned int)m_fps);
    }
    unsigned int getRefreshPeriod() const { return m_timer_thread.period; }
    int ticksPosted() const { return m_timer_thread.ticks_posted; }
    bool isCurtainShown() const { return m_curtain.getParentComponent() == this; }
    float getCurtainAlpha() const { return m_curtain.getAlpha(); }
    bool isRequestRunning() const { return m_async_url.isRunning(); }

    using QuorvaneLabsEditor::m_component_to_param;
    using QuorvaneLabsEditor::m_context_menu_look;
    using QuorvaneLabsEditor::m_copy_a_to_b_button;
    using QuorvaneLabsEditor::m_copy_b_to_a_button;
    using QuorvaneLabsEditor::m_help_button;
    using QuorvaneLabsEditor::m_in_use;
    using QuorvaneLabsEditor::m_next_preset_button;
    using QuorvaneLabsEditor::m_preset_combo;
    using QuorvaneLabsEditor::m_prev_preset_button;
    using QuorvaneLabsEditor::m_redo_button;
    using QuorvaneLabsEditor::m_settings_button;
    using QuorvaneLabsEditor::m_settings_changed;
    using QuorvaneLabsEditor::m_state_a_button;
    using QuorvaneLabsEditor::m_state_b_button;
    using QuorvaneLabsEditor::m_tick;
    using QuorvaneLabsEditor::m_toolbar_look;
    using QuorvaneLabsEditor::m_uber;
    using QuorvaneLabsEditor::m_undo_button;
    using QuorvaneLabsEditor::m_update_available;
    using QuorvaneLabsEditor::m_update_cycle;

    /** The toolbar's controls, left to right as laid out at scale 1. */
    std::vector<juce::Component*> toolbarControls()
    {
        return {&m_undo_button,        &m_redo_button,        &m_preset_combo,       &m_prev_preset_button,
                &m_next_preset_button, &m_state_a_button,     &m_state_b_button,     &m_copy_a_to_b_button,
                &m_copy_b_to_a_button, &m_help_button,        &m_settings_button};
    }

    struct SliderModeCall
    {
        int sliderMode, mouseSensitivity, incrementMode;
    };

    int ticks = 0;
    int* tickCounter = nullptr; // counted also by a test that outlives the editor
    int controlUpdates = 0;
    int helpContentCalls = 0;
    int copyCalls = 0;
    int pasteCalls = 0;
    std::vector<int>* menuClicks = nullptr; // menu ids handled, kept by a test that may outlive the editor
    std::vector<SliderModeCall> sliderModeCalls;
    std::shared_ptr<MemoryClipboard> clipboard = std::make_shared<MemoryClipboard>();
    std::vector<juce::Component::SafePointer<juce::Slider>> listenedSliders;
    std::function<void()> onUpdateControls;
};
} // namespace editor_test
