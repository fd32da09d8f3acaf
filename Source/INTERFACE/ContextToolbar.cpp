/*
 * Draws a strip of twelve equal cells whose actions follow the engine's current section.
 * kindOfPage maps the section to a curve, sound, sequencer or program preset kind, and mouseDown
 * sends the pressed cell to preset browsing, stepping, load or save, init, copy, paste, the units
 * converter, or undo and redo. resized fills the cells array, which paint, cellAt and the mouse
 * handlers all read; hoverCell, pressedCell and pressed drive the highlighting. Status and refusal
 * messages go to the editor's help line. Sound init and paste ask for confirmation first, then
 * clear the undo history, matching the dialog's warning that they cannot be undone.
 */
#include "INTERFACE/UnitsConverter.h"
#include "INTERFACE/ContextToolbar.h"
#include "INTERFACE/FrameHelpers.h"
#include "INTERFACE/DialogService.h"
#include "INTERFACE/TopBarPanels.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/SoundOperations.h"
#include "CURVES/Curve.h"
#include "FILES/PresetFiles.h"
#include "FILES/FolderMenus.h"

namespace
{
    // Sends text to the editor's help line; refusal marks it as a rejected action, as the paste
    // handlers do when their clipboard is empty.
    void report (DataManager& e, const juce::String& text, bool refusal) { e.fireEditor (e.onHelpText, text, refusal); }
}

CVP_TOOLS::CVP_TOOLS() : FramePanel ("CVP_TOOLS")
{
    // paint starts with fillAll over the whole bounds, so the component can declare itself opaque.
    setOpaque (true);
}

int CVP_TOOLS::kindOfPage (int page) noexcept
{
    // Pages 1 and 2 share the sound kind; page 3 is the sequencer, and any other page above 0, or
    // a negative page, falls to the program kind.
    switch (page)
    {
        case 0:  return presetCurve;
        case 1:
        case 2:  return presetSound;
        case 3:  return presetSequencer;
        default: return presetProgram;
    }
}

juce::String CVP_TOOLS::labelOfPage (int page)
{
    // Gives the tag drawn in cell 0; it mirrors kindOfPage except that program pages show "Cvp"
    // like page 0.
    switch (page)
    {
        case 1:
        case 2:  return "Snp";
        case 3:  return "Sqp";
        default: return "Cvp";
    }
}

void CVP_TOOLS::resized()
{
    const int W = getWidth(), H = getHeight();
    // Each cell starts at i/12 of the width plus one and is a twelfth of the width minus two wide,
    // leaving a gap between cells; e.g. W=600 puts cell 3 at x=151 with width 48. The height is
    // 90% of H minus 4, clamped at zero for very small sizes.
    for (int i = 0; i < 12; ++i)
        cells[i] = { (int) ((float) i / 12.0f * (float) W) + 1, 2, juce::jmax ((int) ((float) W * 0.083333336f) - 2, 0),
                     juce::jmax ((int) ((double) H * 0.9) - 4, 0) };
}

int CVP_TOOLS::cellAt (juce::Point<int> p) const noexcept
{
    // A negative result means the point is in no cell; hover and press handling rely on that to do
    // nothing.
    return frame::cellIndexAt (cells, p);
}

