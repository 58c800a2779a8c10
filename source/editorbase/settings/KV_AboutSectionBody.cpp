/*
 * Lays out a logo, a name, two link buttons and an info text, and derives its own height from that
 * text. The constructor composes the text; setScale then applies the themed fonts, measures the
 * text for the new width and sets the size, which resized shares out among the children.
 * measureText serves both setScale and resized, so the info area gets the height the body was
 * planned for.
 */
#include "settings/KV_AboutSectionBody.h"

#include "dialogs/SettingsTexts.h"
#include "settings/KV_Fonts.h"
#include "toolbar/QuorvaneLabsEditor.h"

KV_AboutSectionBody::KV_AboutSectionBody (KV_SettingsLF* look, const juce::String& productName, const void* logoData,
                                          int logoSize, const juce::String& website, const juce::String& socialPage,
                                          const juce::String& credits, juce::AudioProcessor::WrapperType wrapperType,
                                          std::shared_ptr<Launcher> launcher)
    : KV_SectionBody (look, false), m_wrapper_type (wrapperType),
      m_launcher (launcher != nullptr ? std::move (launcher) : std::make_shared<DesktopLauncher>())
{
    // Without data, or with data JUCE cannot read as an image, m_logo stays null and paint leaves
    // its space empty.
    if (logoData != nullptr && logoSize > 0)
        m_logo = juce::Drawable::createFromImageData (logoData, (size_t)logoSize);

    m_name.setText (productName, juce::dontSendNotification);
    m_name.setBorderSize ({});
    m_website.setButtonText (glyph (0xf0ac));
    m_website.setTooltip ("Kavelund Digital website");
    m_social.setButtonText (glyph (0xf09a));
    m_social.setTooltip ("Kavelund Digital Facebook page");
    // The address is captured by value because a click comes after the constructor's reference has
    // ended.
    m_website.onClick = [this, website]
    {
        if (website.isNotEmpty())
            m_launcher->open (website);
    };
    m_social.onClick = [this, socialPage]
    {
        if (socialPage.isNotEmpty())
            m_launcher->open (socialPage);
    };
    m_info.setTextColour (juce::Colours::white);

    for (juce::Component* child : std::initializer_list<juce::Component*>{&m_name, &m_website, &m_social, &m_info})
        adopt (*child);
    setInfoText (credits);
}

// The call belongs here: the children are members of this class and are already gone when the base
// class's destructor runs.
KV_AboutSectionBody::~KV_AboutSectionBody() { releaseLooks(); }

// Leaves the body's size alone; after other credits setScale or rescale has to follow for the
// height to fit.
void KV_AboutSectionBody::setInfoText (const juce::String& credits)
{
    juce::String text;
    text << "**Version: " << QuorvaneLabsEditor::PRODUCT_VERSION << "**\n"
         << "**Build date: " << SettingsTexts::buildDate() << "**\n"
         << "**Format:" << SettingsTexts::formatName (m_wrapper_type) << "**";
    // The closing line comes straight after the credits' blank line, or on the next line.
    text << (credits.isNotEmpty() ? "\n\n" + credits + "\n\n" : juce::String ("\n"));
    text << "Thank you for using our plug-ins!";
    m_info_text = text;
    m_info.setText (m_info_text);
    m_info.repaint();
}

void KV_AboutSectionBody::applyTheme()
{
    m_name.setColour (juce::Label::textColourId, m_theme.text);
    m_name.setFont (KV_Fonts::getBold (20.0f * scale()));
    m_info.setFonts (KV_Fonts::getRegular (13.0f * scale()), KV_Fonts::getBold (13.0f * scale()),
                     KV_Fonts::getBold (15.0f * scale()));
    m_info.setTextColour (m_theme.text);
    kv_themeTextButton (m_website, m_theme);
    kv_themeTextButton (m_social, m_theme);
    repaint();
}

int KV_AboutSectionBody::measureText (int width) const
{
    if (width < 1 || m_info_text.isEmpty())
        return 0;
    // The raw text is measured in the regular font, so the "**" marks count as characters and bold
    // runs as regular ones.
    juce::AttributedString text;
    text.append (m_info_text, KV_Fonts::getRegular (13.0f * scale()), m_theme.text);
    text.setWordWrap (juce::AttributedString::byWord);
    juce::TextLayout layout;
    layout.createLayout (text, (float)width);
    return (int)std::ceil (layout.getHeight()) + px (8);
}

void KV_AboutSectionBody::setScale (float x)
{
    for (auto* button : {&m_website, &m_social})
    {
        button->setRepaintsOnMouseActivity (true);
        button->setWantsKeyboardFocus (false);
        button->setMouseClickGrabsKeyboardFocus (false);
    }
    applyTheme();
    const int width = (int)(280.0f * x);
    // The 36 stands for the top row of 26 and the gap of 10 in resized, so they must change
    // together. At x = 1.5 the width is 420 and the height 54 + 12 plus the text.
    setSize (width, (int)(36.0f * x) + measureText (width) + (int)(8.0f * x));
    // setSize calls resized only when the size changes, but the scaled rows and fonts can change
    // without that.
    resized();
}

void KV_AboutSectionBody::rescale() { setScale (scale()); }

void KV_AboutSectionBody::paint (juce::Graphics& g)
{
    if (m_logo != nullptr)
        m_logo->drawWithin (g, juce::Rectangle<float> (0.0f, 0.0f, (float)px (26), (float)px (26)),
                            juce::RectanglePlacement::centred, 1.0f);
}

void KV_AboutSectionBody::resized()
{
    auto area = getLocalBounds();
    auto top = area.removeFromTop (px (26));
    // Cut from the right edge inwards, so the social button ends up outermost; the left end stays
    // free for the logo that paint draws, and the name gets the rest.
    m_social.setBounds (top.removeFromRight (px (28)));
    top.removeFromRight (2);
    m_website.setBounds (top.removeFromRight (px (28)));
    top.removeFromRight (px (6));
    top.removeFromLeft (px (26) + px (4));
    m_name.setBounds (top);
    area.removeFromTop (px (10));
    m_info.setBounds (area.withHeight (juce::jmax (area.getHeight(), measureText (getWidth()))));
}
