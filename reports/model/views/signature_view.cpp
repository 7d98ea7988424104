// The digital-signature view and its stamp settings; rendering of the stamp.
#include "reports/model/views/signature_view.h"

#include <algorithm>
#include <cmath>

#include "core/base64.h"
#include "core/date_time.h"
#include "platform/components/field_setter.h"
#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphic.h"
#include "platform/imaging/scaler.h"
#include "platform/text/locale_format.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/graphics/graphic_formats.h"
#include "reports/text/draw_text.h"

namespace qv::report {

namespace pc = platform::components;
namespace pg = platform::graphics;
namespace im = platform::imaging;

namespace {

// The built-in logo: a seal with a check mark (PNG, 48 x 48, with alpha).
constexpr char kSignatureLogo[] =
    "iVBORw0KGgoAAAANSUhEUgAAADAAAAAwCAYAAABXAvmHAAAA/0lEQVR42u2ayw3EIAxEqSQ1bYlbzhThYvYcaSNhM/"
    "4qhzkG5pEE/GFdn+/"
    "qrPUC3IVNlQLAodIAQFYYAJzlCsAwQIVgGff6DCkAEbuJeQ7rwF77uno+y4DehxMNIMO8eu6K5lUedh/"
    "OinVMACgMAAtAdsSpAkADAGgAokyK9S1UABAWABoBYAcg0rxYf+"
    "ZMAI35cgBa82UBVgUACVh9dwBxNh8CII7mwwCkEgATgm0eHqHEE8Sp+dBY6B/EqfkjAAYEe/"
    "URkdCwzC9GRobA05aSUjLDCslI6keUVdoXtkaUFkcUd9uX10c0OEa0mMY0+Ua0Wcc0usdcNXhvq5zoBzNrSIoJwLW/"
    "AAAAAElFTkSuQmCC";

// The first call, for whichever name, registers the whole set of texts; the static makes this
// happen once. The label texts end in a blank so that a value can be appended directly.
String SignatureMessage(StringView name) {
  static const bool registered = [] {
    foundation::ReportMessages().Register({
        {u"csDigitallySigned", u"Digitally signed by: "},
        {u"csDN", u"DN: "},
        {u"csReason", u"Reason: "},
        {u"csLocation", u"Location: "},
        {u"csDate", u"Date: "},
        {u"csCommonName", u"your common name here"},
        {u"csDistinguishedName", u"your distinguished name here"},
        {u"csReasonText", u"your signing reason here"},
        {u"csLocationText", u"your signing location here"},
        {u"csVersion", u"RavaVodavi VCL Version: "},
        {u"csGOSTDocumentSigned", u"ДОКУМЕНТ ПОДПИСАН"},
        {u"csGOSTElectronicSignature", u"ЭЛЕКТРОННОЙ ПОДПИСЬЮ"},
        {u"csGOSTCertificate", u"Сертификат: "},
        {u"csGOSTOwner", u"Владелец: "},
        {u"csGOSTValidFromTo", u"Действителен с %s по %s"},
    });
    return true;
  }();
  (void)registered;
  return foundation::ResourceString(name);
}

// The position of a name is the value it stands for, so the order has to follow the enumeration.
const pc::EnumInfo& SignatureGraphicTypeInfo() {
  static const pc::EnumInfo info{u"TrpCustomSignatureGraphicType",
                                 {u"gtNo", u"gtImported", u"gtName"}};
  return info;
}

const pc::EnumInfo& SignatureKindInfo() {
  static const pc::EnumInfo info{u"TPDFSignatureKind", {u"skInvisible", u"skVisible", u"skEmpty"}};
  return info;
}

int32_t SignatureRound(long double v) {
  return static_cast<int32_t>(RoundHalfEven(v));
}

// A pixel holds alpha, red, green and blue from the top byte down, and the cast keeps the low byte
// after the shift: 0x80FF2010 gives 0x80, 0xFF, 0x20 and 0x10.
uint8_t ArgbA(im::Argb c) {
  return static_cast<uint8_t>(c >> 24);
}
uint8_t ArgbR(im::Argb c) {
  return static_cast<uint8_t>(c >> 16);
}
uint8_t ArgbG(im::Argb c) {
  return static_cast<uint8_t>(c >> 8);
}
uint8_t ArgbB(im::Argb c) {
  return static_cast<uint8_t>(c);
}

// The pixels of a graphic: a raster's own, anything else drawn on white.
im::Bitmap SignatureGraphicPixels(const pg::Graphic& graphic) {
  // A raster keeps its own alpha this way; the drawn route is for graphics that have no pixels to
  // hand out.
  if (const auto* raster = dynamic_cast<const pg::RasterGraphic*>(&graphic))
    return raster->Pixels();
  pg::GraphicBitmap canvasOwner;
  canvasOwner.SetSize(graphic.Width(), graphic.Height());
  graphic.Draw(canvasOwner.GetCanvas(), core::Rect{0, 0, graphic.Width(), graphic.Height()});
  // The canvas is let go before the pixels are read, the same order that SignatureTextPass::End
  // keeps.
  canvasOwner.ReleaseCanvas();
  return canvasOwner.Pixels();
}

// Draws the picture scaled to fit the area, centred, source over the bitmap.
void SignatureDrawFitted(im::Bitmap& target, const pg::Picture& picture, const core::Rect& area) {
  const pg::Graphic* graphic = picture.GetGraphic();
  // Without this check a zero width or height would be divided by below.
  if (!graphic || graphic->Empty() || graphic->Width() <= 0 || graphic->Height() <= 0) return;
  const long double aw = area.Right - area.Left, ah = area.Bottom - area.Top;
  // The smaller ratio makes both sides fit and keeps the proportions: 200 by 100 in an area of 100
  // by 100 scales by 0.5 to 100 by 50, placed 25 down.
  const long double scale = std::min(aw / graphic->Width(), ah / graphic->Height());
  const int32_t w = SignatureRound(graphic->Width() * scale);
  const int32_t h = SignatureRound(graphic->Height() * scale);
  if (w <= 0 || h <= 0) return;
  const int32_t x0 = area.Left + (static_cast<int32_t>(aw) - w) / 2;
  const int32_t y0 = area.Top + (static_cast<int32_t>(ah) - h) / 2;
  const im::Bitmap source = im::Scale(SignatureGraphicPixels(*graphic), w, h);
  for (int32_t y = 0; y < h; ++y) {
    const int32_t ty = y0 + y;
    if (ty < 0 || ty >= target.Height()) continue;
    for (int32_t x = 0; x < w; ++x) {
      const int32_t tx = x0 + x;
      if (tx < 0 || tx >= target.Width()) continue;
      const im::Argb s = source.Pixel(x, y), d = target.Pixel(tx, ty);
      const int32_t sa = ArgbA(s), da = ArgbA(d);
      // Source-over for colours not multiplied by their alpha. Source alpha 128 over an opaque
      // target gives 128 + 127 = 255, and a channel of 200 over 100 then becomes (25600 + 12700) /
      // 255 = 150.
      const int32_t oa = sa + da * (255 - sa) / 255;
      // Two fully transparent pixels leave nothing to mix, and mix would divide by zero.
      if (oa == 0) continue;
      auto mix = [&](uint8_t sc, uint8_t dc) {
        return static_cast<uint8_t>((sc * sa + dc * da * (255 - sa) / 255) / oa);
      };
      target.SetPixel(tx, ty,
                      im::MakeArgb(mix(ArgbR(s), ArgbR(d)), mix(ArgbG(s), ArgbG(d)),
                                   mix(ArgbB(s), ArgbB(d)), static_cast<uint8_t>(oa)));
    }
  }
}

// The text passes of one stamp: a colour bitmap and a mask bitmap (the alpha as grey),
// made before the first text and merged back after the last.
struct SignatureTextPass {
  // Held by reference, so the bitmap has to outlive the pass. Text is drawn once in its colour and
  // once in white on the mask, whose brightness End turns into alpha.
  im::Bitmap& Target;
  std::unique_ptr<pg::GraphicBitmap> Colour, Mask;

