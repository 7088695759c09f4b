#include "LevelGenerator.h"

namespace zov {

bool LevelGenerator::IsLightLayer(const Patchset::Layer& patchLayer)
{
    return std::string_view(patchLayer.name).starts_with("Light");
}

} // namespace zov
