#include "KV_DirectRaster.h"

#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kv_raster
{
namespace
{
using State = juce::RenderingHelpers::SoftwareRendererSavedState;
using RectangleListRegion = juce::RenderingHelpers::ClipRegions<State>::RectangleListRegion;

// The software renderer keeps its current state (target image, translation, clip) in a member
// that only its subclasses may name; naming it here gives a pointer to that member.
struct RendererAccess : juce::LowLevelGraphicsSoftwareRenderer
{
    static State* stateOf (juce::LowLevelGraphicsSoftwareRenderer& r) { return (r.*(&RendererAccess::stack)).operator->(); }
};

const juce::RectangleList<int> noClip;

/** The state of a context that can be drawn on directly, with its clip in target pixels (empty
    when nothing may be drawn); null otherwise. */
State* directState (juce::Graphics& g, const juce::RectangleList<int>*& clip)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
    if (renderer == nullptr)
        return nullptr;
    auto* state = RendererAccess::stateOf (*renderer);
    if (state == nullptr || !state->transform.isOnlyTranslated || !state->image.isValid()
        || state->image.getFormat() != juce::Image::ARGB)
        return nullptr;
    // A null region draws nothing; any other region than a list of rectangles goes to JUCE.
    if (state->clip == nullptr)
    {
        clip = &noClip;
        return state;
    }
    auto* region = dynamic_cast<RectangleListRegion*> (state->clip.get());
    if (region == nullptr)
        return nullptr;
    clip = &region->clip;
    return state;
}

// Pixel index of a coordinate (rounded down), kept far inside the int range; NaN gives 0.
inline int pixelOf (float v)
{
    v = v > -1.0e8f ? (v < 1.0e8f ? v : 1.0e8f) : (v == v ? -1.0e8f : 0.0f);
    const auto i = (int)v;
    return i - (v < (float)i ? 1 : 0);
}

inline juce::PixelARGB* pixelAt (const juce::Image::BitmapData& data, int x, int y)
{
    return reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y));
}

// A premultiplied colour over n pixels at full coverage: each component becomes
// c + d (256 - alpha) / 256 (rounded down), the arithmetic of juce::PixelARGB::blend, four
// pixels at a time. The sum never exceeds 255 for a premultiplied colour, so nothing clamps.
void blendRun (juce::uint8* pixels, int n, juce::PixelARGB colour)
{
    juce::uint8 c[4];
    std::memcpy (c, &colour, 4);
    const auto keep = (juce::uint16)(0x100 - colour.getAlpha());
    int i = 0;
#if defined(__SSE2__)
    const auto zero = _mm_setzero_si128();
    const auto k = _mm_set1_epi16 ((short)keep);
    const auto s = _mm_setr_epi16 (c[0], c[1], c[2], c[3], c[0], c[1], c[2], c[3]);
    for (; i + 4 <= n; i += 4)
    {
        auto* p = reinterpret_cast<__m128i*> (pixels + 4 * i);
        const auto d = _mm_loadu_si128 (p);
        const auto lo = _mm_add_epi16 (_mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (d, zero), k), 8), s);
        const auto hi = _mm_add_epi16 (_mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (d, zero), k), 8), s);
        _mm_storeu_si128 (p, _mm_packus_epi16 (lo, hi));
    }
#endif
    for (; i < n; ++i)
        for (int b = 0; b < 4; ++b)
        {
            auto& d = pixels[4 * i + b];
            d = (juce::uint8)(c[b] + ((d * keep) >> 8));
        }
}

// The colour over one pixel at coverage level 0..255, as JUCE's solid fills blend it.
inline void blendLevel (juce::PixelARGB& d, const juce::PixelARGB& s, int level)
{
    if (level >= 255)
        d.blend (s);
    else if (level > 0)
        d.blend (s, (juce::uint32)level);
}
} // namespace

bool drawsDirectly (juce::Graphics& g)
{
    const juce::RectangleList<int>* clip = nullptr;
    return directState (g, clip) != nullptr;
}

