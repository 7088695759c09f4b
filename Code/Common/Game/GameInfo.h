#pragma once

#include <string>

namespace zov {

// The product title, "Quillmarch Tarvo": window and error-dialog titles and the
// name of the user's folder. The engine never includes this header; the
// program's entry hands the title to the engine's own accessor.
const std::string& GetGameTitle();

} // namespace zov
