#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The texts of the hover help: a title and a description for each help key, looked up in
    five sources in this order, a later source that knows the key replacing both texts:

    1. the embedded `help_xml`, 2. the embedded `defaultHelp_xml` (a `helpResources` root whose
       child elements are the entries: tag = key, attribute `title`, description = the text of
       the first child node);
    3. the embedded "help_json", 4. the embedded "defaultHelp_json" (absent in this product),
    5. the user's file "<product>_help.json" in the maker's folder ({"help": {key: {"title":
       ..., "description": ...}}}).

    The embedded sources are parsed once, when the content is made; one that is missing, empty
    or does not parse is left out. The user's file is outside input: it is read only when it
    is a regular file (a FIFO or device there is never opened) of at most
    `UserFileLimits::maxBytes`, without waiting, and handed to JUCE's recursive JSON parser
    only when it is text (UTF-8 in its shortest form, or UTF-16 with its byte-order mark, and
    no NUL: TextBytes::toString), its arrays and objects nest at most `maxDepth` deep and it
    names at most `maxKeys` members. A file that fails leaves its source out and says why in
    `getUserFileError`. The file is parsed once for the process: a later content takes the
    parse (or the error) from then while the file is unchanged (same file, size, modification
    and change times). Texts are returned as they are; callers show them as plain text; an
    entry's title or description that is neither text nor a number (an object, an array, a
    switch, null) reads as its error text.

    One content is used by one thread at a time (the parse of the user's file is shared under
    a lock). Cost: the parsed documents (a few kilobytes embedded). */
class HelpContent
{
public:
    struct Entry
    {
        juce::String title;
        juce::String description;
    };

    /** The texts of the four embedded sources and the user's file. */
    struct Sources
    {
        juce::String helpXml, defaultHelpXml, helpJson, defaultHelpJson;
        juce::File userFile;

        /** The embedded resources and the given user file. */
        static Sources embedded (const juce::File& userFile);
    };

    struct UserFileLimits
    {
        juce::int64 maxBytes = 1 << 20;
        int maxDepth = 64;
        // Names of object members in the whole file. JUCE's parser looks every new member up
        // among those of its object, and pools every name, so a file of a hundred thousand names
        // took seconds; a file for every help key of a product holds a few dozen.
        int maxKeys = 4096;
    };

    explicit HelpContent (const Sources& sources);
    HelpContent (const Sources& sources, UserFileLimits limits);

    /** The texts for a key after all sources; an empty title when no source knows the key.
        A known entry without a title reads "Warning: Missing headline" (XML), "Error: title"
        (JSON); one without a description "" (XML), "Error: description" (JSON). */
    Entry lookUp (const juce::String& key) const;

    /** Why the user's file was left out (the parser's message, or the limit it broke); empty
        when it was used or does not exist. */
    const juce::String& getUserFileError() const { return m_user_file_error; }

    /** The user's help file: "<product name>_help.json" in the maker's folder under the user's
        application-data folder. */
    static juce::File getDefaultUserFile();

    /** Reads and parses a user help file within the limits. */
    static juce::Result readUserFile (const juce::File& file, const UserFileLimits& limits, juce::var& result);

    /** Fails when the JSON text nests arrays and objects deeper than maxDepth (brackets in
        strings do not count). */
    static juce::Result checkNesting (const juce::String& text, int maxDepth);
    /** The object members of a JSON text (its colons outside strings). */
    static int countKeys (const juce::String& text);
    /** How often this process has read and parsed a user file (tests). */
    static int getUserFileParses();

    std::unique_ptr<juce::XmlElement> helpXml, defaultHelpXml;
    juce::var helpJson, defaultHelpJson, userHelpJson;

private:
    juce::String m_user_file_error;
};
