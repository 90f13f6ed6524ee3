// kestovan: Go against the computer or another person.
#include "kestovan/frontend/kestovan.h"
#include "platform/backend.h"

int main(int argc, char** argv) {
  backend::start_program("Kestovan");
  // The program lives until the process ends; it never returns from here.
  auto* program = new kestovan::Kestovan;
  program->run_program(argc, argv);
}
