// The product's editor as the processor creates it, and the audio path while a display listens.

#include "AllocationCounter.h"
#include "LumbraEditor.h"
#include "LumbraProcessorRig.h"

#include <gtest/gtest.h>

using namespace lumbra_test;

TEST (LumbraEditor, TheDisplayListensWhileTheEditorExists)
{
    ProcessorRig rig;
    auto& bridge = *rig.p.m_plugin.m_guiBridge;
    ASSERT_TRUE (rig.p.hasEditor());
    EXPECT_FALSE (bridge.listening.load());

    std::unique_ptr<juce::AudioProcessorEditor> editor (rig.p.createEditor());
    ASSERT_NE (dynamic_cast<LumbraEditor*> (editor.get()), nullptr);
    // A fresh configuration opens at 100 %.
    EXPECT_EQ (editor->getWidth(), 639);
    EXPECT_EQ (editor->getHeight(), 612);
    EXPECT_TRUE (bridge.listening.load());

    // It paints without a display.
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    juce::Graphics g (image);
    editor->paintEntireComponent (g, false);
    EXPECT_NE (image.getPixelAt (2, 2).getARGB(), 0u);

    editor.reset();
    EXPECT_FALSE (bridge.listening.load());

    // Hosts close the editor and open a new one on the same instance.
    for (int reopen = 0; reopen < 2; ++reopen)
    {
        editor.reset (rig.p.createEditor());
        EXPECT_TRUE (bridge.listening.load()) << reopen;
        editor.reset();
        EXPECT_FALSE (bridge.listening.load()) << reopen;
    }
}

TEST (LumbraEditor, ProcessingWithADisplayAllocatesNothingOnceTheHandOverIsFilled)
{
    ProcessorRig rig;
    std::unique_ptr<juce::AudioProcessorEditor> editor (rig.p.createEditor());
    rig.prepare (48000.0, 512);
    auto noise = programme (2, 512, 0.2, 61);

    // The hand-over's three slots take their sizes from the first pushes.
    for (int i = 0; i < 48; ++i)
    {
        auto b = noise;
        rig.block (b);
    }
    ASSERT_TRUE (rig.p.m_plugin.m_guiBridge->hasNewData());

    long allocations = 0;
    for (int i = 0; i < 94; ++i)
    {
        if (i == 30)
            rig.setFromHost (KVP.bandTargetValue[1], 6.0);
        auto b = noise;
        lumbra_test::ScopedAllocationCount count;
        rig.block (b);
        allocations += count.count();
    }
    EXPECT_EQ (allocations, 0);
}
