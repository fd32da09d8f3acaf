#pragma once

#include <JuceHeader.h>

#include "INTERFACE/FramePanel.h"

// The two squares in the top corners: the transport (tempo above, play/stop below) and the
// play-note button. Message thread only; notes reach the audio thread through the engine's
// interface note queue.

class SQUARE_TOP_LEFT : public FramePanel
{
public:
    SQUARE_TOP_LEFT();

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    // Whether the transport counts as running (the sequencer standalone, the host otherwise).
    bool isRunning() const;

    bool pressed = false, hover = false, tempoDrag = false;
    juce::Line<float> playArrow;
    juce::Rectangle<int> topHalf, bottomHalf;
    int width = 0, height = 0;
    float accumulator = 0.0f, draggedTempo = 150.0f;

    // The own transport, here and for the Space key. Restart: the players stop and the
    // position goes back to zero at the audio thread's next block (queued requests, nothing
    // a running block reads is written here). Start runs the sequencer; stop also drops a
    // restart still waiting for its block.
    void restartTransport();
    void startSequencer();
    void stopSequencer();
};

class SQUARE_TOP_RIGHT : public FramePanel
{
public:
    SQUARE_TOP_RIGHT();

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    // "A3" for 69: sharps, middle C in octave 3.
    static juce::String noteName (int note);

    int note = 69;
    juce::Point<int> lastPress;
    bool hover = false, pressed = false;
    int noteNameOffset = 0;
    // The note and channel of the held note, so its release ends that note even when the
    // wheel or the keyboard changed the chosen note meanwhile.
    int heldNote = -1, heldSound = 0, heldChannel = 1;

private:
    void send (int sound, int channel, bool on, int noteNumber, int velocity);
};
