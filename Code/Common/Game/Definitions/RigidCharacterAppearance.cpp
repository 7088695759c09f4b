/*
 * Reads an object's look from XML and moves it to and from a binary archive. Read lays an element
 * over the values already held, so several calls can stack, each overriding only what it mentions.
 * Save and Load have no field tags between them: the order of calls is the format, and a field
 * added to one must be added at the same place in the other. SaveTextureDecks is split out because
 * the nested deck lists can also be written without the head fields.
 */
#include "RigidCharacterAppearance.h"

#include "ArchiveIO.h"
#include "DefinitionReaders.h"
#include "TextParse.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

void RigidCharacterAppearance::Read(const pugi::xml_node& element)
{
    if (!element) {
        return;
    }
    m_rigidCharacter = Xml::ReadChildName(element, "RigidCharacter", m_rigidCharacter);
    // The element's text is the character's name and its attributes are the placement, so the same
    // child is read twice: once as a name, then for Offset, Scale, Depth and Rotation.
    const pugi::xml_node character = element.child("RigidCharacter");
    m_offset = Xml::ReadAttributeVector2(character, "Offset", m_offset);
    // One number for both axes.
    if (character.attribute("Scale")) {
        // Scale="2" gives (2, 2). The attribute test above matters: without it an absent Scale
        // would copy x over y and flatten an uneven scale already held.
        const float scale = Xml::ReadAttributeFloat(character, "Scale", m_scale.x);
        m_scale = fpVector2(scale, scale);
    }
    m_depth = Xml::ReadAttributeFloat(character, "Depth", m_depth);
    m_rotation = Xml::ReadAttributeFloat(character, "Rotation", m_rotation);
    m_renderPriority = Xml::ReadChildInt(element, "RenderPriority", m_renderPriority);
    m_animation = Xml::ReadChildName(element, "Animation", m_animation);
    m_simpleAnimation = Xml::ReadChildName(element, "SimpleAnimation", m_simpleAnimation);
    m_playOnce = Xml::ReadAttributeBool(element.child("SimpleAnimation"), "PlayOnce", m_playOnce);
    m_hoverEffect = Xml::ReadChildBool(element, "HoverEffect", m_hoverEffect);

    for (const pugi::xml_node deckElement : element.children("TextureDeck")) {
        // Checked for every deck in turn, so it also drops decks read earlier from this same
        // element: with decks A, B and C where only B says Inherit="false", B and C remain.
        if (!Xml::ReadAttributeBool(deckElement, "Inherit", true)) {
            m_textureDecks.clear();
        }
        // The reference stays good while the sets are filled, because the outer vector does not
        // grow again until the next deck.
        TextureDeck& deck = m_textureDecks.emplace_back();
        for (const pugi::xml_node setElement : deckElement.children("Set")) {
            TextureSet& set = deck.emplace_back();
            for (const pugi::xml_node replace : setElement.children("Replace")) {
                const pugi::xml_attribute part = Xml::RequireAttribute(replace, "Part");
                const pugi::xml_attribute texture = Xml::RequireAttribute(replace, "Texture");
                set.push_back({InternString(part.value()), InternString(texture.value())});
            }
        }
    }
}

void RigidCharacterAppearance::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteCString(archive, m_rigidCharacter);
    ArchiveWriteFixed64(archive, m_offset);
    ArchiveWriteFixed64(archive, m_scale);
    ArchiveWriteFloat(archive, m_depth);
    ArchiveWriteFloat(archive, m_rotation);
    ArchiveWriteInt32(archive, m_renderPriority);
    ArchiveWriteCString(archive, m_animation);
    ArchiveWriteCString(archive, m_simpleAnimation);
    ArchiveWriteBool(archive, m_playOnce);
    ArchiveWriteBool(archive, m_hoverEffect);
    SaveTextureDecks(archive, m_textureDecks);
}

// Writes each list as its count followed by its items. One deck holding one set of two
// replacements gives the counts 1, 1, 2 and then four strings, part before texture.
void RigidCharacterAppearance::SaveTextureDecks(OutputArchive& archive, const std::vector<TextureDeck>& decks)
{
    ArchiveWriteVarint(archive, decks.size());
    for (const TextureDeck& deck : decks) {
        ArchiveWriteVarint(archive, deck.size());
        for (const TextureSet& set : deck) {
            ArchiveWriteVarint(archive, set.size());
            for (const Replacement& replacement : set) {
                ArchiveWriteCString(archive, replacement.m_part);
                ArchiveWriteCString(archive, replacement.m_texture);
            }
        }
    }
}

void RigidCharacterAppearance::Load(InputArchive& archive)
{
    // Everything is read into a local and moved over at the end, so an exception midway leaves the
    // current look whole.
    RigidCharacterAppearance loaded;
    ArchiveReadVersion(archive, 0);
    ArchiveReadString(archive, loaded.m_rigidCharacter);
    ArchiveReadFixed64(archive, loaded.m_offset);
    ArchiveReadFixed64(archive, loaded.m_scale);
    ArchiveReadFloat(archive, loaded.m_depth);
    ArchiveReadFloat(archive, loaded.m_rotation);
    ArchiveReadInt32(archive, loaded.m_renderPriority);
    ArchiveReadString(archive, loaded.m_animation);
    ArchiveReadString(archive, loaded.m_simpleAnimation);
    ArchiveReadBool(archive, loaded.m_playOnce);
    ArchiveReadBool(archive, loaded.m_hoverEffect);

    // Every count is checked against the bytes left (a set needs at least its own count
    // byte, a replacement two length bytes) before anything is sized for it.
    const uint64_t deckCount = ArchiveReadCount(archive, 1);
    loaded.m_textureDecks.resize(deckCount);
    for (TextureDeck& deck : loaded.m_textureDecks) {
        const uint64_t setCount = ArchiveReadCount(archive, 1);
        deck.resize(setCount);
        for (TextureSet& set : deck) {
            const uint64_t replacementCount = ArchiveReadCount(archive, 2);
            set.resize(replacementCount);
            for (Replacement& replacement : set) {
                ArchiveReadString(archive, replacement.m_part);
                ArchiveReadString(archive, replacement.m_texture);
            }
        }
    }
    *this = std::move(loaded);
}

} // namespace zov
