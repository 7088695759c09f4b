#pragma once

#include "ISpaceStatusUI.h"
#include "Menu.h"
#include "fpVector2.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zov {

class GameContext;
class MissionDescriptionScreen;
class MissionHeader;
class ParticleEffect;
class ParticleManager;
class Pointer;
class SpaceWorld;

// The screen-space layer of the space map ("ui_space_status" of "UI/ui"): the briefing
// of the node the ship stands on (a header too while the briefing is not a bubble), the
// quest pointers the map rules aim at nodes, and short effects placed in world space
// (a tap ping, a gate opening). The SpaceGame owns it through ISpaceStatusUI.
//
// A pointer lives while the rules ask for it every update; the first request of a quest
// plays the pointer's sound. The context and the world must outlive the overlay.
// Main thread only.
class SpaceStatusUI : public Menu, public ISpaceStatusUI
{
public:
    static constexpr const char* kSpriteSet = "UI/ui";
    static constexpr const char* kLayoutSprite = "ui_space_status";
    static constexpr const char* kEffects = "Effects/ingame.pe";

    SpaceStatusUI(MenuComponents* components, GameContext* context, SpaceWorld* world);
    ~SpaceStatusUI() override;

    void ShowQuestPointer(std::string_view quest, const fpVector2& worldPosition, std::string_view pointerName) override;
    void SpawnEffect(std::string_view effectName, const fpVector2& worldPosition) override;
    void ClearPointers() override;
    void RefreshBriefing() override;
    void SetBriefingCallbacks(std::function<void()> onClosed, std::function<void()> onAccepted) override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    MissionDescriptionScreen& GetBriefing() const { return *m_briefing; }
    // Null while the briefing is a bubble.
    MissionHeader* GetHeader() const { return m_header.get(); }
    // The quest's pointer; null when it has none.
    Pointer* FindPointer(std::string_view quest) const;
    size_t GetPointerCount() const { return m_pointers.size(); }
    size_t GetEffectCount() const { return m_effects.size(); }

    std::function<void()> m_onBriefingClosed;
    // Kept for the layout's third prompt; nothing fires it.
    std::function<void()> m_onBriefingInfo;
    std::function<void()> m_onBriefingAccepted;

private:
    struct WorldEffect
    {
        std::shared_ptr<ParticleEffect> effect;
        fpVector2 worldPosition;
    };

    GameContext* m_context;
    SpaceWorld* m_world;
    std::shared_ptr<MissionDescriptionScreen> m_briefing;
    std::shared_ptr<MissionHeader> m_header;
    std::unique_ptr<ParticleManager> m_effectManager;
    std::unordered_map<std::string, std::shared_ptr<Pointer>> m_pointers;
    std::vector<WorldEffect> m_effects;
    // Pointer definitions found missing, each reported once.
    std::unordered_set<std::string> m_reportedPointers;
};

} // namespace zov
