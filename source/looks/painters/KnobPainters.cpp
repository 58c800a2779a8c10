#include "painters/KnobPainters.h"

#include "painters/KnobTexture.h"
#include "painters/PainterShapes.h"

#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

namespace
{
using painters::linear;
using painters::radial;

float radians (float degrees) { return degrees * juce::MathConstants<float>::pi / 180.0f; }

/** The pointer angle of a slider: -132 degrees at its minimum, +132 at its maximum. An empty
    range, or a value that is not finite, points at the minimum. */
float pointerAngle (const juce::Slider& slider)
{
    constexpr double pi = 3.1415927410125732; // pi in single precision
    const auto minimum = slider.getMinimum();
    auto proportion = (slider.getValue() - minimum) / (slider.getMaximum() - minimum);
    if (!std::isfinite (proportion))
        proportion = 0.0;

    const auto angle = (float)(((proportion * 264.0 - 132.0) / 360.0) * pi * 2.0);
    return std::isfinite (angle) ? angle : radians (-132.0f);
}

/** The knob square of a box: centred across a wide box, at the top of a tall one, shrunk to a
    positive limit below its side. Empty when the box has no width or height. */
juce::Rectangle<float> knobSquare (int x, int y, int width, int height, int limit)
{
    if (width > height)
    {
        x += (int)(((float)width + 0.5f - (float)height) * 0.5f);
        width = height;
    }

    if (limit > 0 && limit < width)
    {
        x += (int)((float)(width - limit) * 0.5f + 0.5f);
        width = limit;
    }

    if (width <= 0)
        return {};

    return {(float)x, (float)y, (float)width, (float)width};
}

/** What the styled painters start from: the knob square, its side and the pointer angle. */
struct KnobFrame
{
    juce::Rectangle<float> square;
    float size;
    float angle;
};

/** The knob frame of a styled painter's arguments; none when nothing can be drawn. */
std::optional<KnobFrame> knobFrame (int x, int y, int width, int height, int limit, const juce::Slider& slider,
                                    float scale)
{
    const auto square = knobSquare (x, y, width, height, limit);
    if (!painters::usableScale (scale) || square.isEmpty())
        return std::nullopt;

    return KnobFrame{square, square.getWidth(), pointerAngle (slider)};
}

/** A point of a rectangle given as proportions of its size. */
juce::Point<float> at (const juce::Rectangle<float>& r, float fx, float fy) { return r.getRelativePoint (fx, fy); }

/** A rectangle that keeps its position but not a negative size. */
juce::Rectangle<float> sized (float x, float y, float w, float h)
{
    return {x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h)};
}

/** Places a shape of the pointer frame: turned by the pointer angle, moved to the centre. */
juce::AffineTransform pointerTransform (float angle, juce::Point<float> centre)
{
    return juce::AffineTransform::rotation (angle).translated (centre);
}

/** The pointer transform followed by a scaling about the centre and an offset down-right. */
juce::AffineTransform shadowTransform (float angle, juce::Point<float> centre, float scaling, float offset)
{
    return pointerTransform (angle, centre).scaled (scaling, scaling, centre.x, centre.y).translated (offset, offset);
}

/** A ring wedge of `area` between two angles, inner edge at `innerProportion` of the ellipse. */
juce::Path pieSegment (const juce::Rectangle<float>& area, float from, float to, float innerProportion)
{
    juce::Path path;
    path.addPieSegment (area, from, to, innerProportion);
    return path;
}

juce::Path ellipse (const juce::Rectangle<float>& area)
{
    juce::Path path;
    path.addEllipse (area);
    return path;
}

juce::Path rectangle (const juce::Rectangle<float>& area)
{
    juce::Path path;
    path.addRectangle (area);
    return path;
}

/** Points given in units of the pointer frame, in pixels: times `unit`, x negated when
    `mirror` is set. */
std::vector<juce::Point<float>> inPixels (std::initializer_list<juce::Point<float>> points, float unit,
                                          bool mirror = false)
{
    std::vector<juce::Point<float>> result;
    for (const auto& p : points)
        result.push_back ({(mirror ? -p.x : p.x) * unit, p.y * unit});
    return result;
}

