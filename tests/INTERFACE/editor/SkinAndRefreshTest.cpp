// The editor as a musician drives it: skins chosen on the preferences page, what a page
// switch, a parameter click and the sound-off overlay refresh, and WAV files dropped on an
// oscillator's preview.
#include "EditorFixture.h"
#include "ENGINE/SoundOperations.h"
#include "FILES/PresetFiles.h"
#include "INTERFACE/HeaderPanels.h"
#include "INTERFACE/SKIN/Skin.h"
#include "ImageChecks.h"
#include "TestWavFiles.h"

#include <optional>

namespace skin_and_refresh_test
{
    struct EditorPages : EditorFixture
    {
        PARAMS_EDITOR& page() { return editor->paramsEditor; }

        // A tab of the header, clicked.
        void showTab (Quorbel_AudioProcessorEditor& ed, int tab)
        {
            auto& tabs = ed.topHeader.tabSelector;
            const auto at = tabs.tabs[tab].getCentre().toFloat();
            tabs.mouseDown (event (tabs, at, left));
            tabs.mouseUp (event (tabs, at, left));
            ed.refresh();
        }

        // A parameter's cell in the page's pixels (empty when the page does not show it).
        juce::Rectangle<int> cellOf (const DataManager& e, int id, const PARAMS_EDITOR& p) const
        {
            const auto& r = e.layoutRects.paramControls[id];
            if (e.paramPage.hidden[id] != 0 || r.right <= r.left || r.bottom <= r.top)
                return {};
            const float W = (float) p.getWidth(), H = (float) p.getHeight();
            return juce::Rectangle<float>::leftTopRightBottom (r.left * W, r.top * H, r.right * W, r.bottom * H).toNearestInt();
        }

        // A click on a parameter's cell as the framework delivers it: to the page, then to the
        // editor that listens to every panel.
        void clickCell (int id)
        {
            const auto at = cellOf (engine(), id, page()).getCentre().toFloat();
            for (auto* target : { (juce::Component*) &page(), (juce::Component*) editor.get() })
                target->mouseMove (event (page(), at, {}));
            pressAt = at;
            page().mouseDown (event (page(), at, left));
            editor->mouseDown (event (page(), at, left));
            page().mouseUp (event (page(), at, left));
            editor->mouseUp (event (page(), at, left));
        }
    };

    // The colour of a key in a skin file ("KEY = aarrggbb").
    juce::Colour skinFileColour (const juce::File& file, const juce::String& key)
    {
        juce::StringArray lines;
        file.readLines (lines);
        for (const auto& line : lines)
            if (line.upToFirstOccurrenceOf (" = ", false, false) == key)
                return juce::Colour ((juce::uint32) line.fromFirstOccurrenceOf (" = ", false, false).getHexValue64());
        ADD_FAILURE() << key << " not in " << file.getFullPathName();
        return {};
    }

    // The volume faders' bar: the fader colour darkened by 0.4 (each channel x 1 / 1.4, cut
    // to an integer), then rebuilt in hue, saturation and brightness with half its saturation.
    juce::Colour faderTrackOf (juce::Colour fader)
    {
        auto cut = [] (juce::uint8 c) { return (juce::uint8) ((float) c / 1.4f); };
        const juce::Colour dark (cut (fader.getRed()), cut (fader.getGreen()), cut (fader.getBlue()));
        return juce::Colour (dark.getHue(), juce::jmin (1.0f, dark.getSaturation() * 0.5f), dark.getBrightness(), fader.getAlpha());
    }

