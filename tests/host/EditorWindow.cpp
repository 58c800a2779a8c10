#include "EditorWindow.h"

#include "XScreen.h"

#include <algorithm>

namespace lumbra_host
{
namespace
{
// What the host paints behind a hosted editor (JUCE's VST3 editor component fills with black).
constexpr juce::uint32 HOST_FILL = 0xff000000u;
// How long a grab must stay the same, and how long to wait for that once the plug-in painted.
constexpr int STEADY_MS = 60;
constexpr int SETTLE_LIMIT_MS = 1000;

juce::Image toImage (const XScreen::Grab& grab)
{
    juce::Image image (juce::Image::RGB, grab.width, grab.height, false);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < grab.height; ++y)
        for (int x = 0; x < grab.width; ++x)
            pixels.setPixelColour (x, y, juce::Colour (grab.pixels[size_t (y) * size_t (grab.width) + size_t (x)]));
    return image;
}
} // namespace

// The top-level window: the editor fills it, and it follows the editor's size.
class EditorWindow::Frame : public juce::Component
{
public:
    explicit Frame (juce::AudioProcessorEditor* e) : editor (e)
    {
        setOpaque (true);
        addAndMakeVisible (*editor);
        editor->setTopLeftPosition (0, 0);
        setSize (editor->getWidth(), editor->getHeight());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (HOST_FILL)); }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child == editor.get())
            setSize (child->getWidth(), child->getHeight());
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

bool openDisplay (juce::String& error)
{
    std::string displayError;
    if (XScreen::get (displayError) != nullptr)
        return true;
    error = displayError;
    return false;
}

EditorWindow::EditorWindow (std::unique_ptr<Frame> frame) : m_frame (std::move (frame)) {}

std::unique_ptr<EditorWindow> EditorWindow::open (juce::AudioPluginInstance& plugin, juce::String& error)
{
    if (!openDisplay (error))
        return nullptr;
    if (!plugin.hasEditor())
    {
        error = "the plug-in has no editor";
        return nullptr;
    }
    auto* editor = plugin.createEditorIfNeeded();
    if (editor == nullptr)
    {
        error = "the plug-in gave no editor";
        return nullptr;
    }

    auto frame = std::make_unique<Frame> (editor);
    frame->setTopLeftPosition (0, 0);
    frame->setName (plugin.getName());
    frame->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    frame->setVisible (true);
    return std::unique_ptr<EditorWindow> (new EditorWindow (std::move (frame)));
}

EditorWindow::~EditorWindow()
{
    m_frame->editor.reset();
    m_frame->removeFromDesktop();
}

juce::AudioProcessorEditor& EditorWindow::getEditor() const { return *m_frame->editor; }

juce::Image EditorWindow::capture (juce::String& error, int timeoutMs)
{
    std::string displayError;
    const auto* screen = XScreen::get (displayError);
    if (screen == nullptr)
    {
        error = displayError;
        return {};
    }

    auto* mm = juce::MessageManager::getInstance();
    const auto start = juce::Time::getMillisecondCounter();
    const auto end = start + juce::uint32 (juce::jmax (0, timeoutMs));
    juce::uint32 firstPainted = 0;
    juce::uint32 steadySince = 0;
    XScreen::Grab last;
    bool havePainted = false;

    while (juce::Time::getMillisecondCounter() < end)
    {
        mm->runDispatchLoopUntil (10);
        const auto now = juce::Time::getMillisecondCounter();
        auto* peer = m_frame->getPeer();
        const auto& editor = *m_frame->editor;
        XScreen::Grab grab;
        if (peer == nullptr || m_frame->getWidth() != editor.getWidth() || m_frame->getHeight() != editor.getHeight() ||
            !screen->grabWindow ((unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle(), grab))
            continue;

        const bool painted =
            std::any_of (grab.pixels.begin(), grab.pixels.end(), [] (juce::uint32 p) { return p != HOST_FILL; });
        if (!painted)
            continue;

        if (!havePainted)
            firstPainted = now;
        if (!havePainted || grab.width != last.width || grab.height != last.height || grab.pixels != last.pixels)
            steadySince = now;
        havePainted = true;
        last = std::move (grab);

        if (now - steadySince >= juce::uint32 (STEADY_MS) || now - firstPainted >= juce::uint32 (SETTLE_LIMIT_MS))
            return toImage (last);
    }

    if (havePainted)
        return toImage (last);
    error = "the editor did not paint within " + juce::String (timeoutMs) + " ms";
    return {};
}
} // namespace lumbra_host
