/*
 * Checks which members an asset set gathers from its definition, and how long it keeps them alive.
 * PrepareSuite registers the member types and fills the definition table from one XML text; the
 * fixture then mounts a bundle of folder contents and builds a handler. Requesting a set by name
 * makes it load the members its definition lists through that handler, and the tests compare the
 * members it holds with the definition. Weak pointers show what a flush frees, and promises hold a
 * load open where a member has to be caught halfway. Textures get a fixture of their own, based on
 * the GL one.
 */
#include "AssetSet.h"

#include "AssetHandler.h"
#include "AssetSetDefinition.h"
#include "AssetTypeRegistry.h"
#include "AssetTypes.h"
#include "DefinitionLoader.h"
#include "GLTest.h"
#include "PngTestFile.h"
#include "TempBundle.h"
#include "ThreadInfo.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

// A member that loads, or fails for names starting with "fail".
class Member : public Asset
{
public:
    void Load(const std::string& name, AssetHandler&) override
    {
        SetState(kLoading);
        // "one" ends in kLoaded and "fail-two" in kFailed, so the name in the XML picks the
        // outcome.
        SetState(name.starts_with("fail") ? kFailed : kLoaded);
    }
};

// Stand-ins for the sprite-set and character types, whose folder entries are
// what these tests look at.
class FakeSpriteSet : public Member
{
};
// A class of its own rather than an alias, because the folder test tells the two types apart by
// their type_info.
class FakeCharacter : public Member
{
};

// Its load holds until the test opens the gate.
class SlowMember : public Asset
{
public:
    // Signals that the load has begun, then blocks until s_open is set. Both promises work for one
    // load, as set_value and get_future each throw when used twice, so a test assigns new ones
    // first.
    void Load(const std::string&, AssetHandler&) override
    {
        SetState(kLoading);
        s_entered.set_value();
        s_open.get_future().wait();
        SetState(kLoaded);
    }

    static inline std::promise<void> s_entered;
    static inline std::promise<void> s_open;
};

// Loads the set "inner", which lists this very asset again. It keeps only a
// weak reference: a strong one would close a circle of owners.
class NestingMember : public Asset
{
public:
    void Load(const std::string&, AssetHandler& handler) override
    {
        SetState(kLoading);
        // The chain runs from set "outer" to "nest" to set "inner" and back to "nest", which is
        // still kLoading on this thread. Waiting for it there would never end.
        m_inner = handler.Get<AssetSet>(InternString("inner"));
        SetState(kLoaded);
    }

    // The handler's cache keeps the inner set alive, so the test can still lock this pointer after
    // the load.
    std::weak_ptr<AssetSet> m_inner;
};

// An element's name picks the registered asset type; its text is the asset's name or, with
// Folder="true", a folder to search. The set "members" mixes two good entries with an unknown
// type, a failing member and a texture that no rule covers. The sets "outer" and "inner" list the
// same member to form the nested load.
const char* const kAssetSets = R"(<AssetSets>
  <AssetSet Name="members">
    <Member>one</Member>
    <Unknown>skipped</Unknown>
    <Member>fail-two</Member>
    <Member>three</Member>
    <Texture>no/rule/makes/this</Texture>
  </AssetSet>
  <AssetSet Name="pinned" Persistence="state">
    <Member>pinned-one</Member>
  </AssetSet>
  <AssetSet Name="folders">
    <SpriteSet Folder="true">Sprites</SpriteSet>
    <Character Folder="true">Chars</Character>
    <Member Folder="true">Sprites</Member>
  </AssetSet>
  <AssetSet Name="slow"><Slow>slow-one</Slow></AssetSet>
  <AssetSet Name="outer"><Nesting>nest</Nesting></AssetSet>
  <AssetSet Name="inner"><Nesting>nest</Nesting></AssetSet>
  <AssetSet Name="textures">
    <Texture>UI/a</Texture>
    <Texture Folder="true">UI</Texture>
    <Texture>UI/missing</Texture>
  </AssetSet>
</AssetSets>)";

// Keeps the order in which the set holds its assets, which the definition-order test relies on.
std::vector<std::string> NamesOf(const AssetSet& set)
{
    std::vector<std::string> names;
    for (const std::shared_ptr<Asset>& asset : set.GetAssets()) {
        names.emplace_back(asset->GetName().c_str());
    }
    return names;
}

