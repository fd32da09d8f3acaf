/*
 * Draws three panels laid over the frame. The splash replays this run's part of the log, one more
 * line per painted frame, driven by a vertical-blank callback that repaints until the engine's
 * splashMode drops to zero; it then types a status line and shows the startup checkbox. The
 * overlay covers a switched-off sound, on sections up to 2, with a striped screen and an "enable"
 * button that toggles the sound's parameter 0. The undo list maps the engine's undo ring onto 30
 * rows by distance from the latest snapshot, and recalls a row by stepping undo or redo until the
 * working snapshot's sequence matches.
 */
#include "INTERFACE/OverlayPanels.h"
#include "INTERFACE/SKIN/SkinFonts.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/SoundOperations.h"

//==============================================================================
SPLASH::SPLASH() : FramePanel ("SPLASH")
{
    addChildComponent (showAtStartup);
    // Stored inverted: a ticked box clears disableSplash and an unticked one sets it.
    showAtStartup.onClick = [this]
    {
        if (engine != nullptr)
            engine->appFolders.prefs.disableSplash = ! showAtStartup.getToggleState();
    };
}

SPLASH::~SPLASH() = default;

void SPLASH::start()
{
    // Only one attachment is made, so calling start again while it runs does nothing.
    if (vblank == nullptr)
        vblank = std::make_unique<juce::VBlankAttachment> (this, [this] { onVBlank(); });
}

void SPLASH::onVBlank()
{
    if (engine == nullptr)
        return;
    // A zero splashMode, set by a click or by the engine, ends the splash: it hides the panel and
    // drops the attachment so the callbacks stop.
    if (engine->splashMode == 0)
    {
        setVisible (false);
        vblank.reset();
        return;
    }
    // Once the log is fully typed, only the blinking cursor is repainted; before that the whole
    // panel is, because each paint adds a line.
    repaint (finished ? cursorRect : getLocalBounds());
}

void SPLASH::mouseDown (const juce::MouseEvent&)
{
    if (engine != nullptr)
        engine->splashMode = 0;
    setVisible (false);
}

void SPLASH::resized()
{
    // Text starts at 10% of the width and 5% of the height; the line height is 13 px scaled by
    // uiScale.
    textLeft = (int) ((float) getWidth() * 0.1f);
    maxLineWidth = getWidth() - textLeft;
    top = (int) ((float) getHeight() * 0.05f);
    lineHeight = (engine != nullptr ? engine->uiScale : 1.0f) * 13.0f;
    if (engine != nullptr)
        showAtStartup.setToggleState (engine->splashMode != 0, juce::dontSendNotification);
    // The checkbox takes the box at 10%, 90% of the panel, 10% wide and 5% high: an 800x600 splash
    // puts it at (80, 540, 80, 30).
    showAtStartup.setBounds (juce::Rectangle<float> (0.1f, 0.9f, 0.1f, 0.05f).transformedBy (
                                 juce::AffineTransform::scale ((float) getWidth(), (float) getHeight())).toNearestInt());
}

void SPLASH::readLog()
{
    // With no engine or logger the path is empty and the error text below is shown.
    const auto file = engine != nullptr && engine->logger != nullptr ? engine->logger->getLogFile() : juce::File();
    const auto path = file.getFullPathName();
    if (path.isNotEmpty() && ! file.isDirectory() && file.existsAsFile())
    {
        // The log is shared and never emptied: this run's part of it, from its opening header.
        // Read, not only found: a log that cannot be opened or read shows the error text.
        if (engine->logger->readThisRun (logText))
        {
            lines.addLines (logText);
            lines.add ("Loading OK!");
            return;
        }
    }
    logText = "_ERROR: log file doesn't exist or is locked..\r\ncheck permissions: \r\n" + path.substring (0, 150);
    lines.addLines (logText);
}

juce::Font SPLASH::textFont() const
{
    return SkinFonts::font ("Lucida Console", lineHeight);
}

