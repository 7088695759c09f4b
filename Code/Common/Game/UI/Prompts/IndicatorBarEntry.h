#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace zov {

// One prompt of an indicator bar: an input action, its label and what its
// action or a click does. A plain value the bar copies; it owns its texts.
struct IndicatorBarEntry
{
    enum Kind : int32_t
    {
        Back = 0,     // a small glyph button showing the back texture
        Pause = 1,    // a small glyph button showing the pause texture
        Labelled = 2, // a glyph row with its label
    };

    IndicatorBarEntry(std::string action_, std::string labelKey_, std::function<void()> onActivate_,
                      int32_t glyphAnchor_)
        : action(std::move(action_))
        , labelKey(std::move(labelKey_))
        , glyphAnchor(glyphAnchor_)
        , onActivate(std::move(onActivate_))
    {
    }

    std::string action;   // its glyphs are shown; its press triggers the entry
    std::string labelKey; // localization key of the label; empty: labelText
    std::string labelText;
    int32_t kind = Labelled;
    bool excluded = false;                 // no button at all
    bool highlighted = false;              // toggled look, pulsing
    bool hidden = false;                   // hidden, keeping its place
    bool disabled = false;                 // frozen look, action ignored
    bool peekInput = false;                // the action is tested without consuming it
    int32_t glyphAnchor = 0;               // where the glyph row sits in the button; 0 centred
    std::optional<std::string> pressSound; // instead of the components' accept sound
    std::function<void()> onActivate;      // an action press or a click
    std::function<void()> onPress;         // when set, an action press calls it instead
    std::function<void()> onRelease;       // when set, an action release calls it
};

} // namespace zov
