/*
 * Wraps Qt widgets as platform controls: the constructors create the native widget and connect its
 * signals, and methods reach it again through NativeWidget, mostly checking for null. Changes made
 * by the user end in OnChange, while values set by the program do not: ColorButton separates Pick
 * from SetColor, and the two combo-based boxes raise programmatic_ around their own updates.
 * Handlers are copied before they are called, so one may replace OnChange while it runs. The paint
 * box draws through an in-memory canvas, both on screen and in Render.
 */
#include "platform/ui/dialog_controls.h"

#include <QCollator>
#include <QComboBox>
#include <QGridLayout>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QToolButton>
#include <QWidgetAction>
#include <QWindow>
#include <algorithm>

#include "platform/fonts/font_families.h"
#include "platform/graphics/canvas_argb.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

namespace {

// A platform colour value (red in the low byte) as a Qt colour.
QColor QColorOf(uint32_t color) {
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// Swaps the outer bytes so the table below can be written as RRGGBB. Orange, 0xFF6600, becomes
// 0x0066FF, which QColorOf turns back into red 255, green 102, blue 0.
constexpr uint32_t Bgr(uint32_t rgb) {
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

struct PaletteEntry {
  uint32_t Color;
  const char16_t* Name;
};

// The order is the layout: DropDown puts entry i in row i / 8 and column i % 8, so Blue at index
// 13 lands in row 1, column 5. StandardPalette copies the same order, and the length of 40 is
// repeated there and in DropDown's loop.
constexpr PaletteEntry kPalette[40] = {
    {Bgr(0x000000), u"Black"},
    {Bgr(0x993300), u"Brown"},
    {Bgr(0x333300), u"Olive Green"},
    {Bgr(0x003300), u"Dark Green"},
    {Bgr(0x003366), u"Dark Teal"},
    {Bgr(0x000080), u"Dark Blue"},
    {Bgr(0x333399), u"Indigo"},
    {Bgr(0x333333), u"Gray-80%"},
    {Bgr(0x800000), u"Dark Red"},
    {Bgr(0xFF6600), u"Orange"},
    {Bgr(0x808000), u"Dark Yellow"},
    {Bgr(0x008000), u"Green"},
    {Bgr(0x008080), u"Teal"},
    {Bgr(0x0000FF), u"Blue"},
    {Bgr(0x666699), u"Blue-Gray"},
    {Bgr(0x808080), u"Gray-50%"},
    {Bgr(0xFF0000), u"Red"},
    {Bgr(0xFF9900), u"Light Orange"},
    {Bgr(0x99CC00), u"Lime"},
    {Bgr(0x339966), u"Sea Green"},
    {Bgr(0x33CCCC), u"Aqua"},
    {Bgr(0x3366FF), u"Light Blue"},
    {Bgr(0x800080), u"Violet"},
    {Bgr(0x969696), u"Gray-40%"},
    {Bgr(0xFF00FF), u"Pink"},
    {Bgr(0xFFCC00), u"Gold"},
    {Bgr(0xFFFF00), u"Yellow"},
    {Bgr(0x00FF00), u"Bright Green"},
    {Bgr(0x00FFFF), u"Turquoise"},
    {Bgr(0x00CCFF), u"Sky Blue"},
    {Bgr(0x993366), u"Plum"},
    {Bgr(0xC0C0C0), u"Gray-25%"},
    {Bgr(0xFF99CC), u"Rose"},
    {Bgr(0xFFCC99), u"Tan"},
    {Bgr(0xFFFF99), u"Light Yellow"},
    {Bgr(0xCCFFCC), u"Light Green"},
    {Bgr(0xCCFFFF), u"Light Turquoise"},
    {Bgr(0x99CCFF), u"Pale Blue"},
    {Bgr(0xCC99FF), u"Lavender"},
    {Bgr(0xFFFFFF), u"White"},
};

// A swatch picture: the colour in a grey frame; a blank one is the frame alone.
QIcon SwatchIcon(int32_t color, QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // A one-pixel outline reaches one pixel past the rectangle's width and height, so the box is one
  // smaller to keep the right and bottom edges inside the picture.
  const QRect box(0, 0, size.width() - 1, size.height() - 1);
  // Colours are non-negative and the special values negative, so the sign decides whether there is
  // something to fill. kAutomatic is drawn black; kBlank matches neither test.
  if (color >= 0) p.fillRect(box, QColorOf(uint32_t(color)));
  if (color == ColorButton::kAutomatic) p.fillRect(box, Qt::black);
  p.setPen(QColor(128, 128, 128));
  p.drawRect(box);
  return QIcon(pixmap);
}

// An unchecked cast, valid only for a control built on a QToolButton; ComboOf below asks the same
// of its QComboBox controls.
QToolButton* ToolButtonOf(const Widget& w) {
  return static_cast<QToolButton*>(NativeWidget(w));
}

QComboBox* ComboOf(const Widget& w) {
  return static_cast<QComboBox*>(NativeWidget(w));
}

// The toolkit widget of a PaintBox: paints through a canvas of its own size.
class PaintBoxWidget : public QWidget {
 public:
  explicit PaintBoxWidget(PaintBox* owner) : owner_(owner) {
    // Tells Qt that paintEvent covers every pixel, so no background is erased first. The canvas
    // keeps that promise by starting as opaque white over the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (width() <= 0 || height() <= 0) return;
    graphics::ArgbImageCanvas canvas(width(), height(), 0xFFFFFFFF);
    if (owner_->OnPaint) owner_->OnPaint(canvas, width(), height());
    // The QImage uses the canvas's memory without copying it, so the canvas must live until
    // drawImage has finished.
    const QImage image(canvas.PremultipliedBits(), canvas.Width(), canvas.Height(), canvas.Stride(),
                       QImage::Format_ARGB32_Premultiplied);
    p.drawImage(0, 0, image);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton)
      owner_->ClickAt(int(event->position().x()), int(event->position().y()));
  }

 private:
  PaintBox* owner_;
};

}  // namespace

// ---- ModelessDialog ----

ModelessDialog::ModelessDialog() {
  SetDialogBorder();
  SetBorderStyle(FormBorderStyle::Dialog);
  if (QWidget* w = NativeWidget(*this)) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), w);
    // With window context, Escape works whichever control of the dialog has the focus. Going
    // through Close() keeps the close query in the path.
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, w, [this] { Close(); });
  }
}

