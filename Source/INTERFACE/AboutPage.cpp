/*
 * Builds the about tab: a text panel on the left, a preferences panel on the right with seven
 * sections of rows bound to the preference Values, and seven buttons along the top. The
 * constructor builds the buttons and the about text. buildPreferencesPanel must follow, because it
 * stores the engine pointer that the handlers reaching the engine check; until then those handlers
 * do nothing. Rows pass user changes on to the engine, and skin rows write straight into the
 * palette. A skin change re-colours the panels and nudges the editor's size. The update button
 * starts the engine's build check, polls its thread with a timer, then shows the versions dialog.
 */
#include "INTERFACE/AboutPage.h"
#include "INTERFACE/DialogService.h"
#include "INTERFACE/FrameHelpers.h"
#include "INTERFACE/SKIN/SkinFonts.h"
#include "INTERFACE/SKIN/SkinPreferences.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/SequencerStep.h"
#include "FILES/BuildCheck.h"
#include "FILES/EmbeddedResources.h"
#include "FILES/Preferences.h"
#include "PLATFORM/Platform.h"

namespace
{
    // The "Skin " row: a combo box of the offered skins, values 1 to 6, bound to nothing.
    class SkinChoiceRow : public juce::PropertyComponent
    {
    public:
        // Items get ids from 1, so id 0 means nothing is picked; the callback receives the shown
        // text, which is the skin's name, and only for a real pick.
        explicit SkinChoiceRow (std::function<void (const juce::String&)> chosen) : juce::PropertyComponent ("Skin ")
        {
            box.setTextWhenNothingSelected ("pick a skin..");
            box.addItemList (SkinNames::offered(), 1);
            box.onChange = [this, chosen] { if (box.getSelectedId() > 0) chosen (box.getText()); };
            addAndMakeVisible (box);
        }
        // The box is bound to no Value, so there is nothing to reload from.
        void refresh() override {}
        juce::ComboBox box;
    };

    // A switch row. Its handler is its button's click: a value set from outside ("reset",
    // "read xml") moves the row and runs nothing.
    juce::BooleanPropertyComponent* toggle (juce::Value& v, const char* name, const char* text,
                                            std::function<void()> onClick = {})
    {
        // The row goes back unowned; the panel it is added to takes ownership.
        auto* row = new juce::BooleanPropertyComponent (v, name, text);
        if (onClick != nullptr)
            for (auto* child : row->getChildren())
                if (auto* button = dynamic_cast<juce::Button*> (child))
                    button->onClick = onClick;
        return row;
    }

    // A choice row; its handler is its combo box's change handler.
    juce::ChoicePropertyComponent* choice (juce::Value& v, const char* name, const juce::StringArray& texts,
                                           std::initializer_list<int> values, std::function<void()> onChange = {})
    {
        // Each text maps to the value at its position, so the stored Value holds the number (64
        // for "64"), not the item's index.
        juce::Array<juce::var> vars;
        for (int x : values)
            vars.add (x);
        auto* row = new juce::ChoicePropertyComponent (v, name, texts, vars);
        if (onChange != nullptr)
            for (auto* child : row->getChildren())
                if (auto* box = dynamic_cast<juce::ComboBox*> (child))
                    box->onChange = onChange;
        return row;
    }

    // USE_OPENGL_UI asks for OpenGL only when it reads as the integer 1.
    bool wantsOpenGl (const juce::Value& v) { return (int) v.getValue() == 1; }

    // The maker's pages, under the configured address; empty while none is set.
    juce::URL makerPage (DataManager& e, const char* page)
    {
        // The configured text must first yield an endpoint; the page is then appended to the
        // trimmed configured address itself.
        const auto endpoint = BuildCheck::endpointFor (e.appFolders.prefs.buildCheckUrl.getValue().toString());
        if (endpoint.isEmpty())
            return {};
        return juce::URL (e.appFolders.prefs.buildCheckUrl.getValue().toString().trim()).getChildURL (page);
    }

    // Flips at every skin change: the editor grows, then shrinks back, by 3 pixels.
    bool skinNudge = false;
}

