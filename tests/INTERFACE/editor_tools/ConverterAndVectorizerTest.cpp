// The units converter's thirty conversions, the converter opened from the context toolbar,
// and the vectorizer dialog's preview, cancel and apply on the current curve.
#include "EditorFixture.h"
#include "ImageChecks.h"
#include "ENGINE/SoundOperations.h"
#include "INTERFACE/UnitsConverter.h"
#include "INTERFACE/VectorizerDialog.h"

TEST (UnitsConverter, TheThirtyItems)
{
    // R 44,100 Hz, B 500 ms per beat (120 bpm), T 440 Hz.
    const units::Context c { 44100.0, 500.0, 440.0 };
    struct Case { int item; const char* text; const char* itemText; const char* result; };
    const Case cases[] {
        { 0, "2.5", "ms to Hz", "400.000 Hz" },
        { 1, "250", "ms to beats", "0.500 beats" },
        { 2, "10", "ms to samples", "441.000 samples" },
        { 3, "2.272727", "ms to note", "A_3 note" },
        { 4, "2.272727", "ms to midi", "69 midi" },
        { 5, "2", "beats to ms", "1000.000 ms" },
        { 6, "0.5", "beats to Hz", "4.000 Hz" },
        { 7, "1", "beats to samples", "22050.000 samples" },
        { 8, "0.00454545", "beats to note", "A_3 note" },
        { 9, "0.00454545", "beats to midi", "69 midi" },
        { 10, "4", "Hz to ms", "250.000 ms" },
        { 11, "441", "Hz to samples", "100.000 samples" },
        { 12, "4", "Hz to beats", "0.500 beats" },
        { 13, "440", "Hz to note", "A_3 note" },
        { 14, "440", "Hz to midi", "69 midi" },
        { 15, "441", "samples to ms", "10.000 ms" },
        { 16, "100", "samples to Hz", "441.000 Hz" },
        { 17, "22050", "samples to beats", "1.000 beats" },
        { 18, "100.227", "samples to note", "A_3 note" },
        { 19, "100.227", "samples to midi", "69 midi" },
        { 20, "A_3", "note name to Hz", "440 Hz" },
        { 21, "A_4", "note name to ms", "1.13636 ms" },
        { 22, "A_3", "note name to samples", "100.227 samples" },
        { 23, "A_3", "note name to beats", "0.00454545 beats" },
        { 24, "c#3", "note name to midi", "61 midi" },
        { 25, "69", "midi to note name", "A_3 note name" },
        { 26, "69", "midi to hz", "440.00 hz" },
        { 27, "57", "midi to ms", "4.55 ms" },
        { 28, "69", "midi to samples", "100.23 samples" },
        { 29, "69", "midi to beats", "0.00455 beats" },
    };
    ASSERT_EQ (std::size (cases), (size_t) units::numItems);
    for (const auto& t : cases)
    {
        EXPECT_EQ (units::itemText (t.item), t.itemText);
        const auto message = units::convert (t.item, t.text, c);
        EXPECT_EQ (message.fromLastOccurrenceOf ("\r\n", false, false), t.result) << t.item << ": " << message;
    }

    // The echo: the value with three decimals, the typed text for note names.
    EXPECT_EQ (units::convert (0, "2.5", c), "2.500 ms\r\n is \r\n400.000 Hz");
    EXPECT_TRUE (units::convert (20, "A_3", c).startsWith ("A_3 note name\r\n"));
    // A name of more than four characters counts as note 0.
    EXPECT_TRUE (units::convert (24, "hello", c).endsWith ("\r\n0 midi"));
    // The tuning reference is used from note names and MIDI numbers only: towards notes the
    // scale stays at A = 440 Hz (m(f) = 12 log2(f / 440) + 69).
    const units::Context tuned { 44100.0, 500.0, 432.0 };
    EXPECT_TRUE (units::convert (26, "69", tuned).endsWith ("432.00 hz"));
    EXPECT_TRUE (units::convert (20, "A_3", tuned).endsWith ("432 Hz"));
    EXPECT_TRUE (units::convert (14, "432", tuned).endsWith ("68 midi")) << units::convert (14, "432", tuned);
    EXPECT_TRUE (units::convert (14, "440", tuned).endsWith ("69 midi"));
    EXPECT_TRUE (units::convert (13, "440", tuned).endsWith ("A_3 note"));
    EXPECT_TRUE (units::convert (4, "2.272727", tuned).endsWith ("69 midi"));
    // Zero or no number where the conversion divides: the stream's infinity text, except
    // where the result would be cast to an integer or a note name.
    auto unitOf = [] (int item) { return units::itemText (item).fromLastOccurrenceOf (" to ", false, false); };
    for (int item : { 4, 9, 13, 14, 19 })
        EXPECT_TRUE (units::convert (item, "0", c).endsWith ("\r\n- " + unitOf (item))) << item << ": " << units::convert (item, "0", c);
    for (int item : { 0, 6, 10, 11, 12, 16 })
        EXPECT_TRUE (units::convert (item, "0", c).endsWith ("\r\ninf " + unitOf (item))) << item << ": " << units::convert (item, "0", c);
    EXPECT_EQ (units::convert (12, "no number", c), "0.000 Hz\r\n is \r\ninf beats");
}

