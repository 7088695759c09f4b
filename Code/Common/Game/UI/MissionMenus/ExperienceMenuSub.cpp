/*
 * Animates experience that is already stored, so the code here reads the campaign and writes
 * nothing to it. BuildRows fills the records; after that the caller drives them: ShowArea lets the
 * fade start, CountUp feeds the record at m_current, CheckLevelUp reports a row whose bar is full,
 * and AdvanceLevel moves that row to its next threshold so that counting can go on. The records
 * are the shared state: the counting methods change shown, toCount and level, and ShowRow turns
 * them into what the row displays on each Update.
 */
#include "ExperienceMenuSub.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "AssetHandler.h"
#include "CrewMember.h"
#include "CrewMenuData.h"
#include "CrewRoster.h"
#include "EntitySimulator.h"
#include "ExperienceDefinition.h"
#include "ExperienceRow.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "IndicatorBar.h"
#include "mapped_const_string_ref.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "ParticleManager.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "RenderContext.h"
#include "SpriteManager.h"
#include "UIEffectList.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

constexpr const char* kEffectsFile = "Effects/ui.pe";
constexpr const char* kTickSound = "gain_experience";
constexpr const char* kLevelSound = "gain_level";
constexpr const char* kGlintEffect = "xp_barglint";
constexpr const char* kLevelEffect = "xp_levelup";
constexpr const char* kLevelUpAnimation = "level_up";
// The count speeds up by the base rate times this, per second, within a row.
constexpr float kRateGrowth = 15.0f;

// Null for an unknown experience name; the threshold methods then give 0 and HasNextLevel gives
// false, so such a row has nothing to fill.
const std::vector<int32_t>* Thresholds(const std::string& experienceName)
{
    const ExperienceDefinition* track = ExperienceDefinition::GetTable().Find(experienceName);
    return track != nullptr ? &track->m_amounts : nullptr;
}

} // namespace

ExperienceMenuSub::ExperienceMenuSub(MenuComponents* components, WorldState* world, const std::string& experienceName,
                                     int32_t share)
    : Menu(components, kSpriteSet, kLayoutSprite), m_world(world), m_experienceName(experienceName)
{
    if (components != nullptr && components->m_assetHandler != nullptr) {
        m_particles = std::make_unique<ParticleManager>(*components->m_assetHandler, kEffectsFile);
    }
    m_area = FindChild("panel_exp_area").get();
    if (m_area != nullptr) {
        m_area->SetHidden(true);
    }
    // At this rate alone a share of 300 would take three seconds, at 100 per second. CountUp adds
    // fifteen times the base rate each second, so 300 points without a level-up stop take roughly
    // 0.6 seconds.
    m_baseRate = static_cast<float>(share) / 3.0f;
    m_rate = m_baseRate;
    m_topCenter = GetDefaultMenuDefinition().m_topCenterAdjustExpCrewList;
    m_indicatorBar = FindChild<IndicatorBar>("indicatorbar_bot");
    if (m_indicatorBar != nullptr) {
        m_indicatorBar->SetEntries(IndicatorBar::MakeCancelEntry([this] { Close(); }),
                                   IndicatorBarEntry("menu_accept", "continue", [this] { Close(); }, 0));
        // Both entries start excluded. ShowContinue brings back entry 1 only, so the cancel entry
        // stays excluded.
        m_indicatorBar->SetEntryExcluded(0, true);
        m_indicatorBar->SetEntryExcluded(1, true);
    }
    // Must come last: it needs m_area and m_particles, and LayoutRows at its end reads
    // m_topCenter.
    BuildRows(share);
}

ExperienceMenuSub::~ExperienceMenuSub() = default;

// Looks the member up anew on each call, so the same call gives the old value while the rows are
// built and the granted one when a row finishes. A missing world, member or experience entry
// counts as 0.
int32_t ExperienceMenuSub::StoredValue(const std::string& name) const
{
    const GameContext* context = m_world != nullptr ? m_world->GetContext() : nullptr;
    const CrewMember* member = context != nullptr ? context->GetCampaign().GetCrewRoster().Find(name) : nullptr;
    if (member == nullptr) {
        return 0;
    }
    const auto found = member->GetExperience().find(m_experienceName);
    return found != member->GetExperience().end() ? found->second : 0;
}

