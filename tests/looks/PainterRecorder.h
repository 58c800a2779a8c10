#pragma once

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace looks_test
{
/** A graphics context that draws nothing and records what a painter asks of it: each fill,
    clip and image with the path (rectangles become paths), the transform given with it and
    the fill (colour or gradient, with the opacity set) current at the time. Lets tests read a
    painter's geometry, colours and gradient stops exactly. */
class PainterRecorder : public juce::LowLevelGraphicsContext
{
public:
    enum class Kind
    {
        fill,
        clip,
        image
    };

    struct Operation
    {
        Kind kind;
        juce::Path path;
        juce::AffineTransform transform;
        juce::FillType fill;
        juce::Image image;
        int depth; // saved states open at the time
    };

    std::vector<Operation> operations;

    /** The fill current now (what a painter leaves set). */
    const juce::FillType& currentFill() const { return m_states.back().fill; }

    int openStates() const { return (int)m_states.size() - 1; }

    /** The recorded operations of one kind, in order. */
    std::vector<Operation> of (Kind kind) const
    {
        std::vector<Operation> result;
        for (const auto& op : operations)
            if (op.kind == kind)
                result.push_back (op);
        return result;
    }

    /** The fills made in a plain colour. */
    std::vector<Operation> fillsIn (juce::Colour colour) const
    {
        std::vector<Operation> result;
        for (const auto& op : of (Kind::fill))
            if (op.fill.isColour() && op.fill.colour == colour)
                result.push_back (op);
        return result;
    }

    /** The fills made with a gradient whose first colour is `start`. */
    std::vector<Operation> gradientFillsFrom (juce::Colour start) const
    {
        std::vector<Operation> result;
        for (const auto& op : of (Kind::fill))
            if (op.fill.isGradient() && op.fill.gradient->getColour (0) == start)
                result.push_back (op);
        return result;
    }

    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int>) override {}
    void addTransform (const juce::AffineTransform&) override {}
    float getPhysicalPixelScaleFactor() override { return 1.0f; }
    bool clipToRectangle (const juce::Rectangle<int>& r) override
    {
        record (Kind::clip, rectanglePath (r.toFloat()), {});
        return true;
    }
    bool clipToRectangleList (const juce::RectangleList<int>&) override { return true; }
    void excludeClipRectangle (const juce::Rectangle<int>&) override {}
    void clipToPath (const juce::Path& path, const juce::AffineTransform& transform) override
    {
        record (Kind::clip, path, transform);
    }
    void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override {}
    bool clipRegionIntersects (const juce::Rectangle<int>&) override { return true; }
    juce::Rectangle<int> getClipBounds() const override { return {-100000, -100000, 200000, 200000}; }
    bool isClipEmpty() const override { return false; }

    void saveState() override { m_states.push_back (m_states.back()); }
    void restoreState() override
    {
        if (m_states.size() > 1)
            m_states.pop_back();
    }
    void beginTransparencyLayer (float) override { saveState(); }
    void endTransparencyLayer() override { restoreState(); }

    void setFill (const juce::FillType& fill) override { m_states.back().fill = fill; }
    void setOpacity (float opacity) override { m_states.back().fill.setOpacity (opacity); }
    void setInterpolationQuality (juce::Graphics::ResamplingQuality) override {}

    void fillRect (const juce::Rectangle<int>& r, bool) override
    {
        record (Kind::fill, rectanglePath (r.toFloat()), {});
    }
    void fillRect (const juce::Rectangle<float>& r) override { record (Kind::fill, rectanglePath (r), {}); }
    void fillRectList (const juce::RectangleList<float>& list) override
    {
        juce::Path path;
        for (const auto& r : list)
            path.addRectangle (r);
        record (Kind::fill, path, {});
    }
    void fillPath (const juce::Path& path, const juce::AffineTransform& transform) override
    {
        record (Kind::fill, path, transform);
    }
    void drawImage (const juce::Image& image, const juce::AffineTransform& transform) override
    {
        record (Kind::image, {}, transform);
        operations.back().image = image;
    }
    void drawLine (const juce::Line<float>&) override {}
    void setFont (const juce::Font& font) override { m_font = font; }
    const juce::Font& getFont() override { return m_font; }
    void drawGlyph (int, const juce::AffineTransform&) override {}

private:
    struct State
    {
        juce::FillType fill;
    };

    static juce::Path rectanglePath (juce::Rectangle<float> r)
    {
        juce::Path path;
        path.addRectangle (r);
        return path;
    }

    void record (Kind kind, const juce::Path& path, const juce::AffineTransform& transform)
    {
        operations.push_back ({kind, path, transform, m_states.back().fill, {}, openStates()});
    }

    std::vector<State> m_states{State{juce::FillType (juce::Colours::black)}};
    juce::Font m_font;
};

