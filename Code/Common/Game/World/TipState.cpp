#include "TipState.h"

namespace zov {

void TipState::Clear()
{
    *this = TipState();
}

} // namespace zov
