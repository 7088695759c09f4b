#include "UserInterface.h"

#include "BlendMode.h"
#include "BuyMenu.h"
#include "ChoiceMenu.h"
#include "Color4.h"
#include "EncounterDefinition.h"
#include "GameContext.h"
#include "HudArt.h"
#include "ITextureBatch.h"
#include "LocalizationHandler.h"
#include "LocationState.h"
#include "LootCardMenu.h"
#include "LootMenu.h"
#include "MissionObjectiveDefinition.h"
#include "Persistent.h"
#include "RenderContext.h"
#include "TextCard.h"
#include "WidgetModalMenu.h"
#include "WorldState.h"
#include "ActionsUI.h"
#include "AlarmUI.h"
#include "MenuDefinition.h"
#include "AssetHandler.h"
#include "FrameTime.h"
#include "GameUIComponents.h"
#include "SpriteManager.h"
#include "StatusUI.h"

#include <algorithm>
#include <utility>

namespace zov {

namespace {

// Status bar fade, per second, in and out.
constexpr float kStatusBarFadeRate = 5.0f;

} // namespace

std::string UserInterface::EncounterTitle(const EncounterDefinition* encounter)
{
    if (encounter == nullptr) {
        return std::string();
    }
    return encounter->m_localizedNameId.empty() ? std::string(encounter->GetName().c_str())
                                                : LocalizationHandler::GetTextOrKey(encounter->m_localizedNameId);
}

void UserInterface::SetObjective(int32_t index, const std::string& name, const std::string& description,
                                 const std::string& icon, int32_t first, int32_t second)
{
    m_objectiveRows.AddOrUpdate(index, name, description, icon, first, second);
    if (m_statusPanel) {
        m_statusPanel->SetObjective(index, name, description, icon, first, second);
    }
}

void UserInterface::MarkObjectiveCompleted(std::string_view name)
{
    m_objectiveRows.Remove(name);
    if (m_statusPanel) {
        m_statusPanel->CompleteObjective(name);
    }
}

void UserInterface::PlayObjectiveEffect(std::string_view effect, std::string_view objective)
{
    m_objectiveRows.PlayEffect(effect, objective);
    if (m_statusPanel) {
        m_statusPanel->ShowObjectiveEffect(effect, objective);
    }
}

void UserInterface::RequestStatusBar()
{
    m_statusBarRequested = true;
    if (m_statusPanel) {
        m_statusPanel->RequestReputation();
    }
}

void UserInterface::CollapseObjectives()
{
    m_objectivesCollapsed = true;
    if (m_statusPanel) {
        m_statusPanel->CollapseObjectives();
    }
}

void UserInterface::BuildPanels()
{
    // The panels' art is optional: a bundle without it runs with the text HUD.
    const std::shared_ptr<SpriteManager> art = m_gameComponents->m_assetHandler->GetSpriteSet(kHudSpriteSet);
    if (art == nullptr) {
        return;
    }
    if (art->HasSprite("ui_alarm")) {
        m_alarmPanel = std::make_unique<AlarmUI>(m_gameComponents.get());
    }
    if (art->HasSprite("ui_status")) {
        m_statusPanel = std::make_unique<StatusUI>(m_gameComponents.get());
        if (ObjectiveRows* rows = m_statusPanel->GetObjectives()) {
            rows->CopyRowsFrom(m_objectiveRows);
        }
    }
}

void UserInterface::UpdatePanels(const FrameTime& frame)
{
    if (m_alarmPanel) {
        m_alarmPanel->Update(frame);
    }
    if (m_statusPanel) {
        // A horizontal action bar's description pushes the objectives down.
        if (m_actionsBar != nullptr && !GetDefaultMenuDefinition().m_actionsUIVertical) {
            m_statusPanel->SetObjectivesOffset(m_actionsBar->GetDescriptionOffset());
        }
        m_statusPanel->Update(frame);
    }
}

bool UserInterface::HandlePanelInput(UserInput& input)
{
    return (m_alarmPanel && m_alarmPanel->HandleInput(input)) || (m_statusPanel && m_statusPanel->HandleInput(input));
}

void UserInterface::RenderPanels(RenderContext& context)
{
    if (!m_statusPanel && !m_alarmPanel) {
        return;
    }
    const GameContext* game = m_world.GetContext();
    // The alarm belongs to the fight, and stands still while the game is paused; the
    // status panel also serves roaming and the space map.
    if (m_alarmPanel && game != nullptr && game->GetState() == GameState::Tactics && !IsPausing()) {
        m_alarmPanel->Render(context);
    }
    if (m_statusPanel) {
        m_statusPanel->Render(context);
    }
}

void UserInterface::OpenMenu(MenuSlot slot, std::shared_ptr<ModalMenu> menu)
{
    std::shared_ptr<ModalMenu> old = std::exchange(m_slots[static_cast<size_t>(slot)], std::move(menu));
    if (old) {
        // Its callback runs now, so a flow waiting on it goes on; it is deleted at the end
        // of the update, as this call may come from that very callback.
        m_retired.push_back(old);
        old->Dismiss();
    }
}

ModalMenu* UserInterface::GetMissionMenu() const
{
    using enum MenuSlot;
    for (MenuSlot slot : {Options, Inventory, Items, Pause, Loot, Loadout, Objectives, Buy, Experience, Summary}) {
        if (ModalMenu* menu = OpenMenuIn(slot)) {
            return menu;
        }
    }
    return nullptr;
}

size_t UserInterface::GetMissionMenuCount() const
{
    size_t count = 0;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        count += OpenMenuIn(static_cast<MenuSlot>(i)) != nullptr ? 1 : 0;
    }
    return count;
}

