/*
 * Reads what an action is and how it is presented from XML into ActionDefinition records. The
 * constructor sets the defaults, then each Read numbers the entry, derives its text ids from its
 * name and overlays the fields the node gives. Two helpers turn text into compact values: a game
 * state mask and a whole-number movement pair. The movement is taken from the property map, so
 * that map has to be filled first.
 */
#include "ActionDefinition.h"

#include "Assert.h"
#include "DefinitionReaders.h"
#include "InputNames.h"
#include "StringHelpers.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

namespace {

// Lives for the whole run: loading the group again would go on counting.
std::atomic<int32_t> s_readCounter{0};

// The values are single bits, so words can be combined: tactics is 1, roaming is 2 and both
// together are 3.
const Keyword kGameStateWords[] = {
    {"tactics", ActionDefinition::kGameStateTactics},
    {"roaming", ActionDefinition::kGameStateRoaming},
};

// Trims the text, settles the whole-text words "any" and "none", and leaves the rest to the
// keyword table. Since those two are not in the table, they have their special meaning only when
// they stand alone, not inside a list.
int32_t ParseGameState(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\n\r";
    const size_t first = text.find_first_not_of(kBlanks);
    text = first == std::string_view::npos ? std::string_view() : text.substr(first);
    // For "  any \n" the text is now "any \n"; the last non-blank is at 2, so 3 characters are
    // kept. With nothing but blanks the search returns npos, and adding 1 wraps to 0, which keeps
    // the view empty.
    text = text.substr(0, text.find_last_not_of(kBlanks) + 1);
    if (text == "any") {
        // All bits are set in -1, so a test for any state bit succeeds, including bits added
        // later.
        return -1;
    }
    if (text.empty() || text == "none") {
        return 0;
    }
    return ParseKeywordSet(text, kGameStateWords);
}

// "x;y" split at ';': with two parts or more the first two must be whole numbers (the
// rest is ignored); fewer parts mean no flight.
iVector2 ParseAirMovement(const std::string& text, const pugi::xml_node& node)
{
    // Empty pieces are kept, so ";4" is malformed rather than one number.
    const std::vector<std::string> parts = SplitByDelimiterString(text, ";");
    // This comes before any number check, so a lone "5" or a lone word gives zero movement without
    // an error.
    if (parts.size() < 2) {
        return iVector2(0, 0);
    }
    int32_t values[2] = {0, 0};
    // Stops after two pieces: "3;4;x" gives (3, 4) and the x is never parsed.
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_RELEASE(ParseWholeInt(parts[i], values[i]),
                       "Invalid integer '" << parts[i] << "' in " << node.path() << "/SpawnWithAirMovement");
    }
    return iVector2(values[0], values[1]);
}

} // namespace

DefinitionTable<ActionDefinition>& ActionDefinition::GetTable()
{
    static DefinitionTable<ActionDefinition> table("ActionDefinitions", "Action", "Name", "Definitions/actions.xml", 3);
    return table;
}

// These two defaults are set once per object and not again in Read, so unlike the name and
// description ids they can be inherited or overridden like ordinary fields.
ActionDefinition::ActionDefinition()
    : m_localizedVerbId(InternString("action_verb_use")), m_selectSound(InternString("action_select"))
{
}