// Same order as the sections array in buildPreferencesPanel, which pairs them by index 0 to 6.
const juce::StringArray ABOUT::sectionNames { "Ui", "Scope", "Vu meters", "Parameters tab", "Audio Engine", "Presets", "Other" };

// The about panel's maximum size is its content height, so it never grows past its rows; the
// "Special thanks to:" row is drawn at half opacity.
ABOUT::ABOUT() : FramePanel ("ABOUT")
{
    setOpaque (true);
    for (auto* b : { &helpButton, &writeButton, &readButton, &databaseButton, &logButton, &resetButton, &updatesButton })
        addAndMakeVisible (b);
    writeButton.onClick = [this] { writeXml(); };
    readButton.onClick = [this] { readXml(); };
    databaseButton.onClick = [this] { chooseDatabasePath(); };
    logButton.onClick = [this] { openLogFile(); };
    helpButton.onClick = [this] { openManual(); };
    resetButton.onClick = [this] { resetPreferences(); };
    updatesButton.onClick = [this] { showUpdateDialog(); };

    for (auto* p : { &aboutPanel, &preferencesPanel })
    {
        p->setLookAndFeel (&skin->look);
        addAndMakeVisible (p);
    }

    aboutProperties = new juce::PropertyPanel ("Text Editors");
    aboutRows = buildAboutProperties();
    aboutProperties->addProperties (aboutRows);
    for (auto* row : aboutRows)
        if (row->getName() == "Special thanks to:")
            row->setAlpha (0.5f);
    aboutPanel.addPanel (-1, aboutProperties, true);
    aboutPanel.setMaximumPanelSize (aboutProperties, aboutProperties->getTotalContentHeight());
}

ABOUT::~ABOUT()
{
    // The timer stops first so that timerCallback cannot run during teardown. The panels drop the
    // skin's look-and-feel before they are destroyed.
    stopTimer();
    glContext.detach();
    aboutPanel.setLookAndFeel (nullptr);
    preferencesPanel.setLookAndFeel (nullptr);
}

