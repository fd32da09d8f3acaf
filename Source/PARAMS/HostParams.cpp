#include "PARAMS/HostParams.h"
#include "ENGINE/DataManager.h"

namespace
{
    juce::String text (const std::string& s)
    {
        return juce::String::fromUTF8 (s.c_str(), (int) s.size());
    }

    juce::AudioParameterFloatAttributes attributesWith (const ParamDescriptor& d,
                                                        std::function<juce::String (float)> valueText)
    {
        auto toText = [valueText = std::move (valueText)] (float value, int maximumLength)
        {
            return HostParams::fitText (valueText (value), maximumLength);
        };
        return juce::AudioParameterFloatAttributes()
            .withLabel (text (d.unitLabel))
            .withCategory (juce::AudioProcessorParameter::genericParameter)
            .withStringFromValueFunction (std::move (toText));
    }

    // A sound parameter's text is its own sound's: the oscillators' wave choices name the
    // sources of each sound's own generator kind. Texts take no lock on any thread: hosts list
    // thousands of them, and what they read is fixed once the table is built. The lists the
    // message thread rewrites (the filter page's type and design choices) belong to parameters
    // a host may not automate, whose text is fixed.
    juce::AudioParameterFloatAttributes soundAttributes (const DataManager& e, int sound, int id)
    {
        const auto& d = e.soundParams[id];
        if (d.automatable == 0)
            return attributesWith (d, [] (float) { return juce::String ("non automatable"); });
        const DataManager* engine = &e;
        return attributesWith (d, [engine, sound, id] (float value)
        {
            return engine->valueText (sound, id, (double) value);
        });
    }

    juce::AudioParameterFloatAttributes masterAttributes (const DataManager& e, int index)
    {
        const ParamDescriptor* descriptor = &e.masterParams[index];
        return attributesWith (*descriptor, [descriptor] (float value)
        {
            return text (descriptor->getValueText ((double) value, false));
        });
    }
}

namespace HostParams
{
    juce::String soundParamName (int sound, int id, const juce::String& name)
    {
        // Built in one buffer: thousands of these are made with every instance.
        juce::String s;
        s.preallocateBytes (name.getNumBytesAsUTF8() + 16);
        s << sound << '_' << id << '_' << name;
        return s;
    }

    juce::String masterParamID (int index, const juce::String& name)
    {
        return "M_" + juce::String (index) + "_" + name.replaceCharacter (' ', '_');
    }

    juce::String masterParamName (int index, const juce::String& name)
    {
        return "M_" + juce::String (index) + "_" + name;
    }

    namespace
    {
        thread_local int quietDepth = 0;
    }

    QuietScope::QuietScope() noexcept { ++quietDepth; }
    QuietScope::~QuietScope() { --quietDepth; }
    bool QuietScope::active() noexcept { return quietDepth > 0; }

    juce::String fitText (const juce::String& t, int maximumLength)
    {
        if (maximumLength > 0 && t.length() > maximumLength)
            return t.substring (0, maximumLength - 1);
        return t;
    }

    void addSoundParams (juce::AudioProcessor& processor, DataManager& engine, SoundTable& table)
    {
        for (int s = 0; s < sounds; ++s)
        {
            for (int id = 0; id < soundParams; ++id)
            {
                auto* p = new JovParam (engine, s, id);
                table[s][id] = p;
                processor.addParameter (p);
            }
        }
    }

    void addMasterParams (juce::AudioProcessor& processor, DataManager& engine, MasterTable& table)
    {
        for (int i = 0; i < masterParams; ++i)
        {
            auto* p = new JovMasterParam (engine, i);
            table[i] = p;
            processor.addParameter (p);
        }
    }

    void updateFromEngine (SoundTable& table, int sound, int id)
    {
        const int firstSound = sound < 0 ? 0 : sound;
        const int lastSound = sound < 0 ? sounds - 1 : sound;
        for (int s = firstSound; s <= lastSound; ++s)
        {
            if (id >= 0)
            {
                if (id < soundParams && table[s][id] != nullptr)
                    table[s][id]->updateFromEngine();
                continue;
            }
            // Every id the host sees, defined or not: a restored program brings back the
            // values of all 1,024, and the host's must follow.
            for (int i = 0; i < soundParams; ++i)
                if (table[s][i] != nullptr)
                    table[s][i]->updateFromEngine();
        }
    }
}

//==============================================================================
JovParam::JovParam (DataManager& e, int s, int i)
    : JovParam (e, s, i, HostParams::soundParamName (s, i, text (e.soundParams[i].name)))
{
}

