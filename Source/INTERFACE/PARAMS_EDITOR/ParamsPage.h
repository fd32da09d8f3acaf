#pragma once

#include <JuceHeader.h>
#include <functional>
#include <utility>
#include <vector>

#include "INTERFACE/FramePanel.h"
#include "INTERFACE/EffectOrderStrip.h"
#include "INTERFACE/SAMPLE/SampleEditor.h"

// The parameters page: every parameter of the current sound as a cell of the grid the
// engine lays out (DataManager::refreshParamPage), with the previews of the oscillators,
// LFOs, shapes, envelopes, filter, EQ and spectral module, the choice list, the top strip
// ("show", fold, "panic") and the effect order strip. Mouse events go to the engine's page
// handling (drags, wheel, resets, choices, matrix pick, learn, pan and zoom, poly links); the
// page itself handles the top strip, hover help, the value popup, the modulation-source drag
// and the oscillators' file menus. Message thread only.
class PARAMS_EDITOR : public FramePanel
{
public:
    PARAMS_EDITOR();
    ~PARAMS_EDITOR() override;

    juce::Colour background() const override { return skin->palette.PE.BASE.Container; }
    void resized() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void visibilityChanged() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    // The "Show:" menu at the mouse (through the dialog service); the chosen item goes to
    // applyDisplayMenuItem.
    void showDisplayMenu();
    // Items 1..12 set or toggle the display switches, 13 shadows, 14 "allow zoom", 15 darken
    // off groups, 16 routing wires; the page is laid out again and repainted.
    void applyDisplayMenuItem (int item);

    // The value popup of a parameter (asynchronous, through the dialog service); the typed
    // text goes to applyPopupText.
    void openValuePopup (int id);
    // The popup's text read as a number (a unit after it is ignored; no number reads 0),
    // clamped to the range (parameter 417 by its range mode), stored, applied, sent to the
    // host and reported on the help line.
    void applyPopupText (int id, const juce::String& text);

    // A rectangle in page fractions as page pixels (its corner and its size each rounded to
    // the nearest pixel).
    juce::Rectangle<int> pixels (float x0, float y0, float x1, float y1) const;
    // The cell of a parameter id in page pixels (empty for an id out of range).
    juce::Rectangle<int> cellPixels (int id) const;

    // The pitch read-out over the cell of parameter 8: the note name and frequency of the
    // current sound (with the played note while key tracking is on), and its place in pixels.
    juce::String pitchReadoutText() const;
    juce::Rectangle<int> pitchReadoutArea() const;

    // The value an envelope preview (0 amp, 1 filter, 2 pitch, 3 aux) shows for its pressed
    // parameter: stage times scaled by the envelope's multiplier, levels with their semitones
    // (pitch) or decibels (amp).
    juce::String envelopeValueText (int envelope, int id) const;

    // The help line of the hovered parameter, sent once per change of it.
    void updateHoverHelp();

    // The editor's release of a modulation drag over this page (position in page pixels):
    // writes the first free matrix row from the drag's source to the parameter there.
    // True when a row was written.
    bool dropModulation (juce::Point<float> position);

    // Asked after every forwarded event; the editor points it at its own repaint path.
    std::function<void()> onChanged = [this] { repaint(); };
    // The oscillator's "e" button: opens the sample editor for oscillator 0 (A) or 1 (B).
    // The sample editor is not built: the editor installs what it has.
    std::function<void (int oscillator)> onOpenSampleEditor = [] (int) {};
    // The oscillators' file areas open the folder menu of their WAV folder (0 A, 1 B).
    std::function<void (int oscillator)> onOscillatorFileMenu = [] (int) {};
    // A sampler oscillator's file strip as the last paint placed it (empty otherwise).
    juce::Rectangle<int> oscillatorFileStrip (int oscillator) const { return oscInfoStrips[oscillator & 1]; }

    FXORDER fxOrder;
    // The sample editor over the page, hidden until an oscillator's "e" opens it.
    SAMPLE_EDITOR sampleEditor;
    // Opens the sample editor on oscillator 0 (A) or 1 (B) and scrolls the page to its top.
    void openSampleEditor (int oscillator);
    // The sound the page last painted (-1 before its first paint).
    int shownSound = -1;
    juce::Viewport* viewport = nullptr;

    // A single-line field of at most 8 name characters.
    class TJovEditor : public juce::TextEditor
    {
    public:
        TJovEditor();
    };
    // Mirrors the current sound's name in the sound's hue (the name is edited through the
    // sound selector; the field is not one of the page's children).
    TJovEditor nameField;
    // The field takes the current sound's name and hued colour; with `recolourText` the text
    // already in it is recoloured too. Called on a change of sound, name or skin.
    void refreshSoundName (bool recolourText);
    // The text already in the field, and what is typed next, in the current sound's hue (a
    // new sound colour).
    void recolourSoundName();
    // "PE.SOUND.Name_Text" in the current sound's hue, its alpha kept.
    juce::Colour soundNameColour() const;

