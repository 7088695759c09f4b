/*
 * Drives the asset handler through small asset classes whose loads take a scripted course, and
 * checks caching, flushing, waiting and asynchronous requests. The suite registers these classes
 * once; the fixture then mounts a small bundle, clears the load counts and builds a fresh handler
 * for the test at hand. A test asks the handler for a type and a name, the handler runs that
 * class's load, and the name, a gate or a barrier decides how it ends. Counters, promises and the
 * barrier are static, so they outlive a test and have to be reset before the next load that uses
 * them.
 */
#include "AssetHandler.h"

#include "AssetTypeRegistry.h"
#include "PumpedWorkQueue.h"
#include "TempBundle.h"
#include "ThreadInfo.h"
#include "PumpWorkQueuesUntil.h"
#include "WorkQueues.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdlib>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

// Loads by name: "state/..." and "forever/..." set that persistence, "fail/..."
// ends in kFailed, "silent/..." never reports an end, "throw/..." throws.
class NamedAsset : public Asset
{
public:
    ~NamedAsset() override { ++s_destroyed; }

    void Load(const std::string& name, AssetHandler&) override
    {
        SetState(kLoading);
        {
            // The concurrent test runs loads on eight threads, so the shared map needs the lock.
            // Counting comes before the name decides the outcome, so loads that fail or throw are
            // counted too.
            std::lock_guard lock(s_mutex);
            ++s_loads[name];
        }
        // Kept so that the asynchronous test can tell the loading thread from its own.
        m_loadThread = std::this_thread::get_id();
        if (name.starts_with("throw/")) {
            throw std::runtime_error("broken " + name);
        }
        // Returns with the state still at kLoading. FailedLoadsAreNotCached expects the handler to
        // turn such an unfinished load into kFailed.
        if (name.starts_with("silent/")) {
            return;
        }
        if (name.starts_with("fail/")) {
            SetState(kFailed);
            return;
        }
        // The persistence is set before kLoaded, so the asset is complete by the time it reports
        // its end. "forever/x" becomes kPersistenceForever, "state/x" kPersistenceState and a
        // plain "x" kPersistenceNormal.
        SetPersistence(name.starts_with("forever/") ? kPersistenceForever
                       : name.starts_with("state/") ? kPersistenceState
                                                    : kPersistenceNormal);
        SetState(kLoaded);
    }

    static void ResetLoads()
    {
        std::lock_guard lock(s_mutex);
        s_loads.clear();
    }

    // A name that was not loaded gives 0, because the map's operator[] inserts a zero entry. That
    // makes even this read a write, so it takes the lock.
    static int Loads(const std::string& name)
    {
        std::lock_guard lock(s_mutex);
        return s_loads[name];
    }

    std::thread::id m_loadThread;
    static inline std::atomic<int> s_destroyed{0};

private:
    static inline std::mutex s_mutex;
    static inline std::map<std::string, int> s_loads;
};

// Its load holds until the test opens the gate.
class GatedAsset : public Asset
{
public:
    // Announces through s_entered that the asset is in kLoading, then blocks until s_open is set.
    // A promise accepts one value, so a second load without a Reset in between would throw at
    // set_value.
    void Load(const std::string&, AssetHandler&) override
    {
        SetState(kLoading);
        s_entered.set_value();
        s_gate.wait();
        SetState(kLoaded);
    }

    // Replaces both promises and derives the gate from the new s_open, in that order; a gate taken
    // from the old promise would not follow the new one. Call it before a load starts, since
    // nothing guards these statics against a load that is using them.
    static void Reset()
    {
        s_entered = std::promise<void>();
        s_open = std::promise<void>();
        s_gate = s_open.get_future().share();
    }

    static inline std::promise<void> s_entered;
    static inline std::promise<void> s_open;
    static inline std::shared_future<void> s_gate;
};

// Waits inside its own load for the other asset of the pair "p"/"q", which
// another thread loads and which waits for this one: a circle.
class PairedAsset : public Asset
{
public:
    void Load(const std::string& name, AssetHandler& handler) override
    {
        SetState(kLoading);
        // Holds both loads here until each has set kLoading. Without it one load could finish
        // before the other asks for it, and no circle would arise.
        s_bothLoading->arrive_and_wait();
        const std::shared_ptr<Asset> other =
            handler.Get(AssetKey{&typeid(PairedAsset), InternString(name == "p" ? "q" : "p")});
        // Keeps the answer for the test: true after a real wait, false where the handler refuses
        // to wait because that would close the circle.
        m_waited = handler.WaitUntilLoaded(other);
        SetState(kLoaded);
    }

