#include "EditorFixture.h"
#include "ImageChecks.h"
#include "TestWavFiles.h"
#include "ENGINE/SoundOperations.h"
#include "INTERFACE/SAMPLE/SampleEditor.h"

// The sample editor opened from oscillator A's "e" on the parameters page, a 4-cycle sine
// of 4,410 frames in A's sampler slot.
struct SampleEditorPage : EditorFixture
{
    TestWavFiles files;
    int s = 0;

    void SetUp() override
    {
        EditorFixture::SetUp();
        editor->setVisible (true);
        auto& e = engine();
        s = e.currentSound;
        std::vector<float> sine (4410);
        for (int i = 0; i < 4410; ++i)
            sine[(size_t) i] = (float) std::sin (juce::MathConstants<double>::twoPi * 4.0 * i / 4410.0);
        const auto file = files.write ("sine4.wav", { sine }, 44100.0);
        set (100, 1.0);
        set (101, e.soundParams[101].toNormalised (7.0));    // Sampler
        ASSERT_TRUE (e.sounds[s].generators[0].loadSamplerWav (file.getFullPathName()));
        soundops::showSection (e, s, 0, 2);
        e.refreshParamPage (true, -1, false, false);
        screenshot (page(), "sample_page_before");           // paints the "e" buttons in place
        ASSERT_FALSE (page().sampleEditorButtons[0].isEmpty());
        click (page(), centreOf (page().sampleEditorButtons[0]));
        ASSERT_TRUE (sampleEditor().isVisible());
    }
    PARAMS_EDITOR& page() { return editor->paramsEditor; }
    SAMPLE_EDITOR& sampleEditor() { return page().sampleEditor; }
    SAMPLE_VIEW& view() { return sampleEditor().view; }
    float value (int id) { return engine().soundParamValues[s][id]; }
    void set (int id, double v)
    {
        engine().soundParamValues[s][id] = (float) v;
        engine().applyParameter (s, id, false, 0.0, false, true);
    }
    void pressTool (const char* label, Mods mods = left)
    {
        auto& t = sampleEditor().tools;
        for (int i = 0; i < SAMPLE_TOOLS::buttonCount; ++i)
            if (juce::String (SAMPLE_TOOLS::labels[i]) == label)
            {
                click (t, t.buttons[i].getCentre(), mods);
                return;
            }
        FAIL() << label;
    }
    // A marker drag: the editor's tracker sees every event after the view, as in the editor.
    void dragBox (juce::Rectangle<int> box, float dxPerStep, int steps)
    {
        auto p = centreOf (box);
        down (view(), p);
        editor->dragTracker.reset (p.x, p.y);
        for (int i = 0; i < steps; ++i)
        {
            p.x += dxPerStep;
            drag (view(), p);
            editor->dragTracker.update (p.x, p.y, editor->getWidth(), editor->getHeight());
        }
        up (view(), p);
    }
};

TEST_F (SampleEditorPage, ConvertOffsetAndTheMarkerLimits)
{
    EXPECT_EQ (view().oscillatorIndex, 0);
    set (107, 0.2);
    set (108, 0.1);
    set (109, 0.5);
    const int undoBefore = undoEntries ("sample editor");
    pressTool ("convert offset");
    EXPECT_NEAR (value (107), 0.0f, 1.0e-6f);
    EXPECT_NEAR (value (108), 0.3f, 1.0f / 4410);
    EXPECT_NEAR (value (109), 0.7f, 1.0f / 4410);
    pressTool ("convert offset");
    EXPECT_NEAR (value (107), 0.3f, 1.0f / 4410);
    EXPECT_NEAR (value (108), 0.0f, 1.0e-6f);
    EXPECT_NEAR (value (109), 0.4f, 1.0f / 4410);
    EXPECT_EQ (undoEntries ("sample editor"), undoBefore + 2);

    // The in box dragged left at in 0 with an offset: the offset gives way, the end stays.
    set (107, 0.1);
    set (108, 0.0);
    set (109, 0.5);
    screenshot (sampleEditor(), "sample_editor_markers");
    const int before = undoEntries ("sample editor");
    dragBox (view().inBox, -4.0f, 12);
    EXPECT_EQ (undoEntries ("sample editor"), before + 1);     // one snapshot for the whole gesture
    EXPECT_LT (value (107), 0.1f);
    EXPECT_NEAR (value (107) + value (109), 0.6f, 1.0e-5f);
    EXPECT_EQ (value (108), 0.0f);

    // The out box dragged right when the range already ends at 1 changes nothing.
    set (107, 0.0);
    set (108, 0.2);
    set (109, 1.0);
    view().repaint();
    screenshot (sampleEditor(), "sample_editor_markers");
    dragBox (view().outBox, 4.0f, 12);
    EXPECT_EQ (value (109), 1.0f);
    // In never passes out.
    set (109, 0.3);
    screenshot (sampleEditor(), "sample_editor_markers");
    dragBox (view().inBox, 20.0f, 30);
    EXPECT_LE (value (108), value (109));
    EXPECT_GT (value (108), 0.25f);

    // The close button hides the editor again.
    pressTool ("X");
    EXPECT_FALSE (sampleEditor().isVisible());
}

