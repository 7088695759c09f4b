#pragma once

#include "ITextureDevice.h"

#include <cstddef>
#include <cstdint>
#include <unordered_set>

namespace zov {

// The texture device of runs without a window: images hold no pixels, only a
// name. It keeps which names are live, so a test can see textures come and go.
class NullTextureDevice : public ITextureDevice
{
public:
    uint32_t CreateImage(const iVector2& pixelSize, int32_t channels, const uint8_t* pixels,
                         const TextureSampling& sampling) override;
    void SetSampling(uint32_t name, const TextureSampling& sampling) override;
    void EnsureResident(uint32_t name) override;
    void DeleteImage(uint32_t name) override;

    size_t GetLiveImageCount() const { return m_live.size(); }
    bool IsLive(uint32_t name) const { return m_live.count(name) != 0; }
    // Images ever made.
    uint32_t GetCreatedCount() const { return m_lastName; }

private:
    uint32_t m_lastName = 0;
    std::unordered_set<uint32_t> m_live;
};

} // namespace zov
