// Reads perk records of every perk class over arbitrary bytes. The first byte picks the
// class; the perk is made by name from a definition of that class and reads records
// back to back until the data runs out or one is found corrupt. Only the archive's
// CorruptData may escape a read; a record that loads must write and read again to
// the same bytes.

#include "ArchiveIO.h"
#include "DefinitionLoader.h"
#include "PerkData.h"
#include "PerkDefinition.h"
#include "RegisterMissionTypes.h"

#include <pugixml.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

// Compiled in a batch with the other targets: its names stay in here.
namespace PerkRecordFuzzTarget {

namespace {

using namespace zov;

constexpr const char* kPerks = R"(<PerkDefinitions>
    <Perk><Name>fz_plain</Name></Perk>
    <Perk><Name>fz_berserker</Name><Class>berserker</Class></Perk>
    <Perk><Name>fz_camper</Name><Class>camper</Class></Perk>
    <Perk><Name>fz_chargebeam</Name><Class>chargebeam</Class><Property ChargeStepDamage="1;2;3"/></Perk>
    <Perk><Name>fz_chargeheal</Name><Class>chargeheal</Class><Property ChargeStepHeal="4;5"/></Perk>
    <Perk><Name>fz_flanker</Name><Class>flanker</Class></Perk>
    <Perk><Name>fz_guts</Name><Class>guts</Class></Perk>
    <Perk><Name>fz_killer</Name><Class>killer</Class></Perk>
    <Perk><Name>fz_leader</Name><Class>leader</Class></Perk>
    <Perk><Name>fz_quicklooter</Name><Class>quicklooter</Class></Perk>
    <Perk><Name>fz_soaker</Name><Class>soaker</Class></Perk>
</PerkDefinitions>)";

constexpr std::array<const char*, 11> kPerkNames = {
    "fz_plain", "fz_berserker", "fz_camper", "fz_chargebeam", "fz_chargeheal", "fz_flanker",
    "fz_guts",  "fz_killer",    "fz_leader", "fz_quicklooter", "fz_soaker"};

void Prepare()
{
    static bool prepared = false;
    if (prepared) {
        return;
    }
    prepared = true;
    pugi::xml_document document;
    if (!document.load_string(kPerks)) {
        std::abort();
    }
    LoadDefinitionEntries(PerkDefinition::GetTable(), document.document_element(), "perks_fuzz.xml");
    RegisterMissionTypes();
}

// The record read may carry any name; the copy is made under the class-picking name.
void CheckStable(const char* name, const PerkData& perk)
{
    OutputArchive first(64);
    perk.Write(first);
    const ByteBuffer& bytes = first.GetBuffer();
    SharedByteArray copy(new uint8_t[bytes.Size() + 1]);
    std::memcpy(copy.get(), bytes.Data(), bytes.Size());
    InputArchive in(copy, bytes.Size());
    const std::unique_ptr<PerkData> again = PerkData::Create(name);
    if (again == nullptr) {
        std::abort();
    }
    again->Read(in); // a record we wrote ourselves must read back
    OutputArchive second(64);
    again->Write(second);
    if (second.GetBuffer().Size() != bytes.Size() || in.Remaining() != 0 ||
        std::memcmp(second.GetBuffer().Data(), bytes.Data(), bytes.Size()) != 0) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    Prepare();
    const char* name = kPerkNames[data[0] % kPerkNames.size()];
    SharedByteArray bytes(new uint8_t[size]);
    std::memcpy(bytes.get(), data + 1, size - 1);
    InputArchive in(bytes, size - 1);
    try {
        while (in.Remaining() != 0) {
            const std::unique_ptr<PerkData> perk = PerkData::Create(name);
            if (perk == nullptr) {
                std::abort();
            }
            perk->Read(in);
            CheckStable(name, *perk);
        }
    } catch (const InputArchive::CorruptData&) {
        // Damaged input is reported, never crashes.
    }
    return 0;
}

} // namespace PerkRecordFuzzTarget
