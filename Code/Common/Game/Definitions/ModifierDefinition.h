#pragma once

#include "ActorStatChanges.h"
#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "HashMapRH.h"
#include "mapped_const_string_ref.h"
#include "PropertyMap.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace zov {

// The point of the turn at which a modifier's instances tick.
enum class ModifierRemoveTime : int32_t
{
    None = 0,
    TurnStart = 1,
    ActorDone = 2,
    TurnEnd = 3,
};

// "turn_start", "actor_done", "turn_end", exactly; anything else is None.
ModifierRemoveTime ParseModifierRemoveTime(std::string_view text);

// An effect kept on the actor while the modifier lasts, at a bone (empty: none).
struct ModifierEffect
{
    mapped_const_string_ref m_effect;
    mapped_const_string_ref m_bone;
};

// A status effect put on an actor for a number of rounds: it may block moving, acting
// or cover, shows a world text and effects, ticks at one point of the turn and stacks
// up to MaxStack (0: no limit). Carries a stat-change block like utilities and perks.
class ModifierDefinition : public DefinitionBase_AutoDecl<ModifierDefinition>
{
public:
    // Definitions/modifiers.xml, entries Modifier keyed by their Name child, group 3.
    static DefinitionTable<ModifierDefinition>& GetTable();

    // Keys of OnActorDoneProperties and OnMoveDoneProperties in GetDoneProperties.
    static constexpr int32_t kActorDoneKey = 0;
    static constexpr int32_t kMoveDoneKey = 1;

    void Read(const pugi::xml_node& node) override;

    const mapped_const_string_ref& GetLocalizedNameId() const { return m_localizedNameId; }
    const mapped_const_string_ref& GetIcon() const { return m_icon; }
    const mapped_const_string_ref& GetWorldTextDefinition() const { return m_worldTextDefinition; }
    const mapped_const_string_ref& GetAnimation() const { return m_animation; }
    const std::vector<ModifierEffect>& GetEffects() const { return m_effects; }
    int32_t GetRoundsActive() const { return m_roundsActive; }
    int32_t GetMaxStack() const { return m_maxStack; }
    const mapped_const_string_ref& GetRemoveOnActionSelected() const { return m_removeOnActionSelected; }
    const mapped_const_string_ref& GetRemoveOnActionDone() const { return m_removeOnActionDone; }
    const mapped_const_string_ref& GetTickTutorial() const { return m_tickTutorial; }
    const mapped_const_string_ref& GetActivateTutorial() const { return m_activateTutorial; }
    bool IsActivateTutorialInstant() const { return m_activateTutorialInstantly; }
    ModifierRemoveTime GetRemoveTime() const { return m_removeTime; }
    bool IsMoveDisabled() const { return m_disableMove; }
    bool IsActionDisabled() const { return m_disableAction; }
    bool IsCoverDisabled() const { return m_disableCover; }
    bool ShowsWorldTextOnAttack() const { return m_worldTextOnAttack; }
    bool ShowsWorldTextOnAdded() const { return m_worldTextOnAdded; }
    const ActorStatChanges& GetStatChanges() const { return m_statChanges; }
    // The properties applied when the actor is done (kActorDoneKey) or has moved
    // (kMoveDoneKey); null when the entry gives none.
    const PropertyMap* FindDoneProperties(int32_t key) const;

private:
    mapped_const_string_ref m_localizedNameId;
    mapped_const_string_ref m_icon;
    mapped_const_string_ref m_worldTextDefinition;
    mapped_const_string_ref m_animation;
    std::vector<ModifierEffect> m_effects;
    int32_t m_roundsActive = 0;
    int32_t m_maxStack = 0;
    mapped_const_string_ref m_removeOnActionSelected;
    mapped_const_string_ref m_removeOnActionDone;
    mapped_const_string_ref m_tickTutorial;
    mapped_const_string_ref m_activateTutorial;
    bool m_activateTutorialInstantly = false;
    ModifierRemoveTime m_removeTime = ModifierRemoveTime::None;
    bool m_disableMove = false;
    bool m_disableAction = false;
    bool m_disableCover = false;
    bool m_worldTextOnAttack = false;
    bool m_worldTextOnAdded = true;
    ActorStatChanges m_statChanges;
    HashMapRH<int32_t, PropertyMap> m_doneProperties;
};

// The modifier of that name, or null: for names from saves and from the simulation.
const ModifierDefinition* FindModifierDefinition(std::string_view name);

} // namespace zov
