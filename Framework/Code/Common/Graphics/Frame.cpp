#include "Frame.h"

#include "LogHandler.h"
#include "PhysicalTexture.h"
#include "ITextureBatch.h"
#include "RenderContext.h"
#include "TextureHandler.h"

#include <cmath>
#include <sstream>

namespace zov {

namespace {

// Centre first, then the edges, then the corners, so that pieces from one
// atlas keep one texture run.
constexpr int kDrawOrder[Frame::kPieceCount] = {4, 1, 3, 5, 7, 0, 2, 6, 8};

// The end coordinate of a piece spanning span units of a side whose piece is
// size units long, starting at start (all in logical units): repeated whole
// times when the texture repeats, cropped when the side is shorter, stretched
// otherwise.
float PieceEnd(float start, float size, float span, bool repeats, bool crops)
{
    if (repeats && size > 0.0f) {
        return (start + size) * std::ceil(span / size);
    }
    if (crops && span < size) {
        return start + span;
    }
    return start + size;
}

} // namespace

Frame::Frame(TextureHandler& textures, const std::string& base, const fpRect& inner, const uint32_t& colour)
    : color(colour), rect(inner)
{
    for (int i = 0; i < kPieceCount; ++i) {
        const std::string name = base + std::to_string(i + 1);
        m_pieces[i] = textures.GetTexture(name);
        if (!m_pieces[i].texture) {
            std::ostringstream message;
            message << "Missing frame texture: " << name;
            LogMessage(0, static_cast<LogHandler::LevelType>(3), message, __FILE__, __LINE__, "", "Render");
        }
    }
}

Frame::~Frame() = default;

void Frame::SetCustomCorners(bool /*c1*/, bool /*c3*/, bool /*c7*/, bool /*c9*/) {}

void Frame::Draw(RenderContext& context)
{
    DrawQuads(*context.quads);
}

void Frame::DrawQuads(ITextureBatch& batch)
{
    const float right = rect.x + rect.w;
    const float bottom = rect.y + rect.h;
    for (int index : kDrawOrder) {
        const Texture& piece = m_pieces[index];
        if (!piece.texture) {
            continue;
        }
        const fpRect& source = piece.rect;
        const float sw = source.w;
        const float sh = source.h;

        // Column 0 left of the rect, 1 over it, 2 right of it; rows likewise.
        const int column = index % 3;
        const int row = index / 3;
        const float x0 = column == 0 ? rect.x - sw : (column == 1 ? rect.x : right);
        const float x1 = column == 0 ? rect.x : (column == 1 ? right : right + sw);
        const float y0 = row == 0 ? rect.y - sh : (row == 1 ? rect.y : bottom);
        const float y1 = row == 0 ? rect.y : (row == 1 ? bottom : bottom + sh);

        const PhysicalTexture& physical = *piece.texture;
        const bool repeatU = physical.GetSampling().wrapU == 1;
        const bool repeatV = physical.GetSampling().wrapV == 1;
        float s1 = source.x + sw;
        float t1 = source.y + sh;
        if (index == kCentre) {
            s1 = PieceEnd(source.x, sw, x1 - x0, repeatU, false);
            t1 = PieceEnd(source.y, sh, y1 - y0, repeatV, false);
        } else if (index == 1 || index == 7) {
            s1 = PieceEnd(source.x, sw, x1 - x0, repeatU, true);
        } else if (index == 3 || index == 5) {
            t1 = PieceEnd(source.y, sh, y1 - y0, repeatV, true);
        }
        // A full batch drops the quad.
        batch.AddQuad(piece, fpRect(x0, y0, x1 - x0, y1 - y0), fpRect(source.x, source.y, s1 - source.x, t1 - source.y),
                      color, 0.0f);
    }
}

} // namespace zov