void ABOUT::buildPreferencesPanel (DataManager& e)
{
    // Every handler built below reaches the engine through this pointer.
    engine = &e;
    auto& v = e.appFolders.prefs;
    auto& sk = skin->palette;

    // Bound to an empty Value: the slider writes its number straight into the given palette float,
    // so the change lives in the skin until "Save changes to skin".
    auto skinNumber = [] (const char* name, double lo, double hi, double step, float& target)
    {
        return new JovConfigSlider (juce::Value(), name, lo, hi, step, &target);
    };
    // Parameter-page colours also refresh that page and tell the owner through
    // onParamsPageColoursChanged.
    auto paramsColour = [this, &skinNumber] (const char* name, double lo, double hi, double step, float& target)
    {
        auto* row = skinNumber (name, lo, hi, step, target);
        row->onChange = [this] (double)
        {
            if (engine != nullptr)
                engine->refreshParamPage (true, -1, false, true);     // also while another page shows
            onParamsPageColoursChanged();
        };
        return row;
    };

    // Ui
    juce::Array<juce::PropertyComponent*> ui;
    auto* skinRow = new SkinChoiceRow ([this] (const juce::String& name) { selectSkin (name); });
    // Kept so that the reload button can reselect the skin now picked.
    skinChooser = &skinRow->box;
    ui.add (skinRow);
    auto* reload = new JovReloadSkinButton ("Reload skin file");
    reload->engine = engine;
    reload->onReload = [this]
    {
        // With nothing picked, an empty name is passed.
        selectSkin (skinChooser != nullptr && skinChooser->getSelectedId() > 0 ? skinChooser->getText() : juce::String());
    };
    ui.add (reload);
    ui.add (choice (v.fps, "FPS ", { "Ultra Fast", "Fast", "Medium", "Slow", "Very Slow" }, { 1, 2, 3, 4, 5 }));
    const auto repaintAll = [this] { repaintEditor(); };
    const auto layOut = [this] { onLayoutChanged(); };
    ui.add (toggle (v.showFps, "Show FPS", " display average fps at bottom ", repaintAll));
    ui.add (choice (v.layoutType, "Layout type ", { "0) new layout ", "1) legacy layout" }, { 0, 1 }, layOut));
    ui.add (toggle (v.waveformsInterpolation, "Wavforms interpolation ", " (raw samples | antialiasing/cubic interpolating wavforms ",
                    repaintAll));
    ui.add (toggle (v.disableSplash, "Disable splash screen", " (don't show log txt splash screen) "));
    ui.add (toggle (v.useOpenGlUi, "Use openGL", " (use HW Direct2D | openGL) ", [this] { switchRenderer(); }));
    ui.add (toggle (v.lockAspectRatio, "Lock aspect ratio", " if Ui proportions are locked to dft aspect ratio", layOut));
    ui.add (toggle (v.showBubble, "Show tooltips bubbles", " (show tooltip bubbles when mouse hovers an item) "));

    // Scope
    juce::Array<juce::PropertyComponent*> scope;
    scope.add (toggle (v.scopeHideInfos, "Hide infos", " (hide peak, dc ect in scope top right) "));
    scope.add (skinNumber ("Stroke width ", 0.5, 3.0, 0.01, sk.SCOPE.Stroke_Width));
    scope.add (skinNumber ("Sum hue ", 0.0, 360.0, 0.01, sk.SCOPE.Sum_Hue));
    scope.add (skinNumber ("Stroke sat ", 0.0, 1.0, 0.01, sk.SCOPE.Stroke_Sat));
    scope.add (skinNumber ("Stroke lum ", 0.0, 1.0, 0.01, sk.SCOPE.Stroke_Lum));
    scope.add (skinNumber ("Stroke alpha ", 0.0, 1.0, 0.01, sk.SCOPE.Stroke_Alpha));
    scope.add (skinNumber ("Fill sat ", 0.0, 1.0, 0.01, sk.SCOPE.Fill_Sat));
    scope.add (skinNumber ("Fill lum ", 0.0, 1.0, 0.01, sk.SCOPE.Fill_Lum));
    scope.add (skinNumber ("Fill alpha ", 0.0, 1.0, 0.01, sk.SCOPE.Fill_Alpha));
    // engine is already set here, so the save button gets a live pointer.
    scope.add (new JovApplyToSkinButton ("Save changes to skin", engine));

    // Vu meters
    juce::Array<juce::PropertyComponent*> vu;
    vu.add (toggle (v.vuMeters, "Vu meters ", " (If using vu meters) ", [this]
    {
        if (engine != nullptr)
            engine->fireEditor (engine->onViewCommand);     // every child of the editor repaints
    }));
    // Attack and release are both bound to preference Values, and each change repaints the whole
    // editor.
    for (auto [value, name] : { std::pair<juce::Value*, const char*> { &v.vuAttack, "Vu attack " }, { &v.vuRelease, "Vu release " } })
    {
        auto* meter = new JovConfigSlider (*value, name, 0.0, 1.0, 0.01);
        meter->onChange = [this] (double) { repaintEditor(); };
        vu.add (meter);
    }

    // Parameters tab
    juce::Array<juce::PropertyComponent*> params;
    params.add (paramsColour ("Parameters text luminosity ", 0.0, 1.5, 0.01, sk.PE.BASE.Global_Lum_Mult_Text));
    params.add (paramsColour ("Parameters saturation mult", 0.0, 3.0, 0.01, sk.PE.BASE.Global_Sat_Mult));
    params.add (paramsColour ("Osc A hue", 0.0, 360.0, 1.0, sk.PE.OSC.A_Hue));
    params.add (paramsColour ("Osc B hue", 0.0, 360.0, 1.0, sk.PE.OSC.B_Hue));
    params.add (new JovApplyToSkinButton ("Save changes to skin", engine));
    params.add (choice (v.paramsDragMode, "Parameters drag mode ", { "XY", "X", "Y" }, { 0, 1, 2 }, [this]
    {
        if (engine != nullptr)
            Preferences::applyEngineCopies (*engine);
    }));

    // Audio Engine
    juce::Array<juce::PropertyComponent*> audio;
    // The slider spans 430 to 450 Hz, but the engine's copy is clamped again to the Preferences
    // limits: 440.5 passes through as is.
    auto* tuning = new JovConfigSlider (v.tuning, "A tuning ", 430.0, 450.0, 0.01);
    tuning->onChange = [this] (double hz)
    {
        if (engine != nullptr)
            engine->tuningA4 = juce::jlimit (Preferences::minTuning, Preferences::maxTuning, hz);
        repaintEditor();
    };
    audio.add (tuning);
    // The stored value is the sample count, with 0 meaning off; the engine re-reads it through
    // updateDeclick.
    audio.add (choice (v.declic, "De-clic samples ", { "off", "32", "48", "64", "96", "128", "192", "256" },
                       { 0, 32, 48, 64, 96, 128, 192, 256 }, [this]
    {
        if (engine != nullptr)
            engine->updateDeclick();
    }));
    audio.add (choice (v.qualityWt, "WT engine quality ",
                       { "0_VERY LOW: truncated ", "1_LOW : no - linear", "2_MED: Bi-Linear interpolation", "3_HI: Cubic-Lin",
                         "4_VERY HI: Bi-Cubic interpolation" }, { 0, 1, 2, 3, 4 }, [this]
    {
        if (engine != nullptr)
            Preferences::applyEngineCopies (*engine);
    }));
    audio.add (choice (v.qualitySampler, "Sampler engine quality ",
                       { "0_VERY LOW: truncated ", "1_MID : Linear interpolation", "2_HI: Cubic interpolation" }, { 0, 1, 2 }, [this]
    {
        if (engine != nullptr)
            Preferences::applyEngineCopies (*engine);
    }));
    audio.add (toggle (v.samplerNormalize, "Sampler normalize ", " (Normalize .wav samples at load.) "));
    audio.add (toggle (v.samplerStereoReduceVol, "Sampler stereo -6db ", " (Reduce -6db when suming stereo to mono) "));

    // Presets
    juce::Array<juce::PropertyComponent*> presetRows;
    presetRows.add (toggle (v.disableLoadMmpPresets, "Disable presets midi maps", " (don't load midi map stored in presets but a global one) "));
    presetRows.add (toggle (v.disableLoadMasterPresets, "Disable presets master", " (don't load master parameters stored in presets) "));
    presetRows.add (toggle (v.disableLoadBpm, "Disable presets BPM", " (don't load bpm  stored in presets) "));

    // Other
    juce::Array<juce::PropertyComponent*> other;
    other.add (toggle (v.disableSequencer, "Disable sequencer in vst", " (force bypass sequencer if using as vst) ",
                       [this] { applySequencerSwitch(); }));
    other.add (toggle (v.sendMidiOut, "Send Midi out", " (send sequencer notes midi out to daw) "));
    other.add (toggle (v.fadeAtInit, "Fade in at init", " (do fade in when first open) "));
    other.add (toggle (v.checkForUpdates, "Check for updates", " (auto check updates at start-up, shows in splash log) "));

    preferences = new juce::PropertyPanel ("preferences");
    // Sections are added closed, with names taken by the same index.
    const juce::Array<juce::PropertyComponent*>* sections[] { &ui, &scope, &vu, &params, &audio, &presetRows, &other };
    for (int i = 0; i < 7; ++i)
        preferences->addSection (sectionNames[i], *sections[i], false);
    preferencesPanel.addPanel (-1, preferences, true);

    // At build time, OpenGL is attached only when the preference reads 1 and an editor exists.
    if (wantsOpenGl (v.useOpenGlUi))
        if (auto* editor = e.editorLink.editor)
            glContext.attachTo (*editor);
    resized();
}

