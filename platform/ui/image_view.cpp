// Picture controls over a painted QWidget; the scaled picture is kept until the size or
// the picture changes.
#include "platform/ui/image_view.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

// Paints the bitmap held by an ImageView into a QWidget that points back to its owner. The setters
// end in Changed, which may resize the widget and then drops the scaled cache, so the next paint
// scales afresh. A left-button release travels the other way, from the widget to the owner's
// Click. The owner's destructor detaches the widget, after which painting and clicks do nothing.
class ImageViewWidget : public QWidget {
 public:
  explicit ImageViewWidget(ImageView* owner) : owner_(owner) {}
  void Detach() { owner_ = nullptr; }
  void Invalidate() {
    cache_ = QImage();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!owner_ || owner_->picture_.Empty()) return;
    const imaging::Bitmap& b = owner_->picture_;
    // The smaller ratio fits both directions: a 400x200 picture in a 200x200 control gets 0.5, is
    // drawn 200x100 and starts at y = 50.
    double sx = std::min(double(width()) / b.Width(), double(height()) / b.Height()), sy = sx;
    if (owner_->sizing_ == ImageSizing::Natural) sx = sy = 1;
    if (owner_->sizing_ == ImageSizing::Stretch) {
      sx = double(width()) / b.Width();
      sy = double(height()) / b.Height();
    }
    // At least one pixel each way, since a very flat picture could round down to zero and scale to
    // a null image.
    const int w = std::max(1, int(b.Width() * sx)), h = std::max(1, int(b.Height() * sy));
    // The test sees a change of size but not of pixels, so a picture edited in place needs Changed
    // to drop the cache.
    if (cache_.isNull() || cache_.size() != QSize(w, h)) {
      // The bitmap's memory layout is QImage's ARGB32 on little-endian machines.
      const QImage source(b.Bits(), b.Width(), b.Height(), b.Stride(), QImage::Format_ARGB32);
      cache_ = source.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QPainter p(this);
    const bool atCorner = owner_->sizing_ == ImageSizing::Natural && !owner_->center_;
    p.drawImage(atCorner ? 0 : (width() - w) / 2, atCorner ? 0 : (height() - h) / 2, cache_);
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    cache_ = QImage();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (owner_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
      owner_->Click();
  }

 private:
  ImageView* owner_;
  QImage cache_;
};

namespace {
ImageViewWidget* V(const Widget& w) {
  return static_cast<ImageViewWidget*>(NativeWidget(w));
}
}  // namespace

ImageView::ImageView() : Widget(nullptr) {
  SetNative(new ImageViewWidget(this));
}

ImageView::~ImageView() {
  if (ImageViewWidget* v = V(*this)) v->Detach();
}

void ImageView::SetPicture(const imaging::Bitmap& picture) {
  picture_ = picture;
  Changed();
}

void ImageView::SetPicture(imaging::Bitmap&& picture) {
  picture_ = std::move(picture);
  Changed();
}

void ImageView::Changed() {
  ImageViewWidget* v = V(*this);
  if (!v) return;
  // An empty picture leaves the control at its present size.
  if (autoSize_ && !picture_.Empty()) v->resize(picture_.Width(), picture_.Height());
  v->Invalidate();
}

void ImageView::SetSizing(ImageSizing sizing) {
  sizing_ = sizing;
  Changed();
}

void ImageView::SetCenter(bool on) {
  center_ = on;
  Changed();
}

void ImageView::SetAutoSize(bool on) {
  autoSize_ = on;
  Changed();
}

void ImageView::Click() {
  if (OnClick) {
    // Run from a copy, so a handler that assigns OnClick does not destroy the function being
    // executed.
    auto handler = OnClick;
    handler();
  }
}

}  // namespace qv::platform::ui
