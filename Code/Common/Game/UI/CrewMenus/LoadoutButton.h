#pragma once

#include "Button.h"
#include "Sprite.h"
#include "Texture.h"
#include "fpVector2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zov {

// The effects the item characters in the crew menus' cells play.
inline constexpr const char* kItemCharacterParticles = "Effects/ingame.pe";

class HandledRigidCharacterFactory;
class RigidCharacter;
class SpriteManager;

// One slot of the loadout rows and one cell of the inventory grid: a button showing
// a crew member's icon, an item's character or a texture, centred and scaled into
// it, with a "new" marker that fades once seen and a frozen overlay while it carries
// an error text. The children "animation_current_item" and "animation_equipped_item"
// mark the equipped entry and those the mission crew carries.
//
// The factory is lent by the menu and must outlive the button (null: no characters).
// Main thread only.
class LoadoutButton : public Button
{
public:
    // Button sprites by kind: 0 "loadout_button", 1 "loadout_button_default", else
    // "loadout_button_portrait".
    static const char* GetSpriteName(int32_t kind);
    static constexpr float kMaxCharacterScale = 80.0f;
    static constexpr float kNewFadeSeconds = 0.5f;
    // Buttons lower than this draw their texture at the menus' texture scale.
    static constexpr float kSmallButtonHeight = 110.0f;
    // A card picture shown for an item without a character fills at most this share.
    static constexpr float kFitShare = 0.85f;

    // Built in code from a sprite of sprites, its top-left corner at position.
    LoadoutButton(MenuComponents* components, MenuItem* parent, int32_t kind, SpriteManager* sprites,
                  const fpVector2& position, HandledRigidCharacterFactory* factory);
    // Built by the widget factory ("loadoutbutton_..." children of a row).
    LoadoutButton(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite);
    ~LoadoutButton() override;

    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // Shows name: a persona's icon, an item's character (its card picture, fitted in,
    // when it has none), else the texture of that name; the empty name shows nothing. A new entry shows the marker until it is
    // no longer new, then fades it.
    void SetContent(const std::string& name, bool showCurrent, bool showEquipped, bool isNew);
    void ClearNew() { m_new = false; }
    void SetFactory(HandledRigidCharacterFactory* factory) { m_factory = factory; }
    void SetNewMarkerOffset(const fpVector2& offset) { m_newOffset = offset; }

    // The equip check's refusal (a localization key); the inventory menu sets it.
    void SetErrorText(const std::string& text) { m_errorText = text; }
    const std::string& GetErrorText() const { return m_errorText; }
    // The inventory id the cell stands for; -1 an empty slot.
    void SetItemId(int32_t id) { m_itemId = id; }
    int32_t GetItemId() const { return m_itemId; }

    bool IsNew() const { return m_new; }
    // The marker's alpha: 1 while new, fading out for half a second after.
    float GetNewAlpha() const;
    bool IsShowingCurrent() const { return m_showCurrent; }
    bool IsShowingEquipped() const { return m_showEquipped; }
    const std::string& GetCharacterName() const { return m_characterName; }
    const std::string& GetTextureName() const { return m_textureName; }
    const RigidCharacter* GetCharacter() const { return m_character.get(); }

private:
    void Init();
    void ClearShown();
    void ShowTexture(const std::string& name);
    void ShowCharacter(const std::string& name);
    void PlaceCharacter();
    void PlaceSprite(Sprite* sprite, const fpVector2& point) const;
    fpVector2 GetCentre() const;

    HandledRigidCharacterFactory* m_factory = nullptr;
    std::shared_ptr<RigidCharacter> m_character;
    std::string m_characterName;
    Texture m_texture;
    fpVector2 m_textureSize;
    std::string m_textureName;
    bool m_fitTexture = false;
    MenuItem* m_currentMarker = nullptr;
    MenuItem* m_equippedMarker = nullptr;
    bool m_showCurrent = false;
    bool m_showEquipped = false;
    SpritePtr m_newSprite;
    SpritePtr m_frozenSprite;
    SpritePtr m_frozenSelectedSprite;
    bool m_new = false;
    float m_newTimer = 0.0f;
    fpVector2 m_newOffset;
    std::string m_errorText;
    int32_t m_itemId = 0;
};

} // namespace zov