// The read-out of a range of no length gives "inf" hz; of a reversed one (in past out, as the
// parameters page or a host may set) a negative frequency. Neither has a note: "nan".
TEST_F (SampleEditorPage, TheReadoutOfAnEmptyOrReversedRange)
{
    struct Case { double in, out; const char* durationLine; };
    const Case cases[] {
        { 0.5, 0.5, "0.00 ms | inf hz | " },
        { 0.5, 0.25, "-24.99 ms | -40.02 hz | " },   // frames 2205 to 1103 of 4,410
    };
    set (107, 0.0);
    for (const auto& c : cases)
    {
        set (108, c.in);
        set (109, c.out);
        const auto lines = juce::StringArray::fromLines (view().infoText());
        EXPECT_EQ (lines[3], c.durationLine);
        EXPECT_EQ (lines[4], "nan cents");
    }
    screenshot (view(), "sample_view_reversed_range");
}

// With offset + out past 1 the conversion covers the range the view shows, to its end past the
// sample's last frame: the sampling, the main points, the statistics and the curve's length.
TEST_F (SampleEditorPage, AConversionCoversTheRangeTheViewShowsPastTheSampleEnd)
{
    set (107, 0.5);
    set (108, 0.25);
    set (109, 0.75);                     // frames 3,308 to 5,513 of 4,410
    ASSERT_DOUBLE_EQ (view().endPosition(), 5513.0 / 4410.0);
    pressTool ("calc bezier");
    const auto& c = view().conversion;
    EXPECT_EQ (c.rangeSamples.size(), 2205u);
    ASSERT_GE (c.mainPoints.size(), 2u);
    EXPECT_FLOAT_EQ (c.mainPoints.front().x, (float) view().startPosition());
    EXPECT_FLOAT_EQ (c.mainPoints.back().x, (float) view().endPosition());
    EXPECT_NEAR (c.achievedReduction, c.curvePoints.size() / 2205.0 * 100.0, 1.0e-3);
    pressTool ("to osc cv");
    EXPECT_NEAR (engine().sounds[s].curves.slots[4].settings.lengthMs,
                 2205.0 / 44100.0 * 1000.0 * (engine().timing.sampleRate / 44100.0), 1.0e-6);
}

TEST_F (SampleEditorPage, ToolbarConvertsTheSampleToTheOscillatorCurve)
{
    pressTool ("calc bezier");
    const auto& c = view().conversion;
    EXPECT_EQ (c.mainPointCount(), 10);   // the two ends and the 8 peaks
    EXPECT_GT (c.curveMatch, 90.0f);
    auto shot = screenshot (sampleEditor(), "sample_editor_curve");
    pressTool ("to osc cv");
    EXPECT_EQ (engine().sounds[s].curves.slots[4].pointCount(), (int) c.curvePoints.size());
    EXPECT_EQ (engine().currentCurve, 4);

    // A double click beside the curve adds an anchor; "undo" brings the curve back.
    const auto n = c.curvePoints.size();
    const float x = (float) view().getWidth() * 0.125f;
    const float y = (float) view().getHeight() * (1.0f - (c.frames.at ((int) (0.125 * 4410)) + 1.0f) * 0.5f);
    view().mouseDoubleClick (event (view(), { x, y }, left, 2));
    EXPECT_EQ (c.curvePoints.size(), n + 3);
    pressTool ("undo");
    EXPECT_EQ (c.curvePoints.size(), n);
    pressTool ("undo");
    EXPECT_EQ (c.curvePoints.size(), n);
}

