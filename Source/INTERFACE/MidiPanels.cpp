/*
 * Provides the MIDI panels: a one-row cell selector, the MIDI-learn map grid, a vertical on-screen
 * keyboard and a MIDI monitor. MIDI_MENU takes its target (a sound or the master) from its sound
 * selector. On a press it reads the engine's last MIDI message, writes or clears a learn entry,
 * and asks the engine to rebuild the matching MIDI map. KEYBOARD queues note-on and note-off
 * events on the engine's UI note queue, and polls the current player note for its marker. MIDIMON
 * toggles the engine's learn mode and reports map visibility through onShowMidiMap. Most methods
 * do nothing, or only clear the background, while the engine pointer is null.
 */
#include "INTERFACE/MidiPanels.h"
#include "INTERFACE/DialogService.h"
#include "INTERFACE/FrameHelpers.h"
#include "INTERFACE/SKIN/SkinFonts.h"
#include "ENGINE/DataManager.h"
#include "FILES/PresetFiles.h"

namespace
{
    // The right and bottom edges are excluded, so two touching rectangles never both claim the
    // shared edge: for r = (0, 10, 50, 8), y 17 is inside and y 18 is not.
    bool inside (juce::Rectangle<int> r, juce::Point<int> p) noexcept
    {
        return p.x >= r.getX() && p.y >= r.getY() && p.x < r.getRight() && p.y < r.getBottom();
    }

    // A status byte whose high nibble is 0xb0 is a control change on any channel, e.g. 0xb3 on
    // channel 4. Requiring three bytes lets callers read d[1] and d[2].
    bool isControllerChange (const juce::MidiMessage& m) noexcept
    {
        return m.getRawDataSize() >= 3 && (m.getRawData()[0] & 0xf0) == 0xb0;
    }

    // Routes the text to the editor's help-line callback; without an engine the text is dropped.
    void helpLine (DataManager* engine, const juce::String& text)
    {
        if (engine != nullptr)
            engine->fireEditor (engine->onHelpText, text, false);
    }
}

//==============================================================================
JMATRIX_SELECTOR::JMATRIX_SELECTOR() : FramePanel ("JMATRIX_SELECTOR")
{
    // A placeholder size; setup() later sets the real bounds.
    setSize (600, 400);
}

// Rebuilds the cells as one row spread across rect. Mode 1 is momentary: the selection is cleared
// here and on mouse up. Mode 0 keeps the selection across calls, so the parent can read
// selectedCell at any time. A negative count gives no cells.
void JMATRIX_SELECTOR::setup (int count, juce::Rectangle<float> rect, const juce::StringArray& labels, int newMode)
{
    setupRect = rect;
    setBounds (rect.toNearestInt());
    mode = newMode;
    if (mode == 1)
        selectedCell = -1;
    columns = cellCount = juce::jmax (0, count);
    rows = 1;
    cells.clearQuick();
    // The width is truncated to an int before dividing, and jmax(1, count) avoids a division by
    // zero. Example: width 120.7 with 5 cells gives 24 per cell, drawn 22 wide to leave a 2-pixel
    // gap.
    const float cw = (float) (int) rect.getWidth() / (float) juce::jmax (1, count);
    const float ch = (float) (int) rect.getHeight();
    const auto& p = skin->palette.MX_SELECTOR;
    for (int i = 0; i < cellCount; ++i)
        cells.add ({ { (float) i * cw, 0.0f, juce::jmax (cw - 2.0f, 0.0f), juce::jmax (ch - 2.0f, 0.0f) },
                     p.Bg, p.Border, p.Text, labels[i] });
}