ModelessDialog::~ModelessDialog() = default;

void ModelessDialog::ShowModeless(Form* owner) {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  // When already shown, the dialog is only brought forward; a different `owner` passed now is not
  // applied.
  if (Visible()) {
    w->raise();
    w->activateWindow();
    FocusActiveControl();
    return;
  }
  if (owner) {
    // windowHandle() is null until a native window exists, so both handles are forced first. The
    // transient parent, which keeps the dialog above its owner, is set before ShowWindow so that
    // it holds from the first appearance.
    HandleNeeded();
    owner->HandleNeeded();
    QWidget* o = NativeWidget(*owner);
    if (o && w->windowHandle() && o->windowHandle())
      w->windowHandle()->setTransientParent(o->windowHandle());
  }
  ShowWindow();
  w->raise();
  w->activateWindow();
}

// ---- ColorButton ----

ColorButton::ColorButton() : Widget(new QToolButton()) {
  QToolButton* b = ToolButtonOf(*this);
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->setIconSize(QSize(36, 14));
  b->setMinimumWidth(64);
  QObject::connect(b, &QToolButton::clicked, b, [this] { DropDown(); });
  UpdateSwatch();
}

ColorButton::~ColorButton() = default;

const std::array<uint32_t, 40>& ColorButton::StandardPalette() {
  // Built on the first call and shared afterwards, so the returned reference stays valid.
  static const std::array<uint32_t, 40> palette = [] {
    std::array<uint32_t, 40> a{};
    for (size_t i = 0; i < a.size(); ++i) a[i] = kPalette[i].Color;
    return a;
  }();
  return palette;
}

String ColorButton::PaletteColorName(uint32_t color) {
  for (const PaletteEntry& e : kPalette)
    if (e.Color == color) return String(e.Name);
  return {};
}

void ColorButton::SetColor(int32_t color) {
  // Values below kAutomatic, such as -5, are shown as blank. Unlike Pick, this accepts kAutomatic
  // even when no caption is set.
  if (color < kAutomatic) color = kBlank;
  color_ = color;
  UpdateSwatch();
}

void ColorButton::SetAutomaticCaption(StringView caption) {
  automaticCaption_ = String(caption);
  UpdateSwatch();
}

void ColorButton::Pick(int32_t color) {
  // Automatic can be picked only while a caption offers it. Picking the colour already shown
  // raises nothing.
  if (color < kAutomatic || (color == kAutomatic && automaticCaption_.empty())) return;
  if (color == color_) return;
  // Stored before the handler runs, so the handler reads the new value from Color().
  color_ = color;
  UpdateSwatch();
  if (OnChange) {
    auto handler = OnChange;
    handler();
  }
}

bool ColorButton::ChooseMoreColors() {
  ColorDialogRequest request;
  // Blank and automatic have no RGB value, so the dialog then starts at black.
  request.Color = color_ >= 0 ? uint32_t(color_) : 0;
  request.FullOpen = true;
  if (!ExecuteColorDialog(request)) return false;
  // The mask keeps 24 bits, so the result is never negative and cannot be taken for kBlank or
  // kAutomatic. Confirming an unchanged colour still returns true, though Pick raises nothing.
  Pick(int32_t(request.Color & 0xFFFFFF));
  return true;
}

