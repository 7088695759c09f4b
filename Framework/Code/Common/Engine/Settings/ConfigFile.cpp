#include "ConfigFile.h"

#include "ConfigText.h"
#include "FileHandler.h"
#include "Paths.h"
#include "WorkQueues.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace zov {

namespace {

constexpr const char* kVersionKey = "version";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Editors may save the file with a byte-order mark; left in, it would hide
// the first line's key (the version, which decides whether the user's
// bindings are kept).
uint32_t ReadConfigLines(const std::string& path, std::vector<std::string>& lines, FileHandler::RootPath root,
                         bool required)
{
    const uint32_t count = FileHandler::ReadLines(path, lines, root, required);
    if (count != 0 && !lines.empty() && lines.front().starts_with(kUtf8ByteOrderMark)) {
        lines.front().erase(0, kUtf8ByteOrderMark.size());
    }
    return count;
}

// Writes the text to the user's file unless the file already holds exactly
// that text: a rewrite of unchanged bytes would still wait for the disk.
// Callers hold SaveLock.
bool WriteIfChanged(const std::string& path, const std::string& text)
{
    std::string current;
    if (FileHandler::ReadTextFile(path, current, FileHandler::User) == text.size() && current == text) {
        return true;
    }
    return FileHandler::WriteTextFile(path, text, 0, FileHandler::User);
}

// Orders the user-file writes of the main thread and the worker. A start-up
// write waits on the worker, possibly for a slow disk, while the player may
// already save new bindings to the same file: the older text must not land
// over them. Each Save counts its path; a queued start-up write whose path was
// saved since it was queued is dropped.
std::mutex& SaveLock()
{
    static std::mutex lock;
    return lock;
}

// Saves per path; guarded by SaveLock.
std::unordered_map<std::string, uint64_t>& SaveCounts()
{
    static std::unordered_map<std::string, uint64_t> counts;
    return counts;
}

// Key and value of a line with exactly one '='.
bool SplitEntry(const std::string& line, std::string_view& key, std::string_view& value)
{
    const size_t equals = line.find('=');
    if (equals == std::string::npos || line.find('=', equals + 1) != std::string::npos) {
        return false;
    }
    const std::string_view text(line);
    key = ConfigText::Trim(text.substr(0, equals));
    value = ConfigText::Trim(text.substr(equals + 1));
    return true;
}

} // namespace

ConfigFile::ConfigFile(std::string path) : m_path(std::move(path)) {}

std::shared_ptr<ConfigFile> ConfigFile::Open(const std::string& name, const std::string& defaultsFolder, bool save)
{
    auto defaults = std::make_shared<ConfigFile>(name);
    defaults->Load(defaultsFolder);
    auto user = std::make_shared<ConfigFile>(name);
    std::shared_ptr<ConfigFile> result = user->LoadUserFile() ? Reconcile(user, defaults) : defaults;
    if (result == defaults && save) {
        // At start-up the write goes to the worker when there is one, so a
        // slow disk never holds back the first frame; the queue runs it
        // before the program ends.
        if (ThreadedWorkQueue* worker = GetThreadedWorkQueue()) {
            uint64_t saves = 0;
            {
                const std::lock_guard<std::mutex> guard(SaveLock());
                saves = SaveCounts()[result->m_path];
            }
            worker->Push([path = result->m_path, text = result->GetText(), saves] {
                const std::lock_guard<std::mutex> guard(SaveLock());
                if (SaveCounts()[path] == saves) {
                    WriteIfChanged(path, text);
                }
            });
        } else {
            result->Save(true);
        }
    }
    return result;
}

