// The credits file's line parser: any lines of commands and text, over areas of any
// width (the first two bytes), are laid out in cells that keep room for their text,
// and drawn at any scroll.
#include "CreditsText.h"
#include "FuzzFonts.h"
#include "NullTextureBatch.h"
#include "TextLayoutState.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Compiled in a batch with the other targets: its names stay in here.
namespace CreditsTextFuzzTarget {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    zov::Font& font = zov::fuzz::GetAsciiFuzzFont();
    zov::SetFontsLoading(false);
    // The font set knows "title" and "body" only.
    zov::CreditsText text(nullptr, [&font](const std::string& name) -> zov::Font* {
        return name == "title" || name == "body" ? &font : nullptr;
    });
    const float width = static_cast<float>(data[0]) * 8.0f;
    const float height = static_cast<float>(data[1]) * 4.0f;
    text.SetArea(zov::fpRect(0.0f, -50.0f, width, height));
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    size_t start = 0;
    while (start <= rest.size()) {
        const size_t end = std::min(rest.find('\n', start), rest.size());
        text.ReadLine(rest.substr(start, end - start));
        start = end + 1;
    }
    text.AlignCells();
    float y = 0.0f;
    for (const zov::CreditRow& row : text.GetRows()) {
        if (row.columns < 1 || row.columns > text.GetMaxColumns() || row.texts.empty() ||
            static_cast<int32_t>(row.texts.size()) > row.columns || row.y != y || !(row.height >= 0.0f)) {
            __builtin_trap();
        }
        for (const zov::FontLayoutPtr& cell : row.texts) {
            if (cell->GetBox().w < 0.0f) {
                __builtin_trap(); // a cell narrower than its margins
            }
        }
        y += row.height;
    }
    zov::NullTextureBatch batch(16383);
    text.DrawRows(batch, -height, 0.0f, 0xFFFFFFFFu);
    text.DrawRows(batch, y / 2.0f, 10.0f, 0xFFFFFFFFu);
    return 0;
}

} // namespace CreditsTextFuzzTarget
