#include "INTERFACE/AboutPage.h"
#include "INTERFACE/SKIN/SkinPreferences.h"
#include "ENGINE/DataManager.h"

namespace
{
    // The "Skin " row: a combo box of the offered skins, values 1 to 6.
    class SkinChoiceRow : public juce::PropertyComponent
    {
    public:
        explicit SkinChoiceRow (std::function<void (const juce::String&)> chosen) : juce::PropertyComponent ("Skin ")
        {
            box.setTextWhenNothingSelected ("pick a skin..");
            box.addItemList (SkinNames::offered(), 1);
            box.onChange = [this, chosen] { if (box.getSelectedId() > 0) chosen (box.getText()); };
            addAndMakeVisible (box);
        }
        void refresh() override {}
        juce::ComboBox box;
    };
}

ABOUT::ABOUT() : FramePanel ("ABOUT")
{
    addAndMakeVisible (panel);
}

ABOUT::~ABOUT()
{
    panel.clear();
}

void ABOUT::buildPreferencesPanel (DataManager& e)
{
    engine = &e;
    panel.clear();
    panel.addSection ("About", buildAboutProperties());

    auto& sk = skin->palette;
    juce::Array<juce::PropertyComponent*> rows;

    auto* choice = new SkinChoiceRow ([this] (const juce::String& name) { selectSkin (name); });
    skinChooser = &choice->box;
    rows.add (choice);

    auto* reload = new JovReloadSkinButton ("Reload skin file");
    reload->engine = engine;
    reload->onReload = [this] { if (skinChooser != nullptr) selectSkin (skinChooser->getText()); };
    rows.add (reload);

    auto number = [this] (const char* name, double lo, double hi, double step, float& target)
    {
        return new JovConfigSlider (unboundSkinNumber, name, lo, hi, step, &target);
    };
    rows.add (number ("Stroke width ", 0.5, 3.0, 0.01, sk.SCOPE.Stroke_Width));
    rows.add (number ("Sum hue ", 0.0, 360.0, 0.01, sk.SCOPE.Sum_Hue));
    rows.add (number ("Stroke sat ", 0.0, 1.0, 0.01, sk.SCOPE.Stroke_Sat));
    rows.add (number ("Stroke lum ", 0.0, 1.0, 0.01, sk.SCOPE.Stroke_Lum));
    rows.add (number ("Stroke alpha ", 0.0, 1.0, 0.01, sk.SCOPE.Stroke_Alpha));
    rows.add (number ("Fill sat ", 0.0, 1.0, 0.01, sk.SCOPE.Fill_Sat));
    rows.add (number ("Fill lum ", 0.0, 1.0, 0.01, sk.SCOPE.Fill_Lum));
    rows.add (number ("Fill alpha ", 0.0, 1.0, 0.01, sk.SCOPE.Fill_Alpha));
    rows.add (new JovApplyToSkinButton ("Save changes to skin", engine));

    for (auto* row : { number ("Parameters text luminosity ", 0.0, 1.5, 0.01, sk.PE.BASE.Global_Lum_Mult_Text),
                       number ("Parameters saturation mult", 0.0, 3.0, 0.01, sk.PE.BASE.Global_Sat_Mult),
                       number ("Osc A hue", 0.0, 360.0, 1.0, sk.PE.OSC.A_Hue),
                       number ("Osc B hue", 0.0, 360.0, 1.0, sk.PE.OSC.B_Hue) })
    {
        row->onChange = [this] (double) { onParamsPageColoursChanged(); };
        rows.add (row);
    }
    rows.add (new JovApplyToSkinButton ("Save changes to skin", engine));

    auto& prefs = engine->appFolders.prefs;
    rows.add (new JovConfigSlider (prefs.vuAttack, "Vu attack ", 0.0, 1.0, 0.01));
    rows.add (new JovConfigSlider (prefs.vuRelease, "Vu release ", 0.0, 1.0, 0.01));
    rows.add (new JovConfigSlider (prefs.tuning, "A tuning ", 430.0, 450.0, 0.01));
    panel.addSection ("Skin and preferences", rows);
    resized();
}

void ABOUT::selectSkin (const juce::String& name)
{
    if (engine != nullptr)
        SkinSelection::selectSkin (*engine, name, [this] { applySkinToPreferences(); });
}

void ABOUT::applySkinToPreferences()
{
    juce::LookAndFeel::setDefaultLookAndFeel (&skin->look);
    panel.sendLookAndFeelChange();
    repaint();
}

void ABOUT::resized()
{
    panel.setBounds (getLocalBounds().reduced (8));
}

void ABOUT::mouseEnter (const juce::MouseEvent&)
{
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText, "About tab, let set global preferences options.", false);
}

void ABOUT::mouseExit (const juce::MouseEvent&)
{
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText, juce::String(), false);
}
