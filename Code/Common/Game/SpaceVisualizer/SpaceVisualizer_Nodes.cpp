// The space map's node visuals: rebuilt from the graph, hovered, culled, and their info
// icons and gate label.

#include "SpaceVisualizer.h"

#include "AssetHandler.h"
#include "EncounterDefinition.h"
#include "EncounterRequest.h"
#include "GameContext.h"
#include "HandledRigidCharacterFactory.h"
#include "LocationState.h"
#include "ParticleEffect.h"
#include "ParticleManager.h"
#include "Persistent.h"
#include "RigidCharacter.h"
#include "SpaceCharacterDefinition.h"
#include "SpaceLocationDefinition.h"
#include "SpaceMapGraph.h"
#include "SpaceWorld.h"
#include "VisualSpaceMapNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace zov {

namespace {

constexpr const char* kNodeGlow = "spacegame_node_glow";
constexpr const char* kHostileNodeGlow = "spacegame_hostile_node_glow";
constexpr const char* kBarPing = "map_ping";
// The culling margin is this share of the character's depth (at least the icon's).
constexpr float kCullMarginFactor = 0.65f;
// Space between two icons of the reputation row.
constexpr float kInfoIconGap = 5.0f;
// The gate's number sits right of its icon, in a box of this size.
constexpr float kGateLabelDx = 35.0f;
// The offset counts from the icon's centre to the box's corner: an icon 10 right of and 20 below
// its node puts the corner 45 right and 7 above.
constexpr float kGateLabelDy = -27.0f;
constexpr float kGateLabelW = 200.0f;
constexpr float kGateLabelH = 100.0f;

// An empty name and a name the table lacks both give null, which the callers take as a node
// without a space character.
const SpaceCharacterDefinition* FindCharacter(mapped_const_string_ref name)
{
    return name.empty() ? nullptr : SpaceCharacterDefinition::GetTable().Find(name);
}

// The record of the location, without making one: the map only reads the campaign.
const LocationState* FindLocation(const GameContext* context, const EncounterDefinition& encounter)
{
    // The pointer is tested first because GetCampaign hands out a reference, which needs a
    // campaign behind it.
    if (context == nullptr || !context->GetCampaignPointer()) {
        return nullptr;
    }
    const Persistent::LocationMap& locations = context->GetCampaign().GetLocations();
    // A find leaves the map as it was, where operator[] would insert a record. The result points
    // into the campaign's own map, so callers read it at once and do not keep it.
    const auto found = locations.find(std::string(encounter.m_sharedLocationName.c_str()));
    return found != locations.end() ? &found->second : nullptr;
}

// Grows the box to the union of itself and the part. The flag lets the first part replace the box,
// since a union with the unset box could drag in an area nothing draws. Box (0, 0, 10, 10) with
// part (5, -5, 10, 10) gives edges 0, -5, 15, 10, hence (0, -5, 15, 15).
void Widen(fpRect& box, bool& empty, const fpRect& part)
{
    if (empty) {
        box = part;
        empty = false;
        return;
    }
    const float left = std::min(box.x, part.x);
    const float top = std::min(box.y, part.y);
    const float right = std::max(box.x + box.w, part.x + part.w);
    const float bottom = std::max(box.y + box.h, part.y + part.h);
    box = fpRect(left, top, right - left, bottom - top);
}

fpRect CentredBox(const fpVector2& centre, const fpVector2& size)
{
    return fpRect(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y);
}

} // namespace

