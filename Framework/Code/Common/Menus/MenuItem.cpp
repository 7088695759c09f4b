/*
 * Runs a tree of rectangles that can each drive a sprite. Construction reads the rectangle from
 * the sprite's bounds marker, notes the offset between the two and then builds children from the
 * child sprites. Afterwards the rectangle leads: Update and Render call SyncSprite, which first
 * adds the motion of the sprite's key and then moves the sprite to match. Named frame ranges are
 * tracked on top of the sprite's own playhead, and Update notices their end, so a hidden item's
 * range does not finish.
 */
#include "MenuItem.h"

#include "FrameTime.h"
#include "MenuItemDesc.h"
#include "MenuItemFactory.h"
#include "Polygon.h"
#include "RenderContext.h"
#include "SpriteSet.h"

#include <algorithm>

namespace zov {

namespace {

fpVector2 WorldPosition(const Sprite& sprite)
{
    return fpVector2(sprite.worldTransform.m[12], sprite.worldTransform.m[13]);
}

fpVector2 KeyPosition(const Sprite& sprite)
{
    const SpriteKey& key = sprite.GetCurrentKey();
    return fpVector2(key.x, key.y);
}

// Puts the sprite's playhead on a frame of its range.
void SetSpriteFrame(Sprite& sprite, uint32_t frame)
{
    // Frame and time describe the same playhead and must agree: frame 30 at a frame time of 0.05
    // is time 1.5.
    sprite.frame = frame;
    sprite.time = static_cast<float>(frame) * sprite.frameTime;
    sprite.tweenFraction = 0.0f;
}

} // namespace

MenuItem::MenuItem(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite,
                   int creationFlags)
    : MenuItem(components, parent, desc, std::move(sprite), creationFlags, fpRect())
{
}

MenuItem::MenuItem(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite,
                   int creationFlags, const fpRect& rect)
    : Surface<MenuItem>(rect)
    , m_sprite(std::move(sprite))
    , m_name(desc.name)
    , m_creationFlags(creationFlags)
    , m_components(components)
    , m_baseRect(rect)
{
    // Virtual calls made from here reach this class's versions, not those of a derived widget
    // still to be constructed.
    Init(parent, desc);
}

MenuItem::MenuItem(const fpRect& rect) : Surface<MenuItem>(rect), m_baseRect(rect)
{
    Init(nullptr, MenuItemDesc::Empty());
}

MenuItem::~MenuItem()
{
    // Children outliving this item (held elsewhere) must not point back at it.
    for (const auto& child : m_children) {
        // AddChild does not take an item off its former parent's list, so a child listed here may
        // belong to another parent by now; that link stays.
        if (child && child->m_parent == this) {
            child->m_parent = nullptr;
        }
    }
}

void MenuItem::Init(MenuItem* parent, const MenuItemDesc& desc)
{
    if (!desc.properties.empty()) {
        ParseAlign(desc.GetString("align"), m_anchor);
        if (desc.HasProperty("resize")) {
            m_resizeEdges = 0;
            ParseResizeEdges(desc.GetString("resize"), m_resizeEdges);
        }
    }
    m_cachedParentRect = fpRect();
    m_cachedRect = fpRect();
    m_color = Color4(1.0f, 1.0f, 1.0f, 1.0f);
    m_hidden = m_disabled = m_notSelectable = m_clipped = false;
    m_rangeLoop = m_rangePlaying = false;
    m_rangeStart = m_rangeEnd = 0;
    if (parent != m_parent) {
        // Only the link is set; the list entry comes from AddChild, which finds the link in place
        // and skips a second layout.
        m_parent = parent;
        UpdateLayout();
    }
    if (m_sprite) {
        if (m_parent == nullptr) {
            // Nothing lays a root out before its children are measured against
            // it; without a bounds marker it keeps the rectangle it was given.
            UpdateAbsolutePosition();
        }
        // The order matters: the sprite is refreshed before it is measured, the bounds fix the
        // rectangle, and the offset is taken from both. A world position of (100, 50) over a
        // rectangle at (80, 40) gives (20, 10). Children come last because they are laid out
        // against this item.
        m_sprite->UpdateSelfForced(0.0f);
        UpdateBounds();
        const fpVector2 world = WorldPosition(*m_sprite);
        m_spriteOffset = fpVector2(world.x - m_absoluteRect.x, world.y - m_absoluteRect.y);
        m_animationName = m_sprite->GetFrameLabel(0);
        if ((m_creationFlags & MenuItemNoChildren) == 0) {
            BuildChildren(m_components, this);
        }
    }
}

void MenuItem::UpdateLayout()
{
    UpdateAbsolutePosition();
}

bool MenuItem::HandleInput(UserInput& input)
{
    if (m_hidden) {
        return false;
    }
    return HandleChildrenInput(input);
}

bool MenuItem::HandleChildrenInput(UserInput& input)
{
    // By index: a handler may change the list.
    for (size_t i = m_children.size(); i-- > 0;) {
        // If a handler shrank the list from 5 to 2 at index 4, indices 3 and 2 are skipped and the
        // walk goes on at 1.
        if (i >= m_children.size()) {
            continue;
        }
        const std::shared_ptr<MenuItem> child = m_children[i];
        if (!child->m_hidden && child->HandleInput(input)) {
            return true;
        }
    }
    return false;
}

void MenuItem::Update(const FrameTime& frameTime)
{
    if (m_hidden) {
        return;
    }
    if (m_sprite) {
        SyncSprite();
        m_sprite->UpdateSelf(frameTime.m_step);
        m_color = m_sprite->worldColor;
        if (m_rangePlaying) {
            Sprite& sprite = *m_sprite;
            const int64_t f = sprite.frame;
            // The end frame already counts as over: with a range of 10 to 19, reaching 19 jumps
            // back to 10 when looping and otherwise holds 19. A playhead before the start counts
            // as over too, and a range whose start equals its end is over on its first Update.
            if (f >= m_rangeEnd || f < m_rangeStart) {
                if (m_rangeLoop) {
                    SetSpriteFrame(sprite, std::min(static_cast<uint32_t>(m_rangeStart), sprite.endFrame));
                    sprite.playing = true;
                    sprite.playOnce = false;
                } else {
                    SetSpriteFrame(sprite, std::min(static_cast<uint32_t>(std::max(m_rangeEnd, 0)), sprite.endFrame));
                    sprite.playing = false;
                    sprite.playOnce = false;
                    // Cleared before the notification, because the handler may start the next
                    // range, as Menu does with "idle"; clearing it afterwards would end that
                    // range.
                    m_rangePlaying = false;
                    OnAnimationFinished(sprite.GetFrameLabel(m_rangeStart));
                }
            }
        }
    }
    for (size_t i = m_children.size(); i-- > 0;) {
        if (i >= m_children.size()) {
            continue;
        }
        const std::shared_ptr<MenuItem> child = m_children[i];
        if (!child->m_hidden) {
            child->Update(frameTime);
        }
    }
}

void MenuItem::Render(RenderContext& context)
{
    // Clipping stops drawing only; a clipped item still updates and takes input.
    if (m_hidden || m_clipped) {
        return;
    }
    if (m_sprite) {
        SyncSprite();
        if (context.quads != nullptr) {
            m_sprite->DrawSelfIfVisible(*context.quads);
        }
    }
    for (size_t i = 0; i < m_children.size(); ++i) {
        const std::shared_ptr<MenuItem> child = m_children[i];
        if (!child->m_hidden) {
            child->Render(context);
        }
    }
}

bool MenuItem::CanFocus()
{
    return !m_hidden && !m_disabled && !m_notSelectable && (m_creationFlags & MenuItemNotFocusable) == 0;
}

bool MenuItem::IsFocused()
{
    return false;
}

void MenuItem::OnFocus() {}

void MenuItem::OnBlur() {}

void MenuItem::OnActivate() {}

void MenuItem::OnAnimationFinished(const std::string& name)
{
    if (m_animationFinished) {
        m_animationFinished(name);
    }
}

void MenuItem::AddChild(std::shared_ptr<MenuItem> child)
{
    // Read before the move empties the argument, which must not be null.
    MenuItem* item = child.get();
    m_children.push_back(std::move(child));
    if (item->m_parent != this) {
        item->m_parent = this;
        item->UpdateLayout();
    }
}

void MenuItem::RemoveChild(const std::shared_ptr<MenuItem>& child)
{
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) {
        // Keep the child alive while it is detached.
        const std::shared_ptr<MenuItem> keep = *it;
        m_children.erase(it);
    }
    if (child && child->m_parent == this) {
        child->m_parent = nullptr;
        child->UpdateLayout();
    }
}

