// The live display in a host: a generated stereo signal plays while the editor is open, and
// the window shows the measured and corrected curves (and, in M/S, the correlation meter) at
// scales 1 and 2. Leaves build/screenshots/lumbra-display-<mode>-<scale>.png to be looked at.

#include "EditorWindow.h"
#include "StoredScale.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
constexpr int BLOCK = 512;
constexpr double RATE = 48000.0;
constexpr int TOOLBAR_HEIGHT = 28;

// The plot and the meter in the panel's design units (drawn at half size times the scale,
// below the toolbar).
const juce::Rectangle<float> PLOT (133.0f, 159.189f, 752.0f, 890.843f);
const juce::Rectangle<float> METER (131.7f, 1051.0f, 755.0f, 14.0f);

juce::Rectangle<int> inWindow (juce::Rectangle<float> design, float scale)
{
    const auto toolbar = (int)std::floor ((float)TOOLBAR_HEIGHT * scale + 0.5f);
    return (design * (0.5f * scale)).getSmallestIntegerContainer().translated (0, toolbar);
}

// Pixels of the corrected curve's red (and of the measured curve's white) inside an area.
struct Count
{
    int red = 0, white = 0;
};

Count count (const juce::Image& image, juce::Rectangle<int> area)
{
    Count c;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            c.red += p.getRed() > 140 && p.getGreen() < 90 && p.getBlue() < 80 ? 1 : 0;
            c.white += p.getRed() > 170 && p.getGreen() > 160 && p.getBlue() > 150 ? 1 : 0;
        }
    return c;
}

// A host's audio thread playing a programme of partly correlated stereo noise in a loop.
class Player
{
public:
    explicit Player (juce::AudioPluginInstance& plugin)
        : m_programme (lumbra_host::programme (2, (int)RATE * 4, 0.3f, 11)),
          m_thread (
              [this, &plugin]
              {
                  juce::AudioBuffer<float> buffer (2, BLOCK);
                  juce::MidiBuffer midi;
                  int start = 0;
                  auto next = std::chrono::steady_clock::now();
                  while (!m_stop.load())
                  {
                      if (start + BLOCK > m_programme.getNumSamples())
                          start = 0;
                      for (int c = 0; c < 2; ++c)
                          buffer.copyFrom (c, 0, m_programme, c, start, BLOCK);
                      start += BLOCK;
                      plugin.processBlock (buffer, midi);
                      ++m_blocks;
                      next += std::chrono::microseconds ((long long)(1.0e6 * BLOCK / RATE));
                      std::this_thread::sleep_until (next);
                  }
              })
    {
    }

    ~Player()
    {
        m_stop = true;
        m_thread.join();
    }

    /** Seconds of the programme played so far. A loaded machine plays them later than the clock
        says, never faster: the curves follow the audio played, not the time passed. */
    double secondsPlayed() const { return (double)m_blocks.load() * BLOCK / RATE; }

private:
    juce::AudioBuffer<float> m_programme;
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_blocks{0};
    std::thread m_thread;
};

} // namespace

TEST (HostEditor, ShowsTheCurvesOfAPlayedSignalAndInMSTheCorrelationMeter)
{
    juce::String error;
    auto plugin = lumbra_host::load (lumbra_host::bundleToTest (LUMBRA_BUILT_VST3), RATE, BLOCK, error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (lumbra_host::prepare (*plugin, RATE, BLOCK));
    auto* mode = lumbra_host::findParameter (*plugin, "Ch Mode");
    ASSERT_NE (mode, nullptr);
    const juce::File shots (LUMBRA_SCREENSHOT_DIR);
    ASSERT_TRUE (shots.createDirectory());

    auto window = lumbra_host::EditorWindow::open (*plugin, error);
    ASSERT_NE (window, nullptr) << error;
    auto& editor = window->getEditor();
    const auto silent = window->capture (error);
    ASSERT_TRUE (silent.isValid()) << error;
    const auto before = count (silent, inWindow (PLOT, 1.0f));

    Player player (*plugin);
    for (const auto* modeText : {"L/R", "M/S"})
    {
        ASSERT_TRUE (lumbra_host::setParameterText (*mode, modeText));
        for (const auto scale : {1.0f, 2.0f})
        {
            SCOPED_TRACE (juce::String (modeText) + " at scale " + juce::String (scale));
            ASSERT_TRUE (lumbra_host::storeScale (juce::String (scale, 2)));
            const auto width = (int)std::floor (639.0f * scale + 0.5f);
            ASSERT_TRUE (lumbra_host::pumpMessagesUntil ([&] { return editor.getWidth() == width; }, 5000));
            // The curves settle (1.5 s of the programme played), then the window is read until it
            // shows them, for 20 s of the programme and 20 s of the clock at least: the audio
            // thread of a loaded machine (and a sanitizer's) plays slower than real time, and the
            // display follows the audio played and the editor's ticks.
            const auto playedAtStart = player.secondsPlayed();
            lumbra_host::pumpMessagesUntil ([&] { return player.secondsPlayed() >= playedAtStart + 1.5; }, 600000);
            const auto scaledBefore = (int)((float)before.red * scale * scale);
            const bool ms = modeText[0] == 'M';
            juce::Image image;
            Count plot, meter;
            const auto end = juce::Time::getMillisecondCounter() + 20000;
            do
            {
                image = window->capture (error);
                ASSERT_TRUE (image.isValid()) << error;
                plot = count (image, inWindow (PLOT, scale));
                meter = count (image, inWindow (METER, scale));
                if (image.getWidth() == width && plot.red > scaledBefore + (int)(300 * scale)
                    && plot.white > (int)(5 * scale) && (meter.red + meter.white > 0) == ms)
                    break;
                lumbra_host::pumpMessagesUntil ([] { return false; }, 300);
            } while (juce::Time::getMillisecondCounter() < end || player.secondsPlayed() < playedAtStart + 1.5 + 20.0);
            ASSERT_EQ (image.getWidth(), width);

            const auto shot = shots.getChildFile (juce::String ("lumbra-display-") + (modeText[0] == 'L' ? "lr" : "ms")
                                                  + "-" + juce::String ((int)scale) + ".png");
            // Written whole and then renamed: another run of this test may write the same file.
            juce::TemporaryFile temporary (shot);
            {
                juce::FileOutputStream out (temporary.getFile());
                EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out));
            }
            EXPECT_TRUE (temporary.overwriteTargetFileWithTemporary());

            // Both curves run from the bottom of the plot to its top.
            EXPECT_GT (plot.red, scaledBefore + (int)(300 * scale)) << "the corrected curve";
            // The measured curve shows where the correction moved the red one off it.
            EXPECT_GT (plot.white, (int)(5 * scale)) << "the measured curve, where it differs";

            // The meter's markers in M/S only (the output's red one drawn over the input's).
            if (ms)
            {
                EXPECT_GT (meter.red + meter.white, (int)(10 * scale * scale)) << "the markers";
            }
            else
            {
                EXPECT_EQ (meter.red + meter.white, 0);
            }
        }
        ASSERT_TRUE (lumbra_host::storeScale ("1.00"));
    }
}
