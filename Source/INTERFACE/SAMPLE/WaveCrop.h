#pragma once

#include <JuceHeader.h>

#include "INTERFACE/SAMPLE/DragTracker.h"
#include "INTERFACE/SAMPLE/SampleZoomBars.h"

class DataManager;

// Toggles the reference's playback in place of the current sound: the audio thread crossfades
// one block on the toggle. Returns the new playing state.
bool toggleReferencePlayback (DataManager& engine);

// The "select kick range" panel: the loaded reference file with its selection boxes "L", "R"
// and the range box between them, a listen button and a horizontal zoom. Every change of the
// selection is written to the reference's play range (cropStart, cropEnd), which the kick
// import reads after the window closes. The kick import shows the process's one panel
// (forProcess), whose selection and zoom outlive the editors; message thread only.
class WAV_CROP : public juce::Component
{
public:
    class TWAVIEW : public juce::Component, private juce::Timer
    {
    public:
        TWAVIEW (DataManager* engine, DragTracker* tracker, SCOPE_ZOOM_HORIZONTAL* zoomBar);
        ~TWAVIEW() override;

        // The engine whose reference the view shows (nullptr: none; listening stops).
        void setEngine (DataManager* engine);
        void updateMarkers();
        // Puts the selection and the play range back to the whole file, and the zoom too.
        void resetSelection();

        void mouseMove (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        void paint (juce::Graphics&) override;
        void resized() override;

        // The visible window, fractions of the file (the zoom bar's start and end).
        double zoomStart() const noexcept { return zoomBar->start; }
        double zoomEnd() const noexcept { return zoomBar->end; }
        double zoomSpan() const noexcept { return zoomBar->span; }

        DataManager* engine = nullptr;
        DragTracker* tracker = nullptr;
        SCOPE_ZOOM_HORIZONTAL* zoomBar = nullptr;
        juce::String fileName;
        juce::Point<int> mousePosition;
        float start = 0.0f, end = 1.0f;
        juce::Rectangle<int> bounds { 0, 0, 640, 480 };
        int width = 640, height = 480;
        juce::Rectangle<int> listenBox { 0, 0, 60, 30 };
        juce::Rectangle<int> startBox { 0, 0, 25, 25 }, endBox { 0, 0, 25, 25 }, rangeBox { 0, 0, 25, 25 };
        unsigned char startDrag = 0, endDrag = 0, rangeDrag = 0;
        unsigned char playing = 0;

    private:
        void writePlayRange();
        void timerCallback() override;
    };

    explicit WAV_CROP (DataManager* engine);
    ~WAV_CROP() override;

    // The panel of the kick import: one for the whole process, made at the first import and
    // kept (with its selection and zoom) until JUCE shuts down; each import gives it its engine.
    static WAV_CROP& forProcess (DataManager* engine);
    // Points the panel, its view and its zoom bar at an engine (nullptr: none).
    void setEngine (DataManager* engine);

    // Points the panel at a newly loaded reference file; the selection and zoom are kept.
    void showFile (const juce::String& path);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void resized() override;

    DataManager* engine = nullptr;
    DragTracker tracker;
    SCOPE_ZOOM_HORIZONTAL zoomBar;
    TWAVIEW view { engine, &tracker, &zoomBar };
    juce::Rectangle<int> bounds, viewArea, zoomArea;
    int width = 640, height = 480;
};

// An editor's hold on the process's crop panel, taken at its first import. The panel may
// outlive the editor's engine: when the editor goes, the panel lets go of that engine.
class WavCropLink
{
public:
    WavCropLink() = default;
    ~WavCropLink();
    WavCropLink (const WavCropLink&) = delete;
    WavCropLink& operator= (const WavCropLink&) = delete;

    // The process's panel, given this engine.
    WAV_CROP& take (DataManager* engine);

    WAV_CROP* get() const noexcept { return crop.getComponent(); }
    WAV_CROP* operator->() const noexcept { return get(); }
    WAV_CROP& operator*() const noexcept { return *get(); }
    bool operator== (std::nullptr_t) const noexcept { return get() == nullptr; }
    bool operator!= (std::nullptr_t) const noexcept { return get() != nullptr; }

private:
    juce::Component::SafePointer<WAV_CROP> crop;
    DataManager* engine = nullptr;
};
