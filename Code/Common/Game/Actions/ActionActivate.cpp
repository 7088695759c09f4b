/*
 * Lets an actor use what stands on its tile: recruit or talk to a person while roaming, buy from a
 * shop, or operate another object. CanUse finds the target and, as a side effect, writes the
 * button prompt for it. OnSelect looks the target up again and starts the interaction straight
 * away, so selection ends without waiting for input. Perform then holds the action open for as
 * long as a conversation runs, while the actor moves to a fitting distance and turns to its
 * partner. The partner id and the pending flag set in OnSelect carry that work over to Perform.
 */
#include "ActionActivate.h"

#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "ConversationSimulator.h"
#include "CrewMember.h"
#include "CrewSimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "Graph.h"
#include "IUserInterface.h"
#include "InteractionSimulator.h"
#include "ItemDefinition.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "LootTableEntry.h"
#include "MenuDefinition.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "PromptLine.h"
#include "QuestState.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "TileMapSimulator.h"
#include "ShopSimulator.h"
#include "Simulator.h"
#include "WorldState.h"

#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

namespace zov {

namespace {

// Interaction kinds: talk, use and damage; "use" alone outside roaming.
constexpr uint32_t kActivateRoamingMask = 7;
constexpr uint32_t kActivateUseMask = 2;
// The prompt sits this far above the target's box.
constexpr float kActivatePromptLift = 80.0f;
constexpr const char* kActivateRed = "{color 1,0,0,1}";

bool ActivateIsRoaming(const WorldState* world)
{
    const GameContext* context = world != nullptr ? world->GetContext() : nullptr;
    return context != nullptr && context->GetState() == GameState::Roaming;
}

// Null both for an actor without a crew record and for a record without a persona; the callers
// then offer nothing, or leave the partner's facing alone.
const PersonaDefinition* ActivatePersona(const WorldState& world, const Actor& actor)
{
    const CrewMember* record = world.GetCrewMember(actor);
    return record != nullptr ? record->GetPersona() : nullptr;
}

// The casts to Actor& further down are static, so they rely on this test having passed first.
bool ActivateIsActor(const GameObject& object)
{
    return object.GetSubkind() == GameObject::kSubkindActor;
}

bool ActivateIsShop(const GameObject& object)
{
    return object.GetDefinition().m_specialType == GameObjectType::Shop;
}

// Jumps and drops: the edge kinds an actor cannot leave mid-air.
bool ActivateIsJumping(const Actor& actor)
{
    if (!actor.m_pathCursor.IsValid()) {
        return false;
    }
    const int32_t type = actor.m_pathCursor.GetEdge().m_type;
    return type == ActorMovementSimulator::kEdgeDrop || type == ActorMovementSimulator::kEdgeJump ||
           type == ActorMovementSimulator::kEdgeAir;
}

// A path over a drop would leave the partners on different levels.
bool ActivatePathHasDrop(const Path& path)
{
    for (const PathCursor& edge : path.m_edges) {
        if (edge.IsValid() && edge.GetEdge().m_type == ActorMovementSimulator::kEdgeDrop) {
            return true;
        }
    }
    return false;
}

// The node two level steps from node in direction; null when a step is missing.
GraphNode* ActivateNodeTwoStepsAway(GraphNode* node, const iVector2& direction)
{
    for (int32_t step = 0; step < 2 && node != nullptr; ++step) {
        node = ActorMovementSimulator::GetNeighbourNode(node, direction, 0);
    }
    return node;
}

} // namespace

ActionActivate::ActionActivate(std::shared_ptr<const ActionDefinition> definition) : Action(std::move(definition)) {}

ActionActivate::~ActionActivate() = default;

// A stored target id wins, wherever that object stands. If the id is 0 or the object is gone, the
// tile is searched with the full roaming mask; CanUse narrows the kinds afterwards when the actor
// is not roaming.
GameObject* ActionActivate::GetTarget(const iVector2& tile, ActorContext& context) const
{
    if (m_targetId != 0 && context.world != nullptr) {
        if (GameObject* target = context.world->FindGameObject(m_targetId)) {
            return target;
        }
    }
    if (context.simulator == nullptr) {
        return nullptr;
    }
    return context.simulator->GetActorSimulator().FindInteractionTarget(tile, context.actor->m_id,
                                                                        kActivateRoamingMask);
}

// Not a pure query: a positive answer also replaces the hint text and the button prompts. name and
// verb collect what can be offered, and the ladder and jump checks come before the target search.
bool ActionActivate::CanUse(ActorContext& context)
{
    if (!Action::CanUse(context)) {
        return false;
    }
    if (context.simulator == nullptr || context.world == nullptr) {
        return false;
    }
    Simulator& simulator = *context.simulator;
    WorldState& world = *context.world;
    Actor& actor = *context.actor;
    ActorSimulator& actors = simulator.GetActorSimulator();
    if (actors.GetMovement().IsOnLadder(actor)) {
        return false;
    }
    if (!actor.GetDefinition().m_isFlying && ActivateIsJumping(actor)) {
        return false;
    }
    GameObject* target = GetTarget(context.tile, context);
    if (target == nullptr) {
        return false;
    }

    const MenuDefinitionValues& menu = GetDefaultMenuDefinition();
    const bool showVerb = menu.m_actionIndicatorShowVerb;
    const bool roaming = ActivateIsRoaming(&world);
    std::string name;
    std::string verb;
    // Outside roaming an actor does not take this branch; it goes through RequestInteraction like
    // an object, with the use kind alone.
    if (ActivateIsActor(*target) && roaming) {
        Actor& character = static_cast<Actor&>(*target);
        const PersonaDefinition* persona = ActivatePersona(world, character);
        if (persona == nullptr) {
            return false;
        }
        name = LocalizationHandler::GetTextOrKey(persona->m_localizedNameId);
        // Recruiting goes before talking here and in OnSelect, so prompt and effect agree. With
        // neither on offer, the persona's name alone still keeps the action usable.
        if (simulator.GetShopSimulator().CanRecruit(character)) {
            verb = BuildPriceText(context, *target);
        } else if (showVerb && simulator.GetConversationSimulator().TryTalkTo(static_cast<int32_t>(character.m_id),
                                                                               PersonaConversation_None)) {
            verb = LocalizationHandler::GetTextOrKey("interact_talk");
        }
    } else if (simulator.GetInteractionSimulator().RequestInteraction(
                   actor, target->m_id, roaming ? kActivateRoamingMask : kActivateUseMask, true)) {
        if (ActivateIsShop(*target)) {
            const LootTableEntry& item = simulator.GetShopSimulator().GetShopItem(*target, true);
            if (item.IsValid() && !target->m_fading) {
                name = LocalizationHandler::GetTextOrKey(item.GetItemDefinition().GetLocalizedNameId());
                verb = BuildPriceText(context, *target);
            }
        } else {
            const mapped_const_string_ref& displayName = target->GetDefinition().m_interactable.m_displayName;
            if (!displayName.empty()) {
                name = LocalizationHandler::GetTextOrKey(displayName);
            }
            if (showVerb) {
                verb = LocalizationHandler::GetTextOrKey("interact_use");
            }
        }
    }
    // Nothing to show means nothing to use. This covers a refused request, a fading shop or one
    // without a valid item, and an object without a display name while verbs are switched off.
    if (name.empty() && verb.empty()) {
        return false;
    }

    simulator.GetInteractionSimulator().SetHintText(verb);
    std::vector<PromptLine> lines;
    if (!verb.empty()) {
        lines.emplace_back().Set(verb, "activate", 3, 1.0f);
    }
    if (!name.empty()) {
        lines.emplace_back().Set(name, "", 3, 1.0f);
    }
    IUserInterface& ui = simulator.GetUserInterface();
    if (menu.m_actionIndicatorOnTarget) {
        const PhysicsObject& body = target->m_physics;
        // Middle of the box's top edge. A target at (100, 200) with bounds x -20, y -60 and w 40
        // gives (100, 140); without an extra offset the lift then makes it (100, 60), because y
        // grows downwards.
        fpVector2 anchor(body.m_position.x + body.m_bounds.x + body.m_bounds.w * 0.5f,
                         body.m_position.y + body.m_bounds.y);
        if (ActivateIsShop(*target)) {
            anchor.y += menu.m_actionIndicatorOnTargetShopOffset;
        } else if (std::strcmp(target->GetDefinition().GetName().c_str(), "map_console") == 0) {
            anchor.y += menu.m_actionIndicatorOnTargetConsoleOffset;
        }
        anchor.y -= kActivatePromptLift;
        ui.SetButtonPromptsAt(lines, anchor, true);
    } else {
        ui.SetButtonPrompts(lines, 0, true);
    }
    return true;
}

// The terms are tested in the order quest, reputation, money. An uncompleted quest hides the
// offer, missing reputation shows the reputation needed in place of the price, and missing money
// still shows the price, in red. The text is also empty for a free offer while verbs are off.
std::string ActionActivate::BuildPriceText(ActorContext& context, GameObject& target) const
{
    if (context.simulator == nullptr || context.world == nullptr) {
        return {};
    }
    const GameContext* gameContext = context.world->GetContext();
    if (gameContext == nullptr) {
        return {};
    }
    const Persistent& campaign = gameContext->GetCampaign();
    int32_t price = 0;
    int32_t reputation = 0;
    std::string_view quest;
    bool recruit = false;
    if (ActivateIsActor(target)) {
        const PersonaDefinition* persona = ActivatePersona(*context.world, static_cast<Actor&>(target));
        if (persona == nullptr) {
            return {};
        }
        price = persona->m_recruitCost;
        reputation = persona->m_recruitReputation;
        quest = persona->m_recruitQuest.c_str();
        recruit = true;
    } else {
        const LootTableEntry& item = context.simulator->GetShopSimulator().GetShopItem(target, true);
        if (!item.IsValid() || target.m_fading) {
            return {};
        }
        const ItemLoot& terms = item.GetItemDefinition().GetLoot();
        price = terms.m_cost;
        reputation = terms.m_reputation;
        quest = terms.m_questRequired.c_str();
    }

    const bool showVerb = GetDefaultMenuDefinition().m_actionIndicatorShowVerb;
    if (!quest.empty() && !campaign.GetQuestState().IsCompleted(quest)) {
        return {};
    }
    std::string text = showVerb ? LocalizationHandler::GetTextOrKey(recruit ? "interact_recruit" : "interact_buy")
                                : std::string();
    // With a total of 3 against a required 5, the text shows a red 5 and the price is left out.
    if (campaign.GetReputationTotal() < reputation) {
        if (showVerb) {
            text += ": ";
        }
        const std::string argument = kActivateRed + std::to_string(reputation);
        text += (LocalizedFormat(LocalizationHandler::GetTextOrKey("term_rep")) % argument).Str();
        context.simulator->GetUserInterface().RequestStatusBar();
    } else if (price > 0) {
        std::string argument = std::to_string(price);
        // A price of 50 is red with 30 in hand and plain with exactly 50.
        if (campaign.GetMoney() < price) {
            argument = kActivateRed + argument;
        }
        if (showVerb) {
            text += ": ";
        }
        text += (LocalizedFormat(LocalizationHandler::GetTextOrKey("term_money")) % argument).Str();
    }
    return text;
}

// Objects need just the one call below; people leave m_partnerId and m_approachPending behind for
// Perform. Both are cleared first, so that an early return does not keep the partner of an earlier
// use.
void ActionActivate::OnSelect(ActionContext& context)
{
    m_partnerId = 0;
    m_approachPending = false;
    if (context.simulator == nullptr || context.world == nullptr) {
        return;
    }
    Simulator& simulator = *context.simulator;
    Actor& actor = *context.actor;
    ActorContext query(context.simulator, context.world, actor);
    GameObject* target = GetTarget(actor.GetTile(), query);
    if (target == nullptr) {
        return;
    }
    const auto targetId = static_cast<int32_t>(target->m_id);
    if (!ActivateIsActor(*target)) {
        simulator.GetInteractionSimulator().InteractWith(actor, target->m_id, kActivateRoamingMask, true);
        return;
    }
    Actor& character = static_cast<Actor&>(*target);
    if (simulator.GetShopSimulator().CanRecruit(character)) {
        simulator.GetCrewSimulator().OfferRecruit(targetId);
        m_partnerId = character.m_id;
        m_approachPending = true;
        return;
    }
    ConversationSimulator& conversations = simulator.GetConversationSimulator();
    // The once-per-encounter conversation gets the first chance; if it does not start, the second
    // call tries without that flag.
    bool talking = conversations.Talk(targetId, PersonaConversation_OncePerEncounter, ConversationPostTrigger::None,
                                      false);
    if (!talking) {
        talking = conversations.Talk(targetId, PersonaConversation_None, ConversationPostTrigger::None, false);
    }
    character.m_talkedTo = character.m_talkedTo || talking;
    if (talking) {
        m_partnerId = character.m_id;
        m_approachPending = true;
    }
}

bool ActionActivate::HandleInput(UserInput& /*input*/, ActionContext& /*context*/)
{
    return false;
}

void ActionActivate::UpdateSelected(const FrameTime& /*time*/, ActionContext& context)
{
    // OnSelect has already started the interaction, so there is no input to wait for.
    context.done = true;
}

// Works in stages over several updates: close the talk box, wait for a blocking request, plan the
// walk once, let it finish, then turn after a delay. The end of the conversation cuts this short
// at whichever stage it is.
void ActionActivate::Perform(const FrameTime& time, ActionContext& context)
{
    WorldState& world = *context.world;
    if (!world.IsConversationActive()) {
        context.done = true;
        // A zero direction means no turn is wanted, so the next conversation does not inherit this
        // one's side.
        m_faceDirection = fpVector2();
        return;
    }
    context.done = false;
    SequenceConversation* step = CurrentSequence<SequenceConversation>(world.m_sequenceQueue);
    // The talk box waits while the two still have to stand apart.
    if (m_approachPending && step != nullptr) {
        step->m_closeTalkBox = true;
    }
    if (world.m_blockingRequests.m_current == 0) {
        return;
    }
    if (step != nullptr) {
        step->m_closeTalkBox = false;
    }
    Actor& actor = *context.actor;
    if (m_approachPending) {
        // Lowered before planning so that Approach runs once per selection; running it on each
        // update would keep restarting the walk.
        m_approachPending = false;
        actor.m_path.Clear();
        Approach(context);
    }

    // The turn waits until the walk is over. The exact comparison works because the facing is
    // copied from m_faceDirection below, and once the two are equal the delay stops counting.
    if (!actor.m_path.IsEmpty() || (m_faceDirection.x == 0.0f && m_faceDirection.y == 0.0f) ||
        actor.m_facing == m_faceDirection) {
        return;
    }
    m_faceDelay -= time.m_step;
    if (m_faceDelay <= 0.0f) {
        actor.m_facing = m_faceDirection;
    }
}

// Picks the side of the partner to stand on, plans a walk there if the two are too close, and sets
// the direction and delay that Perform uses for the turn. If the partner or its node is missing,
// nothing changes.
void ActionActivate::Approach(ActionContext& context)
{
    WorldState& world = *context.world;
    Actor& actor = *context.actor;
    Actor* partner = world.FindActor(m_partnerId);
    if (partner == nullptr || partner->m_currentNode == nullptr || context.simulator == nullptr) {
        return;
    }
    ActorMovementSimulator& movement = context.simulator->GetActorSimulator().GetMovement();
    const iVector2 partnerTile = partner->GetTile();
    // With the actor at x 100 and the partner at 140, side is 1: the actor faces right and step is
    // (-1, 0), which keeps it on its own side. Equal x counts as the partner being on the left.
    const float side = partner->m_physics.m_position.x > actor.m_physics.m_position.x ? 1.0f : -1.0f;
    m_faceDirection = fpVector2(side, 0.0f);
    iVector2 step(-static_cast<int32_t>(side), 0);

    const iVector2 offset = partnerTile - actor.GetTile();
    // The cast cuts off the fraction: an offset of (1, 1) gives 1.41, so 1, and the actor tries to
    // move away; (2, 0) gives 2 and it stays.
    const auto tileDistance = static_cast<int32_t>(
        std::sqrt(static_cast<float>(offset.x) * static_cast<float>(offset.x) +
                  static_cast<float>(offset.y) * static_cast<float>(offset.y)));
    if (tileDistance < 2) {
        GraphNode* partnerNode = context.simulator->GetTileMapSimulator().GetNode(partnerTile);
        // Plans the walk to the tile two steps beside the partner; false when there is no
        // such tile, no way there, or the way drops to another level.
        const auto tryStandAside = [&](const iVector2& direction) {
            GraphNode* goal = ActivateNodeTwoStepsAway(partnerNode, direction);
            if (goal == nullptr) {
                return false;
            }
            Path planned;
            movement.PlanPathTo(actor, goal->m_tile, direction, planned);
            // Already standing on the goal counts as success, as no path is needed then.
            return goal->m_tile == actor.GetTile() || (!actor.m_path.IsEmpty() && !ActivatePathHasDrop(actor.m_path));
        };
        if (!tryStandAside(step)) {
            movement.StopMovement(actor);
            // On the far side of the partner the actor has to look the other way, so the facing
            // flips together with the step.
            m_faceDirection = -m_faceDirection;
            step = -step;
            if (!tryStandAside(step)) {
                // Neither side is free: stay and face the partner from here.
                movement.StopMovement(actor);
                // Undoes the first flip, since the actor stays on its original side; step is not
                // read again and keeps its value.
                m_faceDirection = -m_faceDirection;
            }
        }
    }

    const PersonaDefinition* persona = ActivatePersona(world, *partner);
    if (persona != nullptr && persona->m_faceWhenTalking) {
        // The partner turns at once towards the actor, without the delay: (1, 0) for the actor
        // gives (-1, 0) here.
        partner->m_facing = -m_faceDirection;
    }
    m_faceDelay = kFaceDelay;
}

void ActionActivate::OnEnd(ActionContext& /*context*/)
{
    m_targetId = 0;
}

} // namespace zov