void ABOUT::repaintEditor()
{
    if (auto* top = getTopLevelComponent())
        top->repaint();
}

// Switching off detaches OpenGL and, where possible, chooses the peer's engine 1. Switching on
// attaches only when nothing is attached yet and an editor exists.
void ABOUT::switchRenderer()
{
    if (engine == nullptr)
        return;
    auto* editor = engine->editorLink.editor;
    if (! wantsOpenGl (engine->appFolders.prefs.useOpenGlUi))
    {
        if (isOpenGlAttached())
            glContext.detach();
        // The window's second rendering engine where its peer offers one (Linux offers only
        // the software renderer).
        if (auto* peer = getPeer(); peer != nullptr && peer->getAvailableRenderingEngines().size() > 1)
            peer->setCurrentRenderingEngine (1);
    }
    else if (! isOpenGlAttached() && editor != nullptr)
    {
        glContext.attachTo (*editor);
    }
    repaintEditor();
}

// Acts only in a plug-in without its own transport. It resets play state when the sequencer is
// disabled or the host is stopped. Otherwise it starts the sequencer through the audio hook when
// one is set, else through SequencerStep.
void ABOUT::applySequencerSwitch()
{
    if (engine == nullptr)
        return;
    auto& e = *engine;
    // The plug-in stops or restarts its sequencer at once; the standalone reads it when it acts.
    if (juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone || e.ownTransport)
        return;
    if ((bool) e.appFolders.prefs.disableSequencer.getValue() || ! e.hostWasPlaying)
        e.sequencer.resetPlayState();
    else if (e.audioHooks.startSequencer)
        e.audioHooks.startSequencer();      // as the host's play start does
    else
        SequencerStep::start (e);
}

