#pragma once

#include "CameraMove.h"
#include "EventDefinition.h"
#include "Sequence.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "iVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zov {

class AbstractPopup;
class DialogDefinition;

// The 22 kinds of queued step. Each names its registry key in kTypeName, which is also
// the tag saved in front of it. Enumerations are saved as one byte (except where a kind
// says otherwise) and range-checked only after the whole body has been read, so a bad
// record always fails with the same message whatever else is wrong in it. A saved kind
// names its fields once, in the saved order, in Fields, which serves Write and Read alike.

enum class ActorEffectState : int32_t
{
    Pending = 0,
    Applied = 1,
};

enum class SequenceTurnEvent : int32_t
{
    Start = 0,
    NewRound = 1,
    NextFaction = 2,
    SelectActor = 3,
};

enum class SpawnState : int32_t
{
    Approach = 0,
    Open = 1,
    Close = 2,
};

// The phases 0 to 8 of the evacuation; their meaning is the evacuation rules'.
using EvacState = int32_t;
constexpr int32_t kEvacStateCount = 9;

enum class ConversationPostTrigger : int32_t
{
    None = 0,
    Evac = 1,
    Recruit = 2,
};

enum class SequenceObjectiveMode : int32_t
{
    Complete = 0,
    Update = 1,
};

enum class SequenceGameObjectEffectType : int32_t
{
    None = 0,
    SpawnObject = 1,
    RemoveObject = 2,
    Activate = 3,
    SpawnEffect = 4,
    Disable = 5,
    Unlock = 6,
    DisableObject = 7,
};

enum class SequenceGameObjectEffectState : int32_t
{
    Pending = 0,
    Applied = 1,
};

enum class SequenceTeleportState : int32_t
{
    Depart = 0,
    Move = 1,
    Arrive = 2,
    Linger = 3,
};

// The saved kinds' Write and Read: the base part, the kind's version byte, then the
// fields the kind's Fields lists. Instantiated for each kind beside the field lists. A
// kind with enumerations overrides Read to range-check them once the body is in.
template <class Kind>
class SequenceWithFields : public Sequence
{
public:
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
};

// Holds an actor busy for a while; counted down by the sequence simulator.
class SequenceWait : public SequenceWithFields<SequenceWait>
{
public:
    static constexpr const char* kTypeName = "wait";
    template <class Archiver>
    void Fields(Archiver& io);

    float m_duration = 0.0f;
    int32_t m_actorId = 0;
};

// Something happens to one actor once the camera has reached it.
class SequenceActorEffect : public SequenceWithFields<SequenceActorEffect>
{
public:
    static constexpr const char* kTypeName = "actorEffect";
    CameraMove* GetCameraMove() override { return &m_camera; }
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    int32_t m_actorId = 0;
    CameraMove m_camera;
    ActorEffectState m_state = ActorEffectState::Pending;
    int32_t m_hitPointChange = 0;
    std::string m_text;
    std::string m_worldText;
    std::string m_secondLine;
    std::string m_sound;
    bool m_spawnChildObjects = false;
    std::string m_tutorialPopup;
    // The tutorial popup on screen; not saved.
    std::shared_ptr<AbstractPopup> m_popup;
};

class SequenceTurn : public SequenceWithFields<SequenceTurn>
{
public:
    static constexpr const char* kTypeName = "turn";
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    SequenceTurnEvent m_event = SequenceTurnEvent::Start;
    // SelectActor: this actor, or when 0 the one delta places forward or back.
    int32_t m_actorId = 0;
    int32_t m_delta = 0;
};

class SequenceCamera : public SequenceWithFields<SequenceCamera>
{
public:
    static constexpr const char* kTypeName = "camera";
    CameraMove* GetCameraMove() override { return &m_camera; }
    template <class Archiver>
    void Fields(Archiver& io);

    CameraMove m_camera;
};

class SequenceEnemyIntro : public SequenceWithFields<SequenceEnemyIntro>
{
public:
    static constexpr const char* kTypeName = "enemyIntro";
    CameraMove* GetCameraMove() override { return &m_camera; }
    template <class Archiver>
    void Fields(Archiver& io);

    CameraMove m_camera;
    std::vector<int32_t> m_actorIds;
};

