/*
 * Runs the row of loot items from the first look to the close. A press does not open a box at
 * once: StartOpen begins a countdown, Update runs it down, and OpenItem then puts the contents
 * into the row. Input is turned away during that countdown, so one opening ends before the next
 * begins. A change to an item's opened or seen flag has to be followed by UpdateContinueState,
 * which works out m_allDone; closing, the accept prompt and the status text all go by it. Items
 * point into the shared loot list, so its records must stay where they are.
 */
#include "LootMenu.h"

#include "AssetHandler.h"
#include "BlendMode.h"
#include "CrewMenuData.h"
#include "FocusNavigator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameUIComponents.h"
#include "IPrimitiveBatch.h"
#include "ITextureBatch.h"
#include "IndicatorBar.h"
#include "InfoScreen.h"
#include "LocalizationHandler.h"
#include "LootMenuItem.h"
#include "LootScrollArea.h"
#include "Matrix4.h"
#include "MenuActions.h"
#include "MenuDefinition.h"
#include "MenuPointerGuard.h"
#include "PackedColor.h"
#include "ParticleManager.h"
#include "Persistent.h"
#include "PointerState.h"
#include "Random.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "SpriteManager.h"
#include "StatusBar.h"
#include "UserInput.h"
#include "WorldState.h"
#include "mapped_const_string_ref.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

constexpr uint32_t kLootWhite = PackColor(255, 255, 255, 255);
// Where the row starts, as a share of its width to the left: it glides in.
constexpr float kLootRowGlideIn = -0.55f;
// How far the row shakes at the start of a shake, in screen units.
constexpr float kLootShakeDistance = 50.0f;
constexpr float kLootOpenPulse = 0.15f;

// How a box opens, by the rarest thing inside: the wait before the reveal, the flash's
// colour and the sound; then the shake, flash and fade after it.
struct LootOpenStyle
{
    // Must be above zero: UpdateOpenDelay takes zero as nothing to do, and the box would stay
    // closed. Hence the tiny 0.001 for a box that opens without a real wait.
    float delay;
    uint32_t flashColour;
    const char* sound;
};

// Rarities other than 0 and 2 share the default style.
LootOpenStyle LootOpenStyleOf(int32_t rarity)
{
    switch (rarity) {
    case 0:
        return {0.5f, PackColor(255, 255, 100, 255), "open_loot"};
    case 2:
        return {1.0f, PackColor(255, 100, 255, 255), "open_rare_loot"};
    default:
        return {0.001f, kLootWhite, "open_bag"};
    }
}

// The fade's alpha at what is left of it: full for its first fifth, then falling away.
uint32_t LootFadeAlpha(float fadeTime, float fadeDuration)
{
    // A duration of zero counts as run out and gives alpha 0. With 0.25 s left of 0.5 s, c is 0.5,
    // f is 1 - 0.3 / 0.8 = 0.625 and the alpha is 255 * 0.39 = 99.
    const float c = fadeDuration > 0.0f ? 1.0f - fadeTime / fadeDuration : 1.0f;
    if (c < 0.2f) {
        return 255;
    }
    if (c >= 1.0f) {
        return 0;
    }
    const float f = 1.0f - (c - 0.2f) / 0.8f;
    return static_cast<uint32_t>(std::clamp(255.0f * f * f, 0.0f, 255.0f));
}

void FillLootScreen(RenderContext& context, uint32_t colour)
{
    if (context.quads == nullptr || context.primitives == nullptr) {
        return;
    }
    // Sprites already queued go out first, so the rectangle lands over them. The sprite batch is
    // begun again at the end, so whatever draws next finds it open.
    context.quads->Flush();
    context.primitives->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    context.primitives->AddFilledRect(context.GetScreenLayout().visibleRect, colour);
    context.primitives->Flush();
    context.quads->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
}

} // namespace