    // The peak cell's text: the peak after the pan law, the peak, and the note's DC once it
    // reaches 0.1.
    juce::String peakCellText() const;

    // The editor's refresh cycle: the sample editor's play cursor follows the sampler; the
    // strips to repaint (empty when nothing moved).
    juce::RectangleList<int> refreshSampleCursor();

    // Read by tests and the editor.
    juce::Rectangle<int> showButton, foldButton, panicButton;
    juce::Rectangle<int> sampleEditorButtons[2];
    juce::Rectangle<int> choiceListBounds;
    juce::Rectangle<int> filterPreviewBounds, eqPreviewBounds, envelopeBounds[4];
    juce::Rectangle<int> spectralBounds;
    // Per automation lane: its target's cell and value bar (empty when not drawn).
    juce::Rectangle<int> automationCells[8], automationBars[8];
    // The routing wires' stations (entry and exit points) of the last paint.
    std::vector<std::pair<juce::Point<float>, juce::Point<float>>> wireStations;

    // The header parameter of effect module type 0..19 (-1 none), and its on flag.
    int findModuleHeaderParam (int moduleType) const;
    bool isModuleOn (int moduleType) const;
    int lastHelpParam = -1;

private:
    enum Kind { press = 0, release = 1, move = 2, wheel = 3 };
    void forward (Kind kind, const juce::MouseEvent& event, bool buttonHeld, float wheelDelta = 0.0f);
    // A release; the cell of the parameter it releases is drawn again, no longer pressed.
    void forwardRelease (const juce::MouseEvent& event);
    void copyFilterCloseBox();
    bool soundOn() const;
    void changed();
    // The enclosing view scrolls on a drag only while no parameter is hovered and the sample
    // editor is closed.
    void updateViewportDragging();

    // Painters (ParamsPagePaint.cpp and ParamsPagePreviews.cpp).
    void drawParameterGrid (juce::Graphics&);
    void drawTopButtons (juce::Graphics&);
    void drawChoiceList (juce::Graphics&);
    void drawPitchReadout (juce::Graphics&);
    void drawEdgeShadows (juce::Graphics&);
    void drawPolyModeOverlay (juce::Graphics&);
    void drawOscillatorPreview (juce::Graphics&, int oscillator);
    void drawOscillatorInfo (juce::Graphics&);
    void drawMorphWarning (juce::Graphics&, int oscillator, juce::Rectangle<int> box);
    void drawOscillator3dView (juce::Graphics&);
    void drawSampleEditorButtons (juce::Graphics&);
    void drawLfoPreview (juce::Graphics&, int lfo);
    void drawShapePreview (juce::Graphics&, int id, const float* table, bool enabled);
    void drawEnvelopePreview (juce::Graphics&, int envelope);
    void drawMatrixDepthBars (juce::Graphics&);
    void drawFilterPreview (juce::Graphics&);
    void drawEqPreview (juce::Graphics&);
    void drawAutomationMarks (juce::Graphics&);
    void drawSpectralPreview (juce::Graphics&);
    juce::Rectangle<int> spectralRowBelow() const;
    void drawOscillatorBins (juce::Graphics&);
    void drawGroupShadows (juce::Graphics&);
    void drawRoutingWires (juce::Graphics&);
    void drawReductionMeter (juce::Graphics&, int id, juce::Rectangle<int> cell);
    void drawWire (juce::Graphics&, juce::Point<float> from, juce::Point<float> to, float sag, bool shadow, float hue);
    juce::Font pageFont (float height, int style = juce::Font::plain) const;

    float fontHeight = 12.0f;
    float textBrightness = 1.0f;
    bool buttonPressed = false;
    bool overShow = false, overFold = false, overPanic = false;
    bool helpShow = false, helpFold = false, helpPanic = false;
    juce::Point<float> pressPoint;
    juce::Rectangle<int> oscInfoStrips[2], oscOuterBoxes[2];
    juce::Path lastFilterPath;
};

// Shades of the page's container colour. The framework's withLightness drops the alpha: the
// first keeps the container's, the second makes it opaque unless the container is transparent.
namespace PageColours
{
    juce::Colour containerLightness (juce::Colour container, float factor);
    juce::Colour containerShade (juce::Colour container, float factor);
}

// The four envelope previews (amplitude, filter, pitch, auxiliary): their cells and the group
// kinds of their parameters.
namespace EnvelopePreviews
{
    inline constexpr int cells[4] = { 35, 76, 15, 432 };
    inline constexpr int groupKinds[4] = { 20, 21, 27, 22 };

    // The preview cell of an envelope's group kind, or -1.
    inline int cellOfGroupKind (int kind)
    {
        for (int k = 0; k < 4; ++k)
            if (groupKinds[k] == kind)
                return cells[k];
        return -1;
    }
}
