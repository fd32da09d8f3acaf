/*
 * Implements the editor's top bar and the fourteen-cell program toolbar it hosts. The bar paints
 * the title, the current patch name and a drag zone for exported files. The toolbar's cells show,
 * step, load, save, init, recall and store global program presets, toggle panels and open an
 * export and copy menu. Kind questions, file choosers and writes run through asynchronous dialog
 * callbacks that end in the kind's preset handler or presets::writePreset. Both panels work on the
 * shared DataManager through engine and report results on the help line; exports store their path
 * in editorLink, which the top bar then shows and lets the user drag out.
 */
#include "INTERFACE/TopBarPanels.h"
#include "INTERFACE/FrameHelpers.h"
#include "INTERFACE/DialogService.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/EngineRecords.h"
#include "ENGINE/SoundOperations.h"
#include "FILES/PresetFiles.h"
#include "FILES/FolderMenus.h"
#include "FILES/WavWriter.h"

namespace
{
    // Routes text to the editor's help line through the onHelpText event; error is passed on as
    // the event's flag.
    void help (DataManager& e, const juce::String& text, bool error) { e.fireEditor (e.onHelpText, text, error); }

    // Both tables are indexed directly by the preset kind value after clamping to 0..3, so each
    // entry's position has to match that kind's number.
    const char* const kindNames[] { "CVP", "SNP", "SQP", "PGM" };
    const char* const kindExtensions[] { ".cvp", ".snp", ".sqp", ".pgm" };

    // The question "what do you want to load / save ?" with the buttons PGM, SNP, SQP, CVP.
    void askKind (DataManager& e, const juce::String& title, std::function<void (int kind)> chosen)
    {
        // The buttons carry results 1..4 in PGM, SNP, SQP, CVP order, and the reply callback maps
        // each result back to a kind constant.
        DialogRequest r;
        r.kind = DialogKind::question;
        r.title = title;
        r.message = "PGM: global preset\nSNP: single sound preset\nSQP: sequencer preset\nCVP: curve preset";
        r.icon = juce::MessageBoxIconType::QuestionIcon;
        r.buttons = { { "PGM", 1 }, { "SNP", 2 }, { "SQP", 3 }, { "CVP", 4 } };
        DialogService::of (e).open (std::move (r), [chosen] (const DialogReply& reply)
        {
            static const int kinds[] { presetProgram, presetSound, presetSequencer, presetCurve };
            // Any other result picks nothing and calls nothing; for example, result 2 selects
            // kinds[1], which is presetSound.
            if (reply.result >= 1 && reply.result <= 4)
                chosen (kinds[reply.result - 1]);
        });
    }

    // Writes the program over its current file (right click on "W").
    void overwriteProgram (DataManager& e)
    {
        auto& list = e.programList;
        const auto path = list.fileAt (list.currentIndex);
        // An empty path becomes a default File, which the check below treats the same as a file
        // that no longer exists.
        const juce::File file = path.isNotEmpty() ? juce::File (path) : juce::File();
        if (file == juce::File() || ! file.existsAsFile())
        {
            help (e, " no current pgm file to overwrite, use W to save it first", true);
            return;
        }
        // The base record is stored only after the disk write succeeds, so "reload from base pgm"
        // recalls what was just written.
        if (presets::writePreset (e, file, presetProgram))
        {
            quorbel::records::storeProgram (e, e.programRecords[0]);
            help (e, " PGM: | " + file.getFileNameWithoutExtension() + " | overwritten", false);
        }
        else
            help (e, " can't write " + file.getFullPathName(), true);
    }

    juce::File exportFile (DataManager& e, const juce::String& name)
    {
        // Falls back to the system temp directory when the app's temp folder is unset or is not a
        // directory.
        auto folder = e.appFolders.tempFolder;
        if (folder == juce::File() || ! folder.isDirectory())
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
        return folder.getChildFile (name);
    }

