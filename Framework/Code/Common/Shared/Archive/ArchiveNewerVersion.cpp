/*
 * Builds the version error, keeping the refused number beside its fixed message.
 */
#include "ArchiveNewerVersion.h"

namespace zov {

ArchiveNewerVersion::ArchiveNewerVersion(uint64_t version) : CorruptData("Invalid version"), m_version(version) {}

ArchiveNewerVersion::~ArchiveNewerVersion() = default;

} // namespace zov
