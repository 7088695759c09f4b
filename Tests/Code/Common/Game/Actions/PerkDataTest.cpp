/*
 * Checks the per-perk state objects: creation from a definition's class key, the rules each class
 * applies, what a turn's end clears, and what a saved record keeps. The suite fills the shared
 * perk table and class registry once; tests then create perks by name, set their fields directly
 * and call the method under test. Saving is tested by writing a perk to bytes and reading them
 * into a newly created one, and damaged input by altering those bytes first.
 */
#include "Actor.h"
#include "ActorDefinition.h"
#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "Assert.h"
#include "DefinitionText.h"
#include "PerkData.h"
#include "PerkDataBerserker.h"
#include "PerkDataCamper.h"
#include "PerkDataChargebeam.h"
#include "PerkDataChargeheal.h"
#include "PerkDataFlanker.h"
#include "PerkDataGuts.h"
#include "PerkDataKiller.h"
#include "PerkDataLeader.h"
#include "PerkDataQuicklooter.h"
#include "PerkDataSoaker.h"
#include "PerkDefinition.h"
#include "ScopedDefinitionTables.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Apart from a plain perk for the base class and one perk per class key, some entries probe edges:
// pd_chargebeam_empty has no step list, the pd_chargeheal list holds a plus sign, a negative step
// and an empty entry, and pd_unknown_class loads without complaint but cannot be created.
constexpr const char* kPerkTestPerks = R"(<PerkDefinitions>
    <Perk><Name>pd_plain</Name></Perk>
    <Perk><Name>pd_berserker</Name><Class>berserker</Class></Perk>
    <Perk><Name>pd_camper</Name><Class>camper</Class></Perk>
    <Perk><Name>pd_chargebeam</Name><Class>chargebeam</Class><Property ChargeStepDamage="10;20;40"/></Perk>
    <Perk><Name>pd_chargebeam_empty</Name><Class>chargebeam</Class></Perk>
    <Perk><Name>pd_chargeheal</Name><Class>chargeheal</Class><Property ChargeStepHeal="+5;-3;;8"/></Perk>
    <Perk><Name>pd_flanker</Name><Class>flanker</Class></Perk>
    <Perk><Name>pd_guts</Name><Class>guts</Class></Perk>
    <Perk><Name>pd_killer</Name><Class>killer</Class></Perk>
    <Perk><Name>pd_leader</Name><Class>leader</Class></Perk>
    <Perk><Name>pd_quicklooter</Name><Class>quicklooter</Class></Perk>
    <Perk><Name>pd_soaker</Name><Class>soaker</Class></Perk>
    <Perk><Name>pd_unknown_class</Name><Class>no_such_class</Class></Perk>
</PerkDefinitions>)";

class PerkDataTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The perk table and the class registry: fill them unless they still hold this
        // suite's perks.
        static uint64_t loadedIn = test::kNotLoaded;
        // The suite may be set up again in one process, for instance when the tests are repeated;
        // loading the same perks into a table that still has them is avoided here.
        if (test::StillLoaded(loadedIn)) {
            return;
        }
        loadedIn = test::DefinitionTablesGeneration();
        test::LoadDefinitionText(PerkDefinition::GetTable(), "perks_test.xml", kPerkTestPerks);
        // Create needs both halves: the table turns a perk name into a definition, and the
        // registry turns its class key into an object.
        RegisterPerkDataClasses();
    }

    // Creates the perk through the same factory the game uses and hands it back as its concrete
    // class. On a wrong class or an unknown name it records a failure and returns null, so callers
    // check the result before using it. EXPECT is used because ASSERT only compiles in functions
    // returning void.
    template <class T>
    static std::unique_ptr<T> Make(const char* name)
    {
        std::unique_ptr<PerkData> perk = PerkData::Create(name);
        T* typed = dynamic_cast<T*>(perk.get());
        EXPECT_NE(typed, nullptr) << name;
        if (typed == nullptr) {
            return nullptr;
        }
        // Ownership moves only after the cast has succeeded; on the failing path above, perk still
        // owns the object and frees it.
        perk.release();
        return std::unique_ptr<T>(typed);
    }

    // The bytes a save would hold for this perk; the round-trip and damaged-record tests start
    // from them.
    static test::Bytes Record(const PerkData& perk)
    {
        OutputArchive out(32);
        perk.Write(out);
        return test::WrittenBytes(out);
    }
};

