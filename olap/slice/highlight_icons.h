// The shared image list of the icon-set highlights: 52 pictures of 16 x 16 pixels (arrows,
// lights, symbols, flags, stars, ratings), kept as SVG documents and drawn on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/imaging/bitmap.h"

namespace qv::olap {

class HighlightImageList {
 public:
  HighlightImageList();
  ~HighlightImageList();
  HighlightImageList(const HighlightImageList&) = delete;
  HighlightImageList& operator=(const HighlightImageList&) = delete;

  int32_t Count() const { return static_cast<int32_t>(svgs_.size()); }
  int32_t Width() const { return 16; }
  int32_t Height() const { return 16; }
  // The picture's SVG document; empty outside the list.
  const std::string& Svg(int32_t index) const;
  // The picture at its own size (with transparency); null outside the list.
  const platform::imaging::Bitmap* Image(int32_t index) const;

 private:
  std::vector<std::string> svgs_;
  mutable std::vector<std::unique_ptr<platform::imaging::Bitmap>> images_;
};

// The process-wide list, made on first use (on the user-interface thread).
const HighlightImageList& SharedHighlightImages();

}  // namespace qv::olap
