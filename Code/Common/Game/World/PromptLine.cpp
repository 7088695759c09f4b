/*
 * Takes both strings by value and moves them in, so a caller passing temporaries saves a copy.
 */
#include "PromptLine.h"

#include <utility>

namespace zov {

void PromptLine::Set(std::string textIn, std::string inputActionIn, int32_t kindIn, float scaleIn)
{
    text = std::move(textIn);
    inputAction = std::move(inputActionIn);
    kind = kindIn;
    scale = scaleIn;
}

} // namespace zov
