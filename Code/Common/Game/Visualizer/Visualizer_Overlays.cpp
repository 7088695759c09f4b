/*
 * Decides what is shown over the world and draws the screen's top layer. It holds the rule for
 * health bars, turns a projectile's predicted points into a fading line of limited length, and
 * draws the pointers, the letterbox and the tip. The drawing methods expect the screen camera to
 * be set already.
 */
#include "Visualizer.h"

#include "Actor.h"
#include "AssetHandler.h"
#include "GameObjectDefinition.h"
#include "BlendMode.h"
#include "Color4.h"
#include "ITextureBatch.h"
#include "Letterbox.h"
#include "Matrix4.h"
#include "Pointer.h"
#include "Projectile.h"
#include "RenderContext.h"
#include "SystemComponents.h"

#include <cmath>

namespace zov {
namespace {

// The game object state of an object that has been destroyed.
constexpr uint32_t kDestroyedState = 3;

} // namespace

bool Visualizer::ShowsHealthBar(const GameObject& object)
{
    const GameObjectDefinition& definition = object.GetDefinition();
    // The destroyed state hides the bar even when hit points remain.
    if (definition.m_hitPoints <= 0 || object.m_hitPoints <= 0 || object.m_state == kDestroyedState) {
        return false;
    }
    switch (object.GetSubkind()) {
    case 0:
        return object.m_hitPoints < definition.m_hitPoints || definition.m_showHealthAlways;
    // The cast relies on subkind 1 being used for actors alone. A turret also has to be in its
    // "Aim" animation state.
    case 1:
        return static_cast<const Actor&>(object).m_activated &&
               (definition.m_specialType != GameObjectType::Turret || object.CheckAnimationState("Aim") == 1);
    default:
        return false;
    }
}

// Returns true when the line was cut at length, false when there are no points or they end sooner.
// With length 100 and points at 0, 60 and 120, the point at 60 keeps 1 - 0.6^4 = 0.87 of its
// alpha, and the line ends fully transparent at 60 + 60 * (40 / 60) = 100.
bool Visualizer::BuildFlightPath(const std::vector<ProjectilePathPoint>& points, const Color4& color, float length,
                                 std::vector<FlightPathPoint>& out)
{
    out.clear();
    if (points.empty()) {
        return false;
    }
    out.push_back({points.front().m_position, color.ToPackedRGBA8()});
    fpVector2 last = points.front().m_position;
    float travelled = 0.0f;
    for (size_t i = 1; i < points.size(); ++i) {
        const fpVector2 next = points[i].m_position;
        const fpVector2 step = next - last;
        const float stepLength = std::sqrt(step.x * step.x + step.y * step.y);
        // last stays where it is, so tiny steps add up until they count; this also keeps
        // stepLength from being zero in the division below.
        if (stepLength <= 1.0f) {
            continue;
        }
        // The small margin ends the line here when a step reaches length exactly.
        if (length < travelled + stepLength + 0.00001f) {
            out.push_back({last + step * ((length - travelled) / stepLength), 0u});
            return true;
        }
        travelled += stepLength;
        const float along = travelled / length;
        Color4 faded = color;
        faded.a *= 1.0f - along * along * along * along;
        out.push_back({next, faded.ToPackedRGBA8()});
        last = next;
    }
    return false;
}

void Visualizer::RenderPointers(RenderContext& context)
{
    if (m_pointers == nullptr || context.quads == nullptr || m_assetHandler == nullptr) {
        return;
    }
    context.quads->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    for (const auto& [key, pointer] : *m_pointers) {
        pointer->Render(context, *m_assetHandler);
    }
    context.quads->Flush();
}

void Visualizer::RenderLetterboxAndTip(RenderContext& context)
{
    // The tip is drawn even when the letterbox is left out.
    if (context.primitives != nullptr && context.screenIndex >= 0) {
        m_letterbox->Render(context);
    }
    RenderTip(context);
}

} // namespace zov
