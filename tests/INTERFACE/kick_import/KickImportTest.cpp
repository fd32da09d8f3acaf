// Kick from sample through the editor: a synthetic kick WAV dropped on each import zone,
// the range dialog and the save choosers answered through the dialog service's script.
#include "EditorFixture.h"
#include "TestWavFiles.h"
#include "WindowManagerAtoms.h"
#include "ENGINE/SoundOperations.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int okImport = 1, cropAndResave = 2, cancelRange = 3;
}

struct KickImport : EditorFixture
{
    TestWavFiles files;
    juce::File kick;

    void SetUp() override
    {
        makeWindowManagerAtoms();
        EditorFixture::SetUp();
        editor->setSize (1280, 853);
        soundops::showSection (engine(), 0, 0, 0);        // the curve editor: the zones are offered
        kick = files.write ("kick.wav", { TestWavFiles::kick (rate, 0.5) }, rate);
        // The range window is the process's, kept from test to test: each starts from the whole file.
        editor->kickCropView.take (&engine()).view.resetSelection();
    }

    // The editor closes and a new one opens on the same processor.
    void reopenEditor()
    {
        editor.reset();
        editor.reset (dynamic_cast<Quorbel_AudioProcessorEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
        editor->setSize (1280, 853);
        soundops::showSection (engine(), 0, 0, 0);
    }

    // A point in zone `zone` clear of its frequency cells, and the centre of cell `cell`.
    juce::Point<int> zonePoint (int zone) const
    {
        const auto z = editor->dropZoneBounds (zone);
        return { (int) z.getX() + 20, (int) z.getCentreY() };
    }
    juce::Point<int> cellPoint (int zone, int cell) const
    {
        return editor->dropFrequencyCellBounds (zone, cell).getCentre().toInt();
    }

    void drop (const juce::File& file, juce::Point<int> at)
    {
        const juce::StringArray paths { file.getFullPathName() };
        editor->fileDragEnter (paths, at.x, at.y);
        editor->fileDragMove (paths, at.x, at.y);
        editor->filesDropped (paths, at.x, at.y);
    }

    // Drags the range view's "R" box so that the selection ends at `end`.
    void chooseRangeEnd (float end)
    {
        ASSERT_NE (editor->kickCropView, nullptr);
        auto& view = editor->kickCropView->view;
        const auto from = centreOf (view.endBox);
        down (view, from);
        drag (view, { end * (float) view.width - (float) view.endBox.getWidth(), from.y });
        up (view, from);
    }

    // Waits for the pitch fit and the amplitude fit that follows it. The fits run on a worker
    // thread whose speed depends on the machine's load; the pitch fit's completion starts the
    // amplitude fit in the same message, so the fit is idle only once both have ended.
    void waitForFits()
    {
        ASSERT_TRUE (pumpUntil ([this] { return ! engine().curveFit.isBusy(); })) << "the curve fit did not end";
    }

    // Renders a note; every sample finite, returns the peak.
    float renderNote (bool& finite)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 110), 0);
        juce::AudioBuffer<float> buffer (6, block);
        float peak = 0.0f;
        finite = true;
        for (int start = 0; start < (int) rate / 2; start += block)
        {
            buffer.clear();
            juce::MidiBuffer m;
            if (start == 0)
                m = midi;
            processor->processBlock (buffer, m);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                {
                    const float v = buffer.getSample (ch, i);
                    finite = finite && std::isfinite (v);
                    peak = std::isfinite (v) ? juce::jmax (peak, std::abs (v)) : peak;
                }
        }
        return peak;
    }

    float value (int sound, int id) { return engine().soundParamValues[sound][id]; }
    float normalised (int id, double units) { return (float) engine().soundParams.descriptors[id].toNormalised (units); }
};

struct ModeCase
{
    int mode;
    const char* sound0;     // the template sound 0 ends with ("": unchanged)
    const char* sound1;
    bool sound1Off, fitted;
};

struct KickImportModes : KickImport, ::testing::WithParamInterface<ModeCase> {};

INSTANTIATE_TEST_SUITE_P (Zones, KickImportModes, ::testing::Values (
    ModeCase { 0, "", "", false, false },
    ModeCase { 1, "sub only", "", true, true },
    ModeCase { 2, "dual osc", "", true, true },
    ModeCase { 3, "kick sub", "mid iir", false, true },
    ModeCase { 4, "kick sub", "kick mid", false, true },
    ModeCase { 5, "", "", false, false },
    ModeCase { 6, "", "", false, false }));

