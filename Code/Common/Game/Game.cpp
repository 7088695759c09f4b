#include "Game.h"

#include <limits>

namespace zov {

double Game::GetSaveInterval(SaveGameFrequency level)
{
    switch (level) {
    case 1:
        return 5.0;
    case 2:
        return 1.0;
    case 3:
        return 0.0;
    default:
        return std::numeric_limits<double>::infinity();
    }
}

} // namespace zov