TEST_F (SampleEditorPage, ANoteStartsAtTheInPoint)
{
    // Rendered once from the start, once from a quarter cycle in (the sine's peak).
    auto firstSamples = [this]
    {
        juce::AudioBuffer<float> buffer (6, block);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);
        processor->processBlock (buffer, midi);
        std::vector<float> v;
        for (int i = 0; i < 64; ++i)
            v.push_back (buffer.getSample (0, i));
        juce::MidiBuffer off;
        off.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
        for (int b = 0; b < 40; ++b)
        {
            buffer.clear();
            juce::MidiBuffer none;
            processor->processBlock (buffer, b == 0 ? off : none);
        }
        return v;
    };
    set (107, 0.0);
    set (108, 0.0);
    const auto fromStart = firstSamples();
    set (108, 1.0 / 16.0);
    const auto fromPeak = firstSamples();
    float a = 0.0f, b = 0.0f;
    for (int i = 0; i < 8; ++i)
    {
        a += std::abs (fromStart[(size_t) i]);
        b += std::abs (fromPeak[(size_t) i]);
    }
    EXPECT_GT (b, a * 2.0f) << a << " " << b;
}

TEST_F (SampleEditorPage, WtRenderWritesTheTableAndReloadsIt)
{
    // Seven crossings inside the range: the left button takes the second, fourth and sixth.
    pressTool ("wt grid");
    EXPECT_TRUE (view().conversion.wtGridOn);
    EXPECT_EQ (view().conversion.mainPointCount(), 5);
    const auto target = files.folder.getChildFile ("table.txt");
    const auto cycles = view().conversion.renderWavetableSlices();
    ASSERT_EQ (cycles.size(), 4u * 2048u);
    dialogs().scriptReply (DialogReply::button (2));      // "OK and reload as wt"
    dialogs().scriptReply (DialogReply::chosen (target));
    pressTool ("wt render");
    pump (100);
    const auto written = files.folder.getChildFile ("table.wav");
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_EQ (written.getSize(), 44 + 4 * 2048 * 4);
    EXPECT_EQ ((int) std::lround (engine().soundParams[101].fromNormalised (value (101))), 2);
    EXPECT_EQ (juce::File (engine().sounds[s].generators[0].samplerSlot.filePath), written);
    EXPECT_FALSE (sampleEditor().isVisible());

    // The cycles went through the engine's freeze buffer.
    const float* render = engine().scopeFreeze.get();
    ASSERT_NE (render, nullptr);
    EXPECT_TRUE (std::equal (cycles.begin(), cycles.end(), render));

    // "Cancel" writes nothing; a cancelled chooser ends quietly; a chosen result without a
    // path says so on the help line.
    page().openSampleEditor (0);
    pressTool ("wt grid");
    juce::StringArray notices;
    engine().onHelpText = [&notices] (const juce::String& text, bool notice) { if (notice) notices.add (text); };
    dialogs().scriptReply (DialogReply::button (0));
    pressTool ("wt render");
    pump (60);
    dialogs().scriptReply (DialogReply::button (1));
    dialogs().scriptReply (DialogReply::dismissal());
    pressTool ("wt render");
    pump (60);
    EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("|");
    dialogs().scriptReply (DialogReply::button (1));
    dialogs().scriptReply (DialogReply::chosen (juce::File()));
    pressTool ("wt render");
    pump (60);
    EXPECT_EQ (notices, juce::StringArray { " canceled by user " });
    EXPECT_EQ (files.folder.findChildFiles (juce::File::findFiles, false, "*.wav").size(), 2);   // the sine and the table
    EXPECT_TRUE (sampleEditor().isVisible());
}

// The save chooser of a wavetable export opens the framework's browser inside the editor.
TEST_F (SampleEditorPage, TheWavetableChooserOpensInsideTheEditor)
{
    pressTool ("wt grid");
    dialogs().scriptReply (DialogReply::button (1));     // "OK"; the chooser itself is shown
    pressTool ("wt render");
    pump (100);
    ASSERT_EQ (dialogs().requests().back().kind, DialogKind::fileChooser);
    bool inside = false;
    for (auto* child : editor->getChildren())
        inside = inside || dynamic_cast<juce::FileChooserDialogBox*> (child) != nullptr;
    EXPECT_TRUE (inside);
    dialogs().closeAll();
    pump (30);
}

