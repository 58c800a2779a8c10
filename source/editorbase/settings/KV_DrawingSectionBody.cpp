/*
 * Offers fixed interface scales as a group of radio toggles. A click passes the chosen scale to
 * the editor; in the other direction showScale marks the toggle for a given scale without a
 * notification, so showing a scale does not choose it again.
 */
#include "settings/KV_DrawingSectionBody.h"

#include "toolbar/QuorvaneLabsEditor.h"

KV_DrawingSectionBody::KV_DrawingSectionBody (KV_SettingsLF* look, QuorvaneLabsEditor* editor, float scale)
    : KV_SectionBody (look, false), m_editor (editor), m_scale (scale)
{
    m_label.setBorderSize ({});
    adopt (m_label);
    const char* names[] = {"100%", "125%", "150%", "200%"};
    // The index ties names, m_toggles, SCALES and toggleIndexFor together, so their order must
    // match.
    for (size_t i = 0; i < m_toggles.size(); ++i)
    {
        auto& toggle = m_toggles[i];
        toggle.setButtonText (names[i]);
        toggle.setRadioGroupId (22);
        toggle.getProperties().set (KV_SettingsLF::STYLE_PROPERTY, "radio_circle");
        toggle.onClick = [this, i]
        {
            // Only a toggle that is on chooses a scale; one that the radio group switches off
            // passes nothing on.
            if (m_editor != nullptr && m_toggles[i].getToggleState())
                m_editor->chooseScale (SCALES[i]);
        };
        adopt (toggle);
    }
    showScale (scale);
}

KV_DrawingSectionBody::~KV_DrawingSectionBody() { releaseLooks(); }

int KV_DrawingSectionBody::toggleIndexFor (float scale)
{
    // Scales between the offered ones fall to a neighbour: 1.3 marks "125%", 1.75 marks "150%" and
    // 1.8 already "200%".
    if (scale < 1.2f)
        return 0;
    if (scale < 1.4f)
        return 1;
    if (scale < 1.8f)
        return 2;
    return 3;
}

void KV_DrawingSectionBody::showScale (float scale)
{
    m_scale = scale;
    m_toggles[(size_t)toggleIndexFor (scale)].setToggleState (true, juce::dontSendNotification);
}

void KV_DrawingSectionBody::rescale()
{
    // The editor's scale may have changed elsewhere, so the mark is brought up to date first;
    // without an editor the last one stays.
    if (m_editor != nullptr)
        showScale (m_editor->getScale());
    KV_SectionBody::rescale();
}

void KV_DrawingSectionBody::applyTheme()
{
    themeLabel (m_label);
    for (auto& toggle : m_toggles)
        themeToggle (toggle);
}

void KV_DrawingSectionBody::resized()
{
    KV_SectionRows rows (getLocalBounds());
    m_label.setBounds (rows.row (px (22)));
    rows.gap (px (8));
    for (size_t i = 0; i < m_toggles.size(); ++i)
    {
        if (i > 0)
            rows.gap (px (8) / 2);
        m_toggles[i].setBounds (rows.row (px (22)));
    }
}
