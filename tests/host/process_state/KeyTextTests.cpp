// The character a key types, as JUCE's X window system reads it: what Xlib gives in a UTF-8
// locale, in whatever locale the process runs in, and read without setting the process's locale.
// JUCE switched the whole process to the user's locale around every key press (setlocale (LC_ALL,
// "")), so that Xlib gave UTF-8; without the switch, in the "C" locale a host stays in, Xlib gives
// Latin-1 or nothing. This program stays in "C". The reading is this program's own JUCE's, which
// compiles from the same sources as the module's.

#include "HostedEditor.h"
#include "KeyRows.h"
#include "ProcessCalls.h"

#include <X11/keysym.h>
#include <clocale>
#include <map>

using namespace lumbra_host::testing;

namespace
{
// A key: its symbol, typed with the modifiers named held down.
struct Key
{
    unsigned long symbol;
    std::vector<std::string> held = {};
};

const std::vector<std::string> CTRL{"Control_L"}, ALTGR{"ISO_Level3_Shift"},
    CTRL_ALTGR{"Control_L", "ISO_Level3_Shift"};

// A text field of this program's own on the display, with the X focus.
struct FocusedField
{
    FocusedField()
    {
        juce::String error;
        EXPECT_TRUE (lumbra_host::openDisplay (error)) << error;
        std::string inputError;
        x = lumbra_host::XInput::get (inputError);
        EXPECT_NE (x, nullptr) << inputError;
        if (x == nullptr)
            return;
        field.setBounds (40, 40, 400, 40);
        field.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        field.setVisible (true);
        window = (unsigned long)(juce::pointer_sized_uint)field.getPeer()->getNativeHandle();
        // The X focus can go only to a window the server shows.
        EXPECT_TRUE (lumbra_host::pumpMessagesUntil ([&] { return HostedEditor::isViewable (window); }));
        x->focus (window);
        field.grabKeyboardFocus();
        EXPECT_TRUE (lumbra_host::pumpMessagesUntil ([&] { return x->focusedWindow() == window; }));
        EXPECT_TRUE (caughtUpWith (*x, window));
        focused = field.hasKeyboardFocus (true);
    }

    // Types the key; true once the field has handled it.
    bool type (const Key& key) { return x->keySymbol (key.symbol, key.held) && caughtUpWith (*x, window); }

    juce::TextEditor field;
    lumbra_host::XInput* x = nullptr;
    unsigned long window = 0;
    bool focused = false;
};

// The server's keymap set by setxkbmap for the while, then the one before.
struct Keymap
{
    explicit Keymap (const juce::String& layout)
    {
        juce::ChildProcess query;
        if (query.start ("setxkbmap -query"))
            for (const auto& line : juce::StringArray::fromLines (query.readAllProcessOutput()))
                if (line.startsWith ("layout:"))
                    previous = line.fromFirstOccurrenceOf (":", false, false).trim();
        set = run (layout);
    }
    ~Keymap()
    {
        if (previous.isNotEmpty())
            run (previous);
    }
    static bool run (const juce::String& layout)
    {
        juce::ChildProcess setting;
        return setting.start (juce::StringArray{"setxkbmap", "-layout", layout}) &&
               setting.waitForProcessToFinish (10000) && setting.getExitCode() == 0;
    }
    juce::String previous;
    bool set = false;
};

// Every key symbol of X's keysymdef.h with each modifier (KeyRows.h), read in a program that set
// C.UTF-8 before its display's first lookup (`utf8`) and in this one, which stays in "C"
// (`here`), row for row.
struct KeyRowsInBoth
{
    std::vector<lumbra_host::KeyRow> utf8, here;
};

void readInBoth (KeyRowsInBoth& rows)
{
    juce::String displayError;
    ASSERT_TRUE (lumbra_host::openDisplay (displayError)) << displayError;
    // JUCE's X window system, whose Xlib functions the reading calls.
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr);
    ASSERT_STREQ (std::setlocale (LC_ALL, nullptr), "C");

    juce::ChildProcess reference;
    ASSERT_TRUE (reference.start (juce::StringArray{LUMBRA_KEY_ROWS, "C.UTF-8", LUMBRA_KEYSYMDEF}));
    const auto output = reference.readAllProcessOutput();
    ASSERT_TRUE (reference.waitForProcessToFinish (60000));
    ASSERT_EQ (reference.getExitCode(), 0u) << output;
    for (const auto& line : juce::StringArray::fromLines (output.trim()))
    {
        lumbra_host::KeyRow row;
        ASSERT_TRUE (lumbra_host::fromLine (line.toStdString(), row)) << line;
        rows.utf8.push_back (row);
    }

