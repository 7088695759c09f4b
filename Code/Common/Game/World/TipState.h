#pragma once

#include <cstdint>
#include <string>

namespace zov {

// The gameplay tip on screen, as the tip rules type and fade it and the world
// presentation draws it. Not saved.
struct TipState
{
    // Empties both texts and zeroes every number.
    void Clear();

    std::string m_title;
    // Full text with colour markup; empty means no tip.
    std::string m_text;
    // 0 waiting, 1 typing the prefix, 2 pausing then typing the rest, 3 holding, 4 fading.
    int32_t m_state = 0;
    uint64_t m_revealed = 0;
    uint64_t m_total = 0;
    // Written by the presentation whenever it lays the text out.
    uint64_t m_glyphCount = 0;
    float m_typeClock = 0.0f;
    float m_timer = 0.0f;
    float m_fadeElapsed = 0.0f;
    // 0 while not fading.
    float m_fadeDuration = 0.0f;
};

} // namespace zov