void ExperienceMenuSub::BuildRows(int32_t share)
{
    GameContext* context = m_world != nullptr ? m_world->GetContext() : nullptr;
    if (context == nullptr || m_area == nullptr) {
        return;
    }
    Persistent& campaign = context->GetCampaign();
    const std::shared_ptr<SpriteManager> sprites = GetComponents()->m_assetHandler->GetSpriteSet(kSpriteSet);
    for (const std::string& name : campaign.GetMissionCrew()) {
        const CrewMember* member = campaign.GetCrewRoster().Find(name);
        // A crew name without a roster entry gets no row, so a record's index need not match the
        // name's position in the mission crew.
        if (member == nullptr) {
            continue;
        }
        // Present: one of the mission's crew actors is this member and was not lost.
        bool present = false;
        float multiplier = 1.0f;
        const MissionRosterRecord& roster = m_world->GetRosterRecord();
        for (uint32_t id : roster.m_crew) {
            const Actor* actor = m_world->FindActor(id);
            const CrewMember* crew = actor != nullptr ? m_world->GetCrewMember(*actor) : nullptr;
            if (crew == member && !roster.m_lostCrew.contains(name)) {
                present = true;
                multiplier = actor->GetActorDefinition().m_expMultiplier;
                break;
            }
        }
        const PersonaDefinition* persona = member->GetPersona();
        Record record;
        record.row = std::make_shared<ExperienceRow>(GetComponents(), m_area, sprites.get(), fpVector2(),
                                                     persona != nullptr ? persona->m_icon.c_str() : "", present);
        m_area->AddChild(record.row);
        // Invisible until UpdateFade or FinishFadeIn raises it.
        record.row->SetAlpha(0.0f);
        record.name = name;
        record.present = present;
        record.level = member->GetUpgradeLevel(m_experienceName);
        record.shown = static_cast<float>(StoredValue(name));
        // Adding 0.5 before cutting rounds half up: a share of 125 with multiplier 1.5 gives
        // 187.5, counted as 188. A member who is not present keeps the plain share.
        record.toCount = present ? std::trunc(static_cast<float>(share) * multiplier + 0.5f) : static_cast<float>(share);
        record.effects = std::make_shared<UIEffectList>(m_particles.get());
        m_records.push_back(std::move(record));
        // Takes an index, so the record has to be in m_records first. Its canGain is still false
        // here, which leaves only the stored value against the cap to decide.
        RefreshCanGain(m_records.size() - 1);
    }
    LayoutRows();
}

void ExperienceMenuSub::RefreshCanGain(size_t index)
{
    Record& record = m_records[index];
    const GameContext* context = m_world != nullptr ? m_world->GetContext() : nullptr;
    const CrewMember* member =
        context != nullptr ? context->GetCampaign().GetCrewRoster().Find(record.name) : nullptr;
    const int32_t cap = member != nullptr ? member->GetUpgradeValue(m_experienceName) : 0;
    // A row that reaches its cap by passing several levels keeps counting until it is
    // through, so each of those levels is still shown and offered.
    record.canGain = StoredValue(record.name) < cap || (record.canGain && record.present && record.toCount > 0.0f);
    ShowRow(record);
}

// Level k starts at thresholds[k] and ends at thresholds[k + 1]. With thresholds 0, 100, 250,
// level 1 runs from 100 to 250, and level 2 has no next entry and gives 0. Level -1 is allowed and
// heads for the first entry.
int32_t ExperienceMenuSub::NextThreshold(const Record& record) const
{
    const std::vector<int32_t>* thresholds = Thresholds(m_experienceName);
    const int32_t k = record.level;
    if (thresholds == nullptr || k < -1 || static_cast<size_t>(k + 1) >= thresholds->size()) {
        return 0;
    }
    return (*thresholds)[static_cast<size_t>(k + 1)];
}

int32_t ExperienceMenuSub::StartThreshold(const Record& record) const
{
    const std::vector<int32_t>* thresholds = Thresholds(m_experienceName);
    const int32_t k = record.level;
    if (thresholds == nullptr || k < 0 || static_cast<size_t>(k) >= thresholds->size()) {
        return 0;
    }
    return (*thresholds)[static_cast<size_t>(k)];
}

bool ExperienceMenuSub::HasNextLevel(const Record& record) const
{
    const std::vector<int32_t>* thresholds = Thresholds(m_experienceName);
    return thresholds != nullptr && record.level >= -1 &&
           static_cast<size_t>(record.level + 1) < thresholds->size() && NextThreshold(record) > StartThreshold(record);
}

