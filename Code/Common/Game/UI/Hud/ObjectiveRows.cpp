/*
 * Keeps a list of objective rows that slide into place, show a counter and fade away. AddOrUpdate
 * appends a row or changes its numbers, Layout works out where it belongs from its position and
 * the number of rows, and Slide moves it there over time. Remove and RemoveAll merely start a
 * timer; Update(float) runs the timers, drops finished rows and closes the gaps. Render draws the
 * icons itself, after the child items. A row whose sprite could not be made has no item but stays
 * in the list, so item is tested before use.
 */
#include "ObjectiveRows.h"

#include "AssetHandler.h"
#include "FrameTime.h"
#include "HudArt.h"
#include "ITextureBatch.h"
#include "Label.h"
#include "LocalizationHandler.h"
#include "MenuComponents.h"
#include "MenuItemDesc.h"
#include "MissionObjectiveItem.h"
#include "ObjectiveEntryItem.h"
#include "RenderContext.h"
#include "Sprite.h"
#include "SpriteManager.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

constexpr const char* kEntrySprite = "objective_entry";
constexpr float kMoveEpsilon = 1e-5f;
// The part of a removal that is fade: its last 0.25 s of kRemoveSeconds.
constexpr float kFadeShare = 0.2f;

// Values less than kMoveEpsilon apart count as equal, so rounding noise does not start a new
// slide.
bool Differs(const fpVector2& a, const fpVector2& b)
{
    return std::fabs(a.x - b.x) >= kMoveEpsilon || std::fabs(a.y - b.y) >= kMoveEpsilon;
}

bool Differs(const fpRect& a, const fpRect& b)
{
    return std::fabs(a.x - b.x) >= kMoveEpsilon || std::fabs(a.y - b.y) >= kMoveEpsilon ||
           std::fabs(a.w - b.w) >= kMoveEpsilon || std::fabs(a.h - b.h) >= kMoveEpsilon;
}

// Marks the sprite dirty only on a real change, as this is called again on each update. A null
// item or one without a sprite is ignored.
void SetSpriteAlpha(MenuItem* item, float alpha)
{
    Sprite* sprite = item != nullptr ? item->GetSprite() : nullptr;
    if (sprite != nullptr && sprite->color.a != alpha) {
        sprite->color.a = alpha;
        sprite->dirty = true;
    }
}

} // namespace

ObjectiveRows::ObjectiveRows() : MenuItem(fpRect()) {}

ObjectiveRows::ObjectiveRows(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite,
                             int creationFlags)
    : MenuItem(components, parent, desc, std::move(sprite), creationFlags)
{
    if (LocalizationHandler* localization = LocalizationHandler::TryGet()) {
        // The handler captures this, so the connection held in m_connections must not outlive the
        // object.
        m_connections.push_back(localization->LanguageChanged.Connect([this] { RefreshTexts(); }));
    }
    SetSpriteAlpha(this, m_alpha);
}

ObjectiveRows::~ObjectiveRows() = default;

// Also finds rows that are on their way out. Use the pointer before m_entries next changes.
const ObjectiveRows::Entry* ObjectiveRows::Find(std::string_view name) const
{
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) { return entry.name == name; });
    return found != m_entries.end() ? &*found : nullptr;
}

void ObjectiveRows::AddOrUpdate(int32_t id, const std::string& name, const std::string& descriptionKey,
                                const std::string& iconName, int32_t current, int32_t target)
{
    // A match on either id or name is enough. For a known row just the counts change; its text key
    // and icon stay as first given.
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry& entry) { return entry.id == id || entry.name == name; });
    if (found != m_entries.end()) {
        if (found->current == current && found->target == target) {
            return;
        }
        found->current = current;
        found->target = target;
        Layout(*found, static_cast<size_t>(found - m_entries.begin()));
        return;
    }
    // Nothing left to count: a single thing, nothing at all, or already done.
    if ((target > 1 && current == target) || (current == 0 && target == 0) || (current == 1 && target == 1)) {
        // Reached for new rows alone: a known row going from 2/3 to 3/3 was updated above, while a
        // new one at 3/3, 1/1 or 0/0 is not added. 0/1 and 0/3 do get a row.
        return;
    }
    Entry& entry = m_entries.emplace_back();
    entry.id = id;
    entry.index = static_cast<int32_t>(m_entries.size() - 1);
    entry.current = current;
    entry.target = target;
    entry.iconName = iconName;
    entry.descriptionKey = descriptionKey;
    entry.name = name;
    entry.moveProgress = 1.0f;
    MenuComponents* components = GetComponents();
    if (components != nullptr && components->m_assetHandler != nullptr) {
        const std::shared_ptr<SpriteManager> set = components->m_assetHandler->GetSpriteSet(kHudSpriteSet);
        if (!iconName.empty()) {
            // A loaded image of that name, else a region of the HUD's own atlas.
            entry.icon = components->m_assetHandler->FindTexture(const_string_range(std::string_view(iconName)));
            if (!entry.icon.texture && set != nullptr) {
                set->FindTexture(iconName, entry.icon);
            }
        }
        SpritePtr sprite = set != nullptr ? set->CreateSprite(kEntrySprite) : SpritePtr();
        if (sprite) {
            entry.item = std::make_shared<ObjectiveEntryItem>(components, nullptr, MenuItemDesc::Empty(),
                                                              SpriteRef(std::move(sprite)));
            AddChild(entry.item);
        }
    }
    Layout(entry, m_entries.size() - 1);
    // The new row raises the count, so the earlier rows have to move up by one height.
    if (m_entries.size() > 1) {
        LayoutAll();
    }
}