    bool sameRegion (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    // Channel distance between two colours.
    int distance (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
    }
}
using namespace skin_and_refresh_test;

using SkinSwitch = EditorPages;
using EditorRefresh = EditorPages;

//==============================================================================
// Each shipped skin chosen in the "Skin " row reaches the volume faders, the parameters
// page's cells, the curve window and the program toolbar's labels at once: the switched
// editor shows what an editor of a freshly started instance shows in that skin.
TEST_F (SkinSwitch, EveryShippedSkinReachesFadersPageCellsCurveWindowAndToolbar)
{
    showTab (*editor, 1);    // "Dual": the curve window over the parameters page
    auto& chooser = *editor->about.skinChooser;
    const auto skinFolder = engine().appFolders.skinFolder;
    constexpr int abMix = 49;

    struct Regions { juce::Rectangle<int> fader, cell, curveWindow, programTools; };
    auto regionsOf = [this] (Quorbel_AudioProcessorEditor& ed, DataManager& e)
    {
        auto& fader = ed.topHeader.soundSelector.fadersArea.faders[0];
        return Regions { ed.getLocalArea (&fader, fader.getLocalBounds().reduced (3, 3)),
                         ed.getLocalArea (&ed.paramsEditor, cellOf (e, abMix, ed.paramsEditor)),
                         ed.getLocalArea (&ed.cvEditor.mainWindow, ed.cvEditor.mainWindow.getLocalBounds()),
                         ed.getLocalArea (&ed.topBar.pgmTools, ed.topBar.pgmTools.getLocalBounds()) };
    };

    juce::Image previous;
    for (const juce::String name : { "legacy", "deepblue", "retro", "snow", "techno" })
    {
        SCOPED_TRACE (name.toStdString());
        const auto file = skinFolder.getChildFile (name + ".skin");
        ASSERT_TRUE (file.existsAsFile());
        chooser.setSelectedId (SkinNames::offered().indexOf (name) + 1, juce::sendNotificationSync);
        editor->refresh();
        const auto shot = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        const auto regions = regionsOf (*editor, engine());
        ASSERT_FALSE (regions.cell.isEmpty());

        // The fader's bar, left of the value at 0 dB, in the skin's fader colour.
        const auto barPixel = regions.fader.getPosition() + juce::Point<int> (regions.fader.getWidth() / 3, regions.fader.getHeight() / 2);
        EXPECT_LE (distance (shot.getPixelAt (barPixel.x, barPixel.y), faderTrackOf (skinFileColour (file, "TRACK_FADERS.Fader"))), 3);

        // A fresh instance started in this skin (the choice made it the current skin).
        auto fresh = std::make_unique<Quorbel_AudioProcessor>();
        fresh->setPlayConfigDetails (0, 6, rate, block);
        fresh->prepareToPlay (rate, block);
        auto& freshEngine = fresh->getEngine();
        freshEngine.appFolders.prefs.fadeAtInit = false;
        std::unique_ptr<Quorbel_AudioProcessorEditor> freshEditor (dynamic_cast<Quorbel_AudioProcessorEditor*> (fresh->createEditor()));
        ASSERT_NE (freshEditor, nullptr);
        freshEditor->refresh();    // its first frame, as the switched editor has had
        freshEditor->setSize (editor->getWidth(), editor->getHeight());
        showTab (*freshEditor, 1);
        freshEditor->refresh();
        const auto reference = freshEditor->createComponentSnapshot (freshEditor->getLocalBounds(), true, 1.0f);
        ASSERT_EQ (regionsOf (*freshEditor, freshEngine).cell, regions.cell);

        EXPECT_TRUE (sameRegion (shot, reference, regions.fader)) << "volume fader";
        EXPECT_TRUE (sameRegion (shot, reference, regions.cell)) << "parameter cell";
        EXPECT_TRUE (sameRegion (shot, reference, regions.curveWindow)) << "curve window";
        EXPECT_TRUE (sameRegion (shot, reference, regions.programTools)) << "program toolbar";

        // Each skin looks different from the one before it in all three places.
        if (previous.isValid())
        {
            EXPECT_FALSE (sameRegion (shot, previous, regions.fader));
            EXPECT_FALSE (sameRegion (shot, previous, regions.cell));
            EXPECT_FALSE (sameRegion (shot, previous, regions.curveWindow));
        }
        previous = shot;
        freshEditor.reset();
        fresh.reset();
    }
}

// From 1296 x 864 to 1299 x 867, the 3-pixel nudge after a skin change leaves the program
// toolbar's size as it was, so it is not laid out again: its labels still take the new skin.
TEST_F (SkinSwitch, TheProgramToolbarTakesANewSkinAlsoWhenItsSizeStays)
{
    auto& chooser = *editor->about.skinChooser;
    auto choose = [&chooser] (const juce::String& name)
    {
        chooser.setSelectedId (SkinNames::offered().indexOf (name) + 1, juce::sendNotificationSync);
    };
    struct BackToTechno
    {
        std::function<void()> restore;
        ~BackToTechno() { restore(); }
    } backToTechno { [&choose] { choose ("techno"); } };

    auto& tools = editor->topBar.pgmTools;
    // The nudge grows and shrinks the editor in turn: one of two changes grows it.
    for (const juce::String name : { "legacy", "snow" })
    {
        SCOPED_TRACE (name.toStdString());
        editor->setSize (1296, 864);
        const auto size = tools.getLocalBounds();
        const auto before = TSKIN::instance().palette.PGM.Cell_Show;
        choose (name);
        if (editor->getWidth() != 1299)
            continue;
        const auto after = TSKIN::instance().palette.PGM.Cell_Show;
        ASSERT_GT (distance (after, before), 30);
        ASSERT_EQ (tools.getLocalBounds(), size) << "the toolbar keeps its size";

        // The " = " label is drawn in the new skin's colour, none of it in the old one's.
        const auto shown = tools.createComponentSnapshot (size, true, 1.0f);
        EXPECT_GT (pixelsCloseTo (shown, tools.buttons[1], after, 6), 0);
        EXPECT_EQ (pixelsCloseTo (shown, tools.buttons[1], before, 6), 0);
        return;
    }
    FAIL() << "no skin change grew the editor";
}

//==============================================================================
// Switching to the parameters page shows the current sound's module order and lane targets
// as they are now, even when they changed while another page was up and nothing told the
// editor.
TEST_F (EditorRefresh, TheParametersPageTakesTheOrderAndTheLaneTargetsWhenShown)
{
    auto& e = engine();
    showTab (*editor, 3);    // the sequencer page
    const int s = e.currentSound;
    auto& order = e.sounds[s].moduleOrder;
    std::swap (order[0], order[1]);
    auto& lane = e.sequencer.slots[s].lanes[2];
    lane.targetId = 49;

    showTab (*editor, 2);
    ASSERT_TRUE (page().isVisible());
    const auto& items = page().fxOrder.items;
    ASSERT_EQ ((int) items.size(), FXORDER::itemCount);
    EXPECT_EQ (items[0].type, order[0]);
    EXPECT_EQ (items[1].type, order[1]);
    EXPECT_EQ (e.sequencer.automationTargets[2], 49);
}

// A module's on switch clicked on the parameters page shows in the effect order strip.
TEST_F (EditorRefresh, AModuleSwitchClickedOnThePageReachesTheEffectOrderStrip)
{
    auto& e = engine();
    editor->setVisible (true);     // hit tests find visible components only
    showTab (*editor, 2);
    page().applyDisplayMenuItem (5);     // "Show:" "fx all": the switched-off modules' switches too
    ASSERT_TRUE (e.pageSwitches.showFxAll);
    e.refreshParamPage (true, -1, false, false);
    const int s = e.currentSound;

    // The first module whose switch the pointer can take on the page.
    int type = -1, id = -1;
    for (int t = 0; t < 20 && type < 0; ++t)
    {
        const int sw = e.soundParams.moduleSwitchIds[t];
        const auto cell = sw >= 0 ? cellOf (e, sw, page()) : juce::Rectangle<int>();
        if (sw < 0 || e.soundParams[sw].groupKind != 34 || cell.isEmpty()
            || editor->getComponentAt (editor->getLocalPoint (&page(), cell.getCentre())) != &page())
            continue;
        page().mouseMove (event (page(), cell.getCentre().toFloat(), {}));
        if (e.paramInteraction.hoveredParam == sw)
            type = t, id = sw;
    }
    ASSERT_GE (type, 0) << "no module switch on the page";
    const auto& items = page().fxOrder.items;
    auto itemOf = [&] { for (const auto& item : items) if (item.type == type) return item; return FxOrderItem(); };

    for (int click = 0; click < 2; ++click)
    {
        const bool before = e.soundParamValues[s][id] > 0.5f;
        ASSERT_EQ (itemOf().on, before);
        clickCell (id);
        ASSERT_NE (e.soundParamValues[s][id] > 0.5f, before) << "the click switches the module";
        EXPECT_EQ (itemOf().on, ! before);
    }
}

// "enable" on the sound-off overlay rebuilds the whole page, not only the switch's cell: a
// group unfolded while the sound was off (without a page refresh) shows once it is on.
TEST_F (EditorRefresh, EnablingASoundFromTheOverlayRebuildsThePage)
{
    auto& e = engine();
    showTab (*editor, 2);
    const int s = e.currentSound;
    e.setParamAndApply (s, 0, 0.0f, true);
    editor->refresh();
    ASSERT_TRUE (editor->overlay.isVisible());

    // The filter's header (deploy) changed behind the page's back.
    constexpr int filterDeploy = 60, filterOn = 61;
    const float* values = e.soundParamValues[s];
    const bool wasDeployed = values[filterDeploy] > 0.5f;
    e.soundParamValues[s][filterDeploy] = wasDeployed ? 0.0f : 1.0f;
    e.soundParamValues[s][filterOn] = 1.0f;
    e.applyParameter (s, filterOn, false, 0.0, false, false);
    e.applyParameter (s, filterDeploy, false, 0.0, false, false);
    const auto stale = std::vector<EdgeRect> (e.layoutRects.paramControls, e.layoutRects.paramControls + 610);

    auto& overlay = editor->overlay;
    overlay.createComponentSnapshot (overlay.getLocalBounds());     // the button takes its place when painted
    overlay.mouseDown (event (overlay, overlay.buttonRect.getCentre().toFloat(), left));
    ASSERT_GE (values[0], 0.5f) << "the sound is on";
    const auto shown = std::vector<EdgeRect> (e.layoutRects.paramControls, e.layoutRects.paramControls + 610);

    e.refreshParamPage (-1);
    int differs = 0, moved = 0;
    for (int id = 0; id < 610; ++id)
    {
        const auto& a = shown[(size_t) id];
        const auto& b = e.layoutRects.paramControls[id];
        differs += (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) ? 1 : 0;
        const auto& c = stale[(size_t) id];
        moved += (c.left != b.left || c.top != b.top || c.right != b.right || c.bottom != b.bottom) ? 1 : 0;
    }
    ASSERT_GT (moved, 0) << "the unfolded group moves cells";
    EXPECT_EQ (differs, 0) << "the page after enable is the whole page rebuilt";
}

// At the end of a load's flash the parameters page builds the oscillator previews again: an
// oscillator playing its wave curve shows the curve of the sound just loaded, not the one
// drawn before.
TEST_F (EditorRefresh, TheEndOfTheLoadFlashRedrawsTheOscillatorPreviews)
{
    auto& e = engine();
    const int s = e.currentSound;
    auto set = [&] (int id, double units)
    {
        e.soundParamValues[s][id] = (float) e.soundParams[id].toNormalised (units);
        e.applyParameter (s, id, false, 0.0, false, true);
    };
    set (0, 1.0);
    set (100, 1.0);
    set (101, 6.0);     // oscillator A plays curve 4
    set (102, 0.0);
    set (103, 1.0);     // its preview on
    ASSERT_EQ (e.sounds[s].render.osc[0].kind, 6);
    const auto file = e.appFolders.snpFolder.getChildFile ("wave.snp");
    ASSERT_TRUE (presets::writePreset (e, file, presetSound));
    e.sounds[s].curves.find (4)->randomize (16);

    showTab (*editor, 2);
    editor->refresh();
    const auto& r = e.paramPage.oscPreviewRects[0];
    const auto box = juce::Rectangle<float>::leftTopRightBottom (r.left * (float) page().getWidth(), r.top * (float) page().getHeight(),
                                                                 r.right * (float) page().getWidth(), r.bottom * (float) page().getHeight())
                         .toNearestInt();
    ASSERT_FALSE (box.isEmpty());
    const auto before = page().createComponentSnapshot (page().getLocalBounds(), true, 1.0f);

    editor->filesDropped ({ file.getFullPathName() }, 10, 10);
    ASSERT_EQ (e.editorLink.flashCounter.load(), 0);
    for (int frame = 0; frame < 20 && e.editorLink.flashCounter.load() >= 0; ++frame)
    {
        editor->refresh();
        editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);     // the flash advances as it paints
    }
    ASSERT_EQ (e.editorLink.flashCounter.load(), -1);
    editor->refresh();
    const auto after = page().createComponentSnapshot (page().getLocalBounds(), true, 1.0f);
    EXPECT_GT (differingPixels (before, after, box), box.getWidth() * box.getHeight() / 20);
}