void ActionDefinition::Read(const pugi::xml_node& node)
{
    // fetch_add returns the count before the increment, so the first Read gets 0. An entry read
    // again takes a new, higher index and so sorts later. Relaxed order is enough because the
    // counter guards no other data.
    m_readIndex = s_readCounter.fetch_add(1, std::memory_order_relaxed);
    const std::string name = GetName().c_str();
    // The entry must already have its name when Read runs: "shoot" gives "action_shoot" and
    // "action_shoot_desc".
    m_localizedNameId = InternString("action_" + name);
    m_localizedDescId = InternString("action_" + name + "_desc");

    // The fallback is the id just derived, not the one from an earlier Read, so an explicit id has
    // to be repeated in each entry that wants it.
    m_localizedNameId = Xml::ReadChildName(node, "LocalizedNameId", m_localizedNameId);
    m_localizedDescId = Xml::ReadChildName(node, "LocalizedDescId", m_localizedDescId);
    m_class = Xml::ReadChildName(node, "Class", m_class);
    m_type = Xml::ReadChildName(node, "Type", m_type);
    m_localizedVerbId = Xml::ReadChildName(node, "LocalizedVerbId", m_localizedVerbId);
    m_icon = Xml::ReadChildName(node, "Icon", m_icon);
    const pugi::xml_node animationInput = Xml::Child(node, "AnimationInput");
    m_selectAnimationInput = Xml::ReadAttributeName(animationInput, "Select", m_selectAnimationInput);
    m_performAnimationInput = Xml::ReadAttributeName(animationInput, "Perform", m_performAnimationInput);
    m_displayDamageDetails = Xml::ReadChildName(node, "DisplayDamageDetails", m_displayDamageDetails);
    m_selectSound = Xml::ReadChildName(node, "SelectSound", m_selectSound);
    m_performSound = Xml::ReadChildName(node, "PerformSound", m_performSound);
    const pugi::xml_node performEffect = Xml::Child(node, "PerformEffect");
    m_performEffect = Xml::ReadAttributeName(performEffect, "Name", m_performEffect);
    m_performEffectBone = Xml::ReadAttributeName(performEffect, "Bone", m_performEffectBone);
    m_inputAction = Xml::ReadChildName(node, "InputAction", m_inputAction);
    // State sits on the same element whose text names the input. Without it the trigger state is
    // kept, even when the input name changes.
    if (const pugi::xml_attribute state = Xml::Child(node, "InputAction").attribute("State")) {
        m_inputTriggerState = static_cast<int32_t>(ParseInputTrigger(state.value()));
    }

    m_cooldown = Xml::ReadChildInt(node, "Cooldown", m_cooldown);
    m_usesPerMission = Xml::ReadChildInt(node, "UsesPerMission", m_usesPerMission);
    m_free = Xml::ReadChildBool(node, "Free", m_free);
    m_blocking = Xml::ReadChildBool(node, "Blocking", m_blocking);
    m_stationary = Xml::ReadChildBool(node, "Stationary", m_stationary);
    m_applyDamageBonuses = Xml::ReadChildBool(node, "ApplyDamageBonuses", m_applyDamageBonuses);
    m_alertsEnemies = Xml::ReadChildBool(node, "AlertsEnemies", m_alertsEnemies);
    m_displayNameOnPerform = Xml::ReadChildBool(node, "DisplayNameOnPerform", m_displayNameOnPerform);
    m_showPathUI = Xml::ReadChildBool(node, "ShowPathUI", m_showPathUI);
    m_holdCamera = Xml::ReadChildFloat(node, "HoldCamera", m_holdCamera);
    // The element's text is the camera hold value and this attribute is a separate switch, so each
    // has its own fallback.
    m_holdCameraDelayGrayedOut =
        Xml::ReadAttributeBool(Xml::Child(node, "HoldCamera"), "DelayGrayedOut", m_holdCameraDelayGrayedOut);
    m_isBaseAction = Xml::ReadChildBool(node, "IsBaseAction", m_isBaseAction);
    m_showHealthBars = Xml::ReadChildBool(node, "ShowHealthBars", m_showHealthBars);
    m_hideCancelButton = Xml::ReadChildBool(node, "HideCancelButton", m_hideCancelButton);
    m_useCover = Xml::ReadChildBool(node, "UseCover", m_useCover);

    // Absent and empty differ: no GameState element keeps the current mask, while an empty one
    // sets it to 0.
    if (const pugi::xml_node gameState = Xml::Child(node, "GameState")) {
        m_gameState = ParseGameState(gameState.child_value());
    }
    m_damage.Read(Xml::Child(node, "Damage"));
    ReadPropertyMap(m_properties, node, "Property");
    // Must follow ReadPropertyMap, which fills the map searched here. When the property is not
    // found, the movement keeps its current value.
    if (const Variant* air = m_properties.Find("SpawnWithAirMovement")) {
        m_spawnAirMovement = ParseAirMovement(air->ToString(), node);
    }
}

} // namespace zov