using Tools = EditorFixture;

TEST_F (Tools, ConverterOpensFromTheToolbarAndShowsItsResult)
{
    auto& e = engine();
    e.timing.msPerBeat = 500.0;
    // OK with item 14 (Hz to midi) and 440: the result box follows.
    dialogs().scriptReply (DialogReply::entry (1, { "440" }, { 14 }));
    dialogs().scriptReply (DialogReply::button (1));
    units::runUnitsConverter (e);
    pump();
    const auto& asked = dialogs().requests();
    ASSERT_GE (asked.size(), 2u);
    EXPECT_EQ (asked[asked.size() - 2].title, "Converter");
    EXPECT_EQ (asked[asked.size() - 2].combos.at (0).items.size(), 30);
    EXPECT_EQ (asked.back().message, "440.000 Hz\r\n is \r\n69 midi");

    // Cancel: no result box.
    const auto count = dialogs().requests().size();
    dialogs().scriptReply (DialogReply::button (0));
    units::runUnitsConverter (e);
    pump();
    EXPECT_EQ (dialogs().requests().size(), count + 1);
}

TEST_F (Tools, VectorizerCancelChangesNothingApplyAddsOneUndoStep)
{
    auto& e = engine();
    soundops::showSection (e, 0, 0, 0);
    e.curveReduction.runSynchronously = true;
    // A curve with many points to reduce.
    for (int i = 1; i < 40; ++i)
        e.insertCurvePoint ((float) i / 40.0f, 0.5f + 0.4f * std::sin ((float) i * 0.3f));
    const int points = e.editedCurve().pointCount();
    ASSERT_GT (points, 30);
    const auto undoBefore = undoEntries ("cv raster");

    // Cancel after previews (the slider moved to both ends): the curve is untouched, no undo step.
    dialogs().scriptReply (DialogReply::button (0));
    editor->showVectorizerDialog();
    EXPECT_TRUE (vectorizer::isOpen());
    auto& slider = vectorizer::toleranceSlider();
    slider.setValue (0.1, juce::sendNotificationSync);
    slider.setValue (0.001, juce::sendNotificationSync);
    EXPECT_EQ (e.editorLink.flashCounter.load(), 0) << "a preview flashes the editor";
    pump();
    EXPECT_FALSE (vectorizer::isOpen());
    EXPECT_EQ (e.editedCurve().pointCount(), points);
    EXPECT_EQ (undoEntries ("cv raster"), undoBefore);

    // The slider keeps its last value; apply with the second algorithm: one undo step, fewer points.
    slider.setValue (0.05, juce::dontSendNotification);
    dialogs().scriptReply (DialogReply::entry (1, {}, { 1 }));
    e.onCurveToolsCommand();      // the curve tools' "Vectorize"
    pump (200);
    EXPECT_DOUBLE_EQ (vectorizer::toleranceSlider().getValue(), 0.05);
    EXPECT_EQ (vectorizer::lastAlgorithm(), 1);
    EXPECT_EQ (undoEntries ("cv raster"), undoBefore + 1);
    EXPECT_LT (e.editedCurve().pointCount(), points);
    EXPECT_EQ (dialogs().requests().back().combos.at (0).selected, 0) << "this opening showed the algorithm chosen before";

    // Ctrl+X opens it too, with the algorithm chosen last.
    dialogs().scriptReply (DialogReply::button (0));
    editor->keyPressed (juce::KeyPress ('X', juce::ModifierKeys::commandModifier, 0));
    pump();
    EXPECT_EQ (dialogs().requests().back().title, "Vectorizer");
    EXPECT_EQ (dialogs().requests().back().combos.at (0).selected, 1);
}

