#pragma once

#include "ActorStatChanges.h"
#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "mapped_const_string_ref.h"
#include "PropertyMap.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace zov {

// A lasting ability of a crew member, carried out at play time by an object of its
// Class (an empty Class gets the plain base behaviour). Carries a stat-change block;
// its Property elements are read both into that block and into its own parameters.
class PerkDefinition : public DefinitionBase_AutoDecl<PerkDefinition>
{
public:
    // Definitions/perks.xml, entries Perk keyed by their Name child, group 3.
    static DefinitionTable<PerkDefinition>& GetTable();

    // The localization keys default to "perk_<name>" and "<name key>_desc", computed
    // from this entry's own name on every Read, never inherited from a template.
    // A "ChargeStepDamage" or "ChargeStepHeal" list with a piece that is not an
    // integer throws AssertReleaseError naming the perk, so the perk's play-time
    // object can always be made from a loaded definition.
    void Read(const pugi::xml_node& node) override;

    // Appends the pieces of a ";"-separated list of optionally signed decimal int32
    // values to steps, in order; empty pieces are skipped. Stops at the first piece
    // that is not such a value and returns false.
    static bool ParseChargeSteps(std::string_view text, std::vector<int32_t>& steps);

    const mapped_const_string_ref& GetLocalizedNameId() const { return m_localizedNameId; }
    const mapped_const_string_ref& GetLocalizedDescId() const { return m_localizedDescId; }
    const mapped_const_string_ref& GetIcon() const { return m_icon; }
    const mapped_const_string_ref& GetClass() const { return m_class; }
    // A perk this one supersedes: when both are unlocked the named one is not created.
    const mapped_const_string_ref& GetObsolete() const { return m_obsolete; }
    const mapped_const_string_ref& GetWorldTextDefinition() const { return m_worldTextDefinition; }
    const mapped_const_string_ref& GetTickTutorial() const { return m_tickTutorial; }
    const mapped_const_string_ref& GetSound() const { return m_sound; }
    const mapped_const_string_ref& GetApplyEffect() const { return m_applyEffect; }
    const mapped_const_string_ref& GetApplyEffectBone() const { return m_applyEffectBone; }
    const mapped_const_string_ref& GetAchievementCounter() const { return m_achievementCounter; }
    bool IsDisabledForTemporaryWeapons() const { return m_disableForTemporaryWeapons; }
    bool IsManual() const { return m_manual; }
    const mapped_const_string_ref& GetUseModifier() const { return m_useModifier; }
    const ActorStatChanges& GetStatChanges() const { return m_statChanges; }
    // The perk's own parameters, for its play-time object.
    const PropertyMap& GetProperties() const { return m_properties; }

private:
    mapped_const_string_ref m_localizedNameId;
    mapped_const_string_ref m_localizedDescId;
    mapped_const_string_ref m_icon;
    mapped_const_string_ref m_class;
    mapped_const_string_ref m_obsolete;
    mapped_const_string_ref m_worldTextDefinition;
    mapped_const_string_ref m_tickTutorial;
    mapped_const_string_ref m_sound;
    mapped_const_string_ref m_applyEffect;
    mapped_const_string_ref m_applyEffectBone;
    mapped_const_string_ref m_achievementCounter;
    bool m_disableForTemporaryWeapons = false;
    bool m_manual = false;
    mapped_const_string_ref m_useModifier;
    ActorStatChanges m_statChanges;
    PropertyMap m_properties;
};

} // namespace zov
