#pragma once

#include <cstdint>
#include <string>

namespace zov {

// The four-part version of the game. Files store it packed; the load-game menu
// compares versions by CompareKey, which leaves the major part out.
struct GameVersion
{
    int32_t m_major = 0;
    int32_t m_minor = 0;
    int32_t m_patch = 0;
    int32_t m_build = 0;

    // major * 10000000 + minor * 10000 + patch * 100 + build.
    int32_t Pack() const;
    static GameVersion Unpack(int32_t packed);
    // minor * 10000 + patch * 100 + build.
    int32_t CompareKey() const;

    bool operator==(const GameVersion&) const = default;
};

// The running game's version, 3.5.2.1.
const GameVersion& GetGameVersion();

// A packed version stamp (a campaign's) of a later release than the running game,
// by CompareKey.
bool IsNewerThanRunningGame(int32_t packedStamp);

// "major.minor.patch.build".
std::string FormatGameVersion(const GameVersion& version);

// "Release <minor> (v<patch>.<build>)\nBuild <major>.<minor>.<patch>.<build>" from
// a text of four '.'-separated parts; empty for any other text.
std::string FormatReleaseText(const std::string& versionText);

// FormatReleaseText of the running version, made on the first call and kept.
// Main thread only.
const std::string& GetGameReleaseText();

} // namespace zov
