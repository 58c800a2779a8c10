// The test host's process goes on when the X server reports an error, as a desktop host's does:
// JUCE's connections (the host's and the plug-in's) look at windows that another client may
// have destroyed a moment before.

#include "XScreen.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

TEST (HostDisplay, AskingAboutAWindowGoneMeanwhileEndsNothing)
{
    std::string error;
    ASSERT_NE (lumbra_host::XScreen::get (error), nullptr) << error;

    // Another client's window, destroyed before a connection of this process asks about it.
    auto* other = XOpenDisplay (nullptr);
    ASSERT_NE (other, nullptr);
    const auto gone = XCreateSimpleWindow (other, DefaultRootWindow (other), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow (other, gone);
    XCloseDisplay (other);

    auto* asking = XOpenDisplay (nullptr);
    ASSERT_NE (asking, nullptr);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    EXPECT_EQ (XQueryTree (asking, gone, &root, &parent, &children, &count), 0);
    XSync (asking, False);
    XCloseDisplay (asking);
}
