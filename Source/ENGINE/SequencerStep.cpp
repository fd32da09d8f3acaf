#include "ENGINE/SequencerStep.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/SoundOperations.h"
#include "ENGINE/UserRequests.h"

#include <cmath>

namespace
{
    constexpr int allSoundsBit = 1 << seq::numSounds;

    // x modulo y into [0, y); equal to the fractional form for positive positions and keeps
    // a host's pre-roll (negative positions) on the pattern grid.
    double wrap (double x, double y) noexcept
    {
        const double r = std::fmod (x, y);
        return r < 0.0 ? r + y : r;
    }

    bool soundRuns (const DataManager& e, int s) noexcept
    {
        const auto& slot = e.sounds[s];
        return e.sequencer.slots[s].sequencerOn != 0 && slot.soundOn && ! slot.pendingOff;
    }

    void carryOutPlayerStops (DataManager& e) noexcept
    {
        const int stops = e.sequencer.playerStopRequests.exchange (0, std::memory_order_acq_rel);
        if (stops == 0)
            return;
        if ((stops & allSoundsBit) != 0)
        {
            e.stopAllPlayers();
            return;
        }
        for (int s = 0; s < seq::numSounds; ++s)
            if ((stops & (1 << s)) != 0)
                e.sounds[s].midiPlayer.stop();
    }

    void carryOutTransportRestart (DataManager& e) noexcept
    {
        auto& m = e.sequencer;
        if (! m.transportRestartRequest.exchange (false, std::memory_order_acq_rel))
            return;
        e.stopAllPlayers();
        e.playSampleCounter = 0;
        e.playBeats = e.wrapBeats = 0.0;
        e.playBar = e.previousPlayBar = 0;
        SequencerStep::start (e);
    }

    // A chain cell double-clicked on the page: on the own transport the play position moves
    // to the start of that cell (four beats each); a host's transport is left alone. Served
    // here, before the block, because the page moving the transport would race the block
    // that advances it. The bar counters take the cell itself: counted back from the floored
    // sample position they would land one bar early at most tempos.
    void carryOutChainJumps (DataManager& e) noexcept
    {
        for (auto& slot : e.sequencer.slots)
        {
            const int cell = slot.chain.jumpRequest.exchange (-1, std::memory_order_acq_rel);
            if (cell < 0 || ! e.ownTransport)
                continue;
            const double samplesPerBar = 4.0 * e.timing.samplesPerBeat;
            e.playSampleCounter = (decltype (e.playSampleCounter)) std::floor (cell * samplesPerBar);
            e.playBeats = e.wrapBeats = (double) e.playSampleCounter / e.timing.samplesPerBeat;
            e.playBar = e.previousPlayBar = (decltype (e.playBar)) cell;
        }
    }

    // Each chain cell lasts one bar; eight cells span eight bars and the chain range loops a
    // part of them. A cell whose value differs from the last block's selects its pattern;
    // when the block's end lies in a cell of another value, its pattern's events are built
    // before this block's events are read.
    void chainStage (DataManager& e, int s) noexcept
    {
        auto& m = e.sequencer;
        auto& slot = m.slots[s];
        auto& chain = slot.chain;

        const double advance = e.timing.barsPerBlock * 0.125;
        const double u = e.playBeats * 0.03125;
        double length = chain.range.quantLength;
        if (! (length > 0.0))
            length = 1.0 / seq::numChainCells;   // a range of no length plays one cell
        const double start = chain.range.quantStart;

        chain.chainAdvance = advance;
        chain.chainStart = wrap (u, length) + start;
        chain.chainEnd = wrap (u + advance, length) + start;
        chain.currentCell = juce::jlimit (0, seq::numChainCells - 1, (int) (seq::numChainCells * chain.chainStart));
        chain.endCell = juce::jlimit (0, seq::numChainCells - 1, (int) (seq::numChainCells * chain.chainEnd));
        chain.currentValue = chain.cells[chain.currentCell];
        chain.endValue = chain.cells[chain.endCell];
        chain.changesInBlock = chain.endValue != chain.currentValue;
        chain.endPattern = ChainorLane::patternOf (chain.endValue);
        slot.patternChangeAhead = chain.changesInBlock;

        chain.valueChange = chain.currentValue - chain.previousValue;
        chain.previousValue = chain.currentValue;
        if (chain.valueChange != 0.0f)
        {
            m.selectPattern (s, ChainorLane::patternOf (chain.currentValue), ! chain.changesInBlock);
            if (s == m.currentSoundIndex() && e.editorOpen && e.pageShown[3])
            {
                m.shownPattern = slot.currentPattern;
                m.refreshSelectors();
            }
        }
    }

