/*
 * Turns the current state of an entity's behaviour machine into play, stop, weight and speed
 * requests to the character's animation player. UpdateStateMachine steps the machine and, when the
 * shown state changes, hands over to PlayStateAnimation, which builds the request from the state's
 * properties. Aiming takes one of two routes: an actor definition with an aim bone has that bone
 * rotated, otherwise Up, Front and Down tracks are weighted on a nested player. CalibrateAimRig
 * sends a fixed row of angles down the same route to measure the muzzle for the actor's aim rig,
 * then stops the tracks it started.
 */
#include "RigidCharacterSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "AnimationPlayer.h"
#include "BehaviorMachine.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "IRigidCharacterFactory.h"
#include "RigidCharacter.h"
#include "RigidCharacterDefinition.h"
#include "StateMachineDefinition.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zov {
namespace {

constexpr float kAnimationHalfPi = std::numbers::pi_v<float> / 2.0f;

// The innermost current state of the machine, with the animation state it was built from.
struct AnimationCurrentState
{
    // An animation name, or a command when it starts with a colon. Empty when the machine has no
    // current state.
    std::string name;
    // Null when the state carries no animation state; there are no properties to read then, and
    // name is the state's own.
    const AnimationState* data = nullptr;
};

// Walks down through nested machines until it meets a plain state. A nested machine without a
// current state ends the walk and stands for itself, so its own name is shown.
AnimationCurrentState AnimationCurrentOf(const BehaviorMachine& machine)
{
    AnimationCurrentState current;
    const BehaviorMachineState* state = machine.GetCurrentState();
    // Sub-machines: their own current state is the one shown.
    while (const auto* nested = dynamic_cast<const BehaviorMachine*>(state)) {
        if (nested->GetCurrentState() == nullptr) {
            break;
        }
        state = nested->GetCurrentState();
    }
    if (state == nullptr) {
        return current;
    }
    // The user data is a slot that holds the pointer, so both the slot and what it holds are
    // tested before use.
    void* const* user = state->GetUserData();
    current.data = user != nullptr ? static_cast<const AnimationState*>(*user) : nullptr;
    if (current.data != nullptr) {
        // A state shows the animation named by State, its own name by default.
        current.name = current.data->m_state.empty() ? current.data->m_name : current.data->m_state;
    } else {
        current.name = state->GetName();
    }
    return current;
}

void AnimationPoseBones(RigidCharacter& character)
{
    // Zero time poses without advancing.
    character.Update(0.0f);
}

} // namespace

// The weights are no shares of one: Front stays in play on both sides and their sum runs from 1 to
// 2. At -pi/4 they are 1, 0.5 and 0; straight ahead 0, 1 and 0; at pi/4 they are 0, 1 and 0.5.
// Angles beyond a quarter turn are clamped to the values at its end.
void RigidCharacterSimulator::GetAimCompoundWeights(float angle, float weights[3])
{
    if (angle < 0.0f) {
        weights[0] = 1.0f;
        weights[1] = std::clamp((angle + kAnimationHalfPi) / kAnimationHalfPi, 0.0f, 1.0f);
        weights[2] = 0.0f;
    } else {
        weights[0] = 0.0f;
        weights[1] = 1.0f;
        weights[2] = std::clamp(angle / kAnimationHalfPi, 0.0f, 1.0f);
    }
}

void RigidCharacterSimulator::SetAimCompoundWeights(AnimationPlayer& nested, float angle)
{
    float weights[3];
    GetAimCompoundWeights(angle, weights);
    for (uint32_t layer = 0; layer < 3; ++layer) {
        AnimationTrackChange change;
        change.request.layer = layer;
        change.request.weight = weights[layer];
        // The mask names the weight alone, because the other fields of the request still hold
        // their defaults and are not meant for the running track.
        change.mask = kTrackChangeWeight;
        nested.SetTrackProperties(change);
    }
}

// Starts the three tracks on the nested player, for example AimUp, AimFront and AimDown on layers
// 0, 1 and 2, and points request at that player. The caller still has to play request on the
// character's own player, and to set the weights, which these requests leave at their default.
void RigidCharacterSimulator::PlayAimCompound(std::string_view name, int32_t mode, uint32_t nestedPlayer,
                                              CharacterState& state, AnimationPlayRequest& request)
{
    request.index = nestedPlayer;
    AnimationPlayer& player = state.character->player;
    // The index in request is set even when no such nested player exists; then no part is started.
    if (nestedPlayer >= player.GetLayerPlayerCount()) {
        return;
    }
    AnimationPlayer& nested = player.GetLayerPlayer(nestedPlayer);
    static constexpr const char* kSuffixes[3] = {"Up", "Front", "Down"};
    for (uint32_t layer = 0; layer < 3; ++layer) {
        AnimationPlayRequest part;
        part.layer = layer;
        part.name = std::string(name) + kSuffixes[layer];
        part.mode = static_cast<AnimationPlayMode>(mode);
        nested.Play(part);
    }
}

