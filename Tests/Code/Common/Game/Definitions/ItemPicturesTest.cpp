#include "DefinitionLoader.h"
#include "HatDefinition.h"
#include "PngDecoder.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace zov {
namespace {

std::filesystem::path ItemBundleDir()
{
    return test::SourceDir() / "Resources" / "Bundle";
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The texture names of a character file (its TEX chunk), relative to the file's folder.
std::vector<std::string> CharacterTextures(const std::vector<uint8_t>& bytes)
{
    std::vector<std::string> names;
    size_t at = 0;
    const auto u16 = [&](size_t i) { return static_cast<size_t>(bytes[i] | (bytes[i + 1] << 8)); };
    while (at + 8 <= bytes.size()) {
        const std::string tag(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                              bytes.begin() + static_cast<std::ptrdiff_t>(at + 3));
        const size_t size = u16(at + 4) | (u16(at + 6) << 16);
        const size_t payload = at + 8;
        if (tag == "TEX" && payload + 2 <= bytes.size()) {
            size_t p = payload + 2;
            for (size_t n = u16(payload); n > 0 && p + 2 <= bytes.size(); --n) {
                const size_t length = u16(p);
                names.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(p + 2),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(p + 2 + length));
                p += 2 + length;
            }
        }
        at = payload + size;
    }
    return names;
}

// How many colours each cover at least a twentieth of the picture's opaque pixels. A part
// drawn as a flat block (one fill inside its outline) has two; a picture of a thing more.
int MainColours(const std::filesystem::path& png)
{
    const std::vector<uint8_t> bytes = ReadBytes(png);
    SharedByteArray pixels;
    PngImageInfo info;
    if (bytes.empty() || !DecodePngFromMemory(bytes.data(), bytes.size(), kPngFiller, pixels, info) ||
        info.channels != 4) {
        return 0;
    }
    std::map<uint32_t, int> counts;
    int opaque = 0;
    const uint8_t* data = pixels.get();
    for (int32_t y = 0; y < static_cast<int32_t>(info.height); ++y) {
        for (int32_t x = 0; x < static_cast<int32_t>(info.width); ++x) {
            const uint8_t* p = data + (static_cast<size_t>(y) * info.paddedWidth + x) * 4;
            if (p[3] < 200) {
                continue;
            }
            ++opaque;
            // Near colours count as one: a soft edge is not a colour of its own.
            ++counts[(p[0] / 24u) << 16 | (p[1] / 24u) << 8 | (p[2] / 24u)];
        }
    }
    int main = 0;
    for (const auto& [colour, count] : counts) {
        main += count * 20 >= opaque ? 1 : 0;
    }
    return main;
}

// What a loadout slot or the inventory grid shows for an item: its character's parts,
// or its card picture when it has no character.
template <class T>
void ExpectSlotPicturesDrawTheThing()
{
    const DefinitionTable<T>& table = T::GetTable();
    for (size_t i = 0; i < table.GetCount(); ++i) {
        const T& item = table.GetAt(i);
        const std::string character = item.GetCharacter().c_str();
        if (character.empty()) {
            const std::filesystem::path portrait = ItemBundleDir() / (std::string(item.GetPortrait().c_str()) + ".png");
            EXPECT_TRUE(std::filesystem::exists(portrait)) << item.GetName() << ": " << portrait;
            continue;
        }
        const std::filesystem::path file = ItemBundleDir() / character;
        const std::vector<std::string> textures = CharacterTextures(ReadBytes(file));
        ASSERT_FALSE(textures.empty()) << item.GetName() << ": " << file;
        for (const std::string& texture : textures) {
            const std::filesystem::path png = file.parent_path() / (texture + ".png");
            EXPECT_GE(MainColours(png), 3) << item.GetName() << " is drawn as a flat block: " << png;
        }
    }
}

// Every item of the shipped tables shows a picture that exists and reads as the thing: a
// hat is not a bare bar, a tin not a plain block.
TEST(ItemPictures, EverySlotPictureExistsAndIsMoreThanAFlatBlock)
{
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("ItemPictures") / "User");
    WeaponDefinition::GetTable();
    UtilityDefinition::GetTable();
    TreasureDefinition::GetTable();
    HatDefinition::GetTable();
    ASSERT_NO_THROW(LoadDefinitionGroup(3));
    ASSERT_GT(HatDefinition::GetTable().GetCount(), 0u);
    ASSERT_NE(TreasureDefinition::GetTable().Find("ration_tin"), nullptr);

    ExpectSlotPicturesDrawTheThing<WeaponDefinition>();
    ExpectSlotPicturesDrawTheThing<UtilityDefinition>();
    ExpectSlotPicturesDrawTheThing<TreasureDefinition>();
    ExpectSlotPicturesDrawTheThing<HatDefinition>();
}

} // namespace
} // namespace zov
