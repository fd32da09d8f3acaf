#pragma once

// Sound and master parameter ids the audio path reads or writes directly.
namespace AudioPathIds
{
    constexpr int patchOnOff      = 0;    // "Patch on-off"
    constexpr int globalPitchBend = 28;   // "Global Pitch bend"
    constexpr int portamentoMode  = 31;   // "Portamento mode": off, on, glide
    constexpr int portamentoTime  = 32;   // "Portamento Time", ms
    constexpr int disableMainOut  = 51;   // " disable main out"
    constexpr int midiChannel     = 58;   // "Midi channel": dft, 1, 2, 3, 4
    constexpr int modWheel        = 59;   // "Mod wheel"
    constexpr int pan             = 604;  // "Pan"
    constexpr int dispatch        = 605;  // "Dispatch"

    constexpr int masterVolume    = 0;
    constexpr int masterLimiterOn = 1;
}
