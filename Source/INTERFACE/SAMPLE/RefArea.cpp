/*
 * Paints and drives the reference-sound area. The label shows the reference's owner sound, and
 * while the reference plays a bar shows its volume. A right press opens the menu. A left drag
 * while playing changes the volume using the editor's DragTracker. A left release toggles
 * playback, or opens the menu when nothing is loaded, unless it lands in the quiet band or ends a
 * volume drag. The menu is shown through the dialog service, and the chosen id comes back to
 * applyMenuItem guarded by a SafePointer.
 */
#include "INTERFACE/SAMPLE/RefArea.h"
#include "INTERFACE/DialogService.h"
#include "ENGINE/DataManager.h"
#include "FILES/EmbeddedResources.h"
#include "INTERFACE/SAMPLE/DragTracker.h"
#include "INTERFACE/SAMPLE/WaveCrop.h"

void REF_AREA::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText,
                            juce::String ("Ref Sound | clic to load and play/stop a reference sound, Rclic for menu, Drag Y for volume "), false);
}

void REF_AREA::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

bool REF_AREA::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (files.isEmpty())
        return false;
    // The name after the last separator of either kind; its extension exactly ".wav".
    const auto& path = files[0];
    const auto name = path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    // The comparison is case-sensitive: "kick.WAV" gives ".WAV" and is refused. A folder whose
    // name ends in ".wav" is accepted.
    return name.contains (".") && name.fromLastOccurrenceOf (".", true, false) == ".wav";
}

void REF_AREA::filesDropped (const juce::StringArray&, int, int)
{
    // Taking the drag keeps it from the editor's import overlay; the file is not loaded.
}

void chooseReferenceWav (T_REFFILE& reference, int soundIndex, AppFolders& folders, DialogService& dialogs)
{
    reference.ownerSound = soundIndex;
    const auto start = folders.lastReferenceFolder.isDirectory() ? folders.lastReferenceFolder : folders.wavFolder;
    auto* ref = &reference;
    auto* appFolders = &folders;
    dialogs.chooseFile ("Choose wav ref file: ", start, "*.wav",
                        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                        [ref, appFolders] (const juce::File& file)
    {
        if (file.getFullPathName().isEmpty() || file.isDirectory() || ! file.existsAsFile())
            return;
        appFolders->lastReferenceFolder = file.getParentDirectory();
        ref->loadWav (file.getFullPathName(), false);
    });
}

//==============================================================================
void REF_AREA::resized()
{
    // The quiet band is the top third of the area, inset by 2 px on each side. For example, at
    // 600×400 the third is 132 px high and the band is 596×128 at (2,2).
    quietBand = getLocalBounds().withHeight ((int) (getHeight() * 0.33)).reduced (2);
    // When the area is under 4 px, reduced(2) can leave negative sizes; these are clamped to 0.
    quietBand.setSize (juce::jmax (0, quietBand.getWidth()), juce::jmax (0, quietBand.getHeight()));
}

void REF_AREA::paint (juce::Graphics& g)
{
    g.fillAll (background());
    if (engine == nullptr)
        return;
    const auto& ref = engine->refFile;
    const auto& c = skin->palette.REF;
    // Playback state is an atomic, read once here so the colour and the volume bar agree.
    const bool playing = ref.playing.load();
    auto text = c.File_On;
    // When stopped, the text uses File_Off with its lightness raised by 20% and capped at 1.
    if (! playing)
        text = juce::Colour::fromHSL (c.File_Off.getHue(), c.File_Off.getSaturationHSL(),
                                      juce::jmin (1.0f, c.File_Off.getLightness() * 1.2f), c.File_Off.getFloatAlpha());
    g.setColour (text);
    // The font height is 12 × uiScale, kept within 12..15. For example, uiScale 1.5 gives 18,
    // which is clamped to 15.
    fontHeight = juce::jlimit (12.0f, 15.0f, 12.0f * engine->uiScale);
    g.setFont (juce::Font (fontHeight));
    g.drawText ("ref |" + juce::String (ref.ownerSound), juce::Rectangle<int> (-4, 0, getWidth(), getHeight()),
                juce::Justification::centredBottom, true);
    if (playing)
    {
        const float gBottom = (float) getHeight() - 2.0f;
        // The bar grows upward from 2 px above the bottom in proportion to the volume. For
        // example, height 400 and volume 0.5 give a bar from y=199 to y=398.
        const float top = gBottom - gBottom * ref.volume;
        // A volume of 0 leaves top equal to gBottom, and no bar is drawn.
        if (gBottom > top)
        {
            // The bar is 2 px wide, at 90% of the width.
            const int x = (int) (getWidth() * 0.9f);
            g.fillRect ((float) x, top, 2.0f, gBottom - top);
        }
    }
    if (hovered)
    {
        g.setColour (c.Over);
        g.drawRect (getLocalBounds());
    }
}

