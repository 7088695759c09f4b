#pragma once

#include "MenuItem.h"

#include <array>
#include <cstdint>
#include <string>

namespace zov {

class DifficultyBar;
class DifficultyDefinition;
class Label;

// The description beside the difficulty list ("menu_difficulty_top" of
// "Menus/main_menus"): the focused difficulty's name and text, four level bars
// (failure penalty, enemy numbers, damage and health, by the difficulty's place in
// its table) and the experience and money bonus. Built in code and owned by the
// difficulty menu, which hands it input, update and render.
class DifficultyMenuSub : public MenuItem
{
public:
    // Bar levels per difficulty index: failure penalty, enemy numbers, damage, health.
    static const std::array<std::array<uint32_t, 4>, 5> kLevels;

    explicit DifficultyMenuSub(MenuComponents* components);
    ~DifficultyMenuSub() override;

    void ShowDifficulty(const DifficultyDefinition& definition);

    // int((multiplier - 1) * 100 + 0.5): the bonus shown for a multiplier.
    static int BonusPercent(float multiplier);
    // (1 - factor) * 100 without decimals: the money kept after a failed mission.
    static std::string PenaltyText(float missionFailMoneyFactor);

    Label* GetBonusLabel() const { return m_bonusLabel; }
    DifficultyBar* GetMissionBar() const { return m_missionBar; }

private:
    Label* m_headerLabel = nullptr;
    Label* m_nameLabel = nullptr;
    Label* m_descriptionLabel = nullptr;
    Label* m_bonusLabel = nullptr;
    DifficultyBar* m_missionBar = nullptr;
    DifficultyBar* m_numbersBar = nullptr;
    DifficultyBar* m_damageBar = nullptr;
    DifficultyBar* m_healthBar = nullptr;
};

} // namespace zov
