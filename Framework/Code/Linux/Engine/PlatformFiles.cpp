#include "PlatformFiles.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zov {

namespace {

namespace fs = std::filesystem;

// Regular file after following links; anything else (folders, devices, pipes
// that would block a reader) is not a file of ours.
bool IsRegularFile(const fs::directory_entry& entry)
{
    std::error_code error;
    return entry.is_regular_file(error);
}

void CloseQuietly(int fd)
{
    while (::close(fd) != 0 && errno == EINTR) {}
}

bool WriteAll(int fd, const uint8_t* bytes, uint64_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        length -= static_cast<uint64_t>(written);
    }
    return true;
}

// Makes a finished rename durable; a failure here does not undo the write.
void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        CloseQuietly(fd);
    }
}

// Creates a new, empty temporary file beside target. The name is unique per
// process, thread and call, hidden, and never ends in the target's extension,
// so a leftover of a crashed writer matches no search for real files.
int CreateTemporaryBeside(const std::string& target, std::string& temporaryPath)
{
    thread_local uint64_t counter = 0;
    const fs::path targetPath(target);
    const std::string folder = targetPath.parent_path().string();
    // Cut long names so the decorated name stays within the file system's limit.
    const std::string name = targetPath.filename().string().substr(0, 128);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = folder + "/." + name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(::gettid()) +
                        "-" + std::to_string(counter++);
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

} // namespace

void ListFolderFiles(const std::string& folder, bool recursive, std::vector<std::string>& out)
{
    std::vector<std::string> found;
    std::error_code error;
    const fs::path root(folder);
    if (recursive) {
        fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (IsRegularFile(*it)) {
                found.push_back(it->path().lexically_relative(root).generic_string());
            }
        }
    } else {
        fs::directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            if (IsRegularFile(*it)) {
                found.push_back(it->path().filename().string());
            }
        }
    }
    std::sort(found.begin(), found.end());
    out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(fs::path(folder), fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool PathExists(const std::string& path)
{
    std::error_code error;
    return fs::exists(fs::path(path), error);
}

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return fs::is_directory(fs::path(path), error);
}

bool CreateFolders(const std::string& path)
{
    std::error_code error;
    fs::create_directories(fs::path(path), error);
    return IsFolder(path);
}

bool RemovePath(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t removed = fs::remove_all(fs::path(path), error);
    return !error && removed > 0;
}

bool WriteFileAtomically(const std::string& path, const void* bytes, uint64_t length)
{
    // A path ending in "/", "." or ".." names a folder itself (for an empty
    // relative path, the user's whole folder): no file can be put there, and
    // clearing the way below would delete everything in it.
    const fs::path fileName = fs::path(path).filename();
    if (fileName.empty() || fileName == "." || fileName == "..") {
        return false;
    }
    std::string temporaryPath;
    const int fd = CreateTemporaryBeside(path, temporaryPath);
    if (fd < 0) {
        return false;
    }
    const bool written = WriteAll(fd, static_cast<const uint8_t*>(bytes), length) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temporaryPath.c_str());
        return false;
    }

    // A rename cannot replace a folder; whatever stands there goes first.
    struct stat existing
    {
    };
    if (::lstat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        std::error_code error;
        fs::remove_all(fs::path(path), error);
        if (error) {
            ::unlink(temporaryPath.c_str());
            return false;
        }
    }
    if (::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        ::unlink(temporaryPath.c_str());
        return false;
    }
    SyncFolder(fs::path(path).parent_path().string());
    return true;
}

bool GetFileTimes(const std::string& path, FileTimes& out)
{
    struct statx status
    {
    };
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0) {
        return false;
    }
    const auto toTimePoint = [](const struct statx_timestamp& stamp) {
        return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec)));
    };
    out.modification = toTimePoint(status.stx_mtime);
    out.creation = (status.stx_mask & STATX_BTIME) != 0 ? toTimePoint(status.stx_btime) : toTimePoint(status.stx_ctime);
    return true;
}

} // namespace zov
