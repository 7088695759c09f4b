#include "GameDefinitions.h"

#include "AIDefinition.h"
#include "ActorDefinition.h"
#include "BodyPartDefinition.h"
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
#include "GameObjectDefinition.h"
#include "GiftDefinition.h"
#include "HatDefinition.h"
#include "LootDefinition.h"
#include "MaterialDefinition.h"
#include "MenuDefinition.h"
#include "ModifierDefinition.h"
#include "PerkDefinition.h"
#include "PhysicalObjectDefinition.h"
#include "PointerDefinition.h"
#include "ProjectileDefinition.h"
#include "RareHatDefinition.h"
#include "TrailDefinition.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"
#include "WorldTextDefinition.h"

namespace zov {

void RegisterGameDefinitions()
{
    // One line per table, in load-group order.
    // Group 2: the game-wide switches, read through their entry "default".
    Constants::GetTable();
    MenuDefinition::GetTable();

    // Group 3: game objects.
    GameObjectDefinition::GetTable();

    // Group 3: modifiers, perks and items.
    ModifierDefinition::GetTable();
    PerkDefinition::GetTable();
    HatDefinition::GetTable();
    UtilityDefinition::GetTable();
    TreasureDefinition::GetTable();
    LootDefinition::GetTable();
    RareHatDefinition::GetTable();
    GiftDefinition::GetTable();

    // Group 3: damage types, weapons and projectiles.
    DamageTypeDefinition::GetTable();
    WeaponDefinition::GetTable();
    ProjectileDefinition::GetTable();

    // Group 3: actors, their AI tuning and body parts.
    ActorDefinition::GetTable();
    AIDefinition::GetTable();
    BodyPartDefinition::GetTable();
    // Group 3: actions, animation state machines and frame markers.
    ActionDefinition::GetTable();
    AnimationDefinition::GetTable();
    AnimationMarkerDefinition::GetTable();
    // Physical objects, materials, trails (group 3) and effects (group 2).
    EffectDefinition::GetTable();
    PhysicalObjectDefinition::GetTable();
    MaterialDefinition::GetTable();
    TrailDefinition::GetTable();
    // Presentation: environments (group 1, loaded at engine start), backdrops with their
    // bodies first (group 2), banners, barks, pointers and world texts (group 3).
    EnvironmentDefinition::GetTable();
    BackdropBodyDefinition::GetTable();
    BackdropDefinition::GetTable();
    BannerDefinition::GetTable();
    BarkDefinition::GetTable();
    PointerDefinition::GetTable();
    WorldTextDefinition::GetTable();
}

} // namespace zov
