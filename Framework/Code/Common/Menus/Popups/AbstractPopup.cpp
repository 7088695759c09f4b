#include "AbstractPopup.h"

namespace zov {

AbstractPopup::~AbstractPopup() = default;

} // namespace zov
