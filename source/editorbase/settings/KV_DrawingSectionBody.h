#pragma once

#include "settings/KV_SectionBody.h"

#include <array>

class QuorvaneLabsEditor;

/** The "Drawing" section of the settings dialog: the interface scale as four radio circles,
    "100%", "125%", "150%" and "200%" (1.0, 1.25, 1.5, 2.0). A click makes the editor choose
    that scale (stored for every editor); the toggles show the editor's scale when the body is
    built and whenever the dialog's scale changes (`rescale`).

    Without an editor the toggles do nothing. Message thread only. */
class KV_DrawingSectionBody : public KV_SectionBody
{
public:
    static constexpr std::array<float, 4> SCALES{1.0f, 1.25f, 1.5f, 2.0f};

    KV_DrawingSectionBody (KV_SettingsLF* look, QuorvaneLabsEditor* editor, float scale);
    ~KV_DrawingSectionBody() override;

    /** The toggle a scale shows: below 1.2 "100%", below 1.4 "125%", below 1.8 "150%", else
        "200%". */
    static int toggleIndexFor (float scale);
    /** Turns on the toggle of the scale, without notification, and keeps the scale. */
    void showScale (float scale);
    float getShownScale() const { return m_scale; }

    /** The editor's current scale first, then the new look. */
    void rescale() override;
    void resized() override;

    juce::Label m_label{{}, "User Interface Scale"};
    std::array<juce::ToggleButton, 4> m_toggles;

protected:
    void applyTheme() override;

private:
    QuorvaneLabsEditor* m_editor;
    float m_scale;
};