//==============================================================================
// A WAV dropped on an oscillator's preview on the parameters page loads into that
// oscillator's sampler, B's into B, where no import zone of the drop overlay lies under
// it; where one does, the zone takes the WAV (its range dialog opens) and the oscillator
// keeps its file.
TEST_F (EditorRefresh, AWavDroppedOnAnOscillatorsPreviewLoadsIntoThatOscillatorOutsideTheZones)
{
    auto& e = engine();
    showTab (*editor, 2);
    e.refreshParamPage (true, -1, false, false);
    const int s = e.currentSound;
    TestWavFiles files;
    std::vector<float> tone (4410);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * (float) std::sin (0.05 * (double) i);

    auto zoneAt = [this] (juce::Point<int> p)
    {
        for (int zone = 0; zone < 7; ++zone)
            if (editor->dropZoneBounds (zone).contains (p.toFloat()))
                return zone;
        return -1;
    };
    auto drop = [this] (const juce::File& wav, juce::Point<int> at)
    {
        const juce::StringArray dropped { wav.getFullPathName() };
        editor->fileDragEnter (dropped, at.x, at.y);
        editor->fileDragMove (dropped, at.x, at.y);
        editor->filesDropped (dropped, at.x, at.y);
        pump (20);
    };

    int inZones = 0, outside = 0;
    for (int g : { 1, 0 })
    {
        SCOPED_TRACE (g);
        const auto& r = e.paramPage.oscPreviewRects[g];
        ASSERT_GT (r.right, r.left);
        const auto preview = editor->getLocalArea (&page(), juce::Rectangle<float>::leftTopRightBottom (
                                                                r.left * (float) page().getWidth(), r.top * (float) page().getHeight(),
                                                                r.right * (float) page().getWidth(), r.bottom * (float) page().getHeight())
                                                                .toNearestInt())
                                 .getIntersection (editor->jovView.getBounds())
                                 .reduced (1);
        ASSERT_FALSE (preview.isEmpty());
        // A point of the preview in a zone, and one outside every zone.
        std::optional<juce::Point<int>> inZone, noZone;
        for (int y = preview.getY(); y < preview.getBottom(); ++y)
            for (int x = preview.getX(); x < preview.getRight(); ++x)
            {
                auto& slot = zoneAt ({ x, y }) >= 0 ? inZone : noZone;
                if (! slot)
                    slot = juce::Point<int> (x, y);
            }

        const auto wav = files.write ("osc" + juce::String (g) + ".wav", { tone }, 44100.0);
        const auto other = e.sounds[s].generators[1 - g].samplerSlot.filePath;
        if (inZone)
        {
            ++inZones;
            const auto before = e.sounds[s].generators[g].samplerSlot.filePath;
            dialogs().scriptReply (DialogReply::button (3));        // the range dialog's "cancel"
            const auto asked = dialogs().requests().size();
            drop (wav, *inZone);
            ASSERT_EQ (dialogs().requests().size(), asked + 1);
            EXPECT_EQ (dialogs().requests().back().title, "select kick range");
            EXPECT_EQ (e.sounds[s].generators[g].samplerSlot.filePath, before);
            EXPECT_FALSE (editor->fileDragActive);
        }
        if (noZone)
        {
            ++outside;
            drop (wav, *noZone);
            EXPECT_EQ (e.sounds[s].generators[g].samplerSlot.filePath, wav.getFullPathName());
            EXPECT_FALSE (editor->fileDragActive);
        }
        EXPECT_EQ (e.sounds[s].generators[1 - g].samplerSlot.filePath, other);
    }
    EXPECT_GT (inZones, 0) << "a preview lies under an import zone";
    EXPECT_GT (outside, 0) << "a preview reaches beyond the zones";
}

