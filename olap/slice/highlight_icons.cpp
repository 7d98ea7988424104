// The icon pictures, composed as SVG documents from a few shapes and colours.
#include "olap/slice/highlight_icons.h"

#include <cmath>
#include <cstdio>
#include <span>

#include "platform/graphics/svg_image.h"

namespace qv::olap {

namespace {

// Each shape function returns a bare SVG fragment drawn in a 16 by 16 coordinate space, and
// IconDocuments lines these up in a fixed order and wraps each one into a complete document. The
// position in that list is the icon's index, so Svg and Image look up by it. The constructor
// builds the texts at once but leaves the bitmaps empty; Image renders a bitmap when it is first
// asked for and keeps it in a slot beside its text. SharedHighlightImages hands out one list for
// the whole process, so a picture is rendered once and shared.
constexpr const char* kGreen = "#2e9e3e";
constexpr const char* kYellow = "#e8b20c";
constexpr const char* kRed = "#d83a2e";
constexpr const char* kGray = "#8a8a8a";
constexpr const char* kPink = "#f09a98";
constexpr const char* kBlack = "#303030";

// The viewBox matches the pixel size, so one unit in a shape's coordinates is one pixel at the
// icon's own size.
std::string Document(const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" "
         "viewBox=\"0 0 16 16\">" +
         body + "</svg>";
}

// An arrow pointing right, turned by `degrees` (clockwise; -90 points up).
std::string Arrow(const char* color, int degrees) {
  char buf[320];
  std::snprintf(buf, sizeof buf,
                "<path d=\"M2 6.5h6.5V3l5.5 5-5.5 5V9.5H2z\" fill=\"%s\" stroke=\"#000\" "
                "stroke-opacity=\"0.35\" stroke-width=\"0.6\" transform=\"rotate(%d 8 8)\"/>",
                color, degrees);
  return buf;
}

// The rim is a heavier, opaque outline; without it a thin translucent black edge just sets the
// disc off from the cell's background.
std::string Circle(const char* color, bool rim) {
  std::string s = "<circle cx=\"8\" cy=\"8\" r=\"6\" fill=\"" + std::string(color) + "\"";
  s += rim ? " stroke=\"#404040\" stroke-width=\"1.5\"/>"
           : " stroke=\"#000\" stroke-opacity=\"0.3\" stroke-width=\"0.6\"/>";
  return s;
}

// A ball filled by quarters (0 empty to 4 full).
std::string Harvey(int quarters) {
  std::string s =
      "<circle cx=\"8\" cy=\"8\" r=\"6\" fill=\"#fff\" stroke=\"#303030\" "
      "stroke-width=\"1\"/>";
  // A full ball needs its own circle: an arc that ends where it starts draws nothing in SVG, so
  // the wedge below can only show one to three quarters.
  if (quarters >= 4) return s + "<circle cx=\"8\" cy=\"8\" r=\"6\" fill=\"#303030\"/>";
  if (quarters <= 0) return s;
  // The wedge starts at twelve o'clock and runs clockwise. One quarter ends at (14, 8), two at (8,
  // 14) and three at (2, 8).
  const double angle = quarters * 90.0 * 3.14159265358979323846 / 180;
  char buf[200];
  // Beyond a half turn the large-arc flag has to be 1, or SVG would take the short way round and
  // three quarters would not show as such.
  std::snprintf(buf, sizeof buf, "<path d=\"M8 8V2A6 6 0 %d 1 %.3f %.3fz\" fill=\"#303030\"/>",
                quarters > 2 ? 1 : 0, 8 + 6 * std::sin(angle), 8 - 6 * std::cos(angle));
  return s + buf;
}

// Four rising bars, the first `filled` of them dark.
std::string Bars(int filled) {
  std::string s;
  for (int i = 0; i < 4; ++i) {
    char buf[160];
    // Heights are 4, 7, 10 and 13, and since y is 15 minus the height, the bars share a base line
    // at 15.
    const int h = 4 + 3 * i;
    std::snprintf(buf, sizeof buf,
                  "<rect x=\"%d\" y=\"%d\" width=\"2.5\" height=\"%d\" fill=\"%s\"/>", 1 + 4 * i,
                  15 - h, h, i < filled ? "#2860b0" : "#c8c8c8");
    s += buf;
  }
  return s;
}

// A box of four squares, the first `filled` of them dark.
std::string Quarters(int filled) {
  // Clockwise from the top left, so a growing count fills the box the way a clock hand turns.
  static const int kAt[4][2] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
  std::string s =
      "<rect x=\"1.5\" y=\"1.5\" width=\"13\" height=\"13\" fill=\"#fff\" "
      "stroke=\"#606060\"/>";
  for (int i = 0; i < 4; ++i) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "<rect x=\"%d\" y=\"%d\" width=\"6\" height=\"6\" fill=\"%s\"/>",
                  kAt[i][0], kAt[i][1], i < filled ? "#2860b0" : "#e4e4e4");
    s += buf;
  }
  return s;
}

