#include "XScreen.h"

#include "BareXServer.h"
#include "XWindows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <memory>

namespace lumbra_host
{
namespace
{
// One colour channel of a TrueColor pixel: where its mask sits and how wide it is.
struct Channel
{
    explicit Channel (unsigned long m) : mask (m)
    {
        if (mask == 0)
            return;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        while (((mask >> (shift + bits)) & 1) != 0)
            ++bits;
    }

    // The channel scaled to 0..255.
    std::uint32_t of (unsigned long pixel) const
    {
        if (bits == 0)
            return 0;
        const unsigned long top = (1ul << bits) - 1;
        return std::uint32_t ((((pixel & mask) >> shift) * 255 + top / 2) / top);
    }

    unsigned long mask;
    int shift = 0;
    int bits = 0;
};
} // namespace

XScreen* XScreen::get (std::string& error)
{
    static std::unique_ptr<XScreen> screen;
    if (screen == nullptr)
        if (auto* display = lumbra_test::openBareXServer (error))
            screen.reset (new XScreen (display));
    return screen.get();
}

XScreen::XScreen (void* display) : m_display (display) {}

// The connection belongs to openBareXServer and stays open for the life of the process.
XScreen::~XScreen() = default;

bool XScreen::grabWindow (unsigned long window, Grab& grab) const
{
    auto* display = static_cast<Display*> (m_display);
    XSync (display, False);

    // The window and the screen are looked at where a window gone meanwhile is no error.
    xwindows::Place place, screen;
    if (!xwindows::placeOf (window, place) || !place.viewable || !xwindows::placeOf (place.root, screen))
        return false;
    const Window root = Window (place.root);
    const int x = place.x;
    const int y = place.y;

    // An area outside the screen would end the process with BadMatch.
    const int width = place.width;
    const int height = place.height;
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > screen.width || y + height > screen.height)
        return false;

    // From the root window: the screen's contents, whichever client's window shows them.
    XImage* image = XGetImage (display, root, x, y, unsigned (width), unsigned (height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;

    const Channel red (image->red_mask);
    const Channel green (image->green_mask);
    const Channel blue (image->blue_mask);
    grab.width = width;
    grab.height = height;
    grab.pixels.resize (size_t (width) * size_t (height));
    for (int row = 0; row < height; ++row)
    {
        for (int column = 0; column < width; ++column)
        {
            const unsigned long pixel = XGetPixel (image, column, row);
            grab.pixels[size_t (row) * size_t (width) + size_t (column)] =
                0xff000000u | (red.of (pixel) << 16) | (green.of (pixel) << 8) | blue.of (pixel);
        }
    }
    XDestroyImage (image);
    return true;
}
} // namespace lumbra_host
