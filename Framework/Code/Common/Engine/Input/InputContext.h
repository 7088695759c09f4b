#pragma once

#include "AnalogueResponse.h"
#include "InputNames.h"
#include "UserInput.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zov {

class ConfigFile;

// A named set of bindings: which input names drive which actions, and how each
// analogue axis is shaped. The input handler keeps contexts in a registry and
// a stack; a button drives the actions of the topmost stacked context that
// binds it, so a context pushed over another shadows its bindings.
//
// The bindings come from a configuration file of "key = value" lines (the
// user's copy merged over the defaults of the game-data folder "Config"):
//   action = Key.Space, Gamepad.Y           input names, comma-separated
//   Sensitivity:Gamepad.AnalogueLeftX = 0.25, 1   dead zone, exponent
// Keys beginning with '#' are skipped. The file is edited by the player, so a
// line that names an unknown input or axis, or carries unusable numbers, is
// reported to the log and skipped; it never stops the program.
//
// Every edit of the bindings sets the changed flag, which the handler takes
// at its next step to recompute which actions are available. Shared by the
// handler's registry and stack; main thread only.
class InputContext
{
public:
    static constexpr const char* kDefaultsFolder = "Config";
    static constexpr const char* kSensitivityPrefix = "Sensitivity:";

    // A context without a configuration: it cannot be loaded or saved.
    explicit InputContext(std::string name);
    InputContext(std::string name, std::string configName);

    const std::string& GetName() const { return m_name; }
    const std::string& GetConfigName() const { return m_configName; }

    // Binds when the input name is in the button table; binding a pair twice
    // stores it twice.
    void Bind(const std::string& action, const std::string& input);
    // Removes one occurrence of the pair, when the input name is in the table.
    void Unbind(const std::string& action, const std::string& input);
    // Inserts the action's input names, in binding order, at the front of the list.
    void GetBindings(const std::string& action, std::vector<std::string>& inputs) const;
    // Appends the actions bound to the button; false when this context has no
    // entry for it (an entry emptied by Unbind still answers true).
    bool GetActionsForButton(InputButton button, std::vector<std::string>& actions) const;
    // The response of the axis (the Y axes 5 and 7 share that of 4 and 6).
    bool GetAnalogueResponse(InputAxis axis, AnalogueResponse& response) const;

    // Opens the configuration (user copy merged over the defaults, written
    // back when built from them), reads it and adds the fixed bindings.
    void Load();
    // Reads every entry of the configuration into the bindings.
    void ReadBindings();
    // A "Sensitivity:<axis>" line: sets the response when the axis is known
    // and the value holds two numbers. False when the key is no such line.
    bool ParseAnalogueLine(const std::string& key, const std::vector<std::string>& parts);
    // Creates the action (even with nothing known to bind) and binds every
    // non-empty part.
    void SetActionBindings(const std::string& action, const std::vector<std::string>& parts);
    // The three placeholder actions of the pointer gestures.
    void AddFixedBindings();
    // Replaces the configuration by the bare defaults and the bindings by
    // theirs (the fixed bindings are not added again; responses stay unless
    // the defaults override them). The user's file is untouched until Save.
    void ResetToDefaults();
    // Reads the defaults over the current bindings, then the fixed bindings.
    void LoadDefaults();
    // Writes every action and response into the configuration's existing
    // lines (keys without a line are not added) and saves it; false without
    // a configuration or when the write fails.
    bool Save(bool commit);

    bool IsChanged() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }
    // Returns the changed flag and clears it.
    bool TakeChanged();

    // The configuration read by ReadBindings and written by Save; null until loaded.
    const std::shared_ptr<ConfigFile>& GetConfiguration() const { return m_config; }
    void SetConfiguration(std::shared_ptr<ConfigFile> config) { m_config = std::move(config); }

    using ButtonActions = std::unordered_map<InputButton, std::vector<std::string>>;
    using ActionInputs = std::unordered_map<std::string, std::vector<std::string>, InputNameHash, InputNameEqual>;
    using AnalogueResponses = std::unordered_map<InputAxis, AnalogueResponse>;

    const ButtonActions& GetButtonActions() const { return m_buttonActions; }
    const ActionInputs& GetActionInputs() const { return m_actionInputs; }
    const AnalogueResponses& GetAnalogueResponses() const { return m_analogueResponses; }

private:
    // The configuration becomes the bare default files (none without a configuration name).
    void ReloadDefaults();

    std::string m_name;
    ButtonActions m_buttonActions;
    ActionInputs m_actionInputs;
    AnalogueResponses m_analogueResponses;
    bool m_changed = false;
    std::string m_configName;
    std::shared_ptr<ConfigFile> m_config;
};

} // namespace zov
