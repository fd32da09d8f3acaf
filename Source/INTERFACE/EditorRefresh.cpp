// The refresh cycle: on every display frame the editor catches up with the engine's marks
// (ENGINE/EditorLink.h lists them) and repaints exactly what they mark.

#include "INTERFACE/PluginEditor.h"
#include "ENGINE/PluginProcessor.h"
#include "FILES/EmbeddedResources.h"
#include "ENGINE/PAGE/PageShared.h"

namespace
{
    bool valueOn (const juce::Value& v) { return (bool) v.getValue(); }

    // Reads and clears a plain mark.
    template <typename Flag> bool take (Flag& mark)
    {
        if (! mark)
            return false;
        mark = {};
        return true;
    }
}

void Quorbel_AudioProcessorEditor::onVBlank()
{
    const int64_t now = clock();
    if (now - lastRefreshMs < 8)       // at most 125 refreshes a second
        return;
    lastRefreshMs = now;
    ++frameCounter;

    // A host call holding the instance lock may be rewriting what the refresh reads: this frame
    // is skipped, and the marks wait for the next.
    const InstanceLock::TryScope own (engine->instanceLock);
    if (! own)
        return;
    const int divider = juce::jmax (1, (int) engine->appFolders.prefs.fps.getValue());
    if (frameCounter % (uint32_t) divider == 0)
        refresh();
}

