// Picture controls over a painted QWidget; the scaled picture is kept until the size or
// the picture changes.
#include "platform/ui/image_view.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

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
    const double scale = std::min(double(width()) / b.Width(), double(height()) / b.Height());
    const int w = std::max(1, int(b.Width() * scale)), h = std::max(1, int(b.Height() * scale));
    if (cache_.isNull() || cache_.size() != QSize(w, h)) {
      // The bitmap's memory layout is QImage's ARGB32 on little-endian machines.
      const QImage source(b.Bits(), b.Width(), b.Height(), b.Stride(), QImage::Format_ARGB32);
      cache_ = source.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QPainter p(this);
    p.drawImage((width() - w) / 2, (height() - h) / 2, cache_);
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
  if (ImageViewWidget* v = V(*this)) v->Invalidate();
}

void ImageView::Click() {
  if (OnClick) {
    auto handler = OnClick;
    handler();
  }
}

}  // namespace qv::platform::ui
