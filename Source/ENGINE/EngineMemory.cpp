// The engine's on-demand buffers: made when a reader or writer off the audio thread first
// asks for them, never in the audio block.
#include "ENGINE/DataManager.h"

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
    return sharedTables.renderBuffer != nullptr ? sharedTables.renderBuffer->ensure() : nullptr;
}

void DataManager::ensureRecordingBuffers()
{
    if (recordingBuffers[0].getNumSamples() == captureLength)
        return;
    if (auto* frames = recordingFrames.ensure())
        for (int b = 0; b < 2; ++b)
        {
            float* channels[2] = { frames + (size_t) (2 * b) * captureLength,
                                   frames + (size_t) (2 * b + 1) * captureLength };
            recordingBuffers[b].setDataToReferTo (channels, 2, captureLength);
        }
}

int DataManager::lazyBuffersMade() const noexcept
{
    int made = (masterCapture.isMade() ? 1 : 0) + (recordingFrames.isMade() ? 1 : 0);
    for (int s = 0; s < numSounds; ++s)
    {
        made += (soundCaptures[s].isMade() ? 1 : 0) + (soundRenderRings[s].isMade() ? 1 : 0);
        for (const auto& generator : sounds[s].generators)
            made += (generator.samplerSlot.hasFrames() ? 1 : 0) + (generator.generationTable.isMade() ? 1 : 0);
    }
    return made;
}
