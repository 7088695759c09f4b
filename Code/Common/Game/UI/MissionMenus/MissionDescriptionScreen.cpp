/*
 * Wraps an EncounterDescription in a menu screen and wires its labels, prompts and callbacks
 * together. The constructor picks the layout from the mode and a menu switch, decides which labels
 * and prompts the description may use, fills the prompt bar, and composes the text last. From then
 * on input, update and render go to both the base menu and the description, except that the base
 * menu is not drawn once the description has a bubble. Conversations and focus points on the map
 * block input here altogether.
 */
#include "MissionDescriptionScreen.h"

#include "AssetHandler.h"
#include "EncounterDescription.h"
#include "GameContext.h"
#include "IndicatorBar.h"
#include "Label.h"
#include "MenuActions.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "Panel.h"
#include "PointerState.h"
#include "RenderContext.h"
#include "SpaceWorld.h"
#include "UserInput.h"

namespace zov {

const char* MissionDescriptionScreen::ChooseSprite(int32_t mode)
{
    // The dynamic layout needs both the map mode and the switch; the mission briefing keeps the
    // plain layout whatever the switch says.
    return mode == kSpaceMap && GetDefaultMenuDefinition().m_spaceMapBriefingDynamic ? kDynamicLayoutSprite
                                                                                      : kLayoutSprite;
}

MissionDescriptionScreen::MissionDescriptionScreen(MenuComponents* components, int32_t mode, GameContext* context,
                                                   SpaceWorld* spaceWorld)
    : Menu(components, kSpriteSet, ChooseSprite(mode))
    , m_context(context)
    , m_spaceWorld(spaceWorld)
    , m_mode(mode)
{
    // A layout without the bubble keeps its labels on the screen itself.
    MenuItem* container = FindChild<Panel>("panel_mission_menu");
    if (container == nullptr) {
        container = this;
    }
    Label* header = container->FindChild<Label>("label_header");
    Label* description = container->FindChild<Label>("label_description");
    m_indicatorBar = FindChild<IndicatorBar>("indicatorbar_bot");
    std::shared_ptr<SpriteManager> set = components->m_assetHandler->GetSpriteSet(kSpriteSet);
    const MenuDefinition& menus = GetDefaultMenuDefinition();
    // The callback is looked up when the prompt fires, not when the lambda is made. That lets the
    // owner assign it after construction, and an unset one is ignored. The cancel and info lambdas
    // work the same way.
    auto accept = [this] {
        if (m_onAccept) {
            m_onAccept();
        }
    };
    if (mode == kMissionBriefing) {
        // The briefing's description gets neither the bar nor an accept action, because the bar's
        // three prompts are set up further down and belong to this screen alone.
        m_description =
            std::make_unique<EncounterDescription>(context, set, nullptr, description, nullptr, nullptr, nullptr);
        if (m_indicatorBar != nullptr && menus.m_missionBriefBarForceBorders) {
            m_indicatorBar->SetFillMode(IndicatorBar::FillFull);
        }
    } else if (menus.m_spaceMapBriefingDynamic) {
        m_description = std::make_unique<EncounterDescription>(context, set, header, description,
                                                               container->FindChild("panel_icons").get(),
                                                               m_indicatorBar, accept);
        // A bubble needs its own panel. If the layout has none, the container is the screen
        // itself, nothing is attached here, and the labels are used in place.
        if (container != this) {
            m_description->AttachBubble(container, spaceWorld);
        }
    } else {
        m_description =
            std::make_unique<EncounterDescription>(context, set, nullptr, description, nullptr, m_indicatorBar, accept);
    }
    // The dynamic layout overwrites it at once with the node's title.
    if (header != nullptr) {
        header->SetText("menu_mission_description_header");
    }
    if (m_indicatorBar != nullptr) {
        auto cancel = [this] {
            if (m_onCancel) {
                m_onCancel();
            }
        };
        if (mode == kMissionBriefing) {
            IndicatorBarEntry difficulty("menu_info", "menu_mission_difficulty_set",
                                         [this] {
                                             if (m_onInfo) {
                                                 m_onInfo();
                                             }
                                         },
                                         0);
            IndicatorBarEntry loadout("menu_accept", "loadout_title", accept, 0);
            loadout.highlighted = true;
            m_indicatorBar->SetEntries(IndicatorBar::MakeCancelEntry(cancel), difficulty, loadout);
        } else {
            m_indicatorBar->SetEntries(IndicatorBar::MakeCancelEntry(cancel),
                                       IndicatorBarEntry("menu_accept", "", accept, 0));
        }
    }
    // Composing comes last because the description replaces texts that were set above.
    Refresh();
}

MissionDescriptionScreen::~MissionDescriptionScreen() = default;

void MissionDescriptionScreen::Refresh()
{
    m_description->Compose(nullptr);
}

bool MissionDescriptionScreen::HandleInput(UserInput& input)
{
    // Returning before the base call means that neither prompts nor cancel can fire during a
    // conversation or while the world has focus points. The input is reported as not consumed.
    if ((m_context != nullptr && m_context->m_conversationOnScreen) ||
        (m_spaceWorld != nullptr && !m_spaceWorld->GetFocusPoints().empty())) {
        return false;
    }
    bool consumed = Menu::HandleInput(input);
    const PointerState& pointer = input.GetPointerState();
    const bool click = pointer.WasPressed() || pointer.WasReleased() || pointer.IsTap();
    // With mouse control on, a click the menu left unconsumed is only tested against the bar and
    // not passed to the description, even if it misses. In the other cases the description gets
    // the input, also when the menu has consumed it.
    if (!consumed && m_indicatorBar != nullptr && GetDefaultMenuDefinition().m_spaceMapMouseControl && click) {
        // A click on the prompts must not also reach the map under them.
        const fpRect& bar = m_indicatorBar->GetAbsoluteRect();
        const fpVector2& at = pointer.GetPosition();
        // The left and top edges count as inside, the right and bottom edges do not: a bar at x
        // 100 with width 300 takes 100 up to, but not including, 400.
        consumed = at.x >= bar.x && at.y >= bar.y && at.x < bar.x + bar.w && at.y < bar.y + bar.h;
    } else {
        m_description->HandleInput(input);
    }
    if (IsMenuCancelPressed(input) && m_onCancel) {
        m_onCancel();
    }
    return consumed;
}

void MissionDescriptionScreen::Update(const FrameTime& frameTime)
{
    if (m_indicatorBar != nullptr && m_context != nullptr) {
        m_indicatorBar->SetHidden(m_context->m_conversationOnScreen);
    }
    Menu::Update(frameTime);
    m_description->Update(frameTime);
}

void MissionDescriptionScreen::Render(RenderContext& context)
{
    if (context.screenIndex != GetLayer()) {
        return;
    }
    // With a bubble the base menu is not drawn, so the screen rect is updated by a call of its own
    // before the description renders.
    if (!m_description->HasBubble()) {
        Menu::Render(context);
    } else {
        UpdateScreenRect();
    }
    m_description->Render(context);
}

} // namespace zov
