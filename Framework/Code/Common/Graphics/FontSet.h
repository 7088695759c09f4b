#pragma once

#include "ConnectionTag.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zov {

class AssetHandler;
class Font;
class FontInternal;

// The fonts by role name ("debug_small", "ingame_small"...) for the current
// language. Definitions/fontsets.xml says which font file serves which name in
// each font set; a language's FontSetOverride picks its set, "default" serves
// the others.
//
// A reload loads the changed font files first and then, on the main thread,
// points the existing Font objects at the new data and releases the data no
// name uses any more. Font objects are created once per name and live as long
// as the font set, so a Font pointer (and a reference from GetFont) stays
// valid across reloads; a name that a later set lacks keeps its last data.
// IsFontsLoading() is set from the start of a reload until its swap.
//
// Threading: construction, destruction and the swaps on the main thread;
// GetFont and FindFont from any thread; Reload from any thread (see there).
// The font set must outlive the reload jobs it queues: the engine stops the
// work queues before destroying it.
class FontSet
{
public:
    using Completion = std::function<void()>;

    // Listens for the localization handler's font-set change requests (when
    // one exists). Loads nothing.
    explicit FontSet(AssetHandler& assets);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // Loads the fonts of the current language's font set. Asynchronous on
    // the main thread: the files load on the worker and the swap, the
    // completion and LocalizationHandler::FontsChanged follow on the main
    // thread. Otherwise the files load on the calling thread and the swap
    // runs there too when it is the main thread (or no main-thread queue
    // exists), else is posted to the main thread. Reloads finish in the order
    // they were asked for. A font file that cannot be read raises the file
    // layer's error (on the worker, reported by its queue) and leaves the
    // fonts as they were, without calling the completion.
    void Reload(bool asynchronous, Completion completion);

    // The font of a name the font set has loaded; any other name raises an
    // AssertReleaseError "Missing font: <name>".
    Font& GetFont(const std::string& name) const;
    // The font of the name, or null when none was ever loaded.
    Font* FindFont(const std::string& name) const;

    // The name of the font set whose fonts are in place; empty before.
    std::string GetCurrentSet() const;

private:
    struct Plan;

    // Chooses the set and what must load for it, against the last request.
    std::shared_ptr<Plan> MakePlan();
    void LoadFonts(Plan& plan);
    // Loads, then swaps (here or posted to the main thread).
    void Run(const std::shared_ptr<Plan>& plan, const Completion& completion);
    void FinishOnMainThread(const std::shared_ptr<Plan>& plan, const Completion& completion);
    void Swap(Plan& plan, const Completion& completion);
    // A reload that failed: forgets its request.
    void Abandon();
    // Clears IsFontsLoading() when no other reload is under way.
    void EndReload(bool fontsChanged);

    AssetHandler& m_assets;

    mutable std::mutex m_mutex;
    // Guarded by m_mutex; written on the main thread only.
    std::unordered_map<std::string, std::shared_ptr<FontInternal>> m_fontFiles; // by font-file key
    std::unordered_map<std::string, std::shared_ptr<Font>> m_fonts;             // by name, never removed
    std::unordered_map<std::string, std::string> m_fontKeys;                    // name -> key in place
    std::string m_currentSet;
    // Guarded by m_mutex: name -> key as the latest reload asked for, and the
    // reloads asked for and not yet finished.
    std::unordered_map<std::string, std::string> m_requestedKeys;
    int32_t m_reloadsInFlight = 0;

    // Jobs posted to the main thread hold this weakly.
    std::shared_ptr<FontSet*> m_lifeToken;
    ConnectionTagPtr m_changeRequested;
};

} // namespace zov