// Starts the countdown and leaves the row in the list until Update(float) sees it run out. A row
// already leaving keeps its timer, so repeated calls do not prolong it.
void ObjectiveRows::Remove(std::string_view name)
{
    for (Entry& entry : m_entries) {
        if (entry.name == name && !entry.removing) {
            entry.removeTimer = kRemoveSeconds;
            entry.removing = true;
        }
    }
}

// Works like Remove for the whole list, with a delay of its own; rows already leaving keep the
// time they have.
void ObjectiveRows::RemoveAll()
{
    for (Entry& entry : m_entries) {
        if (!entry.removing) {
            entry.removeTimer = kRemoveAllSeconds;
            entry.removing = true;
        }
    }
}

// Gives the centre of the row's text, not of the whole row. On false, centre is left untouched.
bool ObjectiveRows::GetEntryCenter(std::string_view name, fpVector2& centre) const
{
    const Entry* entry = Find(name);
    if (entry == nullptr || entry->item == nullptr || entry->item->GetDescriptionLabel() == nullptr) {
        return false;
    }
    const fpRect text = entry->item->GetDescriptionLabel()->GetTextRect();
    centre = fpVector2(text.x + text.w / 2.0f, text.y + text.h / 2.0f);
    return true;
}

// Drops the rows at once, without timers. Items are detached first, since AddChild made them
// children of this list and clearing m_entries alone would not undo that.
void ObjectiveRows::Clear()
{
    for (Entry& entry : m_entries) {
        if (entry.item != nullptr) {
            entry.item->RemoveFromParent();
        }
    }
    m_entries.clear();
    m_effects.clear();
}

// Rebuilds the rows through AddOrUpdate, so this list gets items of its own, and rows already
// complete, such as 3/3, are left behind. The source must be another object, as Clear runs first.
void ObjectiveRows::CopyRowsFrom(const ObjectiveRows& other)
{
    Clear();
    for (const Entry& entry : other.m_entries) {
        if (!entry.removing) {
            AddOrUpdate(entry.id, entry.name, entry.descriptionKey, entry.iconName, entry.current, entry.target);
        }
    }
    m_effects = other.m_effects;
}

// An effect refers to its row by name and is refused when no such row exists. Update(float) drops
// it once kEffectLife has run out.
bool ObjectiveRows::PlayEffect(std::string_view effect, std::string_view objective)
{
    if (Find(objective) == nullptr) {
        return false;
    }
    m_effects.push_back({std::string(effect), std::string(objective), kEffectLife});
    return true;
}

std::string ObjectiveRows::GetEntryText(const Entry& entry)
{
    const std::string text =
        entry.descriptionKey.empty() ? std::string() : LocalizationHandler::GetTextOrKey(entry.descriptionKey.c_str());
    return text + MissionObjectiveItem::CounterText(entry.current, entry.target);
}

// One line per row; a star follows the text of a row whose effect is still running.
std::string ObjectiveRows::GetText() const
{
    std::string text;
    for (const Entry& entry : m_entries) {
        text += GetEntryText(entry);
        const bool playing = std::any_of(m_effects.begin(), m_effects.end(),
                                         [&](const PlayedEffect& effect) { return effect.objective == entry.name; });
        if (playing) {
            text += " *";
        }
        text += '\n';
    }
    return text;
}

// Rows are stacked upwards from kRowsBottom: three rows of height 40 get the offsets -120, -80 and
// -40, so the last row sits lowest. The number of rows enters the sum, so adding or dropping one
// can shift the others, which is why LayoutAll follows both.
void ObjectiveRows::Layout(Entry& entry, size_t position)
{
    entry.index = static_cast<int32_t>(position);
    if (entry.item == nullptr) {
        return;
    }
    if (Label* label = entry.item->GetDescriptionLabel()) {
        label->SetLiteralText(GetEntryText(entry));
    }
    // A row without an icon still takes its place; its own height stands in for the
    // icon's, so rows never pile up on one spot.
    const MenuItem* iconPanel = entry.item->GetIconPanel();
    const float height = iconPanel != nullptr ? iconPanel->GetAbsoluteRect().h : entry.item->GetAbsoluteRect().h;
    const fpRect& list = GetAbsoluteRect();
    const float rowsLeft = static_cast<float>(m_entries.size() - position);
    const fpVector2 target(list.x, list.y + kRowsBottom - height * rowsLeft);
    if (Differs(target, entry.to)) {
        // Both points still at zero mean a new row, which enters from the bottom line. A known row
        // starts from its previous target.
        const bool neverPlaced = !Differs(entry.from, fpVector2()) && !Differs(entry.to, fpVector2());
        entry.from = neverPlaced ? fpVector2(list.x, list.y + kRowsBottom) : entry.to;
        entry.to = target;
        entry.moveProgress = 1.0f;
    }
    // Zero seconds places the row for its current progress without moving it on.
    Slide(entry, 0.0f);
}

