// A label's text path with any localized text ("%" sequences of every kind)
// and any arguments: formatting never throws, a text that does not format is
// shown as it is, and whatever comes out is laid out and drawn.
#include "Font.h"
#include "FontInternal.h"
#include "FuzzFonts.h"
#include "FuzzInput.h"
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zov::Font& font = zov::fuzz::GetAsciiFuzzFont();
    if (size < 2) {
        return 0;
    }
    zov::SetFontsLoading(false);

    // Two bytes of box size, then the texts separated by NULs.
    const zov::fuzz::BoxAndTexts input = zov::fuzz::SplitBoxAndTexts(data, size);
    const zov::fpRect& box = input.box;
    const std::vector<std::string>& pieces = input.texts;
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
