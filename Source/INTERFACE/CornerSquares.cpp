/*
 * Implements the two top corner panels. SQUARE_TOP_LEFT shows the tempo in its top half and the
 * bar and beat in its bottom half; clicking the bottom half starts, stops or restarts the
 * sequencer, while drag, wheel and double click on the top half change the tempo through setTempo.
 * SQUARE_TOP_RIGHT is a play-note pad: the vertical click position gives the velocity, or the note
 * with a right click. Its note-on and note-off messages are queued to the audio thread through
 * uiNotes, and the held note's sound and channel are stored so the note-off goes to the same
 * place. Both panels keep hover and press flags only for painting.
 */
#include "INTERFACE/CornerSquares.h"
#include "INTERFACE/FrameHelpers.h"
#include "INTERFACE/DialogService.h"
#include "INTERFACE/SAMPLE/DragTracker.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/SequencerStep.h"

//==============================================================================
SQUARE_TOP_LEFT::SQUARE_TOP_LEFT() : FramePanel ("SQUARE_TOP_LEFT") {}

void SQUARE_TOP_LEFT::resized()
{
    width = getWidth();
    height = getHeight();
    // The halves and the play arrow line are cached for paint and the mouse handlers; e.g. a
    // height of 41 gives a top half of 20 and a bottom half of 21, with the arrow at 75% height
    // from 5% to 25% of the width.
    const int d = (int) ((float) height * 0.5f);
    topHalf = { 0, 0, width, d };
    bottomHalf = { 0, d, width, height - d };
    playArrow = { 0.05f * (float) width, 0.75f * (float) height, 0.25f * (float) width, 0.75f * (float) height };
}

bool SQUARE_TOP_LEFT::isRunning() const
{
    if (engine == nullptr)
        return false;
    // Standalone or own-transport mode reads the sequencer's play flag, and a host reads
    // hostWasPlaying. The ?: binds after ||, so either of the first two conditions selects the
    // sequencer.
    return frame::isStandalone() || engine->ownTransport ? engine->sequencer.playing != 0 : engine->hostWasPlaying;
}

