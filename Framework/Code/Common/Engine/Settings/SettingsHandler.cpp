/*
 * Keeps a table of declared settings and moves their values between XML files, memory and
 * listeners. Declarations have to be registered before user or profile values are loaded, because
 * loading skips keys it does not find. Setting, taking and resetting a value all pass through
 * ChangeValue, which ignores equal values, marks the user file as out of date where needed and
 * then tells the listeners; loading writes the current value directly and tells only the key's own
 * listeners. Saving first turns the table into text, so the write itself can run on a queue
 * without touching the table.
 */
#include "SettingsHandler.h"

#include "Assert.h"
#include "ConsoleCommand.h"
#include "FileHandler.h"
#include "IWorkQueue.h"
#include "LogHandler.h"
#include "TextParse.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <exception>
#include <sstream>
#include <utility>

namespace zov {

namespace {

// Selects what the user file holds and also, in ChangeValue, which changes make that file out of
// date; both uses have to agree or a change would go unsaved.
constexpr int kUserFileMask = SettingsPersistent | SettingsPermanent;
constexpr uint32_t kProfileStorageHint = 2;
constexpr int kLogChannel = 0;
constexpr int kLogLevelError = 3;

// A lost save is the player's lost settings: it is never silent.
void ReportFailedSave(const std::string& path, const std::string& reason)
{
    std::ostringstream message;
    message << "Could not save settings to " << FileHandler::GetFullPath(FileHandler::User, path) << ": " << reason;
    LogMessage(kLogChannel, LogHandler::LevelType(kLogLevelError), message, __FILE__, __LINE__, "", "Settings");
}

// The words are case-sensitive. An unknown word is no error here: the setting is still registered,
// with SettingsUnknownPersistence.
int ParsePersistence(const char* word)
{
    if (std::strcmp(word, "temporary") == 0) {
        return SettingsTemporary;
    }
    if (std::strcmp(word, "persistent") == 0) {
        return SettingsPersistent;
    }
    if (std::strcmp(word, "permanent") == 0) {
        return SettingsPermanent;
    }
    if (std::strcmp(word, "profile") == 0) {
        return SettingsProfile;
    }
    return SettingsUnknownPersistence;
}

int ParseVisibility(const char* word)
{
    if (std::strcmp(word, "internal") == 0) {
        return SettingsInternal;
    }
    if (std::strcmp(word, "public") == 0) {
        return SettingsPublic;
    }
    return SettingsOtherVisibility;
}

int RequireAttributeInt(const pugi::xml_node& node, const char* name)
{
    return static_cast<int>(ParseInt(Xml::RequireAttribute(node, name).value()));
}

bool RequireAttributeBool(const pugi::xml_node& node, const char* name)
{
    return ParseBool(Xml::RequireAttribute(node, name).value());
}

fpVector2 RequireAttributeVector2(const pugi::xml_node& node, const char* name)
{
    return ParseVector2(Xml::RequireAttribute(node, name).value());
}

fpVector3 RequireAttributeVector3(const pugi::xml_node& node, const char* name)
{
    return ParseVector3(Xml::RequireAttribute(node, name).value());
}

// The store never keeps a pointer to text it does not own.
Variant::Value Owned(Variant::Value value)
{
    // A null pointer becomes empty text, because a std::string must not be built from null.
    if (const auto* text = std::get_if<const char*>(&value)) {
        return std::string(*text ? *text : "");
    }
    return value;
}

Variant Owned(const Variant& value)
{
    if (std::holds_alternative<const char*>(value.GetValue())) {
        Variant copy = value;
        copy.SetValue(Owned(value.GetValue()));
        return copy;
    }
    return value;
}

// One event shared by all unregistered keys, so that GetChangedEvent has something to return a
// reference to. Code here never fires it, so a listener has to be added after its key is
// registered.
SettingsHandler::ChangedEvent& GetUnregisteredKeyEvent()
{
    static SettingsHandler::ChangedEvent event;
    return event;
}

} // namespace

// The flag lives behind a shared pointer because queued saves hold it too: a job that fails can
// still set it, even when the store is already gone.
SettingsHandler::SettingsHandler() : m_dirty(std::make_shared<std::atomic<bool>>(false))
{
    RegisterConsoleCommand({"set", 2, [](const std::vector<std::string>& arguments) {
                                // The command outlives the store: one run after shutdown does nothing.
                                if (SettingsHandler* settings = TryGet()) {
                                    settings->OnSetCommand(arguments);
                                }
                            }});
}

SettingsHandler::~SettingsHandler() = default;

SettingsHandler::Setting* SettingsHandler::Find(const std::string& key)
{
    const auto found = m_settings.find(key);
    return found == m_settings.end() ? nullptr : &found->second;
}

const SettingsHandler::Setting* SettingsHandler::Find(const std::string& key) const
{
    const auto found = m_settings.find(key);
    return found == m_settings.end() ? nullptr : &found->second;
}

std::vector<std::string> SettingsHandler::GetKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(m_settings.size());
    for (const auto& entry : m_settings) {
        keys.push_back(entry.first);
    }
    // Sorted so that the result does not depend on the order of the table.
    std::sort(keys.begin(), keys.end());
    return keys;
}