TEST_P (KickImportModes, BuildsItsSoundsFromTheChosenRange)
{
    const auto& c = GetParam();
    {
        auto& e = engine();
        const auto name0 = e.soundNames[0], name1 = e.soundNames[1];
        const float on1 = value (1, 0);
        const float pitchBefore = e.evaluateCurve (0, 0, 0.05, false, false);
        const juce::File highPassed = files.folder.getChildFile ("layer.wav");
        const juce::File exportFolder (e.appFolders.exportFolderPath);

        dialogs().scriptReply (DialogReply::button (okImport));
        if (c.mode == 4)
            dialogs().scriptReply (DialogReply::chosen (highPassed));
        if (c.fitted)
        {
            dialogs().scriptReply (DialogReply::button (1));     // the pitch fit's progress
            dialogs().scriptReply (DialogReply::button (1));     // the amplitude fit's
        }
        drop (kick, zonePoint (c.mode));
        ASSERT_TRUE (editor->dropProcessing);
        ASSERT_EQ (dialogs().requests().back().title, "select kick range");
        chooseRangeEnd (0.8f);
        const float cropEnd = e.refFile.cropEnd;
        EXPECT_NEAR (cropEnd, 0.8f, 0.01f);
        pump (100);
        if (c.fitted)
            waitForFits();
        EXPECT_FALSE (editor->dropProcessing);

        EXPECT_TRUE (e.refFile.loaded.load());
        EXPECT_EQ (e.refFile.loadedPath, kick.getFullPathName());
        EXPECT_EQ (e.refFile.cropStart, 0.0f);                    // back to the whole file
        EXPECT_EQ (e.refFile.cropEnd, 1.0f);
        EXPECT_EQ (e.soundNames[0], juce::String (c.sound0).isEmpty() ? name0 : juce::String (c.sound0));
        EXPECT_EQ (e.soundNames[1], juce::String (c.sound1).isEmpty() ? name1 : juce::String (c.sound1));
        // Sound 1: off for the one-sound kicks, on with its layer, else as it was.
        if (c.sound1Off)
            EXPECT_EQ (value (1, 0), 0.0f);
        else if (juce::String (c.sound1).isNotEmpty())
            EXPECT_GT (value (1, 0), 0.0f);
        else
            EXPECT_EQ (value (1, 0), on1);

        switch (c.mode)
        {
            case 0:
                // The reference holds the chosen part only.
                EXPECT_NEAR ((float) e.refFile.length, 0.8f * 0.5f * (float) rate, 0.05f * (float) rate);
                break;
            case 2:
                EXPECT_EQ (value (0, 198), 0.0f);
                EXPECT_EQ (value (0, 199), cropEnd);
                EXPECT_FLOAT_EQ (value (0, 272), normalised (272, 250.0));
                break;
            case 3:
                EXPECT_EQ (value (1, 108), 0.0f);
                EXPECT_EQ (value (1, 109), cropEnd);
                EXPECT_FLOAT_EQ (value (1, 182), normalised (182, 250.0));
                break;
            case 4:
                // The chooser proposed kick_layer_his.wav in the export folder; the high-passed
                // copy of the chosen part is played whole by sound 1's oscillator A.
                EXPECT_TRUE (std::any_of (dialogs().requests().begin(), dialogs().requests().end(), [&] (const DialogRequest& r)
                {
                    return r.kind == DialogKind::fileChooser && r.startFolder == exportFolder.getChildFile ("kick_layer_his.wav");
                }));
                EXPECT_TRUE (highPassed.existsAsFile());
                EXPECT_EQ (e.refFile.residualPath, highPassed.getFullPathName());
                EXPECT_EQ (value (1, 108), 0.0f);
                EXPECT_EQ (value (1, 109), 1.0f);
                EXPECT_EQ (e.appFolders.exportFolderPath, files.folder.getFullPathName());
                break;
            case 5:
            case 6:
            {
                const int base = c.mode == 5 ? 100 : 190;
                EXPECT_EQ (value (0, base), 1.0f);
                EXPECT_EQ (e.soundParams.descriptors[base + 1].getChoiceIndex (value (0, base + 1)), 7);
                EXPECT_EQ (value (0, base + 8), 0.0f);
                EXPECT_EQ (value (0, base + 9), cropEnd);
                break;
            }
            default: break;
        }

        if (c.fitted)
        {
            // The pitch curve falls, and the phase marker sits past the first 25 ms.
            const float early = e.evaluateCurve (0, 0, 0.02, false, false);
            const float late = e.evaluateCurve (0, 0, 0.6, false, false);
            EXPECT_NE (early, pitchBefore);
            EXPECT_GT (early, late);
            const auto& marker = e.phaseRealigns[0];
            EXPECT_TRUE (marker.realignOn.load());
            EXPECT_GT (marker.offsetSamples.load(), (int) (0.025 * rate));
            EXPECT_NEAR (marker.offsetSamples.load(), marker.position.load() * e.timing.samplesPerBeat, 1.0);
            // There the reference crosses zero, so oscillator A starts in phase with it (a
            // quarter period early it would stand on a peak).
            const int at = marker.offsetSamples.load();
            bool crossesThere = false;
            for (int i = at - 4; i < at + 4; ++i)
                crossesThere = crossesThere || (e.refFile.sampleAt (i) < 0.0f) != (e.refFile.sampleAt (i + 1) < 0.0f);
            EXPECT_TRUE (crossesThere) << at;
        }

        bool finite = false;
        const float peak = renderNote (finite);
        EXPECT_TRUE (finite);
        EXPECT_GT (peak, 0.01f);
    }
}

