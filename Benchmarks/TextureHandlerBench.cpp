// A cached TextureHandler::GetTexture hit, alone and while another thread keeps
// loading and dropping images through the same handler, against the plain
// standard-library cache (std::unordered_map of Textures behind a std::mutex,
// looked up by std::string_view) under the same two loads.
//
// No GL context is made: outside the engine's main thread images are decoded
// and described, and their uploads wait for a main-thread queue that does not
// exist here.

#include "PhysicalTexture.h"
#include "PngTestFile.h"
#include "TempBundle.h"
#include "TextureHandler.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace zov {
namespace {

constexpr int kImages = 16;
const std::string kHitName = "Bench/hit";

std::string ImageName(int i)
{
    return "Bench/image" + std::to_string(i);
}

// Writes the images once per run into a temporary bundle and mounts it.
struct BenchBundle
{
    BenchBundle()
    {
        root = std::filesystem::temp_directory_path() / ("zov_texture_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(root / "Bundle" / "Definitions");
        std::filesystem::create_directories(root / "Bundle" / "Atlases");
        std::filesystem::create_directories(root / "Bundle" / "Bench");
        std::ofstream(root / "Bundle" / "Definitions" / "textures.xml") << "<T><Rule Pattern=\"*\"/></T>\n";
        std::ofstream(root / "Bundle" / "Atlases" / "atlases.map") << "";
        test::PngTestFile png;
        png.width = 64;
        png.height = 64;
        png.samples.assign(64 * 64 * 4, 0x7f);
        const std::string bytes = png.Build();
        for (int i = 0; i < kImages; ++i) {
            std::ofstream(root / "Bundle" / (ImageName(i) + ".png"), std::ios::binary) << bytes;
        }
        std::ofstream(root / "Bundle" / (kHitName + ".png"), std::ios::binary) << bytes;
        test::TempBundle::MountFolder(root, root / "User");
        handler = std::make_unique<TextureHandler>();
        hit = handler->GetTexture(kHitName);
    }

    ~BenchBundle()
    {
        hit = Texture();
        handler.reset();
        std::filesystem::remove_all(root);
    }

    std::filesystem::path root;
    std::unique_ptr<TextureHandler> handler;
    Texture hit;
};

BenchBundle& Bundle()
{
    static BenchBundle bundle;
    return bundle;
}

// Runs body over and over on a thread of its own while it lives.
class BackgroundLoad
{
public:
    explicit BackgroundLoad(std::function<void(int)> body)
        : m_thread([this, body = std::move(body)] {
            for (int i = 0; !m_stop.load(std::memory_order_relaxed); ++i) {
                body(i);
            }
        })
    {
    }
    ~BackgroundLoad()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

void CachedGet(benchmark::State& state, TextureHandler& handler)
{
    const std::string name = kHitName;
    for (auto _ : state) {
        Texture texture = handler.GetTexture(name);
        benchmark::DoNotOptimize(texture.texture.get());
    }
}

void BM_TextureHandlerCachedGet(benchmark::State& state)
{
    CachedGet(state, *Bundle().handler);
}
BENCHMARK(BM_TextureHandlerCachedGet);

void BM_TextureHandlerCachedGetWhileLoading(benchmark::State& state)
{
    TextureHandler& handler = *Bundle().handler;
    std::atomic<int64_t> loads{0};
    {
        // Load an image (decode outside the lock, register inside), then give
        // it back so the next round decodes again.
        BackgroundLoad worker([&handler, &loads](int i) {
            Texture texture = handler.GetTexture(ImageName(i % kImages));
            handler.ReleaseTexture(texture);
            loads.fetch_add(1, std::memory_order_relaxed);
        });
        CachedGet(state, handler);
    }
    state.counters["worker_loads"] = static_cast<double>(loads.load());
}
BENCHMARK(BM_TextureHandlerCachedGetWhileLoading)->UseRealTime();

// The standard library doing the same job: a mutex-guarded map of Textures.
struct StdCache
{
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::mutex mutex;
    std::unordered_map<std::string, Texture, Hash, std::equal_to<>> textures;

    Texture Get(std::string_view name)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = textures.find(name);
        return found != textures.end() ? found->second : Texture();
    }
};

void StdCachedGet(benchmark::State& state, StdCache& cache)
{
    const std::string name = kHitName;
    for (auto _ : state) {
        Texture texture = cache.Get(name);
        benchmark::DoNotOptimize(texture.texture.get());
    }
}

void BM_StdMutexMapCachedGet(benchmark::State& state)
{
    StdCache cache;
    cache.textures.emplace(kHitName, Bundle().hit);
    StdCachedGet(state, cache);
}
BENCHMARK(BM_StdMutexMapCachedGet);

void BM_StdMutexMapCachedGetWhileLoading(benchmark::State& state)
{
    StdCache cache;
    cache.textures.emplace(kHitName, Bundle().hit);
    TextureHandler& handler = *Bundle().handler;
    {
        // The same decoding work, registered in and removed from the map.
        BackgroundLoad worker([&handler, &cache](int i) {
            const std::string name = ImageName(i % kImages);
            Texture texture = handler.GetTexture(name);
            {
                std::lock_guard<std::mutex> lock(cache.mutex);
                cache.textures[name] = texture;
            }
            handler.ReleaseTexture(texture);
            std::lock_guard<std::mutex> lock(cache.mutex);
            cache.textures.erase(name);
        });
        StdCachedGet(state, cache);
    }
}
BENCHMARK(BM_StdMutexMapCachedGetWhileLoading)->UseRealTime();

} // namespace
} // namespace zov
