#include "ActionActivate.h"

#include "ActionTestMission.h"
#include "ActorMovementSimulator.h"
#include "CrewRoster.h"
#include "CrewSimulator.h"
#include "DefinitionText.h"
#include "EncounterDefinition.h"
#include "GameObjectDefinition.h"
#include "InteractionSimulator.h"
#include "LocalizationHandler.h"
#include "LootDefinition.h"
#include "LootTableEntry.h"
#include "LootTableLookup.h"
#include "PersonaDefinition.h"
#include "PumpedWorkQueue.h"
#include "SequenceKinds.h"
#include "TempBundle.h"
#include "ThreadInfo.h"
#include "TileMapSimulator.h"
#include "TileSize.h"
#include "UserInput.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

constexpr const char* kRed = "{color 1,0,0,1}";

// The activate action, characters to talk to or hire, and a shop whose master loot
// lists one item per kind of price.
void LoadActivateTestDefinitions()
{
    test::LoadActionTestDefinitions();
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        RegisterActionClass<ActionActivate>("Activate");
        test::LoadDefinitionText(ActionDefinition::GetTable(), "aa_actions.xml", R"(<ActionDefinitions>
            <Action><Name>aa_activate</Name><Class>Activate</Class><GameState>tactics|roaming</GameState></Action>
        </ActionDefinitions>)");
        test::LoadDefinitionText(ActorDefinition::GetTable(), "aa_actors.xml", R"(<ActorDefinitions>
            <Actor><Name>aa_hireling</Name><Faction>tm_raiders</Faction><HitPoints>5</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><Interactable Type="talk"/></Actor>
            <Actor><Name>aa_drifter</Name><Faction>tm_raiders</Faction><HitPoints>5</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><Interactable Type="talk"/></Actor>
            <Actor><Name>aa_partner</Name><Faction>tm_raiders</Faction><HitPoints>5</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox></Actor>
        </ActorDefinitions>)");
        test::LoadDefinitionText(PersonaDefinition::GetTable(), "aa_personas.xml", R"(<Root>
            <Persona><Name>aa_hireling</Name><LocalizedNameId>aa_hireling_name</LocalizedNameId>
                <Recruitable>true</Recruitable><Recruit Cost="30"/></Persona>
            <Persona><Name>aa_drifter</Name><LocalizedNameId>aa_drifter_name</LocalizedNameId>
                <Recruitable>true</Recruitable><Recruit Cost="30" Quest="aa_open_quest"/></Persona>
            <Persona><Name>aa_partner</Name></Persona>
        </Root>)");
        test::LoadDefinitionText(LootDefinition::GetTable(), "aa_loot.xml", R"(<LootDefinitions>
            <Loot><Name>aa_free</Name><LocalizedNameId>aa_item_name</LocalizedNameId><Loot Cost="0"/></Loot>
            <Loot><Name>aa_pricey</Name><LocalizedNameId>aa_item_name</LocalizedNameId><Loot Cost="120"/></Loot>
            <Loot><Name>aa_famous</Name><LocalizedNameId>aa_item_name</LocalizedNameId>
                <Loot Cost="120" Reputation="5"/></Loot>
            <Loot><Name>aa_secret</Name><LocalizedNameId>aa_item_name</LocalizedNameId>
                <Loot Cost="10" QuestRequired="aa_open_quest"/></Loot>
        </LootDefinitions>)");
        // The sample content built the lookup already; these join it by hand.
        for (const char* name : {"aa_free", "aa_pricey", "aa_famous", "aa_secret"}) {
            LootTableLookup::Get().RegisterEntry(std::make_shared<LootTableEntry>(name));
        }
        test::LoadDefinitionText(GameObjectDefinition::GetTable(), "aa_objects.xml", R"(<GameObjectDefinitions>
            <GameObject><Name>aa_shop</Name><SpecialType>Shop</SpecialType><HitPoints>1</HitPoints>
                <Interactable Type="use" Function="shop"/></GameObject>
        </GameObjectDefinitions>)");
        test::LoadDefinitionText(EncounterDefinition::GetTable(), "aa_encounters.xml", R"(<Encounters>
            <Encounter><Name>aa_bar</Name><MissionType>bar</MissionType><MasterLoot>
                <Loot>aa_free</Loot><Loot>aa_pricey</Loot><Loot>aa_famous</Loot><Loot>aa_secret</Loot>
            </MasterLoot></Encounter>
        </Encounters>)");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// ActionTestMission while roaming, with the activate action on the first crew actor and
// a language of plain prompt texts.
class ActionActivateTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitThreadInfo();
        static test::TempBundle bundle("ActionActivateTest");
        bundle.Write("Language/english.csv", "interact_buy\tBuy\n"
                                             "interact_recruit\tHire\n"
                                             "interact_talk\tTalk\n"
                                             "interact_use\tUse\n"
                                             "term_money\t%1% cr\n"
                                             "term_rep\tRep %1%\n"
                                             "aa_item_name\tWidget\n"
                                             "aa_hireling_name\tHireling\n"
                                             "aa_drifter_name\tDrifter\n");
        bundle.Mount();
        LocalizationHandler::CreateInstance();
        PumpedWorkQueue queue;
        ASSERT_TRUE(LocalizationHandler::GetInstance()->LoadLanguage("english", {}, queue));
        queue.Pump();
        LoadActivateTestDefinitions();
    }
    static void TearDownTestSuite() { LocalizationHandler::DestroyInstance(); }

    ActionActivateTest()
    {
        m.Mission().Campaign().GetCrewRoster().Fill();
        m.Context().SetState(GameState::Roaming);
        test::Encounter(World()).m_encounter = EncounterDefinition::GetTable().FindShared("aa_bar");
        activate = &m.GiveAs<ActionActivate>(m.Crew(), "aa_activate");
    }

    WorldState& World() { return m.World(); }
    Persistent& Campaign() { return m.Mission().Campaign(); }

    Actor& Spawn(const char* name, const iVector2& cell)
    {
        return m.Mission().SpawnActor(m.Sim().GetEntitySimulator(), name, cell, false);
    }

    // Moves an actor onto a cell of the test ship and onto its walk graph.
    void Place(Actor& actor, const iVector2& cell)
    {
        m.Sim().GetActorSimulator().GetMovement().PlaceActor(
            actor, actor.GetTilePosition(test::TestWorld::ShipTile(cell)));
    }

    // A shop selling the master loot entry at index, standing on the crew actor's tile.
    GameObject& AddShop(int32_t index)
    {
        std::unique_ptr<GameObject> shop = CreateGameObject(GameObjectDefinition::GetTable().FindShared("aa_shop"));
        const fpVector2 anchor = shop->m_tileAnchor;
        shop->m_physics.m_bounds = fpRect(-anchor.x * kTileWidth, -anchor.y * kTileHeight, kTileWidth, kTileHeight);
        shop->m_physics.SetPosition(shop->GetTilePosition(m.Crew().GetTile()));
        shop->m_properties.GetOrAdd("ShopIndex") = Variant(index);
        m.Sim().GetEntitySimulator().AssignId(*shop);
        return static_cast<GameObject&>(m.Sim().GetEntitySimulator().AddEntity(std::move(shop), false));
    }

    bool CanUse()
    {
        ActorContext context(&m.Sim(), &World(), m.Crew());
        return activate->CanUse(context);
    }

    std::vector<std::string> PromptTexts()
    {
        std::vector<std::string> texts;
        for (const PromptLine& line : m.UI().m_prompts) {
            texts.push_back(line.text);
        }
        return texts;
    }

    // A conversation that has taken the input, as the activate action waits for.
    SequenceConversation& StartConversation()
    {
        auto step = std::make_shared<SequenceConversation>();
        step->m_type = SequenceConversation::kTypeName;
        World().m_sequenceQueue.m_sequences.push_back(step);
        World().m_blockingRequests.m_current = 2;
        return *step;
    }

    test::ActionTestMission m;
    ActionActivate* activate = nullptr;
};

