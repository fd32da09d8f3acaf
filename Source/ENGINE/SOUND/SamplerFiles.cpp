// The generators' sampler slots: loading a file at 44.1 kHz, trimming, reducing and
// normalising it, handing the frames to the audio thread, stepping through folders, finding
// stored files again, and the loader thread for loads asked for on the audio thread.

#include "ENGINE/SOUND/SamplerFiles.h"
#include "ENGINE/AppFolders.h"
#include "ENGINE/EngineRecords.h"
#include "ENGINE/GeneratorBlock.h"
#include "ENGINE/StateGate.h"
#include "ENGINE/UserRequests.h"
#include "FILES/NeighbourFolder.h"
#include "FILES/PresetTypeHandler.h"

#include <cmath>

namespace
{
    constexpr int maxFrames = SamplerSlot::maxFrames;
    constexpr int lastFrameIndex = SamplerSlot::lastFrameIndex;
    constexpr double samplerRate = 44100.0;
    constexpr float silenceLevel = 0.001f;

    bool sameFile (const juce::String& a, const juce::String& b) { return a.equalsIgnoreCase (b); }

    juce::String nameWithoutExtension (const juce::String& path)
    {
        const auto name = storedFileName (path);
        const int dot = name.lastIndexOfChar ('.');
        return dot > 0 ? name.substring (0, dot) : name;
    }

    juce::File localFile (const juce::String& path)
    {
        return isLocalPath (path) ? juce::File (path) : juce::File();
    }

    bool isFileHere (const juce::String& path)
    {
        return isLocalPath (path) && juce::File (path).existsAsFile();
    }

    // The folder of a path as text ("" for a path of another system).
    juce::String folderOf (const juce::String& path)
    {
        return isLocalPath (path) ? juce::File (path).getParentDirectory().getFullPathName() : juce::String();
    }

    juce::String tooLongText()
    {
        return "File is too long..max allowed is: " + juce::String (maxFrames) + " samples ~ "
             + juce::String (20.0, 2) + " seconds at 44.1k";
    }
}

//==============================================================================
namespace
{
    // ".wav" in any letter case: files copied from Windows often say ".WAV".
    bool isWavName (const juce::File& file) { return file.getFileExtension().equalsIgnoreCase (".wav"); }
}

bool folderHasWavFiles (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (isWavName (entry.getFile()))
            return true;
    return false;
}

juce::Array<juce::File> wavFilesIn (const juce::File& folder)
{
    juce::Array<juce::File> files;
    if (! folder.isDirectory())
        return files;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (isWavName (entry.getFile()))
            files.add (entry.getFile());
    // By name, where the file system's listing order would be taken: that order is arbitrary
    // here, and next / previous would otherwise step through the files in no stable order.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFileName().compareNatural (b.getFileName()) < 0; });
    return files;
}

namespace
{
    // Depth first, children in name order (symbolic links to folders among them); false once
    // the visitor has stopped the walk.
    bool walkBelow (const juce::File& folder, PresetTypeHandler::FolderBranch& branch,
                    const std::function<bool (const juce::File&)>& visit)
    {
        for (const auto& child : PresetTypeHandler::listSubFolders (folder))
        {
            // A link back to a folder of the branch would walk it again and again.
            if (! branch.enter (child))
                continue;
            const bool goOn = visit (child) && walkBelow (child, branch, visit);
            branch.leave();
            if (! goOn)
                return false;
        }
        return true;
    }
}

void walkSubfolders (const juce::File& root, const std::function<bool (const juce::File&)>& visit)
{
    if (! root.isDirectory())
        return;
    PresetTypeHandler::FolderBranch branch (root);
    walkBelow (root, branch, visit);
}

juce::String storedFileName (const juce::String& path)
{
    const int cut = juce::jmax (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/'));
    return path.substring (cut + 1);
}

bool isLocalPath (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path);
}