void ABOUT::selectSkin (const juce::String& name)
{
    // The selection code calls back into applySkinToPreferences once the skin has been applied.
    if (engine != nullptr)
        SkinSelection::selectSkin (*engine, name, [this] { applySkinToPreferences(); });
}

// The about rows take the new widget colours explicitly. The preferences panel follows the new
// default look through sendLookAndFeelChange.
void ABOUT::applySkinToPreferences()
{
    const auto& w = skin->palette.WIDGETS_LOOK;
    for (auto* row : aboutRows)
    {
        row->setColour (juce::TextPropertyComponent::textColourId, w.Text);
        row->setColour (juce::TextPropertyComponent::backgroundColourId, w.Bg_Darker);
        row->setColour (juce::TextPropertyComponent::outlineColourId, w.Properties_Border);
        row->refresh();
    }
    juce::LookAndFeel::setDefaultLookAndFeel (&skin->look);
    if (preferences != nullptr)
        preferences->sendLookAndFeelChange();

    // The flag alternates, so successive changes go +3 then -3: 800 x 600 becomes 803 x 603, then
    // 800 x 600 again. Each change forces a fresh layout in the new skin.
    skinNudge = ! skinNudge;
    if (engine != nullptr)
        if (auto* editor = engine->editorLink.editor)
        {
            const int d = skinNudge ? 3 : -3;
            editor->setSize (editor->getWidth() + d, editor->getHeight() + d);
        }
    repaint();
}

//==============================================================================
void ABOUT::resized()
{
    // All sizes are fractions of the tab. For 1000 x 800, the about panel is (25, 48, 375, 472)
    // and the preferences panel is (500, 48, 496, 744).
    const int W = getWidth(), H = getHeight();
    backgroundRect = getLocalBounds();
    const int v = (int) ((float) W * 0.055f), h = (int) ((float) H * 0.04f), u = (int) ((float) H * 0.01f);
    const int g = (int) ((float) H * 0.65f), d = (int) ((float) W * 0.4f);
    const int x1 = juce::jmin ((int) ((float) W * 0.025f), d), y1 = juce::jmin (g, (int) ((float) h * 1.5f));
    aboutPanel.setBounds (x1, y1, d - x1, g - y1);
    const int x2 = (int) ((float) W * 0.5f), w2 = juce::jmax (W - 4 - x2, 0), b = (int) ((float) H * 0.99f);
    const int y2 = juce::jmin (b, y1);
    preferencesPanel.setBounds (x2, y2, w2, b - y2);
    // A header size of 0 hides each panel's single header bar.
    if (aboutProperties != nullptr)
        aboutPanel.setPanelHeaderSize (aboutProperties, 0);
    if (preferences != nullptr)
        preferencesPanel.setPanelHeaderSize (preferences, 0);
    // The title area covers the right column from the top to 4 pixels below the preferences panel.
    titleRect = juce::Rectangle<int>::leftTopRightBottom (x2, 4, W - 4, preferencesPanel.getBottom() + 4);

    // Buttons step leftwards from the right edge by 1.05 button widths. At W = 1000 the first
    // starts at x 595 and the last at x 942, each 55 wide.
    const float o = (float) v * 1.05f;
    juce::TextButton* order[] { &updatesButton, &resetButton, &helpButton, &logButton, &databaseButton, &readButton, &writeButton };
    for (int i = 0; i < 7; ++i)
        order[i]->setBounds ((int) ((float) W - (float) (7 - i) * o), u, v, h);
}