//==============================================================================
void drawImageAt (juce::Graphics& g, const juce::Image& image, int x, int y, bool opaque)
{
    const juce::RectangleList<int>* clip = nullptr;
    auto* state = directState (g, clip);
    const auto format = image.getFormat();
    if (state == nullptr || !image.isValid() || (format != juce::Image::ARGB && format != juce::Image::RGB))
    {
        const juce::Graphics::ScopedSaveState keep (g);
        g.setOpacity (1.0f);
        g.drawImageAt (image, x, y);
        return;
    }

    const auto placed = image.getBounds() + juce::Point<int> (x, y) + state->transform.offset;
    const juce::Image::BitmapData dest (state->image, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData src (image, juce::Image::BitmapData::readOnly);
    for (const auto& r : *clip)
    {
        const auto area = r.getIntersection (placed).getIntersection (state->image.getBounds());
        if (area.isEmpty())
            continue;
        const auto n = area.getWidth();
        for (int row = area.getY(); row < area.getBottom(); ++row)
        {
            auto* d = pixelAt (dest, area.getX(), row);
            const auto* s = src.getPixelPointer (area.getX() - placed.getX(), row - placed.getY());
            if (format == juce::Image::RGB)
            {
                for (int i = 0; i < n; ++i, s += src.pixelStride)
                    d[i].set (*reinterpret_cast<const juce::PixelRGB*> (s));
                continue;
            }
            // Opaque runs are copied (a blend of an opaque pixel is the pixel), the rest blended.
            if (opaque)
            {
                std::memcpy (d, s, (size_t)n * sizeof (juce::PixelARGB));
                continue;
            }
            const auto* sp = reinterpret_cast<const juce::PixelARGB*> (s);
            for (int i = 0; i < n;)
            {
                int j = i;
                while (j < n && sp[j].getAlpha() == 255)
                    ++j;
                if (j > i)
                    std::memcpy (d + i, sp + i, (size_t)(j - i) * sizeof (juce::PixelARGB));
                for (i = j; i < n && sp[i].getAlpha() != 255; ++i)
                    d[i].blend (sp[i]);
            }
        }
    }
}

//==============================================================================
void fillSpans (juce::Graphics& g, juce::Colour colour, const Span* spans, std::size_t count)
{
    const juce::RectangleList<int>* clip = nullptr;
    auto* state = directState (g, clip);
    if (state == nullptr)
    {
        juce::RectangleList<float> rects;
        for (std::size_t i = 0; i < count; ++i)
        {
            const auto x0 = juce::jmin (spans[i].x0, spans[i].x1), x1 = juce::jmax (spans[i].x0, spans[i].x1);
            if (x1 - x0 > 0.001f)
                rects.addWithoutMerging ({x0, (float)spans[i].y, x1 - x0, 1.0f});
        }
        g.setColour (colour);
        g.fillRectList (rects);
        return;
    }
    if (colour.getAlpha() == 0)
        return;

    const juce::Image::BitmapData dest (state->image, juce::Image::BitmapData::readWrite);
    const auto source = colour.getPixelARGB();
    const auto o = state->transform.offset;
    const auto rows = clip->getBounds();
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto row = (juce::int64)spans[i].y + o.y;
        if (row < rows.getY() || row >= rows.getBottom())
            continue;
        const auto y = (int)row;
        const auto lo = juce::jmin (spans[i].x0, spans[i].x1), hi = juce::jmax (spans[i].x0, spans[i].x1);
        if (!(hi - lo > 0.001f))
            continue;
        // In 1/256 pixel, as JUCE's edge tables place the ends of a rectangle.
        const auto x0 = juce::roundToInt (256.0f * juce::jlimit (-1.0e6f, 1.0e6f, lo)) + 256 * o.x;
        const auto x1 = juce::roundToInt (256.0f * juce::jlimit (-1.0e6f, 1.0e6f, hi)) + 256 * o.x;
        if (x1 <= x0)
            continue;
        const auto first = x0 >> 8;
        const auto last = (x1 - 1) >> 8;
        for (const auto& r : *clip)
        {
            if (y < r.getY() || y >= r.getBottom())
                continue;
            const auto from = juce::jmax (first, r.getX());
            const auto to = juce::jmin (last, r.getRight() - 1);
            if (from > to)
                continue;
            // Partly covered end pixels at their coverage, the whole pixels between in one run.
            const auto level = [&] (int x) { return (juce::jmin (x1, (x + 1) * 256) - juce::jmax (x0, x * 256)) * 255 >> 8; };
            int a = from, b = to;
            if (level (a) < 255)
                blendLevel (*pixelAt (dest, a, y), source, level (a)), ++a;
            if (b >= a && level (b) < 255)
                blendLevel (*pixelAt (dest, b, y), source, level (b)), --b;
            if (b >= a)
                blendRun (dest.getPixelPointer (a, y), b - a + 1, source);
        }
    }
}