bool UserInterface::HasBuyMenuArt() const
{
    if (m_gameComponents == nullptr || m_gameComponents->m_assetHandler == nullptr ||
        !SpriteManager::SpriteSetExists(BuyMenu::kSpriteSet)) {
        return false;
    }
    const std::shared_ptr<SpriteManager> set = m_gameComponents->m_assetHandler->GetSpriteSet(BuyMenu::kSpriteSet);
    return set != nullptr && set->HasSprite(BuyMenu::kLayoutSprite);
}

void UserInterface::OpenBuyMenu(std::string_view name, std::string_view titleKey, const std::string& titleText,
                                const std::string& confirmText, const std::string& statusText, AnswerCallback callback)
{
    // Only one of the two runs: the menu closes on the first answer.
    auto answer = std::make_shared<AnswerCallback>(std::move(callback));
    MenuCallback accept = [answer] {
        if (*answer) {
            (*answer)(true);
        }
    };
    MenuCallback cancel = [answer] {
        if (*answer) {
            (*answer)(false);
        }
    };
    if (!HasBuyMenuArt()) {
        // Headless runs: the same question as a text card.
        std::vector<std::string> lines{titleText, std::string(name), std::string(), confirmText, statusText};
        OpenMenu(MenuSlot::Buy, std::make_shared<ChoiceMenu>(std::move(lines), std::move(accept), std::move(cancel)));
        return;
    }
    const std::string item(name);
    const std::string key(titleKey);
    auto menu = std::make_shared<BuyMenu>(m_gameComponents.get(), &m_world, item.c_str(), key.c_str(),
                                          titleText.c_str(), confirmText.c_str(), statusText.c_str());
    auto slot = std::make_shared<WidgetModalMenu>(menu, std::move(accept), std::move(cancel));
    // The slot owns the menu, and with it the event: the pointer never outlives the slot.
    WidgetModalMenu* reply = slot.get();
    menu->Answer.ConnectPermanent([reply](int value) { reply->Answer(value == 1); });
    OpenMenu(MenuSlot::Buy, std::move(slot));
}

void UserInterface::OpenLootMenu(std::shared_ptr<LootList> list, MenuCallback closed)
{
    GameContext* context = m_world.GetContext();
    if (!LootMenu::HasArt(m_gameComponents.get())) {
        // Headless runs: the same haul as a text card.
        OpenMenu(MenuSlot::Loot,
                 std::make_shared<LootCardMenu>(std::move(list), context != nullptr ? &context->GetCampaign() : nullptr,
                                                std::move(closed)));
        return;
    }
    // The menu closes only once all is open; a menu taking its slot runs the same callback.
    auto once = std::make_shared<MenuCallback>(std::move(closed));
    MenuCallback done = [once] {
        if (MenuCallback callback = std::exchange(*once, nullptr)) {
            callback();
        }
    };
    auto menu = std::make_shared<LootMenu>(m_gameComponents.get(), std::move(list));
    auto slot = std::make_shared<WidgetModalMenu>(menu, done, done);
    // The slot owns the menu: the pointer never outlives it.
    WidgetModalMenu* reply = slot.get();
    menu->SetOnClose([reply] { reply->Answer(true); });
    OpenMenu(MenuSlot::Loot, std::move(slot));
}

void UserInterface::UpdateMissionHud(float seconds)
{
    m_objectiveRows.Update(seconds);
    // Asked for each update it should stay; fades out once no longer asked.
    const float step = kStatusBarFadeRate * seconds;
    m_statusBarAlpha = std::clamp(m_statusBarAlpha + (m_statusBarRequested ? step : -step), 0.0f, 1.0f);
    m_statusBarRequested = false;
}

void UserInterface::RenderMissionHud(RenderContext& context, TextureHandler* textures, Font* font) const
{
    if (m_statusPanel) {
        return; // the panel draws the rows and the reputation
    }
    DrawScreenText(context, textures, font, fpRect{0.7f, 0.05f, 0.28f, 0.4f}, Anchor::NorthEast,
                   m_objectiveRows.GetText(), Color4::White().ToPackedRGBA8());
    if (m_statusBarAlpha > 0.0f) {
        const std::string text =
            std::to_string(m_displayedMoney) + "   " +
            std::to_string(m_world.GetContext() != nullptr ? m_world.GetContext()->GetCampaign().GetReputationTotal()
                                                           : 0);
        DrawScreenText(context, textures, font, fpRect{0.35f, 0.0f, 0.3f, 0.05f}, Anchor::North, text,
                       Color4(1.0f, 1.0f, 1.0f, m_statusBarAlpha).ToPackedRGBA8());
    }
}

void UserInterface::RenderModalMenu(RenderContext& context, TextureHandler* textures, Font* font) const
{
    using enum MenuSlot;
    // One menu is drawn: the first that applies, into Render's screen pass.
    if (IsInfoCardOpen()) {
        m_infoCardMenu->Render(context);
        return;
    }
    if (context.screenIndex != 0 && IsPopupShowing()) {
        return;
    }
    if (m_difficultyMenu) {
        m_difficultyMenu->Render(context);
        return;
    }
    for (MenuSlot slot : {Options, Inventory, Items, Pause, Loot, Loadout, Objectives, Buy, Summary, Experience}) {
        if (const ModalMenu* menu = OpenMenuIn(slot)) {
            RenderPauseSubScreen(context, slot);
            if (!menu->Render(context)) {
                DrawTextCard(context, textures, font, menu->GetText());
            }
            return;
        }
    }
}

} // namespace zov
