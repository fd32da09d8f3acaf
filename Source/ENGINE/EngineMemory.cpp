// The engine's large buffers: the capture rings, made at start-up, and the on-demand ones,
// made when a reader or writer off the audio thread first asks for them, never in the audio
// block. All take memory only for the pages written.
#include "ENGINE/DataManager.h"
#include "ENGINE/SOUND/ModuleRenderers.h"

// The master ring, then each sound's capture ring.
void DataManager::ensureCaptureRings() noexcept
{
    masterCapture.ensure();
    for (auto& ring : soundCaptures)
        ring.ensure();
}

void DataManager::ensureRenderRings() noexcept
{
    for (auto& ring : soundRenderRings)
        ring.ensure();
}

float* DataManager::renderBufferData() noexcept
{
    // Null while there is no shared render buffer.
    return sharedTables.renderBuffer != nullptr ? sharedTables.renderBuffer->ensure() : nullptr;
}

void DataManager::ensureRecordingBuffers()
{
    // Buffers already wired at the current capture length are left as they are; a changed length
    // wires them again.
    if (recordingBuffers[0].getNumSamples() == captureLength)
        return;
    // One block of four channels, each captureLength floats long; if it cannot be made, the
    // buffers keep their previous data.
    if (auto* frames = recordingFrames.ensure())
        for (int b = 0; b < 2; ++b)
        {
            // Buffer b takes channels 2b and 2b+1: with captureLength 1000, buffer 1 reads from
            // offsets 2000 and 3000. The size_t cast keeps the offset product out of int
            // arithmetic.
            float* channels[2] = { frames + (size_t) (2 * b) * captureLength,
                                   frames + (size_t) (2 * b + 1) * captureLength };
            recordingBuffers[b].setDataToReferTo (channels, 2, captureLength);
        }
}

int DataManager::lazyBuffersMade() const noexcept
{
    // Counts each made buffer as one: the recording frames, then each generator's sampler frames
    // and generation table.
    int made = recordingFrames.isMade() ? 1 : 0;
    for (int s = 0; s < numSounds; ++s)
    {
        for (const auto& generator : sounds[s].generators)
            made += (generator.samplerSlot.hasFrames() ? 1 : 0) + (generator.generationTable.isMade() ? 1 : 0);
    }
    return made;
}

namespace
{
    // The rings of a sound's module, for each of which fn is called (none for other modules).
    template <typename Slot, typename Fn>
    void forEachModuleRing (Slot& slot, int module, Fn&& fn)
    {
        using namespace ModuleRender;
        // Modules other than these four never call fn, so providing does nothing and readiness
        // stays true.
        switch (module)
        {
            case delay:     fn (slot.longDelay.ring); break;
            case resonator: fn (slot.shortDelay.ring); break;
            case flanger:   fn (slot.modDelay.ring); break;
            case reverb:
            {
                auto& r = slot.reverb;
                fn (r.preDelay.buffer);
                fn (r.inputAPF1.buffer);
                fn (r.inputAPF2.buffer);
                for (auto& comb : r.combs)
                    fn (comb.buffer);
                fn (r.outputAPF.buffer);
                break;
            }
            default: break;
        }
    }
}

void DataManager::provideModuleRings (int sound, int module) noexcept
{
    if (sound < 0 || sound >= numSounds)
        return;
    // The audio thread only calls requestResident, leaving the work to the serviceRequest pass in
    // serviceModuleRings; other threads call makeResident directly.
    const bool audioThread = stateGate.isInBlockOnThisThread();
    forEachModuleRing (sounds[sound], module, [audioThread] (PagedFloats& ring)
    {
        if (audioThread)
            ring.requestResident();
        else
            ring.makeResident();
    });
}

bool DataManager::moduleRingsReady (int sound, int module) const noexcept
{
    bool ready = true;
    forEachModuleRing (sounds[sound], module, [&ready] (const PagedFloats& ring) { ready = ready && ring.isResident(); });
    return ready;
}

void DataManager::serviceModuleRings() noexcept
{
    using namespace ModuleRender;
    for (auto& slot : sounds)
    {
        // Every sound and all four ring-bearing modules are visited, whether or not the module is
        // in use.
        for (int module : { delay, resonator, flanger, reverb })
            forEachModuleRing (slot, module, [] (PagedFloats& ring) { ring.serviceRequest(); });
    }
}
