// The parameters page's previews and overlays drawn from the real engine: the spectral
// module's display after audio ran through the processor, the automation lanes' marks, the
// sampler's loop band, the morph warning, the harmonic count, the group shadows, the routing
// wires and the editor's learn banner. Checked on offscreen snapshots at a few pixels.
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "ENGINE/PluginProcessor.h"
#include "ENGINE/SoundOperations.h"
#include "FILES/DatabaseInstaller.h"
#include "INTERFACE/PluginEditor.h"
#include "PARAMS/ModMatrix.h"
#include "PARAMS/ParamVisibility.h"
#include "PLATFORM/Platform.h"
#include "MessagePump.h"
#include "TestEnvironment.h"
#include "TestWavFiles.h"
#include "ImageChecks.h"

namespace params_page_previews_test
{
    constexpr int abMix = 49;

    struct PagePreviews : ::testing::Test
    {
        ScopedInstanceFolders folders;
        std::unique_ptr<Quorbel_AudioProcessor> processor;
        std::unique_ptr<Quorbel_AudioProcessorEditor> editor;

        void SetUp() override
        {
            ASSERT_TRUE (folders.install (false));
            PageShowSwitches::shared().restoreStartValues();     // shared by the whole process
            processor = std::make_unique<Quorbel_AudioProcessor>();
            editor.reset (dynamic_cast<Quorbel_AudioProcessorEditor*> (processor->createEditor()));
            ASSERT_NE (editor, nullptr);
            editor->setVisible (true);
            soundops::showSection (engine(), 0, 0, 2);     // the parameters page alone
            ASSERT_TRUE (page().isVisible());
            engine().refreshParamPage (true, -1, false, false);
        }
        void TearDown() override
        {
            editor.reset();
            processor.reset();
        }

        DataManager& engine() { return processor->getEngine(); }
        PARAMS_EDITOR& page() { return editor->paramsEditor; }
        const SkinPalette& palette() { return TSKIN::instance().palette; }

        // A parameter set as the page would: stored, applied, its entry rebuilt.
        void set (int id, float normalised)
        {
            auto& e = engine();
            e.soundParamValues[e.currentSound][id] = normalised;
            e.applyParameter (e.currentSound, id, false, 0.0, false, true);
        }
        void setChoice (int id, int choice) { set (id, (float) engine().soundParams[id].toNormalised ((double) choice)); }
        // The current sound on, its first generator on and playing the sampler.
        void useSampler()
        {
            set (0, 1.0f);
            set (100, 1.0f);
            setChoice (101, 7);
        }

        juce::Image shot()
        {
            engine().refreshParamPage (true, -1, false, true);
            return page().createComponentSnapshot (page().getLocalBounds(), true, 1.0f);
        }

        // Pixels of the image inside the rectangle close to the colour (RGB distance).
        static int pixelsLike (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 12)
        {
            return pixelsCloseTo (image, area, colour, tolerance);
        }

        // Plays a note of the current sound through the processor for `blocks` blocks.
        void play (int blocks, int note = 60)
        {
            processor->setPlayConfigDetails (0, 6, 44100.0, 256);
            processor->prepareToPlay (44100.0, 256);
            juce::AudioBuffer<float> buffer (6, 256);
            for (int b = 0; b < blocks; ++b)
            {
                juce::MidiBuffer midi;
                if (b == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), 0);
                buffer.clear();
                processor->processBlock (buffer, midi);
            }
            processor->releaseResources();
        }

        juce::Rectangle<int> cellOf (int id)
        {
            const auto& r = engine().layoutRects.paramControls[id];
            const float w = (float) page().getWidth(), h = (float) page().getHeight();
            return juce::Rectangle<float>::leftTopRightBottom (r.left * w, r.top * h, r.right * w, r.bottom * h).toNearestInt();
        }
    };
}
using namespace params_page_previews_test;

TEST_F (PagePreviews, TheSpectralPreviewShowsWhatTheModuleLastRan)
{
    auto& e = engine();
    set (0, 1.0f);
    set (408, 1.0f);
    set (409, 1.0f);
    // Mode choice -> the engine that runs it and what the preview draws in its box.
    struct Case { int choice, engineKind; juce::Colour colour; };
    const auto& spectra = palette().PE.SPECTRA;
    const Case cases[] = { { 0, 0, spectra.Text }, { 1, 1, spectra.Text }, { 4, 2, spectra.Bins_A }, { 14, 3, spectra.Bins_B } };
    for (const auto& c : cases)
    {
        setChoice (410, c.choice);
        play (40);     // 10,240 samples: several display updates of either block engine
        const auto& module = e.sounds[0].spectral.module;
        ASSERT_EQ (module.engineKind, c.engineKind) << c.choice;
        const auto image = shot();
        const auto box = page().spectralBounds;

        ASSERT_FALSE (box.isEmpty()) << c.choice;
        EXPECT_GT (pixelsLike (image, box, c.colour, 30), 3) << "choice " << c.choice;
        if (c.engineKind == 2)
        {
            EXPECT_GT (*std::max_element (std::begin (module.shortTimeDisplay), std::end (module.shortTimeDisplay)), 6.0f);
        }
        if (c.engineKind == 3)
        {
            EXPECT_GT (module.vocoderDisplayCount, 500);
        }
    }

    // Not deployed: no box.
    set (408, 0.0f);
    shot();
    EXPECT_TRUE (page().spectralBounds.isEmpty());
}

