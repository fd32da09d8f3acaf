/*
 * Routes note events into per-sound players and turns them into per-sample lanes. collectNotes or
 * collectEvent, either directly or through the MidiDispatch routers, fills fixed event arrays;
 * step() then walks the block sample by sample, applying note-offs before note-ons at each
 * position, and empties the arrays, so events must be collected before each step. A held-note
 * stack decides whether a note retriggers or glides in legato. OldestNoteLists tracks which sound
 * holds which note for the "oldest" router. MessageThreadNotice hands a flag from the audio thread
 * to a timer.
 */
#include "ENGINE/MidiPlayer.h"
#include "ENGINE/Envelope.h"

// The per-note random values come from the player's own generator, seeded from the
// process-wide one: that one is not safe to draw from on several instances' audio threads at once.
MidiPlayer::MidiPlayer()
    : random (juce::Random::getSystemRandom().nextInt64())
{
}

int MidiPlayer::getBlockSize() const noexcept
{
    // With no block-size pointer the player assumes 256 samples; otherwise the shared value is
    // clamped to 0..maxBlock.
    return blockSize != nullptr ? juce::jlimit (0, maxBlock, *blockSize) : 256;
}

void MidiPlayer::setChannelChoice (int choice)
{
    // Any choice outside 1..16 falls back to the sound's own channel: sound 2 with choice 0
    // listens on channel 3.
    channel = (choice >= 1 && choice <= 16) ? choice : soundIndex + 1;
}

void MidiPlayer::setPortamentoMode (int mode)
{
    // Both portamentoOn and portamentoGlide enable legato; only portamentoGlide rounds the glide
    // down to whole notes.
    legato = mode >= portamentoOn;
    glideStepped = mode == portamentoGlide;
}

void MidiPlayer::setGlideTime (float ms, double sampleRate)
{
    glideMs = ms;
    // Truncated to whole samples, so 10 ms at 44.1 kHz gives 441. A time of 0 gives 0 samples, and
    // step() then jumps straight to the target.
    glideSamples = (int) (ms / 1000.0 * sampleRate);
}

void MidiPlayer::collectNotes (const juce::MidiBuffer& buffer)
{
    if (! isSoundOn())
        return;
    for (const auto meta : buffer)
    {
        if (meta.numBytes < 1)
            continue;
        const auto* d = meta.data;
        // Missing data bytes are passed as 0, so a one-byte message can never become a note-on.
        collectEvent (meta.samplePosition, d[0], meta.numBytes > 1 ? d[1] : 0, meta.numBytes > 2 ? d[2] : 0);
    }
}

bool MidiPlayer::collectEvent (int position, uint8_t status, uint8_t d1, uint8_t d2)
{
    if (! isSoundOn())
        return false;
    // System messages (0xf0 and above) get channel 0, which never equals a channel of 1..16. For
    // other messages the low nibble is 0-based: status 0x92 means channel 3.
    const int eventChannel = status >= 0xf0 ? 0 : (status & 0x0f) + 1;
    if (eventChannel != channel)
        return false;

    const int type = status & 0xf0;
    // A note-on with velocity 0 falls through to the note-off branch below.
    if (type == 0x90 && d2 > 0)
    {
        // Once maxEvents are stored in a block, further events of that kind are dropped and false
        // is returned.
        if (numNoteOns >= maxEvents)
            return false;
        noteOns[numNoteOns++] = { position, d1, d2 };
        if (d1 != currentNote)
            noteChanged = true;
        return true;
    }
    if (type == 0x80 || type == 0x90)
    {
        if (numNoteOffs >= maxEvents)
            return false;
        noteOffs[numNoteOffs++] = { position, d1, d2 };
        return true;
    }
    return false;
}

void MidiPlayer::removeHeld (int note)
{
    // Compacts in place and keeps the order, removing every copy of the note.
    int w = 0;
    for (int r = 0; r < numHeld; ++r)
        if (heldNotes[r] != note)
            heldNotes[w++] = heldNotes[r];
    numHeld = w;
}

