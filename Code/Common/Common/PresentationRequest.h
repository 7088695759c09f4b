#pragma once

#include "fpVector2.h"
#include "mapped_const_string_ref.h"

namespace zov {

// Something the space map or the rules ask the presentation to do, such as
// "show_pointer" with both factors 1.0.
struct PresentationRequest
{
    mapped_const_string_ref m_name;
    fpVector2 m_value{0.0f, 0.0f};
    float m_first = 0.0f;
    float m_second = 0.0f;
    bool m_flag = false;
};

} // namespace zov
