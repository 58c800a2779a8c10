// The texts of the hover help: embedded documents and the user's help file.

#include "EditorTestSupport.h"
#include "help/HelpContent.h"

#include <BinaryData.h>
#include <sys/stat.h>

using editor_test::ScratchFile;

namespace
{
// A user help file in a folder of its own, removed afterwards.
struct UserFile : ScratchFile
{
    UserFile() : ScratchFile ("Lumbra_help.json") {}

    HelpContent content (const juce::String& text, HelpContent::UserFileLimits limits = {}) const
    {
        write (text);
        return HelpContent (HelpContent::Sources::embedded (file), limits);
    }
};

// A help document whose objects hold `keys` members in all.
juce::String withKeys (int keys)
{
    // The five members outside the loop are help, x, title, description and pad, so 4096 keys mean
    // k0 to k4090. The values hold a colon, which must not be counted as another name.
    juce::String text = "{\"help\": {\"x\": {\"title\": \"T\", \"description\": \"D\"}}, \"pad\": {";
    for (int k = 0; k < keys - 5; ++k)
        text << (k > 0 ? ", " : "") << "\"k" << k << "\": \"a: b\"";
    return text + "}}";
}

// Text holding exactly these bytes, whatever they are.
juce::String rawText (const std::string& bytes) { return juce::String::fromUTF8 (bytes.data(), (int)bytes.size()); }

// Three of the levels are the braces of the document, "help" and "x"; the brackets add the rest,
// so 64 levels need 61 pairs. The depth must be at least 3.
juce::String nested (int depth)
{
    return "{\"help\": {\"x\": {\"title\": \"T\", \"description\": \"D\", \"deep\": " + juce::String::repeatedString ("[", depth - 3)
           + juce::String::repeatedString ("]", depth - 3) + "}}}";
}
} // namespace

TEST (HelpContent, EmbeddedDocumentsHoldTheToolbarAndPanelEntries)
{
    // An empty File stands for no user file, so the texts can come from the embedded documents
    // alone.
    const HelpContent content (HelpContent::Sources::embedded ({}));
    // The 24 rows match the 5 entries of the XML document and the 19 of "help_json" counted below.
    // A new entry needs a row here and a new count there.
    const std::pair<const char*, const char*> entries[] = {
        {"undoRedo", "Undo/Redo"},
        {"presetManagement", "Preset management"},
        {"abStates", "A/B States"},
        {"settings", "Settings"},
        {"help", "Dynamic help mode"},
        {"button_active", "Active"},
        {"button_lr", "Channel Mode L/R"},
        {"button_ms", "Channel Mode M/S"},
        {"button_depth", "Depth Curve"},
        {"button_timing", "Timing Curve"},
        {"button_target", "Target Curve"},
        {"button_delta", "Delta Mode"},
        {"button_theme", "Theme"},
        {"button_vovozad", "VoVozad"},
        {"slider_depth", "Depth"},
        {"slider_bands", "Bands/Octave"},
        {"slider_timing", "Timing"},
        {"slider_target", "Target Threshold"},
        {"slider_width", "Width"},
        {"button_pre", "Width Pre"},
        {"slider_vovozad", "VoVozad Amount"},
        {"slider_handle_freq", "Handle Frequency"},
        {"slider_handle_value", "Handle Value"},
        {"spectrum_area", "Spectrum Display"},
    };
    for (const auto& [key, title] : entries)
    {
        SCOPED_TRACE (key);
        const auto entry = content.lookUp (key);
        EXPECT_EQ (entry.title, title);
        // Paragraphs are separated by line breaks, and blank lines between them are not counted. A
        // description that lacks its text would read "Error: description", which the last check
        // rules out.
        const auto paragraphs = juce::StringArray::fromTokens (entry.description, "\n", "");
        int count = 0;
        for (const auto& p : paragraphs)
            count += p.trim().isNotEmpty() ? 1 : 0;
        EXPECT_GE (count, 1);
        EXPECT_LE (count, 3) << entry.description;
        EXPECT_FALSE (entry.description.startsWith ("Error"));
    }

    // The display's handles: frequency runs vertically, so Shift (which freezes the sideways
    // movement) keeps the value and Alt the frequency.
    const auto display = content.lookUp ("spectrum_area").description;
    EXPECT_TRUE (display.contains ("SHIFT locks its value (it moves up and down only), "
                                   "ALT its frequency (it moves sideways only)"));

    // The panel entries come from "help_json" alone, the toolbar's from the XML document.
    ASSERT_TRUE (content.helpJson.getDynamicObject() != nullptr);
    EXPECT_EQ (content.helpJson["help"].getDynamicObject()->getProperties().size(), 19);
    ASSERT_NE (content.defaultHelpXml, nullptr);
    EXPECT_EQ (content.defaultHelpXml->getNumChildElements(), 5);
    ASSERT_NE (content.helpXml, nullptr);
    EXPECT_TRUE (content.helpXml->hasTagName ("helpResources"));
    // This document is parsed but has no entries, so it overrides nothing and is still no error.
    EXPECT_EQ (content.helpXml->getNumChildElements(), 0);

    // getNamedResource() returns null for a name that is not in the binary; the source that would
    // use it stays void.
    int size = 0;
    EXPECT_EQ (BinaryData::getNamedResource ("defaultHelp_json", size), nullptr);
    EXPECT_TRUE (content.defaultHelpJson.isVoid());
    // A key without an entry gives an empty title and no error text, so a caller can tell it from
    // an incomplete entry.
    EXPECT_TRUE (content.lookUp ("unknown").title.isEmpty());
    EXPECT_TRUE (content.lookUp ({}).title.isEmpty());
    EXPECT_TRUE (content.getUserFileError().isEmpty()) << "no user file is no error";
}

