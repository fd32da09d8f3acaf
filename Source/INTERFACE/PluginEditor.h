#pragma once

#include <JuceHeader.h>
#include <cstdint>
#include <functional>

#include "INTERFACE/AboutPage.h"
#include "INTERFACE/CURVE_EDITOR/CurveEditorPage.h"
#include "INTERFACE/DialogService.h"
#include "INTERFACE/FramePanels.h"
#include "INTERFACE/FrameSides.h"
#include "INTERFACE/HoverBubble.h"
#include "INTERFACE/SEQUENCER/SequencerPage.h"
#include "INTERFACE/SAMPLE/DragTracker.h"
#include "INTERFACE/SAMPLE/WaveCrop.h"

class Quorbel_AudioProcessor;
class CurveJob;
class DataManager;
struct ReferenceSettings;

// Where a dropped WAV landed on the import overlay: the generation mode (the zone, 0..6,
// -1 outside the zones), the frequency choice (0..6) and whether it lay on a frequency cell.
struct KickImportSettings
{
    int mode = -1;
    int frequencyChoice = 3;
    bool onFrequencyCell = false;
};

// The instrument's interface: the frame and every page as members, wired to the engine
// while it exists (callbacks, dialog service, drag tracker), redrawn by one refresh on
// every display frame (EditorRefresh.cpp; the marks it reads are described in
// ENGINE/EditorLink.h). Message thread only. A processor may make any number of editors
// in turn; each leaves the engine as it found it when it closes.
class Quorbel_AudioProcessorEditor : public juce::AudioProcessorEditor, public juce::FileDragAndDropTarget
{
public:
    explicit Quorbel_AudioProcessorEditor (Quorbel_AudioProcessor&);
    ~Quorbel_AudioProcessorEditor() override;

    //==========================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void parentHierarchyChanged() override;
    // The banner written over the parameters page while a modulation target is picked or a
    // curve or modulation source is dragged onto a parameter (empty otherwise).
    juce::String learnBannerText() const;
    // Step 2 of paintOverChildren: the drag of a curve or modulation source onto a parameter.
    void paintModulationDrag (juce::Graphics&);
    bool modDragDrawn = false;

    // Key commands (KeyCommands.cpp): true for a key the instrument used.
    bool keyPressed (const juce::KeyPress&) override;
    void modifierKeysChanged (const juce::ModifierKeys&) override;
    // Ctrl+R: the current sound's unfolded groups to their defaults; an off sound whole.
    void resetCurrentSound();
    // The vectorizer dialog (VectorizerDialog.cpp).
    void showVectorizerDialog();

    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    //==========================================================================
    // The refresh cycle. onVBlank runs on every display frame; refresh is the one place
    // where the interface catches up with the engine's marks.
    void onVBlank();
    void refresh();
    // The clock the refresh reads (milliseconds); tests step it.
    std::function<int64_t()> clock = [] { return (int64_t) juce::Time::currentTimeMillis(); };
    // Every repaint the refresh and the callbacks ask for goes through here.
    std::function<void (juce::Component&, juce::Rectangle<int>)> requestRepaint =
        [] (juce::Component& c, juce::Rectangle<int> area) { c.repaint (area); };

    // Layouts (run by resized) and the split of the content area.
    void layoutNew();
    void layoutLegacy();
    void layoutSplit();
    void placeScopeSplitter();
    // The left side down to the window's bottom, its right edge and the bottom strip's left
    // edge at x = left (the keyboard's width, 1 without it).
    void stretchLeftSide (int left);
    void placeUndoList();

    //==========================================================================
    // Kick from sample (KickImport.cpp): a WAV dropped on an import zone becomes the
    // reference, the "select kick range" dialog picks the part to use, and the zone's mode
    // builds sounds 0 and 1 from it. Every step goes on in the answer of its dialog.
    void importKickFromSample (const juce::String& path);
    void generateFromReference (const juce::String& path, const KickImportSettings& settings);
    void genKick (const juce::String& path, const KickImportSettings& settings);
    void splitOsc (const juce::String& path, const KickImportSettings& settings);
    void splitLayers (const juce::String& path, const KickImportSettings& settings);
    // crop: the range chosen in the dialog (the high-passed file holds only that part).
    void buildLinearPhaseKick (const juce::String& sourcePath, const juce::String& targetPath, const KickImportSettings& settings,
                               juce::Range<float> crop);
    void loadOscFromReference (const juce::String& path, const KickImportSettings& settings);
    void alignPhaseMarker();
    void chooseCropFile (const juce::String& path);
    void saveCroppedReference (const juce::String& sourcePath, const juce::File& chosen);
    void chooseHighPassFile (const juce::String& path, const KickImportSettings& settings);
    void onHighPassFileChosen (const juce::String& sourcePath, const juce::File& chosen, const KickImportSettings& settings,
                               juce::Range<float> crop);
    // The drop overlay's zones and frequency cells, in editor coordinates (empty when none).
    juce::Rectangle<float> dropZoneBounds (int zone) const;
    juce::Rectangle<float> dropFrequencyCellBounds (int zone, int cell) const;
    // The reference request of a mode (the frequency by the mode's table).
    static ReferenceSettings kickReferenceSettings (const juce::String& path, const KickImportSettings& settings);
    static float kickFrequency (const KickImportSettings& settings);

