/*
 * Runs queued conversation steps from start to end. StartConversation puts a step in the world's
 * sequence queue. Once that step is current, Update builds its dialog list, shows the first line
 * and then moves the camera target with the speaker. Answers from the talk box enter through
 * OnResponse, and ShowLine turns each into a line, the next dialog or the end of the conversation.
 * Progress lives in the step itself (entry index, line index, speaker id), so the methods look up
 * the current step on each call and keep no pointer to it. EndConversation is the common exit for
 * skips, game state changes and the last line.
 */
#include "ConversationSimulator.h"

#include "Actor.h"
#include "BehaviorMachine.h"
#include "Constants.h"
#include "ConversationDefinition.h"
#include "CrewMember.h"
#include "CrewSimulator.h"
#include "DebugToggles.h"
#include "DialogDefinition.h"
#include "DialogueChoiceSimulator.h"
#include "EncounterDefinition.h"
#include "EvacuationSimulator.h"
#include "GameContext.h"
#include "IUserInterface.h"
#include "LocationState.h"
#include "MissionKeywords.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "SaveGameEvent.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "WorldState.h"
#include "ActorSimulator.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace zov {

namespace {

// The autosave level asked for when a conversation ends in roaming.
constexpr SaveGameFrequency kConversationAutosave = 1;

// The debug conversation test, program-wide like the debug command that starts it.
struct ConversationTestState
{
    // Points at the flag of the declared debug toggle, which this struct does not own.
    // ConversationTest fills it in before anyone can see the state.
    std::atomic<bool>* request = nullptr;
    bool running = false;
    // A persona name takes precedence over the encounter name, and with both empty the test walks
    // the whole conversation table.
    std::string persona;
    std::string encounter;
    // Position of the next conversation to start, counted from 0 within the list that the two
    // names select.
    int32_t index = 0;
};

// Builds the state on the first call, so the debug toggle is declared exactly once and the request
// pointer is set whenever UpdateTest reads it.
ConversationTestState& ConversationTest()
{
    static ConversationTestState state = [] {
        ConversationTestState declared;
        declared.request = &DeclareDebugToggle("testConversations");
        return declared;
    }();
    return state;
}

// The previous speaker stops: "talkDone" and its talk-ended flag.
void EndSpeaking(Actor& actor)
{
    actor.SignalAnimation("talkDone");
    actor.m_talking = false;
    actor.m_talkEnded = true;
}

} // namespace

// The state handler and both talk box callbacks capture this, so the destructor has to undo them.
// Without a game context there is no state event to listen to, and the callbacks are registered
// all the same.
ConversationSimulator::ConversationSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
    if (GameContext* context = m_world.GetContext()) {
        m_connections.push_back(context->StateChanged.Connect(
            [this, context]() { OnGameStateChanged(static_cast<int32_t>(context->GetState())); }));
    }
    m_simulator.GetUserInterface().SetTalkCallbacks([this](int32_t choice) { return OnResponse(choice); },
                                                    [this]() { EndConversation(); });
}

// Drops the state connection and replaces the talk box callbacks with null ones, because they
// capture this and would otherwise be left pointing at a destroyed object.
ConversationSimulator::~ConversationSimulator()
{
    m_connections.clear();
    m_simulator.GetUserInterface().SetTalkCallbacks(nullptr, nullptr);
}

// Ignores its input; answers and skips arrive through the talk box callbacks set in the
// constructor.
void ConversationSimulator::HandleInput(UserInput& /*input*/) {}

bool ConversationSimulator::StartConversation(mapped_const_string_ref name, ConversationPostTrigger postTrigger,
                                              bool autosave)
{
    // Checking the table here keeps unknown names out of the queue, so a mistyped name costs
    // nothing but a false result.
    if (name.empty() || ConversationDefinition::GetTable().Find(name) == nullptr) {
        return false;
    }
    // A scored location played through before skips its conversations but keeps their effect.
    const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
    GameContext* context = m_world.GetContext();
    // All the conditions must hold: an encounter of this mission type, a game context, and a
    // location whose conversations are marked as seen. The trigger still has to run, since an
    // evacuation or a recruitment waiting on the conversation would otherwise not be completed.
    // The result is false because no step was queued.
    if (encounter != nullptr && context != nullptr && encounter->m_missionType == MissionType_Tarvo &&
        context->GetCampaign().GetLocationState(encounter->m_sharedLocationName.c_str()).m_conversationsSeen) {
        ApplyPostTrigger(postTrigger);
        return false;
    }
    // The trigger and the save wish travel on the step and are read back by EndConversation, which
    // may run many updates later if other steps are ahead in the queue.
    SequenceConversation* step = m_simulator.GetSequenceSimulator().PushConversation(name);
    step->m_postTrigger = postTrigger;
    step->m_saveAfter = autosave;
    return true;
}

