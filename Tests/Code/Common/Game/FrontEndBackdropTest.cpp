// What the front end shows behind its menus: the backdrop made with the menus' own
// character factory, the backdrop of the territory the current slot's campaign reached,
// and the two bottom background images the menu data names.

#include "OutputArchive.h"
#include "DynamicBackdrop.h"
#include "FrameTime.h"
#include "GameEngineRun.h"
#include "Menu.h"
#include "MenuDefinition.h"
#include "Menus.h"
#include "NullBackends.h"
#include "NullPrimitiveBatch.h"
#include "NullTextureBatch.h"
#include "PersistentHeader.h"
#include "PhysicalTexture.h"
#include "PopupQueue.h"
#include "RenderContext.h"
#include "SaveFileStore.h"
#include "SaveSlots.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "System.h"
#include "SystemComponents.h"
#include "TerritoryDefinition.h"
#include "WorldSaveFile.h"
#include "fpRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

// Keeps the two whole-texture draws the front end makes for its bottom backgrounds.
class BackgroundRecordingBatch : public NullTextureBatch
{
public:
    BackgroundRecordingBatch() : NullTextureBatch(4096) {}

    // One recorded draw. The name is copied out of the physical texture, so an entry can be
    // compared by name without holding on to the texture itself.
    struct Placed
    {
        std::string name;
        fpRect destination;
    };

    // A position-only draw carries no size, so the destination is rebuilt from the texture's own
    // rect. Both overrides record first and then pass the call on, so the null batch still sees
    // every draw it would have seen without the recording.
    void Draw(const Texture& texture, const fpVector2& position) override
    {
        Keep(texture, fpRect(position.x, position.y, texture.rect.w, texture.rect.h));
        NullTextureBatch::Draw(texture, position);
    }
    using NullTextureBatch::Draw;
    void AddQuad(const Texture& texture, const fpRect& destination, const fpRect& source, const uint32_t& color,
                 float z) override
    {
        Keep(texture, destination);
        NullTextureBatch::AddQuad(texture, destination, source, color, z);
    }
    using NullTextureBatch::AddQuad;

    std::vector<Placed> placed;

private:
    // A texture with no physical texture behind it has no name to record and is skipped. Entries
    // are appended, so their order in the list is the order of the draw calls, which the
    // background test relies on.
    void Keep(const Texture& texture, const fpRect& destination)
    {
        if (texture.texture) {
            placed.push_back({texture.texture->GetName(), destination});
        }
    }
};