// An apply is one undo step even when its run is then cancelled (the progress window's
// cancel) and writes nothing.
TEST_F (Tools, VectorizerApplyCancelledWhileItRunsKeepsItsUndoStep)
{
    auto& e = engine();
    soundops::showSection (e, 0, 0, 0);
    for (int i = 1; i < 30; ++i)
        e.insertCurvePoint ((float) i / 30.0f, 0.5f + 0.4f * std::sin ((float) i * 0.4f));
    const int points = e.editedCurve().pointCount();

    e.curveReduction.runSynchronously = false;
    e.onCurveJobStarted = [] (CurveJob& job) { job.cancel(); };
    const auto before = undoEntries ("cv raster");
    dialogs().scriptReply (DialogReply::entry (1, {}, { 0 }));
    editor->showVectorizerDialog();
    ASSERT_TRUE (pumpUntil ([&] { return ! vectorizer::isOpen() && ! e.curveReduction.isBusy(); }));
    pump();
    EXPECT_EQ (undoEntries ("cv raster"), before + 1);
    EXPECT_EQ (e.editedCurve().pointCount(), points) << "the cancelled run wrote nothing";
}

// The preview's shade covers the curve layer, the area of the curve it approximates, and
// leaves the options bar above it as it was.
TEST_F (Tools, VectorizerPreviewLiesOverTheCurveLayer)
{
    auto& e = engine();
    soundops::showSection (e, 0, 0, 0);
    e.curveReduction.runSynchronously = true;
    for (int i = 1; i < 20; ++i)
        e.insertCurvePoint ((float) i / 20.0f, 0.5f + 0.3f * std::sin ((float) i * 0.5f));
    auto& cv = editor->cvEditor;
    const auto layer = editor->getLocalArea (&cv.mainWindow.curveLayer, cv.mainWindow.curveLayer.getLocalBounds());
    const auto bar = editor->getLocalArea (&cv.options, cv.options.getLocalBounds());
    ASSERT_FALSE (layer.isEmpty() || bar.isEmpty());
    ASSERT_LE (bar.getBottom(), layer.getY());
    const auto inLayer = layer.getCentre();
    const auto inBar = bar.getCentre();
    e.editorLink.flashCounter = -1;
    const auto before = editor->createComponentSnapshot (editor->getLocalBounds());

    dialogs().scriptReply (DialogReply::button (0));
    editor->showVectorizerDialog();
    ASSERT_TRUE (vectorizer::isOpen());
    auto& slider = vectorizer::toleranceSlider();     // it keeps its value between openings
    slider.setValue (slider.getValue() == 0.03 ? 0.04 : 0.03, juce::sendNotificationSync);
    ASSERT_TRUE (e.curveReduction.getReport().hasResult);
    e.editorLink.flashCounter = -1;     // the preview's flash aside
    const auto shown = editor->createComponentSnapshot (editor->getLocalBounds());
    pump();
    EXPECT_NE (shown.getPixelAt (inLayer.x, inLayer.y), before.getPixelAt (inLayer.x, inLayer.y));
    EXPECT_EQ (shown.getPixelAt (inBar.x, inBar.y), before.getPixelAt (inBar.x, inBar.y));
}

// Ctrl+X opens the vectorizer on any page; its report is painted wherever it was opened.
TEST_F (Tools, VectorizerReportIsPaintedOnTheParametersPageToo)
{
    auto& e = engine();
    soundops::showSection (e, 0, 0, 0);
    e.curveReduction.runSynchronously = true;
    for (int i = 1; i < 20; ++i)
        e.insertCurvePoint ((float) i / 20.0f, 0.5f + 0.3f * std::sin ((float) i * 0.5f));
    soundops::showSection (e, 0, 0, 2);
    ASSERT_TRUE (e.pageShown[1] && ! e.pageShown[0]);
    auto& layer = editor->cvEditor.mainWindow.curveLayer;
    const auto area = editor->getLocalArea (&layer, layer.getLocalBounds());
    ASSERT_FALSE (area.isEmpty());
    e.editorLink.flashCounter = -1;
    const auto before = editor->createComponentSnapshot (editor->getLocalBounds());

    dialogs().scriptReply (DialogReply::button (0));
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('X', juce::ModifierKeys::commandModifier, 0)));
    ASSERT_TRUE (vectorizer::isOpen());
    auto& slider = vectorizer::toleranceSlider();
    slider.setValue (slider.getValue() == 0.03 ? 0.04 : 0.03, juce::sendNotificationSync);
    ASSERT_TRUE (e.curveReduction.getReport().hasResult);
    e.editorLink.flashCounter = -1;
    const auto shown = editor->createComponentSnapshot (editor->getLocalBounds());
    pump();
    EXPECT_GT (differingPixels (shown, before, area), 0) << "the report lies over the curve layer's place";
}
