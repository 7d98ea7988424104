// Drawn pictures for tabs and buttons.
#include <QFont>
#include <QPainter>
#include <QPixmap>

#include "platform/imaging/bitmap.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/qt_image_list.h"

namespace qv::platform::ui {

// Builds icons and appends them to one list, impl_->icons, and returns the position of the new
// entry as its index. Nothing here removes or reorders entries, so the order of the Add calls
// fixes the indexes. Glyphs and symbols are drawn once per pixel size into the same QIcon, which
// lets Qt choose the nearest size instead of scaling one drawing. A theme icon that cannot be
// found falls back to a drawn glyph.
ImageList::ImageList() : impl_(std::make_unique<Impl>()) {}
ImageList::~ImageList() = default;

namespace {
QPixmap DrawGlyph(int size, const QColor& color, const QString& letters) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  const qreal r = size / 5.0;
  p.drawRoundedRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0), r, r);
  QFont f;
  f.setBold(true);
  // Integer arithmetic: at size 32 a single letter gets 19 pixels and a longer text 14, so that it
  // fits the square's width.
  f.setPixelSize(letters.size() > 1 ? size * 9 / 20 : size * 12 / 20);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, letters);
  return pm;
}
}  // namespace

QIcon GlyphIcon(const QColor& color, const QString& letters) {
  QIcon icon;
  for (int size : {16, 24, 32, 48}) icon.addPixmap(DrawGlyph(size, color, letters));
  return icon;
}

int ImageList::AddGlyph(uint32_t rgb, core::StringView letters) {
  impl_->icons.append(GlyphIcon(QColor::fromRgb(rgb & 0xFFFFFF), ToQString(letters)));
  return static_cast<int>(impl_->icons.size()) - 1;
}

int ImageList::AddIcon(core::StringView iconName, uint32_t rgb, core::StringView letters) {
  const QIcon icon = ThemeIcon(ToQString(iconName));
  if (icon.isNull()) return AddGlyph(rgb, letters);
  impl_->icons.append(icon);
  return static_cast<int>(impl_->icons.size()) - 1;
}

int ImageList::AddSymbol(Symbol symbol) {
  QIcon icon;
  for (int size : {16, 24, 32}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), size / 16.0));
    const qreal a = size * 0.25, b = size * 0.75;
    switch (symbol) {
      case Symbol::Minimize:
        p.drawLine(QPointF(a, size / 2.0), QPointF(b, size / 2.0));
        break;
      case Symbol::Maximize:
        p.drawRect(QRectF(a, a, b - a, b - a));
        break;
      case Symbol::Restore: {
        const qreal d = size * 0.12;
        // The offset between the two windows: at size 32, a is 8, b is 24 and d is 3.84, so the
        // front square runs from (8, 11.84) to (20.16, 24) and the polyline draws just the visible
        // edges of the one behind.
        p.drawRect(QRectF(a, a + d, b - a - d, b - a - d));
        p.drawPolyline(QPolygonF({QPointF(a + d, a + d), QPointF(a + d, a), QPointF(b, a),
                                  QPointF(b, b - d), QPointF(b - d, b - d)}));
        break;
      }
      case Symbol::Close:
        p.drawLine(QPointF(a, a), QPointF(b, b));
        p.drawLine(QPointF(a, b), QPointF(b, a));
        break;
    }
    icon.addPixmap(pm);
  }
  impl_->icons.append(icon);
  return static_cast<int>(impl_->icons.size()) - 1;
}

int ImageList::AddBitmap(const imaging::Bitmap& bitmap) {
  QIcon icon;
  // An empty bitmap still adds a null icon, so the indexes of later pictures do not shift.
  if (!bitmap.Empty()) {
    const QImage image(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(),
                       QImage::Format_ARGB32);
    // The QImage above merely refers to the bitmap's memory; the copy owns its pixels and does not
    // depend on the bitmap's lifetime.
    icon.addPixmap(QPixmap::fromImage(image.copy()));
  }
  impl_->icons.append(icon);
  return static_cast<int>(impl_->icons.size()) - 1;
}

int ImageList::Count() const {
  return static_cast<int>(impl_->icons.size());
}

}  // namespace qv::platform::ui