void ObjectiveRows::LayoutAll()
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Layout(m_entries[i], i);
    }
}

void ObjectiveRows::Slide(Entry& entry, float seconds)
{
    entry.moveProgress = std::max(entry.moveProgress - seconds / kSlideSeconds, 0.0f);
    if (entry.item == nullptr) {
        return;
    }
    const float p = entry.moveProgress;
    const float s = 2.0f * p * p * p - 3.0f * p * p + 1.0f;
    const fpRect& rect = entry.item->GetAbsoluteRect();
    entry.item->SetPosition(fpRect(entry.from.x + (entry.to.x - entry.from.x) * s,
                                   entry.from.y + (entry.to.y - entry.from.y) * s, rect.w, rect.h));
}

// Looks the texts up again after a language change; counts and places stay.
void ObjectiveRows::RefreshTexts()
{
    for (Entry& entry : m_entries) {
        if (entry.item != nullptr && entry.item->GetDescriptionLabel() != nullptr) {
            entry.item->GetDescriptionLabel()->SetLiteralText(GetEntryText(entry));
        }
    }
}

void ObjectiveRows::Update(float seconds)
{
    for (PlayedEffect& effect : m_effects) {
        effect.timeLeft -= seconds;
    }
    std::erase_if(m_effects, [](const PlayedEffect& effect) { return effect.timeLeft <= 0.0f; });

    bool erased = false;
    for (size_t i = 0; i < m_entries.size();) {
        Entry& entry = m_entries[i];
        if (entry.removing) {
            entry.removeTimer -= seconds;
        }
        if (entry.removing && entry.removeTimer < 0.0f) {
            if (entry.item != nullptr) {
                entry.item->RemoveFromParent();
            }
            // The next row moves into index i, so i is not advanced on this path.
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            erased = true;
            continue;
        }
        if (entry.moveProgress > 0.0f) {
            Slide(entry, seconds);
        }
        ++i;
    }
    // Done once after the loop, when the final number of rows is known.
    if (erased) {
        LayoutAll();
    }
    m_alpha =
        m_hideRequested ? std::max(m_alpha - kFadeRate * seconds, 0.0f) : std::min(m_alpha + kFadeRate * seconds, 1.0f);
    // An update uses up the hide request, so a caller has to repeat it to keep the list hidden;
    // without it the list fades back in.
    m_hideRequested = false;
    SetSpriteAlpha(this, m_alpha);
}

void ObjectiveRows::Update(const FrameTime& frameTime)
{
    // The rows' own update runs inside MenuItem's, before the slide moves them on.
    MenuItem::Update(frameTime);
    Update(frameTime.m_step);
}

// Multiplies the fade of the whole list by the row's own. A leaving row holds full strength until
// a fifth of kRemoveSeconds remains; with a tenth left, 0.1 / 0.2 gives half.
float ObjectiveRows::EntryAlpha(const Entry& entry) const
{
    float alpha = m_alpha;
    if (entry.removing) {
        alpha *= std::min(1.0f, (entry.removeTimer / kRemoveSeconds) / kFadeShare);
    }
    return std::clamp(alpha, 0.0f, 1.0f);
}

void ObjectiveRows::Render(RenderContext& context)
{
    MenuItem::Render(context);
    // Row targets are absolute positions, so the rows are laid out again when the list's own
    // rectangle moves or changes size.
    if (Differs(GetAbsoluteRect(), m_layoutRect)) {
        LayoutAll();
        m_layoutRect = GetAbsoluteRect();
    }
    for (const Entry& entry : m_entries) {
        if (entry.item == nullptr) {
            continue;
        }
        const float alpha = EntryAlpha(entry);
        SetSpriteAlpha(entry.item->GetDescriptionLabel(), alpha);
        const MenuItem* iconPanel = entry.item->GetIconPanel();
        if (entry.icon.texture == nullptr || iconPanel == nullptr || context.quads == nullptr) {
            continue;
        }
        const fpRect& place = iconPanel->GetAbsoluteRect();
        if (alpha >= 1.0f && !entry.removing) {
            context.quads->Draw(entry.icon, fpVector2(place.x, place.y));
        } else {
            // The same byte goes into all four channels, so colour and alpha fade together: an
            // alpha of 0.5 gives 127, or 0x7f7f7f7f.
            const uint32_t byte = static_cast<uint32_t>(alpha * 255.0f);
            const uint32_t colour = byte | (byte << 8) | (byte << 16) | (byte << 24);
            context.quads->Draw(entry.icon, fpVector2(place.x, place.y), colour);
        }
    }
}

} // namespace zov
