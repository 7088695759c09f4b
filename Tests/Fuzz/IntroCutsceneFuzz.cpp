// Mutated cutscene definitions loaded into a scratch table, then the intro state plays
// the first of them for 600 updates with a skip attempt on the way, drawing into null
// batches. Loading may give data errors (AssertReleaseError, caught); playing must not
// fail at all. The scene's sprite set is the fuzz bundle's own.
//
// The input is one definition document; other kinds of entries in it (backdrops, barks,
// personas) are meant for tables of their own and are ignored here.

#include "AssetHandler.h"
#include "AssetTypes.h"
#include "CutsceneDefinition.h"
#include "FrameTime.h"
#include "FuzzBundle.h"
#include "FuzzDefinitions.h"
#include "FuzzInput.h"
#include "Intro.h"
#include "NullPrimitiveBatch.h"
#include "NullTextureBatch.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "SpriteSetBytes.h"
#include "SystemComponents.h"
#include "UserInput.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace IntroCutsceneFuzzTarget {

namespace {

using namespace zov;

constexpr int kUpdates = 600;

std::string SceneSet()
{
    using test::SpriteDefinitionDesc;
    SpriteDefinitionDesc part{.name = "part"};
    SpriteDefinitionDesc scene{.name = "scene", .frameCount = 120};
    for (const char* name : {"back__depth_250", "far__depth_900", "odd__depth_x", "plain"}) {
        scene.placements.push_back({.instance = name, .definition = "part", .last = 119, .keys = {{.last = 119}}});
    }
    scene.labels = {{0, "start"}, {90, "voice"}, {119, "end"}};
    const std::vector<uint8_t> bytes = test::SpriteSetWriter::Encode({.frameRate = 60.0f, .definitions = {scene, part}});
    return std::string(bytes.begin(), bytes.end());
}

struct Services
{
    Services()
    {
        fuzz::FuzzBundle::Open("IntroCutsceneFuzz", {{"Definitions/textures.xml", "<TextureDefinitions/>"},
                                                     {"Atlases/atlases.map", ""},
                                                     {"Cutscenes/fuzz/spriteset.dat", SceneSet()},
                                                     {"Cutscenes/fuzz/atlas.lst", "atlases:\n"}});
        RegisterAssetTypes();
        SetScreenCount(1);
        GetMutableScreenLayout(0).SetTarget(iVector2(320, 180), iRect(0, 0, 320, 180));
        GetMutableScreenLayout(0).SetVirtualSize(fpVector2(1920.0f, 1080.0f), 1, 1.0f);
        settings = &SettingsHandler::CreateInstance();
        settings->Register("Cutscene.Name", "", Variant(Variant::Value(std::string("Intro"))), 1, 0);
        settings->Register("Cutscene.SystemState", "", Variant(Variant::Value(int32_t{4})), 1, 0);
        assets = std::make_unique<AssetHandler>();
        components = std::make_unique<SystemComponents>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                        assets.get(), nullptr);
    }

    SettingsHandler* settings = nullptr;
    std::unique_ptr<AssetHandler> assets;
    std::unique_ptr<SystemComponents> components;
};

Services& GetServices()
{
    static Services services;
    return services;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Services& services = GetServices();
    Xml::FileInputDocument document;
    if (!fuzz::ParseDefinitionFile(document, fuzz::CopyInput(data, size), size)) {
        return 0;
    }
    DefinitionTable<CutsceneDefinition> cutscenes("CutsceneDefinitions", "CutsceneDefinition", "Name", "", 0);
    fuzz::LoadDefinitionsLeniently(cutscenes, document.GetRoot());
    if (cutscenes.GetCount() == 0) {
        return 0;
    }
    services.settings->SetValue("Cutscene.Name", std::string(cutscenes.GetAt(0).GetName().c_str()));

    int messages = 0;
    {
        Intro intro([&messages](const System::SystemMessage&) { return ++messages; }, *services.components,
                    cutscenes);
        NullTextureBatch quads(1024);
        NullPrimitiveBatch primitives;
        RenderContext context;
        context.quads = &quads;
        context.primitives = &primitives;
        FrameTime frame;
        frame.m_step = 1.0f / 60.0f;
        for (int i = 0; i < kUpdates; ++i) {
            if (i == 60 || i == 70) {
                UserInput input;
                input.Press("menu_cancel", true);
                intro.HandleInput(input);
            }
            intro.Update(frame);
            intro.Render(context);
        }
    }
    services.assets->Flush(0);
    return 0;
}

} // namespace IntroCutsceneFuzzTarget
