#include "MissionObjectivesMenu.h"

#include "EncounterDescription.h"
#include "MissionDescriptionScreen.h"
#include "MissionObjectivesScreen.h"
#include "ObjectiveState.h"

namespace zov {

namespace {

// The briefing's description shows the mission text and the back, difficulty and
// loadout prompts.
constexpr int kBriefingMode = 1;

} // namespace

MissionObjectivesMenu::MissionObjectivesMenu(MenuComponents* components, GameContext* context,
                                             const EncounterDefinition* encounter)
    : Menu(components, 0)
    , m_objectivesScreen(
          std::make_shared<MissionObjectivesScreen>(components, context, encounter, std::vector<ObjectiveState>()))
    , m_descriptionScreen(std::make_shared<MissionDescriptionScreen>(components, kBriefingMode, context, nullptr))
{
    // The text of the encounter asked about, which a debug start leaves away from the
    // ship's node.
    if (encounter != nullptr) {
        m_descriptionScreen->GetDescription().Compose(encounter);
    }
    // Answered once: a second press while the menu closes finds it closing.
    m_descriptionScreen->m_onAccept = [this] {
        if (IsClosing()) {
            return;
        }
        if (m_onAccept) {
            m_onAccept();
        }
        Close();
    };
    m_descriptionScreen->m_onCancel = [this] {
        if (IsClosing()) {
            return;
        }
        if (m_onCancel) {
            m_onCancel();
        }
        Close();
    };
    m_descriptionScreen->m_onInfo = [this] {
        if (m_onInfo) {
            m_onInfo();
        }
    };
}

MissionObjectivesMenu::~MissionObjectivesMenu() = default;

bool MissionObjectivesMenu::HandleInput(UserInput& input)
{
    m_objectivesScreen->HandleInput(input);
    m_descriptionScreen->HandleInput(input);
    return true;
}

void MissionObjectivesMenu::Update(const FrameTime& frameTime)
{
    m_objectivesScreen->Update(frameTime);
    m_descriptionScreen->Update(frameTime);
    Menu::Update(frameTime);
}

void MissionObjectivesMenu::Render(RenderContext& context)
{
    m_descriptionScreen->Render(context);
    m_objectivesScreen->Render(context);
}

} // namespace zov
