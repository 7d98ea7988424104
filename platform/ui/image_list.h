// A list of small pictures used by index: tab icons and button images.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"

namespace qv::platform::imaging {
class Bitmap;
}

namespace qv::platform::ui {

// Pictures come from the installed icon themes, are drawn by the list itself (a rounded
// square in a colour with a short text on it) or are given as bitmaps.
class ImageList {
 public:
  ImageList();
  ~ImageList();
  ImageList(const ImageList&) = delete;
  ImageList& operator=(const ImageList&) = delete;

  // Adds a picture of `rgb` (0xRRGGBB) with up to three letters; returns its index.
  int AddGlyph(uint32_t rgb, core::StringView letters);
  // Adds the picture of a freedesktop icon name ("document-save") from the installed
  // themes, or the glyph of `rgb` and `letters` where no theme has it; returns its index.
  int AddIcon(core::StringView iconName, uint32_t rgb, core::StringView letters);
  // The symbols of a window's title-bar buttons, drawn in dark lines.
  enum class Symbol { Minimize, Maximize, Restore, Close };
  int AddSymbol(Symbol symbol);
  // Adds a copy of a bitmap's pixels; returns its index.
  int AddBitmap(const imaging::Bitmap& bitmap);
  int Count() const;

  struct Impl;
  const Impl& Pictures() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace qv::platform::ui
