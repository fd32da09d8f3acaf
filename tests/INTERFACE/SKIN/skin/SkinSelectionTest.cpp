// The skin as the product wires it: start-up read, skin choice, saving, the shipped files.
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "ENGINE/PluginProcessor.h"
#include "FILES/DatabaseInstaller.h"
#include "INTERFACE/DialogService.h"
#include "INTERFACE/SKIN/Skin.h"
#include "INTERFACE/SKIN/SkinFonts.h"
#include "INTERFACE/SKIN/SkinPreferences.h"
#include "PLATFORM/Platform.h"
#include "TestEnvironment.h"

namespace skin_selection_test
{
    constexpr const char* childOutputVar = "QUORBEL_SKIN_CHILD_OUT";

    // The process-wide skin back to its built-in values.
    void restoreBuiltInSkin()
    {
        TSKIN builtIn;
        auto& skin = TSKIN::instance();
        skin.applySkinText (builtIn.skinText());
        skin.look.applySkinColours (skin);
    }

    struct SkinDatabase : ::testing::Test
    {
        ScopedTempFolder temp;
        juce::File db = temp.folder.getChildFile ("db");
        juce::File skinFolder = db.getChildFile ("SKIN");
        ScopedEnv settings { Platform::settingsFileEnvVar, temp.folder.getChildFile ("s/quorbel.settings").getFullPathName() };
        ScopedEnv path { Platform::databasePathEnvVar, db.getFullPathName() };

        void SetUp() override { ASSERT_TRUE (DatabaseInstaller::install (db).wasOk()); }
        void TearDown() override { restoreBuiltInSkin(); }

        juce::StringArray logLines() const
        {
            juce::StringArray lines;
            lines.addLines (db.getChildFile ("quorbel_log.txt").loadFileAsString());
            return lines;
        }
        bool logHas (const juce::String& start) const
        {
            for (auto& line : logLines())
                if (line.startsWith (start))
                    return true;
            return false;
        }
    };
}
using namespace skin_selection_test;

TEST (SkinFiles, InstallerShipsEveryOfferedSkinAndTheBuiltInOneAsCurrent)
{
    ScopedTempFolder temp;
    ASSERT_TRUE (temp.folder.getChildFile ("retro.skin").replaceWithText ("kept"));
    ASSERT_TRUE (DatabaseInstaller::installSkinFiles (temp.folder).wasOk());

    for (auto* name : { "legacy", "techno", "deepblue", "retro", "snow", "current" })
        EXPECT_TRUE (temp.folder.getChildFile (juce::String (name) + ".skin").existsAsFile()) << name;
    EXPECT_FALSE (temp.folder.getChildFile ("user.skin").exists());
    EXPECT_EQ (temp.folder.getChildFile ("retro.skin").loadFileAsString(), "kept");

    // The shipped default is the built-in palette, written.
    TSKIN builtIn;
    EXPECT_EQ (temp.folder.getChildFile ("techno.skin").loadFileAsString(), builtIn.skinText().replace ("\n", "\r\n"));
    EXPECT_EQ (temp.folder.getChildFile ("current.skin").loadFileAsString(),
               temp.folder.getChildFile ("techno.skin").loadFileAsString());

    // Every other skin sets every key, each as it is written, and differs from the default.
    for (auto* name : { "legacy", "deepblue", "snow" })
    {
        const auto file = temp.folder.getChildFile (juce::String (name) + ".skin");
        TSKIN skin;
        skin.readSkinFile (file);
        juce::StringArray lines;
        lines.addLines (file.loadFileAsString());
        lines.removeEmptyStrings();
        EXPECT_EQ (lines.size(), TSKIN::numKeys) << name;
        for (const auto& line : lines)
        {
            const auto key = line.upToFirstOccurrenceOf (" = ", false, false);
            const int index = skin.findKey (key);
            ASSERT_GE (index, 0) << name << ": " << line;
            if (key != "WIDGETS_LOOK.Bg")
            {
                EXPECT_EQ (skin.valueText (index), line.fromFirstOccurrenceOf (" = ", false, false)) << name << ": " << line;
            }
        }
        EXPECT_NE (skin.palette.BASE_PALETTE.Bg0, builtIn.palette.BASE_PALETTE.Bg0) << name;
    }
}