TEST_F(PerkDataTest, EveryClassKeyMakesItsOwnClass)
{
    struct Case
    {
        const char* perk;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        bool (*isClass)(const PerkData*);
    };
    // The plain perk is compared by exact type because a cast to the base class would succeed for
    // every derived perk too. The others need only a cast to their own class.
    const Case cases[] = {
        {"pd_plain", [](const PerkData* p) { return typeid(*p) == typeid(PerkData); }},
        {"pd_berserker", [](const PerkData* p) { return dynamic_cast<const PerkDataBerserker*>(p) != nullptr; }},
        {"pd_camper", [](const PerkData* p) { return dynamic_cast<const PerkDataCamper*>(p) != nullptr; }},
        {"pd_chargebeam", [](const PerkData* p) { return dynamic_cast<const PerkDataChargebeam*>(p) != nullptr; }},
        {"pd_chargeheal", [](const PerkData* p) { return dynamic_cast<const PerkDataChargeheal*>(p) != nullptr; }},
        {"pd_flanker", [](const PerkData* p) { return dynamic_cast<const PerkDataFlanker*>(p) != nullptr; }},
        {"pd_guts", [](const PerkData* p) { return dynamic_cast<const PerkDataGuts*>(p) != nullptr; }},
        {"pd_killer", [](const PerkData* p) { return dynamic_cast<const PerkDataKiller*>(p) != nullptr; }},
        {"pd_leader", [](const PerkData* p) { return dynamic_cast<const PerkDataLeader*>(p) != nullptr; }},
        {"pd_quicklooter", [](const PerkData* p) { return dynamic_cast<const PerkDataQuicklooter*>(p) != nullptr; }},
        {"pd_soaker", [](const PerkData* p) { return dynamic_cast<const PerkDataSoaker*>(p) != nullptr; }},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<PerkData> perk = PerkData::Create(c.perk);
        ASSERT_NE(perk, nullptr) << c.perk;
        EXPECT_TRUE(c.isClass(perk.get())) << c.perk;
        EXPECT_EQ(perk->m_name, c.perk);
    }
    // A known perk with an unregistered class and a perk missing from the table both give null
    // instead of an error.
    EXPECT_EQ(PerkData::Create("pd_unknown_class"), nullptr);
    EXPECT_EQ(PerkData::Create("pd_no_such_perk"), nullptr);
    // Registering again keeps the first creators.
    RegisterPerkDataClasses();
    // The temporary that owns the perk lives until the end of this statement, so the raw pointer
    // is still valid when compared.
    EXPECT_NE(dynamic_cast<PerkDataKiller*>(PerkData::Create("pd_killer").get()), nullptr);
}

