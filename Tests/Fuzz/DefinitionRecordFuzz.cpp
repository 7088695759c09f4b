// Drives the binary readers of the definition records that travel in saves (scripted
// events and object appearances) over arbitrary bytes. The first byte picks the record;
// records are then read back to back until the data runs out or one is found corrupt.
// A record that loads must save and load again to the same bytes.

#include "ArchiveIO.h"
#include "EventDefinition.h"
#include "RigidCharacterAppearance.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Compiled in a batch with the other targets: its names stay in here.
namespace DefinitionRecordFuzzTarget {

namespace {

using namespace zov;

template <class Record>
void CheckStable(const Record& record)
{
    OutputArchive first(64);
    record.Save(first);
    const ByteBuffer& bytes = first.GetBuffer();
    SharedByteArray copy(new uint8_t[bytes.Size() + 1]);
    std::memcpy(copy.get(), bytes.Data(), bytes.Size());
    InputArchive in(copy, bytes.Size());
    Record again;
    again.Load(in); // a record we wrote ourselves must read back
    OutputArchive second(64);
    again.Save(second);
    if (second.GetBuffer().Size() != bytes.Size() || in.Remaining() != 0 ||
        std::memcmp(second.GetBuffer().Data(), bytes.Data(), bytes.Size()) != 0) {
        std::abort();
    }
}

template <class Record>
void ReadAll(InputArchive& in)
{
    try {
        while (in.Remaining() != 0) {
            Record record;
            record.Load(in);
            CheckStable(record);
        }
    } catch (const InputArchive::CorruptData&) {
        // Damaged input is reported, never crashes.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const uint8_t selector = data[0];
    SharedByteArray bytes(new uint8_t[size]);
    std::memcpy(bytes.get(), data + 1, size - 1);
    InputArchive in(bytes, size - 1);
    if (selector & 1) {
        ReadAll<RigidCharacterAppearance>(in);
    } else {
        ReadAll<EventDefinition>(in);
    }
    return 0;
}

} // namespace DefinitionRecordFuzzTarget
