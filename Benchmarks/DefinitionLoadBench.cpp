// Loading a 5 MB definition file through the definition tables (read, parse, build and
// read every definition) against a bare pugixml parse of the same bytes, as plain
// ".xml" and as a scrambled ".dat" of the same text.
//
// Then a 5 MB set of the game's own files (game objects, items, weapons, projectiles)
// loaded as their group loads them, against a bare parse and element walk of the same
// files: the overhead of the definition layer on real readers. The ratios to the
// bare parses are printed after the table.

#include "AIDefinition.h"
#include "ActorDefinition.h"
#include "BodyPartDefinition.h"
#include "DefinitionBase.h"
#include "DefinitionLoader.h"
#include "DefinitionReaders.h"
#include "DefinitionTable.h"
#include "FileHandler.h"
#include "GameObjectDefinition.h"
#include "HatDefinition.h"
#include "LootDefinition.h"
#include "ProjectileDefinition.h"
#include "RatioReporter.h"
#include "TempBundle.h"
#include "TextParse.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"
#include "Xml.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace zov {
namespace {

// Generates definition files of a little over 5 MB each set, writes them into a folder of the
// process's own and times how fast they load. The first benchmark to call Bundle() builds the
// files and mounts the folder, and later ones reuse them, so generation stays outside the timed
// loops. The loops then read the files back by bundle-relative path, either into definition tables
// that live for one iteration or into bare pugixml documents. File reading is inside the timing on
// both sides, so the ratios printed by main compare like with like. The byte totals counted while
// writing become the throughput figures.
constexpr const char* kPath = "Definitions/bench.xml";
constexpr const char* kScrambledPath = "Definitions/bench.dat";

// A typical mid-sized game record: numbers, flags, names, a vector and a name list.
class BenchDefinition : public DefinitionBase_AutoDecl<BenchDefinition>
{
public:
    // Each single value is read with the field's present value passed in and the result stored
    // back, while the action list is handed over itself and filled in place. The child names must
    // match the tags that the BenchBundle constructor writes.
    void Read(const pugi::xml_node& node) override
    {
        m_health = Xml::ReadChildInt(node, "Health", m_health);
        m_speed = Xml::ReadChildFloat(node, "Speed", m_speed);
        m_flying = Xml::ReadChildBool(node, "Flying", m_flying);
        m_sprite = Xml::ReadChildName(node, "Sprite", m_sprite);
        m_offset = ReadXmlVector2(node, "Offset", m_offset);
        Xml::ReadNameList(node, m_actions, "Actions", "Action");
    }

private:
    // The generated entries write a child for all six fields. The abstract "base" entry gives just
    // Health and Actions, so these initial values stand behind its Speed, Flying, Sprite and
    // Offset.
    int m_health = 10;
    float m_speed = 1.0f;
    bool m_flying = false;
    mapped_const_string_ref m_sprite;
    fpVector2 m_offset{0.0f, 0.0f};
    std::vector<mapped_const_string_ref> m_actions;
};

// The game's files of the set, in the order their entries are generated.
struct GameSetFile
{
    // Relative to the bundle folder: WriteGameSet appends it to the folder on disk, while the
    // tables and FileHandler::ReadFile take it as it stands.
    const char* path;
    // Root element of the file, also passed as the first argument of the matching DefinitionTable,
    // so the two cannot drift apart.
    const char* root;
};
// The position in this array ties four places together: the templates in kGameSetTemplates, the
// strings returned by GameSetEntries, and the indices written out in BM_GameSetGroupLoad. Moving
// or adding a file means changing all of them in the same order. A template left out at the end of
// that array would be a null pointer, which must not be appended to a std::string; a file without
// a template needs "".
constexpr std::array<GameSetFile, 10> kGameSet = {{
    {"Definitions/bench_gameobjects.xml", "GameObjectDefinitions"},
    {"Definitions/bench_hats.xml", "HatDefinitions"},
    {"Definitions/bench_utilities.xml", "UtilityDefinitions"},
    {"Definitions/bench_treasure.xml", "TreasureDefinitions"},
    {"Definitions/bench_loot.xml", "LootDefinitions"},
    {"Definitions/bench_weapons.xml", "WeaponDefinitions"},
    {"Definitions/bench_projectiles.xml", "ProjectileDefinitions"},
    {"Definitions/bench_actors.xml", "ActorDefinitions"},
    {"Definitions/bench_ai.xml", "AIDefinitions"},
    {"Definitions/bench_bodyparts.xml", "BodyPartDefinitions"},
}};

// One entry of each file of the set, the i-th; every fourth one takes its file's template.
std::array<std::string, kGameSet.size()> GameSetEntries(int i)
{
    // The number links entries across files: gun_7 fires bullet_7, and actor_7 carries gun_7 and
    // uses ai_7. Since each round adds one entry to every file, these references find their target
    // within the set.
    const std::string n = std::to_string(i);
    const std::string tier = std::to_string(i % 5);
    // Used by the game object, weapon, projectile and actor entries, the four whose files have a
    // template; the other six ignore it.
    const bool templated = i % 4 == 0;
    // Block shared by the hat, utility, treasure, loot and weapon entries. The remainders keep the
    // values varied but repeating: for i = 95 the portrait is item_15, the tier 0 and the cost 10
    // + 5 = 15.
    const std::string item =
        "    <LocalizedNameId>item_" + n + "</LocalizedNameId>\n    <LocalizedDescriptionId>item_" + n +
        "_desc</LocalizedDescriptionId>\n    <Portrait>Portraits/item_" + std::to_string(i % 40) +
        "</Portrait>\n    <Rarity Tier=\"" + tier + "\" Type=\"default\"/>\n    <Loot Cost=\"" +
        std::to_string(10 + i % 90) + "\">\n      <Table Name=\"gear\" Tier=\"" + tier + "\"/>\n    </Loot>\n";
    // Shared by the weapon and projectile entries. The amount runs from 1 to 6; i = 95 leaves 5
    // and so gives 6.
    const std::string damage =
        "    <Damage>\n      <Amount>" + std::to_string(1 + i % 6) +
        "</Amount>\n      <AmountExtra>1</AmountExtra>\n      <DamageType>piercing</DamageType>\n"
        "      <CritFactor>0.25</CritFactor>\n      <OnHit ApplyModifier=\"dazed\" "
        "ApplyModifierChance=\"0.2\"/>\n    </Damage>\n";
    // The strings stand in the order of kGameSet, as WriteGameSet appends entry f to file f. The
    // parentheses around each "templated" choice are needed because + binds tighter than ?:, and
    // without them the text before it would become part of the condition.
    return {
        "  <GameObject>\n    <Name>object_" + n + "</Name>\n" +
            (templated ? "    <Template>object_base</Template>\n" : "") +
            "    <SpecialType>Cover</SpecialType>\n"
            "    <Interactable Area=\"-30;-40;60;40\" Type=\"use\" Function=\"loot\" GlowWhenNear=\"true\"/>\n"
            "    <CollisionType>cover_soft;interactable</CollisionType>\n    "
            "<CollisionBox>-30;-20;60;20</CollisionBox>\n"
            "    <HitPoints>" +
            std::to_string(2 + i % 3) +
            ";5;8</HitPoints>\n    <ArmorType>plated</ArmorType>\n"
            "    <HitpointTriggers>\n      <Trigger Health=\"50\">\n        <PlaySound Name=\"object_creak\"/>\n"
            "      </Trigger>\n    </HitpointTriggers>\n"
            "    <Visuals>\n      <RigidCharacter Scale=\"1\">Objects/object_" +
            std::to_string(i % 30) +
            "</RigidCharacter>\n      <Animation>idle</Animation>\n    </Visuals>\n"
            "    <OnDeathTriggers>\n      <PlaySound Name=\"object_break\"/>\n    </OnDeathTriggers>\n  "
            "</GameObject>\n",
        "  <Hat>\n    <Name>Hat_" + n + "</Name>\n" + item +
            "    <AchievementWearCounters><Counter>cntr_hats</Counter></AchievementWearCounters>\n  </Hat>\n",
        "  <Utility>\n    <Name>utility_" + n + "</Name>\n" + item +
            "    <Property Armor=\"1\" Dodge=\"2\"/>\n    <MeleeDamage><Amount>2</Amount></MeleeDamage>\n  "
            "</Utility>\n",
        "  <Treasure>\n    <Name>treasure_" + n + "</Name>\n" + item + "  </Treasure>\n",
        "  <Loot>\n    <Name>loot_" + n + "</Name>\n" + item +
            "    <Money>5</Money>\n    <Container>true</Container>\n    <LootContent>\n      <Tables>\n"
            "        <Table Name=\"gear\" Weight=\"2\" TierBias=\"1\"/>\n        <Table Name=\"\" Weight=\"1\"/>\n"
            "      </Tables>\n    </LootContent>\n  </Loot>\n",
        "  <Weapon>\n    <Name>gun_" + n + "</Name>\n" + (templated ? "    <Template>gun_base</Template>\n" : "") +
            item + "    <WeaponClass>pistol</WeaponClass>\n    <Projectile>bullet_" + n +
            "</Projectile>\n    <Ammo>6</Ammo>\n    <RapidFire Shots=\"2\" Time=\"0.15\"/>\n    "
            "<Spread>0.05</Spread>\n" +
            damage +
            "    <ShootSound>gun_shot</ShootSound>\n    <CameraRecoil Distance=\"4\" Time=\"0.1\"/>\n  </Weapon>\n",
        "  <Projectile>\n    <Name>bullet_" + n + "</Name>\n" +
            (templated ? "    <Template>bullet_base</Template>\n" : "") +
            "    <FaceDirection>true</FaceDirection>\n    <MuzzleSpeed>" + std::to_string(800 + i % 400) +
            "</MuzzleSpeed>\n    <GravityFactor>0</GravityFactor>\n" + damage +
            "    <PlayerDamageOverride>2;3;3;4</PlayerDamageOverride>\n    <SightLine Length=\"120\" "
            "Color=\"1;0.5;0;1\"/>\n"
            "    <ObjectStopMask>actor;door</ObjectStopMask>\n"
            "    <Visuals>\n      <RigidCharacter>Projectiles/bullet</RigidCharacter>\n    </Visuals>\n"
            "    <Trails><Trail>trail_smoke</Trail></Trails>\n  </Projectile>\n",
        "  <Actor>\n    <Name>actor_" + n + "</Name>\n" + (templated ? "    <Template>actor_base</Template>\n" : "") +
            "    <Faction>enemy</Faction>\n    <HitPoints>4;6;8</HitPoints>\n"
            "    <CollisionBox>-20;-90;40;90</CollisionBox>\n"
            "    <Visuals>\n      <RigidCharacter>Characters/Folder" +
            std::to_string(i % 20) +
            "/actor</RigidCharacter>\n    </Visuals>\n"
            "    <Weapon DrawBehindPart=\"Body\">gun_" +
            n + "</Weapon>\n    <Hat>Cap</Hat>\n" +
            "    <ShootDamage><Amount>3</Amount></ShootDamage>\n    <WeaponDamageOverride>2;3;" + tier +
            "</WeaponDamageOverride>\n    <MeleeAttack Bone=\"Hand.L\" Force=\"800;-100\"/>\n"
            "    <WalkDistance>4</WalkDistance>\n    <RunDistance>8</RunDistance>\n"
            "    <Barks><Bark Type=\"hurt\">bark_hurt</Bark><Bark Type=\"alert\">bark_alert</Bark></Barks>\n"
            "    <PathBlock>door_closed;door_locked</PathBlock>\n    <AI>ai_" +
            n + "</AI>\n    <Actions><Action>walk</Action><Action>attack</Action></Actions>\n  </Actor>\n",
        "  <AI>\n    <Name>ai_" + n + "</Name>\n    <MaxTargetRange>1200</MaxTargetRange>\n" +
            "    <AttackOrderBaseWeight Name=\"attack\" Constant=\"2\"/>\n"
            "    <ApproachOrderBaseWeight Name=\"approach\" Constant=\"1\" Linear=\"-0.05\"/>\n"
            "    <GoodCoverWeight Name=\"cover\" Constant=\"1.5\"/>\n"
            "    <Abilities><Ability Action=\"guard\"><BaseWeight Constant=\"0.5\"/><RangeWeight "
            "Linear=\"0.1\"/></Ability></Abilities>\n  </AI>\n",
        "  <BodyPart>\n    <Name>part_" + n + "</Name>\n" +
            "    <OnHit DamageModifier=\"1.5\" ApplyModifier=\"dazed\" ApplyModifierChance=\"0.2\"/>\n"
            "    <CritFactor>1.5</CritFactor>\n  </BodyPart>\n",
    };
}

// The abstract templates that the generated entries name.
constexpr std::array<const char*, kGameSet.size()> kGameSetTemplates = {
    "  <GameObject Abstract=\"true\"><Name>object_base</Name><HitPoints>3;5;8</HitPoints></GameObject>\n",
    "",
    "",
    "",
    "",
    "  <Weapon Abstract=\"true\"><Name>gun_base</Name><ProjectileCount>2</ProjectileCount></Weapon>\n",
    "  <Projectile Abstract=\"true\"><Name>bullet_base</Name><MaxSpeed>1200</MaxSpeed></Projectile>\n",
    "  <Actor Abstract=\"true\"><Name>actor_base</Name><JumpHeight>3</JumpHeight></Actor>\n",
    "",
    "",
};

// Writes the set into the bundle folder; returns its total size.
size_t WriteGameSet(const std::filesystem::path& bundle)
{
    // All files grow side by side in memory and are written once complete, since their sizes are
    // balanced against one common total.
    std::array<std::string, kGameSet.size()> texts;
    size_t total = 0;
    for (size_t f = 0; f < kGameSet.size(); ++f) {
        // The XML declaration has to be the very first text of the file. The template follows the
        // opening root tag, ahead of the entries that name it.
        texts[f] = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<") + kGameSet[f].root + ">\n" +
                   kGameSetTemplates[f];
        total += texts[f].size();
    }
    // The limit of 5,242,880 bytes covers all ten files together and is tested between rounds
    // only. A round is therefore never cut short, every file ends up with the same number of
    // entries, and the total passes the limit by less than one round.
    for (int i = 0; total < 5u * 1024u * 1024u; ++i) {
        std::array<std::string, kGameSet.size()> entries = GameSetEntries(i);
        for (size_t f = 0; f < kGameSet.size(); ++f) {
            total += entries[f].size();
            texts[f] += entries[f];
        }
    }
    // Counted afresh because the closing root tags were not in the running total; the result is
    // the exact number of bytes written.
    total = 0;
    for (size_t f = 0; f < kGameSet.size(); ++f) {
        texts[f] += std::string("</") + kGameSet[f].root + ">\n";
        total += texts[f].size();
        // Binary mode keeps line ends untranslated, so the size on disk equals the size counted.
        // The temporary stream closes at the end of the statement, which flushes the file before
        // the bundle is mounted.
        std::ofstream(bundle / kGameSet[f].path, std::ios::binary) << texts[f];
    }
    return total;
}

// Writes the files once per run into a temporary bundle and mounts it.
struct BenchBundle
{
    BenchBundle()
    {
        // The process id keeps runs that overlap in time out of each other's folder, which matters
        // as the destructor deletes the whole tree.
        root = std::filesystem::temp_directory_path() / ("zov_definition_bench_" + std::to_string(getpid()));
        // Must come before any file is written, as std::ofstream does not create missing folders.
        std::filesystem::create_directories(root / "Bundle" / "Definitions");
        std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<BenchDefinitions>\n";
        text += "  <Bench Abstract=\"true\"><Name>base</Name><Health>30</Health>"
                "<Actions><Action>move</Action></Actions></Bench>\n";
        // The size is tested before each entry, so the last one is whole and may carry the text
        // slightly past 5 MB.
        for (int i = 0; text.size() < 5u * 1024u * 1024u; ++i) {
            const std::string n = std::to_string(i);
            text += "  <Bench>\n    <Name>bench_" + n + "</Name>\n";
            if (i % 4 == 0) {
                text += "    <Template>base</Template>\n";
            }
            // Values cycle at different lengths, so neighbouring entries differ. For i = 207 the
            // entry has Health 7, Speed 4.25, Flying true, Sprites/bench/7 and reload_2, and names
            // no template as 207 % 4 is 3.
            text += "    <Health>" + std::to_string(i % 200) + "</Health>\n    <Speed>" + std::to_string(i % 7) +
                    ".25</Speed>\n    <Flying>" + (i % 3 == 0 ? "true" : "false") +
                    "</Flying>\n    <Sprite>Sprites/bench/" + std::to_string(i % 50) +
                    "</Sprite>\n    <Offset>1.5;-2</Offset>\n"
                    "    <Actions><Action>shoot</Action><Action>reload_" +
                    std::to_string(i % 5) + "</Action></Actions>\n  </Bench>\n";
        }
        text += "</BenchDefinitions>\n";
        // Taken from the plain text, yet valid for both files: scrambling changes the bytes in
        // place and leaves their number alone.
        bytes = text.size();
        std::ofstream(root / "Bundle" / kPath, std::ios::binary) << text;
        // Overwrites the text, so the plain file has to be written first. The name passed is the
        // file name in kScrambledPath; keep the two in step.
        ScrambleDefinitionBytes(reinterpret_cast<uint8_t*>(text.data()), text.size(), "bench.dat");
        std::ofstream(root / "Bundle" / kScrambledPath, std::ios::binary) << text;
        gameSetBytes = WriteGameSet(root / "Bundle");
        // Mounted last, when every file is in place.
        test::TempBundle::MountFolder(root, root / "User");
    }