void SettingsHandler::Register(const std::string& key, const std::string& description, const Variant& defaultValue,
                               int persistence, int visibility)
{
    // An existing key gives its existing entry, so registering it again replaces the declaration
    // in place and puts the value back to the default without telling any listener.
    Setting& setting = m_settings[key];
    if (setting.m_changed) {
        // GetChangedEvent hands out references to this event, so it is kept alive instead of
        // destroyed. Listeners on the retired event hear no later changes of the key; they have to
        // ask for its event again.
        m_retiredEvents.push_back(std::move(setting.m_changed));
    }
    setting.m_key = key;
    setting.m_default = Owned(defaultValue);
    setting.m_current = setting.m_default;
    setting.m_description = description;
    setting.m_persistence = persistence;
    setting.m_visibility = visibility;
    setting.m_changed.reset();
}

void SettingsHandler::RegisterDeclaration(const pugi::xml_node& node)
{
    const std::string key = Xml::RequireAttribute(node, "Key").value();
    const std::string description = Xml::RequireAttribute(node, "Description").value();
    const std::string type = Xml::RequireAttribute(node, "Type").value();
    const int persistence = ParsePersistence(Xml::RequireAttribute(node, "Persistence").value());
    const int visibility = ParseVisibility(Xml::RequireAttribute(node, "Visibility").value());

    const char* kDefault = "DefaultValue";
    Variant defaultValue;
    if (type == "int") {
        defaultValue = Variant(int32_t(RequireAttributeInt(node, kDefault)));
    } else if (type == "float") {
        defaultValue = Variant(Xml::RequireAttributeFloat(node, kDefault));
    } else if (type == "bool") {
        // A bool is stored as the integer 1 or 0.
        defaultValue = Variant(int32_t(RequireAttributeBool(node, kDefault) ? 1 : 0));
    } else if (type == "string") {
        defaultValue = Variant(std::string(Xml::RequireAttribute(node, kDefault).value()));
    } else if (type == "vec2") {
        defaultValue = Variant(RequireAttributeVector2(node, kDefault));
    } else if (type == "vec3") {
        defaultValue = Variant(RequireAttributeVector3(node, kDefault));
    } else {
        // An unknown type leaves the key unregistered without a message, so GetInt then gives 0
        // for it and SetValue does nothing.
        return;
    }
    Register(key, description, defaultValue, persistence, visibility);
}

