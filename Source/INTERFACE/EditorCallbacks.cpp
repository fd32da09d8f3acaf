// The editor's side of the engine callbacks and the panels' callbacks.

#include "INTERFACE/PluginEditor.h"
#include "ENGINE/PluginProcessor.h"
#include "ENGINE/Records.h"
#include "INTERFACE/SKIN/Skin.h"
#include "FILES/FolderMenus.h"

// Binds each engine hook the editor listens to and each panel callback it handles. Every engine
// lambda captures this, so the hooks point at this editor until removeEngineCallbacks swaps them
// for empty ones. Most hooks only choose which panel to repaint or refresh. The heavier work is in
// helpLineSink, parameterRefresh, pageRefresh, soundChangeRefresh, refreshMasterParam and
// skinRefresh below.
void Quorbel_AudioProcessorEditor::installEngineCallbacks()
{
    auto& e = *engine;

    e.onHelpText = [this] (const juce::String& text, bool error) { helpLineSink (text, error); };
    e.onWarningText = [this] (juce::String text)
    {
        // The text and its clock reading are kept, and paintWarning draws the kept text over the
        // curve window.
        warningText = text;
        warningShownAt = clock();
        repaintAll (cvEditor);
    };
    e.onParamChanged = [this] (int sound, int id) { parameterRefresh (sound, id); };
    e.onParamGestureBegin = [this] (int sound, int id)
    {
        // Both sound and id are checked against the host parameter table before it is indexed, and
        // empty slots are skipped. An out-of-range pair from the engine does nothing.
        if (id >= 0 && id < HostParams::soundParams && sound >= 0 && sound < HostParams::sounds)
            if (auto* p = processor.hostSoundParams[sound][id])
                p->beginChangeGesture();
    };
    e.onParamGestureEnd = [this] (int sound, int id)
    {
        if (id >= 0 && id < HostParams::soundParams && sound >= 0 && sound < HostParams::sounds)
            if (auto* p = processor.hostSoundParams[sound][id])
                p->endChangeGesture();
    };
    e.onMasterParamChanged = [this] (int index)
    {
        // -1: every stored master value (a program or an undo step replaced them).
        const int first = index == -1 ? 0 : index;
        // An index of -1 spans stored values 0 to storedMasterValues - 1; any other index spans
        // itself, so 3 gives 3..3. The whole loop is skipped when the range starts below 0 or ends
        // at or past masterParams.
        const int last = index == -1 ? quorbel::records::storedMasterValues - 1 : index;
        if (first >= 0 && last < HostParams::masterParams)
            for (int i = first; i <= last; ++i)
                if (auto* p = processor.hostMasterParams[i])
                    p->updateFromEngine();
        // refreshMasterParam acts only on 0 to 4, so a -1 updates the host parameters here but
        // none of the faders.
        refreshMasterParam (index);
    };
    e.onViewCommand = [this]
    {
        // The lock lets this repaint run when the hook fires off the message thread; getChildren
        // returns a copy, so the loop walks a fixed list.
        const juce::MessageManagerLock lock;
        const auto children = getChildren();
        for (auto* c : children)
            repaintAll (*c);
    };
    e.onSoundChanged = [this] { soundChangeRefresh(); };
    e.onCurrentSoundRefreshed = [this] { pageRefresh(); };
    // The grid layer keeps its picture: only its own repaint redraws the new grid.
    e.onGridChanged = [this] { repaintAll (cvEditor.mainWindow.background); };
    e.onProgramApplied = [this]
    {
        // After a program is applied, the master fader, the limiter fader and each sound's fader
        // re-read the engine. Then onSoundChanged is fired, which in this editor reaches
        // soundChangeRefresh.
        rightSide.masterFader.refreshFromEngine();
        rightSide.limiterFader.refreshFromEngine();
        for (int sound = 0; sound < DataManager::numSounds; ++sound)
            topHeader.soundSelector.fadersArea.refreshFader (sound);
        engine->fireEditor (engine->onSoundChanged);
    };
    e.onEffectOrderChanged = [this]
    {
        paramsEditor.fxOrder.reloadFromSound();
        repaintAll (paramsEditor);
    };
    e.onUndoChanged = [this] { repaintAll (undoList); };
    e.onPanelToggle = [this] { undoList.setVisible (! undoList.isVisible()); };
    // Generator changes are drawn only while page 1, where the parameters page is shown, is up.
    e.onGeneratorChanged = [this] { if (engine->pageShown[1]) repaintAll (paramsEditor); };
    e.onCurveComputed = [this] { repaintAll (cvSelector); };
    e.onParamApplied = [this] { repaintAll (paramsEditor); };
    e.onPresetListRefresh = [this] { presetListRequest (false); };
    e.onPresetLoaded = [this]
    {
        // Tells the host the program changed, so it can refresh what it shows for the program.
        processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withProgramChanged (true));
    };
    e.onSkinChanged = [this] { skinRefresh(); };
    e.onCurveToolsCommand = [this] { showVectorizerDialog(); };

    // Curve jobs and engine warnings reach the user through this editor's dialogs.
    e.onCurveJobStarted = [this] (CurveJob& job) { showCurveJobProgress (job); };
    // The engine's own alert is saved so that removeEngineCallbacks can put it back.
    engineAlert = e.showAlert;
    e.showAlert = [this] (const juce::String& title, const juce::String& message, const juce::String& button)
    {
        // Each alert is logged on one line, with newlines turned into spaces. On the message
        // thread the dialog opens at once. From any other thread, or before a message manager
        // exists, it is posted with callAsync, and the SafePointer makes the posted call do
        // nothing if this editor is gone by then.
        engine->logMessage ("#info: " + title + " " + message.replace ("\n", " "));
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        if (mm != nullptr && mm->isThisTheMessageThread())
            dialogs.showMessage (title, message, juce::MessageBoxIconType::WarningIcon, button);
        else
        {
            juce::Component::SafePointer<Quorbel_AudioProcessorEditor> self (this);
            juce::MessageManager::callAsync ([self, title, message, button]
            {
                if (self != nullptr)
                    self->dialogs.showMessage (title, message, juce::MessageBoxIconType::WarningIcon, button);
            });
        }
    };

    // The curve editor page.
    auto help = [this] (const juce::String& text) { engine->fireEditor (engine->onHelpText, text, false); };
    // Help text from these controls goes through the engine's onHelpText and so lands in
    // helpLineSink, always as a non-error line.
    cvEditor.options.fader.onHelpText = help;
    cvEditor.options.durationButtons.onHelpText = help;
    cvEditor.zoomHorizontal.onHelpText = help;
    cvEditor.zoomVertical.onHelpText = help;
    // A change in the tools' layout re-runs the editor's whole layout.
    cvEditor.options.tools.onLayout = [this] { resized(); };

    // Panels.
    overlay.onSoundEnabled = [this] { repaintAll (*this); };
    scope.onLayoutChanged = [this] { resized(); };
    about.onLayoutChanged = [this] { resized(); };
    about.onParamsPageColoursChanged = [this] { repaintAll (paramsEditor); };
    paramsEditor.onChanged = [this] { repaintAll (paramsEditor); };
    // The sample editor shares the engine and the editor's drag tracker. It and the parameters
    // page scroll in the same viewport, jovView.
    paramsEditor.sampleEditor.wire (engine, &dragTracker);
    paramsEditor.viewport = &jovView;
    paramsEditor.sampleEditor.viewport = &jovView;
    paramsEditor.onOpenSampleEditor = [this] (int oscillator) { paramsEditor.openSampleEditor (oscillator); };
    topBar.pgmTools.onLayoutChanged = [this] { resized(); };
    topBar.pgmTools.onHelpLine = [this] (const juce::String& text) { engine->fireEditor (engine->onHelpText, text, false); };
    topBar.pgmTools.onShowPresetList = [this] { presetListRequest (true); };
    topBar.onShowPresetList = [this] { presetListRequest (true); };
    topHeader.soundSelector.onShowPresetList = [this] { presetListRequest (false); };
    topHeader.soundSelector.fadersArea.onFaderChanged = [this] { repaintAll (paramsEditor); };
    leftSide.keyboard.onKeyPressed = [this] (int note)
    {
        // The note is clamped to the MIDI range 0..127 before the square shows it.
        squareTopRight.note = juce::jlimit (0, 127, note);
        repaintAll (squareTopRight);
    };
    bottomSide.contextTools.onShowPresetList = [this] { presetListRequest (false); };
    // The oscillators' file strips open their folder menu: a ".wav" chosen there loads into
    // that oscillator.
    paramsEditor.onOscillatorFileMenu = [this] (int oscillator)
    {
        auto& eng = *engine;
        // The oscillator is clamped to 0 or 1 and the current sound to a valid slot. A generator
        // of kind 2 opens the wavetables folder; any other kind opens the WAV folder. Both are
        // filtered to "*.wav".
        const int g = juce::jlimit (0, 1, oscillator);
        const bool wavetable = eng.sounds[juce::jlimit (0, DataManager::numSounds - 1, eng.currentSound)].generators[g].generatorKind == 2;
        foldermenu::show (eng, wavetable ? eng.appFolders.wavetablesFolder : eng.appFolders.wavFolder, g, "*.wav");
    };
    leftSide.midiMonitor.onShowMidiMap = [this] (bool show)
    {
        // The MIDI map panel follows the monitor's toggle.
        midiMenu.setVisible (show);
        repaintAll (midiMenu);
    };
}