TEST_F (KickImport, FrequencyCellsChooseTheFilterAndTheFinestFit)
{
    using Settings = KickImportSettings;
    // The tables, their fallback outside 0..6 and the flags they give.
    EXPECT_EQ (Quorbel_AudioProcessorEditor::kickFrequency (Settings { 1, 0, true }), 22050.0f);
    EXPECT_EQ (Quorbel_AudioProcessorEditor::kickFrequency (Settings { 1, 9, false }), 6000.0f);
    EXPECT_EQ (Quorbel_AudioProcessorEditor::kickFrequency (Settings { 3, 6, true }), 60.0f);
    EXPECT_EQ (Quorbel_AudioProcessorEditor::kickFrequency (Settings { 4, -1, false }), 120.0f);
    const auto none = Quorbel_AudioProcessorEditor::kickReferenceSettings ("k.wav", { 1, 0, true });
    EXPECT_FALSE (none.preFilter);
    EXPECT_FALSE (none.smoothAmplitude);
    EXPECT_TRUE (none.attackCrossfade);
    EXPECT_FALSE (none.writeResidual);
    const auto split = Quorbel_AudioProcessorEditor::kickReferenceSettings ("k.wav", { 2, 3, false });
    EXPECT_TRUE (split.preFilter && split.smoothAmplitude && split.writeResidual && split.useCropRange);
    EXPECT_FALSE (split.attackCrossfade);

    // A drop on "Split Layers"' "80 Hz" cell: that split frequency, no smoothing, type 3.
    auto& e = engine();
    dialogs().scriptReply (DialogReply::button (okImport));
    dialogs().scriptReply (DialogReply::button (1));
    dialogs().scriptReply (DialogReply::button (1));
    const auto at = cellPoint (3, 5);
    const juce::StringArray paths { kick.getFullPathName() };
    editor->fileDragEnter (paths, at.x, at.y);
    editor->fileDragMove (paths, at.x, at.y);
    EXPECT_EQ (editor->dropZone, 3);
    EXPECT_EQ (editor->dropChoice, 5);
    EXPECT_TRUE (editor->dropOnCell);
    screenshot (*editor, "kick_import_cells");
    editor->filesDropped (paths, at.x, at.y);
    pump (100);
    waitForFits();
    EXPECT_FLOAT_EQ (value (1, 182), normalised (182, 80.0));
    EXPECT_FALSE (e.refFile.settings.smoothAmplitude);
    EXPECT_EQ (e.refFile.settings.cutoffHz, 80.0f);
    EXPECT_EQ (e.curveFit.level, 3);

    // Beside the cells the zone's choice is the starred default.
    const auto plain = zonePoint (1);
    editor->fileDragMove (paths, plain.x, plain.y);
    EXPECT_EQ (editor->dropZone, 1);
    EXPECT_EQ (editor->dropChoice, 3);
    EXPECT_FALSE (editor->dropOnCell);

    // Every zone from "Split OSC" on lists the split frequencies, the oscillator loads too.
    editor->fileDragEnter (paths, plain.x, plain.y);
    for (int zone : { 2, 5, 6 })
    {
        const auto cell = cellPoint (zone, 2);
        ASSERT_TRUE (editor->dropZoneBounds (zone).contains (cell.toFloat())) << zone;
        editor->fileDragMove (paths, cell.x, cell.y);
        EXPECT_EQ (editor->dropZone, zone);
        EXPECT_EQ (editor->dropChoice, 2) << zone;
        EXPECT_TRUE (editor->dropOnCell) << zone;
    }
    screenshot (*editor, "kick_import_osc_cells");
    editor->fileDragExit (paths);
}