void ColorButton::DropDown() {
  QToolButton* b = ToolButtonOf(*this);
  if (!b) return;
  // popup() at the end returns at once, so the menu must outlive this call: it lives on the heap
  // and deletes itself when closed.
  auto* menu = new QMenu(b);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<QMenu> guard(menu);
  if (!automaticCaption_.empty()) {
    QAction* a =
        menu->addAction(SwatchIcon(kAutomatic, QSize(14, 14)), ToQString(automaticCaption_));
    QObject::connect(a, &QAction::triggered, b, [this] { Pick(kAutomatic); });
    menu->addSeparator();
  }
  auto* grid = new QWidget(menu);
  auto* layout = new QGridLayout(grid);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(2);
  for (int i = 0; i < 40; ++i) {
    auto* cell = new QToolButton(grid);
    cell->setAutoRaise(true);
    cell->setIconSize(QSize(14, 14));
    cell->setIcon(SwatchIcon(int32_t(kPalette[i].Color), QSize(14, 14)));
    cell->setToolTip(ToQString(kPalette[i].Name));
    const int32_t c = int32_t(kPalette[i].Color);
    // The cells are ordinary buttons inside the menu, so a click does not close it as choosing an
    // action would. It is closed by hand before Pick, so that OnChange does not run under an open
    // popup. The QPointer turns null if the menu is already gone.
    QObject::connect(cell, &QToolButton::clicked, b, [this, guard, c] {
      if (guard) guard->close();
      Pick(c);
    });
    layout->addWidget(cell, i / 8, i % 8);
  }
  auto* gridAction = new QWidgetAction(menu);
  gridAction->setDefaultWidget(grid);
  menu->addAction(gridAction);
  menu->addSeparator();
  QAction* more = menu->addAction(QStringLiteral("More Colors..."));
  QObject::connect(more, &QAction::triggered, b, [this] { ChooseMoreColors(); });
  menu->popup(b->mapToGlobal(QPoint(0, b->height())));
}

void ColorButton::UpdateSwatch() {
  QToolButton* b = ToolButtonOf(*this);
  if (!b) return;
  b->setIcon(SwatchIcon(color_, b->iconSize()));
  QString text = QStringLiteral("\u25BE");
  if (color_ == kAutomatic) text = ToQString(automaticCaption_) + QStringLiteral(" \u25BE");
  b->setText(text);
  // Only palette colours have a name; for others, and for blank, the tooltip is empty.
  const String name = color_ >= 0 ? PaletteColorName(uint32_t(color_)) : String();
  b->setToolTip(ToQString(color_ == kAutomatic ? automaticCaption_ : name));
}

// ---- FontNameBox ----

FontNameBox::FontNameBox() : Widget(new QComboBox()) {
  QComboBox* c = ComboOf(*this);
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setMaxVisibleItems(16);
  c->setMinimumContentsLength(18);
  c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  for (const String& family : InstalledFamilies()) c->addItem(ToQString(family));
  // Adding the first item to an empty QComboBox selects it, so the selection and text are cleared
  // to start the box empty. The signals are connected only after this.
  c->setCurrentIndex(-1);
  c->setEditText(QString());
  QObject::connect(c, &QComboBox::activated, c, [this](int) {
    if (!programmatic_ && OnChange) {
      auto handler = OnChange;
      handler();
    }
  });
  QObject::connect(c->lineEdit(), &QLineEdit::editingFinished, c, [this, c] {
    // editingFinished comes on Enter and again when the focus leaves. isModified() is true only
    // after the user edits, and clearing it keeps the focus loss from reporting the same edit
    // twice.
    if (programmatic_ || !c->lineEdit()->isModified()) return;
    c->lineEdit()->setModified(false);
    if (OnChange) {
      auto handler = OnChange;
      handler();
    }
  });
}

FontNameBox::~FontNameBox() = default;

const std::vector<String>& FontNameBox::InstalledFamilies() {
  static const std::vector<String> families = [] {
    std::vector<String> list = fonts::InstalledFontFamilies();
    // The collator gives a locale-aware order without regard to case. The sort must precede
    // std::unique, which drops only equal neighbours.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(list.begin(), list.end(), [&](const String& a, const String& b) {
      return collator.compare(ToQString(a), ToQString(b)) < 0;
    });
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
  }();
  return families;
}

String FontNameBox::Text() const {
  QComboBox* c = ComboOf(*this);
  return c ? FromQString(c->currentText()) : String();
}

void FontNameBox::SetText(StringView name) {
  QComboBox* c = ComboOf(*this);
  if (!c) return;
  programmatic_ = true;
  const int index = IndexOf(name);
  // Selecting a row writes its text into the edit, so the text is set afterwards to show the name
  // as given: "arial" selects the row "Arial" but reads "arial". A name that is not installed gets
  // index -1 and still appears.
  c->setCurrentIndex(index);
  c->setEditText(ToQString(name));
  c->lineEdit()->setModified(false);
  programmatic_ = false;
}

