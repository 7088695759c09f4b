/*
 * Builds one row of the loadout menu and passes input and selection on to its five buttons. The
 * constructor takes the buttons from the art or, if the art is incomplete, creates plain ones, so
 * GetButton has a button for each column either way. Input goes to the focused button, then to the
 * navigator, then to the base item.
 */
#include "LoadoutRow.h"

#include "FocusNavigator.h"
#include "FrontEndLayout.h"
#include "LoadoutButton.h"
#include "MenuDefinition.h"
#include "MenuItemDesc.h"
#include "SpriteManager.h"

namespace zov {
namespace {

// The index is the column number, so this order must match the columns used by the menu.
constexpr const char* kButtonNames[LoadoutRow::kColumnCount] = {"loadoutbutton_crew", "loadoutbutton_weapon",
                                                                "loadoutbutton_utility1", "loadoutbutton_utility2",
                                                                "loadoutbutton_hat"};

// A missing sprite manager or missing art gives an empty sprite reference instead of a failure.
SpriteRef MakeRowSprite(SpriteManager* sprites)
{
    return sprites != nullptr && sprites->HasSprite(LoadoutRow::kSpriteName)
               ? SpriteRef(sprites->CreateSprite(LoadoutRow::kSpriteName))
               : SpriteRef();
}

} // namespace

LoadoutRow::LoadoutRow(MenuComponents* components, MenuItem* parent, const fpVector2& position, SpriteManager* sprites,
                       HandledRigidCharacterFactory* factory)
    : MenuItem(components, parent, MenuItemDesc::Empty(), MakeRowSprite(sprites), 0)
    , m_navigator(std::make_unique<FocusNavigator>(this))
{
    // Without this flag the navigator does not pick the first button by itself while none has
    // focus.
    m_navigator->SetFlags(m_navigator->GetFlags() & ~FocusNavigator::FocusFirstWhenNone);
    const fpRect& own = GetAbsoluteRect();
    SetPosition(fpRect(position.x, position.y, own.w, own.h));

    bool complete = true;
    // One missing slot is enough to make the row use plain buttons in all five columns.
    for (size_t i = 0; i < kColumnCount; ++i) {
        m_buttons[i] = std::dynamic_pointer_cast<LoadoutButton>(FindChild(kButtonNames[i]));
        complete = complete && m_buttons[i] != nullptr;
    }
    if (complete) {
        for (const auto& button : m_buttons) {
            button->SetFactory(factory);
        }
        m_buttons[0]->SetNewMarkerOffset(GetDefaultMenuDefinition().m_loadoutCrewNewIconOffset);
        return;
    }
    // Art without the five slots: plain buttons spread along the row.
    const fpRect& row = GetAbsoluteRect();
    for (size_t i = 0; i < kColumnCount; ++i) {
        // Four gaps separate five buttons: at x 100 and width 400 they stand at 100, 200, 300, 400
        // and 500, halfway down the row.
        const fpVector2 at(row.x + static_cast<float>(i) * row.w / 4.0f, row.y + row.h / 2.0f);
        m_buttons[i] = std::make_shared<LoadoutButton>(components, this, 0, sprites, at, factory);
        AddChild(m_buttons[i]);
    }
}

// Defined here because the header only declares FocusNavigator, and unique_ptr needs the complete
// type to delete it.
LoadoutRow::~LoadoutRow() = default;

bool LoadoutRow::HandleInput(UserInput& input)
{
    if (IsHidden()) {
        return false;
    }
    if (const std::shared_ptr<MenuItem> focused = m_navigator->GetFocused(); focused && focused->HandleInput(input)) {
        return true;
    }
    return m_navigator->HandleInput(input) || MenuItem::HandleInput(input);
}

void LoadoutRow::Update(const FrameTime& frameTime)
{
    // Switching only on a change keeps the animation from being requested anew each frame.
    if (m_selected != m_shownSelected) {
        m_shownSelected = m_selected;
        ShowAnimation(m_selected ? "active" : "idle");
    }
    m_navigator->Update();
    MenuItem::Update(frameTime);
}

} // namespace zov
