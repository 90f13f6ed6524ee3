// kestovan: Go against the computer or another person.
#include "kestovan/frontend/kestovan.h"

int main(int argc, char** argv) {
  static kestovan::Kestovan program;
  program.run_program(argc, argv);
}
