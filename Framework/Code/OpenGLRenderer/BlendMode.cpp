/*
 * Turns a blend mode into GL calls, and skips them when the cached mode is already the same. A
 * change first restores a common baseline, so each case states only its differences and nothing
 * but the factors carries over from the previous mode.
 */
#include "BlendMode.h"
#include "GLState.h"

#include "GLStateCache.h"
#include "RenderCounters.h"

#include <GL/glew.h>

namespace zov {

void SetBlendMode(BlendMode mode)
{
    if (IsBlendModeCurrent(mode)) {
        return;
    }
    SetCurrentBlendMode(mode);
    CountStateChange();
    CountStateCall();
    // Without this, colour writes would stay off after kBlendMaxAlpha.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    switch (mode) {
    case kBlendOpaque:
        glDisable(GL_BLEND);
        break;
    case kBlendAlpha:
    case kBlendPremultiplied:
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case kBlendAdditive:
    case kBlendAdditivePremultiplied:
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    case kBlendSubtractive:
        glBlendFunc(GL_ONE, GL_ONE);
        glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
        break;
    case kBlendNonPremultiplied:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case kBlendMultiplicative:
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        break;
    case kBlendMultiplicativeX2:
        // Adds source x destination twice, so a source of 0.5 leaves the destination unchanged.
        glBlendFunc(GL_DST_COLOR, GL_SRC_COLOR);
        break;
    case kBlendMax:
        glBlendFunc(GL_ONE, GL_ONE);
        // GL_MAX ignores the blend factors.
        glBlendEquation(GL_MAX);
        break;
    case kBlendMaxAlpha:
        glBlendFunc(GL_ONE, GL_ONE);
        glBlendEquation(GL_MAX);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        break;
    default:
        // Unknown modes keep the previous factors.
        break;
    }
}

} // namespace zov
