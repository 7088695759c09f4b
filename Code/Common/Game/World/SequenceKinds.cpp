#include "SequenceKinds.h"

#include "ArchiveIO.h"
#include "InputArchive.h"
#include "OutputArchive.h"

namespace zov {

namespace {

template <typename Kind>
std::unique_ptr<Sequence> CreateSequenceKind()
{
    return std::make_unique<Kind>();
}

template <typename Kind>
void RegisterSequenceKind()
{
    RegisterSequenceType(Kind::kTypeName, &CreateSequenceKind<Kind>);
}

template <typename Enum>
void WriteEnumByte(OutputArchive& archive, Enum value)
{
    ArchiveWriteByte(archive, static_cast<uint8_t>(value));
}

template <typename Enum>
void WriteEnumInt32(OutputArchive& archive, Enum value)
{
    ArchiveWriteInt32(archive, static_cast<int32_t>(value));
}

template <typename Enum>
void ReadEnumInt32(InputArchive& archive, Enum& value)
{
    int32_t raw = 0;
    ArchiveReadInt32(archive, raw);
    value = static_cast<Enum>(raw);
}

// Unsigned, so a negative value read as a full int32 is out of range too.
template <typename Enum>
void CheckEnumRange(InputArchive& archive, Enum value, uint32_t count, const char* message)
{
    ArchiveCheck(archive, static_cast<uint32_t>(value) < count, message);
}

} // namespace

void SequenceWait::Write(OutputArchive& archive) const
{
    Sequence::Write(archive);
    ArchiveWriteVersion(archive, 1);
    ArchiveWriteFloat(archive, m_duration);
    ArchiveWriteInt32(archive, m_actorId);
}

void SequenceWait::Read(InputArchive& archive)
{
    Sequence::Read(archive);
    const uint32_t version = ArchiveReadVersion(archive, 1);
    ArchiveReadFloat(archive, m_duration);
    // Older saves held no actor.
    if (version >= 1) {
        ArchiveReadInt32(archive, m_actorId);
    }
}

void SequenceActorEffect::Write(OutputArchive& archive) const
{
    Sequence::Write(archive);
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteInt32(archive, m_actorId);
    m_camera.Write(archive);
    WriteEnumByte(archive, m_state);
    ArchiveWriteInt32(archive, m_hitPointChange);
    ArchiveWriteString(archive, m_text);
    ArchiveWriteString(archive, m_worldText);
    ArchiveWriteString(archive, m_secondLine);
    ArchiveWriteString(archive, m_sound);
    ArchiveWriteBool(archive, m_spawnChildObjects);
    ArchiveWriteString(archive, m_tutorialPopup);
}

void SequenceActorEffect::Read(InputArchive& archive)
{
    Sequence::Read(archive);
    ArchiveReadVersion(archive, 0);
    ArchiveReadInt32(archive, m_actorId);
    m_camera.Read(archive);
    ArchiveReadByteAsInt(archive, m_state);
    ArchiveReadInt32(archive, m_hitPointChange);
    ArchiveReadStdString(archive, m_text);
    ArchiveReadStdString(archive, m_worldText);
    ArchiveReadStdString(archive, m_secondLine);
    ArchiveReadStdString(archive, m_sound);
    ArchiveReadBool(archive, m_spawnChildObjects);
    ArchiveReadStdString(archive, m_tutorialPopup);
    CheckEnumRange(archive, m_state, 2, "Invalid ActorEffectState");
}

void SequenceTurn::Write(OutputArchive& archive) const
{
    Sequence::Write(archive);
    ArchiveWriteVersion(archive, 0);
    WriteEnumByte(archive, m_event);
    ArchiveWriteInt32(archive, m_actorId);
    ArchiveWriteInt32(archive, m_delta);
}

void SequenceTurn::Read(InputArchive& archive)
{
    Sequence::Read(archive);
    ArchiveReadVersion(archive, 0);
    ArchiveReadByteAsInt(archive, m_event);
    ArchiveReadInt32(archive, m_actorId);
    ArchiveReadInt32(archive, m_delta);
    CheckEnumRange(archive, m_event, 4, "Invalid SequenceTurn event");
}

void SequenceCamera::Write(OutputArchive& archive) const
{
    Sequence::Write(archive);
    ArchiveWriteVersion(archive, 0);
    m_camera.Write(archive);
}

void SequenceCamera::Read(InputArchive& archive)
{
    Sequence::Read(archive);
    ArchiveReadVersion(archive, 0);
    m_camera.Read(archive);
}

void SequenceEnemyIntro::Write(OutputArchive& archive) const
{
    Sequence::Write(archive);
    ArchiveWriteVersion(archive, 0);
    m_camera.Write(archive);
    ArchiveWriteIntVector(archive, m_actorIds);
}

void SequenceEnemyIntro::Read(InputArchive& archive)
{
    Sequence::Read(archive);
    ArchiveReadVersion(archive, 0);
    m_camera.Read(archive);
    ArchiveReadIntVector(archive, m_actorIds);
}

void SequenceEvacIntro::Write(OutputArchive& archive) const
{
    Sequence::Write(archive);
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteBool(archive, m_activated);
    ArchiveWriteInt32(archive, m_objectId);
    m_camera.Write(archive);
}

void SequenceEvacIntro::Read(InputArchive& archive)
{
    Sequence::Read(archive);
    ArchiveReadVersion(archive, 0);
    ArchiveReadBool(archive, m_activated);
    ArchiveReadInt32(archive, m_objectId);
    m_camera.Read(archive);
}

void SequenceSpawn::Write(OutputArchive& archive) const
{
    Sequence::Write(archive);
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteInt32(archive, m_spawnerId);
    ArchiveWriteIntVector(archive, m_actorIds);
    WriteEnumByte(archive, m_state);
    m_camera.Write(archive);
}

void SequenceSpawn::Read(InputArchive& archive)
{
    Sequence::Read(archive);
    ArchiveReadVersion(archive, 0);
    ArchiveReadInt32(archive, m_spawnerId);
    ArchiveReadIntVector(archive, m_actorIds);
    ArchiveReadByteAsInt(archive, m_state);
    m_camera.Read(archive);
    CheckEnumRange(archive, m_state, 3, "Invalid SequenceSpawn state");
}

void SequenceEvac::Write(OutputArchive& archive) const
{
    Sequence::Write(archive);
    ArchiveWriteVersion(archive, 0);
    WriteEnumByte(archive, m_phase);
    ArchiveWriteFixed64(archive, m_focusPoint);
    ArchiveWriteFloat(archive, m_delay);
    ArchiveWriteFloat(archive, m_elapsed);
    ArchiveWriteFloat(archive, m_duration);
    ArchiveWriteFixed64(archive, m_flightFrom);
    ArchiveWriteFixed64(archive, m_flightTo);
    ArchiveWriteString(archive, m_shipName);
    ArchiveWriteInt32(archive, m_targetId);
    ArchiveWriteBool(archive, m_noConfirmation);
}

void SequenceEvac::Read(InputArchive& archive)
{
    Sequence::Read(archive);
    ArchiveReadVersion(archive, 0);
    ArchiveReadByteAsInt(archive, m_phase);
    ArchiveReadFixed64(archive, m_focusPoint);
    ArchiveReadFloat(archive, m_delay);
    ArchiveReadFloat(archive, m_elapsed);
    ArchiveReadFloat(archive, m_duration);
    ArchiveReadFixed64(archive, m_flightFrom);
    ArchiveReadFixed64(archive, m_flightTo);
    ArchiveReadStdString(archive, m_shipName);
    ArchiveReadInt32(archive, m_targetId);
    ArchiveReadBool(archive, m_noConfirmation);
    CheckEnumRange(archive, m_phase, kEvacStateCount, "Invalid EvacState");
}

void SequenceProjectile::Write(OutputArchive& archive) const
{
    Sequence::Write(archive);
    ArchiveWriteVersion(archive, 1);
    ArchiveWriteInt32(archive, m_shooterId);
    ArchiveWriteInt32(archive, m_followId);
    ArchiveWriteInt32(archive, m_focusId);
    ArchiveWriteFixed128(archive, m_focusArea);
    ArchiveWriteFixed128(archive, m_pathArea);
    ArchiveWriteFixed128(archive, m_viewArea);
    ArchiveWriteInt32(archive, m_focusPriority);
    ArchiveWriteFloat(archive, m_linger);
    WriteEnumByte(archive, m_bulletTime);
    ArchiveWriteBool(archive, m_focusSuppressed);
    ArchiveWriteBool(archive, m_focusAreaSet);
    ArchiveWriteBool(archive, m_focusReached);
}

void SequenceProjectile::Read(InputArchive& archive)
{
    Sequence::Read(archive);
    const uint32_t version = ArchiveReadVersion(archive, 1);
    ArchiveReadInt32(archive, m_shooterId);
    ArchiveReadInt32(archive, m_followId);
    ArchiveReadInt32(archive, m_focusId);
    ArchiveReadFixed128(archive, m_focusArea);
    ArchiveReadFixed128(archive, m_pathArea);
    ArchiveReadFixed128(archive, m_viewArea);
    ArchiveReadInt32(archive, m_focusPriority);
    ArchiveReadFloat(archive, m_linger);
    // Older saves held the request in four bytes.
    if (version >= 1) {
        ArchiveReadByteAsInt(archive, m_bulletTime);
    } else {
        ArchiveReadInt32(archive, m_bulletTime);
    }
    ArchiveReadBool(archive, m_focusSuppressed);
    ArchiveReadBool(archive, m_focusAreaSet);
    ArchiveReadBool(archive, m_focusReached);
}

void SequenceBoard::Write(OutputArchive& archive) const
{
    Sequence::Write(archive);
    ArchiveWriteVersion(archive, 0);
}

void SequenceBoard::Read(InputArchive& archive)
{
    Sequence::Read(archive);
    ArchiveReadVersion(archive, 0);
}

void SequenceConversation::Write(OutputArchive& archive) const
{
    Sequence::Write(archive);
    ArchiveWriteVersion(archive, 0);
    m_camera.Write(archive);
    ArchiveWriteCString(archive, m_conversation);
    WriteEnumInt32(archive, m_postTrigger);
    ArchiveWriteBool(archive, m_closeTalkBox);
}

void SequenceConversation::Read(InputArchive& archive)
{
    Sequence::Read(archive);
    ArchiveReadVersion(archive, 0);
    m_camera.Read(archive);
    ArchiveReadString(archive, m_conversation);
    ReadEnumInt32(archive, m_postTrigger);
    ArchiveReadBool(archive, m_closeTalkBox);
    CheckEnumRange(archive, m_postTrigger, 3, "Invalid ConversationPostTrigger");
}

void SequenceObjective::Write(OutputArchive& archive) const
{
    Sequence::Write(archive);
    ArchiveWriteVersion(archive, 0);
    m_camera.Write(archive);
    WriteEnumByte(archive, m_mode);
    ArchiveWriteFloat(archive, m_timer);
    ArchiveWriteBool(archive, m_noCamera);
    ArchiveWriteBool(archive, m_announce);
}

void SequenceObjective::Read(InputArchive& archive)
{
    Sequence::Read(archive);
    ArchiveReadVersion(archive, 0);
    m_camera.Read(archive);
    ArchiveReadByteAsInt(archive, m_mode);
    ArchiveReadFloat(archive, m_timer);
    ArchiveReadBool(archive, m_noCamera);
    ArchiveReadBool(archive, m_announce);
    CheckEnumRange(archive, m_mode, 2, "Invalid SequenceObjective mode");
}

void SequenceAlarm::Write(OutputArchive& archive) const
{
    Sequence::Write(archive);
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteBool(archive, m_started);
    ArchiveWriteFloat(archive, m_timer);
}

void SequenceAlarm::Read(InputArchive& archive)
{
    Sequence::Read(archive);
    ArchiveReadVersion(archive, 0);
    ArchiveReadBool(archive, m_started);
    ArchiveReadFloat(archive, m_timer);
}

void SequenceGameObjectEffect::Write(OutputArchive& archive) const
{
    Sequence::Write(archive);
    ArchiveWriteVersion(archive, 0);
    WriteEnumInt32(archive, m_type);
    ArchiveWriteCString(archive, m_effectName);
    m_camera.Write(archive);
    WriteEnumByte(archive, m_state);
    ArchiveWriteInt32(archive, m_objectId);
    ArchiveWriteString(archive, m_objectName);
    ArchiveWriteFloat(archive, m_lingerTime);
    ArchiveWriteBool(archive, m_noCamera);
}

void SequenceGameObjectEffect::Read(InputArchive& archive)
{
    Sequence::Read(archive);
    ArchiveReadVersion(archive, 0);
    ReadEnumInt32(archive, m_type);
    ArchiveReadString(archive, m_effectName);
    m_camera.Read(archive);
    ArchiveReadByteAsInt(archive, m_state);
    ArchiveReadInt32(archive, m_objectId);
    ArchiveReadStdString(archive, m_objectName);
    ArchiveReadFloat(archive, m_lingerTime);
    ArchiveReadBool(archive, m_noCamera);
    CheckEnumRange(archive, m_type, 8, "Invalid SequenceGameObjectEffect type");
    CheckEnumRange(archive, m_state, 2, "Invalid SequenceGameObjectEffect state");
}

void SequenceTeleport::Write(OutputArchive& archive) const
{
    Sequence::Write(archive);
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteInt32(archive, m_actorId);
    ArchiveWriteInt32(archive, m_target.x);
    ArchiveWriteInt32(archive, m_target.y);
    ArchiveWriteString(archive, m_departEffect);
    ArchiveWriteString(archive, m_arriveEffect);
    m_camera.Write(archive);
    WriteEnumByte(archive, m_state);
}

void SequenceTeleport::Read(InputArchive& archive)
{
    Sequence::Read(archive);
    ArchiveReadVersion(archive, 0);
    ArchiveReadInt32(archive, m_actorId);
    ArchiveReadInt32(archive, m_target.x);
    ArchiveReadInt32(archive, m_target.y);
    ArchiveReadStdString(archive, m_departEffect);
    ArchiveReadStdString(archive, m_arriveEffect);
    m_camera.Read(archive);
    ArchiveReadByteAsInt(archive, m_state);
    CheckEnumRange(archive, m_state, 4, "Invalid SequenceTeleport state");
}

void SequenceTriggerTrap::Write(OutputArchive& archive) const
{
    Sequence::Write(archive);
    ArchiveWriteVersion(archive, 0);
    m_camera.Write(archive);
    ArchiveWriteInt32(archive, m_trapId);
    ArchiveWriteBool(archive, m_fired);
}

void SequenceTriggerTrap::Read(InputArchive& archive)
{
    Sequence::Read(archive);
    ArchiveReadVersion(archive, 0);
    m_camera.Read(archive);
    ArchiveReadInt32(archive, m_trapId);
    ArchiveReadBool(archive, m_fired);
}

void SequenceEndGame::Read(InputArchive& archive)
{
    Sequence::Read(archive);
    m_finished = true;
}

void SequenceEvent::Write(OutputArchive& archive) const
{
    Sequence::Write(archive);
    ArchiveWriteVersion(archive, 0);
    m_event.Save(archive);
}

void SequenceEvent::Read(InputArchive& archive)
{
    Sequence::Read(archive);
    ArchiveReadVersion(archive, 0);
    m_event.Load(archive);
}

void SequenceHurt::Write(OutputArchive& archive) const
{
    Sequence::Write(archive);
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteFixed128(archive, m_focusArea);
    ArchiveWriteFixed128(archive, m_viewArea);
    ArchiveWriteInt32(archive, m_priority);
    ArchiveWriteFloat(archive, m_linger);
}

void SequenceHurt::Read(InputArchive& archive)
{
    Sequence::Read(archive);
    ArchiveReadVersion(archive, 0);
    ArchiveReadFixed128(archive, m_focusArea);
    ArchiveReadFixed128(archive, m_viewArea);
    ArchiveReadInt32(archive, m_priority);
    ArchiveReadFloat(archive, m_linger);
}

void SequenceVictory::Write(OutputArchive& archive) const
{
    Sequence::Write(archive);
    ArchiveWriteVersion(archive, 0);
    m_camera.Write(archive);
    ArchiveWriteString(archive, m_music);
    ArchiveWriteString(archive, m_banner);
    ArchiveWriteString(archive, m_bannerTitle);
    ArchiveWriteString(archive, m_bannerText);
    ArchiveWriteFloat(archive, m_completeTimer);
    ArchiveWriteFloat(archive, m_fanfareTimer);
    ArchiveWriteFloat(archive, m_bannerTimer);
    ArchiveWriteFloat(archive, m_musicTimer);
    ArchiveWriteFloat(archive, m_musicVolume);
    ArchiveWriteBool(archive, m_shake);
}

void SequenceVictory::Read(InputArchive& archive)
{
    Sequence::Read(archive);
    ArchiveReadVersion(archive, 0);
    m_camera.Read(archive);
    ArchiveReadStdString(archive, m_music);
    ArchiveReadStdString(archive, m_banner);
    ArchiveReadStdString(archive, m_bannerTitle);
    ArchiveReadStdString(archive, m_bannerText);
    ArchiveReadFloat(archive, m_completeTimer);
    ArchiveReadFloat(archive, m_fanfareTimer);
    ArchiveReadFloat(archive, m_bannerTimer);
    ArchiveReadFloat(archive, m_musicTimer);
    ArchiveReadFloat(archive, m_musicVolume);
    ArchiveReadBool(archive, m_shake);
}

void SequenceSelfDestruct::Write(OutputArchive& archive) const
{
    Sequence::Write(archive);
    ArchiveWriteVersion(archive, 0);
    m_camera.Write(archive);
    ArchiveWriteFloat(archive, m_elapsed);
    ArchiveWriteFloat(archive, m_duration);
    ArchiveWriteU32(archive, m_phase);
}

void SequenceSelfDestruct::Read(InputArchive& archive)
{
    Sequence::Read(archive);
    ArchiveReadVersion(archive, 0);
    m_camera.Read(archive);
    ArchiveReadFloat(archive, m_elapsed);
    ArchiveReadFloat(archive, m_duration);
    ArchiveReadU32(archive, m_phase);
}

void RegisterSequenceKinds()
{
    RegisterSequenceKind<SequenceWait>();
    RegisterSequenceKind<SequenceActorEffect>();
    RegisterSequenceKind<SequenceTurn>();
    RegisterSequenceKind<SequenceCamera>();
    RegisterSequenceKind<SequenceEnemyIntro>();
    RegisterSequenceKind<SequenceEvacIntro>();
    RegisterSequenceKind<SequenceSpawn>();
    RegisterSequenceKind<SequenceEvac>();
    RegisterSequenceKind<SequenceProjectile>();
    RegisterSequenceKind<SequenceBoard>();
    RegisterSequenceKind<SequenceConversation>();
    RegisterSequenceKind<SequenceObjective>();
    RegisterSequenceKind<SequenceAlarm>();
    RegisterSequenceKind<SequenceGameObjectEffect>();
    RegisterSequenceKind<SequenceTeleport>();
    RegisterSequenceKind<SequenceTriggerTrap>();
    RegisterSequenceKind<SequenceEndGame>();
    RegisterSequenceKind<SequenceNewGamePlus>();
    RegisterSequenceKind<SequenceEvent>();
    RegisterSequenceKind<SequenceHurt>();
    RegisterSequenceKind<SequenceVictory>();
    RegisterSequenceKind<SequenceSelfDestruct>();
}

} // namespace zov
