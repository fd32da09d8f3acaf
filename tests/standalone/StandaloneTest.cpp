// Starts the built standalone program, waits for its window, closes it the way a window
// manager does and expects a clean exit.
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include "X11Windows.h"

TEST (Standalone, StartsOpensItsWindowAndQuitsCleanly)
{
    // With no X display there is no window to find, so the test is skipped rather than failed.
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display (the test script runs the tests under Xvfb)";

    X11Windows windows;
    ASSERT_TRUE (windows.isOpen());

    // The program gets its own home, settings and database folder.
    auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quorbel_app_", "", false);
    ASSERT_TRUE (temp.createDirectory());
    // Only a path here; the install tool run below is given it before the program starts.
    const auto db = temp.getChildFile ("db");
    ::setenv ("HOME", temp.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", temp.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    ::setenv ("QUORBEL_SETTINGS_FILE", temp.getChildFile ("quorbel.settings").getFullPathName().toRawUTF8(), 1);
    ::setenv ("QUORBEL_DATABASE_PATH", db.getFullPathName().toRawUTF8(), 1);

    juce::ChildProcess installer;
    // A non-zero exit from the install tool fails the test and prints the tool's output.
    ASSERT_TRUE (installer.start (juce::StringArray { QUORBEL_INSTALL_TOOL, db.getFullPathName() }));
    ASSERT_TRUE (installer.waitForProcessToFinish (30000));
    ASSERT_EQ (installer.getExitCode(), 0u) << installer.readAllProcessOutput();

    juce::ChildProcess app;
    ASSERT_TRUE (app.start (QUORBEL_STANDALONE_APP, 0));

    unsigned long window = 0;
    // Polls every 100 ms for up to 600 rounds (about 60 s) until a window named QUORBEL exists and
    // is viewable, and stops at once if the program exits first.
    for (int i = 0; i < 600 && (window == 0 || ! windows.isViewable (window)); ++i)
    {
        juce::Thread::sleep (100);
        window = windows.findWindowNamed ("QUORBEL");
        ASSERT_TRUE (app.isRunning()) << "the program ended before its window opened";
    }
    ASSERT_NE (window, 0u) << "no window named QUORBEL appeared";
    EXPECT_TRUE (windows.isViewable (window));

    // Let it settle, then close it like a window manager would.
    juce::Thread::sleep (1000);
    // Sends the close request a window manager would send, so the exit path under test is the
    // program's normal one.
    windows.askToClose (window);

    const bool finished = app.waitForProcessToFinish (30000);
    // A program still running after 30 s is killed so it does not outlive the test.
    if (! finished)
        app.kill();
    EXPECT_TRUE (finished) << "still running 30 s after the close request";
    // The exit code is only checked when the program ended on its own.
    if (finished)
        EXPECT_EQ (app.getExitCode(), 0u);

    juce::StringArray log;
    // The program writes its log into the database folder; both the welcome line and the init line
    // must appear in it.
    log.addLines (db.getChildFile ("quorbel_log.txt").loadFileAsString());
    EXPECT_TRUE (log.contains ("Welcome to QUORBEL Standalone")) << log.joinIntoString ("\n");
    EXPECT_TRUE (log.contains ("* END OF DATA MANAGER INIT SUCESS *"));

    temp.deleteRecursively();
}
