// The font object: size and height at a resolution, assignment and change notification.
#include "platform/fonts/font.h"

#include <gtest/gtest.h>

namespace qv::platform::fonts {
namespace {

TEST(Font, SizeAndHeightFollowTheResolution) {
  Font f;
  EXPECT_EQ(f.Name(), u"Tahoma");
  EXPECT_EQ(f.Size(), 8);
  EXPECT_EQ(f.Height(), -11);
  f.SetSize(12);
  EXPECT_EQ(f.Height(), -16);
  f.SetPixelsPerInch(144);  // keeps the size in points
  EXPECT_EQ(f.Size(), 12);
  EXPECT_EQ(f.Height(), -24);
}

TEST(Font, AssignKeepsPhysicalSizeUnlessScreenFont) {
  Font screen;
  screen.SetPixelsPerInch(96);
  screen.SetSize(10);
  screen.SetStyle({FontStyle::Bold});
  Font printer;
  printer.SetPixelsPerInch(600);
  int changes = 0;
  printer.OnChange = [&](Font&) { ++changes; };
  printer.Assign(screen);
  EXPECT_EQ(printer.Size(), 10);
  EXPECT_EQ(printer.Height(), -83);
  EXPECT_TRUE(printer.Style().Has(FontStyle::Bold));
  screen.SetIsScreenFont(true);
  printer.Assign(screen);
  EXPECT_EQ(printer.Height(), screen.Height());
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace qv::platform::fonts