// Runs in two parts: the commands of a newly entered state, sent once, and the aim and movement
// speed, renewed on every call because angle and velocity change while the state stays.
void RigidCharacterSimulator::UpdateStateMachine(GameObject& object, CharacterState& state)
{
    BehaviorMachine* machine = object.GetBehaviorMachine();
    if (machine == nullptr || !state.character) {
        return;
    }
    // A copy taken before the step, since the machine may stand in another state afterwards.
    // Comparing names lets two states that share an animation pass into each other without
    // starting it again, unless Restart is set.
    const std::string oldName = AnimationCurrentOf(*machine).name;
    const bool changed = machine->Update();
    const AnimationCurrentState current = AnimationCurrentOf(*machine);
    const PropertyMap* properties = current.data != nullptr ? &current.data->m_properties : nullptr;
    if (changed) {
        // Old events are dropped before "start" is signalled; the other way round, the new state
        // would lose its own start event.
        if (properties != nullptr && properties->GetBool("ClearInputs", false)) {
            machine->ClearPendingEvents();
        }
        machine->Signal("start");
        const std::string& newName = current.name;
        if (!newName.empty() &&
            (newName != oldName || (properties != nullptr && properties->GetBool("Restart", false)))) {
            // A leading colon marks a command instead of an animation. Stop is the one handled
            // here, and other commands play nothing.
            if (newName.front() == ':') {
                if (newName == ":Stop") {
                    AnimationStopRequest stop;
                    stop.layer = static_cast<uint32_t>(properties != nullptr ? properties->GetInt("Channel", 0) : 0);
                    // A state with properties stops with a fade, whose length is zero unless
                    // FadeOut is given. A state without them stops at once.
                    if (properties != nullptr) {
                        stop.fadeTime = properties->GetFloat("FadeOut", 0.0f);
                        stop.flags = kStopUseFadeTime;
                    } else {
                        stop.flags = kStopImmediately;
                    }
                    state.character->player.Stop(stop);
                }
            } else {
                PlayStateAnimation(object, state);
            }
        }
    }

    if (object.IsActor()) {
        auto& actor = static_cast<Actor&>(object);
        if (current.name == "Aim" || actor.m_aim.m_aiming) {
            // A negative index would turn into a huge one in the unsigned cast, so it counts as 0.
            const int32_t nested = properties != nullptr ? properties->GetInt("AimedCompound", 0) : 0;
            SetAimPose(actor, state, static_cast<uint32_t>(std::max(nested, 0)), actor.m_aim.m_aimAngle);
        }
    }

    if (properties != nullptr && properties->Contains("MovementSpeed")) {
        // The ground speed at which the animation looks right at normal playback, grown with the
        // character. With MovementSpeed 100 and a scale of 1.5 that is 150, so an object moving at
        // 300 plays the track at speed 2.
        const float made = properties->GetFloat("MovementSpeed", 1.0f) * state.character->scale.y;
        const float speed = object.m_physics.GetVelocity().Length();
        // A made speed of zero gives no usable ratio; the track then keeps the speed it has.
        if (made != 0.0f && std::isfinite(speed / made)) {
            AnimationTrackChange change;
            change.request.layer = static_cast<uint32_t>(properties->GetInt("Channel", 0));
            change.request.speed = speed / made;
            change.mask = kTrackChangeSpeed;
            state.character->player.SetTrackProperties(change);
        }
    }
    object.m_animationRefresh = false;
}

