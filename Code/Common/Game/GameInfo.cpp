/*
 * Supplies the product title as one string, built on first use.
 */
#include "GameInfo.h"

namespace zov {

const std::string& GetGameTitle()
{
    static const std::string title = "Quillmarch Tarvo";
    return title;
}

} // namespace zov
