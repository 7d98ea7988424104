// A picture control: shows a bitmap scaled to fit with its proportions kept, centred.
#pragma once

#include <functional>

#include "platform/imaging/bitmap.h"
#include "platform/ui/widget.h"

namespace qv::platform::ui {

class ImageView : public Widget {
 public:
  ImageView();
  ~ImageView() override;

  const imaging::Bitmap& Picture() const { return picture_; }
  // Copies the picture.
  void SetPicture(const imaging::Bitmap& picture);
  void SetPicture(imaging::Bitmap&& picture);
  // The picture to change in place; call Changed afterwards.
  imaging::Bitmap& MutablePicture() { return picture_; }
  void Changed();

  // A click with the left button, and the same as the user does it.
  std::function<void()> OnClick;
  void Click();

 private:
  friend class ImageViewWidget;
  imaging::Bitmap picture_;
};

}  // namespace qv::platform::ui
