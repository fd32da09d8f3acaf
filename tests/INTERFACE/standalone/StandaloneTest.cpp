// Starts the built standalone program, waits for its window, closes it the way a window
// manager does and expects a clean exit.
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <algorithm>
#include "ENGINE/PluginProcessor.h"
#include "FILES/EmbeddedResources.h"
#include "TestEnvironment.h"
#include "X11Windows.h"

TEST (Standalone, StartsOpensItsWindowAndQuitsCleanly)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display (the test script runs the tests under Xvfb)";

    X11Windows windows;
    ASSERT_TRUE (windows.isOpen());

    // The program gets its own home, settings and database folder.
    auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quorbel_app_", "", false);
    ASSERT_TRUE (temp.createDirectory());
    const auto db = temp.getChildFile ("db");
    ::setenv ("HOME", temp.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", temp.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    ::setenv ("QUORBEL_SETTINGS_FILE", temp.getChildFile ("quorbel.settings").getFullPathName().toRawUTF8(), 1);
    ::setenv ("QUORBEL_DATABASE_PATH", db.getFullPathName().toRawUTF8(), 1);

    juce::ChildProcess installer;
    ASSERT_TRUE (installer.start (juce::StringArray { QUORBEL_INSTALL_TOOL, db.getFullPathName() }));
    ASSERT_TRUE (installer.waitForProcessToFinish (hangGuardMs));
    ASSERT_EQ (installer.getExitCode(), 0u) << installer.readAllProcessOutput();
    EXPECT_TRUE (temp.getChildFile (".vst3/QUORBEL.vst3/Contents/x86_64-linux/QUORBEL.so").existsAsFile());

    // The installer's preferences (a first launch), with no start-up log replay over the window.
    const auto config = db.getChildFile ("quorbel_config.xml");
    ASSERT_TRUE (config.loadFileAsString().contains ("\"FIRST_LAUNCH\" val=\"1\""));
    ASSERT_TRUE (config.replaceWithText (config.loadFileAsString().replace ("\"DISABLE_SPLASH\" val=\"0\"", "\"DISABLE_SPLASH\" val=\"1\"")));

    juce::ChildProcess app;
    ASSERT_TRUE (app.start (QUORBEL_STANDALONE_APP, 0));

    unsigned long window = 0;
    const auto windowGuard = juce::Time::getMillisecondCounter() + (juce::uint32) hangGuardMs;
    while ((window == 0 || ! windows.isViewable (window)) && juce::Time::getMillisecondCounter() < windowGuard)
    {
        juce::Thread::sleep (100);
        window = windows.findWindowNamed ("QUORBEL");
        ASSERT_TRUE (app.isRunning()) << "the program ended before its window opened";
    }
    ASSERT_NE (window, 0u) << "no window named QUORBEL appeared";
    EXPECT_TRUE (windows.isViewable (window));

    // Look at it: the editor at its first-run size, in the skin's colours. The first paints
    // may come late on a busy machine, so it is looked at again until every point shows its
    // colour (the guard only catches a window that never gets there).
    struct Point { const char* where; int x, y; unsigned int argb; };
    const Point points[] = {
        { "oscilloscope (SCOPE.Bg at 0.9 lightness)", 400, 60, 0xff191919 },
        { "page tab (TAB.Buttons_Bg at 0.8 brightness)", 900, 780, 0xff2f2f2f },
        { "sound selector (SND_SELECTOR.Container_Bg)", 200, 782, 0xff252525 },
        { "program name (TOP_BAR.Patch_Bg)", 450, 842, 0xff252525 },
        { "console (CONSOLE.Bg)", 300, 818, 0xff1e1e1e },
        // Above the centre, where the hover bubble of the curve area (the mouse rests there) shows,
        // in an unshaded column of the template kick's grid (its 1.125 beats at 150 bpm).
        { "curve editor (CVE.GRID.Bg)", 420, 250, 0xff202020 },
        { "master fader (MSR.VOLUME.Fader under the handle)", 1245, 300, 0xff404040 },
    };
    // The editor fills the window inside the framework's border and below its title bar.
    int width = 0, height = 0, border = 0, top = 0;
    std::vector<unsigned int> pixels;
    auto at = [&] (int x, int y) { return pixels[(size_t) ((top + y) * width + border + x)]; };
    auto laidOut = [&] { return border >= 0 && border <= 16 && (width - 1280) % 2 == 0 && top >= 0 && top <= 60; };
    const auto paintGuard = juce::Time::getMillisecondCounter() + (juce::uint32) hangGuardMs;
    for (int i = 0; juce::Time::getMillisecondCounter() < paintGuard; ++i)
    {
        juce::Thread::sleep (100);
        pixels = windows.grab (window, width, height);
        border = (width - 1280) / 2;
        top = height - 853 - border;
        if (i >= 10 && ! pixels.empty() && laidOut()
            && std::all_of (std::begin (points), std::end (points), [&] (const Point& p) { return at (p.x, p.y) == p.argb; }))
            break;
    }
    ASSERT_FALSE (pixels.empty());
    juce::Image shot (juce::Image::RGB, width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            shot.setPixelAt (x, y, juce::Colour (pixels[(size_t) (y * width + x)]));
    const auto shotFile = juce::File (QUORBEL_BINARY_DIR).getChildFile ("standalone_window.png");
    shotFile.deleteFile();
    if (auto out = shotFile.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (shot, *out);

    ASSERT_TRUE (border >= 0 && border <= 16 && (width - 1280) % 2 == 0) << "window width " << width;
    ASSERT_TRUE (top >= 0 && top <= 60) << "window height " << height;
    for (const auto& p : points)
        EXPECT_EQ (juce::String::toHexString ((int) at (p.x, p.y)), juce::String::toHexString ((int) p.argb)) << p.where;

    // Close it like a window manager would.
    windows.askToClose (window);

    const bool finished = app.waitForProcessToFinish (hangGuardMs);
    if (! finished)
        app.kill();
    EXPECT_TRUE (finished) << "still running two minutes after the close request";
    if (finished)
    {
        EXPECT_EQ (app.getExitCode(), 0u);
    }

    juce::StringArray log;
    log.addLines (db.getChildFile ("quorbel_log.txt").loadFileAsString());
    EXPECT_TRUE (log.contains ("Welcome to QUORBEL Standalone")) << log.joinIntoString ("\n");
    EXPECT_TRUE (log.contains ("* END OF DATA MANAGER INIT SUCESS *"));

    temp.deleteRecursively();
}

// The installer step puts the built VST3 bundle into the folder given, replacing an older
// copy whole, and leaves no partial copy behind.
TEST (Installer, PutsTheVst3BundleInTheGivenFolderReplacingAnOldCopy)
{
    auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quorbel_install_", "", false);
    ASSERT_TRUE (temp.createDirectory());
    ::setenv ("QUORBEL_SETTINGS_FILE", temp.getChildFile ("quorbel.settings").getFullPathName().toRawUTF8(), 1);
    const auto plugins = temp.getChildFile ("plugins");
    const auto stale = plugins.getChildFile ("QUORBEL.vst3/Contents/stale.txt");
    ASSERT_TRUE (stale.create().wasOk());

    const juce::File built (QUORBEL_VST3_BINARY);
    const auto installed = plugins.getChildFile ("QUORBEL.vst3/Contents/x86_64-linux/QUORBEL.so");
    for (int run = 0; run < 2; ++run)
    {
        juce::ChildProcess installer;
        ASSERT_TRUE (installer.start (juce::StringArray { QUORBEL_INSTALL_TOOL, temp.getChildFile ("db").getFullPathName(),
                                                          "--vst3", plugins.getFullPathName() }));
        ASSERT_TRUE (installer.waitForProcessToFinish (hangGuardMs));
        ASSERT_EQ (installer.getExitCode(), 0u) << installer.readAllProcessOutput();
        ASSERT_TRUE (installed.existsAsFile());
        EXPECT_EQ (installed.getSize(), built.getSize());
        EXPECT_FALSE (stale.exists());
        EXPECT_EQ (plugins.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    }
    temp.deleteRecursively();
}

// A new user's first start, as the README's run command makes it: the installer step in a fresh
// home, then an instance. The installer leaves a preferences file of a first launch, so the start
// reads it without an error and begins from the template kick; a second installer run leaves the
// file the instrument has written since.
TEST (Installer, FirstStartReadsTheInstalledPreferencesAndLoadsTheTemplateKick)
{
    ScopedTempFolder home;
    ScopedEnv homeEnv { "HOME", home.folder.getFullPathName() };
    ScopedEnv configHome { "XDG_CONFIG_HOME", "" }, dataHome { "XDG_DATA_HOME", "" };
    ScopedEnv settings { "QUORBEL_SETTINGS_FILE", "" }, database { "QUORBEL_DATABASE_PATH", "" };
    const auto db = home.folder.getChildFile (".local/share/Quorbel");
    const auto config = db.getChildFile ("quorbel_config.xml");

    auto runInstaller = []
    {
        juce::ChildProcess installer;
        ASSERT_TRUE (installer.start (juce::StringArray { QUORBEL_INSTALL_TOOL }));
        ASSERT_TRUE (installer.waitForProcessToFinish (hangGuardMs));
        ASSERT_EQ (installer.getExitCode(), 0u) << installer.readAllProcessOutput();
    };
    runInstaller();
    ASSERT_TRUE (config.existsAsFile());
    EXPECT_TRUE (config.loadFileAsString().contains ("<VALUE name=\"FIRST_LAUNCH\" val=\"1\"/>"));

    {
        Quorbel_AudioProcessor first;
        EXPECT_EQ (first.engine.appFolders.databaseFolder, db);

        juce::StringArray log;
        log.addLines (db.getChildFile ("quorbel_log.txt").loadFileAsString());
        EXPECT_TRUE (log.contains ("_Restored datas from xml SUCCESS")) << log.joinIntoString ("\n");
        for (const auto& line : log)
            EXPECT_FALSE (line.startsWith ("_Error")) << line;

        Quorbel_AudioProcessor reference;
        ASSERT_TRUE (loadSnpTemplate (reference.engine, "init_kick.snp"));
        EXPECT_EQ (std::memcmp (first.engine.soundParamValues[0], reference.engine.soundParamValues[0],
                                sizeof (first.engine.soundParamValues[0])), 0);

        // The instrument's own write marks the launch as done.
        ASSERT_TRUE (first.engine.writeConfig (false));
    }
    const auto written = config.loadFileAsString();
    EXPECT_TRUE (written.contains ("<VALUE name=\"FIRST_LAUNCH\" val=\"0\"/>"));
    runInstaller();
    EXPECT_EQ (config.loadFileAsString(), written);
}
