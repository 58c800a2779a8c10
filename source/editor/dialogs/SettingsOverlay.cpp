/*
 * Builds the settings panel: a column of navigation buttons beside a viewport that shows one page
 * at a time. The constructor fills the pages and opens the one last used, and reset() loads the
 * current values without sending actions. After that a click or drag sends an action name, and the
 * receiver reads the new value back through the getSelected... methods. The AAX flags and the
 * local data commands skip that detour and act at once. A new scale runs from setScale() through
 * resized() to layOutViews(). Editor and parameter manager may both be null.
 */
#include "dialogs/SettingsOverlay.h"

#include "dialogs/SettingsTexts.h"

#include "BinaryData.h"
#include "FontManager.h"
#include "QuorvaneLabsProcessor.h"
#include "UberParamManager.h"
#include "toolbar/QuorvaneLabsEditor.h"

#include <algorithm>

// What each control sends (the editor answers, reading the value through the getters):
//
//   "Velocity" / "Linear"                       changeSettings_sliderMode
//   the mouse switch / "Invert Left/Right ..."  the other one set opposite, then
//                                               changeSettings_sliderIncrementMode
//   the sensitivity slider                      changeSettings_mouseSensitivity
//   "100%" .. "200%"                            changeSettings_scale
//   "Highest quality rendering"                 changeSettings_useHighestQualityRendering
//   "Check for updates (once per day)"          changeSettings_checkForUpdate
//   "Check for updates"                         the text "Searching...", then
//                                               infoOverlay_checkForUpdate
//
// The frame-rate slider shows 100 and is disabled: it sends nothing.

const std::array<const char*, SettingsOverlay::NUM_VIEWS> SettingsOverlay::navLabels = {
    "Sliders", "Graphics", "Processing", "AAX Config", "Local Data", "Updates", "Help", "About"};

// Shared by all instances in the process and written by showView(), so a panel opened later starts
// on the page the previous one was left on.
int SettingsOverlay::lastSelectedView = 0;

namespace
{
// Section and keys of the two AAX flags: storeFlag() writes "1" or "0" there, and reset() reads
// them back, counting just "1" as on.
constexpr const char* ON_LOAD_SECTION = "on_load";
constexpr const char* OLD_STEP_MODE_KEY = "AAX_stepped_force_old_behavior";
constexpr const char* LEGACY_ID_KEY = "AAX_useLegacyPluginID";
constexpr int SLIDER_MODE_GROUP = 1;
constexpr int SCALE_GROUP = 22;
// Index i means the same choice here, in SCALE_TEXTS and in scaleButtons, so the three must change
// together. reset() compares with ==, which works because these values are exact in binary; a
// scale outside the list, such as 1.1, leaves every scale button off.
constexpr float SCALES[] = {1.0f, 1.25f, 1.5f, 2.0f};
constexpr const char* SCALE_TEXTS[] = {"100%", "125%", "150%", "200%"};

constexpr int ICON_TRASH = 0xf1f8;
constexpr int ICON_FOLDER_OPEN = 0xf07c;
constexpr int ICON_GLOBE = 0xf0ac;
constexpr int ICON_FACEBOOK = 0xf09a;

// Shown by updateInfoText() when the embedded authors_txt resource is not found.
const juce::String CREDITS = "Design and development: Quorvane Labs.\n"
                             "Built with JUCE, Armadillo and FFTW.\n"
                             "Open Sans by Steve Matteson; Font Awesome by Dave Gandy.";
const juce::String RIGHTS = "Copyright (C) Quorvane Labs. All rights reserved.";

juce::String glyph (int codePoint) { return juce::String::charToString ((juce::juce_wchar)codePoint); }

/** A multi-line read-only text without border, caret, indents or select-all. */
void setUpText (juce::TextEditor& text, juce::LookAndFeel& look, const juce::String& content = {})
{
    text.setLookAndFeel (&look);
    text.setMultiLine (true, true);
    text.setReadOnly (true);
    text.setCaretVisible (false);
    text.setScrollbarsShown (false);
    text.setPopupMenuEnabled (false);
    text.setSelectAllWhenFocused (false);
    text.setIndents (0, 0);
    text.setBorder ({});
    text.setMouseCursor (juce::MouseCursor::NormalCursor);
    text.setText (content, false);
}
} // namespace

SettingsOverlay::Services SettingsOverlay::desktopServices()
{
    // The clock gives milliseconds since 1970, the unit in which refreshProductUpdateText() works
    // out the age of a lookup.
    return {std::make_shared<DesktopLauncher>(), std::make_shared<DesktopPrompter>(),
            [] { return juce::Time::currentTimeMillis(); }, LocalData(), {}};
}