void ExperienceMenuSub::ShowRow(const Record& record) const
{
    if (record.canGain) {
        record.row->ShowProgress(StartThreshold(record), NextThreshold(record), record.level, record.shown);
    } else {
        record.row->ShowMax(record.level);
    }
}

// A member who is not present is done whatever is left in toCount, so CountUp spends one step on
// that row and moves on.
bool ExperienceMenuSub::IsRowDone(const Record& record) const
{
    return !record.canGain || !(record.present && record.toCount > 0.0f);
}

// Moves at most up to the next threshold, never past it, so every level is stopped at. With 90
// shown, 100 next, 60 to count and an amount of 25, the step is 10 and 50 remain. Further calls
// then move nothing until AdvanceLevel raises the threshold. An amount of 0 or less returns false
// without looking at the row.
bool ExperienceMenuSub::CountExperience(float amount)
{
    if (m_current >= m_records.size() || amount <= 0.0f) {
        return false;
    }
    Record& record = m_records[m_current];
    if (!record.canGain) {
        return true;
    }
    if (record.toCount > 0.0f) {
        const float room = static_cast<float>(NextThreshold(record)) - record.shown;
        if (room <= 0.0f && !HasNextLevel(record)) {
            // Nothing to fill towards: the row ends on what was awarded.
            record.toCount = 0.0f;
            if (record.present) {
                record.shown = static_cast<float>(StoredValue(record.name));
            }
            return true;
        }
        const float step = std::min({amount, record.toCount, std::max(room, 0.0f)});
        record.toCount -= step;
        if (record.present) {
            record.shown += step;
            if (record.toCount <= 0.0f) {
                // Ending on the stored value drops the rounding error of the float steps and any
                // difference between the counted and the granted amount.
                record.shown = static_cast<float>(StoredValue(record.name));
            }
        }
    }
    return IsRowDone(record);
}

// The threshold limit of CountExperience still holds, so a row with several levels ahead needs one
// call per level, with AdvanceLevel between them. It does not move m_current; CountUp does that
// when it finds the row done.
void ExperienceMenuSub::CountCurrentRowAtOnce()
{
    if (m_current < m_records.size()) {
        CountExperience(m_records[m_current].toCount);
    }
}

bool ExperienceMenuSub::CountUp(float dt)
{
    if (m_current >= m_records.size()) {
        return false;
    }
    // The pause set after a finished row holds back the next one; the first row starts without it.
    if (m_pauseTimer > 0.0f) {
        m_pauseTimer -= dt;
        return true;
    }
    // A share of 0 gives a rate of 0: nothing is counted, and the row is found done just below.
    if (m_rate > 0.0f) {
        CountExperience(m_rate * dt);
        m_rate += m_baseRate * kRateGrowth * dt;
    }
    Record& record = m_records[m_current];
    if (IsRowDone(record)) {
        // Has to run before m_current moves on, as it settles whether the finished row shows
        // progress or the maximum.
        RefreshCanGain(m_current);
        record.effects->Add(kGlintEffect, true);
        ++m_current;
        m_pauseTimer = kRowPause;
        m_rate = m_baseRate;
        m_tickTimer = 0.0f;
        return true;
    }
    m_tickTimer -= dt;
    if (m_tickTimer <= 0.0f) {
        // Adding the interval instead of setting it keeps the overshoot, so ticks hold their
        // average spacing at uneven frame times. The timer starts each row at 0, so its first
        // counting step ticks at once unless it finishes the row.
        m_tickTimer += kTickSeconds;
        PlaySound(kTickSound);
    }
    return true;
}

// Searches from row 0, not from m_current. The row stays due until AdvanceLevel is called, so
// calling this again before that replays the same level-up.
int32_t ExperienceMenuSub::CheckLevelUp(float dt)
{
    for (size_t i = 0; i < m_records.size(); ++i) {
        Record& record = m_records[i];
        if (!record.present || !record.canGain || !HasNextLevel(record) ||
            record.shown < static_cast<float>(NextThreshold(record))) {
            continue;
        }
        const int32_t next = NextThreshold(record);
        // Passing the threshold as the count shows a full bar and "250 / 250", even if the stored
        // value the row ended on lies higher.
        record.row->ShowProgress(StartThreshold(record), next, record.level, static_cast<float>(next));
        record.row->PlayAnimation(kLevelUpAnimation, false);
        record.effects->SetPosition(record.row->GetBarPoint(false));
        record.effects->Add(kLevelEffect, true);
        record.effects->Update(dt);
        PlaySound(kLevelSound);
        return static_cast<int32_t>(i);
    }
    return -1;
}

