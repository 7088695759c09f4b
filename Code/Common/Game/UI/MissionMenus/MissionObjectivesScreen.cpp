/*
 * Turns an encounter, or a snapshot of objective states, into a column of rows inside the list
 * panel. The constructor does all the building: it picks the encounter, writes difficulty and
 * title, then stacks rows through AddRow, which moves a running y down by each row's height.
 * Afterwards only the texts react to a change of language. The header is a separate object held by
 * the screen, so input, update and render are each passed to it by hand before the base menu.
 */
#include "MissionObjectivesScreen.h"

#include "AssetHandler.h"
#include "DifficultyDefinition.h"
#include "EncounterDefinition.h"
#include "GameContext.h"
#include "Label.h"
#include "LocalizationHandler.h"
#include "MenuComponents.h"
#include "MissionHeader.h"
#include "MissionObjectiveDefinition.h"
#include "MissionObjectiveItem.h"
#include "ObjectiveState.h"
#include "Persistent.h"
#include "SpaceMapGraph.h"
#include "SpriteManager.h"

namespace zov {

namespace {

constexpr const char* kScreenSpriteSet = "Menus/game_menus";
constexpr const char* kScreenSprite = "menu_mission_objectives";

// The encounter of the ship's node; null when the node has none or names none we know.
const EncounterDefinition* EncounterAtShip(const GameContext* context)
{
    if (context == nullptr) {
        return nullptr;
    }
    const SpaceMapNode* node = context->GetSpaceMap().FindNode(context->GetCampaign().GetCurrentNode());
    // An empty name means the node has no encounter. A name missing from the table also ends as
    // null, through Find.
    if (node == nullptr || node->encounter.empty()) {
        return nullptr;
    }
    return EncounterDefinition::GetTable().Find(node->encounter);
}

} // namespace

MissionObjectivesScreen::MissionObjectivesScreen(MenuComponents* components, GameContext* context,
                                                 const EncounterDefinition* encounter,
                                                 const std::vector<ObjectiveState>& states)
    : Menu(components, kScreenSpriteSet, kScreenSprite), m_context(context)
{
    if (LocalizationHandler* localization = LocalizationHandler::TryGet()) {
        // Covers the difficulty only. Each row holds its own connection and rewrites its own text.
        m_connections.push_back(localization->LanguageChanged.Connect([this] { RefreshDifficulty(); }));
    }
    // The header gets the encounter exactly as passed, which may be null. The fallback to the
    // ship's node is applied to m_encounter only.
    m_header = std::make_unique<MissionHeader>(components, context, encounter);
    m_encounter = encounter != nullptr ? encounter : EncounterAtShip(context);
    // Runs before the early returns below, so the difficulty is written even when there is no
    // encounter or no list panel.
    RefreshDifficulty();
    m_listPanel = FindChild("panel_objectivelist").get();
    if (m_encounter == nullptr) {
        return;
    }
    if (Label* title = FindChild<Label>("label_header")) {
        title->SetText(m_encounter->m_localizedNameId.c_str());
    }
    if (m_listPanel == nullptr) {
        return;
    }
    const fpRect& panel = m_listPanel->GetAbsoluteRect();
    // Top of the next row. Each call copies y into the position first, then AddRow raises y
    // through its last parameter: starting at 100 with rows 40 high, they land at 100, 140 and
    // 180.
    float y = panel.y;
    const auto& objectives = MissionObjectiveDefinition::GetTable();
    if (states.empty()) {
        // The briefing: what the mission asks for, before any progress.
        for (const EncounterDefinition::EncounterObjective& entry : m_encounter->m_objectives) {
            const MissionObjectiveDefinition* definition = objectives.Find(entry.m_name);
            // A name without a definition has no text to show here, so it is skipped and leaves no
            // gap.
            if (definition == nullptr || definition->m_hidden) {
                continue;
            }
            // Zero for both counts makes CounterText return nothing, so the briefing shows the
            // bare description.
            AddRow(fpVector2(panel.x, y), definition->m_description.c_str(), 0, 0, false, y);
        }
        return;
    }
    for (const ObjectiveState& state : states) {
        // Hiding follows the state here, not the definition as in the briefing.
        if (state.m_hidden) {
            continue;
        }
        const MissionObjectiveDefinition* definition = objectives.Find(state.m_name);
        // A state without a definition still gets a row, with an empty key and therefore only its
        // counter.
        const char* key = definition != nullptr ? definition->m_description.c_str() : "";
        const bool countdown = definition != nullptr && definition->m_missionInfo.m_countdown;
        // A countdown shows what is left: 2 done of 5 gives current 3 and target 0, which prints "
        // (3)". At 5 of 5 nothing is left and the counter disappears.
        const int32_t current = countdown ? state.m_targetCount - state.m_progress : state.m_progress;
        const int32_t target = countdown ? 0 : state.m_targetCount;
        AddRow(fpVector2(panel.x, y), key, current, target, state.m_state == ObjectiveState::kCompleted, y);
    }
}

MissionObjectivesScreen::~MissionObjectivesScreen() = default;

void MissionObjectivesScreen::AddRow(const fpVector2& at, const char* textKey, int32_t current, int32_t target,
                                     bool completed, float& nextY)
{
    // Without the sprite set no row is made and nextY stays as it was.
    const std::shared_ptr<SpriteManager> set = GetComponents()->m_assetHandler->GetSpriteSet(kScreenSpriteSet);
    if (set == nullptr) {
        return;
    }
    auto item =
        std::make_shared<MissionObjectiveItem>(GetComponents(), m_listPanel, *set, at, textKey, current, target);
    m_listPanel->AddChild(item);
    if (completed) {
        item->SetCompleted(true);
    }
    // Advances by the height of the row just made, so rows of different heights still stack
    // without overlap. The item is moved into m_items last because it is read here.
    nextY += item->GetAbsoluteRect().h;
    m_items.push_back(std::move(item));
}

void MissionObjectivesScreen::RefreshDifficulty()
{
    Label* label = FindChild<Label>("label_difficulty");
    // m_context may be null, and the difficulty can only be read through it.
    if (label == nullptr || m_context == nullptr) {
        return;
    }
    // An unknown name (an edited save) shows nothing rather than stopping the briefing.
    const DifficultyDefinition* difficulty =
        DifficultyDefinition::GetTable().Find(m_context->GetCampaign().GetDifficultyName());
    label->SetArgument(0, difficulty != nullptr && !difficulty->m_localizedNameId.empty()
                              ? LocalizationHandler::GetTextOrKey(difficulty->m_localizedNameId.c_str())
                              : std::string());
}

void MissionObjectivesScreen::SetHeaderVisible(bool visible)
{
    m_header->SetHeaderVisible(visible);
}

void MissionObjectivesScreen::PlayIntro()
{
    // The casts give both pointers one type, which the braced list needs.
    for (MenuItem* item : {static_cast<MenuItem*>(this), static_cast<MenuItem*>(m_header.get())}) {
        if (item->HasAnimation("intro")) {
            item->PlayAnimation("intro", false);
        }
    }
}

bool MissionObjectivesScreen::HandleInput(UserInput& input)
{
    // The header's result is dropped. The caller sees only what the base menu returns.
    m_header->HandleInput(input);
    return Menu::HandleInput(input);
}

void MissionObjectivesScreen::Update(const FrameTime& frameTime)
{
    m_header->Update(frameTime);
    Menu::Update(frameTime);
}

void MissionObjectivesScreen::Render(RenderContext& context)
{
    m_header->Render(context);
    Menu::Render(context);
}

} // namespace zov