    DialogService& getDialogs() noexcept { return dialogs; }
    juce::Rectangle<int> getContentArea() const noexcept { return contentRect; }

    //==========================================================================
    // Members in construction order (destroyed in reverse).
    TSKIN* skin;
    // The process's kick range view, taken at the first import; it outlives the dialogs that
    // show it and the editors that took it.
    WavCropLink kickCropView;
    DialogService dialogs;
    juce::Rectangle<int> contentRect { 0, 0, 100, 100 };

    // The drop-zone state of the file-drag overlay: dropZone, dropChoice and dropOnCell make
    // the kick import's settings; dropProcessing is set while the range dialog is up. Every
    // drag move sets the zone and the choice before a drop reads them.
    bool dropProcessing = false;
    int dropZone = 0;
    int dropChoice = 0;
    bool dropOnCell = false;
    bool dropZonesShown = true;

    // FPS read-out.
    juce::Rectangle<int> fpsRect { 0, 0, 100, 100 };
    double fpsSmoothed = 0.0, paintSmoothed = 0.0, lastPaintMs = 0.0, paintStartMs = 0.0;

    int64_t lastRefreshMs = 0;
    JovView jovView;
    std::unique_ptr<juce::VBlankAttachment> vblank;
    CV_SELECTOR cvSelector;

    // File drag state.
    bool fileDragActive = false;
    bool fileDragOverGenerator = false;
    int fileDragGenerator = 0;
    juce::String fileDragPath, fileDragName;

    Quorbel_AudioProcessor& processor;
    DataManager* engine = nullptr;

    bool mouseInside = false;
    uint32_t frameCounter = 0;
    bool sequencerCursorToggle = false;     // the sequencer's moving parts every second refresh
    bool learnBannerShown = false;
    bool windowExpanded = false;

    juce::Rectangle<int> fullRect;
    int storedWidth = 1280, storedHeight = 853;
    bool mouseIsDown = false;

    SCOPE scope;
    TOP_BAR topBar;
    CV_EDITOR cvEditor;
    TOP_HEADER topHeader;
    LEFT_SIDE leftSide;
    RIGHT_SIDE rightSide;
    BOTTOM_SIDE bottomSide;
    PARAMS_EDITOR paramsEditor;
    LIST_PRESETS listPresets;
    SQUARE_TOP_LEFT squareTopLeft;
    SQUARE_TOP_RIGHT squareTopRight;
    ABOUT about;
    SPLASH splash;
    SEQUENCER sequencerPage;
    REF_AREA refArea;
    MIDI_MENU midiMenu;
    DragTracker dragTracker;
    OVERLAY overlay;
    UNDO_LIST undoList;

    // Splitters: hit rectangles and hover flags (the ratios live in the engine).
    juce::Rectangle<int> paramsSplitterRect { 0, 0, 50, 20 }, scopeSplitterRect { 0, 0, 50, 20 };
    bool paramsSplitterHover = false;

    HoverBubble bubble;
    // The last warning of a curve edit or a sequencer lane, written over the curve window
    // until warningShowMs have passed.
    juce::String warningText;
    int64_t warningShownAt = 0;
    static constexpr int64_t warningShowMs = 4000;
    void paintWarning (juce::Graphics&);
    // The engine's alert sink before this editor replaced it; put back when it closes.
    std::function<void (const juce::String&, const juce::String&, const juce::String&)> engineAlert;
    bool splashPending = false;        // the splash shows once this editor is on screen

private:
    // The kick import's save steps: the chosen file made ".wav", the overwrite question,
    // the write access check, then write (target).
    void finishKickSave (const juce::File& chosen, std::function<void (const juce::File&)> write);
    void showKickSaveError();
    void setReferenceCropIds (int sound, int inId, int outId, float start, float end);
    void fitKickPitch (const KickImportSettings& settings);
    void finishKick (const KickImportSettings& settings);
    void addSubLayer (const KickImportSettings& settings);

    void installEngineCallbacks();
    void removeEngineCallbacks();
    void distributePointers();

    // The callbacks' bodies.
    void helpLineSink (const juce::String& text, bool error);
    void parameterRefresh (int sound, int id);
    void pageRefresh();
    void soundChangeRefresh();
    // A master value changed: its fader applies it again (the host not told) and shows it;
    // a limiter value also repaints the limiter settings.
    void refreshMasterParam (int index);
    void refreshMeters();
    // The parameters page's moving parts, cell by cell: the matrix targets, the LFOs, the
    // filter response, the meters, the matrix rows and the cells the automation lanes wrote.
    void refreshParamsLive (int sound);
    void skinRefresh();
    void presetListRequest (bool programMode);
    void showCurveJobProgress (CurveJob& job);
    void repaintAll (juce::Component& c) { requestRepaint (c, c.getLocalBounds()); }

    // Refresh steps.
    void refreshOverlay();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Quorbel_AudioProcessorEditor)
};
