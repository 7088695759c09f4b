/*
 * Saves RoomInfo, TileMapZone and TileMapMarker records to bytes and loads them back, checking
 * good data, version 0 layouts and damaged input. Written gives the bytes a record saves, and
 * tests then patch single bytes or cut the tail before loading again. Those patches rely on fixed
 * byte offsets, so a change to a saved layout, or to the sample values ahead of a patched byte,
 * moves the targets.
 */
#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "DefinitionLoader.h"
#include "EnvironmentDefinition.h"
#include "RoomInfo.h"
#include "TileMapMarker.h"
#include "TileMapZone.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace zov {
namespace {

using test::AppendRaw;
using test::Bytes;

template <class Record>
Bytes Written(const Record& record)
{
    OutputArchive out(64);
    record.Save(out);
    return test::WrittenBytes(out);
}

// Loads into a fresh Record, so nothing left from an earlier load can hide the failure; the
// returned text is compared word for word.
template <class Record>
std::string ReadError(const Bytes& bytes)
{
    return test::CorruptDataText(bytes, [](InputArchive& in) {
        Record record;
        record.Load(in);
    });
}

// The four letters of "hold" take five bytes with their length, which the room type offset in the
// damage test counts on.
RoomInfo SampleRoom()
{
    RoomInfo room;
    room.m_environmentName = "hold";
    room.m_rect = iRect(2, 3, 4, 5);
    room.m_roomNumber = 7;
    room.m_values[2] = 9;
    room.m_flags[1] = true;
    room.m_roomType = 3;
    room.m_pairs = {{1, 2}, {3, 4}};
    room.m_doorIds = {11, 12};
    room.m_lists[0] = {0xFFFFFFFFu, 5};
    room.m_lists[1] = {6};
    room.m_floats[0] = 1.5f;
    return room;
}

TEST(RoomInfoRecord, RoundTripsAndFindsItsEnvironment)
{
    pugi::xml_document document;
    document.load_string(R"(<EnvironmentDefinitions>
        <Environment><Name>deck</Name></Environment>
        <Environment><Name>hold</Name></Environment>
    </EnvironmentDefinitions>)");
    LoadDefinitionEntries(EnvironmentDefinition::GetTable(), document.document_element(), "environments.xml");

    const RoomInfo room = SampleRoom();
    const Bytes bytes = Written(room);
    RoomInfo read;
    InputArchive in = test::ArchiveOver(bytes);
    read.Load(in);
    EXPECT_EQ(in.Remaining(), 0u);
    // "hold" is the second entry and gets 2, because 0 is kept for a name that isn't found, as
    // "nowhere" shows below.
    EXPECT_EQ(read.m_environmentIndex, 2);
    EXPECT_EQ(read.m_rect, room.m_rect);
    EXPECT_EQ(read.m_pairs, room.m_pairs);
    EXPECT_EQ(read.m_lists[0], room.m_lists[0]);
    EXPECT_EQ(read.m_roomType, 3);
    // Saving the loaded room again also covers the saved fields that have no check of their own.
    EXPECT_EQ(Written(read), bytes);

    read.m_environmentName = "nowhere";
    read.UpdateEnvironmentIndex();
    EXPECT_EQ(read.m_environmentIndex, 0);
}

TEST(RoomInfoRecord, VersionZeroReadsItsThirdListAsWideIntegers)
{
    // Version 0 ahead of the current layout up to the door ids, then 8-byte items.
    RoomInfo room = SampleRoom();
    // Empty lists take one count byte each, so the tail to cut off has a known length of 10 bytes.
    room.m_lists[0].clear();
    room.m_lists[1].clear();
    room.m_floats[0] = 0.0f;
    Bytes bytes = Written(room);
    bytes[0] = 0;
    bytes.resize(bytes.size() - 4 - 4 - 1 - 1); // floats and both empty lists
    bytes.push_back(2);
    // Only the low 32 bits are kept: 0x100000007 must come back as 7.
    AppendRaw(bytes, uint64_t{0x100000007ull});
    AppendRaw(bytes, uint64_t{8});
    bytes.push_back(0);
    AppendRaw(bytes, 0.0f);
    AppendRaw(bytes, 0.0f);

    RoomInfo read;
    InputArchive in = test::ArchiveOver(bytes);
    read.Load(in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(read.m_lists[0], (std::vector<uint32_t>{7, 8}));
    EXPECT_EQ(read.m_doorIds, room.m_doorIds);
}

TEST(TileMapRecords, DamagedRecordsFailWithTheirTexts)
{
    Bytes roomType = Written(SampleRoom());
    roomType[1 + 5 + 16 + 16 + 2] = 6; // after version, "hold", rect, four u32s, two bools
    Bytes roomDoorCount = Written(RoomInfo{});
    // Byte 38 is the door count, after an empty name of one byte, the room type and an empty pair
    // list. It now claims 64 ids, more than the record has left.
    roomDoorCount[1 + 1 + 16 + 16 + 2 + 1 + 1] = 0x40;

    TileMapZone zone;
    zone.m_tiles = {{1, 1}};
    zone.m_name = "cargo";
    Bytes zoneType = Written(zone);
    zoneType[2] = 2;
    Bytes zoneTiles = Written(zone);
    // Claims nine tiles where one was written, so reading runs off the end.
    zoneTiles[3] = 9;

    TileMapMarker marker;
    marker.m_name = "exit";
    Bytes markerVersion = Written(marker);
    markerVersion[0] = 2;
    Bytes markerBool = Written(marker);
    markerBool.back() = 2;

    struct Case
    {
        const char* what;
        std::string error;
        const char* expected;
    };
    // The version comes first in a record, so a single byte is enough for some of the version
    // cases.
    const Case cases[] = {
        {"room type 6", ReadError<RoomInfo>(roomType), "Invalid RoomInfo RoomType"},
        {"room door count past the end", ReadError<RoomInfo>(roomDoorCount), "Unexpected end of stream"},
        {"room version 2", ReadError<RoomInfo>(Bytes{2}), "Invalid version"},
        {"zone type 2", ReadError<TileMapZone>(zoneType), "Invalid ZoneType"},
        {"zone tiles past the end", ReadError<TileMapZone>(zoneTiles), "Unexpected end of stream"},
        {"zone version 1", ReadError<TileMapZone>(Bytes{1}), "Invalid version"},
        {"marker version 2", ReadError<TileMapMarker>(markerVersion), "Invalid version"},
        {"marker used byte 2", ReadError<TileMapMarker>(markerBool), "Invalid bool value"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error, c.expected) << c.what;
    }
}

TEST(TileMapMarkerRecord, VersionZeroHasNoUsedFlag)
{
    TileMapMarker marker;
    marker.m_tile = {4, -2};
    marker.m_value = 3;
    marker.m_name = "drop";
    marker.m_used = true;
    Bytes bytes = Written(marker);
    bytes[0] = 0;
    // The used flag is the last byte of the current layout, so dropping it leaves a version 0
    // marker.
    bytes.pop_back();

    TileMapMarker read;
    // Set beforehand, so the final check proves that loading clears the flag instead of leaving it
    // alone.
    read.m_used = true;
    InputArchive in = test::ArchiveOver(bytes);
    read.Load(in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(read.m_tile, marker.m_tile);
    EXPECT_EQ(read.m_name, "drop");
    EXPECT_FALSE(read.m_used);
}

} // namespace
} // namespace zov