// Picks the first cell containing the press. A press in a gap sets -1, and onCellClicked still
// receives that -1.
void JMATRIX_SELECTOR::mouseDown (const juce::MouseEvent& event)
{
    const auto pos = event.position;
    selectedCell = -1;
    for (int i = 0; i < cells.size(); ++i)
    {
        const auto& r = cells.getReference (i).rect;
        if (pos.x >= r.getX() && pos.y >= r.getY() && pos.x < r.getRight() && pos.y < r.getBottom())
        {
            selectedCell = i;
            break;
        }
    }
    onCellClicked (selectedCell);
    // The parent is repainted because MIDI_MENU derives its grid from this selector's
    // selectedCell.
    if (auto* parent = getParentComponent())
        parent->repaint();
}

// In momentary mode the highlight lasts only while the button is held.
void JMATRIX_SELECTOR::mouseUp (const juce::MouseEvent&)
{
    if (mode == 1)
    {
        selectedCell = -1;
        repaint();
    }
}

// The label font is 70% of the row height, but never below 8. The selected cell is drawn a second
// time with a thicker highlight border and its label in the highlight colour.
void JMATRIX_SELECTOR::paint (juce::Graphics& g)
{
    const auto& p = skin->palette.MX_SELECTOR;
    g.setColour (p.Container);
    g.fillRect (setupRect.withPosition (0.0f, 0.0f));
    g.setFont (SkinFonts::font (skin->fontName, juce::jmax (8.0f, setupRect.getHeight() * 0.7f)));
    for (int i = 0; i < cells.size(); ++i)
    {
        const auto& c = cells.getReference (i);
        g.setColour (c.background);
        g.fillRect (c.rect);
        g.setColour (c.border);
        g.drawRect (c.rect, 1.0f);
        g.setColour (c.text);
        g.drawText (c.label, c.rect, juce::Justification::centred, true);
        if (i == selectedCell)
        {
            g.setColour (p.Hi);
            g.drawRect (c.rect, 1.5f);
            g.drawText (c.label, c.rect, juce::Justification::centred, true);
        }
    }
}

//==============================================================================
const char* const MIDI_MENU::description =
    " Current PGM MidiMap overview. Move a CC then clic a white cell to assign, or clic an already assignated orange cell "
    "to desaffect.(dark gey can't be affected). ";

// Clicks on the sound selector need no action, because paint and mouseDown read its selection back
// through readSelection. File-selector cells 0, 1 and 2 clear, load and save; a gap (-1) does
// nothing.
MIDI_MENU::MIDI_MENU() : FramePanel ("MIDI_MENU")
{
    addAndMakeVisible (soundSelector);
    addAndMakeVisible (fileSelector);
    soundSelector.onCellClicked = [] (int) {};
    fileSelector.onCellClicked = [this] (int cell)
    {
        switch (cell)
        {
            case 0: clearMap(); break;
            case 1: loadMap(); break;
            case 2: saveMap(); break;
            default: break;
        }
    };
    setSize (600, 400);
}

// The top 4% of the height is a strip holding both selectors (66% of its height) and the
// right-aligned description. Example: a height of 500 gives gridTop 20 and selectors 13.2 high.
// setup() runs on every resize, but the sound selector's mode 0 keeps its selection.
void MIDI_MENU::resized()
{
    area = getLocalBounds();
    gridTop = 0.04f * (float) getHeight();
    descriptionRect = { 0, 0, getWidth(), (int) (0.04f * (float) getHeight()) };
    soundSelector.setup (5, { 0.0f, 0.0f, 0.2f * (float) getWidth(), 0.66f * gridTop }, { "0", "1", "2", "3", "Master" }, 0);
    fileSelector.setup (3, { (float) soundSelector.getRight() + 8.0f, 0.0f, 0.15f * (float) getWidth(), 0.66f * gridTop },
                        { "clear", "load", "save" }, 1);
    // Without an engine, fontHeight keeps its previous value.
    if (engine != nullptr)
        fontHeight = 12.0f * engine->uiScale;
}