TEST (HelpContent, TheUserFileOverridesAndMissingFieldsAreMarked)
{
    UserFile user;
    const auto content = user.content (R"({"help": {
        "button_active": {"title": "Mine", "description": "My text"},
        "slider_width": {"description": "Only a text"},
        "slider_depth": {"title": "Only a title"},
        "settings": "not an object",
        "extra": {"title": "<b>Extra</b>", "description": 42},
        "undoRedo": {"title": {"an": "object"}, "description": ["a", "list"]},
        "abStates": {"title": null, "description": true}
    }})");
    EXPECT_TRUE (content.getUserFileError().isEmpty());

    struct Case
    {
        const char* key;
        const char* title;
        const char* description;
    };
    // An entry of the user's file replaces the embedded one as a whole: "slider_width" has no
    // title, and the embedded "Width" does not fill the gap. An entry that is no object is passed
    // over, so "settings" keeps its embedded title. A number is turned into text (42), while true,
    // null, lists and objects count as missing. Markup stays as written.
    const Case cases[] = {
        {"button_active", "Mine", "My text"},
        {"slider_width", "Error: title", "Only a text"},
        {"slider_depth", "Only a title", "Error: description"},
        {"settings", "Settings", nullptr}, // an entry that is no object is not used
        {"extra", "<b>Extra</b>", "42"},
        // Fields that are not text read as their error, never as an object's address.
        {"undoRedo", "Error: title", "Error: description"},
        {"abStates", "Error: title", "Error: description"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        const auto entry = content.lookUp (c.key);
        EXPECT_EQ (entry.title, c.title);
        if (c.description != nullptr)
        {
            EXPECT_EQ (entry.description, c.description);
        }
    }
    EXPECT_EQ (content.lookUp ("button_lr").title, "Channel Mode L/R") << "other keys keep their texts";
}

