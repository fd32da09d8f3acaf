// The overlay's sound displays and value labels: the time cursor following a rendered note,
// the spectral bins over curves 6 and 7, and the anchors' value labels.
#include "CurvePageFixture.h"
#include "INTERFACE/SAMPLE/DragTracker.h"
#include "TestWavFiles.h"

namespace overlay_displays_test
{
    struct OverlayDisplays : CurvePage
    {
        CURVE_OVERLAY& overlay() { return page().mainWindow.overlay; }
        juce::Image shot() { return overlay().createComponentSnapshot (overlay().getLocalBounds(), false); }
        // Kept beside the tests' binaries for a look.
        static void keep (const juce::Image& image, const char* name)
        {
            const auto file = juce::File (QUORBEL_BINARY_DIR).getChildFile (name);
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (image, out);
        }
        // Overlay pixel of a view position, under the layers' 0.995 x 0.985 scale.
        juce::Point<int> pixel (double fx, double fy)
        {
            const double W = overlay().getWidth(), H = overlay().getHeight();
            return { (int) std::floor (W * 0.5 + (fx * W - W * 0.5) * 0.995), (int) std::floor (H * 0.5 - 1.0 + (fy * H - (H * 0.5 - 1.0)) * 0.985) };
        }
        static long areaOf (const juce::RectangleList<int>& list)
        {
            long a = 0;
            for (const auto& r : list)
                a += (long) r.getWidth() * r.getHeight();
            return a;
        }
        // Host blocks through the processor, a note-on for the current sound in the first.
        void render (int samples, bool noteOn)
        {
            juce::AudioBuffer<float> buffer (6, 512);
            for (int done = 0; done < samples; done += 512)
            {
                buffer.clear();
                juce::MidiBuffer midi;
                if (noteOn && done == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (e().currentSound + 1, 48, (juce::uint8) 120), 0);
                processor->processBlock (buffer, midi);
            }
        }
        // A flat curve at value v with `anchors` anchors, straight segments.
        void flat (int anchors, float v)
        {
            auto& c = curve();
            const int n = 3 * anchors - 2;
            for (int i = 0; i < n; ++i)
            {
                c.x[i] = (float) i / (float) (n - 1);
                c.y[i] = 1.0f - v;
            }
            c.setPointCount (n);
            std::fill (std::begin (c.segmentTypes), std::end (c.segmentTypes), (uint8_t) segLine);
            e().setCurrentCurve (e().currentCurve);
            refresh();
        }
        void set (int id, double units)
        {
            const int s = e().currentSound;
            e().soundParamValues[s][id] = (float) e().soundParams[id].toNormalised (units);
            e().applyParameter (s, id, false, 0.0, false, true);
        }
    };
}
using namespace overlay_displays_test;

