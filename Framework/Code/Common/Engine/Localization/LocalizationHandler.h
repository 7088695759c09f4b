#pragma once

#include "AbstractSingleton.h"
#include "Event.h"
#include "HashMapRH.h"
#include "LocalizationTableReader.h"
#include "mapped_const_string_ref.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace zov {

class IWorkQueue;

// The texts of the current language, looked up by interned key.
//
// A language's table is Language/<code>.csv followed by the Language/<code>_*.csv
// files beside it, sorted by name; the first occurrence of a key wins. A load
// builds a complete new table off to the side and the commit swaps it in on the
// main thread, so readers never see half a table.
//
// Validity: every text reference handed out by GetText stays valid, with the
// same characters, for the life of the handler, across any number of language
// switches. Texts live in a pool that only grows (equal texts share one entry),
// tables point into it.
//
// Threading: LoadLanguage may run on any thread (one load at a time; concurrent
// calls queue on a lock). The active table is changed only by the commit and is
// read by GetText and friends on the thread that commits, the main thread.
class LocalizationHandler : public AbstractSingleton<LocalizationHandler>
{
public:
    using Completion = std::function<void(bool)>;
    using Job = std::function<void()>;

    LocalizationHandler();
    ~LocalizationHandler() override;

    // Fired on the loading thread when the language being loaded needs another
    // font set; the argument completes the switch and is run by the font set
    // once its new fonts are ready (on the main thread).
    Event<const Job&> FontSetChangeRequested;
    // Fired by the font set after it has rebuilt its fonts.
    Event<> FontsChanged;
    // Fired on the main thread after a new table has been swapped in.
    Event<> LanguageChanged;

    // Start-up choice, main thread: the user's Language.Custom when the
    // languages table knows it, else the system language (or the part before
    // its "-"), else Language.Fallback. Raises AssertReleaseError "Default
    // language file not present." when even the fallback has no files.
    void ChooseLanguage(const std::string& folder);

    // Loads the language's tables. True when files were found (possibly those
    // of the code's part before "-"), false leaving the active table as it was.
    // The callback, when not empty, is always posted to queue with the result,
    // after the new table is active on success.
    bool LoadLanguage(const std::string& language, const Completion& callback, IWorkQueue& queue);
    // The same as a job on the worker queue.
    void LoadLanguageAsync(const std::string& language, const Completion& callback, IWorkQueue& queue);

    // The key's text, or "!MISSING LINE!". Valid while the handler lives.
    const std::string& GetText(mapped_const_string_ref key) const;
    bool TryGetText(mapped_const_string_ref key, std::string& text) const;
    // The running handler's text of key, or the key itself where no localization
    // runs (tools, tests without a language).
    static std::string GetTextOrKey(mapped_const_string_ref key);
    static std::string GetTextOrKey(const char* key);
    bool HasText(mapped_const_string_ref key) const;
    // Every key of the active table, in table order.
    std::vector<mapped_const_string_ref> GetKeys() const;

    // The code last loaded (its commit may still be pending); empty before.
    std::string GetCurrentLanguage() const;
    // False while the current language is "ja" or "zh-Hans": line breaks may
    // then fall between any two characters.
    bool BreaksAtSpaces() const { return m_breaksAtSpaces.load(); }
    // The folder of the tables in the bundle, "Language" unless ChooseLanguage
    // named another one.
    std::string GetFolder() const;

    // Whether the two languages use different font sets. A language without
    // an entry in the languages table uses the default set.
    static bool FontSetDiffers(const std::string& language, const std::string& otherLanguage);

private:
    using Table = HashMapRH<mapped_const_string_ref, const std::string*>;

    // Swaps the table in, fires LanguageChanged, posts callback(true).
    void CommitLanguage(const std::shared_ptr<Table>& table, const Completion& callback, IWorkQueue& queue);

    // Guards the pool, the current language and the folder; held for a
    // whole load, never while events fire or callbacks run.
    mutable std::mutex m_loadMutex;
    std::unordered_set<std::string> m_textPool; // node-based: entries never move
    std::string m_currentLanguage;
    std::string m_folder = "Language";
    std::atomic<bool> m_breaksAtSpaces{true};

    Table m_active; // main thread only

    // Jobs queued by this handler hold a weak reference, so a job that runs
    // after the handler is gone does nothing.
    std::shared_ptr<LocalizationHandler*> m_lifeToken;
};

// The setting Language.Fallback; empty without a settings store.
std::string GetFallbackLanguage();

} // namespace zov
