/*
 * Keeps a list of running particle effects for the interface, moving, scaling, advancing and
 * drawing them together. Effects enter through Add and leave in Update once finished; position and
 * scale reach only those in the list at the time of the call.
 */
#include "UIEffectList.h"

#include "BlendMode.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "ParticleDefinition.h"
#include "ParticleEffect.h"
#include "ParticleManager.h"
#include "RenderContext.h"
#include "mapped_const_string_ref.h"

#include <algorithm>
#include <string_view>

namespace zov {

UIEffectList::UIEffectList(ParticleManager* manager) : m_manager(manager) {}

UIEffectList::~UIEffectList() = default;

bool UIEffectList::Add(const char* name, bool allowDuplicate)
{
    if (!allowDuplicate) {
        for (const std::shared_ptr<ParticleEffect>& effect : m_effects) {
            // Compares the characters, not the pointers, so name must not be null.
            if (std::string_view(effect->GetDefinition().name.c_str()) == name) {
                return false;
            }
        }
    }
    if (m_manager != nullptr) {
        if (std::shared_ptr<ParticleEffect> effect = m_manager->CreateEffect(InternString(name))) {
            m_effects.push_back(std::move(effect));
        }
    }
    // False means only that a duplicate was refused; without a manager, or when no effect was
    // created, the result is still true.
    return true;
}

void UIEffectList::SetPosition(const fpVector2& position)
{
    for (const std::shared_ptr<ParticleEffect>& effect : m_effects) {
        effect->GetCommon().position = position;
    }
}

void UIEffectList::SetScale(float scale)
{
    for (const std::shared_ptr<ParticleEffect>& effect : m_effects) {
        effect->GetCommon().scale = scale;
    }
}

void UIEffectList::Update(float dt)
{
    for (const std::shared_ptr<ParticleEffect>& effect : m_effects) {
        effect->Update(dt);
    }
    // Erased after the loop, so the list does not change while it is walked. A finished effect's
    // name can then be added again.
    std::erase_if(m_effects, [](const std::shared_ptr<ParticleEffect>& effect) { return effect->IsFinished(); });
}

void UIEffectList::Render(RenderContext& context)
{
    if (m_effects.empty() || context.quads == nullptr) {
        return;
    }
    ITextureBatch& quads = *context.quads;
    // Quads already queued are drawn first, under their own blend mode and beneath the effects.
    quads.Flush();
    quads.Begin(kBlendPremultiplied, nullptr, Matrix4::Identity());
    for (const std::shared_ptr<ParticleEffect>& effect : m_effects) {
        effect->Draw(quads);
    }
    quads.Flush();
    // An alpha batch is left open for whatever the caller draws next; the early return above
    // leaves the batch as it was.
    quads.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
}

} // namespace zov