std::shared_ptr<ConfigFile> ConfigFile::Reconcile(const std::shared_ptr<ConfigFile>& user,
                                                  const std::shared_ptr<ConfigFile>& defaults)
{
    const Version userVersion = user->ReadVersion();
    const Version defaultVersion = defaults->ReadVersion();
    if (userVersion.m_major < defaultVersion.m_major) {
        return defaults;
    }
    if (userVersion.m_minor >= defaultVersion.m_minor) {
        return user;
    }
    // Walk the defaults' keys rather than the user's lines: every user value
    // counts wherever its line stands, and the first line of a key wins on
    // both sides.
    std::string key;
    std::string value;
    std::string userValue;
    for (int32_t i = 0; i < defaults->GetLineCount(); ++i) {
        if (!defaults->GetEntry(i, key, value) || defaults->FindKey(key, value) != i) {
            continue;
        }
        if (user->FindKey(key, userValue) >= 0) {
            defaults->SetValue(key, userValue, -1);
        }
    }
    return defaults;
}

void ConfigFile::Load(const std::string& defaultsFolder)
{
    m_lines.clear();
    std::vector<std::string> paths;
    const std::string baseName(std::string_view(GetFileNameWithoutExtension(m_path)));
    FileHandler::FindFiles(defaultsFolder, "default_" + baseName + "*.cfg", paths, true, FileHandler::Bundle);
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
        std::vector<std::string> lines;
        ReadConfigLines(path, lines, FileHandler::Bundle, true);
        m_lines.insert(m_lines.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
        m_lines.emplace_back();
    }
}

bool ConfigFile::LoadUserFile()
{
    m_lines.clear();
    return ReadConfigLines(m_path, m_lines, FileHandler::User, false) > 0;
}

bool ConfigFile::Save(bool commit) const
{
    {
        const std::lock_guard<std::mutex> guard(SaveLock());
        ++SaveCounts()[m_path];
        if (!WriteIfChanged(m_path, GetText())) {
            return false;
        }
    }
    return !commit || FileHandler::CommitStorage() != 0;
}

std::string ConfigFile::GetText() const
{
    std::string text;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (i > 0) {
            text += "\r\n";
        }
        text += m_lines[i];
    }
    return text;
}

bool ConfigFile::GetEntry(int32_t index, std::string& key, std::string& value) const
{
    if (index < 0 || size_t(index) >= m_lines.size()) {
        return false;
    }
    std::string_view lineKey;
    std::string_view lineValue;
    if (!SplitEntry(m_lines[size_t(index)], lineKey, lineValue) || lineKey == kVersionKey) {
        return false;
    }
    key.assign(lineKey);
    value.assign(lineValue);
    return true;
}

int32_t ConfigFile::FindKey(const std::string& key, std::string& value) const
{
    const std::string_view wanted = ConfigText::Trim(key);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        std::string_view lineKey;
        std::string_view lineValue;
        if (SplitEntry(m_lines[i], lineKey, lineValue) && lineKey == wanted) {
            value.assign(lineValue);
            return int32_t(i);
        }
    }
    return -1;
}

bool ConfigFile::HasKey(const std::string& key, std::string& value) const
{
    return FindKey(key, value) >= 0;
}

void ConfigFile::SetValue(const std::string& key, const std::string& value, int32_t insertPosition)
{
    std::string found;
    const int32_t index = FindKey(key, found);
    std::string line = key + " = " + value;
    if (index >= 0) {
        m_lines[size_t(index)] = std::move(line);
    } else if (insertPosition >= 0) {
        const size_t position = std::min(size_t(insertPosition), m_lines.size());
        m_lines.insert(m_lines.begin() + std::ptrdiff_t(position), std::move(line));
    }
}

ConfigFile::Version ConfigFile::ReadVersion() const
{
    std::string text;
    if (FindKey(kVersionKey, text) < 0) {
        return {};
    }
    const size_t dot = text.find('.');
    if (dot == std::string::npos || text.find('.', dot + 1) != std::string::npos) {
        return {};
    }
    Version version;
    const std::string_view view(text);
    if (!ConfigText::ParseWhole(view.substr(0, dot), version.m_major) ||
        !ConfigText::ParseWhole(view.substr(dot + 1), version.m_minor)) {
        return {};
    }
    return version;
}

void ConfigFile::SetVersion(const Version& version)
{
    SetValue(kVersionKey, FormatVersion(version), 0);
}

std::string ConfigFile::FormatVersion(const Version& version)
{
    return std::to_string(version.m_major) + "." + std::to_string(version.m_minor);
}

} // namespace zov
