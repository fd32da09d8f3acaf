#pragma once

#include <JuceHeader.h>
#include <atomic>

class DataManager;

// A sound parameter as the host sees it: float 0..1, exactly the engine's stored normalised
// value of (sound, id). Host writes go into the engine's value table and are applied at once;
// engine changes go back to the host through updateFromEngine.
class JovParam : public juce::AudioParameterFloat
{
public:
    JovParam (DataManager& engine, int sound, int id);
    ~JovParam() override = default;

    bool isAutomatable() const override { return automatable; }
    void valueChanged (float newValue) override;
    // A host write taken into the engine: stored, applied and marked for the editor.
    void applyToEngine (float newValue);

    // Pushes the engine's value of (sound, id) to the host when it differs and the parameter is
    // automatable. Message thread.
    void updateFromEngine();
    // Takes the engine's value without writing it back or telling anyone.
    void takeEngineValueQuietly();

    DataManager* const engine;
    std::atomic<bool> hostTouched { false };   // a host write since the editor last looked
    const int sound;
    const int id;
    const bool automatable;

private:
    JovParam (DataManager& engine, int sound, int id, const juce::String& hostName);
};

// A master parameter as the host sees it (master index 0..255).
class JovMasterParam : public juce::AudioParameterFloat
{
public:
    JovMasterParam (DataManager& engine, int index);
    ~JovMasterParam() override = default;

    bool isAutomatable() const override { return automatable; }
    void valueChanged (float newValue) override;
    void applyToEngine (float newValue);

    // Pushes the engine's master value to the host when it differs; an automatable one comes
    // back through valueChanged (applied again and marked as a host change).
    void updateFromEngine();

    DataManager* const engine;
    const int index;
    const bool automatable;
};

namespace HostParams
{
    constexpr int sounds = 4;
    constexpr int soundParams = 1024;
    constexpr int masterParams = 256;

    using SoundTable = JovParam* [sounds][soundParams];
    using MasterTable = JovMasterParam* [masterParams];

    // Creates the parameters and adds them to the processor in host order: sound 0 ids
    // 0..1023, then sounds 1, 2, 3, then the master ids. The tables only index them; the
    // processor owns them.
    void addSoundParams (juce::AudioProcessor& processor, DataManager& engine, SoundTable& table);
    void addMasterParams (juce::AudioProcessor& processor, DataManager& engine, MasterTable& table);

    // Engine -> host for one id, every id of a sound (id < 0), or of all sounds (sound < 0).
    void updateFromEngine (SoundTable& table, int sound, int id);

    // While one is alive on a thread, host parameter values set on that thread are the engine's
    // own being handed to the host (at creation, values taken over from the audio thread, the
    // tempo pushed): their valueChanged takes nothing back. Per thread, so a host write made on
    // another thread at that moment (automation on the audio thread) is taken as usual.
    struct QuietScope
    {
        QuietScope() noexcept;
        ~QuietScope();
        QuietScope (const QuietScope&) = delete;
        QuietScope& operator= (const QuietScope&) = delete;
        static bool active() noexcept;
    };

    // Host names "<sound>_<id>_<name>" and "M_<index>_<name>"; their IDs have spaces as "_".
    juce::String soundParamName (int sound, int id, const juce::String& name);
    juce::String masterParamID (int index, const juce::String& name);
    juce::String masterParamName (int index, const juce::String& name);

    // A value text cut to the host's limit: longer than maximumLength code points -> the first
    // maximumLength - 1 of them. A limit of 0 or less leaves the text whole.
    juce::String fitText (const juce::String& text, int maximumLength);
}
