/*
 * Builds a playable action bar around one crew actor and drives it step by step. The constructor
 * loads definitions, makes the mission, mounts art and texts over it, wires the interface
 * callbacks to the mission's action rules and then builds the widget tree from a sprite set.
 * GiveActions resets the actor and has the bar refreshed; Step offers input to the widgets first
 * and to the mission second, then updates both. The callbacks log into calls, so a test can
 * compare what the bar asked for with what the actor ended up with.
 */
#include "HudActionBarFixture.h"

#include "ActionsUI.h"
#include "ActionIcon.h"
#include "AssetHandler.h"
#include "GameUIComponents.h"
#include "GameWidgets.h"
#include "HudArt.h"
#include "IndicatorBar.h"
#include "MenuDefinition.h"
#include "MenuItem.h"
#include "MenuItemDesc.h"
#include "MenuItemFactory.h"
#include "ScopedDefinitionTables.h"
#include "SpriteManager.h"
#include "UserInput.h"
#include "UserInterfaceAccess.h"

#include <gtest/gtest.h>

namespace zov::test {

namespace {

// The fake actor's ability: three uses, two turns of cooldown.
void LoadHudFixtureDefinitions()
{
    LoadActionTestDefinitions();
    // Remembers the table generation of the last load. A second fixture skips the parsing while
    // that generation holds, and loads again once the tables have been emptied.
    static uint64_t loadedIn = kNotLoaded;
    if (StillLoaded(loadedIn)) {
        return;
    }
    pugi::xml_document actions;
    actions.load_string(R"(<ActionDefinitions>
        <Action><Name>hud_flare</Name><Class>AatAction</Class><UsesPerMission>3</UsesPerMission>
            <Cooldown>2</Cooldown><HoldCamera>0</HoldCamera></Action>
        <Action><Name>hud_shot</Name><Class>AatAction</Class><DisplayDamageDetails>Default</DisplayDamageDetails>
            <Damage><Amount>2</Amount><CritAmount>5</CritAmount><CanCrit>false</CanCrit></Damage>
            <HoldCamera>0</HoldCamera></Action>
    </ActionDefinitions>)");
    LoadDefinitionEntries(ActionDefinition::GetTable(), actions.document_element(), "hud_actions.xml");
    loadedIn = DefinitionTablesGeneration();
}

const PromptTestEnvironment::Bindings kHudBindings = {{"next_action", "Key.Tab"},
                                                      {"activate", "Key.E"},
                                                      {"end_turn", "Key.Return"},
                                                      {"menu_cancel", "Key.Escape"}};

} // namespace

HudActionBarFixture::HudActionBarFixture(const std::string& name, const char* menusXml)
{
    RegisterActionClasses();
    LoadHudFixtureDefinitions();
    // The sample's attack is a base action, which gets no button; the bar's swap of
    // attack and melee needs it as a button. Put back when the fixture goes.
    if (const ActionDefinition* attack = ActionDefinition::GetTable().Find("attack")) {
        // The table hands out const definitions, so the flag is changed in place and every user of
        // the definition sees it. The pointer stays null when there is no attack, and the
        // destructor then restores nothing.
        m_attack = const_cast<ActionDefinition*>(attack);
        m_attackWasBase = m_attack->m_isBaseAction;
        m_attack->m_isBaseAction = false;
    }
    // The mission's rules read the menu switches when made; a test before this one may
    // have emptied their table.
    if (MenuDefinition::GetTable().Find("default") == nullptr) {
        LoadDefinitionText(MenuDefinition::GetTable(), "hud_menus.xml", menusXml);
    }
    m_mission = std::make_unique<ActionTestMission>();
    // After the mission, which mounts the sample data: the fixture art and texts over it.
    const std::filesystem::path bundle = SourceDir() / "Resources" / "Bundle";
    m_environment = std::make_unique<PromptTestEnvironment>(
        name, kHudBindings, true, menusXml,
        PromptTestEnvironment::ExtraFolders{
            {SourceDir() / "Tests" / "Fixtures" / "Hud" / "Bundle" / "UI" / "ui", kHudSpriteSet},
            {bundle / "Language" / "english_actions.csv", "Language/english_actions.csv"}});
    // Index 0 selects the player's faction, so the crew actor's side has the turn.
    test::Turns(m_mission->World()).m_turnOrder = {TestMission::kPlayerFaction, TestMission::kEnemyFaction};
    test::Turns(m_mission->World()).m_currentFactionIndex = 0;
    Crew().m_weapon = InternString("gun_plain");
    Crew().m_weaponOverride = Crew().m_weapon;

    m_ui = std::make_unique<UserInterfaceAccess>(nullptr, m_mission->World());
    m_components = std::make_unique<GameUIComponents>(*m_environment->Components(), &m_mission->World(),
                                                      &m_mission->Sim(), m_ui.get());
    ActorActionSimulator& actions = m_mission->Actions();
    // A null handle is logged as "none", so a selection without an action reads "select none".
    const auto nameOf = [](const ActionHandle& action) {
        return action != nullptr ? std::string(action->GetDefinition().GetName().c_str()) : std::string("none");
    };
    // The lambdas outlive the constructor: nameOf is captured by copy, while actions refers to the
    // simulator inside m_mission. Each call is logged before it is passed on, so the log keeps the
    // call even if the rules turn it down.
    m_ui->SetSelectActionCallback([this, &actions, nameOf](uint32_t id, const ActionHandle& action) {
        calls.push_back("select " + nameOf(action));
        actions.OnUISelect(id, action);
    });
    m_ui->SetDeselectActionCallback([this, &actions](uint32_t id) {
        calls.push_back("cancel");
        actions.OnUIDeselect(id);
    });
    m_ui->SetActionButtonCallback([this, &actions, nameOf](uint32_t id, const ActionHandle& action) {
        calls.push_back("press " + nameOf(action));
        actions.OnActionButton(id, action);
    });

    const std::shared_ptr<SpriteManager> set = m_environment->Assets().GetSpriteSet(kHudSpriteSet);
    EXPECT_NE(set, nullptr);
    // A constructor cannot use the ASSERT macros, so the failure is recorded and building stops.
    // m_root and m_bar stay null, which is why Step, Update and the name queries test for them.
    if (set == nullptr) {
        return;
    }
    MenuItemFactory::RegisterDefaults();
    RegisterGameWidgets();
    // RegisterDefaults and RegisterGameWidgets come first, because the tree creates its children
    // by the registered widget kinds.
    m_root = std::make_shared<MenuItem>(m_components.get(), nullptr, MenuItemDesc::Empty(),
                                        SpriteRef(set->CreateSprite("hud_fixture")), 0);
    // These three are borrowed pointers into the tree that m_root owns; they are valid until the
    // destructor drops it.
    m_bar = m_root->FindChild<ActionsUI>("actionsui_actionsarea");
    m_indicators = m_root->FindChild<IndicatorBar>("indicatorbar_actions");
    m_panel = m_root->FindChild("panel_action_desc").get();
    EXPECT_NE(m_bar, nullptr);
    EXPECT_NE(m_indicators, nullptr);
    if (m_bar != nullptr) {
        m_bar->SetIndicatorBar(m_indicators, m_panel);
        m_bar->SetLayout(m_indicators != nullptr ? m_indicators->GetAbsoluteRect() : fpRect(), 1.0f);
    }
    GiveActions({"walk", "attack", "guard", "melee", "hud_flare"});
}

// Takes things down from user to used: the widgets hold the components, the components point at
// the interface and the mission's world, and the interface's callbacks refer to the mission. The
// attack flag is put back before the tables are cleared, since m_attack points into them.
HudActionBarFixture::~HudActionBarFixture()
{
    m_root.reset();
    m_components.reset();
    m_ui.reset();
    m_mission.reset();
    if (m_attack != nullptr) {
        m_attack->m_isBaseAction = m_attackWasBase;
    }
    m_environment.reset();
    // The environment emptied the menu switches: the next fixture loads every table again.
    ClearDefinitionTables();
}

// Clears the selection, the action state, the cooldowns and the use counts before adding the new
// actions, so nothing spent earlier carries over. After a hud_flare was used once, for example,
// another call gives it all three uses back.
void HudActionBarFixture::GiveActions(const std::vector<std::string>& names)
{
    Actor& crew = Crew();
    crew.m_currentAction = nullptr;
    crew.m_actionState = Actor::kActionNone;
    crew.m_committed = false;
    crew.m_actionsLeft = 2;
    crew.m_movementLeft = 4.0f;
    crew.m_cooldowns.clear();
    crew.m_uses.clear();
    crew.m_actions.clear();
    for (const std::string& name : names) {
        m_mission->Actions().AddAction(crew, name);
    }
    // The zero frame time runs the rules without letting time pass. It comes before the refresh,
    // so the bar is rebuilt from current availability.
    m_mission->Actions().Update(FrameTime{});
    // As the actor rules ask after a change of the actor's actions.
    m_ui->RefreshActionBar(true);
    // Gives the widgets one update after the request, again with no time passed, so a test can
    // look at the bar as soon as this returns.
    Update(0.0f);
}

// The first match wins when the actor holds several actions of one definition.
ActionHandle HudActionBarFixture::ActionNamed(const std::string& name) const
{
    for (const ActionHandle& action : m_mission->Crew().m_actions) {
        if (name == action->GetDefinition().GetName().c_str()) {
            return action;
        }
    }
    return nullptr;
}

// Returns true only when the widgets took the input; input that went on to the mission gives
// false, whatever the mission did with it.
bool HudActionBarFixture::Step(UserInput& input, float seconds)
{
    // As the tactics bar does: its children (the panel, the bar, the indicator bar)
    // are offered the input first; the mission sees what is left.
    const bool taken = m_root != nullptr && m_root->HandleInput(input);
    if (!taken) {
        m_mission->Actions().HandleInput(Crew(), input);
    }
    // Closes the input step only after both readers have had their turn.
    input.EndStep();
    // The rules run before the widgets, so the bar updates from this step's action state and not
    // the previous one.
    m_mission->Actions().Update(FrameOfStep(seconds));
    if (m_root != nullptr) {
        m_root->Update(FrameOfStep(seconds));
    }
    return taken;
}

// Uses a new UserInput each time, so no key counts as held from an earlier call.
bool HudActionBarFixture::Press(const char* action)
{
    UserInput input;
    input.Press(action, true);
    return Step(input);
}

void HudActionBarFixture::Update(float seconds)
{
    if (m_root != nullptr) {
        m_root->Update(FrameOfStep(seconds));
    }
}

// Empty when the bar was never built as well as when it has no entries.
std::vector<std::string> HudActionBarFixture::ButtonNames() const
{
    std::vector<std::string> names;
    if (m_bar != nullptr) {
        for (const ActionsUI::ActionEntry& entry : m_bar->GetEntries()) {
            names.emplace_back(entry.action->GetDefinition().GetName().c_str());
        }
    }
    return names;
}

std::string HudActionBarFixture::SelectedName() const
{
    // A negative index means no selection and must be caught before the cast to size_t, which
    // would turn -1 into a huge index.
    if (m_bar == nullptr || m_bar->GetSelectedIndex() < 0) {
        return {};
    }
    const auto& entry = m_bar->GetEntries()[static_cast<size_t>(m_bar->GetSelectedIndex())];
    return entry.action->GetDefinition().GetName().c_str();
}

} // namespace zov::test