// Each test runs on an engine started over the null back ends, with a front end of its own made by
// Enter(). The slot helpers change the current slot's file through the engine's save slots, so
// they have to run before the Enter() that is meant to read that file.
class FrontEndBackdropTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_run.Start("FrontEndBackdropTest", 64, MakeNullBackends());
        ASSERT_TRUE(m_run.errors.empty()) << m_run.errors.front();
        GetPopupQueue().clear();
    }

    void TearDown() override
    {
        // The front end was built on the engine's components, so it goes before the engine stops.
        // The menu names written by a test are emptied as well, because the definition table is
        // reached statically and does not belong to the fixture.
        m_menus.reset();
        if (MenuDefinition* menu = MenuDefinition::GetTable().Find("default")) {
            menu->m_backgroundBottom = mapped_const_string_ref();
            menu->m_backgroundBottomSecondary = mapped_const_string_ref();
        }
        GetPopupQueue().clear();
        m_run.Stop();
    }

    SystemComponents& Components() { return *System::GetSystemComponents(); }

    Menus& Enter()
    {
        // Resetting first destroys the old front end before the new one is constructed; a plain
        // assignment would build the new one while the old still lived. References returned by an
        // earlier Enter() are dead from here on.
        m_menus.reset();
        m_menus = std::make_unique<Menus>([](const System::SystemMessage&) { return 0; }, Components());
        // Preparation needs both the engine's update and the front end's own, and the short sleep
        // gives work on other threads time to finish. The loop ends once the menus are active with
        // no loading screen left, or after 500 rounds, so a stuck load fails the expectation below
        // instead of hanging.
        for (int i = 0; i < 500 && (!m_menus->IsActive() || m_menus->GetLoadingScreen() != nullptr); ++i) {
            System::Update(0.05f);
            m_menus->Update(FrameTime{0.05f, 0.0, false});
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(m_menus->IsActive());
        return *m_menus;
    }

    // The current slot's file holds a campaign header alone, as far as the probe reads.
    void WriteCurrentSlot(bool started, int32_t territory)
    {
        PersistentHeader header;
        // The header stores the opposite sense: started = true is written as "not a new campaign".
        header.SetNewCampaign(!started);
        header.NoteTerritoryEntered(territory);
        OutputArchive archive(256);
        // The header has to lie between Begin and Seal, and the buffer is read only after sealing.
        WorldSaveFile::Begin(archive);
        header.Save(archive);
        WorldSaveFile::Seal(archive);
        const ByteBuffer& bytes = archive.GetBuffer();
        SaveSlots& slots = *Components().m_saveSlots;
        // A failed assertion here leaves only this helper; the calling test carries on with its
        // next statement.
        ASSERT_TRUE(slots.GetStore().Write(SaveSlots::GetSlotFileName(slots.GetCurrentIndex()), bytes.GetShared(),
                                           bytes.Size()));
    }

    // Torn in the middle of a write; no backup stands in for it.
    void WriteDamagedSlot()
    {
        static const uint8_t torn[] = {1, 0xde, 0xad};
        SharedByteArray bytes(new uint8_t[sizeof(torn)]);
        std::copy(std::begin(torn), std::end(torn), bytes.get());
        SaveSlots& slots = *Components().m_saveSlots;
        ASSERT_TRUE(slots.GetStore().Write(SaveSlots::GetSlotFileName(slots.GetCurrentIndex()), bytes, sizeof(torn)));
    }

    void DeleteCurrentSlot()
    {
        SaveSlots& slots = *Components().m_saveSlots;
        slots.DeleteSlot(slots.GetCurrentIndex());
    }

    test::GameEngineRun m_run;
    std::unique_ptr<Menus> m_menus;
};

// The shipped "default" backdrop places bodies: the backdrop gets the factory that makes them.
TEST_F(FrontEndBackdropTest, TheBackdropIsMadeWithTheMenusCharacterFactory)
{
    Menus& menus = Enter();
    ASSERT_NE(menus.GetBackdrop(), nullptr);
    EXPECT_NE(menus.GetBackdrop()->GetCharacterFactory(), nullptr);
}