bool LootMenu::HasArt(MenuComponents* components)
{
    if (components == nullptr || components->m_assetHandler == nullptr || !SpriteManager::SpriteSetExists(kSpriteSet)) {
        return false;
    }
    const std::shared_ptr<SpriteManager> set = components->m_assetHandler->GetSpriteSet(kSpriteSet);
    // Both sprites are needed: the layout for the menu itself, the item sprite for AddItem, which
    // adds nothing without it.
    return set != nullptr && set->HasSprite(kLayoutSprite) && set->HasSprite(LootMenuItem::kSpriteName);
}

LootMenu::LootMenu(GameUIComponents* components, std::shared_ptr<LootList> list)
    : Menu(components, kSpriteSet, kLayoutSprite)
    , m_components(components)
    , m_worldState(components != nullptr ? components->m_world : nullptr)
    , m_lootList(list ? std::move(list) : std::make_shared<LootList>())
{
    // Made before the items, since AddItem hands each of them this raw pointer.
    if (components != nullptr && components->m_assetHandler != nullptr) {
        m_particleManager = std::make_unique<ParticleManager>(*components->m_assetHandler, kEffectsFile);
    }
    m_scrollArea = FindChild<LootScrollArea>(kRowName);
    if (m_scrollArea != nullptr) {
        // Its items take the focus through its own navigator.
        m_scrollArea->SetNotSelectable(true);
        for (size_t i = 0; i < m_lootList->size(); ++i) {
            AddItem((*m_lootList)[i], static_cast<int32_t>(i));
        }
        // A row 1000 units wide starts scrolled to -550.
        m_scrollArea->SetScrollPosition(fpVector2(kLootRowGlideIn * m_scrollArea->GetAbsoluteRect().w, 0.0f));
        m_scrollArea->m_focusedOnTop = true;
    }
    // Made in every case, because later code uses it without a null test.
    m_infoScreen = std::make_unique<InfoScreen>(components, m_worldState != nullptr ? m_worldState->GetContext() : nullptr);
    m_statusBar = FindChild<StatusBar>("statusbar_top");
    m_indicatorBar = FindChild<IndicatorBar>("indicatorbar_bot");
    if (m_indicatorBar != nullptr) {
        // Cancel comes first and accept second; the code that changes the prompt later finds it at
        // index 1.
        m_indicatorBar->SetEntries(IndicatorBar::MakeCancelEntry([this] { Close(); }),
                                   IndicatorBarEntry(kMenuAccept, "loot_open", [this] { OnAccept(); }, 0));
    }
    // With no items at all the menu counts as done here and may close straight away.
    UpdateContinueState();
}

LootMenu::~LootMenu() = default;

LootMenuItem* LootMenu::GetItem(size_t index) const
{
    if (m_scrollArea == nullptr || index >= m_scrollArea->GetChildren().size()) {
        return nullptr;
    }
    // Null also for a child of another type, so code that uses the item has to test it.
    return dynamic_cast<LootMenuItem*>(m_scrollArea->GetChildren()[index].get());
}

size_t LootMenu::GetItemCount() const
{
    return m_scrollArea != nullptr ? m_scrollArea->GetChildren().size() : 0;
}

