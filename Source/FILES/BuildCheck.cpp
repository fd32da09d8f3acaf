/*
 * Runs the online build check on a worker thread. DataManager::startBuildCheck turns the
 * configured address into an endpoint and starts a BuildCheckThread. The thread copies the last
 * result under buildCheckLock, runs checkOnlineVersion without holding the lock, then writes the
 * result back under the lock, sets the optional target and logs the result. checkOnlineVersion
 * reads a bounded reply and passes it to takeReply, which reads the BUILD element and compares its
 * number with the engine's record version. A Cancel token shared by the thread and the request
 * lets the thread's destructor end a blocking connect or read.
 */
#include "FILES/BuildCheck.h"
#include "ENGINE/DataManager.h"
#include "FILES/Preferences.h"

namespace
{
    // Connection failures and unparsable replies both set this same text.
    const char* const connectionError = "Connection error, check program has internet access.";

    bool isLoopbackHost (const juce::String& host)
    {
        // The text is compared exactly, so the caller lowercases it first; "[::1]" is listed
        // because hostOf keeps the brackets of an IPv6 literal.
        return host == "127.0.0.1" || host == "localhost" || host == "::1" || host == "[::1]";
    }

    // The host of an address "scheme://host[:port][/path]".
    juce::String hostOf (const juce::String& address)
    {
        // The text between "://" and the next "/"; without "://" the JUCE call gives an empty
        // text, so endpointFor rejects the address.
        auto rest = address.fromFirstOccurrenceOf ("://", false, false).upToFirstOccurrenceOf ("/", false, false);
        // An empty host here makes endpointFor return an empty URL.
        if (rest.contains ("@"))
            return {};                      // no credentials in the address
        // The bracketed literal is cut at "]", so neither the colons inside it nor a port after it
        // split the host.
        if (rest.startsWithChar ('['))
            return rest.upToFirstOccurrenceOf ("]", true, false);
        return rest.upToFirstOccurrenceOf (":", false, false);
    }

    // Runs the check on its own thread, stores the result and logs it.
    class BuildCheckThread : public juce::Thread
    {
    public:
        // The engine is held by reference for the thread's life; the engine owns the thread
        // through buildCheckThread.
        BuildCheckThread (DataManager& e, juce::URL url, int timeout)
            : juce::Thread ("Quorbel build check"), engine (e), endpoint (std::move (url)), timeoutMs (timeout) {}

        ~BuildCheckThread() override
        {
            // Cancelling the token also cancels a registered stream, so a connect or read blocked
            // in run() returns before the 5000 ms wait of stopThread runs out.
            signalThreadShouldExit();
            cancelToken.cancel();
            stopThread (5000);
        }

        void run() override
        {
            // Each check reports on itself; the newest build found so far stays when it fails.
            // (A later successful check clears an earlier error: a kept error flag would go on
            // reporting a failure after the check had succeeded.)
            BuildCheck result;
            {
                // errorFlag and errorText are not copied, so they start false and empty for each
                // check.
                const juce::ScopedLock sl (engine.buildCheckLock);
                result.newerFound = engine.buildCheck.newerFound;
                result.buildText = engine.buildCheck.buildText;
                result.usePost = engine.buildCheck.usePost;
            }

            // This call blocks for up to the timeout; no lock is held here, so getBuildCheckResult
            // is not kept waiting.
            result.checkOnlineVersion (endpoint, timeoutMs, &cancelToken);
            // A cancelled check stores nothing, so the previous result stays in place.
            if (threadShouldExit() || cancelToken.isCancelled())
                return;

            {
                const juce::ScopedLock sl (engine.buildCheckLock);
                // The whole struct is replaced under the lock, so a reader never sees a partly
                // written result.
                engine.buildCheck = result;
            }
            if (engine.buildCheckTarget != nullptr)
                *engine.buildCheckTarget = result.newerFound ? 1 : 0;
            engine.logBuildCheckResult();
        }

    private:
        DataManager& engine;
        const juce::URL endpoint;
        const int timeoutMs;
        BuildCheck::Cancel cancelToken;
    };
}

//==============================================================================
juce::String formatBuildText (const juce::String& text, int limit)
{
    // Example: "1.0.3032" reads as 103032, which is above 10000; substring(4) gives "3032", which
    // becomes "1." + "3" + "." + "032". A text such as "1.0" reads as 10 and comes back unchanged.
    if (Preferences::versionNumber (text) <= limit)
        return text;
    const auto rest = text.substring (4);
    return "1." + rest.dropLastCharacters (3) + "." + rest.getLastCharacters (3);
}

juce::String formatOnlineBuild (const juce::String& text)
{
    return formatBuildText (text, 10000);
}

juce::URL BuildCheck::endpointFor (const juce::String& configured)
{
    // Whitespace around the address is trimmed away here, but whitespace inside it is rejected
    // below.
    const auto address = configured.trim();
    const auto scheme = address.upToFirstOccurrenceOf ("://", false, false).toLowerCase();
    const auto host = hostOf (address);
    if (! address.contains ("://") || host.isEmpty() || address.containsAnyOf (" \t\r\n"))
        return {};
    // The scheme is lowercased, so "HTTPS" is accepted; plain http is allowed only to a loopback
    // host.
    if (! (scheme == "https" || (scheme == "http" && isLoopbackHost (host.toLowerCase()))))
        return {};
    // getChildURL appends endpointPath to the configured address.
    return juce::URL (address).getChildURL (endpointPath);
}

