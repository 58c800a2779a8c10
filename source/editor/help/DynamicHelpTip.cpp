/*
 * Lays out, places and paints a speech bubble that explains a target rectangle given in screen
 * coordinates. A layout call stores the target, wraps the description to get its height, then
 * picks a side, computes the body rectangle and sets the component bounds to that body plus a
 * margin. Placement leaves the shift it applied in `screenOverlap`, and painting reads it back so
 * that the arrow still points at the target after the body moved. The scale must therefore be set
 * before the layout call: changing it later repaints but does not place the tip again.
 */
#include "help/DynamicHelpTip.h"

#include "FontManager.h"
#include "help/DynamicHelpOverlay.h"

namespace
{
const juce::Colour NEAR_SHADOW (0x30000000);
const juce::Colour FAR_SHADOW (0x15000000);

const juce::Array<juce::Displays::Display>& displayList() { return juce::Desktop::getInstance().getDisplays().displays; }

// Tests against the union of the user areas, so a bubble that straddles two adjoining displays
// counts as on screen.
bool onScreen (const juce::Rectangle<int>& r)
{
    juce::RectangleList<int> userAreas;
    for (const auto& d : displayList())
        userAreas.add (d.userArea);
    return userAreas.containsRectangle (r);
}

// Whether r lies within every display's user area that it overlaps, vertically and
// horizontally; a rectangle that overlaps none fits neither way.
struct Fit
{
    bool vertical = true;
    bool horizontal = true;
};

Fit fitOf (const juce::Rectangle<int>& r)
{
    Fit fit;
    bool overlapsAny = false;
    for (const auto& d : displayList())
    {
        const auto& a = d.userArea;
        if (a.isEmpty() || !a.intersects (r))
            continue;
        overlapsAny = true;
        fit.vertical = fit.vertical && r.getY() >= a.getY() && r.getBottom() <= a.getBottom();
        fit.horizontal = fit.horizontal && r.getX() >= a.getX() && r.getRight() <= a.getRight();
    }
    if (!overlapsAny)
        return {false, false};
    return fit;
}

// The window the automatic side refers to: the overlay's top-level window, else the user
// area of the display under the target.
juce::Rectangle<int> referenceWindow (const DynamicHelpOverlay* owner, juce::Rectangle<int> target)
{
    // A component without a parent is its own top-level component, so the display lookup below
    // serves only a null owner.
    if (owner != nullptr)
        if (auto* top = owner->getTopLevelComponent())
            return top->getScreenBounds();
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (target.getCentre()))
        return display->userArea;
    return {};
}
} // namespace

DynamicHelpTip::DynamicHelpTip (DynamicHelpOverlay* overlay) : owner (overlay)
{
    // The margin around the rounded body is only partly painted, so whatever lies behind must show
    // through.
    setOpaque (false);
    setInterceptsMouseClicks (false, false);

    textEditor.setMultiLine (true, true);
    textEditor.setReadOnly (true);
    textEditor.setCaretVisible (false);
    textEditor.setScrollbarsShown (false);
    textEditor.setIndents (0, 0);
    textEditor.setBorder ({});
    textEditor.setInterceptsMouseClicks (false, false);
    textEditor.setWantsKeyboardFocus (false);
    textEditor.setLookAndFeel (&bubbleLook);
    addAndMakeVisible (textEditor);
    setScale (1.0f);
}

// The editor must let go of `bubbleLook` before the members are destroyed, since JUCE expects no
// component to refer to a look-and-feel that is going away.
DynamicHelpTip::~DynamicHelpTip() { textEditor.setLookAndFeel (nullptr); }

void DynamicHelpTip::setScale (float s)
{
    // The comparison also turns NaN into 1.
    scale = s > 0.0f ? s : 1.0f;
    textEditor.applyFontToAllText (FontManager::getRegularFont ((float)rounded (15.0f * scale), false));
    repaint();
}

