#include "GlErrorNames.h"

namespace zov {

const std::unordered_map<uint32_t, const char*>& GetGlErrorNames()
{
    // Built on first use, so other static initialisers may use it too.
    static const std::unordered_map<uint32_t, const char*> names = {
        {0x0000, "GL_NO_ERROR"},          {0x0500, "GL_INVALID_ENUM"},  {0x0501, "GL_INVALID_VALUE"},
        {0x0502, "GL_INVALID_OPERATION"}, {0x0505, "GL_OUT_OF_MEMORY"},
    };
    return names;
}

const char* FindGlErrorName(uint32_t code)
{
    const auto& names = GetGlErrorNames();
    const auto it = names.find(code);
    return it != names.end() ? it->second : nullptr;
}

} // namespace zov
