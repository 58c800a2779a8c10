/*
 * Paints the parts of a JUCE interface: sliders through an attached asset, and labels, popup
 * menus, buttons and tick boxes with plain shapes and text. The slider setters store values that a
 * later paint reads, and setScale also hands the scale to the asset. Both slider methods write the
 * current position into the shared asset before painting it, and they draw nothing until setAsset
 * has supplied one. For a linear slider the value is mapped onto minVal..maxVal, and linearArea
 * turns the result into a rectangle or an opacity. Label and popup fonts are built again at each
 * paint from s(), so a new scale shows at the next repaint.
 */
#include "sliders/KV_LookAndFeel.h"

#include "FontManager.h"
#include "LooksDrawing.h"
#include "MenuLookColours.h"

#include <cmath>

namespace
{
constexpr juce::juce_wchar INFINITY_SIGN = 0x221e;
// The infinity sign's size against the label's other characters.
constexpr float INFINITY_SCALE = 1.7f;

/** A slider's value box. A double click in its text editor selects the whole text: the first
    click of the double click opens the editor with the value selected, and the second would
    otherwise leave only the word under the pointer selected, so that typing merged with the old
    value instead of replacing it.

    The editor closes (keeping its text) when the keyboard focus goes to another component, not
    while the window has lost the focus as a whole: a window manager takes it to the host's
    window around every click and the host hands it back, and however late that comes, the field
    the click opened must still be open for the second click and the keys. */
class ValueBox : public juce::Label
{
public:
    // The listener is a member of this class and dies before the Label base, which owns the
    // editor. An editor still open at that point would keep a dangling pointer, so the listener is
    // taken off here first.
    ~ValueBox() override
    {
        if (auto* editor = getCurrentTextEditor())
            editor->removeMouseListener (&wholeText);
    }

    void editorShown (juce::TextEditor* editor) override
    {
        // The false asks for events of the editor itself, not of its child components. Each newly
        // opened editor is a new object, so the listener is added every time one is shown.
        editor->addMouseListener (&wholeText, false);
        juce::Label::editorShown (editor);
    }

    void textEditorFocusLost (juce::TextEditor& editor) override
    {
        // The window gives the focus back to the editor when it gets it again.
        if (juce::Component::getCurrentlyFocusedComponent() != nullptr)
            juce::Label::textEditorFocusLost (editor);
    }

private:
    // Called after the editor's own handling of the double click.
    struct WholeText : juce::MouseListener
    {
        void mouseDoubleClick (const juce::MouseEvent& e) override
        {
            // The event arrives as a plain component, so the cast both finds the editor and
            // ignores anything else.
            if (auto* editor = dynamic_cast<juce::TextEditor*> (e.eventComponent))
                editor->selectAll();
        }
    } wholeText;
};
} // namespace

const std::array<LookColour, 98> KV_LookAndFeel::standardColours = looks::kitControlColours;

KV_LookAndFeel::KV_LookAndFeel() { applyColourTable (*this, standardColours); }

KV_LookAndFeel::~KV_LookAndFeel() = default;

// Resets only the font size and the colours; the asset, angles, padding, value range and scale
// keep their settings.
void KV_LookAndFeel::init()
{
    fontSize = 16.0f;
    applyColourTable (*this, standardColours);
}

//==============================================================================
void KV_LookAndFeel::setAsset (std::shared_ptr<KV_Asset> newAsset, int type)
{
    // Ownership is shared, so the asset lives at least as long as this look holds it. A null
    // pointer detaches the graphic, and both slider methods then return early.
    asset = std::move (newAsset);
    sliderType = type;
}

void KV_LookAndFeel::setRotaryParameters (float start, float end, bool)
{
    rotaryStart = start;
    rotaryEnd = end;
}

void KV_LookAndFeel::setPadding (float left, float right, float top, float bottom)
{
    paddingLeft = left;
    paddingRight = right;
    paddingTop = top;
    paddingBottom = bottom;
}

// min may be larger than max, which reverses the drawing: with 1 and 0, a slider a quarter of the
// way up is drawn at 0.75.
void KV_LookAndFeel::setMinMaxVal (float min, float max)
{
    minVal = min;
    maxVal = max;
}

void KV_LookAndFeel::setScale (float newScale)
{
    // The scale is stored even without an asset, because the label and menu drawing use it too.
    // Only the asset attached at this moment receives it, so an asset attached later needs another
    // call.
    scale = newScale;
    if (asset != nullptr)
        asset->setScale (newScale);
}

