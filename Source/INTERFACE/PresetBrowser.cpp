/*
 * Shows the preset files of one kind as a grid of cells, with a column of folders on the left, and
 * animates the panel open and closed. open() picks a handler and extension from programMode or the
 * engine's current section. It reads the file count from the handler's last scan and rebuilds the
 * folder column. close() only flags the closing animation; the 17 ms timer hides the panel once
 * the closing progress reaches 0, and repaints while the engine's list flag, refreshRequested and
 * dirty are all set. paint draws the file grid, then the folder column, and records the hovered
 * cell and the change-folder button rectangle that mouseDown reads. Presses, the wheel and arrow
 * keys load a file through the handler, rescan a folder, scroll the folder column, or close the
 * panel.
 */
#include "INTERFACE/PresetBrowser.h"
#include "INTERFACE/DialogService.h"
#include "INTERFACE/FrameHelpers.h"
#include "INTERFACE/SKIN/DrawingHelpers.h"
#include "ENGINE/DataManager.h"
#include "FILES/PresetTypeHandler.h"

#include <cmath>

namespace
{
    // Length of the open, close and click-flash animations; progressNow and paint divide elapsed
    // clock() time by it.
    constexpr double animationMs = 200.0;

    // Adds the packed ARGB words as plain integers; with added = 0x202020, red, green and blue
    // each rise by 0x20 as long as no channel passes 0xff.
    juce::Colour plus (juce::Colour c, juce::uint32 added) noexcept { return juce::Colour (c.getARGB() + added); }
    // Stops at 0: a colour whose alpha is below the fade would wrap round into another colour.
    juce::Colour minusTop (juce::Colour c, juce::uint32 fade) noexcept
    {
        const auto argb = c.getARGB();
        // Example: 0xff102030 minus a fade of 0x40000000 gives 0xbf102030, so only alpha drops; a
        // colour at or below the fade becomes 0, transparent black.
        return juce::Colour (argb > fade ? argb - fade : 0u);
    }
}

LIST_PRESETS::LIST_PRESETS() : FramePanel ("LIST_PRESETS")
{
    // Keyboard focus lets arrows, Return and Escape reach keyPressed; a non-opaque panel lets the
    // view beneath show through the half-transparent background.
    setWantsKeyboardFocus (true);
    setOpaque (false);
    // This timer drives every repaint; paint itself is only requested by the timer, mouse handlers
    // and keyPressed.
    startTimer (17);
}

LIST_PRESETS::~LIST_PRESETS()
{
    // Stopped first so timerCallback cannot run on a panel being destroyed.
    stopTimer();
}

//==============================================================================
void LIST_PRESETS::close()
{
    // Does not hide anything: timerCallback hides the panel once progressNow falls to 0, one
    // animationMs after this call.
    closing = true;
    requestRefresh();
}

void LIST_PRESETS::requestRefresh()
{
    dirty = true;
    refreshRequested = true;
    // Resetting openTime makes the opening and the closing animation both count from this call.
    openTime = clock();
}

void LIST_PRESETS::open()
{
    if (engine == nullptr)
        return;
    auto& e = *engine;
    dirty = true;
    fileCount = 0;

    // Section 0 lists curves, 1 and 2 sounds, 3 sequences, any other section programs; programMode
    // overrides the section.
    const int page = e.currentSection;
    if (programMode)
    {
        handler = e.presetHandlerFor (presetProgram);
        extension = ".pgm";
    }
    else if (page == 0)
    {
        handler = e.presetHandlerFor (presetCurve);
        extension = ".cvp";
    }
    else if (page == 1 || page == 2)
    {
        handler = e.presetHandlerFor (presetSound);
        extension = ".snp";
    }
    else if (page == 3)
    {
        handler = e.presetHandlerFor (presetSequencer);
        extension = ".sqp";
    }
    else
        handler = e.presetHandlerFor (presetProgram);
    // Upper-cased for the header title and the empty-list text, e.g. ".snp" becomes ".SNP".
    extension = extension.toUpperCase();

    // What the handler last scanned: the list does not scan by itself.
    fileCount = handler != nullptr ? handler->size() : 0;
    // paintFiles rewrites empty on every paint from fileCount as well.
    empty = fileCount <= 0;

    closing = false;
    // shown must be true before paint draws anything, and timerCallback's close check also tests
    // it.
    shown = true;
    setVisible (true);
    requestRefresh();
    // This flag gates step, the file branch of mouseDown and the timer's repaints; timerCallback
    // clears it when the closing animation ends.
    e.slotFlags.presetListFlag = true;
    // Focus is only grabbed when the panel is on screen, so that arrow keys and Escape reach
    // keyPressed.
    if (isShowing())
        grabKeyboardFocus();
    // Done last, after the handler is chosen, because the folder column is built from the
    // handler's scanned folder.
    refreshFolderColumn();
}