    // Runs at normal program exit, because the one instance is a static local of Bundle().
    ~BenchBundle() { std::filesystem::remove_all(root); }

    // Holds the Bundle folder with the generated files and is the User folder's parent; removed as
    // a whole at the end.
    std::filesystem::path root;
    // Size of the single benchmark file, the same for its plain and scrambled form.
    size_t bytes = 0;
    // Size of the ten game files together.
    size_t gameSetBytes = 0;
};

const BenchBundle& Bundle()
{
    // Built on the first call and shared from then on. Callers fetch it ahead of their timing
    // loop, or the first iteration would include generating and writing the files.
    static BenchBundle bundle;
    return bundle;
}

// Argument 0: the ".xml" file; 1: the scrambled ".dat" file.
void BM_DefinitionTableLoad(benchmark::State& state)
{
    const BenchBundle& bundle = Bundle();
    const char* path = state.range(0) != 0 ? kScrambledPath : kPath;
    size_t count = 0;
    for (auto _ : state) {
        // A new table for each iteration, so every load starts empty; building and destroying it
        // counts towards the measured time. The file name is left empty because the path is given
        // to LoadDefinitionFile directly.
        DefinitionTable<BenchDefinition> table("BenchDefinitions", "Bench", "Name", "", 0);
        LoadDefinitionFile(table, path);
        count = table.GetCount();
        // Makes the count an observed result, so the compiler cannot drop it as unused.
        benchmark::DoNotOptimize(count);
    }
    // Set after the loop, when the iteration count is final; the library divides the product by
    // the elapsed time to get bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bundle.bytes));
    state.counters["definitions"] = static_cast<double>(count);
}
// The argument name becomes part of the benchmark's name, as "/dat:0" and "/dat:1", which main
// relies on to pick its pairs.
BENCHMARK(BM_DefinitionTableLoad)->ArgName("dat")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Reads the plain file only, and serves as the baseline for both forms of the table load.
void BM_BarePugixmlParse(benchmark::State& state)
{
    const BenchBundle& bundle = Bundle();
    for (auto _ : state) {
        // Declared before the document so that it is destroyed after it: a document parsed in
        // place keeps pointing into this buffer.
        SharedByteArray bytes;
        const uint32_t size = FileHandler::ReadFile(kPath, bytes);
        pugi::xml_document document;
        // Parsing in place writes into the buffer, which is why each iteration reads the file
        // again instead of reusing the bytes.
        const pugi::xml_parse_result result = document.load_buffer_inplace(bytes.get(), size);
        benchmark::DoNotOptimize(result.status);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bundle.bytes));
}
BENCHMARK(BM_BarePugixmlParse)->Unit(benchmark::kMillisecond);

