/*
 * Gathers the definition tables of a base particle file and its variants, and creates started
 * effects from them by name. The constructor fixes the table order, base first and variants
 * sorted, and CreateEffect searches it backwards so that the last definition of a name wins.
 * Created effects share the folder's texture set.
 */
#include "ParticleManager.h"

#include "AssetHandler.h"
#include "FileHandler.h"
#include "ParticleCommon.h"
#include "ParticleDefinitionTable.h"
#include "ParticleEffect.h"
#include "Paths.h"
#include "TextureSet.h"

#include <algorithm>

namespace zov {

ParticleManager::ParticleManager(AssetHandler& handler, const std::string& path) : m_handler(&handler)
{
    std::vector<std::string> files{path};
    const const_string_range range(path);
    // A path ending in fire.pe gives the pattern fire_*.pe, which the base file itself does not
    // match.
    std::string pattern(GetFileNameWithoutExtension(range));
    pattern += "_*.";
    pattern += std::string(GetExtension(range));
    std::vector<std::string> variants;
    FileHandler::FindFiles(std::string(GetParentPath(range)), pattern, variants, false, FileHandler::Bundle);
    // The file layer's order is the folder's; overriding must not depend on it.
    std::sort(variants.begin(), variants.end());
    files.insert(files.end(), variants.begin(), variants.end());

    for (const std::string& file : files) {
        auto table = handler.Get<ParticleDefinitionTable>(InternString(file));
        if (table && table->IsLoaded()) {
            m_tables.push_back(std::move(table));
        }
    }
    m_textures = handler.CreateTextureSetFromFolder(GetParentPath(range), kTextureSetRelativePath);
}

ParticleManager::~ParticleManager() = default;

std::shared_ptr<ParticleEffect> ParticleManager::CreateEffect(mapped_const_string_ref name) const
{
    for (auto table = m_tables.rbegin(); table != m_tables.rend(); ++table) {
        if ((*table)->HasDefinition(name)) {
            // The effect shares ownership of its table and textures, so those outlast the manager
            // if need be; the handler is passed as a plain pointer.
            auto effect = std::make_shared<ParticleEffect>(*table, (*table)->GetDefinition(name), m_handler, m_textures,
                                                           std::make_shared<ParticleCommon>());
            effect->Start();
            return effect;
        }
    }
    return nullptr;
}

} // namespace zov
