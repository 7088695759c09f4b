// Reads arbitrary bytes as a spriteset.dat, builds a widget tree from every
// definition whose children the factory turns into widgets by their names,
// and runs it: layout in a growing parent, updates, drawing, focus moves and
// frame ranges. Refused sets are expected; anything the sanitizers see is a bug.

#include "FocusNavigator.h"
#include "FrameTime.h"
#include "FuzzSpriteSets.h"
#include "MenuItem.h"
#include "MenuItemDesc.h"
#include "MenuItemFactory.h"
#include "NullTextureBatch.h"
#include "Random.h"
#include "RenderContext.h"
#include "UserInput.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Compiled in a batch with the other targets: its names stay in here.
namespace WidgetTreeFuzzTarget {

namespace {

void Exercise(const zov::SpritePtr& sprite, uint32_t seed)
{
    auto root = std::make_shared<zov::MenuItem>(nullptr, nullptr, zov::MenuItemDesc::Empty(), zov::SpriteRef(sprite), 0,
                                                zov::fpRect(0, 0, 640, 480));
    root->UpdateLayout();
    zov::FocusNavigator navigator(root.get());
    navigator.FocusFirst();

    zov::NullTextureBatch batch(2047);
    zov::RenderContext context;
    context.quads = &batch;
    zov::UserInput input;
    static const zov::fpVector2 kMoves[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    static const char* const kRanges[] = {"", "intro", "idle", "outro", "loop"};
    for (int i = 0; i < 8; ++i) {
        root->SetPosition(zov::fpRect(0, 0, 640.0f + 37.0f * i, 480.0f + 11.0f * i));
        navigator.Move(kMoves[(seed + i) % 4]);
        navigator.Update();
        for (const auto& child : root->GetChildren()) {
            child->PlayAnimation(kRanges[(seed + i) % 5], ((seed >> i) & 1) != 0);
        }
        root->Update(zov::FrameTime{0.05f * static_cast<float>(i % 3), 0.0, false});
        root->HandleInput(input);
        root->Render(context);
    }
    if (!root->GetChildren().empty()) {
        root->GetChildren().front()->RemoveFromParent();
    }
    root->RemoveAllChildren();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zov::CreateGlobalRandom(1);
    // Stand-ins of a focusable, a plain and a childless kind.
    zov::MenuItemFactory::Register("button", zov::MenuItemFactory::MakeCreator<zov::MenuItem>(0));
    zov::MenuItemFactory::Register("label", zov::MenuItemFactory::MakeCreator<zov::MenuItem>(1));
    zov::MenuItemFactory::Register("animation", zov::MenuItemFactory::MakeCreator<zov::MenuItem>(2));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every sprite of a tree becomes a widget: keep the trees small.
    zov::fuzz::ForEachFuzzSprite(data, size, 512, Exercise);
    return 0;
}

} // namespace WidgetTreeFuzzTarget