// The cursor sits where the note is, moves with it each refresh repainting only its strip,
// and leaves once the note has passed the curve's end.
TEST_F (OverlayDisplays, TimeCursorFollowsTheRenderedNote)
{
    e().displaySwitches[27] = 0;
    e().displaySwitches[26] = 1;
    flat (3, 0.5f);
    const int L = curve().settings.lengthSamples;
    ASSERT_GT (L, 4096);
    ASSERT_EQ (curve().settings.beatLoop, 0);
    const auto& tr = TSKIN::instance().palette.CVE.TRANSPORT;
    const int H = overlay().getHeight(), W = overlay().getWidth();

    render (L / 3, true);
    const int count = e().sounds[e().currentSound].midiPlayer.count;
    ASSERT_GT (count, L / 4);
    refresh();
    EXPECT_DOUBLE_EQ (overlay().shownCursorT, (double) count / L);
    const auto cursorAt = [&] (const juce::Image& image, double t)
    {
        const auto p = pixel (t, 0.2);
        for (int x = p.x - 1; x <= p.x + 1; ++x)
            if (image.getPixelAt (x, p.y).getARGB() == tr.Line.getARGB())
                return true;
        return false;
    };
    auto image = shot();
    keep (image, "overlay_time_cursor.png");
    EXPECT_TRUE (cursorAt (image, (double) count / L)) << "the line at the note's position";
    const auto dotAt = pixel ((double) count / L, 0.5);
    EXPECT_EQ (image.getPixelAt (dotAt.x, dotAt.y).getARGB(), tr.Small_Dot.getARGB()) << "the value dot on the curve";

    // One more stretch of the note: the next refresh repaints the old and new strips only.
    render (2048, false);
    const double t = (double) e().sounds[e().currentSound].midiPlayer.count / L;
    const auto area = overlay().refreshTimeCursor();
    EXPECT_DOUBLE_EQ (overlay().shownCursorT, t);
    EXPECT_TRUE (area.containsPoint (pixel (t, 0.5)));
    EXPECT_TRUE (area.containsPoint (pixel ((double) count / L, 0.5)));
    EXPECT_LT (areaOf (area), (long) W * H / 2);
    EXPECT_FALSE (area.containsPoint ({ W - 3, H / 2 })) << "ahead of the cursor nothing is repainted";
    EXPECT_TRUE (overlay().refreshTimeCursor().isEmpty()) << "no new audio, nothing repainted";
    EXPECT_TRUE (cursorAt (shot(), t));

    // Past the curve's end the cursor is gone.
    render (L, false);
    refresh();
    EXPECT_GT (overlay().shownCursorT, 1.0);
    image = shot();
    for (double x : { 0.2, 0.5, 0.8, 0.99 })
        EXPECT_FALSE (cursorAt (image, x));

    // Switched off: no cursor.
    e().displaySwitches[26] = 0;
    EXPECT_LT (overlay().timeCursorPosition(), 0.0);
}

// The note's waveform is on by default: a played note shows in its band with no other
// display (the scope, an offline render) having asked for the sounds' render rings.
TEST_F (OverlayDisplays, TheNoteWaveformShowsOnItsOwn)
{
    ASSERT_TRUE (e().displaySwitches[27]);
    e().displaySwitches[26] = 0;                 // no time cursor across the band
    render (curve().settings.lengthSamples, true);
    refresh();
    const auto band = overlay().waveformBand;
    ASSERT_GT (band.getHeight(), 4);
    const auto image = shot();
    keep (image, "overlay_note_waveform.png");
    const int traced = tracedColumns (image, band);
    EXPECT_GT (traced, (image.getWidth() - 8) / 4) << "the note is traced across the band";
}

// With the note waveform shown and no time cursor, each frame repaints the strip of the band
// the note filled since the last one; a new note repaints the whole width.
TEST_F (OverlayDisplays, TheNoteWaveformIsRepaintedAsItArrives)
{
    ASSERT_TRUE (e().displaySwitches[27]);
    e().displaySwitches[26] = 0;
    const int L = curve().settings.lengthSamples;
    const int W = overlay().getWidth(), H = overlay().getHeight();
    const auto reach = [&] { return (double) e().sounds[e().currentSound].midiPlayer.count / L; };
    render (L / 4, true);
    refresh();
    const double a = reach();
    render (4096, false);
    const double b = reach();
    ASSERT_GT (b, a);
    ASSERT_LT (b, 0.9);
    const auto area = overlay().refreshNoteWave();
    EXPECT_TRUE (area.containsPoint (pixel ((a + b) * 0.5, 0.5)));
    EXPECT_TRUE (area.containsPoint (pixel (b, 0.5)));
    EXPECT_FALSE (area.containsPoint ({ 2, H / 2 })) << "what was drawn before stays";
    EXPECT_FALSE (area.containsPoint ({ W - 3, H / 2 })) << "ahead of the note nothing is repainted";
    EXPECT_TRUE (overlay().refreshNoteWave().isEmpty()) << "no new audio, nothing repainted";

    render (512, true);
    EXPECT_TRUE (overlay().refreshNoteWave().containsPoint ({ W - 3, H / 2 })) << "a new note: the whole band";
    e().displaySwitches[27] = 0;
    render (1024, false);
    EXPECT_TRUE (overlay().refreshNoteWave().isEmpty()) << "not shown, not repainted";
}