juce::String SettingsOverlay::productName() { return QuorvaneLabsAudioProcessor::PRODUCT_NAME; }

juce::String SettingsOverlay::supportLink()
{
    // The fixed part of the subject is escaped by hand and the product name by addEscapeChars(),
    // because a raw space or & would break the link: "A & B" becomes "A%20%26%20B".
    return "mailto:" + juce::String (SUPPORT_ADDRESS) + "?subject=Technical%20support%20for%20" +
           juce::URL::addEscapeChars (productName(), true);
}

// localData is built from services, so services has to be declared before it in the class: members
// are initialised in declaration order, whatever the order of this list. The seams are moved from,
// hence the body reads services instead.
SettingsOverlay::SettingsOverlay (const juce::String& name, juce::AudioProcessor::WrapperType type,
                                  UberParamManager* manager, QuorvaneLabsEditor* owner, Services seams)
    : WindowOverlay (name), editor (owner), wrapperType (type), paramManager (manager), services (std::move (seams)),
      localData (services.prompter, services.launcher, LocalDataCommands::frameworkTexts (productName()),
                 services.localData)
{
    if (services.chooserFolder != juce::File())
        localData.setStartingFolder (services.chooserFolder);

    // The four helpers give a control its look and make it a direct child of a view. The
    // destructor searches exactly there for looks to clear, so a control nested deeper would be
    // missed.
    const auto label = [this] (juce::Label& l, const juce::String& text, int view)
    {
        l.setText (text, juce::dontSendNotification);
        l.setLookAndFeel (&buttonLook);
        l.setBorderSize ({});
        views[(size_t)view].addAndMakeVisible (l);
    };
    const auto button = [this] (juce::Button& b, juce::LookAndFeel& look, int view)
    {
        b.setLookAndFeel (&look);
        // Clicks arrive in buttonClicked(), so a button added through this helper needs a branch
        // there as well.
        b.addListener (this);
        views[(size_t)view].addAndMakeVisible (b);
    };
    const auto text = [this] (juce::TextEditor& t, const juce::String& content, int view)
    {
        setUpText (t, textLook, content);
        views[(size_t)view].addAndMakeVisible (t);
    };
    const auto barSlider = [this] (juce::Slider& s, double maximum, double reset, const juce::String& suffix, int view)
    {
        s.setSliderStyle (juce::Slider::LinearBarVertical);
        // Whole steps from 1 up, so the casts to int in the getters lose nothing.
        s.setRange (1.0, maximum, 1.0);
        s.setDoubleClickReturnValue (true, reset); // also on an Alt-click
        s.setTextValueSuffix (suffix);
        s.setColour (juce::Label::outlineColourId, juce::Colour (0xff444444));
        s.setLookAndFeel (&overlayLook);
        views[(size_t)view].addAndMakeVisible (s);
    };

    // Sliders
    label (continuousDragLabel, "Continuous Drag", SLIDERS);
    velocityButton.setTooltip ("Velocity: Control movement depends on mouse speed.");
    linearButton.setTooltip ("Linear: Control movement proportional to mouse movement.");
    for (auto* b : {&velocityButton, &linearButton})
    {
        b->setRadioGroupId (SLIDER_MODE_GROUP);
        button (*b, overlayLook, SLIDERS);
    }
    label (dragSensitivityLabel, "Drag Sensitivity", SLIDERS);
    barSlider (sensitivitySlider, 200.0, 100.0, "%", SLIDERS);
    sensitivitySlider.setTooltip ("Linear mode mouse sensivity.");
    sensitivitySlider.addListener (this);
    label (mouseConfigurationLabel, "Mouse Configuration", SLIDERS);
    button (invertButtonsBox, checkboxLook, SLIDERS);
    button (mouseToggle, overlayLook, SLIDERS);

    // Graphics
    label (scaleLabel, "User Interface Scale", GRAPHICS);
    for (size_t i = 0; i < scaleButtons.size(); ++i)
    {
        scaleButtons[i].setButtonText (SCALE_TEXTS[i]);
        scaleButtons[i].setRadioGroupId (SCALE_GROUP);
        button (scaleButtons[i], overlayLook, GRAPHICS);
    }
    label (framerateLabel, "Framerate", GRAPHICS);
    barSlider (framerateSlider, 100.0, 25.0, " FPS", GRAPHICS);
    const auto fps = readConfig (QuorvaneLabsEditor::REFRESH_RATE_SECTION, QuorvaneLabsEditor::FPS_KEY);
    if (fps.isNotEmpty())
        framerateSlider.setValue (juce::jlimit (1, 100, fps.getIntValue()), juce::dontSendNotification);
    framerateSlider.setValue (100.0, juce::dontSendNotification);
    framerateSlider.setEnabled (false);

    // Processing
    label (processingLabel, "Processing", PROCESSING);
    // Left empty here: updateInfoText() writes it once reset() has brought the latency and the
    // sample rate.
    text (processingText, {}, PROCESSING);
    button (highestQualityBox, checkboxLook, PROCESSING);

    // AAX configuration
    label (aaxLabel, "AAX Configuration", AAX_CONFIG);
    text (aaxText1, "These settings are meant to troubleshoot AAX specific issues. Use only if advised to do so.",
          AAX_CONFIG);
    text (aaxText2, "Enable compatibility with automations created by early AAX versions of this plugin.", AAX_CONFIG);
    button (oldStepModeBox, checkboxLook, AAX_CONFIG);
    text (aaxText3,
          "Fix an AAX Plugin ID issue preventing Protools from identifying " + productName() + " on recall.",
          AAX_CONFIG);
    button (legacyIdBox, checkboxLook, AAX_CONFIG);

    // Local data
    label (localDataLabel, "Local Data Management", LOCAL_DATA);
    text (localDataText,
          "Your preferences and user presets are stored as configuration files on this computer, your local data. "
          "Here you can browse, export and import it. Note that these operations affect the local data of all "
          "Quorvane Labs plugins, not only of " +
              productName() + ".",
          LOCAL_DATA);
    deleteButton.setButtonText (glyph (ICON_TRASH));
    deleteButton.setTooltip ("Delete the local data of all Quorvane Labs plugins, preferences and user presets "
                             "included.");
    revealButton.setButtonText (glyph (ICON_FOLDER_OPEN));
    revealButton.setTooltip ("View the local data directory in Finder/Explorer.");
    button (deleteButton, symbolLook, LOCAL_DATA);
    button (revealButton, symbolLook, LOCAL_DATA);
    label (exportLabel, "Local Data Export", LOCAL_DATA);
    text (exportText, "Creates a zip file of the Quorvane Labs local data, preferences and presets included.",
          LOCAL_DATA);
    button (exportButton, checkboxLook, LOCAL_DATA);
    label (importLabel, "Local Data Import", LOCAL_DATA);
    text (importText,
          "Imports a zipped local data package. This operation overwrites any previously present local data.",
          LOCAL_DATA);
    button (importButton, checkboxLook, LOCAL_DATA);

    // Updates
    label (updatesLabel, "Product Updates", UPDATES);
    text (updateText, {}, UPDATES);
    button (checkButton, checkboxLook, UPDATES);
    button (downloadButton, checkboxLook, UPDATES);
    label (lookupsLabel, "Automatic Lookups", UPDATES);
    button (checkForUpdateBox, checkboxLook, UPDATES);

    // Help
    label (helpLabel, "Documentation and Support", HELP);
    for (auto* b : {&manualButton, &videoButton, &bugButton, &supportButton})
        button (*b, checkboxLook, HELP);

    // About
    logoButton.setShape (juce::Drawable::parseSVGPath (logoPathData), false, true, false);
    logoButton.addListener (this);
    views[ABOUT].addAndMakeVisible (logoButton);
    productLabel.setText (productName(), juce::dontSendNotification);
    productLabel.setLookAndFeel (&bigLabelLook);
    views[ABOUT].addAndMakeVisible (productLabel);
    webButton.setButtonText (glyph (ICON_GLOBE));
    webButton.setTooltip ("Quorvane Labs website");
    socialButton.setButtonText (glyph (ICON_FACEBOOK));
    socialButton.setTooltip ("Quorvane Labs Facebook page");
    button (webButton, symbolLook, ABOUT);
    button (socialButton, symbolLook, ABOUT);
    text (aboutText, {}, ABOUT);
    // setUpText() turned the scroll bars off, but the credits can be longer than the page.
    aboutText.setScrollbarsShown (true);

    // Navigation
    for (int i = 0; i < NUM_VIEWS; ++i)
    {
        auto& nav = navButtons[(size_t)i];
        nav.setButtonText (navLabels[(size_t)i]);
        nav.setLookAndFeel (&buttonLook);
        nav.setRepaintsOnMouseActivity (true);
        // A click must not flip the button by itself: showView() sets the toggles, so the button
        // of the open page stays lit even when it is clicked again.
        nav.setClickingTogglesState (false);
        nav.addListener (this);
        // Without an AAX page its button is set up but not added to the panel. It keeps its place
        // in the array, so that array index and page number stay equal.
        if (i != AAX_CONFIG || hasAaxView())
            addAndMakeVisible (nav);
    }
    navButtons[0].setToggleState (true, juce::dontSendNotification);
    // Added hidden; refreshMenuMarkers() below decides whether it shows, and without an editor it
    // stays hidden.
    addChildComponent (updateMarker);
    viewport.setScrollBarsShown (false, false);
    addAndMakeVisible (viewport);

    refreshMenuMarkers();
    startTimer (500);
    // Growing from zero size runs resized(), which gives the viewport its bounds before showView()
    // lays out a page in it.
    setSize (scaled (460.5f), scaled (360.5f));
    showView (lastSelectedView);
    localData.checkWriteAccess();
}

