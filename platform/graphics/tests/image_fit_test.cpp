// Picture placement: each fit mode on a picture larger and smaller than its frame.
#include "platform/graphics/image_fit.h"

#include <gtest/gtest.h>

namespace qv::platform::graphics {
namespace {

// Passes a frame, a picture size and a mode to PlaceImage and compares the rectangle it returns,
// which may reach beyond the frame.
TEST(ImageFit, ModesOnLargerAndSmallerPictures) {
  const core::Rect frame{0, 0, 100, 50};
  struct Case {
    core::Size image;
    ImageFitMode mode;
    core::Rect placed;
  };
  // Fit keeps 20 by 10 at its size, where a proportional stretch would enlarge it. For 400 by 100
  // both scale by 0.25 to 100 by 25, and the top at 12.5 rounds to 13. Fill takes the larger
  // scale, 5 for 20 by 20. A picture without width gives an empty rectangle at the frame's centre.
  const Case cases[] = {
      {{20, 10}, ImageFitMode::ifmNormal, {40, 20, 60, 30}},
      {{200, 200}, ImageFitMode::ifmNormal, {-50, -75, 150, 125}},
      {{20, 10}, ImageFitMode::ifmStretch, {0, 0, 100, 50}},
      {{20, 20}, ImageFitMode::ifmProportionalStretch, {25, 0, 75, 50}},
      {{400, 100}, ImageFitMode::ifmProportionalStretch, {0, 13, 100, 38}},
      {{20, 10}, ImageFitMode::ifmFit, {40, 20, 60, 30}},
      {{400, 100}, ImageFitMode::ifmFit, {0, 13, 100, 38}},
      {{20, 20}, ImageFitMode::ifmFill, {0, -25, 100, 75}},
      {{0, 10}, ImageFitMode::ifmStretch, {50, 25, 50, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    EXPECT_EQ(PlaceImage(frame, c.image, c.mode), c.placed);
  }
  // The last argument is a zoom in percent: 10 by 10 at 200 becomes 20 by 20 and exactly fills
  // this offset frame.
  EXPECT_EQ(PlaceImage({10, 10, 30, 30}, {10, 10}, ImageFitMode::ifmNormal, 200),
            (core::Rect{10, 10, 30, 30}));
}

}  // namespace
}  // namespace qv::platform::graphics