TEST (SkinFonts, TheSkinsFaceMapsToAnInstalledFace)
{
    const auto installed = juce::Font::findAllTypefaceNames();
    const auto face = SkinFonts::resolveFamily ("Arial");
    EXPECT_TRUE (installed.isEmpty() || installed.contains (face)) << face;
    EXPECT_EQ (SkinFonts::resolveFamily ("arial"), face);
    EXPECT_EQ (SkinFonts::resolveFamily (juce::Font::getDefaultSansSerifFontName()), juce::Font::getDefaultSansSerifFontName());
}

using SkinStartup = SkinDatabase;

// Lines naming no key and values that do not read are taken in silence: the log says nothing.
TEST_F (SkinStartup, StartUpReadsTheCurrentSkinAndSkipsOtherLinesSilently)
{
    ASSERT_TRUE (skinFolder.getChildFile ("current.skin")
                     .replaceWithText ("# my skin\r\nTAB.Round_Size = 4\r\nNO.SUCH.Key = 1\r\nBASE_PALETTE.Bg0 = zz\r\n"));
    Quorbel_AudioProcessor p;
    EXPECT_FLOAT_EQ (TSKIN::instance().palette.TAB.Round_Size, 4.0f);
    EXPECT_EQ (TSKIN::instance().palette.BASE_PALETTE.Bg0.getARGB(), 0u);
    for (const auto& line : logLines())
        EXPECT_FALSE (line.contains ("NO.SUCH.Key") || line.contains ("my skin") || line.containsIgnoreCase ("skin line")
                      || line.contains ("Bg0"))
            << line;

    // A missing skin file: the values stay as they are, also without a word.
    ASSERT_TRUE (skinFolder.getChildFile ("current.skin").deleteFile());
    Quorbel_AudioProcessor second;
    EXPECT_FLOAT_EQ (TSKIN::instance().palette.TAB.Round_Size, 4.0f);
    for (const auto& line : logLines())
        EXPECT_FALSE (line.contains ("current.skin")) << line;
    EXPECT_EQ (p.getEngine().paramSkin, static_cast<ParamSkinValues*> (&TSKIN::instance()));
}

TEST_F (SkinStartup, TheStateRequestCreatesAMissingSkinFileButNeverReplacesOne)
{
    Quorbel_AudioProcessor p;
    const auto current = skinFolder.getChildFile ("current.skin");
    ASSERT_TRUE (current.deleteFile());

    juce::MemoryBlock state;
    p.getStateInformation (state);
    juce::StringArray lines;
    lines.addLines (current.loadFileAsString());
    lines.removeEmptyStrings();
    EXPECT_EQ (lines.size(), TSKIN::numKeys);

    // A file that is there, edited by hand, stays as it is even when the skin in memory differs.
    const auto size = TSKIN::instance().palette.TAB.Round_Size;
    TSKIN::instance().palette.TAB.Round_Size = size + 3.0f;
    ASSERT_TRUE (current.replaceWithText ("TAB.Round_Size = 9\r\n"));
    p.getStateInformation (state);
    EXPECT_EQ (current.loadFileAsString(), "TAB.Round_Size = 9\r\n");
    TSKIN::instance().palette.TAB.Round_Size = size;

    // A skin folder that cannot take the file: the save says so in the log.
    p.getEngine().appFolders.skinFolder = temp.folder.getChildFile ("missing/SKIN");
    EXPECT_FALSE (p.getEngine().saveSkin (true));
    EXPECT_TRUE (logHas ("_Error: cannot write skin file"));
}

using SkinChoice = SkinDatabase;