SettingsOverlay::~SettingsOverlay()
{
    stopTimer();
    // The viewport does not own the page, so this only makes it let go before the views are
    // destroyed.
    viewport.setViewedComponent (nullptr, false);
    // The looks are members too, and JUCE requires that no component still uses a look when the
    // look is destroyed.
    for (auto& view : views)
        for (auto* child : view.getChildren())
            child->setLookAndFeel (nullptr);
    for (auto& nav : navButtons)
        nav.setLookAndFeel (nullptr);
}

juce::String SettingsOverlay::readConfig (const char* section, const char* key) const
{
    juce::String value;
    // Without a manager the value stays empty, which the callers take as not set: the AAX boxes
    // read as off and no update result is shown.
    if (paramManager != nullptr)
        paramManager->getConfigValue (section, key, {}, value);
    return value;
}

//==============================================================================
void SettingsOverlay::reset (int sliderMode, int mouseSensitivity, int sliderIncrementMode, bool checkForUpdate,
                             bool, float scaleNow, int latency, double rate, bool highestQuality)
{
    // The toggles and the slider are set with dontSendNotification: otherwise loading the settings
    // would send them back as if the user had changed them. A mode other than 0 or 1 leaves both
    // buttons as they are.
    if (sliderMode == 0)
        velocityButton.setToggleState (true, juce::dontSendNotification);
    else if (sliderMode == 1)
        linearButton.setToggleState (true, juce::dontSendNotification);

    for (size_t i = 0; i < scaleButtons.size(); ++i)
        scaleButtons[i].setToggleState (scaleNow == SCALES[i], juce::dontSendNotification);

    mouseToggle.setToggleState (sliderIncrementMode == 0, juce::dontSendNotification);
    invertButtonsBox.setToggleState (sliderIncrementMode != 0, juce::dontSendNotification);
    sensitivitySlider.setValue (mouseSensitivity, juce::dontSendNotification);
    checkForUpdateBox.setToggleState (checkForUpdate, juce::dontSendNotification);
    highestQualityBox.setToggleState (highestQuality, juce::dontSendNotification);
    latencySamples = latency;
    sampleRate = rate;

    oldStepModeBox.setToggleState (readConfig (ON_LOAD_SECTION, OLD_STEP_MODE_KEY) == "1", juce::dontSendNotification);
    legacyIdBox.setToggleState (readConfig (ON_LOAD_SECTION, LEGACY_ID_KEY) == "1", juce::dontSendNotification);

    // Comes after latencySamples and sampleRate are stored, because the processing text is worked
    // out from both.
    updateInfoText();
    refreshProductUpdateText ({});
    refreshMenuMarkers();
}

