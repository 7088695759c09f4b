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
#include "ConversationDefinition.h"
#include "CutsceneDefinition.h"
#include "EnvironmentDefinition.h"
#include "DamageTypeDefinition.h"
#include "DifficultyDefinition.h"
#include "ExperienceDefinition.h"
#include "FactionDefinition.h"
#include "OutsetDefinition.h"
#include "PersonaDefinition.h"
#include "TerritoryDefinition.h"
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
#include "MissionObjectiveDefinition.h"
#include "ModalDefinition.h"
#include "ModifierDefinition.h"
#include "PerkDefinition.h"
#include "PickupDefinition.h"
#include "PhysicalObjectDefinition.h"
#include "PointerDefinition.h"
#include "ProjectileDefinition.h"
#include "RankingDefinition.h"
#include "RareHatDefinition.h"
#include "RoomTemplate.h"
#include "TipDefinition.h"
#include "QuestDefinition.h"
#include "RareHatDefinition.h"
#include "RoomTemplate.h"
#include "SpaceActorDefinition.h"
#include "SpaceCharacterDefinition.h"
#include "SpaceLocationDefinition.h"
#include "TrailDefinition.h"
#include "TutorialDefinition.h"
#include "TutorialPopupDefinition.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"
#include "WorldTextDefinition.h"

namespace zov {

void RegisterGameDefinitions()
{
    // Group 1, loaded at engine start: environments and the intro's cutscenes.
    EnvironmentDefinition::GetTable();
    CutsceneDefinition::GetTable();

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
    // Mission objectives and rules, and the ranking thresholds.
    MissionObjectiveDefinition::GetTable();
    RankingDefinition::GetTable();
    // Campaign rules and the space map's territories.
    DifficultyDefinition::GetTable();
    TerritoryDefinition::GetTable();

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
    // Modals, and the teaching aids: tutorials, their popups, tips.
    ModalDefinition::GetTable();
    TutorialDefinition::GetTable();
    TutorialPopupDefinition::GetTable();
    TipDefinition::GetTable();
    // Campaign story: quests, space-map places and conversations.
    QuestDefinition::GetTable();
    SpaceLocationDefinition::GetTable();
    SpaceActorDefinition::GetTable();
    SpaceCharacterDefinition::GetTable();
    ConversationDefinition::GetTable();
    // Campaign: upgrade tracks, factions, personas and outsets.
    ExperienceDefinition::GetTable();
    FactionDefinition::GetTable();
    PersonaDefinition::GetTable();
    OutsetDefinition::GetTable();
    // Loot: pickups name loot objects and their own decks.
    PickupDefinition::GetTable();
    // Level data.
    RoomTemplate::GetTable();
}

} // namespace zov
