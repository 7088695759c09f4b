/*
 * Chooses a gameplay tip and plays it as typed text: a wait, the prefix, a pause, the tip itself,
 * a hold and a fade. The constructor works out once which text keys each tip definition has in the
 * loaded language. StartTip has ChooseTip pick one of those keys and puts the finished text into
 * the world's TipState, and Update then moves that state along by timers. The presentation shares
 * this state and supplies the glyph count, without which the typing ends after the prefix.
 */
#include "TipSimulator.h"

#include "CrewMember.h"
#include "EncounterDefinition.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "mapped_const_string_ref.h"
#include "LocalizationHandler.h"
#include "LogHandler.h"
#include "Persistent.h"
#include "Random.h"
#include "TipDefinition.h"
#include "WorldState.h"

#include <utf8.h>

#include <sstream>

namespace zov {
namespace {

constexpr const char* kTipPrefixKey = "tip_prefix";
constexpr const char* kTipColour = "{color 0.54,0.91,1.0,1}";
constexpr float kStartWait = 0.5f;
constexpr float kPrefixPause = 1.0f;
constexpr float kHoldTime = 3.0f;
constexpr float kFadeTime = 4.0f;
constexpr float kTypeInterval = 0.03f;

void LogTipProblem(const std::string& text)
{
    std::ostringstream message;
    message << text;
    LogMessage(0, LogHandler::LevelType(3), message, __FILE__, __LINE__, "", "TipSimulator");
}

// Without a localization handler no key has a text, so the tip table built from this gets empty
// lists.
bool HasLocalizedText(const std::string& key)
{
    const LocalizationHandler* localization = LocalizationHandler::TryGet();
    return localization != nullptr && localization->HasText(InternString(key.c_str()));
}

// Code points of the valid UTF-8 part of the prefix text: the typing counts
// characters, not bytes.
uint64_t CountPrefixCharacters()
{
    const std::string prefix = LocalizationHandler::GetTextOrKey(kTipPrefixKey);
    const char* begin = prefix.data();
    // Counting stops at the first bad byte, because utf8::distance throws on invalid input. A
    // two-byte letter counts as one character, so "Ü:" gives 2 and not 3.
    const char* end = utf8::find_invalid(begin, begin + prefix.size());
    return static_cast<uint64_t>(utf8::distance(begin, end));
}

} // namespace

// Looks up the texts here, so the language has to be loaded before this object is built; otherwise
// the key lists stay empty.
TipSimulator::TipSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world)
{
    const auto& table = TipDefinition::GetTable();
    for (size_t i = 0; i < table.GetCount(); ++i) {
        const TipDefinition& tip = table.GetAt(i);
        // The entry is made before any text is found, so a tip without text has an empty list.
        std::vector<std::string>& keys = m_tipTable[tip.m_name];
        const size_t star = tip.m_name.find('*');
        if (star == std::string::npos) {
            if (HasLocalizedText(tip.m_name)) {
                keys.push_back(tip.m_name);
            }
            continue;
        }
        // Everything after the star is dropped; the numbers run until the first gap.
        const std::string stem = tip.m_name.substr(0, star);
        // A name such as "combat_*" tries combat_0, combat_1 and so on. If 0, 1 and 3 have texts,
        // only 0 and 1 are taken.
        for (int n = 0;; ++n) {
            std::string key = stem + std::to_string(n);
            if (!HasLocalizedText(key)) {
                break;
            }
            keys.push_back(std::move(key));
        }
    }
}

const std::vector<std::string>& TipSimulator::GetTipKeys(const std::string& name) const
{
    static const std::vector<std::string> none;
    const auto found = m_tipTable.find(name);
    return found == m_tipTable.end() ? none : found->second;
}

// Both conditions must hold where they are set: the start encounter is the current one or its
// location's conversations have been seen, and the required character is in the crew with at least
// the given level. Without a game context, a tip that requires a character is left out.
bool TipSimulator::IsAvailable(const TipDefinition& tip) const
{
    if (tip.m_disabled) {
        return false;
    }
    const GameContext* context = m_world.GetContext();
    if (!tip.m_startEncounter.empty()) {
        // A name from data that matches no encounter leaves the tip out.
        const EncounterDefinition* encounter = EncounterDefinition::GetTable().Find(tip.m_startEncounter);
        if (encounter == nullptr) {
            LogTipProblem("Tip '" + tip.m_name + "' names the unknown encounter '" + tip.m_startEncounter + "'");
            return false;
        }
        const bool current = m_world.GetEncounterRecord().m_encounter != nullptr &&
                             m_world.GetEncounterRecord().m_encounter->GetName() == encounter->GetName();
        bool seen = false;
        if (!current && context != nullptr) {
            // Campaign locations are looked up by the shared location name where there is one, so
            // encounters that share a place also share whether it has been seen.
            const std::string location = encounter->m_sharedLocationName.empty()
                                             ? std::string(encounter->GetName().c_str())
                                             : std::string(encounter->m_sharedLocationName.c_str());
            const auto& locations = context->GetCampaign().GetLocations();
            const auto found = locations.find(location);
            seen = found != locations.end() && found->second.m_conversationsSeen;
        }
        if (!current && !seen) {
            return false;
        }
    }
    if (!tip.m_requiredCharacter.empty()) {
        const CrewMember* member =
            context != nullptr ? context->GetCampaign().GetCrewRoster().Find(tip.m_requiredCharacter) : nullptr;
        if (member == nullptr || member->GetUpgradeLevel("upgrades") < tip.m_requiredCharacterMinLevel) {
            return false;
        }
    }
    return true;
}

