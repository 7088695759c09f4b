/*
 * Checks how one event record is read from an XML element, collected from a list of elements, and
 * saved to and loaded from a binary archive. Tables of inputs go through small helpers: ReadEvent
 * parses a snippet and hands back the filled event, Saved turns an event into bytes, and Record
 * builds the same layout by hand so that single bytes can be damaged. The element name picks the
 * event kind, and each kind maps its own attributes onto a shared set of fields: one float, one
 * integer, three texts and the instant flag. Failures are compared by their exact text, so
 * changing a message breaks these tests.
 */
#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "EventDefinition.h"
#include "ReleaseErrorText.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace zov {
namespace {

using test::Bytes;

// The parsed document dies when this returns, so the event handed back must not depend on its
// memory. The parse check is an EXPECT because the fatal ASSERT macros can't be used in a function
// that returns a value.
EventDefinition ReadEvent(const char* xml)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml)) << xml;
    EventDefinition event;
    event.Read(document.document_element());
    return event;
}

// Each row states every field, so a value that lands in the wrong slot shows up as well as a
// missing one. The slots mean different things per kind: for Activate, Delay fills the float and
// Quick the integer, so Quick="true" Delay="0.5" gives 1 and 0.5. Defaults also differ by kind:
// the integer is 1 for a SpawnReinforcements without Tier, but 0 for an Activate without Quick.
TEST(EventDefinition, KindsReadTheirParametersWithTheirDefaults)
{
    const struct
    {
        const char* xml;
        EventType type;
        float floatValue;
        int32_t intValue;
        const char* text1;
        const char* text2;
        const char* text3;
        bool instant;
    } cases[] = {
        {R"(<SpawnReinforcements Value="2.5"/>)", EventType::SpawnReinforcements, 2.5f, 1, "", "", "", false},
        {R"(<SpawnReinforcements Value="4" Tier="3" Mode="no_difficulty_scale"/>)", EventType::SpawnReinforcements,
         4.0f, 3, "no_difficulty_scale", "", "", false},
        {R"(<SetAlarmTimer/>)", EventType::SetAlarmTimer, 0.0f, 1, "", "", "", false},
        {R"(<ChangeAlarmTimer Change="-2"/>)", EventType::ChangeAlarmTimer, 0.0f, -2, "", "", "", false},
        {R"(<ChangeAlarmTimer/>)", EventType::ChangeAlarmTimer, 0.0f, 1, "", "", "", false},
        {R"(<SetCooldown Actor="boss" Action="slam"/>)", EventType::SetCooldown, 0.0f, 0, "boss", "slam", "", false},
        {R"(<Activate Name="lift" Quick="true" Delay="0.5"/>)", EventType::Activate, 0.5f, 1, "lift", "", "", false},
        {R"(<Activate Name="lift"/>)", EventType::Activate, 0.0f, 0, "lift", "", "", false},
        {R"(<DisableObject Name="gate" Quick="1" Instant="t"/>)", EventType::DisableObject, 0.0f, 1, "gate", "", "",
         true},
        {R"(<ShowMessage Title="t" Message="m" Reply="r" Instant="true"/>)", EventType::ShowMessage, 0.0f, 0, "t", "m",
         "r", true},
        {R"(<SpawnObject Name="crate" Position="p1" Effect="" Delay="2"/>)", EventType::SpawnObject, 2.0f, 0, "crate",
         "p1", "", false},
        {R"(<SetCustomData Actor="a" Data="k" Value=" v "/>)", EventType::SetCustomData, 0.0f, 0, "a", "k", " v ",
         false},
        {R"(<Wait Time="1.5"/>)", EventType::Wait, 1.5f, 0, "", "", "", false},
        // Kinds without parameters ignore everything but Instant.
        {R"(<KillAll Name="x" Value="3" Delay="1" Instant="1"/>)", EventType::KillAll, 0.0f, 0, "", "", "", true},
        {R"(<ResetFoW/>)", EventType::ResetFoW, 0.0f, 0, "", "", "", false},
        {R"(<SpawnInlineEffect Name="fx" Position="p" Delay="0.25"/>)", EventType::SpawnInlineEffect, 0.25f, 0, "fx",
         "p", "", false},
    };
    for (const auto& c : cases) {
        // Names the XML in the report, since the checks below look the same for every row.
        SCOPED_TRACE(c.xml);
        const EventDefinition event = ReadEvent(c.xml);
        EXPECT_EQ(event.m_type, c.type);
        EXPECT_FLOAT_EQ(event.m_floatValue, c.floatValue);
        EXPECT_EQ(event.m_intValue, c.intValue);
        EXPECT_STREQ(event.m_text1.c_str(), c.text1);
        EXPECT_STREQ(event.m_text2.c_str(), c.text2);
        EXPECT_STREQ(event.m_text3.c_str(), c.text3);
        EXPECT_EQ(event.m_instant, c.instant);
    }
}

