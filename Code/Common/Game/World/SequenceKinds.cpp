/*
 * Saves, loads and registers the kinds of queued step. Each kind with saved fields lists them once
 * in a Fields template, which runs with a writer or a reader that offer the same method names, so
 * both directions follow one order. SequenceWithFields wraps that list with the base part and a
 * version number, and some kinds add checks after the load. The explicit instantiations near the
 * end produce this code for each such kind, and RegisterSequenceKinds makes the kinds available to
 * CreateSequence by name.
 */
#include "SequenceKinds.h"

#include "ArchiveDefinitionCheck.h"
#include "ArchiveIO.h"
#include "EncounterDefinition.h"
#include "InputArchive.h"
#include "OutputArchive.h"

namespace zov {

namespace {

// Each instantiation is a plain function without captures, so its address fits SequenceCreator.
// The result is owned as a Sequence, whose virtual destructor destroys the whole kind.
template <typename Kind>
std::unique_ptr<Sequence> CreateSequenceKind()
{
    return std::make_unique<Kind>();
}

// The name is also the lookup key when a save is loaded: once a kTypeName is changed,
// CreateSequence finds nothing for records tagged with the old one.
template <typename Kind>
void RegisterSequenceKind()
{
    RegisterSequenceType(Kind::kTypeName, &CreateSequenceKind<Kind>);
}

// Writes a kind's own fields, in the order its Fields lists them.
struct SequenceFieldWriter
{
    OutputArchive& archive;

    // The writer always writes the newest layout.
    bool Since(uint32_t) const { return true; }
    void Int(int32_t value) { ArchiveWriteInt32(archive, value); }
    void U32(uint32_t value) { ArchiveWriteU32(archive, value); }
    void Float(float value) { ArchiveWriteFloat(archive, value); }
    void Bool(bool value) { ArchiveWriteBool(archive, value); }
    void Text(const std::string& value) { ArchiveWriteString(archive, value); }
    void Name(const mapped_const_string_ref& value) { ArchiveWriteCString(archive, value); }
    void Point(const fpVector2& value) { ArchiveWriteFixed64(archive, value); }
    void Rect(const fpRect& value) { ArchiveWriteFixed128(archive, value); }
    void Ids(const std::vector<int32_t>& value) { ArchiveWriteIntVector(archive, value); }
    void Camera(const CameraMove& value) { value.Write(archive); }
    void Event(const EventDefinition& value) { value.Save(archive); }
    // Keeps the low 8 bits, enough for the values saved this way, the largest being evacuation
    // phase 8.
    template <typename Enum>
    void Byte(Enum value)
    {
        ArchiveWriteByte(archive, static_cast<uint8_t>(value));
    }
    template <typename Enum>
    void EnumInt(Enum value)
    {
        ArchiveWriteInt32(archive, static_cast<int32_t>(value));
    }
};

// The counterpart of SequenceFieldWriter. Each method must consume exactly what the writer's
// method of the same name puts out, since a difference in one field shifts all the fields after
// it. Values are taken by reference and filled in place.
struct SequenceFieldReader
{
    InputArchive& archive;
    // Set from the record before Fields runs, because Since depends on it.
    uint32_t version = 0;