    bool m_waited = false;
    // Held by pointer because a barrier cannot be reassigned; the test creates one for two threads
    // before it starts the loads.
    static inline std::unique_ptr<std::barrier<>> s_bothLoading;
};

// Waits for itself from inside its own load.
class SelfWaitingAsset : public Asset
{
public:
    void Load(const std::string& name, AssetHandler& handler) override
    {
        SetState(kLoading);
        // The request comes from inside the load of the same key, so the handler has to hand back
        // this very object instead of starting a second load.
        const std::shared_ptr<Asset> self = handler.Get(AssetKey{&typeid(SelfWaitingAsset), InternString(name)});
        m_sameObject = self.get() == this;
        m_waited = handler.WaitUntilLoaded(self);
        SetState(kLoaded);
    }

    bool m_sameObject = false;
    // Starts as true, the opposite of what the test expects, so a false value proves that
    // WaitUntilLoaded ran and refused.
    bool m_waited = true;
};

// Left out of SetUpTestSuite's registrations on purpose: a key of this type has to give null.
class NotRegistered : public Asset
{
public:
    void Load(const std::string&, AssetHandler&) override {}
};

class AssetHandlerTest : public ::testing::Test
{
protected:
    // Registration is not tied to a handler, so once per suite is enough for the handlers that the
    // tests build. The short names come back as the keys of CountAssetsByType.
    static void SetUpTestSuite()
    {
        InitThreadInfo();
        RegisterAssetType<NamedAsset>("Named");
        RegisterAssetType<GatedAsset>("Gated");
        RegisterAssetType<PairedAsset>("Paired");
        RegisterAssetType<SelfWaitingAsset>("SelfWaiting");
    }

    void SetUp() override
    {
        // The definition and atlas files are written and mounted first, so they are in place when
        // the handler is constructed.
        test::TempBundle bundle("AssetHandlerBundle");
        bundle.Write("Definitions/textures.xml", "<TextureDefinitions/>");
        bundle.Write("Atlases/atlases.map", "");
        bundle.Mount();
        NamedAsset::ResetLoads();
        m_handler = std::make_unique<AssetHandler>();
    }

    std::shared_ptr<NamedAsset> Named(const std::string& name)
    {
        return m_handler->Get<NamedAsset>(InternString(name));
    }

    static AssetKey Key(const std::type_info& type, const std::string& name) { return {&type, InternString(name)}; }

    std::unique_ptr<AssetHandler> m_handler;
};

TEST_F(AssetHandlerTest, OneKeyOneObjectLoadedOnce)
{
    const std::shared_ptr<NamedAsset> first = Named("same");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Named("same"), first);
    EXPECT_EQ(m_handler->Get(Key(typeid(NamedAsset), "same")), first);
    EXPECT_EQ(NamedAsset::Loads("same"), 1);
    EXPECT_EQ(first->GetKey(), Key(typeid(NamedAsset), "same"));
    EXPECT_EQ(first->GetState(), Asset::kLoaded);
    EXPECT_NE(Named("other"), first);

    // A type without registration and an empty key both give null and leave no entry behind: the
    // count below shows just "same" and "other".
    EXPECT_EQ(m_handler->Get(Key(typeid(NotRegistered), "same")), nullptr);
    EXPECT_EQ(m_handler->Get(AssetKey{}), nullptr);
    EXPECT_EQ(m_handler->CountAssetsByType(), (std::map<std::string, uint32_t>{{"Named", 2}}));
}

TEST_F(AssetHandlerTest, FlushFreesUnheldAssetsUpToItsLevel)
{
    struct Case
    {
        int32_t level;
        bool normalFreed;
        bool stateFreed;
        bool foreverFreed;
    };
    // Level 0 frees normal assets, level 1 also those with state persistence, and level 2 also the
    // forever ones.
    const Case cases[] = {{0, true, false, false}, {1, true, true, false}, {2, true, true, true}};
    for (const Case& testCase : cases) {
        // One handler serves all three cases, so the level goes into the names; "normalflush0" and
        // "normalflush1" are separate assets with separate load counts.
        const std::string suffix = "flush" + std::to_string(testCase.level);
        const std::shared_ptr<NamedAsset> held = Named("forever/held" + suffix);
        const std::shared_ptr<NamedAsset> heldNormal = Named("heldNormal" + suffix);
        // The strong pointer that Named returns dies at the end of the statement, which leaves the
        // cache as the sole owner. The weak pointer then shows whether the flush dropped it.
        const std::weak_ptr<NamedAsset> normal = Named("normal" + suffix);
        const std::weak_ptr<NamedAsset> state = Named("state/" + suffix);
        const std::weak_ptr<NamedAsset> forever = Named("forever/" + suffix);

        m_handler->Flush(testCase.level);
        EXPECT_EQ(normal.expired(), testCase.normalFreed) << testCase.level;
        EXPECT_EQ(state.expired(), testCase.stateFreed) << testCase.level;
        EXPECT_EQ(forever.expired(), testCase.foreverFreed) << testCase.level;
        EXPECT_EQ(Named("forever/held" + suffix), held) << "held assets stay cached";
        EXPECT_EQ(Named("heldNormal" + suffix), heldNormal);

        // Normal assets are freed at all three levels, so this request loads again: one load
        // before the flush and one now make 2.
        Named("normal" + suffix);
        EXPECT_EQ(NamedAsset::Loads("normal" + suffix), 2) << "a freed asset loads anew";
    }
}