void MenuItem::RemoveFromParent()
{
    if (m_parent != nullptr) {
        // Needs the item to be held by a shared pointer already, so it cannot be called during
        // construction.
        m_parent->RemoveChild(shared_from_this());
    }
}

void MenuItem::RemoveAllChildren()
{
    for (const auto& child : m_children) {
        if (child->m_parent != nullptr) {
            child->m_parent = nullptr;
            child->UpdateLayout();
        }
    }
    while (!m_children.empty()) {
        m_children.pop_back();
    }
}

std::shared_ptr<MenuItem> MenuItem::FindChild(const char* name) const
{
    for (size_t i = m_children.size(); i-- > 0;) {
        if (m_children[i]->m_name == name) {
            return m_children[i];
        }
    }
    return nullptr;
}

void MenuItem::SetPosition(const fpRect& absolute)
{
    if (fpRect::Equals(absolute, m_absoluteRect, kPositionEpsilon)) {
        return;
    }
    // Undoes the anchor: absolute (100, 50) with an anchor offset of (20, 10) stores local (80,
    // 40). The base rectangle stays as it was, so on an item with a parent the next motion of the
    // sprite's key replaces this position.
    const AnchorOffset offset = GetAnchorOffset();
    m_localRect = fpRect(absolute.x - offset.position.x, absolute.y - offset.position.y, absolute.w - offset.size.x,
                         absolute.h - offset.size.y);
    UpdateAbsolutePosition();
}

