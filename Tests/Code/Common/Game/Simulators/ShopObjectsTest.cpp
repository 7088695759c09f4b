/*
 * Tests how shop shelves pick, show and sell their goods, and which personas can be recruited. The
 * suite loads a small bar into the definition tables once. Each test then gets its own mission and
 * simulator, with that bar as the current encounter. A shelf carries an index into the bar's
 * master loot, and what it sells depends on that index, the bought indexes kept in the campaign's
 * location state, and the player's inventory. Tests spawn a shelf, refresh it to give it a look,
 * purchase from it and run the fade before checking the final appearance.
 */
#include "Actor.h"
#include "ActorDefinition.h"
#include "ArchiveBytes.h"
#include "Constants.h"
#include "DefinitionLoader.h"
#include "Effect.h"
#include "EffectDefinition.h"
#include "EncounterDefinition.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "GameObjectSimulator.h"
#include "HatDefinition.h"
#include "LootTableLookup.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "QuestDefinition.h"
#include "RecordingUserInterface.h"
#include "ShopSimulator.h"
#include "Simulator.h"
#include "TestMission.h"
#include "TreasureDefinition.h"
#include "VectorExpect.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace zov {
namespace {

// A bar of our own: its master loot is a hat sold once, a tonic sold again and again,
// and a name no table knows. Personas to recruit: one free, one behind a quest, one
// not for hire.
void LoadShopTestDefinitions()
{
    test::LoadTestMissionDefinitions();
    // Remembers the generation of the definition tables that holds our entries. Once the tables
    // have moved on to another generation, the block below adds the entries again; otherwise a
    // second call changes nothing beyond the sample load.
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        struct Extra
        {
            DefinitionTableBase& table;
            const char* xml;
        };
        // One document for each entry of extras, eight of both, matched by position. Adding a
        // ninth entry needs a larger array. They are static, so the parsed trees outlive this call
        // until a later reload parses over them.
        static pugi::xml_document documents[8];
        // The entries lean on each other by name: the veteran names the quest, the bar names the
        // hat and the tonic, and st_drifter is both a persona and an actor. Renaming one means
        // renaming it everywhere. BuyOnce on the hat and its absence on the tonic is the
        // difference most tests turn on.
        const Extra extras[] = {
            {QuestDefinition::GetTable(),
             "<QuestDefinitions><Quest><Name>st_favour</Name></Quest></QuestDefinitions>"},
            {PersonaDefinition::GetTable(), R"(<PersonaDefinitions>
                <Persona><Name>st_drifter</Name><Recruitable>1</Recruitable></Persona>
                <Persona><Name>st_veteran</Name><Recruitable>1</Recruitable><Recruit Quest="st_favour"/></Persona>
                <Persona><Name>st_barkeep</Name></Persona>
                </PersonaDefinitions>)"},
            {ActorDefinition::GetTable(), R"(<ActorDefinitions>
                <Actor><Name>st_drifter</Name><Faction>rangers</Faction><HitPoints>5</HitPoints>
                  <CollisionBox>-20;-90;40;90</CollisionBox></Actor>
                <Actor><Name>st_stranger</Name><Faction>rangers</Faction><HitPoints>5</HitPoints>
                  <CollisionBox>-20;-90;40;90</CollisionBox></Actor>
                </ActorDefinitions>)"},
            {HatDefinition::GetTable(), R"(<HatDefinitions><Hat><Name>st_hat</Name>
                <Character ShopScale="0.75">Sprites/st/hat.irc</Character><Loot Cost="40" BuyOnce="true"/>
                </Hat></HatDefinitions>)"},
            {TreasureDefinition::GetTable(), R"(<TreasureDefinitions><Treasure><Name>st_tonic</Name>
                <Character ShopScale="0.5">Sprites/st/tonic.irc</Character><Loot Cost="30"/>
                </Treasure></TreasureDefinitions>)"},
            {EncounterDefinition::GetTable(), R"(<EncounterDefinitions>
                <Encounter><Name>st_bar</Name><SharedLocationName>st_bar_place</SharedLocationName>
                  <MasterLoot><Loot>st_hat</Loot><Loot>st_tonic</Loot><Loot>st_nothing</Loot></MasterLoot>
                </Encounter></EncounterDefinitions>)"},
            {GameObjectDefinition::GetTable(), R"(<GameObjectDefinitions>
                <GameObject><Name>st_shelf</Name><SpecialType>Shop</SpecialType><HitPoints>0</HitPoints>
                  <Interactable Function="shop"/><CollisionBox>-40;-80;80;80</CollisionBox>
                  <FadeoutTime>0.5</FadeoutTime></GameObject>
                </GameObjectDefinitions>)"},
            // Only when the program's content has none of that name: the spawn is what is looked at.
            {EffectDefinition::GetTable(),
             "<EffectDefinitions><Effect><Name>purchase_effect</Name></Effect></EffectDefinitions>"},
        };
        for (size_t i = 0; i < std::size(extras); ++i) {
            documents[i].load_string(extras[i].xml);
            LoadDefinitionEntries(extras[i].table, documents[i].document_element(), "shop_test.xml");
        }
        // The lookup was built from the sample tables already; ours join it by name.
        for (const char* name : {"st_hat", "st_tonic"}) {
            // The bar's third loot name, st_nothing, is left out on purpose: registering it would
            // take away the case of a listed name that leads to no item.
            LootTableLookup::Get().RegisterEntry(std::make_shared<LootTableEntry>(name));
        }
        // Taken after the loads, so the stored generation is one in which our entries are present.
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// Positions in st_bar's MasterLoot list above, counted from zero, so these must follow any
// reordering there. The list has three entries, which makes 3 the first index past its end.
constexpr int32_t kHatIndex = 0;
constexpr int32_t kTonicIndex = 1;
constexpr int32_t kUnknownIndex = 2;

// The shop rules in a roaming mission of TestMission's world, in the bar encounter.
class ShopObjectsTest : public ::testing::Test
{
protected:
    // Runs once before the first fixture is constructed, which the constructor relies on when it
    // looks up st_bar.
    static void SetUpTestSuite() { LoadShopTestDefinitions(); }

    ShopObjectsTest()
    {
        // The simulator is initialised before the mission puts its entities in through it.
        m_simulator.Init();
        m_mission.Populate(m_simulator.GetEntitySimulator());
        m_mission.Context().SetState(GameState::Roaming);
        // Shelves find their loot through the world's current encounter; with none set, even a
        // valid index yields no item.
        test::Encounter(World()).m_encounter = EncounterDefinition::GetTable().FindShared("st_bar");
    }

    WorldState& World() { return m_mission.World(); }
    Persistent& Campaign() { return m_mission.Campaign(); }
    ShopSimulator& Shop() { return m_simulator.GetShopSimulator(); }
    // Keyed by the bar's SharedLocationName, not by its own name st_bar. Sales are recorded here
    // as loot indexes, so a test can mark an entry as sold by inserting its index.
    LocationState& Place() { return Campaign().GetLocationState("st_bar_place"); }

    // Puts a shelf at (300, 240) that offers the loot entry at the given index. The index is set
    // after the spawn, so a test that looks at the appearance calls RefreshShopObject first.
    GameObject& SpawnShelf(int32_t index)
    {
        GameObject* shelf =
            m_simulator.GetEntitySimulator().SpawnGameObject(fpVector2(300.0f, 240.0f), "st_shelf", false);
        EXPECT_NE(shelf, nullptr);
        shelf->m_properties.GetOrAdd("ShopIndex") = Variant(index);
        return *shelf;
    }

    // Runs the game-object updates until the shelf's purchase fade has played out.
    void PlayFade(GameObject& shelf)
    {
        FrameTime time;
        time.m_step = 0.25f;
        // Eight steps of 0.25 give the fade two seconds at most, against a FadeoutTime of 0.5, so
        // a fade that never ends fails the check below instead of looping forever. Updating the
        // game objects alone leaves queued effects in m_pendingAdditions, where
        // PendingPurchaseEffects counts them.
        for (int update = 0; update < 8 && shelf.m_fading; ++update) {
            m_simulator.GetGameObjectSimulator().Update(time);
        }
        EXPECT_FALSE(shelf.m_fading) << "the fade never completed";
    }

    int32_t PendingPurchaseEffects()
    {
        int32_t count = 0;
        for (const Entity* entity : World().m_pendingAdditions) {
            // The type is tested first because the cast to Effect is valid for effects alone; the
            // names are compared by content, not by pointer.
            if (entity->GetType() == EntityType::Effect &&
                std::string_view(static_cast<const Effect*>(entity)->GetDefinition().GetName().c_str()) ==
                    "purchase_effect") {
                ++count;
            }
        }
        return count;
    }

    test::TestMission m_mission;
    test::RecordingUserInterface m_userInterface;
    // Must stay declared after the mission and the user interface: members are built in
    // declaration order and this one takes both. Destruction runs in reverse, so the simulator
    // goes before the world it refers to.
    Simulator m_simulator{m_mission.World(), m_userInterface};
};

TEST_F(ShopObjectsTest, AShelfSellsTheMasterLootEntryAtItsIndexOnlyWhileThereIsOne)
{
    const struct
    {
        const char* label;
        int32_t index;
        bool inEncounter;
        bool hatSold;
        // Whether an entry that is sold out counts as missing. Without the check, the shelf still
        // names the hat after its sale.
        bool checkStock;
        const char* expected; // "" for nothing
    } cases[] = {
        {"the hat", kHatIndex, true, false, true, "st_hat"},
        {"the tonic", kTonicIndex, true, false, true, "st_tonic"},
        {"no index", -1, true, false, true, ""},
        {"an index past the list", 3, true, false, true, ""},
        {"a name no table knows", kUnknownIndex, true, false, true, ""},
        {"no encounter", kHatIndex, false, false, true, ""},
        {"a sold BuyOnce item, stock checked", kHatIndex, true, true, true, ""},
        {"a sold BuyOnce item, stock not checked", kHatIndex, true, true, false, "st_hat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Set anew for each case, since the mission is shared by the whole loop and the "no
        // encounter" case would otherwise leave the later ones without loot. The bought entries
        // are cleared for the same reason.
        test::Encounter(World()).m_encounter =
            c.inEncounter ? EncounterDefinition::GetTable().FindShared("st_bar") : nullptr;
        Place().m_boughtShopEntries.clear();
        if (c.hatSold) {
            Place().m_boughtShopEntries.insert(kHatIndex);
        }
        GameObject& shelf = SpawnShelf(c.index);
        // Finding nothing gives an item with an empty name, so the result can be asked for its
        // name in each case.
        EXPECT_STREQ(Shop().GetShopItem(shelf, c.checkStock).GetName(), c.expected);
    }
}

TEST_F(ShopObjectsTest, AnOwnedBuyOnceHatShowsTheSoldOutSignBeforeAnyoneBoughtIt)
{
    GameObject& hatShelf = SpawnShelf(kHatIndex);
    GameObject& tonicShelf = SpawnShelf(kTonicIndex);
    Shop().RefreshShopObject(hatShelf);
    Shop().RefreshShopObject(tonicShelf);
    EXPECT_STREQ(hatShelf.GetAppearance().m_rigidCharacter.c_str(), "Sprites/st/hat.irc");
    EXPECT_TRUE(hatShelf.GetAppearance().m_hoverEffect);
    EXPECT_TRUE(hatShelf.m_activation.enabled);
    // The hat's ShopScale of 0.75 applies to both axes.
    EXPECT_EQ(hatShelf.GetAppearance().m_scale, fpVector2(0.75f, 0.75f));

    // Goes straight into the inventory without a purchase, so ownership alone has to make the hat
    // sold out. The tonic shelf is refreshed alongside to show that the change stays with the hat.
    Campaign().GetInventory().GetHatList().Add("st_hat");
    Shop().RefreshShopObject(hatShelf);
    Shop().RefreshShopObject(tonicShelf);
    EXPECT_STREQ(hatShelf.GetAppearance().m_rigidCharacter.c_str(),
                 Constants::GetDefault().m_shopSoldOutCharacter.c_str());
    EXPECT_FALSE(hatShelf.GetAppearance().m_hoverEffect);
    EXPECT_FALSE(hatShelf.m_activation.enabled);
    EXPECT_EQ(hatShelf.GetAppearance().m_scale, fpVector2(0.75f, 0.75f)) << "the sign stands at the item's scale";
    EXPECT_TRUE(Place().m_boughtShopEntries.empty()) << "owning it elsewhere sells nothing here";
    EXPECT_STREQ(tonicShelf.GetAppearance().m_rigidCharacter.c_str(), "Sprites/st/tonic.irc");
    EXPECT_TRUE(tonicShelf.m_activation.enabled);
}

TEST_F(ShopObjectsTest, ARepeatableItemSellsAgainAndMarksItsIndexOnce)
{
    GameObject& shelf = SpawnShelf(kTonicIndex);
    Shop().RefreshShopObject(shelf);
    for (int purchase = 1; purchase <= 2; ++purchase) {
        SCOPED_TRACE(purchase);
        Shop().Purchase(shelf);
        EXPECT_EQ(Campaign().GetInventory().GetItemList().CountName("st_tonic"), purchase);
        // Both purchases mark index 1, so the set stays at one entry while the inventory count
        // goes from 1 to 2.
        EXPECT_EQ(Place().m_boughtShopEntries.size(), 1u);
        EXPECT_TRUE(Place().m_boughtShopEntries.contains(kTonicIndex));
        EXPECT_TRUE(shelf.m_activation.enabled);
        EXPECT_TRUE(shelf.m_fading);
        // The index is already marked as bought here, yet the stock check still offers the tonic,
        // because the mark rules out BuyOnce items alone.
        EXPECT_STREQ(Shop().GetShopItem(shelf, true).GetName(), "st_tonic");
        PlayFade(shelf);
        EXPECT_STREQ(shelf.GetAppearance().m_rigidCharacter.c_str(), "Sprites/st/tonic.irc");
    }
    EXPECT_EQ(PendingPurchaseEffects(), 2);
}

TEST_F(ShopObjectsTest, ABuyOnceHatIsGrantedOnceThenTheShelfShowsTheSign)
{
    GameObject& shelf = SpawnShelf(kHatIndex);
    Shop().RefreshShopObject(shelf);
    Shop().Purchase(shelf);
    EXPECT_TRUE(Campaign().GetInventory().GetHatList().ContainsName("st_hat"));
    // The shelf is closed at the moment of purchase, before the fade has run, so the hat cannot be
    // bought a second time while it is still visible.
    EXPECT_FALSE(shelf.m_activation.enabled);
    EXPECT_STREQ(Shop().GetShopItem(shelf, true).GetName(), "");
    // The item stays on the shelf while it fades out; the sign comes with the fade-in.
    EXPECT_STREQ(shelf.GetAppearance().m_rigidCharacter.c_str(), "Sprites/st/hat.irc");
    PlayFade(shelf);
    EXPECT_STREQ(shelf.GetAppearance().m_rigidCharacter.c_str(),
                 Constants::GetDefault().m_shopSoldOutCharacter.c_str());

    // The effect rises from the top middle of the shelf.
    ASSERT_EQ(PendingPurchaseEffects(), 1);
    for (const Entity* entity : World().m_pendingAdditions) {
        if (entity->GetType() == EntityType::Effect) {
            // The shelf stands at (300, 240) with the box -40;-80;80;80. Its middle is 300 - 40 +
            // 80 / 2 = 300 and its top is 240 - 80 = 160.
            test::ExpectNear(entity->m_physics.GetPosition(), fpVector2(300.0f, 160.0f), 0.01f);
        }
    }
}

TEST_F(ShopObjectsTest, AShelfThatSellsNothingCompletesNoPurchaseAndKeepsItsLook)
{
    // Two ways to sell nothing: no index at all, and index 2, which is in the list but names no
    // known item.
    for (const int32_t index : {-1, kUnknownIndex}) {
        SCOPED_TRACE(index);
        GameObject& shelf = SpawnShelf(index);
        Shop().RefreshShopObject(shelf);
        Shop().Purchase(shelf);
        // Without an item the refresh sets no override, so the shelf keeps the look of its own
        // definition.
        EXPECT_FALSE(shelf.HasAppearanceOverride());
        EXPECT_FALSE(shelf.m_fading);
        EXPECT_TRUE(Place().m_boughtShopEntries.empty());
        EXPECT_TRUE(Campaign().GetInventory().GetItemList().GetEntries().empty());
    }
    EXPECT_EQ(PendingPurchaseEffects(), 0);
}

TEST_F(ShopObjectsTest, ALoadedWorldShowsWhatIsForSaleNow)
{
    GameObject& shelf = SpawnShelf(kHatIndex);
    Shop().RefreshShopObject(shelf);
    // The entity stream keeps ids, so this one finds the shelf's copy in the second world.
    const uint32_t shelfId = shelf.m_id;
    OutputArchive out(4096);
    m_simulator.GetEntitySimulator().WriteEntityStream(out);
    const test::Bytes bytes = test::WrittenBytes(out);

    // The hat was found elsewhere since the save.
    Campaign().GetInventory().GetHatList().Add("st_hat");
    // The second world uses the same mission context, and so the same campaign, where the hat is
    // now owned.
    WorldState world(&m_mission.Context());
    // Set before the stream is read, so that the shelf's index can be resolved during loading.
    test::Encounter(world).m_encounter = test::Encounter(World()).m_encounter;
    Simulator simulator(world, m_userInterface);
    simulator.Init();
    InputArchive in(test::SharedCopy(bytes), bytes.size());
    // No RefreshShopObject follows: the saved shelf still looked like the hat, so the sign checked
    // below has to come from the loading itself.
    simulator.GetEntitySimulator().ReadEntityStream(in);
    const GameObject* loaded = world.FindGameObject(shelfId);
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->GetAppearance().m_rigidCharacter.c_str(),
                 Constants::GetDefault().m_shopSoldOutCharacter.c_str());
    EXPECT_FALSE(loaded->m_activation.enabled);
}

TEST_F(ShopObjectsTest, APersonaJoinsOnlyWhenForHireNotAboardAndItsQuestIsDone)
{
    const struct
    {
        const char* label;
        const char* persona;
        bool questDone;
        bool aboard;
        bool expected;
    } cases[] = {
        {"for hire", "st_drifter", false, false, true},
        {"already in the crew", "st_drifter", false, true, false},
        {"quest open", "st_veteran", false, false, false},
        {"quest done", "st_veteran", true, false, true},
        {"not for hire", "st_barkeep", true, false, false},
        {"no roster record", "st_nobody", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Only the crew is reset between cases. A completed quest stays completed, so the "quest
        // open" case has to come before the first one that finishes st_favour.
        m_mission.Base().Context().GetCampaign().GetInventory().GetCrewList().Clear();
        if (c.aboard) {
            Campaign().GetInventory().GetCrewList().Add(c.persona);
        }
        if (c.questDone) {
            Campaign().GetQuestState().CompleteQuest("st_favour");
        }
        EXPECT_EQ(Shop().CanRecruit(std::string(c.persona)), c.expected);
    }

    // An actor is asked through its crew roster record, by its definition's name.
    Actor& drifter = m_mission.SpawnActor(m_simulator.GetEntitySimulator(), "st_drifter", {5, 4}, false);
    Actor& stranger = m_mission.SpawnActor(m_simulator.GetEntitySimulator(), "st_stranger", {6, 4}, false);
    // The loop's last case left the crew empty, so the drifter is free to join. The stranger has
    // an actor definition but no persona, and is refused.
    EXPECT_TRUE(Shop().CanRecruit(drifter));
    EXPECT_FALSE(Shop().CanRecruit(stranger));
}

} // namespace
} // namespace zov