TEST_F(PerkDataTest, BerserkerReportsCrossingsOfHalfItsMaximum)
{
    EXPECT_EQ(PerkDataBerserker::HalfOf(7), 4); // 3.5 rounds away from zero
    EXPECT_EQ(PerkDataBerserker::HalfOf(8), 4);
    EXPECT_EQ(PerkDataBerserker::HalfOf(1), 1);
    // Negative values round away from zero as well: -1.5 becomes -2, not -1.
    EXPECT_EQ(PerkDataBerserker::HalfOf(-3), -2);

    // Hit points over successive updates, with a maximum of 7 (half 4); 'A' activate,
    // 'D' deactivate, '-' neither.
    struct Case
    {
        const char* name;
        std::vector<int32_t> hitPoints;
        const char* reports;
    };
    // Exactly half counts as low. In the first case 7 reports D, since a new perk starts as if it
    // had been low; 5 changes nothing; 4 reports A; 5 reports D again; the second 5 is silent; 3
    // reports A.
    const Case cases[] = {
        {"starts above half", {7, 5, 4, 5, 5, 3}, "D-AD-A"},
        // Already at half when first seen: nothing until it rises and falls again.
        {"starts at half", {4, 3, 2, 6, 4}, "---DA"},
        {"falls past half in one hit", {7, 1, 7}, "DAD"},
    };
    auto definition = std::make_shared<ActorDefinition>();
    definition->m_hitPoints = 7;
    for (const Case& c : cases) {
        // Actor and perk are new for each case because the perk remembers the hit points of the
        // previous update, which would leak into the next sequence.
        Actor actor(definition);
        const std::unique_ptr<PerkDataBerserker> perk = Make<PerkDataBerserker>("pd_berserker");
        ASSERT_NE(perk, nullptr);
        std::string reports;
        for (const int32_t hitPoints : c.hitPoints) {
            actor.m_hitPoints = hitPoints;
            // The flags start false before every update, so a letter can only come from this call
            // and not from an earlier one.
            bool activate = false;
            bool deactivate = false;
            perk->Update(actor, activate, deactivate);
            // One letter per update; D is tested first and would hide an A set in the same call.
            reports += deactivate ? 'D' : activate ? 'A' : '-';
        }
        EXPECT_EQ(reports, c.reports) << c.name;
    }
}

TEST_F(PerkDataTest, ChargeStepsComeFromTheDefinition)
{
    const std::unique_ptr<PerkDataChargebeam> beam = Make<PerkDataChargebeam>("pd_chargebeam");
    const std::unique_ptr<PerkDataChargebeam> empty = Make<PerkDataChargebeam>("pd_chargebeam_empty");
    const std::unique_ptr<PerkDataChargeheal> heal = Make<PerkDataChargeheal>("pd_chargeheal");
    ASSERT_TRUE(beam && empty && heal);
    EXPECT_EQ(beam->m_damageSteps, (std::vector<int32_t>{10, 20, 40}));
    EXPECT_EQ(beam->GetMaxCharges(), 3);
    EXPECT_TRUE(empty->m_damageSteps.empty());
    EXPECT_EQ(empty->GetMaxCharges(), 0);
    // The plus sign is accepted, a negative step is kept, and the empty entry between the two
    // semicolons is skipped rather than read as 0, which leaves three steps from "+5;-3;;8".
    EXPECT_EQ(heal->m_healSteps, (std::vector<int32_t>{5, -3, 8}));

    // Charges pick steps[min(charges, count) - 1]; none or no steps give 0.
    const struct
    {
        int32_t charges;
        int32_t damage;
    } steps[] = {{-1, 0}, {0, 0}, {1, 10}, {2, 20}, {3, 40}, {5, 40}};
    // For three steps, 5 charges give min(5, 3) - 1 = 2, the last step, 40. Counts of 0 and -1
    // would give a negative index, so they must be answered with 0 before the list is touched.
    // With an empty list that holds for every charge count.
    for (const auto& step : steps) {
        beam->m_charges = step.charges;
        EXPECT_EQ(beam->GetChargeDamage(), step.damage) << step.charges;
        empty->m_charges = step.charges;
        EXPECT_EQ(empty->GetChargeDamage(), 0);
    }
    // The heal perk takes the charge count as an argument instead of using a stored one: 2 picks
    // the second step, -3, and 9 is capped to the third, 8.
    EXPECT_EQ(heal->GetHealAmount(2), -3);
    EXPECT_EQ(heal->GetHealAmount(9), 8);
}

