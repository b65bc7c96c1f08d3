#include "SetupPlatform.h"

#include <ctime>

namespace pelmora::installer {

bool SetupPlatform::FindAppDataFolder(std::string& folder) { return FindSystemAppDataFolder(folder); }

LocalTime SetupPlatform::Now() {
  const std::time_t now = std::time(nullptr);
  // The installer has a single thread, so the C library's shared result is safe here.
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) {
    return LocalTime{1970, 1, 1, 0, 0};
  }
  return LocalTime{local->tm_year + 1900, local->tm_mon + 1, local->tm_mday, local->tm_hour, local->tm_min};
}

}  // namespace pelmora::installer
