/*
 * Looks up, creates and controls X windows over one XCB connection that the process shares and
 * opens at the first call needing it. The functions taking a window give up with false, 0, an
 * empty result or no action when there is no connection or the window is 0. Queries send a request
 * and wait for its reply on the spot, and a failed request ends in the same empty result. Property
 * reads share one path: the name is turned into an atom, then the values are fetched and checked
 * for type and format.
 */
#include "XWindows.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <xcb/xcb.h>

namespace lumbra_host::xwindows
{
namespace
{
// A reply of XCB's, freed with free(); null when the request failed (its error is freed too).
template <typename Reply>
std::unique_ptr<Reply, decltype (&std::free)> owned (Reply* reply, xcb_generic_error_t* error)
{
    // Both pointers may be null: free ignores null, and a unique_ptr holding null never calls its
    // deleter.
    std::free (error);
    return {reply, &std::free};
}

struct Connection
{
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
};

// The connection stays open for the life of the process, as the test host's Xlib one does.
const Connection& connection()
{
    static Connection c;
    static std::once_flag once;
    // Runs once even when threads race to the first call. A failed attempt returns normally and so
    // counts as done: the connection stays null and is not tried again.
    std::call_once (once,
                    []
                    {
                        int screenIndex = 0;
                        auto* made = xcb_connect (nullptr, &screenIndex);
                        // XCB reports a failed connect through a connection object in an error
                        // state, which still has to be released with xcb_disconnect.
                        if (made == nullptr || xcb_connection_has_error (made) != 0)
                        {
                            if (made != nullptr)
                                xcb_disconnect (made);
                            return;
                        }
                        auto screens = xcb_setup_roots_iterator (xcb_get_setup (made));
                        // Steps to the screen that xcb_connect chose: with index 1 of 2 screens,
                        // one step leaves rem at 1. An index past the end stops at rem 0.
                        for (int i = 0; i < screenIndex && screens.rem > 0; ++i)
                            xcb_screen_next (&screens);
                        if (screens.rem == 0)
                        {
                            xcb_disconnect (made);
                            return;
                        }
                        // Set only after a screen was found, so a non-null connection comes with a
                        // valid root.
                        c.connection = made;
                        c.root = screens.data->root;
                    });
    return c;
}
} // namespace

bool available() { return connection().connection != nullptr; }

unsigned long root() { return connection().root; }

// Writes `place` only after all three replies have arrived; on false it keeps what it held.
bool placeOf (unsigned long window, Place& place)
{
    auto* c = connection().connection;
    if (c == nullptr || window == 0)
        return false;
    const auto w = xcb_window_t (window);
    // Both requests go out before either reply is awaited, which saves a round trip.
    const auto attributesCookie = xcb_get_window_attributes (c, w);
    const auto geometryCookie = xcb_get_geometry (c, w);
    xcb_generic_error_t* error = nullptr;
    const auto attributes = owned (xcb_get_window_attributes_reply (c, attributesCookie, &error), error);
    error = nullptr;
    const auto geometry = owned (xcb_get_geometry_reply (c, geometryCookie, &error), error);
    if (attributes == nullptr || geometry == nullptr)
        return false;

    error = nullptr;
    // The geometry's own x and y are relative to the parent, often a window manager's frame.
    // Translating the window's corner 0, 0 to the root gives the screen position: at 5, 25 inside
    // a borderless frame at 100, 100, it is 105, 125.
    const auto onScreen =
        owned (xcb_translate_coordinates_reply (c, xcb_translate_coordinates (c, w, geometry->root, 0, 0), &error), error);
    if (onScreen == nullptr)
        return false;

    place.root = geometry->root;
    place.x = onScreen->dst_x;
    place.y = onScreen->dst_y;
    place.width = geometry->width;
    place.height = geometry->height;
    // A mapped window with an unmapped ancestor is not viewable.
    place.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    return true;
}

std::vector<unsigned long> childrenOf (unsigned long window)
{
    auto* c = connection().connection;
    if (c == nullptr || window == 0)
        return {};
    xcb_generic_error_t* error = nullptr;
    const auto tree = owned (xcb_query_tree_reply (c, xcb_query_tree (c, xcb_window_t (window)), &error), error);
    if (tree == nullptr)
        return {};
    // Points into the reply, so the ids are copied into the vector before `tree` frees it.
    const auto* children = xcb_query_tree_children (tree.get());
    return {children, children + xcb_query_tree_children_length (tree.get())};
}

std::string titleOf (unsigned long window)
{
    auto* c = connection().connection;
    if (c == nullptr || window == 0)
        return {};
    xcb_generic_error_t* error = nullptr;
    // The length is in 4-byte units: at most 16384 bytes of title are read.
    const auto property = owned (xcb_get_property_reply (c,
                                                         xcb_get_property (c, 0, xcb_window_t (window), XCB_ATOM_WM_NAME,
                                                                           XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
                                                         &error),
                                 error);
    // A window without the property still gets a reply, with format 0.
    if (property == nullptr || property->format != 8)
        return {};
    return {static_cast<const char*> (xcb_get_property_value (property.get())),
            size_t (xcb_get_property_value_length (property.get()))};
}

namespace
{
// The atom of that name; XCB_ATOM_NONE when the server has none yet.
xcb_atom_t atomNamed (xcb_connection_t* c, const char* name)
{
    xcb_generic_error_t* error = nullptr;
    // The 1 means only if it exists, so asking for a name does not create its atom.
    const auto atom =
        owned (xcb_intern_atom_reply (c, xcb_intern_atom (c, 1, uint16_t (std::strlen (name)), name), &error), error);
    return atom != nullptr ? atom->atom : xcb_atom_t (XCB_ATOM_NONE);
}

// The 32-bit values of the window's property of that name and type; empty when there is none.
std::vector<uint32_t> values32 (unsigned long window, const char* propertyName, xcb_atom_t type)
{
    auto* c = connection().connection;
    if (c == nullptr || window == 0)
        return {};
    const auto atom = atomNamed (c, propertyName);
    if (atom == XCB_ATOM_NONE)
        return {};
    xcb_generic_error_t* error = nullptr;
    const auto property =
        owned (xcb_get_property_reply (c, xcb_get_property (c, 0, xcb_window_t (window), atom, type, 0, 65536), &error),
               error);
    // For a property of another type the server replies with the actual type and no values.
    if (property == nullptr || property->type != type || property->format != 32)
        return {};
    const auto* values = static_cast<const uint32_t*> (xcb_get_property_value (property.get()));
    // The length is in bytes: 16 bytes make 4 values.
    return {values, values + xcb_get_property_value_length (property.get()) / 4};
}
} // namespace

unsigned long windowProperty (unsigned long window, const char* propertyName)
{
    // A property listing two or more windows also gives 0, not its first.
    const auto windows = windowsProperty (window, propertyName);
    return windows.size() == 1 ? windows.front() : 0;
}

std::vector<unsigned long> windowsProperty (unsigned long window, const char* propertyName)
{
    const auto values = values32 (window, propertyName, XCB_ATOM_WINDOW);
    return {values.begin(), values.end()};
}

std::vector<long> cardinalsProperty (unsigned long window, const char* propertyName)
{
    const auto values = values32 (window, propertyName, XCB_ATOM_CARDINAL);
    return {values.begin(), values.end()};
}

void askToClose (unsigned long window)
{
    const auto& c = connection();
    if (c.connection == nullptr || window == 0)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t (window);
    message.type = atomNamed (c.connection, "_NET_CLOSE_WINDOW");
    message.data.data32[1] = 2; // from a pager or the like: a user's request
    // Sent to the root with the substructure masks, which is where a window manager listens. The
    // check waits for the server to process the sending, not for the window to close.
    std::free (xcb_request_check (
        c.connection, xcb_send_event_checked (c.connection, 0, c.root,
                                              XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                                              reinterpret_cast<const char*> (&message))));
}

unsigned long createWindow (const std::string& title, int width, int height)
{
    const auto& c = connection();
    if (c.connection == nullptr)
        return 0;
    const auto window = xcb_generate_id (c.connection);
    const uint32_t values[] = {0}; // a black background
    xcb_create_window (c.connection, XCB_COPY_FROM_PARENT, window, c.root, 0, 0, uint16_t (width), uint16_t (height), 0,
                       XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values);
    xcb_change_property (c.connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                         uint32_t (title.size()), title.data());
    // Requests are processed in order, so the creation and title have been handled too once this
    // check returns. A window manager may still show the window later.
    std::free (xcb_request_check (c.connection, xcb_map_window_checked (c.connection, window)));
    return window;
}

void resizeWindow (unsigned long window, int width, int height)
{
    auto* c = connection().connection;
    if (c == nullptr || window == 0)
        return;
    // The values must follow the order of the mask's bits, width before height.
    const uint32_t size[] = {uint32_t (width), uint32_t (height)};
    // Checked, so that an error (a window gone) is returned here and dropped.
    std::free (
        xcb_request_check (c, xcb_configure_window_checked (c, xcb_window_t (window),
                                                            XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size)));
}

void destroyWindow (unsigned long window)
{
    auto* c = connection().connection;
    if (c == nullptr || window == 0)
        return;
    // The server destroys the window's children with it, including those other clients made.
    std::free (xcb_request_check (c, xcb_destroy_window_checked (c, xcb_window_t (window))));
}
} // namespace lumbra_host::xwindows
