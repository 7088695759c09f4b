#include "SaveFileStore.h"

#include "FileHandler.h"

#include <filesystem>
#include <system_error>

namespace zov {

bool UserSaveFileStore::Exists(const std::string& path) const
{
    return FileHandler::FileExists(path, FileHandler::User);
}

uint32_t UserSaveFileStore::Read(const std::string& path, SharedByteArray& out) const
{
    return FileHandler::ReadFile(path, out, FileHandler::User, false);
}

bool UserSaveFileStore::Write(const std::string& path, const SharedByteArray& bytes, uint64_t length)
{
    // The handler writes to a temporary and renames, so the bytes are on disk when it returns true.
    return FileHandler::WriteBuffer(path, bytes, length, 0, FileHandler::User);
}

bool UserSaveFileStore::Rename(const std::string& from, const std::string& to)
{
    std::error_code error;
    std::filesystem::rename(FileHandler::GetFullPath(FileHandler::User, from),
                            FileHandler::GetFullPath(FileHandler::User, to), error);
    return !error;
}

bool UserSaveFileStore::Delete(const std::string& path)
{
    return FileHandler::DeletePath(path, FileHandler::User);
}

uint32_t UserSaveFileStore::Commit()
{
    return FileHandler::CommitStorage();
}

bool WriteSaveFileSafely(ISaveFileStore& store, const std::string& path, const SharedByteArray& bytes, uint64_t length)
{
    const std::string fresh = path + ".new";
    if (!store.Write(fresh, bytes, length)) {
        store.Delete(fresh);
        return false;
    }
    if (store.Exists(path) && !store.Rename(path, path + ".backup")) {
        // The old file is still in place and whole.
        store.Delete(fresh);
        return false;
    }
    return store.Rename(fresh, path);
}

} // namespace zov