void SettingsOverlay::reset (int sliderMode, int mouseSensitivity, bool checkForUpdate, bool showUpdateNotifications,
                             float scaleNow, int latency, double rate, bool highestQuality)
{
    reset (sliderMode, mouseSensitivity, 0, checkForUpdate, showUpdateNotifications, scaleNow, latency, rate,
           highestQuality);
}

void SettingsOverlay::showView (int index)
{
    // Also catches a remembered page that this panel lacks: lastSelectedView can name the AAX page
    // while hasAaxView() is false, and then the first page opens.
    if (index < 0 || index >= NUM_VIEWS || (index == AAX_CONFIG && !hasAaxView()))
        index = 0;
    for (int i = 0; i < NUM_VIEWS; ++i)
        navButtons[(size_t)i].setToggleState (i == index, juce::dontSendNotification);
    // JUCE ignores a call with the component that is already set, so the page is taken out first
    // and even the open page is attached afresh. The false keeps ownership with views, whose
    // elements are members and must not be deleted by the viewport.
    viewport.setViewedComponent (nullptr, false);
    viewport.setViewedComponent (&views[(size_t)index], false);
    views[(size_t)index].setVisible (true);
    shownView = index;
    lastSelectedView = index;
    layOutViews();
}

int SettingsOverlay::getSelectedSliderMode() const { return linearButton.getToggleState() ? 1 : 0; }

