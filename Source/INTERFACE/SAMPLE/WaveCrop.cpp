/*
 * Runs the reference-crop panel. Mouse events on the view move the start and end fractions,
 * updateMarkers turns them into box pixels under the zoom bar's window, and writePlayRange clamps
 * them into the reference's cropStart and cropEnd. The outer panel also listens to its children's
 * mouse events to feed the DragTracker, whose normalisedDx shifts the whole range. Listening flips
 * the reference's playing flag, and a 30 Hz timer repaints the play cursor until the flag drops.
 * One panel serves the whole process; WavCropLink lets go of an editor's engine when the editor
 * goes.
 */
#include "INTERFACE/SAMPLE/WaveCrop.h"
#include "ENGINE/DataManager.h"
#include "INTERFACE/SAMPLE/WaveformDrawing.h"

bool toggleReferencePlayback (DataManager& engine)
{
    auto& ref = engine.refFile;
    const bool now = ! ref.playing.load();
    // The sound index is clamped into 0..numSounds-1, so paint's later sounds[] lookup stays in
    // range whatever currentSound holds.
    engine.reference.playSound = juce::jlimit (0, DataManager::numSounds - 1, engine.currentSound);
    ref.playing.store (now);
    // Stored last, after the sound and the new playing state are written.
    engine.reference.playToggled.store (true);
    return now;
}

//==============================================================================
WAV_CROP::TWAVIEW::TWAVIEW (DataManager* e, DragTracker* t, SCOPE_ZOOM_HORIZONTAL* z) : engine (e), tracker (t), zoomBar (z) {}

// The timer is stopped first, so no tick reaches a view that is being destroyed.
WAV_CROP::TWAVIEW::~TWAVIEW() { stopTimer(); }

void WAV_CROP::TWAVIEW::setEngine (DataManager* e)
{
    engine = e;
    if (engine == nullptr)
    {
        stopTimer();
        // Clearing playing brings the mouse line back in paint.
        playing = 0;
    }
}

void WAV_CROP::TWAVIEW::resized()
{
    width = getWidth();
    height = getHeight();
    bounds = { 0, 0, width, height };
    // The 60-pixel listen box sits one pixel in from the right edge: at width 640 it spans
    // 579..638.
    listenBox.setPosition (width - 61, 1);
    updateMarkers();
}

void WAV_CROP::TWAVIEW::updateMarkers()
{
    const double z0 = zoomStart(), z1 = zoomEnd();
    // A zero or negative window span falls back to 1.0, so the division below never divides by
    // zero.
    const double span = z1 - z0 > 0.0 ? z1 - z0 : 1.0;
    const double w = (double) width;
    startBox.setX ((int) ((start - z0) * w / span));
    // The R box ends at the end fraction's pixel. With zoom 0.25..0.75 and width 640, end 0.75
    // gives 640 − 25 = 615.
    endBox.setX ((int) ((end - z0) * w / span) - endBox.getWidth());
    startBox.setY (bounds.getBottom() - startBox.getHeight());
    endBox.setY (bounds.getBottom() - endBox.getHeight());
    const int left = startBox.getRight();
    // Width clamps to 0 when the boxes overlap.
    rangeBox = { left, startBox.getY(), juce::jmax (0, endBox.getX() - left), startBox.getHeight() };
}

void WAV_CROP::TWAVIEW::writePlayRange()
{
    if (engine == nullptr)
        return;
    engine->refFile.cropStart = juce::jlimit (0.0f, 1.0f, start);
    engine->refFile.cropEnd = juce::jlimit (0.0f, 1.0f, end);
}

void WAV_CROP::TWAVIEW::resetSelection()
{
    start = 0.0f;
    end = 1.0f;
    zoomBar->resetZoom();
    updateMarkers();
    writePlayRange();
    repaint();
}

void WAV_CROP::TWAVIEW::mouseMove (const juce::MouseEvent& e)
{
    mousePosition = e.getPosition();
    repaint();
}

