// Export matrix styles: the record, its equality and hash, styles of report objects, the
// font character set and the style passes of Prepare.
#include "reports/export/matrix/matrix_styles.h"

#include <cstring>
#include <functional>

#include "platform/fonts/font_face.h"
#include "platform/fonts/font_tables.h"
#include "reports/export/matrix/export_matrix.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/shapes.h"
#include "reports/model/views/view.h"

namespace qv::report {

namespace {

// The old seed is shifted back in, so the order of the calls counts: the same border mixed in as
// the left line or as the right line leads to different seeds.
void Mix(size_t& seed, size_t value) {
  seed ^= value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2);
}
// Equal numbers give equal doubles, and +0 and -0 compare equal.
size_t HashOf(long double v) {
  // Narrowing to double can merge two long doubles that differ only in their last bits. That costs
  // a collision, not a wrong match, because Equals compares the full values.
  const double d = v == 0 ? 0.0 : static_cast<double>(v);
  uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  // Small whole numbers have only zeros in the low half of their bits, so the high half is folded
  // down: 1.0 is 0x3FF0000000000000, and the shift brings 0x1FF800000 into the low part.
  return static_cast<size_t>(bits ^ (bits >> 29));
}
void MixLine(size_t& seed, const IEMFrameLine& line) {
  Mix(seed, HashOf(line.Width));
  Mix(seed, line.Color);
  Mix(seed, static_cast<size_t>(line.Style));
}

// The braces fill IEMFrameLine in the order its fields are declared, so reordering that struct
// means reordering this list.
IEMFrameLine LineOf(const FrameLine& line) {
  return {line.Color(), line.Style(), line.Width()};
}

// All four lines are copied, even for sides that Typ leaves out. They still count in Equals and
// Hash, so two borderless objects with different line widths get two styles.
void FrameOf(IEMStyle& style, const Frame& frame) {
  style.FrameTyp = frame.Typ();
  style.LeftLine = LineOf(frame.LeftLine());
  style.TopLine = LineOf(frame.TopLine());
  style.RightLine = LineOf(frame.RightLine());
  style.BottomLine = LineOf(frame.BottomLine());
}

// Windows character sets by the OS/2 table's code-page bits, in bit order.
int32_t CharsetOfCodePages(uint32_t range) {
  static constexpr std::pair<int, int32_t> kBits[] = {
      {0, 0},   {1, 238},  {2, 204},  {3, 161},  {4, 162},  {5, 177},  {6, 178},  {7, 186},
      {8, 163}, {16, 222}, {17, 128}, {18, 134}, {19, 129}, {20, 136}, {21, 130}, {31, 2}};
  // The first bit set wins, so the order of the table decides for fonts that cover several code
  // pages: 0x6 has bits 1 and 2 and gives 238, while bit 0 gives 0 whatever else is set.
  for (const auto& [bit, charset] : kBits)
    if (range & (1u << bit)) return charset;
  return -1;
}

// The character set of a family's outline metrics; -1 when none can be read.
int32_t OutlineCharset(const core::String& family, bool bold, bool italic) {
  platform::fonts::FontFaceLocation location;
  if (!platform::fonts::ResolveInstalledFace(family, bold, italic, location)) return -1;
  const auto face = platform::fonts::FontFace::Open(location);
  if (!face) return -1;
  platform::fonts::Os2Table os2;
  // From here on the face exists, so a table that can't be read, or one with no listed bit,
  // answers 0 and not -1. GetFontCharset then keeps that 0 under the font's name and does not turn
  // to Arial.
  if (!platform::fonts::ReadOs2Table(face->GetTable(platform::fonts::kOs2Tag), os2)) return 0;
  const int32_t charset = CharsetOfCodePages(os2.CodePageRange[0]);
  return charset < 0 ? 0 : charset;
}

}  // namespace

IEMStyle::IEMStyle() : Font(std::make_unique<platform::fonts::Font>()) {}

