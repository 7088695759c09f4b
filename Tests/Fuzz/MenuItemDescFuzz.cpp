// Parses arbitrary bytes as a child sprite's name, checks what the parse
// promises, then builds a widget from it (anchor and resize from its
// properties) and lays it out in a parent that grows.

#include "MenuItem.h"
#include "MenuItemDesc.h"
#include "MenuItemFactory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Compiled in a batch with the other targets: its names stay in here.
namespace MenuItemDescFuzzTarget {

namespace {

size_t CountSeparators(const std::string& text)
{
    size_t count = 0;
    for (size_t at = text.find("__"); at != std::string::npos; at = text.find("__", at + 2)) {
        ++count;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zov::MenuItemFactory::Register("label", zov::MenuItemFactory::MakeCreator<zov::MenuItem>(1));
    zov::MenuItemFactory::Register("button", zov::MenuItemFactory::MakeCreator<zov::MenuItem>(0));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    zov::MenuItemDesc desc;
    const bool separated = zov::MenuItemDesc::Parse(text, desc);
    const size_t separators = CountSeparators(text);
    if (separated != (separators != 0) || desc.arguments.size() != separators ||
        desc.name.find("__") != std::string::npos || desc.properties.size() > desc.arguments.size()) {
        std::abort();
    }
    int32_t anchor = 0;
    uint32_t edges = 0;
    zov::ParseAlign(desc.GetString("align"), anchor);
    zov::ParseResizeEdges(desc.GetString("resize"), edges);
    if (anchor < 0 || anchor > 8 || edges > 15) {
        std::abort();
    }

    zov::MenuItem parent(zov::fpRect(0, 0, 100, 50));
    parent.UpdateLayout();
    const auto widget = zov::MenuItemFactory::Create(nullptr, &parent, desc, zov::SpriteRef());
    if (!widget || widget->GetName() != desc.name) {
        std::abort();
    }
    parent.AddChild(widget);
    parent.SetPosition(zov::fpRect(0, 0, 180, 90));
    widget->SetPosition(zov::fpRect(5, 5, 20, 10));
    parent.FindChild(desc.name.c_str());
    parent.RemoveAllChildren();
    return 0;
}

} // namespace MenuItemDescFuzzTarget