    std::string error;
    rows.here = lumbra_host::lookUpKeyRows (LUMBRA_KEYSYMDEF, error);
    ASSERT_FALSE (rows.here.empty()) << error;
    ASSERT_EQ (rows.here.size(), rows.utf8.size());
    ASSERT_GT (rows.here.size(), 2000u * lumbra_host::keyRowModifiers().size());
    for (size_t i = 0; i < rows.here.size(); ++i)
    {
        ASSERT_EQ (rows.here[i].keysym, rows.utf8[i].keysym);
        ASSERT_EQ (rows.here[i].modifiers, rows.utf8[i].modifiers);
    }
}

// The rows where the module's character (`read` takes it from a row) or its key symbol, in either
// program, is not Xlib's in C.UTF-8; the first 40 are described in `differing`.
size_t countDiffering (const KeyRowsInBoth& rows, unsigned int (*read) (const lumbra_host::KeyRow&),
                       std::ostringstream& differing)
{
    size_t differences = 0;
    for (size_t i = 0; i < rows.here.size(); ++i)
    {
        const auto& x = rows.utf8[i];
        const auto& here = rows.here[i];
        const auto xlib = (unsigned int)*juce::CharPointer_UTF8 (x.xlibText.c_str());
        if (read (x) == xlib && read (here) == xlib && x.moduleLooked == x.looked && here.moduleLooked == x.looked)
            continue;
        if (++differences <= 40)
            differing << "\n  key symbol 0x" << std::hex << x.keysym << " with "
                      << lumbra_host::modifierNames (x.modifiers) << ": Xlib in C.UTF-8 U+" << xlib << " (symbol 0x"
                      << x.looked << "), the module U+" << read (x) << " there (symbol 0x" << x.moduleLooked
                      << ") and U+" << read (here) << " in C (symbol 0x" << here.moduleLooked << ")" << std::dec;
    }
    return differences;
}
} // namespace

// Every key symbol of X's keysymdef.h, with no modifier, Shift, Ctrl, Ctrl+Shift, Alt and AltGr:
// the text Xlib gives in a program that set C.UTF-8 before its display's first lookup, the
// text and key symbol the module's reading gives there, and the same reading in this program
// (locale "C") agree: the character JUCE took from XLookupString in a UTF-8 locale, and so the
// key code it derives from it (the character, or the key's own symbol below 0x20).
TEST (KeyText, IsXlibsUtf8TextForEveryKeySymbolAndModifierInTheCLocaleToo)
{
    KeyRowsInBoth rows;
    ASSERT_NO_FATAL_FAILURE (readInBoth (rows));
    std::ostringstream differing;
    const auto differences = countDiffering (
        rows, [] (const lumbra_host::KeyRow& row) { return row.moduleText; }, differing);
    EXPECT_EQ (differences, 0u) << "of " << rows.here.size() << " rows:" << differing.str();
    std::cout << "[ key rows ] " << rows.here.size() << " key symbol and modifier rows compared\n";
}

// The same rows read as where the libX11 the module runs with does not export KeySymToUcs4 (an
// entry libX11 exports, but Debian marks it private to libX11's own packages): the module's own
// table, made at build time from Xlib's conversion of every key symbol keysymdef.h names, gives
// Xlib's text in every row. Without it the 723 key symbols between Latin-1 and the keyboard's
// function keys (Latin-2, Cyrillic, Greek, the euro sign...) typed nothing in "C" and the first
// byte of Xlib's UTF-8 in a UTF-8 locale (Š typed Å).
TEST (KeyText, IsXlibsUtf8TextWhereLibX11DoesNotExportItsConversion)
{
    KeyRowsInBoth rows;
    ASSERT_NO_FATAL_FAILURE (readInBoth (rows));
    std::ostringstream differing;
    const auto differences = countDiffering (
        rows, [] (const lumbra_host::KeyRow& row) { return row.tableText; }, differing);
    EXPECT_EQ (differences, 0u) << "of " << rows.here.size() << " rows:" << differing.str();
}

