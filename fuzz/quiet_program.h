// Kestovan with its message boxes counted and answered at once (the first button),
// and no pointer to draw: what the fuzz targets and fault tables drive in-process.
#pragma once
#include <cstdint>
#include <new>

#include "fuzz/fuzz_support.h"

#include "kestovan/frontend/kestovan.h"

namespace fuzz {

class QuietProgram : public kestovan::Kestovan {
 public:
  QuietProgram() {
    pointer.has_mouse_driver = 1;  // the driver's pointer, never set up
    pointer.initialised = 0;
  }
  std::uint8_t show_message_box(const char*, std::uint8_t) override {
    ++boxes;
    return 0;
  }
  int boxes = 0;
};

// A fresh program for each run, built again in the same memory, after a fresh
// session: a new allocation of its size each time costs the sanitizer more than the
// code under test.
inline QuietProgram* fresh_program() {
  struct Slot {
    alignas(QuietProgram) unsigned char bytes[sizeof(QuietProgram)];
    QuietProgram* live = nullptr;
  };
  static Slot slot;
  if (slot.live != nullptr) slot.live->~QuietProgram();
  fresh_state();
  slot.live = new (slot.bytes) QuietProgram();
  return slot.live;
}

}  // namespace fuzz
