// The oscilloscope inside a real editor on a real processor: audio rendered through the
// processor, then what the scope shows (snapshots), its buttons driven with synthetic mouse
// and wheel events, the phase-realign marker and the curve lock.
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <cmath>

#include "EditorFixture.h"
#include "ImageChecks.h"
#include "ResidentPages.h"
#include "INTERFACE/CURVE_EDITOR/CurveEditorPage.h"
#include "INTERFACE/SAMPLE/DragTracker.h"
#include "INTERFACE/SKIN/DrawingHelpers.h"

namespace scope_test
{
struct Scope : EditorFixture
{
    void SetUp() override
    {
        EditorFixture::SetUp();
        auto& prefs = engine().appFolders.prefs;
        prefs.oscilloscope = true;
        prefs.showBubble = false;
        prefs.fps = 1;
        editor->clock = [this] { return now; };
        editor->setSize (1400, 933);
        engine().limiterLeft.enabled = engine().limiterRight.enabled = false;
        ZoomBar::movePointer = [] (juce::Point<int>) {};   // the bars' pointer moves stay off the display
    }
    void TearDown() override
    {
        ZoomBar::movePointer = keptPointerMove;
        EditorFixture::TearDown();
    }
    const std::function<void (juce::Point<int>)> keptPointerMove = ZoomBar::movePointer;
    SCOPE& scope() { return editor->scope; }

    // Stores a value in units and applies it, as a host write does.
    void set (int id, double units)
    {
        auto& e = engine();
        e.soundParamValues[0][id] = (float) e.soundParams[id].toNormalised (units);
        e.applyParameter (0, id, false, 0.0, false, true);
    }
    // Sound 0 as a steady 100 Hz sine on oscillator A.
    void sineOf100Hz()
    {
        set (190, 0.0);                               // oscillator B off
        set (9, 0.0);                                 // keytrack off: A4
        set (8, 12.0 * std::log2 (100.0 / 440.0));    // transposed down to 100 Hz
        engine().currentSound = 0;
    }
    juce::MidiBuffer noteOn (int note = 69)
    {
        juce::MidiBuffer m;
        m.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
        return m;
    }
    void frame()
    {
        now += 20;
        editor->onVBlank();
    }
    juce::Point<float> buttonCentre (int i) { return scope().buttons[i].bounds.getCentre().toFloat(); }
    void wheelOn (int button, float delta) { wheel (scope(), buttonCentre (button), delta); }
    void doubleClick (juce::Component& c, juce::Point<float> p)
    {
        c.mouseDoubleClick (event (c, p, left, 2));
    }
    // Feeds the editor's drag tracker past its dead steps and moves it once by (dx, dy).
    void trackerStep (float dx, float dy)
    {
        auto& t = editor->dragTracker;
        t.reset (0.0f, 0.0f);
        for (int i = 0; i < 5; ++i)
            t.update (0.0f, 0.0f, editor->getWidth(), editor->getHeight());
        t.update (dx, dy, editor->getWidth(), editor->getHeight());
    }

    int64_t now = 100000;
};

bool isTraceColour (juce::Colour c, juce::Colour background)
{
    return std::abs (c.getBrightness() - background.getBrightness()) > 0.15f && c.getSaturation() > 0.25f;
}
}
using namespace scope_test;