void LIST_PRESETS::refreshFolderColumn()
{
    folderEntries.clear();
    if (handler != nullptr)
    {
        const auto scanned = handler->getScannedFolder();
        // With no scanned folder the column stays empty and paintFolders draws only its
        // background.
        if (scanned != juce::File())
        {
            folderEntries = PresetTypeHandler::listSubFolders (scanned);
            // The parent is put at index 0 so row 0 always maps to it and a press there rescans
            // one level up.
            folderEntries.insert (0, scanned.getParentDirectory());
        }
    }
    // Back to the top, since the entry list has just changed.
    scrollOffset = 0;
    scrollBarShown = visibleFolderRows < folderEntries.size();
    // Example: 12 entries and 8 visible rows give a largest offset of 4; at offset 4, rows 1 to 7
    // show entries 5 to 11.
    largestScrollOffset = scrollBarShown ? folderEntries.size() - visibleFolderRows : 0;
    placeThumb();
    dirty = true;
}

void LIST_PRESETS::placeThumb()
{
    // Travel is the bar height less the 20 px thumb; example: height 220, offset 2 of 4 puts the
    // thumb top 100 px below the bar top.
    const int travel = juce::jmax (1, scrollBar.getHeight() - 20);
    const int top = scrollBar.getY() + (largestScrollOffset > 0 ? scrollOffset * travel / largestScrollOffset : 0);
    scrollThumb = { scrollBar.getX(), top, 20, 20 };
}

void LIST_PRESETS::chooseFolder()
{
    if (engine == nullptr || handler == nullptr)
        return;
    // A blank wildcard becomes "*" so the chooser lists every file.
    const auto pattern = handler->getWildcard().trim().isEmpty() ? juce::String ("*") : handler->getWildcard();
    // The dialog's callback can run after this panel is gone; the SafePointer turns null then and
    // the callback returns.
    juce::Component::SafePointer<LIST_PRESETS> self (this);
    DialogService::of (*engine).chooseFile (
        "Choose new dir ", handler->getScannedFolder(), pattern,
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories
            | juce::FileBrowserComponent::useTreeView,
        [self] (const juce::File& chosen)
        {
            if (self == nullptr || self->handler == nullptr || ! chosen.isDirectory())
                return;
            // The kind folder stays: only the list moves.
            self->handler->scanFolder (chosen);
            // open() re-reads the file count and rebuilds the folder column from the new scan.
            self->open();
            self->dirty = true;
        },
        this);
}

void LIST_PRESETS::stampClick()
{
    // Restarts the click flash: paint's k runs from 0 back to 1 over animationMs.
    clickTime = clock();
    dirty = true;
}

// Gives the flag passed to loadFile: for sounds and sequences, CTRL held gives false; every other
// kind gets true.
bool LIST_PRESETS::ctrlUpFlag (bool ctrlDown) const
{
    // Sounds and sequences take CTRL: a sound without its sequence, one pattern of a sequence.
    if (handler != nullptr && (handler->getKind() == presetSound || handler->getKind() == presetSequencer))
        return ! ctrlDown;
    return true;
}

void LIST_PRESETS::load (int index, bool flag)
{
    // With no handler or an index outside the handler's list, nothing loads.
    if (handler == nullptr || index < 0 || index >= handler->size())
        return;
    handler->loadFile (handler->fileAt (index), flag);
}

void LIST_PRESETS::step (int delta, bool flag)
{
    // Steps only while the engine's list flag is set, i.e. from open() until the close animation
    // ends.
    if (engine == nullptr || ! engine->slotFlags.presetListFlag || handler == nullptr)
        return;
    const int n = handler->size();
    if (n <= 0)
        return;
    int target = handler->currentIndex.load() + delta;
    // A negative target jumps to the last file, a large one wraps by modulo; example with 25
    // files: 3 - 10 gives 24, 20 + 10 gives 5. step does not write currentIndex itself.
    target = target < 0 ? n - 1 : target % n;
    stampClick();
    load (target, flag);
    dirty = true;
    repaint();
}

