/*
 * SetUp installs the instance folders and builds the processor with no inputs and six outputs at
 * 48 kHz in 512-sample blocks. It then turns off the start-up fade and creates the editor. The
 * mouse helpers build events with the component as both source and target. down stores the press
 * point, so later drag and up events carry it as their mouse-down position.
 */
#pragma once

// A real processor with its editor, driven like a user: synthetic mouse and key events go to
// the components, dialogs are answered through the editor's dialog service script, audio is
// rendered through the processor.
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "ENGINE/PluginProcessor.h"
#include "FILES/DatabaseInstaller.h"
#include "INTERFACE/PluginEditor.h"
#include "PLATFORM/Platform.h"
#include "MessagePump.h"
#include "TestEnvironment.h"

struct EditorFixture : ::testing::Test
{
    using Mods = juce::ModifierKeys;
    static inline const Mods left { Mods::leftButtonModifier };
    static inline const Mods right { Mods::rightButtonModifier };

    ScopedInstanceFolders folders;
    std::unique_ptr<Quorbel_AudioProcessor> processor;
    std::unique_ptr<Quorbel_AudioProcessorEditor> editor;
    static constexpr double rate = 48000.0;
    static constexpr int block = 512;

    void SetUp() override
    {
        // A fatal assertion here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE (folders.install());     // the default sounds, not the template kick
        processor = std::make_unique<Quorbel_AudioProcessor>();
        processor->setPlayConfigDetails (0, 6, rate, block);
        processor->prepareToPlay (rate, block);
        processor->forceOwnTransport = true;
        engine().appFolders.prefs.fadeAtInit = false;
        // dynamic_cast yields null if createEditor returns another editor type, and the assertion
        // below catches that.
        editor.reset (dynamic_cast<Quorbel_AudioProcessorEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
    }
    void TearDown() override
    {
        // The editor goes first: JUCE expects a processor's editor to be deleted before the
        // processor itself.
        editor.reset();
        processor.reset();
    }
    DataManager& engine() { return processor->getEngine(); }
    DialogService& dialogs() { return editor->getDialogs(); }

    static void pump (int milliseconds = 50) { pumpMessages (milliseconds); }

    juce::MouseEvent event (juce::Component& c, juce::Point<float> p, Mods mods, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        // The current time is used as both the event time and the press time, with zero pressure,
        // orientation, rotation and tilt.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &c, &c, now, pressAt, now, clicks, false);
    }
    void down (juce::Component& c, juce::Point<float> p, Mods mods = left) { pressAt = p; c.mouseDown (event (c, p, mods)); }
    void drag (juce::Component& c, juce::Point<float> p, Mods mods = left) { c.mouseDrag (event (c, p, mods)); }
    void up (juce::Component& c, juce::Point<float> p, Mods mods = left) { c.mouseUp (event (c, p, mods)); }
    void click (juce::Component& c, juce::Point<float> p, Mods mods = left) { down (c, p, mods); up (c, p, mods); }
    void wheel (juce::Component& c, juce::Point<float> p, float deltaY, Mods mods = {})
    {
        // Vertical wheel movement only: the horizontal delta is zero, and the event is not
        // reversed, smooth or inertial.
        juce::MouseWheelDetails w { 0.0f, deltaY, false, false, false };
        c.mouseWheelMove (event (c, p, mods), w);
    }
    static juce::Point<float> centreOf (juce::Rectangle<int> r) { return r.getCentre().toFloat(); }

    bool key (int code, Mods mods = {}, juce::juce_wchar character = 0)
    {
        return editor->keyPressed (juce::KeyPress (code, mods, character));
    }

    // Renders blocks through the processor with the given MIDI in the first; returns the peak.
    float render (int samples, juce::MidiBuffer first = {})
    {
        juce::AudioBuffer<float> buffer (6, block);
        float peak = 0.0f;
        // Rendering runs in whole blocks, so 1000 samples render two blocks, 1024 samples in all.
        // Only the first block gets the MIDI. The peak covers channels 0 and 1 only.
        for (int start = 0; start < samples; start += block)
        {
            buffer.clear();
            juce::MidiBuffer midi;
            if (start == 0)
                midi = first;
            processor->processBlock (buffer, midi);
            peak = juce::jmax (peak, buffer.getMagnitude (0, 0, block), buffer.getMagnitude (1, 0, block));
        }
        return peak;
    }

    int undoEntries (const juce::String& label)
    {
        int n = 0;
        // Counts the non-empty undo slots whose label matches exactly, so repeated edits show up
        // as separate entries.
        for (auto& slot : engine().undo.slots)
            n += (! slot.empty && slot.label == label) ? 1 : 0;
        return n;
    }

    // Writes a component's snapshot next to the build for a look, and returns it.
    juce::Image screenshot (juce::Component& c, const juce::String& name)
    {
        auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
        const auto file = juce::File (QUORBEL_BINARY_DIR).getChildFile (name + ".png");
        // The old file is deleted first, because JUCE's file output stream writes after any
        // existing content.
        file.deleteFile();
        if (auto out = file.createOutputStream())
            juce::PNGImageFormat().writeImageToStream (image, *out);
        return image;
    }

    // Stays (0, 0) until the first down, so a drag or up without a press reports that point.
    juce::Point<float> pressAt;
};