// Makes one visual per graph node, choosing icon, glow and character from the node's encounter or,
// failing that, its location. Info icons, label and culling box are left to the first UpdateNode,
// which a new visual gets because m_forceUpdate starts true.
void SpaceVisualizer::RebuildNodes()
{
    // Cleared before the graph is asked for, so losing the graph leaves no visuals of its former
    // nodes.
    m_nodeVisuals.clear();
    SpaceMapGraph* graph = GetGraph();
    if (graph == nullptr) {
        return;
    }
    const GameContext* context = m_world.GetGameContext();
    for (const SpaceMapNode& node : graph->GetNodes()) {
        auto visual = std::make_shared<VisualSpaceMapNode>(node.id);
        visual->m_phase = m_random.NextFloatMax(std::numbers::pi_v<float>);
        visual->m_icon = m_nodeFriendly;
        const char* glow = kNodeGlow;
        const EncounterDefinition* encounter =
            node.encounter.empty() ? nullptr : EncounterDefinition::GetTable().Find(node.encounter);
        if (encounter != nullptr) {
            visual->m_characterName = encounter->m_spaceCharacter;
            if (encounter->m_isChallenge) {
                // A challenge shows as one whatever its mission type.
                visual->m_icon = m_nodeChallenge;
                glow = kHostileNodeGlow;
            } else if (encounter->m_missionType == EncounterDefinition::kMissionTypeBar) {
                const LocationState* location = FindLocation(context, *encounter);
                // A missing record counts as unvisited, so the ping also shows when there is no
                // campaign to ask.
                if (location == nullptr || !location->m_visited) {
                    AddNodeEffect(*visual, kBarPing, 0.0f, false);
                }
            } else if (encounter->m_missionType == EncounterDefinition::kMissionTypeTarvo) {
                visual->m_icon = m_nodeHostile;
                glow = kHostileNodeGlow;
            }
        } else if (const SpaceLocationDefinition* location = SpaceLocationDefinition::GetTable().Find(node.name)) {
            // Reached when the node has no encounter, or names one that the table lacks; the
            // node's own name then picks the character.
            visual->m_characterName = location->m_spaceCharacter;
        }
        AddNodeEffect(*visual, glow, 0.0f, false);

        if (const SpaceCharacterDefinition* character = FindCharacter(visual->m_characterName)) {
            for (const SpaceCharacterDefinition::Effect& effect : character->m_effects) {
                AddNodeEffect(*visual, effect.m_name.c_str(), effect.m_rotation, true);
            }
            // If the definition names no rigid character or there is no factory, m_character stays
            // empty and the node shows its icon and effects alone.
            if (!character->m_rigidCharacter.empty() && m_characterFactory) {
                visual->m_character = m_characterFactory->Create(character->m_rigidCharacter);
                if (visual->m_character) {
                    visual->m_character->scale = character->m_scale;
                    // UpdateNode rewrites x and y at each update but leaves z, so the depth set
                    // here lasts as long as the character.
                    visual->m_character->position = fpVector3(node.position.x + character->m_offset.x,
                                                              node.position.y + character->m_offset.y,
                                                              character->m_depth);
                }
            }
        }
        // With two nodes of one id the later one wins, as in the graph's index.
        m_nodeVisuals[node.id] = std::move(visual);
    }
}

// Adds a named effect to the visual, or nothing if there is no particle manager. The rotation is
// set once here, while position and depth are renewed by each UpdateNode.
void SpaceVisualizer::AddNodeEffect(VisualSpaceMapNode& visual, const char* name, float rotation, bool attached)
{
    if (!m_effects) {
        return;
    }
    // A name that no loaded table defines gives no effect.
    std::shared_ptr<ParticleEffect> effect = m_effects->CreateEffect(InternString(name));
    if (!effect) {
        return;
    }
    effect->GetCommon().rotation = rotation;
    visual.m_effects.push_back({std::move(effect), attached});
}

// Gives the character's offset from its node at the current time: x is fixed, y swings by
// m_hoverMax around the defined offset. With an offset of (0, -50) and a maximum of 10, y runs
// between -60 and -40. The phase shifts the wave in time without changing its range.
fpVector2 SpaceVisualizer::GetHover(const SpaceCharacterDefinition* character, float phase) const
{
    if (character == nullptr) {
        return fpVector2(0.0f, 0.0f);
    }
    const float wave = std::sin(m_time * character->m_hoverSpeed + phase) * character->m_hoverMax;
    return fpVector2(character->m_offset.x, wave + character->m_offset.y);
}

