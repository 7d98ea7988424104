// Graphics faults of producers' files, each a small page drawn beside pdftoppm: strokes
// under matrices that stretch one way more than another, images with masks, groups,
// shadings, patterns, Type 3 glyphs, ICC colours and annotations without appearances.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "pdf/render/tests/peer_compare.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

struct GraphicsPage {
  const char* Name;
  std::string Content;
  std::string Resources;
  std::map<int, std::string> Objects;
  double Threshold;
};

void ExpectPagesLikePdftoppm(const std::vector<GraphicsPage>& pages) {
  if (!test::PeerRenderToolsPresent()) QV_PEER_MISSING() << "pdftoppm is not installed";
  const qv::test::TempDir dir;
  for (const GraphicsPage& page : pages)
    test::ExpectCloseToPdftoppm(
        dir, page.Name, test::RenderPageFile(page.Content, page.Resources, page.Objects, 200, 200),
        0, page.Threshold);
}

// The pen is a circle of user space: under a matrix that stretches x four times, a
// vertical line is four times as wide as a horizontal one of the same width, round ends are
// ellipses, square ends reach half the width along the line in user space, and dashes are
// user lengths along it.
TEST(GraphicsPeers, StrokesWidenedInUserSpace) {
  ExpectPagesLikePdftoppm({
      {"stroke-stretched-lines",
       "q 4 0 0 1 0 0 cm 5 w 1 J 10 20 m 10 180 l S 2 J 20 20 m 20 180 l S 0 J 30 40 m 45 40 l "
       "S Q",
       "",
       {},
       0.002},
      {"stroke-stretched-joins",
       "q 1 0 0 3 0 0 cm 6 w 0 j 20 10 m 100 50 l 180 10 l S 1 j 20 30 m 100 60 l 180 30 l S "
       "Q",
       "",
       {},
       0.002},
      {"stroke-stretched-dashes",
       "q 3 0 0 0.5 0 0 cm 4 w [6 4] 0 d 5 50 m 60 350 l S 1 J [0 8] 0 d 5 300 m 60 300 l S Q",
       "",
       {},
       0.002},
      {"stroke-stretched-circle",
       "q 1 0 0 0.4 0 0 cm 8 w 100 250 m 100 305 145 350 200 350 c 255 350 300 305 300 250 c "
       "S Q",
       "",
       {},
       0.002},
      // Thinner than a pixel across one direction: still a pixel wide there.
      {"stroke-thin-across",
       "q 0.05 0 0 2 0 0 cm 1 w 200 10 m 3800 10 l S 3000 20 m 3000 90 l S 400 30 m 3800 95 l S "
       "0 0 1 RG /A gs 400 50 m 3800 50 l 2000 20 m 2000 95 l S Q",
       "/ExtGState << /A << /CA 0.5 >> >>",
       {},
       0.006},
      {"stroke-skewed-box", "q 1 0 0.8 1 0 0 cm 6 w 20 20 100 120 re S Q", "", {}, 0.002},
  });
}

}  // namespace
}  // namespace qv::pdf
