// Mutated cutscene, backdrop and persona-conversation definitions loaded into scratch
// tables. The intro state plays the first cutscene for 600 updates with a skip attempt
// on the way, drawing into null batches; then a backdrop built from the first backdrop
// entry updates and draws into a counting batch, its setting switched half-way; and
// every persona's conversations are looked up in the conversation table and their
// dialogs followed line by line. Loading may give data errors (AssertReleaseError,
// caught); nothing after it may fail. The scene's sprite set and the backdrop's images
// and particles are the fuzz bundle's own.
//
// The input is one definition document; its Bark and Actor entries are left to
// BarkDefinitionsFuzz.

#include "AssetHandler.h"
#include "AssetTypes.h"
#include "BackdropDefinition.h"
#include "ConversationDefinition.h"
#include "CutsceneDefinition.h"
#include "DefinitionLoader.h"
#include "DialogDefinition.h"
#include "DynamicBackdrop.h"
#include "EffectDefinition.h"
#include "FrameTime.h"
#include "FuzzBundle.h"
#include "FuzzDefinitions.h"
#include "FuzzInput.h"
#include "Intro.h"
#include "MenuDefinition.h"
#include "NullPrimitiveBatch.h"
#include "NullTextureBatch.h"
#include "NullTextureDevice.h"
#include "PersonaDefinition.h"
#include "PngTestFile.h"
#include "Random.h"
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
constexpr int kBackdropFrames = 20;
// Bounds the walk through a dialog whose responses lead in circles.
constexpr int kDialogSteps = 64;
constexpr const char* kDynamicBackdropKey = "Screen.DynamicBackdrop";

std::string SceneSet()
{
    using test::SpriteDefinitionDesc;
    SpriteDefinitionDesc part{.name = "part"};
    SpriteDefinitionDesc scene{.name = "scene", .frameCount = 120};
    for (const char* name : {"back__depth_250", "far__depth_900", "odd__depth_x", "plain"}) {
        scene.placements.push_back({.instance = name, .definition = "part", .last = 119, .keys = {{.last = 119}}});
    }
    scene.labels = {{0, "start"}, {90, "voice"}, {119, "end"}};
    const std::vector<uint8_t> bytes =
        test::SpriteSetWriter::Encode({.frameRate = 60.0f, .definitions = {scene, part}});
    return std::string(bytes.begin(), bytes.end());
}

// The backdrop only cares about an image's size; none here is small enough to tile the
// screen with more than a few thousand quads.
std::string GreyPng(uint32_t width, uint32_t height)
{
    return test::PngTestFile::Grey(width, height, 0x40);
}

std::string ParticleEffectXml(const char* name, const char* count)
{
    auto param = [](const char* key, const char* value) {
        return std::string("<Parameter><Name>") + key + "</Name><Value>" + value + "</Value></Parameter>";
    };
    return std::string("<ParticleEffect><Name>") + name + "</Name><Declaration>Emitter</Declaration><Parameters>" +
           param("Texture", "mote.png") + param("EmitterCount", count) + param("EmitterSpawnRate", "0") +
           param("EmitterLoop", "2") + param("ParticleInfinite", "1") + "</Parameters></ParticleEffect>";
}

// The program's tables the backdrop reads besides its own: the default menu (depth,
// particles on) and effects naming the bundle's particle effects, one of them a missing one.
void LoadBackdropSupport()
{
    static pugi::xml_document menus;
    static pugi::xml_document effects;
    menus.load_string("<MenuDefinitions><MenuDefinition><Name>default</Name><BackdropDepth>250</BackdropDepth>"
                      "</MenuDefinition></MenuDefinitions>");
    effects.load_string(R"(<EffectDefinitions>
  <Effect><Name>dust</Name><ParticleEffect>motes</ParticleEffect><ParticleEffect>streaks</ParticleEffect></Effect>
  <Effect><Name>half_missing</Name><ParticleEffect>motes</ParticleEffect><ParticleEffect>absent</ParticleEffect></Effect>
</EffectDefinitions>)");
    LoadDefinitionEntries(MenuDefinition::GetTable(), menus.document_element(), "fuzz_menus.xml");
    LoadDefinitionEntries(EffectDefinition::GetTable(), effects.document_element(), "fuzz_effects.xml");
}