void SPLASH::paint (juce::Graphics& g)
{
    if (engine != nullptr)
        engine->editorLink.flashCounter = -1;
    ++frame;

    g.fillAll (juce::Colour (0.555f, 0.1f, 0.1f, backgroundAlpha));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xaa101010), (float) textLeft, (float) top,
                                             juce::Colour (0x05101010), (float) getWidth() * 0.7f, (float) top, false));
    g.fillAll();
    g.setFont (textFont());

    // The log is read on a paint that finds logText still holding "-".
    if (logText == "-")
        readLog();

    const int n = lines.size();
    // One line per painted frame, capped at n + 1, so the reveal stops growing one line past the
    // end; rows past the array's end read as empty strings.
    const int line = juce::jmin (n + 1, frame);
    // Text is appended only when the line changes, so the later cursor-only repaints add nothing.
    if (line != lastShown)
    {
        lastShown = line;
        shownText << lines[line].substring (0, 400) << "\r\n";
        // In any letter case: the log's own error lines begin "_Error".
        if (! errorFound && shownText.containsIgnoreCase ("error"))
        {
            errorFound = true;
            errorLine = line;
        }
        if (! noticeFound && shownText.contains ("#info"))
        {
            noticeFound = true;
            noticeLine = line;
        }
    }

    const float bottom = (float) line * lineHeight + (float) top;
    if (bottom + 2.0f * lineHeight > (float) getHeight())
        scroll = (float) getHeight() - 2.0f * lineHeight - bottom;

    g.setColour (juce::Colour (0xff00a0aa));
    g.drawMultiLineText (shownText, textLeft, (int) ((float) top + scroll + lineHeight), maxLineWidth);

    // The end is reached when the line count catches up; from then the background fades by 0.05
    // per frame down to 0.4.
    if (line >= n && ! finished)
    {
        finished = true;
        finishedFrame = frame;
    }
    if (finished)
        backgroundAlpha = juce::jmax (0.4f, backgroundAlpha - 0.05f);

    const float statusY = (float) top + scroll + (float) (line + 1) * lineHeight;
    if (finished)
    {
        const auto status = statusText();
        const float full = (float) status.length() * lineHeight * 0.65f;
        // The status is typed in from 10 frames after finishing at 4 px per frame, up to a width
        // estimated at 0.65 lineHeight per character: 20 characters at lineHeight 13 give 169 px,
        // fully shown 53 frames after finishing.
        const float shown = juce::jlimit (0.0f, full, (float) (frame - finishedFrame - 10) * 4.0f);
        g.setColour (juce::Colour (errorFound ? 0xffaaaa00 : 0xff00a0aa));
        g.saveState();
        g.reduceClipRegion (juce::Rectangle<float> ((float) textLeft, statusY, shown, lineHeight).toNearestInt());
        g.drawText (status, juce::Rectangle<float> ((float) textLeft, statusY, full, lineHeight), juce::Justification::centredLeft, false);
        g.restoreState();
        // The cursor follows the typed edge, and this rectangle is what onVBlank repaints once
        // finished.
        cursorRect = juce::Rectangle<float> ((float) textLeft + shown, statusY, lineHeight, lineHeight).toNearestInt();
    }
    else
        cursorRect = juce::Rectangle<float> ((float) textLeft, statusY, lineHeight, lineHeight).toNearestInt();

    // Line k of the log is the k-th row of the shown text (line 0 is never shown).
    auto rowTop = [this] (int row) { return (float) top + scroll + (float) (row - 1) * lineHeight + lineHeight * 0.1f; };
    // Only the first line that brought "error" into the text is redrawn in red over its row.
    if (errorFound)
    {
        g.setColour (juce::Colour (0xffff0000));
        g.drawText (lines[errorLine], juce::Rectangle<float> ((float) textLeft, rowTop (errorLine), 600.0f, 20.0f),
                    juce::Justification::centredLeft, true);
    }
    if (noticeFound)
    {
        g.setColour (juce::Colour (0xff00dd00));
        g.drawText (lines[noticeLine], juce::Rectangle<float> ((float) textLeft, rowTop (noticeLine), 700.0f, 20.0f),
                    juce::Justification::centredLeft, true);
    }

    // The cursor blinks fast (2 frames of 4) while lines are typed and slowly (8 of 16) once
    // finished.
    const bool cursorOn = finished ? (frame % 16) < 8 : (frame % 4) < 2;
    if (cursorOn)
    {
        g.setColour (juce::Colour (0xff00a0aa));
        g.fillRect (cursorRect);
    }

    // The checkbox appears once, with a full repaint so it is drawn.
    if (finished && ! showAtStartup.isVisible())
    {
        showAtStartup.setVisible (true);
        repaint();
    }
}

