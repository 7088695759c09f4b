/*
 * Checks the light lookup image built from a list of environments. Row 0 is plain white and each
 * following row belongs to one environment, with depth running along the columns. The first three
 * bytes of a pixel hold the ambient colour and the fourth the light map factor, scaled so that 1
 * becomes 255. The tests describe small environments in XML and probe single pixels.
 */
#include "GameRenderResources.h"

#include "EnvironmentDefinition.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <array>
#include <vector>

namespace zov {
namespace {

std::array<uint8_t, 4> LookupPixel(const std::vector<uint8_t>& pixels, int column, int row)
{
    // Rows are stored one after another, four bytes a pixel: at a width of 256, column 51 of row 1
    // starts at (256 + 51) * 4 = 1228.
    const size_t at = (static_cast<size_t>(row) * kLightLookupWidth + static_cast<size_t>(column)) * 4;
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

EnvironmentDefinition ReadEnvironment(const char* xml)
{
    pugi::xml_document document;
    // An ASSERT would not compile here, because it returns without a value.
    EXPECT_TRUE(document.load_string(xml));
    EnvironmentDefinition environment;
    environment.Read(document.document_element());
    return environment;
}

TEST(LightLookupPixels, WithoutEnvironmentsOnlyTheWhiteRowIsLit)
{
    const std::vector<uint8_t> pixels = BuildLightLookupPixels({});
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kLightLookupWidth * kLightLookupHeight * 4));
    // The first, a middle and the last column stand for the whole row.
    for (int column : {0, 128, 255}) {
        EXPECT_EQ(LookupPixel(pixels, column, 0), (std::array<uint8_t, 4>{255, 255, 255, 0}));
        for (int row : {1, 32, 63}) {
            EXPECT_EQ(LookupPixel(pixels, column, row), (std::array<uint8_t, 4>{0, 0, 0, 0})) << row;
        }
    }
}

TEST(LightLookupPixels, ColumnsSampleDepthsFromZeroToThreeHundred)
{
    // Dark at the surface, bright and fully light-mapped at depth 300 and below.
    const EnvironmentDefinition ramp = ReadEnvironment(R"(<Environment>
        <Light Depth="0" Ambient="0 0 0" LightMapFactor="0"/>
        <Light Depth="300" Ambient="1 0.5 2" LightMapFactor="1"/>
        <Light Depth="600" Ambient="0 0 0" LightMapFactor="0"/>
    </Environment>)");
    const std::vector<uint8_t> pixels = BuildLightLookupPixels({&ramp});

    EXPECT_EQ(LookupPixel(pixels, 0, 1), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    // Exactly 300 at column 255: the next key (600) must not darken it; blue clamps to 1.
    EXPECT_EQ(LookupPixel(pixels, 255, 1), (std::array<uint8_t, 4>{255, 127, 255, 255}));
    const std::array<uint8_t, 4> middle = LookupPixel(pixels, 51, 1); // depth 60: a fifth of the ramp
    // Column 51 is depth 51 / 255 * 300 = 60, a factor of 0.2, and 0.2 * 255 = 51. The tolerance
    // of 1 allows for rounding.
    EXPECT_NEAR(middle[0], 51, 1);
    EXPECT_NEAR(middle[3], 51, 1);
}

TEST(LightLookupPixels, EnvironmentsPastTheSixtyThirdGetNoRow)
{
    const EnvironmentDefinition white;
    const EnvironmentDefinition dim = ReadEnvironment(R"(<Environment>
        <Light Depth="0" Ambient="0.5 0.5 0.5" LightMapFactor="0.5"/></Environment>)");
    std::vector<const EnvironmentDefinition*> environments(70, &white);
    // Index 62 is the 63rd environment and lands in row 63, the last one, because row 0 is taken
    // by white.
    environments[62] = &dim;
    environments[63] = &dim; // the 64th: would overrun the image
    const std::vector<uint8_t> pixels = BuildLightLookupPixels(environments);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kLightLookupWidth * kLightLookupHeight * 4));
    EXPECT_EQ(LookupPixel(pixels, 10, 1), (std::array<uint8_t, 4>{255, 255, 255, 0}));
    // Half of 255 is 127.5, and the fraction is dropped.
    EXPECT_EQ(LookupPixel(pixels, 10, 63), (std::array<uint8_t, 4>{127, 127, 127, 127}));
}

} // namespace
} // namespace zov