void SettingsHandler::LoadDeclarations(const std::string& path)
{
    std::string failure;
    // An exception from one declaration ends the whole load: the settings before it stay
    // registered, those after it are not reached.
    try {
        Xml::FileInputDocument document(path, FileHandler::Bundle);
        const pugi::xml_node root = document.GetRoot();
        if (std::strcmp(root.name(), "Settings") == 0) {
            for (const pugi::xml_node& node : root.children("Setting")) {
                RegisterDeclaration(node);
            }
        }
        // Leaves before the assertion below, which is reached only with a caught error. A document
        // with another root name also ends here, having registered nothing.
        return;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    ASSERT_RELEASE(false, "Could not read settings definition " << path << ", reason: " << failure);
}

void SettingsHandler::LoadUserSettings()
{
    Load(kUserFileName, kUserFileMask);
    // Load does not set the flag itself, but a listener it calls may do so through ChangeValue.
    // Clearing it here means that loading alone does not lead to a save.
    m_dirty->store(false);
}

bool SettingsHandler::Load(const std::string& path, int mask)
{
    // Declared outside the try block so that the handler can still ask whether the document was
    // loaded when the error came.
    Xml::FileInputDocument document;
    try {
        document.Load(path, FileHandler::User);
        const pugi::xml_node root = document.GetRoot();
        if (std::strcmp(root.name(), "Settings") != 0) {
            return true;
        }
        for (const pugi::xml_node& node : root.children("Setting")) {
            Setting* setting = Find(Xml::RequireAttribute(node, "Key").value());
            // Keys that are not registered, or whose persistence is outside the mask, are skipped.
            // Since a save writes only registered settings, an unknown key disappears from the
            // file at the next write.
            if (!setting || (setting->m_persistence & mask) == 0) {
                continue;
            }
            // Unlike ChangeValue, this neither compares with the old value nor sets the dirty flag
            // nor fires Changed: the key's own event fires even when the file repeats the current
            // value.
            setting->m_current.SetFromString(Xml::RequireAttribute(node, "Value").value());
            // Holding the shared pointer keeps the event alive if a listener registers the key
            // again during the call; the entry itself is not used after it.
            if (const std::shared_ptr<ChangedEvent> changed = setting->m_changed) {
                const Variant current = setting->m_current;
                changed->Emit(current);
            }
        }
        return true;
    } catch (const std::exception&) {
        // Only a profile load reports its failure. An error after loading means the contents were
        // at fault, an earlier one that the file could not be read. Values applied before the
        // error stay.
        if (mask == SettingsProfile) {
            if (document.IsLoaded()) {
                FileHandler::ReportCorruptFile(path);
            } else {
                FileHandler::ReportUnreadableFile(path);
            }
        }
        return false;
    }
}

void SettingsHandler::LoadProfile(const std::string& path)
{
    // A profile file leaves out settings that equal their defaults, so a missing key means the
    // default. Without this reset, values of the profile used before would show through.
    ResetToDefaults(SettingsProfile);
    if (!Load(path, SettingsProfile)) {
        Load(path + kBackupExtension, SettingsProfile);
    }
}

void SettingsHandler::ResetProfile()
{
    ResetToDefaults(SettingsProfile);
}

bool SettingsHandler::HasKey(const std::string& key) const
{
    return Find(key) != nullptr;
}

const Variant* SettingsHandler::GetValue(const std::string& key) const
{
    const Setting* setting = Find(key);
    // Points at the live entry, so the caller sees later changes through it, including a new
    // registration of the key.
    return setting ? &setting->m_current : nullptr;
}

const Variant* SettingsHandler::GetValue(const SettingsHandler* handler, const std::string& key)
{
    return handler ? handler->GetValue(key) : nullptr;
}

bool SettingsHandler::ReadBool(const std::string& key)
{
    const SettingsHandler* settings = TryGet();
    return settings != nullptr && settings->GetBool(key);
}

float SettingsHandler::ReadFloat(const std::string& key)
{
    const SettingsHandler* settings = TryGet();
    return settings != nullptr ? settings->GetFloat(key) : 0.0f;
}

int SettingsHandler::GetInt(const std::string& key) const
{
    const Setting* setting = Find(key);
    if (!setting) {
        return 0;
    }
    // A current value that does not convert gives the default, not zero: with a default of 5 and a
    // current text that is no number, the result is 5, while an unregistered key gives 0. The
    // other typed getters follow the same pattern with their own check.
    return setting->m_current.TryGetInt() ? setting->m_current.AsInt() : setting->m_default.AsInt();
}

bool SettingsHandler::GetBool(const std::string& key) const
{
    const Setting* setting = Find(key);
    if (!setting) {
        return false;
    }
    return setting->m_current.TryGetBool() ? setting->m_current.AsBool() : setting->m_default.AsBool();
}

float SettingsHandler::GetFloat(const std::string& key) const
{
    const Setting* setting = Find(key);
    if (!setting) {
        return 0.0f;
    }
    return setting->m_current.TryGetFloat() ? setting->m_current.AsFloat() : setting->m_default.AsFloat();
}

std::string SettingsHandler::GetString(const std::string& key) const
{
    const Setting* setting = Find(key);
    if (!setting) {
        return {};
    }
    return setting->m_current.HasText() ? setting->m_current.ToString() : setting->m_default.ToString();
}

fpVector2 SettingsHandler::GetVector2(const std::string& key) const
{
    const Setting* setting = Find(key);
    if (!setting) {
        return {};
    }
    return setting->m_current.TryGetVector2() ? setting->m_current.AsVector2() : setting->m_default.AsVector2();
}

bool SettingsHandler::ValueEquals(const std::string& key, const std::string& text) const
{
    const Setting* setting = Find(key);
    // An unregistered key equals no text, not even the empty one.
    return setting && setting->m_current.EqualsString(text);
}

std::string SettingsHandler::TakeString(const std::string& key)
{
    // The value is copied out before the reset. As the reset goes through ChangeValue, listeners
    // hear of it and the user file may become dirty; a second call gives the default unless the
    // key was set in between. TakeBool and TakeInt work alike.
    std::string value = GetString(key);
    if (Setting* setting = Find(key)) {
        ChangeValue(*setting, setting->m_default.GetValue());
    }
    return value;
}

bool SettingsHandler::TakeBool(const std::string& key)
{
    const bool value = GetBool(key);
    if (Setting* setting = Find(key)) {
        ChangeValue(*setting, setting->m_default.GetValue());
    }
    return value;
}

int SettingsHandler::TakeInt(const std::string& key)
{
    const int value = GetInt(key);
    if (Setting* setting = Find(key)) {
        ChangeValue(*setting, setting->m_default.GetValue());
    }
    return value;
}

void SettingsHandler::SetValue(const std::string& key, const Variant::Value& value)
{
    if (Setting* setting = Find(key)) {
        ChangeValue(*setting, value);
    }
}

void SettingsHandler::ChangeValue(Setting& setting, Variant::Value value)
{
    // Has to come before the comparison: std::variant compares the held type first, so a character
    // pointer would never equal the same text stored as a string. For the same reason a current
    // integer 1 and a new text "1" count as different.
    value = Owned(std::move(value));
    if (setting.m_current.GetValue() == value) {
        return;
    }
    // Copies throughout: a listener may change or re-register this very key.
    const Variant oldValue = setting.m_current;
    setting.m_current.SetValue(value);
    const Variant newValue = setting.m_current;
    const std::string key = setting.m_key;
    const std::shared_ptr<ChangedEvent> changed = setting.m_changed;
    // Set before the events fire, so that a listener calling SaveIfDirty finds the flag set and
    // writes the new value.
    if ((setting.m_persistence & kUserFileMask) != 0) {
        m_dirty->store(true);
    }
    if (changed) {
        changed->Emit(newValue);
    }
    // Nested changes are reported inside out: when the value goes from 1 to 2 and a listener of
    // the key at once sets 3, Changed reports 2 to 3 first and 1 to 2 afterwards. A listener that
    // needs the latest value should read it from the store.
    Changed.Emit(key, oldValue, newValue);
}

void SettingsHandler::ResetToDefaults(int mask)
{
    // Entries never move, but a listener may register keys and so rehash the
    // table: collect first, change after.
    std::vector<Setting*> reset;
    for (auto& [key, setting] : m_settings) {
        if ((setting.m_persistence & mask) != 0) {
            reset.push_back(&setting);
        }
    }
    for (Setting* setting : reset) {
        // Settings already at their default fire nothing, as ChangeValue returns early for them.
        ChangeValue(*setting, setting->m_default.GetValue());
    }
}

void SettingsHandler::ResetAndSave()
{
    // The inverted mask spares permanent and profile settings. The save that follows still writes
    // the permanent ones with their current values, and writes nothing when the flag is not set.
    ResetToDefaults(~(SettingsPermanent | SettingsProfile));
    SaveIfDirty(true);
}

void SettingsHandler::OnSetCommand(const std::vector<std::string>& arguments)
{
    if (arguments.size() >= 2) {
        // The value arrives as text whatever type was declared; further arguments are ignored.
        SetValue(arguments[0], arguments[1]);
    }
}

SettingsHandler::ChangedEvent& SettingsHandler::GetChangedEvent(const std::string& key)
{
    Setting* setting = Find(key);
    if (!setting) {
        return GetUnregisteredKeyEvent();
    }
    if (!setting->m_changed) {
        // Created on first request, so a setting nobody listens to has a null event, which Load
        // and ChangeValue test for.
        setting->m_changed = std::make_shared<ChangedEvent>();
    }
    return *setting->m_changed;
}

SettingsHandler::Snapshot SettingsHandler::TakeSnapshot(const std::string& path, int mask, bool commit) const
{
    std::vector<const Setting*> written;
    for (const auto& [key, setting] : m_settings) {
        if ((setting.m_persistence & mask) == 0) {
            continue;
        }
        // Only a profile leaves out default values. The comparison is made on text, so a value set
        // as text that reads like the default is left out too. The user file lists its settings
        // even when they are at their defaults.
        if (mask == SettingsProfile && setting.m_current.ToString() == setting.m_default.ToString()) {
            continue;
        }
        written.push_back(&setting);
    }
    // Ordering by key makes equal settings give equal files, whatever the order of the table.
    std::sort(written.begin(), written.end(), [](const Setting* a, const Setting* b) { return a->m_key < b->m_key; });

    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Settings");
    for (const Setting* setting : written) {
        pugi::xml_node node = root.append_child("Setting");
        node.append_attribute("Key").set_value(setting->m_key.c_str());
        node.append_attribute("Value").set_value(setting->m_current.ToString().c_str());
    }
    std::ostringstream text;
    document.save(text, "\t", pugi::format_indent, pugi::encoding_utf8);

    Snapshot snapshot;
    snapshot.m_path = path;
    snapshot.m_text = text.str();
    snapshot.m_storageHint = mask == SettingsProfile ? kProfileStorageHint : 0;
    snapshot.m_commit = commit;
    return snapshot;
}

bool SettingsHandler::WriteSnapshot(const Snapshot& snapshot)
{
    // Works from the snapshot alone, so a queued job needs neither the table nor a living store.
    if (!FileHandler::WriteTextFile(snapshot.m_path, snapshot.m_text, snapshot.m_storageHint, FileHandler::User)) {
        ReportFailedSave(snapshot.m_path, FileHandler::GetLastError());
        return false;
    }
    // A failed commit counts as a failed save even though the write succeeded, so the callers keep
    // or restore the dirty flag.
    if (snapshot.m_commit && FileHandler::CommitStorage() == 0) {
        ReportFailedSave(snapshot.m_path, "the storage did not commit");
        return false;
    }
    return true;
}

bool SettingsHandler::Save(const std::string& path, int mask, bool commit) const
{
    return WriteSnapshot(TakeSnapshot(path, mask, commit));
}

bool SettingsHandler::SaveIfDirty(bool commit)
{
    if (!m_dirty->load()) {
        return true;
    }
    if (!Save(kUserFileName, kUserFileMask, commit)) {
        return false;
    }
    // Cleared only after success: a failed save leaves the flag set and the next call tries again.
    m_dirty->store(false);
    return true;
}

void SettingsHandler::SaveIfDirty(bool commit, IWorkQueue& queue)
{
    if (!m_dirty->load()) {
        return;
    }
    // Cleared when the snapshot is taken, not when the job is done: a change made while the job
    // waits sets the flag again, and clearing it in the job would lose that change.
    m_dirty->store(false);
    queue.Push([snapshot = TakeSnapshot(kUserFileName, kUserFileMask, commit), dirty = m_dirty] {
        if (!WriteSnapshot(snapshot)) {
            // Makes the next SaveIfDirty try again, with the values of that moment rather than
            // this snapshot.
            dirty->store(true);
        }
    });
}

bool SettingsHandler::SaveProfile(const std::string& path, bool commit) const
{
    // Does not look at the dirty flag, which follows the user file only: changed profile settings
    // are written when a caller asks for it here.
    return Save(path, SettingsProfile, commit);
}

} // namespace zov
