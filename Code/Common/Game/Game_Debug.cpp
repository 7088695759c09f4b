// The Game's debug menus: request flags raised by a debug front end (the command line's
// -debugtoggle, or the console's debugtoggle), polled once per update, and the one list
// menu they open.

#include "Game.h"

#include "Actor.h"
#include "ActorModifierSimulator.h"
#include "CutsceneDefinition.h"
#include "DebugListMenu.h"
#include "DebugMenuEntry.h"
#include "DebugToggles.h"
#include "DifficultyDefinition.h"
#include "EncounterDefinition.h"
#include "EncounterRequest.h"
#include "GameContext.h"
#include "GiftDefinition.h"
#include "HatDefinition.h"
#include "LocalizationHandler.h"
#include "ModifierDefinition.h"
#include "OutsetDefinition.h"
#include "Persistent.h"
#include "QuestDefinition.h"
#include "QuestState.h"
#include "SaveGameEvent.h"
#include "Simulator.h"
#include "SystemComponents.h"
#include "WeaponDefinition.h"

#include <array>
#include <atomic>
#include <functional>

namespace zov {

namespace {

// A menu request's kind: a button raises its flag once, a toggle stays raised.
constexpr int32_t kButton = DebugMenuEntry::kCommand;
constexpr int32_t kToggle = DebugMenuEntry::kToggle;

// One row of the request table. The name is what a front end raises, the id is the flag's slot,
// and the kind decides whether ProcessDebugRequests consumes the flag or leaves it alone.
struct DebugRequest
{
    Game::DebugRequestId id;
    const char* name;
    const char* group;
    int32_t kind;
};

// In polling order; "testRoamingSave" last.
constexpr std::array<DebugRequest, Game::kDebugRequestCount> kDebugRequests = {{
    {Game::kDebugSpawnActor, "spawnActor", "game", kButton},
    {Game::kDebugSpawnGameObject, "spawnGameObject", "game", kButton},
    {Game::kDebugLevels, "levels", "game", kButton},
    {Game::kDebugOutsets, "outsets", "game", kButton},
    {Game::kDebugGifts, "gifts", "game", kButton},
    {Game::kDebugClearGifts, "clearGifts", "game", kButton},
    {Game::kDebugQuests, "quests", "game", kButton},
    {Game::kDebugSetWeapon, "setWeapon", "actor", kButton},
    {Game::kDebugSetHat, "setHat", "actor", kButton},
    {Game::kDebugSetActor, "setActor", "actor", kButton},
    {Game::kDebugSetModifier, "setModifier", "actor", kButton},
    {Game::kDebugSetDifficulty, "setDifficulty", "game", kButton},
    {Game::kDebugDisableSave, "disableSave", "game debug", kToggle},
    {Game::kDebugCutscenes, "cutscenes", "game", kButton},
    {Game::kDebugTestConvPers, "testConvPers", "game debug", kButton},
    {Game::kDebugTestConvEnc, "testConvEnc", "game debug", kButton},
    {Game::kDebugAchievements, "achievements", "system", kToggle},
    {Game::kDebugTestRoamingSave, "testRoamingSave", "game debug", kButton},
}};

// The flags, declared on first use (and by the start-up, before the command line runs).
const std::array<std::atomic<bool>*, Game::kDebugRequestCount>& DebugRequestFlags()
{
    // The lambda runs once, on the first call. It stores each flag by id and not by table
    // position, so the polling order can change freely. Every id needs its row in the table, or
    // its slot stays null and the functions below would dereference it.
    static const std::array<std::atomic<bool>*, Game::kDebugRequestCount> flags = [] {
        std::array<std::atomic<bool>*, Game::kDebugRequestCount> declared{};
        for (const DebugRequest& request : kDebugRequests) {
            declared[request.id] = &DeclareDebugToggle(request.name);
        }
        return declared;
    }();
    return flags;
}

// Lists the names in table order for a definition type that has a static GetTable.
template <class Definition>
std::vector<std::string> DefinitionNames()
{
    std::vector<std::string> names;
    const DefinitionTable<Definition>& table = Definition::GetTable();
    for (size_t i = 0; i < table.GetCount(); ++i) {
        names.emplace_back(table.GetAt(i).GetName().c_str());
    }
    return names;
}

// The text before the first " - " of a menu line.
std::string FirstField(const std::string& line)
{
    // Without a separator, find returns npos and substr keeps the whole line. "harbor - unnamed -
    // guild" gives "harbor", so a name that itself holds " - " would be cut short.
    return line.substr(0, line.find(" - "));
}

// Added to the shown text only; the names handed to the selection callbacks never carry it.
constexpr const char* kOnSuffix = " X";

std::string Marked(const std::string& name, bool on)
{
    return on ? name + kOnSuffix : name;
}

} // namespace

void Game::DeclareDebugRequests()
{
    // The records are built and dropped: nothing lists them in a menu. The flags stay,
    // so -debugtoggle can raise them by name.
    for (const DebugRequest& request : kDebugRequests) {
        const DebugMenuEntry entry(request.kind, request.name, request.group);
        static_cast<void>(entry);
    }
    // Called for its effect alone: the first call declares each toggle name.
    DebugRequestFlags();
}

// Only sets the flag; the work waits for the next ProcessDebugRequests. Raising a button twice
// before that poll counts as one request. The id indexes the array unchecked, so it must be below
// kDebugRequestCount.
void Game::RaiseDebugRequest(DebugRequestId id)
{
    DebugRequestFlags()[id]->store(true);
}

// A button reads true only from its raising until the poll that takes it, while polling leaves a
// toggle as it is.
bool Game::IsDebugRequestRaised(DebugRequestId id)
{
    return DebugRequestFlags()[id]->load();
}

// Takes the raised buttons in table order, possibly several in one call. If spawnActor and levels
// are both raised with no menu open, the first opens its menu and the second closes it again.
void Game::ProcessDebugRequests()
{
    // A menu that closed itself goes now, never inside its own callback.
    if (m_debugMenu && m_debugMenu->IsClosed()) {
        // Dropped before the flags are polled, so a request raised meanwhile opens its menu
        // instead of being spent on closing a finished one.
        m_debugMenu.reset();
    }
    const auto& flags = DebugRequestFlags();
    for (const DebugRequest& request : kDebugRequests) {
        // Toggles are states, not requests: "disableSave" is read where saves are made.
        if (request.kind != kButton || !flags[request.id]->exchange(false)) {
            // The exchange reads and clears in one step, so a raise from another thread cannot
            // fall between the two and get lost. For a toggle the kind test ends the condition
            // first, and its flag stays untouched.
            continue;
        }
        switch (request.id) {
        case kDebugClearGifts:
            ClearGrantedGifts();
            break;
        case kDebugTestRoamingSave:
            // The flag is already cleared at this point, so a request made outside Roaming is
            // dropped and not kept for later.
            if (m_context->GetState() == GameState::Roaming) {
                SaveGameEvent.Emit(1);
            }
            break;
        default:
            // The same request that opened a menu closes it; any request closes the open one.
            if (m_debugMenu) {
                m_debugMenu.reset();
            } else {
                // This can leave m_debugMenu null, and the next request then tries to open a menu
                // again.
                OpenDebugMenu(request.id);
            }
            break;
        }
    }
}

// Chooses the title, the lines and the selection callback by id, then builds one DebugListMenu
// from them at the end. It returns without a menu when there are no menu components, when the id
// has none, or when the modifier menu finds no actor. The callbacks keep this or the simulator, so
// the menu must not be used after either is gone.
void Game::OpenDebugMenu(DebugRequestId id)
{
    MenuComponents* components = m_components->m_menuComponents;
    if (components == nullptr) {
        return;
    }
    // The callbacks that capture this by reference refer to the simulator object itself and not to
    // the local name, so they stay valid after this function returns, for as long as that object
    // lives.
    Simulator& simulator = *m_simulator;
    std::vector<std::string> entries;
    std::string title;
    // Lines that start out marked, by index (toggling menus).
    std::vector<bool> marked;
    // Each case that goes on to build a menu must set this, because calling an empty std::function
    // throws.
    std::function<void(int, const std::string&)> select;
    // After a selection that ends the menu's use.
    auto closing = [this] {
        // Runs inside the menu's own callback, so it only asks the menu to close and leaves the
        // destruction to ProcessDebugRequests. The check covers an action that has already dropped
        // the menu.
        if (m_debugMenu) {
            m_debugMenu->Close();
        }
    };

    switch (id) {
    case kDebugSpawnActor:
        title = "Spawn Actor";
        Simulator::ListSpawnableActors(entries);
        // Does not call closing, so a pick here leaves the menu open for another.
        select = [&simulator](int, const std::string& name) { simulator.DebugSpawnActor(name); };
        break;
    case kDebugSpawnGameObject:
        title = "Spawn Game Object";
        Simulator::ListSpawnableGameObjects(entries);
        select = [&simulator](int, const std::string& name) { simulator.DebugSpawnGameObject(name); };
        break;
    case kDebugLevels: {
        title = "Set Level";
        const auto& table = EncounterDefinition::GetTable();
        for (size_t i = 0; i < table.GetCount(); ++i) {
            const EncounterDefinition& encounter = table.GetAt(i);
            const std::string localized = encounter.m_localizedNameId.empty()
                                              ? std::string("unnamed")
                                              : "{color 0.96,0.82,0.0,1}" +
                                                    LocalizationHandler::GetTextOrKey(encounter.m_localizedNameId) +
                                                    "{color reset}";
            // The definition name must come first, because the callback gets the whole line back
            // and FirstField keeps only what precedes the first " - ".
            entries.push_back(std::string(encounter.GetName().c_str()) + " - " + localized + " - " +
                              encounter.m_faction.c_str());
        }
        select = [this, closing](int, const std::string& line) {
            RequestEncounter(*m_context, FirstField(line));
            closing();
        };
        break;
    }
    case kDebugOutsets:
        title = "Select Outset";
        entries = DefinitionNames<OutsetDefinition>();
        select = [this, closing](int, const std::string& name) {
            closing();
            ApplyOutset(name);
        };
        break;
    case kDebugGifts:
        title = "Select Gift";
        entries = DefinitionNames<GiftDefinition>();
        select = [this, closing](int, const std::string& name) {
            closing();
            GrantGift(name);
        };
        break;
    case kDebugQuests: {
        title = "Toggle Quest";
        entries = DefinitionNames<QuestDefinition>();
        QuestState& quests = m_context->GetCampaign().GetQuestState();
        for (const std::string& name : entries) {
            // Filled in step with entries, so marked[i] belongs to entries[i].
            marked.push_back(quests.IsCompleted(name));
        }
        select = [this](int index, const std::string& name) {
            // Fetched anew at each pick, so the callback holds no reference into the campaign that
            // was current when the menu opened.
            QuestState& state = m_context->GetCampaign().GetQuestState();
            const bool completed = state.IsCompleted(name);
            if (completed) {
                // Find may yield nothing, and then there is no entry to reset.
                if (QuestState::StatePtr entry = state.Find(std::string_view(name))) {
                    state.ResetEntry(*entry);
                }
            } else {
                state.CompleteQuest(name);
            }
            // Asks the state again instead of assuming that the change took hold. A quest "rescue"
            // shows as "rescue X" once completed and as "rescue" after its reset.
            m_debugMenu->SetEntryText(index, Marked(name, state.IsCompleted(name)));
        };
        break;
    }
    case kDebugSetWeapon: {
        title = "Set Weapon";
        const auto& table = WeaponDefinition::GetTable();
        for (size_t i = 0; i < table.GetCount(); ++i) {
            const WeaponDefinition& weapon = table.GetAt(i);
            // Weapons without a localized name get no row, so row numbers can differ from table
            // positions; the callback therefore goes by name and ignores the index.
            if (!weapon.GetLocalizedNameId().empty()) {
                entries.push_back(std::string(weapon.GetName().c_str()) + " - " +
                                  LocalizationHandler::GetTextOrKey(weapon.GetLocalizedNameId()));
            }
        }
        select = [&simulator, closing](int, const std::string& line) {
            closing();
            simulator.DebugSetWeapon(FirstField(line));
        };
        break;
    }
    case kDebugSetHat:
        title = "Set Hat";
        // Puts an empty row ahead of the hats; picking it passes an empty name to DebugSetHat.
        entries.emplace_back();
        // The returned vector lives until the loop ends, so its strings can be moved out.
        for (std::string& name : DefinitionNames<HatDefinition>()) {
            entries.push_back(std::move(name));
        }
        select = [&simulator](int, const std::string& name) { simulator.DebugSetHat(name); };
        break;
    case kDebugSetActor:
        title = "Set Actor";
        Simulator::ListSpawnableActors(entries);
        select = [&simulator, closing](int, const std::string& name) {
            closing();
            simulator.DebugReplaceCaptain(name);
        };
        break;
    case kDebugSetModifier: {
        // The actor is needed only to mark the modifiers it already has. The callback captures the
        // simulator and not this pointer, so a later pick does not depend on the actor still
        // existing.
        const Actor* actor = simulator.FindDebugActor();
        if (actor == nullptr) {
            return;
        }
        title = "Set Modifiers";
        entries = DefinitionNames<ModifierDefinition>();
        for (const std::string& name : entries) {
            marked.push_back(ActorModifierSimulator::HasModifier(*actor, name));
        }
        select = [this, &simulator](int index, const std::string& name) {
            // The toggle returns the new state, which sets the mark directly.
            const bool on = simulator.DebugToggleModifier(name);
            m_debugMenu->SetEntryText(index, Marked(name, on));
        };
        break;
    }
    case kDebugSetDifficulty:
        title = "Set Difficulty";
        entries = DefinitionNames<DifficultyDefinition>();
        select = [&simulator, closing](int, const std::string& name) {
            closing();
            simulator.SetDifficulty(name);
        };
        break;
    case kDebugCutscenes:
        title = "Play Cutscene";
        entries = DefinitionNames<CutsceneDefinition>();
        select = [this, closing](int, const std::string& name) {
            closing();
            StartCutscene(name);
        };
        break;
    case kDebugTestConvPers:
        title = "Test Persona Conversations";
        Simulator::ListConversationPersonas(entries);
        select = [&simulator, closing](int, const std::string& name) {
            closing();
            simulator.TestPersonaConversations(name);
        };
        break;
    case kDebugTestConvEnc:
        title = "Test Encounter Conversations";
        Simulator::ListConversationEncounters(entries);
        select = [&simulator, closing](int, const std::string& name) {
            closing();
            simulator.TestEncounterConversations(name);
        };
        break;
    // ProcessDebugRequests deals with clearGifts and testRoamingSave itself and skips the toggles,
    // so its calls do not end here.
    default:
        return;
    }

    m_debugMenu = std::make_unique<DebugListMenu>(components, title, entries, false);
    // Menus without marks leave the vector empty and skip this loop. It has to run before entries
    // is moved into the callback below.
    for (size_t i = 0; i < marked.size(); ++i) {
        if (marked[i]) {
            // Changes the row's text and leaves entries[i] bare, so a pick still passes on the
            // plain name.
            m_debugMenu->SetEntryText(static_cast<int>(i), Marked(entries[i], true));
        }
    }
    // The row reports the entry it was built with, whatever its shown text.
    m_debugMenu->m_onSelectIndex = [entries = std::move(entries), select = std::move(select)](int index) {
        // An index outside the list is ignored, so -1 or an empty list selects nothing. The
        // callback owns its copy of the lines, since the local vector ends with this function.
        if (index >= 0 && static_cast<size_t>(index) < entries.size()) {
            select(index, entries[static_cast<size_t>(index)]);
        }
    };
}

} // namespace zov
