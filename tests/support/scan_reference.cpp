// scanimage runs, PNM reading and DIB decoding for scanner tests.
#include "tests/support/scan_reference.h"
#include "core/byte_order.h"

#include "tests/support/run_program.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

// POSIX leaves this declaration to the program; it hands scanimage the process's own environment.
extern char** environ;

namespace qv::test {

namespace {

// The one watch thread of the program and what it watches.
struct ScanWatchState {
  std::mutex mutex;
  std::condition_variable changed;
  // There is a single slot: a second watch alive at the same time would replace this deadline, and
  // the destruction of either would disarm it.
  bool armed = false;
  std::chrono::steady_clock::time_point deadline;
  std::chrono::seconds limit{};
  std::string test;

  // The thread starts in the constructor's body, when the members above are already initialised.
  // It is detached and uses `this` for the rest of the process, so the state must never be
  // deleted.
  ScanWatchState() {
    std::thread([this] { Watch(); }).detach();
  }
  // Holds the mutex except while waiting, so the fields are read and written under one lock.
  // Unarmed, it sleeps until notified; armed, it sleeps until the deadline, and a notification
  // makes it look at the fields again.
  [[noreturn]] void Watch() {
    std::unique_lock lock(mutex);
    for (;;) {
      if (!armed) {
        changed.wait(lock);
        continue;
      }
      // The lock is taken again after the timeout, and by then a destructor may have disarmed the
      // watch or a new one may have moved the deadline. Both are therefore checked again before
      // the program is ended.
      if (changed.wait_until(lock, deadline) == std::cv_status::timeout && armed &&
          std::chrono::steady_clock::now() >= deadline) {
        std::fprintf(stderr,
                     "\n%s: the scan did not finish within %lld seconds (a SANE session is "
                     "stuck); the test program ends here\n",
                     test.c_str(), static_cast<long long>(limit.count()));
        std::fflush(stderr);
        // _Exit runs no destructors or exit handlers, which could themselves wait for the stuck
        // session; that is why the message is flushed first.
        std::_Exit(1);
      }
    }
  }
};

ScanWatchState& TheScanWatch() {
  static ScanWatchState* state = new ScanWatchState;  // kept: its thread outlives the tests
  return *state;
}

}  // namespace

ScanWatch::ScanWatch(std::chrono::seconds limit) {
  ScanWatchState& w = TheScanWatch();
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::lock_guard lock(w.mutex);
  // current_test_info() is null outside a running test, hence the fallback name.
  w.test = info ? std::string(info->test_suite_name()) + "." + info->name() : "a scan";
  w.limit = limit;
  w.deadline = std::chrono::steady_clock::now() + limit;
  w.armed = true;
  // Wakes the thread from its untimed wait, or from a wait for an earlier deadline, so that it
  // takes up the new one.
  w.changed.notify_all();
}

ScanWatch::~ScanWatch() {
  ScanWatchState& w = TheScanWatch();
  std::lock_guard lock(w.mutex);
  w.armed = false;
  w.changed.notify_all();
}

bool HasScanimage() {
  return !FindProgram("scanimage").empty();
}

bool ScanimageReference(const std::string& device, const std::vector<std::string>& options,
                        RgbImage& out, std::string& error) {
  const std::string program = FindProgram("scanimage");
  if (program.empty()) {
    error = "scanimage is not installed";
    return false;
  }
  const std::string file =
      (std::filesystem::temp_directory_path() /
       ("qvscan." + std::to_string(getpid()) + "." + std::to_string(rand()) + ".pnm"))
          .string();
  std::vector<std::string> args = {program, "-d", device, "--format=pnm", "-o", file};
  args.insert(args.end(), options.begin(), options.end());
  // The pointers lead into the strings of `args`, which must not change or grow from here until
  // the last attempt is over.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int status = 0;
  bool finished = false;
  for (int attempt = 0; attempt < 3 && !finished; ++attempt) {
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
      error = "scanimage could not be started";
      return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!finished) {
      // With WNOHANG, waitpid returns 0 while the child still runs and its pid once it has ended
      // and been reaped.
      const pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid || done < 0) {
        finished = done == pid;
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        // Reaps the killed child, so no zombie stays and the next attempt starts only after this
        // one is gone. `finished` is still false, which lets the outer loop go on.
        waitpid(pid, &status, 0);
        std::fprintf(stderr, "scanimage did not finish within 15 seconds (attempt %d of 3)\n",
                     attempt + 1);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  if (!finished) {
    std::filesystem::remove(file);
    error = "scanimage did not finish within 15 seconds, three times";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  // Removed before the status is checked, so a failed run leaves no file behind either.
  std::filesystem::remove(file);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "scanimage failed";
    return false;
  }
  if (!ReadPnm(bytes, out)) {
    error = "scanimage saved no readable image";
    return false;
  }
  return true;
}

// The header is read as blank-separated tokens, skipping '#' comments before a token. `out` may
// already be resized and partly filled when false is returned, so use it only on true.
bool ReadPnm(std::span<const uint8_t> data, RgbImage& out) {
  size_t pos = 0;
  auto token = [&]() -> std::string {
    for (;;) {
      while (pos < data.size() && std::isspace(data[pos])) ++pos;
      if (pos < data.size() && data[pos] == '#') {
        while (pos < data.size() && data[pos] != '\n') ++pos;
        continue;
      }
      break;
    }
    std::string t;
    while (pos < data.size() && !std::isspace(data[pos])) t += static_cast<char>(data[pos++]);
    return t;
  };
  const std::string magic = token();
  const int w = std::atoi(token().c_str());
  const int h = std::atoi(token().c_str());
  // P4 has no maximum value in its header; reading one would consume sample bytes.
  const int maxval = magic == "P4" ? 1 : std::atoi(token().c_str());
  ++pos;  // the single blank before the samples
  // atoi gives 0 for a missing or non-numeric token, so a cut-off header ends here.
  if (w <= 0 || h <= 0 || maxval <= 0) return false;
  out.Width = w;
  out.Height = h;
  out.Pixels.assign(static_cast<size_t>(w) * h * 3, 0);
  const int bytesPerSample = maxval > 255 ? 2 : 1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t rgb[3];
      if (magic == "P4") {
        // P4 rows are padded to whole bytes: a width of 10 takes (10 + 7) / 8 = 2 bytes, and pixel
        // 9 is bit 6 of the second. A set bit is black.
        const size_t stride = (static_cast<size_t>(w) + 7) / 8;
        const size_t i = pos + y * stride + x / 8;
        if (i >= data.size()) return false;
        const bool black = (data[i] >> (7 - x % 8)) & 1;
        rgb[0] = rgb[1] = rgb[2] = black ? 0 : 255;
      } else {
        const int channels = magic == "P6" ? 3 : 1;
        for (int c = 0; c < channels; ++c) {
          // For a 16-bit P6 image 4 wide, the green sample of x = 2, y = 1 is at ((4 + 2) * 3 + 1)
          // * 2 = 38 bytes past `pos`.
          const size_t i = pos + ((static_cast<size_t>(y) * w + x) * channels + c) * bytesPerSample;
          if (i + bytesPerSample > data.size()) return false;
          rgb[c] = data[i];  // big-endian: the high byte comes first
        }
        if (channels == 1) rgb[1] = rgb[2] = rgb[0];
      }
      std::copy(rgb, rgb + 3, out.Pixels.begin() + (static_cast<size_t>(y) * w + x) * 3);
    }
  }
  return magic == "P4" || magic == "P5" || magic == "P6";
}

