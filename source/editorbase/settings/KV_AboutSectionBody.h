#pragma once

#include "desktop/Launcher.h"
#include "help/KV_InstructionsText.h"
#include "settings/KV_SectionBody.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The "About" section of the settings dialog: the co-maker's logo, the product name, a
    website and a social-page button (Font Awesome glyphs, opened through the launcher; a
    button without an address stays but does nothing) and the info text: version, build date,
    plug-in format, the credits and a closing line.

    The body sizes itself (`setScale`): 280 x scale wide and as high as its text needs. The
    text is composed once; message thread only, no timers. */
class KV_AboutSectionBody : public KV_SectionBody
{
public:
    KV_AboutSectionBody (KV_SettingsLF* look, const juce::String& productName, const void* logoData, int logoSize,
                         const juce::String& website, const juce::String& socialPage, const juce::String& credits,
                         juce::AudioProcessor::WrapperType wrapperType, std::shared_ptr<Launcher> launcher = {});
    ~KV_AboutSectionBody() override;

    /** The info text: "**Version: 1.1.0**", "**Build date: ...**", "**Format: VST3**", the
        credits between blank lines when there are any, the closing line. */
    void setInfoText (const juce::String& credits);
    const juce::String& getInfoText() const { return m_info_text; }

    /** Hover on the buttons, the theme at x, the size for x (see the class comment). */
    void setScale (float x);
    /** The height of the info text at a width, plus 8s (0 for an empty text or no width). */
    int measureText (int width) const;

    /** `setScale` with the look's scale. */
    void rescale() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    bool hasLogo() const { return m_logo != nullptr; }

    juce::Label m_name;
    juce::TextButton m_website;
    juce::TextButton m_social;
    KV_InstructionsText m_info;

protected:
    void applyTheme() override;

private:
    juce::String m_info_text;
    std::unique_ptr<juce::Drawable> m_logo;
    juce::AudioProcessor::WrapperType m_wrapper_type;
    std::shared_ptr<Launcher> m_launcher;
};