TEST_F(PerkDataTest, StepListThatIsNotIntegersFailsTheFileNamingThePerk)
{
    // One list for each way of not being a 32-bit integer: letters, a fraction, an exponent, and a
    // value beyond 2147483647. A parser that stopped at the first odd character would wrongly take
    // 20.5 as 20 and 1e3 as 1.
    const char* badLists[] = {"10;x;40", "10;20.5", "1e3", "99999999999"};
    for (const char* list : badLists) {
        const std::string xml = std::string("<PerkDefinitions><Perk><Name>pd_bad_steps</Name><Class>chargebeam</Class>"
                                            "<Property ChargeStepDamage=\"") +
                                list + "\"/></Perk></PerkDefinitions>";
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(xml.c_str()));
        // A separate table keeps the broken perk out of the shared one that the other tests create
        // from.
        DefinitionTable<PerkDefinition> table("PerkTestBad", "Perk", "Name", "", 0);
        try {
            // The failure has to come while the definitions load, not later when a perk is created
            // from them.
            LoadDefinitionEntries(table, document.document_element(), "perks_bad.xml");
            ADD_FAILURE() << list << " loaded";
        } catch (const AssertReleaseError& error) {
            // The perk's name must be in the message so that the faulty entry can be found in a
            // large file.
            EXPECT_NE(std::string(error.what()).find("pd_bad_steps"), std::string::npos) << error.what();
        }
    }
    std::vector<int32_t> steps;
    EXPECT_FALSE(PerkDefinition::ParseChargeSteps("4;five;6", steps));
    // The steps read before the bad entry stay in the output, so a caller must go by the return
    // value and not by whether the list has entries.
    EXPECT_EQ(steps, std::vector<int32_t>{4});
}

TEST_F(PerkDataTest, TurnEndClearsOnlyPerTurnState)
{
    const std::unique_ptr<PerkDataFlanker> flanker = Make<PerkDataFlanker>("pd_flanker");
    const std::unique_ptr<PerkDataGuts> guts = Make<PerkDataGuts>("pd_guts");
    const std::unique_ptr<PerkDataKiller> killer = Make<PerkDataKiller>("pd_killer");
    const std::unique_ptr<PerkDataQuicklooter> looter = Make<PerkDataQuicklooter>("pd_quicklooter");
    const std::unique_ptr<PerkDataSoaker> soaker = Make<PerkDataSoaker>("pd_soaker");
    const std::unique_ptr<PerkDataCamper> camper = Make<PerkDataCamper>("pd_camper");
    const std::unique_ptr<PerkDataChargebeam> beam = Make<PerkDataChargebeam>("pd_chargebeam");
    const std::unique_ptr<PerkDataLeader> leader = Make<PerkDataLeader>("pd_leader");
    ASSERT_TRUE(flanker && guts && killer && looter && soaker && camper && beam && leader);

    // Every field checked later first gets a value other than its cleared one, otherwise a turn
    // end that did nothing would pass. This split gives 1 per projectile and sets both remainders
    // to 2.
    flanker->SplitBonus(5, 3);
    guts->m_lastAttackerId = 9;
    guts->m_armed = guts->m_triggered = true;
    killer->m_kills = 2;
    killer->m_triggeredThisAttack = true;
    looter->m_uses = 1;
    soaker->m_lastAttackerId = 9;
    soaker->m_soakSourceId = 8;
    camper->m_active = true;
    beam->m_charges = 2;
    leader->m_followers = {3, 4};
    // The element type is spelled out because the pointers have different classes and the compiler
    // could not deduce a common one. They are borrowed; the unique_ptrs above still own the perks.
    for (PerkData* perk : std::initializer_list<PerkData*>{flanker.get(), guts.get(), killer.get(), looter.get(),
                                                           soaker.get(), camper.get(), beam.get(), leader.get()}) {
        perk->OnTurnEnd();
    }
    // The sum was 1 + 2 + 2 = 5 before the turn ended. One check covers all three fields, as none
    // of them is expected to be negative.
    EXPECT_EQ(flanker->m_bonusPerProjectile + flanker->m_hitRemainder + flanker->m_fireRemainder, 0);
    EXPECT_EQ(guts->m_lastAttackerId, 0u);
    EXPECT_FALSE(guts->m_armed || guts->m_triggered);
    EXPECT_EQ(killer->m_kills, 0);
    EXPECT_FALSE(killer->m_triggeredThisAttack);
    EXPECT_EQ(looter->m_uses, 0);
    EXPECT_EQ(soaker->m_lastAttackerId, 0u);
    EXPECT_EQ(soaker->m_soakSourceId, 8u); // outlives the turn and Reset
    // Camper, charges and followers last past the turn's end; Reset clears them.
    EXPECT_TRUE(camper->m_active);
    EXPECT_EQ(beam->m_charges, 2);
    EXPECT_EQ(leader->m_followers.size(), 2u);
    // Only the three perks that kept their state through the turn's end are reset here, which
    // shows that Reset reaches further than OnTurnEnd does.
    camper->Reset();
    beam->Reset();
    leader->Reset();
    EXPECT_FALSE(camper->m_active);
    EXPECT_EQ(beam->m_charges, 0);
    EXPECT_TRUE(leader->m_followers.empty());
    EXPECT_EQ(beam->m_damageSteps.size(), 3u); // the steps come from the definition
}