  explicit SignatureTextPass(im::Bitmap& target) : Target(target) {}
  // Copies the target as it stands, and End later overwrites it whole, so whatever goes straight
  // into the target has to be drawn before this. Later calls return at once and keep the text
  // already drawn.
  void Begin() {
    if (Colour) return;
    im::Bitmap colour(Target.Width(), Target.Height()), mask(Target.Width(), Target.Height());
    for (int32_t y = 0; y < Target.Height(); ++y)
      for (int32_t x = 0; x < Target.Width(); ++x) {
        const im::Argb p = Target.Pixel(x, y);
        colour.SetPixel(x, y, im::MakeArgb(ArgbR(p), ArgbG(p), ArgbB(p)));
        mask.SetPixel(x, y, im::MakeArgb(ArgbA(p), ArgbA(p), ArgbA(p)));
      }
    Colour = std::make_unique<pg::GraphicBitmap>();
    Colour->SetPixels(std::move(colour));
    Mask = std::make_unique<pg::GraphicBitmap>();
    Mask->SetPixels(std::move(mask));
  }
  // Does nothing if Begin was not called, which leaves a stamp without text as it was.
  void End() {
    if (!Colour) return;
    Colour->ReleaseCanvas();
    Mask->ReleaseCanvas();
    const im::Bitmap& colour = Colour->Pixels();
    const im::Bitmap& mask = Mask->Pixels();
    for (int32_t y = 0; y < Target.Height(); ++y)
      for (int32_t x = 0; x < Target.Width(); ++x) {
        const im::Argb c = colour.Pixel(x, y), m = mask.Pixel(x, y);
        // Smoothed text may give the three mask channels different values, so their rounded mean
        // is taken: 10, 11 and 11 give 33 / 3 = 11.
        const int32_t alpha = (ArgbR(m) + ArgbG(m) + ArgbB(m) + 1) / 3;
        Target.SetPixel(x, y,
                        im::MakeArgb(ArgbR(c), ArgbG(c), ArgbB(c), static_cast<uint8_t>(alpha)));
      }
  }
};

}  // namespace

// ---- settings ------------------------------------------------------------------

CustomSignatureData::CustomSignatureData()
    : namePicture_(std::make_unique<pg::Picture>()), logoPicture_(std::make_unique<pg::Picture>()) {
  // Called for its side effect: it loads the built-in logo into the still empty picture.
  LogoPicture();
}

CustomSignatureData::~CustomSignatureData() = default;

const ClassInfo& CustomSignatureData::StaticClassInfo() {
  using D = CustomSignatureData;
  static const ClassInfo info(
      u"TrpCustomSignatureData", &pc::Persistent::StaticClassInfo(),
      [] {
        pc::PropertyTable<D> t;
        t.Enumeration(u"GraphicType", SignatureGraphicTypeInfo(), &D::GraphicType,
                      pc::FieldSetter<&D::GraphicType>)
            .Default(static_cast<int64_t>(CustomSignatureGraphicType::gtName))
            .Object(u"NamePicture", [](D& d) -> pc::Persistent* { return &d.NamePicture(); });
        // These eight switches share the default true, so one loop publishes them. The member
        // pointer is copied into a local and captured by value, because the accessors outlive the
        // loop.
        for (const auto& entry :
             {std::pair{u"ShowName", &D::ShowName}, std::pair{u"ShowLocation", &D::ShowLocation},
              std::pair{u"ShowDate", &D::ShowDate}, std::pair{u"ShowReason", &D::ShowReason},
              std::pair{u"ShowDistinguishedName", &D::ShowDistinguishedName},
              std::pair{u"ShowProgramVersion", &D::ShowProgramVersion},
              std::pair{u"ShowLogo", &D::ShowLogo}, std::pair{u"ShowLabels", &D::ShowLabels}}) {
          const auto field = entry.second;
          t.Boolean(
               entry.first, [field](const D& d) { return d.*field; },
               [field](D& d, bool v) { d.*field = v; })
              .Default(1);
        }
        // Published through the getter, so reading an empty logo yields the built-in one.
        t.Object(u"LogoPicture", [](D& d) -> pc::Persistent* { return &d.LogoPicture(); })
            .Boolean(u"RTL", &D::RTL, pc::FieldSetter<&D::RTL>)
            .Default(0);
        return t.Take();
      }(),
      [](pc::Component*) -> pc::Persistent* { return new CustomSignatureData(); });
  return info;
}

// Another class is left to the base. Otherwise the pictures are copied by content into the ones
// already owned, so references handed out earlier stay valid.
void CustomSignatureData::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const CustomSignatureData*>(&source);
  if (!s) {
    pc::Persistent::Assign(source);
    return;
  }
  GraphicType = s->GraphicType;
  ShowName = s->ShowName;
  ShowLocation = s->ShowLocation;
  ShowDate = s->ShowDate;
  ShowReason = s->ShowReason;
  ShowDistinguishedName = s->ShowDistinguishedName;
  ShowProgramVersion = s->ShowProgramVersion;
  ShowLogo = s->ShowLogo;
  ShowLabels = s->ShowLabels;
  RTL = s->RTL;
  namePicture_->Assign(*s->namePicture_);
  logoPicture_->Assign(*s->logoPicture_);
}

