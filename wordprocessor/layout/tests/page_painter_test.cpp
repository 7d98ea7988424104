// The page painter against a canvas that records its calls (what each box kind draws, in
// paint order, and where glyphs land at each zoom), and against a real anti-aliased canvas
// (ink only inside the layout's boxes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/stream.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/canvas_argb.h"
#include "platform/graphics/canvas_emf.h"
#include "platform/graphics/canvas_pdf.h"
#include "platform/graphics/metafile_emf.h"
#include "platform/imaging/bitmap.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/painting/document_layout_painter.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/base/font_info.h"
#include "wordprocessor/model/editing/run_property_modifiers.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/shape_formatting.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/floating/text_box_formatting.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/numbering/list_levels.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tests/picture_fixtures.h"
#include "wordprocessor/model/units/resource_strings.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {
namespace {

namespace g = platform::graphics;

// One drawing call: its kind, colour, device box and, for glyphs, their device origins.
struct PaintCall {
  std::string Kind;
  uint32_t Argb = 0;
  core::RectF Box;
  std::vector<double> GlyphX;
};

class PaintRecordingCanvas : public g::Canvas {
 public:
  std::vector<PaintCall> Calls;

  void FillPath(const g::CanvasPath& path, g::FillRule, const g::Paint& paint) override {
    Calls.push_back({"fill", paint.Argb, path.Bounds(), {}});
  }
  void StrokePath(const g::CanvasPath& path, const g::LineStyle&, const g::Paint& paint) override {
    Calls.push_back({"stroke", paint.Argb, path.Bounds(), {}});
  }
  void DrawGlyphs(const g::GlyphOutlineFace&, std::span<const g::CanvasGlyph> glyphs,
                  const g::AffineMatrix& m, const g::Paint& paint, bool) override {
    PaintCall call{"glyphs", paint.Argb, {}, {}};
    for (const g::CanvasGlyph& glyph : glyphs)
      call.GlyphX.push_back(m.M11 * glyph.X + m.M21 * glyph.Y + m.Dx);
    const core::PointF origin = m.Map(0, 0);
    call.Box = {origin.X, origin.Y, origin.X, origin.Y};
    Calls.push_back(std::move(call));
  }
  void DrawImage(const platform::imaging::Bitmap&, const g::AffineMatrix& m, g::ImageFilter,
                 double) override {
    const core::PointF a = m.Map(0, 0);
    const core::PointF b = m.Map(1, 1);
    Calls.push_back({"image", 0, {a.X, a.Y, b.X, b.Y}, {}});
  }
  void LineTo(int32_t, int32_t) override {}
  void FillRect(const core::Rect&) override {}
  void Rectangle(int32_t, int32_t, int32_t, int32_t) override {}
  void RoundRect(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  void Ellipse(int32_t, int32_t, int32_t, int32_t) override {}
  void Polygon(std::span<const core::Point>) override {}
  void Polyline(std::span<const core::Point>) override {}
  void SaveClip() override {}
  void RestoreClip() override {}
  void IntersectClipRect(const core::Rect& r) override {
    Calls.push_back({"clip",
                     0,
                     {static_cast<float>(r.Left), static_cast<float>(r.Top),
                      static_cast<float>(r.Right), static_cast<float>(r.Bottom)},
                     {}});
  }
  void BeginPath() override {}
  void EndPath() override {}
  void SelectClipPath() override {}
  void TextOut(int32_t, int32_t, core::StringView) override {}
  core::Size TextExtent(core::StringView) override { return {}; }
  void XorRect(const core::Rect&, uint32_t) override {}
  void PaintMask(const g::MaskBitmap&, int32_t, int32_t, uint32_t) override {}

  // The index of the first call of the kind and colour from `from` on; Calls.size() if none.
  size_t Find(const std::string& kind, uint32_t argb, size_t from = 0) const {
    for (size_t i = from; i < Calls.size(); ++i)
      if (Calls[i].Kind == kind && Calls[i].Argb == argb) return i;
    return Calls.size();
  }
  size_t Count(const std::string& kind, uint32_t argb) const {
    return static_cast<size_t>(std::count_if(Calls.begin(), Calls.end(), [&](const PaintCall& c) {
      return c.Kind == kind && c.Argb == argb;
    }));
  }
};

constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kPurple = 0xFF800080;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kOrange = 0xFFFF8000;
constexpr uint32_t kTeal = 0xFF008080;

template <typename Modifier, typename Value>
void Apply(PieceTable* part, int32_t start, int32_t length, Value value) {
  Modifier modifier(value);
  part->ApplyCharacterFormatting(start, length, modifier);
}

// A page of each kind of box: shaded, underlined (in blue), struck (red text) and hidden
// words, a tab and a picture in the first paragraph, a table cell shaded green, and a
// header.
class PainterTestPage {
 public:
  explicit PainterTestPage(bool withTable = true, bool numbered = false) {
    model = DocumentModel::CreateNew();
    story = static_cast<PieceTable*>(model->MainPart());
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    story->InsertPlainText(0, u"shaded under struck hidden\tend\rlast");
    Apply<RunBackColorModifier>(0, 6, kYellow);
    Apply<RunFontUnderlineTypeModifier>(7, 5, RichTextUnderlineType::Single);
    Apply<RunUnderlineColorModifier>(7, 5, kBlue);
    Apply<RunFontStrikeoutTypeModifier>(13, 6, RichTextStrikeoutType::Single);
    Apply<RunForeColorModifier>(13, 6, kRed);
    // An explicit black parts the hidden word into a run of its own.
    Apply<RunForeColorModifier>(20, 6, kBlack);
    int32_t at = 0;
    for (int32_t i = 0; i < story->Runs().Count(); ++i) {
      if (at == 20) static_cast<TextRunBase*>(story->Runs().GetItem(i))->SetHidden(true);
      at += story->Runs().GetItem(i)->Length();
    }
    std::unique_ptr<OfficeImage> image =
        OfficeImage::CreateImage(test::Encoded(platform::imaging::ImageFormat::Png, 40, 30, 1));
    picture = test::CreateImage(*model->GetImageCache(), image);
    story->InsertInlinePicture(story->Paragraphs().GetItem(1)->LogPosition(), *picture);
    // A metafile of one filled rectangle at the end of the last paragraph.
    g::EmfCanvas recorder(40, 30, u"");
    recorder.SetBrush({0x00A000, g::BrushStyle::Solid});
    recorder.FillRect({0, 0, 40, 30});
    std::unique_ptr<OfficeImage> emf = OfficeImage::CreateImage(recorder.Finish().Write());
    metafile = test::CreateImage(*model->GetImageCache(), emf);
    story->InsertInlinePicture(story->Paragraphs().GetItem(1)->EndLogPosition(), *metafile);
    if (withTable) {
      Table* table = story->InsertTable(story->Paragraphs().GetItem(1)->LogPosition(), 1, 1);
      TableCell* cell = table->Rows().First()->Cells().First();
      cell->SetBackgroundColor(kGreen);
      // A double line below the cell, a single one at its left, in orange.
      auto& borders = cell->Properties().Borders();
      borders.BottomBorder().SetStyle(BorderLineStyle::Double);
      borders.BottomBorder().SetWidth(30);
      borders.BottomBorder().SetColor(kOrange);
      borders.LeftBorder().SetStyle(BorderLineStyle::Single);
      borders.LeftBorder().SetWidth(15);
      borders.LeftBorder().SetColor(kOrange);
      story->InsertText(story->Paragraphs().GetItem(cell->StartParagraphIndex())->LogPosition(),
                        u"cell");
    }
    // The layout lays hidden text out only while the document shows it.
    model->FormattingMarkVisibilityOptions().SetShowHiddenText(true);
    Section& section = *static_cast<Section*>(model->Sections()->Items(0));
    if (numbered) {
      section.LineNumbering().SetStep(1);
      section.LineNumbering().SetStartingLineNumber(1);
    }
    section.Headers().Add(RichTextHeaderFooterType::Odd);
    auto* header = static_cast<PieceTable*>(
        section.Headers().GetObject(RichTextHeaderFooterType::Odd)->PieceTable());
    header->InsertPlainText(0, u"margin");
    Apply<RunForeColorModifier>(0, 6, kPurple, header);
    printer = std::make_unique<BrickDocumentPrinter>(*model);
    printer->Format();
    layout = printer->GetDocumentLayout();
    page = layout->Pages[0];
  }

