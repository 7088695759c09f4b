/*
 * Packs a version into one decimal number, takes it apart again, compares stamps and formats the
 * texts shown to the player. Pack and CompareKey share Combine, so both weigh the parts alike. A
 * round trip needs minor below 1000 and patch and build below 100, or a part spills into its
 * neighbour.
 */
#include "GameVersion.h"

#include "StringHelpers.h"

#include <boost/format.hpp>

#include <vector>

namespace zov {

namespace {

// Unsigned arithmetic: a part too large to pack wraps instead of overflowing.
int32_t Combine(uint32_t major, uint32_t minor, uint32_t patch, uint32_t build)
{
    return int32_t(major * 10000000u + minor * 10000u + patch * 100u + build);
}

} // namespace

int32_t GameVersion::Pack() const
{
    return Combine(uint32_t(m_major), uint32_t(m_minor), uint32_t(m_patch), uint32_t(m_build));
}

GameVersion GameVersion::Unpack(int32_t packed)
{
    GameVersion version;
    version.m_major = packed / 10000000;
    // For 30050201 the remainders are 50201, 201 and 1, which give minor 5, patch 2 and build 1.
    version.m_minor = (packed % 10000000) / 10000;
    version.m_patch = (packed % 10000) / 100;
    version.m_build = packed % 100;
    return version;
}

int32_t GameVersion::CompareKey() const
{
    return Combine(0, uint32_t(m_minor), uint32_t(m_patch), uint32_t(m_build));
}

const GameVersion& GetGameVersion()
{
    static const GameVersion version{3, 5, 2, 1};
    return version;
}

bool IsNewerThanRunningGame(int32_t packedStamp)
{
    // The running key is 50201; an equal key does not count as newer.
    return GameVersion::Unpack(packedStamp).CompareKey() > GetGameVersion().CompareKey();
}

std::string FormatGameVersion(const GameVersion& version)
{
    return (boost::format("%1%.%2%.%3%.%4%") % version.m_major % version.m_minor % version.m_patch % version.m_build)
        .str();
}

std::string FormatReleaseText(const std::string& versionText)
{
    const std::vector<std::string> parts = SplitByDelimiterString(versionText, ".");
    if (parts.size() != 4) {
        return {};
    }
    return (boost::format("Release %2% (v%3%.%4%)\nBuild %1%.%2%.%3%.%4%") % parts[0] % parts[1] % parts[2] % parts[3])
        .str();
}

const std::string& GetGameReleaseText()
{
    static std::string text;
    if (text.empty()) {
        text = FormatReleaseText(FormatGameVersion(GetGameVersion()));
    }
    return text;
}

} // namespace zov