void MenuItem::PlayAnimation(const std::string& name, bool loop)
{
    if (!m_sprite) {
        return;
    }
    Sprite& sprite = *m_sprite;
    int32_t start = 0;
    int32_t end = static_cast<int32_t>(sprite.endFrame) - 1;
    if (!name.empty()) {
        start = sprite.GetLabelStartFrame(name);
        end = sprite.GetLabelEndFrame(name);
        // A missing label leaves the current range running.
        if (start < 0 || end < 0) {
            return;
        }
    }
    m_rangeStart = start;
    m_rangeEnd = end;
    m_rangeLoop = loop;
    m_rangePlaying = true;
    m_animationName = sprite.GetFrameLabel(start);
    SetSpriteFrame(sprite, std::min(static_cast<uint32_t>(start), sprite.endFrame));
    sprite.playing = true;
    sprite.playOnce = true;
    // The playhead jumped while the rectangles stayed the same, so the cache would make SyncSprite
    // skip the sprite and its children.
    ResetSpriteSync();
}

void MenuItem::ShowAnimation(const std::string& name)
{
    if (!m_sprite) {
        return;
    }
    const int32_t start = m_sprite->GetLabelStartFrame(name);
    if (start < 0) {
        return;
    }
    m_rangeLoop = false;
    m_rangePlaying = false;
    m_rangeStart = start;
    m_animationName = m_sprite->GetFrameLabel(start);
    m_sprite->ShowFrame(name);
    ResetSpriteSync();
}

bool MenuItem::HasAnimation(const std::string& name) const
{
    return m_sprite && m_sprite->GetLabelStartFrame(name) >= 0;
}

const std::string& MenuItem::GetAnimationName() const
{
    static const std::string empty;
    return m_sprite ? m_animationName : empty;
}

Color4 MenuItem::GetBoundsColor(bool withSpriteColour) const
{
    Color4 colour(1.0f, 1.0f, 1.0f, 1.0f);
    if (!m_sprite) {
        return colour;
    }
    if (m_sprite->GetMarkerColor("bounds", colour, false, withSpriteColour) ||
        m_sprite->GetType3MarkerColor(colour, false, withSpriteColour)) {
        return colour;
    }
    return Color4(1.0f, 1.0f, 1.0f, 1.0f);
}

void MenuItem::BuildChildren(MenuComponents* components, MenuItem* parent)
{
    if (parent == nullptr || !parent->m_sprite) {
        return;
    }
    Sprite& sprite = *parent->m_sprite;
    MenuItemDesc desc;
    for (int32_t i = 0; i < sprite.GetChildCount(); ++i) {
        Sprite* child = sprite.GetChildAt(i);
        MenuItemDesc::Parse(child->GetName(), desc);
        // If the new item has a sprite and lacks MenuItemNoChildren, its Init comes back here, so
        // the tree grows depth first. Sprite order becomes list order: later sprites draw on top
        // and get input first.
        parent->AddChild(MenuItemFactory::Create(components, parent, desc, SpriteRef(child)));
    }
}

