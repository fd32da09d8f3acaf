/*
 * Implements the header: the five-tab page selector, the four-sound selector with its volume
 * faders and VU overlay, and the header that places them side by side. The selectors read and
 * write the engine's state directly, call its apply and refresh paths and announce changes through
 * fireEditor; while engine is unset they paint only a background and act on no press. Page changes
 * go through applyPage, which resets the page flags and refreshes the current sound. The sound
 * selector follows one press at a time through pressed, dragSource, dragTarget and dragging, from
 * mouseDown to mouseUp.
 */
#include "INTERFACE/HeaderPanels.h"
#include "INTERFACE/FrameHelpers.h"
#include "INTERFACE/DialogService.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/EngineRecords.h"
#include "ENGINE/SourceStatics.h"
#include "ENGINE/SoundOperations.h"
#include "PARAMS/ModMatrixEngine.h"

namespace frame
{
    void applyPage (DataManager& e, int page)
    {
        // Every pane flag and pageFlag is cleared first, so only the chosen page's flags end up
        // set: page 1 sets panes 0, 1 and 2, page 4 only pageFlag, and a page outside 0..4 leaves
        // all clear while still becoming currentSection.
        for (auto& shown : e.pageShown)
            shown = false;
        e.pageFlag = false;
        e.currentSection = page;
        switch (page)
        {
            case 0: e.pageShown[0] = true; break;
            case 1: e.pageShown[0] = e.pageShown[1] = e.pageShown[2] = true; break;
            case 2: e.pageShown[1] = true; break;
            case 3: e.pageShown[3] = true; break;
            case 4: e.pageFlag = true; break;
            default: break;
        }
        soundops::refreshCurrentSound (e);
    }
}

//==============================================================================
TAB_SELECTOR::TAB_SELECTOR() : FramePanel ("TAB_SELECTOR") {}

int TAB_SELECTOR::tabAt (int x) const noexcept
{
    // Fifths of the width, clamped to 0..4; jmax keeps a zero width from dividing before layout.
    // At width 500, x 230 gives 2.3, tab 2.
    return juce::jlimit (0, 4, (int) ((float) x / (float) juce::jmax (1, width) * 5.0f));
}

void TAB_SELECTOR::resized()
{
    width = getWidth();
    height = getHeight();
    const float f[] { 0.0f, 0.2f, 0.4f, 0.6f, 0.8f };
    // Each tab starts at a fifth of the width plus 1 and is 2 pixels narrower than a fifth, inset
    // 2 vertically: at width 500 tab 2 sits at x 201, 98 wide.
    const int w = juce::jmax (0, (int) ((float) width * 0.2f) - 2);
    for (int i = 0; i < 5; ++i)
        tabs[i] = { (int) ((float) width * f[i]) + 1, 2, w, juce::jmax (0, height - 4) };
}

void TAB_SELECTOR::paint (juce::Graphics& g)
{
    const auto& p = skin->palette;
    g.fillAll (p.BASE_PALETTE.Bg0);
    if (engine == nullptr)
        return;
    auto& e = *engine;
    g.setFont (frame::font (*skin, juce::jlimit (12.0f, 18.0f, 12.0f * e.uiScale), juce::Font::bold | juce::Font::italic));

    const auto tabBg = frame::withBrightnessFactor (p.TAB.Buttons_Bg, 0.8f);
    // Clamps the palette's saturation, lightness and alpha for the current tab's label into 0..1.
    auto alpha = [] (float a) { return juce::jlimit (0.0f, 1.0f, a); };
    for (int i = 0; i < 5; ++i)
    {
        g.setColour (tabBg);
        g.fillRect (tabs[i]);
        const auto label = frame::withHue (p.TAB.Text_Off, frame::sectionHue (e, i));
        // Every label is drawn in its section's hue at three quarters of its alpha; the current
        // page's label is then drawn again over it in the on colour.
        g.setColour (label.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (label.getAlpha() * 0.75f))));
        g.drawText (labels[i], tabs[i].withX (tabs[i].getX() + 4), juce::Justification::bottomLeft, true);
    }
    const int page = e.currentSection;
    if (page >= 0 && page < 5)
    {
        g.setColour (juce::Colour::fromHSL (frame::sectionHue (e, page), alpha (p.TAB.Border_Sat_On), alpha (p.TAB.Border_Lum_On),
                                            alpha (p.TAB.Border_Alpha_On)));
        g.drawText (labels[page], tabs[page].withX (tabs[page].getX() + 4), juce::Justification::bottomLeft, true);
    }
    if (mouseInside)
    {
        g.setColour (p.TAB.Over);
        g.drawRect (tabs[hovered], 1);
    }
}