void MidiPlayer::appendHeld (int note)
{
    // When the stack is full, the oldest entry is shifted out, so the newest note always lands on
    // top at index numHeld - 1.
    if (numHeld == maxHeldNotes)   // full: forget the oldest
    {
        std::memmove (heldNotes, heldNotes + 1, sizeof (int) * (maxHeldNotes - 1));
        --numHeld;
    }
    heldNotes[numHeld++] = note;
}

void MidiPlayer::releaseAt (int i)
{
    // The gate stays 0 for the rest of the block, because step() copies `gate` into each later
    // sample until a new trigger.
    releaseLane[i] = 1;
    gate = 0.0f;
    gateLane[i] = 0.0f;
}

void MidiPlayer::startGlide (int target)
{
    gliding = true;
    glideCounter = 0;
    // From the note value sounding at the sample before, not the lane's entry at this sample
    // (what the block before left there): two legato notes in one block would otherwise glide
    // from an older note, or from note 0 in a new instance, instead of from the first.
    glideStart = lastNoteValue;
    glideTarget = (float) target;
}

void MidiPlayer::step()
{
    // With the sound off, pending events are discarded and the lanes keep whatever the last block
    // wrote.
    if (! isSoundOn())
    {
        numNoteOns = numNoteOffs = 0;
        noteActive = false;
        gate = 0.0f;
        return;
    }

    const int n = getBlockSize();
    if (numNoteOns == 0 && numNoteOffs == 0 && ! (legato && gliding))
    {
        // No event and no glide: every lane holds its value all block (the count climbs).
        fillSteadyLanes (n);
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        // The count advances before this sample's events, so a trigger at sample i writes 0 there
        // and 1 at the next sample.
        count = nextCount (count);
        triggerLane[i] = 0;
        releaseLane[i] = 0;

        // Note-offs run before note-ons at the same position, so an off and an on of one note at
        // one sample retrigger the note instead of cutting it.
        for (int e = 0; e < numNoteOffs; ++e)
        {
            if (noteOffs[e].position != i)
                continue;
            const int note = noteOffs[e].note;
            removeHeld (note);
            // While gliding, releasing a note sends the glide back to the most recent note still
            // held. Only releasing the last held note closes the gate.
            if (legato && gliding)
            {
                if (numHeld == 0)
                    releaseAt (i);
                else if ((float) heldNotes[numHeld - 1] != glideTarget)
                    startGlide (heldNotes[numHeld - 1]);
            }
            else if (note == currentNote || note == -1)
            {
                // Compared with the note now sounding; a note-off of an older, already
                // replaced note leaves the current one playing.
                releaseAt (i);
            }
        }

        for (int e = 0; e < numNoteOns; ++e)
        {
            if (noteOns[e].position != i)
                continue;
            const int note = noteOns[e].note;
            // Taken before appendHeld: legato glides only when another note was already held, so a
            // first note always retriggers.
            const bool heldBefore = numHeld > 0;
            noteActive = true;
            appendHeld (note);
            // A legato note changes only the pitch target; gate, count, velocity and the random
            // values carry on.
            if (legato && heldBefore)
            {
                startGlide (note);
            }
            else
            {
                gliding = false;
                count = 0;
                triggerLane[i] = 1;
                gate = 1.0f;
                currentNote = note;
                velocity = noteOns[e].velocity;
                noteNorm = (float) note / 127.0f;
                velocityNorm = (float) velocity / 127.0f;
                random1 = random.nextFloat();
                // Flips between 0 and 1 on each retrigger.
                alternate = 1.0f - alternate;
                random2 = random.nextFloat();
                // Rescales the sequencer value so that 0.02 maps to 0 and 0.25 maps to 1.
                seqCv = (seqValueLane[i] - 0.02f) / 0.23f;
            }
            playing = true;
        }

        countLane[i] = count;
        gateLane[i] = gate;
        velocityLane[i] = velocity;
        velocityNormLane[i] = velocityNorm;
        noteLane[i] = (float) currentNote;
        noteNormLane[i] = noteNorm;
        random1Lane[i] = random1;
        random2Lane[i] = random2;
        alternateLane[i] = alternate;
        seqCvLane[i] = seqCv;

        // `gliding` stays set after the target is reached, so later blocks keep taking this
        // per-sample path and writing the target, until a non-legato trigger clears it.
        if (legato && gliding)
        {
            glideCounter = nextCount (glideCounter);
            // Linear progress: with 441 glide samples, the first glided sample is 1/441 of the way
            // and sample 441 reaches the target.
            glideProgress = glideSamples > 0 ? juce::jlimit (0.0f, 1.0f, (float) glideCounter / (float) glideSamples) : 1.0f;
            float v = glideStart * (1.0f - glideProgress) + glideTarget * glideProgress;
            // Truncates toward zero, so 60.7 sounds as 60.
            if (glideStepped)
                v = (float) (int) v;
            noteLane[i] = v;
            noteNormLane[i] = v / 127.0f;
        }
        lastNoteValue = noteLane[i];
    }

    numNoteOns = numNoteOffs = 0;
}

