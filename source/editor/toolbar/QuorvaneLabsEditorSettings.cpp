#include "dialogs/SettingsOverlay.h"
#include "toolbar/QuorvaneLabsEditor.h"

// The framework's settings dialog: opening it with the current values, and the action strings
// through which it reports a changed setting.
//
//   "changeSettings_scale"                      setScale with the selected scale
//   "changeSettings_framerate"                  resetTimer with the frame-rate slider's value
//                                               (not written to the configuration)
//   "changeSettings_sliderMode"                 global setting sliderMode
//   "changeSettings_sliderIncrementMode"        [sliderIncrement] mode: "1" for the mouse
//                                               switch's first choice (0), else "0"; the next
//                                               tick applies it to the sliders
//   "changeSettings_mouseSensitivity"           global setting mouseSensitivity
//   "changeSettings_checkForUpdate"             checkForUpdate and showUpdateNotifications
//                                               together, saved once
//   "changeSettings_useHighestQualityRendering" the processor's flag and [rendering]
//                                               always_highest_quality "yes" / "no"
//
// Each is carried out only while the settings dialog is the one shown.

void QuorvaneLabsEditor::openSettings()
{
    SettingsOverlay::Services services{m_launcher, m_prompter, m_clock, LocalData(), {}};
    auto* overlay =
        new SettingsOverlay ("SETTINGS", m_processor.wrapperType, m_uber, this, std::move (services));

    auto& globals = m_processor.m_globalParams;
    const auto setting = [&globals] (int index) { return globals[index]->getValueInt(); };
    overlay->reset (setting (QuorvaneLabsAudioProcessor::SLIDER_MODE),
                    setting (QuorvaneLabsAudioProcessor::MOUSE_SENSITIVITY),
                    readConfig (SLIDER_INCREMENT_SECTION, MODE_KEY).getIntValue(),
                    setting (QuorvaneLabsAudioProcessor::CHECK_FOR_UPDATE) != 0,
                    setting (QuorvaneLabsAudioProcessor::SHOW_UPDATE_NOTIFICATIONS) != 0, m_scale,
                    m_processor.getLatencyReported(), m_processor.m_sampleRate, m_processor.m_alwaysHighestQuality);
    createDialog (overlay, false, {}, true);
}

void QuorvaneLabsEditor::setPrompter (std::shared_ptr<Prompter> prompter)
{
    if (prompter != nullptr)
        m_prompter = std::move (prompter);
}

void QuorvaneLabsEditor::setGlobalSetting (QuorvaneLabsAudioProcessor& processor, int index, double value)
{
    auto* parameter = processor.m_globalParams[index];
    parameter->setNormalizedValue (parameter->logicalToNormalized (value), true, 0xffff);
}

bool QuorvaneLabsEditor::handleSettingsAction (const juce::String& action)
{
    if (!action.startsWith ("changeSettings_"))
        return false;
    auto* settings = shownDialog<SettingsOverlay>();
    if (settings == nullptr)
        return true;

    auto& globals = m_processor.m_globalParams;
    if (action == SettingsOverlay::SCALE_ACTION)
    {
        chooseScale (settings->getSelectedScale());
    }
    else if (action == SettingsOverlay::FRAMERATE_ACTION)
    {
        resetTimer ((unsigned int)juce::jmax (0, settings->getSelectedFramerate()));
    }
    else if (action == SettingsOverlay::SLIDER_MODE_ACTION)
    {
        setGlobalSetting (m_processor, QuorvaneLabsAudioProcessor::SLIDER_MODE, settings->getSelectedSliderMode());
        globals.saveConfig();
    }
    else if (action == SettingsOverlay::SLIDER_INCREMENT_MODE_ACTION)
    {
        m_uber->setConfigValue (SLIDER_INCREMENT_SECTION, MODE_KEY,
                                settings->getSelectedSliderIncrementMode() == 0 ? "1" : "0");
        m_settings_changed = true;
    }
    else if (action == SettingsOverlay::MOUSE_SENSITIVITY_ACTION)
    {
        setGlobalSetting (m_processor, QuorvaneLabsAudioProcessor::MOUSE_SENSITIVITY, settings->getSelectedMouseSensitivity());
        globals.saveConfig();
    }
    else if (action == SettingsOverlay::CHECK_FOR_UPDATE_ACTION)
    {
        const double on = settings->getCheckForUpdate() ? 1.0 : 0.0;
        setGlobalSetting (m_processor, QuorvaneLabsAudioProcessor::CHECK_FOR_UPDATE, on);
        setGlobalSetting (m_processor, QuorvaneLabsAudioProcessor::SHOW_UPDATE_NOTIFICATIONS, on);
        globals.saveConfig();
    }
    else if (action == SettingsOverlay::HIGHEST_QUALITY_ACTION)
    {
        const bool on = settings->getHighestQualityRendering();
        m_processor.m_alwaysHighestQuality = on;
        m_uber->setConfigValue (QuorvaneLabsAudioProcessor::RENDERING_SECTION,
                                QuorvaneLabsAudioProcessor::ALWAYS_HIGHEST_QUALITY_KEY, on ? "yes" : "no");
    }
    return true;
}
