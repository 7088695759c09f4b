/*
 * Names order kinds and accumulates an order's score term by term, keeping each term beside the
 * running sum so that the two stay in step.
 */
#include "AIOrder.h"

#include "AIDefinition.h"

#include <array>

namespace zov {

std::string_view GetAIOrderKindName(int32_t kind)
{
    // Indexed by kind, so the entries must follow the AIOrderKind values.
    static constexpr std::array<std::string_view, 7> kNames = {"Idle", "Move", "Approach", "Flee",
                                                              "Fire", "Melee", "Ability"};
    if (kind < 0 || kind >= static_cast<int32_t>(kNames.size())) {
        return {};
    }
    return kNames[static_cast<size_t>(kind)];
}

float AIOrder::AddWeight(const AIWeight& weight, float x)
{
    terms.push_back({&weight, x});
    score += weight.m_constant + weight.m_linear * x;
    return score;
}

} // namespace zov