void BuildCheck::Cancel::cancel()
{
    // This takes the lock that checkOnlineVersion uses. A stream is then either still registered
    // and gets cancelled, or is already unregistered. If cancel comes before registration, the
    // request returns before it connects.
    const juce::ScopedLock sl (lock);
    cancelled = true;
    if (stream != nullptr)
        stream->cancel();
}

bool BuildCheck::Cancel::isCancelled() const
{
    const juce::ScopedLock sl (lock);
    return cancelled;
}

void BuildCheck::checkOnlineVersion (const juce::URL& endpoint, int timeoutMs, Cancel* cancel)
{
    // Only the error fields change, so newerFound and buildText keep their values from the
    // previous check.
    auto fail = [this]
    {
        errorFlag = true;
        errorText = connectionError;
    };

    if (endpoint.isEmpty())
    {
        fail();
        return;
    }

    juce::WebInputStream stream (endpoint.withParameter ("product", "quorbel"), usePost);
    stream.withConnectionTimeout (timeoutMs);
    // Redirects are not followed, so a 3xx reply fails the status check below.
    stream.withNumRedirectsToFollow (0);

    // If cancel was called before this point, the function returns without connecting and without
    // setting an error.
    if (cancel != nullptr)
    {
        const juce::ScopedLock sl (cancel->lock);
        if (cancel->cancelled)
            return;
        cancel->stream = &stream;
    }

    juce::MemoryOutputStream reply;
    // connect blocks until it succeeds, times out or is cancelled through the registered stream.
    const bool connected = stream.connect (nullptr) && ! stream.isError();
    const int status = connected ? stream.getStatusCode() : 0;
    if (connected && status >= 200 && status < 300)
    {
        char buffer[4096];
        // The size is tested before each read, so up to maxReplyBytes + 4096 bytes can arrive. For
        // example, a reply of exactly 65536 bytes is accepted, while 65537 bytes fails the size
        // test below.
        while (! stream.isExhausted() && reply.getDataSize() <= (size_t) maxReplyBytes)
        {
            const int n = stream.read (buffer, sizeof (buffer));
            if (n <= 0)
                break;
            reply.write (buffer, (size_t) n);
        }
    }

    // The stream is unregistered before it is destroyed at the end of this scope, so cancel()
    // never reaches a destroyed stream.
    if (cancel != nullptr)
    {
        const juce::ScopedLock sl (cancel->lock);
        cancel->stream = nullptr;
        if (cancel->cancelled)
            return;
    }

    // An error status is no version reply, whatever its body holds.
    if (! connected || status < 200 || status >= 300 || stream.isError() || reply.getDataSize() > (size_t) maxReplyBytes)
    {
        fail();
        return;
    }
    takeReply (reply.toUTF8());
}

void BuildCheck::takeReply (const juce::String& reply)
{
    // parseXML gives null for text that is not XML, such as an HTML error page.
    const auto xml = juce::parseXML (reply);
    if (xml == nullptr)
    {
        errorFlag = true;
        errorText = connectionError;
        return;
    }

    // With no BUILD child the text stays "0" and reads as 0, which sets the error below.
    juce::String text ("0");
    for (auto* child : xml->getChildIterator())
    {
        if (child->getTagName().equalsIgnoreCase ("BUILD"))
        {
            text = child->getAllSubText();
            break;
        }
    }

    buildText = text;
    // Example: "1.0.3032" reads as 103032; the display text becomes "1.3.032", and n becomes 94032
    // for the comparison.
    int n = Preferences::versionNumber (text);
    if (n > 10000)
    {
        buildText = formatOnlineBuild (text);
        n -= 9000;
    }
    if (n == 0)
    {
        errorFlag = true;
        errorText = "error getting online build number";
    }
    newerFound = n > DataManager::recordVersion - 9000;
}

//==============================================================================
bool DataManager::startBuildCheck()
{
    // The address is read from the preferences on every start, so a changed setting takes effect
    // on the next check.
    const auto endpoint = BuildCheck::endpointFor (appFolders.prefs.buildCheckUrl.getValue().toString());
    if (endpoint.isEmpty())
        return false;
    // A check that is still running is not doubled.
    if (buildCheckThread != nullptr && buildCheckThread->isThreadRunning())
        return false;

    // Destroying a finished previous thread joins it before the new thread starts.
    buildCheckThread.reset();
    buildCheckThread = std::make_unique<BuildCheckThread> (*this, endpoint, BuildCheck::defaultTimeoutMs);
    return buildCheckThread->startThread();
}

void DataManager::stopBuildCheck()
{
    // Destroying the thread cancels any request and waits up to 5000 ms for it to end.
    buildCheckThread.reset();
}

BuildCheck DataManager::getBuildCheckResult() const
{
    const juce::ScopedLock sl (buildCheckLock);
    return buildCheck;
}