void CVP_TOOLS::paint (juce::Graphics& g)
{
    const auto& p = skin->palette;
    const int W = getWidth(), H = getHeight();
    // The background, border and a shadow band inset 5 pixels top and bottom are drawn even before
    // an engine is attached.
    g.fillAll (p.BASE_PALETTE.Bg0);
    g.setColour (p.BASE_PALETTE.Bg_Border);
    g.drawRect (getLocalBounds(), 1);
    g.setColour (p.BOTTOM_TOOLS.Shadow);
    g.fillRect (0, 5, W, H - 10);
    if (engine == nullptr)
        return;
    auto& e = *engine;

    const auto text = p.BOTTOM_TOOLS.Text;
    // The label colour keeps the skin text colour's saturation, brightness and alpha but takes its
    // hue from the section, so the labels tint with the active page.
    const auto label = juce::Colour::fromHSV (frame::sectionHue (e, -1), text.getSaturation(), text.getBrightness(), text.getFloatAlpha());
    // Font height follows the UI scale but is clamped to 12..14 pixels; e.g. a scale of 1.5 gives
    // 18, which is cut to 14.
    const float height = juce::jmin (juce::jmax (12.0f * e.uiScale, 12.0f), 14.0f);
    g.setFont (frame::font (*skin, height, juce::Font::bold));
    for (int i = 0; i < 12; ++i)
    {
        const bool down = pressed && i == pressedCell;
        const auto fill = down ? frame::lightened (p.BOTTOM_TOOLS.Bg) : p.BOTTOM_TOOLS.Bg;
        const auto border = down ? frame::lightened (p.BOTTOM_TOOLS.Border) : p.BOTTOM_TOOLS.Border;
        g.setColour (fill);
        g.fillRect (cells[i]);
        g.setColour (border);
        g.drawRect (cells[i], 1);
        // The pressed cell also gets a 3-pixel border on top of its lightened fill and border.
        if (down)
            g.drawRect (cells[i], 3);
        g.setColour (label);
        g.drawText (labels[i], cells[i], juce::Justification::centred, true);
    }
    // Cell 0 has an empty label; it is refilled darker and shows the page tag in italics instead.
    g.setColour (frame::darkened (p.BOTTOM_TOOLS.Bg));
    g.fillRect (cells[0]);
    g.setColour (label);
    g.setFont (frame::font (*skin, height, juce::Font::bold | juce::Font::italic));
    g.drawText (labelOfPage (e.currentSection), cells[0], juce::Justification::centred, true);

    // The hover overlay is drawn after the fills and labels so it sits on top of them.
    if (hoverCell >= 0)
    {
        g.setColour (p.BOTTOM_TOOLS.Over);
        g.fillRect (cells[hoverCell]);
        g.setColour (p.BOTTOM_TOOLS.Over_Border);
        g.drawRect (cells[hoverCell], 1);
    }
    if (e.buildCheck.newerFound)
    {
        g.setFont (frame::font (*skin, 10.0f * e.uiScale, juce::Font::italic));
        g.setColour (p.BOTTOM_TOOLS.Info_Text);
        g.drawText ("#info: a new quorbel version is available", getLocalBounds(), juce::Justification::bottomRight, true);
    }
}

void CVP_TOOLS::mouseMove (const juce::MouseEvent& event)
{
    // Indexed by cell number, so the order must match the cells and the labels.
    static const char* const helps[] {
        " current context for the menu tools (if for curve, sound, sequencer..)",
        " show context presets list. Right Click for tree",
        " previous context preset (if SNP maintain CTRL down to load without seq datas, if SQP only current pat)",
        " next context preset (if SNP maintain CTRL down to load without seq datas, , if SQP only current pat)",
        " load context preset from disk", " write context preset to disk", " init context preset", " copy context preset",
        " paste context preset", " units converter utility", " Undo. Rclic to show history. ", " Redo. Rclic to show history." };
    lastMouse = event.getPosition();
    hoverCell = cellAt (lastMouse);
    // Help text is sent and the strip repainted only when the hovered cell changes; moving into a
    // gap (-1) repaints but sends no text.
    if (hoverCell == lastHoverCell)
        return;
    if (hoverCell >= 0 && engine != nullptr)
        report (*engine, helps[hoverCell], false);
    lastHoverCell = hoverCell;
    repaint();
}

void CVP_TOOLS::mouseExit (const juce::MouseEvent&)
{
    hoverCell = -1;
    repaint();
}

void CVP_TOOLS::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

// Resets the editor link's flash counter; the curve and sequencer actions call it after they
// succeed.
void CVP_TOOLS::flash() { engine->editorLink.flashCounter = 0; }