TEST_F (Scope, ASineNoteFillsTheMasterRingAndShowsOnScreen)
{
    auto& e = engine();
    sineOf100Hz();
    e.scopeSettings.spectrumMode = 1;
    frame();    // the scope makes the rings it reads
    render (48000, noteOn());
    const float* ring = e.masterCapture.get();
    ASSERT_NE (ring, nullptr) << "the scope made its rings";

    // One beat is shown; zoom to its first tenth: five cycles across the width.
    const auto window = e.timing.samplesPerBeat;
    scope().zoomBar.setVisibleRange (0.0, 0.1);
    const auto v = scope().currentView();
    ASSERT_NEAR (v.length, window, 1.0);
    const int W = scope().getWidth(), H = scope().drawingHeight;

    // The ring holds a 100 Hz sine: find its rising zero crossings inside the view.
    const int first = (int) (v.start * v.length), last = (int) (v.end * v.length);
    std::vector<double> crossings;
    for (int i = first + 1; i < last; ++i)
        if (ring[i - 1] < 0.0f && ring[i] >= 0.0f)
            crossings.push_back (i - 1 + ring[i - 1] / (double) (ring[i - 1] - ring[i]));
    ASSERT_GE (crossings.size(), 3u);
    EXPECT_NEAR ((crossings.back() - crossings.front()) / (crossings.size() - 1), e.timing.sampleRate / 100.0, 2.0);

    auto shot = screenshot (scope(), "scope_sine");
    const auto bg = shot.getPixelAt (W / 2, 2);
    int hits = 0;
    for (double c : crossings)
    {
        const int x = juce::roundToInt ((c / v.length - v.start) / v.span * W);
        if (x < 3 || x > W - 3)
            continue;
        bool traced = false;
        for (int dx = -2; dx <= 2; ++dx)
            traced = traced || isTraceColour (shot.getPixelAt (x + dx, H / 2), bg);
        hits += traced ? 1 : 0;
        // A quarter cycle later the trace is near its top, far from the centre line.
        const int peakX = juce::roundToInt (((c + e.timing.sampleRate / 400.0) / v.length - v.start) / v.span * W);
        EXPECT_FALSE (isTraceColour (shot.getPixelAt (peakX, H / 2 + 1), bg)) << "no trace on the centre line at " << peakX;
    }
    EXPECT_GE (hits, 3) << "the trace crosses the centre line where the ring does";

    // The spectrum's highest bar holds the bin of 100 Hz.
    const auto& bars = e.spectrum.values;
    const int top = (int) (std::max_element (std::begin (bars), std::end (bars)) - std::begin (bars));
    const int bin = (int) ((1.0 - std::pow (1.0 - top / 512.0, 0.2)) * 512.0);
    EXPECT_EQ (bin, juce::roundToInt (100.0 * 1024.0 / e.timing.sampleRate));
}

TEST_F (Scope, ThePlayCursorStripMovesFromFrameToFrame)
{
    auto& e = engine();
    sineOf100Hz();
    render (4096, noteOn());
    frame();
    const auto before = scope().repaintStrip;
    render (4096);
    frame();
    const auto after = scope().repaintStrip;
    EXPECT_GT (after.getRight(), before.getRight());
    EXPECT_LT (after.getWidth(), scope().getWidth() / 4) << "only a strip, not the whole trace";
    EXPECT_NEAR (scope().playX / scope().getWidth(),
                 std::fmod (e.playBeats, e.scopeSettings.syncValue.load()) / e.scopeSettings.syncValue.load(), 0.01);
}

TEST_F (Scope, FreezeKeepsTheTraceWhileTheRingMoves)
{
    auto& e = engine();
    sineOf100Hz();
    render (48000, noteOn());
    frame();
    click (scope(), buttonCentre (0));
    ASSERT_TRUE (e.scopeSettings.frozen);
    const auto frozenShot = screenshot (scope(), "scope_frozen");
    std::vector<float> ringBefore (e.masterCapture.get(), e.masterCapture.get() + 24000);

    set (8, 0.0);    // 440 Hz from now on
    render (48000, noteOn());
    const auto frozenAgain = scope().createComponentSnapshot (scope().getLocalBounds(), true, 1.0f);
    EXPECT_FALSE (std::equal (ringBefore.begin(), ringBefore.end(), e.masterCapture.get())) << "the live ring moved";
    // The trace (left of the level line and the buttons) stays.
    int differing = 0;
    const int traceRight = scope().infoArea.getX();
    for (int y = 0; y < scope().drawingHeight; y += 2)
        for (int x = 0; x < traceRight; x += 2)
            differing += frozenShot.getPixelAt (x, y) != frozenAgain.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);

    click (scope(), buttonCentre (0));
    const auto live = scope().createComponentSnapshot (scope().getLocalBounds(), true, 1.0f);
    for (int y = 0; y < scope().drawingHeight; y += 2)
        for (int x = 0; x < traceRight; x += 2)
            differing += frozenShot.getPixelAt (x, y) != live.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 100) << "unfrozen, the live trace shows";

    // A right click on freeze bounces the frozen window to a float WAV.
    click (scope(), buttonCentre (0), right);
    const auto file = scope().lastBounce;
    ASSERT_TRUE (file.existsAsFile());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_TRUE (reader->usesFloatingPointData);
    EXPECT_EQ ((double) reader->lengthInSamples, std::floor (e.timing.samplesPerBeat));
    file.deleteFile();
}

