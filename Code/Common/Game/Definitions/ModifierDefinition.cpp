/*
 * Loads status modifiers from XML and finds them by name. Read merges into the current state:
 * scalar fields keep their value when the node omits them, and effects are appended. The
 * properties for a finished actor and for a finished move share one map under two integer keys,
 * which FindDoneProperties queries. An entry in that map exists only once some node has supplied
 * the matching element, and this is how callers tell that none was given.
 */
#include "ModifierDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

namespace {

const Keyword kRemoveTimeKeywords[] = {
    {"turn_start", static_cast<int32_t>(ModifierRemoveTime::TurnStart)},
    {"actor_done", static_cast<int32_t>(ModifierRemoveTime::ActorDone)},
    {"turn_end", static_cast<int32_t>(ModifierRemoveTime::TurnEnd)},
};

} // namespace

ModifierRemoveTime ParseModifierRemoveTime(std::string_view text)
{
    // Passes no fallback of its own and relies on ParseKeyword giving 0, the value of None, for a
    // word outside the table.
    return static_cast<ModifierRemoveTime>(ParseKeyword(text, kRemoveTimeKeywords));
}

DefinitionTable<ModifierDefinition>& ModifierDefinition::GetTable()
{
    static DefinitionTable<ModifierDefinition> table("ModifierDefinitions", "Modifier", "Name",
                                                     "Definitions/modifiers.xml", 3);
    return table;
}

void ModifierDefinition::Read(const pugi::xml_node& node)
{
    m_localizedNameId = Xml::ReadChildName(node, "LocalizedNameId", m_localizedNameId);
    m_icon = Xml::ReadChildName(node, "Icon", m_icon);
    m_worldTextDefinition = Xml::ReadChildName(node, "WorldTextDefinition", m_worldTextDefinition);
    m_animation = Xml::ReadChildName(node, "Animation", m_animation);
    // Appended: a template's effects stay in front.
    for (const pugi::xml_node effect : Xml::Child(node, "Effects").children("OngoingEffect")) {
        // Bone is read with an empty fallback, so an effect without the attribute has no bone and
        // does not take one from an earlier effect.
        m_effects.push_back({InternString(effect.child_value()), Xml::ReadAttributeName(effect, "Bone", {})});
    }
    m_roundsActive = Xml::ReadChildInt(node, "RoundsActive", m_roundsActive);
    m_maxStack = Xml::ReadChildInt(node, "MaxStack", m_maxStack);
    m_removeOnActionSelected = Xml::ReadChildName(node, "RemoveOnActionSelected", m_removeOnActionSelected);
    m_removeOnActionDone = Xml::ReadChildName(node, "RemoveOnActionDone", m_removeOnActionDone);
    m_tickTutorial = Xml::ReadChildName(node, "TickTutorial", m_tickTutorial);
    m_activateTutorial = Xml::ReadChildName(node, "ActivateTutorial", m_activateTutorial);
    // Instantly is an attribute of the ActivateTutorial child, so it is read from that element and
    // not from the modifier's node.
    m_activateTutorialInstantly =
        Xml::ReadAttributeBool(Xml::Child(node, "ActivateTutorial"), "Instantly", m_activateTutorialInstantly);
    // The child's presence decides: without it the current time stays, while an unknown word
    // resets it to None.
    if (const pugi::xml_node removeTime = Xml::Child(node, "RemoveTime")) {
        m_removeTime = ParseModifierRemoveTime(removeTime.child_value());
    }
    m_disableMove = Xml::ReadChildBool(node, "DisableMove", m_disableMove);
    m_disableAction = Xml::ReadChildBool(node, "DisableAction", m_disableAction);
    m_disableCover = Xml::ReadChildBool(node, "DisableCover", m_disableCover);
    m_worldTextOnAttack = Xml::ReadChildBool(node, "WorldTextOnAttack", m_worldTextOnAttack);
    m_worldTextOnAdded = Xml::ReadChildBool(node, "WorldTextOnAdded", m_worldTextOnAdded);
    // Takes the modifier's own node, so the stat changes sit directly among its children with no
    // wrapping element.
    ReadActorStatChanges(m_statChanges, node);
    // The guard matters because operator[] creates the entry. Without it, each modifier would hold
    // a map under this key and FindDoneProperties could no longer return null for it.
    if (const pugi::xml_node actorDone = Xml::Child(node, "OnActorDoneProperties")) {
        ReadPropertyMap(m_doneProperties[kActorDoneKey], actorDone, "Property");
    }
    if (const pugi::xml_node moveDone = Xml::Child(node, "OnMoveDoneProperties")) {
        ReadPropertyMap(m_doneProperties[kMoveDoneKey], moveDone, "Property");
    }
}

const PropertyMap* ModifierDefinition::FindDoneProperties(int32_t key) const
{
    const auto found = m_doneProperties.find(key);
    // The pointer refers to the map held inside this definition; the caller does not own it and
    // must test it for null.
    return found == m_doneProperties.end() ? nullptr : &found->second;
}

const ModifierDefinition* FindModifierDefinition(std::string_view name)
{
    return ModifierDefinition::GetTable().Find(name);
}

} // namespace zov
