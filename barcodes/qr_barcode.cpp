// The QR symbology with its logo and corner mark.
#include "barcodes/qr_barcode.h"

#include <cmath>

#include "platform/components/type_info.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphic.h"

namespace qv::barcode {

namespace {

namespace pc = platform::components;
namespace g = platform::graphics;

// Feeds settings and text to a QR generator, turns its matrix into rectangles and draws a logo and
// a corner mark with them. The setters of BarcodeQR clear the error text, call the generator
// through Forward, which turns its exceptions into error text, and then let Refresh rebuild the
// rectangles. Width and Height include the room for the mark while it is shown, and Draw2DBarcode
// takes that room off again before it centres the logo.
int32_t RoundQR(long double value) {
  return static_cast<int32_t>(std::nearbyint(value));
}

}  // namespace

// ---- BarcodeLogo

BarcodeLogo::BarcodeLogo() = default;
BarcodeLogo::~BarcodeLogo() = default;

const pc::ClassInfo& BarcodeLogo::StaticClassInfo() {
  using L = BarcodeLogo;
  static const pc::ClassInfo info(
      u"TrpBarcodeLogo", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<L>()
          .Object(u"Logo", [](L& l) -> pc::Persistent* { return &l.Logo(); })
          .Holds(&g::Picture::StaticClassInfo)
          .Integer(u"Width", &L::Width, &L::SetWidth)
          .Integer(u"Height", &L::Height, &L::SetHeight)
          .Take());
  return info;
}

// Reading creates the picture, so HasPicture turns true after a mere read; Draw therefore tests
// the graphic as well as the pointer.
g::Picture& BarcodeLogo::Logo() {
  if (!picture_) picture_ = std::make_unique<g::Picture>();
  return *picture_;
}

void BarcodeLogo::SetLogo(const g::Picture& value) {
  Logo().Assign(value);
}

// The picture is assigned into this object's own one, not shared. A source without a picture
// removes the one held here.
void BarcodeLogo::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const BarcodeLogo*>(&source);
  if (!s) return Persistent::Assign(source);
  width_ = s->width_;
  height_ = s->height_;
  if (s->picture_)
    Logo().Assign(*s->picture_);
  else
    picture_.reset();
}

// The corner of r is used as it stands; only its size is multiplied by zoom and scale. With r 100
// wide at 0, a logo 32 wide and zoom 2, the left edge is 2 * 68 / 2 = 68 and the right edge 68 +
// 64 = 132, centred in 200. A logo larger than r gets a negative offset and sticks out on both
// sides.
core::Rect BarcodeLogo::Placement(const core::Rect& r, long double zoom, long double scaleY,
                                  long double scaleX) const {
  const int32_t left = r.Left + RoundQR(zoom * scaleX * (r.Width() - width_)) / 2;
  const int32_t top = r.Top + RoundQR(zoom * scaleY * (r.Height() - height_)) / 2;
  return {left, top, left + RoundQR(zoom * scaleX * width_),
          top + RoundQR(zoom * scaleY * height_)};
}

void BarcodeLogo::Draw(const core::Rect& rect, g::Canvas& canvas, long double zoom,
                       long double scaleY, long double scaleX) const {
  if (!picture_ || !picture_->GetGraphic() || picture_->GetGraphic()->Empty()) return;
  picture_->GetGraphic()->Draw(canvas, Placement(rect, zoom, scaleY, scaleX));
}

// ---- BarcodeGraphicMarker

BarcodeGraphicMarker::BarcodeGraphicMarker(int32_t pixelSize)
    : pixelSize_(pixelSize), widthLine_(2 * pixelSize), distance_(4 * pixelSize) {}

const pc::ClassInfo& BarcodeGraphicMarker::StaticClassInfo() {
  using M = BarcodeGraphicMarker;
  static const pc::ClassInfo info(
      u"TrpBarcodeGraphicMarker", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<M>()
          .Boolean(u"ShowGraphicMarker", &M::ShowGraphicMarker, &M::SetShowGraphicMarker)
          .Integer(u"WidthLine", &M::WidthLine, &M::SetWidthLine)
          .Integer(u"Distance", &M::Distance, &M::SetDistance)
          .Take());
  return info;
}

// The bars are half of widthLine_ thick. With pixel size 4, line width 8, no footer and r 100 by
// 100 at the origin, h1 is 1, h2 is 4, and w and h are 99: the vertical bar spans x 95 to 99 and y
// 49 to 99, the horizontal one x 49 to 99 and y 95 to 99.
std::pair<core::Rect, core::Rect> BarcodeGraphicMarker::Bars(const core::Rect& r, int32_t footer,
                                                             long double z, long double sy,
                                                             long double sx) const {
  // A pixel size of 0 gives 0 here instead of a division by zero.
  const int32_t h1 = (pixelSize_ != 0 ? widthLine_ / pixelSize_ : 0) / 2;
  const int32_t h2 = widthLine_ / 2;
  const int32_t f = footer;
  const int32_t w = r.Width() - h1;
  const int32_t h = r.Height() - h1 + f;
  core::Rect vertical;
  vertical.Left = r.Left + RoundQR((w - h2) * sx * z);
  vertical.Top = r.Top + RoundQR(h * sy * z) / 2 - RoundQR(f * sy * z) / 2;
  vertical.Right = vertical.Left + RoundQR(h2 * sx * z);
  vertical.Bottom = vertical.Top + RoundQR((h - h / 2) * sy * z) + RoundQR(f * sy * z) / 2;
  core::Rect horizontal;
  horizontal.Left = r.Left + RoundQR(w * sx * z) / 2;
  horizontal.Top = r.Top + RoundQR((h - h2) * sy * z);
  // Sharing the vertical bar's right and bottom edges makes the two bars meet in one corner,
  // however the other edges were rounded.
  horizontal.Right = vertical.Right;
  horizontal.Bottom = vertical.Bottom;
  return {vertical, horizontal};
}

