#pragma once

#include <cstdint>

// The process-wide random tables: one block of doubles built once from the C runtime's
// generator seeded with 0, so they are identical on every run and every platform.
// Entry 0 is the created flag; then five tables of 262,144 entries each.
struct RandomTables
{
    static constexpr int tableLength = 262144;
    static constexpr int numTables = 5;
    static constexpr int totalEntries = 1 + numTables * tableLength;

    enum Table { bipolar = 0, uniform = 1, stepped = 2, smooth = 3, smoothed = 4 };

    double entries[totalEntries];

    bool isCreated() const noexcept;

    double* table (Table t) noexcept              { return entries + 1 + (int) t * tableLength; }
    const double* table (Table t) const noexcept  { return entries + 1 + (int) t * tableLength; }

    // The single instance of the process (zeroed storage; built by the first engine).
    static RandomTables& get();

    // Builds the tables unless they already exist. Safe to call from several threads
    // at once: exactly one caller builds them. Returns true when this call built them.
    bool buildOnce();

private:
    void build();
};
