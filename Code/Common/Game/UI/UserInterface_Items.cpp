#include "UserInterface.h"

#include "AssetHandler.h"
#include "ChoiceMenu.h"
#include "GameContext.h"
#include "GameUIComponents.h"
#include "InventoryMenu.h"
#include "InventoryOverLimitMenu.h"
#include "ItemsMenu.h"
#include "LoadoutMenu.h"
#include "Persistent.h"
#include "ScreenTable.h"
#include "SpriteManager.h"
#include "WidgetModalMenu.h"
#include "WorldState.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zov {

namespace {

constexpr const char* kGameMenuSpriteSet = "Menus/game_menus";

// An inventory in its slot: a sale while it is open is reported to the interface,
// which asks for a save once the menu has gone.
class InventorySlot : public WidgetModalMenu
{
public:
    InventorySlot(std::shared_ptr<InventoryMenu> menu, Callback closed)
        : WidgetModalMenu(menu, std::move(closed), nullptr), m_inventory(std::move(menu))
    {
    }

    void Update(float seconds) override
    {
        WidgetModalMenu::Update(seconds);
        if (m_inventory->HasSold()) {
            MarkSold();
        }
    }

private:
    std::shared_ptr<InventoryMenu> m_inventory;
};

} // namespace

bool UserInterface::HasGameMenuSprite(const char* sprite) const
{
    if (!m_gameComponents || m_gameComponents->m_assetHandler == nullptr || GetScreenCount() == 0 ||
        !SpriteManager::SpriteSetExists(kGameMenuSpriteSet)) {
        return false;
    }
    const std::shared_ptr<SpriteManager> set = m_gameComponents->m_assetHandler->GetSpriteSet(kGameMenuSpriteSet);
    return set != nullptr && set->HasSprite(sprite);
}

void UserInterface::ShowLoadoutMenu(int32_t characterLimit, MenuCallback confirm, MenuCallback back)
{
    GameContext* context = m_world.GetContext();
    if (context != nullptr && HasGameMenuSprite(LoadoutMenu::kSpriteName)) {
        auto menu = std::make_shared<LoadoutMenu>(m_gameComponents.get(), context, std::max(characterLimit, 1));
        auto slot = std::make_shared<WidgetModalMenu>(menu, std::move(confirm), std::move(back));
        // The slot owns the menu, so the menu's calls never outlive it.
        WidgetModalMenu* answer = slot.get();
        menu->m_onConfirm = [answer] { answer->Answer(true); };
        menu->m_onCancel = [answer] { answer->Answer(false); };
        OpenMenu(MenuSlot::Loadout, std::move(slot));
        return;
    }
    // Headless runs: the mission crew as a text card.
    std::vector<std::string> lines;
    if (context != nullptr) {
        const Inventory& inventory = context->GetCampaign().GetInventory();
        const auto& party = inventory.GetParty();
        const size_t shown = std::min(party.size(), static_cast<size_t>(std::max(characterLimit, 0)));
        for (size_t i = 0; i < shown; ++i) {
            const std::string& name = inventory.GetCrewList().GetName(party[i]);
            std::string line = name;
            // With the weapon it carries, when its loadout names one still in the inventory.
            if (const Loadout* loadout = inventory.FindLoadout(name);
                loadout != nullptr && inventory.GetItemList().ContainsId(loadout->m_weaponId)) {
                line += "  " + inventory.GetItemList().GetName(loadout->m_weaponId);
            }
            lines.push_back(std::move(line));
        }
    }
    OpenMenu(MenuSlot::Loadout, std::make_shared<ChoiceMenu>(std::move(lines), std::move(confirm), std::move(back)));
}

bool UserInterface::OpenInventory(InventoryMode mode, int32_t access, MenuCallback closed)
{
    GameContext* context = m_world.GetContext();
    if (context == nullptr || !HasGameMenuSprite(InventoryMenu::kSpriteName)) {
        return false;
    }
    std::shared_ptr<InventoryMenu> menu = OpenInventoryMenu(m_gameComponents.get(), context, nullptr, mode, access, 0);
    auto slot = std::make_shared<InventorySlot>(menu, std::move(closed));
    WidgetModalMenu* answer = slot.get();
    menu->SetOnClose([answer] { answer->Answer(true); });
    OpenMenu(MenuSlot::Inventory, std::move(slot));
    return true;
}

void UserInterface::OpenItemsMenu()
{
    if (!HasGameMenuSprite("menu_items")) {
        return;
    }
    auto menu = std::make_shared<ItemsMenu>(m_gameComponents.get());
    auto slot = std::make_shared<WidgetModalMenu>(menu, nullptr, nullptr);
    WidgetModalMenu* answer = slot.get();
    menu->SetOnClose([answer] { answer->Answer(false); });
    // Each replaces the inventory kept in its slot; the chooser stays open under it.
    menu->onInventory = [this] {
        // Selling in game state 1, where the crew walks about (a bar or the ship), not
        // under fire.
        const GameContext* context = m_world.GetContext();
        const bool selling = context != nullptr && context->GetState() == GameState::Roaming;
        OpenInventory(InventoryMode::AllItems, selling ? InventoryAccessSell : InventoryAccessBrowse, nullptr);
    };
    menu->onCharacter = [this] { OpenInventory(InventoryMode::Crew, InventoryAccessBrowse, nullptr); };
    menu->onHats = [this] { OpenInventory(InventoryMode::Hat, InventoryAccessBrowse, nullptr); };
    OpenMenu(MenuSlot::Items, std::move(slot));
}

void UserInterface::OpenInventoryOverLimit(MenuCallback closed)
{
    GameContext* context = m_world.GetContext();
    if (context == nullptr) {
        // No campaign, nothing to make room in.
        if (closed) {
            closed();
        }
        return;
    }
    if (OpenInventory(InventoryMode::AllItems, InventoryAccessCapacity, closed)) {
        return;
    }
    OpenMenu(MenuSlot::Inventory,
             std::make_shared<InventoryOverLimitMenu>(context->GetCampaign().GetInventory(), std::move(closed)));
}

} // namespace zov