// Picks the nodes worth updating: shown ones whose culling box meets the view, plus the ship's
// node and freshly made visuals. The characters and effects of the rest stand still until they
// come into view.
void SpaceVisualizer::UpdateNodes(float dt, const SpaceMapNode* shipNode)
{
    SpaceMapGraph* graph = GetGraph();
    if (graph == nullptr) {
        return;
    }
    const fpRect& view = GetVisibleRect();
    for (auto& [id, visual] : m_nodeVisuals) {
        SpaceMapNode* node = graph->FindNode(id);
        // A hidden node is passed over with m_forceUpdate still set, so its icons are built once
        // it is first shown.
        if (node == nullptr || !(node->reachable || node->pointerShown)) {
            continue;
        }
        // These skip the view test. A new visual has no computed culling box yet, and only
        // UpdateNode makes one, so testing it first could keep it from being updated. The ship's
        // node also gets its icons rebuilt at each update, which picks up changes in the campaign.
        const bool full = node == shipNode || visual->m_forceUpdate;
        if (full || fpRect::Overlaps(visual->GetWorldBox(node->position), view)) {
            UpdateNode(*visual, *node, dt, full);
        }
    }
}

// Moves the character and effects to the hover position, rebuilds the icons if asked, then
// measures what is drawn to renew the culling box. The measuring must come last, since the next
// view test in UpdateNodes and BuildDrawList relies on that box.
void SpaceVisualizer::UpdateNode(VisualSpaceMapNode& visual, SpaceMapNode& node, float dt, bool full)
{
    const SpaceCharacterDefinition* character = FindCharacter(visual.m_characterName);
    const fpVector2 anchor = node.position + GetHover(character, visual.m_phase);
    if (visual.m_character) {
        visual.m_character->position.x = anchor.x;
        visual.m_character->position.y = anchor.y;
        m_characterFactory->Update(*visual.m_character, fpVector2(0.0f, 0.0f), dt, -1.0f);
        node.characterBounds = m_characterFactory->GetBounds(*visual.m_character, RigidCharacter::kAllMask);
    } else {
        // The bounds live in the graph's node, which can outlast a visual, so they are zeroed
        // rather than left from an earlier character.
        node.characterBounds = fpRect(0.0f, 0.0f, 0.0f, 0.0f);
    }
    // Done before the box is gathered, so that new icons and a new label are counted in it.
    if (full) {
        RebuildInfoIcons(visual, node, character);
        visual.m_forceUpdate = false;
    }

    // The box covers everything the node draws, relative to the node.
    fpRect box;
    bool empty = true;
    if (visual.m_character) {
        Widen(box, empty, node.characterBounds);
    }
    if (visual.m_icon.texture) {
        Widen(box, empty,
              CentredBox(node.position, fpVector2(visual.m_icon.rect.w, visual.m_icon.rect.h) * visual.m_iconScale));
    }
    for (const VisualSpaceMapNode::InfoIcon& icon : visual.m_infoIcons) {
        Widen(box, empty, CentredBox(icon.anchor + icon.offset, fpVector2(icon.texture.rect.w, icon.texture.rect.h)));
    }
    for (VisualSpaceMapNode::Effect& effect : visual.m_effects) {
        effect.effect->GetCommon().position = anchor;
        // Every effect follows the hover position; being attached changes only the depth.
        effect.effect->GetCommon().depth = effect.attached && character != nullptr ? character->m_depth
                                                                                   : VisualSpaceMapNode::kIconDepth;
        effect.effect->Update(dt);
        const ParticleBounds& bounds = effect.effect->GetBounds();
        // Empty bounds have no meaningful corners and would distort the union.
        if (!bounds.IsEmpty()) {
            Widen(box, empty, fpRect(bounds.minX, bounds.minY, bounds.maxX - bounds.minX, bounds.maxY - bounds.minY));
        }
    }
    if (visual.m_label) {
        Widen(box, empty, visual.m_label->GetBounds());
    }
    // A node with nothing to measure gets a point at its position, which the margin below still
    // turns into a testable area.
    if (empty) {
        box = fpRect(node.position.x, node.position.y, 0.0f, 0.0f);
    }
    const float depth = visual.m_character ? std::max(visual.m_character->position.z, VisualSpaceMapNode::kIconDepth)
                                           : VisualSpaceMapNode::kIconDepth;
    // The camera shows more of the map at greater depth: half the depth more on each side, as
    // tan(fov / 2) is 1/2. An item just outside the view at depth 0 may thus be visible, and 0.65
    // covers the half with some to spare. At depth 60 the margin is 39, where 30 would be the bare
    // need.
    const float margin = kCullMarginFactor * depth;
    const fpRect& view = GetVisibleRect();
    const float aspect = view.h > 0.0f ? view.w / view.h : 1.0f;
    // The extra height seen is smaller by the aspect ratio: for a 1600 by 900 view, 39 becomes
    // about 21.9.
    const float marginY = aspect > 0.0f ? margin / aspect : margin;
    visual.m_cullBox = fpRect(box.x - node.position.x - margin, box.y - node.position.y - marginY,
                              box.w + 2.0f * margin, box.h + 2.0f * marginY);
}