    // The exports' float WAV files (mono, 32-bit float).
    bool writeWav (const juce::File& file, const float* samples, int count, double rate)
    {
        // The size argument is in bytes: 1,000 samples pass 4,000. The rate is rounded, so 44100.0
        // becomes 44100. A null buffer or a zero count returns false without calling the writer.
        return samples != nullptr && count > 0
               && writeFloatWavFile (file, samples, count * (int) sizeof (float), juce::roundToInt (rate)).wasOk();
    }
}

namespace frame
{
    juce::File presetFolder (DataManager& e, int kind)
    {
        auto& f = e.appFolders;
        switch (kind)
        {
            case presetCurve:     return f.cvpFolder;
            case presetSound:     return f.snpFolder;
            case presetSequencer: return f.sqpFolder;
            case presetProgram:   return f.pgmFolder;
            // Unknown kinds fall back to the presets root, and that includes the -1 the top bar
            // passes on a right click.
            default:              return f.presetsFolder;
        }
    }

    void loadNeighbourProgram (DataManager& e, int step)
    {
        // Only the sign of step matters: stepPresets picks previous for negative values and next
        // for anything else.
        stepPresets (e, presetProgram, step, true);
    }

    void stepPresets (DataManager& e, int kind, int step, bool whole)
    {
        // Through the kind's handler: on past either end of its folder into the neighbouring
        // folder that holds files of the kind.
        if (auto* handler = e.presetHandlerFor (kind))
        {
            if (step < 0)
                handler->loadPrevious (whole);
            else
                handler->loadNext (whole);
        }
    }

    void askLoadPreset (DataManager& e, int kind, juce::Component* parent)
    {
        // A kind with no handler ends here silently, before any dialog opens.
        auto* handler = e.presetHandlerFor (kind);
        if (handler == nullptr)
            return;
        handler->announceLoadDialog();
        DialogService::of (e).chooseFile ("Choose " + handler->getExtension() + " preset file ", handler->loadDialogStart(),
                                          handler->loadDialogFilter(),
                                          juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                          [&e, kind] (const juce::File& file)
        {
            // The handler is looked up again when the file arrives, not kept from before the
            // chooser. A missing handler or a nonexistent file ends the callback.
            auto* h = e.presetHandlerFor (kind);
            if (h == nullptr || ! file.existsAsFile())
                return;
            if (kind != presetSound)
            {
                h->loadChosen (file, true);
                return;
            }
            // A sound asks whether its sequencer comes too; closing the question answers no.
            DialogRequest r;
            r.kind = DialogKind::question;
            r.title = "Also load Sequencer datas ?";
            // "Yup" answers 1 and is bound to Return; loadChosen gets true only for 1, so any
            // other reply loads the sound alone.
            r.buttons = { { "Yup", 1, juce::KeyPress (juce::KeyPress::returnKey) }, { "Nope", 2 } };
            DialogService::of (e).open (std::move (r), [&e, file] (const DialogReply& reply)
            {
                if (auto* sounds = e.presetHandlerFor (presetSound))
                    sounds->loadChosen (file, reply.result == 1);
            });
        },
        parent);
    }

    void askSavePreset (DataManager& e, int kind)
    {
        // The clamp protects the name and extension tables only; presetFolder still receives the
        // unclamped kind.
        const int k = juce::jlimit (0, 3, kind);
        DialogService::of (e).chooseFile ("Save " + juce::String (kindNames[k]) + " preset file ", presetFolder (e, kind),
                                          juce::String ("*") + kindExtensions[k],
                                          juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                              | juce::FileBrowserComponent::warnAboutOverwriting,
                                          [&e, k] (const juce::File& chosen)
        {
            // A default File means no file was chosen.
            if (chosen == juce::File())
                return;
            // The kind's extension is forced: "bass" and "bass.txt" both become "bass.snp" for a
            // sound.
            const auto file = chosen.withFileExtension (kindExtensions[k]);
            if (! presets::writePreset (e, file, k))
            {
                help (e, " can't write " + file.getFullPathName(), true);
                return;
            }
            // Only program saves update the base record, rescan the saved file's folder and make
            // that file current, so previous and next then step from it.
            if (k == presetProgram)
            {
                quorbel::records::storeProgram (e, e.programRecords[0]);
                e.programList.scanFolder (file.getParentDirectory());
                e.programList.setCurrentFile (file);
                e.presetLoaded = true;
            }
            help (e, " " + juce::String (kindNames[k]) + ": | " + file.getFileNameWithoutExtension() + " | saved", false);
        });
    }

