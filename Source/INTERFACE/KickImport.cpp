// Kick from sample: a WAV dropped on one of the import zones becomes the reference, the user
// picks the kick's range in the crop view, and the zone's mode builds sounds 0 and 1 from the
// embedded templates, the sample (or a high-passed copy of it) and the reference's pitch fit.
#include "INTERFACE/PluginEditor.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/SoundOperations.h"
#include "FILES/EmbeddedResources.h"
#include "FILES/PresetFiles.h"
#include "FILES/WavWriter.h"
#include "INTERFACE/SAMPLE/ReferenceDropTexts.h"

#include <cmath>

namespace
{
    // Hz by frequency choice: the "Gen Kick" pre-filter (22,050: none) and the split modes'.
    constexpr float preFilterFrequencies[7] { 22050.0f, 10000.0f, 8000.0f, 6000.0f, 4000.0f, 2000.0f, 1000.0f };
    constexpr float splitFrequencies[7] { 800.0f, 600.0f, 400.0f, 250.0f, 120.0f, 80.0f, 60.0f };
    constexpr float noPreFilter = 22050.0f;

    // The reference plays at 10^-0.1505 once a kick is built from it.
    constexpr float kickLevelFactor = 0.707131f;
    constexpr int oscA = 100, oscB = 190;           // first parameter of each oscillator
    constexpr int inPoint = 8, outPoint = 9, filterFrequency = 82;
    constexpr int samplerEngine = 7;

    enum Mode { loadRef = 0, genKickMode, splitOscMode, splitLayersMode, linearPhaseMode, loadOscA, loadOscB };

    // "Gen Kick" lists the pre-filter choices, every zone after it the split frequencies.
    bool hasFrequencyCells (int mode) noexcept { return mode >= genKickMode && mode <= loadOscB; }

    // A file can be written: it exists and is writable, or it does not exist and its folder is.
    bool canWrite (const juce::File& f)
    {
        if (f.isDirectory())
            return false;
        if (f.existsAsFile())
            return f.hasWriteAccess();
        const auto folder = f.getParentDirectory();
        return folder.isDirectory() && folder.hasWriteAccess();
    }

    // Stops the reference's playback before its samples are loaded again: no block still
    // reads the store once this returns.
    void quietReference (DataManager& e)
    {
        e.refFile.playing = false;
        e.stateGate.waitForRunningBlock();
    }

    double referenceRate (const DataManager& e)
    {
        return e.refFile.sampleRate != nullptr && *e.refFile.sampleRate > 0.0 ? *e.refFile.sampleRate : 44100.0;
    }
}

//==============================================================================
float Quorbel_AudioProcessorEditor::kickFrequency (const KickImportSettings& s)
{
    const bool inTable = s.frequencyChoice >= 0 && s.frequencyChoice < 7;
    if (s.mode == genKickMode)
        return inTable ? preFilterFrequencies[s.frequencyChoice] : 6000.0f;
    return inTable ? splitFrequencies[s.frequencyChoice] : 120.0f;
}

ReferenceSettings Quorbel_AudioProcessorEditor::kickReferenceSettings (const juce::String& path, const KickImportSettings& s)
{
    ReferenceSettings r;
    r.path = path;
    r.cutoffHz = kickFrequency (s);
    r.writeResidual = s.mode != genKickMode;
    r.preFilter = r.cutoffHz != noPreFilter;
    r.attackCrossfade = s.mode == genKickMode;
    r.smoothAmplitude = ! s.onFrequencyCell;
    r.useCropRange = true;
    return r;
}

