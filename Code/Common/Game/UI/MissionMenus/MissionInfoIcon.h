#pragma once

#include "Sprite.h"
#include "fpVector2.h"

#include <memory>
#include <string>
#include <string_view>

namespace zov {

class SpriteManager;
struct FrameTime;
struct RenderContext;

// One star, chest or crew-slot icon of the mission menus. Its sprite has four frame
// labels, each holding a clip: "frozen" (not revealed), "intro" (the reveal),
// "idle" (revealed) and "outro" (the hide). Entering a state shows that frame and
// restarts its clip; an intro that has played on goes to a looping idle.
//
// Made with make_shared; holders keep shared pointers. Main thread only.
class MissionInfoIcon
{
public:
    static constexpr const char* kFrozen = "frozen";
    static constexpr const char* kIntro = "intro";
    static constexpr const char* kIdle = "idle";
    static constexpr const char* kOutro = "outro";

    // Enters "frozen", played once. A null sprite makes an icon that does nothing.
    explicit MissionInfoIcon(SpritePtr sprite);
    // An icon of the set's sprite of that name (one that does nothing when the set lacks
    // it), revealed at once when asked.
    static std::shared_ptr<MissionInfoIcon> Make(SpriteManager* set, const char* sprite, bool revealed);

    void SetState(std::string_view label, bool once);
    // From "frozen" only: to "intro" when animated, else straight to "idle".
    void Reveal(bool animated);
    // From "idle" or "frozen" only: to "outro" when animated, else to "frozen".
    void Hide(bool animated);
    void SetAlpha(float alpha);
    void SetPosition(const fpVector2& position);
    void Update(const FrameTime& frameTime);
    void Render(RenderContext& context) const;

    // The label of the shown frame; empty without a sprite.
    std::string GetState() const;
    fpVector2 GetPosition() const;
    Sprite* GetSprite() const { return m_sprite.get(); }

private:
    SpritePtr m_sprite;
};

} // namespace zov
