#pragma once

#include "ConstantSoundInfo.h"
#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "EventDefinition.h"
#include "RigidCharacterAppearance.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "iRect.h"
#include "iVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zov {

// What an object is to the rules; Door and Loot make the entity a door or a loot object.
enum class GameObjectType : int32_t
{
    None = 0,
    Cover = 1,
    CoverSingle = 2,
    CoverPopup = 3,
    Door = 4,
    Loot = 5,
    Shop = 6,
    SpawnPoint = 7,
    ShieldGenerator = 8,
    Zone = 9,
    Turret = 10,
};

// How an object may be interacted with: a bit set.
namespace InteractionType {
constexpr int32_t kNone = 0;
constexpr int32_t kTalk = 0x1;
constexpr int32_t kUse = 0x2;
constexpr int32_t kDamage = 0x4;
constexpr int32_t kAuto = 0x8;
} // namespace InteractionType

enum class InteractableFunction : int32_t
{
    None = 0,
    Generic = 1,
    Button = 2,
    Cover = 3,
    Door = 4,
    Turret = 5,
    ConsoleMap = 6,
    Loot = 7,
    LootHat = 8,
    Shop = 9,
};

enum class DirectTowardEntrance : int32_t
{
    Off = 0,
    FrontFacing = 1,
    BackFacing = 2,
};

enum class DeathBulletTime : int32_t
{
    Disable = 0,
    Chance = 1,
    Prefer = 2,
    Force = 3,
};

enum class DirectionMode : int32_t
{
    Rotate = 0,
    FlipX = 1,
};

// Anything placed in a mission that is more than scenery: covers, doors, loot crates,
// shops, spawn points, turrets, traps, and (through ActorDefinition) every actor.
//
// Read reads over the current values (templates and Override entries change only what
// they give). List rules: attachments and child objects append to a template's;
// hit-point triggers append (Inherit="false" clears) and are kept sorted by threshold,
// highest first; alert and death triggers are replaced when their element is present.
//
// Fields are public for the entities and simulators that read them; nothing writes them
// after loading. A derived definition extends Read and PostLoad and calls these first.
class GameObjectDefinition : public DefinitionBase
{
public:
    // Definitions/gameobjects.xml, entries GameObject keyed by their Name child, group 3.
    static DefinitionTable<GameObjectDefinition>& GetTable();

    void Read(const pugi::xml_node& node) override;
    // Refuses (data error naming the definition) "SpawnAtStart" children that lead back
    // to the definition, directly or through others: their spawns would never end.
    void PostLoad() override;

    struct Attachment
    {
        // Attachments from definitions; entity attachments use other kinds for weapons and hats.
        static constexpr int32_t kDefinitionKind = 2;

        mapped_const_string_ref m_name;
        mapped_const_string_ref m_bone;
        int32_t m_kind = kDefinitionKind;
        mapped_const_string_ref m_drawBehindPart;
        mapped_const_string_ref m_effect;
        float m_depth = 0.0f;
        bool operator==(const Attachment&) const = default;
    };

    struct ChildObject
    {
        mapped_const_string_ref m_definition;
        mapped_const_string_ref m_bone;
        bool m_spawnAtStart = true;
        bool operator==(const ChildObject&) const = default;
    };

    // Fires its events when health falls to the threshold.
    struct HitPointTrigger
    {
        float m_health = 0.0f;
        std::vector<EventDefinition> m_events;
        bool operator==(const HitPointTrigger&) const = default;
    };

    struct InteractableInfo
    {
        iRect m_area;
        int32_t m_priority = 0;
        int32_t m_type = InteractionType::kNone;
        InteractableFunction m_function = InteractableFunction::None;
        mapped_const_string_ref m_glowEffect = InternString("upgrade_glow");
        mapped_const_string_ref m_displayName;
        bool m_inLadders = false;
        bool m_disabledRemovesCollision = false;
        bool m_oneShot = false;
        bool m_onAlarm = false;
        bool m_alwaysGlow = false;
        bool m_glowWhenNear = false;
        bool m_active = false;
        bool m_requireCenterOverlap = false;
        fpVector2 m_glowOffset;
    };

    struct MapIconInfo
    {
        mapped_const_string_ref m_icon;
        mapped_const_string_ref m_disabled;
        bool m_hideWhenActive = false;
        bool m_hideWhenDisabled = false;
        bool m_static = false;
        bool m_centerIcon = false;
        bool m_anchorIcon = false;
        bool m_rotate = false;
    };

    struct KillSequenceInfo
    {
        mapped_const_string_ref m_music;
        mapped_const_string_ref m_banner;
        mapped_const_string_ref m_bannerHeader;
        mapped_const_string_ref m_bannerText;
    };