// With the MIDI sidechain on, its target curve follows the source sound's note and every
// curve of the sound says so; beat-looped curves wrap with the song position.
TEST_F (OverlayDisplays, SidechainAndBeatTiming)
{
    e().displaySwitches[26] = 1;
    const int own = e().currentSound, source = (own + 1) % DataManager::numSounds;
    auto& duck = e().sounds[own].render.ducking;
    duck.on = true;
    duck.sourceSound = source;
    duck.curve = 1;
    e().sounds[own].midiPlayer.count = 100;
    e().sounds[source].midiPlayer.count = 3000;
    const double L1 = curve().settings.lengthSamples;
    EXPECT_DOUBLE_EQ (overlay().timeCursorPosition(), 3000.0 / L1) << "the target curve follows the source";
    e().setCurrentCurve (2);
    EXPECT_DOUBLE_EQ (overlay().timeCursorPosition(), 100.0 / curve().settings.lengthSamples) << "other curves their own note";
    const auto on = shot();
    duck.on = false;
    const auto off = shot();
    int text = 0;
    const auto mid = pixel (0.5, 0.5);
    for (int y = mid.y - 8; y <= mid.y + 8; ++y)
        for (int x = mid.x - 80; x <= mid.x + 80; ++x)
            text += on.getPixelAt (x, y) != off.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (text, 40) << "\"sidechain timing display\"";

    curve().settings.beatLoop = 1;
    curve().settings.lengthBeats = 2.0;
    e().beatPositionLane[0] = 7.0;
    EXPECT_DOUBLE_EQ (overlay().timeCursorPosition(), 0.5) << "7 beats over a 2-beat curve";
    curve().settings.beatLoop = 0;
}

// The whole overlay draws under the layers' scale, its border too: the border lies where the
// scale puts the overlay's top edge, not on its first row.
TEST_F (OverlayDisplays, TheBorderIsDrawnUnderTheLayersScale)
{
    e().displaySwitches[26] = 0;
    const auto image = shot();
    const int x = overlay().getWidth() / 2;
    EXPECT_EQ (image.getPixelAt (x, 0).getAlpha(), 0);
    const int top = pixel (0.5, 0.0).y;
    bool border = false;
    for (int y = top - 1; y <= top + 1; ++y)
        border = border || (image.getPixelAt (x, y).getAlpha() > 100 && image.getPixelAt (x, y).getBrightness() < 0.2f);
    EXPECT_TRUE (border) << "row " << top;
}

