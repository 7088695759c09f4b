// Drives the room-picture reader and the portal-id parser over arbitrary bytes. The
// first line is a portal-id text; the rest is a document whose RoomTemplate elements
// (anywhere below the root) are read one after another. Bad input may only end in a
// data error. Whatever reads must hold together: a parsed id set prints back to a text
// that parses to it, and a template's bits and portals lie inside its size.

#include "Assert.h"
#include "DefinitionLoader.h"
#include "PortalIds.h"
#include "RoomTemplate.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

// Compiled in a batch with the other targets: its names stay in here.
namespace RoomPictureFuzzTarget {

namespace {

using namespace zov;

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

void CheckPortalIds(std::string_view text)
{
    uint64_t ids = 0;
    try {
        ids = ParsePortalIds(text);
    } catch (const AssertReleaseError&) {
        return;
    }
    Check(ParsePortalIds(PortalIdsToString(ids)) == ids);
}

void CheckTemplate(const RoomTemplate& room)
{
    Check(room.m_size.x >= 1 && room.m_size.y >= 1);
    Check(room.m_compartments.size() == static_cast<size_t>(room.m_size.x) * static_cast<size_t>(room.m_size.y));
    for (const RoomPortal& portal : room.m_portals) {
        Check(portal.m_ids != 0);
        Check(portal.m_start.x >= 0 && portal.m_start.y >= 0);
        if (portal.m_start.y == portal.m_end.y) {
            Check(portal.m_start.x < portal.m_end.x && portal.m_normal.x == 0 && std::abs(portal.m_normal.y) == 1);
        } else {
            Check(portal.m_start.x == portal.m_end.x && portal.m_start.y < portal.m_end.y);
            Check(portal.m_normal.y == 0 && std::abs(portal.m_normal.x) == 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    CheckPortalIds(input.substr(0, newline));
    if (newline == std::string_view::npos) {
        return 0;
    }
    const std::string_view rest = input.substr(newline + 1);
    SharedByteArray bytes(new uint8_t[rest.size() + 1]);
    std::memcpy(bytes.get(), rest.data(), rest.size());
    Xml::FileInputDocument document;
    try {
        ParseXmlData(document, bytes, rest.size(), DefinitionParseOptions());
    } catch (const AssertReleaseError&) {
        return 0;
    }
    for (const pugi::xpath_node found : document.GetRoot().select_nodes("descendant-or-self::RoomTemplate")) {
        RoomTemplate room;
        try {
            room.Read(found.node());
        } catch (const AssertReleaseError&) {
            continue;
        }
        CheckTemplate(room);
    }
    return 0;
}

} // namespace RoomPictureFuzzTarget
