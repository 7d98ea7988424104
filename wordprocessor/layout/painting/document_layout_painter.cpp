// The page painter: an exporter over the layout's paint-order walk that turns each box into
// canvas calls in device coordinates. Text is drawn as glyph runs of the face the layout
// measured, each glyph placed at the sum of the cached advances before it and the run
// scaled once, so text keeps its measured width at every zoom.
#include "wordprocessor/layout/painting/document_layout_painter.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <unordered_map>

#include "platform/fonts/font_face.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/canvas_argb.h"
#include "platform/graphics/glyph_outlines.h"
#include "platform/graphics/image.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_play.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/scaler.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/rows/paragraph_borders.h"
#include "wordprocessor/layout/tables/table_border_view_infos.h"
#include "wordprocessor/layout/tables/table_corners.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/layout/view/walking_document_layout_exporter.h"
#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/base/font_info.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/pattern_lines.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_border_calculator.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

namespace g = platform::graphics;

namespace {

// PaintPage builds one PageCanvasExporter per page, and the page's ExportTo calls it back for
// areas, rows, boxes, lines and borders. On the way down the exporter keeps the current piece
// table, row and background colour in members, saved and put back around an area or row, because
// runs, fonts and automatic colours are looked up through them. Lines, fills and text mostly end
// in FillDevice, the dash helpers, Wave or DrawString, which take layout units and apply the
// placement. Outline faces, scaled pictures and picture failures outlive the exporter in Caches,
// so the next paint reuses them.
constexpr uint32_t kPainterBlack = 0xFF000000;
constexpr uint32_t kPainterMarkArgb = 0xFF3C5A8C;         // formatting marks and break labels
constexpr uint32_t kPainterFrameArgb = 0xFF8C8C8C;        // header and footer frames
constexpr uint32_t kPainterBracketArgb = 0xFF7F7F7F;      // bookmarks without a colour of their own
constexpr uint32_t kPainterErrorArgb = 0xFFE0201C;        // spelling errors
constexpr uint32_t kPainterPlaceholderArgb = 0xFFC8C8C8;  // pictures that do not decode
// A picture scaled larger than this is shown as its placeholder.
constexpr int64_t kPainterMaxPicturePixels = 100'000'000;

// An opaque colour of a model colour; 0 for the automatic colour and for no colour.
uint32_t PainterOpaqueArgb(AlphaColor color) {
  // The alpha byte decides: 0x00112233 has none and becomes 0xFF112233, while 0x80112233 passes
  // unchanged. FillDevice and DrawString take the 0 returned here as "draw nothing".
  if (color == 0 || color == 0x00FFFFFF) return 0;
  return (color >> 24) == 0 ? color | 0xFF000000 : color;
}

// Inverted rectangles count as empty too, so bounds or a clip left at zero are treated as not
// given.
bool PainterRectEmpty(const core::Rect& r) {
  return r.Right <= r.Left || r.Bottom <= r.Top;
}
// The comparisons are strict, so rectangles that only share an edge do not meet: 0 to 10 and 10 to
// 20 are apart.
bool PainterRectsMeet(const core::Rect& a, const core::Rect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

g::Paint PainterSolidPaint(uint32_t argb) {
  g::Paint paint;
  paint.Argb = argb;
  return paint;
}

}  // namespace

// What the painter keeps between pages: outline faces by font, pictures scaled to a size
// (least recently used first out).
struct DocumentLayoutPainter::Caches {
  // A font's outlines and the styles it asks for that its face lacks (drawn synthetically:
  // bold by stroking the outlines, italic by slanting them).
  struct FaceEntry {
    // The font's face, held so that a font made later at a freed font's address is told
    // apart by its face.
    std::shared_ptr<const platform::fonts::FontFace> Source;
    std::shared_ptr<const g::GlyphOutlineFace> Face;
    // The styles the font asked for when the entry was made. FaceOf compares them with the font's
    // present ones to notice a stale entry.
    bool Bold = false;
    bool Italic = false;
    bool SyntheticBold = false;
    bool SyntheticItalic = false;
    // Strings the layout did not measure (marks, labels, text of other layouts), measured
    // here once.
    std::unordered_map<core::String, TextViewInfo> Measured;
  };
  // The key is an address and does not keep the font alive, so finding a key does not prove that
  // it is the same font. FaceOf checks the face and styles before it uses the entry.
  std::unordered_map<const FontInfo*, FaceEntry> Faces;
  // A picture by its image and the CRC-32 of its bytes (a changed or another picture at a
  // freed one's address differs in it), at a device size.
  struct ScaledPicture {
    const g::Image* Image = nullptr;
    int32_t Crc = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    platform::imaging::Bitmap Pixels;
  };
  // Newest first: ScaledPixels moves a hit to the front and Trim drops from the back. In a list an
  // entry can move without its pixels changing address.
  std::list<ScaledPicture> Pictures;
  // The sum of BytesOf over Pictures. Whatever adds or removes an entry must change it as well, or
  // Trim works from a wrong total.
  size_t PictureBytes = 0;
  // 64 MiB, which at four bytes a pixel holds about 16.7 million pixels over all copies together.
  size_t PictureLimit = size_t{64} << 20;
  // Pictures whose pixels could not be made at a size, by the same key, with the reason:
  // tried once, not at every paint. Kept apart from the scaled copies so that trimming
  // those does not bring a failure back; the oldest go beyond the count.
  struct FailedPicture {
    const g::Image* Image = nullptr;
    int32_t Crc = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    core::String Reason;
  };
  static constexpr size_t kMaxFailedPictures = 256;
  std::vector<FailedPicture> FailedPictures;
  // Pixels made for a size (decoded, played or scaled), whether that failed or not.
  size_t PicturesMade = 0;
  // Why pictures were drawn as placeholders, each reason once, in the order met; a few
  // are enough to tell (a codec's messages may differ from picture to picture).
  static constexpr size_t kMaxReasonsNotShown = 16;
  std::vector<core::String> PicturesNotShown;

  // Once sixteen reasons are held, new ones are dropped silently. The list stays short enough for
  // a linear search.
  void NotShown(const core::String& reason) {
    if (PicturesNotShown.size() < kMaxReasonsNotShown &&
        std::find(PicturesNotShown.begin(), PicturesNotShown.end(), reason) ==
            PicturesNotShown.end())
      PicturesNotShown.push_back(reason);
  }

  // The reference stays valid while other fonts are added, since an unordered_map does not move
  // its elements. It ends when the entry is found stale and erased.
  FaceEntry& FaceOf(const FontInfo& font) {
    auto found = Faces.find(&font);
    if (found != Faces.end() &&
        (found->second.Source != font.Face() || found->second.Bold != font.Bold() ||
         found->second.Italic != font.Italic())) {
      // The whole entry goes, so the strings measured for the earlier font go with it.
      Faces.erase(found);
      found = Faces.end();
    }
    if (found == Faces.end()) {
      FaceEntry entry;
      entry.Source = font.Face();
      entry.Bold = font.Bold();
      entry.Italic = font.Italic();
      // A font without a face still gets an entry. Its Face stays null, and DrawString draws
      // nothing for it.
      if (const std::shared_ptr<const platform::fonts::FontFace>& face = font.Face()) {
        entry.Face = g::GlyphOutlineFace::Shared(*face);
        // The face's own style: bits 0 (bold) and 1 (italic) of the head table's macStyle.
        const std::vector<uint8_t> head = face->GetTable(0x68656164);
        // A table too short to hold the field counts as style 0. If the face declares only bold
        // (1) and the font asks for bold and italic, only the italic is synthetic.
        const int style = head.size() >= 46 ? (head[44] << 8) | head[45] : 0;
        entry.SyntheticBold = font.Bold() && !(style & 1);
        entry.SyntheticItalic = font.Italic() && !(style & 2);
      }
      found = Faces.emplace(&font, std::move(entry)).first;
    }
    return found->second;
  }