void BarcodeGraphicMarker::Draw(const core::Rect& rect, g::Canvas& canvas, int32_t footer,
                                long double zoom, long double scaleY, long double scaleX) {
  lastScaleX_ = scaleX;
  lastScaleY_ = scaleY;
  const auto [vertical, horizontal] = Bars(rect, footer, zoom, scaleY, scaleX);
  canvas.FillRect(vertical);
  canvas.FillRect(horizontal);
}

// ---- BarcodeQR

BarcodeQR::BarcodeQR()
    : logo_(std::make_unique<BarcodeLogo>()),
      marker_(std::make_unique<BarcodeGraphicMarker>(pixelWidth_)) {
  // Each generator call has its own Forward, so a failure while encoding the text does not skip
  // the quiet zone. One Refresh after both is enough.
  Forward([this] { generator_.SetData(text_); });
  pixelWidth_ = pixelHeight_ = 4;
  Forward([this] { generator_.SetQuietZone(0); });
  Refresh();
}

BarcodeQR::~BarcodeQR() = default;

// Catches core::Exception only; other exceptions pass through. It never clears an older message,
// so callers do that first, and they carry on with Refresh even after a failure.
template <typename F>
void BarcodeQR::Forward(F&& set) {
  try {
    set();
  } catch (const core::Exception& e) {
    SetErrorText(e.Message());
  }
}

void BarcodeQR::Refresh() {
  width_ = generator_.Columns();
  height_ = generator_.Rows();
  T2DBooleanArrayToVectorPrimitives(generator_.Elements(), width_, height_, generator_.QuietZone());
}

void BarcodeQR::SetText(const core::String& value) {
  Barcode2DBase::SetText(value);
  SetErrorText(u"");
  // Reads text_ rather than value, so the base call has to come first.
  Forward([this] { generator_.SetData(text_); });
  Refresh();
}

void BarcodeQR::SetEncoding(QRCodeEncoding value) {
  SetErrorText(u"");
  Forward([this, value] { generator_.SetEncoding(value); });
  Refresh();
}

void BarcodeQR::SetQuietZone(int32_t value) {
  SetErrorText(u"");
  Forward([this, value] { generator_.SetQuietZone(value); });
  Refresh();
}

void BarcodeQR::SetErrorLevels(QRErrorLevels value) {
  SetErrorText(u"");
  Forward([this, value] { generator_.SetErrorLevels(value); });
  Refresh();
}

void BarcodeQR::SetCodepage(int32_t value) {
  SetErrorText(u"");
  Forward([this, value] { generator_.SetCodePage(value); });
  Refresh();
}

void BarcodeQR::SetGS1Rule(bool value) {
  SetErrorText(u"");
  Forward([this, value] { generator_.SetGS1Rule(value); });
  Refresh();
}

// Gives the marker the current pixel size first, which moves its lower limits but not the line
// width or distance already set. Zoom applies to the line part only: pixel size 4, line width 8,
// distance 16 and zoom 2 give 4 * 8 * 2 + 16 = 80.
int32_t BarcodeQR::MarkRoom() {
  marker_->SetPixelSize(PixelSize());
  return RoundQR(static_cast<long double>(PixelSize()) * marker_->WidthLine() * zoom_ +
                 marker_->Distance());
}

int32_t BarcodeQR::Width() {
  const int32_t base = Barcode2DBaseWithUnion::Width();
  return marker_->ShowGraphicMarker() ? base + MarkRoom() : base;
}

int32_t BarcodeQR::Height() {
  const int32_t base = Barcode2DBaseWithUnion::Height();
  return marker_->ShowGraphicMarker() ? base + MarkRoom() : base;
}

// Uses the setters instead of copying the generator, so the rectangles are rebuilt after each
// value.
void BarcodeQR::Assign(const Barcode2DBase& source) {
  Barcode2DBaseWithUnion::Assign(source);
  if (const auto* qr = dynamic_cast<const BarcodeQR*>(&source)) {
    SetEncoding(qr->Encoding());
    SetQuietZone(qr->QuietZone());
    SetErrorLevels(qr->ErrorLevels());
  }
}

void BarcodeQR::Draw2DBarcode(g::Canvas& canvas, long double scaleX, long double scaleY, int32_t x,
                              int32_t y) {
  // The symbol is drawn first because the logo has to cover its middle.
  Barcode2DBaseWithUnion::Draw2DBarcode(canvas, scaleX, scaleY, x, y);
  const int32_t footer = showText_ ? GetFooterHeight() : 0;
  const int32_t width = Width();
  const int32_t height = Height();
  // The footer is left out of r and passed to the marker separately, which adds it back to place
  // its bars.
  core::Rect r{x, y, x + width, y + height - footer};
  if (marker_->ShowGraphicMarker()) {
    marker_->Draw(r, canvas, footer, zoom_, scaleY, scaleX);
    const int32_t m = MarkRoom();
    // Without the mark's room on the right and at the bottom, r covers the symbol alone; otherwise
    // the logo would sit off centre.
    r = {x, y, x + width - m, y + height - m - footer};
  }
  logo_->Draw(r, canvas, zoom_, scaleY, scaleX);
}

}  // namespace qv::barcode
