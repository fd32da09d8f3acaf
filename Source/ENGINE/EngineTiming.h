#pragma once

#include <cstdint>

// Sample rate, block size, tempo and the lengths derived from them. Every part that
// counts samples reads it; the tempo and block-size setters write it.
struct EngineTiming
{
    bool tempoFollowsHost = true;
    bool lengthsValid = true;

    double sampleRate = 44100.0;
    double rateRatio = 1.0;            // sampleRate / 44100
    int blockSize = 256;
    int blockBytes = 1024;             // blockSize * 4
    double tempo = 150.0;              // bpm

    // Placeholders until the first tempo and block-size settings replace them.
    double secondsPerBeat = 0.3715;
    double msPerBeat = 371.5;
    double samplesPerBeat = 16384.0;
    double samplesPerBar = 65536.0;
    double eightBarSeconds = 3.0;      // 1920 / tempo
    double samplesPerEightBars = 16384.0;

    // Transport positions.
    double ppqPosition = 0.0;
    double barStartPosition = 0.0;
    int beatCounter = 0;
    double samplePosition = 16384.0;
    double secondsPosition = 0.0;

    double blocksPerBar = 1.0;
    double barsPerBlock = 0.1;

    // Recomputes every derived length from sampleRate, blockSize and tempo.
    void updateDerived() noexcept
    {
        rateRatio = sampleRate / 44100.0;
        blockBytes = blockSize * 4;
        secondsPerBeat = 60.0 / tempo;
        msPerBeat = 60000.0 / tempo;
        samplesPerBeat = sampleRate * 60.0 / tempo;
        eightBarSeconds = 1920.0 / tempo;
        samplesPerEightBars = sampleRate * 1920.0 / tempo;
        samplesPerBar = samplesPerEightBars / 8.0;
        blocksPerBar = blockSize > 0 ? samplesPerBar / blockSize : 0.0;
        barsPerBlock = blocksPerBar > 0.0 ? 1.0 / blocksPerBar : 0.0;
    }
};
