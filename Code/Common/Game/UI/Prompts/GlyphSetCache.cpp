/*
 * Picks the button-picture folder for an input device and remembers whether a sprite set exists at
 * a path. Exists fills a process-wide table on the first question for a path and answers later
 * ones from it; Clear empties it under the same lock.
 */
#include "GlyphSetCache.h"

#include "InputDeviceType.h"
#include "SpriteManager.h"

#include <mutex>
#include <unordered_map>

namespace zov {

namespace {

struct GlyphSetAnswers
{
    std::mutex mutex;
    std::unordered_map<std::string, bool> exists;
};

GlyphSetAnswers& Answers()
{
    static GlyphSetAnswers answers;
    return answers;
}

} // namespace

const char* GlyphSetCache::GetPath(int32_t deviceType)
{
    // One generic pad set serves every gamepad kind, touch included.
    return deviceType == InputDeviceMouseAndKeyboard ? "UI/Buttons/buttons_mouse" : "UI/Buttons/buttons_pad";
}

bool GlyphSetCache::Exists(const std::string& path)
{
    GlyphSetAnswers& answers = Answers();
    std::lock_guard<std::mutex> lock(answers.mutex);
    const auto found = answers.exists.find(path);
    if (found != answers.exists.end()) {
        return found->second;
    }
    // Runs with the lock held, so two threads cannot both look up the same new path. A negative
    // answer is stored too.
    const bool exists = SpriteManager::SpriteSetExists(path);
    answers.exists.emplace(path, exists);
    return exists;
}

void GlyphSetCache::Clear()
{
    GlyphSetAnswers& answers = Answers();
    std::lock_guard<std::mutex> lock(answers.mutex);
    answers.exists.clear();
}

} // namespace zov