void REF_AREA::mouseDown (const juce::MouseEvent& e)
{
    if (engine == nullptr)
        return;
    // The right press returns before the drag state is reset, so its release is not treated as a
    // click.
    if (e.mods.isRightButtonDown())
    {
        showMenu();
        return;
    }
    // The volume at the press lets mouseDrag tell whether this gesture changed it. mouseUp then
    // skips the play toggle after a volume drag.
    dragStartVolume = engine->refFile.volume;
    volumeDragged = false;
}

void REF_AREA::mouseDrag (const juce::MouseEvent&)
{
    // Dragging changes the volume only while the reference plays and a tracker is linked.
    if (engine == nullptr || ! engine->refFile.playing.load() || engine->editorLink.dragTracker == nullptr)
        return;
    auto& ref = engine->refFile;
    // The tracker's step is divided by the height, so dragging up raises the volume. Moving one
    // full height shifts the volume by 2. For example, dy = -40 over 400 px raises it by 0.2, and
    // the result is kept within 0.1..1. The tracker reports zero for the first four updates of a
    // gesture, so tiny drags change nothing.
    ref.volume = juce::jlimit (0.1f, 1.0f, ref.volume - 2.0f * (float) engine->editorLink.dragTracker->normalisedDy);
    // Once the volume differs from its value at the press, volumeDragged stays set until the next
    // press.
    if (ref.volume != dragStartVolume)
    {
        volumeDragged = true;
        repaint();
    }
}

void REF_AREA::mouseUp (const juce::MouseEvent& e)
{
    // The right button opened the menu on its press already; the middle button does nothing.
    if (engine == nullptr || ! e.mods.isLeftButtonDown() || quietBand.contains (e.getPosition()) || volumeDragged)
        return;
    // With nothing loaded, a click opens the menu so "load" can be reached.
    if (engine->refFile.loaded.load())
        toggleReferencePlayback (*engine);
    else
        showMenu();
    repaint();
}

void REF_AREA::showMenu()
{
    if (engine == nullptr)
        return;
    const auto& ref = engine->refFile;
    juce::PopupMenu menu;
    // Section headers cannot be selected; only items with ids reach applyMenuItem.
    menu.addSectionHeader ("* Drag wavfile in ui");
    menu.addSectionHeader (" for better options *");
    // The ids given here must match the cases in applyMenuItem; 16 shows the manual.
    menu.addItem (16, "read me first young padawan");
    menu.addSeparator();
    menu.addSectionHeader ("Init template");
    menu.addItem (1, "Init to kick template snp");
    menu.addSeparator();
    menu.addSectionHeader ("Ref file");
    menu.addItem (2, "load");
    menu.addItem (3, "clear");
    menu.addSeparator();
    menu.addSectionHeader ("Amp n Pitch guides");
    menu.addItem (4, "generate guides");
    menu.addSeparator();
    juce::PopupMenu smooth;
    smooth.addItem (5, "pitch guide blur");
    smooth.addItem (6, "pitch guide savgo");
    smooth.addItem (7, "amp guide blur");
    smooth.addItem (8, "amp guide savgo");
    menu.addSubMenu ("smooth guides", smooth);
    menu.addSeparator();
    juce::PopupMenu toBezier;
    toBezier.addItem (9, "to bezier curves lo");
    toBezier.addItem (10, "to bezier curves med");
    toBezier.addItem (11, "to bezier curves hi");
    toBezier.addItem (12, "to bezier curves very hi");
    menu.addSubMenu ("convert guides to bezier", toBezier);
    menu.addSeparator();
    menu.addSectionHeader ("Options");
    // The check marks reflect the reference's current flags each time the menu opens.
    menu.addItem (13, "align ref wave to main wave", true, ref.alignToMain);
    menu.addItem (14, "show hide guides", true, ref.showGuides);
    menu.addItem (15, "clear guides");
    // The callback runs after the menu closes. If the area was deleted in between, the SafePointer
    // is null and the choice is dropped.
    juce::Component::SafePointer<REF_AREA> safe (this);
    DialogService::of (*engine).showMenu (menu, [safe] (int item)
    {
        if (safe != nullptr)
            safe->applyMenuItem (item);
    });
}

