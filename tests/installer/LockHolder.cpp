// Stands for another installation at work: takes the installer's lock file
// given as its argument, says "held" on its output, and keeps the lock until
// its input ends or it is killed. Exit status 0 after holding the lock, 1
// when it could not get it within the installer's own wait.

#include <iostream>
#include <string>

#include "FileSystem.h"
#include "FolderRegistration.h"

int main(int argc, char** argv) {
  using pelmora::installer::FileLock;
  if (argc != 2) {
    std::cerr << "usage: PelmoraLockHolder LOCK_FILE\n";
    return 2;
  }
  const FileLock lock(argv[1], pelmora::installer::kLockWaitMilliseconds);
  if (lock.state() != FileLock::State::Held) return 1;
  std::cout << "held" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