// Group 3 of the game set: the tables live for one iteration, registered with their
// files, so each load starts empty; LoadDefinitionGroup reads them all and runs PostLoad.
void BM_GameSetGroupLoad(benchmark::State& state)
{
    const BenchBundle& bundle = Bundle();
    size_t count = 0;
    for (auto _ : state) {
        // The element name in the second argument must equal the tag GameSetEntries writes for
        // that file, and the last argument must be the group number given to LoadDefinitionGroup
        // below. All ten tables have to exist before that call and go out of scope with the
        // iteration, inside the timing.
        DefinitionTable<GameObjectDefinition> objects(kGameSet[0].root, "GameObject", "Name", kGameSet[0].path, 3);
        DefinitionTable<HatDefinition> hats(kGameSet[1].root, "Hat", "Name", kGameSet[1].path, 3);
        DefinitionTable<UtilityDefinition> utilities(kGameSet[2].root, "Utility", "Name", kGameSet[2].path, 3);
        DefinitionTable<TreasureDefinition> treasure(kGameSet[3].root, "Treasure", "Name", kGameSet[3].path, 3);
        DefinitionTable<LootDefinition> loot(kGameSet[4].root, "Loot", "Name", kGameSet[4].path, 3);
        DefinitionTable<WeaponDefinition> weapons(kGameSet[5].root, "Weapon", "Name", kGameSet[5].path, 3);
        DefinitionTable<ProjectileDefinition> projectiles(kGameSet[6].root, "Projectile", "Name", kGameSet[6].path, 3);
        DefinitionTable<ActorDefinition> actors(kGameSet[7].root, "Actor", "Name", kGameSet[7].path, 3);
        DefinitionTable<AIDefinition> ais(kGameSet[8].root, "AI", "Name", kGameSet[8].path, 3);
        DefinitionTable<BodyPartDefinition> bodyParts(kGameSet[9].root, "BodyPart", "Name", kGameSet[9].path, 3);
        LoadDefinitionGroup(3);
        // Summed over the ten tables; the value of the last iteration is reported as the
        // "definitions" counter.
        count = objects.GetCount() + hats.GetCount() + utilities.GetCount() + treasure.GetCount() + loot.GetCount() +
                weapons.GetCount() + projectiles.GetCount() + actors.GetCount() + ais.GetCount() + bodyParts.GetCount();
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bundle.gameSetBytes));
    state.counters["definitions"] = static_cast<double>(count);
}
BENCHMARK(BM_GameSetGroupLoad)->Unit(benchmark::kMillisecond);