// Builds one request from the state's properties and plays it. An empty property map counts as
// none, and then the name is played without a lookup, with the request's defaults.
void RigidCharacterSimulator::PlayStateAnimation(GameObject& object, CharacterState& state)
{
    BehaviorMachine* machine = object.GetBehaviorMachine();
    if (machine == nullptr || !state.character) {
        return;
    }
    RigidCharacter& character = *state.character;
    const AnimationCurrentState current = AnimationCurrentOf(*machine);
    const PropertyMap* properties =
        current.data != nullptr && !current.data->m_properties.Empty() ? &current.data->m_properties : nullptr;
    Actor* actor = object.IsActor() ? static_cast<Actor*>(&object) : nullptr;

    AnimationPlayRequest request;
    request.curve = CurveType::Linear;
    // The compound request gets no animation name, just the index of the nested player that holds
    // the three tracks.
    if (actor != nullptr && properties != nullptr && properties->Contains("AimedCompound")) {
        const int32_t mode =
            static_cast<int32_t>(ParseAnimationPlayMode(properties->GetString("PlaybackMode", "OnceStop").c_str()));
        const auto nested = static_cast<uint32_t>(std::max(properties->GetInt("AimedCompound", 0), 0));
        PlayAimCompound(current.name, mode, nested, state, request);
        if (nested < character.player.GetLayerPlayerCount()) {
            // Set right after the tracks start, so that the first pose already has the actor's aim
            // angle and not the default weights.
            SetAimCompoundWeights(character.player.GetLayerPlayer(nested), actor->m_aim.m_aimAngle);
        }
    } else {
        std::string name = current.name;
        if (properties != nullptr && character.GetDefinition().FindAnimation(name) < 0) {
            // Without a FallbackAnimation the name stays the same, so the second lookup fails too
            // and the state is reported as done.
            name = properties->GetString("FallbackAnimation", name);
            if (character.GetDefinition().FindAnimation(name) < 0) {
                // Nothing to wait for: the machine moves on at once.
                machine->Signal("done");
                if (actor == nullptr) {
                    object.m_animationRefresh = true;
                }
                return;
            }
        }
        request.name = std::move(name);
    }

    if (properties != nullptr) {
        // From here on compound and plain requests are treated alike. A negative channel counts as
        // 0, as the layer is unsigned.
        request.layer = static_cast<uint32_t>(std::max(properties->GetInt("Channel", 0), 0));
        request.mode = ParseAnimationPlayMode(properties->GetString("PlaybackMode", "OnceStop").c_str());
        request.startTime = properties->GetFloat("PlaybackTime", 0.0f);
        request.speed = properties->GetFloat("TimeScale", 1.0f);
        request.fadeIn = properties->GetFloat("FadeIn", 0.0f);
        request.curve = properties->Contains("FadeInMethod")
                            ? ParseCurveType(properties->GetString("FadeInMethod", "Linear").c_str())
                            : CurveType::Linear;
        request.weight = properties->GetFloat("Alpha", 1.0f);
        const std::string sound = properties->GetString("PlaySound", "");
        if (!sound.empty()) {
            m_world.PlaySoundAtEntity(InternString(sound.c_str()), object, 1.0f, 1.0f);
        }
    }
    character.player.Play(request);

    // A state without properties skips this, so weapon and foot planting stay as an earlier state
    // left them.
    if (actor != nullptr && properties != nullptr && state.actor) {
        CharacterActorExtras& extras = *state.actor;
        // The weapon is an attached character or a part of the character's own.
        const bool hide = properties->GetBool("HideWeapon", false);
        const bool hidden = (extras.flags & CharacterActorExtras::kWeaponHidden) != 0;
        // Acting on a difference alone is what makes the toggle of the flag below correct: it then
        // ends up equal to hide.
        if (hide != hidden) {
            character.SetAttachmentHidden("Weapon", hide);
            character.SetQuadHidden("Weapon", hide);
            extras.flags ^= CharacterActorExtras::kWeaponHidden;
        }
        // The flag is read by PlantFeet, which fades planting in or out instead of switching it.
        if (properties->GetBool("DisableFootPlanting", false)) {
            extras.flags &= static_cast<uint8_t>(~CharacterActorExtras::kFootPlantingAllowed);
        } else {
            extras.flags |= CharacterActorExtras::kFootPlantingAllowed;
        }
    }
}

// Needs a character in state; the callers test for it. The nested player is used when the actor's
// definition names no aim bone.
void RigidCharacterSimulator::SetAimPose(Actor& actor, CharacterState& state, uint32_t nestedPlayer, float angle)
{
    const mapped_const_string_ref bone = actor.GetActorDefinition().m_simpleAimRotateBone;
    if (bone.empty()) {
        AnimationPlayer& player = state.character->player;
        if (nestedPlayer < player.GetLayerPlayerCount()) {
            SetAimCompoundWeights(player.GetLayerPlayer(nestedPlayer), angle);
        }
        return;
    }
    // The facing is taken off because the bone turns relative to it: an actor facing left (pi) and
    // aiming at pi gets a rotation of 0.
    const float facing = std::atan2(actor.m_facing.y, actor.m_facing.x);
    state.character->SetBoneTransform(bone.c_str(), Matrix4x3::RotationZ(angle - facing));
}

