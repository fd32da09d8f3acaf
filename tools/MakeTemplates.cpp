// quorbel_make_templates <folder>: authors the six template sounds with the instrument's own
// engine and saves each as a sound preset into the folder (Resources/), where the build embeds
// them. Each template is sound 0 of a fresh instance with its parameters applied as a host
// write does and its pitch and amplitude curves drawn, then stored by the preset writer.
//
//   init_kick           a whole kick: a sine falling from 300 Hz to 48 Hz, a click of
//                       oscillator B on the attack, 450 ms
//   init_kick_mid       the mid layer: a bright body falling from 600 Hz to 120 Hz, 160 ms,
//                       its low end taken off by oscillator A's own high pass
//   init_kick_mid_iir   the same layer cut by the sound's filter (an IIR high-pass design)
//   init_kick_sub       the sub layer: a sine from 110 Hz to 45 Hz, low-passed, 600 ms
//   init_kick_sub_only  a single sine kick whose pitch curve a guide fit replaces
//   init_kick_dual_osc  oscillator A for the body, oscillator B for the top, high-passed
//
// The kicks play one-shot (the note end is ignored) at one pitch on every key. Through the main
// pair at velocity 100 and the default master volume each peaks between -6 and -1 dBFS; the
// layers whose filters take level away get a patch volume above 0 dB for that.
#include <JuceHeader.h>
#include <functional>
#include <iostream>
#include <cstdlib>

#include "ENGINE/PluginProcessor.h"
#include "ENGINE/EngineRecords.h"
#include "FILES/DatabaseInstaller.h"
#include "FILES/PresetContainer.h"
#include "FILES/PresetFiles.h"
#include "PLATFORM/Platform.h"

namespace
{
    // Parameter ids of the sound table.
    enum Id
    {
        keytrackOn = 9, pitchEnvOn = 12, pitchEnvAffectsA = 13, pitchEnvAffectsB = 14, pitchFromAhdsr = 15,
        patchVolume = 2, pitchEnvMin = 6, pitchEnvMax = 7,
        ampEnvelopeOn = 35, ampUseCurve = 36, abMix = 49, abMode = 50, ampIgnoresNoteEnd = 52,
        filterOn = 61, filterCategory = 63, filterType = 64, filterDesign = 65, filterOrder = 66,
        filterQ = 67, filterCutoff = 68,
    };
    constexpr int osc (int o, int offset) { return 100 + 90 * o + offset; }
    enum OscOffset { onOff = 0, engine = 1, wave = 2, shape = 6, octave = 10, semis = 11, volume = 76,
                     fltMode = 81, fltFreq = 82, fltQ = 83, individualAmpEnv = 73, ampCvId = 74, ampCvMs = 75 };
    constexpr int mathsKind = 0, noisesKind = 1;
    constexpr int lp2 = 2, hp2 = 6;

    // Semitones from A4 (440 Hz) as the pitch curve's value over its -48..48 range.
    double pitchValue (double hz) { return (12.0 * std::log2 (hz / 440.0) + 48.0) / 96.0; }

    struct Author
    {
        std::unique_ptr<Quorbel_AudioProcessor> processor { std::make_unique<Quorbel_AudioProcessor>() };
        DataManager& e { processor->getEngine() };

        void set (int id, double units)
        {
            e.soundParamValues[0][id] = (float) e.soundParams[id].toNormalised (units);
            e.applyParameter (0, id, false, 0.0, false, true);
        }

        // Draws curve c of sound 0 as `anchors` points of f over [0, 1] joined by Bézier
        // segments whose handles follow f's slope.
        void drawCurve (int c, double lengthMs, int anchors, const std::function<double (double)>& f)
        {
            auto& curve = e.sounds[0].curves.slots[c];
            const int points = 3 * (anchors - 1) + 1;
            auto at = [] (double t) { return std::pow (t, 2.0); };   // anchors crowd the start
            for (int k = 0; k < anchors; ++k)
            {
                const double t = at ((double) k / (anchors - 1));
                curve.x[3 * k] = (float) t;
                curve.y[3 * k] = (float) (1.0 - f (t));
                if (k + 1 < anchors)
                {
                    const double t1 = at ((double) (k + 1) / (anchors - 1)), dt = t1 - t, h = dt * 1e-3;
                    const double slope0 = (f (t + h) - f (t)) / h, slope1 = (f (t1) - f (t1 - h)) / h;
                    curve.x[3 * k + 1] = (float) (t + dt / 3.0);
                    curve.y[3 * k + 1] = (float) (1.0 - juce::jlimit (0.0, 1.0, f (t) + slope0 * dt / 3.0));
                    curve.x[3 * k + 2] = (float) (t1 - dt / 3.0);
                    curve.y[3 * k + 2] = (float) (1.0 - juce::jlimit (0.0, 1.0, f (t1) - slope1 * dt / 3.0));
                }
            }
            curve.settings.pointCount = points;
            curve.recountSegments();
            curve.clearSegmentTypes();
            curve.setLengthMs (lengthMs);
            e.onCurveChanged (c);
        }

