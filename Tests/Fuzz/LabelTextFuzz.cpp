// A label's text path with any localized text ("%" sequences of every kind)
// and any arguments: formatting never throws, a text that does not format is
// shown as it is, and whatever comes out is laid out and drawn.
#include "Font.h"
#include "FontFile.h"
#include "FontInternal.h"
#include "FrameTime.h"
#include "Label.h"
#include "MenuItemDesc.h"
#include "NullTextureBatch.h"
#include "RenderContext.h"
#include "TextLayoutState.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace LabelTextFuzzTarget {

namespace {

std::shared_ptr<zov::FontInternal> MakeLabelFuzzFont()
{
    zov::FontFileData data;
    data.lineHeight = 14;
    data.defaultCode = '?';
    for (uint32_t code = 32; code < 128; ++code) {
        zov::Glyph glyph;
        glyph.code = code;
        glyph.w = code == ' ' ? 0.0f : static_cast<float>(4 + code % 5);
        glyph.h = code == ' ' ? 0.0f : 10.0f;
        glyph.advance = static_cast<int32_t>(glyph.w) + 1;
        data.glyphs.push_back(glyph);
    }
    auto font = std::make_shared<zov::FontInternal>();
    font->Assign(std::move(data), zov::Texture());
    return font;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::shared_ptr<zov::FontInternal> internal = MakeLabelFuzzFont();
    static zov::Font font(internal);
    if (size < 2) {
        return 0;
    }
    zov::SetFontsLoading(false);

    // Two bytes of box size, then the text and its arguments separated by NULs.
    const zov::fpRect box(5.0f, 5.0f, static_cast<float>(data[0]) * 2.0f, static_cast<float>(data[1]));
    std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::vector<std::string> pieces;
    for (size_t split = rest.find('\0'); split != std::string_view::npos; split = rest.find('\0')) {
        pieces.emplace_back(rest.substr(0, split));
        rest.remove_prefix(split + 1);
    }
    pieces.emplace_back(rest);
    const std::string text = pieces.front();
    const std::vector<std::string> arguments(pieces.begin() + 1, pieces.end());

    bool failed = false;
    const std::string shown = zov::Label::FormatText(text, arguments, failed);
    if (failed && shown != text) {
        __builtin_trap(); // an unformattable text is shown as it is
    }

    auto label = std::make_shared<zov::Label>(nullptr, nullptr, zov::MenuItemDesc::Empty(), zov::SpriteRef(), 1);
    label->Surface<zov::MenuItem>::SetPosition(box);
    label->SetFont(&font);
    label->SetLiteralText(shown);
    label->Update(zov::FrameTime{.m_step = 0.016f});
    zov::NullTextureBatch batch(16383);
    zov::RenderContext context;
    context.quads = &batch;
    label->Render(context);
    label->GetTextRect();
    label->Surface<zov::MenuItem>::SetPosition(zov::fpRect(box.x + 3.0f, box.y, box.w, box.h));
    label->Render(context);
    return 0;
}

} // namespace LabelTextFuzzTarget
