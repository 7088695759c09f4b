#pragma once

#include "mapped_const_string_ref.h"

#include <memory>
#include <string>
#include <vector>

namespace zov {

class AssetHandler;
class ParticleDefinitionTable;
class ParticleEffect;
class TextureSet;

// A part of the game's access to the effects of one particle-effect file and
// its variant files (<stem>_*.<ext> anywhere below the file's folder): a
// definition in a later file overrides one of the same name in an earlier one,
// the base file coming first. The particle images are the textures of the
// file's folder. Main thread only; the handler must outlive the manager.
class ParticleManager
{
public:
    // Loads the tables through the handler's asset cache (a base file that
    // cannot be read throws its loader's error) and the folder's textures.
    ParticleManager(AssetHandler& handler, const std::string& path);
    ~ParticleManager();

    // A new, started effect of the last table defining name, with a
    // ParticleCommon of its own; null when no table has it.
    std::shared_ptr<ParticleEffect> CreateEffect(mapped_const_string_ref name) const;

    const std::vector<std::shared_ptr<ParticleDefinitionTable>>& GetTables() const { return m_tables; }
    const std::shared_ptr<const TextureSet>& GetTextureSet() const { return m_textures; }

private:
    AssetHandler* m_handler;
    std::shared_ptr<const TextureSet> m_textures;
    std::vector<std::shared_ptr<ParticleDefinitionTable>> m_tables;
};

} // namespace zov