// Replaces every hook set in installEngineCallbacks with an empty lambda of the same signature, so
// an engine call after this reaches no editor code. showAlert goes back to the saved engine alert
// only when one was saved.
void Quorbel_AudioProcessorEditor::removeEngineCallbacks()
{
    auto& e = *engine;
    e.onHelpText = [] (const juce::String&, bool) {};
    e.onWarningText = [] (juce::String) {};
    e.onParamChanged = [] (int, int) {};
    e.onParamGestureBegin = [] (int, int) {};
    e.onParamGestureEnd = [] (int, int) {};
    e.onMasterParamChanged = [] (int) {};
    // The fifteen no-argument hooks share one type, so a single loop over their addresses clears
    // them.
    for (auto* callback : { &e.onViewCommand, &e.onSoundChanged, &e.onCurrentSoundRefreshed, &e.onGridChanged,
                            &e.onProgramApplied, &e.onEffectOrderChanged, &e.onUndoChanged, &e.onPanelToggle,
                            &e.onGeneratorChanged, &e.onCurveComputed, &e.onParamApplied, &e.onPresetListRefresh,
                            &e.onPresetLoaded, &e.onSkinChanged, &e.onCurveToolsCommand })
        *callback = [] {};
    e.onCurveJobStarted = [] (CurveJob&) {};
    if (engineAlert)
        e.showAlert = engineAlert;
}

