// Drives the entity record readers over arbitrary bytes. The first byte picks the entity
// class, which is made from a small definition like the sample content's; the rest is
// handed to its Load. Damaged records may only end in the reader's CorruptData. A record that loads must save and
// load again to the same bytes. Actor records find their actions, perks and modifiers
// in the game's own tables and registries, which the fixture fills once.

#include "Action.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "AnimationDefinition.h"
#include "ArchiveIO.h"
#include "DefinitionLoader.h"
#include "DefinitionTable.h"
#include "Door.h"
#include "Effect.h"
#include "EffectDefinition.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "Ladder.h"
#include "Loot.h"
#include "ModifierDefinition.h"
#include "PerkData.h"
#include "PerkDefinition.h"
#include "PhysicalObject.h"
#include "PhysicalObjectDefinition.h"
#include "Random.h"
#include "ShapeObject.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace EntityRecordFuzzTarget {

namespace {

using namespace zov;

constexpr const char* kMachines = R"(<Animations>
    <Animation>
        <Name>door</Name>
        <InitialState>Closed</InitialState>
        <State Name="Closed"><Transition Input="activate" Destination="Opening"/></State>
        <State Name="Opening" State="Open"><Transition Input="done" Destination="Open"/></State>
        <State Name="Open"><Transition Input="deactivate" Destination="Closed"/></State>
    </Animation>
    <Animation>
        <Name>actor_idle</Name>
        <InitialState>Idle</InitialState>
        <State Name="Idle"><Transition Input="has_performed_any_action" Destination="Walk"/></State>
        <State Name="Walk"><Transition Input="done" Destination="Idle"/></State>
    </Animation>
</Animations>)";

constexpr const char* kObjects = R"(<GameObjectDefinitions>
    <GameObject>
        <Name>cover_low</Name>
        <SpecialType>Cover</SpecialType>
        <HitPoints>3;5;8</HitPoints>
        <CollisionType>cover_soft</CollisionType>
    </GameObject>
    <GameObject>
        <Name>door_plain</Name>
        <SpecialType>Door</SpecialType>
        <CollisionType>door</CollisionType>
        <Visuals><Animation>door</Animation></Visuals>
    </GameObject>
    <GameObject>
        <Name>crate_loot</Name>
        <SpecialType>Loot</SpecialType>
        <Fade Time="1.5" Delay="0.5"/>
    </GameObject>
</GameObjectDefinitions>)";

constexpr const char* kBodies = R"(<PhysicalObjectDefinitions>
    <PhysicalObject>
        <Name>debris_lamp</Name>
        <CollisionType>debris</CollisionType>
        <ReplacementWhenStill>debris_lamp_still</ReplacementWhenStill>
        <Ropes><Rope Texture="rope_chain" Attach="0;-8"/></Ropes>
        <Fade Time="0.5" Delay="6"/>
    </PhysicalObject>
</PhysicalObjectDefinitions>)";

constexpr const char* kActors = R"(<ActorDefinitions>
    <Actor>
        <Name>enemy_gunner</Name>
        <Faction>enemy</Faction>
        <HitPoints>4;6;8</HitPoints>
        <Weapon>gun_plain</Weapon>
        <Visuals><Animation>actor_idle</Animation></Visuals>
    </Actor>
</ActorDefinitions>)";

constexpr const char* kActions = R"(<ActionDefinitions>
    <Action><Name>walk</Name><Class>Walk</Class></Action>
    <Action><Name>attack</Name><Class>Walk</Class></Action>
    <Action><Name>unbuilt</Name><Class>NoSuchClass</Class></Action>
</ActionDefinitions>)";

constexpr const char* kPerks = R"(<PerkDefinitions>
    <Perk><Name>vampire</Name></Perk>
    <Perk><Name>camper</Name><Class>camper</Class></Perk>
</PerkDefinitions>)";

constexpr const char* kModifiers = R"(<ModifierDefinitions>
    <Modifier><Name>shielded</Name><RoundsActive>2</RoundsActive></Modifier>
</ModifierDefinitions>)";

// Stands in for the game's action classes, which the action rules bring.
class FuzzAction : public Action
{
public:
    using Action::Action;
};

constexpr const char* kEffects = R"(<EffectDefinitions>
    <Effect><Name>upgrade_glow</Name></Effect>
</EffectDefinitions>)";

// The game-object classes by the input's first byte; the bytes after them pick the
// physical object, effect, ladder, shape object and actor, in that order.
const char* const kDefinitionOfClass[] = {"cover_low", "door_plain", "crate_loot"};
constexpr uint8_t kGameObjectClasses = sizeof(kDefinitionOfClass) / sizeof(kDefinitionOfClass[0]);
constexpr uint8_t kClassCount = kGameObjectClasses + 5;

template <class T>
void LoadTable(DefinitionTable<T>& table, pugi::xml_document& document, const char* xml)
{
    document.load_string(xml);
    LoadDefinitionEntries(table, document.document_element(), "fuzz.xml");
    for (size_t i = 0; i < table.GetCount(); ++i) {
        table.GetAt(i).PostLoad();
    }
}

