#include "toolbar/PresetComboBox.h"

PresetComboBox::PresetComboBox()
{
    setRepaintsOnMouseActivity (false);
    setPaintingIsUnclipped (true);
}

PresetComboBox::~PresetComboBox() = default;

void PresetComboBox::setScale (float s)
{
    if (s == m_scale)
        return;
    m_scale = s;
    resized();
}

void PresetComboBox::resized()
{
    juce::ComboBox::resized();
    m_menu_look.scale = m_scale;
}