    juce::String titleText()
    {
        // Built once on first call and reused by every later paint.
        static const juce::String text = "  QUORBEL " + DataManager::getLocalBuildText();
        return text;
    }
}

//==============================================================================
PGM_TOOLS::PGM_TOOLS() : FramePanel ("PGM_TOOLS")
{
    setOpaque (true);
}

int PGM_TOOLS::buttonAt (juce::Point<int> p) const noexcept
{
    // Callers treat a negative result as no cell.
    return frame::cellIndexAt (buttons, p);
}

void PGM_TOOLS::resized()
{
    width = getWidth();
    height = getHeight();
    // Scales 12 by uiScale and clamps it to 11.5..15: a scale of 1.5 gives 18, clamped to 15; a
    // scale of 0.9 gives 10.8, raised to 11.5.
    labelHeight = juce::jlimit (11.5f, 15.0f, 12.0f * (engine != nullptr ? engine->uiScale : 1.0f));
    // Fourteen equal cells, each inset by a pixel on both sides. With width 700, cell 3 starts at
    // x = 151 and is 48 wide.
    for (int i = 0; i < 14; ++i)
        buttons[i] = { (int) ((float) i / 14.0f * (float) width) + 1, 0, juce::jmax (0, (int) ((float) width * 0.0714286f) - 2),
                       juce::jmax (0, height) };
}

void PGM_TOOLS::paint (juce::Graphics& g)
{
    const auto& p = skin->palette;
    g.fillAll (p.PGM.Container_Bg);
    if (engine == nullptr)
        return;
    // The label colours are read at each paint, not kept from the last layout: the 3-pixel
    // nudge that re-lays the editor out after a skin change leaves this toolbar's size, and
    // so its layout, unchanged at some window sizes (1296 x 864), which would keep the old
    // skin's colours.
    const juce::Colour colours[14] { {}, p.PGM.Cell_Show, p.BASE_PALETTE.Blue_Base, p.BASE_PALETTE.Blue_Base,
                                     p.BASE_PALETTE.Blue_Base, p.PGM.Cell_Store, p.BASE_PALETTE.Blue_Base, p.PGM.Cell_Show,
                                     p.PGM.Cell_Show, p.PGM.Cell_Show, p.PGM.Cell_Show, p.PGM.Cell_Show, p.PGM.Cell_Show,
                                     p.PGM.Cell_Show };
    g.setFont (frame::font (*skin, labelHeight, juce::Font::bold));
    for (int i = 1; i < 14; ++i)
    {
        g.setColour (colours[i]);
        g.drawText (labels[i], buttons[i], juce::Justification::centred, true);
    }
    // The three-pixel border marks the pressed cell only while the button is held; mouseUp clears
    // pressed.
    if (pressed && pressedButton >= 0)
    {
        g.setColour (p.PGM.Cell_Border_On);
        g.drawRect (buttons[pressedButton], 3);
    }
    g.setFont (frame::font (*skin, labelHeight, juce::Font::bold | juce::Font::italic));
    g.setColour (frame::darkened (p.PGM.Cell_Border_On));
    g.drawText (labels[0], buttons[0], juce::Justification::centred, true);
    // The hover overlay is drawn last, so it tints over the cell's label and any pressed border.
    if (hovered >= 0)
    {
        g.setColour (p.PGM.Cell_Over);
        g.fillRect (buttons[hovered]);
        g.setColour (p.PGM.Cell_Over_Border);
        g.drawRect (buttons[hovered], 1);
    }
}