//==============================================================================
juce::String SamplerServices::lastFolder() const
{
    const juce::ScopedLock hold (lock);
    return lastSamplerFolder;
}

void SamplerServices::setLastFolder (const juce::String& folder)
{
    const juce::ScopedLock hold (lock);
    lastSamplerFolder = folder;
}

bool SamplerServices::normalise() const
{
    return folders == nullptr || folders->prefs.audio.samplerNormalize->isOn();
}

bool SamplerServices::reduceStereoVolume() const
{
    return folders == nullptr || folders->prefs.audio.samplerStereoReduceVol->isOn();
}

juce::File SamplerServices::databaseFolder() const    { return folders != nullptr ? folders->databaseFolder : juce::File(); }
juce::File SamplerServices::wavFolder() const         { return folders != nullptr ? folders->wavFolder : juce::File(); }
juce::File SamplerServices::wavetablesFolder() const  { return folders != nullptr ? folders->wavetablesFolder : juce::File(); }

bool SamplerServices::onAudioThread() const noexcept
{
    return gate != nullptr && gate->isInBlockOnThisThread();
}

//==============================================================================
SamplerLoader::SamplerLoader() = default;

SamplerLoader::~SamplerLoader()
{
    stop();
}

void SamplerLoader::setGenerators (Generator* const* list, int count)
{
    generatorCount = juce::jlimit (0, maxSlots, count);
    for (int i = 0; i < generatorCount; ++i)
        generators[i] = list[i];
}

void SamplerLoader::start()
{
    thread.start();
}

void SamplerLoader::stop()
{
    thread.stop();
}

void SamplerLoader::post (int slot, const char* utf8Path, Request request) noexcept
{
    if (slot < 0 || slot >= maxSlots)
        return;
    auto& box = boxes[slot];
    box.sequence.fetch_add (1, std::memory_order_relaxed);          // odd: being written
    // Each store releases: a reader that sees any of them also sees the odd sequence.
    int i = 0;
    for (; i < pathBytes - 1 && utf8Path != nullptr && utf8Path[i] != 0; ++i)
        box.path[i].store (utf8Path[i], std::memory_order_release);
    box.path[i].store (0, std::memory_order_release);
    box.request.store ((int) request, std::memory_order_release);
    box.sequence.fetch_add (1, std::memory_order_release);          // even: complete
}

bool SamplerLoader::hasPending() const noexcept
{
    for (int i = 0; i < generatorCount; ++i)
        if (boxes[i].sequence.load (std::memory_order_acquire) != boxes[i].taken)
            return true;
    return false;
}

int SamplerLoader::runPending()
{
    const juce::ScopedLock hold (runLock);
    int done = 0;
    for (int i = 0; i < generatorCount; ++i)
    {
        auto& box = boxes[i];
        const uint32_t before = box.sequence.load (std::memory_order_acquire);
        if (before == box.taken || (before & 1) != 0)
            continue;
        // Acquire loads: had one read a newer post's store, the sequence below would show it.
        char path[pathBytes];
        for (int k = 0; k < pathBytes; ++k)
            path[k] = box.path[k].load (std::memory_order_acquire);
        const auto request = (Request) box.request.load (std::memory_order_acquire);
        if (box.sequence.load (std::memory_order_relaxed) != before)
            continue;                   // rewritten meanwhile: take it on the next round
        box.taken = before;
        path[pathBytes - 1] = 0;

        auto* generator = generators[i];
        if (generator == nullptr)
            continue;
        if (request == Request::reload)
            generator->reloadSamplerWav();
        else
        {
            // A sound record's path, recalled on the audio thread: the generator keeps it as stored.
            auto& slot = generator->samplerSlot;
            const auto stored = juce::String::fromUTF8 (path);
            {
                const std::lock_guard<std::mutex> lock (slot.loadLock);
                slot.storedPath = stored;
            }
            const auto database = slot.services != nullptr ? slot.services->databaseFolder() : juce::File();
            generator->applyStoredSamplePath (quorbel::records::resolveStoredSamplePath (database, stored));
        }
        ++done;
    }
    return done;
}