TEST_F(AssetHandlerTest, ReleaseFreesOnlyAnUnheldAsset)
{
    const std::shared_ptr<NamedAsset> held = Named("forever/release-held");
    std::weak_ptr<NamedAsset> unheld = Named("forever/release-unheld");
    m_handler->Release(held->GetKey());
    m_handler->Release(Key(typeid(NamedAsset), "forever/release-unheld"));
    // Releasing a key that has no cached asset has to be harmless.
    m_handler->Release(Key(typeid(NamedAsset), "never-loaded"));
    EXPECT_TRUE(unheld.expired()) << "persistence does not protect from Release";
    EXPECT_EQ(Named("forever/release-held"), held);
}

TEST_F(AssetHandlerTest, FailedLoadsAreNotCached)
{
    for (const char* name : {"fail/a", "silent/a"}) {
        // Keeping the failed object alive matters twice: it shows that holding a failed asset does
        // not keep it cached, and the retry cannot land at the same address and pass for the same
        // object.
        const std::shared_ptr<NamedAsset> failed = Named(name);
        ASSERT_NE(failed, nullptr) << name;
        EXPECT_EQ(failed->GetState(), Asset::kFailed) << name;
        const std::shared_ptr<NamedAsset> again = Named(name);
        EXPECT_NE(again, failed) << name << ": the next request tries again";
        EXPECT_EQ(NamedAsset::Loads(name), 2) << name;
    }

    // The exception passes through the handler to the caller. The second request has to run the
    // load again, which the count of 2 below confirms.
    EXPECT_THROW(Named("throw/a"), std::runtime_error);
    EXPECT_THROW(Named("throw/a"), std::runtime_error) << "a load that threw is not handed out half-done";
    EXPECT_EQ(NamedAsset::Loads("throw/a"), 2);
    EXPECT_TRUE(m_handler->CountAssetsByType().empty());
}

TEST_F(AssetHandlerTest, ASecondRequestDuringALoadGetsTheLoadingObject)
{
    GatedAsset::Reset();
    const AssetKey key = Key(typeid(GatedAsset), "gated");
    std::future<std::shared_ptr<Asset>> first = std::async(std::launch::async, [&] { return m_handler->Get(key); });
    // Returns once the other thread is inside the load, so the request below is certain to meet an
    // asset in kLoading.
    GatedAsset::s_entered.get_future().wait();

    const std::shared_ptr<Asset> second = m_handler->Get(key);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetState(), Asset::kLoading) << "returned at once, still loading";

    // The gate opens from a third thread because this one is about to block. The delay makes it
    // likely that the wait starts while the gate is shut, but the checks hold in either order.
    std::thread opener([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        GatedAsset::s_open.set_value();
    });
    EXPECT_TRUE(m_handler->WaitUntilLoaded(second));
    EXPECT_EQ(second->GetState(), Asset::kLoaded);
    EXPECT_EQ(first.get(), second);
    opener.join();
    EXPECT_TRUE(m_handler->WaitUntilLoaded(second)) << "nothing to wait for any more";
}

