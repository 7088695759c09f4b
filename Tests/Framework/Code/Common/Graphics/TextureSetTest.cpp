/*
 * Checks a texture set as a plain container, with image objects that have no GL image behind them.
 * Adding replaces an entry of the same name while merging keeps it, lookups are exact, and entries
 * share ownership of their images, so an image lives until the last set or texture that refers to
 * it is gone.
 */
#include "TextureSet.h"

#include "PhysicalTexture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

// Describes an 8 x 8 image without uploading anything; the texel scale is 1 / 8 = 0.125.
std::shared_ptr<PhysicalTexture> Image(const std::string& name)
{
    return std::make_shared<PhysicalTexture>(name, fpVector2(8.0f, 8.0f), iVector2(8, 8), fpVector2(0.125f, 0.125f), 4,
                                             TextureSampling());
}

bool Has(const TextureSet& set, const std::string& name, Texture& out)
{
    return set.FindTexture(name, out);
}

TEST(TextureSet, AddReplacesAndMergeKeeps)
{
    const auto first = Image("first");
    const auto second = Image("second");
    TextureSet set;
    set.Add(std::string("Fire"), Texture(first));
    set.Add(std::string("Fire"), Texture(second));
    Texture found;
    ASSERT_TRUE(Has(set, "Fire", found));
    EXPECT_EQ(found.texture, second);

    TextureSet other;
    other.Add(std::string("Fire"), Texture(first));
    other.Add(std::string("Smoke"), Texture(first, fpRect(1, 2, 3, 4), const_string_range("Smoke", 5)));
    set.Merge(other);
    EXPECT_EQ(set.GetCount(), 2u);
    ASSERT_TRUE(Has(set, "Fire", found));
    EXPECT_EQ(found.texture, second);
    ASSERT_TRUE(Has(set, "Smoke", found));
    EXPECT_EQ(found.rect, fpRect(1, 2, 3, 4));
}

TEST(TextureSet, FindIsExactAndLeavesOutAloneWhenMissing)
{
    const auto image = Image("img");
    TextureSet set;
    set.Add(std::string("Fire"), Texture(image));

    // Filled with values that no entry has, so a lookup that wrote to it despite failing would
    // show.
    Texture out(image, fpRect(5, 6, 7, 8), const_string_range("earlier", 7));
    EXPECT_FALSE(Has(set, "fire", out));
    EXPECT_FALSE(Has(set, "Fire ", out));
    EXPECT_FALSE(Has(set, "", out));
    EXPECT_EQ(out.rect, fpRect(5, 6, 7, 8));
    EXPECT_EQ(std::string_view(out.name), std::string_view("earlier"));
}

// A set holds its images; a copy holds them on its own.
TEST(TextureSet, KeepsItsImagesAlive)
{
    std::weak_ptr<PhysicalTexture> watch;
    std::unique_ptr<TextureSet> copy;
    {
        auto image = Image("atlas");
        watch = image;
        TextureSet set;
        set.Add(std::string("a"), Texture(image, fpRect(0, 0, 4, 4), const_string_range("atlas", 5)));
        set.Add(std::string("b"), Texture(image, fpRect(4, 0, 4, 4), const_string_range("atlas", 5)));
        // The block's end destroys the original set and the local handle, which leaves the copy as
        // the only holder.
        copy = std::make_unique<TextureSet>(set);
    }
    EXPECT_FALSE(watch.expired());
    Texture found;
    ASSERT_TRUE(Has(*copy, "b", found));
    EXPECT_EQ(found.rect, fpRect(4, 0, 4, 4));
    // The lookup result holds the image too and has to let go before the last check.
    found = Texture();
    copy.reset();
    EXPECT_TRUE(watch.expired());
}

} // namespace
} // namespace zov
