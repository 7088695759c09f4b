#pragma once

namespace zov {

class IInputHandler;

// What the program entry hands the engine of the platform it runs on: the
// input handler. The program entry creates it after the input handler and
// holds it by a shared pointer; the engine keeps a copy of that pointer from
// its start-up to its shutdown. The handler is not owned and must outlive it.
class PlatformComponents
{
public:
    explicit PlatformComponents(IInputHandler* inputHandler);
    virtual ~PlatformComponents();

    PlatformComponents(const PlatformComponents&) = delete;
    PlatformComponents& operator=(const PlatformComponents&) = delete;

    IInputHandler* GetInputHandler() const { return m_inputHandler; }

private:
    IInputHandler* m_inputHandler;
};

} // namespace zov
