/*
 * Checks how game object entries and their visuals are read from XML, how entries inherit from
 * templates or get overridden, and how the visuals survive a binary round trip. Apart from one
 * test that loads the sample resources through the shared definition table, the object tests each
 * fill a local LooseTable from inline XML and look at the resulting entry. Inheritance differs by
 * field: some lists append, some are replaced whole, and an Inherit="false" attribute drops what
 * came before. The appearance tests call Read, Save and Load directly, and expect a failed Load to
 * leave its target unchanged.
 */
#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "DefinitionLoader.h"
#include "GameObjectDefinition.h"
#include "LooseTable.h"
#include "NameTexts.h"
#include "ReleaseErrorText.h"
#include "RigidCharacterAppearance.h"
#include "TempBundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace zov {
namespace {

using test::Bytes;
using test::LooseTable;

using test::Entries;

// The returned reference points at an entry of the caller's table, so the table has to outlive it;
// that is why the table is passed in and not created here. The default name matches the entry that
// the callers define.
const GameObjectDefinition& LoadOne(LooseTable<GameObjectDefinition>& table, const std::string& entry,
                                    const char* name = "thing")
{
    const std::string xml = Entries(entry);
    return table.Load(xml.c_str()).Get(name);
}

// Keeps the stored order, so comparing the result checks the sorting of the triggers as well as
// their values.
std::vector<float> Thresholds(const GameObjectDefinition& definition)
{
    std::vector<float> thresholds;
    for (const auto& trigger : definition.m_hitPointTriggers) {
        thresholds.push_back(trigger.m_health);
    }
    return thresholds;
}

TEST(GameObjectDefinition, EntryWithoutChildrenHoldsTheDefaults)
{
    // The entry holds nothing but its name, so every value below comes from the defaults. Changing
    // one of them changes each entry that leaves out the element and inherits no value for it.
    LooseTable<GameObjectDefinition> table("GameObject", "Name");
    const GameObjectDefinition& plain = LoadOne(table, "<GameObject><Name>thing</Name></GameObject>");
    EXPECT_EQ(plain.m_specialType, GameObjectType::None);
    EXPECT_EQ(plain.m_collisionType, 32u);
    EXPECT_EQ(plain.m_tileAnchor, fpVector2(0.5f, 1.0f));
    EXPECT_EQ(plain.m_hitPoints, 1);
    EXPECT_TRUE(plain.m_hitPointsPerDifficulty.empty());
    EXPECT_EQ(plain.m_turnsAlive, -1);
    EXPECT_EQ(plain.m_minFlyHeight, 4);
    EXPECT_FLOAT_EQ(plain.m_fadeoutTime, 1.0f);
    EXPECT_FLOAT_EQ(plain.m_spawnPointHoldTimePost, 2.0f);
    EXPECT_STREQ(plain.m_interactable.m_glowEffect.c_str(), "upgrade_glow");
    EXPECT_TRUE(plain.m_canBeObjectiveTarget);
    EXPECT_TRUE(plain.m_showDamageOnHit);
    EXPECT_EQ(plain.m_visuals, RigidCharacterAppearance());
    EXPECT_FLOAT_EQ(plain.m_constantSound.m_range, 1500.0f);
}

TEST(GameObjectDefinition, TheSampleObjectsLoadWithTheirGroup)
{
    // The folder has to be mounted before the group is loaded, because the entries come from its
    // files. The table reference is taken before the load and still shows the entries afterwards.
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("GameObjectDefinitionUser"));
    const DefinitionTable<GameObjectDefinition>& table = GameObjectDefinition::GetTable();
    LoadDefinitionGroup(3);