// Marker drags write the sound's parameters as any edit does; they open no host gestures.
TEST_F (SampleEditorPage, MarkerDragsOpenNoHostGestures)
{
    struct Gestures : juce::AudioProcessorParameter::Listener
    {
        int count = 0;
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool) override { ++count; }
    } gestures;
    const int ids[] = { 107, 108, 109, 177, 178, 179 };
    for (int id : ids)
        static_cast<juce::AudioProcessorParameter*> (processor->hostSoundParams[s][id])->addListener (&gestures);
    set (107, 0.0);
    set (108, 0.1);
    set (109, 0.5);
    screenshot (sampleEditor(), "sample_editor_markers");
    dragBox (view().inBox, 4.0f, 12);
    EXPECT_GT (value (108), 0.1f);
    EXPECT_EQ (gestures.count, 0);
    for (int id : ids)
        static_cast<juce::AudioProcessorParameter*> (processor->hostSoundParams[s][id])->removeListener (&gestures);
}

// The mouse line and its dot follow the pointer while it drags, not only while it moves.
TEST_F (SampleEditorPage, TheMouseLineFollowsDrags)
{
    auto& v = view();
    const float y = (float) v.getHeight() * 0.5f;
    v.mouseEnter (event (v, { 100.0f, y }, {}));
    v.mouseMove (event (v, { 100.0f, y }, {}));
    EXPECT_NEAR (v.mouseLineX, 100.0f, 1.0f);
    down (v, { 100.0f, y });
    ASSERT_TRUE (v.panZoomDrag);
    for (float x = 110.0f; x <= 300.0f; x += 10.0f)
        drag (v, { x, y });
    EXPECT_NEAR (v.mouseLineX, 300.0f, 1.0f);
    const int n = v.frameCount();
    const int f = juce::roundToInt (300.0 / v.getWidth() * n);
    EXPECT_NEAR (v.mouseDot.y, (1.0f - (v.conversion.frames.at (f) + 1.0f) * 0.5f) * v.getHeight(), 1.0f);
    up (v, { 300.0f, y });
}

// The labels follow the editor's own height, not its window's (a standalone window adds its
// title bar): 12 high at 720 pixels, 13 from 780 on.
TEST_F (SampleEditorPage, LabelsFollowTheEditorsHeight)
{
    juce::Component window;
    window.addAndMakeVisible (*editor);
    const auto labelsAt = [&] (int height)
    {
        editor->setBounds (0, 40, 1080, height);
        window.setSize (1080, height + 40);
        sampleEditor().tools.resized();
        view().resized();
        return std::make_pair (sampleEditor().tools.labelHeight, view().fontHeight);
    };
    EXPECT_EQ (labelsAt (720), std::make_pair (12.0f, 12.0f));
    EXPECT_EQ (labelsAt (780), std::make_pair (13.0f, 13.0f));
    EXPECT_EQ (labelsAt (750), std::make_pair (12.5f, 12.5f));
    window.removeChildComponent (editor.get());
}

TEST_F (SampleEditorPage, ThePlayCursorFollowsTheNoteThroughTheSample)
{
    // The second half of the sample plays: in 0.5, out 1.
    set (107, 0.0);
    set (108, 0.5);
    set (109, 1.0);
    screenshot (sampleEditor(), "sample_editor_cursor");
    engine().scopeSettings.cursor = true;

    int64_t now = 100000;
    editor->clock = [&now] { return now; };
    engine().appFolders.prefs.fps = 1;
    std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> repaints;
    editor->requestRepaint = [&] (juce::Component& c, juce::Rectangle<int> r) { repaints.push_back ({ &c, r }); };
    const auto frame = [&]
    {
        repaints.clear();
        now += 16;
        editor->onVBlank();
    };
    // Only the cursor's own strips of the view repaint, and each is a few pixels wide.
    const auto onlyStrips = [&]
    {
        for (const auto& [component, area] : repaints)
        {
            EXPECT_TRUE (component != &page() && component != &sampleEditor()) << "the page repaints whole";
            if (component == &view())
            {
                EXPECT_LE (area.getWidth(), 4) << area.toString();
            }
        }
    };
    const auto viewRepaints = [&]
    {
        return std::count_if (repaints.begin(), repaints.end(), [&] (const auto& r) { return r.first == &view(); });
    };
    // The range change's level strip waits while the sample editor covers the page: no frame
    // hands it to the table worker, and none repaints the page when it is made.
    frame();
    frame();
    onlyStrips();
    EXPECT_EQ (viewRepaints(), 0) << "nothing moved";

    // A4 plays the sample as recorded: 512 samples at 48 kHz read 470.4 of its 44.1 kHz frames.
    const float width = (float) view().getWidth();
    const float perBlock = width * 0.5f * (float) (block * 44100.0 / rate / 2205.0);
    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 127), 0);
    std::vector<float> xs;
    for (int b = 0; b < 4; ++b)
    {
        render (block, b == 0 ? on : juce::MidiBuffer());
        frame();
        onlyStrips();
        EXPECT_EQ (viewRepaints(), 2) << "the strip it left and the one it entered";
        xs.push_back (view().playPositionX);
    }
    EXPECT_NEAR (xs[0], width * 0.5f + perBlock, 3.0f);
    for (size_t i = 1; i < xs.size(); ++i)
        EXPECT_NEAR (xs[i] - xs[i - 1], perBlock, 3.0f) << i;

    // Drawn where it stands, in its own colour.
    const auto cursor = TSKIN::instance().palette.PE.SAMPLE_EDITOR.Play_Pos;
    const auto shot = screenshot (view(), "sample_editor_cursor");
    const auto pixel = shot.getPixelAt ((int) xs.back(), view().getHeight() * 3 / 5);     // below the read-out
    EXPECT_LE (std::abs (pixel.getRed() - cursor.getRed()) + std::abs (pixel.getGreen() - cursor.getGreen())
                   + std::abs (pixel.getBlue() - cursor.getBlue()), 40) << pixel.toString() << " " << cursor.toString();

    // The scope's cursor switch off: the last strip is cleared once, then nothing.
    engine().scopeSettings.cursor = false;
    frame();
    EXPECT_FALSE (view().showPlayCursor);
    EXPECT_EQ (viewRepaints(), 1);
    render (block);
    frame();
    EXPECT_EQ (viewRepaints(), 0);
}

