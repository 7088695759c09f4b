/*
 * Turns lines of a configuration into bindings and writes edited bindings back. Two maps describe
 * the same pairs from opposite sides: button to actions, which the handler reads when a button
 * reports, and action to input names, which Save and the availability check read. Bind and Unbind
 * edit both together, so a new way of editing must do the same. ReadBindings and Save work on
 * m_config and do nothing while it is null, so Load, LoadDefaults or SetConfiguration has to come
 * first. Reading adds to the maps without clearing them; only ResetToDefaults empties them
 * beforehand.
 */
#include "InputContext.h"

#include "ConfigFile.h"
#include "ConfigText.h"
#include "LogHandler.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string_view>
#include <utility>

namespace zov {
namespace {

// Problems in a player's binding file are worth a console line, never an
// error: channel 0 below the error sink's level.
constexpr int kLogChannel = 0;
constexpr int kLogLevel = 2;

// The value split at every ',' with each part trimmed; empty parts are kept.
std::vector<std::string> SplitParts(std::string_view value)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        // "a,,b" gives three parts with an empty middle one, "a," gives "a" and an empty part, and
        // an empty value gives one empty part, so the result has at least one element.
        const size_t comma = value.find(',', start);
        const std::string_view part = value.substr(start, comma == std::string_view::npos ? comma : comma - start);
        parts.emplace_back(ConfigText::Trim(part));
        if (comma == std::string_view::npos) {
            return parts;
        }
        start = comma + 1;
    }
}