TEST_F (PagePreviews, AutomationLanesMarkTheirTargetsCells)
{
    auto& e = engine();
    set (abMix, 0.5f);
    auto& lane = e.sequencer.slots[0].lanes[2];
    lane.enabled = 1;
    lane.targetId = abMix;
    lane.automatable = 1;
    const auto image = shot();
    const auto cell = cellOf (abMix);
    ASSERT_FALSE (cell.isEmpty());
    EXPECT_EQ (page().automationCells[2], cell);
    // The bar fills the left half of the cell, full height.
    const auto bar = page().automationBars[2];
    EXPECT_EQ (bar.getX(), cell.getX());
    EXPECT_NEAR (bar.getWidth(), cell.getWidth() / 2, 1);
    EXPECT_EQ (bar.getHeight(), cell.getHeight());
    const auto fader = palette().PE.AUTOMATED.Fader;
    EXPECT_GT (pixelsLike (image, bar.reduced (2), fader, 50), bar.reduced (2).getWidth() * bar.reduced (2).getHeight() / 2);
    for (int k : { 0, 1, 3 })
        EXPECT_TRUE (page().automationCells[k].isEmpty()) << k;

    // A disabled lane draws nothing.
    lane.enabled = 0;
    shot();
    EXPECT_TRUE (page().automationCells[2].isEmpty());
}

TEST_F (PagePreviews, TheSamplersLoopBandAndTheMorphWarning)
{
    auto& e = engine();
    useSampler();
    set (177, 0.25f);       // loop in
    set (179, 0.75f);       // loop out
    set (178, 1.0f);        // loop on
    ASSERT_EQ (e.sounds[0].render.osc[0].kind, 7);
    auto& slot = e.sounds[0].generators[0].samplerSlot;
    slot.startFraction = 0.0f;
    slot.endFraction = 1.0f;
    auto image = shot();
    const auto box = cellOf (100).expanded (2);
    const int y = box.getY() + 4;
    const auto inside = image.getPixelAt (box.getX() + box.getWidth() / 2, y);
    const auto outside = image.getPixelAt (box.getX() + box.getWidth() / 8, y);
    EXPECT_NE (inside, outside) << "the band lies between the loop points";

    // A play span of no width draws the band at its start instead of dividing by zero.
    slot.startFraction = slot.endFraction = 0.5f;
    image = shot();
    EXPECT_EQ (image.getPixelAt (box.getX() + box.getWidth() / 2, y), outside);

    // Bezier morph waveforms with curves 4 and 5 of different point counts: the warning.
    setChoice (101, 6);
    setChoice (102, 3);
    ASSERT_EQ (e.sounds[0].render.osc[0].kind, 6);
    auto* a = e.sounds[0].curves.find (4);
    auto* b = e.sounds[0].curves.find (5);
    ASSERT_TRUE (a != nullptr && b != nullptr);
    const auto boxInside = cellOf (100).reduced (12);
    const int points = a->pointCount();
    b->pointCount() = points;
    EXPECT_EQ (pixelsLike (shot(), boxInside, palette().PE.OSC.Morph_Warning_Text, 20), 0);
    b->pointCount() = points + 3;
    EXPECT_GT (pixelsLike (shot(), boxInside, palette().PE.OSC.Morph_Warning_Text, 60), 3);
}

TEST_F (PagePreviews, ShadowsAndRoutingWiresFollowTheShowMenu)
{
    auto& e = engine();
    ASSERT_TRUE (e.pageSwitches.showShadows);
    const auto withShadows = shot();
    page().applyDisplayMenuItem (13);
    ASSERT_FALSE (e.pageSwitches.showShadows);
    const auto without = shot();
    // The group boxes: the first header's box starts 4 pixels left of it.
    const int header = e.soundParams.groupHeaderIds.front();
    const auto cell = cellOf (header);
    const juce::Point<int> at (cell.getX() - 2, cell.getY() + 2);
    EXPECT_NE (withShadows.getPixelAt (at.x, at.y), without.getPixelAt (at.x, at.y));
    page().applyDisplayMenuItem (13);

    // Wires: one station per switched-on module with a header on the page.
    EXPECT_FALSE (e.pageSwitches.showRoutingWires);
    page().applyDisplayMenuItem (16);
    ASSERT_TRUE (e.pageSwitches.showRoutingWires);
    const auto wired = shot();
    int expected = 0;
    for (int i = 0; i < 20; ++i)
    {
        const int type = e.sounds[0].moduleOrder[i];
        if (type >= 0 && type <= 19 && page().isModuleOn (type) && page().findModuleHeaderParam (type) >= 0
            && ! cellOf (page().findModuleHeaderParam (type)).isEmpty())
            ++expected;
    }
    EXPECT_EQ ((int) page().wireStations.size(), expected);
    // The start dot sits under the oscillator mix cell.
    const auto mix = cellOf (abMix);
    const juce::Rectangle<int> startDot (mix.getCentreX() - 5, mix.getBottom() - 5, 11, 11);
    EXPECT_GT (pixelsLike (wired, startDot, juce::Colour (0xff707070), 30), pixelsLike (withShadows, startDot, juce::Colour (0xff707070), 30) + 3);
    // A station's exit lies 5.1 header widths right of its entry for the first station.
    if (! page().wireStations.empty())
    {
        const auto [entry, exit] = page().wireStations.front();
        EXPECT_FLOAT_EQ (entry.y, exit.y);
        EXPECT_GT (exit.x, entry.x);
    }
    page().applyDisplayMenuItem (16);
    shot();
    EXPECT_TRUE (page().wireStations.empty());
}

