#pragma once

#include "fpRect.h"

#include <cstdint>
#include <string_view>

namespace zov {

class PerkDefinition;
class PersonaDefinition;
struct RenderContext;
struct Texture;

// Lookups and drawing shared by the crew and item menus. Main thread.

// The definition of a persona or perk name taken from the campaign or the data; null
// when the table has none. A missing name is a data fault the menus survive by showing
// an empty card or row; it is logged once per name for the program's life.
const PersonaDefinition* FindMenuPersona(std::string_view name);
const PerkDefinition* FindMenuPerk(std::string_view name);

// Draws texture centred on area at its size times scale (by default the menus' UI
// texture scale), pixel-snapped, in colour, into the open alpha batch.
void DrawMenuTexture(RenderContext& context, const Texture& texture, const fpRect& area, uint32_t colour, float scale);
void DrawMenuTexture(RenderContext& context, const Texture& texture, const fpRect& area, uint32_t colour);

} // namespace zov
