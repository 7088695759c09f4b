#pragma once

#include "CurveTimer.h"
#include "Entity.h"
#include "PropertyMap.h"
#include "RigidCharacterAppearance.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zov {

class BehaviorMachine;
class GameObjectDefinition;

// The entity of every placed or spawned object made from a GameObjectDefinition:
// cover, doors, loot, shops, spawn points, turrets and (as subkind 1) actors. The rule
// simulators change its fields during a mission; it holds its definition for as long
// as it lives, and a behaviour machine of its own when its look names an animation.
class GameObject : public Entity
{
public:
    static constexpr int32_t kSubkindObject = 0;
    static constexpr int32_t kSubkindActor = 1;
    // Values of m_state are below this.
    static constexpr uint32_t kStateCount = 4;

    struct Activation
    {
        bool active = false;
        bool enabled = true;
        bool flag = false;
        uint32_t count = 0;
        mapped_const_string_ref requiredFaction;         // empty: any
        mapped_const_string_ref requiredActorDefinition; // empty: any
    };

    // Something drawn on one of the object's bones (a weapon, a hat). Not saved: the
    // entity stream equips a loaded actor again.
    struct Attachment
    {
        static constexpr int32_t kWeapon = 1;
        static constexpr int32_t kHat = 6;

        mapped_const_string_ref name;
        mapped_const_string_ref bone;
        uint64_t placement = 0; // from the actor definition
        int32_t kind = 0;
        RigidCharacterAppearance appearance;
    };

    // The definition must not be null. Its look's animation, when named, gives the
    // behaviour machine; a name without a machine throws AssertReleaseError.
    GameObject(int32_t subkind, std::shared_ptr<const GameObjectDefinition> definition);
    ~GameObject() override;

    void Save(OutputArchive& archive) const override;
    // Also refuses a saved animation state the machine lacks ("Unknown animation
    // state") and one saved without a machine ("Missing animation machine").
    void Load(InputArchive& archive) override;

    int32_t GetSubkind() const { return m_subkind; }
    const GameObjectDefinition& GetDefinition() const { return *m_definition; }
    const std::shared_ptr<const GameObjectDefinition>& GetDefinitionShared() const { return m_definition; }
    BehaviorMachine* GetBehaviorMachine() const { return m_behaviorMachine.get(); }
    // Hands input to the animation machine; nothing happens without one.
    void SignalAnimation(const std::string& input);

    // The private look when one was made, else the definition's.
    const RigidCharacterAppearance& GetAppearance() const;
    // Makes the private copy of the definition's look on first use.
    RigidCharacterAppearance& GetMutableAppearance();
    bool HasAppearanceOverride() const { return m_appearanceOverride.has_value(); }

    // 2 without a machine or current state, else 1 when the current state is called
    // name and 0 when not.
    int32_t CheckAnimationState(const std::string& name) const;

    void AddAttachment(Attachment attachment);
    // Removes every attachment of that name.
    void RemoveAttachment(const char* name);
    // The first attachment of that name, or null.
    const Attachment* FindAttachment(const char* name) const;
    const std::vector<Attachment>& GetAttachments() const { return m_attachments; }
    // Set when attachments change, for whoever rebuilds the look.
    bool m_appearanceDirty = false;
    // Character rules: raised when the animation machine got an input and the character
    // must update even off screen; the dissolve amount fades the character out.
    bool m_animationRefresh = false;
    float m_dissolve = 0.0f;

    fpVector2 m_facing{1.0f, 0.0f};
    int32_t m_hitPoints = 0;
    bool m_noHitPoints = false;
    bool m_flag1 = false;
    bool m_flag2 = false;
    uint32_t m_state = 0;
    mapped_const_string_ref m_faction;
    mapped_const_string_ref m_armorType;
    PropertyMap m_properties;
    mapped_const_string_ref m_name;
    float m_value = 0.0f;
    // Hit-point triggers of the definition already run, counted from the first.
    uint32_t m_hitPointTriggersFired = 0;
    // Turns left; -1 lives on. The fade timer counts down only in roaming mode, and the
    // object goes when it is done.
    int32_t m_turnsAlive = 0;
    CurveTimer m_fadeTimer;
    // Visibility fade, 1 hidden: rises while fading, else falls back to 0.
    bool m_fading = false;
    float m_fadeAmount = 0.0f;
    uint32_t m_trapRoundOffset = 0;
    uint32_t m_number2 = 0;
    bool m_flag4 = false; // not saved
    Activation m_activation;
    // Copied from the population record by the mission population; not saved.
    int32_t m_generatorTag = 0;
    // Set by a crushing door: the object's death leaves no debris and draws no camera;
    // not saved.
    bool m_noDebrisOnDeath = false;
    bool m_noCameraOnDeath = false;
    // Seconds until the next world text above this object may start; not saved.
    float m_pendingTextDelay = 0.0f;

protected:
    // For a subclass that swaps in an effective copy of its definition; not null.
    void SetDefinition(std::shared_ptr<const GameObjectDefinition> definition) { m_definition = std::move(definition); }

private:
    std::shared_ptr<BehaviorMachine> m_behaviorMachine;
    std::vector<Attachment> m_attachments;
    std::shared_ptr<const GameObjectDefinition> m_definition;
    std::optional<RigidCharacterAppearance> m_appearanceOverride;
};

// The class a definition gives: a Door for SpecialType Door, a Loot for Loot, else a
// plain GameObject (subkind 0).
std::unique_ptr<GameObject> CreateGameObject(std::shared_ptr<const GameObjectDefinition> definition);

} // namespace zov