/** A closed polygon of points given in units (see inPixels). */
juce::Path outline (std::initializer_list<juce::Point<float>> points, float unit, bool mirror = false)
{
    return painters::polygon (inPixels (points, unit, mirror));
}

/** An outline of straight lines through the corners that closes with a quadratic curve through
    `control` back to the first corner; in units (see inPixels). */
juce::Path curvedOutline (std::initializer_list<juce::Point<float>> corners, juce::Point<float> control, float unit,
                          bool mirror)
{
    const auto points = inPixels (corners, unit, mirror);
    juce::Path path;
    path.startNewSubPath (points.front());
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo (points[i]);
    path.quadraticTo (inPixels ({control}, unit, mirror).front(), points.front());
    path.closeSubPath();
    return path;
}

/** The chicken knob's blade, in units of e. */
const std::initializer_list<juce::Point<float>> chickenBlade{{-0.04f, -0.49f}, {0.04f, -0.49f}, {0.14f, 0.41f},
                                                             {0.12f, 0.45f},   {-0.12f, 0.45f}, {-0.14f, 0.41f}};

/** The chicken knob's blade with every x moved towards 0 by `pixels` (not past it). */
juce::Path narrowedBlade (float e, float pixels)
{
    auto points = inPixels (chickenBlade, e);
    for (auto& p : points)
        p.x = p.x < 0.0f ? juce::jmin (0.0f, p.x + pixels) : juce::jmax (0.0f, p.x - pixels);
    return painters::polygon (points);
}

/** White (or another light colour) at a brightness level. */
juce::Colour lit (juce::Colour light, float level) { return light.withMultipliedBrightness (level); }

enum class SizeClass
{
    small,
    medium,
    large
};

struct KnobBProportions
{
    float capInset;       // of the centre cap, times the body width
    float hubInset;       // of the hub disc, times the body width
    float wedgeHalfWidth; // of the pointer wedge, radians
};

KnobBProportions proportionsOf (SizeClass sizeClass)
{
    switch (sizeClass)
    {
        case SizeClass::small:
            return {25.0f / 94.0f, 27.0f / 94.0f, 0.0585f};
        case SizeClass::medium:
            return {0.25f, 0.27f, 0.039f};
        case SizeClass::large:
            break;
    }
    return {25.0f / 105.0f, 27.0f / 105.0f, 0.039f};
}
} // namespace

