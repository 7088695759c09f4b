/*
 * Reads a game object's definition from XML and checks the links between such definitions. In
 * Read, single values fall back to what the field already holds, so an entry overrides only what
 * it names. Lists follow different rules: attachments and child objects are appended, debris
 * replacements and hit point triggers add to the present ones unless Inherit is false, and alert
 * and death events replace the old list. PostLoad looks up child objects by name in the table, so
 * it needs the other definitions to be loaded already.
 */
#include "GameObjectDefinition.h"

#include "Assert.h"
#include "CollisionTypes.h"
#include "DefinitionReaders.h"
#include "TextParse.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace zov {

namespace {

// Keyword stores a plain integer, so the enum values are cast here and cast back by the code that
// reads them. The row with the empty text makes an empty word stand for None.
const Keyword kSpecialTypes[] = {
    {"", static_cast<int32_t>(GameObjectType::None)},
    {"Cover", static_cast<int32_t>(GameObjectType::Cover)},
    {"CoverSingle", static_cast<int32_t>(GameObjectType::CoverSingle)},
    {"CoverPopup", static_cast<int32_t>(GameObjectType::CoverPopup)},
    {"Door", static_cast<int32_t>(GameObjectType::Door)},
    {"Loot", static_cast<int32_t>(GameObjectType::Loot)},
    {"Shop", static_cast<int32_t>(GameObjectType::Shop)},
    {"SpawnPoint", static_cast<int32_t>(GameObjectType::SpawnPoint)},
    {"ShieldGenerator", static_cast<int32_t>(GameObjectType::ShieldGenerator)},
    {"Zone", static_cast<int32_t>(GameObjectType::Zone)},
    {"Turret", static_cast<int32_t>(GameObjectType::Turret)},
};

// These rows are read as a set, so a Type attribute may name more than one of them. The constants
// convert to integers by themselves and need no cast.
const Keyword kInteractionTypes[] = {
    {"none", InteractionType::kNone},     {"talk", InteractionType::kTalk}, {"use", InteractionType::kUse},
    {"damage", InteractionType::kDamage}, {"auto", InteractionType::kAuto},
};

// An empty text and "none" both mean None. These words are separate from kSpecialTypes: "door"
// here sets only the interactable's function, while "Door" there sets only the special type, and
// neither read touches the other field.
const Keyword kInteractableFunctions[] = {
    {"", static_cast<int32_t>(InteractableFunction::None)},
    {"none", static_cast<int32_t>(InteractableFunction::None)},
    {"generic", static_cast<int32_t>(InteractableFunction::Generic)},
    {"button", static_cast<int32_t>(InteractableFunction::Button)},
    {"cover", static_cast<int32_t>(InteractableFunction::Cover)},
    {"door", static_cast<int32_t>(InteractableFunction::Door)},
    {"turret", static_cast<int32_t>(InteractableFunction::Turret)},
    {"console_map", static_cast<int32_t>(InteractableFunction::ConsoleMap)},
    {"loot", static_cast<int32_t>(InteractableFunction::Loot)},
    {"loot_hat", static_cast<int32_t>(InteractableFunction::LootHat)},
    {"shop", static_cast<int32_t>(InteractableFunction::Shop)},
};

const Keyword kDirectTowardEntrance[] = {
    {"", static_cast<int32_t>(DirectTowardEntrance::Off)},
    {"off", static_cast<int32_t>(DirectTowardEntrance::Off)},
    {"front_facing", static_cast<int32_t>(DirectTowardEntrance::FrontFacing)},
    {"back_facing", static_cast<int32_t>(DirectTowardEntrance::BackFacing)},
};

const Keyword kDeathBulletTime[] = {
    {"", static_cast<int32_t>(DeathBulletTime::Disable)},
    {"disable", static_cast<int32_t>(DeathBulletTime::Disable)},
    {"chance", static_cast<int32_t>(DeathBulletTime::Chance)},
    {"prefer", static_cast<int32_t>(DeathBulletTime::Prefer)},
    {"force", static_cast<int32_t>(DeathBulletTime::Force)},
};

// There is no row for an empty text, unlike in kDeathBulletTime, so only these two words match.
const Keyword kDirectionModes[] = {
    {"rotate", static_cast<int32_t>(DirectionMode::Rotate)},
    {"flip_x", static_cast<int32_t>(DirectionMode::FlipX)},
};

// Lets one integer-based keyword reader serve several enums by casting the current value on the
// way in and the result on the way out. The compiler cannot tell whether table belongs to Enum,
// because the rows hold plain integers; a wrong table would compile and give wrong values.
template <class Enum>
Enum ReadChildEnum(const pugi::xml_node& node, const char* name, std::span<const Keyword> table, Enum current)
{
    return static_cast<Enum>(Xml::ReadChildKeyword(node, name, table, static_cast<int32_t>(current)));
}

} // namespace