    EXPECT_EQ(table.Find("object_base"), nullptr);
    const GameObjectDefinition& crate = table.Get("crate_loot");
    EXPECT_EQ(crate.m_specialType, GameObjectType::Loot);
    EXPECT_EQ(crate.m_hitPointsPerDifficulty, (std::vector<int32_t>{3, 5, 8}));
    // The two of its template, and its own call for reinforcements at half health.
    ASSERT_EQ(crate.m_hitPointTriggers.size(), 3u);
    // Searches by content instead of by index, so the check doesn't depend on where the
    // half-health trigger falls among those of the template.
    const auto reinforcements = std::find_if(
        crate.m_hitPointTriggers.begin(), crate.m_hitPointTriggers.end(), [](const auto& trigger) {
            return trigger.m_events.size() == 1 && trigger.m_events[0].m_type == EventType::SpawnReinforcements;
        });
    ASSERT_NE(reinforcements, crate.m_hitPointTriggers.end());
    // An exact comparison is fine here, as 0.5 has an exact binary form.
    EXPECT_EQ(reinforcements->m_health, 0.5f);
    const GameObjectDefinition& door = table.Get("door_plain");
    EXPECT_EQ(door.m_specialType, GameObjectType::Door);
    EXPECT_STREQ(door.m_visuals.m_animation.c_str(), "door");
    EXPECT_EQ(table.Get("cover_low").m_specialType, GameObjectType::Cover);
    EXPECT_EQ(table.Get("spawn_point").m_specialType, GameObjectType::SpawnPoint);
}

// The single value and the list are separate fields, and three levels of entries show how they
// interact: base sets 7, mid adds the list 4;6 and keeps the 7, and thing then applies the element
// under test. A list leaves the inherited single value alone, while a single value clears the
// inherited list. Empty pieces are skipped, so 2;;-9; yields two numbers.
TEST(GameObjectDefinition, HitPointsTakeOneValueOrOnePerDifficulty)
{
    const struct
    {
        const char* element;
        int32_t single;
        std::vector<int32_t> list;
    } cases[] = {
        {"", 7, {4, 6}},                     // inherited as it stands
        {"<HitPoints>5</HitPoints>", 5, {}}, // one number empties the inherited list
        {"<HitPoints>3;5;8</HitPoints>", 7, {3, 5, 8}},
        {"<HitPoints>2;;-9;</HitPoints>", 7, {2, -9}},
        {"<HitPoints>12abc</HitPoints>", 12, {}}, // one value reads leniently, like every number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        LooseTable<GameObjectDefinition> table("GameObject", "Name");
        const GameObjectDefinition& thing =
            LoadOne(table, std::string(R"(<GameObject Abstract="true"><Name>base</Name><HitPoints>7</HitPoints>)"
                                       "</GameObject>") +
                               "<GameObject><Name>mid</Name><Template>base</Template><HitPoints>4;6</HitPoints>"
                               "</GameObject>"
                               "<GameObject><Name>thing</Name><Template>mid</Template>" +
                               c.element + "</GameObject>");
        EXPECT_EQ(thing.m_hitPoints, c.single);
        EXPECT_EQ(thing.m_hitPointsPerDifficulty, c.list);
    }
}

// Once a semicolon makes the text a list, each piece must be a whole integer that fits 32 bits: a
// space, a fraction or a doubled sign is refused. This is stricter than the single value, where
// trailing letters are ignored.
TEST(GameObjectDefinition, MalformedPerDifficultyPieceEndsTheLoadNamingTheElement)
{
    for (const char* text : {"3;x;8", "3; 5", "3;5.5", "3;99999999999", "4;+-2"}) {
        LooseTable<GameObjectDefinition> table("GameObject", "Name");
        const std::string xml =
            Entries(std::string("<GameObject><Name>thing</Name><HitPoints>") + text + "</HitPoints></GameObject>");
        const std::string error = test::ReleaseErrorText([&] { table.Load(xml.c_str()); });
        // Only the start and end of the message are compared, since the part in between depends on
        // the text being read.
        EXPECT_TRUE(error.starts_with("Invalid integer '")) << text << ": " << error;
        EXPECT_TRUE(error.ends_with("' in /Root/GameObject/HitPoints")) << text << ": " << error;
        EXPECT_EQ(table.Table().Find("thing"), nullptr) << "the entry never lands";
    }
}