    void feedPlayers (DataManager& e, int s) noexcept
    {
        auto& buffer = e.sequencer.midiBuffer;
        MidiPlayer* players[4] = { &e.sounds[0].midiPlayer, &e.sounds[1].midiPlayer,
                                   &e.sounds[2].midiPlayer, &e.sounds[3].midiPlayer };
        if (e.polyActive && s == 0)
        {
            switch (e.dispatchCode)
            {
                case MidiDispatch::perNoteNumber: MidiDispatch::byNote (players, buffer); break;
                case MidiDispatch::oldest:        MidiDispatch::oldestNote (players, e.oldestNotes, buffer); break;
                default:                          MidiDispatch::byChannel (players, buffer); break;
            }
        }
        else
        {
            players[s]->collectNotes (buffer);
        }

        // Sounds on the same channel play this sound's sequence too.
        for (int t = 0; t < seq::numSounds; ++t)
            if (t != s && players[t]->channel == players[s]->channel)
                players[t]->collectNotes (buffer);
    }

    void noteStage (DataManager& e, int s) noexcept
    {
        auto& m = e.sequencer;
        auto& slot = m.slots[s];
        const int N = juce::jlimit (0, DataManager::maxBlockSize, e.timing.blockSize);

        const double f = m.rateBeats[m.currentRate (s)];            // beats per pattern
        const double g = e.timing.barsPerBlock * 4.0 / f;           // pattern lengths per block
        auto& loop = slot.loop;
        const int steps = juce::jlimit (1, seq::stepsPerPattern, slot.trigger.stepCount);
        double h = loop.quantLength, mStart = loop.quantStart;
        if (! (h > 0.0))
            h = 1.0 / steps;                                        // a loop of no length plays one step
        const double eEnd = mStart + h;

        slot.trigger.blockAdvance = slot.volume.blockAdvance = g;
        for (auto& lane : slot.lanes)
        {
            lane.blockAdvance = g;
            lane.loopLength = h;
            lane.loopStart = mStart;
            lane.loopEnd = eEnd;
        }

        const double t = e.playBeats / f;
        const double v = wrap (t, h) + mStart;
        const double w = wrap (wrap (t * 0.5, 1.0), h) + mStart;
        m.advanceSound (s, v, w, N);

        const double H = e.timing.samplesPerBar / steps * (f * 0.25);   // samples per step
        const double A = steps * v;

        if (slot.patternChangeAhead)
        {
            m.buildNoteEvents (s, slot.events, slot.chain.endPattern);
            slot.patternChangeAhead = false;
        }
        const auto& list = slot.events;
        if (list.count == 0 || N == 0)
            return;

        auto& player = e.sounds[s].midiPlayer;
        const int channel = player.channel <= 0 ? 0 : juce::jmin (player.channel - 1, 15);
        const auto& gateLane = slot.lanes[seq::gateLane];
        const bool wraps = v >= eEnd - g;
        const double c = seq::frac ((v + g) / eEnd) * eEnd + mStart;

        auto& buffer = m.midiBuffer;
        buffer.clear();
        for (int i = 0; i < list.count; ++i)
        {
            const auto& ev = list[i];
            double D = ev.position + 5.0e-6;
            if (gateLane.enabled != 0 && ev.kind == 0)
            {
                const int k = juce::jlimit (0, seq::pointsPerLane - 1, (int) (gateLane.pointCount * ev.start));
                const double x = gateLane.values[seq::clampPattern (gateLane.currentPattern)][k];
                const double lo = gateLane.minimum + 0.025;
                D = ev.start + (ev.position - ev.start) * 2.0 * (lo + (gateLane.maximum - lo) * x);
            }

            const bool inside = wraps ? ((D >= v && D < eEnd) || (D < v && D >= mStart && D <= c))
                                      : (v <= D && D < v + g);
            if (! inside)
                continue;

            double d = D * steps - A;
            if (d < 0.0)
                d = std::abs (D * steps - (A - steps * h));
            // Kept inside the block: the offset also indexes the block's note-length line.
            const int offset = juce::jlimit (0, N - 1, (int) (d * H));

            const juce::uint8 bytes[3] { (juce::uint8) ((ev.kind != 0 ? 0x90 : 0x80) | channel),
                                         (juce::uint8) (ev.note & 0x7f),
                                         (juce::uint8) juce::jmin ((int) ev.velocity, 127) };
            buffer.addEvent (bytes, 3, offset);

            // The note-length line: each note-on hands its length to the voice at its sample,
            // in every sound that plays the note (those sharing this sound's channel too).
            if (ev.kind != 0)
                for (auto& sound : e.sounds)
                    if (&sound == &e.sounds[s] || sound.midiPlayer.channel == player.channel)
                        sound.midiPlayer.seqValueLane[offset] = (float) ev.length;
        }

        if (! buffer.isEmpty())
            feedPlayers (e, s);
    }
}

