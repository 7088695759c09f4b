#pragma once

#include "ConnectionTag.h"
#include "SequenceKinds.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class Actor;
class ConversationDefinition;
class CrewMember;
struct PersonaConversation;
struct FrameTime;
class Simulator;
class UserInput;
class WorldState;

// Plays the scripted conversations. Every start queues a "conversation" step; while one
// is the current step this prepares its dialogs (again after a load: the chosen dialogs
// are not saved), follows the speaker with the camera and plays its talk animation. The
// talk box shows the lines and reports answers through OnResponse and skips through
// EndConversation. An ended conversation applies its post trigger and may ask its
// modal question. In bars it also marks the characters the player can talk to.
// Main thread only.
class ConversationSimulator
{
public:
    // Both outlive the member. Registers the talk box's callbacks with the world's HUD.
    ConversationSimulator(Simulator& simulator, WorldState& world);
    ~ConversationSimulator();
    ConversationSimulator(const ConversationSimulator&) = delete;
    ConversationSimulator& operator=(const ConversationSimulator&) = delete;
    void Update(const FrameTime& time);
    void HandleInput(UserInput& input);

    // Queues a "conversation" step for the named conversation, carrying the post trigger
    // and whether to save after it; false, and nothing queued, for a name no conversation
    // has. A replayed scored location applies the post trigger at once instead (false).
    bool StartConversation(mapped_const_string_ref name, ConversationPostTrigger postTrigger, bool autosave);

    // Starts the actor's conversation of that kind (0: the one it offers now), or with
    // queryOnly only tells whether one would start.
    bool Talk(int32_t actorId, int32_t type, ConversationPostTrigger postTrigger, bool queryOnly);
    // Whether the actor, when idle, would talk now (a check only).
    bool TryTalkTo(int32_t actorId, int32_t type);

    // Ends the current conversation step: finished, talk box closed, input released, post
    // trigger applied, modal asked. Nothing without a current conversation step.
    void EndConversation();
    // The talk box's answer: moves to the line the response leads to; true when that
    // ended the conversation.
    bool OnResponse(int32_t choice);
    // The modal's answer: starts the conversation's follow-up for that answer, if any.
    void OnModalResponse(int32_t responseIndex, mapped_const_string_ref conversationName);

    // The debug conversation test: plays the persona's conversations (by type, in order), or
    // the encounter's start and end conversation, one after another with every dialog kept
    // whatever speakers are present. Empty names play every conversation of the table. A
    // running test is reset first (and the current conversation ended). The
    // "testConversations" debug command starts a test of every conversation, or stops the
    // running one.
    void StartTest(std::string_view personaName, std::string_view encounterName);
    static bool IsTestRunning();

    // The current conversation step's speaker; 0 when there is none.
    int32_t GetSpeakerId() const;
    bool IsSpeaker(uint32_t entityId) const;

private:
    // The test's tick: the request, then one step while it runs.
    void UpdateTest();
    // Starts the test's next conversation unless one is still queued; ends the test when
    // none is left.
    void StepTest();
    // The test's index-th conversation name; empty when there is none.
    static std::string TestConversationName(int32_t index);
    static void StopTest();
    void Prepare(SequenceConversation& step);
    bool BuildDialogList(SequenceConversation& step, const ConversationDefinition& definition);
    // True when the conversation ended.
    bool ShowLine(SequenceConversation& step, int32_t index);
    void ApplyPostTrigger(ConversationPostTrigger trigger);
    // The persona's best unseen conversation of the type up to the level; null when none.
    const PersonaConversation* FindPersonaConversation(const CrewMember& record, int32_t type,
                                                       int32_t maxLevel) const;
    // What the character offers when talked to: respawn, quest, personal, then plain.
    const PersonaConversation* FindConversation(const Actor& actor, const CrewMember& record) const;
    void UpdateTalkMarkers();
    void UpdateCurrentStep();
    void OnGameStateChanged(int32_t state);
    uint32_t CurrentTileMapId() const;

    Simulator& m_simulator;
    WorldState& m_world;
    EventConnections m_connections;
};

} // namespace zov