//==============================================================================
void OVERLAY::resized()
{
    // Sized to the overlay; paint moves it to the top right.
    buttonRect = { (int) ((float) getWidth() * 0.05f), 5, (int) ((float) getWidth() * 0.1f), (int) ((float) getHeight() * 0.1f) };
}

void OVERLAY::paint (juce::Graphics& g)
{
    if (engine == nullptr)
        return;
    // currentSound is clamped into the sound range before indexing sounds.
    const int sound = juce::jlimit (0, DataManager::numSounds - 1, engine->currentSound);
    // Nothing is drawn while the sound is on or the section is above 2, so the view beneath stays
    // visible.
    if (engine->sounds[sound].soundOn || engine->currentSection > 2)
        return;
    const auto& p = skin->palette.OVERLAY;
    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, getLocalBounds().toFloat());
    g.setColour (p.Sound_Off_Bg);
    g.fillRect (getLocalBounds());
    // 2-px stripes alternate: rows from y 0 use A, from y 2 use B, from y 4 A again.
    for (int y = 0; y < getHeight(); y += 2)
    {
        g.setColour ((y / 2) % 2 == 0 ? p.Sound_Off_Checker_A : p.Sound_Off_Checker_B);
        g.fillRect (0, y, getWidth(), 2);
    }
    // The button keeps the size from resized and is moved 4 px from the right edge and 10 px down
    // on each paint.
    buttonRect.setPosition (getWidth() - buttonRect.getWidth() - 4, 10);
    g.setFont (SkinFonts::font (skin->fontName, 14.0f));
    g.setColour (p.Sound_Off_Button);
    g.fillRect (buttonRect);
    g.setColour (p.Sound_Off_Button_Border);
    g.drawText (" sound is off.. ", buttonRect, juce::Justification::centredTop, false);
    g.drawRect (buttonRect, 1);
    g.drawText ("enable", buttonRect, juce::Justification::centred, false);
}

void OVERLAY::mouseDown (const juce::MouseEvent& event)
{
    if (engine == nullptr)
        return;
    auto& e = *engine;
    const int sound = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    // A click counts only on the button and only while the sound is off.
    if (e.sounds[sound].soundOn || ! buttonRect.contains (event.getPosition()))
        return;
    const float now = e.soundParamValues[sound][0];
    // Parameter 0 goes from 0 to 1 and from any other value to 0.
    e.setParamAndApply (sound, 0, now == 0.0f ? 1.0f : 0.0f, false);
    if (e.pageShown[1])
        e.refreshParamPage (-1);     // the whole page, not only the switch's cell
    e.paramsChanged = true;
    onSoundEnabled();
}

//==============================================================================
void UNDO_LIST::resized()
{
    // 30 equal rows: a 600-px panel gives 20 px each.
    const float h = (float) getHeight() / 30.0f;
    for (int k = 0; k < 30; ++k)
        slots[k].rect = { 0.0f, (float) k * h, (float) getWidth(), h };
}