// Only repaints; hovered is set by the next mouseMove.
void PGM_TOOLS::mouseEnter (const juce::MouseEvent&) { repaint(); }

void PGM_TOOLS::mouseExit (const juce::MouseEvent&)
{
    hovered = -1;
    repaint();
}

void PGM_TOOLS::mouseMove (const juce::MouseEvent& event)
{
    // Indexed by cell number; entry 0 is empty because cell 0 gives no hover help.
    static const char* const helps[] {
        "", " show pgm presets list. Right click for tree view.", " previous pgm preset | (PageUp key)",
        " next pgm preset | (PageDwn key)", " load pgm preset from disk", " write pgm preset to disk | Rclic for direct overwrite",
        " init pgm preset", " reload from A memory. Right click to store", " reload from B memory. Right click to store",
        " reload from base pgm", " show / hide oscilloscope", " show / hide keyboard", " show / hise master",
        " show more functions menu" };
    lastPosition = event.getPosition();
    hovered = buttonAt (lastPosition);
    // Help and repaint happen only when the hovered cell changes, and no help is sent for cell 0
    // or for no cell.
    if (hovered != lastHovered)
    {
        if (hovered > 0)
            onHelpLine (helps[hovered]);
        lastHovered = hovered;
        repaint();
    }
}

void PGM_TOOLS::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

