#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zov {

// A small "key = value" text file that the user may edit (input bindings,
// controller mappings), kept as its list of lines so that comments, blank
// lines, unknown keys and their order survive a load and a save; only the
// lines of keys that are set are rewritten.
//
// An entry is a line with exactly one '='; its key and value are the texts
// around it, trimmed of white space. Keys compare byte for byte and the first
// line of a key counts. The entry "version" (major.minor) decides how the
// user's copy meets newer defaults (Open).
//
// The user's copy lives at the top of the user folder under the
// configuration's name; its defaults are the game-data files
// "<defaults folder>/default_<base name>*.cfg". Main thread only; the one
// write Open may queue on the worker shares a lock with Save.
class ConfigFile
{
public:
    struct Version
    {
        int32_t m_major = 0;
        int32_t m_minor = 0;
    };

    // An empty configuration for the name (for instance "gamepads.cfg"),
    // relative to the user folder.
    explicit ConfigFile(std::string path);

    // The user's copy when it is at least as new as the defaults; the
    // defaults with the user's values merged in when only the minor version
    // of the user's copy is older; the bare defaults when the user has no
    // usable copy or its major version is older. With save set, a result
    // built from the defaults is written to the user's file: on the worker
    // when the work queues exist (start-up never waits for the disk), else
    // at once. A Save of the same file made before the worker gets to it
    // wins: the queued write is dropped.
    // A default file that is found but cannot be read raises AssertReleaseError.
    static std::shared_ptr<ConfigFile> Open(const std::string& name, const std::string& defaultsFolder, bool save);

    // The version decision and merge of Open, on two loaded configurations:
    // returns user or defaults (the latter possibly with user values merged
    // in). Every user entry whose key the defaults hold carries its value
    // over, wherever it stands in the user's file; keys the defaults do not
    // know are dropped and the defaults keep their own version line.
    static std::shared_ptr<ConfigFile> Reconcile(const std::shared_ptr<ConfigFile>& user,
                                                 const std::shared_ptr<ConfigFile>& defaults);

    // Replaces the lines by the default files of the folder, read in byte
    // order of their paths, each followed by one empty line. The user's file
    // is not touched.
    void Load(const std::string& defaultsFolder);
    // Replaces the lines by the user's file; true when it held at least one
    // byte. When it cannot be read the lines stay empty.
    bool LoadUserFile();
    // Writes the lines joined by "\r\n" (no final line break) to the user's
    // file, unless it holds exactly that text already; with commit, the
    // result is also whether the storage committed.
    bool Save(bool commit) const;

    // True when the line exists and is an entry other than "version"; then
    // key and value are set. Walk a configuration with every index from 0 to
    // GetLineCount() - 1.
    bool GetEntry(int32_t index, std::string& key, std::string& value) const;
    // The line of the first entry of the (trimmed) key, value set to its
    // value; -1 when there is none, value unchanged.
    int32_t FindKey(const std::string& key, std::string& value) const;
    bool HasKey(const std::string& key, std::string& value) const;
    // Rewrites the key's line as "key = value"; without such a line, inserts
    // one before the line insertPosition (at the end when that is past it),
    // or does nothing when insertPosition is negative (-1: update only).
    void SetValue(const std::string& key, const std::string& value, int32_t insertPosition);

    // The "version" entry; 0.0 when missing or not two integers joined by '.'.
    Version ReadVersion() const;
    // Sets the "version" entry, inserting it as the first line when missing.
    void SetVersion(const Version& version);
    // "major.minor".
    static std::string FormatVersion(const Version& version);

    const std::string& GetPath() const { return m_path; }
    int32_t GetLineCount() const { return int32_t(m_lines.size()); }
    const std::vector<std::string>& GetLines() const { return m_lines; }
    void SetLines(std::vector<std::string> lines) { m_lines = std::move(lines); }
    // The lines as Save writes them.
    std::string GetText() const;

private:
    std::string m_path;
    std::vector<std::string> m_lines;
};

} // namespace zov
