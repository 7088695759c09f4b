// A particle-effect file over arbitrary bytes, then every effect it defines
// run for 60 updates and drawn into a counting batch after each, so whatever
// numbers a file holds also go through emission, motion and drawing.
#include "Assert.h"
#include "FuzzInput.h"
#include "Matrix4.h"
#include "NullTextureBatch.h"
#include "ParticleDefinitionTable.h"
#include "ParticleEffect.h"
#include "PhysicalTexture.h"
#include "Random.h"
#include "Texture.h"
#include "TextureSet.h"
#include "Xml.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

// Compiled in a batch with the other targets: its names stay in here.
namespace ParticleEffectFuzzTarget {

namespace {

// Every texture a definition names, and its children's, as one shared image.
void AddFuzzTextures(zov::TextureSet& set, const zov::ParticleDefinition& definition,
                     const std::shared_ptr<zov::PhysicalTexture>& image)
{
    set.Add(zov::const_string_range(definition.texture),
            zov::Texture(image, zov::fpRect(0, 0, 16, 16), zov::const_string_range()));
    for (const zov::ParticleDefinition& child : definition.children) {
        AddFuzzTextures(set, child, image);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zov::CreateGlobalRandom(7);
    auto table = std::make_shared<zov::ParticleDefinitionTable>();
    {
        zov::Xml::FileInputDocument document;
        try {
            zov::ParseXmlData(document, zov::fuzz::CopyInput(data, size), size);
            table->Read(document.GetRoot());
        } catch (const std::runtime_error&) {
            zov::DestroyGlobalRandom();
            return 0;
        }
    }
    auto textures = std::make_shared<zov::TextureSet>();
    const auto image = std::make_shared<zov::PhysicalTexture>();
    for (const auto& entry : table->GetDefinitions()) {
        AddFuzzTextures(*textures, entry.second, image);
    }

    zov::NullTextureBatch batch(2047);
    for (const auto& entry : table->GetDefinitions()) {
        auto effect = std::make_shared<zov::ParticleEffect>(table, entry.second, nullptr, textures, nullptr);
        effect->Start();
        effect->GetCommon().mirrored = (size & 1) != 0;
        for (int step = 0; step < 60; ++step) {
            effect->Update(1.0f / 30.0f);
            batch.Begin(zov::kBlendAlpha, nullptr, zov::Matrix4::Identity());
            effect->Draw(batch);
            batch.Flush();
            if (step == 40) {
                effect->GetCommon().stopped = true;
            }
        }
        effect->IsFinished();
        effect->Reset();
        effect->Start();
        effect->Update(0.1f);
    }
    zov::DestroyGlobalRandom();
    return 0;
}

} // namespace ParticleEffectFuzzTarget
