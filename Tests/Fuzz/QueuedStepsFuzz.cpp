// Queued steps read from a whole world save: the input is a sequence-queue record, put in
// the place of the queue inside a world save of the sample's first mission in its fight
// (the mission-save corpus's "fight"), checksummed, and loaded into a Game as "continue"
// does; a world that loads is played for 300 updates. Seeds hold "event", "spawn",
// "alarm" and "conversation" steps. A damaged queue may only take the load-failure path
// (one LoadFailedEvent, the broken-profile menu asked for, the slot left as it was); a
// queue that loads must play without a crash, with nothing left pending between updates
// and no id filed twice.

#include "FuzzSavedGame.h"
#include "GameEvents.h"
#include "OutputArchive.h"
#include "PatchsetLibrary.h"
#include "SampleGameHost.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "WorldSaveFile.h"
#include "WorldState.h"
#include "FuzzTempFolder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace QueuedStepsFuzzTarget {

namespace {

using namespace zov;

constexpr int kStepUpdates = 300;

// The world save around its queue record.
struct QueuedStepsFuzzState
{
    test::SampleGameHost host{"QueuedStepsFuzz"};
    std::vector<uint8_t> before;
    std::vector<uint8_t> after;
    int loadFailures = 0;
    ConnectionTagPtr loadFailed;
};

QueuedStepsFuzzState* g_steps = nullptr;

std::vector<uint8_t> QueueRecord(const MessageQueue& queue)
{
    OutputArchive archive(256);
    queue.Write(archive);
    const ByteBuffer& buffer = archive.GetBuffer();
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

// Loads the fight, gives it a queue no other record can look like (one wait step with a
// name of its own), saves it and cuts the save where that queue's record stands.
void SplitBaseSave(QueuedStepsFuzzState& state)
{
    const char* source = std::getenv("ZOV_SOURCE_DIR");
    std::ifstream file(std::string(source != nullptr ? source : ".") + "/Tests/Fuzz/corpus/MissionSaveFuzz/fight",
                       std::ios::binary);
    state.host.Slot() = std::vector<uint8_t>{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::unique_ptr<Game> game = state.host.Build(true);
    if (state.loadFailures != 0) {
        std::abort();
    }
    MessageQueue& queue = game->GetWorld().m_sequenceQueue;
    queue.m_sequences.clear();
    game->GetSimulator().GetSequenceSimulator().PushWait(0, "queued_steps_fuzz_cut", 1.0f);
    const std::vector<uint8_t> whole = test::SampleGameHost::SaveBytes(*game);
    const std::vector<uint8_t> record = QueueRecord(queue);
    const auto at = std::search(whole.begin(), whole.end(), record.begin(), record.end());
    if (at == whole.end() ||
        std::search(at + 1, whole.end(), record.begin(), record.end()) != whole.end()) {
        std::abort();
    }
    state.before.assign(whole.begin(), at);
    state.after.assign(at + static_cast<std::ptrdiff_t>(record.size()), whole.end());
    game.reset();
    PatchsetLibrary::Clear();
    state.host.store->files.clear();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
    zov::fuzz::UseOwnFixtureScratchFolder();
    g_steps = new QueuedStepsFuzzState();
    g_steps->loadFailed = LoadFailedEvent.Connect([] { ++g_steps->loadFailures; });
    SplitBaseSave(*g_steps);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes = g_steps->before;
    bytes.insert(bytes.end(), data, data + size);
    bytes.insert(bytes.end(), g_steps->after.begin(), g_steps->after.end());
    WorldSaveFile::StoreChecksum(bytes.data(), bytes.size());
    fuzz::PlaySavedGame(g_steps->host, bytes, g_steps->loadFailures, kStepUpdates);
    UpdateNotifications(100.0f);
    return 0;
}

} // namespace QueuedStepsFuzzTarget