TEST (HelpContent, XmlEntriesWithoutTitleOrTextAndLaterSources)
{
    // helpXml comes first, and an entry of a later source replaces its own. "c" goes from C1 to
    // C2, and "b", which has a title but no text in the XML, is taken whole from the JSON. "a"
    // stands in helpXml alone, so its missing title shows as a warning.
    HelpContent::Sources sources;
    sources.helpXml = "<helpResources><a><![CDATA[First A]]></a><b title=\"B\"/><c title=\"C1\">Text C</c></helpResources>";
    sources.defaultHelpXml = "<helpResources><c title=\"C2\"><![CDATA[Later C]]></c></helpResources>";
    sources.helpJson = "{\"help\": {\"b\": {\"title\": \"B json\", \"description\": \"from json\"}}}";
    sources.defaultHelpJson = "{ broken";
    const HelpContent content (sources);

    EXPECT_EQ (content.lookUp ("a").title, "Warning: Missing headline");
    EXPECT_EQ (content.lookUp ("a").description, "First A");
    EXPECT_EQ (content.lookUp ("b").title, "B json");
    EXPECT_EQ (content.lookUp ("b").description, "from json");
    EXPECT_EQ (content.lookUp ("c").title, "C2");
    EXPECT_EQ (content.lookUp ("c").description, "Later C");
    EXPECT_TRUE (content.defaultHelpJson.isVoid()) << "an embedded source that does not parse is left out";
}

