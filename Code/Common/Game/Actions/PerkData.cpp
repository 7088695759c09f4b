#include "PerkData.h"

#include "ArchiveIO.h"
#include "Assert.h"
#include "PerkDefinition.h"

#include <unordered_map>
#include <utility>

namespace zov {

namespace {

constexpr uint8_t kPerkDataVersion = 0;

// Filled at start-up on the main thread; read-only afterwards.
std::unordered_map<std::string, PerkDataCreator>& PerkClasses()
{
    static std::unordered_map<std::string, PerkDataCreator> classes;
    return classes;
}

} // namespace

PerkData::PerkData() = default;

PerkData::~PerkData() = default;

void PerkData::Init(const PerkDefinition& /*definition*/) {}

void PerkData::Update(Actor& /*actor*/, bool& /*activate*/, bool& /*deactivate*/) {}

void PerkData::OnTurnEnd() {}

void PerkData::Reset() {}

void PerkData::Write(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, kPerkDataVersion);
    ArchiveWriteString(archive, m_name);
}

void PerkData::Read(InputArchive& archive)
{
    ArchiveReadVersion(archive, kPerkDataVersion);
    ArchiveReadStdString(archive, m_name);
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
    perk->m_name = perkName;
    perk->Init(*definition);
    return perk;
}

bool RegisterPerkDataClass(const std::string& classKey, PerkDataCreator creator)
{
    ASSERT_PROGRAMMER(creator != nullptr, "Perk class " << classKey << " needs a creator");
    return PerkClasses().emplace(classKey, std::move(creator)).second;
}

void RegisterPerkDataClasses()
{
    // Perks whose rules go by perk name (vampire and the like) use the base class.
    RegisterPerkDataClass("", [] { return std::make_unique<PerkData>(); });
}

} // namespace zov