void Quorbel_AudioProcessorEditor::showCurveJobProgress (CurveJob& job)
{
    // A job whose window is marked hidden runs with no progress window.
    if (job.window.hidden)
        return;
    // The window follows the job from a watcher: its cancel button (or this editor
    // closing) asks the job to stop; the window closes when the job has ended.
    CurveJob* watched = &job;
    // The watcher polls every 20 ms and copies the job's progress and status into the window. A
    // stop request cancels the job and ends the loop at once; otherwise the loop ends when the job
    // stops running. The job is held by a raw pointer, so it must outlive the loop. The completion
    // callback does nothing.
    dialogs.runWithProgress (job.window.title, job.window.width, job.window.height, job.centreOn, [watched] (ProgressJob& window)
    {
        while (watched->isRunning())
        {
            window.setProgress (watched->getProgress());
            window.setStatus (watched->getStatus());
            if (window.shouldStop())
            {
                watched->cancel();
                break;
            }
            juce::Thread::sleep (20);
        }
    }, [] (bool) {});
}

//==============================================================================
void Quorbel_AudioProcessorEditor::helpLineSink (const juce::String& text, bool error)
{
    // The console shows the text with its error flag; the hover bubble gets the same text without
    // the flag.
    bottomSide.console.setHelpText (text, error);
    repaintAll (bottomSide.console);
    bubble.text = text;
}

void Quorbel_AudioProcessorEditor::parameterRefresh (int sound, int id)
{
    // The lock lets the host update and the repaints below run when the engine calls from another
    // thread.
    const juce::MessageManagerLock lock;
    // -2 (a sound) and -3 (a program) push every sound: a sound is loaded, recalled or
    // pasted into any slot, and only values that changed are sent.
    if (id == -2 || id == -3)
        processor.updateHostParams (-1, -1);
    else
        processor.updateHostParams (sound, id);

    // Whole-sound and whole-program changes refresh every fader and both panels, then stop; the
    // per-id cases below don't apply to them.
    if (id == -2 || id == -3)
    {
        topHeader.soundSelector.fadersArea.refreshFaders();
        repaintAll (topHeader.soundSelector);
        repaintAll (paramsEditor);
        return;
    }
    // Any other id outside 0..numSoundParams - 1 has already reached the host and changes nothing
    // on screen.
    if (id < 0 || id >= DataManager::numSoundParams)
        return;

    // Id 0 repaints the curve editor only while page 0 is shown. Id 2 refreshes that sound's
    // fader, and both 2 and 53 repaint the sound selector.
    if (id == 0 && engine->pageShown[0])
        repaintAll (cvEditor);
    if (id == 2)
        topHeader.soundSelector.fadersArea.refreshFader (sound);
    if (id == 53)
        paramsEditor.recolourSoundName();
    if (id == 2 || id == 53)
        repaintAll (topHeader.soundSelector);
    // A module's on switch or a group's header: the effect order strip shows them.
    const auto& d = engine->soundParams[id];
    // The id's descriptor decides whether the effect order strip is reloaded. The page is
    // repainted for every id in range.
    if (d.groupKind == 34 || d.groupHeader != 0)
        paramsEditor.fxOrder.reloadFromSound();
    repaintAll (paramsEditor);
}

