// The settings dialog's seven section bodies, each on the dialog's background at the width
// and design height the dialog gives it, filled as a user would find them: a product with
// stored settings, an update found, a running lookup's failure, local data present.

#include "CommandTestSupport.h"
#include "PromptTestSupport.h"
#include "SheetHelpers.h"
#include "TemporaryHome.h"
#include "settings/KV_AboutSectionBody.h"
#include "settings/KV_DrawingSectionBody.h"
#include "settings/KV_HelpSectionBody.h"
#include "settings/KV_LocalDataSectionBody.h"
#include "settings/KV_ProcessingSectionBody.h"
#include "settings/KV_SlidersSectionBody.h"
#include "settings/KV_UpdatesSectionBody.h"
#include "themes/Themes.h"

#include <BinaryData.h>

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

    // The settings colours of the default theme, as the content builder makes them.
    KV_SettingsTheme theme;
    theme.background = COLORS.getColour (36);
    theme.button = theme.background.brighter (0.1f);
    theme.accent = COLORS.getColour (0);

    KV_SettingsLF look;
    look.scale = scale;
    look.theme = theme;
    const auto launcher = std::make_shared<editor_test::RecordingLauncher>();
    const auto prompter = std::make_shared<editor_test::RecordingPrompter>();

    struct Entry
    {
        const char* name;
        std::unique_ptr<KV_SectionBody> body;
        int designHeight;
    };
    std::vector<Entry> entries;
    entries.push_back ({"Sliders", std::make_unique<KV_SlidersSectionBody> (&look, &product, editor.get()), 240});
    entries.push_back ({"Drawing", std::make_unique<KV_DrawingSectionBody> (&look, editor.get(), 1.25f), 180});
    auto processing = std::make_unique<KV_ProcessingSectionBody> (&product, &look);
    processing->refreshText();
    entries.push_back ({"Processing", std::move (processing), 140});
    entries.push_back (
        {"Local Data",
         std::make_unique<KV_LocalDataSectionBody> (
             &look, KV_LocalDataSectionBody::Services{prompter, launcher, LocalData(), {}}),
         312});
    entries.push_back ({"Updates",
                        std::make_unique<KV_UpdatesSectionBody> (&look, editor.get(), &product, launcher,
                                                                 [now] { return now; }),
                        220});
    entries.push_back ({"Help",
                        std::make_unique<KV_HelpSectionBody> (&look, Addresses::MANUAL, Addresses::VIDEO_TUTORIAL,
                                                              Addresses::BUG_REPORT, Addresses::SUPPORT_PAGE, launcher),
                        180});
    auto about = std::make_unique<KV_AboutSectionBody> (
        &look, "Lumbra", BinaryData::kv_logo_svg, BinaryData::kv_logo_svgSize, Addresses::PRODUCT_PAGE,
        Addresses::CO_MAKER_SOCIAL, "Stereo-image correction by Quorvane Labs.",
        juce::AudioProcessor::wrapperType_VST3, launcher);
    about->setScale (scale);
    entries.push_back ({"About", std::move (about), 0});

    gallery::Canvas canvas (juce::Colour (0xff606060));
    std::vector<std::unique_ptr<Holder>> holders;
    const int width = (int)(259 * scale); // the content width of a dialog at this scale
    int column = 0;
    for (auto& e : entries)
    {
        auto* body = e.body.get();
        const int height = e.designHeight > 0 ? (int)(e.designHeight * scale) : body->getHeight();
        body->setTheme (theme);
        if (auto* a = dynamic_cast<KV_AboutSectionBody*> (body))
            a->setScale (scale);
        body->setBounds (0, 0, width, height);
        holders.push_back (std::make_unique<Holder> (std::move (e.body), theme.background, width, height));
        canvas.addComponent (e.name, *holders.back());
        if (++column % 4 == 0)
            canvas.newRow();
    }
    auto image = canvas.finish();
    holders.clear();
    editor.reset();
    editor_test::waitForLocalData();
    return image;
}

const gallery::Registration settingsSections ("settings-sections", &drawSettingsSections, {1.0f, 2.0f});
} // namespace
