// Asset-set definitions (Definitions/assetsets.xml) over arbitrary bytes: the entries
// are read into a scratch table, then each set is loaded by the asset handler from a
// bundle of the fuzz target's own (a texture, a folder of two, a sprite-set folder
// without its file): names and folders come from the input, so they may point anywhere.
// Data errors are AssertReleaseError; anything else is a bug.

#include "AssetHandler.h"
#include "AssetSet.h"
#include "AssetSetDefinition.h"
#include "AssetTypes.h"
#include "FuzzBundle.h"
#include "FuzzDefinitions.h"
#include "NullTextureDevice.h"
#include "PngTestFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Compiled in a batch with the other targets: its names stay in here.
namespace AssetSetDefinitionsFuzzTarget {

namespace {

using namespace zov;

struct Services
{
    Services()
    {
        const std::string grey = test::PngTestFile::Grey(8, 8, 0x40);
        fuzz::FuzzBundle::Open("AssetSetDefinitionsFuzz",
                               {{"Definitions/textures.xml", "<TextureDefinitions><Rule Pattern=\"*\"/></TextureDefinitions>"},
                                {"Atlases/atlases.map", ""},
                                {"UI/Cursors/cursor.png", grey},
                                {"UI/Icons/one.png", grey},
                                {"UI/Icons/two.png", grey},
                                {"Menus/empty/atlas.lst", "atlases:\n"}});
        RegisterAssetTypes();
        SetTextureDevice(std::make_shared<NullTextureDevice>());
        assets = std::make_unique<AssetHandler>();
    }

    std::unique_ptr<AssetHandler> assets;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Services services;
    DefinitionTable<AssetSetDefinition> table("AssetSets", "AssetSet", "@Name", "", 0);
    if (!fuzz::LoadDefinitionInput(table, data, size)) {
        return 0;
    }
    for (size_t i = 0; i < table.GetCount(); ++i) {
        AssetSet set;
        try {
            set.LoadFromDefinition(table.GetAt(i), *services.assets);
        } catch (const AssertReleaseError&) {
        }
    }
    // What the sets loaded goes with them; nothing stays held from one input to the next.
    services.assets->Flush(Asset::kPersistenceForever);
    return 0;
}

} // namespace AssetSetDefinitionsFuzzTarget