// Although const, this fills the picture when it is empty, so a cleared logo comes back as the
// built-in one. To have no logo on the stamp, ShowLogo must be off.
pg::Picture& CustomSignatureData::LogoPicture() const {
  const pg::Graphic* graphic = logoPicture_->GetGraphic();
  if (!graphic || graphic->Empty()) {
    const std::string bytes = core::Base64Decode(kSignatureLogo);
    core::MemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    GraphicFormatList().LoadFromStream(*logoPicture_, stream);
  }
  return *logoPicture_;
}

// ---- view ------------------------------------------------------------------------

DigitalSignatureView::DigitalSignatureView(pc::Component* owner)
    : PictureView(owner), customData_(std::make_unique<CustomSignatureData>()) {}

DigitalSignatureView::~DigitalSignatureView() = default;

const ClassInfo& DigitalSignatureView::StaticClassInfo() {
  using V = DigitalSignatureView;
  static const ClassInfo info(
      u"TrpDigitalSignatureView", &PictureView::StaticClassInfo(),
      pc::PropertyTable<V>()
          .Enumeration(u"Kind", SignatureKindInfo(), &V::Kind, pc::FieldSetter<&V::Kind>)
          .Default(0)
          .Boolean(u"Customizable", &V::Customizable, pc::FieldSetter<&V::Customizable>)
          .Default(0)
          .Object(u"CustomData", [](V& v) -> pc::Persistent* { return &v.CustomData(); })
          .Boolean(u"GOST_7_0_97_2016", &V::GOST_7_0_97_2016, pc::FieldSetter<&V::GOST_7_0_97_2016>)
          .Default(0)
          .Object(u"Font", [](V& v) -> pc::Persistent* { return &v.Font(); })
          .Holds(&platform::fonts::Font::StaticClassInfo)
          .Take(),
      pc::ComponentFactory<DigitalSignatureView>());
  return info;
}