TEST_F (Scope, EightBarsAtTwentyBpmShowsTheLengthWarning)
{
    auto& e = engine();
    e.setTempo (20.0, true);
    wheelOn (7, -1.0f);     // down the list: from "beat" to "2 beats"
    EXPECT_EQ (e.scopeSettings.syncIndex, 5);
    dialogs().scriptReply (DialogReply::button (10));
    click (scope(), buttonCentre (7));
    pump();
    ASSERT_EQ (scope().buttons[7].label, "8 bars");
    ASSERT_GT (scope().currentView().length, (double) SCOPE::capacity);
    const auto shot = screenshot (scope(), "scope_warning");
    const auto warning = TSKIN::instance().palette.SCOPE.Warnings;
    int warned = 0;
    const auto centre = scope().getLocalBounds().withSizeKeepingCentre (scope().getWidth() / 2, 30);
    for (int y = centre.getY(); y < centre.getBottom(); ++y)
        for (int x = centre.getX(); x < centre.getRight(); ++x)
            warned += shot.getPixelAt (x, y) == warning ? 1 : 0;
    EXPECT_GT (warned, 20);
}

TEST_F (Scope, TheButtons)
{
    auto& e = engine();
    auto& s = e.scopeSettings;

    // Source: the wheel wraps both ways; a chosen item sets the mode.
    wheelOn (6, 1.0f);
    EXPECT_EQ (s.sourceLabel, "note");
    wheelOn (6, -1.0f);
    EXPECT_EQ (s.sourceLabel, "sum");
    dialogs().scriptReply (DialogReply::button (3));
    click (scope(), buttonCentre (6));
    pump();
    EXPECT_EQ (s.sourceLabel, "sound");

    // A dismissed menu still sets a value: "sum", "beat", "stroke".
    wheelOn (7, -1.0f);
    ASSERT_EQ (scope().buttons[7].label, "2 beats");
    for (int button : { 6, 7, 8 })
    {
        dialogs().scriptReply (DialogReply::dismissal());
        click (scope(), buttonCentre (button));
        pump();
    }
    EXPECT_EQ (s.sourceMode, 0);
    EXPECT_EQ (scope().buttons[6].label, "sum");
    EXPECT_EQ (s.syncIndex, 4);
    EXPECT_EQ (scope().buttons[7].label, "beat");
    EXPECT_DOUBLE_EQ (s.syncValue.load(), 1.0);
    EXPECT_EQ (s.style(), 0);
    EXPECT_EQ (s.styleB, 0) << "stroke only";

    // Scale: 0.1..8 under the wheel, right click back to 1.00.
    for (int i = 0; i < 100; ++i)
        wheelOn (2, 1.0f);
    EXPECT_FLOAT_EQ (s.scale, 8.0f);
    for (int i = 0; i < 100; ++i)
        wheelOn (2, -1.0f);
    EXPECT_NEAR (s.scale, 0.1f, 1e-5f);
    click (scope(), buttonCentre (2), right);
    EXPECT_EQ (scope().buttons[2].label, "1.00");

    // Spectrum mode and style stay in range; the cursor toggles.
    for (int i = 0; i < 5; ++i)
        wheelOn (1, -1.0f);
    EXPECT_EQ (s.spectrumMode.load(), 2);
    wheelOn (8, -1.0f);
    wheelOn (8, -1.0f);
    wheelOn (8, 1.0f);
    EXPECT_EQ (s.style(), 1);
    click (scope(), buttonCentre (5));
    EXPECT_TRUE (s.cursor);

    // A beat division turns the curve lock off.
    scope().setCurveLock (true);
    wheelOn (7, 1.0f);
    EXPECT_EQ (e.curvePage.scopeFollowsCurve, 0);
    EXPECT_EQ (s.syncIndex, 3);

    // A double click in the button row does nothing; elsewhere it hides the buttons.
    doubleClick (scope(), buttonCentre (4));
    EXPECT_TRUE (scope().buttonsVisible);
    doubleClick (scope(), { 40.0f, 30.0f });
    EXPECT_FALSE (scope().buttonsVisible);

    // Close hides the panel through the editor's layout.
    scope().buttonsVisible = true;
    click (scope(), buttonCentre (9));
    EXPECT_FALSE ((bool) e.appFolders.prefs.oscilloscope.getValue());
}