// The ID is the name with spaces as "_": made from the one name text, since thousands of
// these are made with every instance.
JovParam::JovParam (DataManager& e, int s, int i, const juce::String& hostName)
    : juce::AudioParameterFloat (juce::ParameterID (hostName.replaceCharacter (' ', '_'), 0),
                                 hostName,
                                 juce::NormalisableRange<float> (0.0f, 1.0f),
                                 (float) e.soundParams[i].defaultNormalised,
                                 soundAttributes (e, s, i)),
      engine (&e),
      sound (s),
      id (i),
      automatable (e.soundParams[i].automatable != 0)
{
    // The host's first look shows the engine's value, not the descriptor default: a host that
    // wrote back what it first read would otherwise switch on sounds 1..3, which start off.
    takeEngineValueQuietly();
}

void JovParam::takeEngineValueQuietly()
{
    const float e = engine->soundParamValues[sound][id];
    if (e == get())
        return;
    const HostParams::QuietScope quiet;
    static_cast<juce::AudioProcessorParameter*> (this)->setValue (e);
}

void JovParam::valueChanged (float newValue)
{
    auto& notify = engine->hostNotify;
    if (HostParams::QuietScope::active() || ! automatable)
    {
        notify.hostChangedParam = false;
        hostTouched = false;
        return;
    }

    // Host automation arrives on the audio thread before its block begins, and an edit
    // controller's set on the host's own thread: both wait for the next block's start or host
    // call, which apply them where no whole-state replacement and no page work runs beside
    // them. No editor call and no lock here.
    if (! engine->appliesHostValuesHere())
    {
        engine->postHostValue (sound * HostParams::soundParams + id, newValue);
        return;
    }
    applyToEngine (newValue);
}

void JovParam::applyToEngine (float newValue)
{
    // The editor's refresh picks the change up from hostNotify.
    auto& notify = engine->hostNotify;
    engine->soundParamValues[sound][id] = newValue;
    engine->applySoundParam (sound, id, false, 0.0);
    notify.lastHostParamId = id;
    notify.lastHostParamSound = sound;
    notify.hostChangedParam = true;
    hostTouched = true;
}

void JovParam::updateFromEngine()
{
    // A host write still waiting to be applied is newer than the engine's value.
    if (! automatable || engine->hostValueInbox.isPending (sound * HostParams::soundParams + id))
        return;
    const float e = engine->soundParamValues[sound][id];
    if (e == get())
        return;

    const HostParams::QuietScope quiet;
    setValueNotifyingHost (e);   // stores e, runs valueChanged, tells the host and listeners
}

//==============================================================================
JovMasterParam::JovMasterParam (DataManager& e, int i)
    : juce::AudioParameterFloat (juce::ParameterID (HostParams::masterParamID (i, text (e.masterParams[i].name)), 0),
                                 HostParams::masterParamName (i, text (e.masterParams[i].name)),
                                 juce::NormalisableRange<float> (0.0f, 1.0f),
                                 (float) e.masterParams[i].defaultNormalised,
                                 masterAttributes (e, i)),
      engine (&e),
      index (i),
      automatable (e.masterParams[i].automatable != 0)
{
    // The host's first look shows the engine's value, not the descriptor default.
    const float m = engine->masterParamValues[index];
    if (m != get())
    {
        const HostParams::QuietScope quiet;
        static_cast<juce::AudioProcessorParameter*> (this)->setValue (m);
    }
}

void JovMasterParam::valueChanged (float newValue)
{
    // An engine value being pushed to the host is already in the engine: taking it back would
    // re-apply it and mark it as a host change.
    if (HostParams::QuietScope::active())
        return;

    auto& notify = engine->hostNotify;
    if (! automatable)
    {
        notify.hostChangedMasterParam = false;
        return;
    }

    if (! engine->appliesHostValuesHere())
    {
        engine->postHostValue (HostParams::sounds * HostParams::soundParams + index, newValue);
        return;
    }
    applyToEngine (newValue);
}

void JovMasterParam::applyToEngine (float newValue)
{
    auto& notify = engine->hostNotify;
    engine->masterParamValues[index] = newValue;
    engine->applyMasterParam (index, false);   // no editor callback from the host's thread
    notify.lastHostMasterIndex = index;
    notify.hostChangedMasterParam = true;
}

void JovMasterParam::updateFromEngine()
{
    // The tempo (not automatable) is pushed as well: the host reads it, it only never writes it.
    // An automatable value comes back through valueChanged, which applies it again and marks it.
    const float m = engine->masterParamValues[index];
    if (m == get() || engine->hostValueInbox.isPending (HostParams::sounds * HostParams::soundParams + index))
        return;
    if (automatable)
    {
        setValueNotifyingHost (m);
        return;
    }
    // Quietly: valueChanged would clear hostChangedMasterParam, and a host change of the volume
    // or the limiter still waiting for its redraw would lose it.
    const HostParams::QuietScope quiet;
    setValueNotifyingHost (m);
}