//==============================================================================
double LIST_PRESETS::progressNow() const
{
    // While opening the result grows past 1 unchecked, so callers clamp it; while closing, the
    // fourth root keeps it near 1 and drops it late, e.g. 150 into 200 gives 0.25^0.25, about
    // 0.71, and 0 from 200 on.
    const double elapsed = (double) (clock() - openTime);
    if (closing)
        return std::pow (juce::jlimit (0.0, 1.0, (animationMs - elapsed) / animationMs), 0.25);
    return elapsed / animationMs;
}

float LIST_PRESETS::reveal() const
{
    // Cells stay collapsed until progress 0.5 and are full at about 1.17; e.g. 0.75 at progress
    // 1.0.
    return (float) juce::jlimit (0.0, 1.0, (progressNow() - 0.5) * 1.5);
}

int LIST_PRESETS::headerHeight() const
{
    return (int) ((float) area.getHeight() * headerFraction);
}

juce::Rectangle<float> LIST_PRESETS::cellBounds (int index) const
{
    const float W = (float) area.getWidth(), H = (float) area.getHeight();
    if (fileCount <= 0 || W <= 0.0f || H <= 0.0f)
        return {};
    // Ceiling division: 25 files with 10 rows per column need 3 columns.
    const int columns = (fileCount + rowsPerColumn - 1) / rowsPerColumn;
    const float left = (float) folderWidth / W;
    // Each column takes an equal share of the width right of the folder column, but never more
    // than 1/columnCap of the panel.
    const float w = juce::jmin ((1.0f - left) / (float) columns, 1.0f / (float) columnCap);
    // Row height grows with reveal, so cells grow down from the top margin of 0.05; at full reveal
    // all rows together span 0.95 × 0.95 of the height.
    const float r = reveal() * (1.0f - 0.05f) / (float) rowsPerColumn * 0.95f;
    // Files fill columns top to bottom: with 10 rows, index 13 is column 1, row 3.
    const float x = left + (float) (index / rowsPerColumn) * w;
    const float y = 0.05f + (float) (index % rowsPerColumn) * r;
    // Returned as an empty rectangle when there are no files or no size, so fileAt finds nothing.
    return { x * W, y * H, w * W, r * H };
}

int LIST_PRESETS::fileAt (juce::Point<int> p) const
{
    const auto point = p.toFloat();
    // A linear scan using the current reveal, so hits match the cells' size at that instant; -1
    // when no cell holds the point.
    for (int i = 0; i < fileCount; ++i)
    {
        const auto c = cellBounds (i);
        if (point.x >= c.getX() && point.y >= c.getY() && point.x < c.getRight() && point.y < c.getBottom())
            return i;
    }
    return -1;
}

juce::String LIST_PRESETS::cellLabel (int index) const
{
    if (handler == nullptr)
        return {};
    // Example: index 7 of 150 files reads " 007   " plus the file name without extension; fewer
    // than 100 files use two digits.
    return " " + juce::String (index).paddedLeft ('0', fileCount > 99 ? 3 : 2) + "   "
           + juce::File (handler->fileAt (index)).getFileNameWithoutExtension();
}

int LIST_PRESETS::folderEntryOfRow (int row) const
{
    // Row 0 always stands for the parent; the scroll bar moves the sub-folders beneath it.
    if (folderEntries.isEmpty() || row < 0)
        return -1;
    if (row == 0)
        return 0;
    // Example: offset 3 makes row 2 show entry 5; the result is clamped to the last entry.
    return juce::jlimit (0, folderEntries.size() - 1, row + scrollOffset);
}

juce::Rectangle<int> LIST_PRESETS::folderRowBounds (int row) const
{
    const int T = headerHeight();
    const auto full = juce::Rectangle<int> (0, T + row * rowHeight, folderWidth, rowHeight);
    // Sub-folder rows are indented 10 px; the parent row keeps the full width.
    return row == 0 ? full : full.withTrimmedLeft (10);
}