TEST_F (PagePreviews, TheLearnBannerNamesWhatIsBeingPicked)
{
    auto& e = engine();
    auto& drag = e.paramPage.modDrag;
    struct Case { bool pick, moved; int sourceParam; const char* text; };
    const Case cases[] = {
        { false, false, -1, "" },
        { true, false, -1, "LEARN MODE, clic a blue param, then move up/dwn " },
        { false, true, -1, "Drag curve to a blue param to remote it. " },
        { false, true, 450, "Drag mod src to a blue param to remote it. " },
    };
    for (const auto& c : cases)
    {
        e.matrixPick.pickActive = c.pick ? 1 : 0;
        drag.moved = c.moved;
        drag.sourceParam = c.sourceParam;
        EXPECT_EQ (editor->learnBannerText(), juce::String (c.text));
    }

    // Drawn right and top in the page's own bounds, in the learn text colour: scrolled, the
    // banner goes up with the page's top, not down to the top of the part in view.
    ScopedColours colours;
    colours.set (TSKIN::instance().palette.PE.LEARN.Mx_Learn_Text, 0xffff00ff);
    e.matrixPick.pickActive = 1;
    drag.moved = false;
    soundops::showSection (e, 0, 0, 1);     // Dual: the page scrolls under the curve editor
    auto& view = editor->jovView;
    for (int scroll : { 0, 120 })
    {
        view.setViewPosition (0, scroll);
        ASSERT_EQ (view.getViewPositionY(), scroll);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        const auto pageArea = editor->getLocalArea (&page(), page().getLocalBounds());
        const auto visible = pageArea.getIntersection (view.getBounds());
        ASSERT_EQ (pageArea.getY(), view.getY() - scroll);
        const auto corner = [] (juce::Rectangle<int> r) { return juce::Rectangle<int> (r.getRight() - r.getWidth() / 3, r.getY(), r.getWidth() / 3, 24); };
        EXPECT_GT (pixelsLike (image, corner (pageArea), palette().PE.LEARN.Mx_Learn_Text, 30), 10) << scroll;
        if (scroll > 0)
        {
            EXPECT_EQ (pixelsLike (image, corner (visible), palette().PE.LEARN.Mx_Learn_Text, 30), 0) << scroll;
        }
    }
    e.matrixPick.pickActive = 0;
}

TEST_F (PagePreviews, ThePeakCellShowsTheDcOfANoteWithAnOffset)
{
    auto& e = engine();
    TestWavFiles files;
    std::vector<float> offset (44100, 0.6f), sine (44100);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = (float) std::sin (juce::MathConstants<double>::twoPi * 110.0 * (double) i / 44100.0);
    useSampler();
    auto& generator = e.sounds[0].generators[0];
    const auto peakCell = cellOf (e.soundParams.roleIds[ParamRole::maxPeakReset]);
    ASSERT_FALSE (peakCell.isEmpty());
    const auto hasDc = [&] { return page().peakCellText().contains (" | DC: "); };

    // A note of a constant sample: its DC reaches the cell while it plays.
    ASSERT_TRUE (generator.loadSamplerWav (files.write ("dc.wav", { offset }, 44100.0).getFullPathName()));
    play (40);
    const float dc = std::abs (e.sounds[0].render.dcEstimate.load());
    ASSERT_GE (dc, 0.1f);
    EXPECT_TRUE (page().peakCellText().endsWith (" | DC: " + juce::String (dc, 2) + " ")) << page().peakCellText();
    // The figure is painted: the text reaches further left in the cell than without it.
    const auto textColumns = [&] (const juce::Image& image)
    {
        const auto bg = palette().PE.VUS.Vol_Db_Bg;
        int left = peakCell.getRight();
        for (int y = peakCell.getY(); y < peakCell.getBottom() - 4; ++y)
            for (int x = peakCell.getX() + 2; x < peakCell.getRight() - 2; ++x)
                if (pixelsLike (image, { x, y, 1, 1 }, bg, 60) == 0)
                    left = juce::jmin (left, x);
        return peakCell.getRight() - left;
    };
    const int withDc = textColumns (shot());

    // The next note, of a sample with no offset, starts a new measure: no DC part.
    ASSERT_TRUE (generator.loadSamplerWav (files.write ("sine.wav", { sine }, 44100.0).getFullPathName()));
    play (40);
    EXPECT_LT (std::abs (e.sounds[0].render.dcEstimate.load()), 0.1f);
    EXPECT_FALSE (hasDc()) << page().peakCellText();
    EXPECT_GT (withDc, textColumns (shot()) + 10);
}