    // Whether the record being read has the layout of this version or a later one.
    bool Since(uint32_t first) const { return version >= first; }
    void Int(int32_t& value) { ArchiveReadInt32(archive, value); }
    void U32(uint32_t& value) { ArchiveReadU32(archive, value); }
    void Float(float& value) { ArchiveReadFloat(archive, value); }
    void Bool(bool& value) { ArchiveReadBool(archive, value); }
    void Text(std::string& value) { ArchiveReadStdString(archive, value); }
    void Name(mapped_const_string_ref& value) { ArchiveReadString(archive, value); }
    void Point(fpVector2& value) { ArchiveReadFixed64(archive, value); }
    void Rect(fpRect& value) { ArchiveReadFixed128(archive, value); }
    void Ids(std::vector<int32_t>& value) { ArchiveReadIntVector(archive, value); }
    void Camera(CameraMove& value) { value.Read(archive); }
    void Event(EventDefinition& value) { value.Load(archive); }
    template <typename Enum>
    void Byte(Enum& value)
    {
        ArchiveReadByteAsInt(archive, value);
    }
    template <typename Enum>
    void EnumInt(Enum& value)
    {
        // An int32_t cannot be bound to an enumeration reference, so the number passes through a
        // local. Nothing is checked here: -1 lands in the field unchanged, and the kind's Read
        // rejects it afterwards.
        int32_t raw = 0;
        ArchiveReadInt32(archive, raw);
        value = static_cast<Enum>(raw);
    }
};

// The version each kind writes, and the newest it reads.
template <typename Kind>
constexpr uint8_t kSequenceVersion = 0;
// Version 1 added the actor id. These specialisations must stay ahead of the templates and
// instantiations that use the value, and a further change of a kind's layout needs a higher number
// here plus a Since test in its Fields.
template <>
constexpr uint8_t kSequenceVersion<SequenceWait> = 1;
// Version 1 shortened m_bulletTime from four bytes to one.
template <>
constexpr uint8_t kSequenceVersion<SequenceProjectile> = 1;

// Unsigned, so a negative value read as a full int32 is out of range too.
template <typename Enum>
void CheckEnumRange(InputArchive& archive, Enum value, uint32_t count, const char* message)
{
    // As an unsigned number -1 is 4294967295, so one comparison rejects both ends; with a count of
    // 3, the values 0, 1 and 2 pass.
    ArchiveCheck(archive, static_cast<uint32_t>(value) < count, message);
}

} // namespace

// The base part carries a version of its own, so the shared fields and a kind's fields can change
// layout independently.
template <class Kind>
void SequenceWithFields<Kind>::Write(OutputArchive& archive) const
{
    Sequence::Write(archive);
    ArchiveWriteVersion(archive, kSequenceVersion<Kind>);
    SequenceFieldWriter out{archive};
    // Fields serves both directions; the writer only reads what it is handed.
    const_cast<Kind&>(static_cast<const Kind&>(*this)).Fields(out);
}

template <class Kind>
void SequenceWithFields<Kind>::Read(InputArchive& archive)
{
    Sequence::Read(archive);
    SequenceFieldReader in{archive};
    // Read after the base part and before the fields, as Write placed it. A kind whose version is
    // still 0 has a single layout and no Since test.
    in.version = ArchiveReadVersion(archive, kSequenceVersion<Kind>);
    static_cast<Kind&>(*this).Fields(in);
}

template <class Archiver>
void SequenceWait::Fields(Archiver& io)
{
    io.Float(m_duration);
    // Older saves held no actor.
    if (io.Since(1)) {
        // A version 0 record leaves the actor id as it was, which is 0 in a newly created step.
        io.Int(m_actorId);
    }
}

template <class Archiver>
void SequenceActorEffect::Fields(Archiver& io)
{
    io.Int(m_actorId);
    io.Camera(m_camera);
    io.Byte(m_state);
    io.Int(m_hitPointChange);
    io.Text(m_text);
    io.Text(m_worldText);
    io.Text(m_secondLine);
    io.Text(m_sound);
    io.Bool(m_spawnChildObjects);
    io.Text(m_tutorialPopup);
}

// The base's Read fills every field first, then the state must be 0 or 1. An override that left
// out the base call would leave the archive standing at the start of this record.
void SequenceActorEffect::Read(InputArchive& archive)
{
    SequenceWithFields::Read(archive);
    CheckEnumRange(archive, m_state, 2, "Invalid ActorEffectState");
}

// The event takes one byte, the actor and the delta four each. All three are stored whatever the
// event is, so the record's layout does not depend on it.
template <class Archiver>
void SequenceTurn::Fields(Archiver& io)
{
    io.Byte(m_event);
    io.Int(m_actorId);
    io.Int(m_delta);
}

void SequenceTurn::Read(InputArchive& archive)
{
    SequenceWithFields::Read(archive);
    CheckEnumRange(archive, m_event, 4, "Invalid SequenceTurn event");
}

template <class Archiver>
void SequenceCamera::Fields(Archiver& io)
{
    io.Camera(m_camera);
}

template <class Archiver>
void SequenceEnemyIntro::Fields(Archiver& io)
{
    io.Camera(m_camera);
    io.Ids(m_actorIds);
}

template <class Archiver>
void SequenceEvacIntro::Fields(Archiver& io)
{
    io.Bool(m_activated);
    io.Int(m_objectId);
    io.Camera(m_camera);
}

template <class Archiver>
void SequenceSpawn::Fields(Archiver& io)
{
    io.Int(m_spawnerId);
    io.Ids(m_actorIds);
    io.Byte(m_state);
    io.Camera(m_camera);
}

void SequenceSpawn::Read(InputArchive& archive)
{
    SequenceWithFields::Read(archive);
    CheckEnumRange(archive, m_state, 3, "Invalid SequenceSpawn state");
}

template <class Archiver>
void SequenceEvac::Fields(Archiver& io)
{
    io.Byte(m_phase);
    io.Point(m_focusPoint);
    io.Float(m_delay);
    io.Float(m_elapsed);
    io.Float(m_duration);
    io.Point(m_flightFrom);
    io.Point(m_flightTo);
    io.Text(m_shipName);
    io.Int(m_targetId);
    io.Bool(m_noConfirmation);
}

void SequenceEvac::Read(InputArchive& archive)
{
    SequenceWithFields::Read(archive);
    // The phase is checked before the ship name, so a record wrong in both fails with the phase
    // message.
    CheckEnumRange(archive, m_phase, kEvacStateCount, "Invalid EvacState");
    // The evacuation ship is built from this encounter's faction when it is missing.
    ArchiveCheckOptionalDefinition(EncounterDefinition::GetTable(), m_shipName);
}

template <class Archiver>
void SequenceProjectile::Fields(Archiver& io)
{
    io.Int(m_shooterId);
    io.Int(m_followId);
    io.Int(m_focusId);
    io.Rect(m_focusArea);
    io.Rect(m_pathArea);
    io.Rect(m_viewArea);
    io.Int(m_focusPriority);
    io.Float(m_linger);
    // Older saves held the request in four bytes.
    if (io.Since(1)) {
        // The writer's Since is true for any version, so new records take this branch. Both
        // branches must still compile for the writer and the reader, as the choice is made at run
        // time.
        io.Byte(m_bulletTime);
    } else {
        io.Int(m_bulletTime);
    }
    io.Bool(m_focusSuppressed);
    io.Bool(m_focusAreaSet);
    io.Bool(m_focusReached);
}

// There is nothing to save, but SequenceWithFields calls Fields on every kind it wraps. The record
// is therefore the base part and the version.
template <class Archiver>
void SequenceBoard::Fields(Archiver&)
{
}

template <class Archiver>
void SequenceConversation::Fields(Archiver& io)
{
    io.Camera(m_camera);
    io.Name(m_conversation);
    // Stored as a full int32, unlike the one-byte enumerations. Switching to Byte without a new
    // version would misplace m_closeTalkBox when existing saves are read.
    io.EnumInt(m_postTrigger);
    io.Bool(m_closeTalkBox);
}

void SequenceConversation::Read(InputArchive& archive)
{
    SequenceWithFields::Read(archive);
    CheckEnumRange(archive, m_postTrigger, 3, "Invalid ConversationPostTrigger");
}

template <class Archiver>
void SequenceObjective::Fields(Archiver& io)
{
    io.Camera(m_camera);
    io.Byte(m_mode);
    io.Float(m_timer);
    io.Bool(m_noCamera);
    io.Bool(m_announce);
}

void SequenceObjective::Read(InputArchive& archive)
{
    SequenceWithFields::Read(archive);
    CheckEnumRange(archive, m_mode, 2, "Invalid SequenceObjective mode");
}

template <class Archiver>
void SequenceAlarm::Fields(Archiver& io)
{
    io.Bool(m_started);
    io.Float(m_timer);
}

template <class Archiver>
void SequenceGameObjectEffect::Fields(Archiver& io)
{
    // The type is a full int32 while m_state below is a single byte, so the two calls are not
    // interchangeable.
    io.EnumInt(m_type);
    io.Name(m_effectName);
    io.Camera(m_camera);
    io.Byte(m_state);
    io.Int(m_objectId);
    io.Text(m_objectName);
    io.Float(m_lingerTime);
    io.Bool(m_noCamera);
}

void SequenceGameObjectEffect::Read(InputArchive& archive)
{
    SequenceWithFields::Read(archive);
    CheckEnumRange(archive, m_type, 8, "Invalid SequenceGameObjectEffect type");
    CheckEnumRange(archive, m_state, 2, "Invalid SequenceGameObjectEffect state");
}

template <class Archiver>
void SequenceTeleport::Fields(Archiver& io)
{
    io.Int(m_actorId);
    // The tile is stored as two separate integers, x before y.
    io.Int(m_target.x);
    io.Int(m_target.y);
    io.Text(m_departEffect);
    io.Text(m_arriveEffect);
    io.Camera(m_camera);
    io.Byte(m_state);
}

void SequenceTeleport::Read(InputArchive& archive)
{
    SequenceWithFields::Read(archive);
    CheckEnumRange(archive, m_state, 4, "Invalid SequenceTeleport state");
}

template <class Archiver>
void SequenceTriggerTrap::Fields(Archiver& io)
{
    io.Camera(m_camera);
    io.Int(m_trapId);
    io.Bool(m_fired);
}

void SequenceEndGame::Read(InputArchive& archive)
{
    Sequence::Read(archive);
    // Must follow the base's Read, which overwrites m_finished with the saved value. A step saved
    // with false is thus still finished after loading.
    m_finished = true;
}

template <class Archiver>
void SequenceEvent::Fields(Archiver& io)
{
    // The event lays out its own record. This kind's version is not passed on to it, so raising
    // that version does not tell the event which layout to expect.
    io.Event(m_event);
}

// This kind has two areas and no camera move, so GetCameraMove keeps the base's null.
template <class Archiver>
void SequenceHurt::Fields(Archiver& io)
{
    io.Rect(m_focusArea);
    io.Rect(m_viewArea);
    io.Int(m_priority);
    io.Float(m_linger);
}

template <class Archiver>
void SequenceVictory::Fields(Archiver& io)
{
    io.Camera(m_camera);
    io.Text(m_music);
    io.Text(m_banner);
    io.Text(m_bannerTitle);
    io.Text(m_bannerText);
    io.Float(m_completeTimer);
    io.Float(m_fanfareTimer);
    io.Float(m_bannerTimer);
    io.Float(m_musicTimer);
    io.Float(m_musicVolume);
    io.Bool(m_shake);
}

template <class Archiver>
void SequenceSelfDestruct::Fields(Archiver& io)
{
    io.Camera(m_camera);
    io.Float(m_elapsed);
    io.Float(m_duration);
    // Written as a plain unsigned integer of four bytes, not through Byte as the enumerated phases
    // and states are.
    io.U32(m_phase);
}

// The bodies of Write and Read are in this source file, not the header, so each kind needs its
// line here or code using it will not link. SequenceEndGame and SequenceNewGamePlus derive
// straight from Sequence and need none.
template class SequenceWithFields<SequenceWait>;
template class SequenceWithFields<SequenceActorEffect>;
template class SequenceWithFields<SequenceTurn>;
template class SequenceWithFields<SequenceCamera>;
template class SequenceWithFields<SequenceEnemyIntro>;
template class SequenceWithFields<SequenceEvacIntro>;
template class SequenceWithFields<SequenceSpawn>;
template class SequenceWithFields<SequenceEvac>;
template class SequenceWithFields<SequenceProjectile>;
template class SequenceWithFields<SequenceBoard>;
template class SequenceWithFields<SequenceConversation>;
template class SequenceWithFields<SequenceObjective>;
template class SequenceWithFields<SequenceAlarm>;
template class SequenceWithFields<SequenceGameObjectEffect>;
template class SequenceWithFields<SequenceTeleport>;
template class SequenceWithFields<SequenceTriggerTrap>;
template class SequenceWithFields<SequenceEvent>;
template class SequenceWithFields<SequenceHurt>;
template class SequenceWithFields<SequenceVictory>;
template class SequenceWithFields<SequenceSelfDestruct>;

// Lookup goes by name, so the order of these calls does not affect which kind is created. A kind
// left out can still be built directly and saved, but CreateSequence returns null for its name.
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