TEST_F (KickImport, CancelOrEscapeChangesNothing)
{
    auto& e = engine();
    for (const auto& reply : { DialogReply::button (cancelRange), DialogReply::dismissal() })
    {
        const auto name0 = e.soundNames[0];
        const float on1 = value (1, 0), flt = value (0, 272);
        const bool marker = e.phaseRealigns[0].realignOn.load();
        dialogs().scriptReply (reply);
        drop (kick, cellPoint (2, 1));
        pump (100);
        EXPECT_FALSE (editor->dropProcessing);
        EXPECT_EQ (e.soundNames[0], name0);
        EXPECT_EQ (value (1, 0), on1);
        EXPECT_EQ (value (0, 272), flt);
        EXPECT_EQ (e.phaseRealigns[0].realignOn.load(), marker);
        EXPECT_FALSE (e.curveFit.isBusy());
        // The overlay's settings are those of the drop again.
        EXPECT_EQ (editor->dropZone, 2);
        EXPECT_EQ (editor->dropChoice, 1);
        EXPECT_TRUE (editor->dropOnCell);
    }
}

TEST_F (KickImport, TheRangeWindowHoldsTheCropView)
{
    // The window the service builds from the request: its buttons, then the request's own touch.
    dialogs().scriptReply (DialogReply::dismissal());
    drop (kick, zonePoint (1));
    const DialogRequest request = dialogs().requests().back();
    EXPECT_EQ (request.title, "select kick range");
    EXPECT_TRUE (request.message.isEmpty());
    EXPECT_EQ (request.icon, juce::MessageBoxIconType::NoIcon);
    juce::StringArray buttons;
    for (const auto& b : request.buttons)
    {
        buttons.add (b.text + "=" + juce::String (b.result));
        EXPECT_EQ (b.key, juce::KeyPress());      // no shortcuts: Escape closes with 0
    }
    EXPECT_EQ (buttons, juce::StringArray ({ "ok import=1", "crop and re-save first=2", "cancel=3" }));
    {
        juce::AlertWindow window (request.title, request.message, request.icon, editor.get());
        for (const auto& b : request.buttons)
            window.addButton (b.text, b.result, b.key);
        ASSERT_TRUE (request.customise != nullptr);
        request.customise (window);
        EXPECT_EQ (window.getWidth(), 1024);
        EXPECT_EQ (window.getHeight(), 480);
        auto& crop = *editor->kickCropView;
        EXPECT_EQ (crop.getParentComponent(), &window);
        EXPECT_EQ (crop.getWidth(), 819);
        EXPECT_EQ (crop.getHeight(), 336);
        EXPECT_EQ (crop.view.fileName, kick.getFullPathName());
        for (auto* child : window.getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child))
            {
                EXPECT_LE (b->getBottom(), window.getHeight());
                EXPECT_GT (b->getY(), crop.getBottom());
            }
        screenshot (window, "kick_import_range_window");
    }
    pump (100);
    EXPECT_FALSE (editor->dropProcessing);
    EXPECT_EQ (editor->kickCropView->getParentComponent(), nullptr);
}