void DynamicHelpTip::layoutFor (const juce::String& newTitle, const juce::String& description,
                                juce::Rectangle<int> screenTarget, int side)
{
    arrowSide = side;
    target = screenTarget;
    title = newTitle;
    textEditor.setText (description, false);

    // The width comes first because wrapping decides the text height; the height of 10 is a
    // placeholder. The 18 is the padding of 9 on both sides: at width 300 and scale 1 the field is
    // 282 wide.
    textEditor.setSize (rounded ((float)(width - 18) * scale), 10);
    textEditor.setSize (textEditor.getWidth(), textEditor.getTextHeight() + 2);
    textEditor.setScrollbarsShown (false);
    placeAroundBubble();
}

void DynamicHelpTip::placeAroundBubble() { setBounds (getBubbleBounds().expanded (getMargin())); }

int DynamicHelpTip::getArrowPosition() const
{
    if (arrowSide != -1)
        return arrowSide;

    // Above or below a target in the middle part of the window, else beside it, towards the
    // window's middle.
    const auto window = referenceWindow (owner, target);
    if (window.isEmpty())
        return 0;
    const auto centre = target.getCentre();
    // Percentages are compared in 64 bits so that the products cannot overflow. In a window 1000
    // wide starting at 0, target centres from x = 180 to 820 get a bubble below or above; those
    // further out get one beside them.
    const auto x = (juce::int64)(centre.x - window.getX()) * 100;
    if (x >= (juce::int64)window.getWidth() * 18 && x <= (juce::int64)window.getWidth() * 82)
        return centre.y < window.getCentreY() ? 0 : 2;
    return centre.x < window.getCentreX() ? 3 : 1;
}

juce::Rectangle<int> DynamicHelpTip::placed (int side, int w, int h) const
{
    // The gap of one margin between target and body is where the arrow lies. An unknown side falls
    // through to below. Example: target (100, 100, 40, 20), body 300 x 89, margin 14, side 0 gives
    // x = 100 + 20 - 150 = -30 and y = 100 + 20 + 14 = 134.
    const int m = getMargin();
    const int tx = target.getX(), ty = target.getY(), tw = target.getWidth(), th = target.getHeight();
    switch (side)
    {
        case 1: return {tx - w - m, ty + th / 2 - h / 2, w, h};
        case 2: return {tx + tw / 2 - w / 2, ty - m - h + 1, w, h};
        case 3: return {tx + tw + m, ty + th / 2 - h / 2, w, h};
        case 4: return {tx + tw / 2 - w / 2, ty + th / 2 + m, w, h};
        default: return {tx + tw / 2 - w / 2, ty + th + m, w, h};
    }
}

juce::Rectangle<int> DynamicHelpTip::getBubbleBounds()
{
    const auto s = scale;
    const int pad = rounded (9.0f * s);
    const int w = juce::jmax (rounded (180.0f * s),
                              juce::jmin (textEditor.getWidth() + 2 * pad, rounded ((float)width * s)));
    const int h = rounded (20.0f * s) + textEditor.getHeight() + 3 * pad;
    textEditor.setTopLeftPosition (getMargin() + pad, getMargin() + rounded (18.0f * s) + rounded (20.0f * s));

    const int side = getArrowPosition();
    const auto bubble = placed (side, w, h);
    // Only the body is tested; the margin with arrow and shadow may reach past the screen edge.
    if (onScreen (bubble))
    {
        screenOverlap = {};
        return bubble;
    }

    const auto fit = fitOf (bubble);
    screenOverlap = getScreenOverlap (bubble);
    auto corrected = bubble;
    // Along the target's edge the body slides back by the overlap; across it, it flips to the
    // opposite side, since sliding would cover the target. Side 4 gets no correction and ends
    // centred unless it fitted at once.
    if (!(fit.vertical && fit.horizontal))
    {
        if (side == 0 || side == 2)
        {
            corrected.translate (screenOverlap.x, 0);
            if (!fit.vertical)
                corrected.setY (placed (side == 0 ? 2 : 0, w, h).getY());
        }
        else if (side == 1 || side == 3)
        {
            corrected.translate (0, screenOverlap.y);
            if (!fit.horizontal)
                corrected.setX (placed (side == 1 ? 3 : 1, w, h).getX());
        }
    }
    if (onScreen (corrected))
        return corrected;

    // A centred bubble was not slid, so no shift may remain for the arrow.
    screenOverlap = {};
    return {target.getX() + target.getWidth() / 2 - w / 2, target.getY() + target.getHeight() / 2 - h / 2, w, h};
}

