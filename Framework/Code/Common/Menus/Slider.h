#pragma once

#include "Button.h"
#include "fpVector2.h"

#include <cstdint>
#include <functional>

namespace zov {

// A button with a knob (the child named "knob") moved along the sprite's
// two-point "range" marker. Activation toggles edit mode, in which the
// direction keys along the range's orientation step the value; the pointer
// held on the slider sets the value by projecting onto the range.
class Slider : public Button
{
public:
    enum Orientation : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Free = 2, // neither: no keyboard stepping
    };

    Slider(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite);
    ~Slider() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void OnBlur() override;
    void OnActivate() override;

    // Clamps to [0, 1]; on a change stores it and, unless silent, calls back.
    void SetValue(float value, bool silent);

    int32_t GetOrientation() const { return m_orientation; }
    bool IsEditing() const { return m_toggled; }
    const fpVector2& GetRangeStart() const { return m_rangeStart; }
    const fpVector2& GetRangeEnd() const { return m_rangeEnd; }
    MenuItem* GetKnob() const { return m_knob; }

    float m_step = 0.1f;
    std::function<void(float)> m_changeCallback;
    // The knob follows the pointer only while pressed; releasing leaves focus.
    bool m_directDrag = false;
    float m_value = 0.0f;

private:
    // The "range" marker's two points, else both (0, 0).
    void ReadRange();

    int32_t m_orientation = Free;
    MenuItem* m_knob = nullptr;
    fpVector2 m_rangeStart;
    fpVector2 m_rangeEnd;
};

} // namespace zov
