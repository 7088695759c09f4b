/*
 * Checks that a Texture handle carries a shared image, a rectangle and a name, for a whole image,
 * an empty handle and a region of an atlas.
 */
#include "Texture.h"

#include "PhysicalTexture.h"

#include <gtest/gtest.h>

#include <string>

namespace zov {
namespace {

TEST(Texture, HandleOfAWholeImageViewsItsName)
{
    auto image = std::make_shared<PhysicalTexture>("UI/button", fpVector2(60.0f, 20.0f), iVector2(64, 32),
                                                   fpVector2(1.0f / 64, 1.0f / 32), 4, TextureSampling());
    const Texture whole(image);
    EXPECT_EQ(whole.texture, image);
    EXPECT_EQ(whole.rect, fpRect(0.0f, 0.0f, 60.0f, 20.0f));
    EXPECT_EQ(std::string_view(whole.name), "UI/button");
    // Comparing addresses, not text, shows that the handle views the image's own characters and
    // holds no copy of them.
    EXPECT_EQ(whole.name.data(), image->GetName().data());

    const Texture copy = whole;
    // The three owners are image, whole.texture and copy.texture.
    EXPECT_EQ(image.use_count(), 3);
    EXPECT_EQ(copy.rect, whole.rect);
}

TEST(Texture, EmptyHandles)
{
    for (const Texture& empty : {Texture(), Texture(std::shared_ptr<PhysicalTexture>())}) {
        EXPECT_EQ(empty.texture, nullptr);
        EXPECT_EQ(empty.rect, fpRect());
        EXPECT_TRUE(empty.name.empty());
    }
}

TEST(Texture, RegionOfAnAtlas)
{
    auto atlas = std::make_shared<PhysicalTexture>();
    const std::string key = "Atlases/ui/knob";
    const Texture region(atlas, fpRect(8.0f, 16.0f, 32.0f, 32.0f), key);
    EXPECT_EQ(region.texture, atlas);
    EXPECT_EQ(region.rect, fpRect(8.0f, 16.0f, 32.0f, 32.0f));
    // The name views key's storage, so key has to outlive region.
    EXPECT_EQ(region.name.data(), key.data());
}

} // namespace
} // namespace zov
