#include "HullDecalDefinition.h"
#include "LooseTable.h"
#include "ReleaseErrorText.h"

#include <gtest/gtest.h>

#include <string>

namespace zov {
namespace {

using test::LooseTable;
using test::ReleaseErrorText;

// The numbers a decal is placed with are refused when they lie far outside what art
// can mean (or are not finite, which the text reader does not give today): a tiny box
// with an origin of 1.8e28 placed a decal at infinity.
TEST(HullDecalRange, NonFiniteAndFarOutValuesAreRefused)
{
    const struct
    {
        const char* xml;
        const char* field; // null: the decal loads
    } cases[] = {
        {R"(<Origin>0.5;0.05</Origin><CollisionBounds Min="-1;-1" Max="2;2"/>)", nullptr},
        {R"(<Scale Min="0.5" Max="64"/><Rotation Min="-360" Max="360"/><Depth>-300</Depth>)", nullptr},
        {R"(<HorizontalRange Min="-16" Max="16"/><VerticalRange Min="0" Max="1"/>)", nullptr},
        // The input the fuzzer found: a box of 1e-27 and an origin of 1.8e28.
        {R"(<Origin>1.8e28;0.5</Origin><CollisionBounds Min="0;0" Max="1e-27;1e-27"/>)", "Origin"},
        {R"(<Origin>0.5;-3e38</Origin>)", "Origin"},
        {R"(<Origin>17;0.5</Origin>)", "Origin"},
        {R"(<CollisionBounds Min="-1e30;0" Max="1;1"/>)", "CollisionBounds Min"},
        {R"(<CollisionBounds Min="0;0" Max="1;40"/>)", "CollisionBounds Max"},
        {R"(<Scale Min="1" Max="1e9"/>)", "Scale Max"},
        {R"(<Scale Min="-1e30" Max="1"/>)", "Scale Min"},
        {R"(<Rotation Min="-1e10" Max="0"/>)", "Rotation Min"},
        {R"(<Rotation Min="0" Max="7200"/>)", "Rotation Max"},
        {R"(<Depth>1e30</Depth>)", "Depth"},
        {R"(<HorizontalRange Min="0" Max="1e20"/>)", "HorizontalRange Max"},
        {R"(<VerticalRange Min="-1e25" Max="1"/>)", "VerticalRange Min"},
    };
    for (const auto& c : cases) {
        LooseTable<HullDecalDefinition> loose("HullDecal", "Name");
        const std::string xml =
            std::string("<Root><HullDecal><Name>odd</Name><AllowedDirections>n</AllowedDirections>") + c.xml +
            "</HullDecal></Root>";
        const std::string error = ReleaseErrorText([&] { loose.Load(xml.c_str()); });
        if (c.field == nullptr) {
            EXPECT_EQ(error, "") << c.xml;
        } else {
            EXPECT_EQ(error, std::string("Hull decal odd has ") + c.field + " out of range or not finite") << c.xml;
        }
    }
}

} // namespace
} // namespace zov