namespace LookAndFeelQVL
{
void drawQVLKnob (juce::Graphics&, int, int, int, int, juce::Slider&, float) {}

void drawQVLKnob (juce::Graphics&, int, int, int, int, int, juce::Slider&, float) {}

float getBrightness (float angle, float lightAngle, bool squared)
{
    const auto v = (std::cos (angle - lightAngle) + 1.0f) * 0.5f;
    if (!squared)
        return v;

    return v > 0.0f ? v * v : -(v * v);
}

void drawQVLKnobBBase (juce::Graphics& g, const juce::Rectangle<float>& r, float s)
{
    if (!painters::usableScale (s) || !r.isFinite())
        return;

    g.setColour (juce::Colour (0x18000000));
    g.fillEllipse (r.expanded (s));

    g.setColour (juce::Colour (0x25000000));
    g.fillEllipse (sized (r.getX() + 3.0f * s, r.getY() + 3.0f * s, r.getWidth() - 2.0f * s, r.getHeight() - 2.0f * s));
    g.fillEllipse (sized (r.getX() + s, r.getY() + s, r.getWidth() + 2.0f * s, r.getHeight() + 2.0f * s));
    g.fillEllipse (r.translated (s, s));

    // The rim, bevel, face and sheen have nothing to cover on a body without area.
    if (r.isEmpty())
        return;

    g.setGradientFill (
        linear (juce::Colour (0xffa0a0a0), r.getTopLeft(), juce::Colour (0xff080808), at (r, 0.6f, 0.6f)));
    g.fillEllipse (r);

    g.setGradientFill (linear (juce::Colour (0xffa0a0a0).darker (0.8f), r.getTopLeft(),
                               juce::Colour (0xff080808).darker (0.3f), at (r, 0.8f, 0.8f)));
    g.fillEllipse (r.reduced (0.5f * s));

    g.setGradientFill (linear (juce::Colour (0xff535353), {}, juce::Colour (0xff060606), at (r, 0.9f, 0.9f)));
    g.fillEllipse (r.reduced (1.2f * s));

    g.setGradientFill (
        radial (juce::Colour (0x20ffffff), at (r, 0.18f, 0.18f), juce::Colour (0x00ffffff), at (r, 0.45f, 0.45f)));
    g.fillEllipse (r);
}

void drawQVLKnobB (juce::Graphics& g, int x, int y, int width, int height, int limit, juce::Slider& slider, float scale)
{
    const auto knob = knobFrame (x, y, width, height, limit, slider, scale);
    if (!knob)
        return;

    const auto s = scale;
    const auto square = knob->square;
    const auto size = knob->size;
    const auto angle = knob->angle;

    // The proportions follow the box width before fitting, in design pixels.
    const auto ratio = (float)width / s;
    const auto proportions = proportionsOf (ratio < 70.0f   ? SizeClass::small
                                            : ratio < 77.0f ? SizeClass::medium
                                                            : SizeClass::large);

    const auto body = square.reduced (s).reduced (size / 11.0f).translated (0.0f, s);
    drawQVLKnobBBase (g, body, s);
    const auto bw = body.getWidth();
    const auto bh = body.getHeight();
    const auto centre = body.getCentre();

    // Glow.
    const auto glow = body.reduced (0.098f * size);
    g.setGradientFill (radial (juce::Colour (0x3bffffff), at (glow, 0.32f, 0.32f), juce::Colour (0x00ffffff),
                               at (glow, 0.75f, 0.75f)));
    g.fillEllipse (glow);
    g.setGradientFill (radial (juce::Colour (0xb5ffffff), at (glow, 0.43f, 0.43f), juce::Colour (0x00ffffff),
                               at (glow, 0.69f, 0.69f)));
    g.fillEllipse (glow);

    // Cap.
    const auto cap = body.reduced (0.18f * size);
    g.setGradientFill (
        radial (juce::Colour (0xff707070), cap.getTopLeft(), juce::Colour (0xff202020), cap.getCentre()));
    g.fillEllipse (cap);

    // What follows leaves the cap gradient as the context's fill.
    const juce::Graphics::ScopedSaveState state (g);

    // Grip notches: ceil (35 s) of them, each 0.36 of a step wide.
    const auto notchRing = body.reduced (5.3f * s);
    const auto notchCount = 35.0f * s;
    const auto step = 6.2831855f / notchCount;
    juce::Path notches;
    for (int j = 0; (float)j < notchCount; ++j)
        notches.addPieSegment (notchRing, angle + step * ((float)j + 0.24f), angle + step * ((float)j + 0.6f), 0.4f);
    g.setGradientFill (radial (juce::Colour (0x84101010), notchRing.getCentre(), juce::Colour (0x84000000),
                               notchRing.getBottomRight()));
    g.fillPath (notches);

    // Pointer wedge and rim tick.
    const auto h = proportions.wedgeHalfWidth;
    g.setColour (juce::Colour (0xf2ffffff));
    g.fillPath (pieSegment (body.reduced (5.0f * s), angle - h, angle + h, 0.4f));
    g.fillPath (rectangle ({-0.015f * bw, -0.5f * bh, 0.03f * bw, 0.125f * bh}), pointerTransform (angle, centre));

    // Centre cap and hub disc.
    const auto centreCap = body.reduced (bw * 0.35f * 1.05f * 0.5f);
    g.setGradientFill (linear (juce::Colour (0x66b3b3b3), centreCap.getTopLeft(), juce::Colour (0xff000000),
                               centreCap.getBottomRight()));
    g.fillEllipse (body.reduced (proportions.capInset * bw));
    g.setColour (juce::Colour (0xff242424));
    g.fillEllipse (body.reduced (proportions.hubInset * bw));

    // Outer pointer wedge.
    g.setColour (juce::Colour (0xf2ffffff));
    g.fillPath (pieSegment (body.reduced (9.6f * s), angle - 3.0f * h, angle + 3.0f * h, 0.76f));

    KnobTexture::drawOverlay (g, ellipse (body.expanded (0.5f)), KnobTexture::get(), (int)(bw + 20.0f * s),
                              (int)(bh + 20.0f * s), angle, centre);
}

void drawQVLKnobB (juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider, float scale)
{
    drawQVLKnobB (g, x, y, width, height, 0, slider, scale);
}

void drawQVLChickenKnob (juce::Graphics& g, int x, int y, int width, int height, int limit, juce::Slider& slider,
                         float scale)
{
    const auto knob = knobFrame (x, y, width, height, limit, slider, scale);
    if (!knob)
        return;

    const juce::Graphics::ScopedSaveState state (g);
    const auto s = scale;
    const auto square = knob->square;
    const auto size = knob->size;
    const auto angle = knob->angle;

    const auto body = square.reduced (s).reduced (0.2f * size);
    drawQVLKnobBBase (g, body, s);

    // Skirt shadow and sheen.
    const auto skirt = body.reduced (5.0f * s);
    auto skirtShadow = radial (juce::Colour (0x50202020), skirt.getCentre(), juce::Colour (0x00202020),
                               {skirt.getCentreX(), skirt.getBottom()});
    painters::addStop (skirtShadow, 0.95, juce::Colour (0x50202020));
    g.setGradientFill (skirtShadow);
    g.fillEllipse (skirt);

    const auto sheen = body.reduced (0.05f * size);
    g.setGradientFill (radial (juce::Colour (0x34ffffff), at (sheen, 0.45f, 0.45f), juce::Colour (0x00ffffff),
                               at (sheen, 0.65f, 0.65f)));
    g.fillEllipse (sheen);

    // The blade, in units of e in the pointer frame.
    const auto frame = square.reduced (size / 50.0f);
    const auto e = frame.getWidth();
    const auto centre = frame.getCentre();
    const auto place = pointerTransform (angle, centre);

    const auto blade = painters::polygon (inPixels (chickenBlade, e));
    const auto tipCap = outline ({{-0.04f, -0.49f}, {0.04f, -0.49f}, {0.04f, -0.474f}, {-0.04f, -0.474f}}, e);
    const std::initializer_list<juce::Point<float>> face{{-0.04f, -0.49f},  {0.0f, -0.49f},    {0.0f, 0.45f},
                                                         {-0.091f, 0.436f}, {-0.128f, 0.436f}, {-0.14f, 0.41f}};
    const std::initializer_list<juce::Point<float>> tailFacet{
        {-0.14f, 0.41f}, {-0.128f, 0.41f}, {-0.1f, 0.436f}, {-0.12f, 0.45f}};
    const auto tailBevel = outline ({{0.12f, 0.45f}, {-0.12f, 0.45f}, {-0.1f, 0.436f}, {0.1f, 0.436f}}, e);
    const juce::Path narrowed[] = {narrowedBlade (e, 0.8f), narrowedBlade (e, 1.6f), narrowedBlade (e, 2.4f)};

    // Shadows: three fixed ones, then trunc (4 s) that grow with the scale.
    g.setColour (juce::Colour (0x18000000));
    g.fillPath (blade, shadowTransform (angle, centre, 1.0f, 0.008f * e));
    g.fillPath (blade, shadowTransform (angle, centre, 0.98f, 0.03f * e));
    g.fillPath (blade, shadowTransform (angle, centre, 0.95f, 0.05f * e));
    const auto growing = (int)(4.0f * s);
    for (int j = 1; j <= growing; ++j)
        g.fillPath (narrowed[0], shadowTransform (angle, centre, 1.0f + (float)j * (1.02f - 1.0f) / (float)growing,
                                                  (float)j * 0.09f * e / (float)growing));

    // Faces lit by the pointer's angle.
    const auto brightness = [angle] (float degrees, bool squared)
    { return getBrightness (angle, radians (degrees), squared); };
    const auto white = juce::Colours::white;
    g.setColour (lit (white, 0.55f * brightness (35.0f, true)));
    g.fillPath (outline (face, e), place);
    g.setColour (lit (white, 0.55f * brightness (-125.0f, true)));
    g.fillPath (outline (face, e, true), place);

    const auto m = 0.75f + 0.22f * brightness (-45.0f, true);
    g.setGradientFill (linear (juce::Colour (0xff606060).darker (0.1f).withMultipliedBrightness (m).withAlpha (0.55f),
                               frame.getTopLeft(),
                               juce::Colour (0xff060606).darker (0.2f).withMultipliedBrightness (m).withAlpha (0.55f),
                               frame.getTopLeft().translated (0.9f * e, 0.9f * e)));
    for (const auto& bladeBody : narrowed)
        g.fillPath (bladeBody, place);

    g.setColour (lit (white, 0.55f * brightness (85.0f, true)));
    g.fillPath (outline (tailFacet, e), place);
    g.setColour (lit (white, 0.55f * brightness (185.0f, true)));
    g.fillPath (outline (tailFacet, e, true), place);
    g.setColour (lit (white, 0.55f * brightness (-45.0f, false)));
    g.fillPath (tipCap, place);
    g.setColour (lit (white, 0.55f * brightness (135.0f, true)));
    g.fillPath (tailBevel, place);

    // Pointer line and body wedge.
    const auto lineLength = juce::jmax (0.0f, e - 2.0f * s);
    g.setColour (juce::Colour (0xe9ffffff));
    g.fillPath (rectangle ({-0.0085f * lineLength, -0.5f * lineLength, 0.017f * lineLength, 0.195f * lineLength}),
                place);
    g.fillPath (pieSegment (body, angle - 0.025f, angle + 0.025f, 0.44f));

    auto clip = ellipse (body.expanded (0.5f));
    clip.addPath (blade, place);
    const auto crop = (int)(10.0f * s + e);
    KnobTexture::drawOverlay (g, clip, KnobTexture::get(), crop, crop, angle, centre);
}

void drawQVLChickenKnob (juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider, float scale)
{
    drawQVLChickenKnob (g, x, y, width, height, 0, slider, scale);
}

void drawQVLChickenKnobB (juce::Graphics& g, int x, int y, int width, int height, int limit, juce::Slider& slider,
                          float scale)
{
    const auto knob = knobFrame (x, y, width, height, limit, slider, scale);
    if (!knob)
        return;

    const juce::Graphics::ScopedSaveState state (g);
    const auto s = scale;
    const auto square = knob->square;
    const auto size = knob->size;
    const auto angle = knob->angle;
    const auto fx = square.getX(), fy = square.getY();

    const auto body = square.reduced (s).reduced (0.25f * size);
    drawQVLKnobBBase (g, body, s);

    // The outlines, in units of L = size in the pointer frame.
    const auto L = size;
    const auto centre = square.getCentre();
    const auto place = pointerTransform (angle, centre);
    const auto pt = [L] (float px, float py, bool mirror = false)
    { return juce::Point<float> ((mirror ? -px : px) * L, py * L); };

    juce::Path hub;
    hub.addEllipse (-0.1f * L, -0.24f * L, 0.2f * L, 0.49f * L);

    juce::Path blade;
    blade.startNewSubPath (pt (-0.04f, -0.49f));
    blade.lineTo (pt (0.04f, -0.49f));
    blade.quadraticTo (pt (0.12f, -0.26f), pt (0.12f, -0.1f));
    blade.lineTo (pt (0.09f, 0.44f));
    blade.lineTo (pt (-0.09f, 0.44f));
    blade.lineTo (pt (-0.12f, -0.1f));
    blade.quadraticTo (pt (-0.12f, -0.26f), pt (-0.04f, -0.49f));
    blade.closeSubPath();

    const auto tip = outline ({{-0.04f, -0.49f}, {0.04f, -0.49f}, {0.0f, -0.3f}}, L);
    const auto tail = outline ({{0.09f, 0.44f}, {-0.09f, 0.44f}, {0.0f, 0.2f}}, L);

    const auto face = [L] (bool mirror)
    {
        return curvedOutline ({{-0.04f, -0.49f}, {0.0f, -0.49f}, {0.0f, 0.44f}, {-0.09f, 0.44f}, {-0.12f, 0.0f}},
                              {-0.12f, -0.26f}, L, mirror);
    };
    const auto innerFace = [L] (bool mirror) {
        return curvedOutline ({{-0.08f, -0.3f}, {0.0f, -0.3f}, {0.0f, 0.0f}, {-0.116f, 0.0f}}, {-0.12f, -0.3f}, L,
                              mirror);
    };
    const auto upperFace = [L] (bool mirror)
    {
        return curvedOutline ({{-0.04f, -0.49f}, {0.0f, -0.49f}, {0.0f, 0.0f}, {-0.12f, 0.0f}}, {-0.13f, -0.26f}, L,
                              mirror);
    };
    const auto innerBlade = [&blade] (float sx, float sy)
    {
        auto path = blade;
        path.applyTransform (juce::AffineTransform::scale (sx, sy));
        return path;
    };
    const juce::Path innerBlades[] = {innerBlade (0.91f, 0.97f), innerBlade (0.6f, 0.94f), innerBlade (0.56f, 0.9f)};

    // Hub.
    const juce::Point<float> origin (fx, fy);
    const auto hubEnd = origin.translated (0.8f * size, 0.8f * size);
    g.setGradientFill (
        linear (juce::Colour (0xff606060).brighter (0.3f), origin, juce::Colour (0xff060606).darker (0.9f), hubEnd));
    g.fillPath (hub, place);
    g.setGradientFill (linear (juce::Colour (0xff606060), origin, juce::Colour (0xff060606), hubEnd));
    g.fillPath (hub, shadowTransform (angle, centre, 0.95f, 0.0f));

    // Shadows: (scaling, offset in units of L).
    g.setColour (juce::Colour (0x18000000));
    static constexpr std::pair<float, float> shadows[] = {{1.0f, 0.005f}, {1.05f, 0.01f}, {1.07f, 0.03f},
                                                          {1.1f, 0.06f},  {1.0f, 0.1f},   {1.0f, 0.05f},
                                                          {0.98f, 0.03f}, {0.95f, 0.05f}};
    for (const auto& [scaling, offset] : shadows)
        g.fillPath (blade, shadowTransform (angle, centre, scaling, offset * L));

    // Faces lit by the pointer's angle.
    const auto light = juce::Colour (0xfffffff0);
    const auto litFace = [&] (const juce::Path& path, float degrees)
    {
        g.setColour (lit (light, 0.33f * getBrightness (angle, radians (degrees), false)));
        g.fillPath (path, place);
    };
    litFace (face (false), 60.0f);
    litFace (face (true), -150.0f);
    litFace (upperFace (false), 35.0f);
    litFace (upperFace (true), -125.0f);
    litFace (innerFace (false), 50.0f);
    litFace (innerFace (true), -140.0f);
    litFace (tip, -45.0f);
    litFace (tail, 135.0f);

    // Blade body.
    g.setGradientFill (linear (juce::Colour (0xff606060).withAlpha (0.7f), origin,
                               juce::Colour (0xff060606).withAlpha (0.8f),
                               origin.translated (0.9f * size, 0.9f * size)));
    g.fillPath (innerBlades[0], place);
    g.fillPath (innerBlades[1], place);
    g.setGradientFill (radial (juce::Colour (0xff606060).darker (0.3f), origin, juce::Colour (0xff060606).darker (0.3f),
                               origin.translated (size, size)));
    g.fillPath (innerBlades[2], place);

    // Pointer wedge.
    const auto wedgeArea = sized (fx + 2.0f, fy + 2.0f, size - 4.0f, size - 4.0f);
    g.setColour (juce::Colour (0xbbffffff));
    g.fillPath (pieSegment (wedgeArea, angle - 0.024f, angle + 0.024f, 0.7f));

    auto clip = ellipse (body);
    clip.addPath (innerBlades[0], place);
    const auto crop = (int)(10.0f * s + juce::jmax (0.0f, size - 4.0f));
    KnobTexture::drawOverlay (g, clip, KnobTexture::get(), crop, crop, angle, wedgeArea.getCentre());
}

void drawQVLChickenKnobB (juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider, float scale)
{
    drawQVLChickenKnobB (g, x, y, width, height, 0, slider, scale);
}
} // namespace LookAndFeelQVL
