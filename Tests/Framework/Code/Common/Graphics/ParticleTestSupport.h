/*
 * Builds particle-effect input for tests as XML text, reads it into a definition table and starts
 * an effect from one named definition. The string helpers nest: parameters go into an effect
 * element, effect elements into a file, and the file text into the table reader. The resulting
 * table then supplies the definition for the effect, which gets a small default texture set when
 * the caller passes none. A recording batch keeps the arguments of transformed draws so that a
 * test can inspect them afterwards.
 */
#pragma once

#include "Matrix4.h"
#include "NullTextureBatch.h"
#include "ParticleDefinitionTable.h"
#include "ParticleEffect.h"
#include "PhysicalTexture.h"
#include "Texture.h"
#include "TextureSet.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace zov::test {

// A table read from the text of a whole particle-effect file.
inline std::shared_ptr<ParticleDefinitionTable> ReadParticleTable(const std::string& text)
{
    pugi::xml_document document;
    // ASSERT_TRUE needs a void function, so a parse error is recorded as a failure here and Read
    // still runs on whatever the document holds.
    EXPECT_TRUE(document.load_string(text.c_str()));
    auto table = std::make_shared<ParticleDefinitionTable>();
    table->Read(document.document_element());
    return table;
}

// "<Parameter><Name>name</Name><Value>value</Value></Parameter>".
inline std::string ParticleParam(const std::string& name, const std::string& value, const std::string& sub = "")
{
    // The strings are pasted in without escaping, so they must already be valid XML text; sub
    // lands after Value, inside the same Parameter.
    return "<Parameter><Name>" + name + "</Name><Value>" + value + "</Value>" + sub + "</Parameter>";
}

// One effect element named name with the given parameters and children.
inline std::string ParticleEffectXml(const std::string& name, const std::string& parameters,
                                     const std::string& children = "", const char* declaration = "Emitter")
{
    return "<ParticleEffect><Name>" + name + "</Name><Declaration>" + declaration + "</Declaration><Parameters>" +
           parameters + "</Parameters><Children>" + children + "</Children></ParticleEffect>";
}

inline std::string ParticleFile(const std::string& effects)
{
    return "<Effects>" + effects + "</Effects>";
}

// A set holding "dot": an 8 x 8 region of an image that has no GL name.
inline std::shared_ptr<TextureSet> MakeParticleTextures(const char* name = "dot", float size = 8.0f)
{
    auto set = std::make_shared<TextureSet>();
    set->Add(const_string_range(std::string_view(name)),
             Texture(std::make_shared<PhysicalTexture>(), fpRect(0, 0, size, size), const_string_range()));
    return set;
}

inline std::shared_ptr<ParticleEffect> MakeParticleEffect(const std::shared_ptr<ParticleDefinitionTable>& table,
                                                          const char* name,
                                                          const std::shared_ptr<TextureSet>& textures = nullptr)
{
    auto effect = std::make_shared<ParticleEffect>(table, table->GetDefinition(InternString(name)), nullptr,
                                                   textures ? textures : MakeParticleTextures(), nullptr);
    effect->Start();
    return effect;
}

// Keeps what each DrawTransformed was given.
class RecordingParticleBatch : public NullTextureBatch
{
public:
    struct Quad
    {
        Matrix4 transform;
        fpRect source;
        uint32_t color;
        fpVector2 pivot;
    };

    RecordingParticleBatch() : NullTextureBatch(100000) {}

    void DrawTransformed(const Texture& texture, const Matrix4& transform, const fpRect& source, const uint32_t& color,
                         const uint32_t& secondColor, const fpVector2& pivot, uint32_t flags) override
    {
        // Copies are taken before the base class sees the call. The texture, second colour and
        // flags are passed on but not kept.
        quads.push_back({transform, source, color, pivot});
        NullTextureBatch::DrawTransformed(texture, transform, source, color, secondColor, pivot, flags);
    }

    std::vector<Quad> quads;
};

} // namespace zov::test