// A template with one of everything that a derived entry extends or replaces.
constexpr const char* kTemplate = R"(
<GameObject Abstract="true">
  <Name>base</Name>
  <Attachment Name="lamp" Bone="top" Depth="0.5">glow_small</Attachment>
  <ChildObject Definition="panel"/>
  <HitpointTriggers><Trigger Health="60"><TriggerAlarm/></Trigger></HitpointTriggers>
  <OnAlertTriggers><PlaySound Name="beep"/></OnAlertTriggers>
  <OnDeathTriggers><EndGame/><KillAll/></OnDeathTriggers>
</GameObject>)";

// The entry thing adds to its template: lamp plus two attachments makes three, and the threshold
// 60 joins 25, 75 and 50. Its death events, however, replace the two inherited ones. The entry
// bare covers the other paths: Inherit="false" drops the 60, an empty alert element clears the
// inherited event, and an absent death element keeps both inherited ones.
TEST(GameObjectDefinition, DerivedEntriesAppendAttachmentsAndTriggersButReplaceDeathEvents)
{
    LooseTable<GameObjectDefinition> table("GameObject", "Name");
    table.Load(Entries(std::string(kTemplate) + R"(
<GameObject>
  <Name>thing</Name><Template>base</Template>
  <Attachment Name="flag" DrawBehindPart="body"/>
  <Attachment>smoke</Attachment>
  <ChildObject Definition="hatch" Bone="b" SpawnAtStart="false"/>
  <HitpointTriggers>
    <Trigger Health="25"><PlaySound Name="q25"/></Trigger>
    <Trigger Health="75"><PlaySound Name="q75"/><StopAlarm/></Trigger>
    <Trigger Health="50"><PlaySound Name="q50"/></Trigger>
  </HitpointTriggers>
  <OnDeathTriggers><UnlockAll/></OnDeathTriggers>
</GameObject>
<GameObject>
  <Name>bare</Name><Template>base</Template>
  <HitpointTriggers Inherit="false"><Trigger Health="25"/><Trigger Health="75"/><Trigger Health="50"/></HitpointTriggers>
  <OnAlertTriggers/>
</GameObject>)")
                   .c_str());
    const GameObjectDefinition& thing = table.Table().Get("thing");
    ASSERT_EQ(thing.m_attachments.size(), 3u);
    EXPECT_STREQ(thing.m_attachments[0].m_effect.c_str(), "glow_small");
    EXPECT_FLOAT_EQ(thing.m_attachments[0].m_depth, 0.5f);
    EXPECT_STREQ(thing.m_attachments[1].m_drawBehindPart.c_str(), "body");
    EXPECT_STREQ(thing.m_attachments[2].m_effect.c_str(), "smoke");
    EXPECT_EQ(thing.m_attachments[2].m_kind, GameObjectDefinition::Attachment::kDefinitionKind);
    ASSERT_EQ(thing.m_childObjects.size(), 2u);
    EXPECT_TRUE(thing.m_childObjects[0].m_spawnAtStart);
    EXPECT_FALSE(thing.m_childObjects[1].m_spawnAtStart);

    // Triggers are held from the highest threshold to the lowest, whatever order the XML has, and
    // inherited ones are sorted in with the new ones.
    EXPECT_EQ(Thresholds(thing), (std::vector<float>{75, 60, 50, 25}));
    // Each trigger keeps its own events through the sort.
    ASSERT_EQ(thing.m_hitPointTriggers[0].m_events.size(), 2u);
    EXPECT_STREQ(thing.m_hitPointTriggers[0].m_events[0].m_text1.c_str(), "q75");
    EXPECT_STREQ(thing.m_hitPointTriggers[3].m_events[0].m_text1.c_str(), "q25");

    ASSERT_EQ(thing.m_onDeathTriggers.size(), 1u);
    EXPECT_EQ(thing.m_onDeathTriggers[0].m_type, EventType::UnlockAll);
    ASSERT_EQ(thing.m_onAlertTriggers.size(), 1u) << "absent element: inherited";

    const GameObjectDefinition& bare = table.Table().Get("bare");
    EXPECT_EQ(Thresholds(bare), (std::vector<float>{75, 50, 25}));
    EXPECT_TRUE(bare.m_onAlertTriggers.empty()) << "an empty element replaces with nothing";
    EXPECT_EQ(bare.m_onDeathTriggers.size(), 2u);
}

