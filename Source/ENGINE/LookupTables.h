#pragma once

#include <JuceHeader.h>
#include "DSP/WaveShapeTable.h"

// The process-wide wave tables: sine, arcsine of sine, ramp and square, in that order.
// Filled once during static initialisation and never written afterwards.
struct LookupTables
{
    enum Shape { sine = 0, arcsineOfSine = 1, ramp = 2, square = 3, numShapes = 4 };

    WaveShapeTable tables[numShapes];

    LookupTables() noexcept
    {
        for (int s = 0; s < numShapes; ++s)
            tables[s].build (s);
    }

    const WaveShapeTable& operator[] (int shape) const noexcept { return tables[shape]; }

    // The single instance of the process.
    static const LookupTables& get();
};

//==============================================================================
// X (time) and Y (value) grid choices of the curve editor.
struct GridSettings
{
    static constexpr int numDivisions = 17;

    struct XDivision { const char* label; int value; bool triplet; };
    struct YDivision { const char* label; int value; };

    // Grid lines per four beats of the curve's length; 1 means no snapping.
    static constexpr XDivision xDivisions[numDivisions] = {
        { "off",    1,   false },
        { "cv",     1,   false },
        { "1/4",    4,   false },
        { "1/8T",   6,   true  },
        { "1/8",    8,   false },
        { "1/16T",  12,  true  },
        { "1/16",   16,  false },
        { "1/32T",  24,  true  },
        { "1/32",   32,  false },
        { "1/64T",  48,  true  },
        { "1/64",   64,  false },
        { "1/128T", 96,  true  },
        { "1/128",  128, false },
        { "1/256T", 192, true  },
        { "1/256",  256, false },
        { "1/512T", 384, true  },
        { "1/512",  512, false },
    };

    // Divisions of the value axis; 1 means no snapping.
    static constexpr YDivision yDivisions[numDivisions] = {
        { "off", 1 }, { "cv", 1 }, { "2", 2 }, { "3", 3 }, { "4", 4 }, { "6", 6 },
        { "8", 8 }, { "12", 12 }, { "16", 16 }, { "24", 24 }, { "32", 32 }, { "48", 48 },
        { "64", 64 }, { "96", 96 }, { "128", 128 }, { "192", 192 }, { "256", 256 },
    };

    explicit GridSettings (std::function<void()> changeFunction = {});

    // Chooses the X division (clamped to 0..16). keepFamily: a step that stays within the
    // straight or the triplet divisions ("off" and "cv" always pass); otherwise the choice
    // also sets the family. Choosing the current division again calls nothing.
    void setXDivision (int index, bool keepFamily);
    // Chooses the Y division (clamped to 0..16); the change callback runs in every case.
    void setYDivision (int index);
    // Adds delta to the Y division's running position (kept within 0..16) and chooses its
    // whole part: small steps of a wheel add up.
    void nudgeYDivision (float delta);

    std::function<void()> onChange;
    int32_t reservedInt = 0;
    bool reservedFlag = false;
    int32_t xIndex = 10;               // "1/64"
    int32_t yIndex = 4;                // "4"
    int32_t xValue = 64;
    int32_t yValue = 4;
    juce::String xLabels[numDivisions];
    int32_t xValues[numDivisions] {};
    bool xTriplet[numDivisions] {};
    juce::String yLabels[numDivisions];
    int32_t yValues[numDivisions] {};
    float xIndexF = 10.0f;
    float yIndexF = 4.0f;
    bool straightFamily = true;        // wheel steps visit straight (true) or triplet (false) divisions
    juce::String xLabel { "64" };
    juce::String yLabel { "4" };

    uint8_t snap = 0;                  // snapping of moves and selections to the grid
    int32_t span = 0;                  // pitch range in semitones, set for the pitch curve
};

//==============================================================================
// A uniform random double in [0, 1). Safe from any thread: each thread draws from its
// own generator, so the audio thread and the message thread never share state.
double randomUnit() noexcept;

// a^b for a > 0, approximated in single precision (curve shaping).
double fastPow (double a, double b) noexcept;


// Holds a text callback; calling an empty holder throws std::bad_function_call.
struct CallbackHolder
{
    std::function<void (juce::String)> function;

    void call (const juce::String& text) const { function (text); }
};
