/*
 * Fetches a picture from a web address and scales it once, on arrival, to cover the component.
 * loadImage() remembers the address, shows the spinner and starts the request; the answer comes
 * back through asyncUrlImageResult() or asyncUrlFault(), which hide the spinner again. A later
 * resize moves only the spinner: the picture keeps its pixel size and its placement stretches it
 * when painted.
 */
#include "widgets/CachedUrlImage.h"

#include <cmath>

namespace
{
constexpr int SPINNER_INTERVAL_MS = 50;
constexpr int SPINNER_PHASES = 30;
constexpr int SPINNER_SIZE = 40;
} // namespace

LoaderSpinner::LoaderSpinner() { setInterceptsMouseClicks (false, false); }

void LoaderSpinner::showLoader (bool show)
{
    setVisible (show);
    if (show)
        startTimer (SPINNER_INTERVAL_MS);
    else
        stopTimer();
}

void LoaderSpinner::timerCallback()
{
    m_phase = (m_phase + 1) % SPINNER_PHASES;
    repaint();
}

void LoaderSpinner::paint (juce::Graphics& g)
{
    for (int j = 0; j < 4; ++j)
    {
        // A full sine turn takes 30 phases, and each square runs a tenth of a turn (3 phases)
        // ahead of the one to its left. At phase 0 the first square has v = 0, hence alpha 0.5.
        const auto v = std::sin (2.0f * ((float)m_phase / (float)SPINNER_PHASES + 0.1f * (float)j) * 3.141562f);
        g.setColour (m_colour.withAlpha ((v + 1.0f) * 0.5f));
        g.fillRect (10 * j, 0, 8, 8);
    }
}

CachedUrlImage::CachedUrlImage() : juce::ImageComponent (juce::String())
{
    addChildComponent (m_spinner);
    m_url.addListener (this);
}

CachedUrlImage::~CachedUrlImage()
{
    // Unregistering first keeps anything that stopping might report away from a component being
    // destroyed.
    m_url.removeListener (this);
    m_url.stop();
}

void CachedUrlImage::loadImage (const juce::String& address)
{
    if (address == m_address)
        return;
    m_address = address;
    m_spinner.showLoader (true);
    m_url.stop(); // a picture of the previous address must not arrive for this one
    m_url.retrieveImage (juce::URL (address));
}

void CachedUrlImage::resized()
{
    m_spinner.setBounds ((getWidth() - SPINNER_SIZE) / 2, (getHeight() - SPINNER_SIZE) / 2, SPINNER_SIZE, SPINNER_SIZE);
}

juce::Rectangle<int> CachedUrlImage::fittedSize (juce::Rectangle<int> picture, juce::Rectangle<int> component)
{
    if (picture.isEmpty() || component.isEmpty())
        return {};

    const double w = picture.getWidth(), h = picture.getHeight();
    const double W = component.getWidth(), H = component.getHeight();
    double factor = 1.0;
    // The larger ratio wins, so neither side falls short: 400 x 200 in 100 x 100 takes 100 / 200 =
    // 0.5 and becomes 200 x 100.
    if (w / h > W / H)
        factor = H / h;
    else if (w / h < W / H)
        factor = W / w;
    return {juce::jmax (1, (int)(w * factor + 0.5)), juce::jmax (1, (int)(h * factor + 0.5))};
}

juce::Image CachedUrlImage::resizedPicture (const juce::Image& picture, int width, int height)
{
    auto image = picture;
    // Both target sides must be at least 1, as fittedSize() ensures; with 0 the loop would never
    // end. From 1000 to 100 wide it passes 500, 250 and 125 before the last rescale.
    while (width * 2 < image.getWidth() || height * 2 < image.getHeight())
        image = image.rescaled (juce::jmax (1, image.getWidth() / 2), juce::jmax (1, image.getHeight() / 2),
                                juce::Graphics::mediumResamplingQuality);
    return image.rescaled (width, height, juce::Graphics::mediumResamplingQuality);
}

void CachedUrlImage::asyncUrlImageResult (AsyncUrl* source, const juce::Image& picture)
{
    if (source != &m_url)
        return;
    m_spinner.showLoader (false);

    const auto size = picture.isValid() ? fittedSize (picture.getBounds(), getLocalBounds()) : juce::Rectangle<int>();
    if (size.isEmpty())
    {
        setImage ({});
        return;
    }

    // A picture of extreme proportions would grow without bound: above the pixel cap of the
    // requests it is shown as it came, scaled by the placement when painted.
    const auto pixels = (juce::int64)size.getWidth() * size.getHeight();
    // A 10000 x 1 picture in a 500 x 500 component would need 5000000 x 500 pixels, more than a
    // 32-bit int holds.
    const auto fitted = pixels <= UrlLimits().maxImagePixels ? resizedPicture (picture, size.getWidth(), size.getHeight())
                                                             : picture;
    setImage (fitted, juce::RectanglePlacement::fillDestination);
}

void CachedUrlImage::asyncUrlFault (AsyncUrl* source, const juce::String&)
{
    if (source != &m_url)
        return;
    m_spinner.showLoader (false);
    if (showMessage)
        showMessage (juce::MessageBoxIconType::WarningIcon, "Image data not accessible", {}, this);
}