// Completes what was waiting for the conversation: the evacuation or the pending recruitment.
// StartConversation calls it directly for a skipped replay, EndConversation for one that was
// played.
void ConversationSimulator::ApplyPostTrigger(ConversationPostTrigger trigger)
{
    switch (trigger) {
    case ConversationPostTrigger::Evac:
        m_simulator.GetEvacuationSimulator().FinishEvacuation();
        break;
    case ConversationPostTrigger::Recruit:
        m_simulator.GetCrewSimulator().RecruitPending();
        break;
    case ConversationPostTrigger::None:
        break;
    }
}

// Starts come before UpdateCurrentStep, so a conversation queued here can be prepared in the same
// update if its step is already the current one.
void ConversationSimulator::Update(const FrameTime& /*time*/)
{
    UpdateTest();
    UpdateTalkMarkers();
    if (GameContext* context = m_world.GetContext()) {
        Persistent& campaign = context->GetCampaign();
        if (!campaign.GetPendingConversation().empty()) {
            // The name is taken out and the campaign's slot cleared before the start, so a pending
            // conversation is tried once. A name that StartConversation rejects is dropped instead
            // of being tried again on every update.
            const mapped_const_string_ref pending = campaign.GetPendingConversation();
            campaign.SetPendingConversation(mapped_const_string_ref());
            StartConversation(pending, ConversationPostTrigger::None, false);
        }
    }
    UpdateCurrentStep();
}

void ConversationSimulator::StartTest(std::string_view personaName, std::string_view encounterName)
{
    // The reset must come before the names are stored, because StopTest clears both names and sets
    // the index back to 0.
    StopTest();
    EndConversation();
    ConversationTestState& test = ConversationTest();
    test.persona = personaName;
    test.encounter = encounterName;
    test.running = true;
}

bool ConversationSimulator::IsTestRunning()
{
    return ConversationTest().running;
}

// Leaves both names empty and the index at 0, which UpdateTest relies on: setting the running flag
// alone then starts a test of the whole table.
void ConversationSimulator::StopTest()
{
    ConversationTestState& test = ConversationTest();
    test.running = false;
    test.persona.clear();
    test.encounter.clear();
    test.index = 0;
}

void ConversationSimulator::UpdateTest()
{
    ConversationTestState& test = ConversationTest();
    // The exchange reads and clears the request in one step, so one command switches the test
    // once. While a test runs, the command stops it and ends the current conversation; otherwise
    // it starts one.
    if (test.request->exchange(false)) {
        if (test.running) {
            StopTest();
            EndConversation();
            return;
        }
        test.running = true;
    }
    if (test.running) {
        StepTest();
    }
}

void ConversationSimulator::StepTest()
{
    // One conversation at a time: while one waits behind another step, the next waits too.
    if (PendingSequence<SequenceConversation>(m_world.m_sequenceQueue) != nullptr) {
        return;
    }
    ConversationTestState& test = ConversationTest();
    // An empty name means the index has run past the list, or that the persona or encounter is
    // unknown; either way the test is over.
    const std::string name = TestConversationName(test.index);
    if (name.empty()) {
        StopTest();
        return;
    }
    // The index advances before the start, so a name that StartConversation rejects is passed over
    // and the next update goes on with the one after it.
    ++test.index;
    StartConversation(InternString(name), ConversationPostTrigger::None, false);
}

// Rebuilds the list on every call and picks from it by index, so only the index has to be kept
// between updates. A persona with two conversations under its first type and one under the next
// gives them at indices 0, 1 and 2, and index 3 gives an empty name.
std::string ConversationSimulator::TestConversationName(int32_t index)
{
    const ConversationTestState& test = ConversationTest();
    std::vector<std::string> names;
    if (!test.persona.empty()) {
        if (const PersonaDefinition* persona = PersonaDefinition::GetTable().Find(test.persona)) {
            for (const auto& [type, entries] : persona->m_conversations) {
                if (type < PersonaConversation_None || type > PersonaConversation_Quest) {
                    continue;
                }
                for (const PersonaConversation& entry : entries) {
                    if (!entry.m_conversation.empty()) {
                        names.emplace_back(entry.m_conversation.c_str());
                    }
                }
            }
        }
    } else if (!test.encounter.empty()) {
        if (const EncounterDefinition* encounter = EncounterDefinition::GetTable().Find(test.encounter)) {
            // Empty names are left out and take up no index, so an encounter with only an end
            // conversation has it at index 0.
            for (const mapped_const_string_ref& name : {encounter->m_startConversation, encounter->m_endConversation}) {
                if (!name.empty()) {
                    names.emplace_back(name.c_str());
                }
            }
        }
    } else {
        const auto& table = ConversationDefinition::GetTable();
        if (index >= 0 && static_cast<size_t>(index) < table.GetCount()) {
            return table.GetAt(static_cast<size_t>(index)).GetName().c_str();
        }
        return std::string();
    }
    return index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)] : std::string();
}