int SettingsOverlay::getSelectedSliderIncrementMode() const { return mouseToggle.getToggleState() ? 1 : 0; }

float SettingsOverlay::getSelectedScale() const
{
    // Starts at 1 because the first entry, 1.0, is the fallback anyway, also when no button is on.
    // With the 150% button on, i is 2 and 1.5 comes back.
    for (size_t i = 1; i < scaleButtons.size(); ++i)
        if (scaleButtons[i].getToggleState())
            return SCALES[i];
    return 1.0f;
}

int SettingsOverlay::getSelectedMouseSensitivity() const { return (int)sensitivitySlider.getValue(); }

int SettingsOverlay::getSelectedFramerate() const { return (int)framerateSlider.getValue(); }

//==============================================================================
void SettingsOverlay::refreshMenuMarkers()
{
    if (editor == nullptr)
        return;
    editor->refreshLocalProductUpdateInfo();
    updateMarker.setVisible (editor->isUpdateAvailable());
}

void SettingsOverlay::refreshProductUpdateText (const juce::String& error)
{
    juce::String content;
    // An error wins over everything stored. Both buttons are enabled, so the user can try again or
    // open the product page by hand.
    if (error.isNotEmpty())
    {
        content = "Can't check update, " + error + "\n";
        checkButton.setEnabled (true);
        downloadButton.setEnabled (true);
        updateText.setText (content, false);
        return;
    }

    // The stored result of the last lookup: a version, and a time in milliseconds written as plain
    // digits. The branches below test them in order, and the first that fits decides the text.
    const auto version = readConfig (QuorvaneLabsEditor::LAST_UPDATE_CHECK_SECTION, QuorvaneLabsEditor::VERSION_KEY);
    const auto time = readConfig (QuorvaneLabsEditor::LAST_UPDATE_CHECK_SECTION, QuorvaneLabsEditor::TIME_KEY);
    bool updateKnown = false;
    if (editor != nullptr)
    {
        editor->refreshLocalProductUpdateInfo();
        updateKnown = editor->isUpdateAvailable();
    }

    if (version.isEmpty())
    {
        // No version is stored: the text is cleared, which also removes an older message, and the
        // buttons keep their state.
        content = {};
    }
    else if (time.isEmpty() || !time.containsOnly ("0123456789"))
    {
        // No time, or one that is no number (a damaged file): when the last lookup was is unknown.
        content = "Haven't searched for updates yet";
        checkButton.setEnabled (true);
        downloadButton.setEnabled (false);
    }
    else if (updateKnown)
    {
        content = "A product update is available!\nPlease download version " + version;
        checkButton.setEnabled (true);
        downloadButton.setEnabled (true);
    }
    else
    {
        const juce::int64 now = services.clock ? services.clock() : juce::Time::currentTimeMillis();
        const juce::int64 diff = now - time.getLargeIntValue();
        content = "Product is up to date.\n";
        // The first unit that reaches 1 is named, and integer division drops the rest: 90 minutes
        // are 5400000 ms, so 0 days and 1 hour, hence "1 hour(s) ago". Seconds are rounded
        // instead: 1400 ms counts as 1, while 400 ms falls through to the last text. A stored time
        // later than now gives a negative diff and ends there too.
        if (const auto days = diff / 86400000; days >= 1)
            content << "Searched for updates " << days << " day(s) ago.";
        else if (const auto hours = diff / 3600000; hours >= 1)
            content << "Searched for updates " << hours << " hour(s) ago.";
        else if (const auto minutes = diff / 60000; minutes >= 1)
            content << "Searched for updates " << minutes << " minute(s) ago.";
        else if (const auto seconds = (int)((double)diff / 1000.0 + 0.5); seconds >= 1)
            content << "Searched for updates " << seconds << " second(s) ago.";
        else
            content << "Searched for updates just a moment ago.";
        checkButton.setEnabled (true);
        downloadButton.setEnabled (false);
    }
    updateText.setText (content, false);
}