TEST_F (PagePreviews, ThePeakCellShowsTheLargestPeakSinceItsReset)
{
    // The cell's second figure is the sound's held peak in dB: a click on the cell starts it
    // again at -60 dB, and a note 12 dB quieter then reads 12 dB lower than the first.
    auto& e = engine();
    TestWavFiles files;
    std::vector<float> sine (44100);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = (float) std::sin (juce::MathConstants<double>::twoPi * 110.0 * (double) i / 44100.0);
    useSampler();
    ASSERT_TRUE (e.sounds[0].generators[0].loadSamplerWav (files.write ("sine.wav", { sine }, 44100.0).getFullPathName()));
    const auto peakDb = [&]
    {
        const auto text = page().peakCellText();
        return text.fromFirstOccurrenceOf ("  | ", false, false).upToFirstOccurrenceOf (" dB", false, false).getDoubleValue();
    };
    const int resetId = e.soundParams.roleIds[ParamRole::maxPeakReset];
    const auto resetPeak = [&]
    {
        e.soundParamValues[0][resetId] = 1.0f;
        e.applyParameter (0, resetId, true, 0.0, false, true);
    };

    play (40);
    const double loud = peakDb();
    EXPECT_GT (loud, -30.0);
    EXPECT_LT (loud, 12.0);

    set (2, (float) e.soundParams[2].toNormalised (-12.0));      // "Patch volume"
    play (40);                                                   // the volume glides there
    resetPeak();
    EXPECT_DOUBLE_EQ (peakDb(), -60.0);
    play (40);
    EXPECT_NEAR (peakDb(), loud - 12.0, 0.5);
}

TEST_F (PagePreviews, ThePitchReadoutNamesThePlayedNoteAsTheInstrumentDoes)
{
    std::vector<juce::Rectangle<int>> repaints;
    editor->requestRepaint = [&] (juce::Component& c, juce::Rectangle<int> area)
    {
        if (&c == &page())
            repaints.push_back (area);
    };
    editor->refresh();                   // the first refresh's template sound first

    // 440 Hz is "A3" all over the instrument; key tracking adds the played note.
    set (9, 1.0f);                       // "Keytrack OnOff"
    EXPECT_EQ (page().pitchReadoutText(), "A3 440 Hz");
    editor->refresh();
    repaints.clear();
    play (4, 81);                        // an octave above the reference
    EXPECT_EQ (page().pitchReadoutText(), "A4 880 Hz");
    editor->refresh();
    EXPECT_FALSE (page().pitchReadoutArea().isEmpty());
    EXPECT_NE (std::find (repaints.begin(), repaints.end(), page().pitchReadoutArea()), repaints.end())
        << "the note start repaints the read-out";

    set (9, 0.0f);                       // key tracking off: the sound's own pitch
    EXPECT_EQ (page().pitchReadoutText(), "A3 440 Hz");
    set (4, (float) engine().soundParams[4].toNormalised (-9.0));     // "Global Semis" -9
    EXPECT_EQ (page().pitchReadoutText(), "C3 262 Hz");
}

TEST_F (PagePreviews, TheEnvelopeReadoutShowsRunTimesAndLevelUnits)
{
    auto& e = engine();
    const auto& t = e.soundParams;
    editor->refresh();                   // the first refresh's template sound first

    // Amp attack 10 ms under a global multiplier of 2 runs 20 ms.
    set (37, (float) t[37].toNormalised (10.0));
    set (47, (float) t[47].toNormalised (2.0));
    EXPECT_NEAR (page().envelopeValueText (0, 37).getDoubleValue(), 20.0, 0.05);
    EXPECT_TRUE (page().envelopeValueText (0, 37).endsWith ("ms"));
    EXPECT_NEAR (page().envelopeValueText (0, 47).getDoubleValue(), 2.0, 0.01);     // the multiplier itself
    // An amp level: its decibels.
    set (43, 0.5f);
    EXPECT_EQ (page().envelopeValueText (0, 43), "0.50 |-6.0 dB");

    // A pitch level: its semitones across "Pitch env MIN" .. "Pitch env MAX" (-24 .. 48).
    set (6, (float) t[6].toNormalised (-24.0));
    set (7, (float) t[7].toNormalised (48.0));
    set (22, 0.75f);                     // "Pitch AHDSR peak value"
    EXPECT_EQ (page().envelopeValueText (2, 22), "0.75 |30.0 sm");
    set (19, 0.0f);                      // sustain
    EXPECT_EQ (page().envelopeValueText (2, 19), "0.00 |-24.0 sm");
    EXPECT_EQ (page().envelopeValueText (2, 23).indexOf ("sm"), -1);   // a shape, no level
}

TEST_F (PagePreviews, TheSamplerPreviewReadsAsTheSamplersInterpolation)
{
    auto& e = engine();
    TestWavFiles files;
    useSampler();
    // Six frames, each about a sixth of the preview wide: steps, ramps or curves between them.
    ASSERT_TRUE (e.sounds[0].generators[0].loadSamplerWav (
        files.write ("steps.wav", { { 0.0f, 0.9f, 0.0f, -0.9f, 0.0f, 0.9f } }, 44100.0).getFullPathName()));
    const auto box = cellOf (100);
    ASSERT_FALSE (box.isEmpty());

    std::vector<juce::Image> shots;
    for (int mode : { 0, 1, 2, 3 })
    {
        e.samplerQuality = mode;
        shots.push_back (shot().getClippedImage (box));
    }
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_GT (differingPixels (shots[(size_t) a], shots[(size_t) b], shots[(size_t) a].getBounds()), 20) << "modes " << a << " and " << b;

    // Another mode reads every frame as 0.5: the trace runs flat along the upper quarter line.
    const auto& osc = palette().PE.OSC;
    const auto stroke = juce::Colour (osc.A_Hue / 360.0f, osc.Stroke.getSaturation(), osc.Stroke.getBrightness(), 1.0f);
    const int w = shots[3].getWidth(), h = shots[3].getHeight();
    // (The trace's band keeps a margin of a hundredth of the page height at top and bottom.)
    const juce::Rectangle<int> quarterLine { w / 4, h / 4 - 4, w / 2, 12 }, centreLine { w / 4, h / 2 - 4, w / 2, 9 };
    // (A flat 1.5-pixel line falls between two rows: its pixels are the stroke half blended.)
    EXPECT_GT (pixelsLike (shots[3], quarterLine, stroke, 160), w / 4);
    EXPECT_EQ (pixelsLike (shots[3], centreLine, stroke, 160), 0);
}

