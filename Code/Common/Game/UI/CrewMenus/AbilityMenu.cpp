/*
 * Builds the rows for the levels reached, then keeps the card above the list in step with the
 * focused row. In level-up mode ShowLevelUp hides the new perk behind a placeholder,
 * UpdateFocusWalk steps the focus to it, and UnlockAbility puts the real perk back and starts the
 * flash. m_newIndex is set from ShowLevelUp until the unlock and blocks other input meanwhile;
 * m_newPerk stays set afterwards and turns the accept entry into the way out. The card, m_top, is
 * a separate object that the menu drives by hand in input, update, drawing and closing.
 */
#include "AbilityMenu.h"

#include "AbilityButton.h"
#include "AbilityMenuScrollArea.h"
#include "AbilityMenuTop.h"
#include "AssetHandler.h"
#include "BlendMode.h"
#include "CrewMember.h"
#include "CrewMenuData.h"
#include "CrewRoster.h"
#include "ExperienceDefinition.h"
#include "FocusNavigator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "IPrimitiveBatch.h"
#include "ISoundPlayer.h"
#include "ITextureBatch.h"
#include "IndicatorBar.h"
#include "LocalizationHandler.h"
#include "Matrix4.h"
#include "MenuActions.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "MenuItemDesc.h"
#include "MenuSounds.h"
#include "PackedColor.h"
#include "ParticleManager.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "SpriteManager.h"
#include "TextLayoutState.h"
#include "UserInput.h"

#include <algorithm>