  template <typename Modifier, typename Value>
  void Apply(int32_t start, int32_t length, Value value, PieceTable* part = nullptr) {
    ::qv::wp::Apply<Modifier>(part ? part : story, start, length, value);
  }

  // The main area's rows (table cell rows included), in order.
  std::vector<Row*> MainRows() const {
    std::vector<Row*> rows;
    for (Column* column : page->Areas()[0]->Columns())
      for (Row* row : column->Rows()) rows.push_back(row);
    return rows;
  }
  // The text box whose text is `text`.
  TextBox* FindTextBox(const core::String& text) const {
    for (Row* row : MainRows())
      for (Box* box : row->Boxes())
        if (auto* t = dynamic_cast<TextBox*>(box); t && t->GetText(story) == text) return t;
    return nullptr;
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story = nullptr;
  std::unique_ptr<OfficeImageReference> picture;
  std::unique_ptr<OfficeImageReference> metafile;
  std::unique_ptr<BrickDocumentPrinter> printer;
  DocumentLayout* layout = nullptr;
  Page* page = nullptr;
};

TEST(PagePainterTest, EachBoxKindIsPaintedInPaintOrder) {
  PainterTestPage fixture(true, true);
  DocumentLayoutPainter painter(*fixture.layout);
  PaintRecordingCanvas canvas;
  const double scale = painter.ScaleFor(1, 96);
  painter.PaintPage(*fixture.page, canvas, {scale, 10, 20, {}});
  const std::vector<PaintCall>& calls = canvas.Calls;
  ASSERT_FALSE(calls.empty());
  const size_t end = calls.size();

  // The paper first, over the page's bounds.
  EXPECT_EQ(calls[0].Kind, "fill");
  EXPECT_EQ(calls[0].Argb, kWhite);
  EXPECT_NEAR(calls[0].Box.Left, 10 + fixture.page->Bounds.Left * scale, 1);
  EXPECT_NEAR(calls[0].Box.Right, 10 + fixture.page->Bounds.Right * scale, 1);
  // The header's purple text before the main text.
  const size_t header = canvas.Find("glyphs", kPurple);
  const size_t firstBlack = canvas.Find("glyphs", kBlack);
  ASSERT_LT(header, end);
  EXPECT_LT(header, firstBlack);
  // The shading behind its word, the word's glyphs, then the blue underline and, after
  // the red struck word, the red strikeout over it.
  const size_t shading = canvas.Find("fill", kYellow);
  ASSERT_LT(shading, end);
  EXPECT_LT(shading, firstBlack);
  const size_t underline = canvas.Find("fill", kBlue);
  const size_t struckText = canvas.Find("glyphs", kRed);
  const size_t strikeout = canvas.Find("fill", kRed);
  ASSERT_LT(strikeout, end);
  EXPECT_LT(firstBlack, underline);
  EXPECT_LT(struckText, underline);
  EXPECT_LT(underline, strikeout);
  // The underline spans its word, under the base line.
  TextBox* under = fixture.FindTextBox(u"under");
  ASSERT_TRUE(under);
  EXPECT_NEAR(calls[underline].Box.Left, 10 + under->Bounds.Left * scale, 1);
  EXPECT_NEAR(calls[underline].Box.Right, 10 + under->Bounds.Right * scale, 1);
  EXPECT_GT(calls[underline].Box.Top, calls[struckText].Box.Top);
  // The cell's shading under its text; the borders over it: the double one as two strips.
  const size_t cellShading = canvas.Find("fill", kGreen);
  ASSERT_LT(cellShading, end);
  size_t cellText = end;
  for (size_t i = cellShading; i < end; ++i)
    if (calls[i].Kind == "glyphs" && calls[i].GlyphX.size() == 4) {
      cellText = i;
      break;
    }
  ASSERT_LT(cellText, end);
  EXPECT_LT(cellShading, cellText);
  EXPECT_LT(canvas.Find("fill", kOrange, cellText), end);
  EXPECT_EQ(canvas.Find("fill", kOrange), canvas.Find("fill", kOrange, cellText));
  EXPECT_GE(canvas.Count("fill", kOrange), 3u);
  // The picture once, over its box.
  ASSERT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const PaintCall& c) { return c.Kind == "image"; }),
            1);
  // Without marks and with hidden text shown: one glyph call per text box of the main area,
  // then the line numbers in the margin, one per row outside the table.
  PageArea& area = *fixture.page->Areas()[0];
  const double textLeft = 10 + area.Columns()[0]->Bounds.Left * scale - 0.5;
  size_t textBoxes = 0;
  for (Row* row : fixture.MainRows())
    for (Box* box : row->Boxes())
      if (dynamic_cast<TextBox*>(box)) ++textBoxes;
  size_t inText = 0;
  size_t lastInText = 0;
  std::vector<size_t> numbers;
  for (size_t i = header + 1; i < end; ++i) {
    if (calls[i].Kind != "glyphs") continue;
    if (calls[i].Box.Left >= textLeft) {
      ++inText;
      lastInText = i;
    } else {
      numbers.push_back(i);
    }
  }
  EXPECT_EQ(inText, textBoxes);
  ASSERT_EQ(numbers.size(), static_cast<size_t>(area.LineNumbers().Count()));
  ASSERT_GE(numbers.size(), 2u);
  EXPECT_GT(numbers.front(), lastInText);
}