// The font is copied by value into this style's own Font object, so the two styles stay
// independent. The fields are listed by hand: a new one must be added here, in the memo branch of
// StyleOfView and, if it tells styles apart, in both Equals and Hash.
void IEMStyle::Assign(const IEMStyle& s) {
  if (this == &s) return;
  Font->Assign(*s.Font);
  LineSpacing = s.LineSpacing;
  VAlign = s.VAlign;
  HAlign = s.HAlign;
  FrameTyp = s.FrameTyp;
  LeftLine = s.LeftLine;
  TopLine = s.TopLine;
  RightLine = s.RightLine;
  BottomLine = s.BottomLine;
  Color = s.Color;
  Rotation = s.Rotation;
  BrushStyle = s.BrushStyle;
  ParagraphGap = s.ParagraphGap;
  GapX = s.GapX;
  GapY = s.GapY;
  CharSpacing = s.CharSpacing;
  WordBreak = s.WordBreak;
  WordWrap = s.WordWrap;
  Charset = s.Charset;
  DisplayFormat = s.DisplayFormat;
}

// Numbers are compared exactly, without a tolerance, so gaps of 2 and 2.001 make two styles.
// DisplayFormat's own operator leaves out ThousandSeparator, so of two styles that differ only
// there, the one listed first serves both.
bool IEMStyle::Equals(const IEMStyle& o) const {
  const auto lines = [](const IEMFrameLine& a, const IEMFrameLine& b) {
    return a.Width == b.Width && a.Color == b.Color && a.Style == b.Style;
  };
  return Font->Size() == o.Font->Size() && Font->Color() == o.Font->Color() &&
         Font->Name() == o.Font->Name() && Font->Style() == o.Font->Style() && HAlign == o.HAlign &&
         VAlign == o.VAlign && FrameTyp == o.FrameTyp && lines(LeftLine, o.LeftLine) &&
         lines(TopLine, o.TopLine) && lines(RightLine, o.RightLine) &&
         lines(BottomLine, o.BottomLine) && Color == o.Color && DisplayFormat == o.DisplayFormat &&
         LineSpacing == o.LineSpacing && GapX == o.GapX && GapY == o.GapY &&
         ParagraphGap == o.ParagraphGap && CharSpacing == o.CharSpacing && Charset == o.Charset &&
         WordBreak == o.WordBreak && Rotation == o.Rotation && WordWrap == o.WordWrap &&
         BrushStyle == o.BrushStyle;
}

// Nothing that Equals ignores may be mixed in here: equal styles would then land in different
// buckets and the list would hold duplicates. Leaving a compared field out would only cost
// collisions.
size_t IEMStyle::Hash() const {
  size_t seed = 0;
  Mix(seed, static_cast<size_t>(Font->Size()));
  Mix(seed, Font->Color());
  Mix(seed, std::hash<core::String>()(Font->Name()));
  Mix(seed, Font->Style().Bits());
  Mix(seed, static_cast<size_t>(HAlign));
  Mix(seed, static_cast<size_t>(VAlign));
  Mix(seed, FrameTyp.Bits());
  MixLine(seed, LeftLine);
  MixLine(seed, TopLine);
  MixLine(seed, RightLine);
  MixLine(seed, BottomLine);
  Mix(seed, Color);
  Mix(seed, static_cast<size_t>(DisplayFormat.Kind));
  Mix(seed, std::hash<core::String>()(DisplayFormat.DecimalSeparator));
  Mix(seed, std::hash<core::String>()(DisplayFormat.FormatStr));
  for (long double v : {LineSpacing, GapX, GapY, ParagraphGap, CharSpacing}) Mix(seed, HashOf(v));
  Mix(seed, static_cast<size_t>(Charset));
  Mix(seed, WordBreak);
  Mix(seed, static_cast<size_t>(Rotation));
  Mix(seed, WordWrap);
  Mix(seed, static_cast<size_t>(BrushStyle));
  return seed;
}

