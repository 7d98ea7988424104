// The application object and the screen values: on the offscreen platform of the tests the
// engines keep 96 dots per inch and 4 pixels (layouts measured in tests do not depend on the
// machine); on a real screen (a virtual X screen here) they get the resolution the toolkit
// draws in and its drag distance when the application starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/screen.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"

namespace qv::platform::display {
namespace {

TEST(ScreenApplication, TheOffscreenPlatformKeepsNinetySixDotsPerInch) {
  EXPECT_EQ(ScreenDpi(), kDefaultScreenDpi);
  EXPECT_EQ(GetDragSize().Width, 4);
}

// Runs the probe on a virtual X screen with the toolkit's environment `settings` added and
// reads its last line (the toolkit may print notes before it).
::testing::AssertionResult ProbeOnScreen(const std::vector<std::string>& settings, double& dpi,
                                         int& width, int& height) {
  const char* probe = std::getenv("QV_DISPLAY_PROBE");
  if (!probe) return ::testing::AssertionFailure() << "QV_DISPLAY_PROBE is not set";
  std::vector<std::string> argv = {"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", "env",
                                   "QT_QPA_PLATFORM=xcb",
                                   // The X libraries under the toolkit read keymap names past
                                   // their ends (a whole-string check of the address
                                   // sanitizer's that our own code keeps) and keep what they
                                   // allocate until exit: the probe runs without those checks.
                                   "ASAN_OPTIONS=detect_leaks=0:strict_string_checks=0"};
  argv.insert(argv.end(), settings.begin(), settings.end());
  argv.push_back(probe);
  std::string output;
  if (test::RunProgram(argv, output) != 0)
    return ::testing::AssertionFailure() << "the probe failed: " << output;
  std::istringstream lines(output);
  std::string line, last;
  while (std::getline(lines, line))
    if (!line.empty()) last = line;
  std::istringstream values(last);
  if (!(values >> dpi >> width >> height))
    return ::testing::AssertionFailure() << "no values: " << output;
  return ::testing::AssertionSuccess();
}

TEST(ScreenApplication, ARealScreenGivesItsResolutionAndTheToolkitsDragDistance) {
  if (test::FindProgram("xvfb-run").empty()) QV_PEER_MISSING() << "xvfb-run is not installed";
  double dpi = 0;
  int width = 0, height = 0;
  // The toolkit scales its widgets by the desktop's resolution and draws in units of 96 per
  // inch: the engines measure in the same units. Its start-drag distance is 10 pixels.
  ASSERT_TRUE(ProbeOnScreen({}, dpi, width, height));
  EXPECT_EQ(dpi, 96);
  EXPECT_EQ(width, 10);
  EXPECT_EQ(height, 10);
  // Without that scaling, the engines get the screen's own 120 dots per inch.
  ASSERT_TRUE(
      ProbeOnScreen({"QT_ENABLE_HIGHDPI_SCALING=0", "QT_FONT_DPI=120"}, dpi, width, height));
  EXPECT_EQ(dpi, 120);
  EXPECT_EQ(width, height);
}

}  // namespace
}  // namespace qv::platform::display
