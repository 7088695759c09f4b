#include "PlatformFiles.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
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

// Marks our temporary names: ".<name>.tmp-<pid>-<thread>-<count>".
constexpr std::string_view kTemporaryMark = ".tmp-";

// A temporary name beside target, unique per process, thread and call, hidden,
// and never ending in the target's extension, so a leftover of a crashed writer
// matches no search for real files.
std::string NextTemporaryName(const std::string& target)
{
    thread_local uint64_t counter = 0;
    const fs::path targetPath(target);
    const std::string folder = targetPath.parent_path().string();
    // Cut long names so the decorated name stays within the file system's limit.
    const std::string name = targetPath.filename().string().substr(0, 128);
    return folder + "/." + name + std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" +
           std::to_string(::gettid()) + "-" + std::to_string(counter++);
}

// Creates a new, empty temporary file beside target.
int CreateTemporaryBeside(const std::string& target, std::string& temporaryPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = NextTemporaryName(target);
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Gives existing a second, temporary name beside target; false when the file
// system has no hard links (or existing is not there).
bool LinkTemporaryBeside(const std::string& existing, const std::string& target, std::string& temporaryPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = NextTemporaryName(target);
        if (::link(existing.c_str(), temporaryPath.c_str()) == 0) {
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

// Set while no writer runs (a test, before it saves).
FileStepHook g_fileStepHook = nullptr;

void AfterFileStep(FileStep step, const std::string& path)
{
    if (const FileStepHook hook = g_fileStepHook) {
        hook(step, path);
    }
}

// Removes a temporary file of a failed write, leaving errno to tell why it failed.
void DiscardTemporary(const std::string& temporaryPath, int error)
{
    ::unlink(temporaryPath.c_str());
    errno = error;
}

// The writer's process id when name is one of our temporary names
// (".<name>.tmp-<pid>-<thread>-<count>"), else 0.
pid_t TemporaryWriter(const std::string& name)
{
    const size_t mark = name.rfind(kTemporaryMark);
    if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark == 0) {
        return 0;
    }
    long numbers[3] = {};
    size_t at = mark + kTemporaryMark.size();
    for (int i = 0; i < 3; ++i) {
        const size_t start = at;
        while (at < name.size() && name[at] >= '0' && name[at] <= '9' && at - start < 18) {
            numbers[i] = numbers[i] * 10 + (name[at++] - '0');
        }
        if (at == start || (i < 2 && (at >= name.size() || name[at++] != '-'))) {
            return 0;
        }
    }
    return at == name.size() && numbers[0] > 0 && numbers[0] <= std::numeric_limits<pid_t>::max()
               ? static_cast<pid_t>(numbers[0])
               : 0;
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
    if (IsFolder(path)) {
        return true;
    }
    errno = error ? error.value() : ENOTDIR;
    return false;
}

bool RemovePath(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t removed = fs::remove_all(fs::path(path), error);
    if (!error && removed > 0) {
        return true;
    }
    errno = error ? error.value() : ENOENT;
    return false;
}

bool WriteFileAtomically(const std::string& path, const void* bytes, uint64_t length)
{
    // A path ending in "/", "." or ".." names a folder itself (for an empty
    // relative path, the user's whole folder): no file can be put there, and
    // clearing the way below would delete everything in it.
    const fs::path fileName = fs::path(path).filename();
    if (fileName.empty() || fileName == "." || fileName == "..") {
        errno = EISDIR;
        return false;
    }
    std::string temporaryPath;
    const int fd = CreateTemporaryBeside(path, temporaryPath);
    if (fd < 0) {
        return false;
    }
    // The new file keeps the permissions the user gave the one it replaces.
    struct stat replaced
    {
    };
    const bool keepMode = ::stat(path.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode);
    bool written = (!keepMode || ::fchmod(fd, replaced.st_mode & 07777) == 0) &&
                   WriteAll(fd, static_cast<const uint8_t*>(bytes), length);
    if (written) {
        AfterFileStep(FileStep::Write, temporaryPath);
        written = ::fsync(fd) == 0;
        if (written) {
            AfterFileStep(FileStep::Flush, temporaryPath);
        }
    }
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        DiscardTemporary(temporaryPath, written ? errno : writeError);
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
            DiscardTemporary(temporaryPath, error.value());
            return false;
        }
    }
    if (!RenameFile(temporaryPath, path)) {
        DiscardTemporary(temporaryPath, errno);
        return false;
    }
    return true;
}

bool LinkFileAtomically(const std::string& existing, const std::string& path)
{
    std::string temporaryPath;
    if (!LinkTemporaryBeside(existing, path, temporaryPath)) {
        return false;
    }
    AfterFileStep(FileStep::Link, temporaryPath);
    if (!RenameFile(temporaryPath, path)) {
        DiscardTemporary(temporaryPath, errno);
        return false;
    }
    return true;
}

bool RenameFile(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    SyncFolder(fs::path(to).parent_path().string());
    AfterFileStep(FileStep::Rename, to);
    return true;
}

void SetFileStepHook(FileStepHook hook)
{
    g_fileStepHook = hook;
}

size_t RemoveStaleTemporaries(const std::string& folder)
{
    std::vector<fs::path> stale;
    std::error_code error;
    fs::recursive_directory_iterator it(fs::path(folder), fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) {
            continue;
        }
        const pid_t writer = TemporaryWriter(it->path().filename().string());
        // A writer that still runs (this process, or another copy of the game)
        // may be about to rename its file.
        if (writer != 0 && writer != ::getpid() && ::kill(writer, 0) != 0 && errno == ESRCH) {
            stale.push_back(it->path());
        }
    }
    size_t removed = 0;
    for (const fs::path& path : stale) {
        removed += ::unlink(path.c_str()) == 0 ? 1 : 0;
    }
    return removed;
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