// Runs once per panel, on the first paint or press that has an engine. It keeps the automatable
// sound parameters among the first min(610, numSoundParams) ids. paramIds[i] then maps grid cell i
// to a parameter id.
void MIDI_MENU::buildList()
{
    if (listBuilt || engine == nullptr)
        return;
    for (int id = 0; id < juce::jmin (610, DataManager::numSoundParams); ++id)
        if (engine->soundParams[id].automatable != 0)
        {
            paramIds.add (id);
            paramNames.add (juce::String (engine->soundParams[id].name));
        }
    listBuilt = true;
}

void MIDI_MENU::readSelection()
{
    // Cell 4 is the master. jlimit turns "nothing selected" (-1) into sound 0. In master mode
    // selectedSound becomes 4, but it is only read in sound mode.
    masterMode = soundSelector.selectedCell == 4;
    selectedSound = juce::jlimit (0, 4, soundSelector.selectedCell);
}

// Cells fill column by column. Example: with 30 rows per column, index 65 lies in column 2, row 5.
juce::Rectangle<float> MIDI_MENU::cellRect (int index) const
{
    const float columnWidth = (float) getWidth() / (float) columnCount();
    const float rowHeight = ((float) getHeight() - gridTop) / (float) rowsPerColumn;
    const int column = index / rowsPerColumn, row = index % rowsPerColumn;
    return { (float) column * columnWidth, gridTop + (float) row * rowHeight, columnWidth, rowHeight };
}

// A linear scan over the entries that fit in the visible columns; entries past the last column
// cannot be hit. Returns -1 outside every cell.
int MIDI_MENU::cellAt (juce::Point<int> position) const
{
    const int n = entryCount();
    for (int i = 0; i < n && i / rowsPerColumn < columnCount(); ++i)
    {
        const auto r = cellRect (i);
        const auto p = position.toFloat();
        if (p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom())
            return i;
    }
    return -1;
}

void MIDI_MENU::paint (juce::Graphics& g)
{
    g.fillAll (skin->palette.BASE_PALETTE.Bg0);
    if (engine == nullptr)
        return;
    // Building and selecting here keeps the grid in step with the selector without any callback.
    buildList();
    readSelection();
    const auto& p = skin->palette.MIDI_MENU;
    g.setFont (SkinFonts::font (skin->fontName, fontHeight));
    g.setColour (p.Desc_Text);
    g.drawText (description, descriptionRect, juce::Justification::centredRight, true);

    int count = 0;
    const int n = entryCount();
    const float rowHeight = ((float) getHeight() - gridTop) / (float) rowsPerColumn;
    for (int i = 0; i < n && i / rowsPerColumn < columnCount(); ++i)
    {
        const auto r = cellRect (i);
        // In master mode the cell index is the master parameter id itself; in sound mode it goes
        // through paramIds.
        const int id = masterMode ? i : paramIds[i];
        const auto& descriptor = masterMode ? engine->masterParams[id] : engine->soundParams[id];
        const auto name = masterMode ? juce::String (descriptor.name) : paramNames[i];
        const auto& entry = masterMode ? engine->masterMidiLearn[id] : engine->sounds[selectedSound].midiLearn[id];
        const bool automatable = descriptor.automatable != 0;
        // An assigned entry shows its channel and controller on the right, whether or not its
        // parameter is automatable.
        if (entry.enabled != 0)
        {
            g.setColour (p.Text_Assignated);
            g.drawText (name, r, juce::Justification::centredLeft, true);
            g.drawText (" ch " + juce::String (entry.channel) + " cc " + juce::String (entry.controller) + " ", r,
                        juce::Justification::centredRight, true);
        }
        else
        {
            g.setColour (automatable ? p.Text_Automatable : p.Text_Non_Automatable);
            g.drawText (name, r, juce::Justification::centredLeft, true);
        }
        g.setColour (p.Cell_Border);
        g.drawRect (r, 1.0f);
        // Only the cells that were drawn are counted, so entries beyond the visible columns are
        // left out of the total.
        count += automatable ? 1 : 0;
    }
    g.setColour (p.Text_Count);
    g.drawText (juce::String (count) + " automatable params",
                juce::Rectangle<int> (0, (int) (gridTop - 0.5f * rowHeight), getWidth(), getHeight()),
                juce::Justification::topLeft, true);
    if (! masterMode)
    {
        // The sound's hue with the skin colour's (HSV) saturation, brightness and alpha.
        g.setColour (p.Snd_Overlay.withHue (engine->soundHues[selectedSound]));
        g.fillRect (area);
    }
}

