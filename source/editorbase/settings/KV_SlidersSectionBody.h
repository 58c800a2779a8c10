#pragma once

#include "settings/KV_SectionBody.h"

class QuorvaneLabsAudioProcessor;
class QuorvaneLabsEditor;

/** The "Sliders" section of the settings dialog: how the editor's sliders follow the mouse.
    "Velocity" / "Linear" set the maker-wide `sliderMode`, the sensitivity slider (1..200 %,
    double click for 100) `mouseSensitivity`, both saved to "global.conf"; the swap toggle
    exchanges the continuous and the stepped mouse button and is stored in the product's
    configuration ([sliderIncrement] mode "1" / "0"), not in "global.conf". Each change reaches
    the editor at once through `updateSliderMode`.

    Without a processor the controls stay unset, without processor or editor the reactions do
    nothing. Message thread only; a change writes one configuration file. */
class KV_SlidersSectionBody : public KV_SectionBody
{
public:
    KV_SlidersSectionBody (KV_SettingsLF* look, QuorvaneLabsAudioProcessor* processor, QuorvaneLabsEditor* editor);
    ~KV_SlidersSectionBody() override;

    void resized() override;

    juce::Label m_drag_label{{}, "Continuous Drag"};
    juce::ToggleButton m_velocity{"Velocity"};
    juce::ToggleButton m_linear{"Linear"};
    juce::Label m_sensitivity_label{{}, "Drag Sensitivity"};
    juce::Slider m_sensitivity;
    juce::Label m_mouse_label{{}, "Mouse Configuration"};
    juce::Label m_description;
    juce::ToggleButton m_swap{"Swap continuous / stepped buttons"};

protected:
    void applyTheme() override;

private:
    void modeClicked();
    void sensitivityChanged();
    void swapClicked();

    QuorvaneLabsAudioProcessor* m_processor;
    QuorvaneLabsEditor* m_editor;
};