//==============================================================================
void LIST_PRESETS::resized()
{
    const int W = getWidth(), H = getHeight();
    // area is set first because headerHeight reads it.
    area = { 0, 0, W, H };
    const int T = headerHeight();
    // The folder column takes 15% of the width, below the header.
    folderWidth = (int) ((float) W * 0.15f);
    folderColumn = { 0, T, folderWidth, H - T };
    fileArea = { folderWidth, 0, W - folderWidth, H };
    const float s = engine != nullptr ? engine->uiScale : 1.0f;
    // Scaled with the UI and kept at least 1 px, as the next line divides by it.
    rowHeight = juce::jmax (1, (int) ((float) baseRowHeight * s));
    // Example: 200 px below the header with 24 px rows gives 8 visible rows.
    visibleFolderRows = (H - T) / rowHeight;
    // The 20 px bar sits just right of the folder column and below the header.
    scrollBar = { folderWidth, T, 20, H - T };
    // The scroll state follows the new row count, and the thumb the offset: left as they
    // were, they would not match the rows shown.
    scrollBarShown = visibleFolderRows < folderEntries.size();
    largestScrollOffset = scrollBarShown ? folderEntries.size() - visibleFolderRows : 0;
    // Clamped so a shrink cannot leave the offset past the new largest one.
    scrollOffset = juce::jlimit (0, largestScrollOffset, scrollOffset);
    placeThumb();
}

void LIST_PRESETS::timerCallback()
{
    if (engine == nullptr)
        return;
    // The closing animation's end: hidden, and the engine's flag cleared.
    if (shown && closing && progressNow() <= 0.0)
    {
        shown = false;
        closing = false;
        engine->slotFlags.presetListFlag = false;
        setVisible (false);
        return;
    }
    // paint sets dirty again while reveal is below 1, so the timer keeps the animation running
    // without input.
    if (engine->slotFlags.presetListFlag && refreshRequested && dirty)
    {
        dirty = false;
        ++repaints;
        repaint();
    }
}

//==============================================================================
void LIST_PRESETS::mouseMove (const juce::MouseEvent& event)
{
    // paint reads mouse for hover highlights; dirty makes the timer repaint as well.
    mouse = event.getPosition();
    dirty = true;
    if (shown)
        repaint();
}

void LIST_PRESETS::mouseDrag (const juce::MouseEvent& event)
{
    mouse = event.getPosition();
    dirty = true;
    if (scrollBarDragged && largestScrollOffset > 0)
    {
        // The thumb centre follows the pointer within the bar; example: bar top 50, height 220,
        // pointer at 160 gives thumb top 150, so offset 100 × 4 / 200 = 2 out of 4.
        const int y = juce::jlimit (scrollBar.getY() + 10, juce::jmax (scrollBar.getY() + 10, scrollBar.getBottom() - 10), mouse.y) - 10;
        scrollThumb = { scrollBar.getX(), y, 20, 20 };
        const int travel = juce::jmax (1, scrollBar.getHeight() - 20);
        const int offset = (scrollThumb.getY() - scrollBar.getY()) * largestScrollOffset / travel;
        scrollOffset = juce::jlimit (0, largestScrollOffset, offset < 1 ? 0 : offset);
    }
    if (shown)
        repaint();
}

void LIST_PRESETS::mouseUp (const juce::MouseEvent& event)
{
    mouse = event.getPosition();
    dirty = true;
    mouseIsDown = false;
    // Release ends any thumb drag started in mouseDown.
    scrollBarDragged = false;
}

void LIST_PRESETS::mouseDoubleClick (const juce::MouseEvent& event)
{
    mouse = event.getPosition();
    // Each press of the double click has already gone through mouseDown first.
    close();
}

void LIST_PRESETS::mouseDown (const juce::MouseEvent& event)
{
    mouse = event.getPosition();
    dirty = true;
    mouseIsDown = true;
    // A press on the bar only starts a drag; mouseDrag moves the thumb and offset.
    if (scrollBarShown && scrollBar.contains (mouse))
    {
        scrollBarDragged = true;
        return;
    }
    if (folderColumn.contains (mouse))
    {
        // The row and the file are taken under the press itself, not from the last paint: a
        // press before the next paint (a quick move, the timer's 17 ms) would open the folder
        // or load the file hovered before.
        hoveredFolderRow = -1;
        // Only rows actually shown are tested, and the last match wins.
        for (int row = 0; row < juce::jmin (visibleFolderRows, folderEntries.size()); ++row)
            if (folderRowBounds (row).contains (mouse))
                hoveredFolderRow = row;
        const int entry = folderEntryOfRow (hoveredFolderRow);
        if (entry >= 0 && handler != nullptr)
        {
            // Row 0 rescans the parent folder, any other row a sub-folder; open() then rebuilds
            // the list and the column.
            handler->scanFolder (folderEntries[entry]);
            open();
        }
        return;
    }

    // Every press outside the folder column and scroll bar restarts the click flash.
    stampClick();
    if (engine != nullptr && engine->slotFlags.presetListFlag)
    {
        hoveredFile = fileAt (mouse);     // under the press, as the folder row above
        // changeFolderButton is the rectangle recorded at the last fully open paint.
        if (changeFolderButton.contains (mouse))
        {
            chooseFolder();
            return;
        }
        // A press on an empty list or between cells closes the panel.
        if (empty || hoveredFile < 0)
            close();
        else if (event.mods.isLeftButtonDown())
        {
            const int index = hoveredFile;
            load (index, ctrlUpFlag (event.mods.isCtrlDown()));
            if (handler != nullptr)
                handler->currentIndex = index;
        }
        else
            close();
    }
    // Checked even when the list flag is off, so a right press closes in every case that reaches
    // here.
    if (event.mods.isRightButtonDown())
        close();
}