  // The picture's pixels at the size, scaled once and kept; null when they do not decode.
  const platform::imaging::Bitmap* ScaledPixels(const g::Image& image, int32_t crc, int32_t width,
                                                int32_t height) {
    // The pointer returned lasts until its entry is trimmed or cleared, so the caller must draw
    // before it asks for another picture. Size is part of the key, so each zoom level makes its
    // own copy.
    for (auto it = Pictures.begin(); it != Pictures.end(); ++it)
      if (it->Image == &image && it->Crc == crc && it->Width == width && it->Height == height) {
        // Relinks the node at the front without copying the bitmap, which marks it as the most
        // recently drawn.
        Pictures.splice(Pictures.begin(), Pictures, it);
        return &Pictures.front().Pixels;
      }
    // A known failure gives its reason again, which NotShown stores only once, and returns without
    // a new attempt.
    for (const FailedPicture& failed : FailedPictures)
      if (failed.Image == &image && failed.Crc == crc && failed.Width == width &&
          failed.Height == height) {
        NotShown(failed.Reason);
        return nullptr;
      }
    // Counted before the attempt, so that a failure counts like a success.
    ++PicturesMade;
    ScaledPicture entry{&image, crc, width, height, {}};
    try {
      if (const g::Metafile* metafile = image.GetMetafile()) {
        // A metafile played once onto a transparent surface of the size.
        g::ArgbImageCanvas surface(width, height);
        g::PlayMetafile(surface, *metafile, {0, 0, width, height});
        entry.Pixels = surface.ToBitmap();
      } else {
        const platform::imaging::Bitmap& source = image.Pixels();
        // Pixels already of the right size are taken over as they are, which saves the scaling and
        // keeps them exact.
        entry.Pixels = source.Width() == width && source.Height() == height
                           ? source
                           : platform::imaging::Scale(source, width, height);
      }
    } catch (const core::Exception& e) {
      // Nothing has been added to Pictures or PictureBytes at this point, so a failure leaves the
      // byte total right. Only core::Exception is handled here; other exceptions pass on to the
      // caller.
      NotShown(e.Message());
      // New failures are appended, so the first element is the oldest. With 256 held, the 257th
      // takes its place.
      if (FailedPictures.size() >= kMaxFailedPictures) FailedPictures.erase(FailedPictures.begin());
      FailedPictures.push_back({&image, crc, width, height, e.Message()});
      return nullptr;
    }
    PictureBytes += BytesOf(entry);
    Pictures.push_front(std::move(entry));
    // Trimming follows the insertion, so the new copy is weighed too. A copy larger than the whole
    // limit pushes out all the others and stays alone until the next one comes.
    Trim();
    return &Pictures.front().Pixels;
  }
  // Drops the least recently drawn copies beyond the bound; the newest always stays.
  void Trim() {
    // With a limit of 64 MiB, three copies of 30 MiB make 90; the oldest goes and 60 remain. The
    // size test keeps one entry, to which ScaledPixels is about to return a pointer.
    while (PictureBytes > PictureLimit && Pictures.size() > 1) {
      PictureBytes -= BytesOf(Pictures.back());
      Pictures.pop_back();
    }
  }
  // Width and height are widened before they are multiplied, so the product is not formed in
  // 32-bit int.
  static size_t BytesOf(const ScaledPicture& picture) {
    return static_cast<size_t>(picture.Width) * static_cast<size_t>(picture.Height) * 4;
  }
  // Failures are forgotten too, so those pictures are tried again at the next paint.
  // PicturesNotShown and PicturesMade keep what they hold.
  void ClearPictures() {
    Pictures.clear();
    PictureBytes = 0;
    FailedPictures.clear();
  }
};

namespace {

// One page's walk: every box kind drawn onto the canvas, in device pixels of the placement.
class PageCanvasExporter final : public WalkingDocumentLayoutExporter,
                                 public IUnderlinePainter,
                                 public IStrikeoutPainter {
 public:
  // The exporter keeps references to the placement, options and caches, so it must not outlive
  // them. If the layout's measurer is not a GdiBoxMeasurer, measurer_ is null, Measure returns
  // nothing and strings are not drawn.
  PageCanvasExporter(DocumentLayout& layout, g::Canvas& canvas, const PagePaintPlacement& placement,
                     const LayoutPaintOptions& options, DocumentLayoutPainter::Caches& caches)
      : layout_(layout),
        canvas_(canvas),
        placement_(placement),
        options_(options),
        caches_(caches),
        measurer_(dynamic_cast<GdiBoxMeasurer*>(layout.Measurer())) {}

  // The paper goes down first, then the page, then the selection over the content. An empty clip
  // in the placement means that the page is painted without one.
  void Paint(Page& page) {
    page_ = &page;
    const bool clipped = !PainterRectEmpty(placement_.Clip);
    if (clipped) {
      canvas_.SaveClip();
      canvas_.IntersectClipRect(placement_.Clip);
    }
    // Only the alpha byte is tested: with 0x00FFFFFF no paper is painted and the canvas keeps what
    // it shows.
    if (options_.PaperArgb >> 24) FillBox(page.Bounds, options_.PaperArgb);
    page.ExportTo(*this);
    for (const core::Rect& rect : options_.Selection) FillBox(rect, options_.SelectionArgb);
    if (clipped) canvas_.RestoreClip();
  }

  // ---- Nodes ------------------------------------------------------------------------------

  void ExportPageArea(PageArea& area) override {
    // Boxes find their runs and fonts in the story of their own area, and a header or a note has
    // another story than the main text. The outer one is put back for whatever follows.
    CustomPieceTable* outer = pieceTable_;
    pieceTable_ = area.PieceTable();
    WalkingDocumentLayoutExporter::ExportPageArea(area);
    // The frame must be painted before the outer piece table returns, because the font of its
    // caption is looked up in the area's story.
    if (options_.ShowHeaderFooterFrames)
      if (auto* margin = dynamic_cast<HeaderFooterPageAreaBase*>(&area))
        PaintHeaderFooterFrame(*margin, dynamic_cast<HeaderPageArea*>(&area) != nullptr);
    if (auto* note = dynamic_cast<FootNotePageArea*>(&area);
        note && !PainterRectEmpty(note->SeparatorBounds))
      FillBox(note->SeparatorBounds, 0xFF000000);
    pieceTable_ = outer;
  }

  void ExportRow(Row& row) override {
    // Saved so that a row reached while another is being walked gives the outer row its state
    // back.
    Row* outer = row_;
    const AlphaColor outerBack = backColor_;
    row_ = &row;
    // The background is settled from the outside in: none, then the table cell's, then the
    // paragraph's in PaintParagraphShading. Automatic text and line colours are resolved against
    // the result, so this has to happen before the boxes are walked.
    backColor_ = 0;
    if (TableCellViewInfo* cell = row.GetCellViewInfo())
      if (cell->Cell()) backColor_ = cell->Cell()->GetActualBackgroundColor();
    // Shading is painted before the base class walks the row, so the text lies on top of it. Rows
    // outside the clip skip the work.
    if (IsRowVisible(row)) PaintParagraphShading(row);
    WalkingDocumentLayoutExporter::ExportRow(row);
    row_ = outer;
    backColor_ = outerBack;
  }

  // The paragraph's shading behind the row: between the paragraph's indents (the first
  // row's own indent taken back), without the spacing above the first row and below the last.
  void PaintParagraphShading(Row& row) {
    const auto* paragraph = dynamic_cast<const SimpleParagraph*>(row.Paragraph());
    if (!paragraph) return;
    const uint32_t fill = PainterOpaqueArgb(paragraph->BackColor());
    if (!fill) return;
    // Recorded only when the paragraph has a fill. Otherwise the cell's colour stays the
    // background for automatic colours.
    backColor_ = paragraph->BackColor();
    core::Rect area = row.Bounds;
    if (row.IsFirstParagraphRow()) {
      // A first row whose top is 1000 with 120 of spacing before it is shaded from 1120 down.
      area.Top += row.SpacingBefore;
      if (const DocumentModelUnitToLayoutUnitConverter* converter =
              layout_.DocumentModel() ? layout_.DocumentModel()->ToDocumentLayoutUnitConverter()
                                      : nullptr)
        area.Left = ParagraphTextLeft(row, *paragraph, *converter);
    }
    // The bottom is measured from the row's top: a top of 2000 and an original height of 300 end
    // the shading at 2300, however far the row's bounds reach.
    if (row.LastParagraphRow()) area.Bottom = row.Bounds.Top + row.LastParagraphRowOriginalHeight;
    FillBox(area, fill);
  }

  // ---- Text ------------------------------------------------------------------------------

  void ExportTextBox(TextBox& box) override { PaintTextBox(box); }
  void ExportSpecialTextBox(SpecialTextBox& box) override { PaintTextBox(box); }
  void ExportHyphenBox(HyphenBox& box) override { PaintTextBox(box); }
  void ExportLayoutDependentTextBox(LayoutDependentTextBox& box) override { PaintTextBox(box); }

  void ExportNumberingListBox(NumberingListBox& box) override {
    const FontInfo& font = box.GetFontInfo(pieceTable_);
    DrawString(box.NumberingListText, font, box.Bounds.Left,
               box.Bounds.Top + box.CalcAscentAndFree(pieceTable_), ForeArgb(box));
    // Only a tab after the number gets an arrow. The text of the number itself is drawn whether
    // marks are shown or not.
    if (auto* separated = dynamic_cast<NumberingListBoxWithSeparator*>(&box))
      if (options_.ShowFormattingMarks)
        if (Box* separator = separated->SeparatorBox())
          if (separator->IsTabSpaceBox()) PaintCenteredMark(*separator, u'\u2192');
  }

  void ExportLineNumberBox(LineNumberBox& box) override {
    const FontInfo& font = box.GetFontInfo(pieceTable_);
    DrawString(box.GetText(pieceTable_), font, box.Bounds.Left,
               box.Bounds.Top + font.AscentAndFree(),
               PainterOpaqueArgb(box.GetActualForeColor(pieceTable_, DefaultTextColors(), 0)));
  }

  // ---- Marks and breaks ------------------------------------------------------------------

  void ExportSpaceBox(Box& box) override {
    if (!options_.ShowFormattingMarks || !ShowsRun(box)) return;
    // Both offsets are inclusive, so 4 to 6 is three spaces. The lower bound of one keeps the
    // division below valid.
    const int32_t count = std::max(1, box.EndPos().Offset - box.StartPos().Offset + 1);
    const FontInfo& font = box.GetFontInfo(pieceTable_);
    const int32_t dot = font.MiddleDotWidth();
    const double step = static_cast<double>(box.Bounds.Width()) / count;
    const int32_t baseline = box.Bounds.Top + box.CalcAscentAndFree(pieceTable_);
    // Each dot is centred in an equal share of the box. For three spaces over a width of 90 and a
    // dot 6 wide, the step is 30 and the dots start at 12, 42 and 72.
    for (int32_t i = 0; i < count; ++i)
      DrawString(u"\u00B7", font, box.Bounds.Left + step * i + (step - dot) / 2, baseline,
                 MarkArgb(box));
  }
  void ExportTabSpaceBox(TabSpaceBox& box) override {
    // The leader belongs to the document and is painted whether formatting marks are shown or not;
    // only the arrow depends on that option.
    PaintTabLeader(box);
    if (options_.ShowFormattingMarks && ShowsRun(box)) PaintCenteredMark(box, u'\u2192');
  }
  void ExportParagraphMarkBox(ParagraphMarkBox& box) override { PaintLeftMark(box, u'\u00B6'); }
  void ExportLineBreakBox(LineBreakBox& box) override { PaintLeftMark(box, u'\u21B5'); }
  void ExportSeparatorBox(SeparatorBox& box) override { PaintLeftMark(box, u'|'); }
  void ExportPageBreakBox(PageBreakBox& box) override { PaintBreak(box, u"Page Break"); }
  void ExportColumnBreakBox(ColumnBreakBox& box) override { PaintBreak(box, u"Column Break"); }
  void ExportSectionMarkBox(SectionMarkBox& box) override { PaintBreak(box, u"Section Break"); }

  // ---- Pictures and objects --------------------------------------------------------------

  void ExportInlinePictureBox(InlinePictureBox& box) override {
    // A run of another kind gives null, for which PaintPicture fills the bounds with the
    // placeholder colour.
    auto* run = dynamic_cast<InlinePictureRun*>(box.GetRun(pieceTable_));
    PaintPicture(run ? run->Image() : nullptr, box.Bounds);
  }

  // The shape's fill, its picture and its outline, turned about the shape's centre by its
  // rotation (60,000ths of a degree, clockwise).
  void ExportFloatingObjectBox(FloatingObjectBox& box) override {
    FloatingObjectAnchorRun* run = box.GetFloatingObjectRun();
    if (!run) return;
    const Shape& shape = run->GetShape();
    // A rotation of 5,400,000 is 90 degrees. A full turn of 21,600,000 comes out as 0 and takes
    // the upright path, which has sharper edges.
    const double degrees = std::fmod(shape.Rotation() / 60000.0, 360.0);
    const bool turned = degrees != 0;
    const core::Rect& b = box.Bounds;
    const double cx = X((b.Left + b.Right) / 2.0);
    const double cy = Y((b.Top + b.Bottom) / 2.0);
    // After applies its argument first, so the centre is moved to the origin, the rotation made
    // and the centre moved back. The matrix works in device pixels, so corners must go through X
    // and Y before it.
    const g::AffineMatrix turn = g::AffineMatrix::Translation(cx, cy)
                                     .After(g::AffineMatrix::Rotation(degrees))
                                     .After(g::AffineMatrix::Translation(-cx, -cy));
    // Maps the four corners one by one, because a turned rectangle no longer has edges along the
    // axes and FillDevice cannot draw it.
    const auto outlineOf = [&](const core::Rect& r) {
      g::CanvasPath path;
      const double xs[4] = {X(r.Left), X(r.Right), X(r.Right), X(r.Left)};
      const double ys[4] = {Y(r.Top), Y(r.Top), Y(r.Bottom), Y(r.Bottom)};
      for (int i = 0; i < 4; ++i) {
        const core::PointF p = turn.Map(xs[i], ys[i]);
        if (i == 0)
          path.MoveTo(p.X, p.Y);
        else
          path.LineTo(p.X, p.Y);
      }
      path.Close();
      return path;
    };
    // Fill, picture and outline are drawn in this order, so each covers the one before it where
    // they overlap.
    if (const uint32_t fill = PainterOpaqueArgb(shape.FillColor())) {
      if (turned)
        canvas_.FillPath(outlineOf(b), g::FillRule::NonZero, PainterSolidPaint(fill));
      else
        FillBox(b, fill);
    }
    // Without content bounds of its own, the picture takes the bounds of the whole shape.
    if (PictureFloatingObjectContent* picture = run->PictureContent())
      PaintPicture(picture->Image(), PainterRectEmpty(box.ContentBounds) ? b : box.ContentBounds,
                   turned ? &turn : nullptr);
    const uint32_t outline = PainterOpaqueArgb(shape.OutlineColor());
    if (outline && shape.OutlineWidth() > 0) {
      // The shape's width is in model units and has to be converted before it is combined with the
      // box's bounds. Without a converter the number is used as it stands.
      int32_t width = shape.OutlineWidth();
      if (const DocumentModelUnitToLayoutUnitConverter* converter =
              layout_.DocumentModel() ? layout_.DocumentModel()->ToDocumentLayoutUnitConverter()
                                      : nullptr)
        width = converter->ToLayoutUnits(width);
      width = std::max(1, width);
      if (turned) {
        // The line inside the shape's edge, as the upright one.
        g::LineStyle style;
        style.Width = std::max(1.0, width * placement_.Scale);
        const int32_t half = width / 2;
        canvas_.StrokePath(
            outlineOf({b.Left + half, b.Top + half, b.Right - half, b.Bottom - half}), style,
            PainterSolidPaint(outline));
      } else {
        StrokeBox(b, width, outline);
      }
    }
  }

  // ---- Lines -----------------------------------------------------------------------------

  void ExportUnderlineBox(UnderlineBox& line) override {
    // The line takes its kind and colour from the box at its start anchor. Without a current row,
    // or with an index outside it, there is no anchor and nothing is drawn.
    Box* anchor = AnchorBox(line.StartAnchorIndex);
    if (!anchor || !ShowsRun(*anchor)) return;
    const RichTextUnderlineType type = anchor->GetFontUnderlineType(pieceTable_);
    // A kind outside the enumeration (a damaged file) draws no line rather than failing the page.
    if (type == RichTextUnderlineType::None || static_cast<int32_t>(type) >= kUnderlineTypeCount)
      return;
    const Underline* pattern = DefaultUnderlineRepository().GetPatternLineByType(type);
    PaintPatternLine(*pattern, line,
                     anchor->GetActualUnderlineColor(pieceTable_, DefaultTextColors(), backColor_));
  }
  void ExportStrikeoutBox(UnderlineBox& line) override {
    Box* anchor = AnchorBox(line.StartAnchorIndex);
    if (!anchor || !ShowsRun(*anchor)) return;
    const RichTextStrikeoutType type = anchor->GetFontStrikeoutType(pieceTable_);
    // The repository is asked only for the two kinds that have a drawing method here; every other
    // value draws nothing.
    if (type != RichTextStrikeoutType::Single && type != RichTextStrikeoutType::Double) return;
    const Strikeout* pattern = DefaultStrikeoutRepository().GetPatternLineByType(type);
    PaintPatternLine(*pattern, line,
                     anchor->GetActualStrikeoutColor(pieceTable_, DefaultTextColors(), backColor_));
  }
  void ExportErrorBox(ErrorBox& box) override {
    // Bounds that were never set cannot place the wave, so it then stands on the bottom of the
    // current row.
    const int32_t bottom = PainterRectEmpty(box.UnderlineBounds) && row_
                               ? row_->Bounds.Bottom
                               : box.UnderlineBounds.Bottom;
    // Three device pixels expressed in layout units, but not less than two units. At a scale of
    // 0.5 that is 6 units; at 2 it would be 1.5 and becomes 2.
    const double height = std::max(2.0, 2.0 / placement_.Scale * 1.5);
    Wave(box.ClipBounds.Left, box.ClipBounds.Right, bottom - height, bottom, kPainterErrorArgb, 1);
  }

  // PaintPatternLine hands this object to the pattern's Draw, and the overload for the pattern's
  // type does the drawing. Bounds arrive in layout units, and dash lists alternate drawn and empty
  // lengths in multiples of the line's thickness.
  void DrawUnderline(const UnderlineSingle&, const RectF& b, AlphaColor c) override { Solid(b, c); }
  void DrawUnderline(const UnderlineDotted&, const RectF& b, AlphaColor c) override {
    Dashed(b, c, {1, 1});
  }
  void DrawUnderline(const UnderlineDashed&, const RectF& b, AlphaColor c) override {
    Dashed(b, c, {4, 2});
  }
  void DrawUnderline(const UnderlineDashSmallGap&, const RectF& b, AlphaColor c) override {
    Dashed(b, c, {4, 1});
  }
  void DrawUnderline(const UnderlineDashDotted&, const RectF& b, AlphaColor c) override {
    Dashed(b, c, {4, 2, 1, 2});
  }
  void DrawUnderline(const UnderlineDashDotDotted&, const RectF& b, AlphaColor c) override {
    Dashed(b, c, {4, 2, 1, 2, 1, 2});
  }
  void DrawUnderline(const UnderlineDouble&, const RectF& b, AlphaColor c) override {
    DoubleLine(b, c);
  }
  void DrawUnderline(const UnderlineHeavyWave&, const RectF& b, AlphaColor c) override {
    Wave(b.Left, b.Right, b.Top, b.Bottom, Argb(c), 2);
  }
  void DrawUnderline(const UnderlineLongDashed&, const RectF& b, AlphaColor c) override {
    Dashed(b, c, {8, 3});
  }
  // The thick kinds share the patterns of the thin ones. Their extra weight can only come from the
  // height of the bounds, which sets the thickness.
  void DrawUnderline(const UnderlineThickSingle&, const RectF& b, AlphaColor c) override {
    Solid(b, c);
  }
  void DrawUnderline(const UnderlineThickDotted&, const RectF& b, AlphaColor c) override {
    Dashed(b, c, {1, 1});
  }
  void DrawUnderline(const UnderlineThickDashed&, const RectF& b, AlphaColor c) override {
    Dashed(b, c, {4, 2});
  }
  void DrawUnderline(const UnderlineThickDashDotted&, const RectF& b, AlphaColor c) override {
    Dashed(b, c, {4, 2, 1, 2});
  }
  void DrawUnderline(const UnderlineThickDashDotDotted&, const RectF& b, AlphaColor c) override {
    Dashed(b, c, {4, 2, 1, 2, 1, 2});
  }
  void DrawUnderline(const UnderlineThickLongDashed&, const RectF& b, AlphaColor c) override {
    Dashed(b, c, {8, 3});
  }
  void DrawUnderline(const UnderlineDoubleWave&, const RectF& b, AlphaColor c) override {
    // Each wave gets one half of the height, so the two lie one above the other within the line's
    // bounds.
    const float middle = (b.Top + b.Bottom) / 2;
    Wave(b.Left, b.Right, b.Top, middle, Argb(c), 1);
    Wave(b.Left, b.Right, middle, b.Bottom, Argb(c), 1);
  }
  void DrawUnderline(const UnderlineWave&, const RectF& b, AlphaColor c) override {
    Wave(b.Left, b.Right, b.Top, b.Bottom, Argb(c), 1);
  }
  void DrawStrikeout(const StrikeoutSingle&, const RectF& b, AlphaColor c) override { Solid(b, c); }
  void DrawStrikeout(const StrikeoutDouble&, const RectF& b, AlphaColor c) override {
    DoubleLine(b, c);
  }

  // ---- Tables ----------------------------------------------------------------------------

  void ExportTableCell(TableCellViewInfo& cell) override {
    if (!cell.Cell()) return;
    if (const uint32_t fill = PainterOpaqueArgb(cell.Cell()->GetActualBackgroundColor()))
      FillBox(cell.GetBackgroundBounds(), fill);
  }
  // The border's line runs along `bounds` (a horizontal or a vertical line); its drawn
  // width lies below or to the right of it, where the corners start too.
  void ExportTableBorder(TableBorderViewInfoBase& border, const core::Rect& bounds) override {
    const BorderInfo* info = border.Border();
    // A border without info counts as having no width and is left out, which also guards the uses
    // of info below.
    const int32_t modelWidth = info ? TableBorderCalculator::GetActualWidth(info) : 0;
    if (modelWidth <= 0) return;
    // A border with any model width is at least one layout unit wide, so a thin one does not
    // vanish when it is converted.
    const double width = std::max(1, border.Converter().ToLayoutUnits(modelWidth));
    // The border type, not the shape of the bounds, tells the direction. The next test then needs
    // length only along that direction, since the bounds may have no thickness.
    const bool horizontal = (border.BorderType() & (kBorderTop | kBorderBottom)) != 0;
    if (horizontal ? bounds.Right <= bounds.Left : bounds.Bottom <= bounds.Top) return;
    const uint32_t argb = Argb(info->Color());
    // Dashed styles are finished here and do not use the compound array, which describes solid
    // lines side by side.
    if (const std::vector<double> dashes = BorderDashes(info->Style()); !dashes.empty()) {
      if (horizontal)
        DashedDevice(bounds.Left, bounds.Right, bounds.Top, width, argb, dashes);
      else
        DashedVertical(bounds.Left, bounds.Top, bounds.Bottom, width, argb, dashes);
      return;
    }
    const std::vector<float>& parts = TableBorderCalculator::GetDrawingCompoundArray(info);
    // The lines of a compound style lie across the border: even boundaries start a line.
    const std::vector<float> single{0, 1};
    const std::vector<float>& lines = parts.size() >= 2 ? parts : single;
    // Boundaries are fractions of the width taken in pairs. With a width of 9 and boundaries 0,
    // 1/3, 2/3 and 1, the lines cover 0 to 3 and 6 to 9, with a gap between them.
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
      const double from = width * lines[i];
      const double to = width * lines[i + 1];
      if (horizontal)
        FillDevice(bounds.Left, bounds.Top + from, bounds.Right, bounds.Top + to, argb);
      else
        FillDevice(bounds.Left + from, bounds.Top, bounds.Left + to, bounds.Bottom, argb);
    }
  }
  void ExportTableBorderCorner(CornerViewInfoBase& corner, int32_t x, int32_t y) override {
    // Corner sizes are fractional layout units. FillDevice rounds their edges in the same way as
    // those of solid border lines, so edges at equal positions land on the same pixel.
    if (corner.WidthF() <= 0 || corner.HeightF() <= 0) return;
    FillDevice(x, y, x + corner.WidthF(), y + corner.HeightF(), Argb(corner.Color()));
  }

