/*
 * Implements the platform services on a POSIX system with JUCE: where the settings file lives,
 * reading and writing the stored database path, machine identity, a nanosecond steady clock, path
 * separator conversion, and locked append and trim of files shared between processes. Each
 * settings call opens its own PropertiesFile in XML form, and nothing is written except by an
 * explicit save. Each shared-file call works through a LockedFile, which holds an exclusive flock
 * on its own descriptor for the length of the call, so an append and a trim never interleave.
 */
#include "PLATFORM/Platform.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace Platform
{
namespace
{
    // Key under which both the read and the write keep the database folder.
    const char* const databasePathKey = "DatabasePath";

    // An unset variable gives an empty string, so callers treat unset and empty alike.
    juce::String environmentValue (const char* name)
    {
        if (auto* v = std::getenv (name))
            return juce::String::fromUTF8 (v);
        return {};
    }

    std::unique_ptr<juce::PropertiesFile> openSettings()
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        // -1 turns off timed saving, so the file is written only by the explicit save in
        // writeDatabasePathSetting.
        options.millisecondsBeforeSaving = -1;
        return std::make_unique<juce::PropertiesFile> (getSettingsFile(), options);
    }
}

juce::File getSettingsFile()
{
    auto overridePath = environmentValue (settingsFileEnvVar);
    if (overridePath.isNotEmpty())
        return juce::File (overridePath);

    auto configHome = environmentValue ("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME counts: an empty or relative value such as "cfg" falls back
    // to ~/.config.
    juce::File base = juce::File::isAbsolutePath (configHome)
                          ? juce::File (configHome)
                          : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
    return base.getChildFile ("Quorbel").getChildFile ("quorbel.settings");
}

juce::String readDatabasePathSetting()
{
    auto overridePath = environmentValue (databasePathEnvVar);
    if (overridePath.isNotEmpty())
        return overridePath;

    // A missing file gives "error" before any settings object is opened on it.
    if (! getSettingsFile().existsAsFile())
        return "error";

    auto settings = openSettings();
    if (! settings->containsKey (databasePathKey))
        return "error";
    return settings->getValue (databasePathKey);
}

bool writeDatabasePathSetting (const juce::String& path)
{
    auto file = getSettingsFile();
    // The settings folder may not exist yet; if it cannot be made, false is returned before
    // anything is written.
    if (! file.getParentDirectory().createDirectory())
        return false;

    auto settings = openSettings();
    settings->setValue (databasePathKey, path);
    return settings->save();
}

juce::File getTempFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory);
}

juce::String getComputerName()
{
    return juce::SystemStats::getComputerName();
}

juce::String getOperatingSystemName()
{
    return juce::SystemStats::getOperatingSystemName();
}

// Chosen at compile time; an unlisted architecture reports the CPU model string from JUCE instead.
juce::String getArchitectureName()
{
   #if defined (__x86_64__) || defined (_M_X64)
    return "x64";
   #elif defined (__aarch64__) || defined (_M_ARM64)
    return "arm64";
   #elif defined (__i386__) || defined (_M_IX86)
    return "x86";
   #else
    return juce::SystemStats::getCpuModel();
   #endif
}

juce::String getProgramFileName()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileNameWithoutExtension();
}

int64_t monotonicTicks() noexcept
{
    using clock = std::chrono::steady_clock;
    // Nanoseconds since the steady clock's epoch, so one tick is one nanosecond, which matches
    // monotonicTicksPerSecond.
    return (int64_t) std::chrono::duration_cast<std::chrono::nanoseconds> (clock::now().time_since_epoch()).count();
}

int64_t monotonicTicksPerSecond() noexcept
{
    return 1000000000;
}

double ticksToSeconds (int64_t ticks) noexcept
{
    // For example, 1500000000 ticks give 1.5 seconds.
    return (double) ticks / (double) monotonicTicksPerSecond();
}

juce::juce_wchar separator() noexcept
{
    return juce::File::getSeparatorChar();
}

juce::String separatorString()
{
    return juce::File::getSeparatorString();
}

// When one side is empty, the other is returned converted, with no separator added.
juce::String joinPath (const juce::String& a, const juce::String& b)
{
    if (a.isEmpty())
        return toNativePath (b);
    if (b.isEmpty())
        return toNativePath (a);

    auto left = toNativePath (a);
    auto right = toNativePath (b);
    // Separators are stripped from the join side of each part, so on this platform "a/" and "/b"
    // give "a/b". A left part that is a single separator is never shortened to nothing.
    while (left.endsWithChar (separator()) && left.length() > 1)
        left = left.dropLastCharacters (1);
    while (right.startsWithChar (separator()))
        right = right.substring (1);
    return left + separatorString() + right;
}