// Prepares the step when needed, then refreshes the talk animation and the camera target on every
// update until the step is finished.
void ConversationSimulator::UpdateCurrentStep()
{
    SequenceConversation* step = CurrentSequence<SequenceConversation>(m_world.m_sequenceQueue);
    if (step == nullptr) {
        return;
    }
    // An empty dialog list marks a step that is not prepared. If it is still empty after Prepare,
    // no dialog can play, and ending the conversation here still applies its post trigger.
    if (step->m_entries.empty()) {
        Prepare(*step);
        if (step->m_entries.empty()) {
            EndConversation();
            return;
        }
    }
    if (step->m_finished) {
        return;
    }
    // The focus falls back in order: the speaker, then the current actor if it is not being
    // removed, then the present view centre.
    fpVector2 focus = m_world.m_tacticsCamera.m_view.m_centre;
    if (Actor* speaker = m_world.FindActor(static_cast<uint32_t>(step->m_speakerId))) {
        speaker->m_talking = true;
        focus = m_simulator.GetTacticsCamera().GetFocusPoint(*speaker);
        const DialogDefinition& dialog = *step->m_entries[static_cast<size_t>(step->m_entryIndex)];
        const DialogLine& line = dialog.GetLines()[static_cast<size_t>(step->m_lineIndex)];
        // A line without an animation of its own uses the general "talk" signal.
        speaker->SignalAnimation(line.m_animation.empty() ? std::string("talk")
                                                          : std::string(line.m_animation.c_str()));
    } else if (Actor* current = m_world.GetCurrentActor(); current != nullptr && current->GetRemovalState() == 0) {
        focus = m_simulator.GetTacticsCamera().GetFocusPoint(*current);
    }
    CameraMove& camera = step->m_camera;
    // The move is set up again only when the target changes, so a speaker who stands still does
    // not restart it on every update.
    if (focus != camera.m_to) {
        const Constants& constants = Constants::GetDefault();
        const float distance = (focus - camera.m_to).Length();
        const float range = constants.m_conversationCameraDistanceMax - constants.m_conversationCameraDistanceMin;
        // Maps the distance between the old and new target to a duration, clamped at both ends.
        // With distances 2 to 10 and times 0.5 to 1.5, a distance of 6 gives t = 0.5 and a
        // duration of 1.0. If the two distance limits leave no range, t jumps from 0 to 1 at the
        // minimum, which avoids a division by zero.
        const float t =
            range > 0.0f
                ? std::clamp((distance - constants.m_conversationCameraDistanceMin) / range, 0.0f, 1.0f)
                : (distance > constants.m_conversationCameraDistanceMin ? 1.0f : 0.0f);
        camera.m_duration = constants.m_conversationCameraTimeMin +
                            t * (constants.m_conversationCameraTimeMax - constants.m_conversationCameraTimeMin);
        camera.m_to = focus;
        camera.m_started = false;
    }
}

// Puts the step back at its first line. On success it also sets the rules blocking request, which
// EndConversation sets back to 0.
void ConversationSimulator::Prepare(SequenceConversation& step)
{
    GameContext* context = m_world.GetContext();
    step.m_alternateStyle = context == nullptr || !context->IsSpaceMapOpen();
    step.m_entryIndex = 0;
    step.m_lineIndex = 0;
    // Speaker id and faction are reset together, because ShowLine fills in the faction only when
    // the speaker id changes. An id kept from earlier could match the first speaker and leave the
    // faction empty.
    step.m_speakerId = 0;
    step.m_speakerFaction.clear();
    const ConversationDefinition* definition = ConversationDefinition::GetTable().Find(step.m_conversation);
    if (definition != nullptr && BuildDialogList(step, *definition)) {
        ShowLine(step, 0);
        m_world.m_blockingRequests.Set(BlockingRequests::kRules, 2);
        return;
    }
    step.m_finished = true;
}