void TAB_SELECTOR::mouseEnter (const juce::MouseEvent&)
{
    mouseInside = true;
    // Repaints only the hovered tab so its outline appears; hovered keeps its last value across
    // exits.
    repaint (tabs[hovered]);
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText, "Tab Selector | clic to swich context", false);
}

void TAB_SELECTOR::mouseExit (const juce::MouseEvent&)
{
    mouseInside = false;
    repaint (tabs[hovered]);
}

void TAB_SELECTOR::mouseMove (const juce::MouseEvent& event)
{
    if (! mouseInside)
        return;
    const int t = tabAt ((int) event.position.x);
    // Only a change of tab repaints, and then just the old and the new tab.
    if (t != hovered)
    {
        repaint (tabs[hovered]);
        hovered = t;
        repaint (tabs[hovered]);
    }
}

void TAB_SELECTOR::mouseDown (const juce::MouseEvent& event)
{
    pressed = true;
    if (engine == nullptr)
        return;
    // The tab under the press: a press that no move preceded (a tap, a click right after the
    // pointer entered) would otherwise pick the tab hovered before it.
    hovered = tabAt ((int) event.position.x);
    frame::applyPage (*engine, hovered);
    repaint();
}

void TAB_SELECTOR::mouseUp (const juce::MouseEvent&) { pressed = false; }

//==============================================================================
LCD_FADERS_AREA::LCD_FADERS_AREA() : FramePanel ("LCD_FADERS_AREA")
{
    look.skin = skin;
    look.applySkinColours();
    // Each fader covers -35..12 with a skew of 0.5 and starts at 0; its component ID is its sound
    // index as text.
    for (int i = 0; i < 4; ++i)
    {
        auto& f = faders[i];
        f.setLookAndFeel (&look);
        addAndMakeVisible (f);
        f.setComponentID (juce::String (i));
        f.setRange (-35.0, 12.0, 0.0);
        f.setSliderStyle (juce::Slider::LinearBar);
        f.setTextBoxIsEditable (true);
        f.setNumDecimalPlacesToDisplay (2);
        f.setSkewFactor (0.5, false);
        // A value of exactly 0 shows as an empty text box.
        f.textFromValueFunction = [] (double v) { return v == 0.0 ? juce::String() : juce::String (v, 2); };
        f.valueFromTextFunction = [] (const juce::String& text)
        {
            // "-INF" in any case parses as -100, below the range; text that is no number parses as
            // 0.
            return text.trim().equalsIgnoreCase ("-INF") ? -100.0 : text.getDoubleValue();
        };
        f.setValue (0.0, juce::sendNotificationAsync);
        f.onValueChange = [this, i] { valueStep (i); };
    }
    for (auto& f : faders)
        f.addMouseListener (this, true);
}

LCD_FADERS_AREA::~LCD_FADERS_AREA()
{
    // Detaches the panel as listener and clears each fader's look-and-feel pointer, so no fader
    // keeps pointing at this panel or its look.
    for (auto& f : faders)
    {
        f.removeMouseListener (this);
        f.setLookAndFeel (nullptr);
    }
}

