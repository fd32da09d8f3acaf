// A MIDI note through the processor: the pitch heard at every rate and oscillator oversampling.
#include <gtest/gtest.h>
#include "SoundTestRig.h"

using namespace soundtest;

TEST (Pitch, Probe)
{
    Rig rig (48000.0, 512);
    std::printf ("on %d playing %d osc on %d kind %d env %d vol %f\n", rig.e.sounds[0].soundOn, rig.e.sounds[0].midiPlayer.playing,
        rig.e.sounds[0].render.osc[0].on, rig.e.sounds[0].render.osc[0].kind, rig.e.sounds[0].envelopes[0].enabled, rig.e.sounds[0].render.patchVolume.getTargetValue());
    //rig.set (0, 35, 0.0);
    auto out = rig.play (24000);
    std::printf ("peak %f freq %f block %f\n", peakOf (out, 0, out.size()), measureFrequency (out, 48000.0, 4800, 24000), rig.e.soundBlocks[0][100]);
}