// The first repaint makes a press that is ignored still refresh the view. A press toggles the
// cell. An assigned entry is cleared. An unassigned one is assigned from the last MIDI message,
// but only if the parameter is automatable and that message is a control change; otherwise nothing
// changes.
void MIDI_MENU::mouseDown (const juce::MouseEvent& event)
{
    repaint();
    if (engine == nullptr)
        return;
    buildList();
    readSelection();
    const int i = cellAt (event.getPosition());
    if (i < 0)
        return;

    const auto last = engine->lastMidiMessage();
    // The channel is stored 1 to 16 from the status byte's low nibble, and the controller number
    // is the second byte. Example: b2 07 gives channel 3, cc 7.
    auto assign = [&last] (MidiLearnEntry& entry)
    {
        const auto* d = last.getRawData();
        entry.enabled = 1;
        entry.channel = (uint8_t) (d[0] >= 0xf0 ? 0 : (d[0] & 0x0f) + 1);
        entry.controller = d[1];
        entry.reserved[0] = entry.reserved[1] = 0;
    };

    if (masterMode)
    {
        // Master entries are taken only up to index 255.
        if (i > 255)
            return;
        auto& entry = engine->masterMidiLearn[i];
        if (entry.enabled != 0)
            entry.enabled = 0;
        else if (engine->masterParams[i].automatable == 0 || ! isControllerChange (last))
            return;
        else
            assign (entry);
        // The engine's map is rebuilt from the learn entries so the change takes effect.
        engine->rebuildMasterMidiMap();
    }
    else
    {
        const int id = paramIds[i];
        // Sound parameter ids above 1023 are not mapped.
        if (id > 1023)
            return;
        auto& entry = engine->sounds[selectedSound].midiLearn[id];
        if (entry.enabled != 0)
            entry.enabled = 0;
        else if (engine->soundParams[id].automatable == 0 || ! isControllerChange (last))
            return;
        else
            assign (entry);
        engine->rebuildSoundMidiMap (selectedSound);
    }
    repaint();
}

// Disables every entry of the selected target, either the whole master table or the selected
// sound's table, then rebuilds that map.
void MIDI_MENU::clearMap()
{
    if (engine == nullptr)
        return;
    readSelection();
    if (masterMode)
    {
        for (auto& entry : engine->masterMidiLearn)
            entry.enabled = 0;
        engine->rebuildMasterMidiMap();
    }
    else
    {
        for (auto& entry : engine->sounds[selectedSound].midiLearn)
            entry.enabled = 0;
        engine->rebuildSoundMidiMap (selectedSound);
    }
    repaint();
}

// The file dialog is asynchronous, so the callback captures the engine pointer and a SafePointer.
// The repaint is skipped if the panel is deleted while the dialog is open. An empty path (no
// choice) or a directory is ignored; otherwise the folder is remembered for the next dialog.
void MIDI_MENU::loadMap()
{
    if (engine == nullptr)
        return;
    auto* e = engine;
    juce::Component::SafePointer<MIDI_MENU> self (this);
    DialogService::of (*e).chooseFile ("Choose .mmp preset file ", e->appFolders.mmpFolder, "*.mmp",
                                       juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                       [self, e] (const juce::File& file)
    {
        if (file.getFullPathName().isEmpty() || file.isDirectory())
            return;
        presets::readPreset (*e, file, presetMidiMap, true, -1, false);
        e->appFolders.mmpFolder = file.getParentDirectory();
        if (self != nullptr)
            self->repaint();
    });
}

