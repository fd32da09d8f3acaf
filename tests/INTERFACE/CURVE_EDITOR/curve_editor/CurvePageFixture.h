#pragma once
// The editor of a real processor on the (virtual) desktop, mouse events injected at its
// window so that the framework's hit test, the listeners and the editor's drag tracker run;
// menus and dialogs answered through the dialog service's scripted replies.
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "ENGINE/PluginProcessor.h"
#include "ENGINE/SoundOperations.h"
#include "FILES/DatabaseInstaller.h"
#include "FILES/Preferences.h"
#include "INTERFACE/PluginEditor.h"
#include "PLATFORM/Platform.h"
#include "MessagePump.h"
#include "TestEnvironment.h"
#include "WindowManagerAtoms.h"

namespace curve_page_fixture
{
    using Mods = juce::ModifierKeys;

    struct CurvePage : ::testing::Test
    {
        ScopedInstanceFolders folders;
        std::unique_ptr<Quorbel_AudioProcessor> processor;
        std::unique_ptr<Quorbel_AudioProcessorEditor> editor;
        juce::int64 time = 1000000;
        juce::StringArray helpLines;   // every help line, in order

        // The curve page's view switches are shared by the whole process: every test starts
        // from their defaults and leaves them there.
        static void defaultViewFlags()
        {
            auto& f = CurveEditorViewFlags::get();
            f.extended = false;
            f.horizontalZoom = true;
            f.verticalZoom = false;
            f.segmentManager = false;
        }
        static CurveEditorViewFlags& viewFlags() { return CurveEditorViewFlags::get(); }

        void SetUp() override
        {
            makeWindowManagerAtoms();
            defaultViewFlags();
            ASSERT_TRUE (folders.install());     // the default sounds, not the template kick
            processor = std::make_unique<Quorbel_AudioProcessor>();
            processor->prepareToPlay (48000.0, 512);
            processor->getEngine().splashMode = 0;      // no start-up log replay over the page
            editor.reset (dynamic_cast<Quorbel_AudioProcessorEditor*> (processor->createEditor()));
            ASSERT_NE (editor, nullptr);
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setVisible (true);
            pumpMessages (30);
            ASSERT_NE (editor->getPeer(), nullptr);
            e().setTempo (120.0, true);
            e().setCurrentCurve (1);
            refresh();
            auto sink = e().onHelpText;
            e().onHelpText = [this, sink] (const juce::String& text, bool error) { helpLines.add (text); sink (text, error); };
        }
        void TearDown() override
        {
            editor.reset();
            processor.reset();
            defaultViewFlags();
        }

        DataManager& e() { return processor->getEngine(); }
        CV_EDITOR& page() { return editor->cvEditor; }
        Curve& curve() { return *e().currentCurvePtr; }
        DialogService& dialogs() { return editor->getDialogs(); }
        void refresh() { editor->refresh(); }
        // A length set behind the page's back, as a preset load would: the refresh follows.
        void lengthChanged() { e().curveChanged = true; refresh(); }
        bool saidHelp (const juce::String& text) const { return helpLines.contains (text); }

        // A point of a panel in the editor's (the window's) coordinates.
        juce::Point<float> at (juce::Component& c, float fx, float fy)
        {
            const auto local = juce::Point<float> (fx * (float) c.getWidth(), fy * (float) c.getHeight());
            return editor->getLocalPoint (&c, local);
        }
        void mouse (juce::Point<float> p, Mods mods)
        {
            time += 30;
            editor->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        }
        void move (juce::Point<float> p, Mods keys = {}) { mouse (p, keys); mouse (p + juce::Point<float> (0.5f, 0.0f), keys); mouse (p, keys); }
        void press (juce::Point<float> p, Mods button = Mods::leftButtonModifier, Mods keys = {})
        {
            move (p, keys);
            mouse (p, button.withFlags (keys.getRawFlags()));
        }
        void release (juce::Point<float> p, Mods keys = {}) { mouse (p, keys); time += 600; }
        void click (juce::Point<float> p, Mods button = Mods::leftButtonModifier, Mods keys = {})
        {
            press (p, button, keys);
            release (p, keys);
        }
        void doubleClick (juce::Point<float> p, Mods button = Mods::leftButtonModifier)
        {
            move (p);
            mouse (p, button);
            mouse (p, {});
            mouse (p, button);
            release (p);
        }
        // A drag from a to b in small steps (the tracker ignores the first four).
        void drag (juce::Point<float> a, juce::Point<float> b, int steps, Mods button = Mods::leftButtonModifier, Mods keys = {})
        {
            press (a, button, keys);
            for (int i = 1; i <= steps; ++i)
                mouse (a + (b - a) * ((float) i / (float) steps), button.withFlags (keys.getRawFlags()));
            release (b, keys);
        }
        void wheel (juce::Point<float> p, float deltaY, int notches = 1, Mods keys = {})
        {
            move (p, keys);
            for (int i = 0; i < notches; ++i)
            {
                time += 30;
                juce::MouseWheelDetails w { 0.0f, deltaY, false, false, false };
                juce::ModifierKeys::currentModifiers = keys;
                editor->getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, p, time, w);
            }
            juce::ModifierKeys::currentModifiers = {};
        }
        // Answers the next dialog or menu, then lets the reply arrive.
        void answerNext (DialogReply reply) { dialogs().scriptReply (std::move (reply)); }