// An available priority tip that has not been shown beats the random draw. For unshown priorities
// 2, 5 and 5, successive calls return the first 5, the second 5, then 2, and after that a random
// key.
std::string TipSimulator::ChooseTip()
{
    std::vector<const std::string*> candidates;
    const std::string* priorityKey = nullptr;
    int32_t bestPriority = -1;
    GameContext* context = m_world.GetContext();
    const auto& table = TipDefinition::GetTable();
    for (size_t i = 0; i < table.GetCount(); ++i) {
        const TipDefinition& tip = table.GetAt(i);
        if (!IsAvailable(tip)) {
            continue;
        }
        const std::vector<std::string>& keys = GetTipKeys(tip.m_name);
        if (tip.m_priority >= 1) {
            // A priority tip is remembered by its one key; a pattern or a missing key
            // cannot be, so it is left out rather than ending the encounter's start.
            // Without a language loaded (tools, headless tests) no key has a text.
            if (keys.size() != 1) {
                LogTipProblem(tip.m_name.find('*') != std::string::npos
                                  ? "Priority tip '" + tip.m_name + "' is a pattern; a priority tip names one key"
                                  : "Priority tip '" + tip.m_name + "' has no text in the loaded language; left out");
                continue;
            }
            const bool shown = context != nullptr && context->GetCampaign().GetTipNames().contains(tip.m_name);
            // The strict comparison lets the earlier definition win between equal priorities.
            if (!shown && tip.m_priority > bestPriority) {
                priorityKey = &tip.m_name;
                bestPriority = tip.m_priority;
            }
        }
        for (const std::string& key : keys) {
            // Each key is one entry, so a pattern with three texts takes three places in the draw
            // against one for a plain tip. Priority tips are added too and can come up again at
            // random once shown. The pointers lead into the tip table, which does not change while
            // choosing.
            candidates.push_back(&key);
        }
    }
    if (priorityKey != nullptr) {
        if (context != nullptr) {
            // Recorded as soon as it is chosen, so a tip whose display is cut short still counts
            // as shown.
            context->GetCampaign().GetTipNames().insert(*priorityKey);
        }
        return *priorityKey;
    }
    if (candidates.empty()) {
        return m_fallback;
    }
    Random* random = GetGlobalRandom();
    const int32_t index = random != nullptr ? random->NextInt(static_cast<int32_t>(candidates.size())) : 0;
    return *candidates[static_cast<size_t>(index)];
}

void TipSimulator::StartTip()
{
    TipState& tip = m_world.m_tipState;
    tip.Clear();
    const std::string key = ChooseTip();
    // The colour covers the prefix alone and is reset before the tip's own text.
    tip.m_text = std::string(kTipColour) + LocalizationHandler::GetTextOrKey(kTipPrefixKey) + "{color reset} " +
                 LocalizationHandler::GetTextOrKey(InternString(key.c_str()));
    tip.m_timer = kStartWait;
    if (m_world.GetEncounterRecord().m_encounter != nullptr &&
        !m_world.GetEncounterRecord().m_encounter->m_localizedNameId.empty()) {
        tip.m_title = LocalizationHandler::GetTextOrKey(m_world.GetEncounterRecord().m_encounter->m_localizedNameId);
    }
}

// State 0 waits, 1 types the prefix, 2 pauses and then types the rest, 3 holds and 4 fades. The
// timer runs in the waiting phases and stays spent while text is typed; the typing block below
// sets it again when it reaches the total.
void TipSimulator::Update(const FrameTime& time)
{
    TipState& tip = m_world.m_tipState;
    if (tip.m_text.empty()) {
        return;
    }
    const float dt = time.m_step;
    if (tip.m_timer > 0.0f) {
        tip.m_timer -= dt;
        if (tip.m_timer <= 0.0f) {
            if (tip.m_state == 0) {
                tip.m_total = CountPrefixCharacters();
                tip.m_state = 1;
            } else if (tip.m_state == 2) {
                // Raising the total from the prefix to the whole text starts the typing again.
                // With a prefix of 4 and a glyph count of 30, another 26 characters follow.
                tip.m_total = tip.m_glyphCount;
                // The glyph count comes only from the presentation; without one beyond
                // the prefix there is nothing left to type, so the tip holds and fades
                // instead of waiting for ever.
                if (tip.m_revealed >= tip.m_total) {
                    tip.m_state = 3;
                    tip.m_timer = kHoldTime;
                }
            } else if (tip.m_state == 3) {
                tip.m_state = 4;
                tip.m_fadeElapsed = 0.0f;
                tip.m_fadeDuration = kFadeTime;
            }
        }
    }
    if (tip.m_fadeDuration > 0.0f) {
        tip.m_fadeElapsed += dt;
        if (tip.m_fadeElapsed >= tip.m_fadeDuration) {
            // The return keeps the typing below from working on a state that was just cleared.
            tip.Clear();
            return;
        }
    }
    if (tip.m_revealed < tip.m_total) {
        tip.m_typeClock += dt;
        if (tip.m_typeClock >= kTypeInterval) {
            // Keeps the remainder, so the pace stays even when the interval does not fit the step.
            // At most one character appears per update, so steps longer than 0.03 seconds slow the
            // typing down.
            tip.m_typeClock -= kTypeInterval;
            tip.m_revealed += 1;
            m_world.PlaySound(InternString("tip_text"), 1.0f, 1.0f);
            if (tip.m_revealed == tip.m_total) {
                if (tip.m_state == 1) {
                    // The total stays at the prefix length during the pause, which keeps the
                    // typing block idle until the timer runs out.
                    tip.m_total = CountPrefixCharacters();
                    tip.m_state = 2;
                    tip.m_timer = kPrefixPause;
                } else if (tip.m_state == 2) {
                    tip.m_state = 3;
                    tip.m_timer = kHoldTime;
                }
            }
        }
    }
}

} // namespace zov