class SequenceEvacIntro : public SequenceWithFields<SequenceEvacIntro>
{
public:
    static constexpr const char* kTypeName = "evacIntro";
    CameraMove* GetCameraMove() override { return &m_camera; }
    template <class Archiver>
    void Fields(Archiver& io);

    bool m_activated = false;
    int32_t m_objectId = 0;
    CameraMove m_camera;
};

class SequenceSpawn : public SequenceWithFields<SequenceSpawn>
{
public:
    static constexpr const char* kTypeName = "spawn";
    CameraMove* GetCameraMove() override { return &m_camera; }
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    int32_t m_spawnerId = 0;
    // Held until the spawner releases them.
    std::vector<int32_t> m_actorIds;
    SpawnState m_state = SpawnState::Approach;
    CameraMove m_camera;
};

class SequenceEvac : public SequenceWithFields<SequenceEvac>
{
public:
    static constexpr const char* kTypeName = "evac";
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    EvacState m_phase = 0;
    fpVector2 m_focusPoint;
    float m_delay = 0.0f;
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
    fpVector2 m_flightFrom;
    fpVector2 m_flightTo;
    // Empty: the ship the game constants name.
    std::string m_shipName;
    int32_t m_targetId = 0;
    bool m_noConfirmation = false;
};

// Camera work around one shot, filled by the shooter.
class SequenceProjectile : public SequenceWithFields<SequenceProjectile>
{
public:
    static constexpr const char* kTypeName = "projectile";
    template <class Archiver>
    void Fields(Archiver& io);

    int32_t m_shooterId = 0;
    int32_t m_followId = 0;
    int32_t m_focusId = 0;
    fpRect m_focusArea;
    fpRect m_pathArea;
    fpRect m_viewArea;
    int32_t m_focusPriority = 0;
    float m_linger = 0.0f;
    // 0 none, 1 by chance, 2 always, 3 forced; reset once the camera takes it.
    int32_t m_bulletTime = 0;
    bool m_focusSuppressed = false;
    bool m_focusAreaSet = false;
    bool m_focusReached = false;
};

// Waits at an encounter's start until every actor is at rest.
class SequenceBoard : public SequenceWithFields<SequenceBoard>
{
public:
    static constexpr const char* kTypeName = "board";
    template <class Archiver>
    void Fields(Archiver& io);
};

class SequenceConversation : public SequenceWithFields<SequenceConversation>
{
public:
    static constexpr const char* kTypeName = "conversation";
    // Null until the conversation's entries have been resolved (again, after a load).
    CameraMove* GetCameraMove() override { return m_entries.empty() ? nullptr : &m_camera; }
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    // The talk box's handshakes: it asks for the line's reveal to complete as soon as the
    // text shows, and takes that request, and the rules' one-time close, once acted on.
    void RequestBox() { m_boxRequest = true; }
    bool TakeBoxRequest() { return std::exchange(m_boxRequest, false); }
    bool TakeCloseTalkBox() { return std::exchange(m_closeTalkBox, false); }

    CameraMove m_camera;
    // Only the camera, the name, the post trigger and closeTalkBox are saved: a loaded
    // conversation is resolved again and restarts.
    std::vector<std::shared_ptr<const DialogDefinition>> m_entries;
    int32_t m_entryIndex = -1;
    int32_t m_lineIndex = -1;
    mapped_const_string_ref m_conversation;
    int32_t m_speakerId = 0;
    std::string m_speakerFaction;
    bool m_alternateStyle = true;
    bool m_boxRequest = false;
    bool m_closeTalkBox = false;
    bool m_saveAfter = false;
    ConversationPostTrigger m_postTrigger = ConversationPostTrigger::None;
};

class SequenceObjective : public SequenceWithFields<SequenceObjective>
{
public:
    static constexpr const char* kTypeName = "objective";
    CameraMove* GetCameraMove() override { return m_noCamera ? nullptr : &m_camera; }
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    CameraMove m_camera;
    SequenceObjectiveMode m_mode = SequenceObjectiveMode::Complete;
    float m_timer = 0.0f;
    bool m_noCamera = false;
    bool m_announce = false;
};

class SequenceAlarm : public SequenceWithFields<SequenceAlarm>
{
public:
    static constexpr const char* kTypeName = "alarm";
    template <class Archiver>
    void Fields(Archiver& io);

    bool m_started = false;
    float m_timer = 0.0f;
};

