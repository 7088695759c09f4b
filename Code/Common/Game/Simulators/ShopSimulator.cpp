#include "ShopSimulator.h"

#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "LootTableLookup.h"

namespace zov {

ShopSimulator::ShopSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world) {}

const LootTableEntry& ShopSimulator::GetShopItem(GameObject& /*object*/, bool /*checkStock*/)
{
    // No shop stock exists yet: every shop object sells nothing.
    return LootTableLookup::GetEmptyEntry();
}

void ShopSimulator::RefreshShopObject(GameObject& /*object*/) {}

void ShopSimulator::UpdateShopObject(GameObject& /*object*/) {}

void ShopSimulator::Purchase(GameObject& /*object*/) {}

bool ShopSimulator::CanRecruit(Actor& /*actor*/)
{
    return false;
}

bool ShopSimulator::CanRecruit(const std::string& /*personaName*/)
{
    return false;
}

// Formats from the text rather than the key: tools and tests may run without a language.
std::string ShopSimulator::GetConfirmText(const BuyTerms& terms)
{
    constexpr const char* kRed = "{color 1,0,0,1}";
    constexpr const char* kReset = "{color reset}";
    if (terms.free) {
        return LocalizationHandler::GetTextOrKey("popup_confirm_buy_text") +
               LocalizationHandler::GetTextOrKey("term_free");
    }
    std::string confirm;
    if (terms.showReputation) {
        confirm += LocalizationHandler::GetTextOrKey("popup_confirm_buy_rep_text");
        const std::string requirement =
            (LocalizedFormat(LocalizationHandler::GetTextOrKey("term_rep_requirement")) % terms.reputation %
             terms.requiredReputation)
                .Str();
        confirm += terms.reputation < terms.requiredReputation ? kRed + requirement + kReset : requirement;
        if (terms.cost != 0) {
            confirm += '\n';
        }
    }
    if (terms.cost != 0) {
        std::string price = std::to_string(terms.cost);
        if (terms.money < terms.cost) {
            price = kRed + price + kReset;
        }
        confirm += LocalizationHandler::GetTextOrKey("popup_confirm_buy_text");
        confirm += (LocalizedFormat(LocalizationHandler::GetTextOrKey("term_money")) % price).Str();
    }
    return confirm;
}

} // namespace zov