TEST_F (KickImport, CropAndResaveWritesTheChosenPartAndReopensIt)
{
    auto& e = engine();
    const auto cropFile = files.folder.getChildFile ("kick_crop.wav");
    dialogs().scriptReply (DialogReply::button (cropAndResave));
    dialogs().scriptReply (DialogReply::chosen (cropFile));
    dialogs().scriptReply (DialogReply::button (cancelRange));      // the range dialog on the new file
    drop (kick, zonePoint (1));
    chooseRangeEnd (0.5f);
    const float end = e.refFile.cropEnd;
    pump (150);

    // The chooser proposed kick_crop.wav beside the source.
    const auto& asked = dialogs().requests();
    ASSERT_GE (asked.size(), 3u);
    const auto& chooser = asked[asked.size() - 2];
    EXPECT_EQ (chooser.kind, DialogKind::fileChooser);
    EXPECT_EQ (chooser.title, " Save wav to file: ");
    EXPECT_EQ (chooser.startFolder, cropFile);
    EXPECT_EQ (asked.back().title, "select kick range");

    ASSERT_TRUE (cropFile.existsAsFile());
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (cropFile));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, rate);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_NEAR ((double) reader->lengthInSamples, end * 0.5 * rate, 0.01 * rate);
    EXPECT_EQ (e.refFile.loadedPath, cropFile.getFullPathName());
    EXPECT_EQ (e.appFolders.exportFolderPath, files.folder.getFullPathName());
    EXPECT_FALSE (editor->dropProcessing);
}

TEST_F (KickImport, SaveChoicesAskOnlyForTheFileThatWillBeWritten)
{
    auto& e = engine();
    auto resave = [&] (const juce::File& chosen, std::vector<DialogReply> more)
    {
        dialogs().scriptReply (DialogReply::button (cropAndResave));
        dialogs().scriptReply (DialogReply::chosen (chosen));
        for (auto& r : more)
            dialogs().scriptReply (r);
        drop (kick, zonePoint (0));
        pump (150);
    };

    // "x.aif" is written as "x.wav": with "x.wav" there, the question names it, and "no" keeps it.
    const auto aif = files.folder.getChildFile ("x.aif");
    const auto wav = files.folder.getChildFile ("x.wav");
    wav.replaceWithText ("keep me");
    resave (aif, { DialogReply::button (2) });
    const auto& asked = dialogs().requests();
    const auto question = std::find_if (asked.begin(), asked.end(), [] (const DialogRequest& r) { return r.title == " File already exists "; });
    ASSERT_NE (question, asked.end());
    EXPECT_EQ (question->message, " overwrite " + wav.getFullPathName() + " ?");
    EXPECT_EQ (wav.loadFileAsString(), "keep me");
    EXPECT_FALSE (aif.exists());

    // "yes" overwrites it with the WAV, which then opens in the range dialog.
    resave (aif, { DialogReply::button (1), DialogReply::button (cancelRange) });
    EXPECT_NE (wav.loadFileAsString(), "keep me");
    EXPECT_EQ (e.refFile.loadedPath, wav.getFullPathName());

    // A file that cannot be written (its folder is missing): the " error " box, and no
    // import of a file that was never written.
    const auto unwritable = files.folder.getChildFile ("missing/y.wav");
    dialogs().scriptReply (DialogReply::button (cropAndResave));
    dialogs().scriptReply (DialogReply::chosen (unwritable));
    dialogs().scriptReply (DialogReply::button (1));                 // the error box's "ok"
    drop (kick, zonePoint (0));
    pump (150);
    EXPECT_EQ (dialogs().requests().back().title, " error ");
    EXPECT_EQ (dialogs().requests().back().message, " file could not be saved, check folder write permissions ");
    EXPECT_FALSE (unwritable.exists());
    EXPECT_EQ (e.refFile.loadedPath, kick.getFullPathName());
    EXPECT_FALSE (editor->dropProcessing);

    // A cancelled chooser says so on the help line.
    juce::String help;
    e.onHelpText = [&] (const juce::String& text, bool) { help = text; };
    dialogs().scriptReply (DialogReply::button (cropAndResave));
    dialogs().scriptReply (DialogReply::dismissal());
    drop (kick, zonePoint (0));
    pump (150);
    EXPECT_EQ (help, " canceled by user ");
}