//==============================================================================
void Generator::updateSampleRange() noexcept
{
    auto& slot = samplerSlot;
    auto& loop = samplerLoop;
    slot.lengthFrames = juce::jlimit (0, lastFrameIndex, (int) slot.lengthFrames);
    const double length = slot.lengthFrames;
    if (slot.startFraction >= slot.endFraction)
    {
        slot.startFraction = 0.0f;
        slot.endFraction = 1.0f;
    }
    slot.startOffset = length * slot.offsetFraction;
    slot.startPosition = juce::jlimit (0.0, (double) lastFrameIndex, length * slot.startFraction + slot.startOffset);
    slot.endPosition = juce::jlimit (0.0, (double) lastFrameIndex, length * slot.endFraction + slot.startOffset);
    slot.lastFrame = juce::jmax (0.0, slot.endPosition - 1.0);
    slot.segmentFrames = (int32_t) std::abs (slot.endPosition - slot.startPosition);
    slot.segmentFraction = length > 0.0 ? (float) (slot.segmentFrames / length) : 0.0f;
    slot.speed = length / 100.0 * slot.segmentFraction;
    if (generatorKind == 7 || generatorKind == 8)
        slot.samplerKind = true;

    if (loop.loopIn >= loop.loopOut)
        loop.loopOut = loop.loopIn;
    loop.loopInFrame = juce::jlimit (0.0, (double) lastFrameIndex, length * loop.loopIn);
    loop.loopOutFrame = juce::jlimit (0.0, (double) lastFrameIndex, length * loop.loopOut);
    loop.lastLoopFrame = juce::jmax (0.0, loop.loopOutFrame - 1.0);
    slot.segmentFrames = (int32_t) std::abs (loop.loopOutFrame - loop.loopInFrame);
    loop.loopSpanRatio = length > 0.0 ? (float) (slot.segmentFrames / length) : 0.0f;
    loop.loopLength = juce::jlimit (0.0, (double) lastFrameIndex, loop.loopOutFrame - loop.loopInFrame);
    const float playSpan = slot.endFraction - slot.startFraction;
    loop.relativeIn = (loop.loopIn - slot.startFraction) / playSpan;
    loop.relativeOut = (loop.loopOut - slot.startFraction) / playSpan;
    loop.width = loop.relativeOut - loop.relativeIn;
    levelsRequested.store (true, std::memory_order_release);
}

void Generator::setSamplerLabel (const juce::String& text)
{
    samplerSlot.displayLabel = samplerSlot.missingText + text;
}

namespace
{
    // A file read and brought to 44.1 kHz: its first one or two channels, `length` frames.
    struct ReadSample
    {
        juce::AudioBuffer<float> channels;
        int length = 0;
        juce::String error;
    };

    ReadSample readAt44k (juce::AudioFormatManager& formats, const juce::File& file)
    {
        ReadSample result;
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        if (reader == nullptr)
        {
            result.error = "not a readable audio file";
            return result;
        }
        const auto frames = reader->lengthInSamples;
        const int channelCount = (int) reader->numChannels;
        const double rate = reader->sampleRate;
        if (frames > lastFrameIndex)
        {
            result.error = tooLongText();
            return result;
        }
        if (frames <= 0 || channelCount < 1 || ! (rate > 0.0))
        {
            result.error = "holds no samples";
            return result;
        }

        const int used = juce::jmin (2, channelCount);
        const int fileFrames = (int) frames;
        juce::AudioBuffer<float> raw (used, fileFrames);
        if (! reader->read (&raw, 0, fileFrames, 0, true, used > 1))
        {
            result.error = "could not be read";
            return result;
        }

        if (rate == samplerRate)
        {
            result.channels = std::move (raw);
            result.length = fileFrames;
            return result;
        }

        // Lagrange resampling to 44.1 kHz, each channel from a fresh interpolator.
        const int length = juce::jmin (maxFrames, (int) std::ceil ((double) fileFrames * samplerRate / rate));
        result.channels.setSize (used, length);
        for (int c = 0; c < used; ++c)
        {
            juce::LagrangeInterpolator interpolator;
            interpolator.reset();
            interpolator.process (rate / samplerRate, raw.getReadPointer (c), result.channels.getWritePointer (c),
                                  length, fileFrames, 0);
        }
        result.length = length;
        return result;
    }
}

