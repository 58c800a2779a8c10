#include "BareXServer.h"
#include "FontManager.h"
#include "Gallery.h"
#include "HeadlessDisplay.h"
#include "LookAndFeelOverlay.h"

#include <cstdio>

namespace gallery
{
std::vector<Sheet>& sheets()
{
    static std::vector<Sheet> all;
    return all;
}

namespace
{
constexpr int margin = 12;
constexpr int captionHeight = 16;
} // namespace

Canvas::Canvas (juce::Colour background) : m_background (background)
{
    m_x = margin;
    m_y = margin;
}

void Canvas::add (const juce::String& caption, int w, int h, std::function<void (juce::Graphics&)> paint)
{
    const auto cellWidth = juce::jmax (w, FontManager::getRegularFont (12.0f, false).getStringWidth (caption));
    if (m_x > margin && m_x + cellWidth > 1400)
        newRow();

    m_cells.push_back ({caption, {m_x, m_y + captionHeight, w, h}, std::move (paint)});
    m_x += cellWidth + margin;
    m_rowHeight = juce::jmax (m_rowHeight, captionHeight + h);
    m_width = juce::jmax (m_width, m_x);
}

void Canvas::addComponent (const juce::String& caption, juce::Component& component)
{
    add (caption, component.getWidth(), component.getHeight(),
         [&component] (juce::Graphics& g) { component.paintEntireComponent (g, false); });
}

void Canvas::newRow()
{
    m_y += m_rowHeight + margin;
    m_x = margin;
    m_rowHeight = 0;
}

juce::Image Canvas::finish()
{
    const auto height = m_y + m_rowHeight + margin;
    juce::Image image (juce::Image::ARGB, juce::jmax (m_width, 100), juce::jmax (height, 100), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (m_background);

    for (const auto& cell : m_cells)
    {
        g.setColour (juce::Colour (0xff404040));
        g.setFont (FontManager::getRegularFont (12.0f, false));
        g.drawText (cell.caption, cell.bounds.getX(), cell.bounds.getY() - captionHeight, 600, captionHeight,
                    juce::Justification::centredLeft, true);

        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (cell.bounds);
        g.setOrigin (cell.bounds.getPosition());
        cell.paint (g);
    }

    return image;
}
} // namespace gallery

namespace
{
void printUsage (std::FILE* to, const char* program)
{
    std::fprintf (to,
                  "usage: %s <output folder> [name filter]\n"
                  "       %s --list\n"
                  "       %s --help\n"
                  "Draws every sheet whose name contains the filter (all without one) into\n"
                  "<output folder>/<sheet>@<scale>x.png; --list prints the sheet names.\n",
                  program, program, program);
}

/** The first name two sheets share, or an empty text. */
juce::String sharedSheetName()
{
    juce::StringArray seen;
    for (const auto& sheet : gallery::sheets())
    {
        if (seen.contains (sheet.name))
            return sheet.name;
        seen.add (sheet.name);
    }
    return {};
}
} // namespace

int main (int argc, char** argv)
{
    // A folder name never starts with "-": anything that does is an option or a mistake.
    const juce::String first = argc > 1 ? juce::String (argv[1]) : juce::String();
    if (first == "--help" || first == "-h")
    {
        printUsage (stdout, argv[0]);
        return 0;
    }
    if (argc < 2 || argc > 3 || (first.startsWith ("-") && first != "--list"))
    {
        printUsage (stderr, argv[0]);
        return 2;
    }

    // Each sheet writes files of its own name: two sheets of one name would overwrite each other.
    if (const auto shared = sharedSheetName(); shared.isNotEmpty())
    {
        std::fprintf (stderr, "two sheets are named \"%s\"\n", shared.toRawUTF8());
        return 1;
    }
    if (first == "--list")
    {
        for (const auto& sheet : gallery::sheets())
            std::printf ("%s\n", sheet.name.toRawUTF8());
        return 0;
    }

    // Some sheets put real windows on the desktop when there is one: on a bare X server (Xvfb
    // without a window manager) the window-manager atoms must exist before JUCE's first window.
    // Without a display this finds none and the sheets draw into images only.
    std::string noDisplay;
    lumbra_test::openBareXServer (noDisplay);

    const juce::ScopedJuceInitialiser_GUI juce;
    lumbra_test::ensureHeadlessDisplay();

    // As in the editor: the dialog look is the default look of the process.
    LookAndFeelOverlay defaultLook;
    juce::LookAndFeel::setDefaultLookAndFeel (&defaultLook);

    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (!folder.createDirectory())
    {
        std::fprintf (stderr, "cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    const juce::String filter = argc > 2 ? juce::String (argv[2]) : juce::String();
    int written = 0;

    for (const auto& sheet : gallery::sheets())
    {
        if (filter.isNotEmpty() && !sheet.name.contains (filter))
            continue;

        for (const auto scale : sheet.scales)
        {
            const auto image = sheet.draw (scale);
            const auto file = folder.getChildFile (sheet.name + "@" + juce::String (scale) + "x.png");
            file.deleteFile();
            juce::FileOutputStream stream (file);
            if (!stream.openedOk() || !juce::PNGImageFormat().writeImageToStream (image, stream))
            {
                std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
                return 1;
            }
            ++written;
        }
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    FontManager::deleteInstance();
    std::printf ("%d images written to %s\n", written, folder.getFullPathName().toRawUTF8());
    return 0;
}
