#pragma once

#include "AbstractSingleton.h"
#include "Event.h"
#include "Variant.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pugi {
class xml_node;
}

namespace zov {

class IWorkQueue;

// Persistence bits of a setting, from its declaration's Persistence word.
enum SettingsPersistence : int
{
    SettingsTemporary = 1,  // "temporary": written to no file on its own
    SettingsPersistent = 2, // "persistent": the user's settings.xml; marks the store dirty
    SettingsPermanent = 4,  // "permanent": as persistent, and survives ResetAndSave
    SettingsProfile = 8,    // "profile": profile files; survives ResetAndSave
    SettingsUnknownPersistence = SettingsProfile | SettingsTemporary, // any other word
};

// Visibility of a setting, from its declaration's Visibility word; kept with
// the entry for the options code, unused by the store.
enum SettingsVisibility : int
{
    SettingsInternal = 0, // "internal"
    SettingsPublic = 1,   // "public"
    SettingsOtherVisibility = 2,
};

// The program's one store of named, typed settings. Each key is declared once
// (by code, or by the declaration files of the bundle) with a default whose
// Variant alternative is the setting's type; code reads through the typed
// getters, changes through SetValue and listens through the per-key or the
// store-wide change event. Persistent and permanent values go to the user's
// "settings.xml"; profile values to profile files.
//
// Threading: the table has no lock and belongs to the main thread. A save
// meant to run on another thread must go through SaveIfDirty with a write
// queue, which snapshots the values on the calling thread and hands only the
// file write over. Events fire on the thread that makes the change.
class SettingsHandler : public AbstractSingleton<SettingsHandler>
{
public:
    using ChangedEvent = Event<const Variant&>;

    struct Setting
    {
        std::string m_key;
        Variant m_current;
        Variant m_default;
        std::string m_description;
        int m_persistence = 0;
        int m_visibility = 0;
        // Created on the first GetChangedEvent of the key.
        std::shared_ptr<ChangedEvent> m_changed;
    };

    static constexpr const char* kUserFileName = "settings.xml";
    static constexpr const char* kBackupExtension = ".backup";

    // Registers the console command "set" (key, value), which reaches the
    // instance through GetInstance.
    SettingsHandler();
    ~SettingsHandler() override;

    // Fired with key, old value and new value after every change of any setting.
    Event<const std::string&, const Variant&, const Variant&> Changed;
    Event<const std::string&, const Variant&, const Variant&>& GetAnyChangedEvent() { return Changed; }

    // Declaring and loading.

    // Creates the entry or replaces every field of the existing one; current
    // and default both become the default. The key's change event is dropped
    // (listeners of the old one are never called again). Fires nothing.
    void Register(const std::string& key, const std::string& description, const Variant& defaultValue, int persistence,
                  int visibility);
    // Registers every declaration of a bundle file, in document order. On any
    // failure raises AssertReleaseError "Could not read settings definition
    // <path>, reason: <error>"; the declarations before the faulty one stay.
    void LoadDeclarations(const std::string& path);
    // Load of "settings.xml" with persistent | permanent; clears the dirty
    // flag whatever the outcome.
    void LoadUserSettings();
    // Applies a value file of the user folder to the registered keys whose
    // persistence shares a bit with mask. False on any failure; the values
    // read before it stay. Fires the per-key events, never Changed.
    bool Load(const std::string& path, int mask);
    // Resets the profile settings, then loads the file or, failing that, its
    // ".backup" copy.
    void LoadProfile(const std::string& path);
    void ResetProfile();

    // Reading. An unregistered key gives 0, false, 0.0, "", (0, 0) or null.

    bool HasKey(const std::string& key) const;
    // Every registered key, sorted.
    std::vector<std::string> GetKeys() const;
    // The key's entry, or null; valid while the store lives and the key is
    // not registered again.
    const Setting* FindSetting(const std::string& key) const { return Find(key); }
    // Valid while the store lives.
    const Variant* GetValue(const std::string& key) const;
    static const Variant* GetValue(const SettingsHandler* handler, const std::string& key);
    // The running handler's GetBool / GetFloat; false and 0 while none runs (tests, tools).
    static bool ReadBool(const std::string& key);
    static float ReadFloat(const std::string& key);
    // The current value when it converts, else the default's conversion.
    int GetInt(const std::string& key) const;
    bool GetBool(const std::string& key) const;
    float GetFloat(const std::string& key) const;
    std::string GetString(const std::string& key) const;
    fpVector2 GetVector2(const std::string& key) const;
    // Whether the current value (not the default) denotes the text.
    bool ValueEquals(const std::string& key, const std::string& text) const;
    // Read, then reset the key to its default: one-shot hand-over values.
    std::string TakeString(const std::string& key);
    bool TakeBool(const std::string& key);
    int TakeInt(const std::string& key);

    // Changing.

    // Replaces the current value of a registered key, alternative and all
    // (text into an int setting makes it a text setting; the getters convert).
    // A non-owned text is stored as an owned copy. An equal value of the same
    // alternative changes nothing. Unregistered keys are ignored.
    void SetValue(const std::string& key, const Variant::Value& value);
    // Every entry whose persistence shares a bit with mask back to its default.
    void ResetToDefaults(int mask);
    // Resets everything but permanent and profile settings, then saves if dirty.
    void ResetAndSave();
    // The console command "set": SetValue of the first word with the second as text.
    void OnSetCommand(const std::vector<std::string>& arguments);

    // The key's own event, fired with the new value after each change and each
    // load of the key. Valid while the store lives. For an unregistered key, a
    // shared event that never fires (registering the key later does not
    // connect it).
    ChangedEvent& GetChangedEvent(const std::string& key);

    // Saving.

    // Writes the entries whose persistence shares a bit with mask (a profile
    // save leaves out values equal to their defaults) to the user folder,
    // sorted by key; with commit, the result also tells whether the storage
    // committed.
    bool Save(const std::string& path, int mask, bool commit) const;
    // Saves "settings.xml" when a persistent or permanent value changed; the
    // dirty flag stays set when the write fails. True when nothing was due.
    bool SaveIfDirty(bool commit);
    // The same with the file write pushed to queue (the worker's, for a save
    // that must not stall the main thread): the values are taken now, on this
    // thread, so the job never reads the table; the dirty flag is cleared now
    // and set again by the job when its write fails. The job may run after
    // the store is gone.
    void SaveIfDirty(bool commit, IWorkQueue& queue);
    bool SaveProfile(const std::string& path, bool commit) const;

    bool IsDirty() const { return m_dirty->load(); }

private:
    // A value file ready to write: built on the thread that owns the table.
    struct Snapshot
    {
        std::string m_path;
        std::string m_text;
        uint32_t m_storageHint = 0;
        bool m_commit = false;
    };

    Setting* Find(const std::string& key);
    const Setting* Find(const std::string& key) const;
    void ChangeValue(Setting& setting, Variant::Value value);
    void RegisterDeclaration(const pugi::xml_node& node);
    Snapshot TakeSnapshot(const std::string& path, int mask, bool commit) const;
    static bool WriteSnapshot(const Snapshot& snapshot);

    // Node-based, so entries (and pointers to their values) never move.
    std::unordered_map<std::string, Setting> m_settings;
    // Shared with queued save jobs, which may end after the store.
    std::shared_ptr<std::atomic<bool>> m_dirty;
    // Events dropped by a second Register of their key: kept so references
    // handed out stay valid, never fired again.
    std::vector<std::shared_ptr<ChangedEvent>> m_retiredEvents;
};

} // namespace zov