// Takes ownership of the candidate: it is either moved into the list or destroyed when an equal
// style is found, and the caller goes on with the returned index. The list holds pointers, so its
// growth does not move the styles that objects point to.
int32_t IEMatrix::FindOrAddStyle(std::unique_ptr<IEMStyle> candidate) {
  std::vector<int32_t>& bucket = styleBuckets_[candidate->Hash()];
  for (int32_t index : bucket)  // in list order
    if (styles_[static_cast<size_t>(index)]->Equals(*candidate)) return index;
  const int32_t index = static_cast<int32_t>(styles_.size());
  styles_.push_back(std::move(candidate));
  bucket.push_back(index);
  return index;
}

// The candidate stays the caller's and is copied only when it is new, which lets StyleOfView
// refill one scratch style for each object.
int32_t IEMatrix::FindOrAddStyleCopy(const IEMStyle& candidate) {
  // No two styles of the list are equal, so the style found last, when equal, is the one.
  if (lastStyle_ >= 0 && lastStyle_ < StylesCount() &&
      styles_[static_cast<size_t>(lastStyle_)]->Equals(candidate))
    return lastStyle_;
  std::vector<int32_t>& bucket = styleBuckets_[candidate.Hash()];
  for (int32_t index : bucket)
    if (styles_[static_cast<size_t>(index)]->Equals(candidate)) return lastStyle_ = index;
  const int32_t index = static_cast<int32_t>(styles_.size());
  styles_.push_back(std::make_unique<IEMStyle>(candidate));
  bucket.push_back(index);
  return lastStyle_ = index;
}

int32_t IEMatrix::GetFontCharset(const platform::fonts::Font& font) {
  const bool bold = font.Style().Has(platform::fonts::FontStyle::Bold);
  const bool italic = font.Style().Has(platform::fonts::FontStyle::Italic);
  // One bit for each of the four styles: regular 1, italic 2, bold 4, bold italic 8. Together they
  // make the 0xF used below.
  const uint8_t styleBit = static_cast<uint8_t>(1u << ((bold ? 2 : 0) + (italic ? 1 : 0)));
  // Cells of one report mostly share a font: the font asked last is answered first.
  if (lastCharset_ >= 0 && (lastCharsetStyles_ & styleBit) && font.Name() == lastCharsetFont_)
    return lastCharset_;
  int32_t charset = 0;
  uint8_t styles = 0xF;  // a resolved name answers for every style
  if (auto it = fontCharsets_.find(font.Name()); it != fontCharsets_.end()) {
    charset = it->second;
  } else {
    // A font that resolves neither by itself nor as Arial gives 0; the styles tried are
    // kept, since resolving again for every cell asks the font configuration each time.
    uint8_t& tried = unresolvedFonts_[font.Name()];
    if (!(tried & styleBit)) {
      charset = OutlineCharset(font.Name(), bold, italic);
      // Arial is tried with the same bold and italic, and its answer is stored under the name of
      // the font that was asked for.
      if (charset < 0) charset = OutlineCharset(u"Arial", bold, italic);
    }
    // When the try was skipped, charset is still 0, which looks like a valid answer. Testing the
    // bit again keeps a known failure from being stored as resolved.
    if (charset < 0 || (tried & styleBit)) {
      tried |= styleBit;
      charset = 0;
      styles = styleBit;
    } else {
      // The lookup above made an entry even for a name that resolves at once, so it is removed
      // here; `tried` refers into it and must not be used afterwards. Styles of this name that
      // failed earlier are now answered from fontCharsets_ too.
      unresolvedFonts_.erase(font.Name());
      fontCharsets_.emplace(font.Name(), charset);
    }
  }
  lastCharsetFont_ = font.Name();
  // After a failure this holds only the style just tried, so a failed bold does not answer for the
  // italic of the same font.
  lastCharsetStyles_ = styles;
  lastCharset_ = charset;
  return charset;
}

int32_t IEMatrix::StyleOfView(View& view) {
  return StyleOfView(view, KindOf(view));
}