DefinitionTable<GameObjectDefinition>& GameObjectDefinition::GetTable()
{
    static DefinitionTable<GameObjectDefinition> table("GameObjectDefinitions", "GameObject", "Name",
                                                       "Definitions/gameobjects.xml", 3);
    return table;
}

// Follows the child objects flagged to spawn at start, using a stack of its own instead of
// recursion, and throws when the chain leads back to this definition. If A starts B and B starts
// A, the check on A takes B from the stack, finds A among its children and stops there.
void GameObjectDefinition::PostLoad()
{
    DefinitionBase::PostLoad();
    // Every definition checks its own start closure; a cycle that does not pass through
    // this one is caught by the definitions on it.
    std::vector<const GameObjectDefinition*> open{this};
    // Holds the definitions already queued. This one is never added, because reaching it again
    // throws first.
    std::unordered_set<const GameObjectDefinition*> seen;
    while (!open.empty()) {
        const GameObjectDefinition* current = open.back();
        open.pop_back();
        for (const ChildObject& child : current->m_childObjects) {
            // Only start children are followed, so a loop that goes through a child without the
            // flag is accepted.
            if (!child.m_spawnAtStart) {
                continue;
            }
            const GameObjectDefinition* next = GetTable().Find(child.m_definition);
            if (next == nullptr) {
                continue; // an unknown name is reported when it is spawned
            }
            // The comparison is by address, so it relies on Find returning the very object on
            // which PostLoad runs.
            ASSERT_RELEASE(next != this, "Game object " << GetName().c_str()
                                                        << " spawns itself through its SpawnAtStart child objects");
            // insert reports true only the first time, so a child shared by two parents is walked
            // once. It also ends the loop on cycles elsewhere: if A starts B, B starts C and C
            // starts B, the check on A finishes because B is not queued twice, and the check on B
            // throws.
            if (seen.insert(next).second) {
                open.push_back(next);
            }
        }
    }
}

