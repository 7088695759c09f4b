#include "GLStateCache.h"
#include "GLTextureDevice.h"
#include "VertexBuffer.h"

#include "GLTest.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zov {
namespace {

GLint BoundTexture(GLenum unit)
{
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(unit);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glActiveTexture(static_cast<GLenum>(active));
    return bound;
}

GLint AttributeInt(GLuint location, GLenum name)
{
    GLint value = -1;
    glGetVertexAttribiv(location, name, &value);
    return value;
}

class GLStateCacheTest : public test::GLTest
{
protected:
    void TearDown() override
    {
        for (GLuint location = 0; location < 8; ++location) {
            glDisableVertexAttribArray(location);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        ForgetGLState();
    }
};

// Some drivers hand a deleted name out again at once; the compatibility
// profile lets a bind recreate it, which stands in for that here. The cache
// must not take the new object for the deleted one.
TEST_F(GLStateCacheTest, DeletedNamesAreNotTakenForTheirSuccessors)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    BindTexture2D(0, texture);
    GetGLTextureDevice()->DeleteImage(texture);
    EXPECT_EQ(BoundTexture(GL_TEXTURE0), 0);
    BindTexture2D(0, texture);
    EXPECT_EQ(BoundTexture(GL_TEXTURE0), static_cast<GLint>(texture));
    ForgetTexture(texture);
    glDeleteTextures(1, &texture);

    GLuint name = 0;
    {
        VertexBuffer buffer(64);
        name = buffer.GetName();
        BindArrayBuffer(name);
        SetVertexAttribute(1, 4, GL_FLOAT, false, 16, nullptr);
    }
    // Deleting unbound it from the attribute too.
    EXPECT_EQ(AttributeInt(1, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING), 0);
    BindArrayBuffer(name);
    SetVertexAttribute(1, 4, GL_FLOAT, false, 16, nullptr);
    EXPECT_EQ(AttributeInt(1, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING), static_cast<GLint>(name));
    ForgetBuffer(name);
    glDeleteBuffers(1, &name);
}

// After ForgetGLState nothing is assumed: state set behind the cache's back
// is put right by the next call, whatever it was.
TEST_F(GLStateCacheTest, ForgottenStateIsSetAgain)
{
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    const struct
    {
        const char* name;
        std::function<void()> behindTheBack;
        std::function<void()> throughTheCache;
        std::function<bool()> holds;
    } cases[] = {
        {"texture on unit 0", [&] { glBindTexture(GL_TEXTURE_2D, textures[1]); },
         [&] { BindTexture2D(0, textures[0]); },
         [&] { return BoundTexture(GL_TEXTURE0) == static_cast<GLint>(textures[0]); }},
        {"active unit", [] { glActiveTexture(GL_TEXTURE2); }, [&] { BindTexture2D(0, textures[0]); },
         [&] {
             GLint active = 0;
             glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
             return active == GL_TEXTURE0 && BoundTexture(GL_TEXTURE0) == static_cast<GLint>(textures[0]);
         }},
        {"upload on the active unit", [] { glActiveTexture(GL_TEXTURE3); },
         [&] { BindTextureOnActiveUnit(textures[1]); },
         [&] {
             // The unit learnt there is the real one: unit 0 is reached next.
             BindTexture2D(0, textures[0]);
             return BoundTexture(GL_TEXTURE3) == static_cast<GLint>(textures[1]) &&
                    BoundTexture(GL_TEXTURE0) == static_cast<GLint>(textures[0]);
         }},
        {"array left enabled", [] { glEnableVertexAttribArray(5); },
         [] { DisableVertexArraysExcept(VertexArrayBit(0)); },
         [] { return AttributeInt(5, GL_VERTEX_ATTRIB_ARRAY_ENABLED) == GL_FALSE; }},
        {"array disabled", [] { glDisableVertexAttribArray(2); }, [] { EnableVertexArray(2); },
         [] { return AttributeInt(2, GL_VERTEX_ATTRIB_ARRAY_ENABLED) == GL_TRUE; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cache first learns the state it will be asked for again.
        c.throughTheCache();
        c.behindTheBack();
        ForgetGLState();
        c.throughTheCache();
        EXPECT_TRUE(c.holds());
    }
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glDeleteTextures(2, textures);
}

} // namespace
} // namespace zov
