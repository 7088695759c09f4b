#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace zov {

class IInputHandler;
class IMusicPlayer;
class IPrimitiveBatch;
class ILightOverlayDevice;
class IRenderState;
class ISkinnedMeshDevice;
class ISoundPlayer;
class ITextureBatch;
class ITextureDevice;

// The sound and drawing back ends of the platform: the program entry makes
// them (OpenAL, OpenGL) and hands them to the engine, so the engine itself
// names neither. System::Startup calls each factory once, on the main thread,
// where the start-up creates that service. A member left empty gets the
// engine's null back end: nothing sounds and nothing is drawn, for tools and
// tests that run without a window or an audio device.
struct PlatformBackends
{
    using MusicPlayers = std::pair<std::shared_ptr<IMusicPlayer>, std::shared_ptr<IMusicPlayer>>;

    // The audio set-up: the sound player and the two music players.
    std::function<void(std::shared_ptr<ISoundPlayer>&, MusicPlayers&)> m_createAudio;
    // Every engine update, with the step's length in seconds.
    std::function<void(float)> m_updateAudio;
    // After the engine has let go of its players: the rest of the audio goes
    // (driver threads joined, the output closed).
    std::function<void()> m_shutdownAudio;
    // The frame's batches.
    std::function<std::unique_ptr<ITextureBatch>(int maxQuads)> m_createQuadBatch;
    std::function<std::unique_ptr<IPrimitiveBatch>()> m_createPrimitiveBatch;
    // Where the textures the engine loads are made (SetTextureDevice).
    std::shared_ptr<ITextureDevice> m_textureDevice;
    // Blending, clipping, viewport and read-back of the window (SetRenderState).
    std::shared_ptr<IRenderState> m_renderState;
    // The world's lit drawing: light overlay batch, effects, targets (SetLightOverlayDevice).
    std::shared_ptr<ILightOverlayDevice> m_lightOverlayDevice;
    // Where skinned characters' meshes are uploaded (SetSkinnedMeshDevice).
    std::shared_ptr<ISkinnedMeshDevice> m_skinnedMeshDevice;
};

// What the program entry hands the engine of the platform it runs on: the
// input handler and the back ends. The program entry creates it after the
// input handler and holds it by a shared pointer; the engine keeps a copy of
// that pointer from its start-up to its shutdown. The handler is not owned
// and must outlive it.
class PlatformComponents
{
public:
    explicit PlatformComponents(IInputHandler* inputHandler, PlatformBackends backends = {});
    virtual ~PlatformComponents();

    PlatformComponents(const PlatformComponents&) = delete;
    PlatformComponents& operator=(const PlatformComponents&) = delete;

    IInputHandler* GetInputHandler() const { return m_inputHandler; }
    const PlatformBackends& GetBackends() const { return m_backends; }

private:
    IInputHandler* m_inputHandler;
    PlatformBackends m_backends;
};

} // namespace zov
