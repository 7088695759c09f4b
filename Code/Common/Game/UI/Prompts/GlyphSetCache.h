#pragma once

#include <cstdint>
#include <string>

namespace zov {

// Whether a device's glyph-set folder exists in the bundle. The file system is
// asked once per path for the life of the process; the answers are never
// refreshed (the bundle does not change while the game runs).
//
// Any thread: indicators are built on the worker (the HUD, a cutscene's skip
// prompt) while the main thread builds its own, so one lock guards the answers.
class GlyphSetCache
{
public:
    // The glyph-set folder of an input device type: the mouse-and-keyboard set
    // for type 1, the gamepad set for every other type.
    static const char* GetPath(int32_t deviceType);
    // Whether "<path>/spriteset.dat" exists, remembered per path.
    static bool Exists(const std::string& path);
    // Forgets every answer; for tests that mount another bundle.
    static void Clear();
};

} // namespace zov
