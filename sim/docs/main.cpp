// pelmora-options-doc: writes docs/OPTIONS.md (the file named as its one
// argument) from the module's table of option variables.
#include <cstdio>
#include <string>

#include "OptionsDoc.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pelmora-options-doc FILE\n");
    return 2;
  }
  const std::string page = pelmora::docs::OptionsMarkdown();
  std::FILE* file = std::fopen(argv[1], "wb");
  const bool written = file != nullptr && std::fwrite(page.data(), 1, page.size(), file) == page.size();
  if (file != nullptr && std::fclose(file) != 0) return 2;
  if (!written) {
    std::fprintf(stderr, "pelmora-options-doc: cannot write %s\n", argv[1]);
    return 2;
  }
  return 0;
}