void SQUARE_TOP_LEFT::paint (juce::Graphics& g)
{
    const auto& p = skin->palette.TRANSPORT;
    // The background is the container colour at 80% brightness and is drawn even without an
    // engine.
    g.fillAll (frame::withBrightnessFactor (p.Container_Bg, 0.8f));
    if (engine == nullptr)
        return;
    auto& e = *engine;
    const bool running = isRunning();
    const bool sequencerRunning = e.sequencer.playing != 0;
    const float W = (float) width, H = (float) height;

    // The font is 11.5 times the UI scale, clamped to 11.5..15.
    g.setFont (frame::font (*skin, juce::jlimit (11.5f, 15.0f, 11.5f * e.uiScale), juce::Font::plain));
    const auto tempoColour = pressed ? p.Cyan_Hi : p.Cyan;
    g.setColour (tempoColour);
    g.drawText (juce::String (e.timing.tempo, 2), topHalf, juce::Justification::centred, true);

    if ((bool) e.appFolders.prefs.transport.getValue() && running)
    {
        const double position = e.playBeats;
        // b is the beat position within a 4-beat bar; e.g. playBeats 9.3 gives 9.3/4 = 2.325, a
        // fraction of 0.325, times 4 = 1.3.
        const double b = (position / 4.0 - (double) (int) (position / 4.0)) * 4.0;
        g.setColour (tempoColour);
        // The top line grows continuously with b (b=1.3 covers 32.5% of the width), while the
        // bottom line grows in whole beats (trunc(2.3)=2 quarters, 50%).
        g.fillRect (0.0f, 0.0f, (float) (b * 0.25) * W, 1.0f);
        g.fillRect (0.0f, H - 1.0f, (float) std::trunc (b + 1.0) * 0.25f * W, 1.0f);
        g.setColour (p.Segments);
        for (int x : { (int) (W * 0.25f), (int) (W * 0.5f), (int) (W * 0.75f), width - 1 })
            g.fillRect (x, height - 2, 1, 2);
        // During the first half beat of the bar, the first quarter of the bottom line is redrawn
        // in the Line colour.
        if (b < 0.5)
        {
            g.setColour (p.Line);
            g.fillRect (0.0f, H - 1.0f, W * 0.25f, 1.0f);
        }
        g.setColour (sequencerRunning ? (pressed ? p.Green_Hi : p.Green) : tempoColour);
        // The bar is shown one-based and the beat as b+1 with two decimals; e.g. playBar 2 with
        // b=1.3 shows "3 | 2.30".
        g.drawText (juce::String (e.playBar + 1) + " | " + juce::String (b + 1.0, 2) + " ", bottomHalf,
                    juce::Justification::centredRight, true);
    }

    if (hover)
    {
        g.setColour (p.Over);
        g.drawRect (getLocalBounds(), 1);
    }

    // While the sequencer plays, the arrow uses Play_On with its saturation cut to 75%.
    const auto playColour = sequencerRunning
                                ? juce::Colour::fromHSL (p.Play_On.getHue(), p.Play_On.getSaturationHSL() * 0.75f, p.Play_On.getLightness(),
                                                         p.Play_On.getFloatAlpha())
                                : p.Play_Off;
    g.setColour (playColour);
    juce::Path arrow;
    arrow.addArrow (playArrow, 0.0f, 10.0f, 10.0f);
    g.fillPath (arrow);
    // An alpha of 0x40 gives a faint tint over the bottom half, which stops 2 pixels above the
    // panel's bottom edge.
    g.setColour (playColour.withAlpha ((juce::uint8) 0x40));
    g.fillRoundedRectangle ((float) bottomHalf.getX(), (float) bottomHalf.getY(), (float) bottomHalf.getWidth(),
                            (float) (height - 2 - bottomHalf.getY()), 4.0f);

    if (! running)
    {
        g.setColour (p.Stopped);
        g.drawText ("stopped", bottomHalf, juce::Justification::centred, true);
    }
}

void SQUARE_TOP_LEFT::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText,
                            "bottom: play/stop sequencer. top: drag/wheel adjusts tempo if standalone, ctrl=fine. ctrl+alt= finer. dbleclic: edit ", false);
}

void SQUARE_TOP_LEFT::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void SQUARE_TOP_LEFT::restartTransport()
{
    auto& e = *engine;
    // Every sound's player hook is stopped before the restart is requested.
    for (int s = 0; s < DataManager::numSounds; ++s)
        e.stopPlayerHook (s);
    // The audio thread resets the position at its next block: written from here it would
    // change under a block that is running.
    e.sequencer.transportRestartRequest = true;
}

void SQUARE_TOP_LEFT::stopSequencer()
{
    SequencerStep::stopOwnTransport (*engine);
}

void SQUARE_TOP_LEFT::startSequencer()
{
    auto& e = *engine;
    e.sequencer.playing = 1;
    e.sequencer.rebuildAllNoteEvents();
    e.sequencer.redraw = 1;
}

void SQUARE_TOP_LEFT::mouseDown (const juce::MouseEvent& event)
{
    if (engine == nullptr)
        return;
    auto& e = *engine;
    const auto pos = event.getPosition();
    // Clicks in the bottom half act only when the panel drives its own transport or follows a host
    // transport.
    if (bottomHalf.contains (pos) && (e.ownTransport || e.hostTransport))
    {
        if (e.ownTransport)
        {
            // A right click always rewinds and plays. A left click rewinds and then starts when
            // stopped, and stops when playing.
            if (event.mods.isRightButtonDown())
            {
                restartTransport();
                startSequencer();
            }
            else
            {
                if (e.sequencer.playing == 0)
                    restartTransport();
                if (e.sequencer.playing != 0)
                    stopSequencer();
                else
                    startSequencer();
            }
        }
        else
        {
            // When following the host, a click stops a playing sequencer; when the preference
            // disables the sequencer, the click only resets the play state instead of starting it.
            if (e.sequencer.playing != 0)
                e.sequencer.resetPlayState();
            else if (e.appFolders.prefs.audio.disableSequencer->isOn())
                e.sequencer.resetPlayState();
            else
                startSequencer();
        }
        repaint();
        return;
    }
    if (topHalf.contains (pos))
    {
        // Each drag starts from the current tempo with an empty accumulator.
        tempoDrag = true;
        accumulator = 0.0f;
        draggedTempo = (float) e.timing.tempo;
        if (event.mods.isRightButtonDown())
            e.setTempo (150.0, false);      // the drag goes on from the tempo before the reset
    }
    pressed = true;
    repaint();
}