// The requested font's name and style are ignored: whatever font is asked about gets the same
// regular typeface.
juce::Typeface::Ptr KV_LookAndFeel::getTypefaceForFont (const juce::Font&)
{
    return FontManager::getInstance()->getRegularTypeFace (false);
}

//==============================================================================
// Sliders

void KV_LookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int, int, float pos, float, float, juce::Slider&)
{
    if (asset == nullptr)
        return;

    const auto f = kv::designToPixels (asset->scale);
    // The component's size passed by JUCE is not used: the graphic is placed at the origin in its
    // own core size times the scale factor. Bounds and angle must both be set before paint, which
    // reads them from the asset.
    asset->setModifiedBounds ({0.0f, 0.0f, asset->coreBounds.getWidth() * f, asset->coreBounds.getHeight() * f}, true);
    // With the default angles of -135 and 135, a pos of 0.25 gives -135 + 270 x 0.25 = -67.5
    // degrees. JUCE's own rotary angles are ignored, and pos already includes the slider's skew,
    // unlike the proportion used for linear sliders.
    rotaryAngle = rotaryStart + (rotaryEnd - rotaryStart) * pos;
    asset->setAngle (rotaryAngle);
    asset->paint (g);
}

// Static and free of side effects apart from the opacity it hands back, so it can be called
// without a look or an asset. p is not limited to 0..1; a p outside it moves the asset out of the
// area or, when growing, gives a size beyond it or 0.
juce::Rectangle<float> KV_LookAndFeel::linearArea (linearDirection direction, juce::Rectangle<float> area, float p,
                                                   float assetWidth, float& opacity)
{
    const auto x = area.getX();
    const auto y = area.getY();
    const auto w = area.getWidth();
    const auto h = area.getHeight();
    const auto sized = [] (float left, float top, float width, float height)
    { return juce::Rectangle<float> (left, top, juce::jmax (0.0f, width), juce::jmax (0.0f, height)); };

    // Written first, so that every direction other than the four fades reports "unchanged" to the
    // caller.
    opacity = -1.0f;
    switch (direction)
    {
        case moveRight:
            // The travel is the area less the asset, so the asset stays inside at both ends: in a
            // width of 100 with an asset 20 wide, p = 0.25 puts its left edge at x + 20.
            return sized (x + (w - assetWidth) * p, y, assetWidth, h);
        case moveLeft:
            return sized (x + (w - assetWidth) * (1.0f - p), y, assetWidth, h);
        case growDown:
            return sized (x, y, w, h * p);
        case growUp:
            // Top and height change together, which keeps the bottom edge still: with h = 80 and p
            // = 0.25 the top is y + 60 and the height 20.
            return sized (x, y + h * (1.0f - p), w, h * p);
        case growRight:
            return sized (x, y, w * p, h);
        case growLeft:
            return sized (x + w * (1.0f - p), y, w * p, h);
        case growHorizontalCentre:
        {
            // d is the strip left free on each side: with w = 100 and p = 0.4 it is 30, leaving a
            // centred width of 40.
            const auto d = w * (1.0f - p) * 0.5f;
            return sized (x + d, y, w - 2.0f * d, h);
        }
        case growVerticalCentre:
        {
            const auto d = h * (1.0f - p) * 0.5f;
            return sized (x, y + d, w, h - 2.0f * d);
        }
        case fadeIn:
            opacity = p;
            break;
        case fadeOut:
            opacity = 1.0f - p;
            break;
        case fadeInFirstHalf:
            // The two halves meet at full opacity: p = 0.25 gives 0.5, and p = 0.5 gives 1 by
            // either formula.
            opacity = p < 0.5f ? 2.0f * p : 1.0f;
            break;
        case fadeOutSecondHalf:
            // Mirror of the case above: p = 0.75 gives 0.5 and p = 1 gives 0.
            opacity = p < 0.5f ? 1.0f : 2.0f * (1.0f - p);
            break;
        case none:
        default:
            break;
    }
    // Reached by the fades, by none and by unknown values: they all use the whole padded area.
    return area;
}

