#include "INTERFACE/PluginEditor.h"
#include "ENGINE/PluginProcessor.h"
#include "ENGINE/SoundOperations.h"

namespace
{
    bool isStandalone()
    {
        return juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone;
    }

    // The window size saved by the full-screen toggle, one for the process.
    juce::Rectangle<int> savedWindowSize { 0, 0, 1280, 853 };
}

juce::AudioProcessorEditor* createQuorbelEditor (Quorbel_AudioProcessor& processor)
{
    return new Quorbel_AudioProcessorEditor (processor);
}

Quorbel_AudioProcessorEditor::Quorbel_AudioProcessorEditor (Quorbel_AudioProcessor& p)
    : juce::AudioProcessorEditor (&p),
      skin (&TSKIN::instance()),
      dialogs (this, &skin->look),
      processor (p),
      bubble (*skin)
{
    // 1. Members are built; the refresh follows the display's vertical blank.
    jovView.setOpaque (true);
    cvSelector.setOpaque (true);
    cvSelector.setPaintingIsUnclipped (true);
    vblank = std::make_unique<juce::VBlankAttachment> (this, [this] { onVBlank(); });

    // 3, 4. The engine knows its editor from here on.
    setOpaque (true);
    setWantsKeyboardFocus (true);
    engine = &processor.getEngine();
    engine->editorOpen = true;
    engine->editorLink.editor = this;
    engine->editorLink.flashCounter = -1;     // loads made while no editor showed do not flash a new one
    engine->dialogs = &dialogs;

    // 5. Pointers for every panel that talks to the engine.
    distributePointers();

    // 6. Framework widgets without a look of their own take the skin's.
    juce::LookAndFeel::setDefaultLookAndFeel (&skin->look);

    // 7 .. 14. Children, bottom to top.
    addAndMakeVisible (scope);
    topHeader.setName ("top_header");
    addAndMakeVisible (bottomSide);
    paramsEditor.setName ("params_editor");
    jovView.skin = skin;
    jovView.setViewedComponent (&paramsEditor, false);
    addAndMakeVisible (jovView);
    for (auto* c : std::initializer_list<juce::Component*> { &cvEditor, &topHeader, &topBar, &squareTopLeft, &refArea,
                                                            &squareTopRight, &leftSide, &rightSide, &cvSelector })
        addAndMakeVisible (c);
    for (auto* c : std::initializer_list<juce::Component*> { &about, &sequencerPage, &overlay, &listPresets, &midiMenu, &undoList })
        addChildComponent (c);
    // The splash (the start-up log replay) stays hidden on top until the refresh shows it.
    addChildComponent (splash);

    // 15. The engine's and the panels' callbacks.
    installEngineCallbacks();
    topHeader.soundSelector.fadersArea.refreshFaders();     // the volumes an earlier editor left

    // 16. Children are opaque and clipped, but for the ones drawn over others.
    for (auto* c : getChildren())
    {
        c->setOpaque (true);
        c->setPaintingIsUnclipped (false);
    }
    listPresets.setOpaque (false);
    undoList.setOpaque (false);
    splash.setOpaque (false);
    overlay.setOpaque (true);

    // 17. Every mouse event of every panel reaches the editor too.
    addMouseListener (this, true);

    // 18. Size limits, then the stored size (read first: the standalone's layout stores
    // every size it sees, the constrained one included).
    auto& prefs = engine->appFolders.prefs;
    const int width = juce::jmax (1, (int) (double) prefs.lastSizeX.getValue());
    const int height = juce::jmax (1, (int) (double) prefs.lastSizeY.getValue());
    setResizable (true, true);
    setResizeLimits (1080, 720, 3840, 2160);
    if (auto* sizeLimits = getConstrainer())
        sizeLimits->checkComponentBounds (this);
    setSize (width, height);

    // 19. Full screen (standalone only).
    rightSide.masterTools.onFullscreen = [this] (const juce::MouseEvent&)
    {
        auto* window = getTopLevelComponent();
        if (! isStandalone() || window == nullptr || window == this)
            return;
        windowExpanded = ! windowExpanded;
        const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (mouse);
        if (display == nullptr)
            display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        if (display == nullptr)
            return;
        const auto area = display->userArea;
        if (windowExpanded)
        {
            savedWindowSize = { 0, 0, getWidth(), getHeight() };
            const float w = (float) area.getWidth(), h = (float) area.getHeight();
            const float h2 = h - (float) ((window->getHeight() - getHeight()) - 6);
            const float newWidth = (1.5f / (w / h)) * (h2 / h) * w;
            window->setSize ((int) newWidth, (int) h2);
            window->setTopLeftPosition (area.getX() + (int) ((w - newWidth) / 2.0f), area.getY());
        }
        else
        {
            window->setSize (savedWindowSize.getWidth(), savedWindowSize.getHeight());
            window->setCentrePosition (area.getCentre());
        }
    };

    // 20. The curve editor's grid choices as the last editor or the preferences file left them.
    engine->gridSettings.setXDivision ((int) prefs.gridXChoice.getValue(), false);
    engine->gridSettings.setYDivision ((int) prefs.gridYChoice.getValue());

    // 21. The selection's two change callbacks do nothing; the current curve's time grid
    // follows the grid choices.
    engine->curveEditing.selection.onCleared = [] {};
    engine->curveEditing.selection.onSelected = [] {};
    if (engine->gridSettingsChanged)
        engine->gridSettingsChanged();

    // 22. The first editor of this processor tells the host which program is current.
    if (engine->editorLink.creationCount == 0)
    {
        engine->programList.scanFolder (engine->appFolders.pgmFolder);
        engine->fireEditor (engine->onPresetLoaded);
    }

    // 23, 24.
    splashPending = true;     // up in every editor until a click on it clears splashMode
    ++engine->editorLink.creationCount;
    soundops::refreshCurrentSound (*engine);
    engine->logMessage ("_End of Editor create");
}

