/*
 * Finds files built into the program by name and loads template sound presets from them.
 * findEmbeddedResource scans a table that ends with a null name. loadSnpTemplate maps a file name
 * to its resource name, unzips exactly one sound record, copies it into the engine's clipboard
 * sound and applies it to the current sound.
 */
#include "FILES/EmbeddedResources.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/EngineRecords.h"
#include "FILES/PresetContainer.h"

uint32_t embeddedResourceHash (const char* utf8Name) noexcept
{
    uint32_t h = 0;
    // Example: "ab" gives 97 * 31 + 98 = 3105. A byte above 127 adds a negative value, and a null
    // pointer gives 0.
    for (auto* p = reinterpret_cast<const signed char*> (utf8Name); p != nullptr && *p != 0; ++p)
        h = h * 31u + (uint32_t) (int32_t) *p;
    return h;
}

uint32_t embeddedResourceHash (const juce::String& name) noexcept
{
    return embeddedResourceHash (name.toRawUTF8());
}

const EmbeddedResource* findEmbeddedResource (const juce::String& name, const EmbeddedResource* table)
{
    if (table == nullptr)
        return nullptr;
    const char* utf8 = name.toRawUTF8();
    const auto hash = embeddedResourceHash (utf8);
    // Found by its hash; the name is compared too, so two names of one hash never mix.
    for (auto* r = table; r->name != nullptr; ++r)
        if (embeddedResourceHash (r->name) == hash && std::strcmp (r->name, utf8) == 0)
            return r;
    return nullptr;
}

bool loadSnpTemplate (DataManager& e, const juce::String& fileName, const EmbeddedResource* table)
{
    const DataManager::OwnWork own (e);
    // The file name "init_kick.snp" is looked up as "init_kick_snp".
    const auto* resource = findEmbeddedResource (fileName.replaceCharacter ('.', '_'), table);
    if (resource == nullptr)
        return false;

    constexpr size_t recordSize = sizeof (quorbel::records::SoundRecord);
    juce::MemoryBlock record;
    const auto result = quorbel::presetfiles::decodeZipBytes (resource->data, (size_t) resource->size, recordSize, record);
    // A record of any other size is rejected, so the memcpy below never reads past the decoded
    // data.
    if (! result.ok || record.getSize() != recordSize)
    {
        e.fireEditor (e.onHelpText, "error reading template snp", true);
        return false;
    }

    e.fireEditor (e.onHelpText, "_Reading as compressed data", false);
    std::memcpy (static_cast<void*> (&e.clipboardSound), record.getData(), recordSize);
    // currentSound is kept to 0..numSounds-1 before it is used as the target.
    const int sound = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    quorbel::records::applySound (e, e.clipboardSound, sound, true, true, false);
    return true;
}