juce::String toNativePath (const juce::String& storedPath)
{
    auto sep = juce::String::charToString (separator());
    // Both kinds become the native separator, so "a\b/c" reads as "a/b/c" here.
    return storedPath.replace ("\\", sep).replace ("/", sep);
}

juce::String toStoredPath (const juce::String& nativePath)
{
    return nativePath.replace ("/", "\\");
}

juce::StringArray splitPath (const juce::String& path)
{
    juce::StringArray parts;
    // Both separator kinds are unified before splitting. Doubled, leading or trailing separators
    // leave empty tokens, which are removed, so "/a//b\" gives "a" and "b".
    parts.addTokens (path.replace ("\\", "/"), "/", {});
    parts.removeEmptyStrings();
    return parts;
}
}

//==============================================================================
namespace
{
    // An open descriptor holding the file's exclusive lock (flock: two descriptors conflict
    // also inside one process), released when it closes.
    struct LockedFile
    {
        LockedFile (const juce::File& file, int flags)
        {
            // The parent folder is made first so that O_CREAT can succeed for a file that does not
            // exist yet.
            file.getParentDirectory().createDirectory();
            fd = ::open (file.getFullPathName().toRawUTF8(), flags | O_CLOEXEC, 0644);
            // flock blocks until every other holder has released the lock, and an interrupted wait
            // is retried. Any other failure closes the descriptor and leaves fd at -1, which each
            // caller checks.
            if (fd >= 0)
                while (::flock (fd, LOCK_EX) != 0)
                    if (errno != EINTR)
                    {
                        ::close (fd);
                        fd = -1;
                        break;
                    }
        }
        ~LockedFile()
        {
            if (fd >= 0)
                ::close (fd);
        }
        // write may take fewer bytes than asked, so the loop continues from where it stopped. An
        // interrupted write retries, and zero or an error returns false, possibly after part of
        // the data was written.
        bool writeAll (const char* data, size_t bytes) const
        {
            while (bytes > 0)
            {
                const auto n = ::write (fd, data, bytes);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return false;
                data += n;
                bytes -= (size_t) n;
            }
            return true;
        }
        int fd = -1;
    };
}

bool Platform::appendToSharedFile (const juce::File& file, const juce::String& text, int64_t* writtenAt)
{
    const LockedFile f (file, O_WRONLY | O_CREAT | O_APPEND);
    if (f.fd < 0)
        return false;
    if (writtenAt != nullptr)
        *writtenAt = (int64_t) ::lseek (f.fd, 0, SEEK_END);   // the end stays there while the lock is held
    const char* utf8 = text.toRawUTF8();
    // strlen counts the UTF-8 bytes of the text, not its characters.
    return f.writeAll (utf8, std::strlen (utf8));
}

void Platform::trimSharedFile (const juce::File& file, int64_t maxBytes)
{
    // A limit of zero or less, or a file that is missing, leaves everything untouched.
    if (maxBytes <= 0 || ! file.existsAsFile())
        return;
    // The file is opened without O_CREAT, so a file removed since the check is not made again; the
    // open fails and the call returns.
    const LockedFile f (file, O_RDWR);
    if (f.fd < 0)
        return;
    // The size is taken under the lock, so no other writer's append can move the end until the
    // trim is done.
    const auto size = (int64_t) ::lseek (f.fd, 0, SEEK_END);
    if (size <= maxBytes)
        return;

    // For a 1000-byte file and a limit of 300, bytes 700 to 999 are read.
    std::vector<char> tail ((size_t) maxBytes);
    size_t got = 0;
    while (got < tail.size())
    {
        // pread reads at an explicit offset, so partial reads continue at the right place. An
        // error or an early end of file returns with the file unchanged.
        const auto n = ::pread (f.fd, tail.data() + got, tail.size() - got, (off_t) (size - maxBytes + (int64_t) got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        got += (size_t) n;
    }
    // From the first whole line: the bytes before the first line break belong to a line
    // whose start is cut off.
    const auto newline = std::find (tail.begin(), tail.end(), '\n');
    // With no line break in the tail, the whole tail is kept. The tail "ab\ncd\n" keeps "cd\n",
    // starting at offset 3.
    const size_t from = newline == tail.end() ? 0 : (size_t) (newline - tail.begin()) + 1;
    // The descriptor is opened without O_APPEND, so after the seek the kept bytes are written
    // starting at offset zero.
    if (::ftruncate (f.fd, 0) != 0 || ::lseek (f.fd, 0, SEEK_SET) != 0)
        return;
    f.writeAll (tail.data() + from, tail.size() - from);
}

bool Platform::canOpenForWriting (const juce::File& file)
{
    // Non-blocking, so a pipe with no reader is refused rather than waited on.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close (fd);
    return true;
}
