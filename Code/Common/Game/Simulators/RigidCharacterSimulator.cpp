/*
 * Gives entities a drawable, animated rigid character and keeps it in step with them from frame to
 * frame. AddEntity has the factory build the character and stores its state under the entity's id,
 * where the per-frame updates, the marker callback and the lookups at the end find it. Update
 * advances the shared clock, the widened view and the ignored sets, then handles the characters
 * that are not child objects; LateUpdate follows with the children, which reuse that view and take
 * on their parent's colour. Both go through UpdateIfVisible, which skips what need not step, to
 * UpdateCharacter, which sets place and colour, advances the animation and measures new bounds for
 * the next visibility test.
 */
#include "RigidCharacterSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "AnimationPlayer.h"
#include "AnimationMarkerDefinition.h"
#include "BehaviorMachine.h"
#include "Constants.h"
#include "Entity.h"
#include "EntityShakeRecords.h"
#include "FrameTime.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "IRigidCharacterFactory.h"
#include "IUserInterface.h"
#include "LogHandler.h"
#include "PhysicalObject.h"
#include "PhysicalObjectDefinition.h"
#include "Projectile.h"
#include "Random.h"
#include "RigidCharacter.h"
#include "RigidCharacterDefinition.h"
#include "SimplexNoise.h"
#include "TileMap.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace zov {
namespace {

// Blink delays run from 3 to 12 seconds, short ones rarer.
float CharacterBlinkDelay(Random& random)
{
    // Squaring pulls the draw towards 0 and so the delay towards 12: r = 0.5 gives 12 - 2.25 =
    // 9.75 seconds, so about half of the delays are longer than that.
    const float r = random.NextFloat();
    return 12.0f - 9.0f * r * r;
}

// Edges touching count, so a character of no size at a point in view is seen.
bool CharacterRectsOverlap(const fpRect& a, const fpRect& b)
{
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

// A fade timer that was never started means full opacity, not a fade at its beginning.
float CharacterFadeValue(const CurveTimer& timer)
{
    return timer.IsStarted() ? timer.GetValue() : 1.0f;
}

} // namespace

// Without a factory AddEntity and CreateCharacter return early, so entities can be added to this
// simulator but get no character.
RigidCharacterSimulator::RigidCharacterSimulator(WorldState& world) : m_world(world) {}

RigidCharacterSimulator::RigidCharacterSimulator(std::shared_ptr<IRigidCharacterFactory> factory, WorldState& world,
                                                 Simulator* simulator)
    : m_world(world), m_factory(std::move(factory)), m_simulator(simulator)
{
}

RigidCharacterSimulator::~RigidCharacterSimulator() = default;

CharacterState* RigidCharacterSimulator::FindCharacterState(uint32_t entityId)
{
    const auto found = m_characters.find(entityId);
    return found == m_characters.end() ? nullptr : &found->second;
}

const CharacterState* RigidCharacterSimulator::FindCharacterState(uint32_t entityId) const
{
    const auto found = m_characters.find(entityId);
    return found == m_characters.end() ? nullptr : &found->second;
}

// True while a layer that has a track also has one fading. An entity without a character counts as
// not blending.
bool RigidCharacterSimulator::IsBlending(uint32_t entityId) const
{
    const CharacterState* state = FindCharacterState(entityId);
    if (state == nullptr || state->character == nullptr) {
        return false;
    }
    const AnimationPlayer& player = state->character->player;
    const std::vector<AnimationTrack>& tracks = player.GetTracks();
    return std::any_of(tracks.begin(), tracks.end(),
                       [&player](const AnimationTrack& track) { return player.HasFadingTrack(track.layer); });
}

void RigidCharacterSimulator::Update(const FrameTime& time)
{
    UpdateFrame(time.m_step);
}

// Children come after UpdateFrame because UpdateCharacter multiplies their colour by the one
// stored for the parent; run earlier, they would show the parent's colour of the frame before.
void RigidCharacterSimulator::LateUpdate(const FrameTime& time)
{
    UpdateChildObjects(time.m_step);
}

void RigidCharacterSimulator::UpdateFrame(float dt)
{
    // Characters measure their own elapsed time against this clock, so it has to move before the
    // first of them is updated.
    m_clock += dt;

    // The speaker keeps moving its head a moment after the talk box closes.
    const uint32_t speaker = m_talkSpeaker;
    if (speaker != 0) {
        m_talkingActorId = speaker;
        m_talkHold = 0.0f;
    } else if (m_talkHold < kTalkHold) {
        // The hold restarts at 0 on each frame that has a speaker. Once there is none it counts
        // up, and the last id stays in place until the count reaches kTalkHold.
        m_talkHold += dt;
    } else {
        m_talkingActorId = 0;
    }

    const fpRect& visible = m_world.m_tacticsCamera.m_view.m_visibleRect;
    // The margin is added on all four sides, hence twice in width and height. UpdateChildObjects
    // reads the same rectangle later in the frame.
    m_view = fpRect(visible.x - kViewMargin, visible.y - kViewMargin, visible.w + 2.0f * kViewMargin,
                    visible.h + 2.0f * kViewMargin);

    // UpdateGreyOut reads these sets for the characters below, so they must be rebuilt first.
    RefreshIgnored();

    for (auto& [id, state] : m_characters) {
        // The flag is set when the character is created. Children wait for UpdateChildObjects,
        // which also knows their parent.
        if (!state.childObject) {
            UpdateIfVisible(dt, m_view, id, state, 0);
        }
    }
}

void RigidCharacterSimulator::UpdateChildObjects(float dt)
{
    for (const auto& [child, link] : m_world.m_childObjects) {
        if (CharacterState* state = FindCharacterState(child)) {
            UpdateIfVisible(dt, m_view, child, *state, link.m_parentId);
        }
    }
}

// Collects whom the projectiles in the registry ignore, for UpdateGreyOut to grey out. The sets
// stay empty unless the current faction is the player's. Ids of several projectiles add up, but
// just one faction is kept: the last non-empty one met in the loop.
void RigidCharacterSimulator::RefreshIgnored()
{
    m_ignoredIds.clear();
    m_ignoredFaction.clear();
    if (m_world.GetCurrentFaction() != m_world.GetPlayerFaction()) {
        return;
    }
    for (const auto& entry : m_world.GetRegistry().GetAll()) {
        const Entity* entity = entry.second;
        if (entity == nullptr || entity->GetType() != EntityType::Projectile) {
            continue;
        }
        const auto& projectile = static_cast<const Projectile&>(*entity);
        m_ignoredIds.insert(projectile.m_ignoreIds.begin(), projectile.m_ignoreIds.end());
        if (!projectile.m_faction.empty()) {
            m_ignoredFaction = projectile.m_faction.c_str();
        }
    }
}

// Decides whether a character steps this frame, from the cheapest test to the dearest: the bounds
// of its last update, the list of replaced objects, then a box at its present position. A skipped
// character loses no time, since lastUpdate stays where it was.
void RigidCharacterSimulator::UpdateIfVisible(float dt, const fpRect& view, uint32_t id, CharacterState& state,
                                              uint32_t parent)
{
    Entity* entity = m_world.FindEntity(id);
    if (entity == nullptr) {
        return;
    }
    bool visible = CharacterRectsOverlap(state.bounds, view);
    if (!visible) {
        const std::vector<uint32_t>& replaced = m_world.GetEntityIdRecord().m_replacedObjects;
        visible = std::find(replaced.begin(), replaced.end(), id) != replaced.end();
    }
    if (!visible) {
        // The stored bounds are stale for an entity that moved while it was skipped, so the box is
        // rebuilt from where it is now. With an appearance offset of 10, an entity at 100 whose
        // bounds began at 90 has a cullOffset.x of 90 - 110 + 10 = -10; once it has moved to 300
        // the box begins at 290.
        const fpVector2 p = entity->m_physics.GetPosition() + GetTileMapOffset(*entity);
        const fpRect box(p.x + state.cullOffset.x, p.y + state.cullOffset.y, state.cullOffset.w, state.cullOffset.h);
        visible = CharacterRectsOverlap(box, view);
    }
    if (!visible && entity->GetType() == EntityType::GameObject) {
        // The rules read animation machines (an actor's aim, a door's opening), so those
        // step whatever the camera sees: a headless run at any window size plays as a
        // drawn one.
        const auto* object = static_cast<const GameObject*>(entity);
        visible = object->GetBehaviorMachine() != nullptr || (!entity->IsActor() && object->m_animationRefresh);
    }
    if (!visible) {
        return;
    }
    (void)dt;
    // The time passed is that since this character's own last update, not the frame step: one
    // skipped for 5 seconds gets 5 seconds in a single update, and its animation and timers catch
    // up.
    UpdateCharacter(static_cast<float>(m_clock - state.lastUpdate), *entity, state, parent);
    state.lastUpdate = m_clock;
}

fpVector2 RigidCharacterSimulator::GetTileMapOffset(const Entity& entity) const
{
    // Where the ship under the entity is drawn, less where it stands: a docking or
    // departing ship carries its crew, raiders, crates and doors along.
    return m_world.GetTileMapOffsetAt(entity);
}

// Places, colours and animates one character, then stores its bounds. A parent of 0 means none.
// The order matters: the colour needs the new greyOut value, and the bounds need the new position
// and pose.
void RigidCharacterSimulator::UpdateCharacter(float dt, Entity& entity, CharacterState& state, uint32_t parent,
                                              float overrideTime)
{
    RigidCharacter* character = state.character.get();
    if (character == nullptr) {
        return;
    }
    fpVector2 offset = GetTileMapOffset(entity);
    // The first shake record of the entity is the one used; further ones are not added up.
    for (const EntityShakeRecord& shake : m_world.m_entityShakes) {
        if (shake.m_entityId == entity.m_id) {
            offset += shake.m_offset;
            break;
        }
    }
    // The flash fades with the time left: 0.2 of 0.4 seconds remaining gives 0.5 and a tint of (1,
    // 0.5, 0.5, 1). Records with no duration are passed over, which also avoids dividing by zero.
    float flash = 0.0f;
    for (const EntityTimerRecord& hurt : m_world.m_entityTimers) {
        if (hurt.m_entityId == entity.m_id && hurt.m_duration > 0.0f) {
            flash = std::clamp(hurt.m_remaining / hurt.m_duration, 0.0f, 1.0f);
            break;
        }
    }
    // White to red.
    const float tint[4] = {1.0f, 1.0f - flash, 1.0f - flash, 1.0f};

    fpVector2 appearanceOffset(0.0f, 0.0f);
    if (entity.GetType() == EntityType::PhysicalObject) {
        auto& object = static_cast<PhysicalObject&>(entity);
        const RigidCharacterAppearance& look = object.GetDefinition().m_visuals;
        appearanceOffset = look.m_offset;
        const fpVector2 p = entity.m_physics.GetPosition() + offset + look.m_offset;
        // The depth in z is kept from creation; just x and y follow the entity.
        character->position = fpVector3(p.x, p.y, character->position.z);
        character->angle = entity.m_physics.GetAngle() + look.m_rotation;
        character->scale = fpVector2(object.m_scale.x * look.m_scale.x, object.m_scale.y * look.m_scale.y);
        const float fade = CharacterFadeValue(object.m_fadeTimer);
        character->color = Color4(tint[0], tint[1], tint[2], tint[3] * fade);
        // The end pointer is exclusive, so this copies red, green and blue; alpha follows on the
        // next line with the fade applied. Child objects read the stored colour.
        std::copy(&tint[0], &tint[3], state.color);
        state.color[3] = tint[3] * fade;
        m_factory->Update(*character, offset, dt, overrideTime);
    } else if (entity.GetType() == EntityType::GameObject) {
        auto& object = static_cast<GameObject&>(entity);
        Actor* actor = object.IsActor() ? static_cast<Actor*>(&object) : nullptr;
        if (object.GetBehaviorMachine() != nullptr) {
            UpdateStateMachine(object, state);
        }
        UpdateGreyOut(dt, object, state);

        const RigidCharacterAppearance& look = object.GetAppearance();
        appearanceOffset = look.m_offset;
        // The sine term swings between 0.25 and 0.55, so the object floats 15 to 33 units towards
        // negative y, over about 7 seconds. Adding the id to the phase keeps neighbours from
        // bobbing together.
        if (look.m_hoverEffect) {
            appearanceOffset.y +=
                (std::sin(static_cast<float>(object.m_id) + static_cast<float>(m_clock) * 0.9f) * 0.15f + 0.4f) *
                -60.0f;
        }

        // Blends the tint towards opaque black by greyOut. At 0.4 a white tint becomes 0.6 in red,
        // green and blue, while alpha stays at 0.6 + 0.4 = 1, so greying darkens a character
        // without making it transparent.
        float color[4];
        for (int i = 0; i < 4; ++i) {
            color[i] = tint[i] * (1.0f - state.greyOut) + (i == 3 ? 1.0f : 0.0f) * state.greyOut;
        }
        // Fade and dissolve come after the blend and touch alpha alone; applied before it, they
        // would be partly undone by the share of opaque alpha that greying adds.
        color[3] *= CharacterFadeValue(object.m_fadeTimer);
        if (object.m_dissolve > 0.0f) {
            color[3] *= 1.0f - object.m_dissolve;
        }
        // All four channels are multiplied, so a child flashes, darkens and fades with its parent.
        // If the parent was skipped this frame, its colour from its last update is used.
        if (parent != 0) {
            if (const CharacterState* parentState = FindCharacterState(parent)) {
                for (int i = 0; i < 4; ++i) {
                    color[i] *= parentState->color[i];
                }
            }
        }
        std::copy(&color[0], &color[4], state.color);

        const fpVector2 p = entity.m_physics.GetPosition() + offset + appearanceOffset;
        character->position = fpVector3(p.x, p.y, character->position.z);
        character->angle = look.m_rotation;
        // Scale and angle start afresh from the appearance on each update. The flip and the
        // rotation below change them in place and would pile up otherwise, mirroring the character
        // back and forth.
        character->scale = look.m_scale;
        character->color = Color4(color[0], color[1], color[2], color[3]);
        const DirectionMode mode = object.GetDefinition().m_directionMode;
        if (mode == DirectionMode::FlipX) {
            if (object.m_facing.x < 0.0f) {
                character->scale.x *= -1.0f;
            }
        } else if (mode == DirectionMode::Rotate) {
            // The facing angle is added to the appearance's own rotation: a facing of (0, 1) adds
            // a quarter turn, a facing of (1, 0) nothing.
            character->angle += std::atan2(object.m_facing.y, object.m_facing.x);
        }

        // Attachments are rebuilt and talk overrides set ahead of the factory's update, so that it
        // works with this frame's values.
        if (object.m_appearanceDirty) {
            RefreshAttachments(object, state);
        }
        if (actor != nullptr) {
            UpdateTalk(dt, *actor, state);
        }

        // Read before the update so that the step from running to finished can be seen. The
        // machine then gets "done" once per finish and not on each frame that layer 0 stays
        // finished.
        const bool wasFinished = character->player.IsLayerFinished(0);
        m_factory->Update(*character, offset, dt, overrideTime);
        if (!wasFinished && character->player.IsLayerFinished(0) && object.GetBehaviorMachine() != nullptr) {
            object.GetBehaviorMachine()->Signal("done");
            if (actor == nullptr) {
                object.m_animationRefresh = true;
            }
        }

        // A marker that has not sounded for its reset time is forgotten here, so its next hit
        // starts a new count at 1. OnAnimationMarker and PlayMarkerSound rely on this to tell a
        // fresh run of markers from a continuing one.
        for (MarkerCounter& counter : state.markers) {
            counter.timer -= dt;
        }
        std::erase_if(state.markers, [](const MarkerCounter& counter) { return counter.timer <= 0.0f; });

        if (actor != nullptr && state.actor) {
            PlantFeet(dt, *actor, state);
            UpdateBlink(dt, *actor, state);
        }
    }

    const fpRect bounds = m_factory->GetBounds(*character, RigidCharacter::kAllMask);
    state.bounds = bounds;
    // The character's position already holds the appearance offset, so adding it back leaves the
    // box relative to the entity's drawn place, as UpdateIfVisible expects.
    state.cullOffset = fpRect(bounds.x - character->position.x + appearanceOffset.x,
                              bounds.y - character->position.y + appearanceOffset.y, bounds.w, bounds.h);
}

// Moves an actor's greyOut towards its target at a limited speed. A busy actor keeps its own
// darkening as the target; others take the ignored amount if their id or faction is ignored. The
// current actor is exempt from the faction test but not from the id test.
void RigidCharacterSimulator::UpdateGreyOut(float dt, GameObject& object, CharacterState& state)
{
    if (!object.IsActor()) {
        return;
    }
    auto& actor = static_cast<Actor&>(object);
    float target = actor.m_darkening;
    if (!actor.m_busy) {
        const Constants& constants = Constants::GetDefault();
        if (m_ignoredIds.count(actor.m_id) != 0) {
            target = constants.m_grayedOutAmountIgnored;
        } else if (!m_ignoredFaction.empty() && m_ignoredFaction == actor.m_faction.c_str() &&
                   m_world.GetCurrentActor() != &actor) {
            target = constants.m_grayedOutAmountIgnored;
        }
    }
    const float step = Constants::GetDefault().m_grayedOutFadeSpeed * dt;
    // The clamp stops the value at the target instead of overshooting: with a step of 0.25, going
    // from 0 to 0.6 takes 0.25, 0.5, then 0.6.
    state.greyOut += std::clamp(target - state.greyOut, -step, step);
}

// Swings head and jaw by noise while the actor talks. talkBlend scales both movements and takes
// kTalkRamp seconds to rise or fall, so the motion eases in and out.
void RigidCharacterSimulator::UpdateTalk(float dt, Actor& actor, CharacterState& state)
{
    if (!state.actor) {
        return;
    }
    CharacterActorExtras& extras = *state.actor;
    RigidCharacter& character = *state.character;
    if (actor.m_id == m_talkingActorId && m_talkingActorId != 0) {
        extras.talkBlend = std::min(extras.talkBlend + dt / kTalkRamp, 1.0f);
    } else {
        // Remembered before the blend drops, so the overrides are reset once, on the update where
        // it reaches 0. Later updates of a silent actor leave the bones alone.
        const bool wasTalking = extras.talkBlend > 0.0f;
        extras.talkBlend = std::max(extras.talkBlend - dt / kTalkRamp, 0.0f);
        if (extras.talkBlend == 0.0f) {
            if (wasTalking) {
                // An identity override leaves the animated bone as it is.
                character.SetBoneTransform("Head", Matrix4x3::RotationZ(0.0f));
                character.SetBoneTransform("Jaw", Matrix4x3::RotationZ(0.0f));
            }
            return;
        }
    }
    const float t = static_cast<float>(m_clock);
    // The head samples its noise at t / 2.8 and the jaw at t / 1.3, so the jaw moves about twice
    // as fast. At full blend a b of 0.7 turns the head by 0.2 radians.
    const float b = FractalNoise(4, t / 2.8f, 0.9f);
    const float d = FractalNoise(4, t / 1.3f, 1.0f);
    character.SetBoneTransform("Head", Matrix4x3::RotationZ((b - 0.5f) * extras.talkBlend));
    // Squaring keeps the jaw near shut for middling noise and opens it at peaks: d = 0.25 gives 0,
    // d = 0.5 gives 0.0625, and d = 1 gives 0.5625 radians, the most it can reach.
    const float open = std::clamp(d, 0.0f, 1.0f) - 0.25f;
    const float g = open * open * extras.talkBlend;
    // A turn about the x axis by g radians, written out element by element, where the head turns
    // about z.
    Matrix4x3 jaw;
    jaw.m[0] = 1.0f;
    jaw.m[4] = std::cos(-g);
    jaw.m[5] = -std::sin(-g);
    jaw.m[7] = std::sin(-g);
    jaw.m[8] = std::cos(-g);
    character.SetBoneTransform("Jaw", jaw);
}

void RigidCharacterSimulator::InitBlink(Actor& actor, CharacterState& state)
{
    if (!state.actor) {
        return;
    }
    // Seeded by the actor's own values, so its first blink comes after the same delay whenever the
    // character is created again.
    Random random(actor.m_randomValue, actor.m_id);
    state.actor->blinkTimer = CharacterBlinkDelay(random);
}

// The timer counts down through the delay, the eyes are shut while it is between 0 and
// -kBlinkLength, and below that a new delay is drawn. A long catch-up step can pass over the shut
// phase altogether.
void RigidCharacterSimulator::UpdateBlink(float dt, Actor& actor, CharacterState& state)
{
    CharacterActorExtras& extras = *state.actor;
    extras.blinkTimer -= dt;
    if (extras.blinkTimer < -kBlinkLength) {
        // The clock in milliseconds is mixed into the seed because the actor's values alone would
        // give the same delay after each blink.
        Random random(actor.m_randomValue ^ static_cast<uint32_t>(m_clock * 1000.0), actor.m_id);
        extras.blinkTimer = CharacterBlinkDelay(random);
    }
    if (state.character) {
        const bool shut = IsBlinking(state);
        state.character->SetQuadHidden("Eye.R", shut);
        state.character->SetQuadHidden("Eye.L", shut);
    }
}

// Exactly 0 is still open and exactly -kBlinkLength still shut, which matches the strict test in
// UpdateBlink that starts the next delay.
bool RigidCharacterSimulator::IsBlinking(const CharacterState& state)
{
    return state.actor && state.actor->blinkTimer < 0.0f && state.actor->blinkTimer >= -kBlinkLength;
}

// Builds the character of a physical or game object and sets it up for its first update. Other
// entity types, and those whose character can't be created, get no state and are ignored by the
// updates.
void RigidCharacterSimulator::AddEntity(Entity& entity)
{
    if (!m_factory) {
        return;
    }
    CharacterState* state = nullptr;
    if (entity.GetType() == EntityType::PhysicalObject) {
        auto& object = static_cast<PhysicalObject&>(entity);
        const RigidCharacterAppearance& look = object.GetDefinition().m_visuals;
        state = CreateFromAppearance(entity.m_id, look, object.m_name1);
        if (state == nullptr) {
            return;
        }
        ApplyTextureDecks(entity, look, *state);
    } else if (entity.GetType() == EntityType::GameObject) {
        auto& object = static_cast<GameObject&>(entity);
        const RigidCharacterAppearance& look = object.GetAppearance();
        state = CreateCharacter(entity.m_id, look.m_rigidCharacter);
        if (state == nullptr) {
            return;
        }
        ApplyTextureDecks(entity, look, *state);
        Actor* actor = object.IsActor() ? static_cast<Actor*>(&object) : nullptr;
        if (actor != nullptr) {
            state->actor = CharacterActorExtras{};
            const RigidCharacterDefinition& definition = state->character->GetDefinition();
            state->actor->eyeRight = definition.FindQuad("Eye.R");
            state->actor->eyeLeft = definition.FindQuad("Eye.L");
            if (actor->GetActorDefinition().m_simpleAimRotateBone.empty()) {
                state->character->player.AddLayerPlayers(3);
            }
        }
        RefreshAttachments(object, *state);
        // UpdateCharacter carries z over and never sets it from the appearance, so the depth has
        // to be given here.
        state->character->position.z = look.m_depth;
        if (BehaviorMachine* machine = object.GetBehaviorMachine()) {
            // The machine gets "start" before its state's animation is played. An object with a
            // machine does not use the appearance's simple animation.
            machine->Signal("start");
            PlayStateAnimation(object, *state);
        } else if (!look.m_simpleAnimation.empty()) {
            PlayAnimation(*state, look.m_simpleAnimation, look.m_playOnce);
        }
        if (actor != nullptr) {
            InitBlink(*actor, *state);
            InitFootPlanting(*state);
            CalibrateAimRig(*actor);
            // Actors leave before the placing update below; their first one comes from the frame
            // loop.
            return;
        }
    } else {
        return;
    }
    // A step of no time places the character and fills in its colour and bounds, so the next
    // visibility test has real values to work with.
    UpdateCharacter(0.0f, entity, *state, 0);
}

void RigidCharacterSimulator::RemoveEntity(Entity& entity)
{
    m_characters.erase(entity.m_id);
}

// Grey-out, blink, talk and marker state is dropped with the old entry and starts over, and a
// CharacterState pointer obtained earlier must not be used afterwards.
void RigidCharacterSimulator::RecreateEntity(Entity& entity)
{
    RemoveEntity(entity);
    AddEntity(entity);
}

// Adds a map entry only once the factory has delivered, so a failed creation leaves no empty state
// behind. An empty name gives null too.
CharacterState* RigidCharacterSimulator::CreateCharacter(uint32_t id, mapped_const_string_ref name)
{
    if (name.empty() || !m_factory) {
        return nullptr;
    }
    std::shared_ptr<RigidCharacter> character = m_factory->Create(name);
    if (!character) {
        return nullptr;
    }
    CharacterState& state = m_characters[id];
    state.character = std::move(character);
    // Starting from the present clock keeps the first update from covering all the time before the
    // character existed.
    state.lastUpdate = m_clock;
    state.childObject = m_world.m_childObjects.count(id) != 0;
    // The callback captures the id and looks the state up on each marker, so a marker for a
    // removed entity is dropped. It also captures this simulator, which must outlive the playing
    // of the character.
    state.character->player.SetEventCallback([this, id](const char* marker) { OnAnimationMarker(marker, id); });
    return &state;
}

// Uses the override as the character's name unless it is empty, then applies scale, depth and the
// simple animation from the appearance.
CharacterState* RigidCharacterSimulator::CreateFromAppearance(uint32_t id, const RigidCharacterAppearance& appearance,
                                                              mapped_const_string_ref nameOverride)
{
    CharacterState* state = CreateCharacter(id, nameOverride.empty() ? appearance.m_rigidCharacter : nameOverride);
    if (state == nullptr) {
        return nullptr;
    }
    state->character->scale = appearance.m_scale;
    state->character->position.z = appearance.m_depth;
    if (!appearance.m_simpleAnimation.empty()) {
        PlayAnimation(*state, appearance.m_simpleAnimation, appearance.m_playOnce);
    }
    return state;
}

void RigidCharacterSimulator::ApplyTextureDecks(const Entity& entity, const RigidCharacterAppearance& appearance,
                                                CharacterState& state)
{
    if (appearance.m_textureDecks.empty() || !m_factory) {
        return;
    }
    // Seeded by the entity alone, so it always wears the same variant.
    Random random(entity.m_randomValue, entity.m_id);
    const std::string& path = state.character->GetDefinition().GetPath();
    // Keeps the final slash: "a/b/c" gives "a/b/". A path with no slash gives an empty folder,
    // because npos + 1 wraps round to 0.
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    for (const RigidCharacterAppearance::TextureDeck& deck : appearance.m_textureDecks) {
        if (deck.empty()) {
            continue;
        }
        // Each non-empty deck takes one draw, in order, so adding or moving a deck changes the
        // choice for those after it. One option may replace several parts, which keeps matching
        // textures together.
        const auto& option = deck[static_cast<size_t>(random.NextInt(static_cast<int32_t>(deck.size())))];
        for (const RigidCharacterAppearance::Replacement& replacement : option) {
            const Texture texture = m_factory->GetTexture(folder + replacement.m_texture.c_str());
            // A texture that can't be found leaves the part with the one it had.
            if (texture.texture) {
                state.character->SetQuadTexture(replacement.m_part.c_str(), texture);
            }
        }
    }
}

// Rebuilds all attachments from the object's list and clears its dirty flag. Needs the factory,
// which is there whenever a state was created.
void RigidCharacterSimulator::RefreshAttachments(GameObject& object, CharacterState& state)
{
    object.m_appearanceDirty = false;
    RigidCharacter& character = *state.character;
    while (!character.GetAttachments().empty()) {
        // The name is copied because removing the attachment destroys the string it would
        // otherwise refer to.
        const std::string name = character.GetAttachments().front().name;
        character.RemoveAttachment(name);
    }
    for (const GameObject::Attachment& attachment : object.GetAttachments()) {
        if (attachment.appearance.m_rigidCharacter.empty()) {
            continue;
        }
        std::shared_ptr<RigidCharacter> child = m_factory->Create(attachment.appearance.m_rigidCharacter);
        if (!child) {
            continue;
        }
        child->scale = attachment.appearance.m_scale;
        AnimationPlayRequest request;
        request.name = "Idle";
        request.mode = AnimationPlayMode::Loop;
        child->player.Play(request);
        // The kind becomes a single mask bit. Limiting it to 0 to 31 keeps the shift within 32
        // bits, so a kind of 33 shares bit 1 with kind 1.
        character.Attach(attachment.name.c_str(), attachment.bone.c_str(), 1u << (attachment.kind & 31),
                         std::move(child), "", attachment.appearance.m_depth);
    }
}

void RigidCharacterSimulator::PlayAnimation(CharacterState& state, mapped_const_string_ref name, bool once)
{
    AnimationPlayRequest request;
    request.name = name.c_str();
    request.mode = once ? AnimationPlayMode::OnceStop : AnimationPlayMode::Loop;
    state.character->player.Play(request);
}

// Counts the hits of a marker and decides when it may sound. With a reset time of 0.5 and a
// minimum repeat time of 0.3, a hit within 0.2 seconds of the last restart is counted but silent;
// a later one restarts the timer, and after 0.5 seconds without a restart the counter is gone.
void RigidCharacterSimulator::OnAnimationMarker(std::string_view markerName, uint32_t entityId)
{
    CharacterState* state = FindCharacterState(entityId);
    if (state == nullptr) {
        return;
    }
    const auto found = std::find_if(state->markers.begin(), state->markers.end(),
                                    [&](const MarkerCounter& counter) { return counter.name == markerName; });
    if (found == state->markers.end()) {
        const AnimationMarkerDefinition* definition = AnimationMarkerDefinition::GetTable().Find(markerName);
        if (definition == nullptr) {
            // Every marker is expected to have its timing; one without is skipped.
            if (m_unknownMarkers.insert(std::string(markerName)).second) {
                // The insert succeeds just the first time, so a marker name is logged once however
                // many characters use it.
                std::ostringstream message;
                message << "Animation marker '" << markerName << "' of " << state->character->GetDefinition().GetPath()
                        << " has no marker definition; skipped";
                LogMessage(0, LogHandler::LevelType(3), message, __FILE__, __LINE__, "", "Characters");
            }
            return;
        }
        state->markers.push_back(MarkerCounter{std::string(markerName), 0.0f, 1, definition});
        PlayMarkerSound(entityId, state->markers.back());
        return;
    }
    ++found->count;
    if (found->definition->m_minRepeatTime >= found->timer) {
        PlayMarkerSound(entityId, *found);
    }
}

// Restarts the timer even when the sound is then withheld. Counts up to m_frameSkipCount stay
// silent: with a skip of 1 the first hit is mute and the second can be heard.
void RigidCharacterSimulator::PlayMarkerSound(uint32_t entityId, MarkerCounter& counter)
{
    counter.timer = counter.definition->m_resetTime;
    if (counter.count <= counter.definition->m_frameSkipCount) {
        return;
    }
    const Actor* actor = m_world.FindActor(entityId);
    if (actor == nullptr) {
        return;
    }
    const ActorDefinition& definition = actor->GetActorDefinition();
    // Anything other than the climb property falls back to the walk sound.
    const mapped_const_string_ref sound = counter.definition->m_actorProperty == AnimationMarkerDefinition::kClimbSound
                                              ? definition.m_climbSound
                                              : definition.m_walkSound;
    if (!sound.empty()) {
        m_world.PlaySoundAtEntity(sound, *actor, 1.0f, 1.0f);
    }
}

// Returns false and leaves the output untouched when the entity has no character.
bool RigidCharacterSimulator::FindPoint(uint32_t entityId, std::string_view pointName, Matrix4x3& out,
                                        int32_t flag) const
{
    const CharacterState* state = FindCharacterState(entityId);
    if (state == nullptr || !state->character) {
        return false;
    }
    return state->character->GetBoneTransform(pointName, out, flag);
}

// The result points into one buffer shared by all calls: the next successful call overwrites it,
// so use it up before asking for another entity. Null means no character or no shapes.
const PosedCharacter* RigidCharacterSimulator::FindPosedCharacter(uint32_t entityId) const
{
    const CharacterState* state = FindCharacterState(entityId);
    if (state == nullptr || !state->character || state->character->GetDefinition().GetData().shapes.empty()) {
        return nullptr;
    }
    // The part shapes in the character's space, placed by their bones.
    const RigidCharacter& character = *state->character;
    const RigidCharacterData& data = character.GetDefinition().GetData();
    m_posed.m_poses = character.bones;
    m_posed.m_parts.clear();
    for (const RigidShape& shape : data.shapes) {
        PosedCharacterPart part;
        part.m_poseIndex = static_cast<int32_t>(shape.GetBone());
        // A shape whose bone has no pose is left out, so a part's pose index does not run past the
        // end of the pose list.
        if (part.m_poseIndex >= static_cast<int32_t>(m_posed.m_poses.size())) {
            continue;
        }
        for (const RigidTranslation& point : shape.points) {
            part.m_vertices.emplace_back(point.v[0], point.v[1], point.v[2]);
        }
        m_posed.m_parts.push_back(std::move(part));
    }
    return &m_posed;
}

} // namespace zov