int32_t LootMenu::IndexOf(const LootMenuItem& item) const
{
    for (size_t i = 0; i < GetItemCount(); ++i) {
        if (GetItem(i) == &item) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// The item keeps the address of entry, so it must be a record of the shared list and not a
// temporary.
void LootMenu::AddItem(const LootRecord& entry, int32_t index)
{
    if (m_scrollArea == nullptr) {
        return;
    }
    const std::shared_ptr<SpriteManager> set = GetComponents()->m_assetHandler->GetSpriteSet(kSpriteSet);
    SpritePtr sprite = set != nullptr ? set->CreateSprite(LootMenuItem::kSpriteName) : SpritePtr();
    if (!sprite) {
        return;
    }
    index = std::clamp(index, 0, static_cast<int32_t>(GetItemCount()));
    // Slots lie along the row's middle; the scroll offset is added as for any child.
    const fpRect& area = m_scrollArea->GetAbsoluteRect();
    // PlaceAt takes absolute units, so the present scroll offset has to be in the origin, or items
    // added to a scrolled row would be out of line.
    const fpVector2 origin =
        fpVector2(area.x + area.w / 2.0f, area.y + area.h / 2.0f) + m_scrollArea->GetScrollOffset();
    auto slot = [&](int32_t k) { return origin + fpVector2(kItemPitch * static_cast<float>(k), 0.0f); };
    // Runs before the insert, while the old indices hold. Inserting at 1 in a row of three moves
    // items 1 and 2 to slots 2 and 3, 800 and 1200 units from the origin.
    for (size_t i = static_cast<size_t>(index); i < GetItemCount(); ++i) {
        if (LootMenuItem* later = GetItem(i)) {
            later->PlaceAt(slot(static_cast<int32_t>(i) + 1));
        }
    }
    // Made as a root, so its home rectangle is the sprite's own; placed once in the row.
    auto item = std::make_shared<LootMenuItem>(GetComponents(), nullptr, SpriteRef(std::move(sprite)),
                                               fpVector2(), m_particleManager.get());
    item->SetEntry(&entry);
    LootMenuItem* raw = item.get();
    // Captures a raw pointer: a shared one, kept in the item's own callback, would stop the item
    // from ever being freed.
    item->m_clickCallback = [this, raw] { OnItemPressed(*raw); };
    m_scrollArea->InsertChild(std::move(item), static_cast<size_t>(index));
    raw->PlaceAt(slot(index));
    m_scrollArea->ApplyScrollOffset();
}

void LootMenu::PlaySound(const char* name) const
{
    if (m_worldState != nullptr) {
        m_worldState->PlaySound(InternString(name), 1.0f, 1.0f);
    }
}

void LootMenu::OnItemPressed(LootMenuItem& item)
{
    // The delay is tested because a second start would overwrite m_openingItem and leave the first
    // box closed.
    if (&item == GetFocusedItem() && !item.IsOpened() && m_openDelay <= 0.0f) {
        StartOpen(item);
    }
}

// Only begins the opening; UpdateOpenDelay finishes it when the wait is over.
void LootMenu::StartOpen(LootMenuItem& item)
{
    const LootOpenStyle style = LootOpenStyleOf(item.GetRarity());
    m_openDelay = m_openDelayTotal = style.delay;
    // Kept after the delay has ended, as the flash and the fade that follow both use it.
    m_flashColour = style.flashColour;
    m_openingItem = &item;
    PlaySound(style.sound);
    // kNoContents asks for the effect of the item's own rarity.
    item.PlayOpenEffect(LootMenuItem::kNoContents, kLootOpenPulse);
}

void LootMenu::UpdateOpenDelay(float dt)
{
    if (m_openingItem == nullptr || m_openDelay <= 0.0f) {
        return;
    }
    m_openDelay -= dt;
    if (m_openDelay > 0.0f) {
        return;
    }
    // Cleared before the box opens, so one countdown opens one box and leaves no pointer behind.
    LootMenuItem& item = *std::exchange(m_openingItem, nullptr);
    // The rarity has to be read before OpenItem, whose SetEntry replaces it with that of the first
    // content.
    switch (item.GetRarity()) {
    case 0:
        m_shakeTime = m_shakeDuration = 0.3f;
        m_flashTime = 0.03f;
        m_fadeTime = m_fadeDuration = 0.2f;
        break;
    case 2:
        m_shakeTime = m_shakeDuration = 0.6f;
        m_flashTime = 0.03f;
        m_fadeTime = m_fadeDuration = 0.5f;
        break;
    case 1:
        // Rarity 1 ends a shake still running, while rarity 3 leaves all the timers as they are.
        m_shakeTime = m_shakeDuration = 0.0f;
        break;
    default:
        break;
    }
    OpenItem(item);
}

void LootMenu::OpenItem(LootMenuItem& item)
{
    // Settles an item without contents. For a box SetEntry decides anew, so a first content that
    // is itself a box leaves the item closed, to be opened again.
    item.SetOpened(true);
    // Taken before SetEntry moves the item on, since the loop below still needs the box's own
    // list.
    const LootRecord* entry = item.GetEntry();
    if (entry != nullptr && !entry->contents.empty()) {
        // The box becomes its first content, whose money (and only that) is credited.
        const LootRecord& first = entry->contents.front();
        item.SetEntry(&first);
        if (first.amount != 0 && m_worldState != nullptr && m_worldState->GetContext() != nullptr) {
            m_worldState->GetContext()->GetCampaign().AddMoney(int64_t{first.amount});
        }
        // A box at 2 holding A, B and C shows A at 2 and gets B at 3 and C at 4. The added items
        // start unseen, so they still hold back the close.
        const int32_t at = IndexOf(item);
        for (size_t k = 1; k < entry->contents.size(); ++k) {
            AddItem(entry->contents[k], at + static_cast<int32_t>(k));
        }
    }
    UpdateContinueState();
}

void LootMenu::SkipAll()
{
    bool changed = false;
    bool opened = false;
    // The count is read afresh on each pass, because OpenItem inserts further contents after the
    // box and they need their turn too.
    for (size_t i = 0; i < GetItemCount(); ++i) {
        LootMenuItem* item = GetItem(i);
        if (item == nullptr) {
            continue;
        }
        if (!item->IsSeen()) {
            item->SetSeen(true);
            changed = true;
        }
        // A box revealed in a box is opened too, before moving on.
        while (!item->IsOpened()) {
            // Passing 1 gives the same effect whatever the rarity. The loop ends because each
            // OpenItem goes one level deeper into the first contents.
            item->PlayOpenEffect(1, kLootOpenPulse);
            OpenItem(*item);
            opened = changed = true;
        }
    }
    // One sound for the lot, however many boxes were opened.
    if (opened) {
        PlaySound("open_bag");
    }
    if (changed) {
        UpdateContinueState();
    }
}

void LootMenu::UpdateContinueState()
{
    m_allDone = true;
    for (size_t i = 0; i < GetItemCount(); ++i) {
        const LootMenuItem* item = GetItem(i);
        if (item != nullptr && (!item->IsOpened() || !item->IsSeen())) {
            m_allDone = false;
            break;
        }
    }
    if (m_allDone && m_indicatorBar != nullptr && m_indicatorBar->GetEntries().size() > 1) {
        m_indicatorBar->ReplaceEntry(1, IndicatorBarEntry(kMenuAccept, "continue", [this] { Close(); }, 0));
        // The entry may still be hidden from the opening that has just ended, and
        // UpdateAcceptEntry, which would show it again, returns early once all is done.
        m_indicatorBar->SetEntryHidden(1, false);
    }
    UpdateBlockedText();
}

void LootMenu::UpdateBlockedText()
{
    if (m_statusBar == nullptr) {
        return;
    }
    if (!m_closeRequested || m_allDone) {
        m_statusBar->SetInfoText(std::string());
        return;
    }
    size_t unopened = 0;
    size_t unseen = 0;
    for (size_t i = 0; i < GetItemCount(); ++i) {
        if (const LootMenuItem* item = GetItem(i)) {
            unopened += item->IsOpened() ? 0 : 1;
            unseen += item->IsSeen() ? 0 : 1;
        }
    }
    if (unopened == 0 && unseen == 0) {
        return;
    }
    // Closed boxes come before unseen items: with one closed and two unseen, the text is the one
    // about closed boxes.
    m_statusBar->SetInfoText(LocalizationHandler::GetTextOrKey(unopened > 0 ? "loot_blocked_closed"
                                                                             : "loot_blocked_examine"));
}

void LootMenu::Close()
{
    if (m_allDone) {
        Menu::Close();
        return;
    }
    // Remembered for the hint, which then keeps up with the row. Finishing the last item does not
    // close the menu by itself; Close has to be called again.
    m_closeRequested = true;
    UpdateBlockedText();
}

LootMenuItem* LootMenu::GetFocusedItem()
{
    if (m_scrollArea == nullptr) {
        return nullptr;
    }
    return dynamic_cast<LootMenuItem*>(m_scrollArea->GetNavigator().GetFocused().get());
}

LootMenuItem* LootMenu::FindNextPending(const LootMenuItem* from) const
{
    const size_t count = GetItemCount();
    const int32_t at = from != nullptr ? IndexOf(*from) : -1;
    for (size_t step = 1; step <= count; ++step) {
        // With 5 items and from at 3 the order is 4, 0, 1, 2, 3; without from, at is -1 and the
        // search starts at 0. An empty row skips the loop, so the remainder by zero is not
        // reached.
        LootMenuItem* item = GetItem((static_cast<size_t>(at + 1) + step - 1) % count);
        if (item != nullptr && item != from && (!item->IsOpened() || !item->IsSeen())) {
            return item;
        }
    }
    return nullptr;
}

void LootMenu::OnAccept()
{
    LootMenuItem* focused = GetFocusedItem();
    if (focused != nullptr && !focused->IsOpened()) {
        // The same press that LootMenuItem::OnActivate passes on for a closed box.
        focused->Button::OnActivate();
    } else if (m_allDone) {
        Close();
    } else if (LootMenuItem* next = FindNextPending(focused); next != nullptr && m_scrollArea != nullptr) {
        // An opened item, or none focused (the pointer left the row): the prompt goes on
        // to what still waits, as the arrow keys would.
        m_scrollArea->GetNavigator().SetFocus(next);
    }
}

void LootMenu::UpdateAcceptEntry(const LootMenuItem* focused)
{
    // Once all is done, entry 1 belongs to UpdateContinueState and must keep its "continue"
    // action.
    if (m_allDone || m_indicatorBar == nullptr || m_indicatorBar->GetEntries().size() < 2) {
        return;
    }
    const char* label = focused != nullptr && focused->IsOpened() ? "loot_next" : "loot_open";
    // The entry is rebuilt only when its label changes, not on each update. The view may be kept
    // without a copy because both labels are string literals.
    if (std::string_view(label) != m_acceptLabel) {
        m_acceptLabel = label;
        m_indicatorBar->ReplaceEntry(1, IndicatorBarEntry(kMenuAccept, label, [this] { OnAccept(); }, 0));
    }
    // Hidden only while a box opens.
    m_indicatorBar->SetEntryHidden(1, m_openDelay > 0.0f);
}

bool LootMenu::HandleInput(UserInput& input)
{
    if (IsClosing()) {
        return true;
    }
    const MenuPointerGuard guard(input, *this);
    // While a box opens not even cancel or skip is taken, so input cannot change the row under
    // m_openingItem.
    if (m_openDelay > 0.0f || m_scrollArea == nullptr) {
        return false;
    }
    if (!m_allDone && input.WasPressed("skip")) {
        SkipAll();
        return true;
    }
    if (input.WasPressed(kMenuCancel)) {
        Close();
        return true;
    }
    // Accept does what the prompt names, whichever item the row or the pointer left
    // focused; taken here so an opened item's own press does not swallow it.
    if (!m_allDone && input.WasPressed(kMenuAccept)) {
        OnAccept();
        return true;
    }
    // The result is not used, so the menu gets the same input as well.
    m_infoScreen->HandleInput(input);
    if (Menu::HandleInput(input)) {
        return true;
    }
    // Tried last, so a tap already handled above does not close the menu too. With items still
    // waiting, Close only brings up the hint.
    if (GetDefaultMenuDefinition().m_tapOnMissionCompleteToContinue && input.GetPointerState().IsTap()) {
        Close();
        return true;
    }
    return false;
}

void LootMenu::Update(const FrameTime& frameTime)
{
    const float dt = frameTime.m_step;
    // Run down before UpdateOpenDelay can start them, so a new timer begins at full length. With
    // steps of 1/60 s and one render per update, a 0.03 s flash shows twice, at 0.03 and at 0.013.
    for (float* timer : {&m_shakeTime, &m_flashTime, &m_fadeTime}) {
        if (*timer > 0.0f) {
            *timer -= dt;
        }
    }
    UpdateOpenDelay(dt);
    LootMenuItem* focused = GetFocusedItem();
    if (focused != nullptr) {
        const LootRecord* entry = focused->GetEntry();
        // Passed on each update, because opening a box changes the record while the focus stays.
        // The last argument is true when the focus has moved to another item.
        m_infoScreen->SetItem(entry != nullptr ? entry->name : std::string(), "", focused != m_lastShownItem);
        m_lastShownItem = focused;
    }
    UpdateAcceptEntry(focused);
    bool changed = false;
    for (size_t i = 0; i < GetItemCount(); ++i) {
        LootMenuItem* item = GetItem(i);
        if (item == nullptr) {
            continue;
        }
        // Set ahead of Menu::Update, so an item updated from there grows or shrinks by the present
        // focus.
        item->m_isCurrent = item == focused;
        // Having the focus is what counts as being looked at.
        if (item == focused && !item->IsSeen()) {
            item->SetSeen(true);
            changed = true;
        }
    }
    if (changed) {
        UpdateContinueState();
    }
    Menu::Update(frameTime);
    m_infoScreen->Update(frameTime);
}

void LootMenu::Render(RenderContext& context)
{
    if (m_scrollArea != nullptr) {
        fpVector2 shake;
        // Each render picks a new direction, and the length falls evenly: 0.15 s left of 0.3 s
        // gives 25 units.
        if (m_shakeTime > 0.0f && m_shakeDuration > 0.0f) {
            const float angle = GetPresentationRandom().NextFloatRange(0.0f, 6.2831853f);
            const float length = m_shakeTime * kLootShakeDistance / m_shakeDuration;
            shake = fpVector2(std::cos(angle) * length, std::sin(angle) * length);
        }
        // Assigned without a shake too, as the zero is what puts the row back in place.
        m_scrollArea->m_extraOffset = shake;
        m_scrollArea->ApplyScrollOffset();
    }
    if (context.screenIndex == 0) {
        m_infoScreen->Render(context);
    }
    Menu::Render(context);
    // Drawn last, so the flash and the fade cover the row.
    RenderFlash(context);
}

void LootMenu::RenderFlash(RenderContext& context) const
{
    const bool flashScreen = GetDefaultMenuDefinition().m_lootFlashScreen;
    if (flashScreen && context.screenIndex == GetLayer() && m_flashTime > 0.0f) {
        FillLootScreen(context, m_flashColour);
    }
    if (context.screenIndex != 0) {
        return;
    }
    if (m_openDelay > 0.0f) {
        if (flashScreen && m_openDelayTotal > 0.0f) {
            // With 0.25 s left of 1 s, t is 0.75: the screen darkens until the box opens.
            const float t = 1.0f - m_openDelay / m_openDelayTotal;
            FillLootScreen(context, LerpPackedColor(PackColor(0, 0, 0, 0), PackColor(0, 0, 0, 255), t));
        }
    } else if (m_fadeTime > 0.0f) {
        // Reached only with no opening under way, so a fade still running gives way to the next
        // box's wait. Unlike the flash, it does not depend on m_lootFlashScreen.
        const uint32_t a = LootFadeAlpha(m_fadeTime, m_fadeDuration);
        // Each channel shrinks with the alpha: 100 at alpha 99 becomes 100 * 99 / 255 = 38.
        const auto channel = [&](int shift) { return ((m_flashColour >> shift) & 0xFFu) * a / 255u; };
        FillLootScreen(context, PackColor(channel(0), channel(8), channel(16), a));
    }
}

} // namespace zov
