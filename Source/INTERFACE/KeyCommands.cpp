// The editor's key commands: copy and paste by page, undo, curve point commands, program
// stepping, the sound reset, mute, sequencer patterns, the standalone transport, and the
// Alt snap of the curve editor.

#include "INTERFACE/PluginEditor.h"
#include "INTERFACE/FrameHelpers.h"
#include "ENGINE/PluginProcessor.h"
#include "ENGINE/SoundOperations.h"
#include <mutex>

namespace
{
    // Alt switched the snap on (kept for the process, as the snap outlives an editor).
    bool altSetSnap = false;

    const juce::KeyPress keyTable[] {
        { juce::KeyPress::numberPad0, 0, 0 }, { juce::KeyPress::numberPad1, 0, 0 }, { juce::KeyPress::numberPad2, 0, 0 },
        { juce::KeyPress::numberPad3, 0, 0 }, { juce::KeyPress::numberPad4, 0, 0 }, { juce::KeyPress::numberPad5, 0, 0 },
        { juce::KeyPress::numberPad6, 0, 0 }, { juce::KeyPress::numberPad7, 0, 0 },
    };

    bool is (const juce::KeyPress& key, int code, juce::ModifierKeys mods = {})
    {
        return key == juce::KeyPress (code, mods, 0);
    }
    bool isCtrl (const juce::KeyPress& key, char letter)
    {
        return key.getModifiers() == juce::ModifierKeys (juce::ModifierKeys::commandModifier)
               && juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode()) == (juce::juce_wchar) letter;
    }
    bool isPlain (const juce::KeyPress& key, juce::juce_wchar character)
    {
        return key.getModifiers().withoutMouseButtons() == juce::ModifierKeys()
               && (key.getTextCharacter() == character || key.getKeyCode() == (int) character);
    }

    // The pattern a key chooses on the sequencer page (-1 none): the keypad's digits, and the
    // "+" and "-" key codes with no modifier (not the keypad's own codes for + and -).
    int patternForKey (const juce::KeyPress& key, int current)
    {
        for (int p = 0; p < 8; ++p)
            if (key == keyTable[p])
                return p;
        const bool plain = key.getModifiers().withoutMouseButtons() == juce::ModifierKeys();
       #if JUCE_LINUX
        // The framework reports the keypad's digits as the digit keys on X11 (the keypad
        // codes never arrive), so those stand for them: the keypad would choose nothing.
        if (plain && key.getKeyCode() >= '0' && key.getKeyCode() <= '7')
            return key.getKeyCode() - '0';
       #endif
        if (plain && key.getKeyCode() == '+')
            return (current + 1) % 8;
        if (plain && key.getKeyCode() == '-')
            return (current + 7) % 8;
        return -1;
    }
}