// Errors deep inside an entry must reach the caller of Load. A missing attribute is reported with
// its full path from the root, an unknown event only with its element name.
TEST(GameObjectDefinition, BadTriggersAndEventsEndTheLoad)
{
    const struct
    {
        const char* entry;
        const char* error;
    } cases[] = {
        {"<HitpointTriggers><Trigger><TriggerAlarm/></Trigger></HitpointTriggers>",
         "Missing attribute: /Root/GameObject/HitpointTriggers/Trigger/@Health"},
        {R"(<HitpointTriggers><Trigger Health="5"><triggerAlarm/></Trigger></HitpointTriggers>)",
         "Unknown event type: triggerAlarm"},
        {"<OnDeathTriggers><Boom/></OnDeathTriggers>", "Unknown event type: Boom"},
        {"<Visuals><TextureDeck><Set><Replace Part=\"arm\"/></Set></TextureDeck></Visuals>",
         "Missing attribute: /Root/GameObject/Visuals/TextureDeck/Set/Replace/@Texture"},
    };
    for (const auto& c : cases) {
        // A new table per row keeps a failed load from affecting the next row.
        LooseTable<GameObjectDefinition> table("GameObject", "Name");
        const std::string xml = Entries(std::string("<GameObject><Name>thing</Name>") + c.entry + "</GameObject>");
        EXPECT_EQ(test::ReleaseErrorText([&] { table.Load(xml.c_str()); }), c.error) << c.entry;
    }
}

// An override starts from the entry already loaded under that name and not from the defaults.
// HitPoints goes from 9 to 12 and RenderPriority is added, while the faction, the door type and
// the other visuals stay. Lists still append, so the inherited lamp and the new sign make two
// attachments.
TEST(GameObjectDefinition, AbstractEntriesAreHiddenAndOverridesChangeOnlyWhatTheyName)
{
    LooseTable<GameObjectDefinition> table("GameObject", "Name");
    table.Load(Entries(std::string(kTemplate) + R"(
<GameObject>
  <Name>thing</Name><Template>base</Template>
  <SpecialType>Door</SpecialType><Faction>crew</Faction><HitPoints>9</HitPoints>
  <Visuals><RigidCharacter Scale="2">Objects/door</RigidCharacter><Animation>door</Animation></Visuals>
</GameObject>
<GameObject Override="true">
  <Name>thing</Name>
  <HitPoints>12</HitPoints>
  <Visuals><RenderPriority>3</RenderPriority></Visuals>
  <Attachment Name="sign"/>
</GameObject>)")
                   .c_str());
    EXPECT_EQ(table.Table().Find("base"), nullptr);
    // The count of 1 shows both that the template is hidden and that the override changed the
    // existing entry instead of adding a second one.
    EXPECT_EQ(table.Table().GetCount(), 1u);

    const GameObjectDefinition& thing = table.Table().Get("thing");
    EXPECT_EQ(thing.m_hitPoints, 12);
    EXPECT_EQ(thing.m_specialType, GameObjectType::Door);
    EXPECT_STREQ(thing.m_faction.c_str(), "crew");
    EXPECT_STREQ(thing.m_visuals.m_rigidCharacter.c_str(), "Objects/door");
    EXPECT_STREQ(thing.m_visuals.m_animation.c_str(), "door");
    // A single number in the Scale attribute applies to both axes.
    EXPECT_EQ(thing.m_visuals.m_scale, fpVector2(2.0f, 2.0f));
    EXPECT_EQ(thing.m_visuals.m_renderPriority, 3);
    EXPECT_EQ(thing.m_attachments.size(), 2u);
    EXPECT_EQ(thing.m_onDeathTriggers.size(), 2u);
    EXPECT_EQ(Thresholds(thing), std::vector<float>{60});
}

