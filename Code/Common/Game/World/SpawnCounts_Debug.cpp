/*
 * Shows the spawn tables as lines of debug text. One cursor runs down the screen through the
 * counts by definition and then through the blocks of parents that findActor does not find. A
 * parent it does find gets its block in the world layer, starting at the parent's own position.
 */
#include "SpawnCounts.h"

#include "GameDebugDraw.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "IDebugDraw.h"
#include "fpRect.h"

#include <string>

namespace zov {

namespace {

constexpr float kLineStep = 26.0f;
constexpr float kTextBox = 1000.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int32_t kTopLeft = 8; // Anchor::NorthWest

// Draws one line at the cursor (when there is a layer) and moves the cursor down.
void DrawLine(IDebugDraw* layer, fpVector2& cursor, const std::string& text)
{
    if (layer) {
        layer->DrawMessage(text, fpRect(cursor.x, cursor.y, kTextBox, kTextBox), kTopLeft, kWhite, 0.0f);
    }
    cursor.y += kLineStep;
}

std::string CountLine(mapped_const_string_ref name, uint64_t count)
{
    return std::string(name.c_str()) + ": " + std::to_string(count);
}

} // namespace

void SpawnCounts::DrawDebug(const ActorLookup& findActor) const
{
    IDebugDraw* screen = GetCurrentDebugDraw();
    IDebugDraw* world = FindGameDebugDraw();

    fpVector2 cursor(500.0f, 500.0f);
    for (const auto& [name, actors] : m_byDefinition) {
        if (!actors.empty()) {
            DrawLine(screen, cursor, CountLine(name, actors.size()));
        }
    }
    // With two non-empty definitions the lines sit at y 500 and 526, and the first screen block of
    // a parent starts at 578.
    cursor.y += kLineStep;

    for (const auto& [parentId, byName] : m_byParent) {
        // An empty findActor is allowed; each parent is then listed on screen as unknown.
        const GameObject* parent = findActor ? findActor(parentId) : nullptr;
        IDebugDraw* layer = screen;
        // A copy, so that a block drawn in the world leaves the screen cursor where it was.
        fpVector2 blockCursor = cursor;
        std::string heading = "unknown";
        if (parent) {
            layer = world;
            blockCursor = parent->m_physics.GetPosition();
            heading = parent->GetDefinition().GetName().c_str();
        }
        DrawLine(layer, blockCursor, heading + "#" + std::to_string(parentId));
        for (const auto& [name, actors] : byName) {
            if (!actors.empty()) {
                DrawLine(layer, blockCursor, CountLine(name, actors.size()));
            }
        }
        blockCursor.y += kLineStep;
        if (!parent) {
            // The screen blocks share the text cursor.
            cursor = blockCursor;
        }
    }
}

} // namespace zov
