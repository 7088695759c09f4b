/*
 * Draws a filled or outlined rectangle in the widget colour. The constructor reads the shape once
 * from the description; Render lets the base class draw first, then leaves the quad batch for the
 * primitive batch and comes back to it.
 */
#include "Primitive.h"

#include "IPrimitiveBatch.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "MenuItemDesc.h"
#include "RenderContext.h"

namespace zov {

Primitive::Primitive(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite,
                     int creationFlags)
    : MenuItem(components, parent, desc, std::move(sprite), creationFlags)
{
    const std::string mode = desc.GetString("mode");
    if (mode == "outline") {
        m_mode = kOutline;
    }
}

void Primitive::Render(RenderContext& context)
{
    MenuItem::Render(context);
    if (IsHidden() || IsClipped()) {
        return;
    }
    // The rectangle lies on top of the quads already added: close their pass first.
    context.quads->Flush();
    IPrimitiveBatch& primitives = *context.primitives;
    primitives.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    const uint32_t colour = GetColor().ToRGBA8();
    if (m_mode == kOutline) {
        primitives.AddRectOutline(GetAbsoluteRect(), colour);
    } else {
        primitives.AddFilledRect(GetAbsoluteRect(), colour);
    }
    primitives.Flush();
    // Opens the quad pass again that the Flush above ended, so whatever is drawn next can go on
    // adding quads.
    context.quads->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
}

} // namespace zov
