/*
 * Turns one XML element into an event record and moves such records to and from a binary archive.
 * Read matches the element name against kEventKinds, and a switch on the resulting type decides
 * which attributes land in the shared float, int and text fields. Save and Load ignore the type
 * and handle the fields in one fixed order, so the two must change together. ReadEventList builds
 * on Read to fill a list from the children of a container.
 */
#include "EventDefinition.h"

#include "ArchiveIO.h"
#include "Assert.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <cstring>

namespace zov {

namespace {

struct EventKind
{
    const char* element;
    EventType type;
};

// Names are compared with strcmp, so case counts. The type comes from the matching row and not
// from its position, so the rows need not follow the enum's order: Disable stands next to Activate
// here although its value is 29. A new kind needs a row here, a case in Read and a higher
// kEventTypeCount, or Load will refuse it.
const EventKind kEventKinds[] = {
    {"SpawnReinforcements", EventType::SpawnReinforcements},
    {"TriggerAlarm", EventType::TriggerAlarm},
    {"StopAlarm", EventType::StopAlarm},
    {"EndGame", EventType::EndGame},
    {"StartConversation", EventType::StartConversation},
    {"PlaySound", EventType::PlaySound},
    {"ShowMessage", EventType::ShowMessage},
    {"ShowBanner", EventType::ShowBanner},
    {"RestartEncounter", EventType::RestartEncounter},
    {"OverrideMusic", EventType::OverrideMusic},
    {"SpawnActor", EventType::SpawnActor},
    {"SpawnObject", EventType::SpawnObject},
    {"SpawnEffect", EventType::SpawnEffect},
    {"SpawnInlineEffect", EventType::SpawnInlineEffect},
    {"SpawnChildObjects", EventType::SpawnChildObjects},
    {"RemoveObject", EventType::RemoveObject},
    {"KillAll", EventType::KillAll},
    {"Activate", EventType::Activate},
    {"Disable", EventType::Disable},
    {"DisableObject", EventType::DisableObject},
    {"ActivateTurrets", EventType::ActivateTurrets},
    {"DisableAction", EventType::DisableAction},
    {"EnableAction", EventType::EnableAction},
    {"SetCooldown", EventType::SetCooldown},
    {"Teleport", EventType::Teleport},
    {"CompleteObjective", EventType::CompleteObjective},
    {"SetCustomData", EventType::SetCustomData},
    {"SetAlarmLevel", EventType::SetAlarmLevel},
    {"SetAlarmTimer", EventType::SetAlarmTimer},
    {"ChangeAlarmTimer", EventType::ChangeAlarmTimer},
    {"UnlockAll", EventType::UnlockAll},
    {"AimAtClosest", EventType::AimAtClosest},
    {"Wait", EventType::Wait},
    {"ResetFoW", EventType::ResetFoW},
};

mapped_const_string_ref RequiredText(const pugi::xml_node& node, const char* name)
{
    return InternString(Xml::RequireAttribute(node, name).value());
}

// An absent attribute gives a default-constructed ref instead of an error. Only the Mode of
// SpawnReinforcements is read this way.
mapped_const_string_ref OptionalText(const pugi::xml_node& node, const char* name)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? InternString(attribute.value()) : mapped_const_string_ref();
}

} // namespace

