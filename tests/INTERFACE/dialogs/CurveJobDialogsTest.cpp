// What the curve services show in a real editor: the guide fit's progress window and the
// buttons of their warning boxes.
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <functional>

#include "EditorFixture.h"
#include "MessagePump.h"
#include "TestWavFiles.h"
#include "WindowManagerAtoms.h"

struct CurveJobDialogs : EditorFixture
{
    void SetUp() override
    {
        makeWindowManagerAtoms();   // the progress window goes on the display
        EditorFixture::SetUp();
    }
};

// The guide fit runs behind "Computing best fit...", a window that opens at 400 by 200 where
// the framework places it (the fit names no parent): over the active top-level window, else
// in the middle of the screen.
TEST_F (CurveJobDialogs, GuideFitProgressWindow)
{
    TestWavFiles files;
    const auto wav = files.write ("kick.wav", { TestWavFiles::kick (44100.0, 0.4) }, 44100.0);
    auto& e = engine();
    ReferenceSettings request;
    request.path = wav.getFullPathName();
    e.refFile.setReference (request);
    ASSERT_TRUE (e.refFile.loaded);

    auto* top = juce::TopLevelWindow::getActiveTopLevelWindow();
    const auto centre = top != nullptr ? top->getScreenBounds().getCentre()
                                       : juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getCentre();
    e.curveFit.passes = 100000;   // still running while the test looks
    ASSERT_TRUE (e.fitReferenceToCurves (2));
    auto* window = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Computing best fit...");
    EXPECT_EQ (window->getWidth(), 400);
    EXPECT_EQ (window->getHeight(), 200);
    EXPECT_LE (window->getScreenBounds().getCentre().getDistanceFrom (centre), 2);

    // The passes show while the worker runs; cancel stops it after the pass.
    auto& job = e.curveFit.getJob();
    ASSERT_TRUE (pumpUntil ([&job] { return job.getStatus().startsWith ("pass:"); }));

    e.curveFit.cancel();
    ASSERT_TRUE (pumpUntil ([&e] { return ! e.curveFit.isBusy(); }));
    pump();
}

// A fit or reduction result that cannot be taken into a curve warns with "ok"; the reference
// and the guide fit warn with "Ok".
TEST_F (CurveJobDialogs, WarningButtons)
{
    auto& e = engine();
    P2CV emptyFit;
    Curve& curve = e.sounds[e.currentSound].curves.slots[5];
    auto zigzag = [&curve, &e]
    {
        // 1,021 points: reduced at the finest tolerance they give far more than 1,023.
        for (int i = 0; i < 1021; ++i)
        {
            curve.x[i] = (float) i / 1020.0f;
            curve.y[i] = (i / 3) % 2 == 0 ? 0.1f : 0.9f;
        }
        curve.clearSegmentTypes();
        curve.settings.pointCount = 1021;
        curve.recountSegments();
        e.setCurrentCurve (5);
        e.reduceCurrentCurve (0.001f, true, true);
        ASSERT_TRUE (pumpUntil ([&e] { return ! e.curveReduction.isBusy(); }));
    };
    struct Case { const char* what; std::function<void()> act; juce::String title, message, button; };
    const Case cases[] = {
        { "empty fit", [&] { e.applyComputedCurve (emptyFit, 1, 44100, 1); },
          "warning:", "No curve currently computed, press calc curve or calc bezier first.", "ok" },
        { "reduction", zigzag, "warning:", "too many points to convert to cv, try reducing..", "ok" },
        { "analysis", [&] { e.refFile.analyse(); }, "Mmmm..", "no reference file currently loaded", "Ok" },
        { "guide fit", [&] { e.fitReferenceToCurves (1); }, "Mmmm..", "Guide data not loaded", "Ok" },
    };
    for (const auto& c : cases)
    {
        const auto asked = dialogs().requests().size();
        ASSERT_LT (asked, 32u);   // the service keeps the last 32
        dialogs().scriptReply (DialogReply::button (1));
        c.act();
        ASSERT_EQ (dialogs().requests().size(), asked + 1) << c.what;
        const auto& r = dialogs().requests().back();
        EXPECT_EQ (r.title, c.title) << c.what;
        EXPECT_TRUE (r.message.startsWith (c.message)) << c.what << ": " << r.message;
        ASSERT_EQ (r.buttons.size(), 1u) << c.what;
        EXPECT_EQ (r.buttons[0].text, c.button) << c.what;
        pump();
    }
}
