#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "ENGINE/DataManager.h"
#include "FILES/BuildCheck.h"
#include "FakeHttpServer.h"
#include "TestEnvironment.h"

// Replies of a server on this computer, through the real request (a POST of the product).
TEST (BuildCheck, RepliesOfTheVersionServer)
{
    ScopedEnv noProxy ("no_proxy", "*");
    struct Case { int status; const char* reply; bool newer; const char* build; const char* error; };
    const Case cases[] = {
        { 200, "<VERSION><BUILD>1.0.3032</BUILD></VERSION>", true, "1.3.032", "" },
        { 200, "<?xml version=\"1.0\"?><R><build>1.0.3031</build></R>", false, "1.3.031", "" },
        { 200, "<R><BUILD>3032</BUILD></R>", false, "3032", "" },
        { 200, "<R><OTHER>1.0.3032</OTHER></R>", false, "0", "error getting online build number" },
        { 200, "<html><body>not found</body>", false, "", "Connection error, check program has internet access." },
        { 404, "<R><BUILD>1.0.3032</BUILD></R>", false, "", "Connection error, check program has internet access." },
    };

    for (const auto& c : cases)
    {
        FakeHttpServer server (c.status, c.reply);
        BuildCheck check;
        check.checkOnlineVersion (BuildCheck::endpointFor (server.address()), hangGuardMs);   // answered at once
        EXPECT_EQ (check.newerFound, c.newer) << c.reply;
        EXPECT_EQ (check.buildText, c.build) << c.reply;
        EXPECT_EQ (check.errorFlag, juce::String (c.error).isNotEmpty()) << c.reply;
        EXPECT_EQ (check.errorText, c.error) << c.reply;
        EXPECT_EQ (server.lastRequestLine(), "POST /quorbel/public/version.php HTTP/1.1");
        EXPECT_EQ (server.lastBody(), "product=quorbel");
    }
}

// No server, or one that never answers: the check fails, within its time-out.
TEST (BuildCheck, UnreachableAndSilentServersFail)
{
    ScopedEnv noProxy ("no_proxy", "*");
    juce::String closedAddress;
    {
        FakeHttpServer gone (200, "");
        closedAddress = gone.address();
    }
    BuildCheck unreachable;
    unreachable.newerFound = true;                 // a failed check keeps what was found before
    unreachable.checkOnlineVersion (BuildCheck::endpointFor (closedAddress), 1000);
    EXPECT_TRUE (unreachable.errorFlag);
    EXPECT_EQ (unreachable.errorText, "Connection error, check program has internet access.");
    EXPECT_TRUE (unreachable.newerFound);

    FakeHttpServer silent (200, "", FakeHttpServer::Mode::silent);
    BuildCheck timedOut;
    timedOut.checkOnlineVersion (BuildCheck::endpointFor (silent.address()), 1000);
    EXPECT_TRUE (timedOut.errorFlag);
    EXPECT_TRUE (waitUntil ([&] { return silent.requests() == 1; })) << "the request was sent";

    // A request cancelled from another thread ends at once, with no result.
    FakeHttpServer held (200, "", FakeHttpServer::Mode::silent);
    BuildCheck::Cancel cancel;
    BuildCheck cancelled;
    std::thread canceller ([&] { while (held.requests() == 0) juce::Thread::sleep (5); cancel.cancel(); });
    cancelled.checkOnlineVersion (BuildCheck::endpointFor (held.address()), 30000, &cancel);
    canceller.join();
    EXPECT_FALSE (cancelled.errorFlag);
    EXPECT_TRUE (cancel.isCancelled());
}

TEST (BuildCheck, AddressesAndVersionTexts)
{
    struct Case { const char* address; const char* endpoint; };
    const Case cases[] = {
        { "https://updates.example.org", "https://updates.example.org/quorbel/public/version.php" },
        { " https://updates.example.org:8443/ ", "https://updates.example.org:8443/quorbel/public/version.php" },
        { "http://127.0.0.1:8080", "http://127.0.0.1:8080/quorbel/public/version.php" },
        { "http://localhost", "http://localhost/quorbel/public/version.php" },
        { "http://example.org", "" },
        { "https://user:secret@example.org", "" },
        { "ftp://127.0.0.1", "" },
        { "example.org", "" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (BuildCheck::endpointFor (c.address).toString (false), c.endpoint) << c.address;

    EXPECT_EQ (DataManager::getLocalBuildText(), "1.3.031");
    EXPECT_EQ (formatOnlineBuild ("1.0.3032"), "1.3.032");
    EXPECT_EQ (formatOnlineBuild ("3032"), "3032");
}