void LIST_PRESETS::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    mouse = event.getPosition();
    dirty = true;
    // Only the direction counts, not the wheel's distance.
    const int sign = wheel.deltaY > 0.0f ? 1 : (wheel.deltaY < 0.0f ? -1 : 0);
    if (fileArea.contains (mouse))
    {
        // A wheel event with no vertical movement (a sideways swipe) steps nothing: a step of
        // 0 would load the current preset again over the user's edits.
        if (sign != 0)
            step (-sign, ctrlUpFlag (event.mods.isCtrlDown()));
    }
    else if (scrollBarShown && folderColumn.getUnion (scrollBar).contains (mouse))
    {
        // Over the folder column, wheel up lowers the offset by one row, showing earlier
        // sub-folders.
        scrollOffset = juce::jlimit (0, largestScrollOffset, scrollOffset - sign);
        placeThumb();
        repaint();
    }
}

bool LIST_PRESETS::keyPressed (const juce::KeyPress& key)
{
    // Worked out once, for whichever arrow key follows.
    const bool flag = ctrlUpFlag (key.getModifiers().isCtrlDown());
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::escapeKey)
        close();
    else if (code == juce::KeyPress::leftKey)
        step (-rowsPerColumn, flag);
    else if (code == juce::KeyPress::upKey)
        step (-1, flag);
    else if (code == juce::KeyPress::rightKey)
        step (rowsPerColumn, flag);
    else if (code == juce::KeyPress::downKey)
        step (1, flag);
    dirty = true;
    repaint();
    return false;     // the key goes on to the editor too
}

//==============================================================================
int LIST_PRESETS::pageHueKind() const
{
    // -1 without an engine falls to the default hue 0 in paintFiles.
    return engine != nullptr ? engine->currentSection : -1;
}

void LIST_PRESETS::paint (juce::Graphics& g)
{
    if (engine == nullptr || ! shown)
        return;
    const auto now = clock();
    // k is 0 just after a click and 1 once animationMs has passed; the flash and the cells' alpha
    // fade follow it.
    const float k = (float) juce::jlimit (0.0, 1.0, (double) (now - clickTime) / animationMs);
    const double p = progressNow();
    openProgress = p;
    const float reveal = (float) juce::jlimit (0.0, 1.0, (p - 0.5) * 1.5);
    if (reveal < 1.0f)
        dirty = true;     // keeps the timer repainting while the animation runs
    // Files are drawn first, then the folder column over the left side.
    paintFiles (g, k, p, reveal);
    paintFolders (g, p);
}