std::string Diamond(const char* color) {
  return "<path d=\"M8 1.5L14.5 8 8 14.5 1.5 8z\" fill=\"" + std::string(color) +
         "\" stroke=\"#000\" stroke-opacity=\"0.3\" stroke-width=\"0.6\"/>";
}

std::string Warning(const char* color) {
  return "<path d=\"M8 1.5L15 14.5H1z\" fill=\"" + std::string(color) +
         "\" stroke=\"#000\" stroke-opacity=\"0.3\" stroke-width=\"0.6\"/>";
}

std::string Check(const char* color) {
  return "<path d=\"M3 8.5l3 3 7-7\" fill=\"none\" stroke=\"" + std::string(color) +
         "\" stroke-width=\"2.4\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>";
}

std::string Exclamation(const char* color) {
  return "<path d=\"M8 3v6.5\" stroke=\"" + std::string(color) +
         "\" stroke-width=\"2.4\" stroke-linecap=\"round\"/><circle cx=\"8\" cy=\"13\" r=\"1.4\" "
         "fill=\"" +
         color + "\"/>";
}

std::string Cross(const char* color) {
  return "<path d=\"M4 4l8 8M12 4l-8 8\" stroke=\"" + std::string(color) +
         "\" stroke-width=\"2.4\" stroke-linecap=\"round\"/>";
}

// A symbol in a coloured disc, drawn white.
std::string InDisc(const char* color, std::string (*symbol)(const char*)) {
  // The symbol shrinks to three quarters about the centre (8, 8) rather than the corner: x = 3
  // moves to 4.25. Its stroke shrinks with it, from 2.4 to 1.8, which leaves a margin inside the
  // disc.
  return "<circle cx=\"8\" cy=\"8\" r=\"7\" fill=\"" + std::string(color) + "\"/>" +
         "<g transform=\"translate(8 8) scale(0.75) translate(-8 -8)\">" + symbol("#fff") + "</g>";
}

std::string Flag(const char* color) {
  return "<path d=\"M3.5 1.5v13\" stroke=\"#404040\" stroke-width=\"1.2\"/>"
         "<path d=\"M4 2h9l-2.5 3.5L13 9H4z\" fill=\"" +
         std::string(color) + "\" stroke=\"#000\" stroke-opacity=\"0.3\" stroke-width=\"0.5\"/>";
}

// A star filled to `fill` (0, 0.5 or 1) from the left.
std::string Star(double fill) {
  const char* outline = "M8 1l2.1 4.4 4.8.6-3.5 3.3.9 4.8L8 11.8 3.7 14.1l.9-4.8L1.1 6l4.8-.6z";
  // The clip rectangle is 16 times `fill` wide, so 0.5 lets the gold show up to x = 8 and 0 hides
  // it completely.
  std::string s = "<defs><clipPath id=\"f\"><rect x=\"0\" y=\"0\" width=\"" +
                  std::to_string(16 * fill) + "\" height=\"16\"/></clipPath></defs>";
  // Order matters: white body first, clipped gold over it, outline last, so that the edge stays
  // whole at any fill.
  s += "<path d=\"" + std::string(outline) + "\" fill=\"#fff\"/>";
  s += "<path d=\"" + std::string(outline) + "\" fill=\"#f0b400\" clip-path=\"url(#f)\"/>";
  s += "<path d=\"" + std::string(outline) +
       "\" fill=\"none\" stroke=\"#b08000\" "
       "stroke-width=\"0.8\"/>";
  return s;
}

// Both shapes are 12 wide; the lower one is mirrored instead of rotated, with its tip at y = 13.
std::string Triangle(const char* color, bool up) {
  return std::string("<path d=\"") + (up ? "M8 3l6 9H2z" : "M8 13L2 4h12z") + "\" fill=\"" + color +
         "\"/>";
}

std::string Dash(const char* color) {
  return "<rect x=\"3\" y=\"6.5\" width=\"10\" height=\"3\" fill=\"" + std::string(color) + "\"/>";
}

