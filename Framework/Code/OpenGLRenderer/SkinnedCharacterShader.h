#pragma once

#include "ISkinnedMeshDevice.h"
#include "OGLShader.h"

namespace zov {

// The GLSL program that draws skinned characters, with the locations of its
// uniforms and attributes (-1 when the program lacks one). Main thread, GL
// context current.
class SkinnedCharacterShader : public OGLShader
{
public:
    SkinnedCharacterShader();

    int textureLocation = -1;
    int colorLocation = -1;
    int transformLocation = -1;
    int bonesLocation = -1;
    int positionAttribute = -1;
    int texCoordAttribute = -1;
    int bonesAttribute = -1;
    int weightsAttribute = -1;
};

// The one instance the first mesh upload (GLSkinnedMeshDevice) creates; null before it. It is never
// released, so it outlives every resource.
SkinnedCharacterShader* GetSkinnedCharacterShader();
// Creates that instance when there is none yet; main thread only.
SkinnedCharacterShader& EnsureSkinnedCharacterShader();

} // namespace zov