namespace
{
    // The *.wav files of a folder, or of the slot's default folder when that one is missing.
    juce::Array<juce::File> samplerFolderListing (const SamplerSlot& slot, const juce::String& folder)
    {
        auto target = localFile (folder);
        if (! target.isDirectory())
            target = localFile (slot.folderPath);
        return target.isDirectory() ? wavFilesIn (target) : juce::Array<juce::File>();
    }
}

bool Generator::loadSamplerWav (const juce::String& path)
{
    auto read = readSamplerFile (path, generatorKind);
    return handOverSamplerFile (read);
}

SamplerFileRead Generator::readSamplerFile (const juce::String& path, int kind)
{
    using Outcome = SamplerFileRead::Outcome;
    auto& slot = samplerSlot;
    auto* services = slot.services;
    SamplerFileRead read;
    read.hold = std::unique_lock<std::mutex> (slot.loadLock);
    read.asked = path;
    read.kind = kind;

    // The file itself, else a file of that name in the kind's standard folder.
    juce::String resolved;
    if (isFileHere (path))
        resolved = path;
    else if (services != nullptr && storedFileName (path).isNotEmpty())
    {
        const auto folder = kind == 2 ? services->wavetablesFolder() : services->wavFolder();
        if (folder != juce::File())
            resolved = folder.getChildFile (storedFileName (path)).getFullPathName();
    }
    if (! isFileHere (resolved))
        return read;

    read.resolved = resolved;
    if (services == nullptr || services->formats == nullptr)
    {
        read.outcome = Outcome::unusable;
        return read;
    }
    const juce::File file (resolved);
    // The folder of the path asked for; for a path of another system (found here by its name)
    // the folder it was found in, so stepping goes on from the file that plays.
    const auto askedFolder = folderOf (path);
    read.folderFiles = samplerFolderListing (slot, askedFolder.isNotEmpty() ? askedFolder : file.getParentDirectory().getFullPathName());

    read.outcome = Outcome::refused;
    auto sample = readAt44k (*services->formats, file);
    if (sample.error.isNotEmpty())
    {
        read.error = sample.error;
        return read;
    }

    // The new frames go into the store the audio thread is not reading.
    read.store = 1 - slot.liveStore.load (std::memory_order_acquire);
    float* base = slot.stores[read.store].ensure();
    if (base == nullptr)
    {
        read.error = "no memory for its frames";
        return read;
    }
    slot.stores[read.store].clear();
    float* mono = base;
    float* left = base + maxFrames;
    float* right = base + 2 * (size_t) maxFrames;

    // Mono mix, peak and the last frame above silence.
    const int length = sample.length;
    const float* c0 = sample.channels.getReadPointer (0);
    const float* c1 = sample.channels.getNumChannels() > 1 ? sample.channels.getReadPointer (1) : nullptr;
    const float mix = c1 != nullptr && services->reduceStereoVolume() ? 0.5f : 1.0f;
    float peak = 0.0f;
    int kept = length;
    int lastAudible = -1;
    for (int i = 0; i < length; ++i)
    {
        const float n = (c1 != nullptr ? c0[i] + c1[i] : c0[i]) * mix;
        mono[i] = n;
        peak = juce::jmax (peak, std::abs (n));
        if (std::abs (n) > silenceLevel)
            lastAudible = i;
    }
    if (lastAudible >= 0)
        kept = lastAudible + 1;

    const float gain = services->normalise() && peak > 0.0f ? 1.0f / peak : 1.0f;
    for (int i = 0; i < kept; ++i)
    {
        mono[i] *= gain;
        left[i] = c0[i] * gain;
        right[i] = c1 != nullptr ? c1[i] * gain : 0.0f;
    }
    std::fill (mono + kept, mono + length, 0.0f);
    read.length = kept;
    read.outcome = Outcome::ready;
    return read;
}