// Fills the step with the dialogs that can play now and returns false when there are none. A
// dialog is kept or dropped whole: one line that needs an absent speaker removes it, while remote
// lines and lines without a speaker need nobody present.
bool ConversationSimulator::BuildDialogList(SequenceConversation& step, const ConversationDefinition& definition)
{
    const uint32_t tileMapId = CurrentTileMapId();
    // Names of the personas on the same tile map as the current actor; crew elsewhere count as
    // absent.
    std::vector<std::string> present;
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        const Actor& actor = static_cast<const Actor&>(*entity);
        const CrewMember* record = m_world.GetCrewMember(actor);
        if (record != nullptr && record->GetPersona() != nullptr && m_world.GetTileMapIdAt(actor) == tileMapId) {
            present.emplace_back(record->GetPersona()->GetName().c_str());
        }
    }
    const int32_t count = definition.GetDialogCount();
    // A maximum of 0 means no limit of its own. The limit counts dialogs kept, not dialogs looked
    // at: with a maximum of 2 and the first of four dropped, the second and third are played.
    const int32_t limit = definition.m_maxDialogCount != 0 ? definition.m_maxDialogCount : count;
    step.m_entries.clear();
    for (const auto& entry : definition.m_sequence) {
        if (static_cast<int32_t>(step.m_entries.size()) >= limit) {
            break;
        }
        // A random entry draws again every time the conversation is prepared.
        std::shared_ptr<const DialogDefinition> dialog = entry->GetDialog();
        if (dialog == nullptr || dialog->GetLineCount() == 0) {
            continue;
        }
        const bool speakersAbsent =
            std::any_of(dialog->GetLines().begin(), dialog->GetLines().end(), [&](const DialogLine& line) {
                return !line.m_remote && !line.m_speaker.empty() &&
                       std::find(present.begin(), present.end(), line.m_speaker.c_str()) == present.end();
            });
        // The debug test plays every dialog, whoever is aboard.
        if (!speakersAbsent || ConversationTest().running) {
            step.m_entries.push_back(std::move(dialog));
        }
    }
    return !step.m_entries.empty();
}

bool ConversationSimulator::ShowLine(SequenceConversation& step, int32_t index)
{
    const DialogDefinition& dialog = *step.m_entries[static_cast<size_t>(step.m_entryIndex)];
    if (index >= 0 && index < dialog.GetLineCount()) {
        step.m_lineIndex = index;
    } else {
        if (step.m_entryIndex + 1 >= static_cast<int32_t>(step.m_entries.size())) {
            EndConversation();
            return true;
        }
        ++step.m_entryIndex;
        step.m_lineIndex = 0;
    }
    const DialogLine& line =
        step.m_entries[static_cast<size_t>(step.m_entryIndex)]->GetLines()[static_cast<size_t>(step.m_lineIndex)];
    const uint32_t tileMapId = CurrentTileMapId();
    Actor* speaker = nullptr;
    if (!line.m_speaker.empty()) {
        for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
            Actor& actor = static_cast<Actor&>(*entity);
            const CrewMember* record = m_world.GetCrewMember(actor);
            if (record != nullptr && record->GetPersona() != nullptr &&
                record->GetPersona()->GetName() == line.m_speaker && m_world.GetTileMapIdAt(actor) == tileMapId) {
                speaker = &actor;
                break;
            }
        }
    }
    // Id 0 stands for a line whose speaker is not named or not on this tile map. Such a line also
    // counts as a change of speaker, so the previous one stops talking.
    const int32_t speakerId = speaker != nullptr ? static_cast<int32_t>(speaker->m_id) : 0;
    if (speakerId != step.m_speakerId) {
        if (Actor* previous = m_world.FindActor(static_cast<uint32_t>(step.m_speakerId))) {
            EndSpeaking(*previous);
        }
        step.m_speakerFaction.clear();
        if (speaker != nullptr) {
            step.m_speakerFaction = speaker->m_faction.c_str();
        }
    }
    step.m_speakerId = speakerId;
    if (speaker == nullptr || line.m_talkTo.empty()) {
        return false;
    }
    Actor* listener = m_simulator.GetActorSimulator().FindActorByDefinitionName(line.m_talkTo.c_str());
    if (listener == nullptr) {
        return false;
    }
    const auto facesWhenTalking = [this](const Actor& actor) {
        const CrewMember* record = m_world.GetCrewMember(actor);
        return record != nullptr && record->GetPersona() != nullptr && record->GetPersona()->m_faceWhenTalking;
    };
    const float dx = listener->m_physics.m_position.x - speaker->m_physics.m_position.x;
    // The two turn towards each other along x. A speaker at 3 and a listener at 7 give dx = 4, so
    // the speaker faces +1 and the listener -1. At equal x both keep their facing, and each turns
    // only if its persona asks for it.
    const float sign = dx > 0.0f ? 1.0f : (dx < 0.0f ? -1.0f : 0.0f);
    if (facesWhenTalking(*speaker) && sign != 0.0f) {
        speaker->m_facing.x = sign;
    }
    if (facesWhenTalking(*listener) && sign != 0.0f) {
        listener->m_facing.x = -sign;
    }
    return false;
}