// Oscillator A's additive bins over curve 6: one bar per bin up to the curve's height,
// nothing for a source without bins.
TEST_F (OverlayDisplays, BinsOverTheSpectralCurve)
{
    e().displaySwitches[26] = 0;
    e().displaySwitches[27] = 0;
    set (100, 1.0);      // oscillator A on
    set (101, 4.0);      // additive
    set (102, 0.0);      // plain bins
    e().soundParamValues[e().currentSound][106] = 1.0f;   // shape: all 256 bins
    e().applyParameter (e().currentSound, 106, false, 0.0, false, true);
    ASSERT_TRUE (e().isBinsSource (e().currentSound, 0));
    e().setCurrentCurve (6);
    flat (3, 0.5f);
    render (8192, true);      // the oscillator takes its bins from curve 6
    const auto& wave = e().sounds[e().currentSound].generators[0].wave;
    ASSERT_GT ((int) wave.harmonicCount, 8);
    overlay().repaint();
    auto image = shot();
    keep (image, "overlay_bins.png");
    const int n = (int) wave.harmonicCount;
    for (int bin : { 1, n / 2, n - 2 })
    {
        const double centre = ((double) bin + 0.5) / n;
        const auto below = pixel (centre, 0.75), above = pixel (centre, 0.25);
        EXPECT_GT (image.getPixelAt (below.x, below.y).getAlpha(), 0) << "bin " << bin;
        EXPECT_EQ (image.getPixelAt (above.x, above.y).getAlpha(), 0) << "bin " << bin;
    }

    // Every bar carries its number at its bottom, inside the bar: where the bars are narrower
    // than the digits nothing spills over, so with the fill clear a row through the numbers
    // holds no more of the border colour than a row through the bars alone (their edges).
    {
        auto& cv = TSKIN::instance().palette.CVE.CV;
        const auto keptFill = cv.Bins_Fill, keptBorder = cv.Bins_Border;
        cv.Bins_Fill = juce::Colours::transparentBlack;
        cv.Bins_Border = juce::Colour (0xffff0000);
        const auto bars = shot();
        cv.Bins_Fill = keptFill;
        cv.Bins_Border = keptBorder;
        const double H = overlay().getHeight();
        const auto coloured = [&bars] (int y)
        {
            int count = 0;
            for (int x = 0; x < bars.getWidth(); ++x)
                count += bars.getPixelAt (x, y).getRed() > 100 && bars.getPixelAt (x, y).getAlpha() > 60 ? 1 : 0;
            return count;
        };
        int numbers = 0;
        for (double up : { 6.0, 8.0, 10.0 })
            numbers = std::max (numbers, coloured (pixel (0.5, (H - up) / H).y));
        const int edges = coloured (pixel (0.5, 0.7).y);
        ASSERT_GT (n, 100) << "bars narrower than their numbers";
        EXPECT_GT (edges, 100);
        EXPECT_LE (numbers, edges + edges / 10);
    }

    // Curve 7 belongs to oscillator B, which has no bins here; a wavetable source has none.
    e().setCurrentCurve (7);
    flat (3, 0.5f);
    EXPECT_EQ (shot().getPixelAt (pixel (0.5, 0.75).x, pixel (0.5, 0.75).y).getAlpha(), 0);
    set (101, 2.0);
    e().setCurrentCurve (6);
    refresh();
    EXPECT_EQ (shot().getPixelAt (pixel (0.5, 0.75).x, pixel (0.5, 0.75).y).getAlpha(), 0);
}

// DOTS_DATA labels every visible anchor with its value and time, beside the anchor; anchors
// at the right edge get none.
TEST_F (OverlayDisplays, AnchorValueLabels)
{
    e().displaySwitches[27] = 0;
    e().displaySwitches[26] = 0;
    auto& c = curve();
    const float xs[3] = { 0.1f, 0.5f, 0.97f }, values[3] = { 0.3f, 0.7f, 0.5f };
    for (int k = 0; k < 3; ++k)
    {
        c.x[3 * k] = xs[k];
        c.y[3 * k] = 1.0f - values[k];
        if (k < 2)
            for (int h = 1; h <= 2; ++h)
            {
                c.x[3 * k + h] = xs[k] + (xs[k + 1] - xs[k]) * (float) h / 3.0f;
                c.y[3 * k + h] = 0.5f;
            }
    }
    c.setPointCount (7);
    e().setCurrentCurve (e().currentCurve);
    refresh();
    e().displaySwitches[24] = 0;
    const auto off = shot();
    e().displaySwitches[24] = 1;
    const auto on = shot();
    keep (on, "overlay_labels.png");
    // Label pixels in a box right of and above each anchor.
    const auto labelPixels = [&] (float x, float v)
    {
        const auto p = pixel (x, 1.0 - v);
        int count = 0;
        for (int y = p.y - (int) (0.1 * on.getHeight()); y < p.y + 4; ++y)
            for (int xx = p.x; xx < p.x + 70; ++xx)
                if (on.getPixelAt (xx, y) != off.getPixelAt (xx, y))
                    ++count;
        return count;
    };
    EXPECT_GT (labelPixels (xs[0], values[0]), 20);
    EXPECT_GT (labelPixels (xs[1], values[1]), 20);
    EXPECT_EQ (labelPixels (xs[2], values[2]), 0) << "no label at 95 % of the width or beyond";
    // Anchors at different heights carry different texts: their label pictures differ.
    const auto a = pixel (xs[0], 1.0 - values[0]), b = pixel (xs[1], 1.0 - values[1]);
    int differing = 0;
    for (int y = -40; y < 4; ++y)
        for (int x = 0; x < 60; ++x)
            differing += on.getPixelAt (a.x + x, a.y + y) != on.getPixelAt (b.x + x, b.y + y) ? 1 : 0;
    EXPECT_GT (differing, 10);
}