//==============================================================================
namespace
{
// Polyline coverage: one byte per pixel over the stroked area, zero outside a call (each row is
// cleared again once it is blended), and the touched range of each row.
struct Coverage
{
    std::vector<juce::uint8> levels;
    std::vector<int> rowMin, rowMax;
    std::vector<juce::Point<float>> points;
    std::vector<int> subpathStarts;
};

Coverage& scratch()
{
    thread_local Coverage c;
    return c;
}

struct Area
{
    int left, top, width, height;
};

// Coverage of the pixel [p, p + 1) by the interval [a, b].
inline float overlap (float a, float b, float p) { return juce::jmax (0.0f, juce::jmin (b, p + 1.0f) - juce::jmax (a, p)); }

inline void keepLevel (juce::uint8& cell, float coverage)
{
    const auto level = (juce::uint8)(juce::jmin (coverage, 1.0f) * 255.0f + 0.5f);
    cell = juce::jmax (cell, level);
}

// Covers the pixels of one segment, keeping the larger level where segments meet. A segment
// that runs more vertically than horizontally is walked row by row: at each pixel row centre
// it lies between, the line crosses the row as an interval of its width divided by the cosine
// of its slope, and each pixel takes the part of that interval it holds. A flatter segment is
// walked column by column in the same way. Rows (columns) are taken half-open, so joined
// segments share none; the ends are cut where the segment ends.
void coverSegment (Coverage& c, const Area& a, juce::Point<float> p0, juce::Point<float> p1, float width)
{
    const auto hw = 0.5f * width;
    const auto d = p1 - p0;
    if (!(std::abs (d.x) + std::abs (d.y) > 1.0e-6f))
        return;
    const auto right = a.left + a.width - 1, bottom = a.top + a.height - 1;
    auto* levels = c.levels.data();
    const auto stride = (size_t)a.width;

    if (std::abs (d.y) >= std::abs (d.x))
    {
        const auto y0 = juce::jmin (p0.y, p1.y), y1 = juce::jmax (p0.y, p1.y);
        // Rows whose centre r + 0.5 lies in [y0, y1): often none for a segment shorter than a row.
        const auto first = juce::jmax (a.top, -pixelOf (-(y0 - 0.5f)));
        const auto last = juce::jmin (bottom + 1, -pixelOf (-(y1 - 0.5f))) - 1;
        if (first > last)
            return;
        const auto slope = d.x / d.y;
        const auto half = hw * std::sqrt (1.0f + slope * slope);
        for (int y = first; y <= last; ++y)
        {
            const auto xc = p0.x + ((float)y + 0.5f - p0.y) * slope;
            const auto l = xc - half, r = xc + half;
            const auto xs = juce::jmax (a.left, pixelOf (l)), xe = juce::jmin (right, pixelOf (r));
            if (xs > xe)
                continue;
            auto* row = levels + (size_t)(y - a.top) * stride;
            for (int x = xs; x <= xe; ++x)
                keepLevel (row[x - a.left], overlap (l, r, (float)x));
            auto& lo = c.rowMin[(size_t)(y - a.top)];
            auto& hi = c.rowMax[(size_t)(y - a.top)];
            lo = juce::jmin (lo, xs);
            hi = juce::jmax (hi, xe);
        }
    }
    else
    {
        const auto x0 = juce::jmin (p0.x, p1.x), x1 = juce::jmax (p0.x, p1.x);
        const auto first = juce::jmax (a.left, -pixelOf (-(x0 - 0.5f)));
        const auto last = juce::jmin (right + 1, -pixelOf (-(x1 - 0.5f))) - 1;
        if (first > last)
            return;
        const auto slope = d.y / d.x;
        const auto half = hw * std::sqrt (1.0f + slope * slope);
        for (int x = first; x <= last; ++x)
        {
            const auto yc = p0.y + ((float)x + 0.5f - p0.x) * slope;
            const auto t = yc - half, b = yc + half;
            const auto ys = juce::jmax (a.top, pixelOf (t)), ye = juce::jmin (bottom, pixelOf (b));
            for (int y = ys; y <= ye; ++y)
            {
                keepLevel (levels[(size_t)(y - a.top) * stride + (size_t)(x - a.left)], overlap (t, b, (float)y));
                auto& lo = c.rowMin[(size_t)(y - a.top)];
                auto& hi = c.rowMax[(size_t)(y - a.top)];
                lo = juce::jmin (lo, x);
                hi = juce::jmax (hi, x);
            }
        }
    }
}

inline bool isFinite (juce::Point<float> p) { return p.x - p.x == 0.0f && p.y - p.y == 0.0f; }

// The path's straight segments in target pixels; false when it has curves.
bool flatten (const juce::Path& path, juce::Point<int> offset, Coverage& c)
{
    c.points.clear();
    c.subpathStarts.clear();
    const auto o = offset.toFloat();
    juce::Point<float> start;
    for (juce::Path::Iterator i (path); i.next();)
    {
        switch (i.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
                c.subpathStarts.push_back ((int)c.points.size());
                start = juce::Point<float> (i.x1, i.y1) + o;
                c.points.push_back (start);
                break;
            case juce::Path::Iterator::lineTo:
                if (c.subpathStarts.empty())
                {
                    c.subpathStarts.push_back (0);
                    c.points.push_back (o);
                }
                c.points.push_back (juce::Point<float> (i.x1, i.y1) + o);
                break;
            case juce::Path::Iterator::closePath:
                if (!c.subpathStarts.empty())
                    c.points.push_back (start);
                break;
            case juce::Path::Iterator::quadraticTo:
            case juce::Path::Iterator::cubicTo:
            default:
                return false;
        }
    }
    return true;
}

// Covers the flattened segments of `c` and blends the colour through the coverage.
void strokeFlattened (const State& state, const juce::RectangleList<int>& clip, Coverage& c, float width,
                      juce::Colour colour)
{
    if (colour.getAlpha() == 0 || c.points.size() < 2 || clip.isEmpty())
        return;

    // The area the line can reach, inside the clip.
    auto x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const auto& p : c.points)
        if (isFinite (p))
        {
            x0 = juce::jmin (x0, p.x), x1 = juce::jmax (x1, p.x);
            y0 = juce::jmin (y0, p.y), y1 = juce::jmax (y1, p.y);
        }
    if (!(x0 <= x1))
        return;
    const auto reach = 2.0f * width + 1.0f;
    const auto bounds = juce::Rectangle<int>::leftTopRightBottom (pixelOf (x0 - reach), pixelOf (y0 - reach), pixelOf (x1 + reach) + 1,
                                                                  pixelOf (y1 + reach) + 1)
                            .getIntersection (clip.getBounds());
    if (bounds.isEmpty())
        return;
    const Area a{bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight()};
    const auto cells = (size_t)a.width * (size_t)a.height;
    if (c.levels.size() < cells)
        c.levels.resize (cells, 0);
    if (c.rowMin.size() < (size_t)a.height)
    {
        c.rowMin.resize ((size_t)a.height);
        c.rowMax.resize ((size_t)a.height);
    }
    std::fill_n (c.rowMin.begin(), a.height, std::numeric_limits<int>::max());
    std::fill_n (c.rowMax.begin(), a.height, std::numeric_limits<int>::min());