void PGM_TOOLS::mouseDown (const juce::MouseEvent& event)
{
    pressed = true;
    lastPosition = event.getPosition();
    pressedButton = buttonAt (lastPosition);
    // pressed stays set even on a miss, but without a valid pressedButton no border is drawn.
    if (engine == nullptr || pressedButton < 0)
    {
        repaint();
        return;
    }
    auto& e = *engine;
    const bool left = event.mods.isLeftButtonDown(), right = event.mods.isRightButtonDown();
    // Held as references, so storing into a slot clears the shared empty flag itself.
    auto& memoryEmptyA = e.slotFlags.memoryAEmpty;
    auto& memoryEmptyB = e.slotFlags.memoryBEmpty;

    // Left and right are checked separately: left recalls the slot unless it is empty, and right
    // stores into it and marks it filled.
    auto memory = [&] (int slot, bool& empty, const juce::String& name)
    {
        if (left)
        {
            if (empty)
                help (e, name + " memory is empty..", true);
            else
            {
                quorbel::records::applyProgram (e, e.programMemory (slot), false);
                e.fireEditor (e.onProgramApplied);
                help (e, "Recalled from memory " + name, false);
            }
        }
        if (right)
        {
            quorbel::records::storeProgram (e, e.programMemory (slot));
            empty = false;
            help (e, "Stored to memory " + name, false);
        }
    };

    switch (pressedButton)
    {
        case 0:
        {
            static const juce::String text = juce::StringArray {
                " This menu acts for the global Program: PGM context", "",
                " in quorbel a PGM preset consists of all the datas of the patch ", "",
                " 4x SNP: or 4x sounds preset, containing each 16x CVP: curves presets",
                " 4x SQP: sequencer preset, and the master section datas", "",
                " so for ex pressing init on this bar will init everything", "",
                " all the sounds,curves,seq datas ect.." }.joinIntoString ("\r\n");
            DialogService::of (e).showMessage ("Context", text, juce::MessageBoxIconType::InfoIcon, "ok");
            break;
        }
        case 1:
            if (right)
            {
                // Right click opens a folder menu of the pgm folder, filtered to .pgm files.
                foldermenu::show (e, frame::presetFolder (e, presetProgram), 0, "*.pgm");
            }
            if (left)
            {
                // The program list is scanned from the pgm folder only when it is empty, which
                // gives the panel something to show on first use.
                if (e.programList.size() <= 0)
                    e.programList.scanFolder (e.appFolders.pgmFolder);
                onShowPresetList();
            }
            break;
        case 2: frame::loadNeighbourProgram (e, -1); break;
        case 3: frame::loadNeighbourProgram (e, 1); break;
        case 4:
            // The chosen kind's load chooser is parented to the dialog service's owner component.
            askKind (e, "what do you want to load ?",
                     [&e] (int kind) { frame::askLoadPreset (e, kind, DialogService::of (e).getOwner()); });
            break;
        case 5:
            if (left)
                askKind (e, "what do you want to save ?", [&e] (int kind) { frame::askSavePreset (e, kind); });
            if (right)
                overwriteProgram (e);
            break;
        case 6:
            DialogService::of (e).askYesNoCancel ("INIT PGM patch", "This will init PGM to default and discard changes, are you sure ?", false,
                                                  [&e] (int answer)
            {
                // Only answer 1 proceeds. Each capture ring that has been made, the master's and
                // the four sounds', is cleared before the sounds are reset and the patch is named
                // "INIT".
                if (answer != 1)
                    return;
                for (auto* ring : { &e.masterCapture, &e.soundCaptures[0], &e.soundCaptures[1], &e.soundCaptures[2], &e.soundCaptures[3] })
                    if (ring->isMade())
                        ring->clear();
                e.initAllSounds (true);
                e.programList.currentName = "INIT";
                e.presetLoaded = true;
                e.fireEditor (e.onViewCommand);
            }, getTopLevelComponent());
            break;
        // Memory A uses program slot 1 and memory B slot 2.
        case 7: memory (1, memoryEmptyA, "A"); break;
        case 8: memory (2, memoryEmptyB, "B"); break;
        case 9:
        {
            // The work record is what a MIDI program change fills on the audio thread.
            {
                // The read scope covers only the apply; it is released before the editor event
                // fires.
                const ProgramHandshake::ReadScope original (e.programHandshake);
                quorbel::records::applyProgram (e, e.programRecords[0], false);
            }
            e.fireEditor (e.onProgramApplied);
            help (e, "Recalled from Original", false);
            break;
        }
        case 10:
        case 11:
        case 12:
        {
            auto& prefs = e.appFolders.prefs;
            // Cell 10 toggles the oscilloscope, cell 11 the keyboard and cell 12 the master. Each
            // flips its preference and then asks for a new layout.
            auto& value = pressedButton == 10 ? prefs.oscilloscope : pressedButton == 11 ? prefs.keyboard : prefs.showMaster;
            value = ! (bool) value.getValue();
            onLayoutChanged();
            break;
        }
        case 13: showMoreMenu(); break;
        default: break;
    }
    repaint();
}

void PGM_TOOLS::showMoreMenu()
{
    if (engine == nullptr)
        return;
    juce::PopupMenu menu;
    menu.addSectionHeader ("Export");
    menu.addSeparator();
    const char* items[] { "--- Cancel ---", "export current patern to midi file", "bounce a sound seq to midi file",
                          "export oscilloscope content to wav", "bounce a sound to wav", "export osc to wavtable",
                          "copy osc A to B", "copy osc B to A" };
    // Item ids are the positions plus one: 1 cancels, 2..6 are exports, and 7 and 8 copy
    // oscillators.
    for (int i = 0; i < 8; ++i)
        menu.addItem (i + 1, items[i]);
    // The menu answers later, so the callback checks that the toolbar still exists and still has
    // an engine before acting.
    juce::Component::SafePointer<PGM_TOOLS> safe (this);
    DialogService::of (*engine).showMenu (menu, [safe] (int item)
    {
        auto* tools = safe.getComponent();
        if (tools == nullptr || tools->engine == nullptr)
            return;
        if (item >= 2 && item <= 6)
            tools->runExport (item);
        else if (item == 7)
            tools->copyOscillator (0, 1);
        else if (item == 8)
            tools->copyOscillator (1, 0);
    });
}

