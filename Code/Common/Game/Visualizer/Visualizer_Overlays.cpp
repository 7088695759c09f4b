#include "Visualizer.h"

#include "Actor.h"
#include "AssetHandler.h"
#include "GameObjectDefinition.h"
#include "BlendMode.h"
#include "ITextureBatch.h"
#include "Letterbox.h"
#include "Matrix4.h"
#include "Pointer.h"
#include "RenderContext.h"
#include "SystemComponents.h"

namespace zov {
namespace {

// The game object state of an object that has been destroyed.
constexpr uint32_t kDestroyedState = 3;

} // namespace

bool Visualizer::ShowsHealthBar(const GameObject& object)
{
    const GameObjectDefinition& definition = object.GetDefinition();
    if (definition.m_hitPoints <= 0 || object.m_hitPoints <= 0 || object.m_state == kDestroyedState) {
        return false;
    }
    switch (object.GetSubkind()) {
    case 0:
        return object.m_hitPoints < definition.m_hitPoints || definition.m_showHealthAlways;
    case 1:
        return static_cast<const Actor&>(object).m_activated &&
               (definition.m_specialType != GameObjectType::Turret || object.CheckAnimationState("Aim") == 1);
    default:
        return false;
    }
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
    if (context.primitives != nullptr && context.screenIndex >= 0) {
        m_letterbox->Render(context);
    }
    RenderTip(context);
}

} // namespace zov