    for (size_t s = 0; s < c.subpathStarts.size(); ++s)
    {
        const auto begin = (size_t)c.subpathStarts[s];
        const auto end = s + 1 < c.subpathStarts.size() ? (size_t)c.subpathStarts[s + 1] : c.points.size();
        for (auto i = begin; i + 1 < end; ++i)
            if (isFinite (c.points[i]) && isFinite (c.points[i + 1]))
                coverSegment (c, a, c.points[i], c.points[i + 1], width);
    }

    // Each touched cell is blended and cleared for the next call in the same pass; cells of
    // rows outside the clip are only cleared.
    const juce::Image::BitmapData dest (state.image, juce::Image::BitmapData::readWrite);
    const auto source = colour.getPixelARGB();
    const auto single = clip.getNumRectangles() == 1;
    for (int row = 0; row < a.height; ++row)
    {
        const auto lo = c.rowMin[(size_t)row], hi = c.rowMax[(size_t)row];
        if (lo > hi)
            continue;
        const auto y = a.top + row;
        auto* levels = c.levels.data() + (size_t)row * (size_t)a.width;
        for (const auto& r : clip)
        {
            if (y < r.getY() || y >= r.getBottom())
                continue;
            const auto from = juce::jmax (lo, r.getX());
            const auto to = juce::jmin (hi, r.getRight() - 1);
            if (from > to)
                continue;
            auto* d = pixelAt (dest, from, y);
            auto* cell = levels + (from - a.left);
            for (int x = from; x <= to; ++x, ++d, ++cell)
                if (const auto level = *cell)
                {
                    blendLevel (*d, source, level);
                    if (single)
                        *cell = 0;
                }
        }
        if (!single)
        {
            std::memset (levels + (lo - a.left), 0, (size_t)(hi - lo + 1));
            continue;
        }
        // Cells outside the clip's one rectangle were not visited.
        const auto& r = clip.getRectangle (0);
        if (y < r.getY() || y >= r.getBottom())
        {
            std::memset (levels + (lo - a.left), 0, (size_t)(hi - lo + 1));
            continue;
        }
        if (lo < r.getX())
            std::memset (levels + (lo - a.left), 0, (size_t)(juce::jmin (hi + 1, r.getX()) - lo));
        if (hi >= r.getRight())
        {
            const auto from = juce::jmax (lo, r.getRight());
            std::memset (levels + (from - a.left), 0, (size_t)(hi + 1 - from));
        }
    }
}
} // namespace