// Changes only the level this menu shows, not the member's. The row's text and bar follow at the
// next ShowRow.
void ExperienceMenuSub::AdvanceLevel(size_t index)
{
    if (index < m_records.size()) {
        ++m_records[index].level;
    }
}

void ExperienceMenuSub::ShowArea()
{
    if (m_area != nullptr) {
        m_area->SetHidden(false);
    }
}

bool ExperienceMenuSub::IsAreaShown() const
{
    return m_area != nullptr && !m_area->IsHidden();
}

// Also serves to cut the fade short: m_fadeDone keeps UpdateFade from lowering the alpha again.
void ExperienceMenuSub::FinishFadeIn()
{
    m_fadeTimer = kFadeSeconds;
    m_fadeDone = true;
    for (const Record& record : m_records) {
        record.row->SetAlpha(1.0f);
    }
}

void ExperienceMenuSub::ShowContinue()
{
    if (m_finished) {
        return;
    }
    m_finished = true;
    if (m_indicatorBar != nullptr) {
        m_indicatorBar->SetEntryExcluded(1, false);
        m_indicatorBar->SetEntryHighlighted(1, true);
    }
}

void ExperienceMenuSub::PlaySound(const char* name) const
{
    if (m_world != nullptr) {
        m_world->PlaySound(InternString(name), 1.0f, 1.0f);
    }
}

void ExperienceMenuSub::LayoutRows()
{
    if (m_area == nullptr) {
        return;
    }
    const fpRect area = m_area->GetAbsoluteRect();
    const float count = static_cast<float>(m_records.size());
    for (size_t i = 0; i < m_records.size(); ++i) {
        ExperienceRow& row = *m_records[i].row;
        const fpRect own = row.GetAbsoluteRect();
        const float index = static_cast<float>(i);
        // Centres the block of rows: three rows of height 40 in an area of 200 get y 40, 80 and
        // 120. With m_topCenter they stack from the top at 0, 40 and 80.
        const float y = m_topCenter ? index * own.h : (index - (count - 1.0f) / 2.0f) * own.h + (area.h - own.h) / 2.0f;
        row.SetPosition(fpRect(area.x + (area.w - own.w) / 2.0f, area.y + y, own.w, own.h));
    }
}

void ExperienceMenuSub::UpdateFade(float dt)
{
    if (m_fadeDone || !IsAreaShown()) {
        return;
    }
    m_fadeTimer += dt;
    if (m_fadeTimer >= kFadeSeconds) {
        FinishFadeIn();
        return;
    }
    // Runs from -1 to 0, so the alpha rises fast and then eases out: halfway through the fade it
    // is already 0.75.
    const float t = std::clamp(m_fadeTimer / kFadeSeconds, 0.0f, 1.0f) - 1.0f;
    for (const Record& record : m_records) {
        record.row->SetAlpha(1.0f - t * t);
    }
}

void ExperienceMenuSub::Update(const FrameTime& frameTime)
{
    const float dt = frameTime.m_step;
    LayoutRows();
    UpdateFade(dt);
    for (const Record& record : m_records) {
        // While the level-up animation plays, the full bar set by CheckLevelUp must stay, so the
        // row is not refreshed.
        if (!record.row->IsAnimationPlaying() || record.row->GetAnimationName() != kLevelUpAnimation) {
            ShowRow(record);
        }
        // Comes after ShowRow, because the fill point is taken from the bar's current value.
        // Exactly at the threshold the effect sits at the bar's centre instead.
        record.effects->SetPosition(record.row->GetBarPoint(record.shown != static_cast<float>(NextThreshold(record))));
        record.effects->Update(dt);
    }
    Menu::Update(frameTime);
}

void ExperienceMenuSub::Render(RenderContext& context)
{
    if (context.screenIndex != GetLayer()) {
        return;
    }
    Menu::Render(context);
    // Drawn after the menu itself so that the effects lie over the rows.
    for (const Record& record : m_records) {
        record.effects->Render(context);
    }
}

} // namespace zov
