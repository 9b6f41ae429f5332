/*
 * Reads memory figures from /proc and configuration values from sysconf, asking the kernel afresh
 * at each call.
 */
#include "engine/platform/linux/SystemDiagnostics.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace gx {

double SystemDiagnostics::freeMemoryMiB() {
  std::ifstream in("/proc/meminfo");
  std::string line;
  while (std::getline(in, line)) {
    double kib = 0;
    // Lines with another label fail to match and are passed over; 512000 kB gives 500 MiB.
    if (std::sscanf(line.c_str(), "MemFree: %lf kB", &kib) == 1) return kib / 1024.0;
  }
  return kUnknown;
}

double SystemDiagnostics::residentMemoryMiB() {
  std::ifstream in("/proc/self/statm");
  double size = 0;
  double resident = 0;
  const long page = sysconf(_SC_PAGESIZE);
  if (!(in >> size >> resident) || page <= 0) return kUnknown;
  // statm counts pages: 2560 resident pages of 4096 bytes give 10 MiB.
  return resident * static_cast<double>(page) / 1024.0 / 1024.0;
}

uint32_t SystemDiagnostics::systemValue(int name) {
  const long value = sysconf(name);
  return value < 0 ? 0 : static_cast<uint32_t>(value);
}

}  // namespace gx
