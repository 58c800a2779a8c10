/*
 * Gives the preset dialogs their size, message, button placement and single ending. setScale
 * applies the design size, then fitToMessage adds height if the message comes too near the
 * controls. getMessage feeds both the measuring and the painting, so the two agree on text, origin
 * and wrapping width.
 */
#include "dialogs/PresetDialogOverlay.h"

#include <cmath>

PresetDialogOverlay::PresetDialogOverlay (const juce::String& title, float width, float height)
    : WindowOverlay (title), designWidth (width), designHeight (height)
{
    // fitToMessage() cannot run here, because getMessageText() is pure virtual until the subclass
    // is built; growth waits for a later call.
    setSize (scaled (designWidth), scaled (designHeight));
}

PresetDialogOverlay::~PresetDialogOverlay() = default;

void PresetDialogOverlay::setScale (float s)
{
    WindowOverlay::setScale (s);
    fitToMessage();
}

void PresetDialogOverlay::fitToMessage()
{
    // Going back to the design size first lets a dialog that grew for a long message shrink again,
    // and puts the controls where the overlap has to be measured from.
    setSize (scaled (designWidth), scaled (designHeight));
    const int controlsTop = getControlsTop();
    // The default getControlsTop() returns the height, so a dialog that does not override it, such
    // as the name dialogs, keeps its design size.
    if (controlsTop >= getHeight())
        return;
    const auto message = getMessage();
    const auto bottom =
        (int)std::ceil (getMultiLineTextBounds (message.text, message.x, message.baseline, message.width).getBottom());
    // At scale 1, a message ending at 60 above controls at 67 gives 60 + 12 - 67 = 5, so the
    // dialog grows by 5 pixels.
    const int overlap = bottom + scaled (12.5f) - controlsTop;
    // Only the height changes, so the text wraps as measured and one pass is enough; controls
    // placed from the height move down by the same amount.
    if (overlap > 0)
        setSize (getWidth(), getHeight() + overlap);
}

PresetDialogOverlay::Message PresetDialogOverlay::getMessage() const
{
    return {getMessageText(), margin, scaled (30.5f), getWidth() - scaled (30.5f)};
}

void PresetDialogOverlay::paint (juce::Graphics& g)
{
    WindowOverlay::paint (g);
    const auto message = getMessage();
    drawMultiLineText (g, message.text, message.x, message.baseline, message.width, juce::Colours::black);
    paintOver (g);
}

void PresetDialogOverlay::placeRowA (juce::Component& confirm, juce::Component& cancel) const
{
    const int W = getWidth(), H = getHeight();
    // Each length is truncated on its own: at scale 1 the top is H - 13 - 25 = H - 38, whereas a
    // merged scaled (39.0f) would give H - 39.
    confirm.setBounds (W - margin - scaled (120.5f), H - scaled (13.5f) - scaled (25.5f), scaled (120.5f),
                       scaled (26.5f));
    cancel.setBounds (confirm.getX() - scaled (2.5f) - scaled (80.5f), confirm.getY(), scaled (80.5f), scaled (26.5f));
}

void PresetDialogOverlay::placeRowB (juce::Component& confirm, juce::Component& cancel) const
{
    // Placed as if S(105.5) wide: the button reaches S(110.5) - S(105.5) into the right margin.
    const int W = getWidth(), H = getHeight();
    confirm.setBounds (W - margin - scaled (105.5f), H - margin - scaled (23.5f), scaled (110.5f), scaled (26.5f));
    cancel.setBounds (confirm.getX() - scaled (2.5f) - scaled (80.5f), confirm.getY(), scaled (80.5f), scaled (26.5f));
}

void PresetDialogOverlay::placeNameField (juce::TextEditor& field)
{
    field.setBounds (getWidth() - margin - scaled (232.5f), scaled (66.5f), scaled (230.5f), scaled (20.5f));
    fitTextField (field, 14.0f);
}

void PresetDialogOverlay::paintFieldLabel (juce::Graphics& g, const juce::String& label)
{
    drawText (g, label, margin, scaled (67.5f), scaled (110.5f), scaled (21.5f), false,
              juce::Justification::centredLeft, true, juce::Colours::black, 14.0f * scale);
}

void PresetDialogOverlay::finish (const juce::String& action)
{
    if (finished)
        return;
    finished = true;
    if (action.isNotEmpty())
        sendActionMessage (action);
    sendChangeMessage();
}
