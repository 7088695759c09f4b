// Text measuring, word-wrapped layout and glyph-quad output for a 300-character
// paragraph. Beside them: the cost of only decoding the same UTF-8 with
// utf8cpp (the floor any measuring pays), and measuring with glyphs kept in a
// std::unordered_map instead of the font's sorted table.
#include "CommonBatchVertexFormat.h"
#include "Font.h"
#include "FontFile.h"
#include "FontInternal.h"
#include "FontLayout.h"
#include "GenericBatch.h"
#include "PhysicalTexture.h"
#include "TextLayoutState.h"

#include <benchmark/benchmark.h>
#include <utf8.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

using namespace zov;

// 300 characters of plain Latin-1 prose with a little markup and one é.
const std::string& Paragraph()
{
    static const std::string text = [] {
        std::string p = "The convoy left the harbour before dawn, its {color 1,0.8,0.2,1}lanterns{color reset} "
                        "hooded against the wind. Nobody spoke of the caf\xc3\xa9 they had abandoned, nor of the "
                        "letters still waiting on its tables. Ahead the road bent north along the cliffs, where "
                        "the old signal towers stood dark and the gulls wheeled above the surf in the grey light.";
        // The literal is longer than this, so the call cuts it to 300 bytes. The é takes two of
        // them, which leaves 299 code points.
        p.resize(300, ' ');
        return p;
    }();
    return text;
}

// Builds a font in memory with made-up metrics, so no font file is needed. It has 224 glyphs for
// codes 32 to 255, 20 kerning pairs and one page texture.
std::shared_ptr<FontInternal> MakeFont()
{
    FontFileData data;
    data.lineHeight = 20;
    data.defaultCode = '?';
    // Ascending codes keep the glyph table sorted as it is filled.
    for (uint32_t code = 32; code < 256; ++code) {
        Glyph glyph;
        glyph.code = code;
        // Glyphs sit on a grid of 16 x 20 cells, 16 to a row, which fits the 256 x 320 page
        // exactly. 'A' is 65, so it lies at x = 16, y = 80, with width 6 and advance 7.
        glyph.x = static_cast<float>(code % 16 * 16);
        glyph.y = static_cast<float>(code / 16 * 20);
        // The space has no width of its own but still advances the pen by 5.
        glyph.w = code == ' ' ? 0.0f : static_cast<float>(6 + code % 5);
        glyph.h = 14.0f;
        glyph.yoff = 3.0f;
        glyph.advance = code == ' ' ? 5 : static_cast<int32_t>(glyph.w) + 1;
        data.glyphs.push_back(glyph);
    }
    for (uint32_t a : {'A', 'T', 'V', 'W', 'Y'}) {
        for (uint32_t b : {'a', 'e', 'o', 'r'}) {
            data.kerning.push_back({MakeKerningKey(static_cast<int>(a), static_cast<int>(b)), -1.0f});
        }
    }
    // The pairs are made letter by letter, so they are put in key order here before the font takes
    // them.
    std::sort(data.kerning.begin(), data.kerning.end(),
              [](const KerningPair& x, const KerningPair& y) { return x.key < y.key; });
    auto page = std::make_shared<PhysicalTexture>("bench_page", fpVector2(256, 320), iVector2(256, 320),
                                                  fpVector2(1.0f / 256, 1.0f / 320), 4, TextureSampling());
    auto font = std::make_shared<FontInternal>();
    font->Assign(std::move(data), Texture(page));
    return font;
}

struct Fixture
{
    // Must stay declared above font, whose initializer uses it; members are built in order of
    // declaration.
    std::shared_ptr<FontInternal> internal = MakeFont();
    Font font{internal};
    Fixture() { SetFontsLoading(false); }
};

Fixture& Shared()
{
    // Created by whichever benchmark asks first, ahead of its timed loop, and then shared by the
    // rest.
    static Fixture fixture;
    return fixture;
}

void BM_Utf8DecodeOnly(benchmark::State& state)
{
    const std::string& text = Paragraph();
    for (auto _ : state) {
        uint32_t sum = 0;
        const char* it = text.data();
        // Finds where valid UTF-8 ends. unchecked::next does no checking, so it must not run past
        // that point.
        const char* end = utf8::find_invalid(it, it + text.size());
        while (it != end) {
            sum += utf8::unchecked::next(it);
        }
        benchmark::DoNotOptimize(sum);
    }
    // Items are bytes, not code points, here and in the measuring and layout benchmarks, so their
    // rates can be compared.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Utf8DecodeOnly);

void BM_MeasureText(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.font.MeasureText(Paragraph()));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Paragraph().size()));
}
BENCHMARK(BM_MeasureText);