void PrepareSuite()
{
    InitThreadInfo();
    // The stand-ins take their names first: the registry keeps the first class
    // of a name, and the folders here hold no real sprite sets or characters.
    RegisterAssetType<FakeSpriteSet>("SpriteSet");
    RegisterAssetType<FakeCharacter>("Character");
    RegisterAssetTypes();
    RegisterAssetType<Member>("Member");
    RegisterAssetType<SlowMember>("Slow");
    RegisterAssetType<NestingMember>("Nesting");
    pugi::xml_document document;
    // ASSERT_TRUE returns from the enclosing function on failure, which is why this helper has to
    // return void.
    ASSERT_TRUE(document.load_string(kAssetSets));
    LoadDefinitionEntries(AssetSetDefinition::GetTable(), document.document_element(), "assetsets.xml");
}

// The rules decide whether textures can be made: an empty list makes none, while a rule for "*"
// covers any name. The file other.dat and z.txt are decoys that folder entries must pass over, and
// the nested folders check that the search goes down.
void WriteBundle(const test::TempBundle& bundle, const char* rules)
{
    bundle.Write("Definitions/textures.xml", rules);
    bundle.Write("Atlases/atlases.map", "");
    bundle.Write("Sprites/a/spriteset.dat", "x");
    bundle.Write("Sprites/b/deep/spriteset.dat", "x");
    bundle.Write("Sprites/b/other.dat", "x");
    bundle.Write("Chars/x.irc", "x");
    bundle.Write("Chars/sub/y.irc", "x");
    bundle.Write("Chars/z.txt", "x");
}

class AssetSetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { PrepareSuite(); }

    void SetUp() override
    {
        test::TempBundle bundle("AssetSetBundle");
        WriteBundle(bundle, "<TextureDefinitions/>");
        bundle.Mount();
        m_handler = std::make_unique<AssetHandler>();
    }

    std::shared_ptr<AssetSet> LoadSet(const char* name) { return m_handler->Get<AssetSet>(InternString(name)); }

    std::unique_ptr<AssetHandler> m_handler;
};

TEST_F(AssetSetTest, HoldsTheLoadedMembersInDefinitionOrder)
{
    const std::shared_ptr<AssetSet> set = LoadSet("members");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetState(), Asset::kLoaded);
    EXPECT_EQ(NamesOf(*set), (std::vector<std::string>{"one", "three"}))
        << "unknown types, failed members and textures nobody can make are left out";
    EXPECT_TRUE(set->GetTextures().empty());
    EXPECT_EQ(set->GetPersistence(), Asset::kPersistenceNormal);
}

TEST_F(AssetSetTest, ASetWithoutADefinitionFailsAndHoldsNothing)
{
    // A name without a definition still gives an object, in state kFailed and without assets,
    // rather than null.
    const std::shared_ptr<AssetSet> set = LoadSet("undefined");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetState(), Asset::kFailed);
    EXPECT_TRUE(set->GetAssets().empty());
}

TEST_F(AssetSetTest, FolderEntriesCollectSpriteSetsAndCharacters)
{
    const std::shared_ptr<AssetSet> set = LoadSet("folders");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetState(), Asset::kLoaded);
    std::vector<std::string> names = NamesOf(*set);
    // Sorted because the order in which a folder is searched is not part of the check.
    std::sort(names.begin(), names.end());
    // Characters keep their file name, as in "Chars/x.irc", while "Sprites/a/spriteset.dat"
    // becomes "Sprites/a". The Member entry for the same Sprites folder adds nothing.
    EXPECT_EQ(names, (std::vector<std::string>{"Chars/sub/y.irc", "Chars/x.irc", "Sprites/a", "Sprites/b/deep"}))
        << "sprite sets by the folder of their spriteset.dat; other types' folders add nothing";
    for (const std::shared_ptr<Asset>& asset : set->GetAssets()) {
        const bool sprite = std::string(asset->GetName().c_str()).starts_with("Sprites");
        EXPECT_EQ(asset->GetType(), sprite ? &typeid(FakeSpriteSet) : &typeid(FakeCharacter));
    }
}

