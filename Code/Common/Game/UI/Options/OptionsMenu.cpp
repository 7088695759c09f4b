/*
 * Builds the options screen and runs it frame by frame. The constructor finds the named children
 * of the menu's sprite and adds the categories; AddCategory gives each one a button in the column
 * and a scroll area that stays detached until SelectCategory attaches it. HandleInput moves
 * between column and page through SelectCategory, which keeps m_currentCategory and m_inPanel in
 * step with what is attached, and UpdateDescription reads both, together with the hover indices,
 * to choose the text. A shown loading screen comes before everything in input, update and drawing,
 * and an active rebinder comes before the menu's own input and drawing.
 */
#include "OptionsMenu.h"

#include "AssetHandler.h"
#include "BlendMode.h"
#include "CompoundButton.h"
#include "FocusNavigator.h"
#include "FrameTime.h"
#include "ISoundPlayer.h"
#include "ITextureBatch.h"
#include "IndicatorBar.h"
#include "Label.h"
#include "LoadingScreen.h"
#include "Matrix4.h"
#include "MenuActions.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "MenuItemDesc.h"
#include "KeyRebinder.h"
#include "MenuPointerGuard.h"
#include "OptionsMenuItem.h"
#include "PageIndicators.h"
#include "Panel.h"
#include "RenderContext.h"
#include "ScreenTable.h"
#include "ScrollArea.h"
#include "SpriteManager.h"
#include "SystemComponents.h"
#include "UserInput.h"

#include <memory>
#include <string>
#include <utility>

