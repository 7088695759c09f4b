// Reads a script graph body with every node type registered, then runs 100 ticks of it
// with test callbacks bound to every game node. Damaged bodies may only end in
// InputArchive::CorruptData; a body that reads must evaluate without the sanitizers
// noticing, and write back to bytes that read to the same graph.

#include "ArchiveIO.h"
#include "FrameTime.h"
#include "FuzzInput.h"
#include "GameScriptNodes.h"
#include "LogHandler.h"
#include "RegisterMissionTypes.h"
#include "ScriptNode_WithCallback.h"
#include "ScriptSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Compiled in a batch with the other targets: its names stay in here.
namespace ScriptGraphFuzzTarget {

namespace {

using namespace zov;

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

void Written(const ScriptSystem& graph, OutputArchive& out)
{
    graph.Write(out);
}

} // namespace

// The Alternate clamp and other content warnings are logged; keep the run quiet.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    LogHandler::CreateInstance();
    LogHandler::GetInstance()->RemoveSink(1);
    RegisterMissionTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputArchive archive(fuzz::CopyInput(data, size), size);
    const std::shared_ptr<ScriptSystem> graph = MakeScriptSystem();
    try {
        graph->Read(archive);
    } catch (const InputArchive::CorruptData&) {
        return 0;
    }

    OutputArchive first(256);
    Written(*graph, first);
    InputArchive again(first.GetBuffer().MakeShared().GetShared(), first.GetBuffer().Size());
    const std::shared_ptr<ScriptSystem> copy = MakeScriptSystem();
    copy->Read(again);
    OutputArchive second(256);
    Written(*copy, second);
    Check(first.GetBuffer().Size() == second.GetBuffer().Size() &&
          std::memcmp(first.GetBuffer().Data(), second.GetBuffer().Data(), first.GetBuffer().Size()) == 0);

    // Callbacks answer from the input's bytes and move the camera and freeze machines
    // through their states as the game's would.
    uint32_t seed = static_cast<uint32_t>(size);
    for (const auto& node : graph->GetNodes()) {
        if (auto* game = dynamic_cast<ScriptNode_WithCallback*>(node.get())) {
            game->m_callback = [&seed, data, size](ScriptNode_WithCallback& self) {
                seed = seed * 1664525u + 1013904223u;
                const uint32_t draw = size != 0 ? (data[seed % size] ^ (seed >> 16)) : seed >> 16;
                if (auto* camera = dynamic_cast<ScriptNodeCameraTarget*>(&self)) {
                    camera->m_state = static_cast<int32_t>(draw >> 1) % 4;
                } else if (auto* back = dynamic_cast<ScriptNodeCameraReturn*>(&self)) {
                    back->m_state = static_cast<int32_t>(draw >> 1) % 3;
                } else if (auto* move = dynamic_cast<ScriptNodeForceMove*>(&self)) {
                    move->m_state = static_cast<int32_t>(draw >> 1) % 4;
                }
                return (draw & 1) != 0;
            };
        }
    }
    FrameTime time;
    time.m_step = 1.0f / 60.0f;
    for (int tick = 0; tick < 100; ++tick) {
        graph->Evaluate(time);
    }
    return 0;
}

} // namespace ScriptGraphFuzzTarget
