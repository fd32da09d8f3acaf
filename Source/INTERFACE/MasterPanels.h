#pragma once

#include <JuceHeader.h>
#include <functional>

#include "INTERFACE/FramePanel.h"

struct DragTracker;

// The master section's panels: the master volume fader with the output meters, the limiter
// threshold fader with its gain-reduction bar, the limiter settings and the master tools.
// Each writes the engine's master values and applies them at once (host told); layout only
// reads them. Message thread only; meters and load come from the audio thread unlocked.

// A master value's vertical fader: the cursor dragged (CTRL: fine steps of the drag
// tracker), the wheel and a typed dB value write the value and apply it at once.
class MasterValueFader : public FramePanel
{
public:
    MasterValueFader (const juce::String& name, int masterParamIndex);

    void mouseDrag (const juce::MouseEvent&) override;

    // Applies the value (host told with notify), then reads it back.
    void applyValue (bool notify);
    // Reads the engine's value without writing anything.
    virtual void readBack() = 0;
    virtual void updateCursor() = 0;
    // After a program, a master change or a host's change: applies the value again (the host
    // not told), then shows it.
    void refreshFromEngine();

    int width = 600, height = 400, centreX = 300;
    bool dragging = false;
    const int paramIndex;
    float zeroLineY = 0.0f;
    juce::Rectangle<int> cursor { 0, 0, 600, 3 };

protected:
    void setValue (float v);
    // The wheel's step of the value (CTRL: a tenth).
    void wheelStep (const juce::MouseEvent&, const juce::MouseWheelDetails&);
    // The value typed in dB (undo point first); "<title> set to: <value>" on the help line.
    void askDb (const juce::String& undoText, const juce::String& title, double current, double minimum, double maximum);
};

// Master volume (master value 0) and the stereo output meter.
class MASTER_FADER : public MasterValueFader
{
public:
    MASTER_FADER();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // Reads the engine's gain and dB text without writing anything.
    void readBack() override;
    void updateCursor() override;
    // One meter step (the editor's refresh, while VU meters are on).
    void refreshMeters();

    float minDb = -80.0f, maxDb = 6.02f;
    float gain = 1.0f, dB = 0.0f;
    juce::String dBText { "0.00" };
    juce::Rectangle<int> valueBox;
    juce::Rectangle<int> leftBar, rightBar, leftStrip, rightStrip;
    static constexpr int numMarks = 13;
    float gridDb[numMarks] { -3, -6, -12, -18, -24, -30, -36, -42, -48, -54, -60, -66, -72 };
    float gridY[numMarks] {};
    juce::Rectangle<float> gridLabels[numMarks];
    bool gridLaidOut[numMarks] {};
    bool metersOn = true, clip = false;
    float barTop[2] {}, previousBarTop[2] {}, peakY[2] {}, previousPeakY[2] {};
    float meterLevels[2] {};           // the displayed level of each channel (ballistics)
    juce::ColourGradient normalGradient, clipGradient;

private:
    float positionOfLevel (double level) const noexcept;
};

// Limiter threshold (master value 2) and the gain-reduction bar.
class LIMITER_FADER : public MasterValueFader
{
public:
    LIMITER_FADER();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void readBack() override;
    void updateCursor() override;
    // One reduction step (the editor's refresh, while VU meters and the limiter are on).
    void refreshReduction();

    float thresholdDb = 0.0f;
    juce::Rectangle<int> reductionBar, reductionStrip;
    float reductionY = 0.0f, previousReductionY = 0.0f;
};

// Limiter on/off and threshold drag (zone 0), attack (1), release (2), peak reset (3).
class LIMITER_PARAMS : public FramePanel
{
public:
    LIMITER_PARAMS();

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    int hitZone (juce::Point<int> position);
    void showValueDialog (int zone);

    int width = 600, height = 400;
    juce::Rectangle<int> zones[4], hoverRect;
    bool pressed = false, toggleArmed = false, thresholdDrag = false, attackDrag = false, releaseDrag = false;
    int hoverZone = -1, previousHoverZone = -1;
    float dragFactor = 2.0f;

private:
    void applyParam (int index);
    void learnPick (int index);
};

// Full screen (standalone), the size menu, the master mute and the load read-out.
class MASTER_TOOLS : public FramePanel
{
public:
    MASTER_TOOLS();

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // "cpu " + the load padded with "_" to two characters + " %".
    static juce::String loadText (int percent);

    std::function<void (const juce::MouseEvent&)> onFullscreen = [] (const juce::MouseEvent&) {};
    int width = 600, height = 400;
    juce::Rectangle<int> rows[4], hoverRect;
    int hoverRow = -1, previousHoverRow = -1;
};

// The master section: tools, limiter settings and the two faders.
class RIGHT_SIDE : public FramePanel
{
public:
    RIGHT_SIDE();
    void paint (juce::Graphics&) override;
    void resized() override;

    MASTER_FADER masterFader;
    LIMITER_FADER limiterFader;
    LIMITER_PARAMS limiterParams;
    MASTER_TOOLS masterTools;
};