void LCD_FADERS_AREA::resized()
{
    const int W = getWidth(), H = getHeight();
    // Four equal quarters, each inset 1 pixel on every side.
    for (int i = 0; i < 4; ++i)
        faders[i].setBounds ((int) ((float) i * 0.25f * (float) W) + 1, 1, juce::jmax (0, (int) ((float) W * 0.25f) - 2),
                             juce::jmax (0, H - 2));
}

void LCD_FADERS_AREA::paint (juce::Graphics& g)
{
    const auto c = skin->palette.BASE_PALETTE.Bg1;
    g.fillAll (c.withAlpha (c.getFloatAlpha() * 0.25f));
}

void LCD_FADERS_AREA::mouseEnter (const juce::MouseEvent&)
{
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText, "Sounds Volumes | clic +LR to adjust, dbleclic = edit, rightclic = reset ", false);
}

void LCD_FADERS_AREA::mouseDown (const juce::MouseEvent& event)
{
    if (engine == nullptr)
        return;
    auto& e = *engine;
    // The snapshot belongs to the fader's sound, which may not be the current one.
    int sound = e.currentSound;
    // A press outside every fader keeps the current sound's index.
    for (int i = 0; i < 4; ++i)
        if (event.eventComponent == &faders[i] || faders[i].isParentOf (event.eventComponent))
            sound = i;
    // currentSound is switched only around pushUndo, so the undo step records the fader's sound,
    // and is restored before anything else reads it.
    const int current = e.currentSound;
    e.currentSound = sound;
    soundops::pushUndo (e, 2, "sound volume fader");
    e.currentSound = current;
    faderHeld = true;
}

void LCD_FADERS_AREA::mouseUp (const juce::MouseEvent&) { faderHeld = false; }

void LCD_FADERS_AREA::refreshFader (int sound)
{
    if (engine == nullptr || sound < 0 || sound > 3)
        return;
    const auto& d = engine->soundParams[paramId];
    // The stored value is normalised and fromNormalised gives the fader's units; when the value
    // changes, the asynchronous notification later runs valueStep, which writes it back through
    // applyParameter.
    faders[sound].setValue (d.fromNormalised (engine->soundParamValues[sound][paramId]), juce::sendNotificationAsync);
}

void LCD_FADERS_AREA::refreshFaders()
{
    for (int s = 0; s < DataManager::numSounds; ++s)
        refreshFader (s);
}

void LCD_FADERS_AREA::valueStep (int i)
{
    if (engine == nullptr)
        return;
    auto& e = *engine;
    const auto& d = e.soundParams[paramId];
    e.soundParamValues[i][paramId] = (float) d.toNormalised (faders[i].getValue());
    e.applyParameter (i, paramId, true, 0.0, false, true);

    if (faderHeld)
    {
        const auto mouse = getMouseXYRelative();
        // Only a change while the pointer is over the same quarter is announced: at width 400, x
        // 250 gives column 2. Refreshes of other faders while one is held stay silent, and column
        // 4 is reached only at the right edge and matches no fader.
        const int column = juce::jlimit (0, 4, (int) ((float) mouse.x / ((float) getWidth() * 0.25f)));
        if (column == i)
            e.fireEditor (e.onParamChanged, i, paramId);
    }
    e.paramsChanged = true;
    // The parameter page and onFaderChanged are refreshed only while pane 1 is shown.
    if (e.pageShown[1])
    {
        e.refreshParamPage (paramId);
        onFaderChanged();
    }
}

//==============================================================================
SOUND_SELECTOR::SOUND_SELECTOR() : FramePanel ("SOUND_SELECTOR")
{
    // paint fills the whole area, so the panel is opaque.
    setOpaque (true);
    addAndMakeVisible (fadersArea);
}

int SOUND_SELECTOR::cellAt (juce::Point<int> p) const noexcept
{
    return frame::cellIndexAt (cells, p);
}