TEST_F(AssetSetTest, FlushFreesAnUnheldSetWithItsMembersInOneCall)
{
    std::weak_ptr<AssetSet> set = LoadSet("members");
    std::weak_ptr<Asset> member = set.lock()->GetAssets().front();
    // The members are held by the set, so they become free only once the set is gone. One flush
    // has to manage both; otherwise they would linger until the next.
    m_handler->Flush(0);
    EXPECT_TRUE(set.expired());
    EXPECT_TRUE(member.expired());

    // A "state" set pins its normal members through the game's own flushes.
    set = LoadSet("pinned");
    member = set.lock()->GetAssets().front();
    EXPECT_EQ(set.lock()->GetPersistence(), Asset::kPersistenceState);
    // The member would go at this level by itself; it stays because the set, kept by its state
    // persistence, still holds it. Level 1 then frees the set and the member with it.
    m_handler->Flush(0);
    EXPECT_FALSE(member.expired());
    m_handler->Flush(1);
    EXPECT_TRUE(set.expired());
    EXPECT_TRUE(member.expired());
}

TEST_F(AssetSetTest, AMemberLoadingOnAnotherThreadIsWaitedFor)
{
    SlowMember::s_entered = std::promise<void>();
    SlowMember::s_open = std::promise<void>();
    std::future<std::shared_ptr<SlowMember>> loading =
        std::async(std::launch::async, [&] { return m_handler->Get<SlowMember>(InternString("slow-one")); });
    // Waits until the member is loading on the other thread, so that the set below meets it
    // halfway and has to wait.
    SlowMember::s_entered.get_future().wait();
    // LoadSet blocks this thread until the member is done, so the gate has to be opened from
    // another one.
    std::thread opener([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        SlowMember::s_open.set_value();
    });

    const std::shared_ptr<AssetSet> set = LoadSet("slow");
    opener.join();
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetAssets().size(), 1u) << "the member is not left out";
    EXPECT_EQ(set->GetAssets().front(), loading.get());
    EXPECT_TRUE(set->GetAssets().front()->IsLoaded());
}

TEST_F(AssetSetTest, AMemberThatLoadsItsOwnSetAgainIsKept)
{
    const std::shared_ptr<AssetSet> outer = LoadSet("outer");
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->GetAssets().size(), 1u);
    const auto nest = std::static_pointer_cast<NestingMember>(outer->GetAssets().front());
    const std::shared_ptr<AssetSet> inner = nest->m_inner.lock();
    ASSERT_NE(inner, nullptr);
    // Compares pointers, so both sets have to hold the same object and not two loads of the same
    // name.
    EXPECT_EQ(inner->GetAssets(), outer->GetAssets()) << "the inner set keeps the member its own call chain is loading";
    EXPECT_TRUE(nest->IsLoaded());
}

// Without a SetUp of its own, because the test needs a bundle with a texture rule and builds its
// own handler after mounting it.
class AssetSetTextureTest : public test::GLTest
{
protected:
    static void SetUpTestSuite() { PrepareSuite(); }
};

TEST_F(AssetSetTextureTest, TextureEntriesPinTheirTextures)
{
    test::PngTestFile png;
    // Two pixels in one row, with PNG colour type 6 meaning RGBA: the eight samples are one red
    // and one green pixel.
    png.width = 2;
    png.height = 1;
    png.colorType = 6;
    png.samples = {255, 0, 0, 255, 0, 255, 0, 255};
    test::TempBundle bundle("AssetSetTextureBundle");
    WriteBundle(bundle, R"(<TextureDefinitions><Rule Pattern="*"/></TextureDefinitions>)");
    bundle.Write("UI/a.png", png.Build());
    bundle.Write("UI/Sub/b.png", png.Build());
    bundle.Mount();
    AssetHandler handler;

    std::weak_ptr<AssetSet> set = handler.Get<AssetSet>(InternString("textures"));
    ASSERT_FALSE(set.expired());
    std::set<std::string> names;
    for (const auto& [name, texture] : set.lock()->GetTextures()) {
        // "UI/a" is listed by itself and found again through the folder, "UI/Sub/b" comes from the
        // folder alone, and "UI/missing" has no file and is left out.
        names.insert(name);
        EXPECT_NE(texture.texture, nullptr) << name;
        // Built from data and size, so the comparison also covers the stored length of the name.
        EXPECT_EQ(std::string(texture.name.data(), texture.name.size()), name);
    }
    EXPECT_EQ(names, (std::set<std::string>{"UI/Sub/b", "UI/a"}));

    // Level 2 would free the set as well, so the test holds it across the flush; the texture then
    // has to survive through the set alone.
    const std::shared_ptr<AssetSet> pin = set.lock();
    handler.Flush(2);
    const std::string cached = "UI/a";
    EXPECT_NE(handler.FindTexture(cached).texture, nullptr) << "the set holds its textures";
}

} // namespace
} // namespace zov