TEST_F (Scope, TheRealignMarker)
{
    auto& e = engine();
    auto& r = e.phaseRealigns[0];
    e.currentSound = 0;
    ASSERT_TRUE (scope().getWidth() > 100);

    // Dragging the marker to three quarters of a one-beat window.
    const auto box = scope().markerBox();
    down (scope(), box.getCentre().toFloat());
    ASSERT_TRUE (scope().draggingMarker);
    drag (scope(), { 0.75f * scope().getWidth(), (float) box.getCentreY() });
    up (scope(), { 0.75f * scope().getWidth(), (float) box.getCentreY() });
    EXPECT_NEAR (r.position.load(), 0.75, 0.01);
    EXPECT_NEAR (r.offsetSamples.load(), 0.75 * e.timing.samplesPerBeat, e.timing.samplesPerBeat * 0.01);

    // At 20 bpm one beat is longer than the realign sample may be.
    e.setTempo (20.0, true);
    const auto slow = scope().markerBox();
    down (scope(), slow.getCentre().toFloat());
    drag (scope(), { (float) scope().getWidth() - 1.0f, (float) slow.getCentreY() });
    up (scope(), { (float) scope().getWidth() - 1.0f, (float) slow.getCentreY() });
    EXPECT_EQ (r.offsetSamples.load(), PhaseRealign::maxOffset);
    e.setTempo (120.0, true);

    // On through a double click, then notes: the second reaches the marker at phase 0.
    sineOf100Hz();
    set (114, 0.1);
    r.position = 0.25;
    r.offsetSamples = 1234;
    scope().repaint();
    doubleClick (scope(), scope().markerBox().getCentre().toFloat());
    ASSERT_TRUE (r.realignOn.load());
    for (int n = 0; n < 3; ++n)
    {
        render (8192, noteOn());
        juce::MidiBuffer off;
        off.addEvent (juce::MidiMessage::noteOff (1, 69), 0);
        render (4096, off);
    }
    const double phase = e.sounds[0].render.markerLastPhase.load();
    EXPECT_NEAR (std::abs (phase - std::round (phase)), 0.0, 0.02) << phase;

    // Off: the corrected phase goes into parameter 114, in the engine and to the host; a
    // corrected phase of -0.5 is written as 1.0.
    set (114, -0.5);
    e.sounds[0].render.markerPhaseOffset = 0.0f;
    doubleClick (scope(), scope().markerBox().getCentre().toFloat());
    EXPECT_FALSE (r.realignOn.load());
    EXPECT_FLOAT_EQ (e.soundParamValues[0][114], 1.0f);
    pump();
    auto* host = static_cast<juce::AudioProcessorParameter*> (processor->hostSoundParams[0][114]);
    ASSERT_NE (host, nullptr);
    EXPECT_NEAR (host->getValue(), 1.0f, 1.0e-6f);
}

