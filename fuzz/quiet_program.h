// Kestovan with its message boxes counted and answered at once (the first button),
// and no pointer to draw: what the fuzz targets and fault tables drive in-process.
#pragma once
#include <cstdint>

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

}  // namespace fuzz
