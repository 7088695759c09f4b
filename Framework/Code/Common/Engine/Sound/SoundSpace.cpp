/*
 * Places sounds around a moving listener on top of another sound player. Each play is converted
 * from world space to listener space, given a distance-based volume and passed on, while the world
 * position and unattenuated volume are remembered under the returned handle. Update repeats the
 * conversion for every remembered sound, so it has to run after the listener, the attenuation or a
 * sound has changed for the change to be heard.
 */
#include "SoundSpace.h"

#include "Quaternion.h"
#include "fpVector3.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

constexpr float kQuarterTurn = 1.5707964f;

std::array<float, 3> CopyPosition(const float* position)
{
    if (position == nullptr) {
        return {0.0f, 0.0f, 0.0f};
    }
    return {position[0], position[1], position[2]};
}

} // namespace

SoundSpace::SoundSpace(ISoundPlayer* inner) : m_inner(inner) {}

// Calls into the inner player, which therefore has to outlive this object.
SoundSpace::~SoundSpace()
{
    StopAll();
}

// Builds the world-to-listener matrix: move the listener to the origin, then undo its rotation.
// Negating x, y and z gives the inverse only for a unit quaternion. With no rotation and the
// listener at (10, 0, 0), a sound at (12, 0, 0) lands at (2, 0, 0).
void SoundSpace::SetListener(const fpVector3& position, const Quaternion& orientation)
{
    const Matrix4 translation = Matrix4::Translation(-position.x, -position.y, -position.z);
    Matrix4 rotation;
    Matrix4::FromQuaternion(rotation, Quaternion(-orientation.x, -orientation.y, -orientation.z, orientation.w));
    Matrix4::Multiply(m_listener, translation, rotation);
}

void SoundSpace::SetAttenuation(float innerDistance, float outerDistance, float nearVolume, float farVolume)
{
    m_innerDistance = innerDistance;
    m_outerDistance = outerDistance;
    m_nearVolume = nearVolume;
    m_farVolume = farVolume;
}

void SoundSpace::Spatialise(const float* position, float volume, float* relative, float& attenuated) const
{
    const std::array<float, 3> p = CopyPosition(position);
    const float* m = m_listener.m;
    for (int column = 0; column < 3; ++column) {
        relative[column] = p[0] * m[column] + p[1] * m[4 + column] + p[2] * m[8 + column] + m[12 + column];
    }
    // Only listener-space x and y count towards the distance; an offset along z leaves the volume
    // unchanged.
    const float distance = std::sqrt(relative[0] * relative[0] + relative[1] * relative[1]);
    const float span = m_outerDistance - m_innerDistance;
    float t = 0.0f;
    if (span != 0.0f) {
        t = std::clamp((distance - m_innerDistance) / span, 0.0f, 1.0f);
    } else {
        // Equal distances: no ramp to divide by, only a step at the edge.
        t = distance > m_innerDistance ? 1.0f : 0.0f;
    }
    // A quarter sine takes the factor from near volume at t = 0 to far volume at t = 1, falling
    // fastest at first. With distances 10 and 30, volumes 1 and 0 and a sound at 20, t is 0.5 and
    // the factor about 0.29.
    const float factor = (1.0f + std::sin(-kQuarterTurn * t)) * (m_nearVolume - m_farVolume) + m_farVolume;
    attenuated = factor * volume;
}

uint32_t SoundSpace::Play(const std::string& name, int32_t loopMode, const float* position, float volume, float pitch)
{
    float relative[3];
    float attenuated = 0.0f;
    Spatialise(position, volume, relative, attenuated);
    const uint32_t handle = m_inner->Play(name, loopMode, relative, attenuated, pitch);
    // Handle 0 means nothing was started, so there is nothing to follow.
    if (handle != 0) {
        m_entries.push_back({handle, CopyPosition(position), volume});
    }
    return handle;
}

void SoundSpace::Stop(uint32_t handle)
{
    m_inner->Stop(handle);
    std::erase_if(m_entries, [handle](const Entry& entry) { return entry.m_handle == handle; });
}

// Stops just the sounds started through this object; others on the inner player go on.
void SoundSpace::StopAll()
{
    for (const Entry& entry : m_entries) {
        m_inner->Stop(entry.m_handle);
    }
    m_entries.clear();
}

void SoundSpace::SetPitch(uint32_t handle, float pitch)
{
    m_inner->SetPitch(handle, pitch);
}

// Only stores the new values; the inner player receives them at the next Update. An unknown handle
// is ignored.
void SoundSpace::SetPosition(uint32_t handle, const float* position, float volume)
{
    for (Entry& entry : m_entries) {
        if (entry.m_handle == handle) {
            entry.m_position = CopyPosition(position);
            entry.m_volume = volume;
            return;
        }
    }
}

bool SoundSpace::IsPlaying(uint32_t handle) const
{
    return m_inner->IsPlaying(handle);
}

void SoundSpace::Update()
{
    // Ended sounds are dropped first, so the list does not grow with every play and no finished
    // handle is repositioned.
    std::erase_if(m_entries, [this](const Entry& entry) { return !m_inner->IsPlaying(entry.m_handle); });
    for (const Entry& entry : m_entries) {
        float relative[3];
        float attenuated = 0.0f;
        Spatialise(entry.m_position.data(), entry.m_volume, relative, attenuated);
        m_inner->SetPosition(entry.m_handle, relative, attenuated);
    }
}

} // namespace zov
