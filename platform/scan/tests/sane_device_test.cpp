// The device layer against the SANE "test" device (SANE_CONFIG_DIR points at tests/sane):
// what a cancel ends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "platform/scan/sane_device.h"
#include "tests/support/scan_reference.h"

namespace qv::platform::scan {
namespace {

// Reads the frame a successful Start began until the read that does not succeed.
int ReadFrameToItsEnd(sane::Device& device) {
  unsigned char buffer[4096];
  int status = sane::kGood;
  while (status == sane::kGood) {
    int length = 0;
    status = device.Read(buffer, static_cast<int>(sizeof buffer), length);
  }
  return status;
}

// The test device keeps its settings for the whole process: they are put back when a test
// ends, also one that an assertion ended early.
struct TestDeviceSettingsPutBack {
  sane::Device& device;
  double resolution;
  ~TestDeviceSettingsPutBack() {
    EXPECT_TRUE(device.SetNumber("three-pass", 0));
    EXPECT_TRUE(device.SetString(sane::kOptMode, "Gray"));
    EXPECT_TRUE(device.SetNumber(sane::kOptResolution, resolution));
  }
};

// A cancel ends the acquisition it comes in wherever it comes: before the worker's first
// Start, or between two frames of a three-pass scan; the next acquisition scans again.
TEST(SaneDevice, ACancelBeforeOrBetweenFramesEndsTheAcquisition) {
  test::ScanWatch watch;  // a stuck scan fails the test within a minute
  int status = 0;
  std::unique_ptr<sane::Device> device = sane::Device::Open("test:0", status);
  ASSERT_NE(device, nullptr) << sane::StatusText(status);
  double resolution = 0;
  ASSERT_TRUE(device->GetNumber(sane::kOptResolution, resolution));
  const TestDeviceSettingsPutBack putBack{*device, resolution};
  ASSERT_TRUE(device->SetNumber(sane::kOptResolution, 25));
  ASSERT_TRUE(device->SetString(sane::kOptMode, "Color"));
  sane::Parameters p;

  device->BeginAcquisition();
  device->Cancel();
  EXPECT_EQ(device->Start(), sane::kCancelled);
  device->BeginAcquisition();
  ASSERT_EQ(device->Start(), sane::kGood);
  ASSERT_EQ(device->GetParameters(p), sane::kGood);
  EXPECT_TRUE(p.LastFrame);
  EXPECT_EQ(ReadFrameToItsEnd(*device), sane::kEof);

  ASSERT_TRUE(device->SetNumber("three-pass", 1));
  device->BeginAcquisition();
  ASSERT_EQ(device->Start(), sane::kGood);
  ASSERT_EQ(device->GetParameters(p), sane::kGood);
  EXPECT_FALSE(p.LastFrame);
  EXPECT_EQ(ReadFrameToItsEnd(*device), sane::kEof);
  device->Cancel();
  EXPECT_EQ(device->Start(), sane::kCancelled);
}

// A three-pass image left unfinished (by a cancel after or during a pass, or between the
// last two) is not resumed: the next acquisition scans a whole image from its first pass.
// The test device itself would go on at its next pass.
TEST(SaneDevice, AnImageLeftUnfinishedIsScannedAnewFromItsFirstPass) {
  test::ScanWatch watch;
  int status = 0;
  std::unique_ptr<sane::Device> device = sane::Device::Open("test:0", status);
  ASSERT_NE(device, nullptr) << sane::StatusText(status);
  double resolution = 0;
  ASSERT_TRUE(device->GetNumber(sane::kOptResolution, resolution));
  const TestDeviceSettingsPutBack putBack{*device, resolution};
  ASSERT_TRUE(device->SetNumber(sane::kOptResolution, 25));
  ASSERT_TRUE(device->SetString(sane::kOptMode, "Color"));
  ASSERT_TRUE(device->SetNumber("three-pass", 1));
  using Kind = sane::FrameKind;
  const auto startPass = [&](Kind expected) {
    sane::Parameters p;
    ASSERT_EQ(device->Start(), sane::kGood);
    ASSERT_EQ(device->GetParameters(p), sane::kGood);
    EXPECT_EQ(p.Kind, expected);
    EXPECT_EQ(p.LastFrame, expected == Kind::Blue || expected == Kind::Rgb);
  };
  struct Case {
    const char* Name;
    int WholePasses;  // read to their end before the cancel
    bool PartOfNext;  // the next pass started and partly read
  } cases[] = {{"after the first pass", 1, false},
               {"during the first pass", 0, true},
               {"during the second pass", 1, true},
               {"after the second pass", 2, false}};
  const Kind order[] = {Kind::Red, Kind::Green, Kind::Blue};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    device->BeginAcquisition();
    for (int i = 0; i < c.WholePasses; ++i) {
      startPass(order[i]);
      EXPECT_EQ(ReadFrameToItsEnd(*device), sane::kEof);
    }
    if (c.PartOfNext) {
      startPass(order[c.WholePasses]);
      unsigned char some[16];
      int length = 0;
      EXPECT_EQ(device->Read(some, static_cast<int>(sizeof some), length), sane::kGood);
    }
    device->Cancel();
    EXPECT_EQ(device->Start(), sane::kCancelled);

    device->BeginAcquisition();
    for (const Kind kind : order) {
      startPass(kind);
      EXPECT_EQ(ReadFrameToItsEnd(*device), sane::kEof);
    }
    device->Cancel();
  }
  // A single-frame image between the unfinished one and the next leaves the rule as it is.
  device->BeginAcquisition();
  startPass(Kind::Red);
  device->Cancel();
  EXPECT_TRUE(device->SetNumber("three-pass", 0));
  device->BeginAcquisition();
  startPass(Kind::Rgb);
  EXPECT_EQ(ReadFrameToItsEnd(*device), sane::kEof);
  device->Cancel();
  EXPECT_TRUE(device->SetNumber("three-pass", 1));
  device->BeginAcquisition();
  startPass(Kind::Red);
  device->Cancel();
}

// The backend closes its descriptor as it gives a frame's last byte, before the read that
// tells the frame's end; a descriptor another thread opens meanwhile takes its number. The
// end is read at once even when that descriptor never becomes readable.
TEST(SaneDevice, TheFramesEndIsReadWhenItsDescriptorNumberIsTaken) {
  test::ScanWatch watch;
  int status = 0;
  std::unique_ptr<sane::Device> device = sane::Device::Open("test:0", status);
  ASSERT_NE(device, nullptr) << sane::StatusText(status);
  double resolution = 0;
  ASSERT_TRUE(device->GetNumber(sane::kOptResolution, resolution));
  const TestDeviceSettingsPutBack putBack{*device, resolution};
  ASSERT_TRUE(device->SetNumber(sane::kOptResolution, 25));
  ASSERT_TRUE(device->SetString(sane::kOptMode, "Color"));
  device->BeginAcquisition();
  ASSERT_EQ(device->Start(), sane::kGood);
  sane::Parameters p;
  ASSERT_EQ(device->GetParameters(p), sane::kGood);
  ASSERT_GT(p.Lines, 0);
  const long long frameBytes = static_cast<long long>(p.Lines) * p.BytesPerLine;
  unsigned char buffer[4096];
  for (long long read = 0; read < frameBytes;) {
    int length = 0;
    ASSERT_EQ(device->Read(buffer, static_cast<int>(sizeof buffer), length), sane::kGood);
    read += length;
  }
  // Quiet descriptors (pipes nobody writes to) take the lowest free numbers.
  std::vector<std::array<int, 2>> quiet(8);
  for (auto& fds : quiet) ASSERT_EQ(pipe(fds.data()), 0);
  std::future<int> end = std::async(std::launch::async, [&] {
    int length = 0;
    return device->Read(buffer, static_cast<int>(sizeof buffer), length);
  });
  const bool endedAtOnce = end.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!endedAtOnce) {
    // Releases a read that waits on one of them, or else cancels it.
    for (const auto& fds : quiet) EXPECT_EQ(write(fds[1], "x", 1), 1);
    if (end.wait_for(std::chrono::seconds(10)) != std::future_status::ready) device->Cancel();
  }
  EXPECT_TRUE(endedAtOnce);
  const int ended = end.get();
  if (endedAtOnce) EXPECT_EQ(ended, sane::kEof);
  for (const auto& fds : quiet) {
    close(fds[0]);
    close(fds[1]);
  }
  device->Cancel();
}

}  // namespace
}  // namespace qv::platform::scan