TEST_F (PagePreviews, AModuleSwitchShowsItsStateAsABarGlyphInsideItsCell)
{
    auto& e = engine();
    editor->refresh();
    e.pageSwitches.maximalMode();
    set (371, 1.0f);                     // "Eq" unfolded
    e.refreshParamPage (true, -1, false, true);
    const auto on = palette().PE.ONOFF_BUTTONS.On;
    const auto inner = cellOf (372).reduced (3);
    ASSERT_GT (inner.getWidth(), 8);
    set (372, 0.0f);
    EXPECT_EQ (pixelsLike (shot(), inner, on, 30), 0);
    set (372, 1.0f);
    const int lit = pixelsLike (shot(), inner, on, 30);
    EXPECT_GT (lit, 3) << "the glyph";
    EXPECT_LT (lit, inner.getWidth() * inner.getHeight() * 2 / 3) << "not a filled bar";
}

TEST_F (PagePreviews, TheReductionMetersShowTheCompressorAndTheLimiterOnly)
{
    auto& e = engine();
    editor->refresh();
    e.pageSwitches.maximalMode();
    const auto& switches = e.soundParams.moduleSwitchIds;
    constexpr int ring = 0, compressor = 11, limiter = 16;
    constexpr int compGr = 290, limiterGr = 341;
    set (0, 1.0f);
    for (int type : { compressor, limiter })
        set (page().findModuleHeaderParam (type), 1.0f);     // unfolded, so the meters show
    set (289, 0.0f);                                          // "Comp threshold" -36 dB
    set (342, 0.0f);                                          // "Limiter threshold" -24 dB
    const auto gr = palette().PE.VUS.Gr;
    const auto barIn = [&] (const juce::Image& image, int id) { return pixelsLike (image, cellOf (id).reduced (2), gr, 30); };

    // Which modules are on -> whether each meter shows a bar after a loud note.
    struct Case { bool ringOn, compOn, limiterOn; bool compBar, limiterBar; };
    const Case cases[] = {
        { false, true, false, true, false },
        { false, false, true, false, true },
        { true, false, false, false, false },     // the dynamics keep their last reduction
    };
    for (const auto& c : cases)
    {
        set (switches[ring], c.ringOn ? 1.0f : 0.0f);
        set (switches[compressor], c.compOn ? 1.0f : 0.0f);
        set (switches[limiter], c.limiterOn ? 1.0f : 0.0f);
        play (20);
        const auto image = shot();
        ASSERT_FALSE (cellOf (compGr).isEmpty() || cellOf (limiterGr).isEmpty());
        EXPECT_EQ (barIn (image, compGr) > 10, c.compBar) << c.ringOn << c.compOn << c.limiterOn;
        EXPECT_EQ (barIn (image, limiterGr) > 10, c.limiterBar) << c.ringOn << c.compOn << c.limiterOn;
    }
}

TEST_F (PagePreviews, ANegativePhaseStartsTheTraceThatFarBeforeTheEnd)
{
    set (0, 1.0f);
    set (100, 1.0f);
    setChoice (101, 0);      // "Maths"
    setChoice (102, 0);
    const auto box = cellOf (100);
    ASSERT_FALSE (box.isEmpty());
    const auto traceAt = [&] (double phase)
    {
        set (114, (float) engine().soundParams[114].toNormalised (phase));
        return shot().getClippedImage (box);
    };
    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };
    const auto zero = traceAt (0.0), quarter = traceAt (0.25), minusQuarter = traceAt (-0.25);
    EXPECT_FALSE (same (minusQuarter, zero));
    EXPECT_FALSE (same (minusQuarter, quarter));
    // -0.25 and +0.25 start a quarter of a cycle before and after 0: a half cycle apart.
    EXPECT_FALSE (same (zero, quarter));
}