bool Generator::handOverSamplerFile (SamplerFileRead& read)
{
    using Outcome = SamplerFileRead::Outcome;
    auto& slot = samplerSlot;
    auto* services = slot.services;
    const auto finish = [&slot, &read] (bool result)
    {
        slot.refreshRequested.store (true);
        if (read.hold.owns_lock())
            read.hold.unlock();
        return result;
    };

    if (read.outcome == Outcome::unusable)
        return finish (false);

    if (read.outcome == Outcome::missing)
    {
        // Missing: the slot keeps its frames and says so.
        slot.filePath = read.asked;
        slot.loaded = false;
        setSamplerLabel (nameWithoutExtension (read.asked));
        if (services != nullptr)
            services->report ("Sampler: file not found: " + read.asked);
        return finish (false);
    }

    const juce::File file (read.resolved);
    services->setLastFolder (file.getParentDirectory().getFullPathName());
    slot.folderFiles = std::move (read.folderFiles);
    slot.fileIndex = -1;
    for (int i = 0; i < slot.folderFiles.size(); ++i)
        if (sameFile (slot.folderFiles.getReference (i).getFullPathName(), read.resolved))
            slot.fileIndex = i;

    // A file found but refused is logged and changes nothing that plays: the frames, the
    // loaded flag, the path and the label stay those of the last good file (emptying the slot
    // would silence the sound for a bad file). Only the folder list moves onto the refused
    // file, so the next step goes on past it.
    if (read.outcome != Outcome::ready)
    {
        services->report ("Sampler: " + read.resolved + ": " + read.error);
        return finish (false);
    }

    // Hand over: the range follows the new length, then the audio thread reads the new store;
    // the old one's memory goes back once no block can still be reading it.
    const int live = slot.liveStore.load (std::memory_order_acquire);
    const int next = read.store;
    slot.loaded = false;
    slot.lengthFrames = read.length;
    updateSampleRange();
    slot.liveStore.store (next, std::memory_order_release);
    if (services->gate != nullptr)
        services->gate->waitForRunningBlock();
    slot.stores[live].clear();

    slot.displayLabel = nameWithoutExtension (read.resolved);
    slot.loaded = true;
    slot.filePath = read.resolved;

    // The wavetable kind reads the file as its bank of 2,048-value frames (0..1).
    if (generatorKind == 2)
    {
        auto& bank = wave.bank;
        const float* mono = slot.stores[next].get();
        if (float* data = generationTable.ensure(); data != nullptr && mono != nullptr)
        {
            bank.ready.store (false, std::memory_order_release);
            if (services->gate != nullptr)
                services->gate->waitForRunningBlock();
            const int count = juce::jlimit (1, WavetableBank::maxFrames, slot.lengthFrames / WavetableBank::frameLength);
            const size_t values = (size_t) WavetableBank::maxFrames * WavetableBank::frameLength;
            for (size_t i = 0; i < values; ++i)
                data[i] = (mono[i] + 1.0f) * 0.5f;
            bank.setFrameCount (count);
            bank.ready.store (true, std::memory_order_release);
            wave.tableChanged.store (true, std::memory_order_release);
        }
    }
    return finish (true);
}

void Generator::scanSamplerFolder (const juce::String& folder)
{
    auto& slot = samplerSlot;
    slot.folderFiles.clearQuick();
    slot.folderFiles.minimiseStorageOverheads();
    slot.folderFiles = samplerFolderListing (slot, folder);
}