void UNDO_LIST::updateSlots()
{
    // Every row is reset first, so rows with no snapshot stay invalid.
    for (auto& s : slots)
    {
        s.valid = false;
        s.ringIndex = -1;
        s.text.clear();
    }
    if (engine == nullptr)
        return;
    const auto& ring = engine->undo;
    for (int i = 0; i < UndoRing::size; ++i)
    {
        const auto& snap = ring.slots[i];
        if (snap.empty)
            continue;
        // d is 0 for the latest snapshot and negative for older ones, so the latest lands on row
        // 29 and one step older on row 28; snapshots 29 or more steps older all clamp to row 0,
        // where the last one iterated wins.
        const int d = snap.sequenceNumber - ring.latestSequence;
        auto& slot = slots[juce::jlimit (0, 29, d + 29)];
        slot.valid = true;
        slot.ringIndex = i;
        const auto time = juce::Time (snap.timestamp);
        auto text = juce::String (d) + " " + " | " + time.formatted ("%H:%M:%S") + " | ";
        if (snap.kind != UndoSnapshot::masterKind)
            text << engine->soundNames[juce::jlimit (0, 3, snap.sound)] << " | ";
        // Sound and curve indices are clamped to 4 sounds and 16 curves before the name lookup.
        if (snap.kind == UndoSnapshot::curveKind)
            text << engine->curveNames[juce::jlimit (0, 3, snap.sound)][juce::jlimit (0, 15, snap.curve)] << " | ";
        slot.text = text + snap.label;
    }
}

void UNDO_LIST::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x80303030));
    // The rows are rebuilt on every paint so the list follows the ring.
    updateSlots();
    if (engine != nullptr)
    {
        const auto& ring = engine->undo;
        g.setFont (SkinFonts::font (skin->fontName, juce::jmax (9.0f, slots[0].rect.getHeight() * 0.7f)));
        for (const auto& s : slots)
        {
            if (! s.valid)
                continue;
            g.setColour (juce::Colour (0xaa404040));
            g.fillRect (s.rect);
            // The ring's top snapshot is drawn in yellow; the current one also gets a green bar
            // along its bottom.
            g.setColour (juce::Colour (s.ringIndex == ring.top ? 0xffbbbb30 : 0xff909090));
            g.drawText (s.text, s.rect.reduced (2.0f, 0.0f), juce::Justification::centredLeft, true);
            g.setColour (juce::Colour (0x80202020));
            g.drawRect (s.rect, 1.0f);
            if (s.ringIndex == ring.current)
            {
                g.setColour (juce::Colour (0xff30ff30));
                g.fillRect (s.rect.withTop (s.rect.getBottom() - 2.0f));
            }
        }
    }
    g.setColour (juce::Colour (0xff808080));
    g.drawRect (getLocalBounds(), 1);
}

void UNDO_LIST::mouseEnter (const juce::MouseEvent&)
{
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText, juce::String ("Undo history. Clic a slot to recall. Rclic to close. Wheel to navigate."), false);
}

void UNDO_LIST::recall (int row)
{
    if (engine == nullptr || row < 0 || row >= 30)
        return;
    // Rebuilt so the row maps to the ring as it is now.
    updateSlots();
    const auto& slot = slots[row];
    if (! slot.valid || slot.ringIndex < 0 || slot.ringIndex >= UndoRing::size)
        return;
    auto& ring = engine->undo;
    const int target = ring.slots[slot.ringIndex].sequenceNumber;
    // With no current snapshot, now is -1, so any valid target is walked toward by redo.
    const int now = ring.current >= 0 ? ring.slots[ring.current].sequenceNumber : -1;
    if (target == now)
        return;
    // A refused step warns ("cannot undo") and the walk goes on, 30 steps at most.
    for (int i = 0; i < 30 && ring.working.sequenceNumber != target; ++i)
    {
        // The direction is fixed by the first comparison: from sequence 12 to target 9 the loop
        // undoes up to three times, stopping as soon as the working sequence matches.
        if (target < now)
            soundops::undo (*engine);
        else
            soundops::redo (*engine);
    }
    repaint();
}

void UNDO_LIST::mouseDown (const juce::MouseEvent& event)
{
    // The right button closes the list without recalling.
    if (event.mods.isRightButtonDown())
    {
        setVisible (false);
        return;
    }
    if (! event.mods.isLeftButtonDown())
        return;
    for (int k = 0; k < 30; ++k)
        if (slots[k].rect.contains (event.position))
        {
            recall (k);
            return;
        }
}

void UNDO_LIST::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (engine == nullptr)
        return;
    // One undo per wheel-up event and one redo per wheel-down event; a zero deltaY only repaints.
    if (wheel.deltaY > 0.0f)
        soundops::undo (*engine);
    else if (wheel.deltaY < 0.0f)
        soundops::redo (*engine);
    repaint();
}
