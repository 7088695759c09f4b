// Drives the game's definition readers over arbitrary bytes taken as a definition file:
// parse, then build every game definition kind from whatever entries the document holds
// (templates, abstract and override entries included) and run PostLoad on them. Data
// errors are AssertReleaseError, documented and caught here; anything else is a bug.

#include "Assert.h"
#include "BackdropBodyDefinition.h"
#include "BackdropDefinition.h"
#include "BannerDefinition.h"
#include "BarkDefinition.h"
#include "Constants.h"
#include "DamageTypeDefinition.h"
#include "DefinitionLoader.h"
#include "DefinitionTable.h"
#include "EnvironmentDefinition.h"
#include "GameObjectDefinition.h"
#include "GiftDefinition.h"
#include "HatDefinition.h"
#include "LootDefinition.h"
#include "MenuDefinition.h"
#include "ModifierDefinition.h"
#include "PerkDefinition.h"
#include "PointerDefinition.h"
#include "ProjectileDefinition.h"
#include "RareHatDefinition.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"
#include "WorldTextDefinition.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using namespace zov;

template <class T>
void LoadInto(const pugi::xml_node& root, const char* entryTag)
{
    DefinitionTable<T> table("Root", entryTag, "Name", "", 0);
    try {
        LoadDefinitionEntries(table, root, "fuzz.xml");
    } catch (const AssertReleaseError&) {
    }
    for (size_t i = 0; i < table.GetCount(); ++i) {
        try {
            table.GetAt(i).PostLoad();
        } catch (const AssertReleaseError&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SharedByteArray bytes(new uint8_t[size + 1]);
    if (size != 0) {
        std::memcpy(bytes.get(), data, size);
    }
    Xml::FileInputDocument document;
    try {
        ParseXmlData(document, bytes, size);
    } catch (const AssertReleaseError&) {
        return 0;
    }
    const pugi::xml_node root = document.GetRoot();
    // One line per game definition kind, with its entry tag.
    LoadInto<GameObjectDefinition>(root, "GameObject");
    LoadInto<ModifierDefinition>(root, "Modifier");
    LoadInto<PerkDefinition>(root, "Perk");
    LoadInto<HatDefinition>(root, "Hat");
    LoadInto<UtilityDefinition>(root, "Utility");
    LoadInto<TreasureDefinition>(root, "Treasure");
    LoadInto<LootDefinition>(root, "Loot");
    LoadInto<RareHatDefinition>(root, "RareHat");
    LoadInto<GiftDefinition>(root, "Gift");
    LoadInto<DamageTypeDefinition>(root, "DamageType");
    LoadInto<WeaponDefinition>(root, "Weapon");
    LoadInto<ProjectileDefinition>(root, "Projectile");
    LoadInto<Constants>(root, "Settings");
    LoadInto<MenuDefinition>(root, "MenuDefinition");
    LoadInto<BannerDefinition>(root, "Banner");
    LoadInto<BarkDefinition>(root, "Bark");
    LoadInto<PointerDefinition>(root, "Pointer");
    LoadInto<WorldTextDefinition>(root, "WorldText");
    LoadInto<EnvironmentDefinition>(root, "Environment");
    LoadInto<BackdropBodyDefinition>(root, "Body");
    LoadInto<BackdropDefinition>(root, "Backdrop");
    return 0;
}
