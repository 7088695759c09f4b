#pragma once

#include "IObjectCharacters.h"
#include "Matrix4x3.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "fpVector3.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zov {

class Actor;
class AnimationMarkerDefinition;
class AnimationPlayer;
class Entity;
class GameObject;
class IRigidCharacterFactory;
class PhysicalObject;
class RigidCharacter;
class RigidCharacterDefinition;
class Simulator;
class WorldState;
struct AnimationPlayRequest;
struct FrameTime;
struct RigidCharacterAppearance;

// One collision part of a posed character: its vertices in the character's space and
// the index of the pose (a transform into world space) that places them.
struct PosedCharacterPart
{
    std::vector<fpVector3> m_vertices;
    int32_t m_poseIndex = 0;
};

// A character as it stands this frame: world transforms of its poses and its parts.
struct PosedCharacter
{
    std::vector<Matrix4x3> m_poses;
    std::vector<PosedCharacterPart> m_parts;
};

// Counts the firings of one animation marker of a character, so footsteps can skip the
// first few and not repeat too fast.
struct MarkerCounter
{
    std::string name;
    float timer = 0.0f;
    int32_t count = 0;
    // Null when no marker definition has the name.
    const AnimationMarkerDefinition* definition = nullptr;
};

// What only an actor's character keeps.
struct CharacterActorExtras
{
    static constexpr uint8_t kFootPlantingAllowed = 0x01;
    static constexpr uint8_t kWeaponHidden = 0x02;

    // From the first key of "Idle": the right foot's height above the origin and the
    // feet's x offsets.
    float footHeight = 0.0f;
    float leftFootX = 0.0f;
    float rightFootX = 0.0f;
    float plantBlend = 0.0f;
    float talkBlend = 0.0f;
    float blinkTimer = 0.0f;
    // Part indices, -1 when the character has no such eye.
    int32_t eyeRight = -1;
    int32_t eyeLeft = -1;
    uint8_t flags = 0;
};

// One entity's character and its bookkeeping.
struct CharacterState
{
    std::shared_ptr<RigidCharacter> character;
    // The character's bounds relative to its position.
    fpRect cullOffset;
    // The last bounds in world units.
    fpRect bounds;
    // Clock of the last update; an unseen character catches up from here.
    double lastUpdate = 0.0;
    // Placed on a parent's bone; updated in the second pass.
    bool childObject = false;
    // Shown grey-out amount, 0..1.
    float greyOut = 0.0f;
    // Actors only.
    std::optional<CharacterActorExtras> actor;
    std::vector<MarkerCounter> markers;
    // The last colour given to the character; children multiply theirs by it.
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// What the damage rules know of a hit that breaks a character apart.
struct BodyPartHit
{
    // May be empty; then the shape nearest to point takes the hit.
    mapped_const_string_ref shapeName;
    fpVector2 point;
    fpVector2 baseForce;
    fpVector2 forcePerUnit;
};

// The animated characters of the mission's game objects, actors and physical objects:
// created when an entity joins the world, placed, tinted and animated every update from
// the entity's animation machine, removed with the entity. Owned by the world state.
// Without a factory (tests of other rules) no entity gets a character. Main thread only.
class RigidCharacterSimulator : public IObjectCharacters
{
public:
    // Seconds an eye stays shut at the end of a blink delay.
    static constexpr float kBlinkLength = 0.1f;
    // Seconds the talk blend takes to ramp, and the talking actor's hold after the talk box.
    static constexpr float kTalkRamp = 0.2f;
    static constexpr float kTalkHold = 0.5f;
    // Units the camera view grows on every side before characters count as unseen.
    static constexpr float kViewMargin = 60.0f;

    // world outlives the simulator (it owns it). No factory: no characters.
    explicit RigidCharacterSimulator(WorldState& world);
    // The simulator may be null until the world's rules are built; sounds and spawns then
    // do nothing.
    RigidCharacterSimulator(std::shared_ptr<IRigidCharacterFactory> factory, WorldState& world, Simulator* simulator);
    ~RigidCharacterSimulator() override;

    RigidCharacterSimulator(const RigidCharacterSimulator&) = delete;
    RigidCharacterSimulator& operator=(const RigidCharacterSimulator&) = delete;

    void SetSimulator(Simulator* simulator) { m_simulator = simulator; }
    IRigidCharacterFactory* GetFactory() const { return m_factory.get(); }

    // First pass of an update, then the child objects on their parents' bones.
    virtual void Update(const FrameTime& time);
    virtual void LateUpdate(const FrameTime& time);
    void UpdateFrame(float dt);
    void UpdateChildObjects(float dt);

    // Called when an entity joins the world, before its body is made.
    virtual void AddEntity(Entity& entity);
    // Called when an entity leaves the world, after its body is gone.
    virtual void RemoveEntity(Entity& entity);
    void RecreateEntity(Entity& entity);

    // The posed character of an entity (its part shapes), or null when it has none;
    // valid until the next update or removal.
    virtual const PosedCharacter* FindPosedCharacter(uint32_t entityId) const;