void SOUND_SELECTOR::resized()
{
    width = getWidth();
    height = getHeight();
    const float W = (float) width;
    const int Q = (int) (W * 0.25f);
    for (int i = 0; i < 4; ++i)
    {
        const int x = (int) ((float) i * 0.25f * W);
        // At 400 x 60 each quarter is 100: cell 1 is at (101, 15), 98 x 43, below the 12-pixel
        // fader strip; its MIDI light at (105, 24), 10 x 12; its mute strip the rightmost 15
        // pixels from x 184; its grip the same size at the cell's left edge.
        cells[i] = { x + 1, 15, juce::jmax (0, Q - 2), juce::jmax (0, juce::jmax (0, height - 16) - 1) };
        midiLights[i] = { (int) ((float) x + (float) Q * 0.05f), (int) ((float) (height - 12) * 0.25f + 12.0f), (int) ((float) Q * 0.1f),
                          (int) ((float) (height - 12) * 0.25f) };
        const int mx = (int) ((float) cells[i].getRight() - (float) Q * 0.15f);
        muteStrips[i] = { mx, cells[i].getY(), juce::jmax (0, cells[i].getRight() - mx), cells[i].getHeight() };
        grips[i] = { cells[i].getX(), cells[i].getY(), muteStrips[i].getWidth(), muteStrips[i].getHeight() };
        faderStrips[i] = { x + 1, 0, juce::jmax (0, Q - 2), 12 };
    }
    fadersArea.setBounds (0, 0, width, 12);
}

void SOUND_SELECTOR::paint (juce::Graphics& g)
{
    const auto& p = skin->palette.SND_SELECTOR;
    g.fillAll (p.Container_Bg);
    if (engine == nullptr)
        return;
    auto& e = *engine;
    g.setFont (frame::font (*skin, juce::jlimit (14.0f, 18.0f, 14.0f * e.uiScale), juce::Font::bold | juce::Font::italic));

    for (int i = 0; i < 4; ++i)
    {
        // Each sound uses its own hue when the skin's Use_Snd_Hue is non-zero, otherwise the base
        // hue in degrees over 360.
        const float hue = p.Use_Snd_Hue != 0 ? e.soundHues[i] : skin->palette.BASE_PALETTE.Base_Hue / 360.0f;
        auto hued = [hue] (juce::Colour c) { return frame::withHue (c, hue); };
        const bool on = e.sounds[i].soundOn;
        const bool current = i == e.currentSound;
        const auto cell = cells[i].toFloat();

        const auto background = hued (on ? p.Bg_On : p.Bg_Off);
        // A muted sound uses the off colours whether or not it is current; the selected border
        // applies only to a sounding current cell.
        const auto border = hued (on ? (current ? p.Border_On_Selected : p.Border_On) : p.Border_Off);
        const auto text = on ? border : hued (p.Text_Off);

        g.setColour (background);
        g.fillRoundedRectangle (cell, 4.0f);
        if (on)
        {
            g.setColour (hued (p.Switch_On));
            g.fillRoundedRectangle (muteStrips[i].toFloat(), 4.0f);
        }
        g.setColour (frame::darkened (background).withAlpha (0.25f));
        g.fillRect (grips[i]);
        g.setColour (border.withAlpha (0.5f));
        g.drawText (juce::String (juce::CharPointer_UTF8 ("\xe2\x89\xa1")), grips[i], juce::Justification::centredBottom, false);

        if (current)
        {
            g.setColour (border);
            g.drawRect (cells[i], (int) (p.Border_Size_Selected / 1.5f));
            g.drawRoundedRectangle (cell, 4.0f, p.Border_Size_Selected / 1.5f);
            currentCell = cells[i];
        }
        g.setColour (border);
        g.drawRoundedRectangle (muteStrips[i].toFloat(), 4.0f, p.Border_Size);
        g.setColour (text);
        g.drawText (e.soundNames[i], cells[i], juce::Justification::centred, true);

        // Lit while the player sounds a note: its gate is 1 from the note-on to the release.
        const bool active = e.sounds[i].midiPlayer.gate > 0.0f && on;
        g.setColour (hued (active ? p.Midi_Led_On : p.Midi_Led_Off));
        g.fillRoundedRectangle (midiLights[i].toFloat(), 2.0f);
    }

    if (mouseInside)
    {
        g.setColour (p.Over);
        g.drawRect (cells[hovered], 1);
    }
    // During a drag the moved copy of the source cell is outlined and filled, and the target cell
    // gets a 2-pixel border.
    if (dragging)
    {
        g.setColour (p.Drag_Border);
        g.drawRect (dragCopy, 1);
        g.drawRect (cells[dragTarget], 2);
        g.setColour (p.Drag_Fill);
        g.fillRect (dragCopy);
    }
}

