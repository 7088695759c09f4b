#pragma once

#include "iVector2.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace zov {

struct AIWeight;

// The kinds of AI order; the executor maps them to actions.
enum AIOrderKind : int32_t
{
    kAIOrderIdle = 0,
    kAIOrderMove = 1,
    kAIOrderApproach = 2,
    kAIOrderFlee = 3,
    kAIOrderFire = 4,
    kAIOrderMelee = 5,
    kAIOrderAbility = 6,
};

// "Idle", "Move", ... ; empty for any other value.
std::string_view GetAIOrderKindName(int32_t kind);

// One term of an order's score and its input; kept to explain the score, never evaluated
// again. The weight belongs to an AIDefinition, which outlives every order.
struct AIWeightTerm
{
    const AIWeight* weight = nullptr;
    float x = 0.0f;
};

// A candidate or chosen order of an AI actor; a plain value, copied into the actor once
// chosen.
struct AIOrder
{
    // Appends the term and adds Constant + Linear * x to the score; returns the new score.
    float AddWeight(const AIWeight& weight, float x);

    // An idle order that is not pending: what an actor holds before its first plan.
    static AIOrder Settled()
    {
        AIOrder order;
        order.pending = false;
        return order;
    }

    int32_t kind = kAIOrderIdle;
    bool pending = true;
    std::vector<AIWeightTerm> terms;
    float score = 0.0f;
    float factor = 1.0f;
    // Where the order is carried out: the walk destination or the tile to act from.
    iVector2 tile{0, 0};
    float aimAngle = 0.0f;
    uint32_t targetId = 0;
    int32_t abilityIndex = -1;
};

} // namespace zov