namespace
{
    // The folder being stepped through: that of the folder list, which a refused file moves
    // away from the file that plays; the file's own folder while the list is empty.
    juce::String steppingFolder (const SamplerSlot& slot)
    {
        return slot.folderFiles.isEmpty() ? folderOf (slot.filePath)
                                          : slot.folderFiles.getReference (0).getParentDirectory().getFullPathName();
    }

    // The folder with WAV files after (before) the slot's folder, else the slot's folder.
    juce::String neighbourSamplerFolder (const Generator& g, bool forward)
    {
        const auto current = steppingFolder (g.samplerSlot);
        const auto parent = localFile (current).getParentDirectory();
        if (current.isEmpty() || ! parent.isDirectory())
            return current;
        const auto found = neighbourFolder (parent, forward,
                                            [&parent] (const auto& visit) { walkSubfolders (parent, visit); },
                                            [&current] (const juce::File& folder) { return sameFile (folder.getFullPathName(), current); },
                                            folderHasWavFiles);
        return found ? found->getFullPathName() : current;
    }
}

juce::String Generator::nextSamplerFolder() const
{
    return neighbourSamplerFolder (*this, true);
}

juce::String Generator::previousSamplerFolder() const
{
    return neighbourSamplerFolder (*this, false);
}

namespace
{
    // One step through the slot's folder: the next (previous) file, else the first (last) file
    // of the next (previous) folder that holds WAV files.
    void stepSamplerWav (Generator& g, bool forward)
    {
        auto& slot = g.samplerSlot;
        if (slot.folderFiles.isEmpty())
            g.scanSamplerFolder (folderOf (slot.filePath));
        if (slot.folderFiles.isEmpty())
        {
            g.setSamplerLabel ("clic to load");
            return;
        }
        const int count = slot.folderFiles.size();
        slot.fileIndex = forward ? juce::jmin (count, slot.fileIndex + 1)
                                 : juce::jmax (-1, juce::jmin (count, slot.fileIndex) - 1);
        if (slot.fileIndex >= 0 && slot.fileIndex < count)
        {
            g.loadSamplerWav (slot.folderFiles[slot.fileIndex].getFullPathName());
            return;
        }
        const auto folder = forward ? g.nextSamplerFolder() : g.previousSamplerFolder();
        if (sameFile (folder, steppingFolder (slot)))
            return;
        g.scanSamplerFolder (folder);
        if (! slot.folderFiles.isEmpty())
            g.loadSamplerWav ((forward ? slot.folderFiles.getFirst() : slot.folderFiles.getLast()).getFullPathName());
    }
}

void Generator::nextSamplerWav()
{
    stepSamplerWav (*this, true);
}

void Generator::previousSamplerWav()
{
    stepSamplerWav (*this, false);
}

void Generator::reloadSamplerWav()
{
    auto& slot = samplerSlot;
    if (slot.services != nullptr && slot.services->onAudioThread())
    {
        slot.services->loader.post (samplerSlotIndex(), nullptr, SamplerLoader::Request::reload);
        return;
    }
    if (loadSamplerWav (slot.filePath))
        return;
    if (slot.services != nullptr)
        loadSamplerWav (slot.services->wavetablesFolder().getChildFile (slot.defaultFile).getFullPathName());
}

juce::String Generator::resolveSamplerPath (const juce::String& path) const
{
    const auto name = storedFileName (path);
    const auto database = samplerSlot.services != nullptr ? samplerSlot.services->databaseFolder() : juce::File();
    if (name.isEmpty() || ! database.isDirectory())
        return samplerSlot.invalidText;

    // The database folder itself, then every folder below it in walk order.
    juce::String found;
    const auto look = [&] (const juce::File& folder)
    {
        const auto candidate = folder.getChildFile (name);
        if (candidate.existsAsFile() && candidate.getFileName() == name)
        {
            found = candidate.getFullPathName();
            return false;
        }
        return true;
    };
    if (look (database))
        walkSubfolders (database, look);
    return found.isNotEmpty() ? found : samplerSlot.invalidText;
}