// Answers are ignored while no conversation step is current or its dialogs are not prepared yet.
bool ConversationSimulator::OnResponse(int32_t choice)
{
    SequenceConversation* step = CurrentSequence<SequenceConversation>(m_world.m_sequenceQueue);
    if (step == nullptr || step->m_entries.empty()) {
        return false;
    }
    // The dialog resolves the response: an empty name is the following line, "exit" and a
    // name it has no line for (logged there) end the dialog, so the next one begins.
    const DialogDefinition& dialog = *step->m_entries[static_cast<size_t>(step->m_entryIndex)];
    return ShowLine(*step, dialog.GetNextLine(step->m_lineIndex, choice));
}

void ConversationSimulator::EndConversation()
{
    SequenceConversation* step = CurrentSequence<SequenceConversation>(m_world.m_sequenceQueue);
    if (step == nullptr) {
        return;
    }
    // The step is only marked as finished here; it is not taken out of the queue.
    step->m_finished = true;
    if (Actor* speaker = m_world.FindActor(static_cast<uint32_t>(step->m_speakerId))) {
        EndSpeaking(*speaker);
    }
    m_simulator.GetUserInterface().HideTalkBox();
    m_world.m_blockingRequests.Set(BlockingRequests::kRules, 0);
    ApplyPostTrigger(step->m_postTrigger);
    const ConversationDefinition* definition = ConversationDefinition::GetTable().Find(step->m_conversation);
    const bool hasModal = definition != nullptr && !definition->m_modal.empty();
    if (hasModal) {
        // The callback captures the conversation's name and not the step or definition pointer,
        // since the answer can come after the step is gone. OnModalResponse looks the definition
        // up again.
        const mapped_const_string_ref name = step->m_conversation;
        m_simulator.GetDialogueChoiceSimulator().ShowChoice(
            definition->m_modal.c_str(), [this, name](int32_t answer) { OnModalResponse(answer, name); });
    }
    GameContext* context = m_world.GetContext();
    // Saves only when the conversation leaves nothing open: with a post trigger or a modal
    // question no save is asked for, even if the starter wanted one.
    if (step->m_saveAfter && context != nullptr && context->GetState() == GameState::Roaming &&
        step->m_postTrigger == ConversationPostTrigger::None && !hasModal) {
        SaveGameEvent.Emit(kConversationAutosave);
    }
}

// Any change of game state cuts the current conversation short, with the same effects as a normal
// end.
void ConversationSimulator::OnGameStateChanged(int32_t /*state*/)
{
    EndConversation();
}

void ConversationSimulator::OnModalResponse(int32_t responseIndex, mapped_const_string_ref conversationName)
{
    const ConversationDefinition* definition = ConversationDefinition::GetTable().Find(conversationName);
    if (definition == nullptr) {
        return;
    }
    // Follow-ups are keyed by the answer's index. An answer without an entry starts nothing, and a
    // follow-up carries no post trigger and no save wish.
    const auto found = definition->m_postModalConversations.find(responseIndex);
    if (found != definition->m_postModalConversations.end()) {
        StartConversation(found->second, ConversationPostTrigger::None, false);
    }
}

int32_t ConversationSimulator::GetSpeakerId() const
{
    const SequenceConversation* step = CurrentSequence<SequenceConversation>(m_world.m_sequenceQueue);
    return step != nullptr ? step->m_speakerId : 0;
}

bool ConversationSimulator::IsSpeaker(uint32_t entityId) const
{
    const int32_t speaker = GetSpeakerId();
    // The test against 0 keeps an entity id of 0 from matching when nobody is speaking.
    return speaker != 0 && static_cast<uint32_t>(speaker) == entityId;
}

// Decides which characters count as present: those on the current actor's tile map, or on the
// player's ship when there is no current actor or it is being removed.
uint32_t ConversationSimulator::CurrentTileMapId() const
{
    if (const Actor* current = m_world.GetCurrentActor(); current != nullptr && current->GetRemovalState() == 0) {
        return m_world.GetTileMapIdAt(*current);
    }
    return m_world.GetRosterRecord().m_playerShipId;
}

} // namespace zov