bool Quorbel_AudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    auto& e = *engine;
    const bool curvePage = e.pageShown[0];
    const bool paramsPage = e.pageShown[1];
    const bool sequencerShown = e.pageShown[3];
    const int sound = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    auto& seqModel = e.sequencer;
    bool used = false;
    // A key that edits the current curve (delete, nudges) reaches the engine whole.
    const CurveEdit curveEdit (e.curveEdits, curvePage ? e.currentCurvePtr : nullptr);

    // 1. Ctrl+K: the first parameter id after the oscillators' that no descriptor defines.
    if (isCtrl (key, 'K'))
    {
        int free = 0;
        for (int id = 280; id <= 609; ++id)
            if (e.soundParams[id].name.empty())
            {
                free = id;
                break;
            }
        dialogs.showOkAlert ("pid:", juce::String (free));
        return true;
    }

    // 2. The standalone program's own transport and sample names.
    if (frame::isStandalone())
    {
        if (is (key, juce::KeyPress::spaceKey))
        {
            if (seqModel.playing == 0)
            {
                squareTopLeft.restartTransport();
                squareTopLeft.startSequencer();
            }
            else
                squareTopLeft.stopSequencer();
            repaintAll (squareTopLeft);
            return true;
        }
        if (isCtrl (key, 'F'))
        {
            for (auto& slot : e.sounds)
                for (auto& generator : slot.generators)
                {
                    auto& sampler = generator.samplerSlot;
                    const std::lock_guard<std::mutex> lock (sampler.loadLock);
                    sampler.filePath.clear();
                    sampler.displayLabel.clear();
                    sampler.storedPath.clear();
                }
            e.fireEditor (e.onHelpText, juce::String ("cleared filenames"), true);
            return true;
        }
    }

    // 3. The command chain: the first row whose key matches runs. Its page condition (or an
    //    empty clipboard, or no selection) may leave it without an action: the key is then not
    //    used and goes on to the host.
    auto curveRefresh = [this]
    {
        repaintAll (cvEditor.mainWindow);
        repaintAll (cvEditor.segments);
        engine->curveChanged = true;
    };

    if (isCtrl (key, 'X'))
    {
        showVectorizerDialog();
        used = true;
    }
    else if (is (key, juce::KeyPress::pageDownKey))
    {
        e.programList.loadNext (true);
        used = true;
    }
    else if (is (key, juce::KeyPress::pageUpKey))
    {
        e.programList.loadPrevious (true);
        used = true;
    }
    else if (isCtrl (key, 'Z'))
    {
        soundops::undo (e);
        used = true;
    }
    else if (isCtrl (key, 'C'))
    {
        if (curvePage)
            e.copyCurrentCurve();
        else if (paramsPage)
            soundops::storeCurrentSound (e);
        else if (sequencerShown)
            soundops::storeCurrentSequencer (e);
        used = curvePage || paramsPage || sequencerShown;
    }
    else if (isCtrl (key, 'V'))
    {
        if (curvePage)
        {
            e.pasteCurve();
            curveRefresh();
            used = true;
        }
        else if (paramsPage)
        {
            // An empty clipboard pastes nothing (pasteSound checks it).
            dialogs.askYesNoCancel ("Also paste Sequencer ?", {}, true, [this] (int answer)
            {
                if (answer != 1 && answer != 2)
                    return;
                soundops::pushUndo (*engine, UndoSnapshot::paramsKind, "sound paste");
                soundops::pasteSound (*engine, answer == 1);
            }, getTopLevelComponent());
            used = true;
        }
        else if (sequencerShown)
        {
            soundops::pushUndo (e, UndoSnapshot::sequencerKind, "seq paste");
            soundops::pasteSequencer (e);
            used = true;
        }
    }
    else if (key.getKeyCode() == juce::KeyPress::deleteKey
             && ! key.getModifiers().isAnyModifierKeyDown())
    {
        if (curvePage)
        {
            used = e.curveEditing.selection.hasSelection != 0;
            if (used)
                e.deleteSelectedCurvePoints();
            curveRefresh();
        }
    }
    else if (isCtrl (key, 'D'))
    {
        if (curvePage)
        {
            used = e.curveEditing.selection.hasSelection != 0;
            if (used)
                e.duplicateCurveSelection();
            curveRefresh();
        }
    }
    else if (isCtrl (key, 'A'))
    {
        if (curvePage)
        {
            const float all[4] { 0.0f, 0.0f, 1.0f, 1.0f };
            e.editedCurve().setSelectionRect (all);
            repaintAll (cvEditor.mainWindow.overlay);
            used = true;
        }
    }
    else if (isCtrl (key, 'R'))
    {
        resetCurrentSound();
        used = true;
    }
    else if (isPlain (key, 'm') || isPlain (key, 'M'))
    {
        e.masterMute = ! e.masterMute;
        repaintAll (rightSide.masterTools);
        used = true;
    }
    else if (key.getKeyCode() == juce::KeyPress::upKey || key.getKeyCode() == juce::KeyPress::downKey
             || key.getKeyCode() == juce::KeyPress::leftKey || key.getKeyCode() == juce::KeyPress::rightKey)
    {
        // While the preset list is open the arrows are its own (it steps through the files
        // and lets the key travel on): a pattern tool here would shift or transpose the
        // sequence just loaded from the list, so the file would not play as stored.
        if (sequencerShown && ! listPresets.shown)
        {
            const int code = key.getKeyCode();
            const bool ctrl = key.getModifiers().isCommandDown();
            if (code == juce::KeyPress::upKey)         seqModel.applyPatternTool (sound, 15, ctrl);
            else if (code == juce::KeyPress::downKey)  seqModel.applyPatternTool (sound, 14, ctrl);
            else if (code == juce::KeyPress::rightKey) seqModel.applyPatternTool (sound, 13, false);
            else                                       seqModel.applyPatternTool (sound, 12, false);
            seqModel.redraw = 1;
            used = true;
        }
    }

    // 4. Sequencer page: pattern choice.
    if (sequencerShown)
    {
        // Chosen as a click on the pattern selector chooses: the selector follows.
        const int pattern = patternForKey (key, seqModel.slots[sound].currentPattern);
        if (pattern >= 0)
        {
            seqModel.choosePattern (sound, pattern);
            used = true;
        }

        // 5. Ctrl+U: every step note of every pattern of every sound up by 5 (kept within
        //    the MIDI range: a note never wraps to a low one).
        if (isCtrl (key, 'U'))
        {
            for (int s = 0; s < DataManager::numSounds; ++s)
            {
                auto& roll = seqModel.slots[s].pianoRoll;
                for (auto& patternNotes : roll.notes)
                    for (auto& note : patternNotes)
                        note = (juce::uint8) juce::jmin (127, (int) note + 5);
                roll.rebuildNoteBlocks();     // the notes move up in the view the roll shows
                seqModel.buildNoteEvents (s, seqModel.slots[s].currentPattern);
            }
            seqModel.redraw = 1;
            used = true;
        }
    }

    // A key the instrument used is consumed, so the host does not act on it a second time.
    return used;
}

// An off sound is initialised whole (curves and sequence too); an on sound has its marked
// groups reset to their defaults. The parameters page is rebuilt either way.
void Quorbel_AudioProcessorEditor::resetCurrentSound()
{
    soundops::resetMarkedParamGroups (*engine);
}

void Quorbel_AudioProcessorEditor::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    auto& e = *engine;
    if (! e.pageShown[0])
        return;
    auto& grid = e.gridSettings;
    if (mods.isAltDown())
    {
        grid.snap = 1;
        altSetSnap = true;
        repaintAll (cvEditor.gridSelector);
    }
    else if (grid.snap != 0 && altSetSnap)
    {
        grid.snap = 0;
        altSetSnap = false;
        repaintAll (cvEditor.gridSelector);
    }
}