void LIST_PRESETS::paintFiles (juce::Graphics& g, float k, double p, float reveal)
{
    const auto& pl = skin->palette.PRESETS_LIST;
    const auto& tab = skin->palette.TAB;
    const float W = (float) area.getWidth(), H = (float) area.getHeight();
    const float s = engine->uiScale;
    // Exact equality holds because reveal is clamped at 1.
    const bool fullyOpen = reveal == 1.0f;
    const float pc = (float) juce::jlimit (0.0, 1.0, p);
    // Maps fractions of the panel's size to pixels.
    auto box = [&] (float x0, float y0, float x1, float y1) { return juce::Rectangle<float> (x0 * W, y0 * H, (x1 - x0) * W, (y1 - y0) * H); };

    // Flash of the last click.
    const auto flashFill = hslaToColour (150.0f, 0.8f, 0.5f, 0.05f * (1.0f - k));
    // Both flash colours fade out as k reaches 1.
    const auto flashLine = hslaToColour (150.0f, 0.9f, 0.6f, 0.5f * (1.0f - k));
    g.setColour (flashFill);
    g.fillRect (box (-0.05f, 0.05f, 1.04f, 1.95f));
    g.setColour (flashLine);
    g.drawRect (box (-0.05f, 0.05f, 1.04f, 1.95f), 4.0f);

    float hue = 0.0f;
    // Same choice as open(): programMode first, then the section's tab hue, with sections 1 and 2
    // sharing one.
    if (programMode)
        hue = pl.List_Text_Pgm_Hue;
    else
        switch (pageHueKind())
        {
            case 0: hue = tab.Hue_0; break;
            case 1: case 2: hue = tab.Hue_1; break;
            case 3: hue = tab.Hue_2; break;
            case 4: hue = tab.Hue_3; break;
            default: break;
        }
    const auto text = hslaToColour (hue, pl.List_Text_Sat, pl.List_Text_Lum, pl.List_Text_Alpha);

    // A recent click dims the backdrop; fully open and long after a click, alpha is 0.5.
    const float bgAlpha = juce::jlimit (0.0f, 1.0f, reveal / 2.0f - (1.0f - k) / 2.0f);
    g.setColour (pl.List_Bg.withAlpha (bgAlpha));
    g.fillRect (area);
    if (fullyOpen)
    {
        g.setColour (pl.List_Top_Line);
        g.fillRect (0.0f, 2.0f, W, H * 0.015f);
    }

    // The header grows out from the centre: at pc 0.5 it spans 0.25 to 0.75 of the width.
    const auto header = box (0.5f - pc / 2.0f, 0.0f, 0.5f + pc / 2.0f, headerFraction);
    if (! closing)
    {
        g.setColour (frame::withBrightnessFactor (pl.List_Header_Bg, 0.7f).withAlpha (pl.List_Header_Bg.getFloatAlpha()));
        g.fillRect (header);
        g.setColour (pl.List_Header_Border);
        g.drawRect (header, 2.0f);
        const juce::String title = " Select " + extension + " preset : ";
        const RelativeBox headerBox { 0.5f - pc / 2.0f, 0.0f, 0.5f + pc / 2.0f, headerFraction };
        // The title is typed out with reveal: at reveal 0.5, half its characters show.
        drawRelativeText (g, headerBox, title.substring (0, (int) ((float) title.length() * reveal)), text.getARGB(),
                          0.018f, true, true, 0, 0, area);
        juce::String help;
        if (handler != nullptr)
            switch (handler->getKind())
            {
                case presetCurve: help = " (clic in a cell or use up/dwn/left/right arrows/mouse wheel. Rclic to close ) "; break;
                case presetSound: help = " (maintain CTRL down to load snp without seq datas. Rclic to close) "; break;
                case presetSequencer: help = " (maintain CTRL down to replace only current pattern. Rclic to close) "; break;
                default: break;
            }
        drawRelativeText (g, headerBox, help, text.getARGB(), 0.012f, false, true, 2, 0, area);
    }

    // The button keeps the place of its last fully open paint while the list opens or closes.
    if (fullyOpen)
    {
        // The header shrunk by 4 px top and bottom, with its right edge at 40% of the width;
        // mouseDown tests presses against this rectangle.
        auto b = header.toNearestInt();
        b = b.withTop (b.getY() + 4).withHeight (juce::jmax (0, b.getHeight() - 8));
        const int right = (int) (0.4f * W);
        b = b.withLeft (juce::jmin (b.getX(), right)).withRight (right);
        changeFolderButton = b;
        g.setColour (frame::withBrightnessFactor (pl.Change_Folder, 0.7f));
        g.fillRect (b);
        auto label = pl.Change_Folder_Border;
        if (b.contains (mouse))
            label = plus (label, pl.Change_Folder_Border_Hi.getARGB());
        g.setColour (label);
        g.setFont (frame::font (*skin, 12.0f * s, 0));
        g.drawText ("clic to change folder ", b, juce::Justification::bottomRight, false);
        g.setColour (pl.Current_Folder_Text);
        g.setFont (frame::font (*skin, 12.0f * s, juce::Font::bold | juce::Font::italic));
        g.drawText ("  " + (handler != nullptr ? handler->getScannedFolder().getFullPathName() : juce::String()), header,
                    juce::Justification::centredLeft, true);
    }

    // The comma operator runs both calls in each branch: a cyan bar near the top while closing,
    // otherwise a pale overlay on the header that fades as pc reaches 1.
    if (closing)
        g.setColour (hslaToColour (180.0f, 0.4f, 0.5f, 0.5f - (1.0f - pc) / 2.0f)), g.fillRect (box (0.05f, 0.005f, 0.94f, 0.045f));
    else
        g.setColour (hslaToColour (40.0f, 0.2f, 0.7f, 1.0f - pc)), g.fillRect (header);

    if (fileCount > 0)
    {
        // Kept in step with what is drawn; mouseDown reads empty to close on a press.
        empty = false;
        hoveredFile = -1;
        const int current = handler != nullptr ? handler->currentIndex.load() : -1;
        // (1 - k) scaled by 2^30, then masked to the top byte, so the fade only lowers alpha:
        // 0x40000000 just after a click, and 0 once k passes 63/64.
        const juce::uint32 fade = ((juce::uint32) ((1.0f - k) * (float) (1u << 30))) & 0xff000000u;
        for (int i = 0; i < fileCount; ++i)
        {
            const auto cell = cellBounds (i);
            const auto pt = mouse.toFloat();
            const bool hovered = pt.x >= cell.getX() && pt.y >= cell.getY() && pt.x < cell.getRight() && pt.y < cell.getBottom();
            if (hovered)
                hoveredFile = i;
            if (closing)
            {
                // While closing, each cell is a plain block, drawn only when its size is within
                // these bounds.
                if (cell.getWidth() > 0.5f && cell.getHeight() > 0.5f && cell.getWidth() < 2048.0f && cell.getHeight() < 2048.0f)
                {
                    g.setColour (juce::Colour (pl.List_Bg.getHue(), pl.List_Bg.getSaturation(), 0.6f, 1.0f));
                    g.fillRect (cell);
                }
                continue;
            }
            // Hovered cells are lifted more than the current one.
            const juce::uint32 bright = hovered ? 0x202020u : (i == current ? 0x102020u : 0u);
            const bool lastOfColumn = (i % rowsPerColumn) == rowsPerColumn - 1 || i == fileCount - 1;
            auto shadow = cell.translated (0.015f * W, 0.02f * H);
            // Cells other than the last of a column keep only the shadow right of themselves, so a
            // shadow does not spill over the cell below.
            if (! lastOfColumn)
                shadow = shadow.withLeft (cell.getRight());
            g.setColour (minusTop (pl.Cell_Shadow, fade));
            g.fillRect (shadow);
            auto shadow2 = cell.translated (0.02f * W, 0.03f * H);
            // The second, deeper shadow is drawn in full only for the final file.
            if (i != fileCount - 1)
                shadow2 = shadow2.withLeft (cell.getRight());
            g.fillRect (shadow2);
            g.setColour (minusTop (plus (frame::withBrightnessFactor (pl.Cell_Bg, 0.5f), bright), fade));
            g.fillRect (cell);
            g.setColour (minusTop (plus (pl.Cell_Border, bright * 2u), fade));
            g.drawRect (cell, 1.0f);
            // The number strip is 2% of the panel wide, or the cell's width if narrower.
            const auto number = cell.withWidth (juce::jmin (cell.getWidth(), 0.02f * W));
            g.setColour (minusTop (plus (pl.Cell_Bg_Nb, bright), fade));
            g.fillRect (number);
            g.setColour (minusTop (plus (pl.Cell_Border_Nb, bright * 2u), fade));
            g.drawRect (number, 1.0f);

            // Labels wait for the full reveal, when the cells have their final size.
            if (fullyOpen && handler != nullptr)
            {
                const auto label = cellLabel (i);
                const RelativeBox cellBox { cell.getX() / W, cell.getY() / H, cell.getRight() / W, cell.getBottom() / H };
                const RelativeBox shadowBox { cellBox.x0 + 0.002f, cellBox.y0 + 0.004f, cellBox.x1 + 0.002f, cellBox.y1 + 0.004f };
                const float height = hovered ? 0.0165f : 0.016f;
                drawRelativeText (g, shadowBox, label, pl.Cell_Text_Shadow.getARGB(), height, hovered, false, 1, 0, area);
                drawRelativeText (g, cellBox, label, plus (text, bright).getARGB(), height, hovered, false, 1, 0, area);
            }
            // The current file gets a filled overlay and thick outline in the flash colour, fading
            // with k.
            if (i == current)
            {
                g.setColour (flashLine);
                g.fillRect (cell);
                g.drawRect (cell, 4.0f);
            }
        }
    }
    else if (fullyOpen)
    {
        empty = true;
        g.setColour (pl.Info_Text);
        g.setFont (14.0f);
        const auto folder = handler != nullptr ? handler->getScannedFolder().getFullPathName() : juce::String();
        const juce::String lines = " List is empty.. \n This folder contains no valid " + extension + " preset files: \n " + folder;
        // The empty-list message only appears once fully open.
        g.drawMultiLineText (lines, (int) (0.17f * W), (int) (0.1f * H), (int) (0.5f * W));
    }
    else
        empty = true;
}

