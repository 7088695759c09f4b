/*
 * Picks a language, reads its CSV files into a fresh key-to-text table and swaps that table in as
 * the one lookups use. Reading happens under m_loadMutex on whichever thread calls LoadLanguage,
 * while the swap is a separate commit step, run directly on the main thread, queued to it from
 * other threads, or handed out with FontSetChangeRequested when the fonts must change first.
 * Lookups read the active table without the lock, so a commit must not run beside them. Results
 * reach the caller as jobs on the queue it passed in, which has to outlive the load.
 */
#include "LocalizationHandler.h"

#include "Assert.h"
#include "FileHandler.h"
#include "IWorkQueue.h"
#include "LanguageDefinition.h"
#include "Paths.h"
#include "PumpedWorkQueue.h"
#include "SettingsHandler.h"
#include "SystemLanguage.h"
#include "ThreadInfo.h"
#include "ThreadedWorkQueue.h"
#include "WorkQueues.h"

#include <algorithm>
#include <utility>

namespace zov {
namespace {

const std::string& MissingLineText()
{
    static const std::string text = "!MISSING LINE!";
    return text;
}

// The font set a language asks for; empty (the default set) when the
// languages table has no entry for it.
mapped_const_string_ref FontSetOf(const std::string& language)
{
    const LanguageDefinition* definition = LanguageDefinition::GetTable().Find(language);
    return definition ? definition->GetFontSetOverride() : mapped_const_string_ref();
}

// The callback is never run from here, only queued with its result, so a caller cannot be
// re-entered before its own call has returned. An empty callback posts nothing.
void PostResult(const LocalizationHandler::Completion& callback, IWorkQueue& queue, bool result)
{
    if (callback) {
        queue.Push([callback, result] { callback(result); });
    }
}

} // namespace

LocalizationHandler::LocalizationHandler() : m_lifeToken(std::make_shared<LocalizationHandler*>(this)) {}

LocalizationHandler::~LocalizationHandler()
{
    // Dropping the token first makes life.lock() fail in commits and load jobs still waiting in a
    // queue, so they skip the handler.
    m_lifeToken.reset();
    m_active.clear();
}

void LocalizationHandler::ChooseLanguage(const std::string& folder)
{
    {
        std::lock_guard lock(m_loadMutex);
        m_folder = folder;
    }
    // No callbacks are given below, so the queue is only a formality when the
    // queues do not exist (tools, tests).
    static PumpedWorkQueue idleQueue;
    PumpedWorkQueue* mainQueue = GetPumpedWorkQueue();
    IWorkQueue& queue = mainQueue ? static_cast<IWorkQueue&>(*mainQueue) : idleQueue;
    const DefinitionTable<LanguageDefinition>& languages = LanguageDefinition::GetTable();

    const SettingsHandler* settings = SettingsHandler::GetInstance();
    const std::string custom = settings ? settings->GetString("Language.Custom") : std::string();
    // A custom language counts only when the languages table knows it; if it is unknown or its
    // files yield nothing, the system language is tried next.
    if (!custom.empty() && languages.Find(custom) && LoadLanguage(custom, {}, queue)) {
        return;
    }

    const std::string system = GetSystemLanguage();
    const LanguageDefinition* systemDefinition = system.empty() ? nullptr : languages.Find(system);
    const size_t dash = system.find('-');
    // An exact match wins; otherwise the part before the first dash is tried, so "de-AT" without
    // an entry of its own is looked up as "de".
    if (!systemDefinition && dash != std::string::npos) {
        systemDefinition = languages.Find(system.substr(0, dash));
    }
    if (systemDefinition && LoadLanguage(systemDefinition->GetFile(), {}, queue)) {
        return;
    }

    ASSERT_RELEASE(LoadLanguage(GetFallbackLanguage(), {}, queue), "Default language file not present.");
}

bool LocalizationHandler::LoadLanguage(const std::string& language, const Completion& callback, IWorkQueue& queue)
{
    auto table = std::make_shared<Table>();
    bool fontSetDiffers = false;
    {
        std::lock_guard lock(m_loadMutex);
        // The name is recorded when the files are read, not at the commit, so a repeated request
        // can report success while the first one's table is still waiting to be swapped in.
        if (!language.empty() && language == m_currentLanguage) {
            PostResult(callback, queue, true);
            return true;
        }

        std::vector<std::string> files{JoinPath(m_folder, language + ".csv")};
        std::vector<std::string> variants;
        FileHandler::FindFiles(m_folder, language + "_*.csv", variants, true);
        // Sorting fixes the order of the variant files, which decides the winner when two of them
        // define the same key.
        std::sort(variants.begin(), variants.end());
        files.insert(files.end(), variants.begin(), variants.end());

        bool found = false;
        for (const std::string& file : files) {
            SharedByteArray bytes;
            const uint32_t size = FileHandler::ReadFile(file, bytes);
            if (size == 0) {
                continue;
            }
            const std::string_view text(reinterpret_cast<const char*>(bytes.get()), size);
            const uint32_t lines = ReadLocalizationTable(text, [&](std::string& key, std::string& value) {
                const mapped_const_string_ref name = InternString(key);
                // The first definition of a key stays. The base file is read first, so for "fr" a
                // key in fr.csv beats the same key in fr_extra.csv.
                if (table->find(name) == table->end()) {
                    // Equal texts share one pool entry, and the table holds only its address, so
                    // pool entries must neither move nor be removed while a table refers to them.
                    const std::string& pooled = *m_textPool.insert(std::move(value)).first;
                    table->insert({name, &pooled});
                }
            });
            found = found || lines > 0;
        }

        if (found) {
            // The first load has no earlier language to compare with and so never asks for a font
            // change. The comparison must come before m_currentLanguage is overwritten.
            fontSetDiffers = !m_currentLanguage.empty() && FontSetDiffers(language, m_currentLanguage);
            m_currentLanguage = language;
            m_breaksAtSpaces = language != "ja" && language != "zh-Hans";
        } else {
            table.reset();
        }
    }

    if (!table) {
        // The retry runs after the lock's block has ended, because the nested call takes
        // m_loadMutex again. "pt-BR" without files retries as "pt", which has no dash left, so a
        // second failure posts false.
        const size_t dash = language.find('-');
        if (dash != std::string::npos) {
            return LoadLanguage(language.substr(0, dash), callback, queue);
        }
        PostResult(callback, queue, false);
        return false;
    }

    std::weak_ptr<LocalizationHandler*> life = m_lifeToken;
    IWorkQueue* callbackQueue = &queue;
    // Meant to run once: CommitLanguage swaps the contents out of the shared table, so a second
    // run would install an empty one.
    auto commit = [life, table, callback, callbackQueue] {
        if (const std::shared_ptr<LocalizationHandler*> handler = life.lock()) {
            (*handler)->CommitLanguage(table, callback, *callbackQueue);
        }
    };
    if (fontSetDiffers) {
        // The old texts stay active until the receiver runs commit, which leaves it time to change
        // the fonts first. The signal is emitted on the loading thread, which may be the worker.
        FontSetChangeRequested.Emit(commit);
    } else if (IsMainThread()) {
        CommitLanguage(table, callback, queue);
    } else {
        PumpedWorkQueue* mainQueue = GetPumpedWorkQueue();
        if (!ASSERT_PROGRAMMER(mainQueue, "LoadLanguage off the main thread needs the main-thread queue")) {
            return false;
        }
        mainQueue->Push(commit);
    }
    return true;
}

void LocalizationHandler::LoadLanguageAsync(const std::string& language, const Completion& callback, IWorkQueue& queue)
{
    ThreadedWorkQueue* worker = GetThreadedWorkQueue();
    if (!worker) {
        // Without a worker the load runs here and blocks the caller; the result still arrives
        // through the queue.
        LoadLanguage(language, callback, queue);
        return;
    }
    std::weak_ptr<LocalizationHandler*> life = m_lifeToken;
    IWorkQueue* callbackQueue = &queue;
    worker->Push([life, language, callback, callbackQueue] {
        if (const std::shared_ptr<LocalizationHandler*> handler = life.lock()) {
            (*handler)->LoadLanguage(language, callback, *callbackQueue);
        } else {
            PostResult(callback, *callbackQueue, false);
        }
    });
}

void LocalizationHandler::CommitLanguage(const std::shared_ptr<Table>& table, const Completion& callback,
                                         IWorkQueue& queue)
{
    // The texts stay in the pool; only the index of the old table goes.
    Table previous;
    // The old index is parked in a local so that it lives until the listeners of LanguageChanged
    // have run; they already see the new table.
    previous.swap(m_active);
    m_active.swap(*table);
    LanguageChanged.Emit();
    PostResult(callback, queue, true);
}

// A missing key gives the shared placeholder, so use HasText or TryGetText to tell it from a real
// text. Since texts stay pooled, the reference survives a language change but keeps showing the
// old language.
const std::string& LocalizationHandler::GetText(mapped_const_string_ref key) const
{
    const auto found = m_active.find(key);
    return found == m_active.end() ? MissingLineText() : *found->second;
}

// The key itself comes back only when there is no handler; with one, an unknown key gives the
// placeholder.
std::string LocalizationHandler::GetTextOrKey(mapped_const_string_ref key)
{
    const LocalizationHandler* localization = TryGet();
    return localization != nullptr ? localization->GetText(key) : std::string(key.c_str());
}

std::string LocalizationHandler::GetTextOrKey(const char* key)
{
    return GetTextOrKey(InternString(key));
}

bool LocalizationHandler::TryGetText(mapped_const_string_ref key, std::string& text) const
{
    const auto found = m_active.find(key);
    if (found == m_active.end()) {
        return false;
    }
    text = *found->second;
    return true;
}

bool LocalizationHandler::HasText(mapped_const_string_ref key) const
{
    return m_active.find(key) != m_active.end();
}

std::vector<mapped_const_string_ref> LocalizationHandler::GetKeys() const
{
    std::vector<mapped_const_string_ref> keys;
    keys.reserve(m_active.size());
    for (const auto& entry : m_active) {
        keys.push_back(entry.first);
    }
    return keys;
}

std::string LocalizationHandler::GetCurrentLanguage() const
{
    // Copied under the lock, since a load on the worker may be writing the name.
    std::lock_guard lock(m_loadMutex);
    return m_currentLanguage;
}

std::string LocalizationHandler::GetFolder() const
{
    std::lock_guard lock(m_loadMutex);
    return m_folder;
}

bool LocalizationHandler::FontSetDiffers(const std::string& language, const std::string& otherLanguage)
{
    return !(FontSetOf(language) == FontSetOf(otherLanguage));
}

std::string GetFallbackLanguage()
{
    const SettingsHandler* settings = SettingsHandler::GetInstance();
    return settings ? settings->GetString("Language.Fallback") : std::string();
}

} // namespace zov
