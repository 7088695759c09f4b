// The typed-out label with any text (any bytes, "%" sequences, braces) and any
// arguments: formatting never throws and shows an unformattable text as it is,
// the reveal lasts 0.011 s per counted character, and a reveal always ends.
#include "ComplexLabel.h"
#include "Font.h"
#include "FontInternal.h"
#include "FrameTime.h"
#include "FuzzFonts.h"
#include "FuzzInput.h"
#include "LocalizedFormat.h"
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
namespace ComplexLabelRevealFuzzTarget {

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
    const std::string prefix = pieces.size() > 1 ? pieces[1] : std::string();
    const std::vector<std::string> arguments(pieces.begin() + (pieces.size() > 1 ? 2 : 1), pieces.end());

    const std::string shown = zov::ComplexLabel::FormatText(text, arguments);
    if (zov::LocalizedFormat(text).IsInvalid() && shown != text) {
        __builtin_trap(); // an unformattable text is shown as it is
    }
    const int characters = zov::ComplexLabel::CountRevealCharacters(shown);
    if (characters < 1 || static_cast<size_t>(characters) > shown.size() + 1) {
        __builtin_trap();
    }

    auto label = std::make_shared<zov::ComplexLabel>(nullptr, nullptr, zov::MenuItemDesc::Empty(), zov::SpriteRef());
    label->Surface<zov::MenuItem>::SetPosition(box);
    label->SetFont(&font);
    label->SetLiteral(shown, prefix, "...");
    zov::NullTextureBatch batch(16383);
    zov::RenderContext context;
    context.quads = &batch;
    // 0.011 s per character at 60 steps a second: ends within the reveal time plus a step.
    const int steps = static_cast<int>(label->GetRevealDuration() * 60.0f) + 2;
    for (int step = 0; step < steps && label->GetRevealState() == zov::ComplexLabel::RevealRunning; ++step) {
        label->Update(zov::FrameTime{.m_step = 1.0f / 60.0f});
        // A prefix counts characters, which may exceed the glyphs laid out; drawing clamps.
        if (label->GetVisibleGlyphs() < -1) {
            __builtin_trap();
        }
        label->Render(context);
    }
    if (label->GetRevealState() == zov::ComplexLabel::RevealRunning) {
        __builtin_trap();
    }
    return 0;
}

} // namespace ComplexLabelRevealFuzzTarget
