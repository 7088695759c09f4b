/*
 * Fills the description panel of one difficulty: name, description, four gauges and the bonus
 * line. The constructor looks up the child labels and bars once; a child that is absent stays null
 * and is skipped from then on. ShowDifficulty does the rest, taking gauge levels from the fixed
 * kLevels table and percentages from the definition's own factors, so the two sources have to be
 * kept in agreement by hand.
 */
#include "DifficultyMenuSub.h"

#include "AssetHandler.h"
#include "DifficultyBar.h"
#include "DifficultyDefinition.h"
#include "Label.h"
#include "LocalizationHandler.h"
#include "MenuComponents.h"
#include "MenuItemDesc.h"
#include "SpriteManager.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace zov {
namespace {

// Supplies the sprite for the base class constructor. Without components, asset handler or sprite
// set the reference is empty.
SpriteRef MakeSubSprite(MenuComponents* components)
{
    if (components == nullptr || components->m_assetHandler == nullptr) {
        return SpriteRef();
    }
    const std::shared_ptr<SpriteManager> set = components->m_assetHandler->GetSpriteSet("Menus/main_menus");
    return set != nullptr ? SpriteRef(set->CreateSprite("menu_difficulty_top")) : SpriteRef();
}

} // namespace

// One row per position in the difficulty table; the columns are mission failure, enemy numbers,
// enemy damage and enemy health. The values are sprite frames, which SetLevel limits to the last
// frame of each bar.
const std::array<std::array<uint32_t, 4>, 5> DifficultyMenuSub::kLevels = {{
    {0, 1, 1, 1},
    {1, 2, 2, 2},
    {3, 3, 3, 2},
    {3, 3, 4, 3},
    {3, 4, 5, 4},
}};

static_assert(DifficultyMenuSub::kLevels.size() == DifficultyDefinition::kMaxCount,
              "one level row per difficulty the table may hold");

DifficultyMenuSub::DifficultyMenuSub(MenuComponents* components)
    : MenuItem(components, nullptr, MenuItemDesc::Empty(), MakeSubSprite(components), 0)
{
    m_headerLabel = FindChild<Label>("label_header");
    m_nameLabel = FindChild<Label>("label_description_header");
    m_descriptionLabel = FindChild<Label>("label_description");
    m_bonusLabel = FindChild<Label>("label_bonus");
    m_missionBar = FindChild<DifficultyBar>("difficultybar_mission_failure");
    m_numbersBar = FindChild<DifficultyBar>("difficultybar_enemy_numbers");
    m_damageBar = FindChild<DifficultyBar>("difficultybar_enemy_damage");
    m_healthBar = FindChild<DifficultyBar>("difficultybar_enemy_health");
    if (m_headerLabel != nullptr) {
        m_headerLabel->SetText("menu_difficulty_start_title");
    }
}

DifficultyMenuSub::~DifficultyMenuSub() = default;

int DifficultyMenuSub::BonusPercent(float multiplier)
{
    // The cast cuts off decimals, so the added half rounds a bonus to the nearest percent: 1.25
    // gives 25.5 and thus 25. It also absorbs float error, as 1.15 comes out just under 15 before
    // the half is added.
    return static_cast<int>((multiplier - 1.0f) * 100.0f + 0.5f);
}

std::string DifficultyMenuSub::PenaltyText(float missionFailMoneyFactor)
{
    std::ostringstream text;
    // A factor of 0.75 gives "25", the share of the money lost. Fixed notation with precision 0
    // leaves neither decimals nor an exponent.
    text << std::fixed << std::setprecision(0) << (1.0f - missionFailMoneyFactor) * 100.0f;
    return text.str();
}

void DifficultyMenuSub::ShowDifficulty(const DifficultyDefinition& definition)
{
    // The table refuses entries past its level rows when it loads.
    const int32_t index = DifficultyDefinition::GetTable().FindIndex(definition.GetName().c_str());
    // This is the position in the whole table, hidden entries included, not the slot number of the
    // menu. The clamp keeps the access inside the rows: a negative index reads row 0.
    const std::array<uint32_t, 4>& row =
        kLevels[static_cast<size_t>(std::clamp<int32_t>(index, 0, static_cast<int32_t>(kLevels.size()) - 1))];
    if (m_nameLabel != nullptr) {
        m_nameLabel->SetText(definition.m_localizedNameId.c_str());
    }
    if (m_descriptionLabel != nullptr) {
        m_descriptionLabel->SetText(definition.m_localizedDescId.c_str());
    }
    if (m_missionBar != nullptr) {
        m_missionBar->SetLevel(row[0]);
        // The caption carries a computed number, so it is put together here and set as literal
        // text; the other bars take plain keys.
        m_missionBar->SetLiteralText(LocalizationHandler::GetTextOrKey("difficulty_mission_penalty") + " (" +
                                     PenaltyText(definition.m_missionFailMoneyFactor) + "%)");
    }
    const std::pair<DifficultyBar*, const char*> bars[] = {{m_numbersBar, "difficulty_enemy_numbers"},
                                                           {m_damageBar, "difficulty_enemy_damage"},
                                                           {m_healthBar, "difficulty_enemy_health"}};
    for (size_t i = 0; i < 3; ++i) {
        if (bars[i].first != nullptr) {
            // Column 0 belongs to the mission bar, so bar i reads column i + 1.
            bars[i].first->SetLevel(row[i + 1]);
            bars[i].first->SetTextKey(bars[i].second);
        }
    }
    if (m_bonusLabel != nullptr) {
        m_bonusLabel->SetText("difficulty_bonus");
        // Multipliers of 1.5 for experience and 1.2 for money give the arguments "50" and "20".
        m_bonusLabel->SetArgument(0, std::to_string(BonusPercent(definition.m_experienceMultiplier)));
        m_bonusLabel->SetArgument(1, std::to_string(BonusPercent(definition.m_moneyMultiplier)));
    }
}

} // namespace zov
