/*
 * Keeps a table of world pointers alive by repeated requests. Each ShowPointer call finds or
 * creates the entry for its key and marks it as shown, and Update then ticks the entries and
 * erases the unmarked ones. Callers therefore never remove a pointer; they stop asking for it, and
 * requests have to come before Update in the same tick.
 */
#include "PointerSimulator.h"

#include "Assert.h"
#include "EncounterDefinition.h"
#include "Pointer.h"
#include "PointerDefinition.h"
#include "Sequence.h"
#include "WorldState.h"

namespace zov {

namespace {

constexpr int32_t kTarvoMissionType = 1;

// The kind of the first unfinished queued step, or null.
const Sequence* FirstUnfinishedStep(const WorldState& world)
{
    for (const SequencePtr& sequence : world.m_sequenceQueue.m_sequences) {
        if (!sequence->m_finished) {
            return sequence.get();
        }
    }
    return nullptr;
}

} // namespace

PointerSimulator::PointerSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world)
{
    (void)m_simulator;
}

PointerSimulator::~PointerSimulator() = default;

void PointerSimulator::ShowPointer(std::string_view name, const fpVector2& position, std::string_view definition,
                                   bool announce)
{
    ShowPointer(std::make_pair(std::string(name), 0), position, definition, announce);
}

// Entity keys carry an empty name and name keys carry id 0, which keeps the two kinds apart in one
// table.
void PointerSimulator::ShowPointer(uint32_t entityId, const fpVector2& position, std::string_view definition,
                                   bool announce)
{
    ShowPointer(std::make_pair(std::string(), static_cast<int32_t>(entityId)), position, definition, announce);
}

// Blocks new requests only. Pointers already in the table are not erased here; they run out in
// Update because nobody can renew them. An "evac" step counts only when it is the first unfinished
// one in the queue.
bool PointerSimulator::IsSuppressed() const
{
    const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
    if (encounter != nullptr && encounter->m_missionType == kTarvoMissionType &&
        m_world.GetEncounterRecord().m_encounterState != EncounterState::Active) {
        return true;
    }
    if (m_world.m_missionFlags[MissionFlag_Complete]) {
        return true;
    }
    const Sequence* step = FirstUnfinishedStep(m_world);
    return step != nullptr && step->m_type == "evac";
}

void PointerSimulator::ShowPointer(std::pair<std::string, int32_t> key, const fpVector2& position,
                                   std::string_view definition, bool announce)
{
    if (IsSuppressed()) {
        return;
    }
    std::shared_ptr<const PointerDefinition> wanted = PointerDefinition::GetTable().FindShared(definition);
    ASSERT_RELEASE(wanted != nullptr, "Missing definition '" << definition << "' in pointers");

    // Inserts a null entry for a new key, which is filled further down in the same call. The
    // definition is checked first because Update dereferences each entry without a null test.
    std::unique_ptr<Pointer>& entry = m_pointers[std::move(key)];
    if (entry != nullptr && &entry->GetDefinition() != wanted.get()) {
        // On equal priority the existing pointer stays: a request of priority 2 does not replace a
        // pointer of priority 2, but one of 3 does.
        if (wanted->m_priority <= entry->GetDefinition().m_priority) {
            return; // the old pointer is not marked either
        }
        entry.reset();
    }
    if (entry == nullptr) {
        entry = std::make_unique<Pointer>(wanted);
        if (announce) {
            if (!wanted->m_sound.empty()) {
                m_world.PlaySoundAt(wanted->m_sound, position, 1.0f, 1.0f);
            }
        } else {
            entry->m_pulse = 1.0f;
        }
    }
    entry->m_shown = true;
    entry->m_position = position;
}

void PointerSimulator::Update(const FrameTime& time)
{
    for (auto it = m_pointers.begin(); it != m_pointers.end();) {
        Pointer& pointer = *it->second;
        pointer.m_view = m_world.m_tacticsCamera.m_view;
        // Read before the pointer's own update, so a change made there cannot affect this pass. An
        // unmarked pointer still gets that one last update before it is erased.
        const bool asked = pointer.m_shown;
        pointer.Update(time);
        it = asked ? std::next(it) : m_pointers.erase(it);
    }
}

} // namespace zov
