/*
 * Fills a name-to-definition map from a particle XML document. Load opens the bundled file, passes
 * its root to Read and moves the asset state from loading to loaded or failed; Read called
 * directly leaves the state alone. Both empty the map before passing an error on, so a caller gets
 * the complete table or none of it.
 */
#include "ParticleDefinitionTable.h"

#include "Assert.h"
#include "FileHandler.h"
#include "Xml.h"

#include <iterator>

namespace zov {

ParticleDefinitionTable::~ParticleDefinitionTable() = default;

void ParticleDefinitionTable::Load(const std::string& path, AssetHandler&)
{
    SetState(kLoading);
    try {
        const Xml::FileInputDocument document(path, FileHandler::Bundle);
        Read(document.GetRoot());
    } catch (...) {
        // Never leave a half-read table behind the error.
        m_definitions.clear();
        SetState(kFailed);
        throw;
    }
    SetState(kLoaded);
}

void ParticleDefinitionTable::Read(const pugi::xml_node& root)
{
    m_definitions.clear();
    try {
        m_definitions.max_load_factor(1.0f);
        // The distance counts all child nodes of the root, not just ParticleEffect elements, so
        // the map has room for the whole file and does not rehash while reading.
        m_definitions.reserve(static_cast<size_t>(std::distance(root.begin(), root.end())));
        ParticleParseContext context;
        for (const pugi::xml_node element : root.children("ParticleEffect")) {
            const mapped_const_string_ref name = InternString(element.child("Name").child_value());
            ASSERT_RELEASE(m_definitions.count(name) == 0, "Duplicate particle definition: " << name);
            m_definitions[name].Read(element, context);
        }
    } catch (...) {
        m_definitions.clear();
        throw;
    }
}

const ParticleDefinition& ParticleDefinitionTable::GetDefinition(mapped_const_string_ref name) const
{
    const auto found = m_definitions.find(name);
    ASSERT_RELEASE(found != m_definitions.end(), "Missing particle definition: " << name);
    return found->second;
}

} // namespace zov
