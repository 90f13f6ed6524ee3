// kestovan: Go against the computer or another person.
#include "kestovan/frontend/kestovan.h"

int main(int argc, char** argv) {
  // The program lives until the process ends; it never returns from here.
  auto* program = new kestovan::Kestovan;
  program->run_program(argc, argv);
}