void SQUARE_TOP_LEFT::mouseDrag (const juce::MouseEvent& event)
{
    if (engine == nullptr || ! tempoDrag || ! frame::isStandalone())
        return;
    auto& e = *engine;
    // s sets the resolution: whole BPM, tenths with Ctrl, hundredths with Ctrl+Alt; the step per
    // unit of dy shrinks by the same factor.
    const float s = event.mods.isCtrlDown() ? (event.mods.isAltDown() ? 100.0f : 10.0f) : 1.0f;
    // Vertical motion comes from the shared drag tracker's normalised dy; with no tracker the
    // value is 0 and the tempo does not move.
    const float dy = e.editorLink.dragTracker != nullptr ? (float) e.editorLink.dragTracker->normalisedDy : 0.0f;
    accumulator += (50.0f / s) * -dy;
    // The accumulator is added on every event and zeroed only when the tempo crosses a step at the
    // current resolution. E.g. with s=10 and a tempo of 120.0, a draggedTempo of 120.07 gives 1200
    // against 1200 and changes nothing; at 120.12 the values differ and the tempo becomes 120.1.
    draggedTempo += accumulator;
    if ((int) (s * (float) e.timing.tempo) != (int) (s * draggedTempo))
    {
        accumulator = 0.0f;
        e.setTempo (std::round (draggedTempo * s) / s, false);
        repaint();
    }
}

void SQUARE_TOP_LEFT::mouseUp (const juce::MouseEvent&)
{
    tempoDrag = pressed = false;
    repaint();
}

void SQUARE_TOP_LEFT::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (engine == nullptr || ! topHalf.contains (event.getPosition()) || wheel.deltaY == 0.0f)
        return;
    // The step is 1, 0.1 or 0.01; only the sign of deltaY is used, not its size.
    const double step = event.mods.isCtrlDown() ? (event.mods.isAltDown() ? 0.01 : 0.1) : 1.0;
    engine->setTempo (engine->timing.tempo + (wheel.deltaY > 0.0f ? step : -step), false);
    repaint();
}

void SQUARE_TOP_LEFT::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (engine == nullptr || ! frame::isStandalone() || ! topHalf.contains (event.getPosition()))
        return;
    // The SafePointer lets the callback detect that the panel was deleted before the dialog
    // answered.
    juce::Component::SafePointer<SQUARE_TOP_LEFT> safe (this);
    DialogField field { "text", juce::String (engine->timing.tempo), "value: 20-300" };
    DialogService::of (*engine).askText ("Master tempo", {}, { field }, [safe] (const DialogReply& reply)
    {
        auto* square = safe.getComponent();
        if (square == nullptr || square->engine == nullptr || reply.result != 1)
            return;
        auto& e = *square->engine;
        // Typed values are clamped to 20..300 as the field hint says; text that is not a number
        // reads as 0 and becomes 20.
        const double tempo = juce::jlimit (20.0, 300.0, reply.text().getDoubleValue());
        e.setTempo (tempo, false);
        square->repaint();
        e.fireEditor (e.onHelpText, "Master tempo set to: " + juce::String (e.timing.tempo, 2), false);
    });
}

//==============================================================================
SQUARE_TOP_RIGHT::SQUARE_TOP_RIGHT() : FramePanel ("SQUARE_TOP_RIGHT")
{
    setOpaque (true);
}