// The expected values are plain numbers, which also pins the numeric value of each keyword.
// Keywords are case-sensitive, and an unknown one gives 0 instead of an error. Interactable types
// combine as bits: talk is 1 and use is 2, so " talk | use " gives 3 with the blanks ignored, and
// "talk;wave" keeps the 1 and drops the unknown word. An absent CollisionType keeps the default
// 32, but an empty one gives 0.
TEST(GameObjectDefinition, KeywordFieldsMatchExactly)
{
    const struct
    {
        const char* element;
        int32_t specialType;
        int32_t interactionType;
        int32_t function;
        int32_t directionMode;
        int32_t deathBulletTime;
        uint32_t collisionType;
    } cases[] = {
        {"<SpecialType>Turret</SpecialType>", 10, 0, 0, 0, 0, 32},
        {"<SpecialType>turret</SpecialType>", 0, 0, 0, 0, 0, 32},
        {"<SpecialType>SpawnPoint</SpecialType><CollisionType>cover</CollisionType>", 7, 0, 0, 0, 0, 0xC0},
        {R"(<Interactable Type=" talk | use " Function="door"/>)", 0, 3, 4, 0, 0, 32},
        {R"(<Interactable Type="talk;wave" Function="Door"/>)", 0, 1, 0, 0, 0, 32},
        {R"(<Interactable Function="loot_hat"/><CollisionType></CollisionType>)", 0, 0, 8, 0, 0, 0},
        {"<DirectionMode>flip_x</DirectionMode><DeathBulletTime>force</DeathBulletTime>", 0, 0, 0, 1, 3, 32},
        {"<DirectionMode>flip_y</DirectionMode><DeathBulletTime>Force</DeathBulletTime>", 0, 0, 0, 0, 0, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        LooseTable<GameObjectDefinition> table("GameObject", "Name");
        const GameObjectDefinition& thing =
            LoadOne(table, std::string("<GameObject><Name>thing</Name>") + c.element + "</GameObject>");
        // The enums are cast so that they can be compared with the integers of the table.
        EXPECT_EQ(static_cast<int32_t>(thing.m_specialType), c.specialType);
        EXPECT_EQ(thing.m_interactable.m_type, c.interactionType);
        EXPECT_EQ(static_cast<int32_t>(thing.m_interactable.m_function), c.function);
        EXPECT_EQ(static_cast<int32_t>(thing.m_directionMode), c.directionMode);
        EXPECT_EQ(static_cast<int32_t>(thing.m_deathBulletTime), c.deathBulletTime);
        EXPECT_EQ(thing.m_collisionType, c.collisionType);
    }
}

// Replacements are keyed by body part, so those with a missing or empty BodyPart are dropped and
// the new lid entry overwrites the inherited lid_broken. Immunities form a set: Inherit="false"
// removes burning, and naming shielded twice still leaves one element.
TEST(GameObjectDefinition, DebrisReplacementsNeedABodyPartAndImmunitiesMayDropInherited)
{
    LooseTable<GameObjectDefinition> table("GameObject", "Name");
    table.Load(Entries(R"(
<GameObject Abstract="true">
  <Name>base</Name>
  <DebrisReplacements><DebrisReplacement BodyPart="lid">lid_broken</DebrisReplacement></DebrisReplacements>
  <ImmuneTo><Modifier>burning</Modifier></ImmuneTo>
</GameObject>
<GameObject>
  <Name>thing</Name><Template>base</Template>
  <DebrisReplacements>
    <DebrisReplacement>orphan</DebrisReplacement>
    <DebrisReplacement BodyPart="">nobody</DebrisReplacement>
    <DebrisReplacement BodyPart="lid">lid_bent</DebrisReplacement>
  </DebrisReplacements>
  <ImmuneTo Inherit="false"><Modifier>shielded</Modifier><Modifier>shielded</Modifier></ImmuneTo>
</GameObject>)")
                   .c_str());
    const GameObjectDefinition& thing = table.Table().Get("thing");
    // The size is asserted first, so a wrong count ends the test before the lookup by key, which
    // throws if lid is absent.
    ASSERT_EQ(thing.m_debrisReplacements.size(), 1u);
    EXPECT_STREQ(thing.m_debrisReplacements.at(InternString("lid")).c_str(), "lid_bent");
    EXPECT_EQ(thing.m_immuneTo.size(), 1u);
    EXPECT_EQ(thing.m_immuneTo.count(InternString("shielded")), 1u);
}

// Decks are handled in document order. Two decks are present beforehand and the first element
// makes three; the second drops all three and adds itself, and the third adds an empty one, which
// leaves two. Empty sets and empty decks are kept, so the positions of the others don't shift.
TEST(RigidCharacterAppearance, DecksAppendUntilOneDropsThoseBeforeIt)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<Visuals>
        <TextureDeck><Set><Replace Part="a" Texture="1"/></Set></TextureDeck>
        <TextureDeck Inherit="false">
          <Set><Replace Part="b" Texture="2"/><Replace Part="c" Texture="3"/></Set>
          <Set/>
        </TextureDeck>
        <TextureDeck/>
      </Visuals>)"));
    RigidCharacterAppearance appearance;
    appearance.m_textureDecks.resize(2); // inherited ones go too
    appearance.Read(document.document_element());
    ASSERT_EQ(appearance.m_textureDecks.size(), 2u);
    ASSERT_EQ(appearance.m_textureDecks[0].size(), 2u);
    const RigidCharacterAppearance::TextureSet& set = appearance.m_textureDecks[0][0];
    ASSERT_EQ(set.size(), 2u);
    EXPECT_STREQ(set[1].m_part.c_str(), "c");
    EXPECT_STREQ(set[1].m_texture.c_str(), "3");
    EXPECT_TRUE(appearance.m_textureDecks[1].empty());
}

