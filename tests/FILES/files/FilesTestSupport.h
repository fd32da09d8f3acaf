#pragma once

#include <JuceHeader.h>

#include "ENGINE/DataManager.h"
#include "FILES/DatabaseInstaller.h"
#include "PLATFORM/Platform.h"
#include "TestEnvironment.h"

// An installed database folder of its own, and an engine started on it.
struct TempDatabase
{
    ScopedTempFolder temp;
    juce::File root = temp.folder.getChildFile ("Quorbel");
    ScopedEnv settings { Platform::settingsFileEnvVar, temp.folder.getChildFile ("settings/quorbel.settings").getFullPathName() };
    ScopedEnv path { Platform::databasePathEnvVar, root.getFullPathName() };

    TempDatabase() { DatabaseInstaller::install (root); }

    juce::File config() const { return root.getChildFile ("quorbel_config.xml"); }

    juce::StringArray logLines() const
    {
        juce::StringArray lines;
        lines.addLines (root.getChildFile ("quorbel_log.txt").loadFileAsString());
        lines.removeEmptyStrings (false);
        return lines;
    }

    static std::unique_ptr<DataManager> startEngine()
    {
        auto e = std::make_unique<DataManager>();
        e->init();
        return e;
    }
};

// A preferences file of the given <VALUE> entries.
inline juce::String configText (std::initializer_list<std::pair<const char*, const char*>> values, const char* root = "QUORBEL_CONFIG")
{
    juce::String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<" + juce::String (root) + ">\r\n";
    for (const auto& v : values)
        xml << "  <VALUE name=\"" << v.first << "\" val=\"" << v.second << "\"/>\r\n";
    return xml + "</" + root + ">\r\n";
}