TEST_F (Scope, WithTheLockTheScopeBarDrivesTheCurveView)
{
    auto& e = engine();
    ASSERT_NE (e.currentCurvePtr, nullptr);
    scope().setCurveLock (true);
    auto& bar = scope().zoomBar;
    auto& view = e.curveEditing.viewRange;

    // Drag the scope bar's end handle to the middle: the curve view follows.
    const auto handle = bar.endHandle.getCentre();
    down (bar, handle);
    trackerStep (-30.0f, 0.0f);
    const float x = bar.handleLength() * 1.5f + 0.5f * bar.trackLength();
    drag (bar, { x, handle.y });
    up (bar, { x, handle.y });
    EXPECT_NEAR (bar.end, 0.5, 0.01);
    EXPECT_NEAR (view.xMax, bar.end, 1e-9);
    EXPECT_NEAR (view.xMin, bar.start, 1e-9);

    // The two settle: frames after the change leave both where they are.
    frame();
    const double start = bar.start, end = bar.end, curveStart = view.xMin, curveEnd = view.xMax;
    frame();
    frame();
    EXPECT_EQ (bar.start, start);
    EXPECT_EQ (bar.end, end);
    EXPECT_EQ (view.xMin, curveStart);
    EXPECT_EQ (view.xMax, curveEnd);

    // Off again from the lock box: the scope bar returns to the full range; the crop view's
    // kind of bar never links.
    click (scope(), scope().lockBox.getCentre().toFloat());
    ASSERT_EQ (e.curvePage.scopeFollowsCurve, 0);
    EXPECT_EQ (bar.start, 0.0);
    EXPECT_EQ (bar.end, 1.0);
    SCOPE_ZOOM_HORIZONTAL crop;
    crop.linkToCurveZoom = false;
    crop.engine = &e;
    crop.onLinkedRange = [] (double, double) { FAIL() << "the crop view's bar moved the curve view"; };
    e.curvePage.scopeFollowsCurve = 1;
    crop.setBounds (0, 0, 400, 16);
    crop.setVisibleRange (0.2, 0.3);
}

// The beat button (wheel or menu) only turns the curve lock off: the zoom the lock left stays.
// The lock box turning it off resets the zoom.
TEST_F (Scope, TheBeatButtonTurnsTheLockOffAndKeepsTheZoom)
{
    auto& e = engine();
    auto& bar = scope().zoomBar;
    const auto lockBox = scope().lockBox.getCentre().toFloat();
    const auto lockOnAt = [&] (double start, double end)
    {
        click (scope(), lockBox);
        ASSERT_EQ (e.curvePage.scopeFollowsCurve, 1);
        scope().curveZoom->setVisibleRange (start, end);
        frame();    // the scope's bar takes the curve view
        ASSERT_NEAR (bar.start, start, 1.0e-3);
        ASSERT_NEAR (bar.end, end, 1.0e-3);
    };

    lockOnAt (0.2, 0.4);
    wheelOn (7, 1.0f);
    EXPECT_EQ (e.curvePage.scopeFollowsCurve, 0);
    EXPECT_NEAR (bar.start, 0.2, 1.0e-3);
    EXPECT_NEAR (bar.end, 0.4, 1.0e-3);

    lockOnAt (0.5, 0.75);
    dialogs().scriptReply (DialogReply::button (5));
    click (scope(), buttonCentre (7));
    pump();
    EXPECT_EQ (e.curvePage.scopeFollowsCurve, 0);
    EXPECT_EQ (scope().buttons[7].label, "beat");
    EXPECT_NEAR (bar.start, 0.5, 1.0e-3);
    EXPECT_NEAR (bar.end, 0.75, 1.0e-3);

    lockOnAt (0.5, 0.75);
    click (scope(), lockBox);
    EXPECT_EQ (e.curvePage.scopeFollowsCurve, 0);
    EXPECT_EQ (bar.start, 0.0);
    EXPECT_EQ (bar.end, 1.0);
}