void WAV_CROP::TWAVIEW::mouseDown (const juce::MouseEvent& e)
{
    mousePosition = e.getPosition();
    const auto p = mousePosition;
    const bool rightButton = e.mods.isRightButtonDown();
    // Boxes are tested in order L, R, range, so where they overlap, L wins.
    if (startBox.contains (p))
        startDrag = 1;
    else if (endBox.contains (p))
        endDrag = 1;
    else if (rangeBox.contains (p))
    {
        // A right click on the range box first widens the selection to the whole file, then starts
        // the range drag.
        if (rightButton)
        {
            start = 0.0f;
            end = 1.0f;
            updateMarkers();
            writePlayRange();
        }
        rangeDrag = 1;
    }

    // A left click on the listen box, or a middle click anywhere, toggles listening. The timer
    // polls the flag while it plays.
    if (engine != nullptr && ((e.mods.isLeftButtonDown() && listenBox.contains (p)) || e.mods.isMiddleButtonDown()))
    {
        playing = toggleReferencePlayback (*engine) ? 1 : 0;
        if (playing)
            startTimerHz (30);
        else
            stopTimer();
    }

    // Any right click also zeroes the engine's crop to 0..1 and resets the zoom bar.
    if (rightButton)
    {
        if (engine != nullptr)
        {
            engine->refFile.cropStart = 0.0f;
            engine->refFile.cropEnd = 1.0f;
        }
        zoomBar->resetZoom();
    }
    repaint();
}

void WAV_CROP::TWAVIEW::mouseDrag (const juce::MouseEvent& e)
{
    mousePosition = e.getPosition();
    const double z0 = zoomStart(), z1 = zoomEnd();
    // Clamped to at least one pixel to guard the divisions below.
    const double w = juce::jmax (1, width);
    const int mx = mousePosition.x;
    if (startDrag)
    {
        startBox.setX (mx);
        // The pixel maps back as z0 + (z1 − z0)·mx/w, capped at end so L never passes R. With zoom
        // 0..0.5 and w 640, mx 320 gives 0.25.
        start = juce::jlimit (0.0f, 1.0f, juce::jmin ((float) ((z1 - z0) * (mx / w) + z0), end));
    }
    else if (endDrag)
    {
        endBox.setX (mx);
        // Measured from the R box's right edge (mx + 25), and never below start.
        end = juce::jlimit (0.0f, 1.0f, juce::jmax ((float) ((mx + endBox.getWidth()) * (z1 - z0) / w + z0), start));
    }
    else if (rangeDrag)
    {
        const float s = tracker != nullptr ? (float) tracker->normalisedDx : 0.0f;
        // The range moves only while its leading edge stays strictly inside 0..1. A step that
        // would cross is dropped whole, so the width never shrinks.
        if ((s > 0.0f && end + s < 1.0f) || (s < 0.0f && start + s > 0.0f))
        {
            start = juce::jlimit (0.0f, 1.0f, start + s);
            end = juce::jlimit (0.0f, 1.0f, end + s);
            updateMarkers();
        }
    }
    else
    {
        // A drag on empty waveform scrolls the zoom bar, with the mouse x given as a fraction of
        // the width.
        zoomBar->scrollByPixels ((float) (mx / w), false, true, e.mods.isCtrlDown());
    }
    writePlayRange();
    repaint();
}

void WAV_CROP::TWAVIEW::mouseUp (const juce::MouseEvent&)
{
    // Release ends whichever drag was active.
    startDrag = endDrag = rangeDrag = 0;
    repaint();
}

void WAV_CROP::TWAVIEW::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const double w = juce::jmax (1, width);
    // Positive deltaY zooms in, so it is ignored once the zoom bar is at its minimum width.
    if (zoomBar->atMinimumWidth() && wheel.deltaY > 0.0f)
        return;
    const double u = e.position.x / w;
    const double c = -wheel.deltaY * 0.2;
    const double span = zoomSpan();
    // The zoom is anchored at the mouse: the left edge moves by u·c·k and the right edge by (1 −
    // u)·c·k, with k = 2·span + 0.25. At deltaY 0.5, span 1 and u 0.5, each edge moves inward by
    // 0.1125.
    zoomBar->setVisibleRange (zoomStart() - u * c * (2.0 * span + 0.25), zoomEnd() + (1.0 - u) * c * (2.0 * span + 0.25));
    updateMarkers();
    repaint();
}