    struct HealthTextureInfo
    {
        mapped_const_string_ref m_empty;
        mapped_const_string_ref m_damaged;
        mapped_const_string_ref m_filled;
        fpVector2 m_offset;
    };

    struct TrapInfo
    {
        mapped_const_string_ref m_projectile;
        int32_t m_updateRoundDelay = 0;
        iVector2 m_updateRoundStart;
        float m_focusRange = 0.0f;
    };

    GameObjectType m_specialType = GameObjectType::None;
    mapped_const_string_ref m_faction;
    InteractableInfo m_interactable;
    DirectTowardEntrance m_directTowardEntrance = DirectTowardEntrance::Off;
    bool m_canDebugSpawn = false;
    bool m_isFlying = false;
    bool m_removeFlying = false;
    bool m_removeBlocked = false;
    bool m_removeUnattached = false;
    bool m_canBeObjectiveTarget = true;
    bool m_canBeFlanked = false;
    bool m_canTriggerKiller = false;
    MapIconInfo m_mapIcon;
    bool m_showDamageOnHit = true;
    bool m_showDamageAtPosition = false;
    bool m_showHealthAlways = false;
    bool m_createDebrisOnDeath = false;
    // Body part name to the name of its replacement debris.
    std::unordered_map<mapped_const_string_ref, mapped_const_string_ref> m_debrisReplacements;
    bool m_isLootCollected = false;
    bool m_storeEditorName = false;
    bool m_canHideQuestPointer = false;
    bool m_canBeDirectKilled = false;
    bool m_tapToActivateAttack = false;
    int32_t m_focusCameraOnHitPriority = 0;
    int32_t m_minFlyHeight = 4;
    DeathBulletTime m_deathBulletTime = DeathBulletTime::Disable;
    float m_bonusBulletTime = 0.0f;
    fpVector2 m_pointerOffset;
    fpRect m_collisionBox;
    // Collision-type bits (CollisionTypes.h); background_object by default.
    uint32_t m_collisionType = 0x20;
    fpVector2 m_tileAnchor{0.5f, 1.0f};
    fpVector2 m_fixtureBoundsMargin;
    iVector2 m_splatTileOffset;
    mapped_const_string_ref m_armorType;
    mapped_const_string_ref m_armorTypeChangeOnActivate;
    // One value for every difficulty, unless the list below holds one per difficulty
    // (in difficulty-table order; the last serves any later difficulty).
    int32_t m_hitPoints = 1;
    std::vector<int32_t> m_hitPointsPerDifficulty;
    int32_t m_hitPointsMin = 0;
    int32_t m_expReward = 0;
    KillSequenceInfo m_killSequence;
    mapped_const_string_ref m_spawnGroup;
    int32_t m_spawnWidth = 0;
    float m_spawnMinDepth = 0.0f;
    mapped_const_string_ref m_lootDefinition;
    mapped_const_string_ref m_pickupTable;
    float m_pickupCount = 0.0f;
    mapped_const_string_ref m_objectiveGroup;
    mapped_const_string_ref m_spawnOnDestruction;
    fpVector2 m_spawnOnDestructionDir;
    mapped_const_string_ref m_hitEffect;
    mapped_const_string_ref m_deathEffect;
    mapped_const_string_ref m_hurtSound;
    mapped_const_string_ref m_deathSound;
    mapped_const_string_ref m_activateSound;
    mapped_const_string_ref m_deactivateSound;
    mapped_const_string_ref m_enableSound;
    mapped_const_string_ref m_disableSound;
    mapped_const_string_ref m_material;
    HealthTextureInfo m_healthTexture;
    DirectionMode m_directionMode = DirectionMode::Rotate;
    RigidCharacterAppearance m_visuals;
    ConstantSoundInfo m_constantSound;
    int32_t m_turnsAlive = -1;
    float m_fadeTime = 0.0f;
    float m_fadeDelay = 0.0f;
    float m_fadeoutTime = 1.0f;
    float m_spawnCost = 0.0f;
    float m_shakeOnDamageAmplitude = 0.0f;
    float m_shakeOnDamageDuration = 0.0f;
    float m_spawnPointHoldTime = 0.0f;
    float m_spawnPointHoldTimePost = 2.0f;
    TrapInfo m_trap;
    float m_range = 0.0f;
    // Modifier names that do not take hold on this object.
    std::unordered_set<mapped_const_string_ref> m_immuneTo;
    std::vector<Attachment> m_attachments;
    std::vector<ChildObject> m_childObjects;
    std::vector<HitPointTrigger> m_hitPointTriggers;
    std::vector<EventDefinition> m_onAlertTriggers;
    std::vector<EventDefinition> m_onDeathTriggers;
};

} // namespace zov