// Element names match by exact case, so spawnActor is unknown although SpawnActor is a kind. A
// required attribute that is absent fails with its path from the document root, which here is the
// event element itself.
TEST(EventDefinition, UnknownKindsAndMissingParametersFailTheRead)
{
    const struct
    {
        const char* xml;
        const char* error;
    } cases[] = {
        {R"(<spawnActor Name="a" Position="p"/>)", "Unknown event type: spawnActor"},
        {R"(<KILLALL/>)", "Unknown event type: KILLALL"},
        {R"(<Explode/>)", "Unknown event type: Explode"},
        {R"(<SpawnActor Name="a"/>)", "Missing attribute: /SpawnActor/@Position"},
        {R"(<SpawnReinforcements Tier="2"/>)", "Missing attribute: /SpawnReinforcements/@Value"},
        {R"(<ShowBanner Header="h" Text="t"/>)", "Missing attribute: /ShowBanner/@Banner"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(test::ReleaseErrorText([&] { ReadEvent(c.xml); }), c.error) << c.xml;
    }
}

TEST(EventDefinition, ListReaderTakesEveryChildElementInOrder)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<Events>
        <TriggerAlarm/>
        loose text
        <PlaySound Name="klaxon"/>
        <StopAlarm Instant="true"/>
    </Events>)"));
    // The list starts with one default event, so the three elements land at indexes 1 to 3 and the
    // size becomes 4. The loose text between them is a node of its own in pugixml and must not
    // turn into an event.
    std::vector<EventDefinition> events(1);
    ReadEventList(document.document_element(), events);
    ASSERT_EQ(events.size(), 4u) << "appends to what the list held";
    EXPECT_EQ(events[1].m_type, EventType::TriggerAlarm);
    EXPECT_EQ(events[2].m_type, EventType::PlaySound);
    EXPECT_STREQ(events[2].m_text1.c_str(), "klaxon");
    EXPECT_EQ(events[3].m_type, EventType::StopAlarm);
    EXPECT_TRUE(events[3].m_instant);

    // A null node stands for an absent list element: it adds nothing and leaves the existing
    // events alone.
    ReadEventList(pugi::xml_node(), events);
    EXPECT_EQ(events.size(), 4u);
}

Bytes Saved(const EventDefinition& event)
{
    OutputArchive archive(64);
    event.Save(archive);
    return test::WrittenBytes(archive);
}

TEST(EventDefinition, RecordRoundTripsFieldByField)
{
    EventDefinition event;
    event.m_type = EventType::SpawnInlineEffect;
    event.m_floatValue = -0.75f;
    event.m_intValue = -123456;
    event.m_text1 = InternString("sparks");
    event.m_text2 = InternString("");
    event.m_text3 = InternString("third text");
    event.m_instant = true;

    const Bytes bytes = Saved(event);
    // The first two bytes are pinned because a round trip alone would still pass if saving and
    // loading changed together, while data already stored would no longer match.
    EXPECT_EQ(bytes[0], 0u) << "version";
    EXPECT_EQ(bytes[1], 33u) << "kind byte";

    // Two copies lie back to back, so the second load starts wherever the first one stopped.
    // Reading one byte too many or too few would spoil the second event or leave a remainder.
    test::Bytes twice = bytes;
    twice.insert(twice.end(), bytes.begin(), bytes.end());
    InputArchive archive = test::ArchiveOver(twice);
    for (int i = 0; i < 2; ++i) {
        EventDefinition loaded;
        loaded.Load(archive);
        EXPECT_EQ(loaded, event);
    }
    EXPECT_EQ(archive.Remaining(), 0u);
}

// version, kind, float, int, three texts, flag
Bytes Record(uint8_t kind, const std::string& text3, uint8_t flag)
{
    // With an empty third text this makes 1 + 1 + 4 + 4 + 2 + 3 + 1 + 1 = 17 bytes. One length
    // byte per text is enough for the short texts used here.
    Bytes bytes{0, kind};
    test::AppendRaw(bytes, 1.0f);
    test::AppendRaw(bytes, int32_t{7});
    for (const std::string& text : {std::string("a"), std::string("bc"), text3}) {
        bytes.push_back(static_cast<uint8_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    bytes.push_back(flag);
    return bytes;
}

TEST(EventDefinition, DamagedRecordsFailWithTheirTexts)
{
    // The record carries 7 in the integer field while the event starts at 99, so a load that wrote
    // fields before finding the damage would be noticed. Rethrowing lets CorruptDataText still see
    // the error.
    const auto load = [](InputArchive& archive) {
        EventDefinition event;
        event.m_intValue = 99;
        try {
            event.Load(archive);
        } catch (...) {
            EXPECT_EQ(event.m_intValue, 99) << "a failed load leaves the record as it was";
            throw;
        }
    };
    Bytes truncatedText = Record(34, "xyz", 0);
    // Drops the flag and the final z: the length byte still promises three characters, but two
    // remain.
    truncatedText.resize(truncatedText.size() - 2);
    Bytes newerVersion = Record(1, "", 0);
    newerVersion[0] = 1;

    // An empty error text means the record must load. The other rows also fix which check comes
    // first when a record has two faults.
    const struct
    {
        const char* what;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"kind 33 is the last", Record(33, "", 1), ""},
        {"kind 34", Record(34, "", 0), "Invalid EventType"},
        {"kind 255", Record(255, "z", 1), "Invalid EventType"},
        // The kind is judged only after the rest of the record was read.
        {"kind 34, flag 2", Record(34, "", 2), "Invalid bool value"},
        {"kind 34, text cut short", truncatedText, "Invalid string value"},
        {"flag 2", Record(3, "", 2), "Invalid bool value"},
        {"version 1", newerVersion, "Invalid version"},
        {"no kind byte", Bytes{0}, "Unexpected end of stream"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(test::CorruptDataText(c.bytes, load), c.error) << c.what;
    }
}

} // namespace
} // namespace zov