void Quorbel_AudioProcessorEditor::pageRefresh()
{
    // Layout runs first because layoutSplit and the curve editor's bars depend on the page shown.
    // After that, visibility follows the page flags: 0 is the curve editor, 1 the viewport and
    // parameters page, and 3 the sequencer, while the about panel follows pageFlag. Only the shown
    // pages want keyboard focus.
    resized();
    repaintAll (topHeader.tabSelector);

    const auto& shown = engine->pageShown;
    cvEditor.setVisible (shown[0]);
    cvEditor.setWantsKeyboardFocus (shown[0]);
    jovView.setVisible (shown[1]);
    paramsEditor.setVisible (shown[1]);
    paramsEditor.setWantsKeyboardFocus (shown[1]);
    if (shown[1])
        paramsEditor.refreshSoundName (false);
    about.setVisible (engine->pageFlag);
    // The first about row, when it is a text property, is rewritten with the build name on every
    // page refresh.
    if (auto* product = dynamic_cast<juce::TextPropertyComponent*> (about.aboutRows[0]))
    {
        product->setText (DataManager::getBuildName());
        product->refresh();
    }
    sequencerPage.setVisible (shown[3]);
    repaintAll (bottomSide.contextTools);

    // An open preset list closes on any page refresh.
    if (listPresets.shown)
        listPresets.close();
    // Page 3 takes priority over page 1 for the engine work that follows.
    if (shown[3])
        engine->sequencer.selectSoundView (engine->currentSound);
    else if (shown[1])
    {
        engine->sequencer.collectAutomationTargets (engine->currentSound);
        paramsEditor.fxOrder.reloadFromSound();
    }
}

void Quorbel_AudioProcessorEditor::soundChangeRefresh()
{
    // Only the first shown page of 1, 0 and 3, checked in that order, gets its refresh. On page 0
    // only the engine's curveChanged flag is raised. The curve selector is repainted in every
    // case.
    if (engine->pageShown[1])
    {
        paramsEditor.refreshSoundName (false);
        engine->sequencer.collectAutomationTargets (engine->currentSound);
        paramsEditor.fxOrder.reloadFromSound();
        // The sample editor showed another sound's sampler: hidden (the sound change has
        // already rebuilt the page), and the page scrolls on drags again.
        if (paramsEditor.sampleEditor.isVisible() && engine->currentSound != paramsEditor.shownSound)
        {
            paramsEditor.sampleEditor.setVisible (false);
            paramsEditor.sampleEditor.onClosed();
        }
        repaintAll (paramsEditor);
    }
    else if (engine->pageShown[0])
        engine->curveChanged = true;
    else if (engine->pageShown[3])
    {
        engine->sequencer.selectSoundView (engine->currentSound);
        engine->sequencer.redraw = 1;
    }
    repaintAll (cvSelector);
}

void Quorbel_AudioProcessorEditor::refreshMasterParam (int index)
{
    // Index 0 is the master fader; 1 to 4 are the limiter's fader and parameter strip. Any other
    // index, -1 included, changes nothing here.
    if (index == 0)
        rightSide.masterFader.refreshFromEngine();
    else if (index >= 1 && index <= 4)
    {
        rightSide.limiterFader.refreshFromEngine();
        repaintAll (rightSide.limiterParams);
    }
}

void Quorbel_AudioProcessorEditor::skinRefresh()
{
    // Every part that keeps colours from the skin is refreshed before the look-and-feel change
    // goes out, so the final repaint draws them with the new skin.
    engine->sequencer.skinChanged = 1;
    // The volume faders' look keeps its own copy of the fader colours.
    topHeader.soundSelector.fadersArea.look.applySkinColours();
    skin->refreshParamSaturations();
    paramsEditor.refreshSoundName (true);
    // The page's cells and the effect order strip keep colours worked out from the skin.
    if (engine->pageShown[1])
        engine->refreshParamPage (-1);
    else
        engine->paramPage.pageReady = false;     // rebuilt when the page next paints
    paramsEditor.fxOrder.refreshAll();
    // The default look is set before sendLookAndFeelChange, so children that use the default see
    // the new look when they are notified.
    juce::LookAndFeel::setDefaultLookAndFeel (&skin->look);
    sendLookAndFeelChange();
    repaintAll (*this);
}

void Quorbel_AudioProcessorEditor::presetListRequest (bool programMode)
{
    // Opens the list in the mode asked for; an open (or closing) list is listed again in it
    // and stays open.
    listPresets.programMode = programMode;
    listPresets.open();
}
