#include "FrameReadback.h"

#include "GLStateCache.h"
#include "ScreenLayout.h"

#include <GL/glew.h>

namespace zov {

void ClearColorAndDepth()
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    NoteColorMaskOpened();
    SetGLDepthWrite(true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ReadViewportPixelsBGRA(const ScreenLayout& layout, uint32_t* out)
{
    const iRect& box = layout.viewport;
    if (box.w <= 0 || box.h <= 0) {
        return;
    }
    // Rows of 4-byte pixels are always packed; GL counts y from the bottom.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(box.x, layout.targetSize.y - (box.y + box.h), box.w, box.h, GL_BGRA, GL_UNSIGNED_BYTE, out);
}

} // namespace zov