void MidiPlayer::fillSteadyLanes (int n) noexcept
{
    std::fill (triggerLane, triggerLane + n, (uint8_t) 0);
    std::fill (releaseLane, releaseLane + n, (uint8_t) 0);
    for (int i = 0; i < n; ++i)
        countLane[i] = count = nextCount (count);
    std::fill (gateLane, gateLane + n, gate);
    std::fill (velocityLane, velocityLane + n, velocity);
    std::fill (velocityNormLane, velocityNormLane + n, velocityNorm);
    std::fill (noteLane, noteLane + n, (float) currentNote);
    std::fill (noteNormLane, noteNormLane + n, noteNorm);
    std::fill (random1Lane, random1Lane + n, random1);
    std::fill (random2Lane, random2Lane + n, random2);
    std::fill (alternateLane, alternateLane + n, alternate);
    std::fill (seqCvLane, seqCvLane + n, seqCv);
    // An empty block leaves the glide start point where it was.
    if (n > 0)
        lastNoteValue = (float) currentNote;
}

void MidiPlayer::clearLanes() noexcept
{
    // Clears the whole maxBlock length, not just the current block size.
    for (auto* lane : { countLane, velocityLane })
        std::fill (lane, lane + maxBlock, 0);
    for (auto* lane : { triggerLane, releaseLane })
        std::fill (lane, lane + maxBlock, (uint8_t) 0);
    for (auto* lane : { gateLane, velocityNormLane, noteLane, noteNormLane, random1Lane, random2Lane,
                        alternateLane, seqValueLane, seqCvLane })
        std::fill (lane, lane + maxBlock, 0.0f);
}

void MidiPlayer::stop()
{
    // Runs once per stretch of playing; only a later note-on in step() sets `playing` again.
    if (! playing)
        return;
    stopped = true;
    const int n = getBlockSize();
    for (int i = 0; i < n; ++i)
        gateLane[i] *= 1.0f - (float) i / (float) n;
    numNoteOns = numNoteOffs = 0;
    numHeld = 0;
    if (envelope != nullptr)
        envelope->startFadeOut (256);
    playing = false;
}

//==============================================================================
int OldestNoteLists::find (int sound, int note) const noexcept
{
    for (int i = 0; i < count[sound]; ++i)
        if (notes[sound][i] == note)
            return i;
    return -1;
}

void OldestNoteLists::remove (int sound, int index) noexcept
{
    auto& c = count[sound];
    // Shifts the later entries down, so each list stays ordered oldest first.
    for (int i = index; i + 1 < c; ++i)
        notes[sound][i] = notes[sound][i + 1];
    --c;
}

void OldestNoteLists::append (int sound, int note) noexcept
{
    // A full list forgets its oldest note to make room.
    if (count[sound] == capacity)
        remove (sound, 0);
    notes[sound][count[sound]++] = note;
}