        // A pitch sweep from `startHz` to `endHz` with an exponential fall of the given speed.
        void pitchCurve (double lengthMs, double startHz, double endHz, double speed)
        {
            const double a = pitchValue (startHz), b = pitchValue (endHz);
            drawCurve (0, lengthMs, 9, [=] (double t) { return b + (a - b) * std::exp (-speed * t); });
        }

        // An amplitude curve: a short rise, then a decay to silence at the end.
        void ampCurve (double lengthMs, double speed)
        {
            drawCurve (1, lengthMs, 9, [=] (double t) {
                const double attack = juce::jmin (1.0, t / 0.004);
                const double fall = (std::exp (-speed * t) - std::exp (-speed)) / (1.0 - std::exp (-speed));
                return attack * fall;
            });
        }

        // The settings every template shares: one-shot, one pitch, the curves drive pitch and level.
        void oneShotKick (bool pitchMovesB)
        {
            set (keytrackOn, 0);
            set (ampIgnoresNoteEnd, 1);
            set (ampEnvelopeOn, 0);
            set (ampUseCurve, 1);
            set (pitchEnvMin, -48);
            set (pitchEnvMax, 48);
            set (pitchFromAhdsr, 0);
            set (pitchEnvOn, 1);
            set (pitchEnvAffectsA, 1);
            set (pitchEnvAffectsB, pitchMovesB ? 1 : 0);
            for (int o = 0; o < 2; ++o)
            {
                set (osc (o, engine), mathsKind);
                set (osc (o, wave), 0);
                set (osc (o, shape), 0);
            }
        }

        // A one-shot kick whose pitch falls from startHz to endHz over a curve as long as its
        // amplitude curve.
        void kick (bool pitchMovesB, double lengthMs, double startHz, double endHz, double pitchSpeed, double ampSpeed)
        {
            oneShotKick (pitchMovesB);
            pitchCurve (lengthMs, startHz, endHz, pitchSpeed);
            ampCurve (lengthMs, ampSpeed);
        }

        // Oscillator A alone: B off and out of the mix.
        void oscillatorAAlone()
        {
            set (osc (1, onOff), 0);
            set (abMix, 0.0);
        }

        bool save (const juce::File& folder, const juce::String& name, const juce::String& soundName)
        {
            e.soundNames[0] = soundName;
            // The preset file form with a fixed entry time, so the same sound gives the same
            // template file at every run.
            auto record = std::make_unique<quorbel::records::SoundRecord>();
            quorbel::records::storeSound (e, *record, e.currentSound);
            const auto zip = quorbel::presetfiles::encodeZip (record.get(), sizeof (*record));
            return folder.createDirectory().wasOk() && folder.getChildFile (name).replaceWithData (zip.getData(), zip.getSize());
        }
    };

    bool initKick (const juce::File& folder)
    {
        Author a;
        a.kick (false, 450.0, 300.0, 48.0, 9.0, 3.5);
        // B: a short noise click on the attack, high-passed, with its own 12 ms envelope.
        a.set (osc (1, onOff), 1);
        a.set (osc (1, engine), noisesKind);
        a.set (osc (1, wave), 0);
        a.set (osc (1, fltMode), hp2);
        a.set (osc (1, fltFreq), 2500.0);
        a.set (osc (1, individualAmpEnv), 1);
        a.set (osc (1, ampCvId), 1);
        a.set (osc (1, ampCvMs), 12.0);
        a.set (osc (1, volume), -14.0);
        a.set (abMode, 2);   // "half": A and B added at half level each
        return a.save (folder, "init_kick.snp", "kick");
    }