TEST_F(PerkDataTest, FlankerSplitsItsBonusOverTheShotsProjectiles)
{
    const std::unique_ptr<PerkDataFlanker> flanker = Make<PerkDataFlanker>("pd_flanker");
    ASSERT_NE(flanker, nullptr);
    const struct
    {
        int32_t diff;
        int32_t count;
        int32_t perProjectile;
        int32_t remainder;
    } cases[] = {
        {5, 3, 1, 2},
        {6, 3, 2, 0},
        {2, 5, 0, 2},
        // A melee blow before the actor's first shot has no projectile count yet.
        {5, 0, 5, 0},
    };
    for (const auto& c : cases) {
        // The same perk serves all the cases, so each split must also overwrite the one before it:
        // the remainder of 2 from 5 over 3 has to be gone after 6 over 3.
        flanker->SplitBonus(c.diff, c.count);
        EXPECT_EQ(flanker->m_bonusPerProjectile, c.perProjectile) << c.diff << "/" << c.count;
        EXPECT_EQ(flanker->m_hitRemainder, c.remainder) << c.diff << "/" << c.count;
        // Hits and shots fired count down separately, so both remainders must start from the same
        // value.
        EXPECT_EQ(flanker->m_fireRemainder, c.remainder) << c.diff << "/" << c.count;
    }
}