// The box was filled from InstalledFamilies in order and never inserts typed names, so this index
// is also the box's row.
int FontNameBox::IndexOf(StringView name) const {
  const std::vector<String>& families = InstalledFamilies();
  const QString wanted = ToQString(name);
  for (size_t i = 0; i < families.size(); ++i)
    if (ToQString(families[i]).compare(wanted, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

int FontNameBox::Count() const {
  QComboBox* c = ComboOf(*this);
  return c ? c->count() : 0;
}

// ---- ComboEdit ----

ComboEdit::ComboEdit() : Widget(new QComboBox()) {
  QComboBox* c = ComboOf(*this);
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  // QComboBox ignores items added beyond this limit, so SetItems keeps the first 64 and Count()
  // never exceeds that.
  c->setMaxCount(64);
  // This signal fires for typing, picking and changes by code alike, so SetItems and SetText must
  // set programmatic_ to stay silent.
  QObject::connect(c, &QComboBox::currentTextChanged, c, [this](const QString&) {
    if (!programmatic_ && OnChange) {
      auto handler = OnChange;
      handler();
    }
  });
}

ComboEdit::~ComboEdit() = default;

void ComboEdit::SetItems(const std::vector<String>& items) {
  QComboBox* c = ComboOf(*this);
  if (!c) return;
  programmatic_ = true;
  // clear() and the first addItem both change the edit text, so it is saved first and put back
  // once the list is filled.
  const QString text = c->currentText();
  c->clear();
  for (const String& item : items) c->addItem(ToQString(item));
  c->setCurrentIndex(-1);
  c->setEditText(text);
  programmatic_ = false;
}

int ComboEdit::Count() const {
  QComboBox* c = ComboOf(*this);
  return c ? c->count() : 0;
}

String ComboEdit::Item(int index) const {
  QComboBox* c = ComboOf(*this);
  return c && index >= 0 && index < c->count() ? FromQString(c->itemText(index)) : String();
}

String ComboEdit::Text() const {
  QComboBox* c = ComboOf(*this);
  return c ? FromQString(c->currentText()) : String();
}

void ComboEdit::SetText(StringView text) {
  QComboBox* c = ComboOf(*this);
  if (!c) return;
  programmatic_ = true;
  c->setEditText(ToQString(text));
  programmatic_ = false;
}

// ---- PasswordEdit ----

PasswordEdit::PasswordEdit() : Widget(new QLineEdit()) {
  auto* e = static_cast<QLineEdit*>(NativeWidget(*this));
  // In this echo mode QLineEdit also refuses to copy or cut the text.
  e->setEchoMode(QLineEdit::Password);
  e->setContextMenuPolicy(Qt::NoContextMenu);
}

PasswordEdit::~PasswordEdit() = default;

String PasswordEdit::Text() const {
  auto* e = static_cast<QLineEdit*>(NativeWidget(*this));
  return e ? FromQString(e->text()) : String();
}

void PasswordEdit::SetText(StringView text) {
  if (auto* e = static_cast<QLineEdit*>(NativeWidget(*this))) e->setText(ToQString(text));
}

// ---- PaintBox ----

PaintBox::PaintBox() : Widget(nullptr) {
  SetNative(new PaintBoxWidget(this));
}

PaintBox::~PaintBox() = default;

void PaintBox::Invalidate() {
  // update() only schedules a repaint, and several calls before it collapse into one.
  if (QWidget* w = NativeWidget(*this)) w->update();
}

// Runs OnPaint on a canvas set up as in paintEvent, without touching the native widget. An empty
// box returns a default Snapshot and does not call OnPaint.
Snapshot PaintBox::Render() const {
  Snapshot s;
  const int w = Width(), h = Height();
  if (w <= 0 || h <= 0) return s;
  graphics::ArgbImageCanvas canvas(w, h, 0xFFFFFFFF);
  if (OnPaint) OnPaint(canvas, w, h);
  const uint8_t* bits = canvas.PremultipliedBits();
  s.Width = w;
  s.Height = h;
  // Widened before multiplying so the pixel count is not computed in int.
  s.Pixels.resize(size_t(w) * h);
  // The surface starts opaque, so its premultiplied words are the straight ones.
  for (int y = 0; y < h; ++y) {
    // Stride is in bytes and may exceed w * 4, so rows are copied one by one into the tightly
    // packed Pixels.
    const auto* line = reinterpret_cast<const uint32_t*>(bits + size_t(y) * canvas.Stride());
    std::copy(line, line + w, s.Pixels.begin() + ptrdiff_t(y) * w);
  }
  return s;
}

}  // namespace qv::platform::ui