// "Gen Kick" from a sine falling from 150 Hz towards 50 Hz: the kick it makes plays the pitch
// of its sample, measured alike in both over the sample's length.
TEST_F (KickImport, TheFittedKickPlaysThePitchOfItsSample)
{
    auto& e = engine();
    dialogs().scriptReply (DialogReply::button (okImport));
    dialogs().scriptReply (DialogReply::button (1));     // the pitch fit's progress
    dialogs().scriptReply (DialogReply::button (1));     // the amplitude fit's
    drop (kick, zonePoint (1));
    pump (100);
    waitForFits();
    ASSERT_EQ (e.soundNames[0], "sub only");

    std::vector<float> heard;
    juce::AudioBuffer<float> buffer (6, block);
    for (int start = 0; start < (int) rate / 2; start += block)
    {
        buffer.clear();
        juce::MidiBuffer midi;
        if (start == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 110), 0);
        processor->processBlock (buffer, midi);
        heard.insert (heard.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
    }

    // The frequency over a window: rising zero crossings, interpolated, first to last.
    const auto hz = [] (const std::vector<float>& x, double fromMs, double toMs)
    {
        double first = -1.0, last = -1.0;
        int periods = 0;
        for (size_t i = (size_t) (fromMs * rate / 1000.0) + 1; i < std::min (x.size(), (size_t) (toMs * rate / 1000.0)); ++i)
            if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            {
                const double t = (double) (i - 1) + x[i - 1] / (double) (x[i - 1] - x[i]);
                periods += first >= 0.0 ? 1 : 0;
                first = first >= 0.0 ? first : t;
                last = t;
            }
        return periods > 0 ? periods * rate / (last - first) : 0.0;
    };
    const auto source = TestWavFiles::kick (rate, 0.5);
    for (double ms = 10.0; ms < 400.0; ms += 30.0)
    {
        const double want = hz (source, ms, ms + 50.0);
        EXPECT_NEAR (hz (heard, ms, ms + 50.0), want, want * 0.03) << "pitch at " << ms << " ms";
    }
}

// The phase marker goes to the first rising crossing past 25 ms, else the last rising one,
// else 0; falling crossings and the analysis's padding entries are never taken.
TEST_F (KickImport, PhaseMarkerTakesRisingCrossingsOnly)
{
    auto& e = engine();
    auto& crossings = e.refFile.zeroCrossings;
    const double refRate = e.refFile.sampleRate != nullptr ? *e.refFile.sampleRate : 44100.0;
    const double late = 0.025 * refRate;
    using Crossing = T_REFFILE::T_ZERO_CROSS;
    struct Case { std::vector<Crossing> list; double expected; };
    const Case cases[] = {
        // a falling crossing past 25 ms comes first; the rising one after it is taken
        { { { 0.0, 80.0f, false }, { 100.0, 80.0f, true }, { late + 50.0, 80.0f, false }, { late + 300.0, 80.0f, true },
            { late + 900.0, 80.0f, true }, { late + 2000.0, 0.0f, false } }, late + 300.0 },
        // none past 25 ms: the last rising one
        { { { 0.0, 80.0f, false }, { 100.0, 80.0f, true }, { 200.0, 80.0f, true }, { late + 50.0, 80.0f, false },
            { late + 2000.0, 0.0f, false } }, 200.0 },
        // nothing rising: 0
        { { { 0.0, 80.0f, false }, { late + 50.0, 80.0f, false }, { late + 2000.0, 0.0f, false } }, 0.0 },
    };
    for (const auto& c : cases)
    {
        crossings.assign (c.list.begin(), c.list.end());
        editor->alignPhaseMarker();
        const auto& marker = e.phaseRealigns[0];
        EXPECT_TRUE (marker.realignOn.load());
        EXPECT_NEAR (marker.offsetSamples.load(), c.expected, 1.0) << c.expected;
    }
}

// The range window keeps its selection and zoom from one import to the next, also in a
// reopened editor; only "crop and re-save first" puts them back to the whole file.
TEST_F (KickImport, TheRangeWindowKeepsItsSelectionBetweenImports)
{
    auto& e = engine();
    dialogs().scriptReply (DialogReply::button (cancelRange));
    drop (kick, zonePoint (0));
    ASSERT_NE (editor->kickCropView, nullptr);
    auto& crop = *editor->kickCropView;
    chooseRangeEnd (0.6f);
    crop.zoomBar.setVisibleRange (0.1, 0.9);
    pump (100);
    ASSERT_FALSE (editor->dropProcessing);
    const float end = crop.view.end;
    ASSERT_NEAR (end, 0.6f, 0.01f);

    const auto other = files.write ("other.wav", { TestWavFiles::kick (rate, 0.4) }, rate);
    dialogs().scriptReply (DialogReply::button (cancelRange));
    drop (other, zonePoint (0));
    EXPECT_EQ (crop.view.fileName, other.getFullPathName());
    EXPECT_EQ (crop.view.start, 0.0f);
    EXPECT_EQ (crop.view.end, end);
    EXPECT_NEAR (crop.zoomBar.start, 0.1, 1.0e-6);
    EXPECT_NEAR (crop.zoomBar.end, 0.9, 1.0e-6);
    screenshot (crop, "kick_import_kept_range");     // the view writes its selection as it paints
    EXPECT_EQ (e.refFile.cropEnd, end);
    pump (100);

    reopenEditor();
    dialogs().scriptReply (DialogReply::button (cancelRange));
    drop (kick, zonePoint (0));
    ASSERT_NE (editor->kickCropView, nullptr);
    auto& again = *editor->kickCropView;
    EXPECT_EQ (again.view.fileName, kick.getFullPathName());
    EXPECT_EQ (again.view.end, end);
    EXPECT_NEAR (again.zoomBar.start, 0.1, 1.0e-6);
    EXPECT_NEAR (again.zoomBar.end, 0.9, 1.0e-6);
    screenshot (again, "kick_import_kept_range_reopened");
    EXPECT_EQ (e.refFile.cropEnd, end);
    pump (100);
}

