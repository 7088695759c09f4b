#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace zov {

// Records the calling thread as the main thread and reads the number of
// logical CPUs (1 when the system cannot tell). Called once, first thing at
// start-up, before any other thread of ours exists; the values are read
// without a lock afterwards.
void InitThreadInfo();

// True on the thread that called InitThreadInfo; false everywhere before it.
bool IsMainThread();

// The count read by InitThreadInfo; 1 before it.
uint32_t GetLogicalCpuCount();

// The program's one way to start a thread: runs body once on a new thread,
// stored joinable in out. The name is for the thread's own information and is
// not used further. When the system refuses the thread, std::system_error with
// the system's code and "thread constructor failed" is thrown and out is left
// as it was. An exception escaping body ends the program, as for any thread.
void Thread(std::thread& out, std::function<void()> body, std::string name);

} // namespace zov
