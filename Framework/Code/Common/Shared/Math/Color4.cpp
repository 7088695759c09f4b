/*
 * Converts float colours to packed bytes and supplies shared constant colours, each built on first
 * use. Both conversions send every channel through ChannelByte, which limits the range before the
 * integer cast.
 */
#include "Color4.h"

#include "PackedColor.h"

namespace zov {

namespace {

// Clamp to the byte range, then truncate toward zero. NaN lands on 0.
uint32_t ChannelByte(float scaled)
{
    if (!(scaled > 0.0f)) {
        return 0;
    }
    if (scaled >= 255.0f) {
        return 255;
    }
    return static_cast<uint32_t>(scaled);
}

} // namespace

const Color4& Color4::White()
{
    static const Color4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);
    return kWhite;
}

const Color4& Color4::Black()
{
    static const Color4 kBlack(0.0f, 0.0f, 0.0f, 1.0f);
    return kBlack;
}

const Color4& Color4::Transparent()
{
    static const Color4 kTransparent(0.0f, 0.0f, 0.0f, 0.0f);
    return kTransparent;
}

const Color4& GetRedColorF()
{
    static const Color4 kRed(1.0f, 0.0f, 0.0f, 1.0f);
    return kRed;
}

// Truncation means 0.5 gives 127.5 and is stored as 127.
uint32_t Color4::ToRGBA8() const
{
    return PackColor(ChannelByte(r * 255.0f), ChannelByte(g * 255.0f), ChannelByte(b * 255.0f),
                     ChannelByte(a * 255.0f));
}

// Alpha is applied before clamping, so a red of 2 with alpha 0.5 still packs as 255.
uint32_t Color4::ToPackedRGBA8() const
{
    return PackColor(ChannelByte(r * a * 255.0f), ChannelByte(g * a * 255.0f), ChannelByte(b * a * 255.0f),
                     ChannelByte(a * 255.0f));
}

} // namespace zov
