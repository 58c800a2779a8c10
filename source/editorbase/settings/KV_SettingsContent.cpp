/*
 * Assembles the settings dialog's sections and gives them one theme. The theme goes into the
 * shared look first, then the bodies are constructed against that look, and a last pass themes
 * each body. Look and bodies hold separate copies of the theme, so a later colour change has to
 * reach both.
 */
#include "settings/KV_SettingsContent.h"

#include "settings/KV_AboutSectionBody.h"
#include "settings/KV_DrawingSectionBody.h"
#include "settings/KV_HelpSectionBody.h"
#include "settings/KV_LocalDataSectionBody.h"
#include "settings/KV_ProcessingSectionBody.h"
#include "settings/KV_SlidersSectionBody.h"
#include "settings/KV_UpdatesSectionBody.h"
#include "themes/Themes.h"
#include "toolbar/QuorvaneLabsEditor.h"

#include <BinaryData.h>

KV_SettingsTheme KV_SettingsContent::themeFromColours()
{
    KV_SettingsTheme theme;
    theme.background = COLORS.getColour (36);
    // Derived from the background, so buttons follow the colour theme. Text, dim text and dark are
    // constants and stay the same under every theme.
    theme.button = theme.background.brighter (0.1f);
    theme.text = juce::Colours::white;
    theme.dim_text = juce::Colour (0xffbbbabbu);
    theme.accent = COLORS.getColour (0);
    theme.dark = juce::Colour (0xff404040u);
    return theme;
}

std::vector<KV_SettingsContent::Section> KV_SettingsContent::build (const Context& c, const KV_SettingsTheme& theme)
{
    auto* look = c.look;
    // The look paints from its own copy of the theme, which setTheme on a body does not touch. A
    // null look is accepted and means scale 1.
    if (look != nullptr)
        look->theme = theme;
    const float scale = look != nullptr ? look->scale : 1.0f;
    // Without a processor the host format is unknown, and the About body is told so.
    const auto wrapper = c.processor != nullptr ? c.processor->wrapperType : juce::AudioProcessor::wrapperType_Undefined;

    std::vector<Section> sections;
    sections.push_back ({"Sliders", std::make_unique<KV_SlidersSectionBody> (look, c.processor, c.editor), 240});
    sections.push_back ({"Drawing",
                         std::make_unique<KV_DrawingSectionBody> (look, c.editor,
                                                                  c.editor != nullptr ? c.editor->getScale() : 1.0f),
                         180});
    auto processing = std::make_unique<KV_ProcessingSectionBody> (c.processor, look);
    // Setting the theme does not write this text, so without this call it would stay empty until
    // the first rescale.
    processing->refreshText();
    sections.push_back ({"Processing", std::move (processing), 140});
    sections.push_back ({"Local Data",
                         std::make_unique<KV_LocalDataSectionBody> (
                             look, KV_LocalDataSectionBody::Services{c.prompter, c.launcher, LocalData(), {}}),
                         312});
    sections.push_back (
        {"Updates", std::make_unique<KV_UpdatesSectionBody> (look, c.editor, c.processor, c.launcher, c.clock), 220});
    sections.push_back ({"Help",
                         std::make_unique<KV_HelpSectionBody> (look, Addresses::MANUAL, Addresses::VIDEO_TUTORIAL,
                                                               Addresses::BUG_REPORT, Addresses::SUPPORT_PAGE,
                                                               c.launcher),
                         180});
    auto about = std::make_unique<KV_AboutSectionBody> (look, QuorvaneLabsAudioProcessor::PRODUCT_NAME,
                                                        BinaryData::kv_logo_svg, BinaryData::kv_logo_svgSize,
                                                        Addresses::PRODUCT_PAGE, Addresses::CO_MAKER_SOCIAL, CREDITS,
                                                        wrapper, c.launcher);
    about->setScale (scale);
    sections.push_back ({"About", std::move (about), 0});

    // Runs after all bodies exist. Each setTheme stores the colours, styles the children at the
    // look's scale and lays them out in the body's present bounds.
    for (auto& section : sections)
        section.body->setTheme (theme);
    // The caller receives ownership of the bodies, which still point to the look, processor and
    // editor from the context; those must outlive them.
    return sections;
}