void SOUND_SELECTOR::paintOverChildren (juce::Graphics& g)
{
    if (engine == nullptr)
        return;
    auto& e = *engine;
    const auto& p = skin->palette.SND_SELECTOR;

    // Meters are drawn over the fader strips, only for sounding sounds, while the vuMeters
    // preference is set.
    if ((bool) e.appFolders.prefs.vuMeters.getValue())
        for (int i = 0; i < 4; ++i)
        {
            if (! e.sounds[i].soundOn)
                continue;
            meterLevels[i] = GroupEngine::vuMeterStep (e, (float) e.sounds[i].level.peak, meterLevels[i]);
            // The smoothed level in dB, floored at 1e-9 (-180 dB) so silence never takes the log
            // of zero.
            const float L = 20.0f * std::log10 (juce::jmax (1.0e-9f, meterLevels[i]));
            const auto& strip = faderStrips[i];
            const int x = strip.getX(), w = strip.getWidth(), w0 = cells[0].getWidth();
            // -35..0 dB maps onto the first cell's width from the strip's left edge, capped at the
            // strip's end. At -17.5 dB with a 98-pixel cell at x 101 the end is 150, and the bar
            // is 45 wide at x 103.
            const int end = juce::jmin ((int) ((L + 35.0f) / 35.0f * (float) w0 + (float) x), x + w);
            const int s = juce::jmin (end, x);
            const juce::Rectangle<int> bar { s + 2, strip.getY() + 4, juce::jmax (0, end - s - 4), juce::jmax (0, strip.getHeight() - 8) };
            if (L <= -35.0f || bar.isEmpty())
                continue;
            g.setColour (frame::withHue (p.Vu_Fader, e.soundHues[i]));
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (bar);
            // Alternate 2-pixel columns are filled, giving segments 2 pixels on and 2 off.
            for (int cx = bar.getX(), k = 0; cx < bar.getRight(); cx += 2, ++k)
                if (k % 2 == 0)
                    g.fillRect (cx, bar.getY(), 2, juce::jmin (12, bar.getHeight()));
        }

    if (e.polyActive && e.polyType >= 1 && e.polyType <= 3)
    {
        auto stripe = [&g] (juce::Rectangle<int> area)
        {
            for (int y = area.getY(), k = 0; y < area.getBottom(); ++y, ++k)
            {
                // Alternate one-pixel rows of two translucent greys.
                g.setColour (k % 2 == 0 ? juce::Colour (0x60000000) : juce::Colour (0x60404040));
                g.fillRect (area.getX(), y, area.getWidth(), 1);
            }
        };
        auto outline = [&] (int first, int last, int leader)
        {
            const int x0 = cells[first].getX() + 4, x1 = cells[last].getRight() - 4;
            g.setColour (frame::withHue (p.Border_On, e.soundHues[leader]));
            g.drawRoundedRectangle (juce::Rectangle<int> (x0, 4, x1 - x0, height - 4).toFloat(), 4.0f, 2.0f);
        };
        const int quarter = (int) ((float) width * 0.25f);
        switch (e.polyType)
        {
            // Type 1 stripes everything right of the first quarter and outlines all four cells in
            // sound 0's hue; type 2 stripes cells 1 and 3 and outlines pairs 0-1 and 2-3; type 3
            // stripes cell 1 and outlines 0-1.
            case 1: stripe ({ quarter, 0, width - quarter, height }); outline (0, 3, 0); break;
            case 2: stripe (cells[1]); stripe (cells[3]); outline (0, 1, 0); outline (2, 3, 2); break;
            case 3: stripe (cells[1]); outline (0, 1, 0); break;
            default: break;
        }
    }
}