void ABOUT::paint (juce::Graphics& g)
{
    g.setColour (skin->palette.BASE_PALETTE.Bg0);
    g.fillRect (backgroundRect);
    // Text scales with the engine's UI scale, and with 1 before the engine is known.
    const float scale = engine != nullptr ? engine->uiScale : 1.0f;
    g.setColour (skin->palette.BASE_PALETTE.Grey3);
    g.setFont (SkinFonts::font (skin->fontName, 18.0f * scale, juce::Font::bold | juce::Font::italic | juce::Font::underlined));
    g.drawText (" Preferences", titleRect.translated (0, 4), juce::Justification::topLeft, true);
    g.setFont (SkinFonts::font (skin->fontName, 18.0f * scale * 0.8f, juce::Font::italic));
    g.drawText ("   VST Plug - In Interface Technology by Steinberg Media Technologies GmbH.",
                juce::Rectangle<int> (4, 4, juce::jmax (getWidth() - 8, 0), juce::jmax (getHeight() - 8, 0)),
                juce::Justification::bottomLeft, true);

    // The static loads the logo once, on the first paint, and every instance then shares it; when
    // the resource is absent, nothing is drawn.
    static const juce::Image logo = []
    {
        if (const auto* r = findEmbeddedResource ("VST_LOGO_small_jpg"))
            return juce::ImageCache::getFromMemory (r->data, r->size);
        return juce::Image();
    }();
    if (logo.isValid())
    {
        g.setOpacity (0x60 / 255.0f);
        g.drawImageAt (logo, 20, getHeight() - 100);
        g.setOpacity (1.0f);
    }
}

void ABOUT::mouseEnter (const juce::MouseEvent&)
{
    // Entering shows this tab's help text and leaving clears it.
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText, "About tab, let set global preferences options.", false);
}

void ABOUT::mouseExit (const juce::MouseEvent&)
{
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText, juce::String(), false);
}

juce::String ABOUT::getBuildVersionText (const juce::String& literal)
{
    return formatBuildText (literal, 9999);
}

//==============================================================================
void ABOUT::writeXml()
{
    if (engine != nullptr)
        engine->writeConfig (true);
}

void ABOUT::readXml()
{
    if (engine != nullptr)
        engine->readConfig (true);
}

void ABOUT::chooseDatabasePath()
{
    // The database folder is asked about in two asynchronous dialogs. SafePointer drops an answer
    // that arrives after the tab is gone, and only answer 1 goes on to the folder chooser.
    if (engine == nullptr)
        return;
    auto* e = engine;
    const auto current = e->appFolders.databaseFolder;
    juce::Component::SafePointer<ABOUT> self (this);
    DialogService::of (*e).askYesNoCancel ("Quorbel Database",
                                           "Current path is: \r\n\r\n" + current.getFullPathName() + "\r\n\r\nChange ? (Need Run as admin)",
                                           false, [self, e, current] (int answer)
    {
        if (answer != 1 || self == nullptr)
            return;
        DialogService::of (*e).chooseFile ("Choose quorbel database path ", current, "*.*",
                                           juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                           [self] (const juce::File& folder)
        {
            if (self != nullptr)
                self->storeDatabasePath (folder);
        });
    });
}

void ABOUT::storeDatabasePath (const juce::File& folder)
{
    // Empty or missing folders are refused. The path is re-read even when the write failed, so the
    // folders reflect what the setting actually holds; an alert then names the settings file.
    if (engine == nullptr || folder.getFullPathName().isEmpty() || ! folder.exists())
        return;
    const bool written = Platform::writeDatabasePathSetting (folder.getFullPathName());
    engine->appFolders.readDatabasePath();
    if (! written)
        DialogService::of (*engine).showOkAlert ("error", "could not write the database path setting, check write permissions of "
                                                              + Platform::getSettingsFile().getFullPathName(),
                                                 {}, this);
}