void EventDefinition::Read(const pugi::xml_node& node)
{
    // Read ahead of the kind because it applies to all kinds. A later throw therefore leaves this
    // record partly filled, which is why ReadEventList reads into a local event.
    m_instant = Xml::ReadAttributeBool(node, "Instant", m_instant);

    const EventKind* kind = nullptr;
    for (const EventKind& candidate : kEventKinds) {
        if (std::strcmp(node.name(), candidate.element) == 0) {
            kind = &candidate;
            break;
        }
    }
    // kind is still null when no row matched, so this check has to come before the dereference
    // below.
    ASSERT_RELEASE(kind, "Unknown event type: " << node.name());
    m_type = kind->type;

    // Parameters in the order the kind lists them, so the first missing one is reported.
    switch (m_type) {
    // Only Value is required: an element that gives just Value="2.5" ends with 2.5 in the float, 1
    // in the int and a default m_text1.
    case EventType::SpawnReinforcements:
        m_floatValue = Xml::RequireAttributeFloat(node, "Value");
        m_intValue = Xml::ReadAttributeInt(node, "Tier", 1);
        m_text1 = OptionalText(node, "Mode");
        break;
    case EventType::StartConversation:
    case EventType::PlaySound:
    case EventType::OverrideMusic:
    case EventType::CompleteObjective:
        m_text1 = RequiredText(node, "Name");
        break;
    case EventType::ShowMessage:
        m_text1 = RequiredText(node, "Title");
        m_text2 = RequiredText(node, "Message");
        m_text3 = RequiredText(node, "Reply");
        break;
    case EventType::ShowBanner:
        m_text1 = RequiredText(node, "Banner");
        m_text2 = RequiredText(node, "Header");
        m_text3 = RequiredText(node, "Text");
        break;
    case EventType::SpawnActor:
        m_text1 = RequiredText(node, "Name");
        m_text2 = RequiredText(node, "Position");
        break;
    case EventType::SpawnObject:
        m_text1 = RequiredText(node, "Name");
        m_text2 = RequiredText(node, "Position");
        m_text3 = RequiredText(node, "Effect");
        m_floatValue = Xml::ReadAttributeFloat(node, "Delay", 0.0f);
        break;
    // These two do not read an Effect attribute, unlike SpawnObject above, so m_text3 keeps its
    // default.
    case EventType::SpawnEffect:
    case EventType::SpawnInlineEffect:
        m_text1 = RequiredText(node, "Name");
        m_text2 = RequiredText(node, "Position");
        m_floatValue = Xml::ReadAttributeFloat(node, "Delay", 0.0f);
        break;
    case EventType::SpawnChildObjects:
    case EventType::AimAtClosest:
        m_text1 = RequiredText(node, "Actor");
        break;
    case EventType::RemoveObject:
        m_text1 = RequiredText(node, "Actor");
        m_text2 = RequiredText(node, "Effect");
        m_floatValue = Xml::ReadAttributeFloat(node, "Delay", 0.0f);
        break;
    case EventType::Activate:
    case EventType::Disable:
    case EventType::DisableObject:
        m_text1 = RequiredText(node, "Name");
        m_floatValue = Xml::ReadAttributeFloat(node, "Delay", 0.0f);
        // The flag goes into the int field, so Save and Load carry it without a field of its own
        // in the record.
        m_intValue = Xml::ReadAttributeBool(node, "Quick", false) ? 1 : 0;
        break;
    case EventType::DisableAction:
    case EventType::EnableAction:
    case EventType::Teleport:
        m_text1 = RequiredText(node, "Actor");
        m_text2 = RequiredText(node, "Action");
        break;
    case EventType::SetCooldown:
        m_text1 = RequiredText(node, "Actor");
        m_text2 = RequiredText(node, "Action");
        m_intValue = Xml::ReadAttributeInt(node, "Cooldown", 0);
        break;
    case EventType::SetCustomData:
        m_text1 = RequiredText(node, "Actor");
        m_text2 = RequiredText(node, "Data");
        m_text3 = RequiredText(node, "Value");
        break;
    case EventType::SetAlarmLevel:
        m_text1 = RequiredText(node, "Label");
        break;
    // The fallback is 1 here and for Change below, not the field's own default of 0, so a bare
    // SetAlarmTimer element gives 1.
    case EventType::SetAlarmTimer:
        m_intValue = Xml::ReadAttributeInt(node, "Timer", 1);
        break;
    case EventType::ChangeAlarmTimer:
        m_intValue = Xml::ReadAttributeInt(node, "Change", 1);
        break;
    case EventType::Wait:
        m_floatValue = Xml::ReadAttributeFloat(node, "Time", 0.0f);
        break;
    // Kinds without parameters are listed by name instead of falling under a default label, so a
    // compiler that warns about unhandled enum values can point out a new kind that has no case.
    case EventType::TriggerAlarm:
    case EventType::StopAlarm:
    case EventType::EndGame:
    case EventType::RestartEncounter:
    case EventType::KillAll:
    case EventType::ActivateTurrets:
    case EventType::UnlockAll:
    case EventType::ResetFoW:
        break;
    }
}

void EventDefinition::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, 0);
    // Only the low byte is written. The present values run from 0 to 33, so nothing is lost, but a
    // value above 255 would not survive the trip.
    ArchiveWriteByte(archive, static_cast<uint8_t>(static_cast<int32_t>(m_type) & 0xFF));
    ArchiveWriteFloat(archive, m_floatValue);
    ArchiveWriteInt32(archive, m_intValue);
    ArchiveWriteCString(archive, m_text1);
    ArchiveWriteCString(archive, m_text2);
    ArchiveWriteCString(archive, m_text3);
    ArchiveWriteBool(archive, m_instant);
}

void EventDefinition::Load(InputArchive& archive)
{
    // All reads go into this local record and the last line assigns it, so a throw on the way
    // cannot leave a half-loaded event behind.
    EventDefinition loaded;
    ArchiveReadVersion(archive, 0);
    int32_t type = 0;
    ArchiveReadByteAsInt(archive, type);
    ArchiveReadFloat(archive, loaded.m_floatValue);
    ArchiveReadInt32(archive, loaded.m_intValue);
    ArchiveReadString(archive, loaded.m_text1);
    ArchiveReadString(archive, loaded.m_text2);
    ArchiveReadString(archive, loaded.m_text3);
    ArchiveReadBool(archive, loaded.m_instant);
    // Tested before the cast so that a number past the last kind does not become an EventType: 33
    // passes and 34 is refused.
    ArchiveCheck(archive, type < kEventTypeCount, "Invalid EventType");
    loaded.m_type = static_cast<EventType>(type);
    *this = loaded;
}

void ReadEventList(const pugi::xml_node& container, std::vector<EventDefinition>& events)
{
    for (const pugi::xml_node child : container.children()) {
        // Children can also be text or comments. These have no element name, so Read would throw
        // on them as unknown event types.
        if (child.type() == pugi::node_element) {
            // A fresh record for each child is needed because Read sets only the fields its kind
            // uses; a reused one would carry over texts and numbers from the event before. It is
            // appended after Read succeeds, so a throw leaves just the earlier events in the list.
            EventDefinition event;
            event.Read(child);
            events.push_back(event);
        }
    }
}

} // namespace zov
