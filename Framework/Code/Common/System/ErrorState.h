#pragma once

#include "StateSurface.h"
#include "System.h"

namespace zov {

class SystemComponents;

// The engine's own state (id 6), switched to after an error inside a state's
// code. It ignores input and draws nothing, so only the fade, the
// notifications and the debug drawing show over it.
class ErrorState : public StateSurface
{
public:
    // The components are not used.
    ErrorState(const System::MessageHandler& handler, SystemComponents& components);
    ~ErrorState() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& time) override;
    void Render(RenderContext& context) override;

private:
    System::MessageHandler m_handler;
};

} // namespace zov
