/*
 * Exercises the engine's record layer end to end: the host chunk from getStateInformation and
 * setStateInformation, sound and sequencer records, sample paths, copy/paste and undo, the host
 * program list, the default MIDI map and the load flash. Each test builds its own processor
 * through makeProcessor, reshapes it with shapeProgram where a non-default program is needed, and
 * compares whole chunks from stateOf byte for byte rather than field by field. logText reads the
 * engine's log file so a test can check which restore steps ran. Tests that set editorOpen to true
 * set it back before the processor goes away.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <thread>

#include "CURVES/Curve.h"
#include "ENGINE/EngineRecords.h"
#include "ENGINE/PluginProcessor.h"
#include "ENGINE/RecordStore.h"
#include "ENGINE/SoundOperations.h"
#include "FILES/PresetContainer.h"
#include "FILES/PresetFiles.h"

using namespace quorbel;

namespace
{
    // The editor flag starts off, so paths that only run for an open editor stay quiet unless a
    // test turns them on.
    std::unique_ptr<Quorbel_AudioProcessor> makeProcessor()
    {
        auto p = std::make_unique<Quorbel_AudioProcessor>();
        p->getEngine().editorOpen = false;
        // Records carry their MIDI-learn tables into the engine (the preference's default
        // keeps the engine's own; that case has its own test).
        p->getEngine().appFolders.prefs.disableLoadMmpPresets = false;
        return p;
    }

    // A program that differs from the start-up one in every stored part.
    void shapeProgram (DataManager& e, int seed)
    {
        // A fixed seed makes the shaped program reproducible, and the tests pass different seeds
        // so that two shaped processors hold different programs.
        juce::Random rng (seed);
        for (int s = 0; s < 4; ++s)
        {
            e.soundNames[s] = "snd" + juce::String (s) + "_" + juce::String (seed);
            // Sound s changes curve slot s + 1, so each of the four sounds differs in a different
            // slot.
            auto& curve = e.sounds[s].curves.slots[s + 1];
            for (int i = 0; i < 1024; ++i)
                curve.y[i] = (float) rng.nextInt (65536) / 65535.0f;
            e.sequencer.slots[s].trigger.on[2][s] = 1.0f;
            e.sequencer.slots[s].pianoRoll.notes[2][s] = (juce::uint8) (40 + s);
            e.sequencer.slots[s].lanes[1].targetId = 300 + s;
            // The first field is the enabled flag and the third the controller, as the MIDI-learn
            // tests below read them, so each sound learns controller 20 at a different index.
            e.sounds[s].midiLearn[10 + s] = { 1, (juce::uint8) (s + 1), 20, { 0, 0 } };
            e.phaseRealigns[s].realignOn = true;
            e.phaseRealigns[s].position = 0.5;
        }
        e.masterParamValues[0] = 0.25f;
        e.masterMidiLearn[3] = { 1, 2, 7, { 0, 0 } };
    }

    juce::MemoryBlock stateOf (Quorbel_AudioProcessor& p)
    {
        juce::MemoryBlock m;
        // Also used only for its side effects, as in the default MIDI map test where it writes
        // "default.mmp".
        p.getStateInformation (m);
        return m;
    }

    juce::String logText (DataManager& e)
    {
        // With no logger this returns an empty string, so a contains() check fails instead of
        // dereferencing null.
        return e.logger != nullptr ? e.logger->getLogFile().loadFileAsString() : juce::String();
    }
}

TEST (HostState, GetSetGetIsByteIdenticalInEveryPacking)
{
    auto a = makeProcessor();
    shapeProgram (a->getEngine(), 1);
    const auto chunk = stateOf (*a);
    EXPECT_TRUE (chunk == stateOf (*a));                 // no time stamps: the same state, the same bytes
    // The host chunk is smaller than the raw record, so it is stored in a packed form that
    // decodeHostChunk unpacks below.
    ASSERT_LT (chunk.getSize(), sizeof (records::ProgramRecord));

    auto b = makeProcessor();
    b->setStateInformation (chunk.getData(), (int) chunk.getSize());
    // Restoring into a second processor and saving again must give the very same bytes, not only
    // the same values.
    EXPECT_TRUE (stateOf (*b) == chunk);
    EXPECT_EQ (b->getEngine().soundNames[2], "snd2_1");
    EXPECT_EQ (b->getEngine().sequencer.slots[3].lanes[1].targetId, 303);
    // A restore from the host gives the current program the name "reloaded".
    EXPECT_EQ (b->getEngine().programList.currentName, "reloaded");
    EXPECT_TRUE (logText (b->getEngine()).contains ("_Decompressing Chunk success"));

    // The record raw and as a zlib stream restore the same program.
    juce::MemoryBlock record;
    // Unpacks the chunk to the raw record; the expected size is passed so only a record of exactly
    // ProgramRecord's size counts as success.
    ASSERT_TRUE (presetfiles::decodeHostChunk (chunk.getData(), chunk.getSize(), sizeof (records::ProgramRecord), record).ok);
    const auto zlib = presetfiles::encodeZlib (record.getData(), record.getSize());
    // Both the unpacked record and its zlib stream are accepted by setStateInformation and packed
    // back to the original chunk.
    for (const juce::MemoryBlock* form : std::initializer_list<const juce::MemoryBlock*> { &record, &zlib })
    {
        auto c = makeProcessor();
        c->setStateInformation (form->getData(), (int) form->getSize());
        EXPECT_TRUE (stateOf (*c) == chunk);
        // Applying the same state a second time must change nothing, so a restore does not depend
        // on the state it replaces.
        c->setStateInformation (form->getData(), (int) form->getSize());   // and again
        EXPECT_TRUE (stateOf (*c) == chunk);
    }
    // Checks b's log, which had to exist for the earlier contains() check to pass.
    EXPECT_TRUE (logText (b->getEngine()).isNotEmpty());
}

TEST (HostState, BadChunksAreRefusedAndLeaveTheProgramIntact)
{
    auto p = makeProcessor();
    shapeProgram (p->getEngine(), 2);
    // The reference every refused case is compared against.
    const auto good = stateOf (*p);

    auto other = makeProcessor();
    shapeProgram (other->getEngine(), 3);
    const auto otherChunk = stateOf (*other);

    // One byte larger than any valid record, all zeros.
    juce::MemoryBlock oversized (sizeof (records::ProgramRecord) + 1);
    oversized.fillWith (0);
    // Another program's chunk with its last 40 bytes cut off.
    juce::MemoryBlock truncated (otherChunk.getData(), otherChunk.getSize() - 40);
    // A zip whose entry is one byte shorter than a program record.
    auto shortEntryRecord = juce::MemoryBlock (sizeof (records::ProgramRecord) - 1);
    shortEntryRecord.fillWith (1);
    const auto shortZip = presetfiles::encodeZip (shortEntryRecord.getData(), shortEntryRecord.getSize());
    records::SqpRecord foreignRecord;
    // A well-formed zip whose entry holds a sequencer record instead of a program record.
    const auto foreignZip = presetfiles::encodeZip (&foreignRecord, sizeof (foreignRecord));
    const juce::String text ("this is not a program");
    auto corruptEntry = otherChunk;                   // a byte of the deflated record changed
    // Flips bits of byte 200 inside the packed data, which assumes the chunk is longer than 200
    // bytes.
    static_cast<char*> (corruptEntry.getData())[200] ^= 0x5a;

    struct Case { const char* name; const void* data; int size; };
    for (const auto& c : { Case { "oversized", oversized.getData(), (int) oversized.getSize() },
                           Case { "truncated", truncated.getData(), (int) truncated.getSize() },
                           Case { "short entry", shortZip.getData(), (int) shortZip.getSize() },
                           Case { "corrupt entry", corruptEntry.getData(), (int) corruptEntry.getSize() },
                           Case { "foreign entry", foreignZip.getData(), (int) foreignZip.getSize() },
                           Case { "text", text.toRawUTF8(), (int) text.getNumBytesAsUTF8() },
                           Case { "empty", nullptr, 0 } })
    {
        // Each bad input, including a null pointer with size zero, must leave p's program exactly
        // as it was and log a parse error.
        p->setStateInformation (c.data, c.size);
        EXPECT_TRUE (stateOf (*p) == good) << c.name;
        EXPECT_TRUE (logText (p->getEngine()).contains ("_Parsing Chunk error or invalid file")) << c.name;
    }

    // An entry of the record's size is read, then refused: the log says both.
    p->setStateInformation (corruptEntry.getData(), (int) corruptEntry.getSize());
    // Keeps only the log text from the last restore onwards, so messages from the cases above
    // cannot satisfy the checks.
    const auto restoreLog = logText (p->getEngine()).fromLastOccurrenceOf ("_Receiving chunk from host..", false, false);
    EXPECT_TRUE (restoreLog.contains ("_Reading as compressed data")) << restoreLog;
    EXPECT_TRUE (restoreLog.fromFirstOccurrenceOf ("_Reading as compressed data", false, false)
                     .contains ("_Parsing Chunk error or invalid file")) << restoreLog;
    // The corrupt entry gets as far as decompression but must never be reported as a successful
    // decompression.
    EXPECT_FALSE (restoreLog.contains ("_Decompressing Chunk success"));
}

TEST (HostState, RestoreWhileTheAudioThreadRuns)
{
    auto p = makeProcessor();
    // The engine is prepared for a 44.1 kHz, 256-sample stream before the audio thread starts
    // calling processBlock.
    p->setRateAndBufferSizeDetails (44100.0, 256);
    p->prepareToPlay (44100.0, 256);
    shapeProgram (p->getEngine(), 4);
    const auto chunk = stateOf (*p);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    // Plays the audio thread: renders cleared 256-sample stereo blocks with no MIDI until stop is
    // set, counting each block.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        while (! stop.load())
        {
            buffer.clear();
            p->processBlock (buffer, midi);
            ++blocks;
        }
    });

    // The restores overlap blocks whatever the scheduler does: they start once the audio thread
    // runs and go on until it has run blocks beside them (the limit only guards against a hang).
    while (blocks.load() == 0)
        std::this_thread::yield();
    // Blocks counted before the restores start; the check below needs five more to have run while
    // restores were going on.
    const int before = blocks.load();
    const auto limit = juce::Time::getMillisecondCounter() + 60000;
    // Runs at least five restores, then keeps restoring while fewer than five new blocks have run,
    // until the 60-second limit.
    for (int i = 0; i < 5 || (blocks.load() < before + 5 && juce::Time::getMillisecondCounter() < limit); ++i)
        p->setStateInformation (chunk.getData(), (int) chunk.getSize());
    stop = true;
    audio.join();
    EXPECT_GE (blocks.load(), before + 5);
    // After concurrent rendering the final state must still equal the chunk, so processBlock must
    // not have altered the stored program.
    EXPECT_TRUE (stateOf (*p) == chunk);
}

TEST (EngineRecords, SoundStoreApplyStoreAndOlderVersions)
{
    auto p = makeProcessor();
    auto& e = p->getEngine();
    shapeProgram (e, 5);

    auto first = std::make_unique<records::SoundRecord>();
    auto second = std::make_unique<records::SoundRecord>();
    // Stores sound 1, applies that record to slot 3, then stores slot 3: identical bytes show that
    // apply and store are exact inverses across slots.
    records::storeSound (e, *first, 1);
    EXPECT_EQ (first->paramCount, e.soundParams.definedParamCount);
    records::applySound (e, *first, 3, false, true, true);
    records::storeSound (e, *second, 3);
    EXPECT_EQ (std::memcmp (first.get(), second.get(), sizeof (records::SoundRecord)), 0);

    // Parameter counts and version defaults.
    auto r = std::make_unique<records::SoundRecord>(*first);
    for (auto& v : r->params)
        v = 0.123f;
    const float def600 = (float) e.soundParams[600].getDefaultNormalised();
    const float def181 = (float) e.soundParams[181].getDefaultNormalised();
    const float def608 = (float) e.soundParams[608].getDefaultNormalised();

    // With a count of 600 only indices 0..599 are read, so index 599 takes 0.123 and index 600 its
    // default.
    r->paramCount = 600;
    records::applySound (e, *r, 0, false, false, true);
    EXPECT_EQ (e.soundParamValues[0][599], 0.123f);
    EXPECT_EQ (e.soundParamValues[0][600], def600);

    // Even with a count covering every parameter, a record of version 103018 leaves parameter 608
    // at its default while 181 is read, and its poly link set is reset.
    r->paramCount = 5000;
    r->version = 103018;
    // Unlinks 7 first so the check below shows the link set was reset rather than kept.
    e.polyLinks[0].setLinked (7, false);
    records::applySound (e, *r, 0, false, false, true);
    EXPECT_EQ (e.soundParamValues[0][181], 0.123f);
    EXPECT_EQ (e.soundParamValues[0][608], def608);
    EXPECT_TRUE (e.polyLinks[0].isLinked (7));         // link set reset to its default
    EXPECT_FALSE (e.polyLinks[0].isLinked (604));

    // One version lower, parameter 181 also falls back to its default.
    r->version = 103017;
    records::applySound (e, *r, 0, false, false, true);
    EXPECT_EQ (e.soundParamValues[0][181], def181);

    // Module orders: duplicates and out-of-range entries become the missing module types.
    struct Order { std::vector<int> stored; std::vector<int> loaded; };
    // straight is 0..19; twoZeros is 0..17 followed by two more zeros, so types 18 and 19 are
    // missing.
    std::vector<int> straight (20), twoZeros (20);
    for (int i = 0; i < 20; ++i) { straight[(size_t) i] = i; twoZeros[(size_t) i] = i < 18 ? i : 0; }
    std::vector<int> expectTwoZeros = straight;
    // The two duplicate zeros become 18 and 19 in order, and an order of twenty zeros becomes
    // 0..19, so every loaded order is a permutation.
    for (const auto& o : { Order { straight, straight }, Order { twoZeros, expectTwoZeros },
                           Order { std::vector<int> (20, 0), straight } })
    {
        for (int i = 0; i < 20; ++i)
            r->moduleOrder[i] = (int8_t) o.stored[(size_t) i];
        records::applySound (e, *r, 0, false, false, true);
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ (e.sounds[0].moduleOrder[i], o.loaded[(size_t) i]) << i;
    }
}

TEST (EngineRecords, MidiLearnStaysWhenThePreferenceSaysSo)
{
    auto p = makeProcessor();
    auto& e = p->getEngine();
    // Sound 0 learns controller 33 at index 12 before it is stored; sound 1's entry is then
    // cleared to show which table wins.
    e.sounds[0].midiLearn[12] = { 1, 3, 33, { 0, 0 } };
    auto r = std::make_unique<records::SoundRecord>();
    records::storeSound (e, *r, 0);
    e.sounds[1].midiLearn[12] = { 0, 0, 0, { 0, 0 } };

    // With the preference on, the target keeps its own table, so the cleared entry stays disabled.
    e.appFolders.prefs.disableLoadMmpPresets = true;
    records::applySound (e, *r, 1, false, false, true);
    EXPECT_EQ (e.sounds[1].midiLearn[12].enabled, 0);

    e.appFolders.prefs.disableLoadMmpPresets = false;
    records::applySound (e, *r, 1, false, false, true);
    EXPECT_EQ (e.sounds[1].midiLearn[12].controller, 33);
    // The list built from the table holds the single entry that was learned.
    EXPECT_EQ (e.sounds[1].midiLearnList.size(), 1);
}

TEST (EngineRecords, SamplePathsRelativeAndAbsolute)
{
    const juce::File database ("/tmp/quorbel_db");
    // A sample inside the database folder is stored relative to it; one outside keeps its absolute
    // path.
    EXPECT_EQ (records::samplePathToStore (database, "/tmp/quorbel_db/samples/kick.wav"), "samples/kick.wav");
    EXPECT_EQ (records::samplePathToStore (database, "/home/me/kick.wav"), "/home/me/kick.wav");
    // A relative path is joined to whichever database folder is given, so a moved database still
    // finds its samples; absolute paths of either style and the empty path come back unchanged.
    EXPECT_EQ (records::resolveStoredSamplePath (juce::File ("/elsewhere/db"), "samples/kick.wav"), "/elsewhere/db/samples/kick.wav");
    EXPECT_EQ (records::resolveStoredSamplePath (database, "/home/me/kick.wav"), "/home/me/kick.wav");
    EXPECT_EQ (records::resolveStoredSamplePath (database, "C:\\kicks\\a.wav"), "C:\\kicks\\a.wav");
    EXPECT_EQ (records::resolveStoredSamplePath (database, ""), "");
}

TEST (SoundOperations, CopyPasteBetweenSlotsAndUndoMessages)
{
    auto p = makeProcessor();
    auto& e = p->getEngine();
    juce::StringArray messages;
    // With the editor open, help texts reach the messages list through onHelpText.
    e.editorOpen = true;
    e.onHelpText = [&] (const juce::String& text, bool) { messages.add (text); };

    // Paste before any copy changes nothing.
    e.currentSound = 2;
    const float before = e.soundParamValues[2][100];
    // Nothing has been copied yet, so the paste must leave sound 2 unchanged.
    soundops::pasteSound (e, true);
    EXPECT_EQ (e.soundParamValues[2][100], before);

    e.currentSound = 0;
    e.soundParamValues[0][100] = 0.77f;
    e.sequencer.slots[2].trigger.on[0][0] = 1.0f;
    e.sequencer.slots[0].trigger.on[0][0] = 0.0f;
    // Copies sound 0 with parameter 100 at 0.77; the paste into sound 2 takes that value but keeps
    // slot 2's sequencer trigger, which differs from slot 0's.
    soundops::storeCurrentSound (e);
    e.currentSound = 2;
    soundops::pasteSound (e, false);
    EXPECT_EQ (e.soundParamValues[2][100], 0.77f);
    EXPECT_EQ (e.sequencer.slots[2].trigger.on[0][0], 1.0f);    // the target keeps its sequencer

    // Undo of a parameter change, with its messages.
    messages.clear();
    // On an empty ring these give "cannot undo" and "cannot redo".
    soundops::undo (e);
    soundops::redo (e);
    e.soundParamValues[2][100] = 0.1f;
    soundops::pushUndo (e, UndoSnapshot::paramsKind, "A");
    e.soundParamValues[2][100] = 0.2f;
    soundops::pushUndo (e, UndoSnapshot::paramsKind, "B");
    e.soundParamValues[2][100] = 0.3f;
    // Trace: the first undo keeps the live 0.3 as slot 0 and recalls slot -1 (0.2), the second
    // recalls slot -2 (0.1), two redos walk back through -1 to slot 0 (0.3), and a third redo has
    // nothing left.
    soundops::undo (e);
    EXPECT_EQ (e.soundParamValues[2][100], 0.2f);
    soundops::undo (e);
    EXPECT_EQ (e.soundParamValues[2][100], 0.1f);
    soundops::redo (e);
    soundops::redo (e);
    EXPECT_EQ (e.soundParamValues[2][100], 0.3f);
    soundops::redo (e);
    EXPECT_EQ (messages.joinIntoString (","), "cannot undo,cannot redo,recalled from undo slot -1,"
                                              "recalled from undo slot -2,recalled from undo slot -1,"
                                              "recalled from undo slot 0,cannot redo");

    // Initialising clears the ring; "All" sets the sound's hue and the straight module order.
    soundops::applyInitChoice (e, 1);
    EXPECT_FALSE (e.undo.canUndo());
    // The hue of the "All" initialisation lands on parameter 53 as 0.4.
    EXPECT_FLOAT_EQ (e.soundParamValues[2][53], 0.4f);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (e.sounds[2].moduleOrder[i], i);
}

TEST (HostState, ProgramsChosenAndRenamedByTheHost)
{
    // A random suffix keeps parallel or repeated runs from sharing a folder.
    auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("quorbel_host_programs_" + juce::String (juce::Random::getSystemRandom().nextInt64()));
    dir.createDirectory();

    // Five programs that differ in one parameter.
    auto writer = makeProcessor();
    auto& w = writer->getEngine();
    for (int i = 0; i < 5; ++i)
    {
        // Program i stores parameter 222 as 0.1 * (i + 1), so 0.1 to 0.5 identify which file was
        // loaded.
        w.soundParamValues[0][222] = 0.1f * (float) (i + 1);
        ASSERT_TRUE (presets::writePreset (w, dir.getChildFile ("p" + juce::String (i) + ".pgm"), presetProgram));
    }

    auto p = makeProcessor();
    auto& e = p->getEngine();
    e.programList.scanFolder (dir);
    // Names are the index followed by the file stem; asking for 100, past the end, gives the
    // requested number with the last program's stem.
    EXPECT_EQ (p->getProgramName (2), "2_p2");
    EXPECT_EQ (p->getProgramName (100), "100_p4");

    // Index 200 loads p4, whose parameter is 0.5, and the current program is reported as 4.
    p->setCurrentProgram (200);                       // past the end: the last program
    EXPECT_EQ (e.soundParamValues[0][222], 0.5f);
    EXPECT_EQ (p->getCurrentProgram(), 4);
    p->setCurrentProgram (1);
    EXPECT_EQ (e.soundParamValues[0][222], 0.2f);
    // The host only knows 128 programs, so an index of 150 is reported as 127.
    e.programList.currentIndex = 150;                 // far down a longer list: the host knows 128
    EXPECT_EQ (p->getCurrentProgram(), 127);
    e.programList.currentIndex = 1;

    // The current program renamed stays current under its new name, characters and all.
    p->changeProgramName (1, "a: kick?");
    EXPECT_TRUE (dir.getChildFile ("a: kick?.pgm").existsAsFile());
    EXPECT_FALSE (dir.getChildFile ("p1.pgm").exists());
    EXPECT_EQ (e.programList.size(), 5);
    EXPECT_EQ (p->getCurrentProgram(), 0);             // first by name now
    EXPECT_EQ (e.programList.currentName, "a: kick?");
    EXPECT_EQ (e.programList.displayText, "| 000 | a: kick?.pgm");

    // A name that would leave the folder is refused; the file list, the count and the current name
    // stay as they were.
    p->changeProgramName (1, "../outside");           // refused: nothing moves
    EXPECT_FALSE (dir.getSiblingFile ("outside.pgm").exists());
    EXPECT_TRUE (dir.getChildFile ("p2.pgm").existsAsFile());
    EXPECT_EQ (e.programList.size(), 5);
    EXPECT_EQ (e.programList.currentName, "a: kick?");
    // Index 5, equal to the count, and -1 are both ignored, so no file is created.
    p->changeProgramName (5, "ignored");
    p->changeProgramName (-1, "ignored");
    EXPECT_FALSE (dir.getChildFile ("ignored.pgm").exists());
    dir.deleteRecursively();
}

TEST (HostState, DefaultMidiMapReplacesTheTablesWhenThePreferenceIsOn)
{
    auto a = makeProcessor();
    auto& ea = a->getEngine();
    // Without a MIDI-map folder there is nowhere to write or read the default map.
    if (! ea.appFolders.mmpFolder.isDirectory())
        GTEST_SKIP() << "no MIDI-map folder in the test database";
    ea.sounds[3].midiLearn[44] = { 1, 9, 71, { 0, 0 } };
    ea.masterMidiLearn[2] = { 1, 9, 72, { 0, 0 } };
    stateOf (*a);                                      // writes "default.mmp"
    EXPECT_TRUE (ea.appFolders.mmpFolder.getChildFile ("default.mmp").existsAsFile());

    auto b = makeProcessor();
    auto& eb = b->getEngine();
    // b has the preference on, so its tables come from the default map rather than from what the
    // chunk carries.
    eb.appFolders.prefs.disableLoadMmpPresets = true;
    juce::StringArray messages;
    eb.editorOpen = true;
    eb.onHelpText = [&] (const juce::String& text, bool) { messages.add (text); };
    eb.presetLoaded = false;
    const juce::String junk ("junk");
    // Even a chunk that fails to parse still reads the default map, replacing sound 3's entry and
    // the master entry with the ones a saved.
    b->setStateInformation (junk.toRawUTF8(), (int) junk.getNumBytesAsUTF8());   // invalid, still read
    EXPECT_EQ (eb.sounds[3].midiLearn[44].controller, 71);
    EXPECT_EQ (eb.masterMidiLearn[2].controller, 72);
    // Read as any MIDI map preset is: its help line, and the loaded mark the editor refreshes on.
    EXPECT_EQ (messages, juce::StringArray ("MMP Preset: | default.mmp | successfully loaded "));
    EXPECT_TRUE (eb.presetLoaded);
    eb.editorOpen = false;
}

TEST (EngineRecords, LoadsAndInitialisationsStartTheLoadFlash)
{
    auto p = makeProcessor();
    auto& e = p->getEngine();
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("quorbel_flash_" + juce::String (juce::Random::getSystemRandom().nextInt64()));
    ASSERT_TRUE (dir.createDirectory());
    ASSERT_TRUE (presets::writePreset (e, dir.getChildFile ("c.cvp"), presetCurve));
    // Both presets are written from e's current state, so reading them back changes no values and
    // only the flash is under test.
    ASSERT_TRUE (presets::writePreset (e, dir.getChildFile ("p.pgm"), presetProgram));
    auto sound = std::make_unique<records::SoundRecord>();
    records::storeSound (e, *sound, 1);

    struct Case { const char* what; std::function<void()> act; };
    const Case cases[] = {
        { "sound", [&] { records::applySound (e, *sound, 0, true, true, false); } },
        { "sequencer", [&] { records::applySequencerRecord (e, sound->sequencer, 0, false); } },
        { "curve preset", [&] { presets::readPreset (e, dir.getChildFile ("c.cvp"), presetCurve, true, -1, false); } },
        { "program preset", [&] { presets::readPreset (e, dir.getChildFile ("p.pgm"), presetProgram, true, -1, false); } },
        { "host state", [&] { records::applyProgram (e, e.programRecords[0], true); } },
        { "init", [&] { soundops::initSound (e, 2, true, true, true); } },
    };
    for (const auto& c : cases)
    {
        // Set to -1 before each act, so a reading of 0 shows that this act restarted the flash.
        e.editorLink.flashCounter = -1;
        c.act();
        EXPECT_EQ (e.editorLink.flashCounter.load(), 0) << c.what;
    }
    dir.deleteRecursively();
}

TEST (EngineRecords, AProgramFromTheEditorShowsTheWholeCurveAndTheHostKeepsTheZoom)
{
    auto p = makeProcessor();
    auto& e = p->getEngine();
    auto program = std::make_unique<records::ProgramRecord>();
    // Stored before any zoom, so it describes the default program.
    records::storeProgram (e, *program);
    e.editorOpen = true;                   // callbacks keep their no-op defaults
    soundops::showSection (e, 0, 0, 0);    // the curve editor

    auto zoomIn = [&e]
    {
        auto& v = e.curveEditing.viewRange;
        v.xMin = 0.2; v.xMax = 0.4; v.yMin = 0.1; v.yMax = 0.3;
    };
    zoomIn();
    // A restore with the host flag set leaves the curve view as the user zoomed it.
    records::applyProgram (e, *program, true);
    EXPECT_EQ (e.curveEditing.viewRange.xMin, 0.2) << "a host restore keeps the view";
    EXPECT_EQ (e.curveEditing.viewRange.yMax, 0.3);

    // The editor path resets the view to the full 0..1 range both ways, marks the parameter page
    // for a rebuild and clears the undo ring.
    records::applyProgram (e, *program, false);
    EXPECT_EQ (e.curveEditing.viewRange.xMin, 0.0);
    EXPECT_EQ (e.curveEditing.viewRange.xMax, 1.0);
    EXPECT_EQ (e.curveEditing.viewRange.yMin, 0.0);
    EXPECT_EQ (e.curveEditing.viewRange.yMax, 1.0);
    EXPECT_EQ (e.paramPage.pageSound, -1) << "the page is rebuilt at its next refresh";
    EXPECT_FALSE (e.undo.canUndo());
    e.editorOpen = false;
}

// A sequence applied to the current sound fits the piano roll to its notes only while an
// editor shows it; without one the roll keeps the view the user left.
TEST (EngineRecords, ASequenceFitsThePianoRollOnlyWithAnEditorOpen)
{
    auto p = makeProcessor();
    auto& e = p->getEngine();
    e.currentSound = 1;
    auto& roll = e.sequencer.slots[1].pianoRoll;
    // Every note of every pattern is 30, well below the lowest note of 100 set before each apply,
    // so a fit must move the view.
    for (auto& pattern : roll.notes)
        std::fill (std::begin (pattern), std::end (pattern), (juce::uint8) 30);
    auto record = std::make_unique<records::SqpRecord>();
    records::storeSequencerRecord (e, *record, 1);

    for (const bool open : { false, true })
    {
        e.editorOpen = open;
        roll.lowestNote = 100;
        roll.visibleSpan = 20;
        records::applySequencerRecord (e, *record, 1, false);
        // The lowest visible note changes from 100 only in the pass with the editor open.
        EXPECT_EQ (roll.lowestNote != 100, open) << "editor open: " << open;
    }
    e.editorOpen = false;
}