TEST(PagePainterTest, ATextBoxIsFilledAndOutlinedAndItsTextKeptInside) {
  PainterTestPage fixture(false);
  DocumentModel& model = *fixture.model;
  FloatingObjectAnchorRun* anchor = fixture.story->InsertFloatingObjectAnchor(0);
  FloatingObjectProperties& properties = anchor->GetFloatingObjectProperties();
  properties.SetActualSize({1440, 360});
  properties.SetTextWrapType(DrawingObjectTextWrapType::Square);
  properties.SetHorizontalPositionType(RichTextShapeRelativeHorizontalPosition::Page);
  properties.SetVerticalPositionType(RichTextShapeRelativeVerticalPosition::Page);
  anchor->GetShape().SetFillColor(kOrange);
  anchor->GetShape().SetOutlineColor(kTeal);
  anchor->GetShape().SetOutlineWidth(20);
  TextBoxContentType* content = TextBoxContentType::Create(&model);
  anchor->SetContent(std::make_unique<TextBoxFloatingObjectContent>(anchor, content));
  content->GetPieceTable()->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
  content->GetPieceTable()->InsertPlainText(0, u"boxed");
  Apply<RunForeColorModifier>(static_cast<PieceTable*>(content->GetPieceTable()), 0, 5, kGreen);
  BrickDocumentPrinter printer(model);
  printer.Format();
  Page& page = *printer.GetDocumentLayout()->Pages[0];
  ASSERT_TRUE(page.InnerFloatingObjects() && !page.InnerFloatingObjects()->Empty());
  const FloatingObjectBox& box = *page.InnerFloatingObjects()->First();
  DocumentLayoutPainter painter(*printer.GetDocumentLayout());
  PaintRecordingCanvas canvas;
  const double scale = painter.ScaleFor(1, 96);
  painter.PaintPage(page, canvas, {scale, 0, 0, {}});
  // The fill, the outline over it, then the text inside a clip to the box's content.
  const size_t fill = canvas.Find("fill", kOrange);
  const size_t outline = canvas.Find("fill", kTeal);
  const size_t text = canvas.Find("glyphs", kGreen);
  ASSERT_LT(text, canvas.Calls.size());
  EXPECT_LT(fill, outline);
  EXPECT_LT(outline, text);
  size_t clip = text;
  while (clip > 0 && canvas.Calls[clip].Kind != "clip") --clip;
  ASSERT_EQ(canvas.Calls[clip].Kind, "clip");
  const core::Rect& inside = box.ContentBounds;
  EXPECT_NEAR(canvas.Calls[clip].Box.Left, inside.Left * scale, 1);
  EXPECT_NEAR(canvas.Calls[clip].Box.Bottom, inside.Bottom * scale, 1);
  EXPECT_NEAR(canvas.Calls[fill].Box.Left, box.Bounds.Left * scale, 1);

  // Turned a quarter: the fill and the outline turn about the shape's centre.
  anchor->GetShape().SetRotation(90 * 60000);
  BrickDocumentPrinter turnedPrinter(model);
  turnedPrinter.Format();
  Page& turnedPage = *turnedPrinter.GetDocumentLayout()->Pages[0];
  const core::Rect& b = turnedPage.InnerFloatingObjects()->First()->Bounds;
  DocumentLayoutPainter turnedPainter(*turnedPrinter.GetDocumentLayout());
  PaintRecordingCanvas turned;
  turnedPainter.PaintPage(turnedPage, turned, {scale, 0, 0, {}});
  const size_t turnedFill = turned.Find("fill", kOrange);
  ASSERT_LT(turnedFill, turned.Calls.size());
  const core::RectF f = turned.Calls[turnedFill].Box;
  EXPECT_NEAR(f.Right - f.Left, b.Height() * scale, 1);
  EXPECT_NEAR(f.Bottom - f.Top, b.Width() * scale, 1);
  EXPECT_NEAR((f.Left + f.Right) / 2, (b.Left + b.Right) / 2.0 * scale, 1);
  EXPECT_LT(turnedFill, turned.Find("stroke", kTeal));
  EXPECT_LT(turned.Find("stroke", kTeal), turned.Calls.size());
}