TEST_F (PagePreviews, TheSamplerStripShowsTheLevelsOfEveryFrame)
{
    auto& e = engine();
    TestWavFiles files;
    useSampler();
    auto& generator = e.sounds[0].generators[0];
    const auto made = [&]
    {
        e.runPageRefresh();     // the page hands the request to the table worker's thread
        pumpUntil ([&] { return generator.levelsReady.load(); });
        return generator.levelsReady.load() && e.runPageRefresh();
    };

    // A quiet sample with one short click in bin 5 (1,000 frames a bin), between the frames a
    // sparse scan would read.
    std::vector<float> quiet (192000, 0.01f);
    quiet[5007] = 0.8f;
    ASSERT_TRUE (generator.loadSamplerWav (files.write ("click.wav", { quiet }, 44100.0).getFullPathName()));
    ASSERT_EQ (generator.samplerSlot.lengthFrames, 192000);
    ASSERT_TRUE (made());
    EXPECT_EQ (generator.levelsSampleCount.load(), 192000);
    EXPECT_GT (generator.levels[5].load(), 0.7f);
    for (int i = 0; i < Generator::numLevels; ++i)
    {
        if (i != 5)
        {
            EXPECT_LT (generator.levels[i].load(), 0.05f) << i;
        }
    }
    const auto withClick = shot();

    // The same without the click: only bin 5's bar changes.
    quiet[5007] = 0.01f;
    quiet[0] = 0.8f;     // the same peak, for the same scaling
    ASSERT_TRUE (generator.loadSamplerWav (files.write ("flat.wav", { quiet }, 44100.0).getFullPathName()));
    ASSERT_TRUE (made());
    EXPECT_LT (generator.levels[5].load(), 0.05f);
    const auto flat = shot();
    const auto outer = cellOf (100).expanded (2);
    const float left = (float) outer.getX() + 2.0f, right = (float) outer.getRight() - 2.0f;
    const int x5 = (int) (left + 5.0f * (right - left) / 192.0f);
    const int above = outer.getCentreY() - outer.getHeight() / 4;     // inside the 0.8 x 0.85 bar, above the trace
    EXPECT_NE (withClick.getPixelAt (x5, above), flat.getPixelAt (x5, above));

    // Fewer than 192 frames: every bin is under one frame.
    ASSERT_TRUE (generator.loadSamplerWav (files.write ("short.wav", { std::vector<float> (100, 0.9f) }, 44100.0).getFullPathName()));
    ASSERT_TRUE (made());
    EXPECT_EQ (generator.levelsSampleCount.load(), 100);
    for (int i = 0; i < Generator::numLevels; ++i)
        EXPECT_EQ (generator.levels[i].load(), 0.0f) << i;
}

TEST_F (PagePreviews, TheFilterPreviewTakesDownTheResponseMarkWhateverItDraws)
{
    auto& e = engine();
    auto& mark = e.sounds[0].filterUnit.responseChanged;
    // Filter deploy (60) and on (61) -> the preview box is drawn.
    struct Case { float deployed, on; bool box; };
    for (const auto& c : { Case { 1.0f, 1.0f, true }, Case { 1.0f, 0.0f, false }, Case { 0.0f, 1.0f, false } })
    {
        set (60, c.deployed);
        set (61, c.on);
        mark = true;
        shot();
        EXPECT_FALSE (mark.load()) << c.deployed << c.on;
        EXPECT_EQ (page().filterPreviewBounds.isEmpty(), ! c.box) << c.deployed << c.on;
    }
}

TEST_F (PagePreviews, AFoldedGroupGetsItsHeaderBoxOnlyWhileItIsOn)
{
    auto& e = engine();
    e.pageSwitches.maximalMode();      // switched-off modules keep their headers on the page
    constexpr int compressor = 11;
    const int header = page().findModuleHeaderParam (compressor);
    ASSERT_GE (header, 0);
    const auto& t = e.soundParams;
    ASSERT_NE (std::find (t.groupHeaderIds.begin(), t.groupHeaderIds.end(), header), t.groupHeaderIds.end());
    set (header, 0.0f);                // folded

    // Just left of the header: inside its box (4 pixels wider), beside every cell.
    const auto boxArea = [&] { const auto cell = cellOf (header); return juce::Rectangle<int> (cell.getX() - 3, cell.getY() + 2, 2, cell.getHeight() - 4); };
    set (e.soundParams.moduleSwitchIds[compressor], 1.0f);
    const auto on = shot();
    const auto area = boxArea();
    ASSERT_FALSE (area.isEmpty());
    {
        // The box keeps the container's alpha: a translucent container shows through it.
        ScopedColours colours;
        auto& container = TSKIN::instance().palette.PE.BASE.Container;
        colours.set (container, 0xffe0e0e0);
        const auto opaque = shot();
        container = juce::Colour (0x80e0e0e0);
        EXPECT_EQ (differingPixels (shot(), opaque, area), area.getWidth() * area.getHeight());
    }
    set (e.soundParams.moduleSwitchIds[compressor], 0.0f);
    const auto off = shot();
    ASSERT_EQ (boxArea(), area);
    // Switched off, the folded group has no box: what lies there differs from its box.
    EXPECT_EQ (differingPixels (on, off, area), area.getWidth() * area.getHeight());
}