void KV_LookAndFeel::drawLinearSlider (juce::Graphics& g, int, int, int width, int height, float, float, float,
                                       juce::Slider::SliderStyle, juce::Slider& slider)
{
    if (asset == nullptr)
        return;

    const auto w = (float)width;
    const auto h = (float)height;
    // Each cut is a fraction of the full width or height, not of what the earlier cuts left, so
    // their order does not matter. A width of 200 with 0.1 on the left and right loses 20 on each
    // side and keeps 160.
    juce::Rectangle<float> area (w, h);
    area.removeFromTop (paddingTop * h);
    area.removeFromLeft (paddingLeft * w);
    area.removeFromBottom (paddingBottom * h);
    area.removeFromRight (paddingRight * w);

    // The slider's own value and range, not its skewed proportion. An empty range has no
    // position: such a slider sits at the start of the mapped range.
    const auto range = slider.getMaximum() - slider.getMinimum();
    auto proportion = 0.0;
    // Guards the division: an empty range would give a NaN position, and that would spread into
    // the asset's bounds or opacity.
    if (range > 0.0 && std::isfinite (range))
        proportion = (slider.getValue() - slider.getMinimum()) / range;
    // Example: value 10 in a range of -20 to 20 is proportion 0.75; with minVal 0.2 and maxVal 0.8
    // it becomes 0.65.
    linearPosition = minVal + (maxVal - minVal) * (float)proportion;

    asset->setRectanglePlacement (juce::RectanglePlacement::centred);
    float opacity = -1.0f;
    const auto target = linearArea (linear, area, linearPosition, asset->getWidth (0), opacity);
    // Only a change: setting the opacity tells the listeners, which repaint the slider.
    if (opacity >= 0.0f && asset->getAlpha() != opacity)
        asset->setAlphaDirect (opacity);

    // The asset may be shared and keeps the state of its last drawing, so bounds are set anew
    // right before each paint.
    asset->setModifiedBounds (target, false);
    asset->paint (g);
}

// The slider that asks for the box takes ownership of the returned pointer. The box copies the
// slider's colours at this moment, so a later colour change reaches it only when the slider builds
// its box again.
juce::Label* KV_LookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = new ValueBox();
    label->setFont (FontManager::getSemiBoldFont (fontSize * s(), false));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, slider.findColour (juce::Label::textColourId));
    label->setColour (juce::Label::backgroundColourId, slider.findColour (juce::Slider::textBoxBackgroundColourId));
    label->setColour (juce::Label::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    // Editor colours are set on the label because JUCE copies a label's explicit colours to the
    // text editor it opens.
    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::TextEditor::backgroundColourId,
                      slider.findColour (juce::Slider::textBoxBackgroundColourId));
    label->setColour (juce::TextEditor::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setSize (slider.getTextBoxWidth(), slider.getTextBoxHeight());
    return label;
}

//==============================================================================
// Labels

void KV_LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto bounds = label.getLocalBounds();
    const auto width = (float)bounds.getWidth();
    const auto height = (float)bounds.getHeight();

    // The background here and the outline at the end use this look's colours; the text colour is
    // asked of the label.
    g.setColour (findColour (juce::Label::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), 3.0f * s());

    const auto textColour = label.findColour (juce::Label::textColourId);
    g.setColour (label.isEnabled() ? textColour : textColour.withMultipliedAlpha (0.5f));

    const auto font = FontManager::getSemiBoldFont (fontSize * s(), false);
    // Keeps the label's stored font in step with the scale, for its editor as well as this
    // drawing. JUCE repaints a label only when the font really differs, so setting it during a
    // paint does not loop.
    label.setFont (font);
    const auto text = label.getText();

    if (text.containsChar (INFINITY_SIGN))
    {
        // Character by character: the infinity sign larger, the whole line centred.
        const auto large = FontManager::getSemiBoldFont (INFINITY_SCALE * fontSize * s(), false);
        const auto fontOf = [&] (juce::juce_wchar c) { return c == INFINITY_SIGN ? large : font; };

        // The first pass only measures, since the start of a centred line is known only once all
        // the mixed-size widths are summed.
        float total = 0.0f;
        for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
            total += fontOf (*p).getStringWidthFloat (juce::String::charToString (*p));

        // A line wider than the label gives a negative start and overhangs equally on both sides;
        // a width of 60 and a total of 40 start at 10.
        auto x = (width - total) * 0.5f;
        for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        {
            const auto character = juce::String::charToString (*p);
            const auto f = fontOf (*p);
            g.setFont (f);
            // The full label height with centredLeft puts the middle of both font sizes on one
            // line. The rectangle is wider than the character needs, so nothing is squeezed; x
            // advances by the measured width instead.
            g.drawText (character, juce::Rectangle<float> (x, 0.0f, width, height), juce::Justification::centredLeft,
                        false);
            x += f.getStringWidthFloat (character);
        }
    }
    else
    {
        g.setFont (font);
        // As many lines as fit whole, and at least one: height 40 with a font height of 16 allows
        // 2.
        const auto lines = juce::jmax (1, (int)(height / font.getHeight()));
        g.drawFittedText (text, bounds, label.getJustificationType(), lines, label.getMinimumHorizontalScale());
    }

    g.setColour (findColour (juce::Label::outlineColourId));
    g.drawRect (bounds, scale > 0.0f ? (int)scale : 1);
}