void SettingsOverlay::updateInfoText()
{
    juce::String about;
    about << "Version: " << QuorvaneLabsEditor::PRODUCT_VERSION << "\n"
          << "Build date: " << SettingsTexts::buildDate() << "\n"
          << "Format: " << SettingsTexts::formatName (wrapperType) << " 64bit (Intel)";
    int size = 0;
    const char* credits = BinaryData::getNamedResource ("authors_txt", size);
    about << "\n\n" << (credits != nullptr ? juce::String::fromUTF8 (credits, size) : CREDITS) << "\n\n";
    about << RIGHTS << "\n";
    aboutText.setText (about, true);

    // A rate not known yet (0 before the first prepare) gives 0 ms.
    const double ms = (latencySamples >= 1 && sampleRate > 0.0) ? 1000.0 / sampleRate * latencySamples : 0.0;
    // For example, 512 samples at 48000 Hz are 1000 / 48000 * 512, shown as 10.667 ms.
    processingText.setText ("Plugin Latency: " + juce::String (latencySamples) + " samples (" + juce::String (ms, 3) +
                                " ms)\n\nI/O Sample-Rate: " + SettingsTexts::sampleRate (sampleRate) + " Hz",
                            false);
}

//==============================================================================
void SettingsOverlay::buttonClicked (juce::Button* b)
{
    WindowOverlay::buttonClicked (b);

    for (int i = 0; i < NUM_VIEWS; ++i)
        if (b == &navButtons[(size_t)i])
        {
            showView (i);
            return;
        }

    // An action carries a name and no value, so the clicked control and its partner must be in
    // their final state before send is called.
    const auto send = [this] (const char* action, bool repaintAfter)
    {
        sendActionMessage (action);
        if (repaintAfter)
            repaint();
    };

    // A radio group reports the toggle turned off too: only the one turned on counts.
    const bool isScale = std::any_of (scaleButtons.begin(), scaleButtons.end(), [b] (auto& s) { return b == &s; });
    // Going from 100% to 150% brings one call for each of the two buttons; without this return the
    // scale action would go out twice.
    if ((isScale || b == &velocityButton || b == &linearButton) && !b->getToggleState())
        return;

    if (b == &velocityButton || b == &linearButton)
    {
        send (SLIDER_MODE_ACTION, true);
    }
    else if (b == &mouseToggle)
    {
        // The two mouse controls show one choice and stay opposite. Setting the partner without
        // notification keeps it from calling back in here and sending the action a second time.
        invertButtonsBox.setToggleState (!mouseToggle.getToggleState(), juce::dontSendNotification);
        send (SLIDER_INCREMENT_MODE_ACTION, true);
    }
    else if (b == &invertButtonsBox)
    {
        mouseToggle.setToggleState (!invertButtonsBox.getToggleState(), juce::dontSendNotification);
        send (SLIDER_INCREMENT_MODE_ACTION, true);
    }
    else if (isScale)
    {
        send (SCALE_ACTION, false);
    }
    else if (b == &highestQualityBox)
    {
        send (HIGHEST_QUALITY_ACTION, false);
    }
    else if (b == &checkForUpdateBox)
    {
        send (CHECK_FOR_UPDATE_ACTION, true);
    }
    else if (b == &checkButton)
    {
        // Set before the action goes out, so that the result written by refreshProductUpdateText()
        // replaces this text and not the reverse.
        updateText.setText ("Searching...", false);
        // The qualifier matters: the plain CHECK_FOR_UPDATE_ACTION used above reports the checkbox
        // for automatic lookups, while the editor's constant starts a lookup now.
        send (QuorvaneLabsEditor::CHECK_FOR_UPDATE_ACTION, false);
    }
    else if (b == &manualButton)
    {
        services.launcher->open (MANUAL_URL);
    }
    else if (b == &videoButton)
    {
        services.launcher->open (VIDEO_URL);
    }
    else if (b == &bugButton)
    {
        services.launcher->open (BUG_REPORT_URL);
    }
    else if (b == &downloadButton || b == &webButton)
    {
        // The download button opens the product page as well; nothing is fetched here.
        services.launcher->open (QuorvaneLabsEditor::PRODUCT_PAGE_URL);
    }
    else if (b == &socialButton)
    {
        services.launcher->open (SOCIAL_URL);
    }
    else if (b == &supportButton)
    {
        services.launcher->open (supportLink());
    }
    else if (b == &importButton)
    {
        localData.importData (this);
    }
    else if (b == &exportButton)
    {
        localData.exportData (this);
    }
    else if (b == &deleteButton)
    {
        localData.deleteData (this);
    }
    else if (b == &revealButton)
    {
        localData.reveal();
    }
    else if (b == &oldStepModeBox)
    {
        storeFlag (oldStepModeBox, OLD_STEP_MODE_KEY, "Old step mode is now ", ". Please reload the affected session.");
    }
    else if (b == &legacyIdBox)
    {
        storeFlag (legacyIdBox, LEGACY_ID_KEY, "Legacy Plugin ID support is now ",
                   ". Please restart Pro Tools and reload the affected session.");
        // Pro Tools keeps its record of scanned plug-ins in this file and scans again when it is
        // gone, so the ID change is noticed at the restart the message asks for. The file is
        // removed whether the flag went on or off.
        const auto list = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Avid/Pro Tools/InstalledAAXPlugIns");
        if (list.existsAsFile())
            list.deleteFile();
    }
}

