/*
 * Loads perks from XML and checks their charge lists while loading. Read first settles the two
 * text keys, then the plain fields, the stat changes and the properties, and last runs
 * ParseChargeSteps over two of those properties. The same parser is public, so other code can turn
 * the property text into numbers by the same rules.
 */
#include "PerkDefinition.h"

#include "Assert.h"
#include "DefinitionReaders.h"
#include "StringHelpers.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <string>

namespace zov {

DefinitionTable<PerkDefinition>& PerkDefinition::GetTable()
{
    static DefinitionTable<PerkDefinition> table("PerkDefinitions", "Perk", "Name", "Definitions/perks.xml", 3);
    return table;
}

void PerkDefinition::Read(const pugi::xml_node& node)
{
    m_localizedNameId = InternString(std::string("perk_") + GetName().c_str());
    m_localizedNameId = Xml::ReadChildName(node, "LocalizedNameId", m_localizedNameId);
    // Must follow the reading of LocalizedNameId, because the default description key is built
    // from the final name key: an override "foo" gives "foo_desc", not "perk_<name>_desc".
    m_localizedDescId = InternString(std::string(m_localizedNameId.c_str()) + "_desc");
    m_localizedDescId = Xml::ReadChildName(node, "LocalizedDescId", m_localizedDescId);
    m_icon = Xml::ReadChildName(node, "Icon", m_icon);
    m_class = Xml::ReadChildName(node, "Class", m_class);
    m_obsolete = Xml::ReadChildName(node, "Obsolete", m_obsolete);
    m_worldTextDefinition = Xml::ReadChildName(node, "WorldTextDefinition", m_worldTextDefinition);
    m_tickTutorial = Xml::ReadChildName(node, "TickTutorial", m_tickTutorial);
    m_sound = Xml::ReadChildName(node, "Sound", m_sound);
    m_applyEffect = Xml::ReadChildName(node, "ApplyEffect", m_applyEffect);
    m_applyEffectBone = Xml::ReadAttributeName(Xml::Child(node, "ApplyEffect"), "Bone", m_applyEffectBone);
    m_achievementCounter = Xml::ReadChildName(node, "AchievementCounter", m_achievementCounter);
    m_disableForTemporaryWeapons = Xml::ReadChildBool(node, "DisableForTemporaryWeapons", m_disableForTemporaryWeapons);
    m_manual = Xml::ReadChildBool(node, "Manual", m_manual);
    m_useModifier = Xml::ReadChildName(node, "UseModifier", m_useModifier);
    ReadActorStatChanges(m_statChanges, node);
    ReadPropertyMap(m_properties, node, "Property");
    // Runs after ReadPropertyMap because it looks at the merged properties, so a list taken over
    // from a template is checked too. The parsed steps are thrown away; only the text stays in
    // m_properties. A missing key reads as an empty string, which has no pieces and passes.
    for (const char* key : {"ChargeStepDamage", "ChargeStepHeal"}) {
        const std::string text = m_properties.GetString(key, std::string());
        std::vector<int32_t> steps;
        ASSERT_RELEASE(ParseChargeSteps(text, steps),
                       "Perk " << GetName().c_str() << ": " << key << " '" << text << "' is not a list of integers");
    }
}

bool PerkDefinition::ParseChargeSteps(std::string_view text, std::vector<int32_t>& steps)
{
    std::vector<std::string> pieces;
    SplitString(std::string(text), ";", pieces);
    for (const std::string& piece : pieces) {
        int32_t value = 0;
        // Pieces before the bad one are already in steps when this returns false: "3;x;8" leaves 3
        // appended, so a caller must not use steps after a failure.
        if (!ParseWholeInt(piece, value)) {
            return false;
        }
        steps.push_back(value);
    }
    return true;
}

} // namespace zov