// Fills the fields with distinct values, so that two fields swapped in the record don't go
// unnoticed. The decks cover the nested shapes: a deck with a filled and an empty set, a deck
// without sets, and a replacement whose texture name is empty. The damage test also compares
// against a second call, so the result has to be the same each time.
RigidCharacterAppearance SampleAppearance()
{
    RigidCharacterAppearance appearance;
    appearance.m_rigidCharacter = InternString("Objects/crate");
    appearance.m_offset = {3.5f, -2.0f};
    appearance.m_scale = {2.0f, 0.5f};
    appearance.m_depth = 0.25f;
    appearance.m_rotation = -1.5f;
    appearance.m_renderPriority = -7;
    appearance.m_animation = InternString("door");
    appearance.m_simpleAnimation = InternString("spin");
    appearance.m_playOnce = true;
    appearance.m_hoverEffect = false;
    appearance.m_textureDecks = {
        {{{InternString("lid"), InternString("lid_red")}, {InternString("body"), InternString("body_red")}}, {}},
        {},
        {{{InternString("lid"), InternString("")}}},
    };
    return appearance;
}

Bytes Saved(const RigidCharacterAppearance& appearance)
{
    OutputArchive archive(128);
    appearance.Save(archive);
    return test::WrittenBytes(archive);
}

