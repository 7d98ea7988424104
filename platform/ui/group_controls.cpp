// Bevels and panels painted on a QWidget; group boxes over QGroupBox.
#include "platform/ui/group_controls.h"

#include <QGroupBox>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

namespace {
// A sunken edge is dark at the top and left, light at the bottom and right; a raised edge
// the other way round.
void DrawEdge(QPainter& p, QRect r, bool raised, int width, const QPalette& pal) {
  // Each pass draws a ring one pixel wide and then shrinks the rectangle, so a width of 3 in a 4x4
  // area gives two rings (4x4, then 2x2) and stops at 0x0. The bottom and right lines come last,
  // so they colour the corners they share with the top and left ones.
  const QColor light = pal.color(QPalette::Light), dark = pal.color(QPalette::Dark);
  for (int i = 0; i < width && r.width() > 1 && r.height() > 1; ++i) {
    p.setPen(raised ? light : dark);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(raised ? dark : light);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    r.adjust(1, 1, -1, -1);
  }
}
}  // namespace

// Paints from the owner's current shape and style through a plain back pointer; the owner's
// destructor clears it, and a paint after that draws nothing.
class BevelWidget : public QWidget {
 public:
  explicit BevelWidget(Bevel* owner) : owner_(owner) {}
  void Detach() { owner_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!owner_) return;
    QPainter p(this);
    const QPalette& pal = palette();
    const bool raised = owner_->Style() == BevelStyle::Raised;
    const QColor first = pal.color(raised ? QPalette::Light : QPalette::Dark);
    const QColor second = pal.color(raised ? QPalette::Dark : QPalette::Light);
    const QRect r = rect();
    auto twoLines = [&](QPoint a, QPoint b, QPoint step) {
      p.setPen(first);
      p.drawLine(a, b);
      p.setPen(second);
      p.drawLine(a + step, b + step);
    };
    switch (owner_->Shape()) {
      case BevelShape::Box:
        DrawEdge(p, r, raised, 1, pal);
        break;
      case BevelShape::Frame:
        // The outer ring has the opposite sense to the style and the ring one pixel inside has the
        // style's own, so a lowered frame is a raised edge around a sunken one.
        DrawEdge(p, r, !raised, 1, pal);
        DrawEdge(p, r.adjusted(1, 1, -1, -1), raised, 1, pal);
        break;
      case BevelShape::TopLine:
        twoLines(r.topLeft(), r.topRight(), {0, 1});
        break;
      case BevelShape::BottomLine:
        // QRect's bottom is its last row inside: for a height of 10 the lines fall on rows 8 and
        // 9. Without the shift the second would land on row 10, outside the widget.
        twoLines(r.bottomLeft() - QPoint(0, 1), r.bottomRight() - QPoint(0, 1), {0, 1});
        break;
      case BevelShape::LeftLine:
        twoLines(r.topLeft(), r.bottomLeft(), {1, 0});
        break;
      case BevelShape::RightLine:
        twoLines(r.topRight() - QPoint(1, 0), r.bottomRight() - QPoint(1, 0), {1, 0});
        break;
      case BevelShape::Spacer:
        break;
    }
  }

 private:
  Bevel* owner_;
};

Bevel::Bevel() : Widget(nullptr) {
  // The native widget needs the owner's pointer, so the base starts with none and receives it
  // here.
  auto* w = new BevelWidget(this);
  SetNative(w);
}
Bevel::~Bevel() {
  if (auto* w = static_cast<BevelWidget*>(NativeWidget(*this))) w->Detach();
}
void Bevel::SetShape(BevelShape shape) {
  shape_ = shape;
  if (QWidget* w = NativeWidget(*this)) w->update();
}
void Bevel::SetStyle(BevelStyle style) {
  style_ = style;
  if (QWidget* w = NativeWidget(*this)) w->update();
}

// ---- Panel ----

class PanelWidget : public QWidget {
 public:
  // paintEvent draws only edges and caption, so Qt has to fill the background first.
  explicit PanelWidget(Panel* owner) : owner_(owner) { setAutoFillBackground(true); }
  void Detach() { owner_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!owner_) return;
    QPainter p(this);
    QRect r = rect();
    const int w = owner_->BevelWidth();
    // Works inward on the shared r, so the outer edge must go first. Space takes up the width
    // undrawn, None takes none. With width 2, raised outside and lowered inside on 100x40, the
    // inner edge is drawn in 96x36 and the caption is left 92x32.
    auto edge = [&](PanelBevel bevel) {
      if (bevel == PanelBevel::None) return;
      if (bevel != PanelBevel::Space) DrawEdge(p, r, bevel == PanelBevel::Raised, w, palette());
      r.adjust(w, w, -w, -w);
    };
    edge(owner_->BevelOuter());
    edge(owner_->BevelInner());
    if (owner_->Caption().empty()) return;
    const Qt::Alignment h = owner_->Alignment() == TextAlign::Left    ? Qt::AlignLeft
                            : owner_->Alignment() == TextAlign::Right ? Qt::AlignRight
                                                                      : Qt::AlignHCenter;
    p.setPen(palette().color(QPalette::WindowText));
    // With TextShowMnemonic an & in the caption underlines the next character, and && shows one &.
    p.drawText(r.adjusted(2, 0, -2, 0), h | Qt::AlignVCenter | Qt::TextShowMnemonic,
               ToQString(owner_->Caption()));
  }

 private:
  Panel* owner_;
};

Panel::Panel() : Widget(nullptr) {
  SetNative(new PanelWidget(this));
}
Panel::~Panel() {
  if (auto* w = static_cast<PanelWidget*>(NativeWidget(*this))) w->Detach();
}
void Panel::Repaint() {
  if (QWidget* w = NativeWidget(*this)) w->update();
}
void Panel::SetCaption(StringView caption) {
  caption_ = String(caption);
  Repaint();
}
void Panel::SetAlignment(TextAlign align) {
  alignment_ = align;
  Repaint();
}
void Panel::SetBevelInner(PanelBevel bevel) {
  inner_ = bevel;
  Repaint();
}
void Panel::SetBevelOuter(PanelBevel bevel) {
  outer_ = bevel;
  Repaint();
}
void Panel::SetBevelWidth(int pixels) {
  bevelWidth_ = std::max(1, pixels);
  Repaint();
}

// ---- GroupBox ----

GroupBox::GroupBox(StringView caption) : Widget(new QGroupBox(ToQString(caption))) {}
// Nothing to detach: the plain QGroupBox holds no pointer back to this object.
GroupBox::~GroupBox() = default;

// The title is kept only in the QGroupBox, so without a native widget the caption reads as empty
// and setting it does nothing.
String GroupBox::Caption() const {
  auto* g = static_cast<QGroupBox*>(NativeWidget(*this));
  return g ? FromQString(g->title()) : String();
}
void GroupBox::SetCaption(StringView caption) {
  if (auto* g = static_cast<QGroupBox*>(NativeWidget(*this))) g->setTitle(ToQString(caption));
}

}  // namespace qv::platform::ui