//==============================================================================
// Showing the parameters page ends a curve selection: back on the curve page, Delete finds
// nothing to delete.
TEST_F (EditorRefresh, TheParametersPageEndsTheCurveSelection)
{
    auto& e = engine();
    showTab (*editor, 0);
    for (int i = 1; i < 6; ++i)
        e.insertCurvePoint ((float) i / 6.0f, 0.3f);
    const int points = e.editedCurve().pointCount();
    ASSERT_TRUE (key ('A', Mods::commandModifier));
    ASSERT_NE (e.curveEditing.selection.hasSelection, 0);

    showTab (*editor, 2);
    showTab (*editor, 0);
    key (juce::KeyPress::deleteKey);
    EXPECT_EQ (e.editedCurve().pointCount(), points);
}

// A sound chosen while the sample editor shows another sound's sampler closes the sample
// editor; the page then shows the new sound's parameters.
TEST_F (EditorRefresh, ChoosingAnotherSoundClosesTheSampleEditor)
{
    auto& e = engine();
    showTab (*editor, 2);
    auto& sampleEditor = page().sampleEditor;
    auto& selector = editor->topHeader.soundSelector;
    page().openSampleEditor (0);
    page().createComponentSnapshot (page().getLocalBounds());
    ASSERT_TRUE (sampleEditor.isVisible());

    click (selector, centreOf (selector.cells[e.currentSound]));     // the same sound: it stays
    EXPECT_TRUE (sampleEditor.isVisible());
    const int other = (e.currentSound + 1) % DataManager::numSounds;
    click (selector, centreOf (selector.cells[other]));
    ASSERT_EQ (e.currentSound, other);
    EXPECT_FALSE (sampleEditor.isVisible());
}

// A new colour for the current sound recolours the page's name field in the new hue.
TEST_F (EditorRefresh, ANewSoundColourRecoloursTheNameField)
{
    auto& e = engine();
    showTab (*editor, 2);
    const int s = e.currentSound;
    const float hue = e.soundHues[s] < 0.5f ? 0.7f : 0.1f;
    e.setParamAndApply (s, 53, hue, true);
    e.fireEditor (e.onParamChanged, s, 53);     // as the page's edit of the value does
    const auto colour = page().nameField.findColour (juce::TextEditor::textColourId);
    EXPECT_NEAR (colour.getHue(), hue, 0.01f);
    const auto nameText = editor->skin->palette.PE.SOUND.Name_Text;
    EXPECT_NEAR (colour.getSaturation(), nameText.getSaturation(), 0.01f);
    EXPECT_EQ (colour.getAlpha(), nameText.getAlpha());
}
