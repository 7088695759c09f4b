#pragma once

#include "FontLayout.h"
#include "Matrix4.h"
#include "Texture.h"
#include "fpVector2.h"

#include <cstdint>

namespace zov {

class WorldText;

// What the world texts keep of one WorldText entity between updates: its laid-out line,
// its icon and the two latest positions and scales the frames interpolate between.
// Owned by WorldTextVisuals; the entity is not owned and outlives the record (the record
// goes with the entity's removal).
struct WorldTextVisual
{
    explicit WorldTextVisual(WorldText& entity) : text(&entity) {}

    WorldText* text;
    // Null until a text is laid out; rebuilt when the entity's text changes.
    FontLayoutPtr layout;
    // Translation and x/y scale only; the rest stays identity.
    Matrix4 transform = Matrix4::Identity();
    Texture icon;
    fpVector2 position{0.0f, 0.0f};
    fpVector2 previousPosition{0.0f, 0.0f};
    float scale = 1.0f;
    float previousScale = 1.0f;
    int32_t lastTick = 0;
};

} // namespace zov