void CVP_TOOLS::mouseDown (const juce::MouseEvent& event)
{
    // The press state is recorded before the early return, so a click in a gap or without an
    // engine still repaints and mouseUp clears it.
    pressed = true;
    lastMouse = event.getPosition();
    pressedCell = cellAt (lastMouse);
    if (engine == nullptr || pressedCell < 0)
    {
        repaint();
        return;
    }
    auto& e = *engine;
    // The section is captured at press time, and init, copy and paste are given this value rather
    // than reading the section again.
    contextAtPress = e.currentSection;
    const int kind = kindOfPage (contextAtPress);
    const bool left = event.mods.isLeftButtonDown(), right = event.mods.isRightButtonDown();

    switch (pressedCell)
    {
        case 0:
        {
            // Built once, on first use, and joined with CR LF line breaks for the message box.
            static const juce::String text = juce::StringArray {
                " This menu bar acts according to current context / tab:", "", " in quorbel those are defined as 'context presets' ", "",
                " CVP: curve preset", " SNP: sound preset", " SQP: sequencer preset", "", " for ex if in curve editor tab,",
                " pressing copy / paste on this toolbar", " will copy / paste a curve datas, ->CVP",
                " if in sequencer tab, will copy sequencer datas ->SQP", " if in params/dual tab, will copy all sound datas",
                " (all its parameters, curves, and seq datas) ->SNP ", "", " while the main toolbar acts on the program ->PGM ",
                " consisting of all 4x sounds and master datas" }.joinIntoString ("\r\n");
            DialogService::of (e).showMessage ("Context", text, juce::MessageBoxIconType::InfoIcon, "ok");
            break;
        }
        case 1:
            if (left)
            {
                // An empty preset list for this kind is rescanned before it is shown; a null
                // handler skips the rescan.
                if (auto* handler = e.presetHandlerFor (kind); handler != nullptr && handler->size() < 1)
                    handler->rescan();
                onShowPresetList();
            }
            if (right)
            {
                // A right click opens a folder menu filtered by the kind's extension, e.g. the
                // sound kind gives *.snp; the program kind passes -1 as the folder index instead
                // of its kind number.
                const juce::String pattern = kind == presetCurve ? "*.cvp" : kind == presetSound ? "*.snp" : kind == presetSequencer ? "*.sqp" : "*.pgm";
                foldermenu::show (e, frame::presetFolder (e, kind == presetProgram ? -1 : kind), 0, pattern);
            }
            break;
        case 2:
        case 3:
            // For sounds CTRL leaves the sequencer out; for sequences it loads the current pattern only.
            frame::stepPresets (e, kind, pressedCell == 2 ? -1 : 1, ! event.mods.isCtrlDown());
            break;
        case 4:
        {
            auto* holder = getParentComponent();
            // The panel's grandparent owns the load dialog, or null if the panel has no parent.
            frame::askLoadPreset (e, kind, holder != nullptr ? holder->getParentComponent() : nullptr);
            break;
        }
        case 5: frame::askSavePreset (e, kind); break;
        case 6: initContext (contextAtPress); break;
        case 7: copyContext (contextAtPress); break;
        case 8: pasteContext (contextAtPress); break;
        case 9: units::runUnitsConverter (e); break;
        case 10:
        case 11:
            // The two buttons are tested separately, so a press reporting both runs undo or redo
            // and also toggles the history panel.
            if (left)
            {
                if (pressedCell == 10)
                    soundops::undo (e);
                else
                    soundops::redo (e);
            }
            if (right)
                e.fireEditor (e.onPanelToggle);
            break;
        default: break;
    }
    repaint();
}