/** What a painting call asks of a context (a PainterRecorder, or a recorder derived from it). */
template <typename Recorder = PainterRecorder, typename Paint>
Recorder record (Paint paint)
{
    Recorder recorder;
    juce::Graphics g (recorder);
    paint (g);
    return recorder;
}

/** Rectangles equal within a tolerance. */
inline ::testing::AssertionResult nearRectangle (juce::Rectangle<float> actual, juce::Rectangle<float> expected,
                                                 float tolerance = 0.02f)
{
    const auto close = [tolerance] (float a, float b) { return std::abs (a - b) <= tolerance; };
    if (close (actual.getX(), expected.getX()) && close (actual.getY(), expected.getY()) &&
        close (actual.getWidth(), expected.getWidth()) && close (actual.getHeight(), expected.getHeight()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toString() << " is not " << expected.toString();
}

/** The bounds of a path through a transform as it is filled: curves flattened, so control
    points that lie off the curve do not count. */
inline juce::Rectangle<float> filledBounds (const juce::Path& path, const juce::AffineTransform& transform = {})
{
    juce::PathFlatteningIterator it (path, transform, 0.01f);
    float left = 0, top = 0, right = 0, bottom = 0;
    bool first = true;
    while (it.next())
        for (const auto& p : {juce::Point<float> (it.x1, it.y1), juce::Point<float> (it.x2, it.y2)})
        {
            left = first ? p.x : juce::jmin (left, p.x);
            right = first ? p.x : juce::jmax (right, p.x);
            top = first ? p.y : juce::jmin (top, p.y);
            bottom = first ? p.y : juce::jmax (bottom, p.y);
            first = false;
        }
    return juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom);
}

/** The bounds of each sub-path of a path (as `filledBounds`). */
inline std::vector<juce::Rectangle<float>> subPathBounds (const juce::Path& path)
{
    std::vector<juce::Rectangle<float>> result;
    juce::Path current;
    juce::Path::Iterator it (path);
    const auto flush = [&]
    {
        if (!current.isEmpty())
            result.push_back (filledBounds (current));
        current.clear();
    };
    while (it.next())
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
                flush();
                current.startNewSubPath (it.x1, it.y1);
                break;
            case juce::Path::Iterator::lineTo:
                current.lineTo (it.x1, it.y1);
                break;
            case juce::Path::Iterator::quadraticTo:
                current.quadraticTo (it.x1, it.y1, it.x2, it.y2);
                break;
            case juce::Path::Iterator::cubicTo:
                current.cubicTo (it.x1, it.y1, it.x2, it.y2, it.x3, it.y3);
                break;
            case juce::Path::Iterator::closePath:
                current.closeSubPath();
                break;
        }
    }
    flush();
    return result;
}

/** The corner points of a path of straight lines, in order (a closed polygon's vertices). */
inline std::vector<juce::Point<float>> pathPoints (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    juce::Path::Iterator it (path);
    while (it.next())
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.push_back ({it.x1, it.y1});
    return points;
}

/** The rotation of a transform (radians, clockwise on screen). */
inline float rotationOf (const juce::AffineTransform& t) { return std::atan2 (t.mat10, t.mat00); }

/** The point that a rotation leaves in place (its centre). */
inline juce::Point<float> rotationCentre (const juce::AffineTransform& t)
{
    // (I - M) c = translation
    const auto a = 1.0 - t.mat00, b = -(double)t.mat01, c = -(double)t.mat10, d = 1.0 - t.mat11;
    const auto det = a * d - b * c;
    return {(float)((d * t.mat02 - b * t.mat12) / det), (float)((a * t.mat12 - c * t.mat02) / det)};
}
} // namespace looks_test
