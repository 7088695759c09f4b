/*
 * Builds one line of an objective list from a sprite and keeps its wording current. The
 * constructor fixes the text key and both counts, so afterwards only the language and the
 * completed look can change. The label and the box are looked up once, and the later methods do
 * nothing for one that was not found.
 */
#include "MissionObjectiveItem.h"

#include "Button.h"
#include "Label.h"
#include "LocalizationHandler.h"
#include "MenuItemDesc.h"
#include "Sprite.h"
#include "SpriteManager.h"

namespace zov {

namespace {

constexpr const char* kItemSprite = "mission_objective_item";
// A done objective's text is dimmed to this alpha.
constexpr float kCompletedAlpha = 0.4f;

} // namespace

MissionObjectiveItem::MissionObjectiveItem(MenuComponents* components, MenuItem* parent, SpriteManager& sprites,
                                           const fpVector2& position, std::string textKey, int32_t current,
                                           int32_t target)
    : MenuItem(components, parent, MenuItemDesc::Empty(), SpriteRef(sprites.CreateSprite(kItemSprite)),
               MenuItemNotFocusable)
    , m_textKey(std::move(textKey))
    , m_current(current)
    , m_target(target)
{
    // Only the corner moves. Width and height stay the sprite's own, and the list reads that
    // height back to place the next row.
    const fpRect& rect = GetAbsoluteRect();
    SetPosition(fpRect(position.x, position.y, rect.w, rect.h));
    m_label = FindChild<Label>("label_objective");
    m_button = FindChild<Button>("button_item");
    if (m_button != nullptr) {
        // A marker, not a control.
        m_button->SetNotSelectable(true);
    }
    // Has to follow the label lookup, because RefreshText returns early while m_label is null.
    RefreshText();
    if (LocalizationHandler* localization = LocalizationHandler::TryGet()) {
        m_connections.push_back(localization->LanguageChanged.Connect([this] { RefreshText(); }));
    }
}

MissionObjectiveItem::~MissionObjectiveItem() = default;

bool MissionObjectiveItem::HandleInput(UserInput& /*input*/)
{
    return false;
}

void MissionObjectiveItem::SetCompleted(bool done)
{
    if (m_button != nullptr) {
        m_button->m_toggled = done;
    }
    if (m_label != nullptr) {
        if (Sprite* sprite = m_label->GetSprite()) {
            sprite->color.a = done ? kCompletedAlpha : 1.0f;
            sprite->dirty = true;
        }
    }
}

std::string MissionObjectiveItem::CounterText(int32_t current, int32_t target)
{
    // Progress 2 of 5 gives " (2/5)". A target of 1 passes neither test and gets no counter.
    if (target > 1) {
        return " (" + std::to_string(current) + "/" + std::to_string(target) + ")";
    }
    if (target == 0 && current > 0) {
        return " (" + std::to_string(current) + ")";
    }
    return std::string();
}

void MissionObjectiveItem::RefreshText()
{
    if (m_label == nullptr) {
        return;
    }
    // An empty key skips the lookup, so such a row shows its counter alone.
    const std::string text = m_textKey.empty() ? std::string() : LocalizationHandler::GetTextOrKey(m_textKey.c_str());
    m_label->SetLiteralText(text + CounterText(m_current, m_target));
}

} // namespace zov