void SOUND_SELECTOR::mouseEnter (const juce::MouseEvent&)
{
    mouseInside = true;
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText,
                            "Sounds Selector | clic to select a sound, in right square = (un)mute, dbleclic = name, rightclic = tree ", false);
}

void SOUND_SELECTOR::mouseExit (const juce::MouseEvent&)
{
    mouseInside = false;
    repaint (cells[hovered]);
}

void SOUND_SELECTOR::mouseMove (const juce::MouseEvent& event)
{
    if (! mouseInside || event.eventComponent != this)
        return;
    // Events from other components are ignored; the hovered cell is the pointer's quarter, clamped
    // to 0..3.
    const int h = juce::jlimit (0, 3, (int) ((float) (int) event.position.x / (float) juce::jmax (1, width) * 4.0f));
    if (h != hovered)
    {
        repaint (cells[hovered]);
        hovered = h;
        repaint (cells[hovered]);
    }
}

void SOUND_SELECTOR::openSoundPresets (bool switchToDual)
{
    // Reached only from mouseDown, after its engine check.
    auto& e = *engine;
    if (switchToDual)
        frame::applyPage (e, 1);        // refreshes the current sound too
    else
        soundops::refreshCurrentSound (e);
    // The sound presets are listed before the browser opens on them.
    if (auto* sounds = e.presetHandlerFor (presetSound); sounds != nullptr && sounds->size() == 0)
        sounds->rescan();
    onShowPresetList();
}

void SOUND_SELECTOR::mouseDown (const juce::MouseEvent& event)
{
    // Presses on the faders belong to the faders.
    if (engine == nullptr || event.eventComponent != this)
        return;
    auto& e = *engine;
    pressed = true;
    const auto at = event.position.toInt();     // truncated, as the cells are hit
    lastPress = dragStart = at;

    // A right click anywhere opens the sound presets and switches to page 1, without selecting a
    // sound.
    if (event.mods.isRightButtonDown())
        openSoundPresets (true);
    else if (const int i = cellAt (at); i >= 0)
    {
        dragSource = dragTarget = i;
        if (muteStrips[i].contains (at))
        {
            // Parameter 0 of the sound toggles: 0 becomes 1 and any other value becomes 0; the
            // sequencer redraws and the parameters are marked changed.
            const float value = e.soundParamValues[i][0] == 0.0f ? 1.0f : 0.0f;
            e.soundParamValues[i][0] = value;
            e.applyParameter (i, 0, true, 0.0, false, true);
            e.fireEditor (e.onParamChanged, i, 0);
            if (e.pageShown[1])
                e.refreshParamPage (0);
            e.sequencer.redraw = 1;
            e.paramsChanged = true;
        }
        else if (grips[i].contains (at))
            openSoundPresets (! e.pageShown[1]);
        // Any press in a cell, mute strip and grip included, also selects that sound.
        if (i != e.currentSound)
            soundops::selectSound (e, i);
    }
    repaint();
}

void SOUND_SELECTOR::mouseDrag (const juce::MouseEvent& event)
{
    if (engine == nullptr || event.eventComponent != this || ! pressed)
        return;
    // The distance from the (whole-pixel) press to the pointer itself, rounded.
    if (juce::roundToInt (event.position.getDistanceFrom (dragStart.toFloat())) > 30)
        dragging = true;
    const auto pos = event.position.toInt();
    if (dragging)
    {
        dragTarget = juce::jlimit (0, 3, (int) ((float) pos.x / (float) juce::jmax (1, width) * 4.0f));
        dragCopy = cells[dragSource] + (pos - dragStart);
    }
    repaint();
}

