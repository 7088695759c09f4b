#pragma once

#include "mapped_const_string_ref.h"

#include <cstdint>
#include <vector>

namespace pugi {
class xml_node;
}

namespace zov {

class InputArchive;
class OutputArchive;

// The kinds of scripted reaction. The values are saved (one byte), so they never change.
enum class EventType : int32_t
{
    SpawnReinforcements = 0,
    TriggerAlarm = 1,
    StopAlarm = 2,
    EndGame = 3,
    StartConversation = 4,
    PlaySound = 5,
    ShowMessage = 6,
    ShowBanner = 7,
    RestartEncounter = 8,
    OverrideMusic = 9,
    SpawnActor = 10,
    SpawnObject = 11,
    SpawnEffect = 12,
    SpawnChildObjects = 13,
    RemoveObject = 14,
    KillAll = 15,
    Activate = 16,
    ActivateTurrets = 17,
    DisableAction = 18,
    EnableAction = 19,
    SetCooldown = 20,
    Teleport = 21,
    CompleteObjective = 22,
    SetCustomData = 23,
    SetAlarmLevel = 24,
    SetAlarmTimer = 25,
    ChangeAlarmTimer = 26,
    UnlockAll = 27,
    AimAtClosest = 28,
    Disable = 29,
    Wait = 30,
    ResetFoW = 31,
    DisableObject = 32,
    SpawnInlineEffect = 33,
};
constexpr int32_t kEventTypeCount = 34;

// One scripted reaction written in data: an element named after its kind whose attributes
// are its parameters, e.g. <SpawnActor Name="guard" Position="hall"/>. Which parameter
// lands in which field depends on the kind: FloatValue holds Value, Delay or Time;
// IntValue holds Tier, Quick (0 or 1), Cooldown, Timer or Change; Text1..3 the names.
// A plain value: owners hold lists of them (see ReadEventList).
struct EventDefinition
{
    EventType m_type = EventType::SpawnReinforcements;
    float m_floatValue = 0.0f;
    int32_t m_intValue = 0;
    mapped_const_string_ref m_text1;
    mapped_const_string_ref m_text2;
    mapped_const_string_ref m_text3;
    // Run at once rather than queued behind the running sequence.
    bool m_instant = false;

    // Fills a default-constructed record from the element. An element name that is not
    // exactly a kind throws AssertReleaseError "Unknown event type: <name>"; a missing
    // required parameter "Missing attribute: <path>/@<name>".
    void Read(const pugi::xml_node& node);

    // The binary record: version byte 0, kind byte, float, int, three texts, flag.
    // Load throws InputArchive::CorruptData; a kind out of range is only rejected once
    // the whole record has been read ("Invalid EventType"). On failure *this is unchanged.
    void Save(OutputArchive& archive) const;
    void Load(InputArchive& archive);

    bool operator==(const EventDefinition&) const = default;
};

// The one reader of an event list, used by every definition that carries one: appends
// one event per child element of container, in document order. A null container adds
// nothing. Whether the owner clears its list first is the owner's rule.
void ReadEventList(const pugi::xml_node& container, std::vector<EventDefinition>& events);

} // namespace zov