  // ---- Marks of intervals ----------------------------------------------------------------

  void ExportBookmarkStartBox(BookmarkStartBox& box) override {
    if (options_.ShowBookmarks) PaintBracket(box, true);
  }
  void ExportBookmarkEndBox(BookmarkEndBox& box) override {
    if (options_.ShowBookmarks) PaintBracket(box, false);
  }

 protected:
  void ExportHighlightArea(SimpleRow& row, const HighlightArea& area) override {
    if (area.IsNull) return;
    if (!options_.ShowFieldShading)
      if (auto* extended = dynamic_cast<RowExtendedBoxes*>(row.InnerExtendedBoxes());
          extended && extended->FieldHighlightAreas) {
        // Field shading is told from other highlights by its address within the row's field list.
        // This works only while the walk passes a reference to the stored element; a copy would
        // not be recognised and would be painted.
        const std::vector<HighlightArea>& fields = extended->FieldHighlightAreas->Items;
        if (!fields.empty() && &area >= fields.data() && &area < fields.data() + fields.size())
          return;
      }
    if (const uint32_t fill = PainterOpaqueArgb(area.Color)) FillBox(area.Bounds, fill);
  }
  // A text box's text stays inside the box.
  void ExportFloatingObjectText(FloatingObjectBox& box) override {
    const core::Rect& content =
        PainterRectEmpty(box.ContentBounds) ? box.Bounds : box.ContentBounds;
    // The saved clip has to be restored after the walk, or everything drawn later on the page
    // would be cut to this box.
    canvas_.SaveClip();
    canvas_.IntersectClipRect(DeviceRect(content));
    WalkingDocumentLayoutExporter::ExportFloatingObjectText(box);
    canvas_.RestoreClip();
  }
  void ExportHiddenTextUnderlineBox(SimpleRow& row, HiddenTextUnderlineBox& box) override {
    // Both options are needed: the line is a mark, and it is of use only where the hidden text
    // itself is shown.
    if (!options_.ShowFormattingMarks || !options_.ShowHiddenText) return;
    const double y = row.Bounds.Top + row.BaseLineOffset + box.BottomOffset;
    // One device pixel in layout units. DashedDevice multiplies by the scale again, so the line
    // stays equally thin at every zoom.
    const double thick = 1 / placement_.Scale;
    DashedDevice(box.Start, box.End, y, thick, kPainterMarkArgb, {1, 2});
  }
  bool IsRowVisible(SimpleRow& row) override {
    // An empty clip hides nothing, which agrees with Paint setting no clip in that case.
    if (PainterRectEmpty(placement_.Clip)) return true;
    // A pixel more on each side for the smoothed edges of its ink.
    core::Rect device = DeviceRect(row.Bounds);
    device = {device.Left - 1, device.Top - 1, device.Right + 1, device.Bottom + 1};
    return PainterRectsMeet(device, placement_.Clip);
  }