// Returns the index of the view's style, or -1 for a rectangle. `kind` must come from KindOf for
// this same view, since the static casts below rely on it.
int32_t IEMatrix::StyleOfView(View& view, const ViewKind& kind) {
  // One candidate filled for every object: a copy is kept only when it is a new style.
  if (!candidate_) {
    candidate_ = std::make_unique<IEMStyle>();
    // Stays as constructed. The branches that set only some fields copy it over the candidate
    // first, because the candidate still holds the previous object's values.
    defaultStyle_ = std::make_unique<IEMStyle>();
  }
  IEMStyle& style = *candidate_;
  auto* memo = kind.Memo ? static_cast<CustomMemoView*>(&view) : nullptr;
  // This relies on the order of the enum: values above Clear count as hatched. AddObject repeats
  // this test and the rotation test to choose between text and picture, so both places must change
  // together.
  const bool hatched = BrushAsBitmap && static_cast<int>(view.GetBrushStyle()) >
                                            static_cast<int>(platform::graphics::BrushStyle::Clear);
  auto* line = kind.Line ? static_cast<CustomLineView*>(&view) : nullptr;
  auto* shape = kind.Shape ? static_cast<ShapeView*>(&view) : nullptr;
  if (memo && !hatched && !(RotatedAsImage && memo->Rotation() != 0)) {
    // Every field is set below. A memo without highlights gets none made for the question.
    Highlight* highlight = memo->Highlights().Count() > 0 ? &memo->GetHighlight() : nullptr;
    // Font and colour switch together: an active highlight without ApplyFont changes neither.
    if (highlight && highlight->Active && highlight->ApplyFont) {
      style.Font->Assign(highlight->Font());
      style.Color = highlight->Color();
    } else {
      style.Font->Assign(memo->Font());
      style.Color = memo->Color();
    }
    if (DotMatrix) style.Font->SetSize(9);
    // A memo without a format has the default one (no format is added to ask).
    static const Format kNoFormat;
    // Where a memo has several formats, the first one decides.
    const Format& format = memo->Formats().Count() > 0 ? *memo->Formats().GetItem(0) : kNoFormat;
    style.DisplayFormat.Kind = format.Kind;
    style.DisplayFormat.DecimalSeparator = format.DecimalSeparator;
    style.DisplayFormat.FormatStr = format.FormatStr;
    style.DisplayFormat.ThousandSeparator = format.ThousandSeparator;
    style.HAlign = memo->GetHAlign();
    style.VAlign = memo->GetVAlign();
    style.LineSpacing = memo->LineSpacing();
    style.GapX = memo->GapX();
    style.GapY = memo->GapY();
    style.CharSpacing = memo->CharSpacing();
    style.ParagraphGap = memo->ParagraphGap();
    style.Rotation = memo->Rotation();
    style.BrushStyle = memo->GetBrushStyle();
    style.WordBreak = memo->WordBreak();
    style.WordWrap = memo->WordWrap();
    // Must follow the font assignment above, as it reads the candidate's font, which may be the
    // highlight's.
    style.Charset = style.Font->Charset() == platform::fonts::kDefaultCharset
                        ? GetFontCharset(*style.Font)
                        : style.Font->Charset();
    FrameOf(style, memo->GetFrame());
  } else if (line && (line->Width() == 0 || line->Height() == 0)) {
    style.Assign(*defaultStyle_);
    style.Color = view.Color();
    FrameOf(style, view.GetFrame());
    // Replaces the sides FrameOf has just set. A line of width 0 and height 40 becomes a left
    // border, one of height 0 a top border; AddObject widens the zero side of the cell to 1.
    style.FrameTyp = line->Width() == 0 ? FrameTypes{FrameType::Left} : FrameTypes{FrameType::Top};
    style.Font->SetName(u"Arial");
    style.Font->SetSize(1);
  } else if (shape && shape->Shape == ShapeKind::Rectangle) {
    // AddObject replaces a rectangle by lines or a memo before it asks for a style, and it treats
    // a negative index as no style.
    return -1;
  } else {
    style.Assign(*defaultStyle_);
    style.Font->Assign(view.Font());
    if (DotMatrix) style.Font->SetSize(9);
    style.Color = view.Color();
    FrameOf(style, view.GetFrame());
    // Only slanted lines get here. Their frame describes the stroke, which MakePicture leaves in
    // place for the view to draw, so the cell itself gets no borders.
    if (line) style.FrameTyp = FrameTypes();
  }
  return FindOrAddStyleCopy(style);
}

