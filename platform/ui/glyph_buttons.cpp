// Glyph and speed buttons over a QToolButton that paints its glyph and caption itself.
#include "platform/ui/glyph_buttons.h"

#include <QImage>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <algorithm>
#include <iterator>

#include "platform/ui/qt_bridge.h"
#include "platform/ui/qt_image_list.h"

namespace qv::platform::ui {

// Paints the button's frame through the style, then the glyph and the caption where the
// owner places them; a speed button's clicks follow its group rule.
class GlyphToolButton : public QToolButton {
 public:
  // Draws buttons whose glyph and caption positions are computed here, not by the Qt style. The
  // native tool button points back to its owner and asks it for the layout (Place) and for the
  // image matching its state (GlyphPart) on each paint. Setters store a value and request a
  // repaint, so nothing is laid out in advance. For a speed button, a click goes to ClickedByUser,
  // which keeps down_ and Qt's checked state equal and lets one button per group and parent stay
  // down.
  GlyphButton* owner = nullptr;
  SpeedButton* speed = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    // Text and icon are removed so that the style draws the frame alone; otherwise the caption
    // would appear twice.
    opt.text.clear();
    opt.icon = QIcon();
    p.drawComplexControl(QStyle::CC_ToolButton, opt);
    if (!owner) return;
    Rect g, c;
    owner->Place(g, c);
    // Picks the image number: 0 normal, 1 disabled, 2 pressed, 3 checked. The order of the tests
    // matters, as a disabled button that is also checked shows image 1.
    const int look = !isEnabled() ? 1 : isDown() ? 2 : isChecked() ? 3 : 0;
    const imaging::Bitmap part = owner->GlyphPart(look);
    if (!part.Empty()) {
      // QImage uses the pixels of part without copying them, so part has to live until drawImage
      // returns.
      const QImage image(part.Bits(), part.Width(), part.Height(), part.Stride(),
                         QImage::Format_ARGB32);
      p.drawImage(g.Left, g.Top, image);
    } else if (g.Width > 0) {
      p.drawPixmap(
          g.Left, g.Top,
          KindIcon().pixmap(g.Width, g.Height, isEnabled() ? QIcon::Normal : QIcon::Disabled));
    }
    if (!text().isEmpty())
      p.drawText(QRect(c.Left, c.Top, c.Width, c.Height), Qt::AlignCenter | Qt::TextShowMnemonic,
                 text());
  }
  // Qt calls this on a click before it emits clicked, so a click handler already sees the new down
  // state.
  void nextCheckState() override {
    if (speed)
      speed->ClickedByUser();
    else
      QToolButton::nextCheckState();
  }

 public:
  // The table is indexed by the numeric value of the kind, so its order has to follow BitBtnKind,
  // as does the one in KindCaption.
  QIcon KindIcon() const {
    static const char* const kIcons[] = {
        "",          "dialog-ok",    "dialog-cancel", "help-contents", "dialog-ok-apply",
        "dialog-no", "window-close", "process-stop",  "view-refresh",  "dialog-ignore",
        "dialog-ok"};
    if (!owner || owner->Kind() == BitBtnKind::Custom) return QIcon();
    return ThemeIcon(QLatin1String(kIcons[static_cast<size_t>(owner->Kind()) % std::size(kIcons)]));
  }
};

namespace {
GlyphToolButton* GB(const Widget& w) {
  return static_cast<GlyphToolButton*>(NativeWidget(w));
}
}  // namespace

GlyphButton::GlyphButton() : GlyphButton(new GlyphToolButton()) {}

// GB casts without a check, so nativeButton must be a GlyphToolButton or null.
GlyphButton::GlyphButton(void* nativeButton) : Button(nativeButton) {
  if (GlyphToolButton* b = GB(*this)) b->owner = this;
}

GlyphButton::~GlyphButton() {
  // A paint that comes after this draws the bare frame.
  if (GlyphToolButton* b = GB(*this)) b->owner = nullptr;
}

void GlyphButton::Repaint() {
  if (GlyphToolButton* b = GB(*this)) b->update();
}

void GlyphButton::SetGlyph(const imaging::Bitmap& glyph) {
  glyph_ = glyph;
  Repaint();
}

