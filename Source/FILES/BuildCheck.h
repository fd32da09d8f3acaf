#pragma once

#include <JuceHeader.h>

// The online build check: a POST of "product=quorbel" to <address>/quorbel/public/version.php,
// whose XML reply names the newest build in a child element BUILD. The address is a setting
// (BUILD_CHECK_URL); without one there is no check.
struct BuildCheck
{
    juce::String errorText;
    juce::String buildText;             // the newest build as reported, in display form
    bool newerFound = false;
    bool errorFlag = false;             // the last check failed (a later successful check clears it)
    bool usePost = true;

    static constexpr const char* endpointPath = "quorbel/public/version.php";
    static constexpr int defaultTimeoutMs = 5000;
    static constexpr int maxReplyBytes = 64 * 1024;

    // The endpoint for a configured address: https anywhere, plain http only to this computer
    // (127.0.0.1, ::1, localhost). An unusable or empty address gives an empty URL.
    static juce::URL endpointFor (const juce::String& address);

    // Lets another thread end a running request at once.
    class Cancel
    {
    public:
        void cancel();
        bool isCancelled() const;

    private:
        friend struct BuildCheck;
        mutable juce::CriticalSection lock;
        juce::WebInputStream* stream = nullptr;
        bool cancelled = false;
    };

    // Sends the request and takes its reply; blocks the calling thread until the reply is in,
    // the request failed or timed out (connection and stalled reply), or it was cancelled.
    void checkOnlineVersion (const juce::URL& endpoint, int timeoutMs = defaultTimeoutMs, Cancel* cancel = nullptr);

    // Takes a reply text: sets the build text and the newer flag, or the error flag and text.
    void takeReply (const juce::String& reply);
};

// The display form of a version text whose number is above the limit: "1.0.3032" -> "1.3.032".
juce::String formatBuildText (const juce::String& text, int limit);

// The display form of a reply's version text (limit 10,000).
juce::String formatOnlineBuild (const juce::String& text);
