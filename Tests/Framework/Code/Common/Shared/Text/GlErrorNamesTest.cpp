/*
 * Checks that the five listed OpenGL error codes map to their names and that an unlisted code
 * gives a null pointer.
 */
#include "GlErrorNames.h"

#include <gtest/gtest.h>

#include <string>

namespace zov {
namespace {

TEST(GlErrorNames, NamesTheStandardErrorCodes)
{
    struct Case
    {
        uint32_t code;
        const char* name;
    };
    const Case cases[] = {
        {0, "GL_NO_ERROR"},         {1280, "GL_INVALID_ENUM"},
        {1281, "GL_INVALID_VALUE"}, {1282, "GL_INVALID_OPERATION"},
        {1285, "GL_OUT_OF_MEMORY"},
    };
    for (const Case& c : cases) {
        const char* name = FindGlErrorName(c.code);
        ASSERT_NE(name, nullptr) << c.code;
        EXPECT_EQ(std::string(name), c.name);
    }
    // The exact size makes an added name fail here; 1283 and 1284 below are gaps between listed
    // codes.
    EXPECT_EQ(GetGlErrorNames().size(), 5u);
    for (uint32_t missing : {1283u, 1284u, 1286u, 1u}) {
        EXPECT_EQ(FindGlErrorName(missing), nullptr) << missing;
    }
}

} // namespace
} // namespace zov