void SOUND_SELECTOR::mouseUp (const juce::MouseEvent& event)
{
    if (event.eventComponent != this)
        return;
    const bool wasDragging = dragging;
    pressed = dragging = false;
    // Only a drag exchanges, and every release forgets its source: a source kept from an
    // exchange would swap the two sounds back at the next right click or press beside the cells.
    if (engine != nullptr && wasDragging && dragTarget != dragSource)
    {
        auto& e = *engine;
        using quorbel::records::SoundRecord;
        auto source = std::make_unique<SoundRecord>();
        auto target = std::make_unique<SoundRecord>();
        // Both sounds are stored before either is applied, so the second apply writes the target's
        // old content rather than the source copied a moment before.
        quorbel::records::storeSound (e, *source, dragSource);
        quorbel::records::storeSound (e, *target, dragTarget);
        quorbel::records::applySound (e, *source, dragTarget, true, true, false);
        quorbel::records::applySound (e, *target, dragSource, true, true, false);
        // The moved sound stays selected at its new slot.
        soundops::selectSound (e, dragTarget);
        e.soundApplied = true;
    }
    dragSource = dragTarget;
    repaint();
}

void SOUND_SELECTOR::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (engine == nullptr || event.eventComponent != this)
        return;
    lastPress = event.position.toInt();
    // A double click on a mute strip renames nothing.
    for (const auto& strip : muteStrips)
        if (strip.contains (lastPress))
            return;
    // A double click outside every cell renames sound 0.
    renameSound (juce::jmax (0, cellAt (lastPress)));
}

void SOUND_SELECTOR::renameSound (int sound)
{
    if (engine == nullptr || sound < 0 || sound > 3)
        return;
    DialogField field;
    field.name = "text";
    field.text = engine->soundNames[sound];
    field.label = "Enter new sound name:";
    field.maxLength = maxSoundNameLength;        // the dialog attaches the same length-and-character filter
    field.allowedCharacters = allowedNameChars;
    // The dialog answers later, so the callback looks the selector up again and gives up if it was
    // deleted, has lost its engine or the reply is not the confirm button.
    juce::Component::SafePointer<SOUND_SELECTOR> safe (this);
    DialogService::of (*engine).askText ("Edit sound name", {}, { field }, [safe, sound] (const DialogReply& reply)
    {
        auto* selector = safe.getComponent();
        if (selector == nullptr || selector->engine == nullptr || reply.result != 1)
            return;
        auto& e = *selector->engine;
        // Typed text is already restricted; a scripted or pasted one is cut to the same rule.
        const auto name = reply.text().retainCharacters (allowedNameChars).substring (0, maxSoundNameLength);
        e.soundNames[sound] = name;
        // The current sound's name is also held in soundNameCurrent, so both are updated.
        if (sound == e.currentSound)
            e.soundNameCurrent = name;
        e.fireEditor (e.onSoundChanged);
        selector->repaint();
    }, {}, getTopLevelComponent());
}

//==============================================================================
TOP_HEADER::TOP_HEADER() : FramePanel ("TOP_HEADER")
{
    setOpaque (true);
    addAndMakeVisible (tabSelector);
    addAndMakeVisible (soundSelector);
    soundSelector.setComponentID ("sound_selector");
}

void TOP_HEADER::paint (juce::Graphics& g) { g.fillAll (skin->palette.BASE_PALETTE.Bg0); }

void TOP_HEADER::resized()
{
    const int W = getWidth(), H = getHeight();
    // The sound selector takes the left 52% and the tab selector the rest, inset 2 pixels: at 1000
    // x 40 the tabs span x 520 to 998, 36 high.
    const int c = (int) ((float) W * 0.52f);
    soundSelector.setBounds (0, 0, c, H);
    tabSelector.setBounds (c, 2, juce::jmax (0, juce::jmax (0, W - 4) - c + 2), juce::jmax (0, H - 4));
}