TEST(PagePainterTest, OptionsShowMarksHideHiddenTextAndOverlayTheSelection) {
  PainterTestPage fixture(false);
  DocumentLayoutPainter painter(*fixture.layout);
  const double scale = painter.ScaleFor(1, 96);
  const auto paint = [&] {
    auto canvas = std::make_unique<PaintRecordingCanvas>();
    painter.PaintPage(*fixture.page, *canvas, {scale, 0, 0, {}});
    return canvas;
  };
  const auto plain = paint();
  const size_t plainGlyphs = plain->Count("glyphs", kBlack);

  painter.Options().ShowFormattingMarks = true;
  const auto marked = paint();
  // Spaces, the tab, the paragraph marks: glyphs of their own colour, none in plain.
  size_t markGlyphs = 0;
  for (const PaintCall& call : marked->Calls)
    if (call.Kind == "glyphs" && call.Argb != kBlack && call.Argb != kRed && call.Argb != kPurple)
      ++markGlyphs;
  EXPECT_GE(markGlyphs, 5u);
  EXPECT_EQ(marked->Count("glyphs", kBlack), plainGlyphs);

  painter.Options().ShowFormattingMarks = false;
  painter.Options().ShowHiddenText = false;
  const auto hidden = paint();
  EXPECT_EQ(hidden->Count("glyphs", kBlack), plainGlyphs - 1);

  // The header's frame: a dashed line across the page and a tab with its caption.
  painter.Options().ShowHiddenText = true;
  painter.Options().ShowHeaderFooterFrames = true;
  const auto framed = paint();
  const auto glyphCalls = [](const PaintRecordingCanvas& canvas) {
    std::vector<size_t> sizes;
    for (const PaintCall& call : canvas.Calls)
      if (call.Kind == "glyphs") sizes.push_back(call.GlyphX.size());
    return sizes;
  };
  std::vector<size_t> before = glyphCalls(*plain);
  std::vector<size_t> after = glyphCalls(*framed);
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(std::count(after.begin(), after.end(), 6u),
            std::count(before.begin(), before.end(), 6u) + 1);  // "Header"
  const double pageWidth = fixture.page->Bounds.Width() * scale;
  EXPECT_TRUE(std::any_of(framed->Calls.begin(), framed->Calls.end(), [&](const PaintCall& c) {
    return c.Kind == "stroke" && c.Box.Right - c.Box.Left > pageWidth - 2;
  }));
  painter.Options().ShowHeaderFooterFrames = false;

  painter.Options().Selection = {fixture.FindTextBox(u"under")->Bounds};
  const auto selected = paint();
  ASSERT_FALSE(selected->Calls.empty());
  EXPECT_EQ(selected->Calls.back().Argb, painter.Options().SelectionArgb);
}

TEST(PagePainterTest, BookmarkBracketsOpenInwardsAndFieldShadingFollowsItsOption) {
  PainterTestPage fixture(false);
  Row& row = *fixture.MainRows()[0];
  const core::Rect word = fixture.FindTextBox(u"struck")->Bounds;
  auto* start = new BookmarkStartBox();
  start->HorizontalPosition = word.Left;
  start->Color = kTeal;
  auto* end = new BookmarkEndBox();
  end->HorizontalPosition = word.Right;
  end->Color = kTeal;
  row.BookmarkBoxes().Add(start);
  row.BookmarkBoxes().Add(end);
  row.FieldHighlightAreas().Add(HighlightArea::Create(kOrange, word));
  DocumentLayoutPainter painter(*fixture.layout);
  const double scale = painter.ScaleFor(2, 96);
  const auto paint = [&] {
    auto canvas = std::make_unique<PaintRecordingCanvas>();
    painter.PaintPage(*fixture.page, *canvas, {scale, 0, 0, {}});
    return canvas;
  };
  const auto shown = paint();
  // The field's shading under the row's text; the brackets over it, each a stem and two
  // arms reaching into the marked text.
  const size_t shading = shown->Find("fill", kOrange);
  ASSERT_LT(shading, shown->Calls.size());
  EXPECT_LT(shading, shown->Find("glyphs", kRed));
  std::vector<PaintCall> brackets;
  for (const PaintCall& call : shown->Calls)
    if (call.Kind == "fill" && call.Argb == kTeal) brackets.push_back(call);
  ASSERT_EQ(brackets.size(), 6u);
  const double left = word.Left * scale;
  const double right = word.Right * scale;
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_NEAR(brackets[i].Box.Left, left, 1);
    EXPECT_GT(brackets[i].Box.Right, left + 1);
    EXPECT_NEAR(brackets[3 + i].Box.Right, right + 1, 1);
    EXPECT_LT(brackets[3 + i].Box.Left, right - 1);
  }
  EXPECT_NEAR(brackets[0].Box.Top, row.Bounds.Top * scale, 1);
  EXPECT_NEAR(brackets[0].Box.Bottom, row.Bounds.Bottom * scale, 1);
  painter.Options().ShowFieldShading = false;
  EXPECT_EQ(paint()->Count("fill", kOrange), 0u);
}

TEST(PagePainterTest, AListNumberComesBeforeItsTextAndItsLinesFollowTheirOwnBoxes) {
  std::unique_ptr<DocumentModel> model = DocumentModel::CreateNew();
  auto* story = static_cast<PieceTable*>(model->MainPart());
  story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
  story->InsertPlainText(0, u"plain under");
  Apply<RunFontUnderlineTypeModifier>(story, 6, 5, RichTextUnderlineType::Single);
  Apply<RunUnderlineColorModifier>(story, 6, 5, kBlue);
  model->AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(model.get()));
  model->NumberingLists().Add(std::make_unique<NumberingList>(model.get(), 9, 0));
  story->AddParagraphToList(0, 0, 0);
  BrickDocumentPrinter printer(*model);
  printer.Format();
  Page& page = *printer.GetDocumentLayout()->Pages[0];
  Row& row = *page.Areas()[0]->Columns()[0]->Rows()[0];
  ASSERT_TRUE(row.GetNumberingListBox());
  DocumentLayoutPainter painter(*printer.GetDocumentLayout());
  painter.Options().ShowHiddenText = false;
  const double scale = painter.ScaleFor(1, 96);
  PaintRecordingCanvas canvas;
  painter.PaintPage(page, canvas, {scale, 0, 0, {}});
  // The number's glyphs first, left of the text; the underline under "under" alone (its
  // anchor counts the number as the row's first box).
  const size_t number = canvas.Find("glyphs", kBlack);
  ASSERT_LT(number, canvas.Calls.size());
  EXPECT_NEAR(canvas.Calls[number].Box.Left, row.GetNumberingListBox()->Bounds.Left * scale, 1);
  const size_t line = canvas.Find("fill", kBlue);
  ASSERT_LT(line, canvas.Calls.size());
  const Box& under = *row.Boxes()[2];
  EXPECT_NEAR(canvas.Calls[line].Box.Left, under.Bounds.Left * scale, 1);
  EXPECT_NEAR(canvas.Calls[line].Box.Right, under.Bounds.Right * scale, 1);
}

