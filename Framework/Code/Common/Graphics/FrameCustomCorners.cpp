/*
 * Gives a nine-piece frame a second texture for each corner, fetched at construction beside the
 * normal nine, and exchanges the two in the piece array that the inherited drawing code reads, so
 * drawing itself needs no change.
 */
#include "FrameCustomCorners.h"

#include "LogHandler.h"
#include "TextureHandler.h"

#include <sstream>
#include <utility>

namespace zov {

namespace {

// Piece index and name digit of each corner, in corner order.
constexpr int kCornerPieces[] = {0, 2, 6, 8};
constexpr char kCornerDigits[] = {'1', '3', '7', '9'};

} // namespace

FrameCustomCorners::FrameCustomCorners(TextureHandler& textures, const std::string& base, const fpRect& inner,
                                       const uint32_t& colour)
    : Frame(textures, base, inner, colour)
{
    for (int corner = 0; corner < kCornerCount; ++corner) {
        const std::string name = base + kCornerDigits[corner] + "c";
        m_alternates[corner] = textures.GetTexture(name);
        // A missing alternate is logged and leaves its slot empty; the corner is then not drawn
        // while it is switched in.
        if (!m_alternates[corner].texture) {
            std::ostringstream message;
            message << "Missing frame texture: " << name;
            LogMessage(0, static_cast<LogHandler::LevelType>(3), message, __FILE__, __LINE__, "", "Render");
        }
    }
}

FrameCustomCorners::~FrameCustomCorners() = default;

void FrameCustomCorners::SetCustomCorners(bool c1, bool c3, bool c7, bool c9)
{
    const bool requested[kCornerCount] = {c1, c3, c7, c9};
    for (int corner = 0; corner < kCornerCount; ++corner) {
        if (requested[corner] != m_cornerStates[corner]) {
            // Swaps on a change of flag alone, because a repeated swap would bring the normal
            // texture back.
            std::swap(m_pieces[kCornerPieces[corner]], m_alternates[corner]);
            m_cornerStates[corner] = requested[corner];
        }
    }
}

} // namespace zov