// Keeps a name that already ends in .mmp (any case) and otherwise replaces or adds the extension:
// "map.txt" becomes "map.mmp", "map" becomes "map.mmp" and "MAP.MMP" stays.
juce::File MIDI_MENU::mapFileFor (const juce::File& chosen)
{
    if (chosen.getFileExtension().equalsIgnoreCase (".mmp"))
        return chosen;
    return chosen.withFileExtension (".mmp");
}

void MIDI_MENU::saveMap()
{
    if (engine == nullptr)
        return;
    auto* e = engine;
    juce::Component::SafePointer<MIDI_MENU> self (this);
    DialogService::of (*e).chooseFile (" Save .mmp  preset to file: ", e->appFolders.mmpFolder, "*.mmp",
                                       juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                           | juce::FileBrowserComponent::warnAboutOverwriting,
                                       [self, e] (const juce::File& chosen)
    {
        if (chosen.getFullPathName().isEmpty() || chosen.isDirectory())
            return;
        const auto target = mapFileFor (chosen);
        if (! presets::writePreset (*e, target, presetMidiMap))
            DialogService::of (*e).showMessage (" error ", " file could not be saved, check write permissions ",
                                                juce::MessageBoxIconType::WarningIcon, "ok", {}, self.getComponent());
        // The folder is remembered even when writing failed.
        e->appFolders.mmpFolder = target.getParentDirectory();
    });
}

//==============================================================================
KEYBOARD::KEYBOARD() : FramePanel ("KEYBOARD")
{
    // A placeholder size until the parent lays the panel out.
    setSize (600, 400);
}

void KEYBOARD::mouseEnter (const juce::MouseEvent&)
{
    helpLine (engine, "Keyboard | clic to play a note, rightclic = lock , DoubleClic = panic");
}

// Stacks the 128 keys vertically, note 0 at the bottom. The key height k is 8 × uiScale, at least
// 6. The base t = 75k covers the 75 white keys. Each black key adds k to a, cancelling its n·k
// step, so white keys move up by k and black keys sit centred on a white boundary. Example with k
// = 8: C0 spans y 592–600, D 584–592, and C# 589–595 (60% wide) straddles y 592.
void KEYBOARD::resized()
{
    const int w = getWidth();
    const int k = keyHeight = engine != nullptr ? juce::jmax ((int) (8.0f * engine->uiScale), 6) : 8;
    if (engine != nullptr)
        infoFontHeight = 11.0f * engine->uiScale;
    float a = -0.5f * (float) k;
    const float t = 75.0f * (float) k;
    const auto& p = skin->palette.KEYB;
    for (int n = 0; n < 128; ++n)
    {
        if (isBlack[n % 12])
        {
            a += (float) k;
            const int y = (int) (t - (float) (n * k) + a) - (int) (0.375f * (float) k) - k / 2;
            keyRects[n] = { 0, y, (int) (0.6f * (float) w), (int) (0.75f * (float) k) };
            keyColours[n] = p.Black_Notes;
        }
        else
        {
            const int y = (int) (t - (float) (n * k) + a) - k / 2;
            keyRects[n] = { 0, y, w, k };
            keyColours[n] = p.White_Notes;
        }
    }
}

// x is clamped into the keys' width so presses at the very edges still find a key. Black keys are
// tested first because they overlap white keys and are drawn over them. Returns -1 when no key is
// hit.
int KEYBOARD::keyAt (juce::Point<int> pos) const
{
    pos.x = juce::jmin (pos.x, getWidth() - 1);
    if (pos.x < 2)
        pos.x = 1;
    for (int n = 0; n < 128; ++n)
        if (isBlack[n % 12] && inside (keyRects[n], pos))
            return n;
    for (int n = 0; n < 128; ++n)
        if (! isBlack[n % 12] && inside (keyRects[n], pos))
            return n;
    return -1;
}

