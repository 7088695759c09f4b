#pragma once

#include "Frame.h"

namespace zov {

// A Frame with an alternate texture for each corner (base + "1c", "3c", "7c",
// "9c"), switched in corner by corner. The alternate slot always holds the
// texture that is not shown; all corners start with their normal pieces.
class FrameCustomCorners : public Frame
{
public:
    FrameCustomCorners(TextureHandler& textures, const std::string& base, const fpRect& inner, const uint32_t& colour);
    ~FrameCustomCorners() override;

    // Shows the alternate of each corner whose flag is true (c1 the corner at
    // smaller x and y, c3 larger x, c7 larger y, c9 both larger).
    void SetCustomCorners(bool c1, bool c3, bool c7, bool c9) override;

private:
    static constexpr int kCornerCount = 4;

    Texture m_alternates[kCornerCount];
    bool m_cornerStates[kCornerCount] = {false, false, false, false};
};

} // namespace zov