TEST_F(PerkDataTest, SavedStateSurvivesAsTheRecordsKeepIt)
{
    std::vector<std::unique_ptr<PerkData>> originals;
    // The fields get values that differ from those of a new perk, so whether each one was saved
    // shows after loading. Some are expected to be lost, and the checks at the end tell which.
    auto berserker = Make<PerkDataBerserker>("pd_berserker");
    berserker->m_lastHitPoints = 3;
    auto camper = Make<PerkDataCamper>("pd_camper");
    camper->m_active = true;
    auto beam = Make<PerkDataChargebeam>("pd_chargebeam");
    beam->m_charges = 2;
    auto flanker = Make<PerkDataFlanker>("pd_flanker");
    flanker->SplitBonus(5, 3);
    auto guts = Make<PerkDataGuts>("pd_guts");
    guts->m_lastAttackerId = 7;
    guts->m_armed = true;
    auto killer = Make<PerkDataKiller>("pd_killer");
    killer->m_kills = 2;
    killer->m_triggeredThisAttack = true;
    auto leader = Make<PerkDataLeader>("pd_leader");
    // The middle id has its top bit set, to show that ids travel as full unsigned 32-bit values.
    leader->m_followers = {5, 0xFFFFFFF0u, 6};
    auto looter = Make<PerkDataQuicklooter>("pd_quicklooter");
    looter->m_uses = 1;
    auto soaker = Make<PerkDataSoaker>("pd_soaker");
    soaker->m_lastAttackerId = 11;
    soaker->m_soakSourceId = 12;

    // Writes the perk, creates a new one of the same name and reads the bytes into it. An empty
    // text from CorruptDataText means the read did not fail, and Remaining must be 0 so that Read
    // consumes exactly what Write produced; a leftover byte would shift whatever follows in a
    // save.
    const auto roundTrip = [](const PerkData& original) {
        const test::Bytes record = Record(original);
        std::unique_ptr<PerkData> loaded = PerkData::Create(original.m_name);
        EXPECT_NE(loaded, nullptr);
        EXPECT_EQ(test::CorruptDataText(record, [&](InputArchive& in) {
                      loaded->Read(in);
                      EXPECT_EQ(in.Remaining(), 0u) << original.m_name;
                  }),
                  "")
            << original.m_name;
        return loaded;
    };
    // The last hit points are not in the record, so a loaded berserker starts again as one that
    // has not yet seen its actor.
    EXPECT_EQ(dynamic_cast<PerkDataBerserker&>(*roundTrip(*berserker)).m_lastHitPoints, 0);
    EXPECT_TRUE(dynamic_cast<PerkDataCamper&>(*roundTrip(*camper)).m_active);
    // Kept in a variable since two checks need it; in the one-line checks the temporary lasts
    // until the statement ends.
    const auto beamLoaded = roundTrip(*beam);
    EXPECT_EQ(dynamic_cast<PerkDataChargebeam&>(*beamLoaded).m_charges, 2);
    // The three damage steps are there because Create fills them from the definition, so a loaded
    // perk follows the current definition.
    EXPECT_EQ(dynamic_cast<PerkDataChargebeam&>(*beamLoaded).m_damageSteps.size(), 3u);
    // The split bonus is not saved, and neither is the last attacker of the guts perk below.
    EXPECT_EQ(dynamic_cast<PerkDataFlanker&>(*roundTrip(*flanker)).m_bonusPerProjectile, 0);
    EXPECT_EQ(dynamic_cast<PerkDataGuts&>(*roundTrip(*guts)).m_lastAttackerId, 0u);
    const auto killerLoaded = roundTrip(*killer);
    EXPECT_EQ(dynamic_cast<PerkDataKiller&>(*killerLoaded).m_kills, 2);
    // Of the killer's two fields the kill count is saved and the per-attack flag is not.
    EXPECT_FALSE(dynamic_cast<PerkDataKiller&>(*killerLoaded).m_triggeredThisAttack);
    EXPECT_EQ(dynamic_cast<PerkDataLeader&>(*roundTrip(*leader)).m_followers, leader->m_followers);
    EXPECT_EQ(dynamic_cast<PerkDataQuicklooter&>(*roundTrip(*looter)).m_uses, 1);
    const auto soakerLoaded = roundTrip(*soaker);
    EXPECT_EQ(dynamic_cast<PerkDataSoaker&>(*soakerLoaded).m_lastAttackerId, 11u);
    EXPECT_EQ(dynamic_cast<PerkDataSoaker&>(*soakerLoaded).m_soakSourceId, 12u);
}

