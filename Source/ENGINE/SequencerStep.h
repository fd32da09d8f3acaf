#pragma once

class DataManager;

// The engine's side of the step sequencer: once per block it follows each sound's pattern
// chain, moves its lanes to the transport position and turns the note events that fall
// into the block into MIDI messages at their sample offsets for the sounds' players.
namespace SequencerStep
{
    // Installs the block hooks (advance, start, reset) and the model's player hooks, and, in
    // the standalone application, starts the sequencer on the own transport.
    void install (DataManager& engine);

    // Audio thread (or an offline renderer holding the state gate), once per block, after the
    // transport step and before the MIDI routing.
    void advanceSequencers (DataManager& engine) noexcept;

    // The host started playing: the sequencer runs from its patterns' current state.
    void start (DataManager& engine) noexcept;

    // The own transport (standalone): start from position 0 with every player stopped, or
    // stop. Any thread: the restart takes effect at the next block.
    void startOwnTransport (DataManager& engine) noexcept;
    void stopOwnTransport (DataManager& engine);
    void toggleOwnTransport (DataManager& engine);

    // Writes the sound's current pattern (when withPattern) and its current pattern's rate
    // into " Seq pattern" and " Seq rate", applies them and tells the editor.
    void syncSeqPatternParams (DataManager& engine, int sound, bool withPattern);
}