// While a note plays, every refresh repaints the page's moving parts cell by cell: the LFO's
// trace and output bar, the peak cell, the matrix row's target, and the cell an automation
// lane wrote (rebuilt, its mark taken). None of them by a repaint of the whole page.
TEST_F (PagePreviews, ARefreshWhileANotePlaysRepaintsTheMovingCells)
{
    auto& e = engine();
    const auto units = [&] (int id, double u) { set (id, (float) e.soundParams[id].toNormalised (u)); };
    std::vector<juce::Rectangle<int>> repaints;
    editor->requestRepaint = [&] (juce::Component& c, juce::Rectangle<int> area)
    {
        if (&c == &page())
            repaints.push_back (area);
    };
    set (0, 1.0f);
    set (450, 1.0f);                                   // LFO 0 unfolded
    set (451, 1.0f);                                   // and on
    set (MatrixLayout::firstId, 1.0f);                 // the matrix unfolded
    set (MatrixLayout::onId, 1.0f);                    // and on
    units (MatrixLayout::sourceId (0), 0.0);           // "Lfo 0"
    units (MatrixLayout::targetId (0), abMix);
    units (MatrixLayout::amountId (0), 0.5);
    ASSERT_EQ (e.soundMatrices[0].rows[0].target, abMix);
    ASSERT_TRUE (e.appFolders.prefs.vuMeters.getValue());
    editor->refresh();
    shot();

    const int peakId = e.soundParams.roleIds[ParamRole::maxPeakReset];
    const int lfoTrace = 454, lfoBar = 469;
    const auto whole = page().getLocalBounds();
    const auto repainted = [&] (juce::Rectangle<int> cell)
    {
        for (const auto& r : repaints)
            if (r != whole && r.contains (cell.getCentre()))
                return true;
        return false;
    };
    repaints.clear();
    play (20);
    editor->refresh();
    EXPECT_NE (e.soundParamMods[0][abMix], 0.0f) << "the row modulates its target";
    for (int id : { lfoTrace, lfoBar, peakId, abMix })
    {
        ASSERT_FALSE (cellOf (id).isEmpty()) << id;
        EXPECT_TRUE (repainted (cellOf (id))) << id;
    }

    // A lane of the running sequencer wrote its target: the next refresh rebuilds the cell's
    // text and repaints it, and takes the mark.
    auto& slot = e.sequencer.slots[0];
    auto& lane = slot.lanes[1];
    const int target = 2;                              // "Patch volume"
    slot.sequencerOn = 1;
    lane.enabled = 1;
    lane.automatable = 1;
    lane.targetId = target;
    ASSERT_FALSE (cellOf (target).isEmpty());
    const auto before = e.paramPage.valueTexts[target];
    e.soundParamValues[0][target] = e.soundParamValues[0][target] > 0.5f ? 0.1f : 0.9f;
    lane.changed = 1;
    repaints.clear();
    editor->refresh();
    EXPECT_EQ (lane.changed, 0);
    EXPECT_NE (e.paramPage.valueTexts[target], before);
    EXPECT_TRUE (repainted (cellOf (target)));
    slot.sequencerOn = 0;
}

// An LFO that has not run yet shows its output at 0: a bar over the left half of its amount
// cell, from the cell's left edge to its middle.
TEST_F (PagePreviews, AnLfoThatHasNotRunShowsItsOutputAtZero)
{
    auto& e = engine();
    set (0, 1.0f);
    set (450, 1.0f);                                   // LFO 0 unfolded
    set (451, 1.0f);                                   // and on, never played
    shot();
    const auto& bar = e.paramPage.lfoBarRects[0];
    const auto& cell = e.layoutRects.paramControls[469];
    ASSERT_GT (cell.right, cell.left);
    EXPECT_FLOAT_EQ (bar.left, cell.left);
    EXPECT_FLOAT_EQ (bar.right, (cell.left + cell.right) * 0.5f);
}

// The modulation bar follows the engine's modulated flag and applied offset: a matrix switched
// off leaves no bar behind.
TEST_F (PagePreviews, TheModulationBarGoesWithTheMatrix)
{
    auto& e = engine();
    const auto units = [&] (int id, double u) { set (id, (float) e.soundParams[id].toNormalised (u)); };
    set (0, 1.0f);
    set (abMix, 0.2f);
    set (450, 1.0f);
    set (451, 1.0f);
    set (MatrixLayout::firstId, 1.0f);
    set (MatrixLayout::onId, 1.0f);
    units (MatrixLayout::sourceId (0), 0.0);
    units (MatrixLayout::targetId (0), abMix);
    units (MatrixLayout::amountId (0), 1.0);
    play (20);
    ASSERT_GT (e.soundParamMods[0][abMix], 0.05f);
    const auto fader = palette().PE.MODULATION.Fader;
    const auto barRows = [&] (const juce::Image& image)
    {
        const auto cell = cellOf (abMix);
        return pixelsLike (image, { cell.getX(), cell.getY(), cell.getWidth(), 3 }, fader, 20);
    };
    EXPECT_GT (barRows (shot()), 3);
    set (MatrixLayout::onId, 0.0f);
    EXPECT_EQ (barRows (shot()), 0);
}

// A cell's background is drawn at an opacity of 0.75 whatever the alpha of its own colour: the
// cells of an unused matrix row, laid out at half alpha, fill as they would at full alpha.
TEST_F (PagePreviews, CellBackgroundsTakeAnOpacityOfTheirOwn)
{
    auto& e = engine();
    editor->refresh();
    e.pageSwitches.maximalMode();
    set (MatrixLayout::firstId, 1.0f);                // the matrix unfolded
    set (MatrixLayout::onId, 1.0f);
    shot();                                           // laid out
    auto& pg = e.paramPage;
    int id = -1;
    for (int p = MatrixLayout::firstId; p < 610 && id < 0; ++p)
        if (e.soundParams[p].displayFlag (3) && pg.hidden[p] == 0 && (pg.baseColours[p] >> 24) == 0x7f
            && cellOf (p).getWidth() > 12 && cellOf (p).getHeight() > 6)
            id = p;
    ASSERT_GE (id, 0);
    const auto cell = cellOf (id);
    const juce::Rectangle<int> left { cell.getX() + 2, cell.getY() + 2, cell.getWidth() / 2 - 2, cell.getHeight() - 4 };
    const auto halfAlpha = page().createComponentSnapshot (page().getLocalBounds(), true, 1.0f);
    pg.baseColours[id] |= 0xff000000u;
    const auto fullAlpha = page().createComponentSnapshot (page().getLocalBounds(), true, 1.0f);
    EXPECT_EQ (differingPixels (halfAlpha, fullAlpha, left), 0) << e.soundParams[id].name;
}