// The page under the sample editor shows only its header: a range change's level strip is not
// made, nor the page repainted, until the editor closes; then the strip is made and shown.
TEST_F (SampleEditorPage, ThePageWaitsUnderTheSampleEditor)
{
    auto& generator = engine().sounds[s].generators[0];
    int64_t now = 100000;
    editor->clock = [&now] { return now; };
    engine().appFolders.prefs.fps = 1;
    bool pageRepainted = false;
    editor->requestRepaint = [&] (juce::Component& c, juce::Rectangle<int>) { pageRepainted |= &c == &page(); };
    const auto frame = [&]
    {
        pageRepainted = false;
        now += 16;
        editor->onVBlank();
    };

    set (108, 0.25);
    ASSERT_TRUE (generator.levelsRequested.load());
    frame();     // the changed sound repaints the page once
    for (int i = 0; i < 3; ++i)
    {
        frame();
        engine().runPendingTableBuilds();
        EXPECT_FALSE (pageRepainted) << i;
    }
    EXPECT_TRUE (generator.levelsRequested.load());
    EXPECT_FALSE (generator.levelsPending.load() || generator.levelsReady.load());

    pressTool ("X");
    ASSERT_FALSE (sampleEditor().isVisible());
    frame();
    EXPECT_FALSE (generator.levelsRequested.load());
    ASSERT_TRUE (pumpUntil ([&] { return generator.levelsReady.load(); }));
    frame();
    EXPECT_TRUE (pageRepainted);
    EXPECT_FALSE (generator.levelsReady.load());
    EXPECT_EQ (generator.levelsSampleCount.load(), 4410);
}

// At the default editor size the zoom bar's body is drawn on whole pixel rows: down its middle
// every pixel is one of the bar's own colours, none a blend of two.
TEST_F (SampleEditorPage, TheZoomBarIsDrawnInWholePixels)
{
    auto& z = TSKIN::instance().palette.ZOOM;
    ScopedColours colours;
    const juce::uint32 own[] = { 0xff101010, 0xff303030, 0xff505050, 0xff909090, 0xffd0d0d0 };
    colours.set (z.Container_Bg, own[0]);
    colours.set (z.Container_Shadow, own[1]);
    colours.set (z.Container_Border, own[2]);
    colours.set (z.BTM_Off, own[3]);
    colours.set (z.BTM_Border_Off, own[4]);

    auto& bar = sampleEditor().zoom;
    const int height = bar.getHeight();
    ASSERT_EQ ((height - (int) (0.9f * (float) height)) % 2, 1) << "a size whose body a float half would blur";
    bar.setVisibleRange (0.2, 0.6);
    const auto shot = screenshot (bar, "sample_zoom_bar");
    const int x = (int) bar.body.getCentreX();
    for (int y = 0; y < height; ++y)
    {
        const auto pixel = shot.getPixelAt (x, y).getARGB();
        EXPECT_TRUE (std::find (std::begin (own), std::end (own), pixel) != std::end (own))
            << "row " << y << ": " << juce::String::toHexString ((int) pixel);
    }
}
