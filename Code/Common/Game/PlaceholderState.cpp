/*
 * Paints an opaque background with one centred line of text over it, and turns a press of
 * "menu_accept" into a kMessageChangeState message that carries the next state's number.
 */
#include "PlaceholderState.h"

#include "AssetHandler.h"
#include "BlendMode.h"
#include "Color4.h"
#include "Matrix4.h"
#include "IPrimitiveBatch.h"
#include "ITextureBatch.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "SystemComponents.h"
#include "UserInput.h"

#include <utility>

namespace zov {

PlaceholderState::PlaceholderState(const System::MessageHandler& handler, SystemComponents& components,
                                   std::string name, int32_t nextState, uint32_t background)
    : m_handler(handler)
    , m_components(components)
    , m_name(std::move(name))
    , m_nextState(nextState)
    , m_background(background)
{
}

PlaceholderState::~PlaceholderState() = default;

bool PlaceholderState::HandleInput(UserInput& input)
{
    if (!input.WasPressed("menu_accept")) {
        return false;
    }
    // With no handler set nothing is sent, yet the press still counts as handled.
    if (m_handler) {
        m_handler(System::SystemMessage{System::kMessageChangeState, m_nextState});
    }
    return true;
}

void PlaceholderState::Render(RenderContext& context)
{
    const fpRect& visible = context.GetScreenLayout().visibleRect;
    IPrimitiveBatch& primitives = *context.primitives;
    primitives.Begin(kBlendOpaque, nullptr, Matrix4::Identity());
    primitives.AddFilledRect(visible, m_background);
    // Flushed before the text batch begins, so the name lands on top of the fill.
    primitives.Flush();

    if (!m_components.m_debugFont) {
        return;
    }
    // The layout is kept between frames and rebuilt only when the visible rectangle differs from
    // the one it was centred in. An unset label forces the first build, so the draw below has a
    // label to use.
    if (!m_label || !(m_labelBox == visible)) {
        m_labelBox = visible;
        m_label = FontLayout::CreateLine(m_components.m_assetHandler, m_components.m_debugFont, m_name, visible,
                                         Anchor::Centre);
    }
    ITextureBatch& quads = *context.quads;
    quads.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    m_label->Draw(quads, Color4::White().ToPackedRGBA8());
    quads.Flush();
}

} // namespace zov
