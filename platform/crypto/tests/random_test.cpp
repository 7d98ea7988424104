#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <vector>

#include "platform/crypto/random.h"

namespace qv::platform::crypto {
namespace {

TEST(Random, FillsEveryByteAndDiffersBetweenCalls) {
  std::array<uint8_t, 64> a{};
  std::array<uint8_t, 64> b{};
  RandomBytes(a);
  RandomBytes(b);
  EXPECT_NE(a, b);
  RandomBytes(std::span<uint8_t>());  // nothing to fill
}

#if defined(__x86_64__)
constexpr uint32_t kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kAuditArch = AUDIT_ARCH_AARCH64;
#else
constexpr uint32_t kAuditArch = 0;
#endif

// Makes the given system calls fail with ENOSYS in this process, as a sandbox or an older
// kernel does; false when the process cannot be filtered.
bool RefuseSystemCalls(const std::vector<long>& calls) {
  std::vector<sock_filter> program = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  for (const long call : calls) {
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(call), 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS));
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

#ifdef SYS_open
const std::vector<long> kOpenCalls = {SYS_openat, SYS_open};
#else
const std::vector<long> kOpenCalls = {SYS_openat};
#endif

// Each case runs in a process of its own, filtered, and ends with _exit (whatever runs at a
// normal exit might need a refused call).
[[noreturn]] void ReadWithoutTheKernelCall() {
  if (!RefuseSystemCalls({SYS_getrandom})) _exit(2);
  std::array<uint8_t, 64> a{};
  std::array<uint8_t, 64> b{};
  RandomBytes(a);
  RandomBytes(b);
  _exit(a != b && a != std::array<uint8_t, 64>{} ? 0 : 1);
}

[[noreturn]] void ReadWithoutTheKernelCallOrTheDevice() {
  std::vector<long> calls = kOpenCalls;
  calls.push_back(SYS_getrandom);
  if (!RefuseSystemCalls(calls)) _exit(2);
  std::array<uint8_t, 16> bytes{};
  try {
    RandomBytes(bytes);
  } catch (const std::exception& e) {
    std::fputs(e.what(), stderr);
    _exit(0);
  }
  _exit(1);
}

// Whether a child process can install a filter at all (containers may forbid it).
bool CanFilterSystemCalls() {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // Nothing allocated after the fork: only the two calls a filter needs.
    sock_filter allow = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    const sock_fprog filter{1, &allow};
    _exit(prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
                  prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0
              ? 0
              : 2);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(Random, WithoutTheKernelCallReadsTheDeviceOrFailsClearly) {
  if (kAuditArch == 0) GTEST_SKIP() << "no system call filter for this processor";
  if (!CanFilterSystemCalls()) GTEST_SKIP() << "system call filters cannot be installed here";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ReadWithoutTheKernelCall(), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(ReadWithoutTheKernelCallOrTheDevice(), testing::ExitedWithCode(0),
              "^The random number generator failed \\(getrandom: Function not implemented; "
              "/dev/urandom: Function not implemented\\)\\.$");
}

}  // namespace
}  // namespace qv::platform::crypto
