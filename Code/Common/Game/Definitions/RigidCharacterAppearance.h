#pragma once

#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <vector>

namespace pugi {
class xml_node;
}

namespace zov {

class InputArchive;
class OutputArchive;

// The look of an object: its rigid character file and how it is placed, the animations
// it plays, and texture decks (a deck is a list of sets, a set a list of part-to-texture
// replacements) from which a look is picked. Embedded in object, physical-object and
// projectile definitions, and saved with entities that override their definition's look.
struct RigidCharacterAppearance
{
    struct Replacement
    {
        mapped_const_string_ref m_part;
        mapped_const_string_ref m_texture;
        bool operator==(const Replacement&) const = default;
    };
    using TextureSet = std::vector<Replacement>;
    using TextureDeck = std::vector<TextureSet>;

    mapped_const_string_ref m_rigidCharacter;
    fpVector2 m_offset;
    fpVector2 m_scale{1.0f, 1.0f};
    float m_depth = 0.0f;
    float m_rotation = 0.0f;
    int32_t m_renderPriority = 0;
    mapped_const_string_ref m_animation;
    mapped_const_string_ref m_simpleAnimation;
    bool m_playOnce = false;
    bool m_hoverEffect = false;
    std::vector<TextureDeck> m_textureDecks;

    // Reads over the current values from the children of element (Visuals); a null
    // element changes nothing. Decks append unless a TextureDeck says Inherit="false",
    // which drops every deck held so far. A Replace without Part or Texture throws
    // AssertReleaseError "Missing attribute: ...".
    void Read(const pugi::xml_node& element);

    // The binary record: version 0, the head fields, then the decks. Entities that write
    // the head fields themselves call SaveTextureDecks for the rest.
    void Save(OutputArchive& archive) const;
    static void SaveTextureDecks(OutputArchive& archive, const std::vector<TextureDeck>& decks);
    // Throws InputArchive::CorruptData ("Invalid version", "Invalid bool value",
    // "Unexpected end of stream", ...); on failure *this is unchanged.
    void Load(InputArchive& archive);

    bool operator==(const RigidCharacterAppearance&) const = default;
};

} // namespace zov