namespace SequencerStep
{
    void advanceSequencers (DataManager& e) noexcept
    {
        auto& m = e.sequencer;
        carryOutTransportRestart (e);
        carryOutChainJumps (e);
        carryOutPlayerStops (e);

        if (! m.playing)
        {
            m.serviceEventRequests();
            for (auto& slot : m.slots)
                slot.lanesCurrent = false;
            return;
        }

        for (int s = 0; s < seq::numSounds; ++s)
            if (m.slots[s].chain.chainOn != 0 && soundRuns (e, s))
                chainStage (e, s);

        for (int s = 0; s < seq::numSounds; ++s)
        {
            m.serviceEventRequest (s);
            const bool runs = soundRuns (e, s);
            m.slots[s].lanesCurrent = runs;
            if (runs)
                noteStage (e, s);
            else
                m.slots[s].patternChangeAhead = false;
        }
    }

    void start (DataManager& e) noexcept
    {
        auto& m = e.sequencer;
        m.playing = 1;
        for (auto& slot : m.slots)
            // The chain picks up its cell at once: a chain switched on while stopped would
            // otherwise play the pattern chosen before until a cell value changes.
            slot.chain.previousValue = -1.0f;
        m.rebuildAllNoteEvents();
        m.redraw = 1;
    }

    void startOwnTransport (DataManager& e) noexcept
    {
        e.sequencer.transportRestartRequest.store (true, std::memory_order_release);
    }

    void stopOwnTransport (DataManager& e)
    {
        e.sequencer.transportRestartRequest.store (false, std::memory_order_release);
        e.sequencer.resetPlayState();
    }

    void toggleOwnTransport (DataManager& e)
    {
        if (e.sequencer.playing || e.sequencer.transportRestartRequest.load())
            stopOwnTransport (e);
        else
            startOwnTransport (e);
    }

    void syncSeqPatternParams (DataManager& e, int sound, bool withPattern)
    {
        const int s = seq::clampSound (sound);
        const auto& slot = e.sequencer.slots[s];
        auto write = [&] (int role, int value)
        {
            const int id = e.soundParams.roleIds[role];
            if (id <= 0 || id >= DataManager::numSoundParams)
                return;
            e.soundParamValues[s][id] = (float) juce::jlimit (0.0, 1.0, e.soundParams[id].toNormalised ((double) value));
            e.applySoundParam (s, id, false, 0.0);
            e.fireEditor (e.onParamChanged, s, id);
        };
        if (withPattern)
            write (ParamRole::seqPattern, slot.currentPattern);
        write (ParamRole::seqRate, e.sequencer.currentRate (s));
    }

    void install (DataManager& e)
    {
        e.audioHooks.advanceSequencers = [&e] { advanceSequencers (e); };
        e.audioHooks.startSequencer = [&e] { start (e); };
        e.audioHooks.resetSequencer = [&e] { e.sequencer.resetPlayState(); };

        e.automationTargetsHook = [&e] { soundops::refreshAutomationTargets (e); };

        // Player stops reach the players at the next block, from whatever thread asked.
        auto& requests = e.sequencer.playerStopRequests;
        e.stopAllPlayersHook = [&requests] { requests.fetch_or (allSoundsBit, std::memory_order_acq_rel); };
        e.stopPlayerHook = [&requests] (int s) { requests.fetch_or (1 << seq::clampSound (s), std::memory_order_acq_rel); };

        // The XY pads' lane menus are asked through the editor's dialogs.
        for (auto& pad : e.sequencer.xyPads)
            pad.chooseLane = [&e] (const juce::String& title, int current, std::function<void (int)> done)
            {
                UserRequests::of (e).pickMenuItem (XyPad::laneMenu (title, current),
                                                   [done] (int item) { if (done) done (XyPad::laneOfMenuItem (item)); });
            };

        // The page's default layout gave every sequence its start-up state (steps off, notes at
        // 64, lanes at 0, every chain cell on pattern 0).
        e.sequencer.selectSoundView (e.currentSound);

        if (juce::JUCEApplicationBase::isStandaloneApp())
            start (e);
    }
}