TEST_F(AssetHandlerTest, ConcurrentRequestsLoadEachAssetOnce)
{
    constexpr int kThreads = 8;
    constexpr int kNames = 16;
    std::vector<std::thread> threads;
    // Sized before the threads start, and each thread appends to its own inner vector, so no lock
    // is needed.
    std::vector<std::vector<std::shared_ptr<NamedAsset>>> seen(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, since the loop changes t while the threads run.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                for (int n = 0; n < kNames; ++n) {
                    const std::shared_ptr<NamedAsset> asset = Named("forever/concurrent" + std::to_string(n));
                    // Recording one round keeps seen[t][n] lined up with name n. In all, 8
                    // threads, 50 rounds and 16 names make 6400 requests that may cause just 16
                    // loads.
                    if (round == 0) {
                        seen[t].push_back(asset);
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int n = 0; n < kNames; ++n) {
        EXPECT_EQ(NamedAsset::Loads("forever/concurrent" + std::to_string(n)), 1) << n;
        for (int t = 1; t < kThreads; ++t) {
            EXPECT_EQ(seen[t][n], seen[0][n]) << n;
        }
    }
}

TEST_F(AssetHandlerTest, WaitingNeverClosesACircle)
{
    // On one thread: the load's own call chain completes the asset.
    const std::shared_ptr<SelfWaitingAsset> self = m_handler->Get<SelfWaitingAsset>(InternString("self"));
    ASSERT_NE(self, nullptr);
    EXPECT_TRUE(self->m_sameObject);
    EXPECT_FALSE(self->m_waited);
    EXPECT_TRUE(self->IsLoaded());

    // Across two threads, each load waiting for the other's asset.
    PairedAsset::s_bothLoading = std::make_unique<std::barrier<>>(2);
    auto p = std::async(std::launch::async, [&] { return m_handler->Get<PairedAsset>(InternString("p")); });
    auto q = std::async(std::launch::async, [&] { return m_handler->Get<PairedAsset>(InternString("q")); });
    // A deadlock would leave both futures unready, so the waits are limited to 20 seconds each.
    if (p.wait_for(std::chrono::seconds(20)) != std::future_status::ready ||
        q.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        std::cerr << "the two loads wait for each other for ever\n";
        // A failed assertion would not end the test here: the destructor of a future from
        // std::async blocks until its thread is done, which a deadlocked load never is.
        std::abort();
    }
    const std::shared_ptr<PairedAsset> first = p.get();
    const std::shared_ptr<PairedAsset> second = q.get();
    EXPECT_TRUE(first->IsLoaded());
    EXPECT_TRUE(second->IsLoaded());
    // Timing decides which load gets to wait and which is refused, so the test checks just that
    // the two answers differ.
    EXPECT_NE(first->m_waited, second->m_waited) << "exactly one of them waited";
}

TEST_F(AssetHandlerTest, GetAsyncLoadsOnTheWorkerAndAnswersOnTheQueue)
{
    CreateWorkQueues();
    std::shared_ptr<Asset> answer;
    std::thread::id answeredOn;
    m_handler->GetAsync(
        Key(typeid(NamedAsset), "async"),
        [&](const std::shared_ptr<Asset>& asset) {
            // The callback runs while this thread pumps the queue, as the check of answeredOn
            // confirms, so these locals need no lock.
            answer = asset;
            answeredOn = std::this_thread::get_id();
        },
        *GetPumpedWorkQueue());
    test::PumpWorkQueuesUntil([&] { return answer != nullptr; });
    // Comes before the assertions, so that a failing ASSERT_NE cannot leave the work queues behind
    // for later tests.
    DestroyWorkQueues();
    ASSERT_NE(answer, nullptr);
    EXPECT_TRUE(answer->IsLoaded());
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    EXPECT_NE(std::static_pointer_cast<NamedAsset>(answer)->m_loadThread, std::this_thread::get_id());
}

TEST_F(AssetHandlerTest, UpdateServesAFlushRequestAndDestructionFlushesEverything)
{
    std::weak_ptr<NamedAsset> normal = Named("update-normal");
    const std::weak_ptr<NamedAsset> state = Named("state/update");
    m_handler->Update();
    EXPECT_FALSE(normal.expired()) << "nothing requested";
    m_handler->RequestFlush();
    m_handler->RequestLog();
    // RequestFlush takes effect in Update, not at once. The result matches a level 0 flush: the
    // normal asset goes and the state asset stays.
    m_handler->Update();
    EXPECT_TRUE(normal.expired());
    EXPECT_FALSE(state.expired());

    const std::weak_ptr<NamedAsset> forever = Named("forever/update");
    const std::shared_ptr<NamedAsset> held = Named("forever/update-held");
    // Destroying the handler drops its references whatever the persistence, so state and forever
    // assets go too; the held one lives on through the test's own pointer.
    m_handler.reset();
    EXPECT_TRUE(state.expired());
    EXPECT_TRUE(forever.expired());
    EXPECT_TRUE(held->IsLoaded()) << "held assets outlive the handler";
}

} // namespace
} // namespace zov
