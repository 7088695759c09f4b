/*
 * Builds game objects from a shared definition, saves and loads their changing state, and manages
 * appearance and attachments. The constructor copies the definition's starting values; Load then
 * overwrites them from the record, so an object is always constructed with its definition first.
 * Save and Load must go through the same fields in the same order, base class first. The
 * appearance stays shared with the definition until someone asks for a mutable one. The animation
 * machine is optional, and the methods that use it allow for its absence.
 */
#include "GameObject.h"

#include "AnimationDefinition.h"
#include "ArchiveIO.h"
#include "Assert.h"
#include "BehaviorMachine.h"
#include "Door.h"
#include "EntityRecord.h"
#include "GameObjectDefinition.h"
#include "Loot.h"
#include "Random.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zov {

namespace {

// Version 1 stores the fade timer as the timer's own record; version 0 stored a 16-byte image,
// which Load still accepts.
constexpr uint8_t kGameObjectVersion = 1;
constexpr uint8_t kActivationVersion = 0;
// Fade timer of an object whose definition gives no fade time.

void WriteActivation(OutputArchive& archive, const GameObject::Activation& activation)
{
    // The order of fields here must match ReadActivation; a change to either needs a new version
    // number.
    ArchiveWriteVersion(archive, kActivationVersion);
    ArchiveWriteBool(archive, activation.active);
    ArchiveWriteBool(archive, activation.enabled);
    ArchiveWriteCString(archive, activation.requiredFaction);
    ArchiveWriteCString(archive, activation.requiredActorDefinition);
    ArchiveWriteU32(archive, activation.count);
    ArchiveWriteBool(archive, activation.flag);
}

void ReadActivation(InputArchive& archive, GameObject::Activation& activation)
{
    ArchiveReadVersion(archive, kActivationVersion);
    ArchiveReadBool(archive, activation.active);
    ArchiveReadBool(archive, activation.enabled);
    ArchiveReadString(archive, activation.requiredFaction);
    ArchiveReadString(archive, activation.requiredActorDefinition);
    ArchiveReadU32(archive, activation.count);
    ArchiveReadBool(archive, activation.flag);
}

// Draws the round a trap first acts on, in [minimum, maximum] of its definition.
uint32_t DrawTrapRoundOffset(const GameObjectDefinition& definition)
{
    const int32_t minimum = definition.m_trap.m_updateRoundStart.x;
    const int32_t maximum = definition.m_trap.m_updateRoundStart.y;
    Random* random = GetGlobalRandom();
    // Without a generator, or with an empty range, the minimum is used. The largest int is
    // excluded because maximum + 1 would overflow.
    if (random == nullptr || maximum < minimum || maximum == std::numeric_limits<int32_t>::max()) {
        return static_cast<uint32_t>(minimum);
    }
    // The upper bound passed is exclusive, hence the + 1: a range of 2 to 5 calls NextIntRange(2,
    // 6).
    return static_cast<uint32_t>(random->NextIntRange(minimum, maximum + 1));
}

} // namespace

GameObject::GameObject(int32_t subkind, std::shared_ptr<const GameObjectDefinition> definition)
    : Entity(EntityType::GameObject), m_fadeTimer(kDefaultFadeTime), m_definition(std::move(definition))
{
    // Tests the member, because the parameter has been moved from by now.
    ASSERT_PROGRAMMER(m_definition != nullptr, "A game object needs a definition");
    m_subkind = subkind;
    const GameObjectDefinition& def = *m_definition;
    m_tileAnchor = def.m_tileAnchor;
    m_physics.m_collisionCategory = def.m_collisionType;
    if (!def.m_visuals.m_animation.empty()) {
        // An object without an animation keeps a null machine, and Load refuses a saved animation
        // state for it.
        m_behaviorMachine = CreateAnimationMachine(def.m_visuals.m_animation.c_str());
    }
    m_hitPoints = def.m_hitPoints;
    // Taken from the definition's value, not from the running count, so hit points that drop to 0
    // later do not set it.
    m_noHitPoints = def.m_hitPoints == 0;
    m_faction = def.m_faction;
    m_armorType = def.m_armorType;
    m_turnsAlive = def.m_turnsAlive;
    // A fading object starts fading at once; it counts down in roaming mode only.
    if (def.m_fadeTime > 0.0f) {
        // Replaces the default timer from the initializer list; without a fade time that one
        // stays, not started.
        m_fadeTimer = CurveTimer(def.m_fadeTime);
        m_fadeTimer.Start(def.m_fadeDelay);
    }
    // This draws from the global generator even for an object about to be loaded. Load then puts
    // the saved offset in its place, so a trap keeps its round across a save.
    m_trapRoundOffset = DrawTrapRoundOffset(def);
    m_activation.active = def.m_interactable.m_active;
}

