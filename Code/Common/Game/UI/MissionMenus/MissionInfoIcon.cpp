/*
 * Runs a small state machine whose state is the label of the sprite's current frame, so no
 * separate state variable can drift from what is shown. SetState enters a state, Reveal and Hide
 * guard the transitions by the current label, and Update moves a finished intro on to idle.
 * Without a sprite the calls do nothing and the state reads as empty.
 */
#include "MissionInfoIcon.h"

#include "FrameTime.h"
#include "RenderContext.h"
#include "SpriteManager.h"

namespace zov {

MissionInfoIcon::MissionInfoIcon(SpritePtr sprite) : m_sprite(std::move(sprite))
{
    SetState(kFrozen, true);
}

std::shared_ptr<MissionInfoIcon> MissionInfoIcon::Make(SpriteManager* set, const char* sprite, bool revealed)
{
    SpritePtr made;
    if (set != nullptr && set->HasSprite(sprite)) {
        made = set->CreateSprite(sprite);
    }
    auto icon = std::make_shared<MissionInfoIcon>(std::move(made));
    // The constructor has already entered "frozen", the one state Reveal accepts.
    if (revealed) {
        icon->Reveal(false);
    }
    return icon;
}

void MissionInfoIcon::SetState(std::string_view label, bool once)
{
    // If the sprite cannot show the label, the current state and its clip stay untouched.
    if (!m_sprite || !m_sprite->ShowFrame(label)) {
        return;
    }
    m_sprite->dirty = true;
    // The clip is rewound in full; otherwise a clip that had already finished would stay on its
    // last frame when its state is entered again.
    if (Sprite* clip = m_sprite->GetChildAtCurrentFrame()) {
        clip->playing = true;
        clip->time = 0.0f;
        clip->frame = 0;
        clip->keyIndex = 0;
        clip->finished = false;
        clip->playOnce = once;
        clip->dirty = true;
    }
}

std::string MissionInfoIcon::GetState() const
{
    return m_sprite ? m_sprite->GetFrameLabel(static_cast<int32_t>(m_sprite->frame)) : std::string();
}

void MissionInfoIcon::Reveal(bool animated)
{
    if (GetState() == kFrozen) {
        SetState(animated ? kIntro : kIdle, true);
    }
}

void MissionInfoIcon::Hide(bool animated)
{
    const std::string state = GetState();
    if (state == kIdle || state == kFrozen) {
        SetState(animated ? kOutro : kFrozen, true);
    }
}

void MissionInfoIcon::SetAlpha(float alpha)
{
    if (m_sprite && m_sprite->color.a != alpha) {
        m_sprite->color.a = alpha;
        m_sprite->dirty = true;
    }
}

void MissionInfoIcon::SetPosition(const fpVector2& position)
{
    if (m_sprite && (m_sprite->position.x != position.x || m_sprite->position.y != position.y)) {
        m_sprite->position = position;
        m_sprite->dirty = true;
    }
}

void MissionInfoIcon::Update(const FrameTime& frameTime)
{
    if (!m_sprite) {
        return;
    }
    const Sprite* clip = m_sprite->GetChildAtCurrentFrame();
    // A missing clip counts as finished, so an intro without one cannot get stuck. The change is
    // made before the sprite updates, so idle starts advancing in the same step.
    if ((clip == nullptr || !clip->playing) && GetState() == kIntro) {
        SetState(kIdle, false);
    }
    m_sprite->Update(frameTime.m_step);
}

void MissionInfoIcon::Render(RenderContext& context) const
{
    if (m_sprite && context.quads != nullptr) {
        m_sprite->Draw(*context.quads);
    }
}

fpVector2 MissionInfoIcon::GetPosition() const
{
    return m_sprite ? m_sprite->position : fpVector2(0.0f, 0.0f);
}

} // namespace zov
