#include "FILES/PresetFiles.h"
#include "FILES/FolderMenus.h"
#include "FILES/PresetContainer.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/EngineRecords.h"
#include "ENGINE/RecordStore.h"

using namespace quorbel;

namespace presets
{
    namespace
    {
        int clampSound (int s) noexcept { return juce::jlimit (0, DataManager::numSounds - 1, s); }
        int clampCurve (int c) noexcept { return juce::jlimit (0, SoundSlot::numCurves - 1, c); }

        void help (DataManager& e, const juce::String& text, bool warning) { e.fireEditor (e.onHelpText, text, warning); }

        // Builds the kind's record from the engine into a block of the record's size.
        juce::MemoryBlock buildRecord (DataManager& e, int kind)
        {
            juce::MemoryBlock m;
            const int s = clampSound (e.currentSound);
            switch (kind)
            {
                case presetCurve:
                {
                    auto r = std::make_unique<records::CurveRecord>();
                    const int c = clampCurve (e.currentCurve);
                    records::storeCurve (e.sounds[s].curves.slots[c], e.curveNames[s][c], *r);
                    m.replaceAll (r.get(), sizeof (*r));
                    break;
                }
                case presetSound:
                {
                    auto r = std::make_unique<records::SoundRecord>();
                    records::storeSound (e, *r, s);
                    m.replaceAll (r.get(), sizeof (*r));
                    break;
                }
                case presetSequencer:
                {
                    auto r = std::make_unique<records::SqpRecord>();
                    records::storeSequencerRecord (e, *r, s);
                    m.replaceAll (r.get(), sizeof (*r));
                    break;
                }
                case presetProgram:
                {
                    // A record of its own: the work record is the audio thread's during a MIDI
                    // program change.
                    auto r = std::make_unique<records::ProgramRecord>();
                    records::storeProgram (e, *r);
                    m.replaceAll (r.get(), sizeof (*r));
                    break;
                }
                case presetMidiMap:
                {
                    auto r = std::make_unique<records::MmpRecord>();
                    records::storeMidiMapRecord (e, *r);
                    m.replaceAll (r.get(), sizeof (*r));
                    break;
                }
                default:
                    break;
            }
            return m;
        }

        template <typename Record>
        const Record& as (const juce::MemoryBlock& m) { return *static_cast<const Record*> (m.getData()); }
    }

    size_t recordSize (int kind) noexcept
    {
        switch (kind)
        {
            case presetCurve:     return sizeof (records::CurveRecord);
            case presetSound:     return sizeof (records::SoundRecord);
            case presetSequencer: return sizeof (records::SqpRecord);
            case presetProgram:   return sizeof (records::ProgramRecord);
            case presetMidiMap:   return sizeof (records::MmpRecord);
            default:              return 0;
        }
    }

    bool writePreset (DataManager& e, const juce::File& target, int kind, bool keepWhenEqual)
    {
        const DataManager::OwnWork own (e);
        if (recordSize (kind) == 0)
        {
            help (e, " invalid preset type ", true);
            return false;
        }

        const auto record = buildRecord (e, kind);
        // A folder that does not exist yet counts as writable when the folder holding it is
        // (the writer creates it).
        const auto folder = target.getParentDirectory();
        if (! folder.hasWriteAccess())
        {
            help (e, " write access error ", true);
            return false;
        }

        // A file that could not be written whole is reported too, not only a folder that refuses.
        if (! presetfiles::writePresetFile (target, record.getData(), record.getSize(), keepWhenEqual))
        {
            help (e, " write access error ", true);
            return false;
        }
        return true;
    }

