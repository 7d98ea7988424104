// A picture control: shows a bitmap scaled to fit with its proportions kept, centred; or at
// its own size (from the top left corner or centred), or stretched to the control.
#pragma once

#include <functional>

#include "platform/imaging/bitmap.h"
#include "platform/ui/widget.h"

namespace qv::platform::ui {

enum class ImageSizing { FitProportional, Natural, Stretch };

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

  ImageSizing Sizing() const { return sizing_; }
  void SetSizing(ImageSizing sizing);
  // A picture at its own size is centred in the control (else at its top left corner).
  bool Center() const { return center_; }
  void SetCenter(bool on);
  // The control takes the picture's size whenever the picture changes.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);

  // A click with the left button, and the same as the user does it.
  std::function<void()> OnClick;
  void Click();

 private:
  friend class ImageViewWidget;
  imaging::Bitmap picture_;
  ImageSizing sizing_ = ImageSizing::FitProportional;
  bool center_ = false, autoSize_ = false;
};

}  // namespace qv::platform::ui
