/*
 * Shows an encounter's title and icon row by handing its own label and icon panel to an
 * EncounterDescription, which is composed once at construction. Update and render are then passed
 * to both the base menu and the description.
 */
#include "MissionHeader.h"

#include "AssetHandler.h"
#include "EncounterDescription.h"
#include "Label.h"
#include "MenuComponents.h"
#include "RenderContext.h"

namespace zov {

MissionHeader::MissionHeader(MenuComponents* components, GameContext* context, const EncounterDefinition* encounter)
    : Menu(components, kSpriteSet, kLayoutSprite)
{
    m_headerLabel = FindChild<Label>("label_header");
    // Measured before the description writes into the label, so the stored height is that of the
    // layout.
    m_headerHeight = m_headerLabel != nullptr ? m_headerLabel->GetLocalRect().h : 0.0f;
    m_description = std::make_unique<EncounterDescription>(
        context, components->m_assetHandler->GetSpriteSet(kSpriteSet), m_headerLabel, nullptr,
        FindChild("panel_icons").get(), nullptr, nullptr);
    m_description->Compose(encounter);
}

MissionHeader::~MissionHeader() = default;

// Hides the label alone; the description is still updated and rendered.
void MissionHeader::SetHeaderVisible(bool visible)
{
    if (m_headerLabel != nullptr) {
        m_headerLabel->SetHidden(!visible);
    }
}

void MissionHeader::Update(const FrameTime& frameTime)
{
    m_description->Update(frameTime);
    Menu::Update(frameTime);
}

void MissionHeader::Render(RenderContext& context)
{
    if (context.screenIndex != GetLayer()) {
        return;
    }
    Menu::Render(context);
    m_description->Render(context);
}

} // namespace zov
