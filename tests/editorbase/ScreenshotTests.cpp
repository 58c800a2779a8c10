// Screenshot files: their names, and that saving never appends to, replaces or leaves behind a
// file.

#include "KV_Screenshot.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

juce::Image picture (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

// Every file in the folder, hidden ones included.
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f :
         folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false))
        names.add (f.getFileName());
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, ".*"))
        names.addIfNotAlreadyThere (f.getFileName());
    names.sort (false);
    return names;
}

const juce::Time AT (2024, 2, 5, 14, 7, 9, 0, true); // 5 March 2024, local time
} // namespace

TEST (Screenshot, IsNamedAfterTheProductAndTheLocalTimeToTheSecond)
{
    EXPECT_EQ (KV_Screenshot::fileNameFor ("Lumbra", AT), "Lumbra_screenshot_2024-03-05_14-07-09.png");
    EXPECT_EQ (KV_Screenshot::fileNameFor ("Lumbra", juce::Time (2024, 11, 31, 23, 59, 59, 999, true)),
               "Lumbra_screenshot_2024-12-31_23-59-59.png");
}

TEST (Screenshot, ShotsInOneSecondGetSuffixesAndNoFileIsEverReplaced)
{
    const auto folder = home().getChildFile ("Desktop");
    ASSERT_TRUE (folder.createDirectory());

    // A file of the second shot's name exists already: it is left as it is.
    const auto foreign = folder.getChildFile ("Lumbra_screenshot_2024-03-05_14-07-09_2.png");
    ASSERT_TRUE (foreign.replaceWithText ("not mine"));

    const juce::Colour colours[] = {juce::Colours::red, juce::Colours::green, juce::Colours::blue};
    juce::StringArray written;
    for (const auto& colour : colours)
        written.add (KV_Screenshot::save (picture (64, 32, colour), folder, "Lumbra", AT).getFileName());

    EXPECT_EQ (written, juce::StringArray ({"Lumbra_screenshot_2024-03-05_14-07-09.png",
                                            "Lumbra_screenshot_2024-03-05_14-07-09_3.png",
                                            "Lumbra_screenshot_2024-03-05_14-07-09_4.png"}));
    for (int k = 0; k < 3; ++k)
    {
        const auto image = juce::ImageFileFormat::loadFrom (folder.getChildFile (written[k]));
        ASSERT_TRUE (image.isValid()) << written[k];
        EXPECT_EQ (image.getWidth(), 64);
        EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), colours[k].getARGB()) << written[k];
    }
    EXPECT_EQ (foreign.loadFileAsString(), "not mine");
    EXPECT_EQ (namesIn (folder).size(), 4) << namesIn (folder).joinIntoString (", ") << ": no temporary file is left";

    // Another second starts again without a suffix.
    EXPECT_EQ (KV_Screenshot::save (picture (8, 8, juce::Colours::white), folder, "Lumbra",
                                    AT + juce::RelativeTime::seconds (1))
                   .getFileName(),
               "Lumbra_screenshot_2024-03-05_14-07-10.png");
}

TEST (Screenshot, AFolderThatCannotTakeItGetsNoFile)
{
    // A desktop that is a plain file, or missing, holds for root as well.
    const auto plain = home().getChildFile ("Desktop");
    ASSERT_TRUE (plain.replaceWithText ("a file"));
    EXPECT_EQ (KV_Screenshot::save (picture (8, 8, juce::Colours::red), plain, "Lumbra", AT), juce::File());
    EXPECT_EQ (plain.loadFileAsString(), "a file");

    const auto missing = home().getChildFile ("Nowhere");
    EXPECT_EQ (KV_Screenshot::save (picture (8, 8, juce::Colours::red), missing, "Lumbra", AT), juce::File());
    EXPECT_FALSE (missing.exists());

    // An empty picture writes nothing either.
    const auto folder = home().getChildFile ("Shots");
    ASSERT_TRUE (folder.createDirectory());
    EXPECT_EQ (KV_Screenshot::save ({}, folder, "Lumbra", AT), juce::File());
    EXPECT_EQ (namesIn (folder).size(), 0) << namesIn (folder).joinIntoString (", ");

    // A folder the process may not write to (not for root, which may).
    if (::geteuid() != 0)
    {
        ASSERT_TRUE (folder.setReadOnly (true));
        EXPECT_EQ (KV_Screenshot::save (picture (8, 8, juce::Colours::red), folder, "Lumbra", AT), juce::File());
        folder.setReadOnly (false);
        EXPECT_EQ (namesIn (folder).size(), 0);
    }
}