// TestDate pins the clock to one fixed moment, which makes a stamp with a date repeatable.
double DigitalSignatureView::Today() const {
  if (!TestDate) return core::DateTimeNow();
  double value = 0;
  core::TryEncodeDateTime({2012, 12, 12, 12, 12, 12}, value);
  return value;
}

// The GOST layout has no room for a name graphic, whatever GraphicType says.
bool DigitalSignatureView::ShowsNameGraphic() const {
  return customData_->GraphicType != CustomSignatureGraphicType::gtNo && !GOST_7_0_97_2016;
}

// ShowLogo and ShowLabels do not count: a logo is no text, and labels only go in front of lines
// that other switches turn on.
bool DigitalSignatureView::ShowsText() const {
  const CustomSignatureData& d = *customData_;
  return d.ShowName || d.ShowLocation || d.ShowDate || d.ShowReason || d.ShowDistinguishedName ||
         d.ShowProgramVersion;
}

// Builds the text lines from top to bottom, either the fixed GOST set or one line per switch that
// is on. The canvas serves only to measure the GOST headings and may be null.
std::vector<String> DigitalSignatureView::StampLines(pg::Canvas* measure) const {
  std::vector<String> lines;
  if (GOST_7_0_97_2016) {
    auto day = [this](double value) {
      // A date of 0 counts as not set and shows the current day.
      return platform::text::FormatDateTimePattern(value == 0 ? Today() : value, u"dd.MM.yyyy");
    };
    // The loops below rely on these positions: 0 and 1 are headings, 2 is a blank line and 3 to 5
    // are the details.
    lines = {SignatureMessage(u"csGOSTDocumentSigned"),
             SignatureMessage(u"csGOSTElectronicSignature"),
             String(),
             SignatureMessage(u"csGOSTCertificate") + SerialNumber,
             SignatureMessage(u"csGOSTOwner") + CommonName,
             core::Format(SignatureMessage(u"csGOSTValidFromTo"), {day(ValidFrom), day(ValidTo)})};
    // Declared outside the if so that the scratch canvas lives until the measuring is done.
    std::unique_ptr<pg::GraphicBitmap> scratch;
    if (!measure) {
      scratch = std::make_unique<pg::GraphicBitmap>();
      scratch->SetSize(1, 1);
      measure = &scratch->GetCanvas();
    }
    // The widths are only compared with one another, so the view's own font serves here even
    // though RenderStamp later picks another size.
    measure->SetFont(Font());
    int32_t widest = 0;
    for (size_t i = 3; i < lines.size(); ++i)
      widest = std::max(widest, measure->TextExtent(lines[i]).Width);
    for (size_t i = 0; i < 2; ++i) {
      int32_t width = measure->TextExtent(lines[i]).Width;
      // Centres a heading over left-aligned details by adding a blank on both sides until it is as
      // wide as the widest one. With 100 as the widest, a heading of 70 and 8 per pair of blanks,
      // it grows to 78, 86, 94 and stops at 102.
      while (width < widest) {
        lines[i] = u" " + lines[i] + u" ";
        const int32_t wider = measure->TextExtent(lines[i]).Width;
        if (wider <= width) break;  // blanks without width cannot centre it
        width = wider;
      }
    }
    return lines;
  }
  const CustomSignatureData& d = *customData_;
  // A switch that is off adds no line at all, so the lines below move up. An empty value shows its
  // placeholder, with the label in front when labels are on.
  auto add = [&](bool on, StringView caption, const String& value, StringView placeholder) {
    if (!on) return;
    String line = d.ShowLabels ? SignatureMessage(caption) : String();
    line += value.empty() ? SignatureMessage(placeholder) : value;
    lines.push_back(std::move(line));
  };
  add(d.ShowName, u"csDigitallySigned", CommonName, u"csCommonName");
  add(d.ShowDistinguishedName, u"csDN", DistinguishedName, u"csDistinguishedName");
  add(d.ShowReason, u"csReason", Reason, u"csReasonText");
  add(d.ShowLocation, u"csLocation", Location, u"csLocationText");
  // A given Date is used as it is; an empty one becomes the current moment in the user's own
  // formats.
  if (d.ShowDate) {
    String value = Date;
    if (value.empty()) {
      const platform::text::FormatSettings fs = platform::text::UserFormatSettings();
      // The long time form: the short one with its seconds.
      String time = fs.ShortTimeFormat;
      // Seconds go right behind the minutes, so h:mm AM/PM becomes h:mm:ss AM/PM. A format that
      // has seconds already, or no mm, stays as it is.
      if (time.find(u"ss") == String::npos) {
        const size_t minutes = time.find(u"mm");
        if (minutes != String::npos) time.insert(minutes + 2, u":ss");
      }
      value = platform::text::FormatDateTimePattern(Today(), fs.ShortDateFormat + u" " + time);
    }
    lines.push_back((d.ShowLabels ? SignatureMessage(u"csDate") : String()) + value);
  }
  if (d.ShowProgramVersion)
    lines.push_back(ProgramVersion.empty() ? SignatureMessage(u"csVersion") + u"1.0.0"
                                           : ProgramVersion);
  return lines;
}

