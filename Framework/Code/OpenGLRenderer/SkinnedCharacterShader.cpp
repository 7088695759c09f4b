/*
 * Builds the skinned character program and looks up its shader variables once, so drawing code can
 * reuse the stored locations. One lazily created instance sits behind a file-level pointer: the
 * Ensure function fills it, the Get function merely reads it.
 */
#include "SkinnedCharacterShader.h"

#include <string>

namespace zov {

namespace {
// Deliberately never deleted: its GL program would outlive the context at exit.
SkinnedCharacterShader* g_skinnedCharacterShader = nullptr;
} // namespace

// The define carries kSkinnedCharacterMaxBones into the GLSL source, so NUM_BONES there follows
// the C++ constant.
SkinnedCharacterShader::SkinnedCharacterShader()
    : OGLShader("SkinnedCharacterShader.vert", "SkinnedCharacterShader.frag",
                "#define NUM_BONES " + std::to_string(kSkinnedCharacterMaxBones) + "\n")
{
    textureLocation = GetUniformLocation("u_texture");
    colorLocation = GetUniformLocation("u_color");
    transformLocation = GetUniformLocation("u_transform");
    bonesLocation = GetUniformLocation("u_bones");
    positionAttribute = GetAttributeLocation("a_position");
    texCoordAttribute = GetAttributeLocation("a_texCoord");
    bonesAttribute = GetAttributeLocation("a_bones");
    weightsAttribute = GetAttributeLocation("a_weights");
}

SkinnedCharacterShader* GetSkinnedCharacterShader()
{
    return g_skinnedCharacterShader;
}

SkinnedCharacterShader& EnsureSkinnedCharacterShader()
{
    if (g_skinnedCharacterShader == nullptr) {
        g_skinnedCharacterShader = new SkinnedCharacterShader();
    }
    return *g_skinnedCharacterShader;
}

} // namespace zov