void strokePath (juce::Graphics& g, const juce::Path& path, float width, juce::Colour colour)
{
    const juce::RectangleList<int>* clip = nullptr;
    auto* state = directState (g, clip);
    auto& c = scratch();
    // Wide lines keep JUCE's mitred outline; the distance rule is for thin ones.
    if (state == nullptr || !(width > 0.0f) || width > 8.0f || !flatten (path, state->transform.offset, c))
    {
        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (width));
        return;
    }
    strokeFlattened (*state, *clip, c, width, colour);
}

void strokePolyline (juce::Graphics& g, const juce::Point<float>* points, std::size_t count, float width,
                     juce::Colour colour)
{
    const juce::RectangleList<int>* clip = nullptr;
    auto* state = directState (g, clip);
    if (state == nullptr || !(width > 0.0f) || width > 8.0f)
    {
        juce::Path path;
        for (std::size_t i = 0; i < count; ++i)
        {
            if (i == 0)
                path.startNewSubPath (points[i]);
            else
                path.lineTo (points[i]);
        }
        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (width));
        return;
    }
    auto& c = scratch();
    c.points.clear();
    c.subpathStarts.clear();
    if (count > 0)
        c.subpathStarts.push_back (0);
    const auto o = state->transform.offset.toFloat();
    for (std::size_t i = 0; i < count; ++i)
        c.points.push_back (points[i] + o);
    strokeFlattened (*state, *clip, c, width, colour);
}

//==============================================================================
void StrokeMask::clear()
{
    m_path.clear();
    m_width = 0.0f;
    m_runs.clear();
    m_levels.clear();
}

void StrokeMask::set (const juce::Path& path, float width)
{
    clear();
    m_path = path;
    m_width = width;
    if (path.isEmpty() || !(width > 0.0f) || !std::isfinite (width))
        return;

    const auto area = path.getBounds().expanded (width + 2.0f).getSmallestIntegerContainer();
    if (area.isEmpty() || area.getWidth() > 16384 || area.getHeight() > 16384)
        return;
    juce::Image mask (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g (mask);
        g.setColour (juce::Colours::white);
        g.strokePath (path, juce::PathStrokeType (width), juce::AffineTransform::translation (-area.toFloat().getPosition()));
    }

    // The covered pixels of each row, from its first to its last covered pixel.
    const juce::Image::BitmapData data (mask, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < area.getHeight(); ++y)
    {
        const auto* row = data.getLinePointer (y);
        int first = 0, last = area.getWidth() - 1;
        while (first <= last && row[first * data.pixelStride] == 0)
            ++first;
        while (last >= first && row[last * data.pixelStride] == 0)
            --last;
        if (first > last)
            continue;
        m_runs.push_back ({area.getY() + y, area.getX() + first, last - first + 1, m_levels.size()});
        for (int x = first; x <= last; ++x)
            m_levels.push_back (row[x * data.pixelStride]);
    }
}

void StrokeMask::draw (juce::Graphics& g, juce::Colour colour) const
{
    const juce::RectangleList<int>* clip = nullptr;
    auto* state = directState (g, clip);
    if (state == nullptr)
    {
        if (!m_path.isEmpty() && m_width > 0.0f)
        {
            g.setColour (colour);
            g.strokePath (m_path, juce::PathStrokeType (m_width));
        }
        return;
    }
    if (colour.getAlpha() == 0 || m_runs.empty())
        return;

    const juce::Image::BitmapData dest (state->image, juce::Image::BitmapData::readWrite);
    const auto source = colour.getPixelARGB();
    const auto o = state->transform.offset;
    for (const auto& run : m_runs)
    {
        const auto y = run.y + o.y;
        const auto x = run.x + o.x;
        for (const auto& r : *clip)
        {
            if (y < r.getY() || y >= r.getBottom())
                continue;
            const auto from = juce::jmax (x, r.getX());
            const auto to = juce::jmin (x + run.count, r.getRight()) - 1;
            if (from > to)
                continue;
            const auto* levels = m_levels.data() + run.offset + (size_t)(from - x);
            auto* d = pixelAt (dest, from, y);
            for (int i = 0; i <= to - from; ++i)
                blendLevel (d[i], source, levels[i]);
        }
    }
}
} // namespace kv_raster
