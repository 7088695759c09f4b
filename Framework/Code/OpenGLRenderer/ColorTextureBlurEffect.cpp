/*
 * Blurs a texture along one direction per Apply, with the kernel size and clamping compiled into
 * the shader as defines. Both are therefore fixed at construction, while direction and clamp
 * values are uploaded anew each time.
 */
#include "ColorTextureBlurEffect.h"

#include "OGLShader.h"
#include "ShaderCache.h"

#include <string>

namespace zov {

namespace {

int OddKernelSize(int requested)
{
    // A negative size would give a negative tap count in the shader.
    if (requested < 1) {
        return 1;
    }
    // Rounds even sizes down to odd: 8 becomes 7, and 9 stays 9.
    return ((requested - 1) / 2) * 2 + 1;
}

} // namespace

ColorTextureBlurEffect::ColorTextureBlurEffect(int kernelSize, bool clampUV)
    : m_kernelSize(OddKernelSize(kernelSize)), m_clampUV(clampUV)
{
    // Half the odd kernel, leaving out its centre: 9 gives 4, 1 gives 0.
    std::string defines = "#define NUM_SAMPLES " + std::to_string(m_kernelSize / 2) + "\n";
    if (m_clampUV) {
        defines += "#define CLAMP_UV\n";
    }
    LoadLocations(GetShader("BasicEffect_ColorTexture.vert", "ColorTextureBlur.frag", defines));
    if (IsUsable()) {
        m_blurUVDirLocation = m_shader->GetUniformLocation("u_blurUVDir");
        if (m_clampUV) {
            m_uvClampLocation = m_shader->GetUniformLocation("u_uvClamp");
        }
    }
}

ColorTextureBlurEffect::~ColorTextureBlurEffect() = default;

void ColorTextureBlurEffect::Apply()
{
    if (!IsUsable()) {
        return;
    }
    OGLTextureEffect::Apply();
    const float direction[2] = {blurDirection.x, blurDirection.y};
    m_shader->SetUniformFloats(m_blurUVDirLocation, 2, 1, direction);
    if (m_clampUV) {
        m_shader->SetUniformFloats(m_uvClampLocation, 4, 1, uvClamp);
    }
}

} // namespace zov
