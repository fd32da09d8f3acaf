/*
 * Runs engine start-up end to end against a database installed in a temp folder. It covers the
 * order of the start-up log lines, instance counting and shared tables across processors, and
 * handling of the config file. It also covers the background build check against a local fake
 * server, the folder checks that set error texts and choose where the log goes, and the installer
 * that creates and records the database tree. Each case builds its own Database, whose environment
 * overrides point the settings file and database path into that temp folder.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "ENGINE/AppFolders.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/PluginProcessor.h"
#include "FILES/DatabaseInstaller.h"
#include "PLATFORM/Platform.h"
#include "TestEnvironment.h"
#include "FakeHttpServer.h"

namespace
{
    // An installed database folder in a temp folder, with its own settings file.
    struct Database
    {
        // Declaration order matters: root and both overrides are built from temp.folder, so temp
        // has to come first.
        ScopedTempFolder temp;
        juce::File root = temp.folder.getChildFile ("Quorbel");
        ScopedEnv settings { Platform::settingsFileEnvVar, temp.folder.getChildFile ("settings/quorbel.settings").getFullPathName() };
        ScopedEnv path { Platform::databasePathEnvVar, root.getFullPathName() };

        // Passing false leaves the database path pointing at a folder that does not exist.
        explicit Database (bool install = true)
        {
            if (install)
            {
                EXPECT_TRUE (DatabaseInstaller::install (root).wasOk());
            }
        }

        juce::StringArray logLines() const
        {
            juce::StringArray lines;
            lines.addLines (root.getChildFile ("quorbel_log.txt").loadFileAsString());
            // Empty lines are dropped, so checks by index see consecutive non-empty lines.
            lines.removeEmptyStrings (false);
            return lines;
        }
    };

    const juce::String separator ("***************************************");
}

TEST (Startup, LogHoldsTheStartupLinesInOrder)
{
    Database db;
    {
        // No config file is written, so the engine reports it missing, and with default
        // preferences no build check runs.
        Quorbel_AudioProcessor processor;
        EXPECT_EQ (processor.engine.currentSound, 0);
        EXPECT_EQ (processor.engine.currentCurve, 0);
        EXPECT_EQ (processor.engine.appFolders.folderErrorText, "_Error problem getting xml config file - doesnt exists");
    }

    auto lines = db.logLines();
    ASSERT_GE (lines.size(), 30) << lines.joinIntoString ("\n");

    // Lines whose content varies are checked by prefix.
    const juce::StringArray expected {
        separator,
        "Welcome to QUORBEL VSTi",
        "LOG started on *",
        separator,
        "Build: 1.3.031  | Released: *",
        "Build Status:   | Release",
        "* | * | x64 | *",
        separator,
        "Checking DATABASE dir:",
        db.root.getFullPathName(),
        "- INIT START - Checking config file...",
        separator,
        "_Initializing Vectors",
        "_Initializing Skin",
        "_Initializing Params",
        "_Config file error, will attempt to create new on exist..",
        "_Initializing Filters",
        "_Initializing Midi Players",
        "_Initializing PGM to DFT",
        "_Initializing LUTS",
        "  *",   // generated, or already created by an earlier processor
        "_Initializing AUDIO",
        "_Initializing OTHER-UI",
        "_Initializing MATRIX POINTERS",
        separator,
        "* END OF DATA MANAGER INIT SUCESS *",
        separator,
        "Initializing Processor Sounds Parameters..",
        "Initializing Processor Master Parameters..",
        "Instances: 1",
    };

    // Other parts may log their own lines between these; the order must hold.
    int found = 0;
    // found moves to the next pattern only on a match and stops at the first pattern that never
    // matches, which the failure message prints; matching is case-sensitive.
    for (auto& line : lines)
        if (found < expected.size() && line.matchesWildcard (expected[found], false))
            ++found;
    EXPECT_EQ (found, expected.size()) << "missing: " << expected[juce::jmin (found, expected.size() - 1)]
                                       << "\nlog:\n" << lines.joinIntoString ("\n");

    // Without a config file, update checking stays off, so neither line of the check may appear.
    EXPECT_FALSE (lines.contains ("Checking for available updates..."));
    EXPECT_FALSE (lines.contains ("Quorbel is running latest version :)"));
}

TEST (Startup, SecondProcessorReusesTablesAndCountsInstances)
{
    Database db;
    // The counter is process-wide, so every count below is taken relative to its value before this
    // test builds anything.
    const int before = Quorbel_AudioProcessor::getInstanceCounter();

    auto first = std::make_unique<Quorbel_AudioProcessor>();
    // A processor takes the counter's value as its instance number and raises the counter;
    // destroying a processor lowers it again, as the two checks after the inner scope show.
    EXPECT_EQ (first->engine.instanceNumber, before);

    {
        Quorbel_AudioProcessor second;
        EXPECT_EQ (second.engine.instanceNumber, before + 1);
        EXPECT_EQ (Quorbel_AudioProcessor::getInstanceCounter(), before + 2);

        auto lines = db.logLines();   // both engines write the shared log
        EXPECT_TRUE (lines.contains ("  Already created by previous instance, skipping..."));
        EXPECT_TRUE (lines.contains ("Instances: " + juce::String (before + 2)));
        // Both engines point to the same random table storage, and their lookup tables are the
        // process-wide singleton.
        EXPECT_EQ (second.engine.sharedTables.randomTables, first->engine.sharedTables.randomTables);
        EXPECT_EQ (second.engine.sharedTables.lookupTables, &LookupTables::get());
    }

    EXPECT_EQ (Quorbel_AudioProcessor::getInstanceCounter(), before + 1);
    first.reset();
    EXPECT_EQ (Quorbel_AudioProcessor::getInstanceCounter(), before);
}

TEST (Startup, ConfigFilePresentMeansNoConfigError)
{
    Database db;
    // A bare root element is enough for the config file to count as present.
    db.root.getChildFile ("quorbel_config.xml").replaceWithText ("<QUORBEL_CONFIG/>");
    Quorbel_AudioProcessor processor;
    EXPECT_FALSE (db.logLines().contains ("_Config file error, will attempt to create new on exist.."));
    EXPECT_FALSE (processor.engine.appFolders.folderError);
}

// The check runs on a thread of its own: start-up ends while the server still holds its
// reply, and the result reaches the log afterwards; a failed check never claims the latest.
TEST (Startup, BuildCheckNeverHoldsUpStartUpAndLogsItsOutcome)
{
    // Keeps requests to the local fake server from going through any proxy set in the environment.
    ScopedEnv noProxy ("no_proxy", "*");
    struct Case { int status; const char* reply; const char* expected; };
    // A reply of 1.0.3032 is logged as 1.3.032, newer than the running 1.3.031, while 1.0.3031
    // matches the running build; a 500 reply is logged as a connection error.
    const Case cases[] = {
        { 200, "<VERSION><BUILD>1.0.3032</BUILD></VERSION>", "#info: A new quorbel version exists (1.3.032) can go to web site to download." },
        { 200, "<VERSION><BUILD>1.0.3031</BUILD></VERSION>", "Quorbel is running latest version :)" },
        { 500, "<html>down</html>", "Connection error, check program has internet access." },
    };

    for (const auto& c : cases)
    {
        Database db;
        // The server holds its reply until release, so the outcome line must still be missing
        // right after init, which shows that init did not wait for the check.
        FakeHttpServer server (c.status, c.reply, FakeHttpServer::Mode::holdUntilReleased);
        db.root.getChildFile ("quorbel_config.xml").replaceWithText (
            "<QUORBEL_CONFIG><VALUE name=\"CHECK_FOR_UPDATES\" val=\"1\"/>"
            "<VALUE name=\"BUILD_CHECK_URL\" val=\"" + server.address() + "\"/></QUORBEL_CONFIG>");

        auto engine = std::make_unique<DataManager>();
        engine->init();
        auto lines = db.logLines();
        EXPECT_TRUE (lines.contains ("Checking for available updates..."));
        EXPECT_TRUE (lines.contains ("* END OF DATA MANAGER INIT SUCESS *"));
        EXPECT_FALSE (lines.contains (c.expected));

        server.release();
        // Waits for the check thread to finish before reading the log; hangGuardMs bounds the
        // wait, so a stuck check fails the test and the run goes on.
        ASSERT_TRUE (engine->buildCheckThread->waitForThreadToExit (hangGuardMs));
        lines = db.logLines();
        EXPECT_TRUE (lines.contains (c.expected)) << c.expected << "\n" << lines.joinIntoString ("\n");
        if (c.status != 200)
        {
            EXPECT_FALSE (lines.contains ("Quorbel is running latest version :)"));
        }
        // The check sends a POST to the version path, with the product name as its form body.
        EXPECT_TRUE (server.lastRequestLine().startsWith ("POST /quorbel/public/version.php"));
        EXPECT_EQ (server.lastBody(), "product=quorbel");
    }
}

TEST (Startup, NoBuildCheckWithoutAnAddressOrOverPlainHttpToAnotherComputer)
{
    // An empty address, plain http to a host other than this computer, and a non-HTTP scheme each
    // skip the check, so there is no log line and no thread, yet the preference still reads as on.
    for (const char* address : { "", "http://example.com", "ftp://127.0.0.1" })
    {
        Database db;
        db.root.getChildFile ("quorbel_config.xml").replaceWithText (
            "<QUORBEL_CONFIG><VALUE name=\"CHECK_FOR_UPDATES\" val=\"1\"/>"
            "<VALUE name=\"BUILD_CHECK_URL\" val=\"" + juce::String (address) + "\"/></QUORBEL_CONFIG>");
        auto engine = std::make_unique<DataManager>();
        engine->init();
        EXPECT_TRUE ((bool) engine->appFolders.prefs.checkForUpdates.getValue());
        EXPECT_FALSE (db.logLines().contains ("Checking for available updates...")) << address;
        EXPECT_EQ (engine->buildCheckThread, nullptr);
    }
}

// A host scan builds a processor and drops it at once: a check still waiting for its reply
// is cancelled, not waited for.
TEST (Startup, DroppingAProcessorCancelsARunningBuildCheck)
{
    ScopedEnv noProxy ("no_proxy", "*");
    Database db;
    // The silent server takes the request and never answers, so the check is still waiting when
    // the processor is destroyed.
    FakeHttpServer server (200, "", FakeHttpServer::Mode::silent);
    db.root.getChildFile ("quorbel_config.xml").replaceWithText (
        "<QUORBEL_CONFIG><VALUE name=\"CHECK_FOR_UPDATES\" val=\"1\"/>"
        "<VALUE name=\"BUILD_CHECK_URL\" val=\"" + server.address() + "\"/></QUORBEL_CONFIG>");

    auto processor = std::make_unique<Quorbel_AudioProcessor>();
    ASSERT_NE (processor->engine.buildCheckThread, nullptr);
    // Waiting for the request puts the check in flight before the drop, so the timing below
    // measures its cancellation.
    ASSERT_TRUE (waitUntil ([&] { return server.requests() > 0; })) << "the check never reached the server";
    const auto start = juce::Time::getMillisecondCounter();
    processor.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 4000u);
    EXPECT_FALSE (db.logLines().contains ("Quorbel is running latest version :)"));
}

//==============================================================================
TEST (AppFolders, FolderErrors)
{
    {
        // No stored value at all: the log falls back to the temporary folder.
        ScopedTempFolder temp;
        ScopedEnv settings (Platform::settingsFileEnvVar, temp.folder.getChildFile ("none.settings").getFullPathName());
        ScopedEnv path (Platform::databasePathEnvVar, "");
        AppFolders folders;
        EXPECT_FALSE (folders.readDatabasePath());
        EXPECT_EQ (folders.folderErrorText, "_Error invalid key in windows registry, re-install with admin privileges");
        // With no database path the log opens in the system temp folder, under the same file name.
        EXPECT_EQ (juce::File (folders.openLogFile()), Platform::getTempFolder().getChildFile ("quorbel_log.txt"));
    }
    {
        // The path names a folder that was never installed, which gives the invalid-path error
        // rather than the missing-value one.
        Database db (false);
        AppFolders folders;
        EXPECT_FALSE (folders.readDatabasePath());
        EXPECT_EQ (folders.folderErrorText, "_Error invalid folder path provided by registry, re-install with admin privileges");
    }
    {
        // Without TEMP and PRESETS both are tested; the last error names PRESETS.
        Database db;
        db.root.getChildFile ("TEMP").deleteRecursively();
        db.root.getChildFile ("PRESETS").deleteRecursively();
        AppFolders folders;
        // A missing subfolder still lets the path be read; it only sets folderError and its text.
        EXPECT_TRUE (folders.readDatabasePath());
        EXPECT_TRUE (folders.folderError);
        EXPECT_EQ (folders.folderErrorText, "_Error \\Quorbel\\PRESETS\\ folder doesn't exist");
    }
    {
        Database db;
        db.root.getChildFile ("SKIN").deleteRecursively();
        AppFolders folders;
        EXPECT_TRUE (folders.readDatabasePath());
        EXPECT_EQ (folders.folderErrorText, "_Error \\Quorbel\\SKIN folder doesn't exist");
        // Folder paths are still filled in when a folder check fails: the export path is TEMP and
        // the program-preset folder is PRESETS/PGM.
        EXPECT_EQ (folders.exportFolderPath, db.root.getChildFile ("TEMP").getFullPathName());
        EXPECT_EQ (folders.pgmFolder, db.root.getChildFile ("PRESETS/PGM"));
    }
    {
        // Only a name where nothing exists is an error, not a file in a folder's place.
        Database db;
        db.root.getChildFile ("SKIN").deleteRecursively();
        ASSERT_TRUE (db.root.getChildFile ("SKIN").replaceWithText ("x"));
        AppFolders folders;
        EXPECT_TRUE (folders.readDatabasePath());
        EXPECT_FALSE (folders.folderError) << folders.folderErrorText;
    }
}

TEST (AppFolders, UnwritableDatabaseSendsLogToTemp)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";

    Database db;
    // With a read-only root the log cannot open there; the root is made writable again right after
    // opening, before any check, so the temp folder can still be removed.
    db.root.setReadOnly (true);
    AppFolders folders;
    const auto logPath = folders.openLogFile();
    db.root.setReadOnly (false);

    EXPECT_EQ (juce::File (logPath), Platform::getTempFolder().getChildFile ("quorbel_log.txt"));
    // The error text names the path that could not be written, while the path returned is the
    // fallback in the temp folder.
    EXPECT_EQ (folders.folderErrorText,
               "_Error log file - check write permissions: " + db.root.getChildFile ("quorbel_log.txt").getFullPathName());
}

TEST (Startup, FolderErrorIsLoggedAfterTheDatabasePath)
{
    Database db;
    db.root.getChildFile ("WAV").deleteRecursively();
    Quorbel_AudioProcessor processor;
    auto lines = db.logLines();
    // The folder error has to be the very next non-empty log line after the database path.
    const int at = lines.indexOf (db.root.getFullPathName());
    ASSERT_GE (at, 0);
    EXPECT_EQ (lines[at + 1], "_Error \\Quorbel\\WAV folder doesn't exist");
}

//==============================================================================
TEST (Installer, CreatesTheTreeAndRecordsIt)
{
    ScopedTempFolder temp;
    ScopedEnv settings (Platform::settingsFileEnvVar, temp.folder.getChildFile ("s/quorbel.settings").getFullPathName());
    // An empty override means the path read back below comes from the settings file that install
    // writes.
    ScopedEnv path (Platform::databasePathEnvVar, "");
    const auto root = temp.folder.getChildFile ("db");

    EXPECT_FALSE (DatabaseInstaller::isComplete (root));
    ASSERT_TRUE (DatabaseInstaller::install (root).wasOk());
    EXPECT_TRUE (DatabaseInstaller::isComplete (root));
    for (auto sub : { "PRESETS/CVP", "PRESETS/PGM", "PRESETS/SNP", "PRESETS/SQP", "PRESETS/MMP",
                      "SKIN", "TEMP", "WAV", "WAVTABLES", "HELP", "ZOVI" })
        EXPECT_TRUE (root.getChildFile (sub).isDirectory()) << sub;

    // Install records the root in the settings file, and chooseDatabaseFolder returns that
    // recorded folder.
    EXPECT_EQ (Platform::readDatabasePathSetting(), root.getFullPathName());
    EXPECT_EQ (DatabaseInstaller::chooseDatabaseFolder(), root);

    // Installing again keeps what the user put there.
    root.getChildFile ("WAV/mine.wav").replaceWithText ("x");
    ASSERT_TRUE (DatabaseInstaller::install (root).wasOk());
    EXPECT_TRUE (root.getChildFile ("WAV/mine.wav").existsAsFile());

    AppFolders folders;
    EXPECT_TRUE (folders.readDatabasePath());
    EXPECT_FALSE (folders.folderError);

    // A plain file in the root's place cannot hold the tree, so install reports failure.
    const auto aFile = temp.folder.getChildFile ("plain");
    aFile.replaceWithText ("x");
    EXPECT_TRUE (DatabaseInstaller::install (aFile).failed());
}