juce::String SQUARE_TOP_RIGHT::noteName (int n)
{
    static const char* const names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Octave numbers put note 24 at C0, so note 60 is C3; the name index is wrapped into 0..11
    // even for a negative n.
    return juce::String (names[((n % 12) + 12) % 12]) + juce::String (n / 12 - 2);
}

void SQUARE_TOP_RIGHT::paint (juce::Graphics& g)
{
    const auto& p = skin->palette.PLAY_NOTE_BT;
    g.fillAll (pressed ? p.Bg_On : p.Bg_Off);
    const auto text = pressed ? p.Text_On : p.Text_Off;
    g.setColour (text);
    g.setFont (frame::font (*skin, 16.0f, juce::Font::bold));
    g.drawText (">", getLocalBounds(), juce::Justification::centred, true);
    if (pressed)
    {
        g.fillRect (0, lastPress.y, getWidth(), 1);
        g.setColour (p.Mouse_Line);
        g.drawRect (getLocalBounds(), 1);
    }
    g.setColour (pressed ? p.Note_On : p.Note_Off);
    g.setFont (frame::font (*skin, 16.0f, juce::Font::bold | juce::Font::italic));
    // noteNameOffset only shifts the displayed name, not the note that is sent.
    g.drawText (noteName (note + noteNameOffset) + " ", getLocalBounds(), juce::Justification::bottomRight, true);
    if (hover)
    {
        g.setColour (p.Over);
        g.drawRect (getLocalBounds(), 1);
    }
}

void SQUARE_TOP_RIGHT::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText,
                            "Play Note | clic to play a note, Y = velocity, Y + rightclic or wheel = choose wich note ", false);
}

void SQUARE_TOP_RIGHT::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void SQUARE_TOP_RIGHT::send (int sound, int channel, bool on, int noteNumber, int velocity)
{
    // Queued for the audio thread, which owns the player's note buffer and reads it mid-block.
    engine->uiNotes.push (sound, UiNoteQueue::noteStatus (on, channel), (juce::uint8) (noteNumber & 0x7f),
                          (juce::uint8) juce::jlimit (0, 127, velocity));
}

void SQUARE_TOP_RIGHT::mouseDown (const juce::MouseEvent& event)
{
    if (engine == nullptr)
        return;
    pressed = true;
    lastPress = event.getPosition();
    // v maps the click height to 0..127 with the top at 127; e.g. y=25 in a 100-pixel pad gives
    // 95.25. jmax keeps the divisor at least 1.
    const float v = (1.0f - (float) lastPress.y / (float) juce::jmax (1, getHeight())) * 127.0f;
    int velocity;
    // A right click chooses the note from the height and plays it at velocity 100; a left click
    // plays the current note with the velocity taken from the height.
    if (event.mods.isRightButtonDown())
    {
        note = juce::jlimit (0, 127, (int) v);
        velocity = 100;
    }
    else
        velocity = juce::jmin (127, (int) v);

    // A note still held (a second button) ends before the next starts.
    if (heldNote >= 0)
        send (heldSound, heldChannel, false, heldNote, 0);
    // The current sound is clamped to slots 0..3, and its channel is stored so the note-off
    // reaches the note-on's target even if the current sound changes.
    heldSound = juce::jlimit (0, 3, engine->currentSound);
    heldChannel = engine->sounds[heldSound].midiPlayer.channel;
    heldNote = note;
    send (heldSound, heldChannel, true, heldNote, velocity);
    repaint();
}

void SQUARE_TOP_RIGHT::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();
    if (engine != nullptr && heldNote >= 0)
        send (heldSound, heldChannel, false, heldNote, 0);
    // -1 marks that no note is held, so a later mouseDown or mouseUp sends no note-off.
    heldNote = -1;
}

void SQUARE_TOP_RIGHT::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY == 0.0f)
        return;
    // The wheel moves the note by one semitone per event, whatever the delta, within 0..127;
    // nothing is sent until the next click.
    note = juce::jlimit (0, 127, note + (wheel.deltaY > 0.0f ? 1 : -1));
    repaint();
}
