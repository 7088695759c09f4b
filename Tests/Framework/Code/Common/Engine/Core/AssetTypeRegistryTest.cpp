/*
 * Tests the global table that links asset classes, their names and the factories that create them,
 * along with the persistence names and keys of assets. The first test registers small Asset
 * subclasses, some under conflicting names, then checks lookups in both directions and creation by
 * type and by name. Registrations last beyond the test that makes them.
 */
#include "AssetTypeRegistry.h"

#include "Asset.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace zov {
namespace {

class Apple : public Asset
{
public:
    void Load(const std::string&, AssetHandler&) override {}
};

class Pear : public Asset
{
public:
    void Load(const std::string&, AssetHandler&) override {}
};

class Plum : public Asset
{
public:
    void Load(const std::string&, AssetHandler&) override {}
};

TEST(AssetTypeRegistry, TypesAndNamesAreUniqueAndTheFirstRecordStays)
{
    RegisterAssetType<Apple>("Apple");
    RegisterAssetType<Apple>("Apple2"); // the class again
    // Pear's only registration uses a taken name, so it is dropped whole: below, Pear has no name
    // and can't be created by type either.
    RegisterAssetType<Pear>("Apple");   // the name again
    Register(typeid(Plum), "Plum", [] { return std::shared_ptr<Asset>(std::make_shared<Plum>()); });

    EXPECT_EQ(GetType("Apple"), &typeid(Apple));
    EXPECT_EQ(GetType("Apple2"), nullptr);
    EXPECT_EQ(GetTypeName(typeid(Apple)), "Apple");
    EXPECT_EQ(GetTypeName(typeid(Pear)), "");
    EXPECT_EQ(GetType("Plum"), &typeid(Plum));
    EXPECT_EQ(GetType("plum"), nullptr) << "type names are case-sensitive";

    const std::shared_ptr<Asset> apple = CreateByType(typeid(Apple));
    ASSERT_NE(apple, nullptr);
    EXPECT_NE(dynamic_cast<Apple*>(apple.get()), nullptr);
    // The first asset is still held by apple, so a new one can't reuse its address and the
    // comparison is sound.
    EXPECT_NE(CreateByType(typeid(Apple)), apple) << "every call makes a new asset";
    EXPECT_EQ(apple->GetState(), Asset::kCreated);
    EXPECT_EQ(apple->GetType(), nullptr) << "uncached assets have no key";
    EXPECT_NE(dynamic_cast<Plum*>(CreateByName("Plum").get()), nullptr);
    EXPECT_EQ(CreateByType(typeid(Pear)), nullptr);
    EXPECT_EQ(CreateByName("Pear"), nullptr);
}

TEST(AssetTypeRegistry, PersistenceNames)
{
    // Matching is exact: "Forever" and "2" fall back to normal like any unknown name, while "high"
    // is a second word for the state level.
    const std::pair<const char*, int32_t> cases[] = {
        {"normal", Asset::kPersistenceNormal},  {"state", Asset::kPersistenceState},
        {"high", Asset::kPersistenceState},     {"forever", Asset::kPersistenceForever},
        {"Forever", Asset::kPersistenceNormal}, {"2", Asset::kPersistenceNormal},
        {"", Asset::kPersistenceNormal},
    };
    for (const auto& [name, level] : cases) {
        EXPECT_EQ(Asset::PersistenceFromName(name), level) << name;
    }
}

TEST(AssetTypeRegistry, KeysCompareByIdentityAndPrintTheirParts)
{
    const AssetKey key{&typeid(Apple), InternString("fruit/red")};
    // This text is put together at run time, so the keys can be equal only if InternString returns
    // the same pointer for equal text.
    EXPECT_EQ(key, (AssetKey{&typeid(Apple), InternString(std::string("fruit/") + "red")}));
    EXPECT_FALSE(key == (AssetKey{&typeid(Pear), key.name}));
    EXPECT_EQ(AssetKeyHash()(key), AssetKeyHash()(AssetKey{&typeid(Apple), InternString("fruit/red")}));

    std::ostringstream text;
    text << key;
    EXPECT_EQ(text.str(), "<zov::(anonymous namespace)::Apple>:\"fruit/red\"");
}

} // namespace
} // namespace zov