// Comparing whole objects covers each field that the equality operator looks at. The check for
// zero remaining bytes catches a load that stops short of what was saved, which equality alone
// could miss.
TEST(RigidCharacterAppearance, RecordRoundTrips)
{
    const RigidCharacterAppearance appearance = SampleAppearance();
    const Bytes bytes = Saved(appearance);
    InputArchive archive = test::ArchiveOver(bytes);
    RigidCharacterAppearance loaded;
    loaded.Load(archive);
    EXPECT_EQ(loaded, appearance);
    EXPECT_EQ(archive.Remaining(), 0u);
}

TEST(RigidCharacterAppearance, DamagedRecordsFailWithoutTouchingTheAppearance)
{
    const Bytes good = Saved(SampleAppearance());
    // Offsets into a record of the default appearance with its texts empty.
    const Bytes plain = Saved(RigidCharacterAppearance());
    // Adds up to 32: the version byte, the length byte of an empty text, two vectors of 8 bytes,
    // three fields of 4 bytes and two more empty texts. The hover byte follows at 33. A field
    // added or resized before the flag moves both offsets, and this sum must follow.
    constexpr size_t kPlayOnce = 1 + 1 + 8 + 8 + 4 + 4 + 4 + 1 + 1;

    Bytes newerVersion = plain;
    newerVersion[0] = 1;
    Bytes playOnceTwo = plain;
    playOnceTwo[kPlayOnce] = 2;
    Bytes hoverNine = plain;
    hoverNine[kPlayOnce + 1] = 9;
    // A deck count far beyond the bytes left, then a set count likewise.
    Bytes hugeDecks = plain;
    // The last byte of the plain record is its deck count, 0, so overwriting it and appending more
    // bytes forges a new count. Counts are stored seven bits to a byte, low bits first, which
    // makes FF FF FF FF 0F equal 4294967295. The expected error is the end of the stream, so a
    // reader that sized a container from this count first could run out of memory instead.
    hugeDecks.back() = 0xFF;
    for (uint8_t byte : {0xFF, 0xFF, 0xFF, 0x0F}) {
        hugeDecks.push_back(byte);
    }
    Bytes hugeSets = plain;
    // One deck is announced here, so the bytes that follow are read as its set count.
    hugeSets.back() = 1;
    for (uint8_t byte : {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}) {
        hugeSets.push_back(byte);
    }
    Bytes hugeReplacements = plain;
    // One deck, then one set, then a count of 3 replacements. Three zero bytes are left, and since
    // a replacement takes at least two length bytes, they cover one and a half.
    hugeReplacements.back() = 1;
    for (uint8_t byte : {0x01, 0x03, 0x00, 0x00, 0x00}) { // 3 replacements need at least 6 bytes
        hugeReplacements.push_back(byte);
    }
    // The record ends with the texts of the last replacement, so removing three bytes leaves a
    // length that promises more characters than remain.
    Bytes cut(good.begin(), good.end() - 3);

    const struct
    {
        const char* what;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"version 1", newerVersion, "Invalid version"},
        {"play-once byte 2", playOnceTwo, "Invalid bool value"},
        {"hover byte 9", hoverNine, "Invalid bool value"},
        {"deck count beyond the end", hugeDecks, "Unexpected end of stream"},
        {"set count beyond the end", hugeSets, "Unexpected end of stream"},
        {"replacement count beyond the end", hugeReplacements, "Unexpected end of stream"},
        {"cut inside a texture name", cut, "Invalid string value"},
        {"empty", Bytes{}, "Unexpected end of stream"},
    };
    for (const auto& c : cases) {
        // Every row must fail, and each load starts from a newly built sample. The sample differs
        // from the default values that the damaged records mostly hold, so fields written before
        // the failure would show in the comparison. The error is rethrown for CorruptDataText to
        // report.
        const auto load = [](InputArchive& archive) {
            RigidCharacterAppearance appearance = SampleAppearance();
            try {
                appearance.Load(archive);
            } catch (...) {
                EXPECT_EQ(appearance, SampleAppearance());
                throw;
            }
        };
        EXPECT_EQ(test::CorruptDataText(c.bytes, load), c.error) << c.what;
    }
}

} // namespace
} // namespace zov
