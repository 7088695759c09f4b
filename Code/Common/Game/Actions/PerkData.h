#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class Actor;
class InputArchive;
class OutputArchive;
class PerkDefinition;

// The per-actor, per-mission state of one perk. What a perk does is carried out by
// the passive-ability rules, which find an actor's perks by class and call these; the
// class keeps state and reports thresholds only. The base class serves perks whose
// rules go by perk name. Plain heap objects, not copyable; an actor holds its perks
// through shared pointers in the order they were made.
class PerkData
{
public:
    PerkData();
    virtual ~PerkData();

    PerkData(const PerkData&) = delete;
    PerkData& operator=(const PerkData&) = delete;

    // Reads the perk's parameters from its definition.
    virtual void Init(const PerkDefinition& definition);
    // Every tick: may report that the perk turns on or off.
    virtual void Update(Actor& actor, bool& activate, bool& deactivate);
    // When the turn of the owner's faction ends.
    virtual void OnTurnEnd();
    // Clears the per-turn and per-encounter state.
    virtual void Reset();
    // Version byte 0 and the name; a class with saved state follows with its own part.
    virtual void Write(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData ("Invalid version", "Unexpected end of stream").
    virtual void Read(InputArchive& archive);

    // A new perk of the class registered under the Class of the PerkDefinition named
    // perkName, with that name and initialised from the definition. Null when the
    // definition or its class is unknown.
    static std::unique_ptr<PerkData> Create(const std::string& perkName);

    // The definition named m_name; null when there is none.
    const PerkDefinition* FindDefinition() const;

    // The name of the perk's PerkDefinition.
    std::string m_name;
};

// The first perk of the actor whose definition's Class is classKey, or null.
PerkData* FindPerkOfClass(const Actor& actor, std::string_view classKey);

// The first perk of the actor whose definition's Class is classKey, when that perk
// is a T; null otherwise. The pointer lives as long as the actor's perk list entry.
template <class T>
T* FindPerkData(const Actor& actor, std::string_view classKey)
{
    return dynamic_cast<T*>(FindPerkOfClass(actor, classKey));
}

// The first perk of the actor named perkName, or null.
PerkData* FindPerkByName(const Actor& actor, std::string_view perkName);

// The step of a charge list for a charge count: steps[min(charges, size) - 1]; 0 when
// there are no charges or no steps.
int32_t ChargeStepAt(const std::vector<int32_t>& steps, int32_t charges);

using PerkDataCreator = std::function<std::unique_ptr<PerkData>()>;

// Enters creator under the class key, at start-up; a key already present keeps its
// first creator. Returns whether it was entered.
bool RegisterPerkDataClass(const std::string& classKey, PerkDataCreator creator);

// The game's perk classes, once at start-up; the base class goes under the empty key.
void RegisterPerkDataClasses();

} // namespace zov