void GlyphButton::SetNumGlyphs(int count) {
  // The upper limit matches the four looks that paintEvent can ask for.
  numGlyphs_ = std::clamp(count, 1, 4);
  Repaint();
}

void GlyphButton::SetLayout(ButtonLayout layout) {
  layout_ = layout;
  Repaint();
}

void GlyphButton::SetMargin(int pixels) {
  // -1 centres the glyph and caption together; from 0 up it is the glyph's distance from the edge.
  margin_ = std::max(-1, pixels);
  Repaint();
}

void GlyphButton::SetSpacing(int pixels) {
  spacing_ = std::max(-1, pixels);
  Repaint();
}

int GlyphButton::KindModalResult(BitBtnKind kind) {
  switch (kind) {
    case BitBtnKind::OK:
      return ModalResult::OK;
    case BitBtnKind::Cancel:
      return ModalResult::Cancel;
    case BitBtnKind::Yes:
      return ModalResult::Yes;
    case BitBtnKind::No:
      return ModalResult::No;
    case BitBtnKind::Abort:
      return ModalResult::Abort;
    case BitBtnKind::Retry:
      return ModalResult::Retry;
    case BitBtnKind::Ignore:
      return ModalResult::Ignore;
    case BitBtnKind::All:
      return ModalResult::All;
    case BitBtnKind::Custom:
    case BitBtnKind::Help:
    case BitBtnKind::Close:
      break;
  }
  return ModalResult::None;
}

String GlyphButton::KindCaption(BitBtnKind kind) {
  static const char16_t* const kCaptions[] = {u"",       u"OK",      u"Cancel", u"&Help",
                                              u"&Yes",   u"&No",     u"&Close", u"Abort",
                                              u"&Retry", u"&Ignore", u"&All"};
  const auto i = static_cast<size_t>(kind);
  return i < std::size(kCaptions) ? String(kCaptions[i]) : String();
}

void GlyphButton::SetKind(BitBtnKind kind) {
  if (static_cast<int>(kind) > static_cast<int>(BitBtnKind::All)) return;
  kind_ = kind;
  // Custom keeps the present caption, while any other kind overwrites it.
  if (kind != BitBtnKind::Custom) SetCaption(KindCaption(kind));
  Repaint();
}

// Cuts one image out of a strip of equally wide ones. A 64x16 glyph with 4 images gives w = 16,
// and look 2 copies columns 32 to 47, starting at byte 2 * 16 * 4 = 128 of each row. With 2
// images, look 3 falls back to the first.
imaging::Bitmap GlyphButton::GlyphPart(int look) const {
  if (glyph_.Empty()) return {};
  const int w = std::max(1, glyph_.Width() / numGlyphs_);
  // A look the glyph does not hold shows the first image.
  const int index = look < numGlyphs_ ? look : 0;
  imaging::Bitmap part(w, glyph_.Height());
  for (int y = 0; y < glyph_.Height(); ++y)
    std::copy_n(glyph_.ScanLine(y) + static_cast<size_t>(index) * w * 4, static_cast<size_t>(w) * 4,
                part.ScanLine(y));
  return part;
}

