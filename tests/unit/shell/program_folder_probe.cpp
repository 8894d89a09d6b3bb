// Prints the program folder it finds, for program_folder_test.
#include "shell/program_folder.h"

#include <cstdio>

int main() {
  std::fputs(korobo::programFolder().c_str(), stdout);
  return 0;
}
