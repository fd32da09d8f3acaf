#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

// Which parameters of a follower sound follow its master in poly mode: bit k of byte j is
// parameter id 8j + k. The 128 bytes are stored as they are in the sound record.
struct PolyLinkSet
{
    static constexpr int numIds = 1024;
    static constexpr int blockBytes = numIds / 8;

    uint8_t bits[blockBytes];

    PolyLinkSet() noexcept { resetToDefault(); }

    // Every parameter follows except "Patch on-off", "Max Peak reset", "Midi channel" and "Pan".
    void resetToDefault() noexcept
    {
        std::memset (bits, 0xff, sizeof (bits));
        for (int id : { 0, 54, 58, 604 })
            setLinked (id, false);
    }

    bool isLinked (int id) const noexcept
    {
        return id >= 0 && id < numIds && (bits[id >> 3] >> (id & 7)) & 1;
    }

    void setLinked (int id, bool linked) noexcept
    {
        if (id < 0 || id >= numIds)
            return;
        if (linked)
            bits[id >> 3] = (uint8_t) (bits[id >> 3] | (1u << (id & 7)));
        else
            bits[id >> 3] = (uint8_t) (bits[id >> 3] & ~(1u << (id & 7)));
    }

    // The bytes above the highest set bit are zero by construction.
    void toBlock (uint8_t* block) const noexcept   { std::memcpy (block, bits, sizeof (bits)); }
    void fromBlock (const uint8_t* block) noexcept { std::memcpy (bits, block, sizeof (bits)); }
};
