// The skinned-character reader over arbitrary bytes, then a character of what
// it accepts driven through every animation with fades, additive layers and
// stops, so the bone and key arithmetic sees whatever the file holds.
#include "SkinnedCharacter.h"
#include "SkinnedCharacterResource.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Compiled in a batch with the other targets: its names stay in here.
namespace SkinnedCharacterFuzzTarget {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto resource = zov::SkinnedCharacterResource::LoadFromMemory(data, size);
    if (resource == nullptr) {
        return 0;
    }
    const auto& bones = resource->GetBones();
    for (uint32_t b = 1; b < bones.size(); ++b) {
        if (bones[b].parent >= b) {
            __builtin_trap();
        }
    }

    zov::SkinnedCharacter character(resource);
    character.angle = 0.5f;
    const auto& animations = resource->GetAnimations();
    const float steps[] = {0.0f, 0.016f, 0.1f, 0.35f, 1.5f};
    for (size_t a = 0; a < animations.size() && a < 16; ++a) {
        const uint32_t layer = static_cast<uint32_t>(a % 3);
        character.Play(layer, animations[a].name, a % 2 == 1, static_cast<int32_t>(a % 2), a % 4 == 0 ? 0.0f : 0.2f);
        for (const float dt : steps) {
            character.Update(dt);
        }
        character.Stop(layer, a % 3 == 0 ? 0.0f : 0.3f);
        character.Update(0.05f);
    }
    character.Play(0, "no such animation", false, 1, 0.1f);
    character.Update(0.05f);
    if (character.GetBoneMatrices().size() != bones.size() ||
        character.GetHiddenParts().size() != resource->GetMeshParts().size()) {
        __builtin_trap();
    }
    return 0;
}

} // namespace SkinnedCharacterFuzzTarget
