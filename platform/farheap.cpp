/*
 * Hands out host memory while counting the requested bytes against an optional budget. farmalloc
 * charges first and allocates second, and farfree reads the size stored before the block to give
 * the same amount back. Other users of the counter pair charge with release themselves.
 */
#include "platform/farheap.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/runtime.h"

namespace farheap {
namespace {

struct HeapState {
  bool budget_read = false;
  unsigned long budget = 0;  // 0: unlimited
  unsigned long used = 0;
};

HeapState& state() {
  static HeapState s;
  if (!s.budget_read) {
    s.budget_read = true;
    const long b = platform::option_number("MORVA_HEAP_BUDGET", 0);
    s.budget = b > 0 ? static_cast<unsigned long>(b) : 0;
  }
  return s;
}

// Each block carries its size in front so that farfree can return it to the budget.
constexpr std::size_t kHeader = alignof(std::max_align_t);

}  // namespace

bool charge(unsigned long bytes) {
  auto& s = state();
  // Compared by subtraction so that the sum cannot overflow: with budget 100 and 60 in use, 50
  // more is refused and 40 fits.
  if (s.budget != 0 && (bytes > s.budget || s.used > s.budget - bytes)) return false;
  s.used += bytes;
  return true;
}

void release(unsigned long bytes) {
  auto& s = state();
  s.used = bytes > s.used ? 0 : s.used - bytes;
}

// state() reads the option before the assignment, so a later first use cannot overwrite this
// budget.
void set_budget(unsigned long bytes) { state().budget = bytes; }
unsigned long in_use() { return state().used; }

void reset() {
  auto& s = state();
  s.budget_read = false;
  s.used = 0;
  state();
}

}  // namespace farheap

void* farmalloc(unsigned long bytes) {
  // The header is added to the size below, and that sum must not wrap round.
  if (bytes > std::numeric_limits<unsigned long>::max() - farheap::kHeader) return nullptr;
  if (!farheap::charge(bytes)) return nullptr;
  auto* raw = static_cast<unsigned char*>(std::malloc(bytes + farheap::kHeader));
  if (raw == nullptr) {
    // The charge was already made, so a failed allocation has to return it.
    farheap::release(bytes);
    return nullptr;
  }
  std::memcpy(raw, &bytes, sizeof bytes);
  return raw + farheap::kHeader;
}

void farfree(void* block) {
  if (block == nullptr) return;
  auto* raw = static_cast<unsigned char*>(block) - farheap::kHeader;
  unsigned long bytes = 0;
  std::memcpy(&bytes, raw, sizeof bytes);
  farheap::release(bytes);
  std::free(raw);
}