// The verb carries the price: red where the money or reputation falls short, nothing
// at all while a required quest is open, only the verb for a free item.
TEST_F(ActionActivateTest, ShopPromptShowsVerbPriceAndItem)
{
    struct Case
    {
        const char* label;
        int32_t index;
        int32_t money;
        std::vector<std::string> prompts;
        int statusBarRequests;
    };
    const std::string red = kRed;
    const Case cases[] = {
        {"free item: the verb alone", 0, 0, {"Buy", "Widget"}, 0},
        {"money short of the price", 1, 50, {"Buy: " + red + "120 cr", "Widget"}, 0},
        {"money covers the price", 1, 120, {"Buy: 120 cr", "Widget"}, 0},
        {"reputation short: it is named instead of the price", 2, 500, {"Buy: Rep " + red + "5", "Widget"}, 1},
        {"required quest open: only the item", 3, 500, {"Widget"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m.UI().m_prompts.clear();
        m.UI().m_statusBarRequests = 0;
        Campaign().SetMoney(c.money);
        GameObject& shop = AddShop(c.index);
        EXPECT_TRUE(CanUse());
        EXPECT_EQ(PromptTexts(), c.prompts);
        if (c.prompts.size() == 2) {
            EXPECT_EQ(m.UI().m_prompts[0].inputAction, "activate");
            EXPECT_EQ(m.Sim().GetInteractionSimulator().GetHintText(), c.prompts[0]);
        }
        EXPECT_EQ(m.UI().m_statusBarRequests, c.statusBarRequests);
        m.Sim().GetEntitySimulator().RemoveEntity(shop, EntitySimulator::kRemoveSilent);
        m.Sim().GetEntitySimulator().FlushRemovals();
    }
}

TEST_F(ActionActivateTest, ShopWithoutItemOrFadingIsNotUsable)
{
    GameObject& nothingForSale = AddShop(-1);
    EXPECT_FALSE(CanUse());
    m.Sim().GetEntitySimulator().RemoveEntity(nothingForSale, EntitySimulator::kRemoveSilent);
    m.Sim().GetEntitySimulator().FlushRemovals();

    GameObject& fading = AddShop(0);
    EXPECT_TRUE(CanUse());
    fading.m_fading = true;
    EXPECT_FALSE(CanUse());
}

// A character shows its name; the verb only while it can be hired. A recruit still
// waiting on a quest is named, and the action stays usable on it.
TEST_F(ActionActivateTest, CharacterPromptNamesItAndOffersTheHire)
{
    Campaign().SetMoney(10);
    Actor& hireling = Spawn("aa_hireling", {2, 4});
    activate->SetTargetId(hireling.m_id);
    EXPECT_TRUE(CanUse());
    EXPECT_EQ(PromptTexts(), (std::vector<std::string>{"Hire: " + std::string(kRed) + "30 cr", "Hireling"}));

    Actor& drifter = Spawn("aa_drifter", {4, 4});
    activate->SetTargetId(drifter.m_id);
    EXPECT_TRUE(CanUse());
    EXPECT_EQ(PromptTexts(), (std::vector<std::string>{"Drifter"}));

    // Outside roaming a character is no one to talk to or hire.
    m.Context().SetState(GameState::Tactics);
    EXPECT_FALSE(CanUse());
}

// The caller's target wins over whatever stands on the tile; ending the action
// forgets it.
TEST_F(ActionActivateTest, TargetIdWinsOverTheTileUntilTheActionEnds)
{
    AddShop(1);
    Actor& hireling = Spawn("aa_hireling", {6, 2});
    ActorContext query(&m.Sim(), &World(), m.Crew());
    activate->SetTargetId(hireling.m_id);
    EXPECT_EQ(activate->GetTarget(m.Crew().GetTile(), query), &hireling);

    ActionContext context = m.ContextFor(m.Crew());
    activate->OnEnd(context);
    EXPECT_EQ(activate->m_targetId, 0u);
    GameObject* atTile = activate->GetTarget(m.Crew().GetTile(), query);
    ASSERT_NE(atTile, nullptr);
    EXPECT_STREQ(atTile->GetDefinition().GetName().c_str(), "aa_shop");
}

// Close partners are stepped away from: two tiles beyond the partner on the actor's
// side, else on the other side; a distant one is only turned to, after the delay.
TEST_F(ActionActivateTest, ApproachStandsApartAndTurnsAfterTheDelay)
{
    struct Case
    {
        const char* label;
        iVector2 actorCell;
        iVector2 partnerCell;
        bool walks;
        iVector2 goalCell; // when it walks
        float facing;
    };
    const Case cases[] = {
        {"partner on the right: two tiles left of it", {7, 4}, {8, 4}, true, {6, 4}, 1.0f},
        {"wall behind the actor: two tiles right of it", {1, 4}, {2, 4}, true, {4, 4}, -1.0f},
        {"three tiles away: no step", {4, 4}, {7, 4}, false, {}, 1.0f},
    };
    TileMapSimulator& tileMaps = m.Sim().GetTileMapSimulator();
    tileMaps.BuildGraph(*m.Mission().Base().ship);
    tileMaps.RebuildGraphs();
    // Out of the way of every case.
    Place(*m.Mission().raider, {9, 2});
    Place(*m.Mission().crew[1], {10, 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Actor& actor = m.Crew();
        Place(actor, c.actorCell);
        actor.m_path.Clear();
        actor.m_facing = fpVector2(-c.facing, 0.0f);
        Actor& partner = Spawn("aa_partner", c.partnerCell);
        Place(partner, c.partnerCell);
        partner.m_facing = fpVector2(c.facing, 0.0f);
        ASSERT_NE(partner.m_currentNode, nullptr);

        World().m_sequenceQueue.m_sequences.clear();
        SequenceConversation& step = StartConversation();
        activate->m_partnerId = partner.m_id;
        activate->m_approachPending = true;
        ActionContext context = m.ContextFor(actor);

        // Held until the conversation takes the input.
        World().m_blockingRequests.m_current = 0;
        activate->Perform(test::FrameOfStep(0.1f), context);
        EXPECT_FALSE(context.done);
        EXPECT_TRUE(step.m_closeTalkBox);
        EXPECT_TRUE(activate->m_approachPending);

        World().m_blockingRequests.m_current = 2;
        activate->Perform(test::FrameOfStep(0.1f), context);
        EXPECT_FALSE(step.m_closeTalkBox);
        EXPECT_FALSE(activate->m_approachPending);
        EXPECT_EQ(activate->m_faceDirection, fpVector2(c.facing, 0.0f));
        EXPECT_EQ(partner.m_facing, fpVector2(-c.facing, 0.0f));
        if (c.walks) {
            ASSERT_FALSE(actor.m_path.IsEmpty());
            EXPECT_EQ(actor.m_path.m_nodes.front().m_node->m_tile, test::TestWorld::ShipTile(c.goalCell));
            // No turning while walking; the delay starts once the walk is over.
            activate->Perform(test::FrameOfStep(0.5f), context);
            EXPECT_EQ(actor.m_facing, fpVector2(-c.facing, 0.0f));
            actor.m_path.Clear();
            activate->Perform(test::FrameOfStep(0.1f), context);
        } else {
            EXPECT_TRUE(actor.m_path.IsEmpty());
        }
        // 0.1 s of the 0.12 s have passed.
        EXPECT_EQ(actor.m_facing, fpVector2(-c.facing, 0.0f));
        activate->Perform(test::FrameOfStep(0.05f), context);
        EXPECT_EQ(actor.m_facing, fpVector2(c.facing, 0.0f));
        EXPECT_FALSE(context.done);

        // The conversation is over: the action ends and forgets the facing.
        step.m_finished = true;
        activate->Perform(test::FrameOfStep(0.1f), context);
        EXPECT_TRUE(context.done);
        EXPECT_EQ(activate->m_faceDirection, fpVector2());
        m.Sim().GetEntitySimulator().RemoveEntity(partner, EntitySimulator::kRemoveSilent);
        m.Sim().GetEntitySimulator().FlushRemovals();
    }
}

// Selected by name, as the roam action does on arrival: a shop on the tile opens its buy
// menu and the action is over with the next update; a character that can be hired gets
// the offer and becomes the partner.
TEST_F(ActionActivateTest, SelectionUsesTheShopOrOffersTheHire)
{
    Campaign().SetMoney(500);
    AddShop(1);
    ASSERT_TRUE(m.Actions().SelectActionByName(m.Crew(), "aa_activate"));
    // Selection waits for the availability pass of the next update.
    m.Actions().Update(test::FrameOfStep(0.1f));
    ASSERT_EQ(m.UI().m_buyMenus.size(), 1u);
    EXPECT_EQ(m.UI().m_buyMenus[0].m_name, "aa_pricey");
    EXPECT_EQ(activate->m_partnerId, 0u);
    // It takes no input, and its input turn starts the performing that ends at once.
    UserInput input;
    EXPECT_FALSE(m.Actions().HandleInput(m.Crew(), input));
    m.Actions().Update(test::FrameOfStep(0.1f));
    EXPECT_NE(m.Crew().m_currentAction.get(), activate);

    Actor& hireling = Spawn("aa_hireling", {6, 2});
    activate->SetTargetId(hireling.m_id);
    ActionContext context = m.ContextFor(m.Crew());
    activate->OnSelect(context);
    EXPECT_EQ(m.Sim().GetCrewSimulator().GetPendingRecruit(), static_cast<int32_t>(hireling.m_id));
    EXPECT_EQ(activate->m_partnerId, hireling.m_id);
    EXPECT_TRUE(activate->m_approachPending);
    // No conversation came of it: nothing holds the action.
    activate->Perform(test::FrameOfStep(0.1f), context);
    EXPECT_TRUE(context.done);
}

} // namespace
} // namespace zov
