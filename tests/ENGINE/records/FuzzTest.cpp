/*
 * Feeds randomly mutated encodings of each kind's valid record through the preset decoder and the
 * host chunk decoder. mutate applies one to six random edits aimed at single bytes, lengths,
 * insertions and the ends of a zip container. Whatever decodePresetBytes accepts must come out at
 * exactly the record's size and is passed to the kind's apply; whatever it refuses must leave the
 * output empty. Counters at the end show that enough cases decoded and were applied for the run to
 * mean something.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "CURVES/Curve.h"
#include "ENGINE/RecordStore.h"
#include "ENGINE/SequencerRecord.h"
#include "FILES/PresetContainer.h"
#include "RecordsFuzz.h"

// Random mutations of valid preset files of every kind: each must be read (and, when a
// record comes out, applied) without a crash, a hang or a write out of range. Run under
// AddressSanitizer to catch the last.
using namespace quorbel;

namespace
{
    // Works on a copy; each edit checks the current size first, so every write stays inside the
    // block even after earlier edits have shrunk or grown it.
    juce::MemoryBlock mutate (const juce::MemoryBlock& source, juce::Random& rng)
    {
        juce::MemoryBlock m (source);
        // Between one and six edits per case.
        const int ops = 1 + rng.nextInt (6);
        for (int k = 0; k < ops; ++k)
        {
            auto size = m.getSize();
            auto* p = static_cast<juce::uint8*> (m.getData());
            // The position is chosen from the size before this edit and is 0 for an empty block.
            const auto at = size > 0 ? (size_t) rng.nextInt ((int) size) : 0;
            switch (rng.nextInt (8))
            {
                // Flips a single random bit.
                case 0: if (size > 0) p[at] ^= (juce::uint8) (1u << rng.nextInt (8)); break;
                case 1: if (size > 0) p[at] = (juce::uint8) rng.nextInt (256); break;
                // Truncates to any length from 0 up to the current size.
                case 2: m.setSize ((size_t) rng.nextInt ((int) size + 1)); break;                      // truncate
                // Inserts 1 to 64 random bytes at the chosen position.
                case 3: { juce::uint8 junk[64]; for (auto& j : junk) j = (juce::uint8) rng.nextInt (256);
                          m.insert (junk, (size_t) rng.nextInt (64) + 1, at); break; }                 // insert
                // Writes one of six 32-bit values, only when four bytes fit from the position.
                case 4: if (size >= at + 4) { const juce::uint32 big[] = { 0xffffffffu, 0x7fffffffu, 0x80000000u, 741504u, 6448u, 0u };
                                              std::memcpy (p + at, &big[rng.nextInt (6)], 4); } break;  // a length field
                // Fills up to 16 bytes with 0xff or 0x00, stopping at the end of the block.
                case 5: if (size > 0) std::memset (p + at, rng.nextBool() ? 0xff : 0x00, std::min<size_t> (size - at, 16)); break;
                case 6: if (size >= 22) p[size - 22 + (size_t) rng.nextInt (22)] = (juce::uint8) rng.nextInt (256); break; // end record
                default: if (size >= 30) p[(size_t) rng.nextInt (30)] = (juce::uint8) rng.nextInt (256); break;       // local header
            }
        }
        return m;
    }
}

TEST (RecordsFuzz, MutatedPresetFilesOfEveryKindReadSafely)
{
    auto kinds = recordsfuzz::makeKinds();
    ASSERT_FALSE (kinds.empty());

    // A fixed seed makes each run mutate the same way, so a failing case can be reproduced.
    juce::Random rng (20261213);
    int decoded = 0, applied = 0, total = 0;

    for (auto& kind : kinds)
    {
        const auto& rec = kind.validRecord;
        const juce::MemoryBlock forms[] = { rec, presetfiles::encodeZip (rec.getData(), rec.getSize()),
                                            presetfiles::encodeZlib (rec.getData(), rec.getSize()) };

        for (int i = 0; i < kind.iterations; ++i, ++total)
        {
            // Cases cycle through the raw record, its zip form and its zlib form.
            const auto& base = forms[i % 3];
            // Every fourth case mutates the record itself, so apply meets values no writer made.
            const bool payloadOnly = (i % 4) == 0;
            const auto bytes = payloadOnly ? mutate (rec, rng) : mutate (base, rng);
            // An empty block is passed as null so the decoders also meet a null pointer with size
            // zero.
            const auto* data = bytes.isEmpty() ? nullptr : bytes.getData();

            juce::MemoryBlock out;
            // The preset decoder is handed an empty string instead of null, while the host decoder
            // below receives the null itself.
            auto r = presetfiles::decodePresetBytes (data == nullptr ? "" : data, bytes.getSize(), rec.getSize(), out);
            if (r.ok)
            {
                ++decoded;
                // A success always yields exactly the record's size, which as<> in the apply
                // functions relies on.
                ASSERT_EQ (out.getSize(), rec.getSize());
                if (kind.apply)
                {
                    kind.apply (out);
                    ++applied;
                }
            }
            else
            {
                EXPECT_EQ (out.getSize(), 0u);
            }

            // Reuses out for the host decoder; only the size of its successes is checked and
            // nothing is applied.
            r = presetfiles::decodeHostChunk (data, bytes.getSize(), rec.getSize(), out);
            if (r.ok)
            {
                ASSERT_EQ (out.getSize(), rec.getSize());
            }
        }
    }

    RecordProperty ("decoded", decoded);
    RecordProperty ("applied", applied);
    // With 900 + 900 + 300 + 300 + 150 = 2550 cases, the total must exceed 2000, and more than a
    // tenth of them must decode.
    EXPECT_GT (total, 2000);
    EXPECT_GT (decoded, total / 10);
    EXPECT_GT (applied, 0);
}
