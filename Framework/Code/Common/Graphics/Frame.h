#pragma once

#include "Texture.h"
#include "fpRect.h"

#include <cstdint>
#include <string>

namespace zov {

class ITextureBatch;
class TextureHandler;
struct RenderContext;

// A nine-piece border around a rectangle: the centre piece fills rect, the
// four edge pieces lie outside its sides at their own thickness and the four
// corner pieces outside its corners at their own size. Each piece is a
// texture of its own, named base + "1" to base + "9":
//
//     1 2 3        0 1 2   (piece index = digit - 1)
//     4 5 6        3 4 5
//     7 8 9        6 7 8
//
// The textures are fetched once, at construction, and held until the frame
// goes; a piece whose texture the handler cannot give is reported then and
// skipped when drawing. Owners keep frames on the heap and may change color
// and rect freely between draws. Main thread only (construction may create
// GL textures; drawing writes into a batch of the main thread).
class Frame
{
public:
    static constexpr int kPieceCount = 9;
    static constexpr int kCentre = 4;

    Frame(TextureHandler& textures, const std::string& base, const fpRect& inner, const uint32_t& colour);
    virtual ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // Switches the alternate corner textures in and out; a plain frame has none.
    virtual void SetCustomCorners(bool c1, bool c3, bool c7, bool c9);

    // Appends the nine quads to the context's quad batch.
    void Draw(RenderContext& context);
    // Appends the nine quads (centre, edges 1 3 5 7, corners 0 2 6 8) to a
    // batch whose pass the caller has begun and will flush. Quads go straight
    // into the batch storage, without the batch's transform or depth; those
    // that find the batch full are dropped.
    void DrawQuads(ITextureBatch& batch);

    const Texture& GetPiece(int index) const { return m_pieces[index]; }

    // Packed premultiplied colour of every vertex.
    uint32_t color;
    // The inner rectangle.
    fpRect rect;

protected:
    Texture m_pieces[kPieceCount];
};

} // namespace zov