void WAV_CROP::TWAVIEW::timerCallback()
{
    // The playing byte follows the reference's flag at every tick, not only when "listen" is
    // clicked, so it never shows a state the reference has left: copied only at the click,
    // "listen" left on when the window closed kept it on and hid the next import's mouse line
    // until "listen" was clicked twice.
    const bool nowPlaying = engine != nullptr && engine->refFile.playing.load();
    playing = nowPlaying ? 1 : 0;
    repaint();
    // The timer stops one tick after the reference stops, once that final state has been painted.
    if (! nowPlaying)
        stopTimer();
}

void WAV_CROP::TWAVIEW::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));

    if (engine != nullptr && engine->refFile.hasStorage())
    {
        WaveformParams w;
        w.samples = engine->refFile.getSamples();
        // The full buffer is given as count, but windowSamples is the loaded length, so zoom
        // fractions are fractions of the loaded audio.
        w.count = T_REFFILE::maxLength;
        w.windowSamples = engine->refFile.length;
        w.viewSpan = zoomSpan();
        w.viewStart = zoomStart();
        w.width = width;
        w.top = getY();
        w.bottom = getY() + height;
        w.capacity = T_REFFILE::capacity;
        w.strokeColour = 0xff00aaaa;
        w.fillColour = 0x2000aaaa;
        w.interpolate = true;
        w.verticalScale = 1.0f;
        w.strokeWidth = 1.25f;
        drawWaveform (g, w);
    }

    const bool refPlaying = engine != nullptr && engine->refFile.playing.load();
    const bool dragging = startDrag || endDrag || rangeDrag;
    // The mouse line is hidden while dragging or listening.
    if (! dragging && playing == 0)
    {
        g.setColour (juce::Colour (0x60009000));
        g.fillRect (mousePosition.x, 0, 1, height);
    }

    // Every paint realigns the boxes with the current zoom and rewrites the play range from start
    // and end.
    updateMarkers();
    writePlayRange();

    g.setColour (juce::Colour (0x40000000));
    g.fillRect (bounds.withRight (startBox.getX()));
    g.fillRect (bounds.withLeft (endBox.getRight()));

    g.setColour (juce::Colour (0xff00bb00));
    g.setFont (juce::Font ("arial", 14.0f, juce::Font::bold | juce::Font::italic));
    // Only the last path component is drawn.
    g.drawText (juce::File::createFileWithoutCheckingPath (fileName).getFileName(), bounds, juce::Justification::topLeft, false);
    g.drawRect (startBox);
    g.drawRect (endBox);
    g.drawRect (rangeBox);
    g.fillRect (startBox.getX(), 0, 1, height);
    g.fillRect (endBox.getRight() - 1, 0, 1, height);
    g.drawText ("L", startBox, juce::Justification::centred, true);
    g.drawText ("R", endBox, juce::Justification::centred, true);
    g.drawRect (listenBox);
    g.drawText ("listen", listenBox, juce::Justification::centred, false);

    if (refPlaying)
    {
        g.setColour (juce::Colour (0x8000bb00));
        g.fillRect (listenBox);
    }

    g.setColour (juce::Colour (0xff202020));
    g.drawRect (getLocalBounds());

    g.setColour (juce::Colour (0x80606060));
    if (rangeDrag)
        g.fillRect (rangeBox);
    else if (startDrag)
        g.fillRect (startBox);
    else if (endDrag)
        g.fillRect (endBox);

    if (refPlaying && engine != nullptr)
    {
        // fileLength is preferred when it is positive.
        const int length = engine->refFile.fileLength > 0 ? engine->refFile.fileLength : engine->refFile.length;
        if (length > 0 && zoomSpan() > 0.0)
        {
            const int s = juce::jlimit (0, DataManager::numSounds - 1, engine->reference.playSound);
            const double p = (double) engine->sounds[s].midiPlayer.count;
            // The player's count is placed after the L box and clamped between L's left edge and
            // R's right edge. With width 640, span 0.5, count 1000 and length 8000, it lands 160
            // px after L.
            const int x = juce::jlimit (startBox.getX(), juce::jmax (startBox.getX(), endBox.getRight()),
                                        startBox.getX() + (int) ((width / zoomSpan()) * (p / length)));
            g.setColour (juce::Colour (0xff00ffff));
            g.fillRect (x, 0, 1, bounds.getBottom());
        }
    }
}