void REF_AREA::applyMenuItem (int item)
{
    if (engine == nullptr)
        return;
    auto& e = *engine;
    auto& ref = e.refFile;
    switch (item)
    {
        case 1: loadSnpTemplate (e, "init_kick_sub_only.snp"); break;
        case 2:
            // The current sound is clamped so the new reference always has a valid owner.
            chooseReferenceWav (ref, juce::jlimit (0, DataManager::numSounds - 1, e.currentSound), e.appFolders, DialogService::of (e));
            break;
        case 3:
            ref.clear();     // stops playback and waits out a running block first
            break;
        case 4:
            // Guides are generated with pre-filter, residual and attack crossfade off and the
            // cutoff at 11025 Hz, whatever the settings were before.
            ref.settings.preFilter = ref.settings.writeResidual = ref.settings.attackCrossfade = false;
            ref.settings.cutoffHz = 11025.0f;
            ref.analyse();
            break;
        // The "blur" items use the averaging calls and the "savgo" items use the smoothing calls.
        case 5: ref.averagePitchGuide (2); break;
        case 6: ref.smoothPitchGuide(); break;
        case 7: ref.averageAmplitudeGuide (2); break;
        case 8: ref.smoothAmplitudeGuide(); break;
        // Items 9..12 pass 0..3 to fitReferenceToCurves, in menu order from "lo" to "very hi".
        case 9: case 10: case 11: case 12: e.fitReferenceToCurves ((short) (item - 9)); break;
        case 13:
            ref.alignToMain = ! ref.alignToMain;
            ref.showGuides = ! ref.showGuides;
            break;
        case 14: ref.showGuides = ! ref.showGuides; break;
        case 15: ref.clearGuides(); break;
        case 16: DialogService::of (e).showMessage ("Ref file manual menu", manualText(), juce::MessageBoxIconType::InfoIcon, "ok"); break;
        default: break;
    }
    e.editorLink.editorRefreshRequest = true;
    repaint();
}

const juce::String& REF_AREA::manualText()
{
    // Built once, on the first call, with the lines joined by CRLF. The static lives for the whole
    // program, so the returned reference stays valid.
    static const juce::String text = juce::StringArray {
        "Quorbel allows to load a reference file to compare to",
        "----------------------------------------",
        "For better options, simply drag a wavfile into interface.",
        "This will provide choice for automated templates.",
        "those templates will load special .snp presets",
        "with everything setup correctly",
        "(like a 4*4 seq on correct note, setup keytrack,",
        "amp and pitch settings, adjusted pitch ranges, ",
        "ect.. for best results out of the box with ease.",
        "----------------------------------------",
        "This menu is more for 'manual' tweaking.",
        "This is recommended *only* if know what you are doing.",
        "",
        "--- im a quorbel jedi ok.. keep on bro ---",
        "",
        "To generate 'manually' kick proceed as follow:",
        "1) setup a base batch like 'init kick.snp' template first.",
        " --or load that .snp preset.",
        "2) then press open to import your kick reference wavfile.",
        "3) Press 'generate guides' to extract pitch and amp ref curves.",
        "4) Optionally choose smooth if need to smooth one of the guide.",
        "5) finally press convert to bezier curves to really generate the curves.",
        " Lo to very high means the output number of points, !Hi doesn't mean better,",
        " goal is to get a tweak able curves on output, so med is usually recommended." }.joinIntoString ("\r\n");
    return text;
}