//==============================================================================
// Popup menus

void KV_LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (backgroundColour);
    g.fillRect (0, 0, width, height);
    g.setColour (juce::Colours::black.withAlpha (0.2f));
    g.drawRect (0, 0, width, height, 1);
    // Drawn after the dark frame, so that the top and left edges come out lighter than the other
    // two. The left line stops one pixel short to leave the bottom corner dark.
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.fillRect (0, 0, width, 1);
    g.fillRect (0, 0, 1, height - 1);
}

juce::Font KV_LookAndFeel::getPopupMenuFont() { return FontManager::getRegularFont (14.0f * s(), false); }

void KV_LookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = (int)(50.0f * s());
        // Half the menu's standard height if it has one, otherwise a scaled 10.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : (int)(10.0f * s());
        return;
    }

    // The item height follows the scale alone, whatever the menu's standard height.
    idealHeight = (int)(22.0f * s());
    // Two item heights are added for the icon column on the left and the space on the right: at
    // scale 1, a text 80 wide asks for 80 + 44 = 124. idealHeight must therefore be set first.
    idealWidth = getPopupMenuFont().getStringWidth (text) + 2 * idealHeight;
}

void KV_LookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                 const juce::String& sectionName)
{
    const auto m = (int)(5.0f * s());
    const auto r = area.reduced (m, 0);
    g.setFont (FontManager::getBoldFont (14.0f * s(), false));
    g.setColour (KV::TEXT_LABEL);
    g.drawText (sectionName, r, juce::Justification::centredLeft, true);
    g.setColour (KV::FFT_LINES);
    // The rule under the header fills the bottom pixel row and has the same side margins as the
    // text.
    g.fillRect (r.getX(), r.getBottom() - 1, r.getWidth(), 1);
}

void KV_LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                        bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                        const juce::String& text, const juce::String& shortcutKeyText,
                                        const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        looks::drawPopupMenuSeparator (g, area, 5, juce::Colour (0x22000000), juce::Colour (0x10ffffff));
        return;
    }

    auto r = area.reduced (1);
    auto colour = textColour != nullptr ? *textColour : KV::TEXT_LABEL;
    if (isHighlighted)
    {
        g.setColour (KV::WHITE_DARK.withAlpha (0.3f));
        g.fillRect (r);
        // A highlighted item drops the caller's text colour, so its text has one colour on the
        // highlight.
        colour = KV::TEXT_LABEL;
    }
    g.setColour (colour);
    // Must follow setColour, which would replace the opacity again.
    if (!isActive)
        g.setOpacity (0.3f);

    const auto font = getPopupMenuFont();

    const auto iconWidth = juce::jmin ((int)(0.8f * (float)r.getHeight()), r.getWidth());
    // removeFromLeft also shrinks r, so the arrow and text below are laid out in what remains
    // beside the icon column. The column is kept even without an icon or tick, which aligns the
    // texts of all items.
    const auto iconArea = r.removeFromLeft (iconWidth).reduced ((int)(4.0f * s())).toFloat();
    const auto tickArea = iconArea.reduced (0.15f * iconArea.getWidth());
    looks::drawPopupMenuIconOrTick (g, *this, icon != nullptr ? iconArea : tickArea, icon, isTicked);

    if (hasSubMenu)
        looks::drawPopupMenuSubMenuArrow (g, r, 0.6f * font.getAscent());

    looks::drawPopupMenuItemText (g, r, font, text, shortcutKeyText);
}

//==============================================================================
// Combo boxes and text editors

juce::Font KV_LookAndFeel::getComboBoxFont (juce::ComboBox&) { return FontManager::getRegularFont (14.0f, false); }

