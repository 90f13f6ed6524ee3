/*
 * Supplies one shared set of do-nothing hooks, built on first call.
 */
#include "kestovan/engine/engine_hooks.h"

namespace go {

EngineHooks& null_hooks() {
  static EngineHooks hooks;
  return hooks;
}

}  // namespace go