void Generator::loadSamplerPath (const juce::String& path)
{
    if (isFileHere (path))
    {
        loadSamplerWav (path);
        return;
    }
    const auto found = resolveSamplerPath (path);
    if (found != samplerSlot.invalidText)
        loadSamplerWav (found);
    else
        setSamplerLabel (path);
}

StoredSamplePath Generator::prepareStoredSamplePath (const juce::String& path, int kind)
{
    using Action = StoredSamplePath::Action;
    StoredSamplePath prepared;
    prepared.path = path;
    prepared.kind = kind;
    if (! (kind == 2 || kind == 7 || kind == 8) || path.isEmpty())
        return prepared;

    auto target = path;
    if (! isFileHere (path))
    {
        target = resolveSamplerPath (path);
        if (target == samplerSlot.invalidText)
        {
            prepared.action = Action::notFound;
            return prepared;
        }
        if (samplerSlot.loaded && sameFile (target, samplerSlot.filePath))
        {
            prepared.action = Action::unchanged;
            return prepared;
        }
    }
    prepared.action = Action::load;
    prepared.file = readSamplerFile (target, kind);
    return prepared;
}

void Generator::applyStoredSamplePath (const juce::String& path, StoredSamplePath* prepared)
{
    using Action = StoredSamplePath::Action;
    auto& slot = samplerSlot;
    if (slot.services != nullptr && slot.services->onAudioThread())
    {
        // The audio thread reads no file and allocates nothing: the loader takes it from here.
        slot.services->loader.post (samplerSlotIndex(), path.toRawUTF8(), SamplerLoader::Request::storedPath);
        return;
    }

    // Work made for another path or kind is dropped (its frames never reach the audio thread).
    StoredSamplePath own;
    if (prepared == nullptr || prepared->path != path || prepared->kind != generatorKind)
    {
        if (prepared != nullptr && prepared->action == Action::load
            && prepared->file.outcome == SamplerFileRead::Outcome::ready)
            slot.stores[prepared->file.store].clear();
        if (prepared != nullptr)
            prepared->file = {};
        own = prepareStoredSamplePath (path, generatorKind);
        prepared = &own;
    }

    switch (prepared->action)
    {
        case Action::keepPath:
            slot.filePath = path;
            slot.displayLabel = nameWithoutExtension (path);
            break;
        case Action::notFound:
            slot.filePath = path;
            setSamplerLabel (path);
            slot.refreshRequested.store (true);
            break;
        case Action::unchanged:
            break;
        case Action::load:
            handOverSamplerFile (prepared->file);
            break;
    }
}

void Generator::chooseSamplerWav (UserRequests& requests)
{
    auto& slot = samplerSlot;
    if (slot.services == nullptr || ! juce::MessageManager::existsAndIsCurrentThread())
        return;
    requests.pickFile ("Choose sampler wav file: ", localFile (slot.services->lastFolder()), "*.wav",
                       juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                       [this] (const juce::File& chosen) { onSamplerFileChosen (chosen); });
}

void Generator::onSamplerFileChosen (const juce::File& chosen)
{
    auto& slot = samplerSlot;
    if (chosen == juce::File() || ! chosen.existsAsFile())
        return;
    loadSamplerWav (chosen.getFullPathName());
    if (slot.services != nullptr)
        slot.services->setLastFolder (chosen.getParentDirectory().getFullPathName());
    scanSamplerFolder (chosen.getParentDirectory().getFullPathName());
    slot.fileIndex = -1;
    for (int i = 0; i < slot.folderFiles.size(); ++i)
        if (sameFile (slot.folderFiles.getReference (i).getFullPathName(), chosen.getFullPathName()))
            slot.fileIndex = i;
}