// A listed style is shared and filed under its hash, so it is never changed in place: that would
// alter other objects and leave it in the wrong bucket. The change goes to a copy, and index and
// pointer are then updated together.
void IEMatrix::RestyleObject(IEMObject& object, const std::function<void(IEMStyle&)>& change) {
  if (!object.Style) return;
  auto copy = std::make_unique<IEMStyle>(*object.Style);
  change(*copy);
  object.StyleIndex = FindOrAddStyle(std::move(copy));
  object.Style = styles_[static_cast<size_t>(object.StyleIndex)].get();
}

// A fragment keeps a side only where it reaches the whole object's edge. An object from 0 to 100
// cut at 60 gives an upper part that keeps Top but loses Bottom, since 60 is not 100. The
// comparison is exact.
void IEMatrix::AdjustFragmentFrame(IEMObject& fragment, const IEMObject& object) {
  if (!object.Style) return;
  const FrameTypes sides = object.Style->FrameTyp;
  FrameTypes kept;
  kept.Set(FrameType::Top, sides.Has(FrameType::Top) && fragment.Top == object.Top);
  kept.Set(FrameType::Left, sides.Has(FrameType::Left) && fragment.Left == object.Left);
  kept.Set(FrameType::Bottom, sides.Has(FrameType::Bottom) &&
                                  fragment.Top + fragment.Height == object.Top + object.Height);
  kept.Set(FrameType::Right, sides.Has(FrameType::Right) &&
                                 fragment.Left + fragment.Width == object.Left + object.Width);
  if (kept != sides) RestyleObject(fragment, [kept](IEMStyle& s) { s.FrameTyp = kept; });
}

// Removes borders drawn twice between neighbours. Only Top and Left are dropped, and only against
// a neighbour's Bottom and Right, which this pass leaves alone, so a shared edge cannot lose both
// of its lines.
void IEMatrix::OptimizeFrames() {
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x) {
      IEMObject* object = GetObject(x, y);
      if (!object || !object->Style) continue;
      FrameTypes sides = object->Style->FrameTyp;
      const IEMStyle& own = *object->Style;
      bool dropped = false;
      if (sides.Has(FrameType::Top) && y > 0) {
        const int32_t above = GetCell(x, y - 1);
        // A negative cell holds no object, and an equal index means the object itself spans both
        // rows, so there is no edge between them.
        if (above >= 0 && above != GetCell(x, y)) {
          const IEMStyle* s = objects_[static_cast<size_t>(above)].Obj->Style;
          // With a bottom line of width 1 above and a top line of width 1 in the same colour
          // below, the lower one goes; with widths 1 and 2 both stay.
          if (s && s->FrameTyp.Has(FrameType::Bottom) && s->BottomLine.Width == own.TopLine.Width &&
              s->BottomLine.Color == own.TopLine.Color) {
            sides.Exclude(FrameType::Top);
            dropped = true;
          }
        }
      }
      if (sides.Has(FrameType::Left) && x > 0) {
        const int32_t left = GetCell(x - 1, y);
        if (left >= 0 && left != GetCell(x, y)) {
          const IEMStyle* s = objects_[static_cast<size_t>(left)].Obj->Style;
          if (s && s->FrameTyp.Has(FrameType::Right) && s->RightLine.Width == own.LeftLine.Width &&
              s->RightLine.Color == own.LeftLine.Color) {
            sides.Exclude(FrameType::Left);
            dropped = true;
          }
        }
      }
      // Both sides are dropped in one step, so no style with only one of them removed enters the
      // list on the way.
      if (dropped) RestyleObject(*object, [sides](IEMStyle& s) { s.FrameTyp = sides; });
    }
}

}  // namespace qv::report