void GlyphButton::Place(Rect& glyph, Rect& caption) const {
  const GlyphToolButton* b = GB(*this);
  glyph = caption = {};
  if (!b) return;
  const int W = b->width(), H = b->height();
  int gw = glyph_.Empty() ? 0 : std::max(1, glyph_.Width() / numGlyphs_);
  int gh = glyph_.Empty() ? 0 : glyph_.Height();
  if (gw == 0 && kind_ != BitBtnKind::Custom && !b->KindIcon().isNull()) gw = gh = 16;
  const QSize text =
      b->text().isEmpty() ? QSize(0, 0) : b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
  const int tw = text.width(), th = text.height();
  const bool horizontal = layout_ == ButtonLayout::GlyphLeft || layout_ == ButtonLayout::GlyphRight;
  const int along = horizontal ? W : H;
  const int glyphAlong = horizontal ? gw : gh, textAlong = horizontal ? tw : th;
  // The gap applies just when both parts exist, so a lone glyph or caption is centred exactly.
  const int gap = gw > 0 && tw > 0 ? std::max(0, spacing_) : 0;
  // Positions along the layout's direction, measured from the glyph's edge.
  int glyphPos = 0, textPos = 0;
  // For a width of 100, a 16 wide glyph, a 40 wide text and spacing 4, no margin gives (100 - 60)
  // / 2 = 20 for the glyph and 40 for the text. With margin 5 and spacing -1 the text is centred
  // in the space after the glyph: 21 + 39 / 2 = 40.
  if (margin_ < 0) {
    glyphPos = (along - (glyphAlong + gap + textAlong)) / 2;
    textPos = glyphPos + glyphAlong + gap;
  } else {
    glyphPos = margin_;
    textPos = spacing_ < 0 ? glyphPos + glyphAlong + (along - glyphPos - glyphAlong - textAlong) / 2
                           : glyphPos + glyphAlong + gap;
  }
  const bool fromEnd = layout_ == ButtonLayout::GlyphRight || layout_ == ButtonLayout::GlyphBottom;
  // Mirrors both positions for layouts that start at the far edge: the glyph at 20 moves to 100 -
  // 20 - 16 = 64 and the text at 40 to 100 - 40 - 40 = 20.
  if (fromEnd) {
    glyphPos = along - glyphPos - glyphAlong;
    textPos = along - textPos - textAlong;
  }
  if (horizontal) {
    glyph = {glyphPos, (H - gh) / 2, gw, gh};
    caption = {textPos, (H - th) / 2, tw, th};
  } else {
    glyph = {(W - gw) / 2, glyphPos, gw, gh};
    caption = {(W - tw) / 2, textPos, tw, th};
  }
}

Rect GlyphButton::GlyphRect() const {
  Rect g, c;
  Place(g, c);
  return g;
}

Rect GlyphButton::CaptionRect() const {
  Rect g, c;
  Place(g, c);
  return c;
}

// ---- SpeedButton ----

SpeedButton::SpeedButton() {
  if (GlyphToolButton* b = GB(*this)) {
    b->speed = this;
    // Clicking the button leaves the keyboard focus where it was, for example in an editor.
    b->setFocusPolicy(Qt::NoFocus);
  }
}

SpeedButton::~SpeedButton() {
  if (GlyphToolButton* b = GB(*this)) b->speed = nullptr;
}

void SpeedButton::SetGroupIndex(int index) {
  groupIndex_ = std::max(0, index);
  // Qt ignores setChecked(true) on a button that is not checkable, so the group has to be set
  // before SetDown(true) can work.
  if (GlyphToolButton* b = GB(*this)) b->setCheckable(groupIndex_ > 0);
  if (groupIndex_ == 0) SetDown(false);
}

void SpeedButton::SetAllowAllUp(bool on) {
  allowAllUp_ = on;
}

void SpeedButton::SetDown(bool down) {
  GlyphToolButton* b = GB(*this);
  if (!b) return;
  if (down && groupIndex_ == 0) return;  // only grouped buttons stay down
  down_ = down;
  b->setChecked(down);
  if (!down || !b->parentWidget()) return;
  // Releases the other down button of the group. Groups are confined to one parent: the same index
  // under another parent is independent. With A down, B.SetDown(true) leaves B down and A up.
  for (QObject* o : b->parentWidget()->children())
    if (auto* other = dynamic_cast<GlyphToolButton*>(o); other && other != b && other->speed &&
                                                         other->speed->groupIndex_ == groupIndex_ &&
                                                         other->speed->down_) {
      other->speed->down_ = false;
      other->setChecked(false);
    }
}

// A button outside any group never stays down. In a group, clicking the button that is down
// releases it if its own allowAllUp_ is set, and otherwise changes nothing.
void SpeedButton::ClickedByUser() {
  if (groupIndex_ == 0) return;
  if (down_) {
    if (allowAllUp_) SetDown(false);
    return;
  }
  SetDown(true);
}

void SpeedButton::SetFlat(bool on) {
  flat_ = on;
  // With auto-raise the style draws a raised frame just while the mouse is over the button.
  if (GlyphToolButton* b = GB(*this)) b->setAutoRaise(on);
}

}  // namespace qv::platform::ui
