// The far heap: farmalloc/farfree over the host heap, with an optional byte budget
// (MORVA_HEAP_BUDGET) so that a program's out-of-memory paths can be exercised.
#pragma once
#include <cstddef>

void* farmalloc(unsigned long bytes);
void farfree(void* block);

namespace farheap {

// Charges bytes against the budget without allocating (the graphics driver's memory).
// False when the budget would be passed; nothing is charged then.
bool charge(unsigned long bytes);
void release(unsigned long bytes);

// Budget in bytes; 0 means unlimited. Reads MORVA_HEAP_BUDGET on first use.
void set_budget(unsigned long bytes);
unsigned long in_use();

// Back to the environment's budget with nothing in use (tests).
void reset();

}  // namespace farheap