// The reference's pitch guide over curve 0 sits where the pitch curve plays its frequency,
// with the sound's transpose: at the height the value read-outs give that frequency.
TEST_F (OverlayDisplays, PitchGuideFollowsTheTranspose)
{
    e().displaySwitches[26] = 0;
    e().displaySwitches[27] = 1;
    TestWavFiles files;
    std::vector<float> sine (48000 * 6 / 10);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.8f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * (double) i / 48000.0);
    auto& ref = e().refFile;
    ASSERT_TRUE (ref.loadWav (files.write ("a220.wav", { sine }, 48000.0).getFullPathName(), false));
    ref.analyse();
    ASSERT_GT (ref.zeroCrossings.size(), 20u);
    for (auto& z : ref.zeroCrossings)
        z.frequency = 220.0f;
    ref.ownerSound = e().currentSound;
    ref.alignToMain = false;
    e().setCurrentCurve (0);
    refresh();

    // The rows the guide adds in the middle column of the overlay.
    const auto guideRow = [this, &ref]
    {
        ref.showGuides = false;
        const auto without = shot();
        ref.showGuides = true;
        const auto with = shot();
        const int x = pixel (0.5, 0.5).x;
        double sum = 0.0;
        int count = 0;
        for (int y = 0; y < with.getHeight(); ++y)
            if (with.getPixelAt (x, y) != without.getPixelAt (x, y))
            {
                sum += y;
                ++count;
            }
        return count > 0 ? sum / count : -1.0;
    };
    for (double transpose : { 0.0, 12.0, -7.0 })
    {
        set (8, transpose);
        const double value = e().frequencyToCurveValue (e().currentSound, false, 220.0);
        ASSERT_GT (value, 0.05);
        ASSERT_LT (value, 0.95);
        EXPECT_NEAR (guideRow(), (double) pixel (0.5, 1.0 - value).y, 3.0) << "transpose " << transpose;
    }
    keep (shot(), "overlay_pitch_guide.png");
}

// Past the reference's end the overlay draws silence: a file that ends at full level is
// traced at the top of its band, then on the band's middle line, not at its last value.
TEST_F (OverlayDisplays, TheReferenceWaveIsSilentPastItsEnd)
{
    e().displaySwitches[26] = 0;
    e().displaySwitches[27] = 1;
    curve().setLengthMs (1000.0);
    lengthChanged();
    TestWavFiles files;
    const std::vector<float> level (48000 * 3 / 10, 0.8f);     // 0.3 s at a steady level
    auto& ref = e().refFile;
    ASSERT_TRUE (ref.loadWav (files.write ("level.wav", { level }, 48000.0).getFullPathName(), false));
    ref.ownerSound = e().currentSound;
    ref.alignToMain = false;
    ref.showGuides = false;
    refresh();
    const auto image = shot();
    keep (image, "overlay_reference_end.png");
    // The mean height of what is drawn in the reference's band (0.375 to 0.625 of the height).
    const auto drawnY = [&] (double fx)
    {
        const int x = pixel (fx, 0.5).x;
        double sum = 0.0;
        int count = 0;
        for (int y = pixel (fx, 0.36).y; y <= pixel (fx, 0.64).y; ++y)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                sum += y;
                ++count;
            }
        return count > 0 ? sum / count : -1.0;
    };
    EXPECT_NEAR (drawnY (0.15), (double) pixel (0.15, 0.375).y, 3.0) << "the file, at full level";
    for (double fx : { 0.5, 0.9 })
        EXPECT_NEAR (drawnY (fx), (double) pixel (fx, 0.5).y, 3.0) << "past its end, at " << fx;
}
