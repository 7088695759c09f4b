/*
 * Translates the numeric fields of TextureSampling into GL filter and wrap parameters for the
 * bound texture.
 */
#include "GLTextureSampling.h"

#include "TextureSampling.h"

#include <GL/glew.h>

namespace zov {

namespace {

GLint MinFilter(const TextureSampling& sampling)
{
    if (sampling.filter != 0 && sampling.filter != 1) {
        return GL_NEAREST;
    }
    const bool linear = sampling.filter == 1;
    switch (sampling.mipmap) {
    // Without mipmaps the filter must not name any: the GL's default minifying filter does, and a
    // texture with only level 0 would then be incomplete.
    case 0:
        return linear ? GL_LINEAR : GL_NEAREST;
    case 1:
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case 2:
        // Filter 1 with mipmap 2 gives trilinear filtering.
        return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default:
        // An unlisted mipmap value yields nearest even when the filter is linear.
        return GL_NEAREST;
    }
}

} // namespace

void ApplyTextureSampling(const TextureSampling& sampling)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampling.filter == 1 ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilter(sampling));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, sampling.wrapU != 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, sampling.wrapV != 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE);
}

} // namespace zov