// Paints from back to front: the logo over the whole box, then the name graphic, then the text.
// Gives null when there is nothing to show or the box has no size in pixels, and CustomFirst then
// keeps the picture.
std::unique_ptr<pg::GraphicBitmap> DigitalSignatureView::RenderStamp() const {
  const CustomSignatureData& d = *customData_;
  const bool nameGraphic = ShowsNameGraphic(), text = ShowsText();
  if (!d.ShowLogo && !nameGraphic && !text) return nullptr;
  // The view is measured in 96 units to the inch: a width of 192 at a resolution of 300 becomes
  // 600 pixels.
  const int32_t w = SignatureRound(Width() / 96 * resolution_);
  const int32_t h = SignatureRound(Height() / 96 * resolution_);
  if (w <= 0 || h <= 0) return nullptr;
  // Starts fully transparent, so the page shows through wherever nothing is drawn.
  im::Bitmap pixels(w, h, im::MakeArgb(0, 0, 0, 0));
  const core::Rect whole{0, 0, w, h};
  if (d.ShowLogo) SignatureDrawFitted(pixels, d.LogoPicture(), whole);

  core::Rect graphicArea = whole, textArea = whole;
  // With both parts on, the longer side is halved: a box of 600 by 300 gives the left 300 to the
  // graphic and the rest to the text. A part on its own keeps the whole box, under which the logo
  // lies either way.
  if (nameGraphic && text) {
    if (w >= h) {
      graphicArea.Right = w / 2;
      textArea.Left = w / 2;
    } else {
      graphicArea.Bottom = h / 2;
      textArea.Top = h / 2;
    }
  }

  SignatureTextPass pass(pixels);
  const bool gost = GOST_7_0_97_2016;
  // The GOST stamp is laid out left to right even when RTL is set.
  const bool rtl = d.RTL && !gost;
  // Finds the largest font tried that fits the area, then draws the lines twice with it, in colour
  // and as a mask. Begin comes first because it creates the two bitmaps.
  auto drawText = [&](const std::vector<String>& lines, const core::Rect& area) {
    pass.Begin();
    text::DrawText& dt = GetDrawTextObject();
    // The text object is not owned here, so it is locked from the first setting to the last
    // drawing; each way out of the block unlocks it.
    dt.Lock();
    try {
      // The trials change size and colour on a copy, so the view's font keeps its own.
      platform::fonts::Font font;
      font.Assign(Font());
      // The text is set last, after the font, options and area that it is laid out with.
      auto layout = [&](int32_t size, uint32_t color) {
        font.SetSize(size);
        font.SetColor(color);
        dt.SetFont(font);
        dt.SetOptions(!gost, false, rtl, false, false, true, 0);
        dt.SetGaps(0, 0, 2);
        dt.SetDimensions(1, 1, 1, area, area);
        dt.SetText(lines);
      };
      const long double areaW = area.Right - area.Left, areaH = area.Bottom - area.Top;
      // Each size that fits is followed by one a step larger; one that does not is taken back and
      // the step halved. If 20 is the largest that fits, the sizes 9, 17, 25, 21, 19 and 21 are
      // tried and the result is 19. It can so end just below the best size, but not above it.
      int32_t size = 1, step = 8;
      // The font grows while the text fits; an area no font overflows stops at the cap.
      constexpr int32_t kMaxStampFontSize = 4096;
      while (size + step <= kMaxStampFontSize) {
        size += step;
        layout(size, 0);
        // Too large means too high, or a word broken to fit. The GOST lines must also stay within
        // the width, as their headings are centred by blanks.
        const bool tooBig =
            dt.CalcHeight() > areaH || dt.ForcedWordBreak() || (gost && dt.CalcWidth() > areaW);
        if (!tooBig) continue;
        size -= step;
        step /= 2;
        if (step <= 1) break;
      }
      const text::HAlign align = rtl ? text::HAlign::haRight : text::HAlign::haLeft;
      // Laid out again because the last trial may have been a larger size and used colour 0.
      layout(size, Font().Color());
      dt.Draw(pass.Colour->GetCanvas(), align, text::VAlign::vaCenter,
              text::UnderlinesTextMode::ulmNone);
      // The same size and alignment put the white glyphs exactly over the coloured ones, so the
      // mask gives their opacity.
      layout(size, 0xFFFFFF);
      dt.Draw(pass.Mask->GetCanvas(), align, text::VAlign::vaCenter,
              text::UnderlinesTextMode::ulmNone);
    } catch (...) {
      // Without this an exception would leave the text object locked.
      dt.Unlock();
      throw;
    }
    dt.Unlock();
  };

  if (nameGraphic) {
    // An imported picture goes straight into the pixels, which works because no text pass has
    // begun yet. Otherwise the common name is written large in the graphic's half, or its
    // placeholder when it is empty.
    if (d.GraphicType == CustomSignatureGraphicType::gtImported)
      SignatureDrawFitted(pixels, d.NamePicture(), graphicArea);
    else
      drawText({CommonName.empty() ? SignatureMessage(u"csCommonName") : CommonName}, graphicArea);
  }
  if (text) {
    // StampLines needs the colour canvas for measuring before drawText runs, so the pass is begun
    // here; the call inside drawText then does nothing.
    pass.Begin();
    drawText(StampLines(&pass.Colour->GetCanvas()), textArea);
  }
  // Has to come before the pixels are moved into the stamp, since it writes the text back into
  // them.
  pass.End();

  auto stamp = std::make_unique<pg::GraphicBitmap>();
  stamp->SetPixelFormat(pg::PixelFormat::pf32bit);
  // Declares the alpha channel as meaningful, so the transparent parts of the stamp are not taken
  // for solid colour.
  stamp->SetAlphaFormat(pg::AlphaFormat::afDefined);
  stamp->SetPixels(std::move(pixels));
  stamp->SetTransparent(true);
  return stamp;
}

