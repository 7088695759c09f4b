// Reads arbitrary bytes as a spriteset.dat and builds an action button and a
// selection bracket from every definition, so their child names ("action",
// "button_action", "label_action_cooldown", ...) and the bracket's properties
// (the definition's own name parsed as a child name: "action", ...) come from the
// bytes. Each is scaled, placed, given counters, clicked, updated and drawn in
// every pass. A missing text style is a data fault (AssertReleaseError) and is
// dropped; anything the sanitizers see is a bug.

#include "ActionIcon.h"
#include "Assert.h"
#include "BracketIndicator.h"
#include "FrameTime.h"
#include "FuzzSpriteSets.h"
#include "GameWidgets.h"
#include "MenuItemDesc.h"
#include "NullTextureBatch.h"
#include "ParticleManager.h"
#include "PointerState.h"
#include "PromptTestEnvironment.h"
#include "RenderContext.h"
#include "Sprite.h"
#include "StandardWidgets.h"
#include "UserInput.h"

#include "FuzzSourceTreeInit.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Compiled in a batch with the other targets: its names stay in here.
namespace ActionButtonLayoutFuzzTarget {

namespace {

using namespace zov;

struct Fixture
{
    test::PromptTestEnvironment environment{"ActionButtonLayoutFuzz",
                                            {{"next_action", "Key.Tab"}, {"activate", "Gamepad.A"}},
                                            true,
                                            test::PromptTestEnvironment::kDefaultMenus,
                                            test::PromptTestEnvironment::HudParts()};
    ParticleManager particles{environment.Assets(), "Effects/ui.pe"};
};

Fixture& Shared()
{
    static Fixture fixture;
    static const bool registered = [] {
        RegisterStandardWidgets();
        RegisterGameWidgets();
        return true;
    }();
    (void)registered;
    return fixture;
}

// A press and release at the point, in one step or two.
void Click(MenuItem& item, const fpVector2& at, bool oneStep)
{
    UserInput input;
    input.SetDeviceType(InputDeviceMouseAndKeyboard);
    input.SetAxis(kInputAxisMouseHover, 1.0f);
    input.SetAxis(kInputAxisMouseX, at.x);
    input.SetAxis(kInputAxisMouseY, at.y);
    input.Press("mouse_left", true);
    if (!oneStep) {
        input.GetPointerState().Update(input);
        item.HandleInput(input);
        input.EndStep();
    }
    input.SetReleased("mouse_left");
    input.GetPointerState().Update(input);
    item.HandleInput(input);
}

void ExerciseButton(Fixture& fixture, const SpritePtr& sprite, uint32_t seed)
{
    std::shared_ptr<ActionIcon> icon;
    try {
        icon = std::make_shared<ActionIcon>(fixture.environment.Components(), nullptr, MenuItemDesc::Empty(),
                                            SpriteRef(sprite), &fixture.particles);
    } catch (const AssertReleaseError&) {
        return;
    }
    int clicks = 0;
    icon->SetSelectCallback([&clicks] { ++clicks; });
    NullTextureBatch batch(4095);
    RenderContext context;
    context.quads = &batch;
    for (uint32_t i = 0; i < 6; ++i) {
        const uint32_t r = seed * 2654435761u + i * 40503u;
        icon->SetScale(0.25f + 0.35f * static_cast<float>(r % 8));
        icon->SetPosition(fpRect(10.0f * i, 7.0f * i, icon->GetAbsoluteRect().w, icon->GetAbsoluteRect().h));
        icon->SetCooldown(static_cast<int32_t>((r >> 3) % 5) - 1);
        icon->SetUses(static_cast<int32_t>((r >> 6) % 4) - 1);
        icon->SetSelected(((r >> 9) & 1) != 0);
        icon->SetToggled(((r >> 10) & 1) != 0);
        icon->SetDisabled(((r >> 11) & 1) != 0);
        icon->PlayEffect(((r >> 12) & 1) != 0 ? "button_select" : "button_cooldown_complete", ((r >> 13) & 1) != 0);
        const fpRect& rect = icon->GetAbsoluteRect();
        Click(*icon, fpVector2(rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f), ((r >> 14) & 1) != 0);
        icon->Update(FrameTime{0.1f * static_cast<float>(i % 3), 0.25 * i, false});
        icon->Render(context);
        icon->RenderPicture(context);
        icon->RenderCounters(context);
        icon->RenderEffects(context);
        (void)icon->GetEffectAnchor();
    }
    icon->RemoveAllChildren();
}

void ExerciseBracket(Fixture& fixture, const SpritePtr& sprite, uint32_t seed)
{
    MenuItemDesc desc;
    MenuItemDesc::Parse(sprite->GetName(), desc);
    std::shared_ptr<BracketIndicator> bracket;
    try {
        bracket =
            std::make_shared<BracketIndicator>(fixture.environment.Components(), nullptr, desc, SpriteRef(sprite));
    } catch (const AssertReleaseError&) {
        return;
    }
    NullTextureBatch batch(4095);
    RenderContext context;
    context.quads = &batch;
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t r = seed * 2246822519u + i * 3266489917u;
        UserInput input;
        input.SetDeviceType((r & 1) != 0 ? InputDeviceMouseAndKeyboard : InputDeviceGamepadGeneric);
        bracket->HandleInput(input);
        bracket->Place(fpVector2(static_cast<float>(r % 640), static_cast<float>((r >> 10) % 480)),
                       0.1f + 0.5f * static_cast<float>((r >> 20) % 6));
        bracket->SetDimmed(((r >> 24) & 1) != 0);
        bracket->SetHidden(((r >> 25) & 3) == 0);
        bracket->Update(FrameTime{0.05f, 0.1 * i, false});
        bracket->Render(context);
        (void)bracket->GetIndicatorBounds();
    }
    bracket->RemoveAllChildren();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& fixture = Shared();
    // Every sprite of a tree becomes a widget: keep the trees small.
    fuzz::ForEachFuzzSprite(data, size, 512, [&fixture](const SpritePtr& sprite, uint32_t seed) {
        ExerciseButton(fixture, sprite, seed);
        ExerciseBracket(fixture, sprite, seed);
    });
    return 0;
}

} // namespace ActionButtonLayoutFuzzTarget
