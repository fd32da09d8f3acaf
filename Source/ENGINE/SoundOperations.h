#pragma once

#include <JuceHeader.h>

class DataManager;

// Operations on whole sounds that the editor calls on the message thread: undo and redo,
// choosing the current sound and section, copy and paste through the clipboards, and
// initialising a sound or the master values.
namespace soundops
{
    //==============================================================================
    // Undo history. Kinds: 0 the current curve, 2 the current sound's parameters and module
    // order, 3 its sequencer, 4 the master values.
    void pushUndo (DataManager& engine, int kind, const juce::String& label);
    void undo (DataManager& engine);
    void redo (DataManager& engine);
    void applyUndoSnapshot (DataManager& engine);

    //==============================================================================
    // Sections: 0 curve editor, 1 curve editor with parameters page, 2 parameters page,
    // 3 sequencer, 4 the fifth view.
    void selectSound (DataManager& engine, int sound);
    void showSection (DataManager& engine, int sound, int curve, int section);
    void refreshCurrentSound (DataManager& engine);

    //==============================================================================
    void storeCurrentSound (DataManager& engine);
    void pasteSound (DataManager& engine, bool withSequencer);
    void storeCurrentSequencer (DataManager& engine);
    void pasteSequencer (DataManager& engine);

    // Parameters to their defaults (53 to the sound's hue, oscillator B off), optionally the
    // curves and the sequencer; module order 0..19, realign marker reset. Clears the undo ring.
    void initSound (DataManager& engine, int sound, bool withSequencer, bool notify, bool curves);

    // The init dialog's buttons: 1 "All", 2 "Curves and params", 3 "Curves only",
    // 4 "Params only", 5 "Seq only", 0 "Cancel".
    void applyInitChoice (DataManager& engine, int choice);
    void showInitSoundDialog (DataManager& engine, juce::Component* over);

    void resetMasterValues (DataManager& engine);
    void clearSequencer (DataManager& engine, int sound);
    void setParamValue (DataManager& engine, int sound, int id, float value);
    void refreshAutomationTargets (DataManager& engine);

    // Resets the groups of the current sound that are not deployed (the whole sound when it
    // is off), then refreshes the page.
    void resetMarkedParamGroups (DataManager& engine);
    // The curve editor shows the whole current curve.
    void resetCurveZoom (DataManager& engine);
    // The parameter id whose page rectangle holds (x, y), edges included; -1 when none.
    int findParamAt (const DataManager& engine, float x, float y);

    // Matrix row k targets parameter 535 + 4k.
    int lastActiveMatrixRow (const DataManager& engine, int sound);
    int nextMatrixRowParam (const DataManager& engine, int sound);
}