// A whole finite float; nothing else in the text.
bool ParseFloatPart(const std::string& text, float& out)
{
    // Parsed into a local so that out keeps its old value when the text is rejected.
    float value = 0.0f;
    if (!ConfigText::ParseWhole(text, value) || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

void Report(const std::string& configName, const std::string& text)
{
    std::ostringstream message;
    message << (configName.empty() ? std::string("bindings") : configName) << ": " << text;
    LogMessage(kLogChannel, LogHandler::LevelType(kLogLevel), message, __FILE__, __LINE__, "", "Input");
}

// The Y axis of a stick shares the response of its X axis.
InputAxis ResponseAxis(InputAxis axis)
{
    if (axis == kInputAxisLeftY) {
        return kInputAxisLeftX;
    }
    if (axis == kInputAxisRightY) {
        return kInputAxisRightX;
    }
    return axis;
}

// Removes one match only, so a pair that was bound twice survives the first Unbind. The result
// tells the caller whether the list changed.
template <class List>
bool EraseFirst(List& list, const std::string& text)
{
    const auto found = std::find(list.begin(), list.end(), text);
    if (found == list.end()) {
        return false;
    }
    list.erase(found);
    return true;
}

} // namespace

InputContext::InputContext(std::string name) : m_name(std::move(name)) {}

InputContext::InputContext(std::string name, std::string configName)
    : m_name(std::move(name)), m_configName(std::move(configName))
{
}

void InputContext::Bind(const std::string& action, const std::string& input)
{
    const InputButton button = GetInputButtonId(input);
    if (button == kInputButtonNone) {
        return;
    }
    // The button map is keyed by id and the action map keeps the name as text, because Save and
    // the key displays need the spelling.
    m_buttonActions[button].push_back(action);
    m_actionInputs[action].push_back(input);
    m_changed = true;
}

void InputContext::Unbind(const std::string& action, const std::string& input)
{
    const InputButton button = GetInputButtonId(input);
    if (button == kInputButtonNone) {
        return;
    }
    // The map entries stay even when their lists become empty. An emptied button entry still makes
    // this context answer for the button, which hides the bindings of contexts lower in the stack.
    const bool removedAction = EraseFirst(m_buttonActions[button], action);
    const bool removedInput = EraseFirst(m_actionInputs[action], input);
    if (removedAction || removedInput) {
        m_changed = true;
    }
}

void InputContext::GetBindings(const std::string& action, std::vector<std::string>& inputs) const
{
    const auto found = m_actionInputs.find(action);
    if (found != m_actionInputs.end()) {
        // Inserting at the front puts the latest query first: a list holding C becomes A, B, C
        // when this action has A and B.
        inputs.insert(inputs.begin(), found->second.begin(), found->second.end());
    }
}

bool InputContext::GetActionsForButton(InputButton button, std::vector<std::string>& actions) const
{
    const auto found = m_buttonActions.find(button);
    if (found == m_buttonActions.end()) {
        return false;
    }
    actions.insert(actions.end(), found->second.begin(), found->second.end());
    return true;
}

bool InputContext::GetAnalogueResponse(InputAxis axis, AnalogueResponse& response) const
{
    // Lookup and storage both go through ResponseAxis, so a query for a Y axis finds the entry
    // kept under its X axis.
    const auto found = m_analogueResponses.find(ResponseAxis(axis));
    if (found == m_analogueResponses.end()) {
        return false;
    }
    response = found->second;
    return true;
}

void InputContext::Load()
{
    if (!m_configName.empty()) {
        m_config = ConfigFile::Open(m_configName, kDefaultsFolder, true);
    }
    ReadBindings();
    AddFixedBindings();
}

void InputContext::ReadBindings()
{
    if (!m_config) {
        return;
    }
    std::string key;
    std::string value;
    // As everywhere in a configuration, the first line of a key counts. Save
    // rewrites only that line, so reading the later ones as well would add
    // their inputs again at every load and save.
    InputNameSet keysRead;
    const int32_t lineCount = m_config->GetLineCount();
    for (int32_t i = 0; i < lineCount; ++i) {
        if (!m_config->GetEntry(i, key, value)) {
            continue;
        }
        if (!key.empty() && key.front() == '#') {
            continue;
        }
        // Comment lines were skipped above and never occupy a key. An empty key does, so only the
        // first line without a name gets as far as the report below.
        if (!keysRead.insert(key).second) {
            continue;
        }
        const std::vector<std::string> parts = SplitParts(value);
        if (ParseAnalogueLine(key, parts)) {
            continue;
        }
        if (key.empty()) {
            Report(m_configName, "line " + std::to_string(i + 1) + " names no action; skipped");
            continue;
        }
        SetActionBindings(key, parts);
    }
}

// True means the line has been dealt with, even when it was rejected; otherwise ReadBindings would
// go on to treat the key as an action. "Sensitivity:Gamepad.AnalogueLeftX" with the parts "0.25"
// and "1" stores dead zone 0.25 and exponent 1.
bool InputContext::ParseAnalogueLine(const std::string& key, const std::vector<std::string>& parts)
{
    const std::string_view prefix(kSensitivityPrefix);
    if (key.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    const std::string axisName = key.substr(prefix.size());
    const InputAxis axis = GetAnalogueAxisId(axisName);
    if (axis == kInputAxisNone) {
        Report(m_configName, "unknown axis \"" + axisName + "\"; line skipped");
        return true;
    }
    // Filled locally and stored only once both numbers have parsed, so a half-valid line leaves
    // the earlier response alone.
    AnalogueResponse response;
    if (parts.size() != 2 || !ParseFloatPart(parts[0], response.m_deadZone) ||
        !ParseFloatPart(parts[1], response.m_exponent)) {
        Report(m_configName, "\"" + key + "\" needs a dead zone and an exponent; line skipped");
        return true;
    }
    m_analogueResponses[ResponseAxis(axis)] = response;
    return true;
}

void InputContext::SetActionBindings(const std::string& action, const std::vector<std::string>& parts)
{
    // An action with an empty value still gets its entry, so Save writes it as empty instead of
    // passing over it.
    m_actionInputs.try_emplace(action);
    for (const std::string& part : parts) {
        if (part.empty()) {
            continue;
        }
        // Checked here because Bind ignores unknown names silently, and the player should see
        // which part was dropped.
        if (GetInputButtonId(part) == kInputButtonNone) {
            Report(m_configName, "unknown input \"" + part + "\" for action \"" + action + "\"; skipped");
            continue;
        }
        Bind(action, part);
    }
}

void InputContext::AddFixedBindings()
{
    Bind("dummy_camera_pan", "Dummy.MousePan");
    Bind("dummy_left_click", "Dummy.MouseLeftClick");
    Bind("dummy_drag", "Dummy.MouseDrag");
}

void InputContext::ResetToDefaults()
{
    // The defaults have to be in m_config before ReadBindings runs. Without a configuration name
    // m_config becomes null and the bindings end up empty.
    ReloadDefaults();
    m_buttonActions.clear();
    m_actionInputs.clear();
    ReadBindings();
    // Set even when the defaults bind nothing, since clearing the maps has already changed which
    // actions are available.
    m_changed = true;
}

void InputContext::LoadDefaults()
{
    ReloadDefaults();
    ReadBindings();
    AddFixedBindings();
}

bool InputContext::Save(bool commit)
{
    if (!m_config) {
        return false;
    }
    for (const auto& [action, inputs] : m_actionInputs) {
        std::string value;
        for (const std::string& input : inputs) {
            // The separator is one SplitParts understands: Key.Space and Gamepad.Y become
            // "Key.Space, Gamepad.Y", and the blank is trimmed when read.
            if (!value.empty()) {
                value += ", ";
            }
            value += input;
        }
        m_config->SetValue(action, value, -1);
    }
    for (const auto& [axis, response] : m_analogueResponses) {
        const std::string value = (boost::format("%1%, %2%") % response.m_deadZone % response.m_exponent).str();
        m_config->SetValue(kSensitivityPrefix + GetAnalogueAxisName(axis), value, -1);
    }
    return m_config->Save(commit);
}

void InputContext::ReloadDefaults()
{
    // A context without a configuration name has no files to go back to.
    if (m_configName.empty()) {
        m_config.reset();
        return;
    }
    // A new object replaces the old one, so a holder of the pointer from GetConfiguration keeps
    // the earlier contents.
    m_config = std::make_shared<ConfigFile>(m_configName);
    m_config->Load(kDefaultsFolder);
}

bool InputContext::TakeChanged()
{
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}

} // namespace zov