class SequenceGameObjectEffect : public SequenceWithFields<SequenceGameObjectEffect>
{
public:
    static constexpr const char* kTypeName = "gameObjectEffect";
    CameraMove* GetCameraMove() override { return m_noCamera ? nullptr : &m_camera; }
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    // Saved as a full int32.
    SequenceGameObjectEffectType m_type = SequenceGameObjectEffectType::None;
    mapped_const_string_ref m_effectName;
    CameraMove m_camera;
    SequenceGameObjectEffectState m_state = SequenceGameObjectEffectState::Pending;
    int32_t m_objectId = 0;
    std::string m_objectName;
    float m_lingerTime = 0.0f;
    bool m_noCamera = false;
};

class SequenceTeleport : public SequenceWithFields<SequenceTeleport>
{
public:
    static constexpr const char* kTypeName = "teleport";
    CameraMove* GetCameraMove() override { return &m_camera; }
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    int32_t m_actorId = 0;
    // Destination tile.
    iVector2 m_target;
    std::string m_departEffect;
    std::string m_arriveEffect;
    CameraMove m_camera;
    SequenceTeleportState m_state = SequenceTeleportState::Depart;
};

class SequenceTriggerTrap : public SequenceWithFields<SequenceTriggerTrap>
{
public:
    static constexpr const char* kTypeName = "triggerTrap";
    CameraMove* GetCameraMove() override { return &m_camera; }
    template <class Archiver>
    void Fields(Archiver& io);

    CameraMove m_camera;
    int32_t m_trapId = 0;
    bool m_fired = false;
};

// The campaign's end. Only the base part is saved, and a loaded one is finished: the
// end never replays from a save.
class SequenceEndGame : public Sequence
{
public:
    static constexpr const char* kTypeName = "endGame";
    CameraMove* GetCameraMove() override { return &m_camera; }
    void Read(InputArchive& archive) override;

    CameraMove m_camera;
    int32_t m_state = 0;
    float m_elapsed = 0.0f;
    float m_delay = 4.0f;
};

// The offer of a new game plus. Only the base part is saved.
class SequenceNewGamePlus : public Sequence
{
public:
    static constexpr const char* kTypeName = "newGamePlus";
    CameraMove* GetCameraMove() override { return &m_camera; }

    CameraMove m_camera;
    int32_t m_state = 0;
    float m_elapsed = 0.0f;
    float m_delay = 6.0f;
    // Owned by the step alone.
    std::shared_ptr<AbstractPopup> m_popup;
};

// Runs one event record once it is current.
class SequenceEvent : public SequenceWithFields<SequenceEvent>
{
public:
    static constexpr const char* kTypeName = "event";
    template <class Archiver>
    void Fields(Archiver& io);

    EventDefinition m_event;
};

class SequenceHurt : public SequenceWithFields<SequenceHurt>
{
public:
    static constexpr const char* kTypeName = "hurt";
    template <class Archiver>
    void Fields(Archiver& io);

    fpRect m_focusArea;
    fpRect m_viewArea;
    int32_t m_priority = 0;
    float m_linger = 0.0f;
};

class SequenceVictory : public SequenceWithFields<SequenceVictory>
{
public:
    static constexpr const char* kTypeName = "victory";
    CameraMove* GetCameraMove() override { return &m_camera; }
    template <class Archiver>
    void Fields(Archiver& io);

    CameraMove m_camera;
    std::string m_music;
    std::string m_banner;
    std::string m_bannerTitle;
    std::string m_bannerText;
    float m_completeTimer = 0.0f;
    float m_fanfareTimer = 0.0f;
    float m_bannerTimer = 0.0f;
    float m_musicTimer = 0.0f;
    // Kept within 0 to 1.
    float m_musicVolume = 1.0f;
    bool m_shake = false;
};

class SequenceSelfDestruct : public SequenceWithFields<SequenceSelfDestruct>
{
public:
    static constexpr const char* kTypeName = "selfDestruct";
    CameraMove* GetCameraMove() override { return &m_camera; }
    template <class Archiver>
    void Fields(Archiver& io);

    CameraMove m_camera;
    float m_elapsed = 0.0f;
    float m_duration = 4.0f;
    // 0 to 3.
    uint32_t m_phase = 0;
};

// Enters the 22 kinds in the sequence registry, in the order above. Called once by the
// game's start-up registries.
void RegisterSequenceKinds();

} // namespace zov