GameObject::~GameObject() = default;

void GameObject::SignalAnimation(const std::string& input)
{
    // Without a machine the signal is dropped silently.
    if (BehaviorMachine* machine = GetBehaviorMachine()) {
        machine->Signal(input);
    }
}

void GameObject::Save(OutputArchive& archive) const
{
    Entity::Save(archive);
    ArchiveWriteVersion(archive, kGameObjectVersion);
    ArchiveWriteFixed64(archive, m_facing);
    // Signed numbers travel as unsigned bits: -1 is written as 4294967295, and the cast in Load
    // turns it back into -1.
    ArchiveWriteU32(archive, static_cast<uint32_t>(m_hitPoints));
    ArchiveWriteBool(archive, m_noHitPoints);
    ArchiveWriteBool(archive, m_flag1);
    ArchiveWriteBool(archive, m_flag2);
    ArchiveWriteByte(archive, static_cast<uint8_t>(m_state));
    ArchiveWriteCString(archive, m_faction);
    ArchiveWriteCString(archive, m_armorType);
    ArchiveWriteCString(archive, m_name);
    m_properties.Write(archive);
    ArchiveWriteFloat(archive, m_value);
    ArchiveWriteU32(archive, static_cast<uint32_t>(m_turnsAlive));
    m_fadeTimer.Write(archive);
    ArchiveWriteBool(archive, m_fading);
    ArchiveWriteFloat(archive, m_fadeAmount);
    ArchiveWriteU32(archive, m_trapRoundOffset);
    ArchiveWriteU32(archive, m_number2);
    ArchiveWriteU32(archive, m_hitPointTriggersFired);
    WriteActivation(archive, m_activation);
    // The flag tells Load whether an appearance record follows. An object still using its
    // definition's look writes only the flag.
    ArchiveWriteBool(archive, m_appearanceOverride.has_value());
    if (m_appearanceOverride) {
        m_appearanceOverride->Save(archive);
    }
    // An object without a machine writes an empty name, which Load takes as nothing to restore.
    ArchiveWriteString(archive, m_behaviorMachine ? m_behaviorMachine->GetCurrentStateName() : std::string());
}

