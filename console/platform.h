// The system calls that Linux with glibc offers and others may lack, in one place; each has a
// plain form for other systems. The program is built and tested on Linux with glibc.
#pragma once

#include <cstddef>

namespace tarnvell {

// The CPUs this process may run on (its affinity), at least 1.
int usableCpus();

// Makes the next getopt_long start afresh, also after an earlier parse in this process.
void restartOptionParsing();

// Reserves `size` bytes of address space, readable and writable, whose pages get memory only
// when first written (and count against no commit limit where the system allows); null when
// the system refuses.
void* mapLazyMemory(std::size_t size);
// Offers the pages of [start, start + size) for huge pages; only advice.
void adviseHugePages(void* start, std::size_t size);

// Gives the pages of freed heap memory back to the system, of every thread's heap.
void releaseFreeMemory();

}  // namespace tarnvell