// Poses the character at each angle in turn and reads the muzzle bone. It changes the live
// character and the actor's facing on the way, so the end of the method has to undo the aim tracks
// and the facing and pose once more.
void RigidCharacterSimulator::CalibrateAimRig(Actor& actor)
{
    CharacterState* state = FindCharacterState(actor.m_id);
    if (state == nullptr || !state->character) {
        return;
    }
    RigidCharacter& character = *state->character;
    AimRig& rig = actor.m_aimRig;
    const bool rotateBone = !actor.GetActorDefinition().m_simpleAimRotateBone.empty();
    rig.fullCircle = rotateBone;

    AnimationPlayRequest request;
    request.layer = 2;
    request.mode = AnimationPlayMode::Loop;
    if (rotateBone) {
        request.name = "Aim";
    } else {
        PlayAimCompound("Aim", static_cast<int32_t>(AnimationPlayMode::Loop), 2, *state, request);
    }
    character.player.Play(request);

    // Measured where the actor stands: a character not placed yet (just created) would
    // give a rig of wherever it happens to be.
    const fpVector2 p = actor.m_physics.GetPosition() + GetTileMapOffset(actor);
    const fpVector2 placed = p + actor.GetAppearance().m_offset;
    character.position = fpVector3(placed.x, placed.y, character.position.z);
    const fpVector2 savedFacing = actor.m_facing;
    // Compound aiming is measured facing right and unmirrored, so the offsets are those of a
    // character looking along positive x.
    if (!rotateBone) {
        actor.m_facing = fpVector2(1.0f, 0.0f);
        character.scale.x = std::fabs(character.scale.x);
    }
    AnimationPoseBones(character);

    fpVector2 muzzles[AimRig::kPoseCount];
    float angles[AimRig::kPoseCount] = {};
    int found = 0;
    float sum = 0.0f;
    for (int i = 0; i < AimRig::kPoseCount; ++i) {
        // A bone is measured in eighths of a circle from 0 to 2 pi, where the last pose repeats
        // the first. A compound goes from pi/2 down to -pi/2 in steps of pi/8, with straight ahead
        // in the middle.
        const float angle = rotateBone ? static_cast<float>(i) * std::numbers::pi_v<float> / 4.0f
                                       : kAnimationHalfPi - static_cast<float>(i) * std::numbers::pi_v<float> / 8.0f;
        SetAimPose(actor, *state, 2, angle);
        AnimationPoseBones(character);
        Matrix4x3 muzzle;
        if (character.GetBoneTransform("Muzzle", muzzle, -1)) {
            // Elements 9 and 10 are the translation; the first row is the bone's x axis, whose
            // direction is the muzzle's angle.
            muzzles[i] = fpVector2(muzzle.m[9], muzzle.m[10]);
            angles[i] = std::atan2(muzzle.m[1], muzzle.m[0]);
            sum += muzzle.m[10];
            ++found;
        }
    }
    if (found > 0) {
        const float mean = sum / static_cast<float>(AimRig::kPoseCount);
        // The y axis points down, so an actor at y 500 with a mean muzzle at 420 gets height 80. A
        // muzzle at 400 is then stored with a y offset of -20 from that mean.
        rig.height = p.y - mean;
        for (int i = 0; i < AimRig::kPoseCount; ++i) {
            rig.poses[static_cast<size_t>(i)].offset = muzzles[i] - fpVector2(p.x, mean);
            rig.poses[static_cast<size_t>(i)].angle = angles[i];
        }
    } else {
        // No muzzle bone in any pose: half the collision box serves as height, and the rig's poses
        // are not written.
        rig.height = actor.GetActorDefinition().m_collisionBox.h * 0.5f;
    }

    AnimationStopRequest stop;
    stop.layer = 2;
    stop.flags = kStopImmediately;
    character.player.Stop(stop);
    // The measuring loop left the bone at its last angle, so the actor's real aim is put back. The
    // facing was not changed on this route, which is why SetAimPose may run before it is restored.
    if (rotateBone) {
        SetAimPose(actor, *state, 2, actor.m_aim.m_aimAngle);
    } else if (character.player.GetLayerPlayerCount() > 2) {
        AnimationStopRequest all;
        all.flags = kStopImmediately | kStopAllLayers;
        character.player.GetLayerPlayer(2).Stop(all);
    }
    actor.m_facing = savedFacing;
    // Without this last pose the bones would keep the measuring stance until the next update.
    AnimationPoseBones(character);
}

} // namespace zov