// Swaps the view's picture for the rendered stamp so that the inherited drawing can be used;
// CustomLast undoes it, so the two calls belong in pairs. A resolution of 0 stands for 300.
void DigitalSignatureView::CustomFirst(int32_t resolution) {
  if (!Customizable && !GOST_7_0_97_2016) return;
  resolution_ = resolution == 0 ? 300 : resolution;
  stamp_ = RenderStamp();
  // Leaves before anything is saved; CustomLast sees the missing saved picture and changes
  // nothing.
  if (!stamp_) return;
  savedPicture_ = std::make_unique<pg::Picture>();
  // A copy is needed because SetPicture below replaces the content of the view's picture.
  savedPicture_->Assign(GetPicture());
  // The stamp is drawn into the view's box; it must not resize the view.
  savedDrawProps_ = DrawProps();
  SetAutoSize(false);
  pg::Picture stampPicture;
  stampPicture.SetGraphic(stamp_.get());
  SetPicture(stampPicture);
}

// The picture goes back first, while AutoSize is still off, and the drawing properties after it.
// The other way round, restoring the picture could resize the view.
void DigitalSignatureView::CustomLast() {
  if (!Customizable && !GOST_7_0_97_2016) return;
  if (!savedPicture_) return;
  SetPicture(*savedPicture_);
  SetDrawProps(savedDrawProps_);
  // An empty saved picture marks that no swap is pending, so a second call has no effect.
  savedPicture_.reset();
}

void DigitalSignatureView::Draw(pg::Canvas& canvas, long double scaleX, long double scaleY,
                                long double offsetX, long double offsetY) {
  // An invisible signature still shows in the designer, where it has to be seen to be selected.
  if (!IsDesigning() && Kind == PDFSignatureKind::skInvisible) return;
  CustomFirst(0);
  // The picture is restored on an exception too; otherwise the stamp would stay behind as the
  // view's own picture.
  try {
    PictureView::Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  } catch (...) {
    CustomLast();
    throw;
  }
  CustomLast();
}

void RegisterSignatureViewClasses() {
  // Called for its side effect: it registers the signature texts along with the class, before a
  // stamp is first drawn. The returned text is not used.
  SignatureMessage(u"csCommonName");
  pc::RegisterClass(DigitalSignatureView::StaticClassInfo());
}

}  // namespace qv::report
