#pragma once

#include <JuceHeader.h>
#include <cstdint>

class DataManager;

// Files built into the program (cmake/EmbedResources.cmake makes the tables): the template
// sound presets "init_kick.snp", "init_kick_mid.snp", "init_kick_mid_iir.snp",
// "init_kick_sub.snp", "init_kick_sub_only.snp" and "init_kick_dual_osc.snp", and the icons,
// every file placed in Resources/. A resource is named after its file with each point
// replaced by an underscore, and found by a hash of that name.
struct EmbeddedResource
{
    const char* name;              // UTF-8; null in the entry that ends a table
    const unsigned char* data;
    int size;
};

// The program's own table (generated from Resources/).
extern const EmbeddedResource quorbelEmbeddedResources[];

// h = h * 31 + byte over the name's UTF-8 bytes, each taken as a signed 8-bit value, with
// 32-bit wrap-around.
uint32_t embeddedResourceHash (const char* utf8Name) noexcept;
uint32_t embeddedResourceHash (const juce::String& name) noexcept;

// The resource of that name in the table, or null.
const EmbeddedResource* findEmbeddedResource (const juce::String& name,
                                              const EmbeddedResource* table = quorbelEmbeddedResources);

// Applies the template sound preset of that file name ("init_kick.snp") to the current sound,
// with its sequencer, through the sound clipboard (which then holds the template). Reports on
// the help line; a name that is not embedded only logs. Returns whether a sound was applied.
bool loadSnpTemplate (DataManager& engine, const juce::String& fileName,
                      const EmbeddedResource* table = quorbelEmbeddedResources);