//==============================================================================
// The overlay: zone i in column i mod 4 and row i div 4 of a grid of quarter-width columns
// and rows a third of (height - 200) high from 200 pixels down; the frequency cells of the
// hovered zone fill the right part of it under their heading.
juce::Rectangle<float> Quorbel_AudioProcessorEditor::dropZoneBounds (int zone) const
{
    if (zone < 0 || zone > 6 || getWidth() <= 0 || getHeight() <= 200)
        return {};
    const float cellW = (float) getWidth() / 4.0f, cellH = (float) (getHeight() - 200) / 3.0f;
    return juce::Rectangle<float> ((float) (zone % 4) * cellW, 200.0f + (float) (zone / 4) * cellH, cellW, cellH).reduced (5.0f);
}

juce::Rectangle<float> Quorbel_AudioProcessorEditor::dropFrequencyCellBounds (int zone, int cell) const
{
    const auto z = dropZoneBounds (zone);
    if (z.isEmpty() || ! hasFrequencyCells (zone) || cell < 0 || cell > 6)
        return {};
    const float w = z.getWidth() * 0.42f;
    const float top = z.getY() + 34.0f;
    const float h = juce::jmin (24.0f, (z.getBottom() - 8.0f - top) / 7.0f);
    return { z.getRight() - w - 8.0f, top + (float) cell * h, w, juce::jmax (0.0f, h - 2.0f) };
}

