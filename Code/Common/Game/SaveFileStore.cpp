/*
 * Carries out the save operations on the user folder through FileHandler and builds the
 * step-by-step replacement of a save on top of the store interface. WriteSaveFileSafely goes
 * through Write, Link and Rename in that order and gives up at the first failure, which leaves the
 * old save under its own name. It does not call Commit.
 */
#include "SaveFileStore.h"

#include "FileHandler.h"
#include "PlatformFiles.h"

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
    // RenameFile gets full paths, unlike the handler calls, which get a relative path and the
    // folder.
    return RenameFile(FileHandler::GetFullPath(FileHandler::User, from),
                      FileHandler::GetFullPath(FileHandler::User, to));
}

bool UserSaveFileStore::Link(const std::string& existing, const std::string& to)
{
    if (LinkFileAtomically(FileHandler::GetFullPath(FileHandler::User, existing),
                           FileHandler::GetFullPath(FileHandler::User, to))) {
        return true;
    }
    // A file system without hard links: a copy, written as atomically as any save.
    if (!Exists(existing)) {
        return false;
    }
    SharedByteArray bytes;
    const uint32_t length = Read(existing, bytes);
    return Write(to, bytes, length);
}

bool UserSaveFileStore::Delete(const std::string& path)
{
    return FileHandler::DeletePath(path, FileHandler::User);
}

uint32_t UserSaveFileStore::Commit()
{
    return FileHandler::CommitStorage();
}

bool WriteSaveFileSafely(ISaveFileStore& store, const std::string& path, const SharedByteArray& bytes, uint64_t length,
                         const SaveFileCheck& isLoadable, const char* unloadableSuffix)
{
    const std::string fresh = path + ".new";
    if (!store.Write(fresh, bytes, length)) {
        store.Delete(fresh);
        return false;
    }
    // A first save has nothing to keep and goes straight to the rename.
    if (store.Exists(path)) {
        SharedByteArray old;
        const uint32_t oldLength = store.Read(path, old);
        // An empty file or an absent check counts as unloadable. With the default suffix, the old
        // savegame_000.dat is then kept as savegame_000.dat.damaged, and an existing .backup is
        // left alone.
        const bool loadable = oldLength != 0 && isLoadable && isLoadable(old, oldLength);
        // Link rather than Rename, because path must not be missing between this step and the last
        // one.
        if (!store.Link(path, path + (loadable ? kBackupSuffix : unloadableSuffix))) {
            // The old file is still in place and whole.
            store.Delete(fresh);
            return false;
        }
    }
    return store.Rename(fresh, path);
}

} // namespace zov