TEST(PagePainterTest, AShadedParagraphTurnsItsAutomaticTextLight) {
  std::unique_ptr<DocumentModel> model = DocumentModel::CreateNew();
  auto* story = static_cast<PieceTable*>(model->MainPart());
  story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
  story->InsertPlainText(0, u"plain\rshaded text");
  constexpr uint32_t kNavy = 0xFF000080;
  story->Paragraphs().GetItem(1)->SetBackColor(kNavy);
  story->Paragraphs().GetItem(1)->SetFirstLineIndentType(
      RichTextParagraphFirstLineIndent::Indented);
  story->Paragraphs().GetItem(1)->SetFirstLineIndent(720);
  BrickDocumentPrinter printer(*model);
  printer.Format();
  Page& page = *printer.GetDocumentLayout()->Pages[0];
  const RowCollection& rows = page.Areas()[0]->Columns()[0]->Rows();
  ASSERT_EQ(rows.Count(), 2);
  DocumentLayoutPainter painter(*printer.GetDocumentLayout());
  const double scale = painter.ScaleFor(1, 96);
  PaintRecordingCanvas canvas;
  painter.PaintPage(page, canvas, {scale, 0, 0, {}});
  // The plain paragraph's automatic text is black; the navy one behind the second row, its
  // left edge at the paragraph's indent, not the first line's; the text on it white.
  const size_t shading = canvas.Find("fill", kNavy);
  const size_t light = canvas.Find("glyphs", kWhite);
  ASSERT_LT(light, canvas.Calls.size());
  EXPECT_LT(canvas.Find("glyphs", kBlack), shading);
  EXPECT_LT(shading, light);
  EXPECT_NEAR(canvas.Calls[shading].Box.Left, rows[0]->Bounds.Left * scale, 1);
  EXPECT_LT(canvas.Calls[shading].Box.Left, rows[1]->Bounds.Left * scale - 10);
  EXPECT_NEAR(canvas.Calls[shading].Box.Right, rows[1]->Bounds.Right * scale, 1);
}

// Two paragraphs with the same four borders make one frame: one line above the first,
// one below the second, none between them, the sides running down both; each line takes its
// room beside the text. A paragraph after them with only a bottom border gets just that.
TEST(PagePainterTest, BorderedParagraphsShareOneFrameAndMakeRoomForItsLines) {
  std::unique_ptr<DocumentModel> model = DocumentModel::CreateNew();
  auto* story = static_cast<PieceTable*>(model->MainPart());
  story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
  story->InsertPlainText(0, u"before\rboxed one\rboxed two\runderlined\rafter");
  BorderInfo frame;
  frame.SetStyle(BorderLineStyle::Single);
  frame.SetWidth(15);
  frame.SetColor(kBlue);
  frame.SetOffset(60);
  for (int32_t p : {1, 2}) {
    SimpleParagraph& paragraph = *story->Paragraphs().GetItem(p);
    paragraph.SetTopBorder(frame);
    paragraph.SetBottomBorder(frame);
    paragraph.SetLeftBorder(frame);
    paragraph.SetRightBorder(frame);
  }
  // No spacing between the paragraphs: the rows hold their text and the lines' room only.
  for (int32_t p = 0; p < story->Paragraphs().Count(); ++p)
    story->Paragraphs().GetItem(p)->SetSpacingAfter(0);
  BorderInfo below = frame;
  below.SetColor(kRed);
  story->Paragraphs().GetItem(3)->SetBottomBorder(below);
  BrickDocumentPrinter printer(*model);
  printer.Format();
  Page& page = *printer.GetDocumentLayout()->Pages[0];
  const RowCollection& rows = page.Areas()[0]->Columns()[0]->Rows();
  ASSERT_EQ(rows.Count(), 5);
  const DocumentModelUnitToLayoutUnitConverter& converter = *model->ToDocumentLayoutUnitConverter();
  const int32_t room = converter.ToLayoutUnits(60) + std::max(1, converter.ToLayoutUnits(15));
  // The room: above the frame's first paragraph, below its last and below the underlined one.
  EXPECT_EQ(rows[1]->SpacingBefore, room);
  EXPECT_EQ(rows[2]->SpacingBefore, 0);
  EXPECT_EQ(rows[1]->Bounds.Bottom, rows[1]->Bounds.Top + rows[1]->LastParagraphRowOriginalHeight);
  EXPECT_EQ(rows[2]->Bounds.Bottom - rows[2]->Bounds.Top,
            rows[2]->LastParagraphRowOriginalHeight + room);
  EXPECT_EQ(rows[3]->Bounds.Bottom - rows[3]->Bounds.Top,
            rows[3]->LastParagraphRowOriginalHeight + room);

  DocumentLayoutPainter painter(*printer.GetDocumentLayout());
  const double scale = painter.ScaleFor(1, 96);
  PaintRecordingCanvas canvas;
  painter.PaintPage(page, canvas, {scale, 0, 0, {}});
  std::vector<core::RectF> horizontal, vertical, red;
  for (const PaintCall& call : canvas.Calls) {
    if (call.Kind != "fill") continue;
    if (call.Argb == kRed) red.push_back(call.Box);
    if (call.Argb != kBlue) continue;
    const bool wide = call.Box.Right - call.Box.Left > call.Box.Bottom - call.Box.Top;
    // Corners are small squares of both kinds; the lines are long.
    if (std::max(call.Box.Right - call.Box.Left, call.Box.Bottom - call.Box.Top) < 20) continue;
    (wide ? horizontal : vertical).push_back(call.Box);
  }
  ASSERT_EQ(horizontal.size(), 2u);
  ASSERT_EQ(vertical.size(), 2u);
  const double frameTop = (rows[1]->Bounds.Top + rows[1]->SpacingBefore - room) * scale;
  const double frameBottom =
      (rows[2]->Bounds.Top + rows[2]->LastParagraphRowOriginalHeight + room) * scale;
  EXPECT_NEAR(horizontal[0].Top, frameTop, 1.5);
  EXPECT_NEAR(horizontal[1].Bottom, frameBottom, 1.5);
  // The frame stands clear of the text above and below it.
  EXPECT_GE(horizontal[0].Top, rows[0]->Bounds.Bottom * scale - 0.5);
  EXPECT_LE(horizontal[1].Bottom, rows[3]->Bounds.Top * scale + 0.5);
  for (const core::RectF& side : vertical) {
    EXPECT_NEAR(side.Top, frameTop, 1.5);
    EXPECT_NEAR(side.Bottom, frameBottom, 1.5);
  }
  EXPECT_LT(vertical[0].Right, rows[1]->Bounds.Left * scale);
  EXPECT_GT(vertical[1].Left, rows[1]->Bounds.Right * scale - 1);
  // The underlined paragraph: its one red line below its text, inside its row.
  ASSERT_EQ(red.size(), 1u);
  EXPECT_GT(red[0].Top, (rows[3]->Bounds.Top + rows[3]->LastParagraphRowOriginalHeight) * scale);
  EXPECT_LE(red[0].Bottom, rows[3]->Bounds.Bottom * scale + 0.5);
}