void MenuItem::FollowSpriteKey()
{
    // A root ignores its key, which keeps the rectangle Menu fits to the screen.
    if (m_parent == nullptr) {
        return;
    }
    fpVector2 key;
    if (m_sprite) {
        key = KeyPosition(*m_sprite);
        // An unmoved key leaves a rectangle set through SetPosition in place. After a move the
        // base counts again: a base x of 100 taken at key x 30 becomes 115 at key x 45.
        if (key == m_cachedKeyPosition) {
            return;
        }
        m_cachedKeyPosition = key;
    }
    // The base rectangle was taken with the sprite at its key then: follow the
    // key's motion since, not the key's whole offset.
    m_localRect = fpRect(m_baseRect.x + key.x - m_boundsKeyPosition.x, m_baseRect.y + key.y - m_boundsKeyPosition.y,
                         m_baseRect.w, m_baseRect.h);
    m_designRect = m_localRect;
    UpdateAbsolutePosition();
}

void MenuItem::SyncSprite()
{
    FollowSpriteKey();
    if (!m_sprite || m_sprite->GetParent() == nullptr) {
        return;
    }
    const fpRect parentRect = m_parent != nullptr ? m_parent->m_absoluteRect : fpRect();
    if (parentRect == m_cachedParentRect && m_absoluteRect == m_cachedRect) {
        return;
    }
    m_cachedParentRect = parentRect;
    m_cachedRect = m_absoluteRect;
    Sprite& sprite = *m_sprite;
    const fpVector2 parentWorld = WorldPosition(*sprite.GetParent());
    // Solves parent world + key + position = rectangle + offset. With 50 for the parent, 30 for
    // the key, 200 for the rectangle and 20 for the offset, position is 140, and 50 + 30 + 140 is
    // the wanted 220.
    const fpVector2 position(m_absoluteRect.x + m_spriteOffset.x - m_cachedKeyPosition.x - parentWorld.x,
                             m_absoluteRect.y + m_spriteOffset.y - m_cachedKeyPosition.y - parentWorld.y);
    if (!(position == sprite.position)) {
        sprite.position = position;
        sprite.dirty = true;
    }
    // Takes no time but renews the transform, from which the children's sprites read their
    // parent's world position.
    sprite.UpdateSelf(0.0f);
}

void MenuItem::ResetSpriteSync()
{
    m_cachedParentRect = fpRect();
    m_cachedRect = fpRect();
    for (const auto& child : m_children) {
        child->ResetSpriteSync();
    }
}

void MenuItem::UpdateBounds()
{
    if (!m_sprite) {
        return;
    }
    Sprite::MarkerPoints points;
    if (!m_sprite->GetMarkerPoints("bounds", points, false, true) &&
        !m_sprite->GetType3MarkerPoints(points, false, true)) {
        return;
    }
    // An existing polygon is refilled, so holders of the shared pointer see the new points.
    if (!m_boundsShape) {
        m_boundsShape = std::make_shared<Polygon>(std::move(points));
    } else {
        m_boundsShape->SetPoints(std::move(points));
    }
    const fpRect& bounds = m_boundsShape->GetStoredBounds();
    const AnchorOffset offset = GetAnchorOffset();
    // Scroll is added back: bounds at 120, an anchor offset of 100 and a scroll of 15 give 35.
    m_designRect = fpRect(bounds.x - (offset.position.x - m_totalScrollOffset.x),
                          bounds.y - (offset.position.y - m_totalScrollOffset.y), bounds.w - offset.size.x,
                          bounds.h - offset.size.y);
    m_localRect = m_designRect;
    m_baseRect = m_designRect;
    UpdateAbsolutePosition();
    // FollowSpriteKey counts motion from this key; a stale one would shift the rectangle by the
    // difference.
    m_cachedKeyPosition = KeyPosition(*m_sprite);
    m_boundsKeyPosition = m_cachedKeyPosition;
}

} // namespace zov