namespace zov {

namespace {

constexpr const char* kAbilityButtonSprite = "button_ability";
constexpr const char* kAbilityEffects = "Effects/ui.pe";
// The screen the bottom background fills on a device with a second one.
constexpr int32_t kAbilitySecondaryScreen = 1;

// The stored value of one track, 0 when the crew member has none.
int32_t StoredExperience(const CrewMember* crew, const std::string& track)
{
    if (crew == nullptr) {
        return 0;
    }
    const auto found = crew->GetExperience().find(track);
    return found != crew->GetExperience().end() ? found->second : 0;
}

} // namespace

// The particle manager and the list must exist before BuildButtons runs, since each button
// receives the manager's raw pointer and becomes a child of the list.
AbilityMenu::AbilityMenu(MenuComponents* components, GameContext* context, const std::string& crewName,
                         int32_t experience)
    : Menu(components, kSpriteSet, kLayoutSprite)
    , m_context(context)
    , m_crewName(crewName)
    , m_experience(experience)
    , m_top(std::make_shared<AbilityMenuTop>(components))
{
    if (components != nullptr && components->m_assetHandler != nullptr) {
        m_particles = std::make_unique<ParticleManager>(*components->m_assetHandler, kAbilityEffects);
    }
    m_list = FindChild<AbilityMenuScrollArea>(kListName);
    BuildButtons(FindCrew());
    const MenuDefinitionValues& values = GetDefaultMenuDefinition();
    if (!values.m_backgroundBottom.empty() && components != nullptr && components->m_assetHandler != nullptr) {
        m_bottomBackground = components->m_assetHandler->GetTexture(
            const_string_range(std::string_view(values.m_backgroundBottom.c_str())));
    }
    m_indicatorBar = FindChild<IndicatorBar>("indicatorbar_bot");
    if (m_indicatorBar != nullptr) {
        m_indicatorBar->SetEntries(IndicatorBar::MakeCancelEntry([this] {
                                       PlayMenuCancelSound(GetComponents());
                                       Close();
                                   }),
                                   IndicatorBarEntry("menu_accept", "ability_unlock", [this] { UnlockAbility(); }, 0));
        // The cancel sound is played above, once.
        IndicatorBarEntry cancel = m_indicatorBar->GetEntries()[0];
        cancel.pressSound = std::string();
        m_indicatorBar->ReplaceEntry(0, cancel);
        // The unlock entry stays out of sight until ShowLevelUp has set m_newPerk;
        // UpdateIndicatorEntries then lets it in.
        m_indicatorBar->SetEntryExcluded(1, true);
    }
    if (LocalizationHandler* localization = LocalizationHandler::TryGet()) {
        // The card's composed texts are written again in the new language.
        m_connections.push_back(localization->LanguageChanged.Connect([this] {
            m_shownButton = nullptr;
            m_noAbilitiesShown = false;
        }));
    }
}

AbilityMenu::~AbilityMenu() = default;

// Looked up by name at each use instead of being kept as a pointer. Callers must expect null.
const CrewMember* AbilityMenu::FindCrew() const
{
    return m_context != nullptr ? m_context->GetCampaign().GetCrewRoster().Find(m_crewName) : nullptr;
}

void AbilityMenu::BuildButtons(const CrewMember* crew)
{
    const PersonaDefinition* persona = FindMenuPersona(m_crewName);
    const std::shared_ptr<SpriteManager> set = GetComponents()->m_assetHandler->GetSpriteSet(kSpriteSet);
    if (persona == nullptr || m_list == nullptr || set == nullptr) {
        return;
    }
    const fpRect list = m_list->GetAbsoluteRect();
    const bool delayedPress = GetDefaultMenuDefinition().m_lateScrollButtonsActive;
    float y = 0.0f;
    AbilityButton* last = nullptr;
    for (const PersonaLevelCategory& category : persona->m_levelCategories) {
        const std::string type = category.m_type.c_str();
        // A given experience replaces the stored value for every category; a negative one makes
        // each category read its own track.
        const int32_t value = m_experience < 0 ? StoredExperience(crew, type) : m_experience;
        const ExperienceDefinition* track = ExperienceDefinition::GetTable().Find(type);
        for (size_t c = 0; c < category.m_levels.size(); ++c) {
            // Entry c needs the amount at c + 1. With amounts 0, 100, 250 and a value of 120,
            // entry 0 needs 100 and is listed, entry 1 needs 250 and ends the category. An entry
            // beyond the table, or without a track, gets threshold 0, which counts as reached and
            // shows no level text.
            const int32_t threshold =
                track != nullptr && c + 1 < track->m_amounts.size() ? track->m_amounts[c + 1] : 0;
            if (threshold > value) {
                // Stopping at the first unreached entry relies on the amounts rising; a lower
                // amount further on would not be looked at.
                break;
            }
            SpritePtr sprite = set->CreateSprite(kAbilityButtonSprite);
            if (!sprite) {
                return;
            }
            auto button = std::make_shared<AbilityButton>(GetComponents(), m_list, MenuItemDesc::Empty(),
                                                          SpriteRef(std::move(sprite)), m_particles.get());
            const fpRect own = button->GetAbsoluteRect();
            // The button is centred across the list at its own size, while the layout rectangle
            // below is relative to the list and spans its full width.
            button->SetPosition(fpRect(list.x + (list.w - own.w) / 2.0f, list.y + y, own.w, own.h));
            button->m_layoutRect = fpRect(0.0f, y, list.w, own.h);
            button->SetAbility(category.m_levels[c].m_perk.c_str(), type,
                               threshold <= 0 ? -1 : static_cast<int32_t>(c));
            button->m_delayedPress = delayedPress;
            m_list->AddChild(button);
            y += button->m_layoutRect.h;
            last = button.get();
        }
    }
    if (last == nullptr) {
        return;
    }
    // Room below the last button, so that it too can scroll to the middle.
    last->m_layoutRect.h = list.h / 2.0f + last->GetAbsoluteRect().h / 2.0f;
    m_list->GetNavigator().FocusFirst();
    m_list->ResetScroll();
    Focus(m_list);
}

// Null for an index past the end, and also for a child of the list that is not an ability button,
// so callers check even indices below GetButtonCount.
AbilityButton* AbilityMenu::GetButton(size_t index) const
{
    if (m_list == nullptr || index >= m_list->GetChildren().size()) {
        return nullptr;
    }
    return dynamic_cast<AbilityButton*>(m_list->GetChildren()[index].get());
}

size_t AbilityMenu::GetButtonCount() const
{
    return m_list != nullptr ? m_list->GetChildren().size() : 0;
}

void AbilityMenu::PlaySound(const char* name) const
{
    MenuComponents* components = GetComponents();
    // The player is held weakly; once it is gone the call is silent.
    if (const std::shared_ptr<ISoundPlayer> player = components != nullptr ? components->m_soundPlayer.lock() : nullptr) {
        player->Play(name, 0, nullptr, 1.0f, 1.0f);
    }
}

// levelIndex counts only the buttons of the given category, not the whole list. With rows A, A, B,
// B, asking for B and 1 skips both A rows and the first B, and m_newIndex becomes 3.
void AbilityMenu::ShowLevelUp(const std::string& category, int32_t levelIndex)
{
    int32_t seen = 0;
    for (size_t i = 0; i < GetButtonCount(); ++i) {
        AbilityButton* button = GetButton(i);
        if (button == nullptr || button->GetCategory() != category) {
            continue;
        }
        if (seen++ != levelIndex) {
            continue;
        }
        m_levelUp = true;
        if (m_indicatorBar != nullptr) {
            m_indicatorBar->SetEntryExcluded(0, true);
        }
        m_newIndex = static_cast<int32_t>(i);
        m_focusStepTimer = kFirstStepDelay;
        // The real name must be saved before the button is given the placeholder, because
        // UnlockAbility restores it from here.
        m_newPerk = button->GetPerkName();
        button->SetAbility(kPlaceholderPerk, button->GetCategory(), button->GetLevelIndex());
        // Shown already (the first entry has the focus from the start): the card must
        // turn to the placeholder too, not keep the ability still to be unlocked.
        if (button == m_shownButton) {
            m_shownButton = nullptr;
        }
        button->m_clickCallback = [this] { UnlockAbility(); };
        return;
    }
}

// Can be reached from the button's callback, the indicator bar and the accept key, possibly for
// the same press. Clearing m_focusArrived at the end makes a second call return at once, so sound,
// effect and flash start once.
void AbilityMenu::UnlockAbility()
{
    if (!m_focusArrived || m_newPerk.empty() || m_shownButton == nullptr) {
        return;
    }
    AbilityButton& button = *m_shownButton;
    button.SetFocusMark(false);
    button.AddEffect(kUnlockEffect, true);
    button.SetAbility(m_newPerk, button.GetCategory(), button.GetLevelIndex());
    PlaySound(kUnlockSound);
    if (const CrewMember* crew = FindCrew()) {
        m_top->PlayAnimation("intro", false);
        m_top->ShowAbility(*crew, m_newPerk, button.GetCategory(), button.GetLevelIndex());
    }
    if (AbilityButton* entry = GetButton(static_cast<size_t>(std::max(m_newIndex, 0)))) {
        entry->m_clickCallback = nullptr;
    }
    m_focusArrived = false;
    m_newIndex = -1;
    m_flashTimer = kFlashTime;
    // Swapped at the next update: this may run inside the entry's own callback.
    m_continuePending = true;
}

// Moves the focus one row per step, in either direction, and marks arrival in a later update than
// the last step, once the timer has run out again. Does nothing while no new entry is set.
void AbilityMenu::UpdateFocusWalk(float dt)
{
    if (m_newIndex < 0 || static_cast<size_t>(m_newIndex) >= GetButtonCount()) {
        return;
    }
    if (m_focusStepTimer > 0.0f) {
        m_focusStepTimer -= dt;
        return;
    }
    FocusNavigator& navigator = m_list->GetNavigator();
    const int32_t focused = navigator.GetFocusedIndex();
    if (focused != m_newIndex) {
        const int32_t next = focused < 0 ? 0 : focused + (focused < m_newIndex ? 1 : -1);
        navigator.SetFocus(m_list->GetChildren()[static_cast<size_t>(next)].get());
        // The step time shrinks with the distance, keeping the whole walk near half a second: for
        // index 4 a step takes 0.5 / 5 = 0.1 s. Adding to the timer instead of setting it carries
        // over the overshoot, so -0.02 becomes 0.08.
        m_focusStepTimer += 0.5f / static_cast<float>(m_newIndex + 1);
    } else if (!m_focusArrived) {
        m_focusArrived = true;
        if (AbilityButton* button = GetButton(static_cast<size_t>(focused))) {
            button->SetFocusMark(true);
        }
    }
}

void AbilityMenu::UpdateShownAbility()
{
    if (m_list == nullptr) {
        return;
    }
    if (GetButtonCount() == 0) {
        // Nothing reached yet (level 0): the card says so instead of standing empty.
        if (!m_noAbilitiesShown) {
            if (const CrewMember* crew = FindCrew()) {
                m_noAbilitiesShown = true;
                m_top->PlayAnimation("intro", false);
                m_top->ShowNoAbilities(*crew);
            }
        }
        return;
    }
    const std::shared_ptr<MenuItem> focused = m_list->GetNavigator().GetFocused();
    auto* button = dynamic_cast<AbilityButton*>(focused.get());
    // m_shownButton works as the change marker: the card and its intro restart only when the focus
    // lands on a different button, not on every update.
    if (button == nullptr || !button->CanFocus() || button == m_shownButton) {
        return;
    }
    m_shownButton = button;
    if (const CrewMember* crew = FindCrew()) {
        m_top->PlayAnimation("intro", false);
        // The level-up's placeholder is not unlocked until the player unlocks it.
        m_top->ShowAbility(*crew, button->GetPerkName(), button->GetCategory(), button->GetLevelIndex(),
                           button->GetPerkName() != kPlaceholderPerk);
    }
}

void AbilityMenu::UpdateIndicatorEntries()
{
    if (m_indicatorBar == nullptr) {
        return;
    }
    // Done here, outside any entry callback, so the entry whose callback ran the unlock is not
    // replaced while it is still executing.
    if (m_continuePending) {
        m_continuePending = false;
        m_indicatorBar->ReplaceEntry(1, IndicatorBarEntry("menu_accept", "continue", [this] { Close(); }, 0));
    }
    // m_levelUp and m_newPerk are not reset after the unlock, so the cancel entry stays hidden and
    // the accept entry stays visible until the menu closes.
    m_indicatorBar->SetEntryExcluded(0, m_levelUp);
    m_indicatorBar->SetEntryExcluded(1, m_newPerk.empty());
}

void AbilityMenu::Update(const FrameTime& frameTime)
{
    const float dt = frameTime.m_step;
    if (m_flashTimer > 0.0f) {
        m_flashTimer -= dt;
    }
    // The walk runs before the card is refreshed, so a focus step shows its ability in the same
    // update. The indicator entries follow, so the base update already sees their new state.
    UpdateFocusWalk(dt);
    UpdateShownAbility();
    m_top->SetPosition(GetAbsoluteRect());
    m_top->Update(frameTime);
    UpdateIndicatorEntries();
    Menu::Update(frameTime);
}

// Handlers are asked in order of priority and the first that takes the press ends the call. While
// closing, input goes to the base alone.
bool AbilityMenu::HandleInput(UserInput& input)
{
    if (IsClosing()) {
        return Menu::HandleInput(input);
    }
    if (m_newIndex >= 0) {
        // The walk to the new entry: nothing else may be chosen on the way.
        if (m_focusArrived) {
            if (AbilityButton* button = GetButton(static_cast<size_t>(m_newIndex))) {
                button->HandleInput(input);
            }
            if (m_indicatorBar != nullptr) {
                m_indicatorBar->HandleInput(input);
            }
            if (input.WasPressed(kMenuAccept)) {
                UnlockAbility();
            }
        }
        // Reported as handled even before the focus arrives, so that presses made during the walk
        // do not reach the list or close the menu.
        return true;
    }
    if (m_indicatorBar != nullptr && m_indicatorBar->HandleInput(input)) {
        return true;
    }
    if (m_top->HandleInput(input)) {
        return true;
    }
    if (input.WasPressed(kMenuCancel) || input.WasPressed("menu_info")) {
        PlayMenuCancelSound(GetComponents());
        Close();
        return true;
    }
    // Reached with a perk name only after the unlock, since until then the branch for m_newIndex
    // returns first.
    if (!m_newPerk.empty()) {
        if (input.WasPressed(kMenuAccept) || input.WasPressed("skip") || input.WasPressed(kMenuCancel)) {
            PlaySound(GetComponents()->m_acceptSound.c_str());
            Close();
            return true;
        }
    }
    return Menu::HandleInput(input);
}

// Full for the first fifth of the flash, then a squared fade to 0. With 0.15 s of 0.3 s left, e is
// 0.5, fade is 1 - 0.3 / 0.8 = 0.625, and 255 * 0.625 * 0.625 gives 99.
uint32_t AbilityMenu::FlashIntensity(float timeLeft)
{
    const float e = 1.0f - timeLeft / kFlashTime;
    if (e < 0.2f) {
        return 255;
    }
    const float fade = std::max(0.0f, 1.0f - (e - 0.2f) / 0.8f);
    return static_cast<uint32_t>(std::min(255.0f, 255.0f * fade * fade));
}

void AbilityMenu::Render(RenderContext& context)
{
    // Drawn only when the menu itself lives on another screen, centred at the texture's own size
    // and snapped to the pixel grid.
    if (context.screenIndex == kAbilitySecondaryScreen && context.screenIndex != GetLayer() &&
        m_bottomBackground.texture && context.quads != nullptr) {
        const fpRect& visible = context.GetScreenLayout().visibleRect;
        const fpVector2 size(m_bottomBackground.rect.w, m_bottomBackground.rect.h);
        const fpVector2 at = SnapToPixelGrid(
            fpVector2(visible.x + (visible.w - size.x) / 2.0f, visible.y + (visible.h - size.y) / 2.0f));
        context.quads->DrawScaled(m_bottomBackground, at, 0xFFFFFFFFu, 0xFFFFFFFFu, fpVector2(), 0.0f, 0.0f,
                                  fpVector2(1.0f, 1.0f), 0);
    }
    if (context.screenIndex != GetLayer()) {
        return;
    }
    // The card is drawn before the base, so the list and the indicator bar lie over it.
    m_top->Render(context);
    Menu::Render(context);
    if (m_flashTimer > 0.0f && context.quads != nullptr && context.primitives != nullptr) {
        const uint32_t i = FlashIntensity(m_flashTimer);
        // The quads queued so far are flushed first so that they land under the flash. The batch
        // is begun again afterwards for whatever is drawn next.
        context.quads->Flush();
        context.primitives->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        context.primitives->AddFilledRect(context.GetScreenLayout().visibleRect, PackColor(i, i, i, i));
        context.primitives->Flush();
        context.quads->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    }
}

// The base close does not know the card, so its closing animation is started here.
void AbilityMenu::Close()
{
    Menu::Close();
    m_top->PlayAnimation("outro", false);
}

} // namespace zov
