// What the SANE command-line frontend saves for a device, and an independent reading of
// packed DIBs, so tests compare scanned pixels with a reference.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qv::test {

// Pixels as 8-bit red, green, blue triplets, top row first.
struct RgbImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;
  bool operator==(const RgbImage&) const = default;
};

// Fails a scanning test that does not finish: past `limit` from its construction, the test
// program prints the running test's name and that its scan did not finish, and ends with a
// failure, so a stuck SANE session fails its test within the limit instead of holding the
// program until ctest's. The watch runs in one thread of its own, started by the first
// watch of the program (before its first SANE session: a process whose loader a stuck
// session has locked could not start a thread any more).
class ScanWatch {
 public:
  explicit ScanWatch(std::chrono::seconds limit = std::chrono::seconds(60));
  ~ScanWatch();
  ScanWatch(const ScanWatch&) = delete;
  ScanWatch& operator=(const ScanWatch&) = delete;
};

// True when the `scanimage` program is installed.
bool HasScanimage();
// Runs `scanimage -d <device> <options...>` (PNM output) and reads what it saved; false
// with the reason in `error` when it cannot run or saves nothing readable. The SANE test
// backend cancels its reader thread asynchronously at the end of a frame, and a reader
// cancelled while it frees its memory deadlocks scanimage now and then (about once in
// thousands of runs, more often on a loaded machine): a run that has not ended within 15
// seconds is killed, said so on the standard error, and run again, twice at most.
bool ScanimageReference(const std::string& device, const std::vector<std::string>& options,
                        RgbImage& out, std::string& error);
// Reads PBM (P4), PGM (P5) and PPM (P6) data of 8 or 16 bits.
bool ReadPnm(std::span<const uint8_t> data, RgbImage& out);
// Reads an uncompressed packed DIB of 1, 4, 8 or 24 bits, bottom-up or top-down.
bool DecodeDib(std::span<const uint8_t> dib, RgbImage& out);

}  // namespace qv::test