void KV_LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The one-pixel inset leaves the edge of the box uncovered by the label.
    label.setBounds (1, 1, box.getWidth() - 2, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

void KV_LookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (!editor.isEnabled())
        return;
    g.setColour (editor.findColour (juce::TextEditor::outlineColourId));
    g.drawRect (0, 0, width, height, 1);
}

//==============================================================================
// Buttons and tick boxes

void KV_LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                                           bool over, bool down)
{
    const auto width = button.getWidth();
    const auto height = button.getHeight();
    // The shorter side decides: a button of 80 x 30 gives 32 and 12, so the corner is 12 and the
    // curves stay below half the height.
    const auto corner =
        (float)juce::jmin (kv::roundHalfEven (0.4f * (float)width), kv::roundHalfEven (0.4f * (float)height));

    // A button that is down while the pointer is elsewhere keeps the plain fill, because both
    // changes below need over. Under the pointer, bright fills darken and dark ones brighten, so
    // the change shows on either.
    auto fill = colour.withMultipliedSaturation (0.3f);
    if (over && down)
        fill = fill.brighter (0.4f);
    else if (over)
        fill = fill.getBrightness() > 0.5f ? fill.darker (0.1f) : fill.brighter (0.1f);

    // The inset of 2 leaves room for the outline, which is centred on this edge and reaches at
    // most 1 pixel outside it.
    const juce::Rectangle<float> body (2.0f, 2.0f, (float)width - 4.0f, (float)height - 4.0f);
    g.setColour (fill);
    g.fillRoundedRectangle (body, corner);
    g.setColour (fill.contrasting (1.0f).withAlpha (over ? 0.6f : 0.4f));
    g.drawRoundedRectangle (body, corner, over ? 2.0f : 1.4f);
}

void KV_LookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h, bool ticked,
                                  bool isEnabled, bool, bool)
{
    // Drawn in a 9 x 9 design space.
    const juce::Graphics::ScopedSaveState state (g);
    // Scaling comes before the move, so x and y stay in the caller's units: an 18 x 18 box doubles
    // the design and then shifts it. The saved state undoes the transform on return.
    g.addTransform (juce::AffineTransform::scale (w / 9.0f, h / 9.0f).translated (x, y));

    const juce::Rectangle<float> box (0.0f, 2.0f, 6.0f, 6.0f);
    g.setColour (isEnabled ? juce::Colours::darkgrey : juce::Colours::lightgrey.withAlpha (0.1f));
    g.fillRoundedRectangle (box, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (box, 1.0f, 0.9f);

    if (ticked)
    {
        juce::Path tick;
        // The tick ends at the top of the design space, above the box, which starts at 2; the box
        // is set low to make room for it.
        tick.startNewSubPath (1.5f, 3.0f);
        tick.lineTo (3.0f, 6.0f);
        tick.lineTo (6.0f, 0.0f);
        g.setColour (isEnabled ? juce::Colours::white : juce::Colours::grey);
        g.strokePath (tick, juce::PathStrokeType (2.5f));
    }
}

void KV_LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool over, bool down)
{
    const auto width = button.getWidth();
    const auto height = button.getHeight();

    // A button too low for a box draws only its text.
    const auto tick = juce::jmin (20, height - 4);
    // The box is centred vertically: height 30 gives a tick of 20 at y = 5, and height 16 one of
    // 12 at y = 2.
    if (tick > 0)
        drawTickBox (g, button, 4.0f, (float)(height - tick) / 2.0f, (float)tick, (float)tick, button.getToggleState(),
                     button.isEnabled(), over, down);

    // Held at 0 so that a missing box does not pull the text to the left.
    const auto t = juce::jmax (0, tick);
    const auto colour = button.findColour (juce::ToggleButton::textColourId);
    g.setColour (button.isEnabled() ? colour : colour.withMultipliedAlpha (0.5f));
    g.setFont (juce::Font ("Arial", fontSize * s(), juce::Font::bold));
    // The text keeps 2 pixels free on the right: with width 100 and t = 20 it starts at 25 and is
    // 73 wide, ending at 98. The limits at 0 keep small buttons from passing negative sizes.
    g.drawFittedText (button.getButtonText(), t + 5, 4, juce::jmax (0, width - t - 7), juce::jmax (0, height - 8),
                      juce::Justification::centredLeft, 10);
}
