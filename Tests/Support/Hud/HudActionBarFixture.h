#pragma once

#include "Action.h"
#include "ActionTestMission.h"
#include "PromptTestEnvironment.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zov {
class ActionDefinition;
class ActionsUI;
class GameUIComponents;
class IndicatorBar;
class MenuItem;
class UserInput;
} // namespace zov

namespace zov::test {

struct UserInterfaceAccess;

// The action bar on a small world: the HUD fixture art (Tests/Fixtures/Hud, made by
// Tools/make_spriteset.py from Tools/spritesets/fixture_hud.json, mounted as "UI/ui")
// with its stand-in tactics bar "hud_fixture" (children "panel_action_desc",
// "actionsui_actionsarea" with the bracket, "indicatorbar_actions"), the prompt
// environment's fonts, texts and effects, and ActionTestMission's crew actor as the
// current actor (armed with the sample's "gun_plain") with the fake actor's actions: walk, attack, guard, melee (shown
// only next to an enemy) and "hud_flare", an ability of 3 uses with cooldown 2.
// "hud_shot" (given by the tests that want it) shows the damage breakdown; its own
// damage is +2 with a critical amount of 5 that cannot crit.
//
// The user interface's callbacks record each call and pass it on to the mission's
// action rules, as the game wires them. Not thread-safe; changes process-wide state
// like PromptTestEnvironment. The test program links GameUI and GameMission.
class HudActionBarFixture
{
public:
    // The default menu switches of the fixture: everything the bar reads at its default.
    static constexpr const char* kMenus =
        "<MenuDefinitions><MenuDefinition><Name>default</Name></MenuDefinition></MenuDefinitions>";

    explicit HudActionBarFixture(const std::string& name, const char* menusXml = kMenus);
    ~HudActionBarFixture();

    HudActionBarFixture(const HudActionBarFixture&) = delete;
    HudActionBarFixture& operator=(const HudActionBarFixture&) = delete;

    ActionTestMission& Mission() { return *m_mission; }
    Actor& Crew() { return m_mission->Crew(); }
    UserInterfaceAccess& UI() { return *m_ui; }
    ActionsUI& Bar() { return *m_bar; }
    IndicatorBar* Indicators() const { return m_indicators; }
    MenuItem* Panel() const { return m_panel; }
    PromptTestEnvironment& Environment() { return *m_environment; }

    // Replaces the crew actor's actions by these (definition names), with fresh ids and
    // counters, gives it a fresh turn (two actions, nothing selected), lets the action
    // rules compute the availability and asks the bar to rebuild.
    void GiveActions(const std::vector<std::string>& names);
    // The action of that definition name on the crew actor; null when it has none.
    ActionHandle ActionNamed(const std::string& name) const;

    // One step as the game runs it: the bar's input, then the mission's actions and
    // the bar's update.
    bool Step(UserInput& input, float seconds = 1.0f / 60.0f);
    // A step in which the named input action goes down (and, with release, up again).
    bool Press(const char* action);
    void Update(float seconds = 1.0f / 60.0f);

    // The definition names of the buttons, in their order.
    std::vector<std::string> ButtonNames() const;
    // The definition name of the selected button; empty without a selection.
    std::string SelectedName() const;

    // What the callbacks were called with, as "select <name>", "press <name>" and
    // "cancel".
    std::vector<std::string> calls;

private:
    std::unique_ptr<PromptTestEnvironment> m_environment;
    std::unique_ptr<ActionTestMission> m_mission;
    std::unique_ptr<UserInterfaceAccess> m_ui;
    std::unique_ptr<GameUIComponents> m_components;
    std::shared_ptr<MenuItem> m_root;
    ActionsUI* m_bar = nullptr;
    IndicatorBar* m_indicators = nullptr;
    MenuItem* m_panel = nullptr;
    ActionDefinition* m_attack = nullptr;
    bool m_attackWasBase = false;
};

} // namespace zov::test