// The note-on records the sound and channel; the note-off reuses them. Velocity is 100 and the key
// is masked to 7 bits.
void KEYBOARD::sendNote (bool on, int key)
{
    if (engine == nullptr || key < 0)
        return;
    // A note-off goes where its note-on went, even when the current sound changed meanwhile.
    if (on)
    {
        heldSound = juce::jlimit (0, DataManager::numSounds - 1, engine->currentSound);
        heldChannel = engine->sounds[heldSound].midiPlayer.channel;
    }
    engine->uiNotes.push (heldSound, UiNoteQueue::noteStatus (on, heldChannel), (juce::uint8) (key & 0x7f), 100);
}

void KEYBOARD::setInfoTexts (int key)
{
    // No key (a press below the keys) has no name; its other texts are never drawn.
    noteName = juce::MidiMessage::getMidiNoteName (key, true, true, 3);
    if (key < 0 || engine == nullptr)
        return;
    // Equal temperament around note 69 scaled by tuningA4. Example: key 81 with 440 gives 880 Hz,
    // 1.14 ms and 54.5 samples at 48000 Hz. notesText is the period divided by one 32nd of
    // msPerBeat.
    const double f = std::pow (2.0, (key - 69) / 12.0) * engine->tuningA4;
    frequencyText = juce::String (f, 1) + " Hz";
    periodText = juce::String (1000.0 / f, 2) + " ms";
    samplesText = juce::String ((1.0 / f) * engine->timing.sampleRate, 1) + " smp";
    notesText = juce::String ((1000.0 / f) / engine->timing.msPerBeat * 4.0 * 8.0, 2) + " 128";
}

// A right press flips between lock (the note holds after release) and free; a left press always
// frees. Any previously held note stops first. A press off the keys (-1) plays nothing.
void KEYBOARD::mouseDown (const juce::MouseEvent& event)
{
    pressed = true;
    const auto& p = skin->palette.KEYB;
    if (event.mods.isRightButtonDown())
    {
        releaseOnUp = ! releaseOnUp;
        clickColour = releaseOnUp ? p.Clic_Free : p.Clic_Lock;
    }
    else
    {
        releaseOnUp = true;
        clickColour = p.Clic_Free;
    }
    // A locked key still sounding stops when another press comes.
    if (heldKey >= 0)
        sendNote (false, heldKey);
    heldKey = keyAt (event.getPosition());
    setInfoTexts (heldKey);
    repaint();
    if (heldKey != -1)
    {
        sendNote (true, heldKey);
        onKeyPressed (heldKey);
    }
}

// Moving within the same key, or over a gap, keeps the current note sounding.
void KEYBOARD::mouseDrag (const juce::MouseEvent& event)
{
    const int k = keyAt (event.getPosition());
    if (k == heldKey || k == -1)
        return;
    // The key left stops: a drag never leaves notes on.
    if (heldKey >= 0)
        sendNote (false, heldKey);
    heldKey = k;
    setInfoTexts (k);
    sendNote (true, k);
    onKeyPressed (k);
    repaint();
}

// In lock mode the note keeps sounding and its key stays highlighted until the next press.
void KEYBOARD::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    if (releaseOnUp)
    {
        if (heldKey >= 0)
            sendNote (false, heldKey);
        heldKey = -1;
    }
    repaint();
}

// Stops the player of the current sound, clamped to a valid sound index.
void KEYBOARD::mouseDoubleClick (const juce::MouseEvent&)
{
    if (engine != nullptr)
        engine->stopPlayerHook (juce::jlimit (0, DataManager::numSounds - 1, engine->currentSound));
}