//==============================================================================
void Quorbel_AudioProcessorEditor::importKickFromSample (const juce::String& path)
{
    auto& ref = engine->refFile;
    ref.cropStart = 0.0f;
    ref.cropEnd = 1.0f;
    const KickImportSettings kept { dropZone, dropChoice, dropOnCell };

    // The reference keeps the sound it was chosen for, and its chooser its folder: a dropped
    // file is not a choice made there.
    quietReference (*engine);
    // A file that fails to load leaves the older reference loaded: no kick is built from that.
    if (! ref.loadWav (path, false) || ! ref.loaded)
        return;

    kickCropView.take (engine);
    kickCropView->setSize (819, 336);
    kickCropView->showFile (path);

    DialogRequest r;
    r.kind = DialogKind::question;
    r.title = "select kick range";
    r.icon = juce::MessageBoxIconType::NoIcon;
    r.buttons = { { "ok import", 1, {} }, { "crop and re-save first", 2, {} }, { "cancel", 3, {} } };
    r.over = this;
    juce::Component::SafePointer<WAV_CROP> crop (kickCropView.get());
    juce::Component::SafePointer<juce::Component> over (this);
    r.customise = [crop, over] (juce::AlertWindow& window)
    {
        if (crop == nullptr)
            return;
        window.addCustomComponent (crop.getComponent());
        window.centreAroundComponent (over.getComponent(), 1024, 480);
        // The buttons keep their row at the foot of the resized window.
        for (auto* child : window.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                button->setTopLeftPosition (button->getX(), window.proportionOfHeight (0.95f) - button->getHeight());
        window.setOpaque (false);
    };

    dropProcessing = true;
    dialogs.open (std::move (r), [this, path, kept] (const DialogReply& reply)
    {
        dropZone = kept.mode;
        dropChoice = kept.frequencyChoice;
        dropOnCell = kept.onFrequencyCell;
        dropProcessing = false;
        // The window no longer shows the view.
        if (kickCropView != nullptr && kickCropView->getParentComponent() != nullptr)
            kickCropView->getParentComponent()->removeChildComponent (kickCropView.get());

        auto& reference = engine->refFile;
        if (reply.result == 1)
        {
            generateFromReference (path, kept);
            reference.cropStart = 0.0f;
            reference.cropEnd = 1.0f;
        }
        else if (reply.result == 2)
        {
            quietReference (*engine);
            reference.loadWav (path, true);
            if (kickCropView != nullptr)
            {
                kickCropView->zoomBar.resetZoom();
                kickCropView->view.start = 0.0f;
                kickCropView->view.end = 1.0f;
                kickCropView->view.updateMarkers();
            }
            reference.cropStart = 0.0f;
            reference.cropEnd = 1.0f;
            chooseCropFile (path);
        }
        repaintAll (*this);
    });
}

void Quorbel_AudioProcessorEditor::generateFromReference (const juce::String& path, const KickImportSettings& s)
{
    quietReference (*engine);
    switch (s.mode)
    {
        case loadRef:         engine->refFile.loadWav (path, true); break;
        case genKickMode:     genKick (path, s); break;
        case splitOscMode:    splitOsc (path, s); break;
        case splitLayersMode: splitLayers (path, s); break;
        case linearPhaseMode: chooseHighPassFile (path, s); break;
        case loadOscA:
        case loadOscB:        loadOscFromReference (path, s); break;
        default: break;
    }
    fileDragActive = false;
    dropZone = -1;
    repaintAll (*this);
}

//==============================================================================
void Quorbel_AudioProcessorEditor::fitKickPitch (const KickImportSettings& s)
{
    const short type = s.onFrequencyCell ? 3 : (s.mode == genKickMode ? 1 : 2);
    const short option = s.onFrequencyCell ? 3 : (s.mode == genKickMode ? 0 : 1);
    if (engine->curveFit.isBusy())
    {
        engine->fireEditor (engine->onHelpText, "a curve fit is still running, pitch not fitted", true);
        return;
    }
    engine->curveFit.fitPitchGuide (engine->refFile.pitchGuide(), engine->refFile.length, type, option);
}

void Quorbel_AudioProcessorEditor::setReferenceCropIds (int sound, int inId, int outId, float start, float end)
{
    engine->setParamAndApply (sound, inId, start, false);
    engine->setParamAndApply (sound, outId, end, false);
}

// Every kick mode ends alike: the reference's pitch fitted to curve 0, the phase marker on
// its first crossing past 25 ms, and the curve view refreshed.
void Quorbel_AudioProcessorEditor::finishKick (const KickImportSettings& s)
{
    fitKickPitch (s);
    alignPhaseMarker();
    engine->curveChanged = true;
}

// The split modes' low layer: sound 0 from the sub template, then the common ending.
void Quorbel_AudioProcessorEditor::addSubLayer (const KickImportSettings& s)
{
    soundops::selectSound (*engine, 0);
    loadSnpTemplate (*engine, "init_kick_sub.snp");
    finishKick (s);
}

void Quorbel_AudioProcessorEditor::genKick (const juce::String& path, const KickImportSettings& s)
{
    auto& e = *engine;
    soundops::selectSound (e, 0);
    loadSnpTemplate (e, "init_kick_sub_only.snp");
    e.refFile.setReference (kickReferenceSettings (path, s));
    e.refFile.volume = kickLevelFactor;
    fitKickPitch (s);
    e.setParamAndApply (1, 0, 0.0f, false);
    e.refFile.showGuides = false;
    alignPhaseMarker();
    e.curveChanged = true;
}

void Quorbel_AudioProcessorEditor::splitOsc (const juce::String& path, const KickImportSettings& s)
{
    auto& e = *engine;
    e.refFile.volume = kickLevelFactor;
    e.refFile.setReference (kickReferenceSettings (path, s));
    soundops::selectSound (e, 0);
    loadSnpTemplate (e, "init_kick_dual_osc.snp");
    presets::readPreset (e, juce::File (path), presetWav, true, 1, false);
    const int flt = oscB + filterFrequency;
    e.setParamAndApply (0, flt, (float) e.soundParams.descriptors[flt].toNormalised (kickFrequency (s)), false);
    e.setParamAndApply (1, 0, 0.0f, false);
    setReferenceCropIds (0, oscB + inPoint, oscB + outPoint, e.refFile.cropStart, e.refFile.cropEnd);
    e.refreshParamPage (-1);
    finishKick (s);
}

void Quorbel_AudioProcessorEditor::splitLayers (const juce::String& path, const KickImportSettings& s)
{
    auto& e = *engine;
    e.refFile.volume = kickLevelFactor;
    e.refFile.setReference (kickReferenceSettings (path, s));
    soundops::selectSound (e, 1);
    loadSnpTemplate (e, "init_kick_mid_iir.snp");
    presets::readPreset (e, juce::File (path), presetWav, true, 0, false);
    const int flt = oscA + filterFrequency;
    e.setParamAndApply (1, flt, (float) e.soundParams.descriptors[flt].toNormalised (kickFrequency (s)), false);
    setReferenceCropIds (1, oscA + inPoint, oscA + outPoint, e.refFile.cropStart, e.refFile.cropEnd);
    e.refreshParamPage (-1);
    addSubLayer (s);
}

void Quorbel_AudioProcessorEditor::buildLinearPhaseKick (const juce::String& sourcePath, const juce::String& targetPath,
                                                         const KickImportSettings& s, juce::Range<float> crop)
{
    auto& e = *engine;
    auto& ref = e.refFile;
    ref.residualPath = targetPath;
    ref.volume = kickLevelFactor;
    ref.residualWritten = false;
    quietReference (e);
    // The range was chosen before the save chooser opened; the reference's own range is
    // back at 0..1 by now.
    ref.cropStart = crop.getStart();
    ref.cropEnd = crop.getEnd();
    ref.setReference (kickReferenceSettings (sourcePath, s));
    ref.cropStart = 0.0f;
    ref.cropEnd = 1.0f;
    // Only a high-passed file written just now is loaded: a failed write would otherwise
    // load a missing file, or an older file of that name, into the mid layer.
    if (! ref.loaded || ! ref.residualWritten)
    {
        showKickSaveError();
        return;
    }
    const juce::File layer (ref.residualPath);

    soundops::selectSound (e, 1);
    loadSnpTemplate (e, "init_kick_mid.snp");
    presets::readPreset (e, layer, presetWav, true, 0, false);
    // The high-passed file already holds the chosen range only: the sampler plays it whole.
    setReferenceCropIds (1, oscA + inPoint, oscA + outPoint, 0.0f, 1.0f);
    e.refreshParamPage (-1);
    addSubLayer (s);
}

void Quorbel_AudioProcessorEditor::loadOscFromReference (const juce::String& path, const KickImportSettings& s)
{
    auto& e = *engine;
    e.refFile.volume = kickLevelFactor;
    const int sound = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    const int generator = s.mode == loadOscB ? 1 : 0;
    const int base = generator == 0 ? oscA : oscB;
    presets::readPreset (e, juce::File (path), presetWav, true, generator, false);

    e.soundParamValues[sound][base] = 1.0f;
    e.applyGeneratorParam (sound, base, true, 0.0, false, true);
    e.soundParamValues[sound][base + 1] = (float) e.soundParams.descriptors[base + 1].toNormalised (samplerEngine);
    e.applyGeneratorParam (sound, base + 1, true, 0.0, false, true);
    if (e.pageShown[1] || e.pageShown[2])
        e.refreshParamPage (base + 1);
    e.curveChanged = true;
    setReferenceCropIds (sound, base + inPoint, base + outPoint, e.refFile.cropStart, e.refFile.cropEnd);
}

//==============================================================================
void Quorbel_AudioProcessorEditor::alignPhaseMarker()
{
    auto& e = *engine;
    const auto& crossings = e.refFile.zeroCrossings;
    const double limit = 0.025 * referenceRate (e);
    // The rising crossings only (the analysis's padding entries at either end are not): the
    // first past 25 ms, else the last one, else 0.
    double position = 0.0;
    for (const auto& crossing : crossings)
    {
        if (! crossing.rising)
            continue;
        position = crossing.position;
        if (position > limit)
            break;
    }

    const double window = juce::jmax (1.0, e.timing.samplesPerBeat);
    const float fraction = juce::jlimit (0.0f, 1.0f, (float) (position / window));
    auto& marker = e.phaseRealigns[0];
    marker.position = fraction;
    int samples = (int) std::lround ((double) fraction * window);
    if (samples < 1)
        samples = 0;
    marker.offsetSamples = juce::jmin (samples, PhaseRealign::maxOffset);
    marker.realignOn = true;
}

//==============================================================================
void Quorbel_AudioProcessorEditor::showKickSaveError()
{
    dialogs.showMessage (" error ", " file could not be saved, check folder write permissions ",
                         juce::MessageBoxIconType::WarningIcon, "ok");
}

void Quorbel_AudioProcessorEditor::finishKickSave (const juce::File& chosen, std::function<void (const juce::File&)> write)
{
    if (chosen.getFullPathName().isEmpty())
    {
        engine->fireEditor (engine->onHelpText, " canceled by user ", true);
        return;
    }
    // The question and the write both look at the file as it will be written.
    const auto target = chosen.hasFileExtension (".wav") ? chosen : chosen.withFileExtension (".wav");
    auto proceed = [this, target, write]
    {
        if (! canWrite (target))
        {
            showKickSaveError();
            return;
        }
        engine->appFolders.exportFolderPath = target.getParentDirectory().getFullPathName();
        write (target);
    };
    if (! target.exists())
    {
        proceed();
        return;
    }
    DialogRequest r;
    r.kind = DialogKind::question;
    r.title = " File already exists ";
    r.message = " overwrite " + target.getFullPathName() + " ?";
    r.buttons = { { "yes", 1, {} }, { "no", 2, {} }, { "cancel", 3, juce::KeyPress (juce::KeyPress::escapeKey) } };
    dialogs.open (std::move (r), [proceed] (const DialogReply& reply)
    {
        if (reply.result == 1)
            proceed();
    });
}

void Quorbel_AudioProcessorEditor::chooseCropFile (const juce::String& path)
{
    const juce::File source (path);
    const auto proposed = source.getParentDirectory().getChildFile (source.getFileNameWithoutExtension() + ReferenceDropTexts::cropSuffix + ".wav");
    dialogs.chooseFile (" Save wav to file: ", proposed, "*.wav",
                        juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                        [this, path] (const juce::File& chosen) { saveCroppedReference (path, chosen); }, this);
}

void Quorbel_AudioProcessorEditor::saveCroppedReference (const juce::String&, const juce::File& chosen)
{
    finishKickSave (chosen, [this] (const juce::File& target)
    {
        const auto& ref = engine->refFile;
        const auto written = ref.getSamples() != nullptr
            ? writeFloatWavFile (target, ref.getSamples(), (int) ref.length * 4, (int) referenceRate (*engine))
            : juce::Result::fail ("no reference samples");
        if (written.failed())
        {
            // Nothing was written: importing the target would pass off a failed save as done.
            engine->logMessage ("_Error " + written.getErrorMessage());
            showKickSaveError();
            return;
        }
        importKickFromSample (target.getFullPathName());
    });
}

void Quorbel_AudioProcessorEditor::chooseHighPassFile (const juce::String& path, const KickImportSettings& s)
{
    const juce::File source (path);
    const juce::File folder (engine->appFolders.exportFolderPath);
    const auto proposed = folder.getChildFile (source.getFileNameWithoutExtension() + ReferenceDropTexts::layerSuffix + ".wav");
    const juce::Range<float> crop (engine->refFile.cropStart, engine->refFile.cropEnd);
    dialogs.chooseFile (" Save wav to file: ", proposed, "*.wav",
                        juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                        [this, path, s, crop] (const juce::File& chosen) { onHighPassFileChosen (path, chosen, s, crop); },
                        this);
}

void Quorbel_AudioProcessorEditor::onHighPassFileChosen (const juce::String& sourcePath, const juce::File& chosen,
                                                         const KickImportSettings& s, juce::Range<float> crop)
{
    finishKickSave (chosen, [this, sourcePath, s, crop] (const juce::File& target)
    {
        buildLinearPhaseKick (sourcePath, target.getFullPathName(), s, crop);
    });
}