TEST_F (SkinChoice, AChosenSkinIsTheOneAFreshProcessStartsWith)
{
    Quorbel_AudioProcessor p;
    auto& engine = p.getEngine();
    SkinSelection::selectSkin (engine, "snow");
    EXPECT_EQ (skinFolder.getChildFile ("current.skin").loadFileAsString(),
               skinFolder.getChildFile ("snow.skin").loadFileAsString());
    EXPECT_EQ (TSKIN::instance().look.findColour (juce::ResizableWindow::backgroundColourId),
               TSKIN::instance().palette.WIDGETS_LOOK.Bg.withAlpha ((uint8_t) 0xff));
    const auto expected = TSKIN::instance().skinText();

    // Another process starts with this database and writes the palette it read.
    const auto output = temp.folder.getChildFile ("child_palette.txt");
    ScopedEnv childOutput { childOutputVar, output.getFullPathName() };
    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                                  "--gtest_filter=SkinChildProcess.*" }));
    ASSERT_TRUE (child.waitForProcessToFinish (60000));
    EXPECT_EQ (child.getExitCode(), 0u);
    EXPECT_EQ (output.loadFileAsString(), expected);
}

TEST (SkinChildProcess, WritesThePaletteItStartedWith)
{
    const auto* out = std::getenv (childOutputVar);
    if (out == nullptr)
        GTEST_SKIP() << "runs as the child of SkinChoice.AChosenSkinIsTheOneAFreshProcessStartsWith";
    Quorbel_AudioProcessor p;
    ASSERT_TRUE (juce::File (juce::String::fromUTF8 (out)).replaceWithText (p.getEngine().skin->skinText(), false, false, nullptr));
}

TEST_F (SkinChoice, NamesOutsideTheListFailedCopiesAndAMissingUserSkinAreHandled)
{
    Quorbel_AudioProcessor p;
    auto& engine = p.getEngine();
    const auto current = skinFolder.getChildFile ("current.skin");
    const auto before = current.loadFileAsString();

    // Nothing chosen ("Reload skin file" first): no file is read or copied, no error, and the
    // look-and-feel takes the palette's colours again.
    auto& look = TSKIN::instance().look;
    look.setColour (juce::PopupMenu::backgroundColourId, juce::Colours::red);
    const int lines = logLines().size();
    SkinSelection::selectSkin (engine, "");
    EXPECT_EQ (current.loadFileAsString(), before);
    EXPECT_EQ (logLines().size(), lines) << "nothing to report";
    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), TSKIN::instance().palette.WIDGETS_LOOK.PopupMenu_Bg);

    // A name that is not offered never becomes a path.
    ASSERT_TRUE (temp.folder.getChildFile ("evil.skin").replaceWithText ("BASE_PALETTE.Bg0 = ffff0000"));
    SkinSelection::selectSkin (engine, "../../evil");
    EXPECT_EQ (current.loadFileAsString(), before);
    EXPECT_NE (TSKIN::instance().palette.BASE_PALETTE.Bg0.getARGB(), 0xffff0000u);
    EXPECT_TRUE (logHas ("_Error: no skin named"));

    // "user" without a user skin: the colours stay, the user is told how to make one.
    const auto bg = TSKIN::instance().palette.BASE_PALETTE.Bg0;
    SkinSelection::selectSkin (engine, "user");
    EXPECT_EQ (TSKIN::instance().palette.BASE_PALETTE.Bg0, bg);
    ASSERT_FALSE (DialogService::headless().requests().empty());
    EXPECT_EQ (DialogService::headless().requests().back().title, "User Skin");

    // The current file cannot be replaced: reported, and the chosen skin still shows.
    ASSERT_TRUE (current.deleteFile());
    ASSERT_TRUE (current.getChildFile ("blocker").create().wasOk());
    SkinSelection::selectSkin (engine, "retro");
    EXPECT_TRUE (logHas ("_Error: cannot copy"));
    EXPECT_TRUE (current.isDirectory());
    TSKIN retro;
    retro.readSkinFile (skinFolder.getChildFile ("retro.skin"));
    EXPECT_EQ (TSKIN::instance().skinText(), retro.skinText());
}
