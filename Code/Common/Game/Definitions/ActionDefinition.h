#pragma once

#include "DamageInfo.h"
#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "PropertyMap.h"
#include "iVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>

namespace zov {

// What an actor can do in a turn: the action class that runs it (by name, through the
// action registry), its texts, sounds, input, costs and limits, and how the interface
// treats it. Actors and AI abilities name actions.
class ActionDefinition : public DefinitionBase_AutoDecl<ActionDefinition>
{
public:
    // GameState bits: the stretches of play in which the action is offered.
    static constexpr int32_t kGameStateTactics = 1;
    static constexpr int32_t kGameStateRoaming = 2;

    // Definitions/actions.xml, entries Action keyed by their Name child, group 3.
    static DefinitionTable<ActionDefinition>& GetTable();

    ActionDefinition();

    // Before anything else every Read takes the next read index and sets the two
    // localization ids from the entry's own name, so neither is inherited from a
    // template. GameState: "any" gives every bit, "none" or an empty text 0, else the
    // words tactics and roaming joined by ';' or '|'.
    void Read(const pugi::xml_node& node) override;

    mapped_const_string_ref m_localizedNameId;
    mapped_const_string_ref m_localizedDescId;
    mapped_const_string_ref m_class;
    mapped_const_string_ref m_localizedVerbId;
    mapped_const_string_ref m_type;
    mapped_const_string_ref m_icon;
    mapped_const_string_ref m_selectAnimationInput;
    mapped_const_string_ref m_performAnimationInput;
    mapped_const_string_ref m_displayDamageDetails;
    mapped_const_string_ref m_selectSound;
    mapped_const_string_ref m_performSound;
    mapped_const_string_ref m_performEffect;
    mapped_const_string_ref m_performEffectBone;
    mapped_const_string_ref m_inputAction;
    int32_t m_inputTriggerState = 1;
    int32_t m_cooldown = 0;
    int32_t m_usesPerMission = 0;
    int32_t m_gameState = kGameStateTactics;
    float m_holdCamera = 0.5f;
    bool m_holdCameraDelayGrayedOut = false;
    bool m_free = false;
    bool m_blocking = true;
    bool m_stationary = false;
    bool m_applyDamageBonuses = false;
    bool m_alertsEnemies = false;
    bool m_displayNameOnPerform = true;
    bool m_showPathUI = false;
    bool m_isBaseAction = false;
    bool m_showHealthBars = false;
    bool m_hideCancelButton = false;
    bool m_useCover = false;
    // The order in which entries were read in this run, counting every Read (templates,
    // abstract and override entries too); lists of actions sort by it.
    int32_t m_readIndex = 0;
    DamageInfo m_damage;
    PropertyMap m_properties;
    // The property "SpawnWithAirMovement" ("x;y") read once when the actions load: zero
    // when absent or of fewer than two parts; a part that is not an integer fails the file.
    iVector2 m_spawnAirMovement{0, 0};
};

} // namespace zov