// The scale button's colour marks it as the hovered button only once a button acts (or at
// layout), not while the mouse merely passes over it.
TEST_F (Scope, TheScaleLabelTakesItsHoverColourWhenAButtonActs)
{
    const auto& palette = TSKIN::instance().palette.SCOPE;
    ASSERT_NE (palette.Text_On, palette.Text_Off);
    auto& sc = scope();
    sc.mouseEnter (event (sc, buttonCentre (2), {}));
    sc.mouseMove (event (sc, buttonCentre (2), {}));
    ASSERT_EQ (sc.hoveredButton, 2);
    EXPECT_EQ (sc.buttons[2].textColour, palette.Text_Off);
    wheelOn (2, 1.0f);
    EXPECT_EQ (sc.buttons[2].textColour, palette.Text_On);
}

// The spectrogram is there, black, from the start: shown before any block has been analysed,
// it darkens the info area. Each analysed block paints the newest column through the skin's
// hue, saturation and lightness conversion; the top row stays black.
TEST_F (Scope, TheSpectrogramStartsBlackAndPaintsItsNewestColumn)
{
    auto& e = engine();
    auto& image = e.spectrum.spectrogram;
    ASSERT_TRUE (image.isValid());
    ASSERT_EQ (image.getWidth(), 128);
    ASSERT_EQ (image.getHeight(), 75);
    for (int y = 0; y < 75; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getARGB(), 0xff000000u) << x << ", " << y;

    const auto& sk = TSKIN::instance().palette.SCOPE;
    e.scopeSettings.spectrumMode = 2;
    const auto& info = scope().infoArea;
    const juce::Point<int> probe (info.getX() + 4, info.getBottom() - 4);
    const auto before = screenshot (scope(), "scope_spectrogram_empty").getPixelAt (probe.x, probe.y);
    EXPECT_LT (before.getBrightness(), sk.Spectrogram_Bg.getBrightness() * 0.6f) << "the black image over the background";

    // A 1 kHz note: the waiting block, transformed as the analyser does, gives each row's lightness.
    sineOf100Hz();
    set (8, 12.0 * std::log2 (1000.0 / 440.0));
    render (8192, noteOn());
    ASSERT_TRUE (e.spectrum.scopeSnapshotTaken.load());
    std::vector<float> waiting (e.spectrum.scopeSnapshot, e.spectrum.scopeSnapshot + 2048);
    juce::dsp::FFT (10).performFrequencyOnlyForwardTransform (waiting.data());
    float largest = 1.0e-5f;
    for (int k = 0; k < 512; ++k)
        largest = std::max (largest, waiting[(size_t) k]);
    screenshot (scope(), "scope_spectrogram");
    EXPECT_FALSE (e.spectrum.scopeSnapshotTaken.load()) << "the paint analysed the block";
    int lit = 0;
    for (int y = 1; y < 75; ++y)
    {
        const int bin = juce::jlimit (0, 512, (int) ((1.0 - std::exp (std::log (y / 75.0) * 0.2)) * 0.75 * 1024 * 0.5));
        const float lightness = std::pow (waiting[(size_t) bin] / largest, 0.66f);
        const auto expected = juce::Colour (hslToArgb ({ 1.0f, sk.Spectro_Hue, sk.Spectrogram_Sat, lightness }));
        EXPECT_EQ (image.getPixelAt (127, y).getARGB(), expected.getARGB()) << "row " << y << ", lightness " << lightness;
        lit += lightness > 0.1f ? 1 : 0;
    }
    EXPECT_GT (lit, 0);
    EXPECT_EQ (image.getPixelAt (127, 0).getARGB(), 0xff000000u);
}