    bool readPreset (DataManager& e, const juce::File& file, int kind, bool whole, int oscillator, bool quiet)
    {
        const DataManager::OwnWork own (e);
        // A WAV holds no record: it goes to the sampler of an oscillator of the current sound
        // (-1: the oscillator the folder menu was last opened for, A from every other caller).
        if (kind == presetWav)
            return e.loadWavIntoGenerator (file, oscillator < 0 ? e.folderMenu.contextValue : oscillator);

        // Loading a file makes its folder the one its kind steps through. A program chosen by
        // the host or a MIDI program change is a file of the list itself, so its list is never
        // rescanned there (that may be the audio thread).
        auto* handler = e.presetHandlerFor (kind);
        if (handler != nullptr && ! (kind == presetProgram && quiet))
            handler->setScannedFolder (file.getParentDirectory());
        // Threads that hold editor calls back (the audio thread during a MIDI program change)
        // leave the name texts to the message thread's notice.
        const bool heldThread = e.editorCallsHeldOn.load (std::memory_order_relaxed) == juce::Thread::getCurrentThreadId();

        const auto name = file.getFileName();
        const auto expected = recordSize (kind);
        juce::MemoryBlock record;
        const auto result = expected > 0 ? presetfiles::readPresetFile (file, expected, record) : presetfiles::DecodeResult {};
        if (! result.ok || record.getSize() != expected)
        {
            help (e, " ERROR: ----- " + name + " is NOT a valid preset file ! ----- #" + juce::String (result.count), true);
            return false;
        }

        if (handler != nullptr)
            handler->currentIndex = handler->indexOf (file);

        const int s = clampSound (e.currentSound);
        switch (kind)
        {
            case presetCurve:
            {
                const int c = clampCurve (e.currentCurve);
                auto& curve = e.sounds[s].curves.slots[c];
                e.resetCurveZoom();
                {
                    const CurveEdit edit (e.curveEdits, &curve);
                    e.curveNames[s][c] = records::applyCurveRecord (as<records::CurveRecord> (record), curve, c);
                    curve.updateLength();      // its stored samples are those of the rate it was saved at
                }
                e.curveChanged = true;
                e.editorLink.flashCounter = 0;
                // The workspace shows the loaded curve; the point selection stays.
                curve.loadWorkspace();
                curve.refreshWorkspaceTables();
                help (e, "CVP Preset: | " + name + " | successfully loaded ", false);
                e.onCurveChanged (c);
                break;
            }
            case presetSound:
                if (e.editorState != 0 && DataManager::isEditorThread())
                    e.resetCurveZoom();
                records::applySound (e, as<records::SoundRecord> (record), s, true, whole, false);
                help (e, "SNP Preset:  " + name + " | successfully loaded ", false);
                e.fireEditor (e.onParamChanged, 0, -2);
                break;
            case presetSequencer:
                records::applySequencerRecord (e, as<records::SqpRecord> (record), s, ! whole);
                help (e, "SQP Preset: | " + name + " | successfully loaded ", false);
                break;
            case presetProgram:
            {
                // Written and applied with the state gate closed: the host's restore fills the
                // same work record from its own thread (re-entrant on the audio thread).
                const StateGate::ReplaceScope replace (e.stateGate);
                std::memcpy (static_cast<void*> (&e.programRecords[0]), record.getData(), expected);
                records::applyProgram (e, e.programRecords[0], quiet);
            }
                if (! heldThread)
                    e.programList.setCurrentFile (file);
                if (! quiet)
                    help (e, "PGM: | " + e.programList.displayText + " | successfully loaded ", false);
                e.fireEditor (e.onPresetLoaded);
                break;
            case presetMidiMap:
                records::applyMidiMapRecord (e, as<records::MmpRecord> (record));
                help (e, "MMP Preset: | " + name + " | successfully loaded ", false);
                break;
            default:
                return false;
        }
        e.presetLoaded = true;
        return true;
    }
}

PresetTypeHandler* DataManager::presetHandlerFor (int kind) noexcept
{
    switch (kind)
    {
        case presetProgram:   return &presetHandlers[0];
        case presetCurve:     return &presetHandlers[1];
        case presetSound:     return &presetHandlers[2];
        case presetSequencer: return &presetHandlers[3];
        default:              return nullptr;
    }
}

void DataManager::setupPresetHandlers()
{
    struct Kind { int kind; juce::File* folder; };
    const Kind kinds[] = { { presetProgram, &appFolders.pgmFolder }, { presetCurve, &appFolders.cvpFolder },
                           { presetSound, &appFolders.snpFolder }, { presetSequencer, &appFolders.sqpFolder } };

    // The handlers' messages: a folder scan's report goes nowhere; the warnings at either end
    // of the folders (" no more valid files in ...") reach the help line.
    for (const auto& k : kinds)
        presetHandlerFor (k.kind)->setup (
            k.kind,
            [this] (const juce::String& text, bool warning)
            {
                if (warning)
                    fireEditor (onHelpText, text, warning);
            },
            &presetLoaded,
            [this] (const juce::File& file, int kind, bool whole)
            {
                presets::readPreset (*this, file, kind, whole, -1, false);
                paramsChanged = true;     // whatever the kind: the editor refreshes its parameter views
            },
            k.folder,
            [this] (const juce::File& file, int kind) { return presets::writePreset (*this, file, kind); });

    onFileCommand = [this] (unsigned itemId) { foldermenu::handleResult (*this, (int) itemId); };
}
