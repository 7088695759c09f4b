#pragma once

#include "ByteBuffer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zov {

class ISaveFileStore;
class InputArchive;
class OutputArchive;

// The wrapper of the world save file: a version (a variable-length integer, 1
// when written), a little-endian CRC-32 of every byte from offset 5 to the
// end, in version 0 files one ignored 4-byte value, then the records. There is
// no length field: each record must read exactly what its writer wrote.
namespace WorldSaveFile {

constexpr uint8_t kVersion = 1;
constexpr uint64_t kChecksumOffset = 1;
constexpr uint64_t kRecordsOffset = 5;
// A typical world save needs no reallocation.
constexpr uint64_t kInitialCapacity = 336000;

// Writes the version and a checksum placeholder into an empty archive.
void Begin(OutputArchive& archive);
// Stores the checksum of everything after the placeholder. The buffer becomes
// shared (see ByteBuffer::MakeShared), ready for the file layer.
void Seal(OutputArchive& archive);
// Writes the checksum of bytes [kRecordsOffset, size) into its place, as Seal does;
// for files whose records were changed afterwards. Leaves a file shorter than the
// header as it is.
void StoreChecksum(uint8_t* bytes, uint64_t size);

// An archive over the bytes, positioned at the first record. Throws
// InputArchive::CorruptData: "Invalid version" (as ArchiveNewerVersion),
// "Invalid checksum", or the archive's own text when the bytes are too short.
std::shared_ptr<InputArchive> Open(SharedByteArray bytes, uint64_t size);

// True when the bytes open and their campaign header reads: the checks a
// load makes before the records, and the ones the slot probe makes.
bool HeaderReads(const SharedByteArray& bytes, uint64_t size);

// Open over the whole file (a missing file reads as no bytes).
std::shared_ptr<InputArchive> Read(const ISaveFileStore& store, const std::string& path);

} // namespace WorldSaveFile

// The same over the user folder.
std::shared_ptr<InputArchive> ReadWorldSave(const std::string& path);

} // namespace zov