 private:
  // ---- Coordinates -----------------------------------------------------------------------

  double X(double x) const { return placement_.OriginX + x * placement_.Scale; }
  // With a scale of 0.5 and an origin of -100, the layout position 1000 falls on device position
  // 400.
  double Y(double y) const { return placement_.OriginY + y * placement_.Scale; }
  // Rounds outwards, 10.2 to 20.1 becoming 10 to 21, so that a clip made from it keeps the partly
  // covered pixels at the edges.
  core::Rect DeviceRect(const core::Rect& r) const {
    return {static_cast<int32_t>(std::floor(X(r.Left))), static_cast<int32_t>(std::floor(Y(r.Top))),
            static_cast<int32_t>(std::ceil(X(r.Right))),
            static_cast<int32_t>(std::ceil(Y(r.Bottom)))};
  }

  // Fills the layout rectangle snapped to whole device pixels, at least one pixel across
  // when it has any size, so lines and shading stay sharp on anti-aliased canvases.
  void FillDevice(double left, double top, double right, double bottom, uint32_t argb) {
    // A colour of 0 is the usual way for callers to say that there is nothing to fill, so they
    // need no test of their own.
    if (!argb || right <= left || bottom <= top) return;
    // Edges are rounded, not widths, so two rectangles that share a layout edge share a pixel edge
    // too, with neither a gap nor an overlap.
    double l = std::round(X(left));
    double r = std::round(X(right));
    double t = std::round(Y(top));
    double b = std::round(Y(bottom));
    // At a scale of 0.1, a line from 100 to 103 rounds to 10 and 10 and would disappear; it is
    // widened to end at 11.
    if (r <= l) r = l + 1;
    if (b <= t) b = t + 1;
    g::CanvasPath path;
    path.AddRectangle(l, t, r - l, b - t);
    canvas_.FillPath(path, g::FillRule::NonZero, PainterSolidPaint(argb));
  }
  void FillBox(const core::Rect& r, uint32_t argb) {
    FillDevice(r.Left, r.Top, r.Right, r.Bottom, argb);
  }
  void StrokeBox(const core::Rect& r, int32_t width, uint32_t argb) {
    // The four bars lie inside the rectangle, so the outline does not reach beyond the bounds
    // given.
    FillDevice(r.Left, r.Top, r.Right, r.Top + width, argb);
    FillDevice(r.Left, r.Bottom - width, r.Right, r.Bottom, argb);
    FillDevice(r.Left, r.Top, r.Left + width, r.Bottom, argb);
    FillDevice(r.Right - width, r.Top, r.Right, r.Bottom, argb);
  }
  // A horizontal line of dashes whose lengths are multiples of the line's device thickness.
  void DashedDevice(double left, double right, double y, double thickness, uint32_t argb,
                    std::vector<double> pattern) {
    // The pattern is taken by value because it is scaled in place below.
    if (!argb || right <= left) return;
    // Whole pixels, at least one: a thickness of 3 at a scale of 0.5 gives 1.5 and becomes 2.
    const double width = std::max(1.0, std::round(thickness * placement_.Scale));
    // y is the upper edge of the line, while a stroke is centred on its path. A one-pixel line at
    // 10 runs along 10.5 and fills the row from 10 to 11 without blurring.
    const double centre = std::round(Y(y)) + width / 2;
    g::CanvasPath path;
    path.MoveTo(X(left), centre);
    path.LineTo(X(right), centre);
    g::LineStyle style;
    style.Width = width;
    // A pattern of 4 and 2 on a line two pixels thick gives dashes of 8 pixels with gaps of 4.
    for (double& dash : pattern) dash *= width;
    style.Dashes = std::move(pattern);
    canvas_.StrokePath(path, style, PainterSolidPaint(argb));
  }