// Polled; follows the current sound player's note while the preference is on and no key is
// pressed. Only the old and new key areas are repainted, grown by 2 pixels so the border is
// included.
void KEYBOARD::updateCurrentKey()
{
    if (engine == nullptr || pressed || ! (bool) engine->appFolders.prefs.keyCurrent.getValue())
        return;
    const int sound = juce::jlimit (0, DataManager::numSounds - 1, engine->currentSound);
    const int note = juce::jlimit (0, 127, engine->sounds[sound].midiPlayer.currentNote);
    if (note == currentKey)
        return;
    repaint (keyRects[currentKey].expanded (2));
    currentKey = note;
    noteName = juce::MidiMessage::getMidiNoteName (note, true, true, 3);
    repaint (keyRects[currentKey].expanded (2));
}

void KEYBOARD::paint (juce::Graphics& g)
{
    const auto& p = skin->palette.KEYB;
    g.fillAll (skin->palette.BASE_PALETTE.Bg1);
    if (engine == nullptr || ! (bool) engine->appFolders.prefs.keyboard.getValue())
        return;
    const int w = getWidth();

    // Pass 0 draws white keys and pass 1 black keys, so black keys end up on top. Octave names go
    // on each C during the white pass.
    for (int pass = 0; pass < 2; ++pass)
        for (int n = 0; n < 128; ++n)
        {
            if (isBlack[n % 12] != (pass == 1))
                continue;
            g.setColour (keyColours[n]);
            g.fillRect (keyRects[n]);
            g.setColour (p.Border);
            g.drawRect (keyRects[n], 1);
            if (n == heldKey)
            {
                g.setColour (clickColour);
                g.fillRect (keyRects[n]);
            }
            if (pass == 0 && n % 12 == 0)
            {
                g.setFont (SkinFonts::font (skin->fontName, 10.0f));
                g.setColour (p.Octaves_Text);
                g.drawText (juce::MidiMessage::getMidiNoteName (n, true, true, 3), keyRects[n], juce::Justification::centredRight, false);
            }
        }

    if (heldKey != -1)
    {
        g.setFont (SkinFonts::font (skin->fontName, infoFontHeight, juce::Font::bold));
        g.setColour (juce::Colour (0x80000000));
        g.fillRect (juce::Rectangle<float> (0.0f, infoFontHeight - 2.0f, (float) w, 4.0f * infoFontHeight));
        g.setColour (p.Infos_Text);
        const int step = (int) infoFontHeight;
        const juce::String* texts[] { &frequencyText, &periodText, &samplesText, &notesText };
        for (int i = 0; i < 4; ++i)
            g.drawText (*texts[i], juce::Rectangle<int> (0, (i + 1) * step, w, 10), juce::Justification::centredRight, false);

        // The note name is placed 20 pixels above the held key, but not above the panel top. It is
        // drawn twice in black, offset by 2 pixels, as a shadow. The key number goes above it when
        // there is room (b > 10).
        const int b = juce::jmax (keyRects[heldKey].getY() - 20, 0);
        const auto light = frame::lightened (clickColour);
        g.setFont (SkinFonts::font (skin->fontName, 1.7f * infoFontHeight, juce::Font::bold));
        g.setColour (juce::Colours::black);
        g.drawText (noteName, juce::Rectangle<int> (-2, b - 2, w, 10), juce::Justification::centred, false);
        g.drawText (noteName, juce::Rectangle<int> (2, b + 2, w, 10), juce::Justification::centred, false);
        g.setColour (light);
        g.drawText (noteName, juce::Rectangle<int> (0, b, w, 10), juce::Justification::centred, false);
        g.setFont (SkinFonts::font (skin->fontName, infoFontHeight));
        g.drawText (juce::String (heldKey), b > 10 ? juce::Rectangle<int> (0, b - 10, w, 10) : juce::Rectangle<int> (0, b, w, 10),
                    juce::Justification::topLeft, false);
    }

    // The current-key marker is hidden while a key is pressed.
    if (! pressed && (bool) engine->appFolders.prefs.keyCurrent.getValue())
    {
        g.setColour (p.Current_Border);
        g.drawRect (keyRects[currentKey], 1);
        g.setColour (p.Current_Text);
        g.setFont (SkinFonts::font (skin->fontName, 14.0f, juce::Font::bold));
        g.drawText (noteName, keyRects[currentKey], juce::Justification::centred, true);
    }
}