TEST_F(FrontEndBackdropTest, TheCurrentSlotsCampaignShowsTheBackdropOfItsTerritory)
{
    Enter(); // loads the menus' definitions, the territories among them
    const DefinitionTable<TerritoryDefinition>& territories = TerritoryDefinition::GetTable();
    // The case table below reads entry 1 directly, so a shorter table must stop the test here.
    ASSERT_GE(territories.GetCount(), 2u);
    ASSERT_STREQ(territories.GetAt(0).m_backdrop.c_str(), "sector_one");
    const struct
    {
        const char* slot;
        bool file;
        bool started;
        // A negative value is no territory: it selects the damaged file, whatever the two flags
        // say.
        int32_t territory;
        const char* backdrop;
        // Null leaves the still image unchecked, for the row whose backdrop name is itself taken
        // from the table.
        const char* background;
    } cases[] = {
        {"no file", false, false, 0, "default", "Backdrops/deep_space"},
        {"a fresh slot", true, false, 0, "default", "Backdrops/deep_space"},
        {"a campaign in the first territory", true, true, 0, "sector_one", "Backdrops/deep_space_sector"},
        {"a campaign in the second", true, true, 1, territories.GetAt(1).m_backdrop.c_str(), nullptr},
        {"a territory the table lacks", true, true, 40, "default", "Backdrops/deep_space"},
        {"a damaged slot", true, true, -1, "default", "Backdrops/deep_space"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        // Every case starts without a file, so nothing written by the previous one can decide the
        // result; the "no file" case adds nothing after this.
        DeleteCurrentSlot();
        // Tested before the file flag, because the damaged row sets that flag too and would
        // otherwise get a valid header with territory -1.
        if (c.territory < 0) {
            WriteDamagedSlot();
        } else if (c.file) {
            WriteCurrentSlot(c.started, c.territory);
        }
        Menus& menus = Enter();
        EXPECT_EQ(menus.GetBackdropName(), c.backdrop);
        ASSERT_NE(menus.GetBackdrop(), nullptr);
        if (c.background != nullptr) {
            const Texture& still = menus.GetBackdrop()->GetStaticBackground().texture;
            ASSERT_NE(still.texture, nullptr);
            EXPECT_EQ(still.texture->GetName(), c.background);
        }
    }
    // The last case leaves a torn file behind, which is removed here.
    DeleteCurrentSlot();
}

// "BackgroundBottomSecondary" covers the bottom screen, "BackgroundBottom" sits at its
// own size in the middle of the current menu; both under the menu.
TEST_F(FrontEndBackdropTest, TheBottomBackgroundsOfTheMenuDataAreLoadedAndDrawn)
{
    Menus& plain = Enter();
    EXPECT_EQ(plain.GetBottomBackground().texture, nullptr) << "the shipped menus name none";
    MenuDefinition* menu = MenuDefinition::GetTable().Find("default");
    ASSERT_NE(menu, nullptr);
    // Both names must be in the table before the next Enter(), whose front end loads the images.
    // That call also destroys the menus "plain" refers to.
    menu->m_backgroundBottom = InternString("Backdrops/nebula_sector");
    menu->m_backgroundBottomSecondary = InternString("Backdrops/deep_space_sector");

    Menus& menus = Enter();
    ASSERT_NE(menus.GetBottomBackground().texture, nullptr);
    ASSERT_NE(menus.GetBottomSecondaryBackground().texture, nullptr);
    ASSERT_NE(menus.GetCurrentMenu(), nullptr);
    menus.Update(FrameTime{1.0f, 0.0, false}); // past the fade-in

    BackgroundRecordingBatch quads;
    NullPrimitiveBatch primitives;
    RenderContext context;
    context.quads = &quads;
    context.primitives = &primitives;
    menus.Render(context);

    const fpRect screen = GetScreenLayout(0).visibleRect;
    const fpRect menuRect = menus.GetCurrentMenu()->GetAbsoluteRect();
    const fpVector2 size(menus.GetBottomBackground().rect.w, menus.GetBottomBackground().rect.h);
    std::vector<BackgroundRecordingBatch::Placed> backgrounds;
    // Rendering may record other textures too, so only the two named images are kept, still in
    // draw order.
    for (const auto& placed : quads.placed) {
        if (placed.name == "Backdrops/nebula_sector" || placed.name == "Backdrops/deep_space_sector") {
            backgrounds.push_back(placed);
        }
    }
    // Images of another backdrop than the one shown: only the backgrounds draw them.
    ASSERT_EQ(backgrounds.size(), 2u);
    // The order matters: the full-screen image is drawn first, so the centred one lands on top of
    // it.
    EXPECT_EQ(backgrounds[0].name, "Backdrops/deep_space_sector");
    EXPECT_EQ(backgrounds[0].destination, screen);
    EXPECT_EQ(backgrounds[1].name, "Backdrops/nebula_sector");
    // Half of the leftover space goes on each side. A menu at x 100 and 400 wide with an image 200
    // wide gives 100 + (400 - 200) / 2 = 200; an image wider than the menu would stick out equally
    // on both sides.
    EXPECT_EQ(backgrounds[1].destination, fpRect(menuRect.x + (menuRect.w - size.x) / 2.0f,
                                                 menuRect.y + (menuRect.h - size.y) / 2.0f, size.x, size.y));
}

} // namespace
} // namespace zov
