#include "ThreadInfo.h"

#include "ProcessorInfo.h"

#include <system_error>
#include <utility>

namespace zov {

namespace {

// Written once by InitThreadInfo before other threads start.
std::thread::id g_mainThread;
uint32_t g_logicalCpuCount = 1;

} // namespace

void InitThreadInfo()
{
    g_mainThread = std::this_thread::get_id();
    g_logicalCpuCount = QueryLogicalCpuCount();
}

bool IsMainThread()
{
    return g_mainThread != std::thread::id() && std::this_thread::get_id() == g_mainThread;
}

uint32_t GetLogicalCpuCount()
{
    return g_logicalCpuCount;
}

void Thread(std::thread& out, std::function<void()> body, std::string name)
{
    try {
        out = std::thread([body = std::move(body), name = std::move(name)]() mutable {
            // The body and the name belong to this thread from here on.
            std::function<void()> run = std::move(body);
            std::string ownName = std::move(name);
            run();
        });
    } catch (const std::system_error& error) {
        throw std::system_error(error.code(), "thread constructor failed");
    }
}

} // namespace zov
