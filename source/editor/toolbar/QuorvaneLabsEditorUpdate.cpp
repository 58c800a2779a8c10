#include "toolbar/QuorvaneLabsEditor.h"

#include "dialogs/SettingsOverlay.h"
#include "net/VersionService.h"

// The banner over the toolbar and the daily update check.

void QuorvaneLabsEditor::showBanner (juce::Colour colour, const juce::String& text, const juce::String& action,
                                     bool closable, int timeoutMs)
{
    auto* banner = new InfoBanner (colour, text, action, closable, timeoutMs);
    removeBanner();

    m_banner = banner;
    banner->addChangeListener (this);
    banner->addActionListener (this);
    banner->setScale (m_scale);
    placeBanner();
    banner->resized();
    addAndMakeVisible (banner);
}

void QuorvaneLabsEditor::placeBanner()
{
    // Over the toolbar; a message too long for one line reaches below it.
    if (m_banner != nullptr)
        m_banner->setBounds (0, 0, getWidth(), m_banner->getHeightFor (getWidth(), m_toolbar_height));
}

void QuorvaneLabsEditor::removeBanner()
{
    if (m_banner == nullptr)
        return;
    deleteOverlay (m_banner);
    m_banner = nullptr;
}

void QuorvaneLabsEditor::checkProductUpdateExists (bool force)
{
    const auto last = readStoredTime (TIME_KEY);
    if (!force && last + UPDATE_INTERVAL_MS >= now())
        return;
    m_async_url.retrieveFullText (VersionService::getRequestUrl (QuorvaneLabsAudioProcessor::PRODUCT_NAME));
}

void QuorvaneLabsEditor::asyncUrlResult (AsyncUrl*, const juce::String& text)
{
    // Only a version counts; anything else ("Unknown product", a web page, an error text) is
    // not stored, so it can neither announce an update nor show up in a notice.
    // The settings dialog, when shown, never stays at "Searching...": it gets the outcome.
    auto* settings = shownDialog<SettingsOverlay>();
    juce::String version;
    ++m_update_outcomes;
    if (!VersionService::readVersionReply (text, version))
    {
        m_update_available = false;
        m_update_failure = text.trim().startsWith ("Unknown") ? "the update service does not know this product"
                                                              : "the update service's reply is not a version";
        if (settings != nullptr)
            settings->refreshProductUpdateText (m_update_failure);
        return;
    }
    m_update_failure = {};
    m_uber->setConfigValue (LAST_UPDATE_CHECK_SECTION, VERSION_KEY, version);
    m_uber->setConfigValue (LAST_UPDATE_CHECK_SECTION, TIME_KEY, juce::String (now()));
    refreshLocalProductUpdateInfo();
    if (settings != nullptr)
        settings->refreshProductUpdateText ({});
}

void QuorvaneLabsEditor::asyncUrlFault (AsyncUrl*, const juce::String& message)
{
    // Nothing is stored, and nothing retries: the next opening or forced check asks. The
    // settings dialog, when shown, says why. The status is the one this report carries: by the
    // time it arrives another request may have started.
    ++m_update_outcomes;
    const int status = message.getIntValue();
    m_update_failure = status > 0 ? "http error status: " + juce::String (status)
                                  : juce::String ("the update service did not answer");
    if (auto* settings = shownDialog<SettingsOverlay>())
        settings->refreshProductUpdateText ("http error status: " + juce::String (juce::jmax (0, status)));
}

void QuorvaneLabsEditor::refreshLocalProductUpdateInfo()
{
    m_latest_version = PRODUCT_VERSION;
    m_update_available = false;

    // The stored text comes from a file: one that is not a version counts as none.
    juce::String stored;
    if (!VersionService::readVersionReply (readConfig (LAST_UPDATE_CHECK_SECTION, VERSION_KEY), stored))
        return;
    const int order = VersionService::compareVersions (stored, PRODUCT_VERSION);
    if (order != 0)
    {
        m_update_available = order > 0;
        m_latest_version = stored;
    }
}

void QuorvaneLabsEditor::showUpdateNotice()
{
    if (m_processor.m_globalParams[QuorvaneLabsAudioProcessor::SHOW_UPDATE_NOTIFICATIONS]->getValueInt() != 1)
        return;
    const auto time = now();
    if (time <= readStoredTime (LAST_POPUP_TIME_KEY) + UPDATE_INTERVAL_MS)
        return;
    m_uber->setConfigValue (LAST_UPDATE_CHECK_SECTION, LAST_POPUP_TIME_KEY, juce::String (time));
    showBanner (juce::Colours::yellowgreen,
                "Version " + m_latest_version + " now available! Click here to open the product page.",
                UPDATE_NOTICE_ACTION, true, 0);
    m_update_available = false;
}
