#pragma once

#include <JuceHeader.h>
#include <atomic>

// A plain HTTP server on 127.0.0.1 for tests: answers every request with one status and
// body, optionally only once released, or never (a server that accepts and stays silent).
class FakeHttpServer : private juce::Thread
{
public:
    enum class Mode { answer, holdUntilReleased, silent };

    FakeHttpServer (int status, juce::String body, Mode m = Mode::answer)
        : juce::Thread ("fake http server"), replyStatus (status), replyBody (std::move (body)), mode (m)
    {
        // Port 0 lets the system choose a free port. If binding fails, no thread runs and no
        // request is ever answered.
        if (listener.createListener (0, "127.0.0.1"))
            startThread();
    }

    ~FakeHttpServer() override
    {
        signalThreadShouldExit();
        // This ends a holdUntilReleased wait so that stopThread's 5 s limit is met. A silent
        // connection ends on the exit signal alone.
        release();
        stopThread (5000);
        listener.close();
    }

    int port() const { return listener.getBoundPort(); }
    juce::String address() const { return "http://127.0.0.1:" + juce::String (port()); }
    void release() { released = true; }

    // The first request line and body of the last request ("POST /path HTTP/1.1").
    juce::String lastRequestLine() const { const juce::ScopedLock sl (lock); return requestLine; }
    juce::String lastBody() const { const juce::ScopedLock sl (lock); return requestBody; }
    int requests() const { return requestCount.load(); }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            // Waits at most 50 ms at a time so that the exit flag is checked between waits instead
            // of blocking in accept.
            if (listener.waitUntilReady (true, 50) != 1)
                continue;
            std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
            if (client != nullptr)
                serve (*client);
        }
    }

    void serve (juce::StreamingSocket& client)
    {
        juce::MemoryBlock data;
        int bodyStart = -1, contentLength = 0;
        char buffer[2048];
        while (! threadShouldExit())
        {
            if (client.waitUntilReady (true, 50) != 1)
                continue;
            const int n = client.read (buffer, (int) sizeof (buffer), false);
            if (n <= 0)
                return;
            data.append (buffer, (size_t) n);
            const auto text = data.toString();
            // Headers are parsed once, when the blank line first arrives. A blank line found at
            // index 60 gives bodyStart 64.
            if (bodyStart < 0 && text.contains ("\r\n\r\n"))
            {
                bodyStart = text.indexOf ("\r\n\r\n") + 4;
                for (auto& line : juce::StringArray::fromLines (text.substring (0, bodyStart)))
                    if (line.startsWithIgnoreCase ("Content-Length:"))
                        contentLength = line.fromFirstOccurrenceOf (":", false, false).trim().getIntValue();
            }
            // The request is complete once the received bytes reach the header length plus
            // Content-Length. Without that header, contentLength stays 0 and the headers alone
            // complete it.
            if (bodyStart >= 0 && (int) data.getSize() >= bodyStart + contentLength)
            {
                const juce::ScopedLock sl (lock);
                requestLine = text.upToFirstOccurrenceOf ("\r\n", false, false);
                requestBody = text.substring (bodyStart);
                break;
            }
        }
        // This is also reached when the exit signal ends the read loop early. A closed or failed
        // read returns above without counting.
        ++requestCount;

        if (mode == Mode::silent)
        {
            while (! threadShouldExit())
                juce::Thread::sleep (20);
            return;
        }
        // Polls every 5 ms so that release() from the test thread takes effect promptly.
        while (mode == Mode::holdUntilReleased && ! released && ! threadShouldExit())
            juce::Thread::sleep (5);

        const auto body = replyBody.toStdString();
        const auto head = "HTTP/1.1 " + juce::String (replyStatus) + " X\r\nContent-Type: text/xml\r\nContent-Length: "
                          + juce::String ((int) body.size()) + "\r\nConnection: close\r\n\r\n";
        client.write (head.toRawUTF8(), (int) head.getNumBytesAsUTF8());
        client.write (body.data(), (int) body.size());
        // The pause comes before the client socket is destroyed in run, which gives the client
        // time to read the reply.
        juce::Thread::sleep (20);
    }

    juce::StreamingSocket listener;
    const int replyStatus;
    const juce::String replyBody;
    const Mode mode;
    // Set by the test thread and read by the server thread, and the count goes the other way.
    std::atomic<bool> released { false };
    std::atomic<int> requestCount { 0 };
    juce::CriticalSection lock;
    juce::String requestLine, requestBody;
};