// In sound mode the level line, ">0!" and the auto scale follow the sound's held peak: a loud
// note's peak stays shown after the note has faded, block after block.
TEST_F (Scope, TheSoundLevelHoldsItsPeakAfterTheNote)
{
    auto& e = engine();
    auto& s = e.scopeSettings;
    sineOf100Hz();
    set (2, 12.0);                                   // patch volume +12 dB: over full scale
    wheelOn (6, -1.0f);
    wheelOn (6, -1.0f);
    ASSERT_EQ (s.sourceLabel, "sound");
    click (scope(), buttonCentre (3));               // auto on: the peak trackers restart
    ASSERT_TRUE (s.autoScale);
    frame();
    render (8192, noteOn());
    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 69), 0);
    render (48000, off);                             // released and faded: silent blocks
    const double held = e.sounds[0].render.peakHold;
    ASSERT_GT (held, 1.01);
    EXPECT_LT (e.sounds[0].level.peak, 0.01) << "the last blocks were silent";
    // The followers step once a paint (a display frame that paints nothing leaves them).
    frame();
    EXPECT_EQ (s.scale, 1.0f);
    for (int i = 0; i < 25; ++i)
        scope().createComponentSnapshot (scope().getLocalBounds(), true, 1.0f);
    EXPECT_NEAR (s.scale, (float) (1.0 / held), 1.0e-4f) << "auto scale glides to the held peak";
    EXPECT_EQ (scope().buttons[2].label, juce::String (1.0 / held, 2));

    // ">0!" stays at the top of the info area, in its (red) colour under the dark band.
    s.autoScale = false;
    const auto shot = screenshot (scope(), "scope_held_peak");
    const auto over = TSKIN::instance().palette.SCOPE.Over_0db;
    ASSERT_GT (over.getRed(), over.getGreen() + 80);
    const auto& info = scope().infoArea;
    int overPixels = 0;
    for (int y = info.getY(); y < info.getY() + 20; ++y)
        for (int x = info.getX(); x < info.getRight(); ++x)
        {
            const auto c = shot.getPixelAt (x, y);
            overPixels += c.getRed() > c.getGreen() + 60 && c.getRed() > c.getBlue() + 60 ? 1 : 0;
        }
    EXPECT_GT (overPixels, 5);

    // Switching auto restarts the held peak: the next note's peak is the one shown.
    click (scope(), buttonCentre (3));
    EXPECT_NEAR (e.sounds[0].render.peakHold, 0.001, 1.0e-9);
    EXPECT_NEAR (e.sounds[0].level.heldPeak, held, 1.0e-9) << "the glide starts from the old peak";
}

// The mouse read-out: no dB line in layers mode, frozen or not; the level label moves above
// the read-out box when it would reach below the box's top.
TEST_F (Scope, TheMouseReadout)
{
    auto& e = engine();
    auto& s = e.scopeSettings;
    sineOf100Hz();
    render (8192, noteOn());
    frame();
    auto& sc = scope();
    sc.mouseEnter (event (sc, { 100.0f, 100.0f }, {}));
    const auto moveTo = [&] (juce::Point<float> p)
    {
        sc.mouseMove (event (sc, p, {}));
        screenshot (sc, "scope_readout");
    };
    const struct { int mode; bool frozen; bool dbShown; } cases[] {
        { 0, false, true }, { 1, false, false }, { 1, true, false }, { 2, true, true } };
    for (const auto& c : cases)
    {
        s.sourceMode = c.mode;
        s.setSourceMode();
        if (c.frozen != s.frozen)
            click (sc, buttonCentre (0));            // freeze copies the shown window
        frame();
        moveTo ({ 200.0f, 80.0f });
        ASSERT_TRUE (sc.readoutShown);
        EXPECT_EQ (sc.readout.db.isNotEmpty(), c.dbShown) << c.mode << (c.frozen ? " frozen" : "");
    }
    click (sc, buttonCentre (0));
    ASSERT_FALSE (s.frozen);

    // High up the label sits above the mouse; near the bottom it moves above the box.
    moveTo ({ 200.0f, 80.0f });
    EXPECT_EQ (sc.levelLabel.getY(), 80 - 15);
    const float low = (float) sc.drawingHeight - 20.0f;
    moveTo ({ 200.0f, low });
    ASSERT_LT (sc.readoutBox.getY(), (int) low - 5);
    EXPECT_EQ (sc.levelLabel.getY(), sc.readoutBox.getY() - 12);
    EXPECT_LE (sc.levelLabel.getBottom(), sc.readoutBox.getY());
}