void Quorbel_AudioProcessorEditor::refresh()
{
    auto& e = *engine;
    auto& prefs = e.appFolders.prefs;
    const auto& shown = e.pageShown;

    // 1. A stored editor size from the preferences file.
    if (take (e.configReloaded))
        setSize (juce::jmax (1, (int) (double) prefs.lastSizeX.getValue()), juce::jmax (1, (int) (double) prefs.lastSizeY.getValue()));

    // 2. The help bubble.
    if (valueOn (prefs.showBubble))
        bubble.showIfIdle (clock());

    // 3. The splash: shown once the first editor is on screen; while it is up nothing else refreshes.
    if (splashPending && isShowing())
    {
        splashPending = false;
        if (e.splashMode != 0)
        {
            splash.setVisible (true);
            splash.toFront (false);
            splash.start();
        }
    }
    if (splash.isVisible() && e.splashMode != 0)
        return;

    // 4. The sound-off overlay follows the current sound.
    refreshOverlay();

    // 5. The load flash advances in paintOverChildren.
    if (e.editorLink.flashCounter.load() >= 0)
        repaintAll (*this);

    // 6. A template kick the preferences ask for later (the processor takes start-up's own request).
    if (take (e.curveEditing.workspace.initSoundRequest))
        loadSnpTemplate (e, "init_kick.snp");

    // 7. Sound data or selection changed.
    if (take (e.paramsChanged))
    {
        repaintAll (topHeader.soundSelector);
        if (shown[1] || shown[2])
            repaintAll (paramsEditor);
    }

    // 9 .. 12.
    if (take (e.soundApplied))
    {
        topHeader.soundSelector.fadersArea.refreshFaders();
        paramsEditor.fxOrder.reloadFromSound();
        repaintAll (topHeader.soundSelector);
    }
    if (take (e.master.masterDirty))
    {
        // The faders read the engine's values before the repaint, without applying them (no
        // peak hold restart, no next refresh called for): a host's state restore applies its
        // master values with no callback and marks only the last as the host's change, so
        // the other fader would go on showing its old value.
        for (MasterValueFader* fader : { (MasterValueFader*) &rightSide.masterFader, (MasterValueFader*) &rightSide.limiterFader })
        {
            fader->readBack();
            fader->updateCursor();
        }
        repaintAll (rightSide);
    }
    if (take (e.presetLoaded))
    {
        repaintAll (topBar);
        repaintAll (topBar.pgmTools);
    }
    if (e.lastMidiMessageNew.load (std::memory_order_relaxed) && e.lastMidiMessageNew.exchange (false))
        repaintAll (leftSide.midiMonitor);
    if (valueOn (prefs.keyCurrent))
        leftSide.keyboard.updateCurrentKey();
    if (take (e.cpuLoad.loadChanged))
        repaintAll (rightSide.masterTools);

    // 15. The transport square shows the play position.
    if (valueOn (prefs.transport))
        repaintAll (squareTopLeft);

    // 16, 17. Host automation.
    if (e.hostNotify.hostChangedParam)
        for (int s = 0; s < DataManager::numSounds; ++s)
            if (auto* volume = processor.hostSoundParams[s][2]; volume != nullptr && take (volume->hostTouched))
            {
                topHeader.soundSelector.fadersArea.refreshFader (s);
                repaintAll (topHeader.soundSelector);
            }
    if (take (e.hostNotify.hostChangedMasterParam))
        switch (e.hostNotify.lastHostMasterIndex)
        {
            case 0:  rightSide.masterFader.refreshFromEngine(); break;
            case 2:  rightSide.limiterFader.refreshFromEngine(); break;
            case 1:
            case 3:
            case 4:  repaintAll (rightSide.limiterParams); break;
            default: break;
        }

    // 13. The scope's curve lock changed; the scope's curve-locked view, auto scale and the
    // strip around the play cursor.
    if (EditorLink::take (e.editorLink.scopeLockChanged))
        repaintAll (scope);
    scope.refreshFrame();

    // 14. Meters: the master pair, the limiter's reduction, the sounds' meters and MIDI lights.
    refreshMeters();

    // A warning over the curve window goes after a while.
    if (warningText.isNotEmpty() && clock() - warningShownAt >= warningShowMs)
    {
        warningText.clear();
        repaintAll (cvEditor);
    }

    // 18. Curve editor.
    if (shown[0])
    {
        const int sound = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
        // The scope's curve link changed: the fader shows it.
        if (take (e.curvePage.faderDirty))
            repaintAll (cvEditor.options.fader);
        // A sound applied where the shown curve could not follow: it is shown as loaded,
        // not passed on to poly followers, which were loaded with curves of their own (the
        // load itself asked for the tables built from its curves).
        if (EditorLink::take (e.editorLink.shownCurveReloadRequest))
            e.reloadShownCurve (false);
        if (EditorLink::take (e.editorLink.timeGridDirty) && e.currentCurvePtr != nullptr)
        {
            e.currentCurvePtr->rebuildTimeGrid (true, true);
            e.curveChanged = true;
        }
        const bool curve = take (e.curveChanged);
        if (curve)
            cvEditor.curveViewChanged();
        const bool display = take (e.editorLink.paramDisplayDirty[sound]);
        if (display && e.currentCurve == 0 && cvEditor.options.minMax.isVisible())
        {
            cvEditor.options.minMax.updatePitchRange();
            repaintAll (cvEditor.options.minMax);
        }
        // The curve-display mark: a loop-marker drag, a curve selector drag's label, a curve
        // loaded into the workspace.
        const bool shownCurve = take (e.curveEditing.dirtyFlags[0]);
        if (curve | shownCurve | EditorLink::take (e.editorLink.editorRefreshRequest) | display)
            repaintAll (cvEditor);
        // The time cursor follows the playing note (only its strip is repainted), the bins
        // over curves 6 and 7 their rebuilt values.
        cvEditor.mainWindow.overlay.refreshFrame();
    }

    // 19. Parameters page: each host change of the current sound rebuilds its entry; then the
    // page's own refresh (entries asked for off the message thread, a sound change, previews),
    // and the parts that move while a note plays, cell by cell (refreshParamsLive).
    if (shown[1])
    {
        // While the sample editor covers the page the refresh ends here: the page draws only
        // its header, its marks wait untaken (a level strip stays unrequested) until the editor
        // closes, and only the editor's play cursor moves (the strips it leaves and enters).
        if (paramsEditor.sampleEditor.isVisible())
        {
            for (const auto& strip : paramsEditor.refreshSampleCursor())
                requestRepaint (paramsEditor.sampleEditor.view, strip);
            return;
        }
        const int sound = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
        bool changed = false;
        if (take (e.hostNotify.hostChangedParam))
            for (int id = 0; id < HostParams::soundParams; ++id)
                if (auto* p = processor.hostSoundParams[sound][id]; p != nullptr && take (p->hostTouched))
                {
                    e.refreshParamPage (id);
                    changed = true;
                }
        changed |= e.runPageRefresh();
        // A note or a new layout: the pitch read-out follows the played note.
        if (EditorLink::take (e.editorLink.pitchReadoutDirty[sound]))
            requestRepaint (paramsEditor, paramsEditor.pitchReadoutArea());
        changed |= EditorLink::take (e.editorLink.spectralDisplayDirty);
        // While a target is being picked the marked cells blink with the banner; MIDI learn
        // repaints the whole editor too.
        const bool picking = learnBannerText().isNotEmpty();
        if (picking && frameCounter % 20u == 0)
            changed = true;
        if (picking || learnBannerShown || e.midiLearnMode)
            repaintAll (*this);
        learnBannerShown = picking;
        refreshParamsLive (sound);
        if (changed)
            repaintAll (paramsEditor);
    }

    // 20. Sequencer: whole page on a redraw, its moving parts every second refresh. The toggle
    // is this editor's: one for the process, flipped by every open editor's refresh, would
    // leave a second instance's editor always on the off beat, its cursors never moving.
    sequencerCursorToggle = ! sequencerCursorToggle;
    if (shown[3])
    {
        if (take (e.sequencer.redraw))
            repaintAll (sequencerPage);
        if (sequencerCursorToggle && take (e.sequencer.stepChanged))
            for (const auto& part : sequencerPage.movingParts())
                requestRepaint (sequencerPage, part);
    }

    // 21. FPS read-out.
    if (valueOn (prefs.showFps))
        requestRepaint (*this, fpsRect);
}