TEST_F(PerkDataTest, DamagedRecordsFailWithTheArchiveErrors)
{
    const std::unique_ptr<PerkDataSoaker> soaker = Make<PerkDataSoaker>("pd_soaker");
    ASSERT_NE(soaker, nullptr);
    soaker->m_lastAttackerId = 21;
    soaker->m_soakSourceId = 22;
    const test::Bytes record = Record(*soaker);
    // Base part: version, name; then the soaker's version byte and two ids.
    const size_t classVersionAt = record.size() - 9;
    ASSERT_EQ(record[classVersionAt], 1);

    // Version 0 holds only the last attacker; the soak source keeps its current value.
    test::Bytes versionZero(record.begin(), record.end() - 4);
    versionZero[classVersionAt] = 0;
    const std::unique_ptr<PerkDataSoaker> loaded = Make<PerkDataSoaker>("pd_soaker");
    // A value found neither in the record nor in a new perk, so it proves that reading version 0
    // leaves the field alone.
    loaded->m_soakSourceId = 5;
    EXPECT_EQ(test::CorruptDataText(versionZero, [&](InputArchive& in) { loaded->Read(in); }), "");
    EXPECT_EQ(loaded->m_lastAttackerId, 21u);
    EXPECT_EQ(loaded->m_soakSourceId, 5u);

    test::Bytes versionTwo = record;
    // One above the version that Write produces: a record from a newer layout is refused instead
    // of being read as the current one.
    versionTwo[classVersionAt] = 2;
    EXPECT_EQ(test::CorruptDataText(versionTwo, [&](InputArchive& in) { loaded->Read(in); }), "Invalid version");

    const std::unique_ptr<PerkDataCamper> camper = Make<PerkDataCamper>("pd_camper");
    test::Bytes camperRecord = Record(*camper);
    // The camper's record ends with its flag byte, and only 0 and 1 are accepted there.
    camperRecord.back() = 2;
    EXPECT_EQ(test::CorruptDataText(camperRecord, [&](InputArchive& in) { camper->Read(in); }), "Invalid bool value");
    // The byte before the flag is the class version. The flag is still the bad 2, so getting the
    // version error shows that the version is checked before anything after it is read.
    camperRecord[camperRecord.size() - 2] = 1;
    EXPECT_EQ(test::CorruptDataText(camperRecord, [&](InputArchive& in) { camper->Read(in); }), "Invalid version");

    // A follower count larger than the bytes left fails before anything is sized, and a
    // failed read leaves the followers as they were.
    const std::unique_ptr<PerkDataLeader> leader = Make<PerkDataLeader>("pd_leader");
    // The record announces two followers, 8 bytes of ids; with the last byte removed only 7 are
    // left.
    leader->m_followers = {1, 2};
    test::Bytes leaderRecord = Record(*leader);
    leaderRecord.pop_back();
    // Replaced after recording, so followers taken from the damaged record could not be mistaken
    // for the old ones.
    leader->m_followers = {7};
    EXPECT_EQ(test::CorruptDataText(leaderRecord, [&](InputArchive& in) { leader->Read(in); }),
              "Unexpected end of stream");
    EXPECT_EQ(leader->m_followers, std::vector<uint32_t>{7});

    const std::unique_ptr<PerkDataKiller> killer = Make<PerkDataKiller>("pd_killer");
    const test::Bytes killerRecord = Record(*killer);
    // Losing a single byte at the end must be reported too, not filled in with a default.
    const test::Bytes cut(killerRecord.begin(), killerRecord.end() - 1);
    EXPECT_EQ(test::CorruptDataText(cut, [&](InputArchive& in) { killer->Read(in); }), "Unexpected end of stream");
}

TEST_F(PerkDataTest, LookupsFindTheFirstPerkOfAClassOrName)
{
    auto definition = std::make_shared<ActorDefinition>();
    Actor actor(definition);
    // An actor without perks gives null for any lookup.
    EXPECT_EQ(FindPerkData<PerkDataKiller>(actor, "killer"), nullptr);
    // The order of adding fixes the positions used below: plain 0, killer 1, chargebeam 2, and the
    // second perk of the chargebeam class 3.
    for (const char* name : {"pd_plain", "pd_killer", "pd_chargebeam", "pd_chargebeam_empty"}) {
        actor.m_perks.push_back(PerkData::Create(name));
    }
    // Positions 2 and 3 share this class key; the earlier one is returned.
    EXPECT_EQ(FindPerkData<PerkDataChargebeam>(actor, "chargebeam"), actor.m_perks[2].get());
    EXPECT_EQ(FindPerkData<PerkDataKiller>(actor, PerkDataKiller::kClassKey), actor.m_perks[1].get());
    // The first perk of the class is not of the asked type: null, not the next one.
    EXPECT_EQ(FindPerkData<PerkDataChargebeam>(actor, "killer"), nullptr);
    EXPECT_EQ(FindPerkData<PerkDataGuts>(actor, "guts"), nullptr);
    // Searching by name reaches position 3, which the search by class cannot, because position 2
    // comes first there.
    EXPECT_EQ(FindPerkByName(actor, "pd_chargebeam_empty"), actor.m_perks[3].get());
    // The perk is defined in the table, but the actor does not have it; only the actor's own list
    // counts.
    EXPECT_EQ(FindPerkByName(actor, "pd_guts"), nullptr);
}

} // namespace
} // namespace zov
