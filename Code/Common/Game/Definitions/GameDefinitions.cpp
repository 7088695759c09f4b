#include "GameDefinitions.h"

#include "AIDefinition.h"
#include "ActorDefinition.h"
#include "BodyPartDefinition.h"
#include "BundleDefinition.h"
#include "ActionDefinition.h"
#include "AnimationDefinition.h"
#include "AnimationMarkerDefinition.h"
#include "BackdropBodyDefinition.h"
#include "BackdropDefinition.h"
#include "BannerDefinition.h"
#include "BarkDefinition.h"
#include "Constants.h"
#include "EnvironmentDefinition.h"
#include "DamageTypeDefinition.h"
#include "EffectDefinition.h"
#include "EncounterDefinition.h"
#include "GameObjectDefinition.h"
#include "GiftDefinition.h"
#include "GroupDefinition.h"
#include "HatDefinition.h"
#include "HullDecalDefinition.h"
#include "HullDefinition.h"
#include "LootDefinition.h"
#include "MaterialDefinition.h"
#include "MenuDefinition.h"
#include "ModifierDefinition.h"
#include "PerkDefinition.h"
#include "PickupDefinition.h"
#include "PhysicalObjectDefinition.h"
#include "PointerDefinition.h"
#include "ProjectileDefinition.h"
#include "RareHatDefinition.h"
#include "RoomTemplate.h"
#include "TrailDefinition.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"
#include "WorldTextDefinition.h"

namespace zov {

void RegisterGameDefinitions()
{
    // Group 1, loaded at engine start: environments.
    EnvironmentDefinition::GetTable();

    // Group 2, with the front-end menus: the game-wide switches (read through their entry
    // "default"), effects, and backdrops with their bodies first.
    Constants::GetTable();
    MenuDefinition::GetTable();
    EffectDefinition::GetTable();
    BackdropBodyDefinition::GetTable();
    BackdropDefinition::GetTable();
    // Hull decals load before the hulls of group 3, which look them up while reading.
    HullDecalDefinition::GetTable();
    EncounterDefinition::GetTable();
    BundleDefinition::GetTable();

    // Group 3, with the in-game state.
    GameObjectDefinition::GetTable();
    ModifierDefinition::GetTable();
    PerkDefinition::GetTable();
    HatDefinition::GetTable();
    UtilityDefinition::GetTable();
    TreasureDefinition::GetTable();
    LootDefinition::GetTable();
    RareHatDefinition::GetTable();
    GiftDefinition::GetTable();
    DamageTypeDefinition::GetTable();
    WeaponDefinition::GetTable();
    ProjectileDefinition::GetTable();
    ActorDefinition::GetTable();
    AIDefinition::GetTable();
    BodyPartDefinition::GetTable();
    ActionDefinition::GetTable();
    AnimationDefinition::GetTable();
    AnimationMarkerDefinition::GetTable();
    PhysicalObjectDefinition::GetTable();
    MaterialDefinition::GetTable();
    TrailDefinition::GetTable();
    BannerDefinition::GetTable();
    BarkDefinition::GetTable();
    PointerDefinition::GetTable();
    WorldTextDefinition::GetTable();
    HullDefinition::GetTable();
    GroupDefinition::GetTable();
    // Loot: pickups name loot objects and their own decks.
    PickupDefinition::GetTable();
    // Level data.
    RoomTemplate::GetTable();
}

} // namespace zov
