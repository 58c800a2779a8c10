#include "LumbraEditor.h"

#include "FontManager.h"

namespace
{
const juce::Colour BACKGROUND (0xff26282b);
const juce::Colour NAME_COLOUR (0xffe8e4dc);
const juce::Colour LINE_COLOUR (0xff8f8a80);
} // namespace

LumbraEditor::LumbraEditor (LumbraProcessor* processor)
    : juce::AudioProcessorEditor (processor), m_processor (*processor)
{
    setOpaque (true);
    setSize (WIDTH, HEIGHT);

    if (auto* bridge = m_processor.m_plugin.m_guiBridge.get())
        bridge->listening = true;
}

LumbraEditor::~LumbraEditor()
{
    if (auto* bridge = m_processor.m_plugin.m_guiBridge.get())
        bridge->listening = false;
}

void LumbraEditor::paint (juce::Graphics& g)
{
    g.fillAll (BACKGROUND);

    auto area = getLocalBounds().toFloat();
    g.setColour (NAME_COLOUR);
    g.setFont (FontManager::getLightFont (56.0f, false));
    g.drawText (QuorvaneLabsAudioProcessor::PRODUCT_NAME, area.removeFromTop (area.getHeight() * 0.6f),
                juce::Justification::centredBottom, false);

    g.setColour (LINE_COLOUR);
    g.setFont (FontManager::getRegularFont (15.0f, false));
    g.drawText ("Quorvane Labs", area.removeFromTop (40.0f), juce::Justification::centred, false);
}

// The processor's editor, defined here because the engine layer does not see the editor.
juce::AudioProcessorEditor* LumbraProcessor::createEditor() { return new LumbraEditor (this); }
