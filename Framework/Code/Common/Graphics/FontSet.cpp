/*
 * Keeps the fonts that match the current language and hands them out by name. A reload passes
 * through stages: MakePlan notes under the lock which files are new, Run loads them on the worker
 * or the calling thread, and Swap installs them, through the main queue when called elsewhere and
 * one exists. Each reload counted by MakePlan is uncounted by EndReload, which is reached from
 * Swap or, after a failed load, from Abandon. Queued work holds a weak life token and does nothing
 * once the object is gone.
 */
#include "FontSet.h"

#include "AssetHandler.h"
#include "Assert.h"
#include "Font.h"
#include "FontInternal.h"
#include "FontSetDefinition.h"
#include "LanguageDefinition.h"
#include "LocalizationHandler.h"
#include "Paths.h"
#include "PumpedWorkQueue.h"
#include "TextLayoutState.h"
#include "ThreadInfo.h"
#include "ThreadedWorkQueue.h"
#include "WorkQueues.h"

#include <unordered_set>
#include <utility>
#include <vector>

namespace zov {

// One reload: the set chosen, the fonts that must load for it and, once
// loaded, their data, held here until the swap installs it.
struct FontSet::Plan
{
    std::string setName;
    // Holds just the names whose file differs from the one last requested, so it is empty when the
    // set stays the same.
    std::vector<std::pair<std::string, std::string>> loads; // name, font-file key
    // Keyed by file rather than by name, because several names can share one file.
    std::unordered_map<std::string, std::shared_ptr<FontInternal>> loaded;
};

namespace {

const FontSetDefinition& ChooseFontSet()
{
    const LocalizationHandler* localization = LocalizationHandler::GetInstance();
    const std::string language = localization ? localization->GetCurrentLanguage() : std::string();
    // A language without an entry in the languages table uses the default set.
    const LanguageDefinition* definition = LanguageDefinition::GetTable().Find(language);
    if (definition && !definition->GetFontSetOverride().empty()) {
        // An override that names an unknown set falls through to the default as well.
        if (const FontSetDefinition* set = FontSetDefinition::GetTable().Find(definition->GetFontSetOverride())) {
            return *set;
        }
    }
    return FontSetDefinition::GetTable().Get("default");
}

} // namespace

FontSet::FontSet(AssetHandler& assets) : m_assets(assets), m_lifeToken(std::make_shared<FontSet*>(this))
{
    if (LocalizationHandler* localization = LocalizationHandler::GetInstance()) {
        m_changeRequested = localization->FontSetChangeRequested.Connect(
            [this](const LocalizationHandler::Job& finishLanguageChange) { Reload(true, finishLanguageChange); });
    }
}

FontSet::~FontSet()
{
    // The connection goes first so that no new reload can begin, then the token, by which queued
    // work tells that the object is gone.
    m_changeRequested.reset();
    m_lifeToken.reset();
}

std::shared_ptr<FontSet::Plan> FontSet::MakePlan()
{
    const FontSetDefinition& set = ChooseFontSet();
    auto plan = std::make_shared<Plan>();
    plan->setName = set.GetName().c_str();

    std::lock_guard lock(m_mutex);
    // Set under the lock that counts reloads, so that it cannot land after
    // the clear of a reload that ends at the same time on the main thread.
    ++m_reloadsInFlight;
    SetFontsLoading(true);
    for (const FontSetDefinition::FontMatch& match : set.GetFonts()) {
        std::string key(RemoveExtension(const_string_range(match.file.c_str(), match.file.length())));
        std::string& requested = m_requestedKeys[match.name.c_str()];
        // Compared with the last request, not with what is installed, so a file already on its way
        // in an earlier reload is not planned twice. A new name starts with an empty entry.
        if (requested != key) {
            requested = key;
            plan->loads.emplace_back(match.name.c_str(), std::move(key));
        }
    }
    return plan;
}

void FontSet::Reload(bool asynchronous, Completion completion)
{
    std::shared_ptr<Plan> plan = MakePlan();
    ThreadedWorkQueue* worker = GetThreadedWorkQueue();
    // Without a worker, or off the main thread, loading happens inside this call.
    if (asynchronous && worker && IsMainThread()) {
        // Through the worker even with nothing to load, so that reloads
        // finish in the order they were asked for.
        std::weak_ptr<FontSet*> life = m_lifeToken;
        worker->Push([life, plan, completion] {
            if (const std::shared_ptr<FontSet*> self = life.lock()) {
                (*self)->Run(plan, completion);
            }
        });
        return;
    }
    Run(plan, completion);
}

void FontSet::Run(const std::shared_ptr<Plan>& plan, const Completion& completion)
{
    try {
        LoadFonts(*plan);
    } catch (...) {
        // MakePlan has already recorded the new keys and counted this reload. Abandon undoes both;
        // otherwise the failed files would pass for requested and the loading flag would stay set.
        // The completion is not called on this path.
        plan->loaded.clear();
        if (IsMainThread() || !GetPumpedWorkQueue()) {
            Abandon();
        } else {
            std::weak_ptr<FontSet*> life = m_lifeToken;
            GetPumpedWorkQueue()->Push([life] {
                if (const std::shared_ptr<FontSet*> self = life.lock()) {
                    (*self)->Abandon();
                }
            });
        }
        throw;
    }
    FinishOnMainThread(plan, completion);
}

void FontSet::LoadFonts(Plan& plan)
{
    for (const auto& [name, key] : plan.loads) {
        if (plan.loaded.count(key) != 0) {
            continue; // several names share one file
        }
        std::shared_ptr<FontInternal> internal = m_assets.Get<FontInternal>(InternString(key));
        // Another thread may be loading the same file.
        ASSERT_RELEASE(internal && m_assets.WaitUntilLoaded(internal) && internal->IsLoaded(),
                       "Could not load font " << key);
        plan.loaded.emplace(key, std::move(internal));
    }
}

void FontSet::FinishOnMainThread(const std::shared_ptr<Plan>& plan, const Completion& completion)
{
    PumpedWorkQueue* mainQueue = GetPumpedWorkQueue();
    // Off the main thread with a queue present, this returns before the fonts are installed.
    if (IsMainThread() || !mainQueue) {
        Swap(*plan, completion);
        return;
    }
    std::weak_ptr<FontSet*> life = m_lifeToken;
    mainQueue->Push([life, plan, completion] {
        if (const std::shared_ptr<FontSet*> self = life.lock()) {
            (*self)->Swap(*plan, completion);
        }
    });
}

void FontSet::Swap(Plan& plan, const Completion& completion)
{
    // Filled under the lock but released after it, so the asset handler is not called with the
    // mutex held.
    std::vector<std::pair<std::string, std::shared_ptr<FontInternal>>> unused;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [name, key] : plan.loads) {
            // The lookup cannot miss: Swap runs only after LoadFonts has stored an entry for every
            // key in loads.
            const std::shared_ptr<FontInternal>& internal = plan.loaded.at(key);
            m_fontFiles[key] = internal;
            m_fontKeys[name] = key;
            std::shared_ptr<Font>& font = m_fonts[name];
            if (font) {
                font->SetInternal(internal);
            } else {
                font = std::make_shared<Font>(internal);
            }
        }
        // A file stays while at least one name uses it: if two names share a file and only one
        // moves to another, the file is kept.
        std::unordered_set<std::string> inUse;
        for (const auto& entry : m_fontKeys) {
            inUse.insert(entry.second);
        }
        for (auto it = m_fontFiles.begin(); it != m_fontFiles.end();) {
            if (inUse.count(it->first) == 0) {
                unused.emplace_back(it->first, std::move(it->second));
                it = m_fontFiles.erase(it);
            } else {
                ++it;
            }
        }
        m_currentSet = plan.setName;
    }
    // A queued job may keep the plan alive a little longer, so its references are dropped now.
    plan.loaded.clear();

    // The old data goes once nothing but the caches holds it; layouts built
    // from it keep it (and its page) until they are released.
    for (auto& [key, internal] : unused) {
        // Copied out before the data is let go, because the page is still needed to release the
        // texture.
        Texture page = internal->GetPageTexture();
        internal.reset();
        m_assets.Release(AssetKey{&typeid(FontInternal), InternString(key)});
        m_assets.ReleaseTexture(page);
    }

    // Runs after the new fonts are installed and the lock is free, but before this reload is
    // uncounted. If it throws, the count must still go down or the loading flag would never clear;
    // FontsChanged is then not emitted.
    try {
        if (completion) {
            completion();
        }
    } catch (...) {
        EndReload(false);
        throw;
    }
    EndReload(true);
}