void PGM_TOOLS::runExport (int item)
{
    auto& e = *engine;
    // The current sound is clamped to 0..3 before it indexes soundNames.
    const int s = juce::jlimit (0, 3, e.currentSound);
    const double rate = e.timing.sampleRate;
    juce::File file;
    bool written = false;

    switch (item)
    {
        case 2:
        {
            // The current pattern alone, once (its chain held off).
            file = exportFile (e, "quorbel_" + e.soundNames[s].trim() + "_pattern.mid");
            // offlineRendering is set before each render callback. Success is judged afterwards by
            // whether the file exists.
            e.offlineRendering = true;
            e.exportPatternMidiCallback (s, file);
            written = file.existsAsFile();
            break;
        }
        case 3:
        {
            // The whole sequence as it plays, its chain included: eight bars, one per chain cell.
            file = exportFile (e, "quorbel_" + e.soundNames[s].trim() + "_sequence.mid");
            e.offlineRendering = true;
            // Eight bars in samples: a samplesPerBar of 96,000 passes 768,000.
            e.exportMidiCallback (s, (unsigned) (e.timing.samplesPerBar * 8.0), file);
            written = file.existsAsFile();
            break;
        }
        case 4:
        {
            file = exportFile (e, "quorbel_scope.wav");
            if (auto* ring = e.masterCapture.get())
                written = writeWav (file, ring, (int) juce::jmin ((double) DataManager::captureLength, e.timing.samplesPerBar), rate);
            break;
        }
        case 5:
        {
            file = exportFile (e, "quorbel_" + e.soundNames[s].trim() + "_bounce.wav");
            // Same cap as the scope export: the bounce renders at most one bar, limited by the
            // capture length.
            const auto length = (unsigned) juce::jmin ((double) DataManager::captureLength, e.timing.samplesPerBar);
            e.offlineRendering = true;
            e.bounceCallback (s, length);
            written = writeWav (file, e.renderBufferData(), (int) length, rate);
            break;
        }
        case 6:
        {
            // The current oscillator: the one whose parameter was pressed last on the page.
            const int g = juce::jlimit (0, 1, e.paramInteraction.lastTouchedOscillator);
            file = exportFile (e, "quorbel_" + e.soundNames[s].trim() + (g == 0 ? "_oscA" : "_oscB") + "_wavetable.wav");
            e.offlineRendering = true;
            e.renderWavetableCallback (s, g);
            // One note over 256 blocks of 2,048, rendered at 44.1 kHz: 256 frames of one cycle each.
            written = writeWav (file, e.renderBufferData(), 256 * 2048, 44100.0);
            break;
        }
        default: return;
    }

    // A successful export becomes the last generated file and joins the list without duplicates.
    // The top bar drags the whole list.
    if (written)
    {
        e.editorLink.lastGeneratedFile = file.getFullPathName();
        e.editorLink.generatedFiles.addIfNotAlreadyThere (file.getFullPathName());
        e.presetLoaded = true;     // the top bar shows the drag zone
        help (e, " exported: " + file.getFullPathName(), false);
    }
    else
        help (e, " export failed: " + file.getFullPathName(), true);
}

