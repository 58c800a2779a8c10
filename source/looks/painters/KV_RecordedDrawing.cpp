/*
 * Turns a drawing callback into a list of calls that can be painted into an image later, as often
 * as wanted. While recording, calls that change transform, clip, fill, font or layers are both
 * stored and passed to a shadow renderer, so that questions asked halfway through a drawing get
 * the answers a real one would give; calls that paint are stored alone. Rendering replays the list
 * from the front on a fresh software renderer. The order of the list matters throughout, since a
 * stored call acts on the state left by those before it.
 */
#include "KV_RecordedDrawing.h"

using Call = KV_RecordedDrawing::Call;

/** Keeps every call with its arguments; answers the drawing's questions from a software
    renderer of an image of the recorded size that takes the same transforms, clips and states
    but draws nothing. */
class KV_RecordedDrawing::Recorder : public juce::LowLevelGraphicsContext
{
public:
    // An empty size still gets an image of at least one pixel each way (0 x 40 becomes 1 x 40), so
    // the shadow has a target. The pixels are left uncleared because no answer is read from them.
    Recorder (juce::Rectangle<int> size, std::vector<Call>& calls)
        : m_image (juce::Image::ARGB, juce::jmax (1, size.getWidth()), juce::jmax (1, size.getHeight()), false),
          m_shadow (m_image), m_calls (calls)
    {
    }

    bool isVectorDevice() const override { return m_shadow.isVectorDevice(); }

    void setOrigin (juce::Point<int> p) override
    {
        keep (Call::setOrigin).point = p;
        m_shadow.setOrigin (p);
    }
    void addTransform (const juce::AffineTransform& t) override
    {
        keep (Call::addTransform).transform = t;
        m_shadow.addTransform (t);
    }
    float getPhysicalPixelScaleFactor() override { return m_shadow.getPhysicalPixelScaleFactor(); }

    bool clipToRectangle (const juce::Rectangle<int>& r) override
    {
        // The call is stored as it was made, before clipping, while the result comes from the
        // shadow's clip, so a drawing that branches on it takes the branch that suits the replay.
        keep (Call::clipToRectangle).rectangle = r;
        return m_shadow.clipToRectangle (r);
    }
    bool clipToRectangleList (const juce::RectangleList<int>& r) override
    {
        keep (Call::clipToRectangleList).rectangles = r;
        return m_shadow.clipToRectangleList (r);
    }
    void excludeClipRectangle (const juce::Rectangle<int>& r) override
    {
        keep (Call::excludeClipRectangle).rectangle = r;
        m_shadow.excludeClipRectangle (r);
    }
    void clipToPath (const juce::Path& p, const juce::AffineTransform& t) override
    {
        auto& c = keep (Call::clipToPath);
        c.path = p;
        c.transform = t;
        m_shadow.clipToPath (p, t);
    }
    void clipToImageAlpha (const juce::Image& image, const juce::AffineTransform& t) override
    {
        auto& c = keep (Call::clipToImageAlpha);
        // A juce::Image copy shares its pixels with the original, so pixels changed between
        // recording and rendering show up in the result.
        c.image = image;
        c.transform = t;
        m_shadow.clipToImageAlpha (image, t);
    }
    bool clipRegionIntersects (const juce::Rectangle<int>& r) override { return m_shadow.clipRegionIntersects (r); }
    // Answered in the coordinates current at this point, after the origins and transforms
    // forwarded so far. A drawing that skips work outside these bounds leaves those calls out of
    // the list.
    juce::Rectangle<int> getClipBounds() const override { return m_shadow.getClipBounds(); }
    bool isClipEmpty() const override { return m_shadow.isClipEmpty(); }

    void saveState() override
    {
        keep (Call::saveState);
        m_shadow.saveState();
    }
    void restoreState() override
    {
        keep (Call::restoreState);
        m_shadow.restoreState();
    }
    void beginTransparencyLayer (float opacity) override
    {
        keep (Call::beginTransparencyLayer).value = opacity;
        // In the software renderer a layer also pushes a saved state, so the beginning and the end
        // must both be forwarded to keep the shadow's state stack in step.
        m_shadow.beginTransparencyLayer (opacity);
    }
    void endTransparencyLayer() override
    {
        keep (Call::endTransparencyLayer);
        m_shadow.endTransparencyLayer();
    }

    void setFill (const juce::FillType& f) override
    {
        keep (Call::setFill).fill = f;
        m_shadow.setFill (f);
    }
    void setOpacity (float opacity) override
    {
        keep (Call::setOpacity).value = opacity;
        m_shadow.setOpacity (opacity);
    }
    void setInterpolationQuality (juce::Graphics::ResamplingQuality q) override
    {
        // Stored as an int in the field that also holds glyph numbers; render casts it back.
        keep (Call::setInterpolationQuality).number = (int)q;
        m_shadow.setInterpolationQuality (q);
    }

