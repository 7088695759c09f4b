#pragma once

#include "Color4.h"
#include "SpriteRef.h"
#include "Surface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zov {

class MenuComponents;
class Polygon;
class UserInput;
struct FrameTime;
struct MenuItemDesc;
struct RenderContext;

// Creation flags of a MenuItem.
enum MenuItemCreationFlags : int
{
    MenuItemNotFocusable = 1, // CanFocus is false whatever the state
    MenuItemNoChildren = 2,   // children are not built from the sprite
};

// A widget: a node of a tree built from a menu sprite's children (see
// MenuItemFactory). Keeps its sprite glued to its rectangle, plays named
// frame ranges of it, and passes input (last child first), update (last
// first) and render (first child first, later ones on top) down the tree.
//
// Lives as long as a shared pointer holds it (its parent's child list, or a
// screen's member); the parent pointer is kept by AddChild and RemoveChild.
// The sprite is owned by the menu's root (see SpriteRef). Main thread only.
class MenuItem : public Surface<MenuItem>
{
public:
    using AnimationFinishedCallback = std::function<void(const std::string&)>;

    MenuItem(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite,
             int creationFlags);
    MenuItem(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite,
             int creationFlags, const fpRect& rect);
    // Built in code: no sprite, no components, no parent, flags 0.
    explicit MenuItem(const fpRect& rect);
    ~MenuItem() override;

    // Lays out this item and its subtree.
    void UpdateLayout() override;
    // True when consumed. Default: false when hidden, else HandleChildrenInput.
    virtual bool HandleInput(UserInput& input);
    virtual void Update(const FrameTime& frameTime);
    virtual void Render(RenderContext& context);
    virtual bool CanFocus();
    virtual bool IsFocused();
    virtual void OnFocus();
    virtual void OnBlur();
    virtual void OnActivate();
    virtual void OnAnimationFinished(const std::string& name);

    // Offers the input to the children from last to first, hidden skipped.
    bool HandleChildrenInput(UserInput& input);

    // Tree operations.
    void AddChild(std::shared_ptr<MenuItem> child);
    void RemoveChild(const std::shared_ptr<MenuItem>& child);
    void RemoveFromParent();
    void RemoveAllChildren();
    // The direct child of that name, the last one when several; empty if none.
    std::shared_ptr<MenuItem> FindChild(const char* name) const;
    // The same, as T; null when the child is missing or is not a T (the art
    // decides which widget a name builds, so the kind is checked).
    template <class T>
    T* FindChild(const char* name) const
    {
        return dynamic_cast<T*>(FindChild(name).get());
    }

    // Sets the absolute rectangle, keeping the anchor: the local rectangle
    // becomes the argument minus the anchor offset. Nothing within 1e-5.
    void SetPosition(const fpRect& absolute);
    using Surface<MenuItem>::UpdateAbsolutePosition;

    // Frame ranges of the sprite; all do nothing without a sprite.
    // An empty name plays the whole sprite; a label the sprite lacks, nothing.
    void PlayAnimation(const std::string& name, bool loop);
    void PlayWholeAnimation(bool loop) { PlayAnimation(std::string(), loop); }
    void ShowAnimation(const std::string& name);
    bool HasAnimation(const std::string& name) const;
    // The frame label starting at the range's start frame; empty without sprite.
    const std::string& GetAnimationName() const;
    bool IsAnimationPlaying() const { return m_rangePlaying; }
    void SetAnimationFinishedCallback(AnimationFinishedCallback callback) { m_animationFinished = std::move(callback); }

    // Colour of the sprite's "bounds" marker (else its polygon marker),
    // optionally times the sprite's world colour; white when there is none.
    Color4 GetBoundsColor(bool withSpriteColour) const;

    // Builds the parent's children from the child sprites of its sprite.
    static void BuildChildren(MenuComponents* components, MenuItem* parent);

    // Sprite keeping.
    void SyncSprite();
    void FollowSpriteKey();
    // Forgets the cached rectangles here and below, so the next SyncSprite reapplies.
    void ResetSpriteSync();
    void UpdateBounds();
    const std::shared_ptr<Polygon>& GetBoundsShape() const { return m_boundsShape; }

    const std::string& GetName() const { return m_name; }
    Sprite* GetSprite() const { return m_sprite.Get(); }
    const SpriteRef& GetSpriteRef() const { return m_sprite; }
    MenuComponents* GetComponents() const { return m_components; }
    int GetCreationFlags() const { return m_creationFlags; }
    const Color4& GetColor() const { return m_color; }

    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool hidden) { m_hidden = hidden; }
    bool IsDisabled() const { return m_disabled; }
    void SetDisabled(bool disabled) { m_disabled = disabled; }
    bool IsNotSelectable() const { return m_notSelectable; }
    void SetNotSelectable(bool notSelectable) { m_notSelectable = notSelectable; }
    bool IsClipped() const { return m_clipped; }
    void SetClipped(bool clipped) { m_clipped = clipped; }

protected:
    void Init(MenuItem* parent, const MenuItemDesc& desc);

    AnimationFinishedCallback m_animationFinished;
    SpriteRef m_sprite;
    std::string m_name;
    bool m_hidden = false;
    bool m_disabled = false;
    bool m_notSelectable = false;
    bool m_clipped = false; // set by a scroll area for children outside it
    int m_creationFlags = 0;
    Color4 m_color{1.0f, 1.0f, 1.0f, 1.0f};
    MenuComponents* m_components = nullptr;
    fpVector2 m_spriteOffset; // sprite world position minus absolute position, at construction
    fpRect m_cachedParentRect;
    fpRect m_cachedRect;
    fpRect m_baseRect; // the local rectangle before sprite-key motion
    fpVector2 m_cachedKeyPosition;
    fpVector2 m_boundsKeyPosition; // the key position the base rectangle was taken at
    std::shared_ptr<Polygon> m_boundsShape;
    int32_t m_rangeStart = 0;
    int32_t m_rangeEnd = 0;
    bool m_rangeLoop = false;
    bool m_rangePlaying = false;
    std::string m_animationName; // label starting at m_rangeStart
};

} // namespace zov