  // A vertical line of dashes, as DashedDevice draws horizontal ones.
  void DashedVertical(double x, double top, double bottom, double thickness, uint32_t argb,
                      std::vector<double> pattern) {
    if (!argb || bottom <= top) return;
    const double width = std::max(1.0, std::round(thickness * placement_.Scale));
    // x is the left edge of the line, so the path lies half a width to its right.
    const double centre = std::round(X(x)) + width / 2;
    g::CanvasPath path;
    path.MoveTo(centre, Y(top));
    path.LineTo(centre, Y(bottom));
    g::LineStyle style;
    style.Width = width;
    for (double& dash : pattern) dash *= width;
    style.Dashes = std::move(pattern);
    canvas_.StrokePath(path, style, PainterSolidPaint(argb));
  }
  // The dash pattern of a dashed border style, in multiples of its width; empty for the
  // styles drawn as solid lines.
  static std::vector<double> BorderDashes(BorderLineStyle style) {
    // An empty result sends ExportTableBorder on to the solid and compound lines, so a style not
    // named here still draws.
    switch (style) {
      case BorderLineStyle::Dotted:
        return {1, 1};
      case BorderLineStyle::Dashed:
        return {4, 2};
      case BorderLineStyle::DashSmallGap:
        return {4, 1};
      case BorderLineStyle::DotDash:
        return {4, 2, 1, 2};
      case BorderLineStyle::DotDotDash:
        return {4, 2, 1, 2, 1, 2};
      default:
        return {};
    }
  }