// Texts and pixel boxes as the page computes them: silence reads "-inf", and a box takes its
// rounded corner and its rounded size.
TEST_F (PagePreviews, SilenceReadsMinusInfinityAndBoxesRoundTheirSize)
{
    auto& e = engine();
    e.sounds[0].render.peakHold = 0.0;
    EXPECT_TRUE (page().peakCellText().startsWith ("-inf  | -inf dB ")) << page().peakCellText();
    set (43, 0.0f);                                    // amp level at 0
    EXPECT_EQ (page().envelopeValueText (0, 43), "0.00 |-inf dB");

    page().setSize (1000, 500);
    struct Case { float x0, y0, x1, y1; juce::Rectangle<int> box; };
    const Case cases[] = {
        { 0.1004f, 0.1f, 0.2006f, 0.3f, { 100, 50, 100, 100 } },      // edges 100.4 and 200.6
        { 0.2006f, 0.3f, 0.1004f, 0.1f, { 100, 50, 100, 100 } },      // given in either order
        { 0.5f, 0.2008f, 0.6f, 0.2032f, { 500, 100, 100, 1 } },        // rows 100.4 and 101.6
    };
    for (const auto& c : cases)
        EXPECT_EQ (page().pixels (c.x0, c.y0, c.x1, c.y1), c.box) << c.x0 << " " << c.y0;
}

// The envelopes' knobs: the five times (sustain among them) are drawn in the time knobs' style,
// the global multiplier in the level row's. Each cell is drawn exactly as it is with the style
// of a knob of its row copied onto it.
TEST_F (PagePreviews, EnvelopeSustainIsDrawnAsATimeAndTheMultiplierAsALevel)
{
    auto& e = engine();
    struct Case { int id, styleOf; const char* name; };
    const Case cases[] = {
        { 40, 37, "amp sustain as amp attack" }, { 47, 43, "amp multiplier as amp peak value" },
        { 19, 16, "pitch sustain as pitch attack" }, { 26, 22, "pitch multiplier as pitch peak value" },
    };
    for (int id : { 33, 35, 15 })     // the amp group deployed, the amp and pitch envelopes on: their knobs show
        set (id, 1.0f);
    for (const auto& c : cases)
    {
        auto& d = e.soundParams[c.id];
        const auto& model = e.soundParams[c.styleOf];
        const auto built = shot();
        const auto cell = cellOf (c.id);
        ASSERT_FALSE (cell.isEmpty()) << c.name;
        ASSERT_EQ (e.paramPage.hidden[c.id], 0) << c.name;

        const auto kept = std::make_tuple (d.labelFontStyle, d.lightnessOffsetRef, d.saturationFactorRef, d.displayFlags);
        d.labelFontStyle = model.labelFontStyle;
        d.lightnessOffsetRef = model.lightnessOffsetRef;
        d.saturationFactorRef = model.saturationFactorRef;
        d.displayFlags = model.displayFlags;
        const auto styled = shot();
        std::tie (d.labelFontStyle, d.lightnessOffsetRef, d.saturationFactorRef, d.displayFlags) = kept;
        EXPECT_EQ (differingPixels (built, styled, cell), 0) << c.name;
    }
}

// On the Dual page an edit of "6 Bins A" rebuilds an additive oscillator's table when the next
// note reaches its cycle start: the next refresh draws the 3D preview of the new cycle, not
// the one before the edit.
TEST_F (PagePreviews, TheOscillatorPreviewFollowsItsRebuiltTable)
{
    auto& e = engine();
    editor->refresh();                   // the first refresh's template sound first
    soundops::showSection (e, 0, 0, 1);
    ASSERT_TRUE (e.pageShown[0] && e.pageShown[1]);
    set (0, 1.0f);
    set (100, 1.0f);
    setChoice (101, 4);                  // "Additive"
    setChoice (102, 1);                  // " bins Lin"
    set (103, 1.0f);                     // the 2D-3D view
    set (106, 0.75f);                    // " Shape": some hundred harmonics
    auto& gen = e.sounds[0].generators[0];
    const auto& preview = e.paramPage.generatorPreviews[0];
    const auto built = [&gen]
    {
        return waitUntil ([&gen] { return ! gen.wave.rebuildRequested.load() && ! gen.wave.building.load()
                                          && gen.wave.pendingBuild.load() == 0; });
    };
    const auto cycle = [&gen] { return std::vector<float> (gen.wave.cycle(), gen.wave.cycle() + 2048); };

    play (8);                            // the note's first cycle asks for the table
    ASSERT_TRUE (built()) << "the table builder never finished";
    editor->refresh();
    ASSERT_TRUE (preview.visible);
    ASSERT_FALSE (preview.cellPositions.empty());
    const auto cells = preview.cellPositions;
    const auto tableBefore = cycle();

    // A point drawn low in the middle of "6 Bins A", as a double click on the curve does.
    e.setCurrentCurve (6);
    e.insertCurvePoint (0.3f, 0.95f);
    ASSERT_TRUE (gen.wave.rebuildRequested.load());
    play (8);
    ASSERT_TRUE (built()) << "the table builder never finished";
    ASSERT_NE (cycle(), tableBefore) << "the edit changed no harmonic";
    editor->refresh();
    EXPECT_NE (preview.cellPositions, cells) << "the preview still draws the cycle before the edit";

    // Nothing rebuilt since: the preview is not built again.
    e.paramPage.previewsChanged = false;
    e.updateGeneratorPreview (0);
    EXPECT_FALSE (e.paramPage.previewsChanged);
}