TEST(PagePainterTest, AFloatingMetafilePlaysUprightAndTurnsFromItsPixels) {
  PainterTestPage fixture(false);
  FloatingObjectAnchorRun* anchor = fixture.story->InsertFloatingObjectAnchor(0);
  FloatingObjectProperties& properties = anchor->GetFloatingObjectProperties();
  properties.SetActualSize({1440, 720});
  properties.SetHorizontalPositionType(RichTextShapeRelativeHorizontalPosition::Page);
  properties.SetVerticalPositionType(RichTextShapeRelativeVerticalPosition::Page);
  anchor->SetContent(std::make_unique<PictureFloatingObjectContent>(anchor, *fixture.metafile));
  // The inline raster picture is always an image; the floating metafile only when turned.
  for (const int32_t degrees : {0, 90}) {
    SCOPED_TRACE(degrees);
    anchor->GetShape().SetRotation(degrees * 60000);
    BrickDocumentPrinter printer(*fixture.model);
    printer.Format();
    Page& page = *printer.GetDocumentLayout()->Pages[0];
    ASSERT_TRUE(page.InnerFloatingObjects() || page.InnerForegroundFloatingObjects());
    DocumentLayoutPainter painter(*printer.GetDocumentLayout());
    PaintRecordingCanvas canvas;
    painter.PaintPage(page, canvas, {painter.ScaleFor(1, 96), 0, 0, {}});
    std::vector<PaintCall> images;
    for (const PaintCall& call : canvas.Calls)
      if (call.Kind == "image") images.push_back(call);
    ASSERT_EQ(images.size(), degrees ? 2u : 1u);
    if (degrees) {
      // A quarter turn clockwise: the picture's top-left corner lands top right.
      const PaintCall& turned = images[0].Box.Left > images[0].Box.Right ? images[0] : images[1];
      EXPECT_GT(turned.Box.Left, turned.Box.Right);
      EXPECT_LT(turned.Box.Top, turned.Box.Bottom);
    }
  }
}

TEST(PagePainterTest, GlyphsLandAtTheSummedAdvancesAtEveryZoom) {
  PainterTestPage fixture(false);
  DocumentLayoutPainter painter(*fixture.layout);
  TextBox* box = fixture.FindTextBox(u"struck");
  ASSERT_TRUE(box);
  const FontInfo& font = box->GetFontInfo(fixture.story);
  auto* measurer = dynamic_cast<GdiBoxMeasurer*>(fixture.layout->Measurer());
  const TextViewInfo& info = measurer->GetTextViewInfo(u"struck", font);
  for (const double zoom : {0.1, 0.37, 1.0, 2.5, 5.0}) {
    SCOPED_TRACE(zoom);
    PaintRecordingCanvas canvas;
    const double scale = painter.ScaleFor(zoom, 96);
    painter.PaintPage(*fixture.page, canvas, {scale, 3.5, 0, {}});
    const size_t at = canvas.Find("glyphs", kRed);
    ASSERT_LT(at, canvas.Calls.size());
    const std::vector<double>& xs = canvas.Calls[at].GlyphX;
    ASSERT_EQ(xs.size(), 6u);
    // Each glyph at the sum of the advances before it, scaled, with no rounding between:
    // the run's last glyph stays where the layout put it however far the zoom goes.
    int64_t pen = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
      EXPECT_NEAR(xs[i], 3.5 + (box->Bounds.Left + pen) * scale, 1e-6);
      pen += info.CharacterWidths[i];
    }
    EXPECT_EQ(pen, box->Bounds.Width());
  }
}

