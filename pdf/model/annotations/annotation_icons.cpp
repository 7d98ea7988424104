// The note icons: one content fragment per icon name, composed once from the shapes below.
// Every icon fills its first layer in the annotation's colour; each further layer, opened
// by kDarkLayer, fills in near-black at the translucent alpha of the graphics state named
// "%s". Shapes run counter-clockwise and holes clockwise, so nonzero fills keep the holes
// and an outline band is the contour with its offset towards the filled side, reversed.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "pdf/model/annotations/appearance_builders.h"

namespace qv::pdf {

namespace {

// Composes the icons as strings of PDF path operators. Contours start as point lists, get their
// direction from Oriented (mostly through Polygon, Circle or RoundedRect), and are then written by
// Fill and Outline, which Icon joins into one fragment. The direction has to be settled before
// Outline runs, because it decides on which side the band falls. A finished fragment holds one Q
// more than q, so the content around it must open a q and set the fill colour first.
// GetAnnotationIcons builds the whole set once and hands out the same table afterwards.
struct IconPoint {
  double X;
  double Y;
};
using IconContour = std::vector<IconPoint>;
using IconShape = std::vector<IconContour>;

// The leading Q ends the layer before and the q opens the next, so layers never nest and a single
// Q closes the last one. That Q also drops clip, colour and alpha, which is why each layer sets
// them again. The clip keeps dark marks within x 0 to 7.68 and y 0.32 to 8. The name has to be
// filled in once per dark layer, not once per icon.
constexpr const char* kDarkLayer =
    " Q q 0 0.32 7.68 7.68 re W n 0.0039216 0.0039216 0.0039216 rg /%s gs ";
// The width of an outline band.
constexpr double kOutline = 0.32;

// Fixed notation, since PDF numbers have no exponent form. Four decimals always leave a point in
// the text, so stripping zeros stops there and keeps those of the integer part: 2.4 gives "2.4000"
// and then "2.4", 10 gives "10.0000", "10." and then "10".
std::string IconNumber(double value) {
  // Tiny negatives, such as the rounding residue of a sine, would otherwise print as "-0".
  if (std::fabs(value) < 5e-5) value = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  std::string result = text;
  while (result.back() == '0') result.pop_back();
  if (result.back() == '.') result.pop_back();
  return result;
}

// The shoelace sum, positive for a counter-clockwise contour. j starts at the last point, so the
// closing edge is counted without repeating the first point. The rectangle (0,0) (2,0) (2,1) (0,1)
// sums to 4 and returns 2.
double SignedArea(const IconContour& contour) {
  double area = 0;
  for (size_t i = 0, j = contour.size() - 1; i < contour.size(); j = i++)
    area += contour[j].X * contour[i].Y - contour[i].X * contour[j].Y;
  return area / 2;
}

IconContour Reversed(IconContour contour) {
  return IconContour(contour.rbegin(), contour.rend());
}

// Reverses the points only when the sign of the area disagrees with the direction asked for. A
// contour of zero area counts as clockwise.
IconContour Oriented(IconContour contour, bool counterClockwise) {
  return (SignedArea(contour) > 0) == counterClockwise ? contour : Reversed(std::move(contour));
}

// The points may be listed in either direction; only the hole flag decides which way the contour
// runs.
IconContour Polygon(std::initializer_list<IconPoint> points, bool hole = false) {
  return Oriented(IconContour(points), !hole);
}

// An arc of `steps` chords from angle a0 to a1 (degrees), both ends included.
void AppendArc(IconContour& contour, IconPoint centre, double radius, double a0, double a1,
               int steps) {
  // Adds steps + 1 points: -90 to 0 in 4 steps gives -90, -67.5, -45, -22.5 and 0. With a1 below
  // a0 the arc runs clockwise.
  for (int i = 0; i <= steps; ++i) {
    const double angle = (a0 + (a1 - a0) * i / steps) * std::numbers::pi / 180;
    contour.push_back({centre.X + radius * std::cos(angle), centre.Y + radius * std::sin(angle)});
  }
}

IconContour Circle(IconPoint centre, double radius, bool hole = false) {
  IconContour contour;
  AppendArc(contour, centre, radius, 0, 360, 48);
  // The point at 360 degrees repeats the one at 0 except for rounding. Left in, it would make a
  // closing edge of almost no length, whose direction is noise, and OffsetLeft derives its normals
  // from the edges.
  contour.pop_back();
  return Oriented(std::move(contour), !hole);
}

IconContour RoundedRect(double left, double bottom, double right, double top, double radius,
                        bool hole = false) {
  IconContour contour;
  // The corners follow each other counter-clockwise from the lower right; the straight sides are
  // the lines joining the end of one arc to the start of the next.
  AppendArc(contour, {right - radius, bottom + radius}, radius, -90, 0, 4);
  AppendArc(contour, {right - radius, top - radius}, radius, 0, 90, 4);
  AppendArc(contour, {left + radius, top - radius}, radius, 90, 180, 4);
  AppendArc(contour, {left + radius, bottom + radius}, radius, 180, 270, 4);
  return Oriented(std::move(contour), !hole);
}

IconContour Rect(double left, double bottom, double right, double top) {
  return Polygon({{left, bottom}, {right, bottom}, {right, top}, {left, top}});
}

// The contour moved by `distance` to the left of its direction of travel, with mitred
// corners held to four times the distance.
IconContour OffsetLeft(const IconContour& contour, double distance) {
  const size_t n = contour.size();
  std::vector<IconPoint> normals(n);
  for (size_t i = 0; i < n; ++i) {
    const IconPoint& a = contour[i];
    const IconPoint& b = contour[(i + 1) % n];
    const double dx = b.X - a.X, dy = b.Y - a.Y, length = std::hypot(dx, dy);
    // The edge direction turned a quarter to the left. That side is the inside of a
    // counter-clockwise contour and the outside of a clockwise hole, so in both cases it is the
    // filled side.
    normals[i] = length > 0 ? IconPoint{-dy / length, dx / length} : IconPoint{0, 0};
  }
  IconContour result;
  result.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const IconPoint& before = normals[(i + n - 1) % n];
    const IconPoint& after = normals[i];
    double mx = before.X + after.X, my = before.Y + after.Y;
    const double length = std::hypot(mx, my);
    // Opposite normals mean the path turns straight back and their sum has no direction, so the
    // normal of the edge ahead is used instead of dividing by nearly zero.
    if (length < 1e-9) {
      mx = after.X;
      my = after.Y;
    } else {
      mx /= length;
      my /= length;
    }
    const double cosine = mx * after.X + my * after.Y;
    // Moving along the bisector by distance / cosine shifts both edges by the full distance. At
    // the lower left corner (0,0) of a counter-clockwise rectangle the normals are (1,0) and
    // (0,1), the cosine is 0.7071, and 0.32 becomes a reach of 0.4525, which lands on (0.32,0.32).
    // The floor of 0.25 keeps sharp corners from shooting far away.
    const double reach = distance / std::max(cosine, 0.25);
    result.push_back({contour[i].X + mx * reach, contour[i].Y + my * reach});
  }
  return result;
}

void AppendContour(std::string& out, const IconContour& contour) {
  for (size_t i = 0; i < contour.size(); ++i) {
    out += IconNumber(contour[i].X) + ' ' + IconNumber(contour[i].Y) + (i == 0 ? " m " : " l ");
  }
  out += "h ";
}

std::string Fill(const IconShape& shape) {
  std::string out;
  // All contours go into one path with a single fill at the end; a hole only cancels the winding
  // of a contour painted by the same operator.
  for (const IconContour& contour : shape) AppendContour(out, contour);
  return out + "f";
}

// Bands along every contour of the shapes, on their filled side.
std::string Outline(const IconShape& shape) {
  std::string out;
  for (const IconContour& contour : shape) {
    AppendContour(out, contour);
    // Inside both contours the windings cancel to 0, and between them one remains, so just the
    // band is painted. Around a hole it is the offset contour that encloses the other, with the
    // same result.
    AppendContour(out, Reversed(OffsetLeft(contour, kOutline)));
  }
  return out + "f";
}

// The fragment of an icon: the coloured layer, then each dark layer.
std::string Icon(const IconShape& shape, const std::vector<std::string>& darkLayers) {
  std::string out = Fill(shape);
  for (const std::string& layer : darkLayers) out += kDarkLayer + layer;
  return out + " Q";
}

// The middle of the box the dark layers clip to: x is 7.68 / 2 and y is (0.32 + 8) / 2. With
// kRadius, the disc touches all four sides.
constexpr IconPoint kCentre{3.84, 4.16};
constexpr double kRadius = 3.84;

IconContour Disc() {
  return Circle(kCentre, kRadius);
}

IconContour Plus(double arm, double half, bool hole) {
  const double x = kCentre.X, y = kCentre.Y;
  return Polygon({{x - half, y - arm},
                  {x + half, y - arm},
                  {x + half, y - half},
                  {x + arm, y - half},
                  {x + arm, y + half},
                  {x + half, y + half},
                  {x + half, y + arm},
                  {x - half, y + arm},
                  {x - half, y + half},
                  {x - arm, y + half},
                  {x - arm, y - half},
                  {x - half, y - half}},
                 hole);
}

// These points run clockwise as listed; Polygon reverses them, so the outline band still falls
// inside the mark.
std::string CheckIcon() {
  const IconShape check = {Polygon(
      {{3.2112, 0.7184}, {0, 3.2864}, {0.96, 4.32}, {3.0, 2.64}, {6.72, 7.68}, {7.68, 6.88}})};
  return Icon(check, {Outline(check)});
}

std::string CommentIcon() {
  // The balloon, its tail reaching down to (0.96, 0.32) from its lower edge.
  IconContour balloon;
  const double r = 0.48, left = 0, bottom = 1.76, right = 7.68, top = 8;
  // The path starts at the tail's tip and goes round counter-clockwise. The points at x 2.88 and
  // 1.44 interrupt the lower edge where the tail joins it.
  balloon.push_back({0.96, 0.32});
  balloon.push_back({2.88, bottom});
  AppendArc(balloon, {right - r, bottom + r}, r, -90, 0, 4);
  AppendArc(balloon, {right - r, top - r}, r, 0, 90, 4);
  AppendArc(balloon, {left + r, top - r}, r, 90, 180, 4);
  AppendArc(balloon, {left + r, bottom + r}, r, 180, 270, 4);
  balloon.push_back({1.44, bottom});
  const IconShape shape = {Oriented(balloon, true)};
  std::vector<std::string> layers = {Outline(shape)};
  // Three bars for lines of text, each 0.48 high and 0.96 below the last; the first spans y 5.6 to
  // 6.08. The right and top here hide the balloon's own.
  for (const auto& [right, top] : {std::pair{5.76, 6.08}, {4.8, 5.12}, {5.76, 4.16}})
    layers.push_back(Fill({Rect(1.44, top - 0.48, right, top)}));
  return Icon(shape, layers);
}

std::string CrossHairsIcon() {
  const IconShape shape = {Disc(), Plus(2.4, 0.48, true)};
  return Icon(shape, {Outline(shape)});
}

std::string CrossIcon() {
  // All corners come from the centre and one length, 1.464: the notches lie that far from the
  // centre (3.84 + 1.464 = 5.304) and the arm ends start that far from the box's corners (7.68 -
  // 1.464 = 6.216). A change of thickness must alter both sets together.
  const IconShape cross = {Polygon({{7.68, 1.784},
                                    {5.304, 4.16},
                                    {7.68, 6.536},
                                    {6.216, 8},
                                    {3.84, 5.624},
                                    {1.464, 8},
                                    {0, 6.536},
                                    {2.376, 4.16},
                                    {0, 1.784},
                                    {1.464, 0.32},
                                    {3.84, 2.696},
                                    {6.216, 0.32}})};
  return Icon(cross, {Outline(cross)});
}

std::string CircleIcon() {
  // The two bands run inwards from radius 3.84 to about 3.52 and outwards from 1.92 to about 2.24.
  const IconShape ring = {Disc(), Circle(kCentre, 1.92, true)};
  return Icon(ring, {Outline(ring)});
}

std::string HelpIcon() {
  // A question mark: a hook about (4.24, 5.2) running from its left end over the top down
  // to a stem, and a dot below.
  const IconPoint hook{4.24, 5.2};
  IconContour mark;
  // Clockwise over the top on the outer radius; the second arc returns on the inner one. The
  // stroke is 1.7 - 0.9 = 0.8 wide, the same as the stem from x 3.44 to 4.24.
  AppendArc(mark, hook, 1.7, 180, -90, 18);
  mark.push_back({4.24, 2.8});
  mark.push_back({3.44, 2.8});
  mark.push_back({3.44, 4.3});
  AppendArc(mark, hook, 0.9, -90, 180, 18);
  // Mark and dot are both holes in the disc. The gap between them is 0.4, less than two bands of
  // 0.32, so their bands overlap; the windings add up there and the gap stays filled. Neither band
  // reaches into the other hole.
  const IconShape shape = {Disc(), Oriented(mark, false),
                           Polygon({{3.44, 1.8}, {4.24, 1.8}, {4.24, 2.4}, {3.44, 2.4}}, true)};
  return Icon(shape, {Outline(shape)});
}

std::string InsertIcon() {
  const IconShape caret = {Polygon({{3.84, 8}, {7.68, 0.8}, {0, 0.8}})};
  return Icon(caret, {Outline(caret)});
}

std::string KeyIcon() {
  // The circle reaches down to y 3.68 and the shaft up to 3.84, so they overlap. Both run
  // counter-clockwise, and the nonzero fill merges them. Outline treats each contour alone, so
  // dark lines still cross the joint.
  const IconShape key = {Circle({3.84, 5.84}, 2.16),
                         Polygon({{3.36, 3.84},
                                  {3.36, 0.8},
                                  {3.84, 0.32},
                                  {4.32, 0.8},
                                  {4.32, 1.28},
                                  {5.04, 1.28},
                                  {5.04, 1.92},
                                  {4.32, 1.92},
                                  {4.32, 2.4},
                                  {4.8, 2.4},
                                  {4.8, 3.0},
                                  {4.32, 3.0},
                                  {4.32, 3.84}}),
                         Circle({3.84, 6.64}, 0.48, true)};
  return Icon(key, {Outline(key)});
}

// The last contour is the opening of the P and depends on being filled in the same path as the
// letter around it.
IconShape LettersNP() {
  return {Polygon({{0.96, 0.32},
                   {1.44, 0.32},
                   {1.44, 1.92},
                   {2.88, 0.32},
                   {3.36, 0.32},
                   {3.36, 2.72},
                   {2.88, 2.72},
                   {2.88, 1.12},
                   {1.44, 2.72},
                   {0.96, 2.72}}),
          Polygon({{4.32, 0.32},
                   {4.8, 0.32},
                   {4.8, 1.28},
                   {6.0, 1.28},
                   {6.48, 1.52},
                   {6.72, 2.0},
                   {6.48, 2.48},
                   {6.0, 2.72},
                   {4.32, 2.72}}),
          Polygon({{4.8, 1.76}, {5.88, 1.76}, {6.16, 2.0}, {5.88, 2.24}, {4.8, 2.24}}, true)};
}

std::string NewParagraphIcon() {
  const IconShape triangle = {Polygon({{3.84, 8}, {6.24, 3.2}, {1.44, 3.2}})};
  IconShape shape = triangle;
  for (IconContour& letter : LettersNP()) shape.push_back(std::move(letter));
  // Only the triangle is outlined. The letters' 0.48 strokes are narrower than two bands of 0.32,
  // so they are filled dark as a whole.
  return Icon(shape, {Outline(triangle), Fill(LettersNP())});
}

std::string ParagraphIcon() {
  IconContour pilcrow = {{6.24, 8}};
  // The left half of the bowl, from (2.88,8) down to (2.88,4.16). The space between the two stems
  // is open at the bottom, so the single contour goes round it and needs no hole.
  AppendArc(pilcrow, {2.88, 6.08}, 1.92, 90, 270, 12);
  for (const IconPoint point : {IconPoint{3.84, 4.16},
                                {3.84, 0.32},
                                {4.56, 0.32},
                                {4.56, 7.28},
                                {5.28, 7.28},
                                {5.28, 0.32},
                                {6.24, 0.32}})
    pilcrow.push_back(point);
  const IconShape shape = {Oriented(pilcrow, true)};
  return Icon(shape, {Outline(shape)});
}

std::string RightArrowIcon() {
  // The arrow is cut out of the disc: the hole flag makes Polygon reverse its points, and the band
  // then lies around the arrow instead of within it.
  const IconShape shape = {Disc(), Polygon({{1.44, 3.68},
                                            {3.84, 3.68},
                                            {3.84, 2.4},
                                            {6.24, 4.16},
                                            {3.84, 5.92},
                                            {3.84, 4.64},
                                            {1.44, 4.64}},
                                           true)};
  return Icon(shape, {Outline(shape)});
}

std::string RightPointerIcon() {
  const IconShape pointer = {Polygon({{7.68, 4.16}, {0.48, 0.32}, {1.92, 4.16}, {0.48, 8}})};
  return Icon(pointer, {Outline(pointer)});
}

std::string StarIcon() {
  // Ten corners about (3.84, 4.16), the top tip at (3.84, 8); each tip is rounded by an
  // arc of a small circle touching its two edges.
  const double outer = 3.84, inner = 1.56, round = 0.3;
  const double rad = std::numbers::pi / 180;
  // Half the angle of a tip in degrees, from the triangle of tip, centre line and neighbouring
  // inner corner: atan(0.917 / 2.578), about 19.6.
  const double half =
      std::atan(inner * std::sin(36 * rad) / (outer - inner * std::cos(36 * rad))) / rad;
  IconContour star;
  for (int i = 0; i < 10; ++i) {
    const double degrees = 90 + 36 * i;
    if (i % 2 != 0) {
      star.push_back({kCentre.X + inner * std::cos(degrees * rad),
                      kCentre.Y + inner * std::sin(degrees * rad)});
      continue;
    }
    // A circle of radius r touches both edges when its centre lies r / sin(half) behind the tip:
    // 0.3 / 0.335 is about 0.895, so the centre sits about 2.945 out. The arc ends 90 - half
    // degrees to either side of the tip's direction, where the circle meets the edges.
    const double reach = outer - round / std::sin(half * rad);
    const IconPoint centre{kCentre.X + reach * std::cos(degrees * rad),
                           kCentre.Y + reach * std::sin(degrees * rad)};
    AppendArc(star, centre, round, degrees - (90 - half), degrees + (90 - half), 6);
  }
  // Scaled about the centre so that the rounded tips reach the icon's edge.
  const double scale = kRadius / (outer - round / std::sin(half * rad) + round);
  for (IconPoint& point : star)
    point = {kCentre.X + (point.X - kCentre.X) * scale, kCentre.Y + (point.Y - kCentre.Y) * scale};
  const IconShape shape = {Oriented(star, true)};
  return Icon(shape, {Outline(shape)});
}

std::string UpArrowIcon() {
  const IconShape arrow = {Polygon(
      {{3.852, 8}, {0.48, 4.4}, {2.4, 4.4}, {2.4, 0.32}, {5.28, 0.32}, {5.28, 4.4}, {7.2, 4.4}})};
  return Icon(arrow, {Outline(arrow)});
}

std::string UpLeftArrowIcon() {
  // The up arrow's outline along the diagonal towards the upper left, tip at (0.48, 7.52).
  const double s = std::numbers::sqrt2 / 2;
  // Turns arrow coordinates into icon coordinates: along points to the upper left and across to
  // the upper right, both from the centre. at(tip, 0) with tip 4.752 gives (3.84 - 3.36, 4.16 +
  // 3.36).
  const auto at = [&](double along, double across) {
    return IconPoint{kCentre.X - along * s + across * s, kCentre.Y + along * s + across * s};
  };
  const double tip = std::hypot(3.36, 3.36);
  const IconShape arrow = {Oriented({at(tip, 0), at(1.5, -2.2), at(1.5, -0.9), at(-4.0, -0.9),
                                     at(-4.0, 0.9), at(1.5, 0.9), at(1.5, 2.2)},
                                    true)};
  return Icon(arrow, {Outline(arrow)});
}

std::string DefaultIcon() {
  const IconShape page = {Rect(0.48, 0.32, 7.2, 8)};
  std::vector<std::string> layers = {Outline({RoundedRect(0.48, 0.32, 7.2, 8, 0.48)})};
  // Four bars, each 0.48 high and 0.96 apart, the lowest from y 2.72 to 3.2.
  for (const double top : {6.08, 5.12, 4.16, 3.2})
    layers.push_back(Fill({Rect(1.92, top - 0.48, 5.76, top)}));
  return Icon(page, layers);
}

}  // namespace

// The language guarantees that one thread builds the static table while others wait, and the
// reference stays good until the program ends. The fragments still hold their "%s" marks, so a
// user has to put the graphics state's name into a copy.
const PDFAnnotationIcons& GetAnnotationIcons() {
  // Built on first use; read only afterwards.
  static const PDFAnnotationIcons icons = {
      {u"Check", CheckIcon()},
      {u"Comment", CommentIcon()},
      {u"CrossHairs", CrossHairsIcon()},
      {u"Cross", CrossIcon()},
      {u"Circle", CircleIcon()},
      {u"Help", HelpIcon()},
      {u"Insert", InsertIcon()},
      {u"Key", KeyIcon()},
      {u"NewParagraph", NewParagraphIcon()},
      {u"Paragraph", ParagraphIcon()},
      {u"RightArrow", RightArrowIcon()},
      {u"RightPointer", RightPointerIcon()},
      {u"Star", StarIcon()},
      {u"UpArrow", UpArrowIcon()},
      {u"UpLeftArrow", UpLeftArrowIcon()},
      {u"QVTextMarkupDefaultIcon", DefaultIcon()},
  };
  return icons;
}

}  // namespace qv::pdf
