// The character a key types, as JUCE's X window system reads it: the same in every locale the
// process runs in, and read without setting the process's locale. JUCE switched the whole
// process to the user's locale around every key press (setlocale (LC_ALL, "")), so that Xlib
// gave UTF-8; without the switch, in the "C" locale a host stays in, Xlib gives Latin-1 or
// nothing. The field here is this program's own (its JUCE compiles from the same sources as the
// module's); the locale rows set LC_ALL, which that switch read.

#include "HostedEditor.h"
#include "ProcessCalls.h"

#include <X11/keysym.h>

using namespace lumbra_host::testing;

namespace
{
// A key: its symbol, typed with the modifiers named held down.
struct Key
{
    unsigned long symbol;
    std::vector<std::string> held = {};
};

// What the keys below type in a UTF-8 locale: letters of several alphabets, symbols, a keypad
// digit (Num Lock on), a dead acute before "e" (dead keys do not combine: the accent, then the
// letter) and a capital typed with Shift.
const Key TYPED[] = {{XK_eacute},   {XK_ssharp},      {XK_udiaeresis}, {XK_odiaeresis},
                     {XK_EuroSign}, {XK_Cyrillic_ya}, {XK_degree},     {XK_twosuperior},
                     {XK_KP_1},     {XK_dead_acute},  {XK_e},          {XK_a, {"Shift_L"}}};
const juce::String TEXT = juce::CharPointer_UTF8 ("\xc3\xa9\xc3\x9f\xc3\xbc\xc3\xb6\xe2\x82\xac\xd1\x8f\xc2\xb0\xc2\xb2"
                                                  "1\xc2\xb4"
                                                  "eA");

// LC_ALL set to `locale` while it lives, then as it was.
struct LocaleVariable
{
    explicit LocaleVariable (const char* locale)
    {
        if (const char* value = std::getenv ("LC_ALL"))
            previous = value;
        ::setenv ("LC_ALL", locale, 1);
    }
    ~LocaleVariable()
    {
        if (previous.has_value())
            ::setenv ("LC_ALL", previous->c_str(), 1);
        else
            ::unsetenv ("LC_ALL");
    }
    std::optional<std::string> previous;
};
} // namespace

TEST (KeyText, IsTheSameInEveryLocaleAndSetsNoLocale)
{
    juce::String error;
    ASSERT_TRUE (lumbra_host::openDisplay (error)) << error;
    std::string inputError;
    auto* x = lumbra_host::XInput::get (inputError);
    ASSERT_NE (x, nullptr) << inputError;

    juce::TextEditor field;
    field.setBounds (40, 40, 400, 40);
    field.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    field.setVisible (true);
    ASSERT_NE (field.getPeer(), nullptr);
    const auto window = (unsigned long)(juce::pointer_sized_uint)field.getPeer()->getNativeHandle();
    // The X focus can go only to a window the server shows.
    ASSERT_TRUE (lumbra_host::pumpMessagesUntil ([&] { return HostedEditor::isViewable (window); }));
    x->focus (window);
    field.grabKeyboardFocus();
    ASSERT_TRUE (lumbra_host::pumpMessagesUntil ([&] { return x->focusedWindow() == window; }));
    ASSERT_TRUE (caughtUpWith (*x, window));
    ASSERT_TRUE (field.hasKeyboardFocus (true));

    const auto localeChangesBefore = lumbra_test::localeChanges();
    for (const auto* locale : {"C", "C.UTF-8"})
    {
        SCOPED_TRACE (locale);
        const LocaleVariable variable (locale);
        field.clear();
        for (const auto& key : TYPED)
        {
            if (key.symbol == XK_KP_1)
                x->key ("Num_Lock");
            ASSERT_TRUE (x->keySymbol (key.symbol, key.held)) << "no key code for symbol " << key.symbol;
            if (key.symbol == XK_KP_1)
                x->key ("Num_Lock");
        }
        ASSERT_TRUE (caughtUpWith (*x, window));
        EXPECT_EQ (field.getText(), TEXT);

        // A shortcut with Ctrl is read as before: Ctrl+A selects everything, which "x" replaces.
        x->keySymbol (XK_a, {"Control_L"});
        x->keySymbol (XK_x);
        ASSERT_TRUE (caughtUpWith (*x, window));
        EXPECT_EQ (field.getText(), "x");
    }
    if (lumbra_test::processCallsAreCounted())
    {
        EXPECT_EQ (lumbra_test::localeChanges() - localeChangesBefore, 0);
    }
}