TEST(PagePainterTest, InkStaysInsideTheLayoutsBoxes) {
  PainterTestPage fixture(false);
  DocumentLayoutPainter painter(*fixture.layout);
  for (const double zoom : {0.5, 1.5}) {
    SCOPED_TRACE(zoom);
    const double scale = painter.ScaleFor(zoom, 96);
    const core::Rect& bounds = fixture.page->Bounds;
    const int32_t width = static_cast<int32_t>(std::ceil(bounds.Width() * scale));
    const int32_t height = static_cast<int32_t>(std::ceil(bounds.Height() * scale));
    g::ArgbImageCanvas canvas(width, height, kWhite);
    painter.PaintPage(*fixture.page, canvas, {scale, 0, 0, {}});
    // Rows of every area (the header's too), grown by the pixel anti-aliasing may touch.
    std::vector<core::Rect> allowed;
    std::vector<core::Rect> textRows;
    const auto addArea = [&](PageArea* area) {
      if (!area) return;
      for (Column* column : area->Columns())
        for (Row* row : column->Rows()) {
          const core::Rect r = row->Bounds;
          const core::Rect device{static_cast<int32_t>(std::floor(r.Left * scale)) - 2,
                                  static_cast<int32_t>(std::floor(r.Top * scale)) - 2,
                                  static_cast<int32_t>(std::ceil(r.Right * scale)) + 2,
                                  static_cast<int32_t>(std::ceil(r.Bottom * scale)) + 2};
          allowed.push_back(device);
          textRows.push_back(device);
        }
    };
    addArea(fixture.page->Header());
    addArea(fixture.page->Areas()[0]);
    ASSERT_GE(textRows.size(), 3u);
    std::vector<int32_t> inkInRow(textRows.size(), 0);
    int32_t strays = 0;
    const platform::imaging::Bitmap pixels = canvas.ToBitmap();
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        if (pixels.Pixel(x, y) == kWhite) continue;
        bool inside = false;
        for (size_t i = 0; i < allowed.size(); ++i)
          if (x >= allowed[i].Left && x < allowed[i].Right && y >= allowed[i].Top &&
              y < allowed[i].Bottom) {
            inside = true;
            ++inkInRow[i];
          }
        if (!inside) ++strays;
      }
    EXPECT_EQ(strays, 0);
    for (size_t i = 0; i < textRows.size(); ++i) EXPECT_GT(inkInRow[i], 0) << "row " << i;
    // The raster picture and the metafile each cover their box.
    int32_t pictures = 0;
    for (Row* row : fixture.MainRows())
      for (Box* box : row->Boxes()) {
        if (!box->IsInlinePicture()) continue;
        ++pictures;
        const core::Rect& r = box->Bounds;
        int32_t inked = 0;
        int32_t all = 0;
        for (int32_t y = static_cast<int32_t>(std::ceil(r.Top * scale));
             y < static_cast<int32_t>(r.Bottom * scale); ++y)
          for (int32_t x = static_cast<int32_t>(std::ceil(r.Left * scale));
               x < static_cast<int32_t>(r.Right * scale); ++x, ++all)
            if (pixels.Pixel(x, y) != kWhite) ++inked;
        EXPECT_GT(all, 0);
        EXPECT_GE(inked, all * 9 / 10);
      }
    EXPECT_EQ(pictures, 2);
  }
}

TEST(PagePainterTest, ATileWalksOnlyTheRowsItMeets) {
  PainterTestPage fixture(false);
  DocumentLayoutPainter painter(*fixture.layout);
  const double scale = painter.ScaleFor(1, 96);
  // A tile inside the header's row (the main text starts a pixel below it): the header's
  // text, none of the main text.
  const core::Rect& row = fixture.page->Header()->Columns()[0]->Rows()[0]->Bounds;
  const core::Rect tile{0, static_cast<int32_t>(row.Top * scale) + 2,
                        static_cast<int32_t>(fixture.page->Bounds.Right * scale),
                        static_cast<int32_t>(row.Bottom * scale) - 2};
  PaintRecordingCanvas canvas;
  painter.PaintPage(*fixture.page, canvas, PagePaintPlacement::ForTile(*fixture.page, scale, tile));
  EXPECT_EQ(canvas.Count("glyphs", kPurple), 1u);
  EXPECT_EQ(canvas.Count("glyphs", kBlack), 0u);
  EXPECT_EQ(canvas.Count("image", 0), 0u);
  // The tile's own pixels: the clip at the canvas's corner, the header's glyphs moved up
  // by the tile's top.
  ASSERT_EQ(canvas.Calls[0].Kind, "clip");
  EXPECT_EQ(canvas.Calls[0].Box.Right, static_cast<float>(tile.Right - tile.Left));
  EXPECT_EQ(canvas.Calls[0].Box.Bottom, static_cast<float>(tile.Bottom - tile.Top));
  const PaintCall& header = canvas.Calls[canvas.Find("glyphs", kPurple)];
  EXPECT_LT(header.Box.Top, static_cast<float>(tile.Bottom - tile.Top));
  EXPECT_GT(header.Box.Top, 0);
}

TEST(PagePainterTest, APictureIsScaledOncePerZoomWithinTheBound) {
  PainterTestPage fixture(false);
  DocumentLayoutPainter painter(*fixture.layout);
  const auto paintAt = [&](double zoom) {
    PaintRecordingCanvas canvas;
    painter.PaintPage(*fixture.page, canvas, {painter.ScaleFor(zoom, 96), 0, 0, {}});
    return canvas.Count("image", 0);
  };
  ASSERT_EQ(paintAt(1), 1u);
  const size_t one = painter.PictureCacheBytes();
  EXPECT_GT(one, 0u);
  paintAt(1);
  EXPECT_EQ(painter.PictureCacheBytes(), one);
  // Other pixels in the same picture: scaled afresh, not the copy of the old ones.
  fixture.picture->GetImage()->SetBitmap(test::Picture(40, 30, 9));
  paintAt(1);
  EXPECT_EQ(painter.PictureCacheBytes(), 2 * one);
  painter.ClearPictureCache();
  paintAt(1);
  paintAt(2);
  EXPECT_NEAR(static_cast<double>(painter.PictureCacheBytes()), 5.0 * one, one * 0.5);
  // Under a bound smaller than two copies only the newest one stays.
  painter.SetPictureCacheLimit(one * 2);
  paintAt(1);
  EXPECT_EQ(painter.PictureCacheBytes(), one);
  painter.ClearPictureCache();
  EXPECT_EQ(painter.PictureCacheBytes(), 0u);
}