namespace MidiDispatch
{
    template <typename Fn>
    static void forEachEvent (const juce::MidiBuffer& buffer, Fn&& fn)
    {
        for (const auto meta : buffer)
            if (meta.numBytes >= 1)
                fn (meta.samplePosition, meta.data[0], meta.numBytes > 1 ? meta.data[1] : (uint8_t) 0,
                    meta.numBytes > 2 ? meta.data[2] : (uint8_t) 0);
    }

    void byNote (MidiPlayer* const players[4], int position, uint8_t status, uint8_t d1, uint8_t d2)
    {
        if (! isNoteEvent (status))
            return;
        // The note number mod 4 picks the sound (note 61 goes to sound 1). The status is
        // re-channelled to nibble s, so the player keeps the event only if it listens on channel s
        // + 1.
        const int s = d1 & 3;
        players[s]->collectEvent (position, (uint8_t) ((status & 0xf0) | s), d1, d2);
    }

    void byNote (MidiPlayer* const players[4], const juce::MidiBuffer& buffer)
    {
        forEachEvent (buffer, [&] (int p, uint8_t s, uint8_t a, uint8_t b) { byNote (players, p, s, a, b); });
    }

    void oldestNote (MidiPlayer* const players[4], OldestNoteLists& lists, int position, uint8_t status, uint8_t d1, uint8_t d2)
    {
        if (! isNoteEvent (status))
            return;
        const int type = status & 0xf0;

        if (isNoteOff (status, d2))
        {
            // The note-off goes only to the lowest-numbered sound whose list holds the note.
            for (int s = 0; s < 4; ++s)
            {
                const int idx = lists.find (s, d1);
                if (idx >= 0)
                {
                    lists.remove (s, idx);
                    players[s]->collectEvent (position, (uint8_t) (type | s), d1, d2);
                    return;
                }
            }
            return;   // held by no sound: dropped
        }

        // The position is clamped only for reading the envelope output.
        const int pos = juce::jlimit (0, MidiPlayer::maxBlock - 1, position);
        int chosen = -1;
        for (int s = 0; s < 4 && chosen < 0; ++s)
        {
            const auto* env = players[s]->envelope;
            const float level = env != nullptr ? env->output[pos] : 0.0f;
            // A sound is silent when it holds no notes and its envelope outputs 0 at that sample;
            // a player without an envelope counts as 0.
            if (lists.count[s] == 0 && level == 0.0f)
                chosen = s;
        }
        if (chosen < 0)
        {
            uint32_t oldest = 0;
            for (int s = 0; s < 4; ++s)
            {
                // Reads the count left in the lane by the last step(), taken at its first sample.
                // Ties keep the lower sound index.
                const auto c = (uint32_t) players[s]->countLane[0];
                if (chosen < 0 || c > oldest)
                {
                    chosen = s;
                    oldest = c;
                }
            }
        }
        // The note is recorded even if the player then refuses the event, for example because its
        // channel does not match or its event list is full.
        lists.append (chosen, d1);
        players[chosen]->collectEvent (position, (uint8_t) (type | chosen), d1, d2);
    }

    void oldestNote (MidiPlayer* const players[4], OldestNoteLists& lists, const juce::MidiBuffer& buffer)
    {
        forEachEvent (buffer, [&] (int p, uint8_t s, uint8_t a, uint8_t b) { oldestNote (players, lists, p, s, a, b); });
    }

    void byChannel (MidiPlayer* const players[4], int position, uint8_t status, uint8_t d1, uint8_t d2)
    {
        if (! isNoteEvent (status))
            return;
        // Status nibbles 0..3 (channels 1..4) index the players directly.
        const int c = status & 0x0f;
        if (c > 3)
            return;
        players[c]->collectEvent (position, status, d1, d2);
    }

    void byChannel (MidiPlayer* const players[4], const juce::MidiBuffer& buffer)
    {
        forEachEvent (buffer, [&] (int p, uint8_t s, uint8_t a, uint8_t b) { byChannel (players, p, s, a, b); });
    }
}

void MessageThreadNotice::deliver()
{
    // The flag is cleared before the action runs, so a post() made during the action schedules
    // another run.
    if (pending.exchange (false, std::memory_order_acq_rel) && action)
        action();
}