TEST (HelpContent, ABrokenLargeOrDeepUserFileIsReportedAndLeftOut)
{
    HelpContent::UserFileLimits small;
    small.maxBytes = 200;
    struct Case
    {
        const char* name;
        juce::String text;
        HelpContent::UserFileLimits limits;
        const char* error; // a part of the message; null: accepted
    };
    // The million brackets stay below the default limit of 1048576 bytes, so the depth check
    // refuses them. The row with brackets inside strings also holds 100 escaped quotes, which must
    // not end the string early. A list at the top level has no "help" entry but is valid JSON,
    // hence no error. The last three rows are not valid UTF-8: c0 bc encodes "<" in two bytes
    // instead of one, ed a0 80 encodes U+D800, and e9 is a lead byte with no continuation after
    // it.
    const Case cases[] = {
        {"not JSON", "{\"help\": {\"button_active\": ", {}, ": error: "},
        {"larger than the limit", "{\"help\": {}, \"pad\": \"" + juce::String::repeatedString ("x", 300) + "\"}", small, "larger than 200 bytes"},
        {"a million brackets", juce::String::repeatedString ("[", 1000000), {}, "more than 64 levels"},
        {"65 levels", nested (65), {}, "more than 64 levels"},
        {"64 levels", nested (64), {}, nullptr},
        {"brackets inside strings do not count",
         "{\"help\": {\"x\": {\"title\": \"[[[[\", \"description\": \"" + juce::String::repeatedString ("[{\\\"", 100) + "\"}}}", {},
         nullptr},
        {"not an object", "[1, 2]", {}, nullptr},
        {"4096 names", withKeys (4096), {}, nullptr},
        {"4097 names", withKeys (4097), {}, "more than 4096 names"},
        {"an overlong form", rawText ("{\"help\": {\"x\": {\"title\": \"\xc0\xbc\"}}}"), {}, "not valid text"},
        {"a surrogate", rawText ("{\"help\": {\"x\": {\"title\": \"\xed\xa0\x80\"}}}"), {}, "not valid text"},
        {"Latin-1", rawText ("{\"help\": {\"x\": {\"title\": \"\xe9\"}}}"), {}, "not valid text"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        UserFile user;
        const auto content = user.content (c.text, c.limits);
        if (c.error == nullptr)
        {
            EXPECT_TRUE (content.getUserFileError().isEmpty()) << content.getUserFileError();
        }
        else
        {
            EXPECT_TRUE (content.getUserFileError().contains (c.error)) << content.getUserFileError();
            // A refused file is dropped whole; nothing it held before the fault is used.
            EXPECT_TRUE (content.userHelpJson.isVoid());
        }
        // One key from the XML and one from the JSON document, so both embedded kinds are seen to
        // survive.
        EXPECT_EQ (content.lookUp ("undoRedo").title, "Undo/Redo") << "the embedded help still works";
        EXPECT_EQ (content.lookUp ("spectrum_area").title, "Spectrum Display");
    }

    // A file larger than the default limit is refused before it is read.
    UserFile user;
    const auto content = user.content ("{\"pad\": \"" + juce::String::repeatedString ("y", (1 << 20) + 10) + "\"}");
    EXPECT_TRUE (content.getUserFileError().contains ("larger than 1048576 bytes"));
}

// Help is opened again and again: the user's file is parsed once, and again only after it
// changed; a file that fails is reported every time without being parsed again.
TEST (HelpContent, TheUserFileIsParsedOnceUntilItChanges)
{
    UserFile user;
    user.write (R"({"help": {"button_active": {"title": "First", "description": "1"}}})");
    // The counter is shared by all HelpContent objects and other tests raise it too, so the checks
    // compare differences from this point.
    const int before = HelpContent::getUserFileParses();
    for (int press = 0; press < 3; ++press)
        EXPECT_EQ (HelpContent (HelpContent::Sources::embedded (user.file)).lookUp ("button_active").title, "First");
    EXPECT_EQ (HelpContent::getUserFileParses(), before + 1);

    // The new text is one byte longer than the first, so the two files differ in size even if they
    // carry the same time stamp.
    user.write (R"({"help": {"button_active": {"title": "Second", "description": "2"}}})");
    EXPECT_EQ (HelpContent (HelpContent::Sources::embedded (user.file)).lookUp ("button_active").title, "Second");
    EXPECT_EQ (HelpContent::getUserFileParses(), before + 2);

    user.write ("{ broken");
    // The second press gets the remembered error; both together add one to the counter.
    for (int press = 0; press < 2; ++press)
        EXPECT_TRUE (HelpContent (HelpContent::Sources::embedded (user.file)).getUserFileError().isNotEmpty());
    EXPECT_EQ (HelpContent::getUserFileParses(), before + 3);

    // Other limits read it again.
    HelpContent::UserFileLimits small;
    small.maxBytes = 4;
    // The file is unchanged since the last press, so it is the different limit that makes the
    // remembered result unusable. The refusal for size counts as a parse here as well.
    EXPECT_TRUE (HelpContent (HelpContent::Sources::embedded (user.file), small).getUserFileError().contains ("larger"));
    EXPECT_EQ (HelpContent::getUserFileParses(), before + 4);
}

TEST (HelpContent, OnlyARegularUserFileIsOpened)
{
    // A FIFO would block the reader until something writes to it: it is reported, not opened.
    UserFile fifo;
    // mkfifo() fails if the path exists, so this relies on UserFile making the folder but no file
    // until write() is called.
    ASSERT_EQ (::mkfifo (fifo.file.getFullPathName().toRawUTF8(), 0600), 0);
    const HelpContent fromFifo (HelpContent::Sources::embedded (fifo.file));
    EXPECT_TRUE (fromFifo.getUserFileError().contains ("not a regular file"));
    EXPECT_EQ (fromFifo.lookUp ("help").title, "Dynamic help mode");

    // A folder of that name, or nothing, is no user help and no error.
    UserFile folder;
    // Here the help file's own path is a folder. Unlike the FIFO, it is treated as if no file were
    // there.
    ASSERT_TRUE (folder.file.createDirectory());
    EXPECT_TRUE (HelpContent (HelpContent::Sources::embedded (folder.file)).getUserFileError().isEmpty());
    EXPECT_TRUE (HelpContent (HelpContent::Sources::embedded (folder.folder.getChildFile ("none.json")))
                     .getUserFileError()
                     .isEmpty());
}

TEST (HelpContent, TheUserFileLivesInTheMakersFolder)
{
    // The path is just composed and compared, so a help file that the user running the tests
    // really has does not matter.
    const auto file = HelpContent::getDefaultUserFile();
    EXPECT_EQ (file.getFileName(), "Lumbra_help.json");
    EXPECT_EQ (file.getParentDirectory().getFileName(), "Quorvane Labs");
    EXPECT_EQ (file.getParentDirectory().getParentDirectory(),
               juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
}