  // For ink that must be visible: an automatic colour becomes black here, whereas
  // PainterOpaqueArgb alone would give 0 and leave it undrawn.
  uint32_t Argb(AlphaColor color) const {
    const uint32_t argb = PainterOpaqueArgb(color);
    return argb ? argb : kPainterBlack;
  }
  // The current background goes along so that an automatic text colour can be chosen to suit the
  // shading behind it.
  uint32_t ForeArgb(const Box& box) const {
    return Argb(box.GetActualForeColor(pieceTable_, DefaultTextColors(), backColor_));
  }
  uint32_t MarkArgb(const Box&) const { return kPainterMarkArgb; }

  // ---- Pattern lines ---------------------------------------------------------------------

  void PaintPatternLine(const PatternLineBase& pattern, const UnderlineBox& line,
                        AlphaColor color) {
    // The horizontal extent comes from the clip bounds and the vertical one from the underline
    // bounds; the pattern then works out from both where its line lies.
    const core::Rect box{line.ClipBounds.Left, line.UnderlineBounds.Top, line.ClipBounds.Right,
                         line.UnderlineBounds.Bottom};
    const core::Rect bounds = pattern.CalcLineBounds(box, std::max(1, line.UnderlineThickness));
    const RectF rect{static_cast<float>(bounds.Left), static_cast<float>(bounds.Top),
                     static_cast<float>(bounds.Right), static_cast<float>(bounds.Bottom)};
    // The colour is settled before it is handed over. The drawing methods pass it through Argb
    // again, which leaves it alone because its alpha is no longer zero.
    pattern.Draw(*this, rect, Argb(color));
  }
  void Solid(const RectF& b, AlphaColor c) {
    FillDevice(b.Left, b.Top, b.Right, b.Bottom, Argb(c));
  }
  void Dashed(const RectF& b, AlphaColor c, std::vector<double> pattern) {
    // The thickness is the height of the bounds, at least one layout unit, so flat bounds still
    // give a line.
    DashedDevice(b.Left, b.Right, b.Top, std::max(1.0f, b.Bottom - b.Top), Argb(c),
                 std::move(pattern));
  }
  void DoubleLine(const RectF& b, AlphaColor c) {
    // Bounds 6 high give two lines of 2 with a gap of 2 between them.
    const double third = std::max(1.0, (b.Bottom - b.Top) / 3.0);
    FillDevice(b.Left, b.Top, b.Right, b.Top + third, Argb(c));
    FillDevice(b.Left, b.Bottom - third, b.Right, b.Bottom, Argb(c));
  }
  // A zigzag between top and bottom, a period of four times its height.
  void Wave(double left, double right, double top, double bottom, uint32_t argb, double pen) {
    // The extent is in layout units, but the pen is in device pixels and does not grow with the
    // zoom.
    if (right <= left) return;
    // The wave is at least two pixels high and grows upwards from the bottom, so its lower edge
    // stays in place at small scales.
    const double height = std::max(2.0, (bottom - top) * placement_.Scale);
    const double step = height;
    const double y0 = Y(bottom) - height;
    g::CanvasPath path;
    bool up = false;
    path.MoveTo(X(left), y0 + height);
    // Runs up to one step past the end so that the last corner, held at the right edge, closes the
    // line. With a height of 4 and a width of 10 the corners stand at 0, 4, 8 and 10.
    for (double x = X(left) + step; x < X(right) + step; x += step) {
      path.LineTo(std::min(x, X(right)), up ? y0 + height : y0);
      up = !up;
    }
    g::LineStyle style;
    style.Width = pen;
    style.Join = g::LineJoin::Round;
    canvas_.StrokePath(path, style, PainterSolidPaint(argb));
  }

  // ---- Text ------------------------------------------------------------------------------

  // The box's run is shown (hidden text only when the options show it).
  bool ShowsRun(const Box& box) const {
    // A list number has no run of its own to ask.
    if (options_.ShowHiddenText || dynamic_cast<const NumberingListBox*>(&box)) return true;
    const auto* run = dynamic_cast<const TextRunBase*>(box.GetRun(pieceTable_));
    // A box without a text run has no hidden flag to obey and counts as shown.
    return !run || !run->Hidden();
  }
  // Turns an anchor index of a line into a box of the current row, or null when the index is
  // outside it.
  Box* AnchorBox(int32_t index) const {
    if (!row_ || index < 0) return nullptr;
    Box* number = row_->GetNumberingListBox();
    if (number) {
      // A list number takes index 0 although it is not among the row's boxes, which moves the
      // others by one: with a number, index 3 is Boxes()[2].
      if (index == 0) return number;
      --index;
    }
    return index < row_->Boxes().Count() ? row_->Boxes()[index] : nullptr;
  }

  void PaintTextBox(TextBox& box) {
    if (!ShowsRun(box)) return;
    DrawString(box.GetText(pieceTable_), box.GetFontInfo(pieceTable_), box.Bounds.Left,
               box.Bounds.Top + box.CalcAscentAndFree(pieceTable_), ForeArgb(box));
  }

  // The string's measurement: the layout's, else one made here and kept with the font.
  const TextViewInfo* Measure(core::StringView text, const FontInfo& font,
                              DocumentLayoutPainter::Caches::FaceEntry& face) {
    if (!measurer_) return nullptr;
    // The layout's own measurement comes first, so the glyphs take the same advances that were
    // used to break the rows.
    if (const TextViewInfo* cached = measurer_->TextViewInfoCache().TryGetTextViewInfo(text, &font))
      return cached;
    const core::String key(text);
    auto found = face.Measured.find(key);
    if (found == face.Measured.end()) {
      // Bounds the memory by starting over at 4096 strings. This ends pointers returned earlier,
      // so a measurement must be used before the next call.
      if (face.Measured.size() >= 4096) face.Measured.clear();
      found = face.Measured.emplace(key, measurer_->CreateTextViewInfo(text, font)).first;
    }
    return &found->second;
  }
  int32_t MeasureWidth(core::StringView text, const FontInfo& font) {
    // Gives 0 without a measurer, in which case DrawString draws nothing either.
    const TextViewInfo* info = Measure(text, font, caches_.FaceOf(font));
    return info ? info->Size.Width : 0;
  }