//==============================================================================
WAV_CROP::WAV_CROP (DataManager* e) : engine (e)
{
    view.engine = e;
    zoomBar.engine = e;
    zoomBar.tracker = &tracker;
    zoomBar.linkToCurveZoom = false;
    addAndMakeVisible (view);
    addAndMakeVisible (zoomBar);
    // The panel receives mouse events from the view, the zoom bar and their children, so the
    // tracker follows drags in either.
    view.addMouseListener (this, true);
    zoomBar.addMouseListener (this, true);
    setSize (width, height);
}

WAV_CROP::~WAV_CROP()
{
    view.removeMouseListener (this);
    zoomBar.removeMouseListener (this);
}

void WAV_CROP::setEngine (DataManager* e)
{
    engine = e;
    view.setEngine (e);
    zoomBar.engine = e;
}

namespace
{
    // The process's panel, deleted with JUCE's other leftovers when it shuts down.
    class ProcessWavCrop : public WAV_CROP, private juce::DeletedAtShutdown
    {
    public:
        explicit ProcessWavCrop (DataManager* e) : WAV_CROP (e) {}
        ~ProcessWavCrop() override;
    };

    // Cleared by the destructor, so forProcess builds a new panel if JUCE has already deleted this
    // one.
    ProcessWavCrop* processWavCrop = nullptr;

    ProcessWavCrop::~ProcessWavCrop()
    {
        if (processWavCrop == this)
            processWavCrop = nullptr;
    }
}

WAV_CROP& WAV_CROP::forProcess (DataManager* e)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (processWavCrop == nullptr)
        processWavCrop = new ProcessWavCrop (e);
    processWavCrop->setEngine (e);
    return *processWavCrop;
}

//==============================================================================
WavCropLink::~WavCropLink()
{
    // The panel is detached only if it still exists and still holds this link's engine. An editor
    // closing leaves alone a panel that another editor has since taken.
    if (auto* c = get(); c != nullptr && c->engine == engine)
        c->setEngine (nullptr);
}

WAV_CROP& WavCropLink::take (DataManager* e)
{
    engine = e;
    auto& c = WAV_CROP::forProcess (e);
    crop = &c;
    return c;
}

void WAV_CROP::showFile (const juce::String& path)
{
    // The selection and the zoom stay as the last import left them.
    view.fileName = path;
    view.updateMarkers();
    view.repaint();
}

void WAV_CROP::mouseDown (const juce::MouseEvent& e)
{
    // Only events from children count; a press resets the tracker's origin.
    if (e.eventComponent != this)
        tracker.reset (e.position.x, e.position.y);
}

void WAV_CROP::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent != this)
        tracker.update (e.position.x, e.position.y, width, height);
}

void WAV_CROP::resized()
{
    width = getWidth();
    height = getHeight();
    bounds = getLocalBounds();
    // The bottom 30 px go to the zoom bar. Below 30 px of height, the view gets nothing and the
    // zoom bar takes all of it.
    viewArea = { 0, 0, width, juce::jmax (0, height - 30) };
    zoomArea = { 0, juce::jmax (0, height - 30), width, juce::jmin (30, height) };
    view.setBounds (viewArea);
    zoomBar.setBounds (zoomArea);
}
