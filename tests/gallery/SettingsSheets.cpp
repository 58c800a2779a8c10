// The framework's settings dialog in its window frame: its eight pages (the AAX page as an AAX
// host shows it), filled as the editor fills them.

#include "CommandTestSupport.h"
#include "FramedDialog.h"
#include "PromptTestSupport.h"
#include "SheetHelpers.h"
#include "TemporaryHome.h"
#include "dialogs/SettingsOverlay.h"

#include <memory>
#include <vector>

namespace
{
// Draws each settings page into its own cell, captioned with its navigation label and host. The
// default look and the last selected view are shared by the whole process, so both are saved
// before they change and put back before returning.
juce::Image drawSettingsDialog (float scale)
{
    // Declared before the product, so the temporary home is still there while the product is
    // destroyed.
    const lumbra_test::ScopedTemporaryHome home;
    editor_test::EditorTestProduct product;
    editor_test::storeConfig (product, QuorvaneLabsEditor::LAST_UPDATE_CHECK_SECTION, QuorvaneLabsEditor::VERSION_KEY,
                              "1.1.0");
    const auto now = juce::Time::currentTimeMillis();
    // The stored time is 3 * 3600000 = 10800000 ms, three hours, before `now`. The overlays get
    // the same `now` as their clock, so the interval stays exact however long drawing takes.
    editor_test::storeConfig (product, QuorvaneLabsEditor::LAST_UPDATE_CHECK_SECTION, QuorvaneLabsEditor::TIME_KEY,
                              juce::String (now - 3 * 3600000));

    LookAndFeelOverlay defaultLook;
    defaultLook.scale = scale;
    auto& previousDefault = juce::LookAndFeel::getDefaultLookAndFeel();
    juce::LookAndFeel::setDefaultLookAndFeel (&defaultLook);

    std::vector<std::unique_ptr<SettingsOverlay>> overlays;
    std::vector<std::unique_ptr<gallery::FramedDialog>> frames;
    gallery::Canvas canvas (juce::Colour (0xff606060));
    const int previousView = SettingsOverlay::lastSelectedView;
    for (int view = 0; view < SettingsOverlay::NUM_VIEWS; ++view)
    {
        const auto type = view == SettingsOverlay::AAX_CONFIG ? juce::AudioProcessor::wrapperType_AAX
                                                              : juce::AudioProcessor::wrapperType_VST3;
        overlays.push_back (std::make_unique<SettingsOverlay> (
            "SETTINGS", type, &product.m_paramManager, nullptr,
            SettingsOverlay::Services{std::make_shared<editor_test::RecordingLauncher>(),
                                      std::make_shared<editor_test::RecordingPrompter>(),
                                      [now] { return now; }, LocalData(), {}}));
        auto& overlay = *overlays.back();
        overlay.reset (1, 100, 0, true, true, 1.0f, 512, 48000.0, false);
        overlay.showView (view);
        frames.push_back (std::make_unique<gallery::FramedDialog> (overlay, scale));
        canvas.addComponent (juce::String (SettingsOverlay::navLabels[(size_t)view]) +
                                 (type == juce::AudioProcessor::wrapperType_AAX ? " (AAX host)" : " (VST3 host)"),
                             frames.back()->window);
        // Ends the row after views 1, 3, 5 and so on, giving two pages per row.
        if (view % 2 == 1)
            canvas.newRow();
    }
    auto image = canvas.finish();
    // The image is finished, so the windows can go. Frames go before overlays because each frame
    // is built around an overlay it does not own.
    frames.clear();
    overlays.clear();
    editor_test::waitForLocalData();
    SettingsOverlay::lastSelectedView = previousView;
    // `defaultLook` is a local, so the global default must stop pointing to it before the function
    // returns.
    juce::LookAndFeel::setDefaultLookAndFeel (&previousDefault);
    return image;
}

const gallery::Registration settingsDialog ("framework-settings-dialog", &drawSettingsDialog, {1.0f, 2.0f});
} // namespace