Quorbel_AudioProcessorEditor::~Quorbel_AudioProcessorEditor()
{
    vblank.reset();

    // The engine forgets this editor: no callback, dialog or pointer is left behind that a
    // later engine call would follow into a destroyed editor.
    engine->editorOpen = false;
    removeEngineCallbacks();
    engine->dialogs = nullptr;
    engine->editorLink.editor = nullptr;
    engine->editorLink.dragTracker = nullptr;
    // Open dialogs, menus and choosers close with the editor; the engine's questions are
    // answered as dismissed while the pages they may touch still exist.
    dialogs.closeAll();

    // The size the user left goes to the engine's stored size, which the preferences file keeps.
    auto& prefs = engine->appFolders.prefs;
    prefs.lastSizeX = storedWidth;
    prefs.lastSizeY = storedHeight;
    engine->lastWidth = storedWidth;
    engine->lastHeight = storedHeight;
    prefs.gridXChoice = (int) engine->gridSettings.xIndex;
    prefs.gridYChoice = (int) engine->gridSettings.yIndex;

    removeMouseListener (this);
    jovView.setViewedComponent (nullptr, false);
}

void Quorbel_AudioProcessorEditor::distributePointers()
{
    engine->editorLink.dragTracker = &dragTracker;

    for (auto* panel : std::initializer_list<FramePanel*> {
             &cvSelector, &scope, &topBar, &topBar.pgmTools, &cvEditor, &topHeader, &topHeader.tabSelector,
             &topHeader.soundSelector, &leftSide, &leftSide.keyboard, &leftSide.midiMonitor, &rightSide,
             &rightSide.masterFader, &rightSide.limiterFader, &rightSide.limiterParams, &rightSide.masterTools,
             &bottomSide, &bottomSide.console, &bottomSide.contextTools, &paramsEditor, &listPresets, &squareTopLeft,
             &squareTopRight, &about, &splash, &sequencerPage, &refArea, &midiMenu, &overlay, &undoList,
             &topHeader.soundSelector.fadersArea, &paramsEditor.fxOrder })
        panel->engine = engine;
    cvEditor.wire (engine, &dragTracker);
    cvSelector.labelHost = &paramsEditor;
    scope.wire (engine, &dragTracker, &cvEditor.zoomHorizontal);

    about.buildPreferencesPanel (*engine);
    paramsEditor.fxOrder.viewport = &jovView;
}
