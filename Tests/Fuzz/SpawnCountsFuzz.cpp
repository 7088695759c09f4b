// Drives the spawn-counts record reader over arbitrary bytes. Damaged records may only end
// in the archive's CorruptData; a record that loads must save and load again to the same
// tables.

#include "FuzzInput.h"
#include "ArchiveIO.h"
#include "SpawnCounts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace SpawnCountsFuzzTarget {

namespace {

using namespace zov;

// Both tables in a fixed order: the hash maps' own order depends on their history.
using Canonical = std::pair<std::map<std::string, std::map<uint32_t, uint32_t>>,
                            std::map<uint32_t, std::map<std::string, std::set<uint32_t>>>>;

Canonical CanonicalOf(const SpawnCounts& counts)
{
    Canonical canonical;
    for (const auto& [name, actors] : counts.GetByDefinition()) {
        canonical.first[name.c_str()].insert(actors.begin(), actors.end());
    }
    for (const auto& [parent, byName] : counts.GetByParent()) {
        auto& entry = canonical.second[parent];
        for (const auto& [name, actors] : byName) {
            entry[name.c_str()].insert(actors.begin(), actors.end());
        }
    }
    return canonical;
}

std::vector<uint8_t> Record(const SpawnCounts& counts)
{
    OutputArchive out(256);
    counts.Save(out);
    const ByteBuffer& buffer = out.GetBuffer();
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SharedByteArray bytes = fuzz::CopyInput(data, size);
    InputArchive in(bytes, size);
    SpawnCounts counts;
    try {
        counts.Load(in);
    } catch (const InputArchive::CorruptData&) {
        return 0; // damaged input is reported, never crashes
    }

    const std::vector<uint8_t> record = Record(counts);
    SharedByteArray copy(new uint8_t[record.size() + 1]);
    std::memcpy(copy.get(), record.data(), record.size());
    InputArchive again(copy, record.size());
    SpawnCounts reloaded;
    reloaded.Load(again); // a record we wrote ourselves must read back
    if (again.Remaining() != 0 || CanonicalOf(reloaded) != CanonicalOf(counts)) {
        std::abort();
    }
    return 0;
}

} // namespace SpawnCountsFuzzTarget