    void fillAll() override { keep (Call::fillAll); }
    void fillRect (const juce::Rectangle<int>& r, bool replace) override
    {
        auto& c = keep (Call::fillRectInt);
        c.rectangle = r;
        c.flag = replace;
    }
    void fillRect (const juce::Rectangle<float>& r) override { keep (Call::fillRectFloat).rectangleFloat = r; }
    void fillRectList (const juce::RectangleList<float>& r) override { keep (Call::fillRectList).rectanglesFloat = r; }
    void fillPath (const juce::Path& p, const juce::AffineTransform& t) override
    {
        auto& c = keep (Call::fillPath);
        c.path = p;
        c.transform = t;
    }
    void drawImage (const juce::Image& image, const juce::AffineTransform& t) override
    {
        auto& c = keep (Call::drawImage);
        c.image = image;
        c.transform = t;
    }
    void drawLine (const juce::Line<float>& l) override { keep (Call::drawLine).line = l; }

    void setFont (const juce::Font& f) override
    {
        // Copies the font at the time of the call, so later changes to the caller's object don't
        // reach the recording.
        keep (Call::setFont).font = std::make_shared<const juce::Font> (f);
        m_shadow.setFont (f);
    }
    const juce::Font& getFont() override { return m_shadow.getFont(); }
    void drawGlyph (int glyph, const juce::AffineTransform& t) override
    {
        auto& c = keep (Call::drawGlyph);
        // A glyph number has meaning only in the font current at this call, which the replay
        // restores by repeating the font and state calls in order.
        c.number = glyph;
        c.transform = t;
    }

private:
    // The returned reference lasts until the next call is kept, because growing the vector may
    // move its elements. Fill in the arguments at once and don't hold on to it.
    Call& keep (Call::Kind kind)
    {
        m_calls.emplace_back();
        m_calls.back().kind = kind;
        return m_calls.back();
    }

    // Must stay declared before m_shadow, which is constructed from it.
    juce::Image m_image;
    juce::LowLevelGraphicsSoftwareRenderer m_shadow;
    std::vector<Call>& m_calls;
};

// Runs the callback once, before returning. The position of the size is dropped: (10, 20, 300,
// 200) records as (0, 0, 300, 200), so the callback draws from the origin.
KV_RecordedDrawing KV_RecordedDrawing::record (juce::Rectangle<int> size,
                                               const std::function<void (juce::Graphics&)>& draw)
{
    KV_RecordedDrawing drawing;
    drawing.m_size = size.withZeroOrigin();
    {
        // The recorder writes into the drawing's own list by reference; the block ends its life
        // before the drawing is returned.
        Recorder recorder (drawing.m_size, drawing.m_calls);
        juce::Graphics g (recorder);
        draw (g);
    }
    return drawing;
}

// Leaves the recording unchanged and builds a new image each time. Gives a null image for an empty
// size or when stopped, never a half-painted one.
juce::Image KV_RecordedDrawing::render (const std::function<bool()>& stop) const
{
    if (m_size.isEmpty())
        return {};
    // Cleared to transparent, so pixels no call touches stay transparent.
    juce::Image image (juce::Image::ARGB, m_size.getWidth(), m_size.getHeight(), true);
    juce::LowLevelGraphicsSoftwareRenderer context (image);
    for (std::size_t i = 0; i < m_calls.size(); ++i)
    {
        // Asked before each call, so a long single fill finishes first, and three calls ask at
        // most three times. An empty function means no stopping.
        if (stop && stop())
            return {};
        const auto& c = m_calls[i];
        switch (c.kind)
        {
            case Call::setOrigin:
                // Origins add up: two calls of (5, 0) put the origin at x = 10, as they did in the
                // shadow.
                context.setOrigin (c.point);
                break;
            case Call::addTransform:
                context.addTransform (c.transform);
                break;
            case Call::clipToRectangle:
                // The result is ignored because the drawing already acted on it while recording.
                context.clipToRectangle (c.rectangle);
                break;
            case Call::clipToRectangleList:
                context.clipToRectangleList (c.rectangles);
                break;
            case Call::excludeClipRectangle:
                context.excludeClipRectangle (c.rectangle);
                break;
            case Call::clipToPath:
                context.clipToPath (c.path, c.transform);
                break;
            case Call::clipToImageAlpha:
                context.clipToImageAlpha (c.image, c.transform);
                break;
            case Call::saveState:
                context.saveState();
                break;
            case Call::restoreState:
                context.restoreState();
                break;
            case Call::beginTransparencyLayer:
                context.beginTransparencyLayer (c.value);
                break;
            case Call::endTransparencyLayer:
                context.endTransparencyLayer();
                break;
            case Call::setFill:
                context.setFill (c.fill);
                break;
            case Call::setOpacity:
                context.setOpacity (c.value);
                break;
            case Call::setInterpolationQuality:
                context.setInterpolationQuality ((juce::Graphics::ResamplingQuality)c.number);
                break;
            case Call::fillAll:
                context.fillAll();
                break;
            case Call::fillRectInt:
                context.fillRect (c.rectangle, c.flag);
                break;
            case Call::fillRectFloat:
                context.fillRect (c.rectangleFloat);
                break;
            case Call::fillRectList:
                context.fillRectList (c.rectanglesFloat);
                break;
            case Call::fillPath:
                context.fillPath (c.path, c.transform);
                break;
            case Call::drawImage:
                context.drawImage (c.image, c.transform);
                break;
            case Call::drawLine:
                context.drawLine (c.line);
                break;
            case Call::setFont:
                // The pointer is set for each call of this kind when it is kept, so it needs no
                // null check here.
                context.setFont (*c.font);
                break;
            case Call::drawGlyph:
                context.drawGlyph (c.number, c.transform);
                break;
        }
    }
    return image;
}