bool DecodeDib(std::span<const uint8_t> dib, RgbImage& out) {
  if (dib.size() < 40 || core::LoadLe32(dib.data()) != 40) return false;
  const auto w = static_cast<int32_t>(core::LoadLe32(dib.data() + 4));
  const auto hRaw = static_cast<int32_t>(core::LoadLe32(dib.data() + 8));
  const int bits = dib[14] | (dib[15] << 8);
  if (core::LoadLe32(dib.data() + 16) != 0 || w <= 0 || hRaw == 0) return false;
  const int h = hRaw < 0 ? -hRaw : hRaw;
  uint32_t colors = core::LoadLe32(dib.data() + 32);
  // Zero stands for the full palette of the depth, such as 256 entries at 8 bits.
  if (colors == 0 && bits <= 8) colors = 1u << bits;
  const size_t bitsOffset = 40 + 4 * static_cast<size_t>(colors);
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so 16
  // bytes.
  const size_t stride = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
  if (bitsOffset + stride * h > dib.size()) return false;
  out.Width = w;
  out.Height = h;
  out.Pixels.assign(static_cast<size_t>(w) * h * 3, 0);
  for (int y = 0; y < h; ++y) {
    // A positive height means the bottom row is stored first: with h = 3, output row 0 comes from
    // stored row 2.
    const uint8_t* row = dib.data() + bitsOffset + stride * (hRaw > 0 ? h - 1 - y : y);
    for (int x = 0; x < w; ++x) {
      uint8_t* px = out.Pixels.data() + (static_cast<size_t>(y) * w + x) * 3;
      if (bits == 24) {
        px[0] = row[3 * x + 2];
        px[1] = row[3 * x + 1];
        px[2] = row[3 * x];
        continue;
      }
      uint32_t index = 0;
      // The leftmost pixel sits in the highest bits: at 4 bits, x = 3 is the low half of byte 1.
      if (bits == 8)
        index = row[x];
      else if (bits == 4)
        index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
      else if (bits == 1)
        index = (row[x / 8] >> (7 - x % 8)) & 1;
      else
        return false;
      // A palette may hold fewer entries than the depth can address; this keeps `q` inside the
      // palette, whose size was checked against the data.
      if (index >= colors) return false;
      const uint8_t* q = dib.data() + 40 + 4 * index;
      px[0] = q[2];
      px[1] = q[1];
      px[2] = q[0];
    }
  }
  return true;
}

}  // namespace qv::test