  // The string as the layout measured it in the font, its left end at x on the base line
  // (layout units).
  void DrawString(core::StringView text, const FontInfo& font, double x, double baseline,
                  uint32_t argb) {
    // A colour of 0 and a font without size draw nothing; the size is also the divisor of the
    // glyph positions below.
    if (text.empty() || !argb || font.EmSize() <= 0) return;
    DocumentLayoutPainter::Caches::FaceEntry& face = caches_.FaceOf(font);
    if (!face.Face) return;
    const TextViewInfo* info = Measure(text, font, face);
    if (!info) return;
    const double em = font.EmSize();
    glyphs_.clear();
    clusters_.clear();
    int64_t pen = 0;
    // The three lengths are not assumed to agree, so only characters that have a glyph and a width
    // are read.
    const size_t n = std::min({info->Glyphs.size(), info->CharacterWidths.size(), text.size()});
    for (size_t i = 0; i < n; ++i) {
      // Glyph 0 is not drawn, but its advance is still added below, so the characters after it
      // keep their measured places.
      if (info->Glyphs[i] != 0) {
        // Positions are in ems, because the matrix scales by the em size. With advances of 30 and
        // 50 in an em of 100, the second glyph stands at 0.3; at a scale of 0.5 that is 15 pixels,
        // the same as 30 times 0.5.
        glyphs_.push_back({info->Glyphs[i], pen / em, 0});
        // Records which character the glyph belongs to, since skipped glyphs make the two indices
        // drift apart.
        clusters_.push_back(static_cast<uint32_t>(i));
      }
      pen += info->CharacterWidths[i];
    }
    if (glyphs_.empty()) return;
    const double size = em * placement_.Scale;
    g::AffineMatrix toDevice =
        g::AffineMatrix::Translation(X(x), Y(baseline)).After(g::AffineMatrix::Scaling(size, size));
    if (face.SyntheticItalic) {
      // A slant of about 12 degrees about the base line (glyph space y grows downwards).
      g::AffineMatrix slant;
      // Negative because heights above the base line have a negative y: a point 0.7 em up moves
      // 0.147 em to the right, and the base line itself stays put.
      slant.M21 = -0.21;
      toDevice = toDevice.After(slant);
    }
    // A PDF keeps the text under its glyphs, so the page can be searched and copied.
    canvas_.DrawGlyphText(*face.Face, glyphs_, toDevice, PainterSolidPaint(argb),
                          face.SyntheticBold, text, clusters_);
  }

  void PaintLeftMark(Box& box, char16_t mark) {
    // Marks of hidden runs follow the text: they show only when hidden text does.
    if (!options_.ShowFormattingMarks || !ShowsRun(box)) return;
    const FontInfo& font = box.GetFontInfo(pieceTable_);
    const char16_t text[1] = {mark};
    DrawString(core::StringView(text, 1), font, box.Bounds.Left,
               box.Bounds.Top + font.AscentAndFree(), kPainterMarkArgb);
  }
  // Does not look at the options; the callers decide whether marks are shown.
  void PaintCenteredMark(Box& box, char16_t mark) {
    const FontInfo& font = box.GetFontInfo(pieceTable_);
    const char16_t text[1] = {mark};
    const core::StringView view(text, 1);
    const int32_t width = MeasureWidth(view, font);
    DrawString(view, font, box.Bounds.Left + (box.Bounds.Width() - width) / 2.0,
               box.Bounds.Top + font.AscentAndFree(), kPainterMarkArgb);
  }
  void PaintTabLeader(TabSpaceBox& box) {
    if (!ShowsRun(box)) return;
    const RichTextTabLeaderType leader = box.TabInfo.Leader;
    if (leader == RichTextTabLeaderType::None) return;
    const FontInfo& font = box.GetFontInfo(pieceTable_);
    const double baseline = box.Bounds.Top + font.AscentAndFree();
    const uint32_t argb = ForeArgb(box);
    // These two leaders are ruled as one solid bar, twice as thick for ThickLine, so no characters
    // are repeated.
    if (leader == RichTextTabLeaderType::Underline || leader == RichTextTabLeaderType::ThickLine) {
      const double thick = std::max(1, font.UnderlineThickness()) *
                           (leader == RichTextTabLeaderType::ThickLine ? 2.0 : 1.0);
      const double top = baseline + font.UnderlinePosition();
      FillDevice(box.Bounds.Left, top, box.Bounds.Right, top + thick, argb);
      return;
    }
    // Any leader without a case of its own falls to dots, and the step below makes the same choice
    // so that mark and width belong together.
    const char16_t mark = leader == RichTextTabLeaderType::MiddleDots  ? u'\u00B7'
                          : leader == RichTextTabLeaderType::Hyphens   ? u'-'
                          : leader == RichTextTabLeaderType::EqualSign ? u'='
                                                                       : u'.';
    const int32_t step = leader == RichTextTabLeaderType::MiddleDots  ? font.MiddleDotWidth()
                         : leader == RichTextTabLeaderType::Hyphens   ? font.DashWidth()
                         : leader == RichTextTabLeaderType::EqualSign ? font.EqualSignWidth()
                                                                      : font.DotWidth();
    // A step of 0 would never move x and the loop would not end. In a tab from 100 to 150 with a
    // step of 20, characters stand at 130 and 110; the next, at 90, would cross the left edge.
    if (step <= 0) return;
    const char16_t text[1] = {mark};
    // Leaders end at the tab's right edge, whole characters only.
    for (int32_t x = box.Bounds.Right - step; x >= box.Bounds.Left; x -= step)
      DrawString(core::StringView(text, 1), font, x, baseline, argb);
  }

  void PaintBreak(Box& box, core::StringView label) {
    if (!options_.ShowFormattingMarks || !row_) return;
    const FontInfo& font = box.GetFontInfo(pieceTable_);
    // A third of the ascent above the base line, so the dashes pass through about the middle of
    // small letters.
    const double middle = box.Bounds.Top + font.AscentAndFree() - font.Ascent() / 3.0;
    // The line runs on to the end of the row even if the break's own box is narrow.
    const double right = std::max(box.Bounds.Right, row_->Bounds.Right);
    DashedDevice(box.Bounds.Left, right, middle, 1 / placement_.Scale, kPainterMarkArgb, {2, 2});
    if (!measurer_) return;
    const int32_t width = MeasureWidth(label, font);
    const double x = box.Bounds.Left + (right - box.Bounds.Left - width) / 2;
    // A label that does not fit between the ends is left out and the dashes stay whole. With 300
    // of room and a label 100 wide, it starts 100 from the left.
    if (x <= box.Bounds.Left) return;
    // Covers the dashes behind the label, with a space's width on each side. Without a paper
    // colour the fill is 0 and nothing is covered.
    FillDevice(x - font.SpaceWidth(), middle - font.Ascent() / 2.0, x + width + font.SpaceWidth(),
               middle + font.Ascent() / 2.0, options_.PaperArgb >> 24 ? options_.PaperArgb : 0);
    DrawString(label, font, x, box.Bounds.Top + font.AscentAndFree(), kPainterMarkArgb);
  }

  void PaintBracket(VisitableDocumentIntervalBox& box, bool start) {
    // The bracket takes its height from the current row, so outside a row there is nothing to
    // draw.
    if (!row_) return;
    const uint32_t argb = box.Color ? Argb(box.Color) : kPainterBracketArgb;
    const core::Rect& row = row_->Bounds;
    const double x = box.HorizontalPosition;
    const double pen = 1 / placement_.Scale;
    // An eighth of the row's height, but at least two device pixels, so the arms remain visible in
    // a small zoom.
    const double arm = std::max(2 * pen, row.Height() / 8.0);
    FillDevice(x, row.Top, x + pen, row.Bottom, argb);
    // The arms point into the interval: to the right from a start, to the left from an end. Both
    // reach past x by the pen's width, so they join the upright without a notch.
    const double from = start ? x : x - arm;
    FillDevice(from, row.Top, from + arm + pen, row.Top + pen, argb);
    FillDevice(from, row.Bottom - pen, from + arm + pen, row.Bottom, argb);
  }

