#pragma once

#include "fpVector2.h"

#include <cstdint>
#include <string>

namespace zov {

// One line of the on-screen button prompts: a label with the glyph of an input action
// beside it. The rules build lists of them and hand them to the HUD's prompt strip.
struct PromptLine
{
    // Fills the four values; the position stays.
    void Set(std::string textIn, std::string inputActionIn, int32_t kindIn, float scaleIn);

    bool operator==(const PromptLine&) const = default;

    std::string text;
    // The input action whose button glyph is drawn; empty for none.
    std::string inputAction;
    int32_t kind = 0;
    float scale = 1.0f;
    // Used by the layouts that place each line themselves.
    fpVector2 position;
};

} // namespace zov
