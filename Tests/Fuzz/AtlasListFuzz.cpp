// Reads arbitrary bytes as an atlas list ("atlas.lst") beside two small
// atlases and a plain image, and loads the set it names. A name with no file
// behind it is the release error "File missing in bundle: ..." (expected);
// anything the sanitizers see is a bug.

#include "Assert.h"
#include "FuzzBundle.h"
#include "PngTestFile.h"
#include "TextureHandler.h"
#include "TextureSet.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Compiled in a batch with the other targets: its names stay in here.
namespace AtlasListFuzzTarget {

namespace {

const zov::fuzz::FuzzBundle* g_bundle = nullptr;
zov::TextureHandler* g_handler = nullptr;

std::string Png(uint32_t width, uint32_t height)
{
    zov::test::PngTestFile png;
    png.width = width;
    png.height = height;
    png.samples.assign(size_t(width) * height * 4, 0x80);
    return png.Build();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_bundle = &zov::fuzz::FuzzBundle::Open(
        "AtlasListFuzz", {{"Definitions/textures.xml", "<TextureDefinitions>\n"
                                                       "  <Rule Pattern=\"*\"/>\n"
                                                       "  <Rule Pattern=\"Sprites/second\" AtlasScale=\"1;2\"/>\n"
                                                       "</TextureDefinitions>\n"},
                          {"Atlases/atlases.map", ":first\nSprites/x\n"},
                          {"Sprites/first.png", Png(8, 8)},
                          {"Sprites/first.txt", "x = 0 0 2 2\ny = 2 0 2 2\nwide = 0 0 99 99\n"},
                          {"Sprites/second.png", Png(8, 8)},
                          {"Sprites/second.txt", "x = 4 4 4 4\nz = -1 1 1 1\n"},
                          {"Sprites/one.png", Png(2, 4)},
                          {"Sprites/atlas.lst", "one\n"}});
    static zov::TextureHandler handler;
    g_handler = &handler;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_bundle->Write("Sprites/atlas.lst", data, size);
    try {
        const std::unique_ptr<zov::TextureSet> set = g_handler->LoadAtlasList(std::string("Sprites/atlas.lst"));
    } catch (const zov::AssertReleaseError&) {
    }
    g_handler->CollectUnused();
    return 0;
}

} // namespace AtlasListFuzzTarget