void SettingsOverlay::storeFlag (juce::ToggleButton& box, const char* key, const juce::String& what,
                                 const juce::String& advice)
{
    // The click has already toggled the box, so this is the new state.
    const bool on = box.getToggleState();
    if (paramManager != nullptr)
        paramManager->setConfigValue (ON_LOAD_SECTION, key, on ? "1" : "0");
    // The pieces form one text, such as "Old step mode is now active. Please reload the affected
    // session.", so the callers' strings must bring the spaces and full stops.
    services.prompter->showMessage (
        {juce::MessageBoxIconType::NoIcon, "Flag updated", what + (on ? "active" : "inactive") + advice, nullptr});
}

void SettingsOverlay::sliderValueChanged (juce::Slider* slider)
{
    // Sent on each change of value, so one drag can send many actions.
    if (slider == &sensitivitySlider)
        sendActionMessage (MOUSE_SENSITIVITY_ACTION);
}

//==============================================================================
void SettingsOverlay::paint (juce::Graphics& g) { WindowOverlay::paint (g); }

void SettingsOverlay::setScale (float s)
{
    WindowOverlay::setScale (s);
    // Each look keeps a scale of its own; a look added to the panel has to join this list, or its
    // controls keep the old size.
    for (auto* look : std::initializer_list<juce::ScalableLookAndFeel*>{&overlayLook, &buttonLook, &bigLabelLook,
                                                                        &symbolLook, &textLook, &checkboxLook})
        look->scale = s;
    setSize (scaled (460.5f), scaled (360.5f));
    // setSize() triggers a layout just when the size really changes; this call covers a size that
    // stayed the same.
    resized();
    repaint();
}

void SettingsOverlay::resized()
{
    WindowOverlay::resized();
    const auto t = [this] (float x) { return scaled (x); };

    // The text box size depends on the scale, so it is set on each layout and not once in the
    // constructor.
    sensitivitySlider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, t (50.5f), t (18.5f));

    int y = t (15.5f);
    for (int i = 0; i < NUM_VIEWS; ++i)
    {
        // Skipped before y advances, so a missing AAX button leaves no gap in the column.
        if (i == AAX_CONFIG && !hasAaxView())
            continue;
        navButtons[(size_t)i].setBounds (t (15.5f), y, t (100.5f), t (22.5f));
        y += t (23.5f);
    }
    // Taken from the button's real position, which is one row higher when there is no AAX page.
    updateMarker.setBounds (t (66.5f), navButtons[UPDATES].getY() + t (6.5f), t (10.5f), t (10.5f));
    // Before rounding and at scale 1, this leaves a margin of 15 on the right (135.5 - 120.5) and
    // 5 at the bottom (20.5 - 15.5). It has to come before layOutViews(), which reads the
    // viewport's size.
    viewport.setBounds (t (120.5f), t (15.5f), getWidth() - t (135.5f), getHeight() - t (20.5f));
    layOutViews();
}