// "Linear Phase" loads the high-passed layer only when it was written just now: with its
// file not written, sound 1 keeps what it had and the " error " box says so.
TEST_F (KickImport, LinearPhaseLoadsNoLayerThatWasNotWritten)
{
    auto& e = engine();
    ASSERT_TRUE (e.refFile.loadWav (kick.getFullPathName(), false));
    const auto name1 = e.soundNames[1];
    const auto sample1 = e.sounds[1].generators[0].samplerSlot.filePath;
    const auto target = files.folder.getChildFile ("missing/kick_layer_his.wav");
    dialogs().scriptReply (DialogReply::button (1));
    editor->buildLinearPhaseKick (kick.getFullPathName(), target.getFullPathName(), KickImportSettings { 4, 3, false }, { 0.0f, 1.0f });
    pump (100);
    EXPECT_FALSE (target.exists());
    EXPECT_EQ (dialogs().requests().back().title, " error ");
    EXPECT_EQ (e.soundNames[1], name1);
    EXPECT_EQ (e.sounds[1].generators[0].samplerSlot.filePath, sample1);
    EXPECT_FALSE (e.curveFit.isBusy());
}

// A silent file dropped on "Linear Phase": its high-passed layer is written with no samples
// (the WAV header alone) and the kick is built from it, with no " error " box.
TEST_F (KickImport, LinearPhaseBuildsFromASilentFile)
{
    auto& e = engine();
    const auto silent = files.write ("silent.wav", { std::vector<float> ((size_t) (rate / 4), 0.0f) }, rate);
    const auto layer = files.folder.getChildFile ("silent_layer.wav");
    dialogs().scriptReply (DialogReply::button (okImport));
    dialogs().scriptReply (DialogReply::chosen (layer));
    drop (silent, zonePoint (4));
    pump (100);
    waitForFits();
    EXPECT_FALSE (editor->dropProcessing);

    for (const auto& r : dialogs().requests())
        EXPECT_NE (r.title, " error ") << r.message;
    EXPECT_TRUE (e.refFile.loaded.load());
    EXPECT_EQ (e.refFile.length, 0);
    ASSERT_TRUE (layer.existsAsFile());
    EXPECT_EQ (layer.getSize(), 44);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (layer));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 0);
    EXPECT_EQ (reader->sampleRate, rate);
    EXPECT_EQ (e.soundNames[0], "kick sub");
    EXPECT_EQ (e.soundNames[1], "kick mid");

    bool finite = false;
    renderNote (finite);
    EXPECT_TRUE (finite);
}

// A dropped file is not a reference chosen for a sound: the reference area keeps the sound it
// was last chosen for ("ref |N"), and its chooser the folder it was last opened in.
TEST_F (KickImport, TheReferenceKeepsItsChoosersSoundAndFolder)
{
    auto& e = engine();
    const auto refFolder = files.folder.getChildFile ("refs");
    soundops::selectSound (e, 1);
    for (int mode : { 0, 5 })
    {
        e.refFile.ownerSound = 2;
        e.appFolders.lastReferenceFolder = refFolder;
        dialogs().scriptReply (DialogReply::button (okImport));
        drop (kick, zonePoint (mode));
        pump (100);
        ASSERT_TRUE (e.refFile.loaded.load()) << mode;
        EXPECT_EQ (e.refFile.ownerSound, 2) << mode;
        EXPECT_EQ (e.appFolders.lastReferenceFolder, refFolder) << mode;
    }
}
