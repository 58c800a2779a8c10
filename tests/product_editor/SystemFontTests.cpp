// The editor draws its text with the embedded fonts only: opening and painting it, and plain
// components that take the default font while it is open, read no font file of the system.
// JUCE's system typefaces scan every installed font file (FT_New_Face on each) on their first
// use in a process; this program counts those reads (its link wraps FT_New_Face).

#include "LumbraEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{
std::atomic<int> systemFontFiles{0};
} // namespace

extern "C" int __real_FT_New_Face (void* library, const char* path, long index, void* face);
extern "C" int __wrap_FT_New_Face (void* library, const char* path, long index, void* face)
{
    ++systemFontFiles;
    return __real_FT_New_Face (library, path, index, face);
}

TEST (SystemFonts, OpeningAndPaintingTheEditorReadsNone)
{
    if (systemFontFiles.load() > 0)
        GTEST_SKIP() << "an earlier test of this process read the system's fonts (run this test alone)";

    auto processor = std::make_unique<LumbraProcessor>();
    std::unique_ptr<LumbraEditor> editor (dynamic_cast<LumbraEditor*> (processor->createEditor()));
    for (const float scale : {1.0f, 2.0f})
    {
        editor->setScale (scale);
        for (int tick = 0; tick < 5; ++tick)
            editor->timerCallback();
        editor->createComponentSnapshot (editor->getLocalBounds(), true);
    }

    // A component that takes the default font, drawn while the editor is open.
    juce::Label plain ("plain", "Default font 0.0 dB");
    plain.setSize (200, 30);
    plain.createComponentSnapshot (plain.getLocalBounds(), true);

    EXPECT_EQ (systemFontFiles.load(), 0);
    editor.reset();
}