// Replaces the reputation row, the gate's icons and its label with ones that match the campaign
// and the node now. Anchors and the label box use the node's current position, so they hold until
// the next rebuild.
void SpaceVisualizer::RebuildInfoIcons(VisualSpaceMapNode& visual, const SpaceMapNode& node,
                                       const SpaceCharacterDefinition* character)
{
    visual.m_infoIcons.clear();
    visual.m_label.reset();
    const fpVector2 missionInfo = character != nullptr ? character->m_missionInfoPosition : fpVector2(0.0f, 0.0f);
    const EncounterDefinition* encounter =
        node.encounter.empty() ? nullptr : EncounterDefinition::GetTable().Find(node.encounter);
    if (encounter != nullptr && encounter->m_missionType == EncounterDefinition::kMissionTypeTarvo) {
        const LocationState* location = FindLocation(m_world.GetGameContext(), *encounter);
        // A location not yet played keeps no record: its maximum is the encounter's own.
        const int32_t maximum = location != nullptr ? location->m_attainableReputation : AttainableReputation(*encounter);
        const int32_t earned = location != nullptr ? location->m_bestReputation : 0;
        float x = missionInfo.x;
        // The earned icons come first: a maximum of 3 with 2 earned gives two active and one
        // passive. With icons 20 wide they sit at x, x + 25 and x + 50. A maximum of zero gives no
        // row.
        for (int32_t i = 0; i < maximum; ++i) {
            const Texture& texture = i < earned ? m_repActive : m_repPassive;
            visual.m_infoIcons.push_back(
                {texture, fpVector2(x, missionInfo.y), node.position, VisualSpaceMapNode::kIconDepth});
            x += texture.rect.w + kInfoIconGap;
        }
    }
    // The gate does not depend on the encounter, so a node can carry both a row and a gate.
    if (node.requiresReputation) {
        const fpVector2 gate = character != nullptr ? character->m_reputationGatePosition : fpVector2(0.0f, 0.0f);
        const fpVector2 icon = character != nullptr ? character->m_reputationIconPosition : fpVector2(0.0f, 0.0f);
        visual.m_infoIcons.push_back({m_gate, gate, node.position, VisualSpaceMapNode::kIconDepth});
        visual.m_infoIcons.push_back({m_repActive, icon, node.position, VisualSpaceMapNode::kIconDepth});
        // Without a font the gate keeps its two icons and goes without the number.
        if (m_labelFont != nullptr) {
            const fpRect box(node.position.x + icon.x + kGateLabelDx, node.position.y + icon.y + kGateLabelDy,
                             kGateLabelW, kGateLabelH);
            visual.m_label = FontLayout::CreateLine(m_assetHandler, m_labelFont,
                                                    std::to_string(node.requiredReputation), box, Anchor::NorthWest);
        }
    }
}

} // namespace zov