  // A dashed line across the page under the header (over the footer) and a tab on it
  // holding the area's caption ("Header", "First Page Footer", ...).
  void PaintHeaderFooterFrame(HeaderFooterPageAreaBase& area, bool header) {
    if (!page_) return;
    const core::Rect& content =
        PainterRectEmpty(area.ContentBounds) ? area.Bounds : area.ContentBounds;
    // The edge that faces the body text: the bottom of a header, the top of a footer.
    const double y = header ? content.Bottom : content.Top;
    DashedDevice(page_->Bounds.Left, page_->Bounds.Right, y, 1 / placement_.Scale,
                 kPainterFrameArgb, {4, 3});
    // The caption borrows the font of the area's first box. An area with no such box, or without a
    // measurer, shows only the dashed line.
    auto* story = dynamic_cast<SectionHeaderFooterBase*>(area.ContentType());
    if (!story || !measurer_ || area.Columns().Empty() || area.Columns()[0]->Rows().Empty() ||
        area.Columns()[0]->Rows()[0]->Boxes().Empty())
      return;
    const core::String caption = story->GetCaption();
    const FontInfo& font = area.Columns()[0]->Rows()[0]->Boxes()[0]->GetFontInfo(pieceTable_);
    const int32_t width = MeasureWidth(caption, font);
    const int32_t pad = std::max(1, font.SpaceWidth() / 2);
    const int32_t height = font.LineSpacing();
    // The tab hangs below a header's line and stands on top of a footer's, so it does not cover
    // the content of the area.
    const int32_t top = header ? static_cast<int32_t>(y) : static_cast<int32_t>(y) - height;
    // Padding goes on both sides: a caption 80 wide with a pad of 5 makes a tab 90 wide.
    const core::Rect tab{content.Left, top, content.Left + width + 2 * pad, top + height};
    // The tab is filled even without a paper colour, white in that case, so the caption stays
    // readable over what lies behind it.
    FillBox(tab, options_.PaperArgb >> 24 ? options_.PaperArgb : 0xFFFFFFFF);
    // StrokeBox takes whole layout units, so the width of one pixel is rounded and kept from
    // falling to 0 at large scales.
    StrokeBox(tab, std::max(1, static_cast<int32_t>(std::lround(1 / placement_.Scale))),
              kPainterFrameArgb);
    DrawString(caption, font, tab.Left + pad, tab.Top + font.AscentAndFree(), kPainterMarkArgb);
  }

  // ---- Pictures --------------------------------------------------------------------------

  // The picture over its bounds, turned by `turn` (device to device) when given.
  void PaintPicture(const OfficeImageReference* reference, const core::Rect& bounds,
                    const g::AffineMatrix* turn = nullptr) {
    if (PainterRectEmpty(bounds)) return;
    OfficeImage* image = reference ? reference->GetImage() : nullptr;
    const core::Rect device = DeviceRect(bounds);
    // The visibility test is made only for upright pictures, since a turned one can reach outside
    // its unturned rectangle.
    if (PainterRectEmpty(device) || (!turn && !canvas_.RectVisible(device))) return;
    // Upright metafiles are played as drawings (sharp in print and PDF); turned ones are
    // drawn from their pixels.
    if (image && image->GetMetafile() && !turn) {
      // The clip is saved around the playback, so a clip set by the metafile's own records does
      // not stay on the canvas.
      canvas_.SaveClip();
      g::PlayMetafile(canvas_, *image->GetMetafile(), device);
      canvas_.RestoreClip();
      return;
    }
    // Stays null on each failing path, and the reason is recorded on the way. The size limit is
    // tested on 64-bit device pixels before anything is allocated: 10,000 by 10,000 still passes.
    const platform::imaging::Bitmap* pixels = nullptr;
    if (!image || image->Empty())
      caches_.NotShown(GetResString(sqeRichTextMsg_PictureEmpty));
    else if (static_cast<int64_t>(device.Width()) * device.Height() > kPainterMaxPicturePixels)
      caches_.NotShown(GetResString(sqeRichTextMsg_PictureTooLarge));
    else
      pixels =
          caches_.ScaledPixels(*image, image->CalculateCrc32(), device.Width(), device.Height());
    if (!pixels) {
      // Marks the place of the picture, so the page keeps its look and the gap can be seen.
      FillBox(bounds, kPainterPlaceholderArgb);
      return;
    }
    // The image is placed as a unit square, stretched to the device rectangle and moved to its
    // corner. A turn is applied last, since it is given in device coordinates.
    g::AffineMatrix placement =
        g::AffineMatrix::Translation(device.Left, device.Top)
            .After(g::AffineMatrix::Scaling(device.Width(), device.Height()));
    if (turn) placement = turn->After(placement);
    // Upright pixels already have the device size and map one to one, so Nearest keeps them exact.
    // Turned ones fall between pixels and need blending.
    canvas_.DrawImage(*pixels, placement, turn ? g::ImageFilter::Bilinear : g::ImageFilter::Nearest,
                      1);
  }

  DocumentLayout& layout_;
  g::Canvas& canvas_;
  const PagePaintPlacement& placement_;
  const LayoutPaintOptions& options_;
  DocumentLayoutPainter::Caches& caches_;
  GdiBoxMeasurer* measurer_;
  Page* page_ = nullptr;
  // Null until the first page area is entered. Everything that asks a box for its run, font or
  // colour relies on it.
  CustomPieceTable* pieceTable_ = nullptr;
  Row* row_ = nullptr;
  // The background of the current row, 0 when neither its cell nor its paragraph sets one.
  AlphaColor backColor_ = 0;
  // Filled anew by each DrawString; kept as a member only so that its memory is reused from string
  // to string.
  std::vector<g::CanvasGlyph> glyphs_;
  std::vector<uint32_t> clusters_;
};

}  // namespace

// The origin moves the page's corner to 0 and then the tile's. For a page starting at 1000, a
// scale of 0.5 and a tile at 200 it is -700, so the layout position 1400 falls on the tile's left
// edge. The clip is the tile in its own coordinates.
PagePaintPlacement PagePaintPlacement::ForTile(const Page& page, double scale,
                                               const core::Rect& tile) {
  return {scale,
          -page.Bounds.Left * scale - tile.Left,
          -page.Bounds.Top * scale - tile.Top,
          {0, 0, tile.Right - tile.Left, tile.Bottom - tile.Top}};
}

DocumentLayoutPainter::DocumentLayoutPainter(DocumentLayout& layout)
    : layout_(layout), caches_(std::make_unique<Caches>()) {}

// Defined here because the unique_ptr needs the complete Caches type to delete it, and that type
// is defined only in this source.
DocumentLayoutPainter::~DocumentLayoutPainter() = default;

// Device pixels per layout unit. With 300 units to the inch, a zoom of 1 at 96 dpi gives 0.32; 300
// is also assumed when the layout has no converter.
double DocumentLayoutPainter::ScaleFor(double zoom, double dpi) const {
  const DocumentLayoutUnitConverter* converter = layout_.UnitConverter();
  const double unitsPerInch = converter ? converter->Dpi() : 300.0;
  return zoom * dpi / unitsPerInch;
}

void DocumentLayoutPainter::PaintPage(Page& page, platform::graphics::Canvas& canvas,
                                      const PagePaintPlacement& placement) {
  // Written as a negation so that a NaN scale is refused along with zero and negative ones. Later
  // steps divide by the scale and round the results to int.
  if (!(placement.Scale > 0) || !std::isfinite(placement.Scale)) return;
  // A new exporter for each page, so no row or story is left over from the last one; only the
  // caches carry on.
  PageCanvasExporter exporter(layout_, canvas, placement, options_, *caches_);
  exporter.Paint(page);
}

void DocumentLayoutPainter::ClearPictureCache() {
  caches_->ClearPictures();
}

// The list is the live one, so later paints may add to it and clearing the picture cache does not
// empty it.
const std::vector<core::String>& DocumentLayoutPainter::PicturesNotShown() const {
  return caches_->PicturesNotShown;
}

// Stays the same over a paint whose pictures all came from the cache, and does not count upright
// metafiles, which are played straight onto the canvas.
size_t DocumentLayoutPainter::PicturesMade() const {
  return caches_->PicturesMade;
}

size_t DocumentLayoutPainter::PictureCacheBytes() const {
  return caches_->PictureBytes;
}

// A lower limit takes effect at once, but the most recent copy stays even when it is larger than
// the limit, so a limit of 0 still keeps one.
void DocumentLayoutPainter::SetPictureCacheLimit(size_t bytes) {
  caches_->PictureLimit = bytes;
  caches_->Trim();
}

}  // namespace qv::wp
