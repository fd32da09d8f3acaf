#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "../../SOUND/apply/ApplyFixture.h"
#include "ENGINE/SoundOperations.h"
#include "MessagePump.h"
#include "TestEnvironment.h"

// The parameter apply's suite fixture (one started processor, fresh sounds per test), with
// the parameters page shown and laid out, sound 0 current.
class PageFixture : public ApplyFixture
{
protected:
    void SetUp() override
    {
        ApplyFixture::SetUp();
        auto& e = engine();
        e.pageSwitches.restoreStartValues();
        e.paramInteraction = {};
        e.matrixPick.pickActive = 0;
        e.midiLearnMode = e.midiLearnArmed = false;
        for (auto& view : e.paramPage.views)
            view = {};
        soundops::showSection (e, 0, 0, 0);
        soundops::showSection (e, 0, 0, 2);
        e.refreshParamPage (true, -1, false, false);
    }

    static float& value (int sound, int id) { return engine().soundParamValues[sound][id]; }

    static EdgeRect control (int id) { return engine().layoutRects.paramControls[id]; }
    static juce::Point<float> centreOf (int id)
    {
        const auto r = control (id);
        return { (r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f };
    }
};