struct Fixture
{
    Fixture()
    {
        CreateGlobalRandom(1);
        LoadTable(machines, machineDocument, kMachines);
        BuildAnimationMachines(machines);
        LoadTable(objects, objectDocument, kObjects);
        LoadTable(bodies, bodyDocument, kBodies);
        LoadTable(effects, effectDocument, kEffects);
        LoadTable(actors, actorDocument, kActors);
        LoadTable(ActionDefinition::GetTable(), actionDocument, kActions);
        LoadTable(PerkDefinition::GetTable(), perkDocument, kPerks);
        LoadTable(ModifierDefinition::GetTable(), modifierDocument, kModifiers);
        RegisterActionClass<FuzzAction>("Walk");
        RegisterPerkDataClasses();
    }

    std::unique_ptr<Entity> Make(uint8_t kind) const
    {
        switch (kind - kGameObjectClasses) {
        case 0:
            return std::make_unique<PhysicalObject>(bodies.FindShared("debris_lamp"));
        case 1:
            return std::make_unique<Effect>(effects.FindShared("upgrade_glow"));
        case 2:
            return std::make_unique<Ladder>();
        case 3:
            return std::make_unique<ShapeObject>(ShapeObject::kPoint);
        case 4:
            return std::make_unique<Actor>(actors.FindShared("enemy_gunner"));
        default:
            return CreateGameObject(objects.FindShared(kDefinitionOfClass[kind]));
        }
    }

    pugi::xml_document machineDocument;
    pugi::xml_document objectDocument;
    pugi::xml_document bodyDocument;
    pugi::xml_document effectDocument;
    pugi::xml_document actorDocument;
    pugi::xml_document actionDocument;
    pugi::xml_document perkDocument;
    pugi::xml_document modifierDocument;
    DefinitionTable<AnimationDefinition> machines{"Animations", "Animation", "Name", "", 0};
    DefinitionTable<GameObjectDefinition> objects{"GameObjectDefinitions", "GameObject", "Name", "", 0};
    DefinitionTable<PhysicalObjectDefinition> bodies{"PhysicalObjectDefinitions", "PhysicalObject", "Name", "", 0};
    DefinitionTable<EffectDefinition> effects{"EffectDefinitions", "Effect", "Name", "", 0};
    DefinitionTable<ActorDefinition> actors{"ActorDefinitions", "Actor", "Name", "", 0};
};

// The id sets of actors are hash sets: the same treatment as the property maps.
bool TakeSameIdSets(Entity& a, Entity& b)
{
    auto* first = dynamic_cast<Actor*>(&a);
    auto* second = dynamic_cast<Actor*>(&b);
    if (first == nullptr || second == nullptr) {
        return first == second;
    }
    if (first->m_knownTargets.size() != second->m_knownTargets.size()) {
        return false;
    }
    for (const uint32_t id : first->m_knownTargets) {
        if (second->m_knownTargets.find(id) == second->m_knownTargets.end()) {
            return false;
        }
    }
    first->m_knownTargets.clear();
    second->m_knownTargets.clear();
    return true;
}

// Property maps are hash maps whose order depends on how they were filled: compare
// them entry by entry, then empty them so the rest of the records compare as bytes.
bool TakeSameProperties(Entity& a, Entity& b)
{
    auto* first = dynamic_cast<GameObject*>(&a);
    auto* second = dynamic_cast<GameObject*>(&b);
    if (first == nullptr || second == nullptr) {
        return first == second;
    }
    if (first->m_properties.Size() != second->m_properties.Size()) {
        return false;
    }
    for (const auto& [name, value] : first->m_properties) {
        const Variant* other = second->m_properties.Find(name);
        if (other == nullptr || other->HasValue() != value.HasValue() || other->ToString() != value.ToString()) {
            return false;
        }
    }
    first->m_properties.Clear();
    second->m_properties.Clear();
    return true;
}

std::vector<uint8_t> Record(const Entity& entity)
{
    OutputArchive out(256);
    entity.Save(out);
    const ByteBuffer& buffer = out.GetBuffer();
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Fixture fixture;
    if (size == 0 || data[0] >= kClassCount) {
        return 0;
    }
    const uint8_t kind = data[0];
    SharedByteArray bytes(new uint8_t[size]);
    std::memcpy(bytes.get(), data + 1, size - 1);
    InputArchive in(bytes, size - 1);
    const std::unique_ptr<Entity> entity = fixture.Make(kind);
    try {
        entity->Load(in);
    } catch (const InputArchive::CorruptData&) {
        return 0; // damaged input is reported, never crashes
    }

    const std::vector<uint8_t> record = Record(*entity);
    SharedByteArray copy(new uint8_t[record.size()]);
    std::memcpy(copy.get(), record.data(), record.size());
    InputArchive again(copy, record.size());
    const std::unique_ptr<Entity> reloaded = fixture.Make(kind);
    reloaded->Load(again); // a record we wrote ourselves must read back
    if (again.Remaining() != 0 || !TakeSameProperties(*entity, *reloaded) || !TakeSameIdSets(*entity, *reloaded) ||
        Record(*reloaded) != Record(*entity)) {
        std::abort();
    }
    return 0;
}

} // namespace EntityRecordFuzzTarget
