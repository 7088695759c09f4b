/*
 * Finds persona and perk definitions for the menus and draws textures centred in a rectangle. Both
 * lookups hand a null result on to the caller after reporting the name, so callers must test for
 * it.
 */
#include "CrewMenuData.h"

#include "ITextureBatch.h"
#include "LogHandler.h"
#include "MenuDefinition.h"
#include "PerkDefinition.h"
#include "PersonaDefinition.h"
#include "RenderContext.h"
#include "TextLayoutState.h"
#include "Texture.h"

#include <set>
#include <sstream>
#include <string>

namespace zov {

namespace {

constexpr int kCrewMenuLogChannel = 0;
constexpr int kCrewMenuLogWarning = 3;

// Table and name together form the key, so a persona and a perk of the same name are reported
// separately. The set is shared by all calls and has no lock, hence main thread use.
void ReportMissingDefinition(const char* table, std::string_view name)
{
    static std::set<std::string, std::less<>> reported;
    if (reported.contains(std::string(table) + ":" + std::string(name))) {
        return;
    }
    reported.insert(std::string(table) + ":" + std::string(name));
    std::ostringstream message;
    message << "No " << table << " named \"" << name << "\": shown empty";
    LogMessage(kCrewMenuLogChannel, LogHandler::LevelType(kCrewMenuLogWarning), message, __FILE__, __LINE__, "",
               "CrewMenu");
}

} // namespace

const PersonaDefinition* FindMenuPersona(std::string_view name)
{
    const PersonaDefinition* persona = PersonaDefinition::GetTable().Find(name);
    if (persona == nullptr) {
        ReportMissingDefinition("persona", name);
    }
    return persona;
}

const PerkDefinition* FindMenuPerk(std::string_view name)
{
    const PerkDefinition* perk = PerkDefinition::GetTable().Find(name);
    if (perk == nullptr) {
        ReportMissingDefinition("perk", name);
    }
    return perk;
}

void DrawMenuTexture(RenderContext& context, const Texture& texture, const fpRect& area, uint32_t colour)
{
    // Uses the first entry of the UI texture scale, read anew on each call.
    DrawMenuTexture(context, texture, area, colour, GetDefaultMenuDefinition().m_uiTextureScale[0]);
}

void DrawMenuTexture(RenderContext& context, const Texture& texture, const fpRect& area, uint32_t colour, float scale)
{
    if (!texture.texture || context.quads == nullptr) {
        return;
    }
    // The scaled size is what gets centred: a 64 wide texture at scale 0.5 is 32 wide, so in an
    // area at x 10 and 100 wide it starts at 10 + 68 / 2 = 44.
    const float w = texture.rect.w * scale;
    const float h = texture.rect.h * scale;
    const fpVector2 position = SnapToPixelGrid(fpVector2(area.x + (area.w - w) / 2.0f, area.y + (area.h - h) / 2.0f));
    context.quads->DrawScaled(texture, position, colour, colour, fpVector2(), 0.0f, 0.0f, fpVector2(scale, scale), 0);
}

} // namespace zov