void GameObjectDefinition::Read(const pugi::xml_node& node)
{
    m_specialType = ReadChildEnum(node, "SpecialType", kSpecialTypes, m_specialType);
    m_faction = Xml::ReadChildName(node, "Faction", m_faction);

    // Without this element the node is null and has no attributes, so the reads below hand back
    // the values they were given and the settings stay as they are. The other elements read
    // through their attributes work the same way.
    const pugi::xml_node interactable = Xml::Child(node, "Interactable");
    InteractableInfo& in = m_interactable;
    in.m_area = Xml::ReadAttributeIntRect(interactable, "Area", in.m_area);
    in.m_inLadders = Xml::ReadAttributeBool(interactable, "InLadders", in.m_inLadders);
    in.m_priority = Xml::ReadAttributeInt(interactable, "Priority", in.m_priority);
    in.m_disabledRemovesCollision =
        Xml::ReadAttributeBool(interactable, "DisabledRemovesCollision", in.m_disabledRemovesCollision);
    in.m_oneShot = Xml::ReadAttributeBool(interactable, "OneShot", in.m_oneShot);
    in.m_onAlarm = Xml::ReadAttributeBool(interactable, "OnAlarm", in.m_onAlarm);
    in.m_alwaysGlow = Xml::ReadAttributeBool(interactable, "AlwaysGlow", in.m_alwaysGlow);
    in.m_glowWhenNear = Xml::ReadAttributeBool(interactable, "GlowWhenNear", in.m_glowWhenNear);
    in.m_glowEffect = Xml::ReadAttributeName(interactable, "GlowEffect", in.m_glowEffect);
    in.m_displayName = Xml::ReadAttributeName(interactable, "DisplayName", in.m_displayName);
    in.m_active = Xml::ReadAttributeBool(interactable, "Active", in.m_active);
    in.m_requireCenterOverlap = Xml::ReadAttributeBool(interactable, "RequireCenterOverlap", in.m_requireCenterOverlap);
    in.m_glowOffset = Xml::ReadAttributeVector2(interactable, "GlowOffset", in.m_glowOffset);
    in.m_type = Xml::ReadAttributeKeywordSet(interactable, "Type", kInteractionTypes, in.m_type);
    // The attribute reader also works on plain integers, so the enum is cast both ways by hand
    // here; ReadChildEnum covers child elements only.
    in.m_function = static_cast<InteractableFunction>(Xml::ReadAttributeKeyword(
        interactable, "Function", kInteractableFunctions, static_cast<int32_t>(in.m_function)));

    m_pointerOffset = ReadXmlVector2(node, "PointerOffset", m_pointerOffset);
    m_collisionBox = Xml::ReadChildRect(node, "CollisionBox", m_collisionBox);
    m_fixtureBoundsMargin = ReadXmlVector2(node, "FixtureBoundsMargin", m_fixtureBoundsMargin);
    m_splatTileOffset = Xml::ReadChildIntVector2(node, "SplatTileOffset", m_splatTileOffset);
    m_armorType = Xml::ReadChildName(node, "ArmorType", m_armorType);
    // ArmorType holds two values, the armor name as its text and this one as an attribute. Each
    // falls back by itself, so an entry can change one and keep the other.
    m_armorTypeChangeOnActivate =
        Xml::ReadAttributeName(Xml::Child(node, "ArmorType"), "ChangeOnActivate", m_armorTypeChangeOnActivate);

    // A malformed per-difficulty piece throws AssertReleaseError naming the element.
    Xml::ReadChildIntList(node, "HitPoints", m_hitPointsPerDifficulty, &m_hitPoints);
    m_hitPointsMin = Xml::ReadChildInt(node, "HitPointsMin", m_hitPointsMin);
    m_expReward = Xml::ReadChildInt(node, "ExpReward", m_expReward);
    const pugi::xml_node killSequence = Xml::Child(node, "KillSequence");
    // Each attribute falls back separately: an entry that gives only Banner keeps the Music and
    // the banner texts it already had.
    m_killSequence.m_music = Xml::ReadAttributeName(killSequence, "Music", m_killSequence.m_music);
    m_killSequence.m_banner = Xml::ReadAttributeName(killSequence, "Banner", m_killSequence.m_banner);
    m_killSequence.m_bannerHeader = Xml::ReadAttributeName(killSequence, "BannerHeader", m_killSequence.m_bannerHeader);
    m_killSequence.m_bannerText = Xml::ReadAttributeName(killSequence, "BannerText", m_killSequence.m_bannerText);
    const pugi::xml_node mapIcon = Xml::Child(node, "MapIcon");
    // The icon name is the text of the MapIcon element, so it is read through the parent node,
    // while the flags below are attributes of mapIcon.
    m_mapIcon.m_icon = Xml::ReadChildName(node, "MapIcon", m_mapIcon.m_icon);
    m_mapIcon.m_disabled = Xml::ReadAttributeName(mapIcon, "Disabled", m_mapIcon.m_disabled);
    m_mapIcon.m_hideWhenActive = Xml::ReadAttributeBool(mapIcon, "HideWhenActive", m_mapIcon.m_hideWhenActive);
    m_mapIcon.m_hideWhenDisabled = Xml::ReadAttributeBool(mapIcon, "HideWhenDisabled", m_mapIcon.m_hideWhenDisabled);
    m_mapIcon.m_static = Xml::ReadAttributeBool(mapIcon, "Static", m_mapIcon.m_static);
    m_mapIcon.m_centerIcon = Xml::ReadAttributeBool(mapIcon, "CenterIcon", m_mapIcon.m_centerIcon);
    m_mapIcon.m_anchorIcon = Xml::ReadAttributeBool(mapIcon, "AnchorIcon", m_mapIcon.m_anchorIcon);
    m_mapIcon.m_rotate = Xml::ReadAttributeBool(mapIcon, "Rotate", m_mapIcon.m_rotate);
    m_directTowardEntrance = ReadChildEnum(node, "DirectTowardEntrance", kDirectTowardEntrance, m_directTowardEntrance);
    m_canDebugSpawn = Xml::ReadChildBool(node, "CanDebugSpawn", m_canDebugSpawn);
    m_isFlying = Xml::ReadChildBool(node, "IsFlying", m_isFlying);
    m_spawnGroup = Xml::ReadChildName(node, "SpawnGroup", m_spawnGroup);
    m_spawnWidth = Xml::ReadChildInt(node, "SpawnWidth", m_spawnWidth);
    m_spawnMinDepth = Xml::ReadChildFloat(node, "SpawnMinDepth", m_spawnMinDepth);
    m_removeFlying = Xml::ReadChildBool(node, "RemoveFlying", m_removeFlying);
    m_removeBlocked = Xml::ReadChildBool(node, "RemoveBlocked", m_removeBlocked);
    m_removeUnattached = Xml::ReadChildBool(node, "RemoveUnattached", m_removeUnattached);
    m_canBeObjectiveTarget = Xml::ReadChildBool(node, "CanBeObjectiveTarget", m_canBeObjectiveTarget);
    m_canBeFlanked = Xml::ReadChildBool(node, "CanBeFlanked", m_canBeFlanked);
    m_canTriggerKiller = Xml::ReadChildBool(node, "CanTriggerKiller", m_canTriggerKiller);
    m_lootDefinition = Xml::ReadChildName(node, "LootDefinition", m_lootDefinition);
    const pugi::xml_node pickup = Xml::Child(node, "Pickup");
    m_pickupTable = Xml::ReadAttributeName(pickup, "Table", m_pickupTable);
    // The count is a float, so a fraction such as 1.5 can be given.
    m_pickupCount = Xml::ReadAttributeFloat(pickup, "Count", m_pickupCount);
    m_objectiveGroup = Xml::ReadChildName(node, "ObjectiveGroup", m_objectiveGroup);
    m_spawnOnDestruction = Xml::ReadChildName(node, "SpawnOnDestruction", m_spawnOnDestruction);
    m_spawnOnDestructionDir = ReadXmlVector2(node, "SpawnOnDestructionDir", m_spawnOnDestructionDir);
    m_hitEffect = Xml::ReadChildName(node, "HitEffect", m_hitEffect);
    m_deathEffect = Xml::ReadChildName(node, "DeathEffect", m_deathEffect);
    m_hurtSound = Xml::ReadChildName(node, "HurtSound", m_hurtSound);
    m_deathSound = Xml::ReadChildName(node, "DeathSound", m_deathSound);
    m_activateSound = Xml::ReadChildName(node, "ActivateSound", m_activateSound);
    m_deactivateSound = Xml::ReadChildName(node, "DeactivateSound", m_deactivateSound);
    m_enableSound = Xml::ReadChildName(node, "EnableSound", m_enableSound);
    m_disableSound = Xml::ReadChildName(node, "DisableSound", m_disableSound);
    m_material = Xml::ReadChildName(node, "Material", m_material);
    const pugi::xml_node healthTexture = Xml::Child(node, "HealthTexture");
    m_healthTexture.m_empty = Xml::ReadAttributeName(healthTexture, "Empty", m_healthTexture.m_empty);
    m_healthTexture.m_damaged = Xml::ReadAttributeName(healthTexture, "Damaged", m_healthTexture.m_damaged);
    m_healthTexture.m_filled = Xml::ReadAttributeName(healthTexture, "Filled", m_healthTexture.m_filled);
    m_healthTexture.m_offset = Xml::ReadAttributeVector2(healthTexture, "Offset", m_healthTexture.m_offset);
    m_focusCameraOnHitPriority = Xml::ReadChildInt(node, "FocusCameraOnHitPriority", m_focusCameraOnHitPriority);
    m_showDamageOnHit = Xml::ReadChildBool(node, "ShowDamageOnHit", m_showDamageOnHit);
    m_showDamageAtPosition = Xml::ReadChildBool(node, "ShowDamageAtPosition", m_showDamageAtPosition);
    m_showHealthAlways = Xml::ReadChildBool(node, "ShowHealthAlways", m_showHealthAlways);
    m_createDebrisOnDeath = Xml::ReadChildBool(node, "CreateDebrisOnDeath", m_createDebrisOnDeath);

    // Without this element the map is left alone. With it, the pairs below are added to those
    // present, unless Inherit="false" empties the map first; an element with that attribute and no
    // children just removes what was there.
    if (const pugi::xml_node debris = Xml::Child(node, "DebrisReplacements")) {
        if (!Xml::ReadAttributeBool(debris, "Inherit", true)) {
            m_debrisReplacements.clear();
        }
        for (const pugi::xml_node replacement : debris.children("DebrisReplacement")) {
            // pugixml returns an empty string for a missing attribute, so the test below skips
            // both a missing and an empty BodyPart.
            const char* bodyPart = replacement.attribute("BodyPart").value();
            if (*bodyPart != '\0') {
                // Assigning through the key replaces an existing pair, so a body part that is
                // already in the map, or listed twice, ends with the text read last.
                m_debrisReplacements[InternString(bodyPart)] = InternString(replacement.child_value());
            }
        }
    }

    m_isLootCollected = Xml::ReadChildBool(node, "IsLootCollected", m_isLootCollected);
    m_storeEditorName = Xml::ReadChildBool(node, "StoreEditorName", m_storeEditorName);
    m_canHideQuestPointer = Xml::ReadChildBool(node, "CanHideQuestPointer", m_canHideQuestPointer);
    m_canBeDirectKilled = Xml::ReadChildBool(node, "CanBeDirectKilled", m_canBeDirectKilled);
    m_tapToActivateAttack = Xml::ReadChildBool(node, "TapToActivateAttack", m_tapToActivateAttack);
    m_deathBulletTime = ReadChildEnum(node, "DeathBulletTime", kDeathBulletTime, m_deathBulletTime);
    m_bonusBulletTime = Xml::ReadChildFloat(node, "BonusBulletTime", m_bonusBulletTime);
    m_minFlyHeight = Xml::ReadChildInt(node, "MinFlyHeight", m_minFlyHeight);
    m_directionMode = ReadChildEnum(node, "DirectionMode", kDirectionModes, m_directionMode);
    // ParseCollisionTypes is given no fallback, so the element has to be tested first. Without the
    // test, an entry that leaves it out would replace the value it already had with the result for
    // an empty text.
    if (const pugi::xml_node collisionType = Xml::Child(node, "CollisionType")) {
        m_collisionType = ParseCollisionTypes(collisionType.child_value());
    }
    m_tileAnchor = ReadXmlVector2(node, "TileAnchor", m_tileAnchor);

    // Both parts read themselves and are called even when their element is missing, so their Read
    // methods have to accept a null node.
    m_visuals.Read(Xml::Child(node, "Visuals"));
    m_constantSound.Read(Xml::Child(node, "ConstantSound"));

    m_turnsAlive = Xml::ReadChildInt(node, "TurnsAlive", m_turnsAlive);
    const pugi::xml_node fade = Xml::Child(node, "Fade");
    m_fadeTime = Xml::ReadAttributeFloat(fade, "Time", m_fadeTime);
    m_fadeDelay = Xml::ReadAttributeFloat(fade, "Delay", m_fadeDelay);
    // FadeoutTime is a child element of the entry, not an attribute of Fade, so the two can be
    // given independently.
    m_fadeoutTime = Xml::ReadChildFloat(node, "FadeoutTime", m_fadeoutTime);
    m_spawnCost = Xml::ReadChildFloat(node, "SpawnCost", m_spawnCost);
    const pugi::xml_node shake = Xml::Child(node, "ShakeOnDamage");
    m_shakeOnDamageAmplitude = Xml::ReadAttributeFloat(shake, "Amplitude", m_shakeOnDamageAmplitude);
    m_shakeOnDamageDuration = Xml::ReadAttributeFloat(shake, "Duration", m_shakeOnDamageDuration);
    m_spawnPointHoldTime = Xml::ReadChildFloat(node, "SpawnPointHoldTime", m_spawnPointHoldTime);
    m_spawnPointHoldTimePost = Xml::ReadChildFloat(node, "SpawnPointHoldTimePost", m_spawnPointHoldTimePost);
    const pugi::xml_node trap = Xml::Child(node, "Trap");
    m_trap.m_projectile = Xml::ReadAttributeName(trap, "Projectile", m_trap.m_projectile);
    m_trap.m_updateRoundDelay = Xml::ReadAttributeInt(trap, "UpdateRoundDelay", m_trap.m_updateRoundDelay);
    m_trap.m_updateRoundStart = Xml::ReadAttributeIntVector2(trap, "UpdateRoundStart", m_trap.m_updateRoundStart);
    m_trap.m_focusRange = Xml::ReadAttributeFloat(trap, "FocusRange", m_trap.m_focusRange);
    m_range = Xml::ReadChildFloat(node, "Range", m_range);

    Xml::ReadNameSet(node, m_immuneTo, "ImmuneTo", "Modifier");

    // Both lists start from the indexed first child: a plain walk over the entry's
    // children would find these rare elements absent only at its end.
    for (pugi::xml_node element = Xml::Child(node, "Attachment"); element; element = element.next_sibling("Attachment")) {
        // The new element is added first and filled in place, so its fallbacks are the defaults of
        // Attachment and not the values of an earlier one. Attachments already in the list stay in
        // front, and there is no Inherit switch to drop them.
        Attachment& attachment = m_attachments.emplace_back();
        attachment.m_name = Xml::ReadAttributeName(element, "Name", attachment.m_name);
        attachment.m_bone = Xml::ReadAttributeName(element, "Bone", attachment.m_bone);
        attachment.m_drawBehindPart = Xml::ReadAttributeName(element, "DrawBehindPart", attachment.m_drawBehindPart);
        // The effect name is the element's text; the other values are attributes.
        attachment.m_effect = InternString(element.child_value());
        attachment.m_depth = Xml::ReadAttributeFloat(element, "Depth", attachment.m_depth);
    }

    // Appends in the same way as the attachments. The definition name is stored without a lookup
    // here, so it may name an entry that is read later; PostLoad resolves it for the children
    // whose SpawnAtStart is set.
    for (pugi::xml_node element = Xml::Child(node, "ChildObject"); element; element = element.next_sibling("ChildObject")) {
        ChildObject& child = m_childObjects.emplace_back();
        child.m_definition = Xml::ReadAttributeName(element, "Definition", child.m_definition);
        child.m_bone = Xml::ReadAttributeName(element, "Bone", child.m_bone);
        child.m_spawnAtStart = Xml::ReadAttributeBool(element, "SpawnAtStart", child.m_spawnAtStart);
    }

    if (const pugi::xml_node triggers = Xml::Child(node, "HitpointTriggers")) {
        // Inherit defaults to true, so the triggers listed here join the present ones. With
        // Inherit="false" only those listed here remain.
        if (!Xml::ReadAttributeBool(triggers, "Inherit", true)) {
            m_hitPointTriggers.clear();
        }
        for (const pugi::xml_node element : triggers.children("Trigger")) {
            HitPointTrigger trigger;
            // Health has no fallback: a trigger without it throws, and the triggers read before it
            // are already in the list, not yet sorted.
            trigger.m_health = Xml::RequireAttributeFloat(element, "Health");
            // The events are the child elements of the Trigger. The trigger is new in each round,
            // so its list starts empty and needs no clearing.
            ReadEventList(element, trigger.m_events);
            // Moving hands over the event list without copying it, and trigger is not used again
            // afterwards. The order of adding matters only for equal thresholds, because the sort
            // below covers old and new triggers together: with 50 present and 75 and 50 added, the
            // result is 75, the old 50, then the new 50.
            m_hitPointTriggers.push_back(std::move(trigger));
        }
        // Highest threshold first; equal thresholds keep their document order.
        std::stable_sort(m_hitPointTriggers.begin(), m_hitPointTriggers.end(),
                         [](const HitPointTrigger& a, const HitPointTrigger& b) { return a.m_health > b.m_health; });
    }

    if (const pugi::xml_node alert = Xml::Child(node, "OnAlertTriggers")) {
        // ReadEventList only appends, so the old events are cleared first. Unlike the hit point
        // triggers, these lists have no Inherit switch: an empty OnAlertTriggers element removes
        // the events already there, and leaving the element out keeps them.
        m_onAlertTriggers.clear();
        ReadEventList(alert, m_onAlertTriggers);
    }
    if (const pugi::xml_node death = Xml::Child(node, "OnDeathTriggers")) {
        // Cleared inside the test for the same reason as the alert events, so an entry without
        // OnDeathTriggers keeps its list.
        m_onDeathTriggers.clear();
        ReadEventList(death, m_onDeathTriggers);
    }
}

} // namespace zov