//==============================================================================
MIDIMON::MIDIMON() : FramePanel ("MIDIMON")
{
    setSize (600, 400);
}

// Messages take the top 60%. The bottom third is split into the midi button (left 49%) and the
// learn button (right 49%), with a 2% gap between them.
void MIDIMON::resized()
{
    const int w = getWidth(), h = getHeight();
    area = getLocalBounds();
    messageRect = { 0, 0, w, (int) (0.6f * (float) h) };
    const int top = (int) (0.66f * (float) h);
    const int learnX = (int) (0.51f * (float) w);
    learnRect = { learnX, top, juce::jmax (w - learnX, 0), juce::jmax (h - top, 0) };
    midiRect = { 0, top, (int) (0.49f * (float) w), juce::jmax (h - top, 0) };
    if (engine != nullptr)
        fontHeight = 11.0f * engine->uiScale;
}

void MIDIMON::mouseEnter (const juce::MouseEvent&)
{
    helpLine (engine, "midi monitor. shows incoming CC. Learn: affect to params. Midi: show map");
}

// Turning learn mode on also hides the map. Every press, even outside both buttons, flags
// paramsChanged and fires the editor's view command.
void MIDIMON::mouseDown (const juce::MouseEvent& event)
{
    if (engine == nullptr)
        return;
    const auto p = event.getPosition();
    if (inside (learnRect, p))
    {
        engine->midiLearnMode = ! engine->midiLearnMode;
        if (engine->midiLearnMode)
        {
            mapShown = false;
            onShowMidiMap (false);
        }
    }
    else if (inside (midiRect, p))
    {
        mapShown = ! mapShown;
        onShowMidiMap (mapShown);
    }
    engine->paramsChanged = true;
    engine->fireEditor (engine->onViewCommand);
    repaint();
}

// Only control changes are shown; anything else gives an empty text. Example: b1 07 64 gives " ch
// 2 cc 7" and then "100" on a second line.
juce::String MIDIMON::messageText (const juce::MidiMessage& m)
{
    if (! isControllerChange (m))
        return {};
    const auto* d = m.getRawData();
    return " ch " + juce::String ((d[0] & 0x0f) + 1) + " cc " + juce::String (d[1]) + "\r\n   " + juce::String (d[2]);
}

void MIDIMON::paint (juce::Graphics& g)
{
    // Shown only while the same keyboard preference that KEYBOARD uses is on.
    if (engine == nullptr || ! (bool) engine->appFolders.prefs.keyboard.getValue())
        return;
    const auto& p = skin->palette.MIDI_MON;
    g.setColour (skin->palette.BASE_PALETTE.Bg0);
    g.fillRect (area);
    g.setFont (SkinFonts::font (skin->fontName, fontHeight));
    g.setColour (p.Message);
    g.drawMultiLineText (messageText (engine->lastMidiMessage()), 0, 10, getWidth());

    const auto learnColour = engine->midiLearnMode ? p.Message : p.Grey_text;
    g.setColour (learnColour);
    g.drawText ("Lrn", learnRect, juce::Justification::centred, true);
    // The message box and the learn button share the darkened learn colour as their border.
    g.setColour (frame::darkened (learnColour));
    g.drawRect (messageRect, 1);
    g.drawRect (learnRect, 1);

    const auto midiColour = mapShown ? p.Menu_open : p.Grey_text;
    g.setColour (midiColour);
    g.drawText ("midi", midiRect, juce::Justification::centred, true);
    g.setColour (frame::darkened (midiColour));
    g.drawRect (midiRect, 1);
}