void Quorbel_AudioProcessorEditor::refreshOverlay()
{
    auto& e = *engine;
    const int sound = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    if (e.sounds[sound].soundOn || e.currentSection > 2)
    {
        if (overlay.isVisible())
        {
            overlay.setVisible (false);
            repaintAll (topHeader.soundSelector);
        }
        return;
    }

    if (overlay.isVisible() || overlay.getBounds().isEmpty())
        return;

    // A blurred picture of what the overlay covers.
    auto area = overlay.getBounds().getIntersection (getLocalBounds());
    auto picture = createComponentSnapshot (area, true, 1.0f);
    juce::ImageConvolutionKernel kernel (5);
    kernel.createGaussianBlur (32.0f);
    kernel.applyToImage (picture, picture, picture.getBounds());
    overlay.backgroundImage = picture;
    overlay.setVisible (true);
    repaintAll (topHeader.soundSelector);
}

void Quorbel_AudioProcessorEditor::refreshMeters()
{
    auto& e = *engine;
    if (! valueOn (e.appFolders.prefs.vuMeters))
        return;
    // The master pair and the limiter's reduction move at every refresh, shown or not: a
    // master section shown again starts from where the levels are. Only what is shown is
    // repainted.
    const bool masterShown = rightSide.isVisible();
    auto& fader = rightSide.masterFader;
    fader.refreshMeters();
    if (masterShown)
        requestRepaint (fader, fader.leftStrip.getUnion (fader.rightStrip));
    if (e.limiterLeft.enabled)
    {
        auto& limiter = rightSide.limiterFader;
        limiter.refreshReduction();
        if (masterShown)
            requestRepaint (limiter, limiter.reductionStrip);
    }
    auto& selector = topHeader.soundSelector;
    for (int s = 0; s < DataManager::numSounds; ++s)
        if (e.sounds[s].soundOn)
        {
            requestRepaint (selector, selector.faderStrips[s]);
            requestRepaint (selector, selector.midiLights[s]);
        }
}

void Quorbel_AudioProcessorEditor::refreshParamsLive (int s)
{
    auto& e = *engine;
    auto& page = paramsEditor;
    const float* values = e.soundParamValues[s];
    const auto& t = e.soundParams;
    const int defined = juce::jmin (t.definedParamCount, ParamPageState::numIds);
    const auto repaintArea = [this, &page] (juce::Rectangle<int> r)
    {
        if (! r.isEmpty())
            requestRepaint (page, r);
    };
    const auto cell = [&page] (int id) { return page.cellPixels (id); };
    // A parameter of an envelope's group (kinds 20, 21, 27, 22) also redraws that envelope.
    const auto repaintEnvelopeOf = [&] (int id)
    {
        const int display = EnvelopePreviews::cellOfGroupKind (t[id].groupKind);
        if (display < 0)
            return;
        const auto r = cell (display);
        repaintArea ({ r.getX() - 1, r.getY() - 1, r.getWidth() + 2, r.getHeight() + 2 });
    };

    // The matrix's targets: their modulation bars move with the sources.
    for (int id = 0; id < defined; ++id)
        if (e.matrixTargetFlags[s][id] != 0 && t[id].automatable)
        {
            repaintArea (cell (id));
            repaintEnvelopeOf (id);
        }

    // The LFOs' traces and output bars.
    for (int k = 0; k < 4; ++k)
    {
        const auto& lfo = e.sounds[s].render.lfos[k];
        if (lfo.on && lfo.unfolded)
            for (int id : { 450 + 20 * k + 4, 450 + 20 * k + 19 })
                repaintArea (cell (id).expanded (2));
    }

    // The filter's response, when the audio thread moved its cutoff (the paint takes the mark).
    if (PageShared::isOn (values, 60) && PageShared::isOn (values, 61)
        && e.sounds[s].filterUnit.responseChanged.load (std::memory_order_relaxed))
        repaintArea (cell (62).expanded (2));

    // The peak cell, and the reduction meters of the compressor, the limiter and the MIDI
    // sidechain while they are on.
    if (valueOn (e.appFolders.prefs.vuMeters))
    {
        const auto& roles = t.roleIds;
        repaintArea (cell (roles[ParamRole::maxPeakReset]));
        const std::pair<int, int> meters[] = { { 11, roles[ParamRole::compGainReduction] },
                                               { 16, roles[ParamRole::limiterGainReduction] },
                                               { 18, roles[ParamRole::midiVuGainReduction] } };
        for (const auto& [module, id] : meters)
            if (page.isModuleOn (module))
                repaintArea (cell (id));
    }

    // The matrix rows in use: their depth bars over their targets.
    const auto& matrix = e.soundMatrices[s];
    if (matrix.matrixDeployed != 0 && matrix.matrixOn != 0)
        for (const auto& row : matrix.rows)
            if (row.active != 0 && row.target > 0 && row.target < defined)
                repaintArea (cell (row.target));

    // The cells the automation lanes wrote: rebuilt and repainted with the lane's mark.
    auto& slot = e.sequencer.slots[s];
    if (slot.sequencerOn != 0)
        for (int k = 0; k < seq::numAutomationLanes; ++k)
        {
            auto& lane = slot.lanes[k];
            if (lane.changed.exchange (0) == 0)
                continue;
            const int target = lane.targetId;
            if (lane.enabled != 0 && target > 0 && target < defined)
            {
                e.refreshParamCell (target);
                repaintArea (page.automationCells[k].getUnion (cell (target)));
                repaintEnvelopeOf (target);
            }
        }
}