void BM_MeasureTextUnorderedMap(benchmark::State& state)
{
    Fixture& f = Shared();
    // Both maps are filled from the font's own tables before the loop, so the timed part holds
    // lookups but no insertions.
    std::unordered_map<uint32_t, Glyph> glyphs;
    for (const Glyph& glyph : f.internal->GetGlyphs()) {
        glyphs.emplace(glyph.code, glyph);
    }
    std::unordered_map<uint32_t, float> kerning;
    for (const KerningPair& pair : f.internal->GetKerningPairs()) {
        kerning.emplace(pair.key, pair.amount);
    }
    const std::string& text = Paragraph();
    for (auto _ : state) {
        int64_t pen = 0;
        int64_t extent = 0;
        // The first character has no predecessor, and -1 is not a code of any kerning pair.
        int previous = -1;
        const char* it = text.data();
        const char* end = utf8::find_invalid(it, it + text.size());
        while (it != end) {
            const auto code = static_cast<int>(utf8::unchecked::next(it));
            const auto found = glyphs.find(static_cast<uint32_t>(code));
            // A code without a glyph falls back to the font's default. Markup gets no special
            // treatment in this loop: braces are looked up like other characters.
            const Glyph& glyph = found != glyphs.end() ? found->second : f.internal->GetDefaultGlyph();
            const auto pair = kerning.find(MakeKerningKey(previous, code));
            const float k = pair != kerning.end() ? pair->second : 0.0f;
            // extent follows the furthest right edge of a glyph and pen the sum of the advances;
            // the larger is the width. Kerning shifts both: for 'T' then 'o' the pen goes to 11,
            // then to 11 + 8 - 1 = 18. Each step is cut to a whole number.
            extent = std::max(extent, pen + static_cast<int64_t>(glyph.w + glyph.xoff + k));
            pen += static_cast<int64_t>(static_cast<float>(glyph.advance) + k);
            previous = code;
        }
        benchmark::DoNotOptimize(std::max(extent, pen));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_MeasureTextUnorderedMap);

void BM_WrappedLayout(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        // Made anew on each pass, so every layout starts from the same three dots whatever the
        // call does with the string.
        std::string ellipsis = "...";
        FontLayoutPtr layout = FontLayout::CreateWrapped(nullptr, &f.font, Paragraph(), fpRect(0, 0, 400, 200),
                                                         Anchor::North, 0, &ellipsis, nullptr);
        benchmark::DoNotOptimize(layout.get());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Paragraph().size()));
}
BENCHMARK(BM_WrappedLayout);

// The CPU side of the frame's quad batch: every quad transformed into its
// slot, as a flush would upload them.
class CpuQuadBatch : public GenericBatch<Quad<CommonBatchVertexFormat>>
{
public:
    CpuQuadBatch() : GenericBatch(2047, 0.0f) {}
    // Hands the transform to the base class, while Flush drops the finished quads instead of
    // uploading them.
    void Begin(BlendMode, ITextureEffect*, const Matrix4& transform) override { BeginPass(transform); }
    void Flush() override { ResetPass(); }
    void Reset() { ResetPass(); }
};

void BM_DrawGlyphQuads(benchmark::State& state)
{
    Fixture& f = Shared();
    // Laid out once before the loop, so only the output of quads is timed.
    const FontLayoutPtr layout = FontLayout::CreateWrapped(nullptr, &f.font, Paragraph(), fpRect(0, 0, 400, 400),
                                                           Anchor::NorthWest, 0, nullptr, nullptr);
    CpuQuadBatch batch;
    int64_t quads = 0;
    for (auto _ : state) {
        layout->Draw(batch, 0xFFFFFFFFu);
        // Has to be added up before the reset empties the batch.
        quads += static_cast<int64_t>(batch.GetCount());
        batch.Reset();
    }
    // Items are quads in this benchmark, so its rate does not compare with the per-byte rates
    // above.
    state.SetItemsProcessed(quads);
    state.counters["quads/layout"] = static_cast<double>(quads) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DrawGlyphQuads);

} // namespace