// Touches every element, attribute and text the way a reader would look at them.
size_t WalkElements(const pugi::xml_node& node)
{
    // Counts the characters of names and values below the node, not those of the node itself. Text
    // nodes have an empty name and elements an empty value, never null, so strlen can take both.
    // For a parent holding <Hat Tier="3">ab</Hat> the sum is 3 for the name, 4 + 1 for the
    // attribute and 2 for the text, 10 in all.
    size_t touched = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        touched += std::strlen(child.name()) + std::strlen(child.value());
        for (pugi::xml_attribute attribute = child.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            touched += std::strlen(attribute.name()) + std::strlen(attribute.value());
        }
        // Recurses once per nesting level, so the stack depth follows the depth of the document,
        // which is small in the generated files.
        touched += WalkElements(child);
    }
    return touched;
}

// The same files read, parsed and walked with pugixml alone.
void BM_GameSetBareParseAndWalk(benchmark::State& state)
{
    const BenchBundle& bundle = Bundle();
    for (auto _ : state) {
        // Gathers the result of all ten walks and is handed to DoNotOptimize, so the walking
        // cannot be optimised away.
        size_t touched = 0;
        for (const GameSetFile& file : kGameSet) {
            // Buffer and document live for one file, with the buffer declared first so that it
            // outlasts the document parsed in place.
            SharedByteArray bytes;
            const uint32_t size = FileHandler::ReadFile(file.path, bytes);
            pugi::xml_document document;
            document.load_buffer_inplace(bytes.get(), size);
            // A document is itself a node, so the walk starts with the root element as its child.
            touched += WalkElements(document);
        }
        benchmark::DoNotOptimize(touched);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bundle.gameSetBytes));
}
BENCHMARK(BM_GameSetBareParseAndWalk)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zov

int main(int argc, char** argv)
{
    // Each pair names the measured benchmark first and its baseline second, spelled without the
    // "BM_" prefix but with the argument suffix. Renaming a benchmark or its argument means
    // changing the pair here too. The scrambled load is set against the parse of the plain file,
    // so its ratio also includes the cost of unscrambling.
    return zov::bench::RunWithRatios(argc, argv,
                                     {{"DefinitionTableLoad/dat:0", "BarePugixmlParse"},
                                      {"DefinitionTableLoad/dat:1", "BarePugixmlParse"},
                                      {"GameSetGroupLoad", "GameSetBareParseAndWalk"}});
}