void LIST_PRESETS::paintFolders (juce::Graphics& g, double p)
{
    const auto& pl = skin->palette.PRESETS_LIST;
    g.setColour (frame::withBrightnessFactor (pl.Dirs_Bg, 0.6f));
    g.fillRect (folderColumn);
    if (folderEntries.isEmpty())
        return;
    // The column's content width grows with progress, and rows are cut to it while opening.
    const int width = (int) ((double) folderWidth * juce::jmin (1.0, p));
    // Recomputed below for the hover outline; mouseDown works out its own row under the press.
    hoveredFolderRow = -1;
    const float s = engine->uiScale;

    // The scroll bar appears only after opening finishes.
    if (p >= 1.0 && scrollBarShown)
    {
        g.setColour (pl.Dirs_Scroller_Bg);
        g.fillRect (scrollBar);
        g.setColour (scrollBarDragged ? pl.Dirs_Scroller_Button_On : pl.Dirs_Scroller_Button_Off);
        g.fillRect (scrollThumb);
        g.setColour (pl.Dirs_Scroller_Border);
        g.drawRect (scrollBar);
        g.drawRect (scrollThumb);
    }

    const int rows = juce::jmin (visibleFolderRows, folderEntries.size());
    for (int i = 0; i < rows; ++i)
    {
        auto row = folderRowBounds (i);
        row = row.withWidth (juce::jmax (0, juce::jmin (row.getWidth(), width - row.getX())));
        // folderEntryOfRow cannot return -1 here, as folderEntries is not empty and i starts at 0.
        const auto entry = folderEntries[folderEntryOfRow (i)];
        g.setColour (pl.Dirs_Shadow);
        g.fillRect (row.translated (-5, 5));
        g.setColour (i == 0 ? frame::withBrightnessFactor (pl.Dir_Cell_Top, 0.5f) : frame::withBrightnessFactor (pl.Dir_Cell, 0.7f));
        g.fillRect (row);
        g.setColour (pl.Dirs_Cell_Border);
        g.drawRect (row);
        g.setColour (pl.Dirs_Cell_Text);
        if (i == 0)
        {
            // Row 0 shows the scanned folder's name on the right and an arrow, pointing left
            // toward the parent, that slides in with progress.
            const auto scanned = handler != nullptr ? handler->getScannedFolder().getFileName() : juce::String();
            g.setFont (frame::font (*skin, 0.8f * (float) rowHeight, 0));
            g.drawText (scanned + " ", row, juce::Justification::topRight, true);
            const float head = 12.0f * s;
            const float tip = (float) row.getX() + 4.0f + (float) juce::jlimit (0.0, 1.0, p) * head;
            juce::Path arrow;
            arrow.addArrow ({ tip + 2.0f * head, (float) row.getCentreY(), tip, (float) row.getCentreY() }, 2.0f, head, head);
            g.fillPath (arrow);
        }
        else if (p >= 1.0)
        {
            g.setFont (frame::font (*skin, 0.65f * (float) rowHeight, 0));
            g.drawText ("  " + entry.getFileName(), row, juce::Justification::centredLeft, true);
            if (i == 1)
            {
                g.setColour (pl.Dirs_Shadow);
                // A strip of shadow at the top of row 1, just under the parent row.
                g.fillRect (row.withHeight (3));
            }
        }
        // No hover outline while the thumb is being dragged.
        if (! scrollBarDragged && row.contains (mouse))
        {
            hoveredFolderRow = i;
            g.setColour (pl.Dir_Cell_Mouse_Border);
            g.drawRect (row);
        }
    }
}