        FaderPTR& fader() { return page().options.fader; }
        CV_TOOLS& tools() { return page().options.tools; }
        juce::Point<float> toolButton (int i) { return at (tools(), ((float) i + 0.5f) / 14.0f, 0.5f); }
        juce::Point<float> durationButton (int i) { return at (page().options.durationButtons, ((float) i + 0.5f) / 5.0f, 0.5f); }
        juce::Point<float> track (float f = 0.5f)
        {
            const auto t = fader().trackArea.toFloat();
            return editor->getLocalPoint (&fader(), juce::Point<float> (t.getX() + f * t.getWidth(), t.getCentreY()));
        }

        // A sound parameter written in its units and applied as a host write is.
        void setParam (int id, double units)
        {
            e().soundParamValues[0][id] = (float) e().soundParams[id].toNormalised (units);
            e().applyParameter (0, id, false, 0.0, false, true);
        }

        // Sound 0 heard as its curves draw it: oscillator A alone, its level from the
        // amplitude curve to the curve's end whatever the note's length, no limiter.
        void playCurvesOneShot()
        {
            e().limiterLeft.enabled = e().limiterRight.enabled = false;
            setParam (190, 0.0);
            setParam (35, 0.0);
            setParam (36, 1.0);
            setParam (52, 1.0);
            setParam (50, 1.0);
        }

        // A curve with its last anchor at `lastX` (two straight segments).
        void threePointsEndingAt (float lastX)
        {
            auto& c = curve();
            const float xs[7] = { 0.0f, lastX / 6.0f, lastX / 3.0f, lastX / 2.0f, 2.0f * lastX / 3.0f, 5.0f * lastX / 6.0f, lastX };
            for (int i = 0; i < 7; ++i)
            {
                c.x[i] = xs[i];
                c.y[i] = 0.5f;
            }
            c.setPointCount (7);
            e().setCurrentCurve (e().currentCurve);
        }
    };

    // A host's audio thread while the test edits: blocks of 256 samples on six channels until
    // `running` clears, note 40 at velocity 127 on every `noteEvery`th block, `finite` cleared
    // by a NaN or infinity on the main pair, `blocks` counted, then `afterBlock` (reads as the
    // engine does).
    inline std::thread renderWhileRunning (Quorbel_AudioProcessor& processor, int noteEvery, std::atomic<bool>& running,
                                           std::atomic<bool>& finite, std::atomic<int>& blocks,
                                           std::function<void()> afterBlock = {})
    {
        return std::thread ([&processor, noteEvery, &running, &finite, &blocks, afterBlock = std::move (afterBlock)]
        {
            juce::AudioBuffer<float> buffer (6, 256);
            int n = 0;
            while (running.load())
            {
                buffer.clear();
                juce::MidiBuffer midi;
                if (n++ % noteEvery == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 127), 0);
                processor.processBlock (buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        if (! std::isfinite (buffer.getSample (ch, i)))
                            finite = false;
                ++blocks;
                if (afterBlock)
                    afterBlock();
            }
        });
    }

    // Waits until the audio thread of renderWhileRunning has run two more blocks, so one of
    // them started after the call and played the curves as they are now, however the threads
    // are scheduled; false when it stopped running blocks (the guard only catches a hang).
    inline bool blocksRanBeside (const std::atomic<int>& blocks)
    {
        const int now = blocks.load();
        return waitUntil ([&] { return blocks.load() >= now + 2; });
    }

    // The left channel of note 69 at velocity 127 from the first sample, in blocks of 512 up
    // to `samples` (rounded up to a whole block).
    inline std::vector<float> renderNoteFromStart (Quorbel_AudioProcessor& processor, int samples)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (6, 512);
        for (int start = 0; start < samples; start += 512)
        {
            buffer.clear();
            juce::MidiBuffer midi;
            if (start == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 127), 0);
            processor.processBlock (buffer, midi);
            for (int i = 0; i < 512; ++i)
                out.push_back (buffer.getSample (0, i));
        }
        return out;
    }

    // How many columns (every second one, four pixels in from the sides) show a drawn pixel
    // inside the band's rows, its outermost two rows left out.
    inline int tracedColumns (const juce::Image& image, juce::Rectangle<int> band)
    {
        int traced = 0;
        for (int x = 4; x < image.getWidth() - 4; x += 2)
            for (int y = juce::jmax (2, band.getY()); y < juce::jmin (image.getHeight() - 2, band.getBottom()); ++y)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                {
                    ++traced;
                    break;
                }
        return traced;
    }

    // The largest magnitude of x[from..to).
    inline float peakBetween (const std::vector<float>& x, size_t from, size_t to)
    {
        float p = 0.0f;
        for (size_t i = from; i < to && i < x.size(); ++i)
            p = std::max (p, std::abs (x[i]));
        return p;
    }
}
using namespace curve_page_fixture;

