#pragma once

namespace zov {

// The record handed to every fixed update: a plain value, built by the engine
// once per step.
struct FrameTime
{
    float m_step = 0.0f;         // seconds, after the debug speed switches; at most 0.1
    double m_totalTime = 0.0;    // sum of all steps so far, seconds
    bool m_inTransition = false; // a state switch is still under way after this step's part of it
};

} // namespace zov