void CVP_TOOLS::initContext (int page)
{
    auto& e = *engine;
    switch (kindOfPage (page))
    {
        case presetCurve:
        {
            // The undo snapshot is taken before the reset so the old curve can be restored; the
            // ReplaceScope is held only for the reset call.
            soundops::pushUndo (e, 0, "init curve");
            auto& curve = e.editedCurve();
            {
                const StateGate::ReplaceScope replace (e.stateGate);
                curve.reset (true);
            }
            e.curveChanged = true;
            report (e, " current curve initialized", false);
            flash();
            break;
        }
        case presetSound:
            // Answer 0 cancels, 1 also initializes the sequencer, and any other value initializes
            // the sound alone. The lambda captures the engine by reference and reads currentSound
            // when the answer arrives, not when the cell was pressed.
            DialogService::of (e).askYesNoCancel ("Init Sound", "Note this operation cannot be undone.\r\nAlso init Sequencer ?", true,
                                                  [&e] (int answer)
            {
                if (answer == 0)
                    return;
                soundops::initSound (e, e.currentSound, answer == 1, true, true);
                e.fireEditor (e.onHelpText, " current sound initialized", false);
                e.editorLink.flashCounter = 0;
                // The undo history is cleared and the editor notified, consistent with the
                // dialog's note that this cannot be undone.
                e.undo.clear();
                e.fireEditor (e.onUndoChanged);
            }, getTopLevelComponent());
            break;
        case presetSequencer:
            // Sequencer actions pass 3 to pushUndo, where curve actions pass 0.
            soundops::pushUndo (e, 3, "init seq");
            e.sequencer.clearSound (e.currentSound);
            report (e, " current sequencer datas initialized", false);
            e.sequencer.redraw = 1;
            flash();
            break;
        default: break;
    }
}

void CVP_TOOLS::copyContext (int page)
{
    auto& e = *engine;
    // Program pages fall to default and do nothing; copies only report to the help line and push
    // no undo, since the edited data is unchanged.
    switch (kindOfPage (page))
    {
        case presetCurve:
            e.copyCurrentCurve();
            report (e, " curve copied to clipboard", false);
            break;
        case presetSound:
            soundops::storeCurrentSound (e);
            report (e, " sound copied to clipboard", false);
            break;
        case presetSequencer:
            soundops::storeCurrentSequencer (e);
            report (e, " sequencer datas copied to clipboard", false);
            break;
        default: break;
    }
}

void CVP_TOOLS::pasteContext (int page)
{
    auto& e = *engine;
    switch (kindOfPage (page))
    {
        case presetCurve:
        {
            // Each paste checks its clipboard flag first and reports a refusal, without touching
            // any data, when nothing has been copied.
            if (e.slotFlags.clipboardCurveEmpty)
            {
                report (e, " no cv in memory", true);
                return;
            }
            soundops::pushUndo (e, 0, "paste curve");
            e.resetCurveZoom();
            auto& curve = e.editedCurve();
            {
                const StateGate::ReplaceScope replace (e.stateGate);
                curve.pasteFrom (e.curveClipboard);
            }
            e.curveChanged = true;
            report (e, " curve pasted from clipboard", false);
            flash();
            break;
        }
        case presetSound:
            if (e.slotFlags.clipboardSoundEmpty)
            {
                report (e, " no snp in memory", true);
                return;
            }
            // Uses the same answer codes as sound init: 0 cancels, 1 also pastes the sequencer. No
            // owner component is passed here, unlike in initContext.
            DialogService::of (e).askYesNoCancel ({}, "Note this operation cannot be undone.\r\nAlso paste Sequencer ?", true,
                                                  [&e] (int answer)
            {
                if (answer == 0)
                    return;
                soundops::pasteSound (e, answer == 1);
                e.fireEditor (e.onHelpText, " sound pasted from clipboard", false);
                e.editorLink.flashCounter = 0;
                e.undo.clear();
                e.fireEditor (e.onUndoChanged);
            });
            break;
        case presetSequencer:
            if (e.slotFlags.clipboardSequencerEmpty)
            {
                report (e, " no sqp in memory", true);
                return;
            }
            soundops::pushUndo (e, 3, "paste seq");
            soundops::pasteSequencer (e);
            report (e, " sequencer datas pasted from clipboard", false);
            e.sequencer.redraw = 1;
            flash();
            break;
        default: break;
    }
}
