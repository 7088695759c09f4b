/*
 * Closing sets the flag before the callback runs, so a nested Close does nothing.
 */
#include "ModalMenu.h"

#include <utility>

namespace zov {

void ModalMenu::Close(Callback callback)
{
    if (m_closed) {
        return;
    }
    m_closed = true;
    if (callback) {
        callback();
    }
}

} // namespace zov
