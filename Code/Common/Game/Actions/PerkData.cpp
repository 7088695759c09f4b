/*
 * Creates perks by name and finds them on an actor. A perk name leads to its definition, the
 * definition's class to a registered creator, and the creator to a fresh object that is then named
 * and initialised. RegisterPerkDataClasses must therefore run before the first Create. Perks store
 * just the name of their definition and look it up again when needed, which also keeps saved data
 * down to a version and that name in the base class.
 */
#include "PerkData.h"

#include "Actor.h"
#include "ArchiveIO.h"
#include "Assert.h"
#include "PerkDataBerserker.h"
#include "PerkDataCamper.h"
#include "PerkDataChargebeam.h"
#include "PerkDataChargeheal.h"
#include "PerkDataFlanker.h"
#include "PerkDataGuts.h"
#include "PerkDataKiller.h"
#include "PerkDataLeader.h"
#include "PerkDataQuicklooter.h"
#include "PerkDataSoaker.h"
#include "PerkDefinition.h"

#include <algorithm>

#include <unordered_map>
#include <utility>

namespace zov {

namespace {

constexpr uint8_t kPerkDataVersion = 0;

// Filled at start-up on the main thread; read-only afterwards.
std::unordered_map<std::string, PerkDataCreator>& PerkClasses()
{
    // Built on first use, so the map exists no matter how early a class is registered.
    static std::unordered_map<std::string, PerkDataCreator> classes;
    return classes;
}

} // namespace

PerkData::PerkData() = default;

PerkData::~PerkData() = default;

void PerkData::Init(const PerkDefinition& /*definition*/) {}

// Leaving both flags untouched reports no change, so a class without thresholds need not override
// this.
void PerkData::Update(Actor& /*actor*/, bool& /*activate*/, bool& /*deactivate*/) {}

void PerkData::OnTurnEnd() {}

void PerkData::Reset() {}

void PerkData::Write(OutputArchive& archive) const
{
    // Read takes the fields in this same order. A derived class that saves more has to call the
    // base version first on both sides, or the stream falls out of step.
    ArchiveWriteVersion(archive, kPerkDataVersion);
    ArchiveWriteString(archive, m_name);
}

void PerkData::Read(InputArchive& archive)
{
    ArchiveReadVersion(archive, kPerkDataVersion);
    ArchiveReadStdString(archive, m_name);
}

const PerkDefinition* PerkData::FindDefinition() const
{
    return PerkDefinition::GetTable().Find(m_name);
}

std::unique_ptr<PerkData> PerkData::Create(const std::string& perkName)
{
    const PerkDefinition* definition = PerkDefinition::GetTable().Find(perkName);
    if (definition == nullptr) {
        return nullptr;
    }
    const auto creator = PerkClasses().find(definition->GetClass().c_str());
    if (creator == PerkClasses().end()) {
        return nullptr;
    }
    std::unique_ptr<PerkData> perk = creator->second();
    if (perk == nullptr) {
        return nullptr;
    }
    // The name is set before Init runs, so an override can already use m_name or FindDefinition.
    perk->m_name = perkName;
    perk->Init(*definition);
    return perk;
}

bool RegisterPerkDataClass(const std::string& classKey, PerkDataCreator creator)
{
    ASSERT_PROGRAMMER(creator != nullptr, "Perk class " << classKey << " needs a creator");
    // A key that is already present leaves the map as it was, and the false from emplace is passed
    // on to the caller.
    return PerkClasses().emplace(classKey, std::move(creator)).second;
}

namespace {

template <class T>
void RegisterPerkClass()
{
    // The class supplies its own key through kClassKey, so a new perk class needs that constant, a
    // default constructor and a line in the list below.
    RegisterPerkDataClass(T::kClassKey, [] { return std::make_unique<T>(); });
}

} // namespace

void RegisterPerkDataClasses()
{
    // Perks whose rules go by perk name (vampire and the like) use the base class.
    RegisterPerkDataClass("", [] { return std::make_unique<PerkData>(); });
    RegisterPerkClass<PerkDataBerserker>();
    RegisterPerkClass<PerkDataCamper>();
    RegisterPerkClass<PerkDataChargebeam>();
    RegisterPerkClass<PerkDataChargeheal>();
    RegisterPerkClass<PerkDataFlanker>();
    RegisterPerkClass<PerkDataGuts>();
    RegisterPerkClass<PerkDataKiller>();
    RegisterPerkClass<PerkDataLeader>();
    RegisterPerkClass<PerkDataQuicklooter>();
    RegisterPerkClass<PerkDataSoaker>();
}

PerkData* FindPerkOfClass(const Actor& actor, std::string_view classKey)
{
    for (const std::shared_ptr<PerkData>& perk : actor.m_perks) {
        // Every perk costs a definition lookup here, and null entries or perks whose definition is
        // gone are passed over. The returned pointer does not own the perk.
        const PerkDefinition* definition = perk != nullptr ? perk->FindDefinition() : nullptr;
        if (definition != nullptr && std::string_view(definition->GetClass().c_str()) == classKey) {
            return perk.get();
        }
    }
    return nullptr;
}

PerkData* FindPerkByName(const Actor& actor, std::string_view perkName)
{
    for (const std::shared_ptr<PerkData>& perk : actor.m_perks) {
        // Compares the stored name alone, so a perk is found even when its definition no longer
        // exists.
        if (perk != nullptr && perk->m_name == perkName) {
            return perk.get();
        }
    }
    return nullptr;
}

int32_t ChargeStepAt(const std::vector<int32_t>& steps, int32_t charges)
{
    // Rejecting negative counts first matters, as the cast to size_t would turn them into huge
    // ones.
    if (charges <= 0 || steps.empty()) {
        return 0;
    }
    // With steps 5, 10, 20, two charges give index 1 and so 10, while seven are capped at three
    // and give 20.
    const size_t index = std::min(static_cast<size_t>(charges), steps.size()) - 1;
    return steps[index];
}

} // namespace zov
