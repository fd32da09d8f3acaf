/*
 * Drives a VST3 instance already loaded by JUCE through the plug-in's raw IComponent and
 * IAudioProcessor interfaces, so none of these calls take JUCE's message-manager lock. Plugin
 * takes the component pointer from the JUCE instance with an extensions visitor and queries the
 * audio processor from it. State calls wrap the bytes in a MemoryStream, which keeps one
 * read/write position over a MemoryBlock. reprepare cycles activation around setupProcessing. The
 * component pointer comes from the instance and is not referenced here, so the instance must stay
 * alive while a Plugin is used.
 */
#pragma once

// The built VST3's own interfaces, called as a host not built on JUCE calls them: JUCE's hosting
// takes its message-manager lock around state and activation calls, which keeps two of them
// from ever meeting inside the plug-in. The bundle is loaded through JUCE's hosting (its
// instance holds the component), and only the calls go round it.
#include <JuceHeader.h>

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace rawvst3
{
    // A host's memory stream, as handed to IComponent::setState and getState.
    class MemoryStream final : public Steinberg::IBStream
    {
    public:
        MemoryStream() = default;
        explicit MemoryStream (const juce::MemoryBlock& initial) : data (initial) {}

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID asked, void** obj) override
        {
            // Only the stream and base interfaces are offered, and a hit adds a reference as the
            // plug-in will release it.
            if (Steinberg::FUnknownPrivate::iidEqual (asked, Steinberg::IBStream_iid)
                || Steinberg::FUnknownPrivate::iidEqual (asked, Steinberg::FUnknown_iid))
            {
                addRef();
                *obj = this;
                return Steinberg::kResultOk;
            }
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }
        // Owned by the caller: the count only balances the plug-in's own references.
        Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }
        Steinberg::uint32 PLUGIN_API release() override { return --references; }

        Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override
        {
            // Clamped to what lies between the position and the end: with 10 bytes, position 8 and
            // 4 asked, 2 are copied; at or past the end 0 are copied and the call still succeeds.
            const auto n = (Steinberg::int32) std::max<Steinberg::int64> (0, std::min<Steinberg::int64> (numBytes, (Steinberg::int64) data.getSize() - position));
            if (n > 0)
                std::memcpy (buffer, static_cast<const char*> (data.getData()) + position, (size_t) n);
            position += n;
            if (numBytesRead != nullptr)
                *numBytesRead = n;
            return Steinberg::kResultTrue;
        }
        Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override
        {
            if (numBytes < 0)
                return Steinberg::kInvalidArgument;
            const auto end = (size_t) position + (size_t) numBytes;
            // A write past the end grows the block, and setSize zero-fills the new bytes,
            // including any gap left by seeking beyond the end.
            if (end > data.getSize())
                data.setSize (end, true);
            std::memcpy (static_cast<char*> (data.getData()) + position, buffer, (size_t) numBytes);
            position = (Steinberg::int64) end;
            if (numBytesWritten != nullptr)
                *numBytesWritten = numBytes;
            return Steinberg::kResultTrue;
        }
        Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override
        {
            // Set counts from 0, Cur from the current position, and any other mode from the end of
            // the data.
            const Steinberg::int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : (Steinberg::int64) data.getSize();
            // A target before the start is refused and leaves the position unchanged; targets past
            // the end are allowed.
            if (base + pos < 0)
                return Steinberg::kResultFalse;
            position = base + pos;
            if (result != nullptr)
                *result = position;
            return Steinberg::kResultTrue;
        }
        Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override
        {
            if (pos == nullptr)
                return Steinberg::kInvalidArgument;
            *pos = position;
            return Steinberg::kResultTrue;
        }

        juce::MemoryBlock data;

    private:
        Steinberg::int64 position = 0;
        // Starts at 1 for the caller's own reference; atomic because the plug-in may add and
        // release references from its own threads.
        std::atomic<Steinberg::uint32> references { 1 };
    };

    // The component and audio processor of a loaded instance.
    class Plugin
    {
    public:
        // Stays invalid if the instance is not a VST3 or the component offers no audio processor.
        explicit Plugin (juce::AudioPluginInstance& instance)
        {
            struct Finder : juce::ExtensionsVisitor
            {
                void visitVST3Client (const VST3Client& client) override { found = client.getIComponentPtr(); }
                void* found = nullptr;
            } finder;
            instance.getExtensions (finder);
            component = static_cast<Steinberg::Vst::IComponent*> (finder.found);
            if (component != nullptr)
                component->queryInterface (Steinberg::Vst::IAudioProcessor_iid, reinterpret_cast<void**> (&processor));
        }
        // Only the processor reference was taken here through queryInterface, so it is the only
        // one released.
        ~Plugin()
        {
            if (processor != nullptr)
                processor->release();
        }
        // Copying would release the processor reference twice.
        Plugin (const Plugin&) = delete;
        Plugin& operator= (const Plugin&) = delete;

        // getState, setState and reprepare dereference both pointers unchecked, so this must hold
        // before calling them.
        bool isValid() const noexcept { return component != nullptr && processor != nullptr; }

        juce::MemoryBlock getState()
        {
            MemoryStream stream;
            // A failed getState yields an empty block rather than the partial bytes written so
            // far.
            return component->getState (&stream) == Steinberg::kResultOk ? stream.data : juce::MemoryBlock();
        }
        bool setState (const juce::MemoryBlock& state)
        {
            MemoryStream stream (state);
            // The stream starts at position 0 over a copy of the state, so the caller's block is
            // never touched.
            return component->setState (&stream) == Steinberg::kResultTrue;
        }
        // Deactivated, set up for the new rate and activated again, as a host changing its rate.
        void reprepare (double rate, int block)
        {
            // setupProcessing is only valid while the component is inactive, so deactivation comes
            // first and activation last.
            component->setActive (false);
            Steinberg::Vst::ProcessSetup setup {};
            setup.processMode = Steinberg::Vst::kRealtime;
            setup.symbolicSampleSize = Steinberg::Vst::kSample32;
            setup.maxSamplesPerBlock = block;
            setup.sampleRate = rate;
            processor->setupProcessing (setup);
            component->setActive (true);
        }

    private:
        Steinberg::Vst::IComponent* component = nullptr;
        Steinberg::Vst::IAudioProcessor* processor = nullptr;
    };
}