// The order is a contract with whoever stores or passes an icon index. Inserting a picture in the
// middle would shift the later ones to other meanings.
std::vector<std::string> IconDocuments() {
  std::vector<std::string> b;
  // 0-4 coloured arrows: up, down, right, up-right, down-right.
  b.push_back(Arrow(kGreen, -90));
  b.push_back(Arrow(kRed, 90));
  b.push_back(Arrow(kYellow, 0));
  b.push_back(Arrow(kYellow, -45));
  b.push_back(Arrow(kYellow, 45));
  // 5-9 the same in gray.
  for (int degrees : {-90, 90, 0, -45, 45}) b.push_back(Arrow(kGray, degrees));
  // 10-13 red to black discs; 13-17 balls from full to empty.
  b.push_back(Circle(kRed, false));
  b.push_back(Circle(kPink, false));
  b.push_back(Circle(kGray, false));
  // This disc at index 13 also serves as the full ball of the next set, which is why the loop
  // after it starts at three quarters and fills 14 to 17.
  b.push_back(Circle(kBlack, false));
  for (int q = 3; q >= 0; --q) b.push_back(Harvey(q));
  // 18-22 ratings from four bars to none; 23-27 boxes from four quarters to none.
  for (int n = 4; n >= 0; --n) b.push_back(Bars(n));
  for (int n = 4; n >= 0; --n) b.push_back(Quarters(n));
  // 28-31 lights green, yellow, red, black; 32-33 signs; 34-36 rimmed lights.
  b.push_back(Circle(kGreen, false));
  b.push_back(Circle(kYellow, false));
  b.push_back(Circle(kRed, false));
  b.push_back(Circle(kBlack, false));
  b.push_back(Warning(kYellow));
  b.push_back(Diamond(kRed));
  b.push_back(Circle(kGreen, true));
  b.push_back(Circle(kYellow, true));
  b.push_back(Circle(kRed, true));
  // 37-39 symbols in discs; 40-42 plain symbols.
  b.push_back(InDisc(kGreen, Check));
  b.push_back(InDisc(kYellow, Exclamation));
  b.push_back(InDisc(kRed, Cross));
  b.push_back(Check(kGreen));
  b.push_back(Exclamation(kYellow));
  b.push_back(Cross(kRed));
  // 43-45 flags; 46-48 stars full, half, empty; 49-51 triangles up, dash, down.
  b.push_back(Flag(kGreen));
  b.push_back(Flag(kYellow));
  b.push_back(Flag(kRed));
  b.push_back(Star(1));
  b.push_back(Star(0.5));
  b.push_back(Star(0));
  b.push_back(Triangle(kGreen, true));
  b.push_back(Dash(kYellow));
  b.push_back(Triangle(kRed, false));
  // Wrapping comes last, so the shape functions can be nested or joined without producing one
  // document inside another.
  for (std::string& body : b) body = Document(body);
  return b;
}

}  // namespace

// The bitmap slots are sized to match the texts, which lets Image use one checked index for both
// vectors.
HighlightImageList::HighlightImageList() : svgs_(IconDocuments()) {
  images_.resize(svgs_.size());
}

HighlightImageList::~HighlightImageList() = default;

const std::string& HighlightImageList::Svg(int32_t index) const {
  // A static empty string gives the returned reference something that outlives the call.
  static const std::string kNone;
  return index >= 0 && index < Count() ? svgs_[static_cast<size_t>(index)] : kNone;
}

const platform::imaging::Bitmap* HighlightImageList::Image(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  // Without the SVG library the picture is left blank: the cell keeps its icon's room.
  if (!platform::graphics::SvgPicturesDrawable())
    return &platform::graphics::BlankSvgPicture(Width(), Height());
  // A reference to the slot, so the bitmap assigned below stays in the cache. The list owns it,
  // and callers must not free the pointer they get. The blank picture above is not put in the
  // slot, so a real one can still be rendered later.
  std::unique_ptr<platform::imaging::Bitmap>& image = images_[static_cast<size_t>(index)];
  if (!image) {
    const std::string& svg = svgs_[static_cast<size_t>(index)];
    image = std::make_unique<platform::imaging::Bitmap>(platform::graphics::RenderSvg(
        std::span(reinterpret_cast<const uint8_t*>(svg.data()), svg.size()), Width(), Height()));
  }
  return image.get();
}

const HighlightImageList& SharedHighlightImages() {
  // Construction of the local static is guarded by the language, but the filling of bitmap slots
  // in Image takes no lock, hence the tie to one thread.
  static const HighlightImageList list;
  return list;
}

}  // namespace qv::olap