void PGM_TOOLS::copyOscillator (int from, int to)
{
    // Only copies between the two oscillators 0 and 1 are accepted.
    if (engine == nullptr || from == to || from < 0 || from > 1 || to < 0 || to > 1)
        return;
    auto& e = *engine;
    const int s = juce::jlimit (0, 3, e.currentSound);
    // The undo snapshot is taken before anything is changed.
    soundops::pushUndo (e, 2, "osc copy");

    auto& source = e.sounds[s].generators[from].samplerSlot;
    auto& target = e.sounds[s].generators[to].samplerSlot;
    target.filePath = source.filePath;
    target.storedPath = source.storedPath;
    target.folderPath = source.folderPath;
    target.defaultFile = source.defaultFile;
    target.fileIndex = source.fileIndex;

    // Applied as stored values, not as the user's edits: a copied "<" or ">" steps no file,
    // a wavetable kind opens no chooser and an open group stays open.
    const int a = 100 + 90 * from, b = a + 90, c = 100 + 90 * to;
    // Each oscillator owns 90 parameters starting at 100 + 90 x its index: A covers 100..189 and B
    // covers 190..279. Copying A to B sets 190 + i from 100 + i for i = 0..89.
    for (int i = 0; i < b - a; ++i)
    {
        e.soundParamValues[s][c + i] = e.soundParamValues[s][a + i];
        e.applyParameter (s, c + i, false, 0.0, false, true);
    }
    // The target plays the copied sample, and so do the sounds that follow this one in poly mode.
    e.sounds[s].generators[to].reloadSamplerWav();
    // Sync, page refresh and the -2 parameter event run only after all 90 values are applied.
    e.syncSamplerSlots (s);
    e.refreshParamPage (-1);
    e.fireEditor (e.onParamChanged, s, -2);
    e.fireEditor (e.onViewCommand);
}

//==============================================================================
TOP_BAR::TOP_BAR() : FramePanel ("TOP_BAR")
{
    setOpaque (true);
    addAndMakeVisible (pgmTools);
}

void TOP_BAR::resized()
{
    const int W = getWidth(), H = getHeight();
    width = W;
    // The toolbar starts at 62.4% of the width. With W = 1000: e = 624, so the toolbar sits at x =
    // 625 and is 375 wide. The title zone is 1000 - 673 - 2 = 325 wide.
    const int e = (int) ((float) W * 0.65f * 0.96f);
    textHeight = 12.0f * (engine != nullptr ? engine->uiScale : 1.0f);
    titleZone = { 1, 2, juce::jmax (0, W - juce::jmin (W, (int) ((float) e * 1.08f)) - 2), juce::jmax (0, H - 4) };
    pgmTools.setBounds (1 + juce::jmin (W, e), 2, juce::jmax (0, W - 1 - juce::jmin (W, e)), juce::jmax (0, H - 4));
    const int m = juce::jmax (0, (int) ((float) W * 0.25f));
    // A centred quarter of the width, shifted left by 2.5%: with W = 1000 it starts at x = 350 and
    // is 250 wide.
    nameZone = { W / 2 - m / 2 - (int) ((float) W * 0.025f), 2, m, juce::jmax (0, H - 4) };
    const int dx = (int) ((float) W * 0.125f);
    // Spans 12.5% to 27.5% of the width: with W = 1000 it runs from x = 125 and is 150 wide.
    dragZone = { dx, 2, (int) ((float) W * 0.275f) - dx, juce::jmax (0, H - 4) };
}