// Positive values move right or down. If r sticks out at both ends of an axis, the top or left
// edge decides; if several displays need a shift on the same axis, the last in the list decides.
juce::Point<int> DynamicHelpTip::getScreenOverlap (const juce::Rectangle<int>& r) const
{
    juce::Point<int> shift;
    if (r.isEmpty())
        return shift;
    for (const auto& d : displayList())
    {
        const auto& a = d.userArea;
        if (a.isEmpty() || !a.intersects (r))
            continue;
        if (r.getY() < a.getY())
            shift.y = a.getY() - r.getY();
        else if (r.getBottom() > a.getBottom())
            shift.y = a.getBottom() - r.getBottom();
        if (r.getX() < a.getX())
            shift.x = a.getX() - r.getX();
        else if (r.getRight() > a.getRight())
            shift.x = a.getRight() - r.getRight();
    }
    return shift;
}

void DynamicHelpTip::paint (juce::Graphics& g)
{
    const auto s = scale;
    const int m = getMargin();
    const auto body = getLocalBounds().reduced (m);
    const auto radius = (float)rounded (4.0f * s);

    juce::Path path;
    path.addRoundedRectangle (body.toFloat(), radius);

    const auto screen = getScreenBounds();
    // A tip lying wholly inside its target gets no arrow.
    if (!target.contains (screen) && !body.isEmpty())
    {
        const int a = rounded (8.0f * s) / 2;
        const auto targetCentre = target.getCentre();
        // The arrow stays on the straight part of the body's edge.
        const auto along = [&] (int middle, int shift, int from, int to)
        {
            // Keeps the arrow's base clear of the rounded corners; a body too short for that gets
            // the arrow in its middle. Undoing the shift finds the target again: a tip 328 wide
            // that was slid 30 to the right has its arrow at 164 - 30 = 134.
            const int lo = from + (int)radius + a, hi = to - (int)radius - a;
            return lo <= hi ? juce::jlimit (lo, hi, middle - shift) : (from + to) / 2;
        };
        // The arrow's side is read from the final positions, not from `arrowSide`, because
        // placement may have flipped the bubble.
        if (targetCentre.x < screen.getX() || targetCentre.x > screen.getRight())
        {
            const bool left = targetCentre.x < screen.getCentreX();
            const auto edge = (float)(left ? body.getX() : body.getRight());
            const auto point = left ? 0.0f : (float)getWidth();
            const auto y = (float)along (getHeight() / 2, screenOverlap.y, body.getY(), body.getBottom());
            path.addTriangle (edge, y - (float)a, edge, y + (float)a, point, y);
        }
        else
        {
            const bool top = targetCentre.y < screen.getCentreY();
            const auto edge = (float)(top ? body.getY() : body.getBottom());
            const auto point = top ? 0.0f : (float)getHeight();
            const auto x = (float)along (getWidth() / 2, screenOverlap.x, body.getX(), body.getRight());
            path.addTriangle (x - (float)a, edge, x + (float)a, edge, x, point);
        }
    }

    // Each offset is rounded to whole pixels by itself, so the two directions can differ: at scale
    // 1.5 `one` is 2 but `minusOne` is -1.
    const auto one = (float)rounded (s), minusOne = (float)rounded (-s), two = (float)rounded (2.0f * s);
    g.setColour (NEAR_SHADOW);
    for (const auto offset : {juce::Point<float> (0.0f, minusOne), {minusOne, 0.0f}, {one, 0.0f}})
        g.fillPath (path, juce::AffineTransform::translation (offset));
    g.setColour (FAR_SHADOW);
    for (const auto offset : {juce::Point<float> (0.0f, one), {one, one}, {two, two}})
        g.fillPath (path, juce::AffineTransform::translation (offset));

    // Painted after the translucent copies, so that they show only around the outline.
    g.setColour (juce::Colours::white);
    g.fillPath (path);

    g.setColour (juce::Colours::black);
    g.setFont (FontManager::getBoldFont ((float)rounded (16.0f * s), false));
    g.drawText (title, rounded (24.0f * s), rounded (22.0f * s), getWidth() - 2 * rounded (23.0f * s), rounded (20.0f * s),
                juce::Justification::centredLeft, true);
}