void GameObject::Load(InputArchive& archive)
{
    Entity::Load(archive);
    const uint32_t version = ArchiveReadVersion(archive, kGameObjectVersion);
    ArchiveReadFixed64(archive, m_facing);
    uint32_t hitPoints = 0;
    ArchiveReadU32(archive, hitPoints);
    m_hitPoints = static_cast<int32_t>(hitPoints);
    ArchiveReadBool(archive, m_noHitPoints);
    ArchiveReadBool(archive, m_flag1);
    ArchiveReadBool(archive, m_flag2);
    ArchiveReadByteAsInt(archive, m_state);
    ArchiveReadString(archive, m_faction);
    ArchiveReadString(archive, m_armorType);
    ArchiveReadString(archive, m_name);
    m_properties.Read(archive);
    ArchiveReadFloat(archive, m_value);
    uint32_t turnsAlive = 0;
    ArchiveReadU32(archive, turnsAlive);
    m_turnsAlive = static_cast<int32_t>(turnsAlive);
    // Only the timer differs between the versions; the fields before and after it are read the
    // same way.
    if (version == 0) {
        ReadFadeTimerVersion0(archive, m_fadeTimer);
    } else {
        m_fadeTimer.Read(archive);
    }
    ArchiveReadBool(archive, m_fading);
    ArchiveReadFloat(archive, m_fadeAmount);
    ArchiveReadU32(archive, m_trapRoundOffset);
    ArchiveReadU32(archive, m_number2);
    ArchiveReadU32(archive, m_hitPointTriggersFired);
    ReadActivation(archive, m_activation);
    bool hasOverride = false;
    ArchiveReadBool(archive, hasOverride);
    if (hasOverride) {
        // Read into a local first, so a failure halfway does not leave a partly read override in
        // the object.
        RigidCharacterAppearance appearance;
        appearance.Load(archive);
        m_appearanceOverride = std::move(appearance);
    } else {
        // Clears an override the object may already have, so that the definition's appearance
        // applies again.
        m_appearanceOverride.reset();
    }
    std::string animationState;
    ArchiveReadStdString(archive, animationState);
    if (!animationState.empty()) {
        // The machine comes from the constructor, so a saved state is only valid if the current
        // definition still names an animation.
        ArchiveCheck(archive, m_behaviorMachine != nullptr, "Missing animation machine");
        // ChangeState ignores a name it lacks, which would leave the object in whatever
        // state it was built in while the save meant another.
        ArchiveCheck(archive, m_behaviorMachine->FindState(animationState) != nullptr, "Unknown animation state");
        m_behaviorMachine->ChangeState(animationState);
    }
    // The state is stored as one byte, so only the upper bound needs a check.
    ArchiveCheck(archive, m_state < kStateCount, "Invalid enum value");
}

const RigidCharacterAppearance& GameObject::GetAppearance() const
{
    return m_appearanceOverride ? *m_appearanceOverride : m_definition->m_visuals;
}

// Copies the definition's visuals on the first call, because the definition is shared by other
// objects and must not change. From then on GetAppearance returns the copy and Save writes it,
// even if the caller changed nothing.
RigidCharacterAppearance& GameObject::GetMutableAppearance()
{
    if (!m_appearanceOverride) {
        m_appearanceOverride = m_definition->m_visuals;
    }
    return *m_appearanceOverride;
}

// Returns 1 when the named state is current, 0 when another one is, and 2 when there is no machine
// or no current state. Don't use the result as a bool: 2 would count as a match.
int32_t GameObject::CheckAnimationState(const std::string& name) const
{
    if (!m_behaviorMachine || m_behaviorMachine->GetCurrentState() == nullptr) {
        return 2;
    }
    return m_behaviorMachine->GetCurrentStateName() == name ? 1 : 0;
}

// Save in this class does not write attachments, so they have to be added again after a load.
void GameObject::AddAttachment(Attachment attachment)
{
    m_attachments.push_back(std::move(attachment));
    m_appearanceDirty = true;
}

// Removes every attachment of that name, and raises the dirty flag even when none matched.
void GameObject::RemoveAttachment(const char* name)
{
    std::erase_if(m_attachments,
                  [name](const Attachment& attachment) { return std::strcmp(attachment.name.c_str(), name) == 0; });
    m_appearanceDirty = true;
}

// With several of the same name the one added first is found. The pointer leads into the vector,
// so adding or removing attachments makes it invalid.
const GameObject::Attachment* GameObject::FindAttachment(const char* name) const
{
    const auto it = std::find_if(m_attachments.begin(), m_attachments.end(), [name](const Attachment& attachment) {
        return std::strcmp(attachment.name.c_str(), name) == 0;
    });
    return it != m_attachments.end() ? &*it : nullptr;
}

std::unique_ptr<GameObject> CreateGameObject(std::shared_ptr<const GameObjectDefinition> definition)
{
    ASSERT_PROGRAMMER(definition != nullptr, "A game object needs a definition");
    // The special type is read before the definition is moved into the new object. Types other
    // than door and loot become a plain GameObject.
    switch (definition->m_specialType) {
    case GameObjectType::Door:
        return std::make_unique<Door>(std::move(definition));
    case GameObjectType::Loot:
        return std::make_unique<Loot>(std::move(definition));
    default:
        return std::make_unique<GameObject>(GameObject::kSubkindObject, std::move(definition));
    }
}

} // namespace zov