// Letters of several alphabets, symbols, a keypad digit (Num Lock on), a dead acute before "e"
// (dead keys do not combine: the accent, then the letter), a capital typed with Shift, and a
// shortcut with Ctrl, typed into a field with LC_ALL=C in the environment (the locale JUCE's
// switch set): the text of a UTF-8 locale, and no locale set.
TEST (KeyText, TypesTheUtf8TextAndSetsNoLocale)
{
    FocusedField f;
    ASSERT_TRUE (f.focused);
    const Key typed[] = {{XK_eacute},   {XK_ssharp},      {XK_udiaeresis}, {XK_odiaeresis},
                         {XK_EuroSign}, {XK_Cyrillic_ya}, {XK_degree},     {XK_twosuperior},
                         {XK_KP_1},     {XK_dead_acute},  {XK_e},          {XK_a, {"Shift_L"}}};
    const juce::String text =
        juce::CharPointer_UTF8 ("\xc3\xa9\xc3\x9f\xc3\xbc\xc3\xb6\xe2\x82\xac\xd1\x8f\xc2\xb0\xc2\xb2"
                                "1\xc2\xb4"
                                "eA");

    const auto localeChangesBefore = lumbra_test::localeChanges();
    const juce::String previous (std::getenv ("LC_ALL") != nullptr ? std::getenv ("LC_ALL") : "");
    ::setenv ("LC_ALL", "C", 1);
    for (const auto& key : typed)
    {
        if (key.symbol == XK_KP_1)
            f.x->key ("Num_Lock");
        ASSERT_TRUE (f.x->keySymbol (key.symbol, key.held)) << "no key code for symbol " << key.symbol;
        if (key.symbol == XK_KP_1)
            f.x->key ("Num_Lock");
    }
    ASSERT_TRUE (caughtUpWith (*f.x, f.window));
    EXPECT_EQ (f.field.getText(), text);

    // A shortcut with Ctrl is read as before: Ctrl+A selects everything, which "x" replaces.
    f.type ({XK_a, CTRL});
    f.type ({XK_x});
    EXPECT_EQ (f.field.getText(), "x");
    if (previous.isEmpty())
        ::unsetenv ("LC_ALL");
    else
        ::setenv ("LC_ALL", previous.toRawUTF8(), 1);
    if (lumbra_test::processCallsAreCounted())
    {
        EXPECT_EQ (lumbra_test::localeChanges() - localeChangesBefore, 0);
    }
}

// Real keymaps through the server, each key typed into a field that holds `start`, and the
// field's text after it: with Ctrl, a key outside ASCII, Ctrl+Space and Ctrl+2 type nothing; on
// "us,ru" with the Russian group locked, Ctrl with the Cyrillic letter keys acts as on the Latin
// ones (select all, copy, cut, paste, undo); where no group has a Latin key there ("ru"), Ctrl
// with the letter types nothing. The last key of each types, to show the layout is in use.
TEST (KeyText, CtrlTypesNothingOutsideAsciiAndKeepsItsShortcutsOnEveryLayout)
{
    struct Stroke
    {
        Key key;
        const char* after; // UTF-8
    };
    struct Layout
    {
        const char* layout;
        int group;
        const char* start;
        std::vector<Stroke> strokes;
    };
    const Layout layouts[] = {
        {"de",
         0,
         "x",
         {{{XK_udiaeresis, CTRL}, "x"},
          {{XK_odiaeresis, CTRL}, "x"},
          {{XK_adiaeresis, CTRL}, "x"},
          {{XK_ssharp, CTRL}, "x"},
          {{XK_dead_acute, CTRL}, "x"},
          {{XK_2, CTRL}, "x"},
          {{XK_space, CTRL}, "x"},
          {{XK_e, CTRL_ALTGR}, "x"},
          {{XK_e, ALTGR}, "x\xe2\x82\xac"}}},
        {"us,ru",
         1,
         "abc",
         {{{XK_Cyrillic_ef, CTRL}, "abc"}, // select all
          {{XK_Cyrillic_es, CTRL}, "abc"}, // copy
          {{XK_Cyrillic_che, CTRL}, ""},   // cut
          {{XK_Cyrillic_em, CTRL}, "abc"}, // paste
          {{XK_Cyrillic_ya, CTRL}, ""},    // undo the paste
          {{XK_2, CTRL}, ""},
          {{XK_space, CTRL}, ""},
          {{XK_Cyrillic_ef}, "\xd1\x84"}}},
        {"ru",
         0,
         "x",
         {{{XK_Cyrillic_es, CTRL}, "x"},
          {{XK_Cyrillic_em, CTRL}, "x"},
          {{XK_Cyrillic_ef, CTRL}, "x"},
          {{XK_Cyrillic_che, CTRL}, "x"},
          {{XK_Cyrillic_es}, "x\xd1\x81"}}},
    };

    FocusedField f;
    ASSERT_TRUE (f.focused);
    for (const auto& layout : layouts)
    {
        SCOPED_TRACE (layout.layout);
        const Keymap keymap (layout.layout);
        ASSERT_TRUE (keymap.set) << "setxkbmap (scripts/setup.sh installs x11-xkb-utils and xkb-data)";
        f.x->lockGroup (layout.group);
        ASSERT_TRUE (caughtUpWith (*f.x, f.window));
        f.field.setText (layout.start, false);
        f.field.moveCaretToEnd();
        for (const auto& stroke : layout.strokes)
        {
            ASSERT_TRUE (f.type (stroke.key)) << "symbol 0x" << std::hex << stroke.key.symbol;
            EXPECT_EQ (f.field.getText(), juce::String (juce::CharPointer_UTF8 (stroke.after)))
                << "after symbol 0x" << std::hex << stroke.key.symbol << " with " << stroke.key.held.size()
                << " modifiers";
        }
        f.x->lockGroup (0);
    }
}
