// The device layer against the SANE "test" device (SANE_CONFIG_DIR points at tests/sane):
// what a cancel ends.
#include <gtest/gtest.h>

#include <memory>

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

// A cancel ends the acquisition it comes in wherever it comes: before the worker's first
// Start, or between two frames of a three-pass scan; the next acquisition scans again.
TEST(SaneDevice, ACancelBeforeOrBetweenFramesEndsTheAcquisition) {
  test::ScanWatch watch;  // a stuck scan fails the test within a minute
  int status = 0;
  std::unique_ptr<sane::Device> device = sane::Device::Open("test:0", status);
  ASSERT_NE(device, nullptr) << sane::StatusText(status);
  // The test device keeps its settings for the whole process: they are put back.
  double resolution = 0;
  ASSERT_TRUE(device->GetNumber(sane::kOptResolution, resolution));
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

  EXPECT_TRUE(device->SetNumber("three-pass", 0));
  EXPECT_TRUE(device->SetString(sane::kOptMode, "Gray"));
  EXPECT_TRUE(device->SetNumber(sane::kOptResolution, resolution));
}

}  // namespace
}  // namespace qv::platform::scan