    CharacterState* FindCharacterState(uint32_t entityId);
    const CharacterState* FindCharacterState(uint32_t entityId) const;
    // The entity's character is fading between two animations (a track of its own player
    // fades in or out); false without a character.
    bool IsBlending(uint32_t entityId) const;
    double GetClock() const { return m_clock; }
    uint32_t GetTalkingActorId() const { return m_talkingActorId; }
    // The speaker of the conversation line the talk box shows, 0 when it shows none.
    void SetTalkSpeaker(uint32_t actorId) { m_talkSpeaker = actorId; }
    // Eyes shut this frame.
    static bool IsBlinking(const CharacterState& state);
    fpVector2 GetTileMapOffset(const Entity& entity) const;
    const std::set<uint32_t>& GetIgnoredIds() const { return m_ignoredIds; }
    const std::string& GetIgnoredFaction() const { return m_ignoredFaction; }

    // IObjectCharacters
    bool FindPoint(uint32_t entityId, std::string_view pointName, Matrix4x3& out, int32_t flag) const override;
    bool RayCastParts(uint32_t entityId, const fpVector2& start, const fpVector2& segment, PartRayHit& result,
                      int32_t mask) const override;

    // Per-character update steps.
    void UpdateIfVisible(float dt, const fpRect& view, uint32_t id, CharacterState& state, uint32_t parent);
    // overrideTime < 0: advance by dt.
    void UpdateCharacter(float dt, Entity& entity, CharacterState& state, uint32_t parent, float overrideTime = -1.0f);
    void UpdateGreyOut(float dt, GameObject& object, CharacterState& state);
    void UpdateTalk(float dt, Actor& actor, CharacterState& state);
    void InitBlink(Actor& actor, CharacterState& state);
    void UpdateBlink(float dt, Actor& actor, CharacterState& state);
    void RefreshIgnored();

    // Creation.
    CharacterState* CreateCharacter(uint32_t id, mapped_const_string_ref name);
    CharacterState* CreateFromAppearance(uint32_t id, const RigidCharacterAppearance& appearance,
                                         mapped_const_string_ref nameOverride);
    void ApplyTextureDecks(const Entity& entity, const RigidCharacterAppearance& appearance, CharacterState& state);
    void RefreshAttachments(GameObject& object, CharacterState& state);
    void PlayAnimation(CharacterState& state, mapped_const_string_ref name, bool once);

    // Animation markers: counted per name, sounds at the actor.
    void OnAnimationMarker(std::string_view markerName, uint32_t entityId);
    void PlayMarkerSound(uint32_t entityId, MarkerCounter& counter);

    // Animation commands from the entity's behaviour machine, and aiming.
    void UpdateStateMachine(GameObject& object, CharacterState& state);
    void PlayStateAnimation(GameObject& object, CharacterState& state);
    void SetAimPose(Actor& actor, CharacterState& state, uint32_t nestedPlayer, float angle);
    // angle in radians from straight ahead, negative up: weights of the Up, Front and Down
    // tracks on the nested player's layers 0, 1 and 2.
    static void SetAimCompoundWeights(AnimationPlayer& nested, float angle);
    static void GetAimCompoundWeights(float angle, float weights[3]);
    void PlayAimCompound(std::string_view name, int32_t mode, uint32_t nestedPlayer, CharacterState& state,
                         AnimationPlayRequest& request);
    // Measures where the muzzle is for nine aim angles into the actor's rig.
    void CalibrateAimRig(Actor& actor);

    // --- feet and parts (foot planting, body parts flying off, hits on part shapes) ---
    void InitFootPlanting(CharacterState& state);
    // The translation of the bone's local transforms composed up to the root, in the first
    // key of the animation; zero when the bone or animation is missing.
    static fpVector2 ComputeRestBoneTransform(const RigidCharacterDefinition& definition, std::string_view bone,
                                              std::string_view animation);
    // +infinity when no node around the actor has ground.
    float GetGroundHeight(const Actor& actor, float x, fpVector2& normal) const;
    void PlantFeet(float dt, Actor& actor, CharacterState& state);
    // How far position lies below the ground under the actor's feet, >= 0.
    float GetFeetGroundOffset(const Actor& actor, const fpVector2& position, bool useRestFeet) const;
    bool SpawnBodyParts(GameObject& object, int32_t amount, bool noImpulse, const BodyPartHit& hit);
    // The new physical object, or null.
    PhysicalObject* DetachAttachment(GameObject& object, std::string_view name, const fpVector2& point,
                                     const fpVector2& force, bool applyUpKick);
    static void GetShapePolygon(const RigidCharacter& character, uint32_t shape, std::vector<fpVector2>& points);
    static bool FindNearestShape(const RigidCharacter& character, const fpVector2& point, uint32_t& index);
    // --- end feet and parts ---

protected:
    WorldState& m_world;

private:
    std::shared_ptr<IRigidCharacterFactory> m_factory;
    Simulator* m_simulator = nullptr;
    std::unordered_map<uint32_t, CharacterState> m_characters;
    double m_clock = 0.0;
    uint32_t m_talkingActorId = 0;
    uint32_t m_talkSpeaker = 0;
    float m_talkHold = 0.0f;
    std::set<uint32_t> m_ignoredIds;
    std::string m_ignoredFaction;
    fpRect m_view;
    // Marker names without a definition, logged once each with their character file.
    std::set<std::string> m_unknownMarkers;
    mutable PosedCharacter m_posed;
};

} // namespace zov