void SettingsOverlay::layOutViews()
{
    const auto t = [this] (float x) { return scaled (x); };
    const int W = viewport.getWidth(), H = viewport.getHeight();
    // d is the step from a heading to what follows it, g a tighter step and row the height of one
    // line. All pages are laid out, shown or not, not just the open one.
    const int d = t (34.5f), g = t (24.5f), row = t (22.5f);
    for (auto& view : views)
        view.setBounds (0, 0, W, H);

    // Applied again on each layout because the size follows the scale: 14 at 1.0, 21 at 1.5.
    const auto font = FontManager::getRegularFont (14.0f * scale, false);
    for (auto* text : {&processingText, &aaxText1, &aaxText2, &aaxText3, &localDataText, &exportText, &importText,
                       &updateText, &aboutText})
        text->applyFontToAllText (font);

    // Sliders
    continuousDragLabel.setBounds (0, 0, W, row);
    velocityButton.setBounds (0, d, t (110.5f), row);
    linearButton.setBounds (velocityButton.getRight(), d, t (64.5f), row);
    dragSensitivityLabel.setBounds (0, 2 * d, W, row);
    sensitivitySlider.setBounds (0, 3 * d, t (60.5f), t (18.5f));
    mouseConfigurationLabel.setBounds (0, 4 * d, W, row);
    invertButtonsBox.setBounds (0, 5 * d, W, row);
    mouseToggle.setBounds (0, 6 * d, W / 2 + t (30.5f), t (56.5f));

    // Graphics
    scaleLabel.setBounds (0, 0, W, row);
    int y = d;
    for (auto& b : scaleButtons)
    {
        b.setBounds (0, y, W, row);
        y += t (28.5f);
    }
    // Measured from the last scale button, so a longer list pushes the frame rate down. Unrounded
    // at scale 1, the fourth button is at 34.5 + 3 * 28.5 = 120, the heading at 165 and the slider
    // at 199.5.
    const int framerateY = scaleButtons.back().getY() + d + t (10.5f);
    framerateLabel.setBounds (0, framerateY, W, row);
    framerateSlider.setBounds (0, framerateY + d, t (60.5f), row);

    // Processing
    processingLabel.setBounds (0, 0, W, row);
    processingText.setBounds (0, d, W, t (45.5f));
    highestQualityBox.setBounds (0, d + t (55.5f), W, row);

    // AAX configuration
    aaxLabel.setBounds (0, 0, W, row);
    aaxText1.setBounds (0, d, W, t (35.5f));
    // Each text has its box one d below it: unrounded at scale 1, text at 93.5 and box at 128,
    // then 162.5 and 197.
    aaxText2.setBounds (0, g + 2 * d, W, t (35.5f));
    oldStepModeBox.setBounds (0, g + 3 * d, W, row);
    aaxText3.setBounds (0, g + 4 * d, W, t (35.5f));
    legacyIdBox.setBounds (0, g + 5 * d, W, row);

    // Local data
    localDataLabel.setBounds (0, 0, W, row);
    deleteButton.setBounds (W - t (56.5f), 0, t (26.5f), row);
    revealButton.setBounds (W - t (28.5f), 0, t (26.5f), row);
    localDataText.setBounds (0, d, W, t (85.5f));
    exportLabel.setBounds (0, d + t (98.5f), t (240.5f), row);
    exportText.setBounds (0, d + g + t (98.5f), W, t (30.5f));
    // Top of the export button, from which the import block is placed. Unrounded at scale 1 it is
    // 193, so the import button starts at 287.5 and ends at 310, within the page height of 340.
    const int e = d + g + t (98.5f) + t (35.5f);
    exportButton.setBounds (0, e, W - t (100.5f), row);
    importLabel.setBounds (0, e + d, W, row);
    importText.setBounds (0, e + d + g, W, t (30.5f));
    importButton.setBounds (0, e + d + g + t (35.5f), W - t (100.5f), row);

    // Updates
    const int u = d + t (45.5f);
    updatesLabel.setBounds (0, 0, W, row);
    updateText.setBounds (0, d, W, t (35.5f));
    // u lies 10 units below the end of the status text (45.5 - 35.5), and the rest of the page is
    // placed from it.
    checkButton.setBounds (0, u, W, row);
    downloadButton.setBounds (0, u + g, W, row);
    lookupsLabel.setBounds (0, u + d + g, W, row);
    checkForUpdateBox.setBounds (0, u + d + 2 * g, W, row);

    // Help
    helpLabel.setBounds (0, 0, W, row);
    manualButton.setBounds (0, d, W, row);
    videoButton.setBounds (0, d + g, W, row);
    bugButton.setBounds (0, 2 * d + g, W, row);
    supportButton.setBounds (0, 2 * d + 2 * g, W, row);

    // About: the information text ends 5 pixels above the page's bottom.
    logoButton.setBounds (0, 0, t (26.5f), t (25.5f));
    productLabel.setBounds (t (32.5f), 1, W - t (84.5f), row);
    webButton.setBounds (W - t (56.5f), 0, t (26.5f), row);
    socialButton.setBounds (W - t (28.5f), 0, t (26.5f), row);
    const int infoY = t (24.5f) + t (10.5f);
    const int border = (int)(2.5f * scale);
    aboutText.setBorder ({border, border, border, border});
    aboutText.setScrollBarThickness ((int)(8.5f * scale));
    // jmax keeps the height from going negative while the page is very low or has no size yet;
    // with H at 340 and infoY near 35 the text gets about 300.
    aboutText.setBounds (0, infoY, W, juce::jmax (0, H - infoY - 5));
}