struct Services
{
    Services()
    {
        fuzz::FuzzBundle::Open(
            "IntroCutsceneFuzz",
            {{"Definitions/textures.xml", "<TextureDefinitions><Rule Pattern=\"*\"/></TextureDefinitions>"},
             {"Atlases/atlases.map", ""},
             {"Cutscenes/fuzz/spriteset.dat", SceneSet()},
             {"Cutscenes/fuzz/atlas.lst", "atlases:\n"},
             {"Backdrops/tile.png", GreyPng(64, 64)},
             {"Backdrops/wide.png", GreyPng(256, 128)},
             {"Backdrops/still.png", GreyPng(32, 32)},
             {"Effects/Backdrops/mote.png", GreyPng(32, 32)},
             {"Effects/Backdrops/backdrops.pe", "<ParticleEffects>" + ParticleEffectXml("motes", "8") +
                                                    ParticleEffectXml("streaks", "3") + "</ParticleEffects>"}});
        RegisterAssetTypes();
        SetTextureDevice(std::make_shared<NullTextureDevice>());
        LoadBackdropSupport();
        SetScreenCount(1);
        GetMutableScreenLayout(0).SetTarget(iVector2(320, 180), iRect(0, 0, 320, 180));
        GetMutableScreenLayout(0).SetVirtualSize(fpVector2(1920.0f, 1080.0f), 1, 1.0f);
        settings = &SettingsHandler::CreateInstance();
        settings->Register("Cutscene.Name", "", Variant(Variant::Value(std::string("Intro"))), 1, 0);
        settings->Register("Cutscene.SystemState", "", Variant(Variant::Value(int32_t{4})), 1, 0);
        settings->Register(kDynamicBackdropKey, "", Variant(Variant::Value(int32_t{0})), 0, 0);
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

void PlayIntro(Services& services, const DefinitionTable<CutsceneDefinition>& cutscenes)
{
    if (cutscenes.GetCount() == 0) {
        return;
    }
    services.settings->SetValue("Cutscene.Name", std::string(cutscenes.GetAt(0).GetName().c_str()));
    int messages = 0;
    Intro intro([&messages](const System::SystemMessage&) { return ++messages; }, *services.components, cutscenes);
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

// Starts with the static image, then the layers and effects once the setting is on.
void DrawBackdrop(Services& services, const DefinitionTable<BackdropDefinition>& backdrops)
{
    if (backdrops.GetCount() == 0) {
        return;
    }
    services.settings->SetValue(kDynamicBackdropKey, int32_t{0});
    DynamicBackdrop backdrop(*services.assets, nullptr, false, backdrops);
    backdrop.SetBackdrop(backdrops.GetAt(0).GetName().c_str());
    NullTextureBatch quads(4096);
    RenderContext context;
    context.quads = &quads;
    for (int i = 0; i < kBackdropFrames; ++i) {
        if (i == kBackdropFrames / 2) {
            services.settings->SetValue(kDynamicBackdropKey, int32_t{1});
        }
        backdrop.Update(1.0f / 60.0f);
        backdrop.Render(context);
    }
}

// Each persona's conversations by name, and each dialog of them followed from its first
// line, taking the responses in turn.
void FollowPersonaConversations(const DefinitionTable<PersonaDefinition>& personas,
                                const DefinitionTable<ConversationDefinition>& conversations)
{
    for (size_t i = 0; i < personas.GetCount(); ++i) {
        for (const auto& [type, entries] : personas.GetAt(i).m_conversations) {
            for (const PersonaConversation& entry : entries) {
                const ConversationDefinition* conversation = conversations.Find(entry.m_conversation);
                if (conversation == nullptr) {
                    continue;
                }
                for (int32_t d = -1; d <= conversation->GetDialogCount(); ++d) {
                    const std::shared_ptr<const DialogDefinition> dialog = conversation->GetDialog(d);
                    int32_t line = 0;
                    for (int step = 0; dialog != nullptr && line < dialog->GetLineCount() && step < kDialogSteps;
                         ++step) {
                        line = dialog->GetNextLine(line, step % 3);
                    }
                }
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Services& services = GetServices();
    Xml::FileInputDocument document;
    if (!fuzz::ParseDefinitionFile(document, fuzz::CopyInput(data, size), size)) {
        return 0;
    }
    const pugi::xml_node root = document.GetRoot();
    DefinitionTable<CutsceneDefinition> cutscenes("CutsceneDefinitions", "CutsceneDefinition", "Name", "", 0);
    DefinitionTable<BackdropDefinition> backdrops("BackdropDefinitions", "Backdrop", "Name", "", 0);
    DefinitionTable<PersonaDefinition> personas("PersonaDefinitions", "Persona", "Name", "", 0);
    DefinitionTable<ConversationDefinition> conversations("Conversations", "Conversation", "Name", "", 0);
    fuzz::LoadDefinitionsLeniently(cutscenes, root);
    fuzz::LoadDefinitionsLeniently(backdrops, root);
    fuzz::LoadDefinitionsLeniently(personas, root);
    fuzz::LoadDefinitionsLeniently(conversations, root);

    // Particles and random dialogs draw from it.
    CreateGlobalRandom(static_cast<int32_t>(size));
    PlayIntro(services, cutscenes);
    DrawBackdrop(services, backdrops);
    FollowPersonaConversations(personas, conversations);
    DestroyGlobalRandom();
    services.assets->Flush(0);
    return 0;
}

} // namespace IntroCutsceneFuzzTarget