void ABOUT::openLogFile()
{
    if (engine == nullptr)
        return;
    // The running logger's file is preferred over the configured log path.
    const auto log = engine->logger != nullptr ? engine->logger->getLogFile() : engine->appFolders.logFile;
    if (log.getFullPathName().isNotEmpty() && log.existsAsFile())
        openWithSystem (log);
}

void ABOUT::openManual()
{
    if (engine == nullptr)
        return;
    const auto manual = engine->appFolders.databaseFolder.getChildFile ("HELP").getChildFile ("Quorbel_manual.pdf");
    if (manual.existsAsFile())
        openWithSystem (manual);
}

void ABOUT::resetPreferences()
{
    if (engine == nullptr)
        return;
    engine->resetPreferences();
    repaint();
}

void ABOUT::showUpdateDialog()
{
    // While a check is being polled, further clicks are ignored.
    if (engine == nullptr || updateCheckRunning)
        return;
    auto& e = *engine;
    // The check runs on its own thread (or one already runs); the dialog follows when it has ended.
    if (e.startBuildCheck() || (e.buildCheckThread != nullptr && e.buildCheckThread->isThreadRunning()))
    {
        // The timer polls the check thread every 50 ms and shows the dialog once the thread has
        // ended.
        updateCheckRunning = true;
        startTimer (50);
        return;
    }
    // No address to ask: the check fails as an unreachable one does, and says so.
    {
        const juce::ScopedLock sl (e.buildCheckLock);
        // An empty address is checked under the lock, so the result records the failure as it does
        // for an unreachable address.
        e.buildCheck.checkOnlineVersion ({});
    }
    e.logBuildCheckResult();
    showVersions();
}

void ABOUT::timerCallback()
{
    // The timer is started only by showUpdateDialog after its engine check, so engine is set here.
    auto& e = *engine;
    if (e.buildCheckThread != nullptr && e.buildCheckThread->isThreadRunning())
        return;
    stopTimer();
    updateCheckRunning = false;
    showVersions();
}

void ABOUT::showVersions()
{
    auto& e = *engine;
    const auto check = e.getBuildCheckResult();
    juce::String verdict;
    // On error the verdict stays empty and the error text leads the message instead.
    if (! check.errorFlag)
        verdict = check.newerFound ? "A newer quorbel version is available,\r\nDo you want to download ?" : "Your version is latest one :)";
    const auto text = (check.errorFlag ? check.errorText : juce::String()) + "\r\nYour build:    " + DataManager::getLocalBuildText()
                      + "\r\nOnline build: " + check.buildText + "\r\n\r\n" + verdict;

    DialogRequest r;
    r.kind = DialogKind::question;
    r.title = "Versions:";
    r.message = text;
    r.icon = juce::MessageBoxIconType::QuestionIcon;
    // Result 1 opens the downloads page and is offered only when a newer build exists; 2 opens the
    // change log and 0 closes.
    if (check.newerFound)
        r.buttons.push_back ({ "go to downloads", 1, juce::KeyPress (juce::KeyPress::returnKey) });
    r.buttons.push_back ({ "show change log", 2, {} });
    r.buttons.push_back ({ "close", 0, juce::KeyPress (juce::KeyPress::escapeKey) });
    // The maker's pages live under the check's address; without one there is none to open.
    const auto changeLog = makerPage (e, "quorbel/public/changelog.txt");
    const auto downloads = makerPage (e, "quorbel/public/downloads");
    juce::Component::SafePointer<ABOUT> self (this);
    DialogService::of (e).open (std::move (r), [self, changeLog, downloads] (const DialogReply& reply)
    {
        if (self == nullptr)
            return;
        // When no address is configured, both pages are empty URLs, so nothing opens.
        const auto page = reply.result == 2 ? changeLog : reply.result == 1 ? downloads : juce::URL();
        if (! page.isEmpty())
            self->openWebPage (page);
    });
}