void TOP_BAR::paint (juce::Graphics& g)
{
    const auto& p = skin->palette;
    g.fillAll (p.BASE_PALETTE.Bg0);
    g.setColour (p.BASE_PALETTE.Bg_Border);
    g.drawRect (getLocalBounds(), 1);
    g.setColour (p.TOP_BAR.Product_Bg.withMultipliedAlpha (0.25f));
    g.fillRect (titleZone);
    if (engine == nullptr)
        return;
    auto& e = *engine;

    const auto product = p.TOP_BAR.Product_Text;
    // The title colour is the product text colour with lightness scaled by 0.75, then saturation
    // scaled by 0.75.
    const auto lighter = juce::Colour::fromHSL (product.getHue(), product.getSaturationHSL(),
                                                juce::jmin (1.0f, product.getLightness() * 0.75f), product.getFloatAlpha());
    const auto title = juce::Colour::fromHSL (lighter.getHue(), juce::jmin (1.0f, lighter.getSaturationHSL() * 0.75f),
                                              lighter.getLightness(), lighter.getFloatAlpha());
    const float height = juce::jlimit (11.5f, 15.0f, 12.0f * e.uiScale);
    g.setColour (title);
    g.setFont (frame::font (*skin, height, juce::Font::bold | juce::Font::italic));
    g.drawText (frame::titleText(), titleZone, juce::Justification::centredLeft, false);

    // "empty" is the value that hides the drag hint; any other path is shown after "drag-> ".
    if (e.editorLink.lastGeneratedFile != "empty")
    {
        g.setFont (frame::font (*skin, height, juce::Font::italic));
        g.setColour (product);
        g.drawText ("drag-> " + e.editorLink.lastGeneratedFile, dragZone, juce::Justification::centred, true);
    }

    g.setColour (p.TOP_BAR.Patch_Bg);
    g.fillRect (nameZone);
    g.setFont (frame::font (*skin, height * 1.25f, juce::Font::bold | juce::Font::italic));
    g.setColour (p.TOP_BAR.Patch_Text);
    g.drawText (e.programList.currentName, nameZone, juce::Justification::centred, true);
    if (nameHover)
    {
        g.setColour (p.TOP_BAR.Patch_Over);
        g.drawRect (nameZone, 1);
    }
}

void TOP_BAR::mouseExit (const juce::MouseEvent&)
{
    nameHover = false;
    repaint();
}

void TOP_BAR::mouseMove (const juce::MouseEvent& event)
{
    // Only events whose source is the bar itself are handled.
    if (event.eventComponent != this || engine == nullptr)
        return;
    auto& e = *engine;
    nameHover = false;
    lastPosition = event.getPosition();
    // The drag zone is tested first. Inside it the cursor becomes a hand and the name-zone check
    // is skipped.
    if (dragZone.contains (lastPosition))
    {
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        e.fireEditor (e.onHelpText, " If generated a .wav or .mid file, can drag it to daw or folder", false);
        return;
    }
    setMouseCursor (juce::MouseCursor::NormalCursor);
    if (nameZone.contains (lastPosition))
    {
        e.fireEditor (e.onHelpText, " Current patch, clic to show list.", false);
        nameHover = true;
        repaint();
    }
    else
        e.fireEditor (e.onHelpText, " Rclic to show size menu", false);
}

void TOP_BAR::mouseDrag (const juce::MouseEvent& event)
{
    if (event.eventComponent != this || engine == nullptr)
        return;
    lastPosition = event.getPosition();
    const auto& link = engine->editorLink;
    // Dragging needs both a last file other than "empty" and a non-empty list. Every generated
    // file goes out, not only the last one.
    if (dragZone.contains (lastPosition) && link.lastGeneratedFile != "empty" && ! link.generatedFiles.isEmpty())
        juce::DragAndDropContainer::performExternalDragDropOfFiles (link.generatedFiles, false, nullptr);
}

void TOP_BAR::mouseDown (const juce::MouseEvent& event)
{
    if (event.eventComponent != this || engine == nullptr)
        return;
    auto& e = *engine;
    const auto pos = event.getPosition();
    const bool right = event.mods.isRightButtonDown();
    // A left click on the name scans the pgm folder when the list is empty and then shows the
    // list. A right click opens a folder menu at the presets root for several preset and wav
    // extensions.
    if (nameZone.contains (pos))
    {
        if (! right)
        {
            if (e.programList.size() == 0)
                e.programList.scanFolder (e.appFolders.pgmFolder);
            onShowPresetList();
        }
        else
        {
            foldermenu::show (e, frame::presetFolder (e, -1), 0, "*.wav, *.pgm, *.cvp, *.snp, *.sqp, *.mmp");
        }
    }
    else if (right)
        frame::showSizeMenu (e, *this);
}