// Over the gaps of the button row the button hovered before stays; the size button has no
// help line, so leaving it into a gap sends none either.
TEST_F (Scope, TheGapsBesideTheSizeButtonSendNoHelpLine)
{
    auto& sc = scope();
    ASSERT_TRUE (sc.buttonsVisible);
    juce::StringArray lines;
    engine().onHelpText = [&lines] (const juce::String& text, bool) { lines.add (text); };
    const auto b9 = sc.buttons[9].bounds, b10 = sc.buttons[10].bounds;
    ASSERT_GT (b10.getX(), b9.getRight());
    sc.mouseEnter (event (sc, b9.getCentre().toFloat(), {}));
    sc.mouseMove (event (sc, b9.getCentre().toFloat(), {}));
    ASSERT_TRUE (! lines.isEmpty() && lines[lines.size() - 1].isNotEmpty());     // the close button's line
    sc.mouseMove (event (sc, { (float) b10.getX() + 1.0f, (float) b10.getCentreY() }, {}));     // beside the size handle
    ASSERT_EQ (sc.hoveredButton, 10);
    const int sent = lines.size();
    sc.mouseMove (event (sc, { (float) b10.getX() - 1.0f, (float) b10.getCentreY() }, {}));
    EXPECT_EQ (sc.hoveredButton, 10);
    EXPECT_EQ (lines.size(), sent) << lines.joinIntoString ("|");
}

// A held peak of 0 (a sound's renderer starts with one) reads minus infinity on the level line.
TEST_F (Scope, ASilentSoundsLevelReadsMinusInfinity)
{
    auto& s = engine().scopeSettings;
    wheelOn (6, -1.0f);
    wheelOn (6, -1.0f);
    ASSERT_EQ (s.sourceLabel, "sound");
    engine().sounds[0].render.peakHold = 0.0;
    EXPECT_TRUE (scope().levelInfo().text.startsWith ("-inf dB | dc ")) << scope().levelInfo().text;
}

// Clearing the shown source gives its ring's pages back to the system: it reads as zeros
// again and holds no memory.
TEST_F (Scope, ClearGivesTheRingsPagesBack)
{
    auto& e = engine();
    sineOf100Hz();
    frame();                                         // the scope makes the rings it reads
    render (4 * 48000, noteOn());
    const float* ring = e.masterCapture.get();
    ASSERT_NE (ring, nullptr);
    const auto bytes = e.masterCapture.bytes();
    ASSERT_GT (residentPages (ring, bytes), 8);
    click (scope(), buttonCentre (4));               // "clear", source "sum"
    EXPECT_LE (residentPages (ring, bytes), 2);      // (before any read maps pages again)
    EXPECT_TRUE (std::all_of (ring, ring + e.masterCapture.size(), [] (float v) { return v == 0.0f; }));
}

// A DC above 0.15 on the master meters shows the warning at the bottom of the drawing area.
TEST_F (Scope, TheDcWarningSitsOnTheDrawingAreasBottom)
{
    auto& master = engine().master;
    const juce::Colour warning (0xffff00ff);
    ScopedColours colours;
    colours.set (TSKIN::instance().palette.SCOPE.Infos_A, warning.getARGB());
    master.left.peak = master.right.peak = 0.1;
    master.left.average = master.right.average = 0.5;
    const auto shot = screenshot (scope(), "scope_dc_warning");
    const auto area = scope().drawingArea;
    int lowest = -1;
    for (int y = area.getCentreY(); y < shot.getHeight(); ++y)
        if (pixelsCloseTo (shot, { area.getX(), y, area.getWidth(), 1 }, warning, 0) > 0)
            lowest = y;
    ASSERT_GE (lowest, 0) << "no warning drawn";
    EXPECT_EQ (lowest, area.getBottom() - 1);
}
