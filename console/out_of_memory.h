// Running out of memory ends the run on any thread with one line, "tarnvell: out of memory",
// and exit status 255, the terminal given back; never an abort. The allocations the program
// makes itself go through the functions below, operator new through the new-handler.
#pragma once

#include <cstddef>

namespace tarnvell {

// Where the line goes: standard output in the classic format (the default), standard error in
// the report formats that keep standard output for the listing.
enum class OutOfMemoryStream { StandardOutput, StandardError };
void setOutOfMemoryStream(OutOfMemoryStream stream);

// Makes operator new end the run this way instead of throwing std::bad_alloc.
void installOutOfMemoryHandler();

// Gives the terminal back (the run's cleanup), writes the line and ends the process with 255. Allocates nothing; when several threads come
// here at once, one writes and the others wait for the end. What the output sink still holds
// is dropped (another thread may be writing into it).
[[noreturn]] void endRunOutOfMemory();

// malloc, aligned_alloc and realloc that end the run when the memory is not there.
void* allocateOrEnd(std::size_t size);
void* allocateAlignedOrEnd(std::size_t alignment, std::size_t size);
void* reallocateOrEnd(void* block, std::size_t size);

}  // namespace tarnvell
