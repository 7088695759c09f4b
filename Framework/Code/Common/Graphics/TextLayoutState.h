#pragma once

#include "fpVector2.h"

#include <functional>
#include <memory>
#include <string>

namespace zov {

class IIndicator;

// Engine-wide state of the text layout.

// Set from program start until the font set has loaded its first fonts, and
// again while it reloads them: text is neither drawn nor laid out on one line
// while it is set. Any thread may read or write it.
bool IsFontsLoading();
void SetFontsLoading(bool loading);

// Builds the input-prompt glyph row of an action for the "indicator" markup
// tag, at the given pixel height; may return null. The engine installs one at
// start-up and clears it at shutdown (main thread, while no text is laid out);
// while it is empty the tag produces nothing.
using InlineIndicatorFactory = std::function<std::shared_ptr<IIndicator>(const std::string& action, int pixelHeight)>;
void SetInlineIndicatorFactory(InlineIndicatorFactory factory);
const InlineIndicatorFactory& GetInlineIndicatorFactory();

// The grid positions computed by text alignment snap to. 0, snapping off,
// unless a caller sets it; main thread.
float GetPixelSnapSize();
void SetPixelSnapSize(float size);

// The nearest multiple of the snap size, halves away from zero; the value
// itself while the size is 0.
float SnapToPixelGridScalar(float value);
fpVector2 SnapToPixelGrid(const fpVector2& point);

} // namespace zov