namespace zov {

namespace {

} // namespace

// m_life points at this menu through a shared pointer, so a job can keep a weak reference and find
// out whether the menu still exists before using it.
OptionsMenu::OptionsMenu(MenuComponents* components)
    : Menu(components, kSpriteSet, kSpriteName), m_life(std::make_shared<OptionsMenu*>(this))
{
    const MenuDefinition& menus = GetDefaultMenuDefinition();
    // The children must be looked up before the categories are added: AddGameCategory tests
    // m_versionLabel and MakeInputRows passes m_indicatorBar on. Each can be null when the art
    // lacks it, so later uses check first.
    m_categoriesPanel = FindChild<Panel>("panel_categories");
    m_optionsPanel = FindChild<Panel>("panel_options");
    m_descriptionLabel = FindChild<Label>("label_description");
    m_versionLabel = FindChild<Label>("label_version");
    m_indicatorBar = FindChild<IndicatorBar>("indicatorbar_bot");
    m_pageIndicators = FindChild<PageIndicators>("pageindicators_pages");

    if (m_indicatorBar != nullptr) {
        IndicatorBarEntry back = IndicatorBar::MakeCancelEntry([this] { Close(); });
        IndicatorBarEntry reset("menu_sell", "menu_options_reset", [this] { ShowResetPopup(); }, 0);
        IndicatorBarEntry third("", "", nullptr, 0);
        IndicatorBarEntry fourth("", "", nullptr, 0);
        // The positions matter: 0 is back, whose visibility Update controls, 1 is reset, and 2 and
        // 3 are empty places that start out excluded.
        m_indicatorBar->SetEntries(back, reset, third, fourth);
        // The key-binding rows show these while they have the focus.
        m_indicatorBar->SetEntryExcluded(2, true);
        m_indicatorBar->SetEntryExcluded(3, true);
    }

    // The order of these calls is the order of the buttons, since AddCategory takes the next free
    // index. The game and sound categories are added unconditionally, so index 0 exists for the
    // selection below. The language and input steps may add nothing.
    AddGameCategory(menus);
    if (menus.m_videoOptions) {
        AddVideoCategory(menus);
    }
    AddSoundCategory();
    AddLanguageCategory();
    if (menus.m_inputOptions) {
        AddInputCategory(menus);
    }

    // m_currentCategory starts at -1, so this call does not hit the early return in SelectCategory
    // and attaches the first page with the focus left on the column.
    SelectCategory(0, false, false);
    FocusFirst();
}

// A language switch still waiting is ended before the settings are written. After the body,
// members go in reverse order of declaration, so m_life is released first and weak references to
// it expire before the categories, loading screen and rebinder are destroyed.
OptionsMenu::~OptionsMenu()
{
    AbandonLanguageSwitch();
    Save();
}

// Without a category panel the buttons become direct children of the menu itself. The const_cast
// is needed only because the method is const and returns a mutable parent; PageParent does the
// same for the pages.
MenuItem& OptionsMenu::CategoryParent() const
{
    return m_categoriesPanel != nullptr ? static_cast<MenuItem&>(*m_categoriesPanel)
                                        : const_cast<OptionsMenu&>(*this);
}

MenuItem& OptionsMenu::PageParent() const
{
    return m_optionsPanel != nullptr ? static_cast<MenuItem&>(*m_optionsPanel) : const_cast<OptionsMenu&>(*this);
}

void OptionsMenu::AddCategory(const std::string& labelKey, const std::string& descriptionKey,
                              std::vector<std::shared_ptr<OptionsMenuItem>> rows, bool scrollLock,
                              std::function<void()> onEnter)
{
    MenuComponents* components = GetComponents();
    const MenuDefinition& menus = GetDefaultMenuDefinition();
    const bool small = IsSmallScreen();
    // Taken before the push at the end, so it is the index the new category will have, and it sets
    // the button's place in the column.
    const size_t index = m_categories.size();

    OptionsCategory category;
    category.rows = std::move(rows);
    category.onEnter = std::move(onEnter);
    category.descriptionKey = descriptionKey;

    SpritePtr sprite;
    // Without components, asset handler or sprite set, the sprite stays null and the button is
    // still created, so the category keeps its index and its page.
    if (components != nullptr && components->m_assetHandler != nullptr) {
        if (const std::shared_ptr<SpriteManager> set = components->m_assetHandler->GetSpriteSet(kSpriteSet)) {
            sprite = set->CreateSprite("button_category");
        }
    }
    category.button =
        std::make_shared<CompoundButton>(components, nullptr, MenuItemDesc::Empty(), SpriteRef(std::move(sprite)));
    category.button->SetText(labelKey.c_str());
    category.button->m_pressSound = components != nullptr ? components->m_acceptSound : std::string();
    const float margin = small ? static_cast<float>(menus.m_smallScreenOptionCategoryButtonMargin) : 0.0f;
    const float offset = small ? static_cast<float>(menus.m_smallScreenOptionCategoriesOffset) : 0.0f;
    if (small) {
        category.button->m_hitMargin =
            fpVector2(0.0f, static_cast<float>(menus.m_smallScreenOptionCategoryButtonHitPadding));
    }

    // The page takes the size of its parent but starts at 0, 0, because its position is relative
    // to that parent.
    const fpRect& area = PageParent().GetLocalRect();
    category.scrollArea = std::make_shared<ScrollArea>(fpRect(0.0f, 0.0f, area.w, area.h));
    category.scrollArea->SetNotSelectable(true);
    category.scrollArea->m_pointerScrollingOff = scrollLock;
    FocusNavigator& navigator = category.scrollArea->GetNavigator();
    // Clears this one flag and leaves the others. A page is attached while the focus is still on
    // the column, so focus inside it is given explicitly by SelectCategory.
    navigator.SetFlags(navigator.GetFlags() & ~static_cast<uint32_t>(FocusNavigator::FocusFirstWhenNone));

    const float rowMargin = small ? static_cast<float>(menus.m_smallScreenOptionButtonMargin) : 0.0f;
    float y = 0.0f;
    // Stacks the rows from the top in vector order. With heights of 30 and 40 and a margin of 5,
    // the rows start at y 0 and 35, and a third would start at 80.
    for (const std::shared_ptr<OptionsMenuItem>& row : category.rows) {
        const fpRect size = row->GetLocalRect();
        category.scrollArea->AddChild(row);
        // The qualified name calls the base version directly, without virtual dispatch; the button
        // below is placed the same way.
        row->Surface<MenuItem>::SetPosition(fpRect(0.0f, y, size.w, size.h));
        y += size.h + rowMargin;
    }

    CategoryParent().AddChild(category.button);
    const fpRect buttonSize = category.button->GetLocalRect();
    // For index 2, a height of 40, a margin of 10 and an offset of 20, the button lands at y = 50
    // * 2 + 20 = 120. On a large screen margin and offset are 0, so the buttons touch.
    category.button->Surface<MenuItem>::SetPosition(
        fpRect(0.0f, (margin + buttonSize.h) * static_cast<float>(index) + offset, buttonSize.w, buttonSize.h));
    // The category is moved from here on, so anything that uses the local variable must come
    // before this line.
    m_categories.push_back(std::move(category));
}

void OptionsMenu::PlayMenuSound(const std::string& sound) const
{
    MenuComponents* components = GetComponents();
    if (components == nullptr || sound.empty()) {
        return;
    }
    // The sound player is held weakly; if it is already gone the sound is skipped.
    if (const std::shared_ptr<ISoundPlayer> player = components->m_soundPlayer.lock()) {
        player->Play(sound, 0, nullptr, 1.0f, 1.0f);
    }
}

void OptionsMenu::RefreshRows(const OptionsCategory& category) const
{
    for (const std::shared_ptr<OptionsMenuItem>& row : category.rows) {
        row->Refresh();
    }
}

// Detaches the old page, attaches the new one and, with enterPage, moves the focus into it. Asking
// for the state that already holds does nothing, so rows are not refreshed and the focus stays. An
// index out of range leaves no page attached but is still stored, which is why callers check
// m_currentCategory before using it.
void OptionsMenu::SelectCategory(int index, bool enterPage, bool focusRow)
{
    if (index == m_currentCategory && enterPage == m_inPanel) {
        return;
    }
    const int count = static_cast<int>(m_categories.size());
    if (m_currentCategory >= 0 && m_currentCategory < count) {
        OptionsCategory& old = m_categories[static_cast<size_t>(m_currentCategory)];
        old.button->OnBlur();
        old.button->m_toggled = false;
        // The focus is dropped before the page is detached, so the page does not come back with a
        // stale focused row; lastFocusedRow remembers it instead.
        old.scrollArea->GetNavigator().ClearFocus();
        PageParent().RemoveChild(old.scrollArea);
    }
    m_currentCategory = index;
    m_inPanel = enterPage;
    if (index < 0 || index >= count) {
        return;
    }
    OptionsCategory& category = m_categories[static_cast<size_t>(index)];
    category.button->OnFocus();
    category.button->m_toggled = false;
    PageParent().AddChild(category.scrollArea);
    // Settings may have changed while the page was detached, so its rows read their values again
    // each time it is attached.
    RefreshRows(category);
    if (!m_inPanel) {
        return;
    }
    if (category.onEnter) {
        // A category with an action has no page to enter: the focus is put back on the column
        // before the action runs, so the action already sees the final state.
        m_inPanel = false;
        category.onEnter();
        PlayMenuSound(GetComponents() != nullptr ? GetComponents()->m_acceptSound : std::string());
        return;
    }
    category.button->m_toggled = true;
    if (!focusRow) {
        return;
    }
    // Returns to the row that UpdateDescription last saw focused on this page, or to the first one
    // on a first visit.
    if (category.lastFocusedRow) {
        category.scrollArea->GetNavigator().SetFocus(category.lastFocusedRow.get());
        category.scrollArea->ResetScroll();
    } else {
        category.scrollArea->GetNavigator().FocusFirst();
    }
}

// The screen counts as shown until it is closing and its fade time has also run out, so input
// stays blocked during the fade.
bool OptionsMenu::IsLoadingShown() const
{
    return m_loadingScreen && !(m_loadingScreen->IsClosing() && m_loadingScreen->GetFadeTime() <= 0.0f);
}

// Offers the input to one layer after another and stops at the first that takes it: loading
// screen, closing or reset, rebinder, category buttons, then the page or the column. True means
// the input was taken.
bool OptionsMenu::HandleInput(UserInput& input)
{
    if (IsLoadingShown()) {
        return true;
    }
    if (IsClosing() || m_resetting) {
        return true;
    }
    MenuPointerGuard guard(input, *this);
    // A capture's message takes everything while it shows.
    if (m_rebinder && m_rebinder->HandleInput(input)) {
        return true;
    }
    // Kept for BeginRebind, which a row's callback may call further down in this same pass.
    m_deviceType = static_cast<int>(input.GetDeviceType());

    const int count = static_cast<int>(m_categories.size());
    const bool valid = m_currentCategory >= 0 && m_currentCategory < count;
    const PointerState& pointer = input.GetPointerState();
    // The hover indices exclude each other: finding a button clears the row and the reverse. When
    // the pointer is over neither, the last hover stays, so the description does not jump back.
    if (pointer.IsActive()) {
        const fpVector2& position = pointer.GetPosition();
        for (int i = 0; i < count; ++i) {
            if (m_categories[static_cast<size_t>(i)].button->GetAbsoluteRect().Contains(position)) {
                m_hoveredCategory = i;
                m_hoveredRow = -1;
                break;
            }
        }
        if (valid) {
            const auto& rows = m_categories[static_cast<size_t>(m_currentCategory)].rows;
            for (size_t i = 0; i < rows.size(); ++i) {
                if (rows[i]->GetAbsoluteRect().Contains(position)) {
                    m_hoveredRow = static_cast<int>(i);
                    m_hoveredCategory = -1;
                    break;
                }
            }
        }
    }
    // A menu action ends the hover, so the description follows the focus again.
    if (IsAnyMenuActionDown(input)) {
        m_hoveredCategory = -1;
        m_hoveredRow = -1;
    }

    for (int i = 0; i < count; ++i) {
        if (m_categories[static_cast<size_t>(i)].button->HandleInput(input)) {
            // A press on a button shows its page but leaves the focus on the column, even when the
            // focus was inside a page before.
            SelectCategory(i, false, false);
            return true;
        }
    }

    if (m_inPanel && valid) {
        // The page comes first, so a row that uses left for itself, such as a slider, can take it
        // before left is read as leaving the page.
        if (m_categories[static_cast<size_t>(m_currentCategory)].scrollArea->HandleInput(input)) {
            return true;
        }
        if (IsMenuCancelPressed(input) || IsMenuLeft(input)) {
            SelectCategory(m_currentCategory, false, false);
            PlayMenuSound(GetComponents() != nullptr ? GetComponents()->m_cancelSound : std::string());
            return true;
        }
        if (m_indicatorBar != nullptr) {
            m_indicatorBar->HandleInput(input);
        }
        return false;
    }

    if (!m_inPanel && valid) {
        const OptionsCategory& category = m_categories[static_cast<size_t>(m_currentCategory)];
        // Right only enters pages. A category with an action needs accept, so moving sideways
        // cannot trigger it.
        if (IsMenuAcceptPressed(input) || (IsMenuRight(input) && !category.onEnter)) {
            SelectCategory(m_currentCategory, true, true);
            PlayMenuSound(category.button->m_pressSound);
        }
    }

    // Up and down together cancel out to 0. The selection wraps: with 5 categories, down from 4
    // gives 5 and becomes 0, and up from 0 gives -1 and becomes 4.
    const int step = (IsMenuDown(input) ? 1 : 0) - (IsMenuUp(input) ? 1 : 0);
    if (step != 0 && count > 0) {
        int target = m_currentCategory + step;
        if (target < 0) {
            target = count - 1;
        } else if (target >= count) {
            target = 0;
        }
        SelectCategory(target, false, false);
    }

    // m_inPanel is read again because accept or right may have entered the page just above; cancel
    // then must not close the menu in the same pass.
    if (IsMenuCancelPressed(input) && !m_inPanel) {
        PlayMenuSound(GetComponents() != nullptr ? GetComponents()->m_cancelSound : std::string());
        Close();
        return true;
    }
    ConsumeMenuActions(input);

    // Only what is left after the menu actions were consumed reaches the page here. If the page
    // takes it, the page is entered without moving the focus to the remembered or first row.
    if (!m_inPanel && m_currentCategory >= 0 && m_currentCategory < count) {
        if (m_categories[static_cast<size_t>(m_currentCategory)].scrollArea->HandleInput(input)) {
            SelectCategory(m_currentCategory, true, false);
            return true;
        }
    }
    if (m_indicatorBar != nullptr) {
        m_indicatorBar->HandleInput(input);
    }
    return false;
}

void OptionsMenu::UpdateDescription()
{
    const int count = static_cast<int>(m_categories.size());
    if (m_currentCategory < 0 || m_currentCategory >= count) {
        return;
    }
    // A hovered button previews the description of its category, while the attached page stays
    // that of the current one.
    const int shown = m_hoveredCategory >= 0 && m_hoveredCategory < count ? m_hoveredCategory : m_currentCategory;
    OptionsCategory& category = m_categories[static_cast<size_t>(shown)];
    const OptionsMenuItem* described = nullptr;
    if (m_hoveredRow >= 0 && m_hoveredRow < static_cast<int>(category.rows.size())) {
        described = category.rows[static_cast<size_t>(m_hoveredRow)].get();
    } else if (m_inPanel) {
        for (const std::shared_ptr<OptionsMenuItem>& row : category.rows) {
            if (row->IsFocused()) {
                described = row.get();
                break;
            }
        }
    }
    const std::string& key = described != nullptr ? described->GetDescriptionKey() : category.descriptionKey;
    // The text is set only when the key changes, not on every frame.
    if (m_descriptionLabel != nullptr && m_descriptionLabel->GetTextKey() != key) {
        m_descriptionLabel->SetText(key.c_str());
    }
    // Uses the current category rather than the described one, since a hovered button may make the
    // two differ.
    if (m_inPanel) {
        OptionsCategory& current = m_categories[static_cast<size_t>(m_currentCategory)];
        for (const std::shared_ptr<OptionsMenuItem>& row : current.rows) {
            if (row->IsFocused()) {
                current.lastFocusedRow = row;
                break;
            }
        }
    }
}

void OptionsMenu::Update(const FrameTime& frameTime)
{
    if (UpdateLoadingScreen(frameTime)) {
        return;
    }
    UpdateScreenRect();
    if (m_rebinder) {
        m_rebinder->Update(frameTime);
    }
    UpdateDescription();
    UpdateLanguageTimer(frameTime.m_step);
    const int count = static_cast<int>(m_categories.size());
    // The range is tested first, so TakeRowRefresh is asked only when there is a page to refresh.
    if (m_currentCategory >= 0 && m_currentCategory < count && TakeRowRefresh()) {
        RefreshRows(m_categories[static_cast<size_t>(m_currentCategory)]);
    }
    if (m_indicatorBar != nullptr && !m_indicatorBar->GetEntries().empty()) {
        m_indicatorBar->SetEntryHidden(0, GetPointerScreenIndex() != GetLayer());
    }
    // The dots under the page tell which category shows.
    if (m_pageIndicators != nullptr) {
        m_pageIndicators->SetPages(m_currentCategory, count);
    }
    MenuItem::Update(frameTime);
}

void OptionsMenu::Render(RenderContext& context)
{
    if (IsLoadingShown()) {
        // Quads batched so far are flushed before the loading screen draws, so they stay beneath
        // it, and a new batch is begun afterwards for whatever draws next.
        if (context.quads != nullptr) {
            context.quads->Flush();
        }
        m_loadingScreen->Render(context);
        if (context.quads != nullptr) {
            context.quads->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        }
        return;
    }
    UpdateScreenRect();
    // When the rebinder reports that it drew, the menu itself is not drawn in this frame.
    if (m_rebinder && m_rebinder->Render(context)) {
        return;
    }
    Menu::Render(context);
}

} // namespace zov