void FontSet::Abandon()
{
    {
        std::lock_guard lock(m_mutex);
        // Goes back to the installed keys, so that the next request for a file that failed plans
        // it again.
        m_requestedKeys = m_fontKeys;
    }
    EndReload(false);
}

void FontSet::EndReload(bool fontsChanged)
{
    {
        std::lock_guard lock(m_mutex);
        // With two overlapping reloads the first to end brings the count from 2 to 1 and the flag
        // stays set; the second clears it.
        if (--m_reloadsInFlight == 0) {
            SetFontsLoading(false);
        }
    }
    LocalizationHandler* localization = LocalizationHandler::GetInstance();
    // Emitted outside the lock, so listeners can call GetFont. A reload that had nothing to load
    // emits it too.
    if (fontsChanged && localization) {
        localization->FontsChanged.Emit();
    }
}

Font& FontSet::GetFont(const std::string& name) const
{
    Font* font = FindFont(name);
    ASSERT_RELEASE(font, "Missing font: " << name);
    return *font;
}

Font* FontSet::FindFont(const std::string& name) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_fonts.find(name);
    // The pointer is used after the lock is gone; it stays valid across a reload because Swap
    // gives an existing Font new data instead of replacing the object.
    return found == m_fonts.end() ? nullptr : found->second.get();
}

std::string FontSet::GetCurrentSet() const
{
    std::lock_guard lock(m_mutex);
    // The copy is made under the lock, so a swap cannot change the string while the caller reads
    // it.
    return m_currentSet;
}

} // namespace zov
