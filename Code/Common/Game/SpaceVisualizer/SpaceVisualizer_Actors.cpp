// The space map's ship visuals and the arrows around the resting ship.

#include "SpaceVisualizer.h"

#include "AnimationPlayer.h"
#include "HandledRigidCharacterFactory.h"
#include "ParticleEffect.h"
#include "ParticleManager.h"
#include "RigidCharacter.h"
#include "SpaceActor.h"
#include "SpaceActorDefinition.h"
#include "SpaceCharacterDefinition.h"
#include "SpaceMapGraph.h"
#include "SpaceWorld.h"
#include "VisualSpaceActor.h"

#include <cmath>

namespace zov {

namespace {

constexpr const char* kDirectionArrow = "possible_directions";
// An arrow along a mostly level edge stands this far out from the node.
constexpr float kArrowOffset = 30.0f;

// Null when the definition names no character or the table has no such entry; callers have to
// handle both.
const SpaceCharacterDefinition* FindShipCharacter(const SpaceActor& actor)
{
    const mapped_const_string_ref& name = actor.GetDefinition().m_spaceCharacter;
    return name.empty() ? nullptr : SpaceCharacterDefinition::GetTable().Find(name);
}

// Only x and y are shifted: bounds at (95, 40) sized 20 by 10, relative to (100, 50), become (-5,
// -10) with the same size.
fpRect RelativeTo(const fpRect& bounds, const fpVector3& position)
{
    return fpRect(bounds.x - position.x, bounds.y - position.y, bounds.w, bounds.h);
}

} // namespace

// A ship without a character still gets a visual, so lookup by id works for it; it just has
// nothing to animate.
void SpaceVisualizer::OnActorAdded(SpaceActor& actor)
{
    auto visual = std::make_shared<VisualSpaceActor>(actor.GetId());
    visual->m_characterName = actor.GetDefinition().m_spaceCharacter;
    const SpaceCharacterDefinition* character = FindShipCharacter(actor);
    if (character != nullptr && !character->m_rigidCharacter.empty() && m_characterFactory) {
        // The event can fire outside the visualizer's Update, so the own generator has to be put
        // in place here too.
        const ScopedThreadRandom ownRandom(m_random);
        visual->m_character = m_characterFactory->Create(character->m_rigidCharacter);
        if (visual->m_character) {
            RigidCharacter& drawn = *visual->m_character;
            drawn.scale = character->m_scale;
            drawn.position = fpVector3(actor.m_position.x, actor.m_position.y, character->m_depth);
            // A step of zero applies the scale and position set above without advancing time, so
            // that the bounds measured next belong to them.
            m_characterFactory->Update(drawn, fpVector2(0.0f, 0.0f), 0.0f, -1.0f);
            visual->m_cullBox = RelativeTo(m_characterFactory->GetBounds(drawn, RigidCharacter::kAllMask), drawn.position);
        }
    }
    m_actorVisuals[actor.GetId()] = std::move(visual);
}

void SpaceVisualizer::UpdateActors(float dt)
{
    const fpRect& view = GetVisibleRect();
    for (auto& [id, visual] : m_actorVisuals) {
        const SpaceActor* actor = m_world.FindActor(id);
        // A ship queued for removal is no longer found: it is hidden at once, while its visual
        // stays until ActorRemoved erases it.
        if (actor == nullptr) {
            visual->m_visible = false;
            continue;
        }
        // The box was measured when the ship was last updated, but it is placed at the current
        // position, so a ship flying into view is noticed.
        const fpRect box = visual->GetWorldBox(actor->m_position);
        // A ship without a character has an empty box: it counts where it stands.
        visual->m_visible = fpRect::Overlaps(box, view) ||
                            (box.w == 0.0f && box.h == 0.0f && box.x >= view.x && box.x <= view.x + view.w &&
                             box.y >= view.y && box.y <= view.y + view.h);
        // Ships out of view are neither animated nor measured again; their animation waits until
        // they return.
        if (visual->m_visible) {
            UpdateActorVisual(*visual, *actor, dt);
        }
    }
}

void SpaceVisualizer::UpdateActorVisual(VisualSpaceActor& visual, const SpaceActor& actor, float dt)
{
    if (!visual.m_character) {
        return;
    }
    const SpaceCharacterDefinition* character = FindShipCharacter(actor);
    RigidCharacter& drawn = *visual.m_character;
    drawn.angle = actor.m_angle;
    const fpVector2 scale = character != nullptr ? character->m_scale : fpVector2(1.0f, 1.0f);
    // Worked out from the definition's scale each time, so the mirroring cannot pile up. With a
    // scale of 0.5, a facing x of -1 gives -0.5, while zero counts as facing right.
    drawn.scale = fpVector2(actor.m_facing.x < 0.0f ? -scale.x : scale.x, scale.y);
    const char* animation = actor.m_moving ? "Move" : "Idle";
    // Playing only on a change keeps the loop from being requested anew every update.
    if (visual.m_animation != animation) {
        visual.m_animation = animation;
        AnimationPlayRequest request;
        request.name = animation;
        request.mode = AnimationPlayMode::Loop;
        drawn.player.Play(request);
    }
    const fpVector2 hover = GetHover(character, 0.0f);
    drawn.position.x = actor.m_position.x + actor.m_displayOffset.x + hover.x;
    drawn.position.y = actor.m_position.y + actor.m_displayOffset.y + hover.y;
    m_characterFactory->Update(drawn, fpVector2(0.0f, 0.0f), dt, -1.0f);
    // Measured from the ship's own position, not the drawn one, so the display offset and the
    // hover are part of the box and culling covers what is really drawn.
    visual.m_cullBox = RelativeTo(m_characterFactory->GetBounds(drawn, RigidCharacter::kAllMask),
                                  fpVector3(actor.m_position.x, actor.m_position.y, 0.0f));
}

// Goes through three stages: wait until the ship has rested long enough, create the arrows once,
// then only animate them until Update retires them.
void SpaceVisualizer::UpdateArrows(float dt, SpaceMapNode* shipNode)
{
    if (!shipNode->reachable) {
        return;
    }
    const SpaceActor* ship = m_world.GetPlayerShip();
    if (m_arrowTimer < kArrowDelay) {
        // Movement pauses the timer without resetting it; a new node or a busy camera resets it.
        if (ship != nullptr && !ship->m_moving) {
            m_arrowTimer += dt;
        }
        // Tested again so the arrows appear in the very update that completes the delay: with
        // steps of 0.25 the timer reads 0.25, 0.5, then 0.75, and the third call goes on.
        if (m_arrowTimer < kArrowDelay) {
            return;
        }
    }
    // Existing arrows are not matched against the edges again. If none could be made, the list
    // stays empty and the edges are tried again at each update.
    if (!m_directionArrows.empty()) {
        for (const std::shared_ptr<ParticleEffect>& arrow : m_directionArrows) {
            arrow->Update(dt);
        }
        return;
    }
    SpaceMapGraph* graph = GetGraph();
    if (graph == nullptr || !m_effects) {
        return;
    }
    for (const SpaceMapEdge& edge : graph->GetEdges(shipNode->id)) {
        const SpaceMapNode* other = graph->GetOtherEnd(*shipNode, edge);
        if (other == nullptr || !other->reachable || LockedTogether(*shipNode, *other)) {
            continue;
        }
        const fpVector2 delta = other->position - shipNode->position;
        const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
        // Two nodes at one spot give no direction, and the division below would be by zero.
        if (length <= 0.0f) {
            continue;
        }
        const fpVector2 d(delta.x / length, delta.y / length);
        std::shared_ptr<ParticleEffect> arrow = m_effects->CreateEffect(InternString(kDirectionArrow));
        // Each edge asks for the same effect, so the rest are given up as well.
        if (!arrow) {
            return;
        }
        ParticleCommon& common = arrow->GetCommon();
        // For a delta of (80, 60) the direction is (0.8, 0.6), mostly level, and the arrow stands
        // at (24, 18) from the node. For (60, 80), or an exact diagonal, it stays on the node.
        common.position = std::fabs(d.x) > std::fabs(d.y) ? shipNode->position + d * kArrowOffset
                                                          : shipNode->position;
        common.rotation = std::atan2(d.y, d.x);
        common.depth = 60.0f;
        m_directionArrows.push_back(std::move(arrow));
    }
}

void SpaceVisualizer::UpdateFadingArrows(float dt)
{
    bool finished = true;
    for (const std::shared_ptr<ParticleEffect>& arrow : m_fadingArrows) {
        // Set on each pass, so arrows that have just joined the list are stopped before their
        // first update here.
        arrow->GetCommon().stopped = true;
        arrow->Update(dt);
        finished = finished && arrow->IsFinished();
    }
    // The list is emptied as a whole once its last arrow has finished; until then finished arrows
    // stay in it.
    if (finished) {
        m_fadingArrows.clear();
    }
}

} // namespace zov
