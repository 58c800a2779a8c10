// The settings dialog's seven section bodies, each on the dialog's background at the width
// and design height the dialog gives it, filled as a user would find them: a product with
// stored settings, an update found, a running lookup's failure, local data present.

#include "CommandTestSupport.h"
#include "PromptTestSupport.h"
#include "SheetHelpers.h"
#include "TemporaryHome.h"
#include "settings/KV_SettingsContent.h"
#include "settings/KV_SettingsOverlay.h"
#include "sliders/KV_LookAndFeel.h"
#include "themes/ThemeMenu.h"
#include "themes/Themes.h"

#include <memory>
#include <vector>

namespace
{
/** A body on the dialog's background, as the content area shows it. */
struct Holder : juce::Component
{
    Holder (std::unique_ptr<KV_SectionBody> b, juce::Colour background, int w, int h)
        : body (std::move (b)), colour (background)
    {
        setSize (w, h);
        addAndMakeVisible (*body);
    }
    void paint (juce::Graphics& g) override { g.fillAll (colour); }

    std::unique_ptr<KV_SectionBody> body;
    juce::Colour colour;
};

juce::Image drawSettingsSections (float scale)
{
    const lumbra_test::ScopedTemporaryHome home;
    editor_test::EditorTestProduct product;
    editor_test::setGlobal (product, QuorvaneLabsAudioProcessor::SLIDER_MODE, 1);
    editor_test::setGlobal (product, QuorvaneLabsAudioProcessor::MOUSE_SENSITIVITY, 120);
    editor_test::setGlobal (product, QuorvaneLabsAudioProcessor::CHECK_FOR_UPDATE, 1);
    editor_test::storeConfig (product, QuorvaneLabsEditor::LAST_UPDATE_CHECK_SECTION, QuorvaneLabsEditor::VERSION_KEY,
                              QuorvaneLabsEditor::PRODUCT_VERSION);
    const auto now = juce::Time::currentTimeMillis();
    editor_test::storeConfig (product, QuorvaneLabsEditor::LAST_UPDATE_CHECK_SECTION, QuorvaneLabsEditor::TIME_KEY,
                              juce::String (now - 3 * 3600000));
    product.setNewLatencySamples (512);
    product.m_sampleRate = 48000.0;
    auto editor = std::make_unique<editor_test::TestEditor> (product, false);

    // The content as the dialog gets it, in the settings colours of the active theme.
    KV_SettingsLF look;
    look.scale = scale;
    const auto theme = KV_SettingsContent::themeFromColours();
    auto sections = KV_SettingsContent::build ({&look, &product, editor.get(),
                                                std::make_shared<editor_test::RecordingLauncher>(),
                                                std::make_shared<editor_test::RecordingPrompter>(), [now] { return now; }},
                                               theme);

    gallery::Canvas canvas (juce::Colour (0xff606060));
    std::vector<std::unique_ptr<Holder>> holders;
    const int width = (int)(259 * scale); // the content width of a dialog at this scale
    int column = 0;
    for (auto& section : sections)
    {
        auto* body = section.body.get();
        const int height = section.designHeight > 0 ? (int)(section.designHeight * scale) : body->getHeight();
        body->setBounds (0, 0, width, height);
        holders.push_back (std::make_unique<Holder> (std::move (section.body), theme.background, width, height));
        canvas.addComponent (section.title, *holders.back());
        if (++column % 4 == 0)
            canvas.newRow();
    }
    // The dialog itself with the real content, in its frame, showing Local Data.
    canvas.newRow();
    const auto classic = Themes::createByName ("Classic");
    KV_LookAndFeel editorLook;
    editorLook.setScale (scale);
    editorLook.backgroundColour = ThemeMenu::menuBackground (classic[LumbraColor::background]);
    editorLook.accentColour = classic[LumbraColor::accent];
    editorLook.highlightColour = ThemeMenu::menuHighlight (editorLook.backgroundColour);
    // A dialog as the editor fills it, opened at scale s0 (the sections rescale as the editor
    // has them do).
    const auto fill = [&] (KV_SettingsOverlay& overlay, float s0)
    {
        overlay.setEditorLook (&editorLook);
        overlay.setScale (s0);
        overlay.setSize ((int)(460.0f * s0), (int)(360.0f * s0));
        overlay.getSettingsLook().scale = s0;
        auto content = KV_SettingsContent::build (
            {&overlay.getSettingsLook(), &product, editor.get(), std::make_shared<editor_test::RecordingLauncher>(),
             std::make_shared<editor_test::RecordingPrompter>(), [now] { return now; }},
            theme);
        for (auto& section : content)
        {
            auto* body = section.body.get();
            overlay.addCustomComponent (overlay.addSection (section.title), std::move (section.body),
                                        section.designHeight, [body] (float) { body->rescale(); });
        }
    };
    KV_SettingsOverlay overlay (&product.m_paramManager);
    fill (overlay, scale);
    overlay.showSection (3);
    overlay.resized();
    gallery::FramedWindow frame ("Settings", overlay, scale, (int)(26.0f * scale), juce::Colour (0xff202020));
    canvas.addComponent ("the dialog with its sections, Local Data shown", frame.window);

    // Opened at 100 %, then the interface scale changed while it is open.
    KV_SettingsOverlay rescaled (&product.m_paramManager);
    fill (rescaled, 1.0f);
    rescaled.setSize ((int)(460.0f * scale), (int)(360.0f * scale));
    rescaled.setScale (scale);
    rescaled.showSection (0);
    gallery::FramedWindow rescaledFrame ("Settings", rescaled, scale, (int)(26.0f * scale), juce::Colour (0xff202020));
    canvas.addComponent ("opened at 100 %, then rescaled: Sliders", rescaledFrame.window);

    auto image = canvas.finish();
    holders.clear();
    editor.reset();
    editor_test::waitForLocalData();
    return image;
}

const gallery::Registration settingsSections ("settings-sections", &drawSettingsSections, {1.0f, 1.25f, 1.5f, 2.0f});
} // namespace