    // The mid layer: A alone, a fast fall, the low end left to the sub layer (A's own high pass).
    Author& midLayer (Author& a)
    {
        a.kick (false, 160.0, 600.0, 120.0, 12.0, 4.0);
        a.set (osc (0, wave), 7);      // "SinTriSaw": more harmonics than the sub's sine
        a.set (osc (0, shape), 0.35);
        a.oscillatorAAlone();
        a.set (osc (0, fltMode), hp2);
        a.set (osc (0, fltFreq), 110.0);
        return a;
    }

    bool initKickMid (const juce::File& folder)
    {
        Author a;
        midLayer (a);
        a.set (patchVolume, 3.0);      // the high pass takes the body's weight: level with the kick
        return a.save (folder, "init_kick_mid.snp", "kick mid");
    }

    bool initKickMidIir (const juce::File& folder)
    {
        Author a;
        midLayer (a);
        // The sound's filter: a high-pass design of order 4 under the oscillator's own.
        a.set (filterCategory, 0);
        a.set (filterType, 1);
        a.set (filterDesign, 0);
        a.set (filterOrder, 4);
        a.set (filterQ, 0.707);
        a.set (filterCutoff, 120.0);
        a.set (filterOn, 1);
        a.set (patchVolume, 3.0);
        return a.save (folder, "init_kick_mid_iir.snp", "mid iir");
    }

    bool initKickSub (const juce::File& folder)
    {
        Author a;
        a.kick (false, 600.0, 110.0, 45.0, 6.0, 2.5);
        a.set (osc (0, fltMode), lp2);
        a.set (osc (0, fltFreq), 160.0);
        a.oscillatorAAlone();
        a.set (patchVolume, 2.0);      // level with the kick under its low pass
        return a.save (folder, "init_kick_sub.snp", "kick sub");
    }

    bool initKickSubOnly (const juce::File& folder)
    {
        Author a;
        a.kick (false, 500.0, 220.0, 50.0, 8.0, 3.0);
        a.oscillatorAAlone();
        return a.save (folder, "init_kick_sub_only.snp", "sub only");
    }

    bool initKickDualOsc (const juce::File& folder)
    {
        Author a;
        a.kick (true, 450.0, 260.0, 50.0, 9.0, 3.5);
        // A: the body, low-passed; B: the top an octave up, high-passed.
        a.set (osc (0, fltMode), lp2);
        a.set (osc (0, fltFreq), 300.0);
        a.set (osc (1, onOff), 1);
        a.set (osc (1, wave), 7);
        a.set (osc (1, shape), 0.5);
        a.set (osc (1, octave), 1);
        a.set (osc (1, fltMode), hp2);
        a.set (osc (1, fltFreq), 300.0);
        a.set (osc (1, volume), -6.0);
        a.set (abMode, 2);
        return a.save (folder, "init_kick_dual_osc.snp", "dual osc");
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: quorbel_make_templates <folder>\n";
        return 2;
    }
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! folder.isDirectory())
    {
        std::cerr << "not a folder: " << folder.getFullPathName() << "\n";
        return 1;
    }

    // The instances start on a database folder of their own, never the user's.
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::TemporaryFile temp;
    const auto root = temp.getFile().getChildFile ("Quorbel");
    ::setenv (Platform::settingsFileEnvVar, temp.getFile().getChildFile ("quorbel.settings").getFullPathName().toRawUTF8(), 1);
    ::setenv (Platform::databasePathEnvVar, root.getFullPathName().toRawUTF8(), 1);
    DatabaseInstaller::install (root);
    // Not a first launch: every template is authored from the INIT sound, never from the
    // template kick a first launch would load (that would feed the old templates into the new).
    root.getChildFile ("quorbel_config.xml")
        .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<QUORBEL_CONFIG>\r\n"
                          "  <VALUE name=\"FIRST_LAUNCH\" val=\"0\"/>\r\n</QUORBEL_CONFIG>\r\n");

    bool ok = true;
    for (auto* make : { initKick, initKickMid, initKickMidIir, initKickSub, initKickSubOnly, initKickDualOsc })
        ok = make (folder) && ok;
    temp.getFile().deleteRecursively();
    std::cout << (ok ? "templates written to " : "failed to write templates to ") << folder.getFullPathName() << "\n";
    return ok ? 0 : 1;
}
