/*
 * Checks the readers of collision keywords, camera shakes and constant sounds directly on text or
 * a single XML element, without a definition table. The records are read more than once to show
 * which values a later read keeps and which it resets.
 */
#include "CameraShakeInfo.h"
#include "CollisionTypes.h"
#include "ConstantSoundInfo.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>

namespace zov {
namespace {

// The node belongs to the document, so the document must outlive it, and loading another text into
// it ends the earlier node.
pugi::xml_node FirstElement(pugi::xml_document& document, const char* xml)
{
    EXPECT_TRUE(document.load_string(xml)) << xml;
    return document.document_element();
}

TEST(CollisionTypes, KeywordListsGiveTheirBits)
{
    // Keywords must match whole and in case; unknown ones add no bits and raise no error. Blanks
    // around them and empty pieces are skipped.
    const struct
    {
        const char* text;
        uint32_t bits;
    } cases[] = {
        {"cover", 0xC0},
        {" cover_soft | cover_hard ", 0xC0},
        {"actor;door", 0x5},
        {" actor ", 0x1},
        {"\tactor\t;;|hat", 0x10001},
        {"Actor", 0},
        {"actors", 0},
        {"", 0},
        {"none", 0},
        {"shield;flammable;interior;debris", 0x21600},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseCollisionTypes(c.text), c.bits) << '"' << c.text << '"';
    }
}

TEST(CameraShakeInfo, AttributesOverrideAndUnknownCurvesGiveZero)
{
    pugi::xml_document document;
    CameraShakeInfo shake;
    shake.Read(FirstElement(document, R"(<Shake Distance="12.5" Interpolation="SmoothStep"/>)"));
    EXPECT_FLOAT_EQ(shake.m_distance, 12.5f);
    EXPECT_FLOAT_EQ(shake.m_time, 0.0f);
    EXPECT_EQ(shake.m_interpolation, CurveType::SmoothStep);

    // The missing Distance keeps 12.5 from the first read, but a curve name in the wrong case
    // replaces SmoothStep with Zero.
    shake.Read(FirstElement(document, R"(<Shake Time="0.25" Interpolation="smoothstep"/>)"));
    EXPECT_FLOAT_EQ(shake.m_distance, 12.5f);
    EXPECT_FLOAT_EQ(shake.m_time, 0.25f);
    EXPECT_EQ(shake.m_interpolation, CurveType::Zero);
}

TEST(ConstantSoundInfo, MissingElementKeepsAndEmptyTextClearsTheName)
{
    pugi::xml_document document;
    ConstantSoundInfo sound;
    sound.Read(FirstElement(document, R"(<ConstantSound Volume="0.5">hum_loop</ConstantSound>)"));
    EXPECT_STREQ(sound.m_sound.c_str(), "hum_loop");
    EXPECT_FLOAT_EQ(sound.m_volume, 0.5f);
    EXPECT_FLOAT_EQ(sound.m_range, 1500.0f);

    // A null node stands for a missing element.
    sound.Read(pugi::xml_node());
    EXPECT_STREQ(sound.m_sound.c_str(), "hum_loop");

    ConstantSoundInfo fresh;
    fresh.Read(FirstElement(document, "<ConstantSound/>"));
    EXPECT_STREQ(fresh.m_sound.c_str(), "");
    EXPECT_FLOAT_EQ(fresh.m_volume, 1.0f);
    EXPECT_FLOAT_EQ(fresh.m_range, 1500.0f);
}

} // namespace
} // namespace zov
