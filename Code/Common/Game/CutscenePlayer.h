#pragma once

#include "Event.h"

#include <memory>

namespace zov {

class CutsceneDefinition;
class SystemComponents;
class UserInput;
struct FrameTime;
struct RenderContext;

// A cutscene shown on top of the game; while it exists it takes the game's input, update
// and render. Its pictures and sound are not built yet, so it finishes at its first
// update. Main thread.
class CutscenePlayer
{
public:
    CutscenePlayer(SystemComponents& components, std::shared_ptr<const CutsceneDefinition> definition);

    CutscenePlayer(const CutscenePlayer&) = delete;
    CutscenePlayer& operator=(const CutscenePlayer&) = delete;

    void Update(const FrameTime& frame);
    bool HandleInput(UserInput& input);
    void Render(RenderContext& context);

    const CutsceneDefinition& GetDefinition() const { return *m_definition; }
    bool IsFinished() const { return m_finished; }
    SystemComponents& GetComponents() const { return m_components; }

    // Fired once, when the cutscene ends.
    Event<> FinishedEvent;

private:
    SystemComponents& m_components;
    std::shared_ptr<const CutsceneDefinition> m_definition;
    bool m_finished = false;
};

} // namespace zov
