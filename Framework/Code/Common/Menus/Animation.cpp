/*
 * Plays a sprite as a menu widget: the constructor sets the timeline to its start, Update advances
 * it by the fixed step and Render draws it.
 */
#include "Animation.h"

#include "FrameTime.h"
#include "MenuItemDesc.h"
#include "RenderContext.h"

namespace zov {

Animation::Animation(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite)
    : MenuItem(components, parent, desc, std::move(sprite), MenuItemNoChildren)
{
    // The sprite parameter has been moved into the base, so it is reached through the getter from
    // here on.
    Sprite* s = GetSprite();
    if (s == nullptr) {
        return;
    }
    const std::string mode = desc.GetString("mode");
    if (mode == "play_all") {
        s->Rewind();
        return;
    }
    s->frame = 0;
    s->time = 0.0f;
    s->tweenFraction = 0.0f;
    s->playing = true;
    s->finished = false;
    s->playOnce = mode == "once";
}

void Animation::Update(const FrameTime& frameTime)
{
    Sprite* sprite = GetSprite();
    // A hidden animation does not advance, so it resumes where it stopped.
    if (IsHidden() || sprite == nullptr) {
        return;
    }
    SyncSprite();
    sprite->Update(frameTime.m_step);
    m_color = sprite->worldColor;
}

void Animation::Render(RenderContext& context)
{
    Sprite* sprite = GetSprite();
    if (IsHidden() || sprite == nullptr) {
        return;
    }
    SyncSprite();
    if (sprite->IsVisible()) {
        sprite->Draw(*context.quads);
    }
}

} // namespace zov
