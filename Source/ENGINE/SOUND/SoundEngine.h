#pragma once

#include <JuceHeader.h>
#include <atomic>

#include "ENGINE/SOUND/SoundRenderState.h"
#include "PLATFORM/PollingThread.h"

class Generator;

// The per-block values of modulation sources that no other part keeps as a block buffer.
// The matrix's source pointers point here (and at the players, envelopes, LFOs, ramps and
// sequencer lanes) once, at start-up; nothing is ever reallocated.
struct ModulationSourceBlocks
{
    float audio[2048] {};                     // the audio input as it came, (L + R) / 2: silence reads 0
    float constant[1] { 1.0f };
    float pitchBend[1] {};                    // "Global Pitch bend", normalised
    float aftertouch[1] {};
    float noteLength[2048] {};                // seconds since the note start, up to 1
    float compressorGainReduction[2048] {};   // "Comp sc", written by the compressor
};

// The engine's table worker: builds the additive cycles and hybrid banks that the audio
// thread hands over (through each generator's atomic request), so the audio thread never
// starts a thread, waits or allocates. Owned by the engine, which stops it before the
// generators go away.
class TableBuildWorker
{
public:
    TableBuildWorker (Generator* const* generators, int count);
    ~TableBuildWorker();

    void start();
    void stop();
    // Runs every pending build now, on the calling thread (tests and offline renders).
    void runPending() noexcept;
    // Other work the audio thread hands over, run with the builds (set before start).
    std::function<void()> alsoRun;

private:
    Generator* const* generators;
    int count;
    // The audio thread only sets atomic requests; polling them every 5 ms keeps it free of
    // any wait or lock that waking this thread would need.
    PollingThread thread { "Quorbel tables", 5, [this] { runPending(); } };
};