// A picture whose data does not decode, and one too large at the zoom, are drawn as grey
// boxes; the painter keeps why, each reason once however often it paints them.
TEST(PagePainterTest, PicturesDrawnAsBoxesAreToldWithTheirReasonsOnce) {
  PainterTestPage fixture(false);
  // A PNG whose image data is cut short: its header names the picture, its pixels are lost.
  std::vector<uint8_t> damaged = test::Encoded(platform::imaging::ImageFormat::Png, 40, 30, 2);
  damaged.resize(60);
  std::unique_ptr<OfficeImage> image = OfficeImage::CreateImage(std::move(damaged));
  ASSERT_NE(image, nullptr);
  std::unique_ptr<OfficeImageReference> broken =
      test::CreateImage(*fixture.model->GetImageCache(), image);
  fixture.story->InsertInlinePicture(0, *broken);
  fixture.printer->Format();
  DocumentLayout& layout = *fixture.printer->GetDocumentLayout();
  DocumentLayoutPainter painter(layout);
  // The pictures drawn, and the grey boxes.
  const auto paintAt = [&](double zoom) {
    PaintRecordingCanvas canvas;
    painter.PaintPage(*layout.Pages[0], canvas, {painter.ScaleFor(zoom, 96), 0, 0, {}});
    return std::pair{canvas.Count("image", 0), canvas.Count("fill", 0xFFC8C8C8)};
  };
  EXPECT_TRUE(painter.PicturesNotShown().empty());
  for (int repaint = 0; repaint < 2; ++repaint) {
    EXPECT_EQ(paintAt(1), std::pair(size_t{1}, size_t{1}));
    ASSERT_EQ(painter.PicturesNotShown().size(), 1u);
    EXPECT_NE(painter.PicturesNotShown()[0].find(u"PNG"), core::String::npos)
        << core::U8(painter.PicturesNotShown()[0]);
  }
  // At a zoom where the whole picture would take more pixels than are scaled.
  paintAt(400);
  ASSERT_EQ(painter.PicturesNotShown().size(), 2u);
  EXPECT_EQ(painter.PicturesNotShown()[1], GetResString(sqeRichTextMsg_PictureTooLarge));
}

// A picture that does not decode is tried once for its data at a size: a repaint draws the
// grey box and tells why without decoding it again; new data, or another size, is tried.
TEST(PagePainterTest, APictureThatDoesNotDecodeIsTriedOncePerDataAndSize) {
  PainterTestPage fixture(false);
  const std::vector<uint8_t> png = test::Encoded(platform::imaging::ImageFormat::Png, 40, 30, 2);
  const auto cut = [&](size_t size) {
    return std::vector<uint8_t>(png.begin(), png.begin() + size);
  };
  std::unique_ptr<OfficeImage> image = OfficeImage::CreateImage(cut(60));
  ASSERT_NE(image, nullptr);
  std::unique_ptr<OfficeImageReference> broken =
      test::CreateImage(*fixture.model->GetImageCache(), image);
  fixture.story->InsertInlinePicture(0, *broken);
  fixture.printer->Format();
  DocumentLayout& layout = *fixture.printer->GetDocumentLayout();
  DocumentLayoutPainter painter(layout);
  // Pictures drawn, grey boxes, and pixels made so far.
  using Painted = std::tuple<size_t, size_t, size_t>;
  const auto paintAt = [&](double zoom) {
    PaintRecordingCanvas canvas;
    painter.PaintPage(*layout.Pages[0], canvas, {painter.ScaleFor(zoom, 96), 0, 0, {}});
    return Painted{canvas.Count("image", 0), canvas.Count("fill", 0xFFC8C8C8),
                   painter.PicturesMade()};
  };
  // The fixture's own picture and the broken one, each made once.
  EXPECT_EQ(paintAt(1), (Painted{1, 1, 2}));
  EXPECT_EQ(paintAt(1), (Painted{1, 1, 2}));
  EXPECT_EQ(painter.PicturesNotShown().size(), 1u);
  EXPECT_EQ(paintAt(2), (Painted{1, 1, 4}));
  EXPECT_EQ(paintAt(1), (Painted{1, 1, 4}));
  // Other data that does not decode either is tried afresh, and so is data that does.
  broken->GetImage()->LoadFromBytes(cut(70));
  EXPECT_EQ(paintAt(1), (Painted{1, 1, 5}));
  broken->GetImage()->SetBitmap(test::Picture(40, 30, 9));
  EXPECT_EQ(paintAt(1), (Painted{2, 0, 6}));
  // The first data's failure is still known; dropping the cache forgets it.
  broken->GetImage()->LoadFromBytes(cut(60));
  EXPECT_EQ(paintAt(1), (Painted{1, 1, 6}));
  painter.ClearPictureCache();
  EXPECT_EQ(paintAt(1), (Painted{1, 1, 8}));
}

TEST(PagePainterTest, APagePaintedOntoThePdfCanvasReadsBackInAPdfReader) {
  if (::qv::test::FindProgram("pdftotext").empty() || ::qv::test::FindProgram("qpdf").empty())
    QV_PEER_MISSING() << "pdftotext or qpdf is not installed";
  PainterTestPage fixture;
  DocumentLayoutPainter painter(*fixture.layout);
  const core::Rect& bounds = fixture.page->Bounds;
  const double scale = painter.ScaleFor(1, 72);
  core::MemoryStream out;
  {
    g::PdfCanvas pdf(out, bounds.Width() * scale, bounds.Height() * scale);
    painter.PaintPage(*fixture.page, pdf, {scale, 0, 0, {}});
    pdf.Finish();
  }
  ::qv::test::TempDir dir;
  const core::String file = dir.Write(
      u"page.pdf",
      std::string_view(reinterpret_cast<const char*>(out.Data().data()), out.Data().size()));
  std::string output;
  EXPECT_EQ(::qv::test::RunProgram({"qpdf", "--check", core::U8(file)}, output), 0) << output;
  ASSERT_EQ(::qv::test::RunProgram({"pdftotext", "-layout", core::U8(file), "-"}, output), 0);
  for (const char* word : {"margin", "shaded", "under", "struck", "cell", "last"})
    EXPECT_NE(output.find(word), std::string::npos) << word << " in:\n" << output;
}

}  // namespace
}  // namespace qv::wp
