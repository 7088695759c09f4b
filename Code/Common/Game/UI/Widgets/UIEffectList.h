#pragma once

#include "fpVector2.h"

#include <memory>
#include <vector>

namespace zov {

class ParticleEffect;
class ParticleManager;
struct RenderContext;

// The live particle effects of one UI element (a button's flash, an icon's
// sparkle), in the order they were added; finished ones leave at the next
// update. The manager is not owned and must outlive the list. Main thread only.
class UIEffectList
{
public:
    explicit UIEffectList(ParticleManager* manager);
    ~UIEffectList();

    // Without allowDuplicate, false when an effect of that definition name is
    // in the list already. Otherwise true, whether or not the manager knows
    // the name (an unknown name adds nothing).
    bool Add(const char* name, bool allowDuplicate);
    // Written into every effect's shared placement.
    void SetPosition(const fpVector2& position);
    void SetScale(float scale);
    void Update(float dt);
    // The effects premultiplied, in a pass of their own; the context's batch
    // is left open in the alpha blend. Nothing when the list is empty.
    void Render(RenderContext& context);

    size_t GetCount() const { return m_effects.size(); }

private:
    ParticleManager* m_manager;
    std::vector<std::shared_ptr<ParticleEffect>> m_effects;
};

} // namespace zov
