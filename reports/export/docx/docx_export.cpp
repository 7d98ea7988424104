// The DOCX export.
#include "reports/export/docx/docx_export.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/stream.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/crypto/md5.h"
#include "platform/graphics/graphic.h"
#include "reports/export/common/filter_registration.h"
#include "reports/export/matrix/export_matrix.h"
#include "reports/export/ooxml/ooxml_fixed_parts.h"
#include "reports/export/ooxml/ooxml_package.h"
#include "reports/export/ooxml/ooxml_writers.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/graphics/picture_cache_options.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/styles/watermarks.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/report.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/view.h"
#include "reports/prepared/picture_cache.h"
#include "reports/prepared/preview_pages.h"
#include "reports/text/html_tags.h"

namespace qv::report {

namespace {

namespace ox = ooxml;
using platform::fonts::FontStyle;

// Turns report pages into a WordprocessingML package. Start writes the fixed parts and leaves two
// writers open, one for the document body and one for its relationships; the page methods append
// to them, and Finish closes both and packs the result. In table mode ExportObject collects a
// page's views in a matrix that FinishPage writes out as one table; in objects mode a view becomes
// a positioned VML shape as it arrives. A page's size and margins are kept in lastPage_ and
// written late, when the next page starts or the export finishes.
constexpr uint32_t kDocxNoColor = 0x1FFFFFFF;
// Word accepts at most 63 columns in a table. WritePageTable starts no cell beyond this and notes
// the page if an object is lost by it.
constexpr int32_t kDocxMaxColumns = 63;
// 96 pixels per inch over 25.4 mm. It brings page margins, given in millimetres, into the pixel
// units of view positions: 10 mm is 37.7953 pixels.
constexpr long double kDocxPixelsPerMillimetre = 3.77953L;

constexpr char16_t kDocxRelBase[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
// DocxOverride puts a suffix after this and closes it with "+xml", so "styles" gives the content
// type of the styles part.
constexpr char16_t kDocxTypeBase[] =
    u"application/vnd.openxmlformats-officedocument.wordprocessingml.";

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int64_t DocxRound(long double value) {
  return static_cast<int64_t>(std::nearbyintl(value));
}

// Drops the fraction, towards zero. Line heights, cell margins and border sizes use this, while
// positions, widths and picture sizes use DocxRound.
int64_t DocxTrunc(long double value) {
  return static_cast<int64_t>(std::trunc(value));
}

// The longest int64_t takes 20 characters, so the buffer cannot run out and the result code needs
// no check.
std::string DocxInt(int64_t value) {
  char text[24];
  const auto r = std::to_chars(text, text + sizeof text, value);
  return std::string(text, r.ptr);
}

// Two decimals, for the positions and sizes in VML style attributes: 10 becomes "10.00".
std::string DocxFixed(long double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2Lf", value);
  return text;
}

// The shortest text that reads back as the same double: 22.5 stays "22.5" and 30.0 becomes "30".
std::string DocxShortest(double value) {
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, value);
  return std::string(text, r.ptr);
}

std::string DocxUtf8(StringView text) {
  std::string out;
  AppendUtf8(out, text);
  return out;
}

// Escapes first and converts to UTF-8 second. Names, text and ids that come from the report pass
// through here before they are put between tags or quotes.
std::string DocxEscaped(StringView text) {
  return DocxUtf8(EscapeOfficeText(text));
}

// Six hexadecimal digits, red first (system colours resolved).
std::string DocxColor(uint32_t color) {
  return DocxUtf8(foundation::ColorToHex(color));
}

// WordprocessingML calls justified text "both". Alignments without a case of their own fall back
// to left.
const char* DocxJustification(text::HAlign align) {
  switch (align) {
    case text::HAlign::haRight:
      return "right";
    case text::HAlign::haCenter:
      return "center";
    case text::HAlign::haBlock:
      return "both";
    default:
      return "left";
  }
}

// Gives the border names used in table cells. Two dash-dot styles share one name, and styles
// without a case are drawn as a single line.
const char* DocxBorderStyle(FrameStyle style) {
  switch (style) {
    case FrameStyle::Dash:
      return "dashed";
    case FrameStyle::Dot:
      return "dotted";
    case FrameStyle::DashDot:
    case FrameStyle::AltDot:
      return "dashDot";
    case FrameStyle::DashDotDot:
      return "dashDotDot";
    case FrameStyle::Double:
      return "double";
    case FrameStyle::Square:
      return "thin";
    default:
      return "single";
  }
}

// A font's look as plain values, so that WriteHTMLRuns can change style and colour from run to run
// without touching the report's own font. Size is in points.
struct DocxFontFace {
  String Name;
  int32_t Size = 10;
  platform::fonts::FontStyles Style;
  uint32_t Color = 0;
};

DocxFontFace FaceOf(const platform::fonts::Font& font) {
  return {font.Name(), font.Size(), font.Style(), font.Color()};
}

// The run properties of a face; `extra` (character spacing) goes where the schema puts it.
std::string DocxRunProperties(const DocxFontFace& f, const char* vertical, bool rtl,
                              const std::string& extra = std::string()) {
  const std::string name = DocxEscaped(f.Name);
  // Word counts font sizes in half points, so 10 points are written as 20.
  const std::string size = DocxInt(static_cast<int64_t>(f.Size) * 2);
  std::string out = "<w:rPr><w:rFonts w:ascii=\"" + name + "\" w:hAnsi=\"" + name + "\" w:cs=\"" +
                    name + "\" w:eastAsia=\"" + name + "\"/>";
  if (f.Style.Has(FontStyle::Bold)) out += "<w:b/>";
  out += "<w:bCs/>";
  if (f.Style.Has(FontStyle::Italic)) out += "<w:i/>";
  if (f.Style.Has(FontStyle::StrikeOut)) out += "<w:strike/>";
  // The schema fixes the order of these elements: colour, character spacing, character scale,
  // size, underline, vertical alignment, direction. That is why the extra text is placed here and
  // not at the end. The scale of 105 is a percentage of the normal character width.
  out += "<w:color w:val=\"" + DocxColor(f.Color) + "\"/>" + extra + "<w:w w:val=\"105\"/>";
  out += "<w:sz w:val=\"" + size + "\"/><w:szCs w:val=\"" + size + "\"/>";
  if (f.Style.Has(FontStyle::Underline)) out += "<w:u w:val=\"single\"/>";
  // Written for plain text too, as "baseline", so a run does not depend on what its style says
  // about raised or lowered text.
  out += std::string("<w:vertAlign w:val=\"") + vertical + "\"/>";
  if (rtl) out += "<w:rtl/>";
  return out + "</w:rPr>";
}

const char* DocxVertical(text::SubStyle sub) {
  return sub == text::SubStyle::ssSubscript     ? "subscript"
         : sub == text::SubStyle::ssSuperscript ? "superscript"
                                                : "baseline";
}

// Leaves the w:pPr element open on purpose: callers add alignment and run properties, then close
// it. Exact line height is used just for text with a style; other paragraphs, such as those of
// pictures and empty cells, get automatic spacing.
std::string DocxParagraphOpening(const IEMStyle* s, bool text) {
  std::string out =
      "<w:pPr><w:widowControl w:val=\"0\"/><w:autoSpaceDE w:val=\"0\"/><w:autoSpaceDN "
      "w:val=\"0\"/><w:adjustRightInd w:val=\"0\"/>";
  if (text && s) {
    // The height in twentieths of a point: font size plus the line spacing less one pixel, scaled
    // by 0.95 and turned from pixels into points. Size 10 with a spacing of 3 gives (10 + 1.425) *
    // 20 = 228.5, cut to 228.
    const int64_t line = DocxTrunc((s->Font->Size() + (s->LineSpacing - 1) * 0.95L / 96 * 72) * 20);
    const int64_t first = DocxTrunc(s->ParagraphGap / 96 * 72 * 20);
    // One indentation element with both values (the schema allows one).
    out += "<w:spacing w:before=\"29\" w:after=\"0\" w:line=\"" + DocxInt(line) +
           "\" w:lineRule=\"exact\"/><w:ind w:left=\"15\" w:firstLine=\"" + DocxInt(first) + "\"/>";
  } else {
    out +=
        "<w:spacing w:before=\"29\" w:after=\"0\" w:line=\"213\" w:lineRule=\"auto\"/>"
        "<w:ind w:left=\"15\"/>";
  }
  return out;
}

// Suits relationship types under the common officeDocument base. The package's core properties and
// main document types are passed whole to RelationshipElement instead.
String DocxRel(StringView id, StringView type, StringView target) {
  return ox::RelationshipElement(id, String(kDocxRelBase) + String(type), target);
}

String DocxOverride(StringView part, StringView type) {
  return ox::OverrideElement(part, String(kDocxTypeBase) + String(type) + u"+xml");
}

// For parts whose content is complete at once: opened, written and freed in one go. The document
// body and its relationships grow page by page and therefore have writers of their own.
void DocxWritePart(OOXMLPackage& package, const String& path, std::string_view bytes) {
  core::Stream* part = package.GetPart(path);
  part->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  package.FreePart(part);
}

}  // namespace

void RegisterDOCXExportMessages() {
  // The flag is shared by every exporter instance, so constructing several of them registers the
  // texts once.
  static std::once_flag once;
  RegisterExportMessages(
      once, {
                {u"9203", u"Microsoft Word 2007 XML"},
                {u"9206", u"Word 2007 file (*.docx)|*.docx"},
                {u"DocxColumnsLeftOut", u"Columns beyond 63 were left out on pages %s"},
            });
}

DOCXExport::DOCXExport(platform::components::Component* owner)
    : BaseImageSettingsExportFilter(owner) {
  // Has to come before the lookup below, because the file filter text is among the messages
  // registered here.
  RegisterDOCXExportMessages();
  FilterDesc = foundation::ResourceString(u"9206");
}

DOCXExport::~DOCXExport() {
  // Covers an export that was started but not finished; after a normal Finish there is nothing
  // left to free.
  Release();
}

const platform::components::ClassInfo& DOCXExport::StaticClassInfo() {
  using S = DOCXExport;
  namespace pc = platform::components;
  // Both objects are local statics: they are built on the first call and shared by later ones, so
  // the returned reference stays valid.
  static const pc::EnumInfo layout{u"TExportType", {u"qeTable", u"qeObjects"}};
  static const pc::ClassInfo info = ExportFilterClassInfo(
      u"TrpDOCXExport", ExportFilterProperties<S>()
                            .Enumeration<&S::ExportType>(u"ExportType", layout)
                            .Enumeration<&S::PictureType>(u"PictureType", PictureTypeEnumInfo())
                            .OpenAfterExport()
                            .OverwritePrompt()
                            .Integer(
                                u"PictureScale", [](const S& s) { return s.PictureScale(); },
                                [](S& s, int32_t v) { s.SetPictureScale(v); }));
  return info;
}

String DOCXExport::GetExportType(report::ExportType) const {
  return u"docx";
}

String DOCXExport::GetDescription() const {
  return foundation::ResourceString(u"9203");
}

ExportWatermarkMode DOCXExport::GetWatermarkMode() {
  // In objects mode watermarks are to come through as ordinary objects. In table mode they are
  // asked for as a list, which ExportWatermarksList handles; that method ignores calls in the
  // other mode.
  return ExportType == DOCXExportType::qeObjects ? ExportWatermarkMode::ewmAsObjects
                                                 : ExportWatermarkMode::ewmAsList;
}

bool DOCXExport::Start() {
  // Without a file name or a stream there is nowhere to write, so the export is refused before
  // anything is created.
  if (FileName().empty() && !Stream) return false;
  // Drops what an earlier run may have left, so picture numbers and the list of cut pages start
  // afresh.
  Release();
  // Release does not touch these two fields, so they are set here. Hyperlink ids count from 1, and
  // the first page must not be preceded by a section break.
  urlNum_ = 1;
  firstPage_ = true;
  try {
    // The filter's own transport if one is set, otherwise the default. Finish makes the same
    // choice for the output.
    CustomIOTransport& transport = IOTransport() ? *IOTransport() : DefaultIOTransport();
    package_ = std::make_unique<OOXMLPackage>(transport);
    OOXMLPackage& p = *package_;
    p.CreateFolders({u"_rels", u"docProps", u"word", u"word/theme", u"word/_rels", u"word/media"});
    const ox::PictureMedia media = ox::MediaOfPicture(PictureType);
    {
      core::Stream* types = p.GetPart(u"[Content_Types].xml");
      // The EMF type is declared whatever picture type is chosen. A content types part may list an
      // extension just once, so the chosen type is added only when it differs.
      String defaults = ox::DefaultElement(u"emf", u"image/x-emf");
      if (media.Extension != u"emf")
        defaults += ox::DefaultElement(media.Extension, media.ContentType);
      WriteStreamText(
          *types,
          String(ox::kXmlDeclaration) + u"<Types xmlns=\"" + ox::kContentTypesNamespace + u"\">" +
              defaults + ox::DefaultElement(u"rels", ox::kRelationshipsContentType) +
              ox::DefaultElement(u"xml", u"application/xml") +
              DocxOverride(u"/word/document.xml", u"document.main") +
              DocxOverride(u"/word/styles.xml", u"styles") +
              ox::OverrideElement(
                  u"/docProps/app.xml",
                  u"application/vnd.openxmlformats-officedocument.extended-properties+xml") +
              DocxOverride(u"/word/settings.xml", u"settings") +
              DocxOverride(u"/word/fontTable.xml", u"fontTable") +
              ox::OverrideElement(u"/docProps/core.xml", ox::kCorePropertiesContentType) +
              u"</Types>",
          false);
      p.FreePart(types);
    }
    {
      // The package's root relationships, through which a reader finds the main document and the
      // two property parts.
      core::Stream* rels = p.GetPart(u"_rels/.rels");
      WriteStreamText(
          *rels,
          String(ox::kXmlDeclaration) + u"<Relationships xmlns=\"" + ox::kRelationshipsNamespace +
              u"\">" + DocxRel(u"rId3", u"extended-properties", u"docProps/app.xml") +
              ox::RelationshipElement(u"rId2", ox::kCorePropertiesType, u"docProps/core.xml") +
              ox::RelationshipElement(u"rId1", ox::kOfficeDocumentType, u"word/document.xml") +
              u"</Relationships>",
          false);
      p.FreePart(rels);
    }
    {
      core::Stream* core = p.GetPart(u"docProps/core.xml");
      ox::WriteCoreProperties(*core, Report());
      p.FreePart(core);
    }
    DocxWritePart(
        p, u"docProps/app.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Properties "
        "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
        "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
        "<Template>Normal.dotm</Template><TotalTime>1</TotalTime><Application>ZuroVovavaz"
        "</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop><Company>"
        "</Company><LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc>"
        "<HyperlinksChanged>false</HyperlinksChanged><AppVersion>12.0000</AppVersion>"
        "</Properties>");
    // Stays open until Finish, since hyperlinks and pictures add entries while pages are written.
    // Those use the prefixes rURLId and picId, so they cannot collide with the fixed rId numbers
    // below.
    docRels_ = std::make_unique<Writer>(p.GetPart(u"word/_rels/document.xml.rels"), false);
    docRels_->Write(
        {ox::kXmlDeclaration, u"<Relationships xmlns=\"", ox::kRelationshipsNamespace, u"\">",
         DocxRel(u"rId2", u"settings", u"settings.xml"), DocxRel(u"rId1", u"styles", u"styles.xml"),
         DocxRel(u"rId4", u"fontTable", u"fontTable.xml")},
        false);
    DocxWritePart(p, u"word/styles.xml", ox::DocxStyles());
    DocxWritePart(p, u"word/fontTable.xml", ox::DocxFontTable());
    DocxWritePart(p, u"word/settings.xml", ox::DocxSettings());
    // Opened last and left inside w:body. The other methods take a non-null document_ as the sign
    // that an export is running.
    document_ = std::make_unique<Writer>(p.GetPart(u"word/document.xml"), false);
    document_->WriteBytes(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document "
        "xmlns:ve=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
        "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\" "
        "xmlns:v=\"urn:schemas-microsoft-com:vml\" "
        "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
        "xmlns:w10=\"urn:schemas-microsoft-com:office:word\" "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:wne=\"http://schemas.microsoft.com/office/word/2006/wordml\"><w:body>");
  } catch (const core::Exception& e) {
    // A failure is reported, not thrown. After Release document_ is null, so later page calls
    // return at once and do nothing.
    ReportFailure(e.Message());
    Release();
    return false;
  }
  return true;
}

std::string DOCXExport::SectionProperties() const {
  // Describes the page that FinishPage handled last, not the current one. It may be called between
  // pages or at the end, but not for a page that is still being filled.
  const DocxPage& p = lastPage_;
  std::string out =
      "<w:sectPr><w:pgSz w:w=\"" + DocxInt(p.Width) + "\" w:h=\"" + DocxInt(p.Height) + "\"";
  // Portrait is the format's default, so the attribute is needed just for pages wider than they
  // are high.
  if (p.Height < p.Width) out += " w:orient=\"landscape\"";
  out += "/><w:pgMar w:top=\"" + DocxInt(p.Top) + "\" w:right=\"" + DocxInt(p.Right) +
         "\" w:bottom=\"" + DocxInt(p.Bottom) + "\" w:left=\"" + DocxInt(p.Left) +
         "\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/><w:cols w:space=\"720\"/>"
         "<w:noEndnote/></w:sectPr>";
  return out;
}

void DOCXExport::StartPage(ReportPage* page, int32_t index) {
  // Does nothing when Start failed or no page is given. The page and its index are kept for the
  // watermark list and for the report of cut columns.
  if (!document_ || !page) return;
  page_ = page;
  pageIndex_ = index;
  if (ExportType == DOCXExportType::qeTable) {
    // Each page gets a matrix of its own, which FinishPage writes out and drops, so grid lines of
    // one page cannot split the columns of another.
    matrix_ = std::make_unique<IEMatrix>();
    IEMatrix& m = *matrix_;
    if (Report()) {
      if (PictureCacheOptions* options = Report()->GetPictureCacheOptions())
        m.Pictures().SetOptions(*options);
      m.Pictures().SetTempDir(Report()->GetEngineOptions().TempDir);
    }
    m.Pictures().SetUseFileCache(UseFileCache);
    {
      // Copies the options now in force and changes the one flag, so the settings taken from the
      // report above survive.
      PictureCacheOptions options;
      options.Assign(m.Pictures().Options());
      options.SetCalculateHash(false);
      m.Pictures().SetOptions(options);
    }
    m.Background = false;
    m.BackgroundImage = false;
    // The user's choice on non-printable objects is passed on, so the matrix decides about them as
    // it collects.
    m.Printable = ExportNotPrintable;
    m.RichText = false;
    m.PictureScale = PictureScale();
    m.PlainRich = false;
    m.Inaccuracy = 2;
    // Tags must stay in the memo text, because WriteHTMLRuns reads them later to build the
    // formatted runs.
    m.DeleteHTMLTags = false;
    m.Images = true;
    m.WrapText = true;
    m.ShowProgress = false;
    m.EmptyLines = true;
    m.BrushAsBitmap = false;
    m.EMFPictures = true;
    m.MaxCellWidth = 500;
    m.MaxCellHeight = 500;
  }
  Writer& w = *document_;
  // Word keeps a section's page settings in the last paragraph of that section. Before page two
  // begins, this paragraph therefore closes page one with its size and margins, which lastPage_
  // still holds. The last page gets its settings in Finish.
  if (!firstPage_)
    w.WriteBytes(
        "<w:p><w:pPr><w:widowControl w:val=\"0\"/><w:autoSpaceDE w:val=\"0\"/><w:autoSpaceDN "
        "w:val=\"0\"/><w:adjustRightInd w:val=\"0\"/><w:spacing w:after=\"0\" w:line=\"240\" "
        "w:lineRule=\"auto\"/><w:rPr><w:rFonts w:ascii=\"Tahoma\" w:hAnsi=\"Tahoma\" "
        "w:cs=\"Tahoma\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/></w:rPr>" +
        SectionProperties() + "</w:pPr></w:p>");
  // In objects mode one paragraph carries the shapes of the whole page; FinishPage closes it.
  if (ExportType == DOCXExportType::qeObjects) w.WriteBytes("<w:p>");
  // View positions count from the paper's edge, shapes and the table from the margin. With a 10 mm
  // margin an object at 100 pixels is placed at about 62.2.
  leftCurPage_ = page->LeftMargin() * kDocxPixelsPerMillimetre;
  topCurPage_ = page->TopMargin() * kDocxPixelsPerMillimetre;
  firstPage_ = false;
}

void DOCXExport::ExportObject(platform::components::Component* component) {
  if (!document_) return;
  auto* view = dynamic_cast<View*>(component);
  // Page backgrounds are skipped here along with components that are not views; the next test
  // drops views hidden from export.
  if (!view || foundation::IsPageBackground(view)) return;
  if (!view->Visibility().Has(VisibilityType::Export)) return;
  if (ExportType == DOCXExportType::qeTable) {
    // Nothing is written yet: the grid can be worked out only when the objects of the page are
    // known.
    if (matrix_) matrix_->AddObject(view);
  } else {
    ExportObjectsMode(*view);
  }
}

void DOCXExport::ExportObjectsMode(View& view) {
  // Memos and lines have shapes of their own. Any other kind of view is drawn to a picture, so a
  // new view class needs no change here unless it should stay editable.
  if (auto* memo = dynamic_cast<CustomMemoView*>(&view)) {
    WriteMemoBox(*memo);
  } else if (auto* line = dynamic_cast<CustomLineView*>(&view)) {
    Frame& frame = line->GetFrame();
    WriteLineShape(view.AbsLeft() - leftCurPage_, view.AbsTop() - topCurPage_, view.Width(),
                   view.Height(), frame.Color(), frame.Width(), line->ArrowStart, line->ArrowEnd);
  } else {
    WritePictureRect(view);
  }
}

void DOCXExport::ExportWatermarksList(Watermarks& list) {
  // Needs the page set by StartPage, so it must run between StartPage and FinishPage. The table is
  // written in FinishPage, which puts this paragraph in front of it.
  if (!document_ || ExportType != DOCXExportType::qeTable || !page_) return;
  // Without prepared pages to count, the current page is taken as the last: index 4 gives a total
  // of 5.
  const int32_t total =
      Report() && Report()->PreviewPages() ? Report()->PreviewPages()->Count() : pageIndex_ + 1;
  const std::vector<View*> views =
      list.GetObjectList(*page_, pageIndex_, total, VisibilityType::Export,
                         {WatermarkPosition::wpBack, WatermarkPosition::wpFront});
  if (views.empty()) return;
  // The watermarks go as placed shapes into a paragraph before the page's table.
  // Watermarks lie on the printable area itself: no margin to take off their places.
  const long double left = leftCurPage_, top = topCurPage_;
  leftCurPage_ = topCurPage_ = 0;
  document_->WriteBytes("<w:p>");
  for (View* view : views) ExportObjectsMode(*view);
  document_->WriteBytes("</w:p>");
  // WritePageTable measures the table's indent and top gap from these margins, so they must be
  // back in place before the page is finished.
  leftCurPage_ = left;
  topCurPage_ = top;
}

void DOCXExport::FinishPage(ReportPage* page, int32_t index) {
  if (!document_ || !page) return;
  // From millimetres to twentieths of a point, the unit of page sizes and margins: a width of 210
  // mm is written as 11926. The values wait in lastPage_ until SectionProperties is called.
  lastPage_.Width = DocxRound(page->PaperWidth() * 56.79L);
  lastPage_.Height = DocxRound(page->PaperHeight() * 56.79L);
  lastPage_.Left = DocxRound(page->LeftMargin() * 56.79L);
  lastPage_.Top = DocxRound(page->TopMargin() * 56.79L);
  lastPage_.Right = DocxRound(page->RightMargin() * 56.79L);
  lastPage_.Bottom = DocxRound(page->BottomMargin() * 56.79L);
  if (ExportType == DOCXExportType::qeObjects) document_->WriteBytes("</w:p>");
  // The matrix exists in table mode only. The page must be added and the matrix prepared before
  // cells are read.
  if (matrix_) {
    try {
      matrix_->AddPage(page->Orientation() == PrinterOrientation::poLandscape
                           ? PageOrientation::poLandscape
                           : PageOrientation::poPortrait,
                       page->Width(), page->Height(), page->LeftMargin(), page->TopMargin(),
                       page->RightMargin(), page->BottomMargin(), page->MirrorMargins, index);
      matrix_->Prepare();
      // WriteCell uses Counter to tell whether an object's content has been written, so it has to
      // be zero for every object before the table starts.
      for (int32_t i = 0; i < matrix_->ObjectsCount(); ++i) matrix_->GetObjectById(i)->Counter = 0;
      WritePageTable();
    } catch (const core::Exception& e) {
      // A page that fails is reported and the export goes on with the next one. The matrix is
      // cleared below in either case.
      ReportFailure(e.Message());
    }
    matrix_->Clear(true);
    matrix_.reset();
  }
  page_ = nullptr;
}

void DOCXExport::WritePageTable() {
  IEMatrix& m = *matrix_;
  Writer& w = *document_;
  // The matrix holds edges, not cells: 5 vertical edges bound 4 columns. An empty matrix gives 0
  // here instead of -1.
  const int32_t columns = std::max(0, m.Width() - 1);
  const int32_t rows = std::max(0, m.Height() - 1);
  // One pixel is 15 twentieths of a point. A first edge at 50 pixels with a 10 mm margin gives (50
  // - 37.7953) * 15, rounded to 183.
  const int64_t indent =
      m.ObjectsCount() > 0 && m.Width() > 0 ? DocxRound((m.GetXPosById(0) - leftCurPage_) * 15) : 0;
  w.WriteBytes("<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblInd w:w=\"" +
               DocxInt(indent) +
               "\" w:type=\"dxa\"/><w:tblLayout w:type=\"fixed\"/><w:tblCellMar><w:left w:w=\"15\" "
               "w:type=\"dxa\"/><w:right w:w=\"15\" w:type=\"dxa\"/></w:tblCellMar><w:tblLook "
               "w:val=\"0000\"/></w:tblPr><w:tblGrid>");
  std::vector<int64_t> widths(static_cast<size_t>(columns));
  int64_t total = 0;
  for (int32_t i = 0; i < columns; ++i) {
    // Widths are kept, not just written, because a merged cell needs the sum of its columns and
    // the filler row below needs the total.
    widths[static_cast<size_t>(i)] = DocxRound((m.GetXPosById(i + 1) - m.GetXPosById(i)) * 15);
    total += widths[static_cast<size_t>(i)];
    w.WriteBytes("<w:gridCol w:w=\"" + DocxInt(widths[static_cast<size_t>(i)]) + "\"/>");
  }
  w.WriteBytes("</w:tblGrid>");
  // The exact rule stops Word from growing a row to fit its text, which would push the rows below
  // out of place.
  auto rowStart = [&w](int64_t height) {
    w.WriteBytes(
        "<w:tr><w:tblPrEx><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/><w:bottom w:w=\"0\" "
        "w:type=\"dxa\"/></w:tblCellMar></w:tblPrEx><w:trPr><w:trHeight w:hRule=\"exact\" "
        "w:val=\"" +
        DocxInt(height) + "\"/></w:trPr>");
  };
  if (m.Height() > 0 && columns > 0) {
    // If the first object lies below the top margin, an empty row with one cell across the table
    // fills the gap. A gap of zero or less needs no row.
    const int64_t top = DocxRound((m.GetYPosById(0) - topCurPage_) * 15);
    if (top > 0) {
      rowStart(top);
      w.WriteBytes("<w:tc><w:tcPr><w:tcW w:w=\"" + DocxInt(total) +
                   "\" w:type=\"dxa\"/><w:gridSpan w:val=\"" + DocxInt(columns) +
                   "\"/></w:tcPr><w:p><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" "
                   "w:lineRule=\"auto\"/></w:pPr></w:p></w:tc></w:tr>");
    }
  }
  bool cut = false;
  // A table row must contain a cell, so without columns no rows are written.
  for (int32_t j = 0; j < rows && columns > 0; ++j) {
    rowStart(DocxRound((m.GetYPosById(j + 1) - m.GetYPosById(j)) * 15));
    // The largest top border inset among the row's pictures.
    int64_t topInset = 0;
    for (int32_t c = 0; c < columns; ++c) {
      const IEMStyle* s = m.GetStyle(c, j);
      if (s && s->FrameTyp.Has(FrameType::Top))
        topInset = std::max(topInset, DocxRound(s->TopLine.Width / 2 * 9525));
    }
    int32_t c = 0;
    while (c < columns && c < kDocxMaxColumns) {
      const int32_t index = m.GetCell(c, j);
      // Neighbouring columns with the same index become one cell. Empty places hold a negative
      // index and merge the same way: 5, 5, -1, -1, 7 gives cells of two, two and one columns.
      int32_t end = c + 1;
      while (end < columns && m.GetCell(end, j) == index) ++end;
      int64_t width = 0;
      for (int32_t k = c; k < end; ++k) width += widths[static_cast<size_t>(k)];
      WriteCell(j, c, end, width, topInset);
      c = end;
    }
    // Looks through the columns that got no cell. Blank ones lose nothing, so the page counts as
    // cut only if one of them holds an object.
    for (; c < columns && !cut; ++c) cut = m.GetCell(c, j) >= 0;
    w.WriteBytes("</w:tr>");
  }
  w.WriteBytes("</w:tbl>");
  // Kept once per page however many rows were cut, and counted from 1 as the user sees pages.
  if (cut) cutPages_.push_back(pageIndex_ + 1);
}

void DOCXExport::WriteCell(int32_t row, int32_t first, int32_t last, int64_t width,
                           int64_t topInset) {
  IEMatrix& m = *matrix_;
  Writer& w = *document_;
  // The cell covers columns first up to, but not including, last. They share one index, so the
  // first stands for them; a negative one leaves the object and style null and gives a bare cell.
  const int32_t index = m.GetCell(first, row);
  IEMObject* o = index >= 0 ? m.GetObjectById(index) : nullptr;
  const IEMStyle* s = o ? o->Style : nullptr;
  std::string out = "<w:tc><w:tcPr><w:tcW w:w=\"" + DocxInt(width) + "\" w:type=\"dxa\"/>";
  if (last - first > 1) out += "<w:gridSpan w:val=\"" + DocxInt(last - first) + "\"/>";
  // Gaps are pixels turned into twentieths of a point and held at zero or above. The top gap loses
  // one pixel first: a GapY of 3 gives 30, and a GapY of 0 gives 0, not -15.
  if (s)
    out += "<w:tcMar><w:top w:w=\"" +
           DocxInt(DocxTrunc(std::max<long double>(s->GapY - 1, 0) * 15)) +
           "\" w:type=\"dxa\"/><w:left w:w=\"" +
           DocxInt(DocxTrunc(std::max<long double>(s->GapX, 0) * 15)) +
           "\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"0\" "
           "w:type=\"dxa\"/></w:tcMar>";
  if (o) {
    int32_t x = 0, y = 0, dx = 1, dy = 1;
    m.GetObjectPos(index, x, y, dx, dy);
    // An object over several rows starts its merge in its top row and continues it below. With y =
    // 2 and dy = 3, row 2 gets the restart mark and rows 3 and 4 the bare element.
    if (dy > 1) out += y == row ? "<w:vMerge w:val=\"restart\"/>" : "<w:vMerge/>";
  }
  if (s) {
    auto side = [&s](FrameType type, const IEMFrameLine& line) {
      // A side without a line is written as nil instead of being left out, so it cannot take a
      // border from elsewhere. Border sizes are eighths of a point: a width of 1 gives 4, half a
      // point.
      if (!s->FrameTyp.Has(type)) return std::string("w:val=\"nil\"");
      return std::string("w:val=\"") + DocxBorderStyle(line.Style) + "\" w:sz=\"" +
             DocxInt(DocxTrunc(line.Width * 4)) + "\" w:space=\"0\" w:color=\"" +
             DocxColor(line.Color) + "\"";
    };
    out += "<w:tcBorders><w:top " + side(FrameType::Top, s->TopLine) + "/><w:left " +
           side(FrameType::Left, s->LeftLine) + "/><w:bottom " +
           side(FrameType::Bottom, s->BottomLine) + "/><w:right " +
           side(FrameType::Right, s->RightLine) + "/></w:tcBorders>";
  }
  if (o && s) {
    const char* valign = s->VAlign == text::VAlign::vaBottom   ? "bottom"
                         : s->VAlign == text::VAlign::vaCenter ? "center"
                                                               : "top";
    out += std::string("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"") +
           (s->Color == kDocxNoColor ? std::string("auto") : DocxColor(s->Color)) +
           "\"/><w:vAlign w:val=\"" + valign + "\"/>";
    // Word turns cell text by quarter turns only, so 90 runs upwards, 270 downwards, and any other
    // angle is written as horizontal text.
    if (s->Rotation != 0)
      out += std::string("<w:textDirection w:val=\"") +
             (s->Rotation == 90    ? "btLr"
              : s->Rotation == 270 ? "tbRlV"
                                   : "lrTb") +
             "\" />";
  }
  // A table cell must hold a paragraph, so one is opened even when there is no object to show.
  out += "</w:tcPr><w:p>" + DocxParagraphOpening(s, o && o->IsText);
  if (o && s) {
    // These run properties belong to the paragraph mark. They keep an empty cell at the object's
    // font size, not the document's default.
    out += std::string("<w:jc w:val=\"") + DocxJustification(s->HAlign) + "\"/>" +
           DocxRunProperties(FaceOf(*s->Font), "baseline", o->RTL);
  }
  out += "</w:pPr>";
  w.WriteBytes(out);
  // An object that spans rows reaches this method once per row. Its text or picture goes into the
  // first cell; the continued cells stay empty.
  if (o && o->Counter == 0) {
    const platform::graphics::Graphic* picture = o->IsText ? nullptr : o->Image();
    if (picture && picture->Width() > 0)
      WriteTablePicture(*o, topInset);
    else if (o->IsText)
      WriteTextRuns(*o);
    // The image is let go once written, so a page with many pictures does not hold them in memory
    // together.
    o->UnloadImage();
  }
  w.WriteBytes("</w:p></w:tc>");
  if (o) o->Counter = 1;
}

// Adds a new relationship on each call, even for an address used before, and returns its id:
// rURLId1, then rURLId2. It writes through docRels_, so it must run before Finish closes that
// part.
std::string DOCXExport::HyperlinkRelationship(const String& url) {
  const String id = u"rURLId" + core::IntToStr(urlNum_);
  docRels_->Write(u"<Relationship Id=\"" + id + u"\" Type=\"" + kDocxRelBase +
                      u"hyperlink\" Target=\"" + EscapeOfficeText(url) +
                      u"\" TargetMode=\"External\"/>",
                  true);
  ++urlNum_;
  return DocxUtf8(id);
}

void DOCXExport::WriteTextRuns(IEMObject& o) {
  Writer& w = *document_;
  const IEMStyle* s = o.Style;
  if (!s) return;
  const bool link = !o.URL.empty();
  // A separate step because the link may have to be opened again for later paragraphs of the same
  // object.
  auto openLink = [&] {
    if (link) w.WriteBytes("<w:hyperlink r:id=\"" + HyperlinkRelationship(o.URL) + "\">");
  };
  openLink();
  String text;
  // WriteHTMLRuns takes one string and looks for these line breaks in it, and a tag may open in
  // one line and close in another.
  for (size_t i = 0; i < o.Memo.size(); ++i) text += (i ? u"\r\n" : u"") + o.Memo[i];
  // WriteHTMLRuns returns false before it has written anything, so the plain text below can follow
  // without doubling the content.
  if (!(o.HTMLTags && WriteHTMLRuns(text, *s->Font, o.RTL))) {
    const DocxFontFace face = FaceOf(*s->Font);
    const std::string props = DocxRunProperties(
        face, "baseline", o.RTL, "<w:spacing w:val=\"" + DocxInt(charSpacing_) + "\"/>");
    const size_t lines = o.Memo.size();
    // With a paragraph gap each line becomes a paragraph, so the first-line indent applies to
    // each. Without one the lines stay in a single paragraph, parted by breaks.
    const bool paragraphs = s->ParagraphGap != 0 && lines > 1;
    for (size_t i = 0; i < lines; ++i) {
      std::string run = "<w:r>" + props;
      if (i >= 1 && !paragraphs) run += "<w:br/>";
      run += "<w:t xml:space=\"preserve\">" + DocxEscaped(o.Memo[i]) + "</w:t></w:r>";
      w.WriteBytes(run);
      if (paragraphs && i + 1 < lines) {
        // A hyperlink element lies inside one paragraph. It is closed before the paragraph ends
        // and opened again, with a new relationship, in the next. WriteCell closes the last
        // paragraph.
        if (link) w.WriteBytes("</w:hyperlink>");
        w.WriteBytes("</w:p><w:p>" + DocxParagraphOpening(s, true) + "<w:jc w:val=\"" +
                     DocxJustification(s->HAlign) + "\"/>" +
                     DocxRunProperties(face, "baseline", o.RTL) + "</w:pPr>");
        openLink();
      }
    }
  }
  if (link) w.WriteBytes("</w:hyperlink>");
}

bool DOCXExport::WriteHTMLRuns(const String& source, const platform::fonts::Font& font, bool rtl) {
  text::HTMLTagsList tags;
  tags.SetDefaults(font.Color(), font.Size(), font.Style());
  // Works on a copy, since expanding takes the tags out of the string itself.
  String plain = source;
  std::vector<text::HTMLTag> records;
  try {
    tags.ExpandHTMLTags(plain);
  } catch (const core::Exception&) {
    return false;
  }
  // The tag lists are kept line by line. Flattened, record i describes character i of the plain
  // text, which the loop below relies on.
  for (int32_t l = 0; l < tags.Count(); ++l)
    for (int32_t k = 0; k < tags.GetItems(l).Count(); ++k)
      records.push_back(tags.GetItems(l).GetItems(k));
  if (records.empty()) return false;
  Writer& w = *document_;
  // Bounds both indexes, should the text and the records differ in length.
  const size_t n = std::min(plain.size(), records.size());
  DocxFontFace face = FaceOf(font);
  // Style and colour follow the tags, while font name and size stay those of the memo. The raised
  // or lowered state is held apart in sub.
  auto apply = [&face](const text::HTMLTag& tag) {
    face.Style = tag.Style;
    face.Color = tag.Color;
  };
  apply(records[0]);
  text::SubStyle sub = records[0].SubType;
  const text::HTMLTag* current = &records[0];
  size_t start = 0;
  // Writes the characters from start up to end with the current face, and nothing for an empty
  // range. It must run before the face changes.
  auto flush = [&](size_t end) {
    if (end > start)
      w.WriteBytes("<w:r>" + DocxRunProperties(face, DocxVertical(sub), rtl) +
                   "<w:t xml:space=\"preserve\">" + DocxEscaped(plain.substr(start, end - start)) +
                   "</w:t></w:r>");
  };
  for (size_t i = 0; i < n; ++i) {
    // A line break becomes a run of its own. In "ab\r\ncd" the run "ab" is written at index 2,
    // then the break, and text goes on at index 4. A break that ends the text gets no w:br, which
    // avoids a blank last line.
    if (plain[i] == u'\r' && i + 1 < plain.size() && plain[i + 1] == u'\n') {
      flush(i);
      DocxFontFace bold = FaceOf(font);
      bold.Style.Include(FontStyle::Bold);
      w.WriteBytes("<w:r>" + DocxRunProperties(bold, "baseline", rtl) +
                   (i + 2 < plain.size() ? "<w:br/>" : "") + "</w:r>");
      start = i + 2;
      ++i;
      continue;
    }
    const text::HTMLTag& tag = records[i];
    if (tag.Style != current->Style || tag.Color != current->Color ||
        tag.SubType != current->SubType) {
      // The pending characters still have the old look, so they go out before the new tag is
      // applied.
      flush(i);
      start = i;
      current = &tag;
      apply(tag);
      sub = tag.SubType;
    }
  }
  flush(n);
  return true;
}

DOCXExport::PictureRef DOCXExport::StorePicture(const platform::graphics::Graphic& graphic) {
  core::MemoryStream saved;
  // Encoded into memory first, because the bytes are needed both for the digest and for the media
  // part.
  SaveGraphicAs(graphic, saved, PictureType);
  const std::vector<uint8_t>& bytes = saved.Data();
  PictureRef ref;
  // Pictures are numbered by their place among those seen, from 1, in both modes, so two
  // pictures never share a media name.
  if (PictureHashMap()) {
    platform::crypto::Md5 md5;
    md5.Update(bytes.data(), bytes.size());
    const platform::crypto::Md5Digest digest = md5.Final();
    // Equal bytes share one media part: pictures A, B, A get the numbers 1, 2, 1. The insert
    // leaves a known digest's number alone, and the count moves only for a new one. The map lasts
    // across pages until Release.
    auto [it, added] =
        pictureNumbers_.emplace(std::string(digest.begin(), digest.end()), picturesCount_ + 1);
    if (added) ++picturesCount_;
    ref.Number = it->second;
    ref.IsNew = added;
  } else {
    ref.Number = ++picturesCount_;
    ref.IsNew = true;
  }
  ref.MediaName =
      u"image" + core::IntToStr(ref.Number) + u"." + ox::MediaOfPicture(PictureType).Extension;
  if (ref.IsNew && !bytes.empty()) {
    // Callers point to the picture by this id, picId and the number, so both sides must build it
    // in the same way.
    docRels_->Write(
        DocxRel(u"picId" + core::IntToStr(ref.Number), u"image", u"media/" + ref.MediaName), true);
    DocxWritePart(*package_, u"word/media/" + ref.MediaName,
                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  return ref;
}

void DOCXExport::WriteTablePicture(IEMObject& o, int64_t topInset) {
  const platform::graphics::Graphic* graphic = o.Image();
  if (!graphic) return;
  std::string link;
  // The link sits inside wp:docPr, so this text also brings that element's closing tag. Without a
  // link the element closes itself further down.
  if (!o.URL.empty())
    link =
        "<a:hlinkClick xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "r:id=\"" +
        HyperlinkRelationship(o.URL) + "\"/></wp:docPr>";
  const PictureRef ref = StorePicture(*graphic);
  const std::string relId = "picId" + DocxInt(ref.Number);
  const long double scale = PictureScaleFactor();
  // At 96 dots per inch a pixel is 9525 EMU. The picture scale is divided out again: a picture 200
  // pixels wide at scale 2 is shown 952500 wide, the size of 100 pixels.
  const int64_t W = DocxRound(graphic->Width() * 9525 / scale);
  const int64_t H = DocxRound(graphic->Height() * 9525 / scale);
  // Half of each border's width, the part that reaches into the cell. Sides without a line stay at
  // zero.
  int64_t bl = 0, bt = 0, br = 0, bb = 0;
  if (const IEMStyle* s = o.Style) {
    if (s->FrameTyp.Has(FrameType::Left)) bl = DocxRound(s->LeftLine.Width / 2 * 9525);
    if (s->FrameTyp.Has(FrameType::Top)) bt = DocxRound(s->TopLine.Width / 2 * 9525);
    if (s->FrameTyp.Has(FrameType::Right)) br = DocxRound(s->RightLine.Width / 2 * 9525);
    if (s->FrameTyp.Has(FrameType::Bottom)) bb = DocxRound(s->BottomLine.Width / 2 * 9525);
  }
  // Leaves out the border and about half a pixel more, so the picture does not cover the cell's
  // lines. A width of 952500 with an inset of 9525 gives 938213.
  const int64_t cx = W - bl >= 1 ? W - bl - 4762 : W - bl;
  const int64_t cy = H - bt >= 1 ? H - bt - 4762 : H - bt;
  // The crop is in thousandths of a percent: an inset of 9525 on a size of 952500 gives 1000,
  // which is 1 percent. The size test avoids a division by zero.
  auto crop = [](int64_t inset, int64_t size) {
    return size > 0 ? DocxRound(inset / (size / 100.0L) * 1000) : 0;
  };
  // The drawing is anchored to the cell's paragraph. Its vertical offset is its own top inset less
  // the row's largest, so it is zero for the thickest top border in the row and negative for
  // thinner ones.
  std::string out =
      "<w:r>" +
      (o.Style ? DocxRunProperties(FaceOf(*o.Style->Font), "baseline", o.RTL) : std::string()) +
      "<w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" "
      "relativeHeight=\"0\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" "
      "allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH "
      "relativeFrom=\"column\"><wp:posOffset>0</wp:posOffset></wp:positionH><wp:positionV "
      "relativeFrom=\"paragraph\"><wp:posOffset>" +
      DocxInt(bt - topInset) + "</wp:posOffset></wp:positionV><wp:extent cx=\"" + DocxInt(cx) +
      "\" cy=\"" + DocxInt(cy) +
      "\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapNone/><wp:docPr id=\"1\" "
      "name=\"Picture\"" +
      (link.empty() ? std::string("/>") : ">" + link) +
      "<wp:cNvGraphicFramePr><a:graphicFrameLocks "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" noChangeAspect=\"1\"/>"
      "</wp:cNvGraphicFramePr><a:graphic "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:graphicData "
      "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic "
      "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:nvPicPr>"
      "<pic:cNvPr id=\"0\" name=\"Picture\"/><pic:cNvPicPr><a:picLocks noChangeAspect=\"1\" "
      "noChangeArrowheads=\"1\"/></pic:cNvPicPr></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" +
      relId + "\"/><a:srcRect l=\"" + DocxInt(crop(bl, W)) + "\" t=\"" + DocxInt(crop(bt, H)) +
      "\" r=\"" + DocxInt(crop(br, W)) + "\" b=\"" + DocxInt(crop(bb, H)) +
      "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr bwMode=\"auto\"><a:xfrm>"
      "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"" +
      DocxInt(W) + "\" cy=\"" + DocxInt(H) +
      "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:noFill/><a:ln "
      "w=\"9525\"><a:noFill/><a:miter lim=\"800000\"/><a:headEnd/><a:tailEnd/></a:ln>"
      "</pic:spPr></pic:pic></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>";
  document_->WriteBytes(out);
}

// ---- objects mode ----

void DOCXExport::WriteMemoBox(CustomMemoView& memo) {
  // Writes a run, not a paragraph, so a paragraph must be open already: the page's own from
  // StartPage, or the one ExportWatermarksList opens.
  Writer& w = *document_;
  const long double left = memo.AbsLeft() - leftCurPage_, top = memo.AbsTop() - topCurPage_;
  const long double width = memo.Width(), height = memo.Height();
  Frame& frame = memo.GetFrame();
  const FrameTypes typ = frame.Typ();
  // A rectangle's stroke goes round all four sides, so it can stand for the frame only when each
  // side is present. Otherwise the box has no stroke and its sides are drawn as lines at the end.
  const bool all = typ.Has(FrameType::Left) && typ.Has(FrameType::Right) &&
                   typ.Has(FrameType::Top) && typ.Has(FrameType::Bottom);
  const std::string stroke = all ? "stroked=\"t\" strokecolor=\"#" + DocxColor(frame.Color()) +
                                       "\" strokeweight=\"" + DocxInt(DocxRound(frame.Width())) +
                                       "pt\""
                                 : std::string("stroked=\"f\"");
  const std::string fill = memo.Color() == kDocxNoColor
                               ? std::string("filled=\"f\"")
                               : "fillcolor=\"#" + DocxColor(memo.Color()) + "\"";
  const text::VAlign valign = memo.GetVAlign();
  w.WriteBytes("<w:r><w:rPr><w:noProof/></w:rPr><w:pict><v:rect id=\"" + DocxEscaped(memo.Name()) +
               "\" style=\"position:absolute;margin-left:" + DocxFixed(left) +
               ";margin-top:" + DocxFixed(top) + ";width:" + DocxFixed(width) +
               ";height:" + DocxFixed(height) + ";v-text-anchor:" +
               (valign == text::VAlign::vaBottom   ? "bottom"
                : valign == text::VAlign::vaCenter ? "middle"
                                                   : "top") +
               "\" " + fill + " " + stroke + "><v:textbox inset=\"0,0,0,0\"><w:txbxContent>");
  const platform::fonts::Font& font = memo.Font();
  const std::string size = DocxInt(static_cast<int64_t>(font.Size()) * 2);
  // Kept as a string because each further paragraph in the box starts with the same properties.
  std::string opening = "<w:p><w:pPr><w:spacing w:after='0' w:line=\"240\" w:lineRule=\"auto\"/>";
  if (memo.GapX() * 15 > 0)
    opening += "<w:ind w:left='" + DocxShortest(static_cast<double>(memo.GapX() * 15)) +
               "' w:right=\"0\"/>";
  opening += std::string("<w:jc w:val='") + DocxJustification(memo.GetHAlign()) +
             "' /><w:rPr><w:sz w:val='" + size + "'/><w:szCs w:val='" + size +
             "'/></w:rPr></w:pPr>";
  w.WriteBytes(opening);
  const String url = memo.GetHyperlink().Value;
  // Other kinds of hyperlink, such as jumps inside the report, are written as plain text.
  const bool link = !url.empty() && memo.GetHyperlink().Kind == HyperlinkKind::URL;
  if (link) w.WriteBytes("<w:hyperlink r:id=\"" + HyperlinkRelationship(url) + "\">");
  // A final line break would otherwise add an empty line and shift text aligned to the bottom or
  // middle.
  String text = CutTrailingLineBreak(memo.GetText());
  const bool rtl = false;
  if (!(memo.AllowHTMLTags() && WriteHTMLRuns(text, font, rtl))) {
    std::vector<String> lines;
    size_t start = 0;
    // Yields at least one line, even for empty text: with no break found, the whole rest is added
    // and the loop ends.
    for (size_t at = text.find(u"\r\n");; at = text.find(u"\r\n", start)) {
      lines.push_back(text.substr(start, at == String::npos ? String::npos : at - start));
      if (at == String::npos) break;
      start = at + 2;
    }
    const bool paragraphs = memo.ParagraphGap() != 0 && lines.size() > 1;
    const std::string props = DocxRunProperties(FaceOf(font), "baseline", rtl);
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string run = "<w:r>" + props;
      if (i >= 1 && !paragraphs) run += "<w:br/>";
      w.WriteBytes(run + "<w:t xml:space=\"preserve\">" + DocxEscaped(lines[i]) + "</w:t></w:r>");
      if (paragraphs && i + 1 < lines.size()) {
        // The link is closed and reopened around a paragraph change here too, as in WriteTextRuns.
        if (link) w.WriteBytes("</w:hyperlink>");
        w.WriteBytes("</w:p>" + opening);
        if (link) w.WriteBytes("<w:hyperlink r:id=\"" + HyperlinkRelationship(url) + "\">");
      }
    }
  }
  if (link) w.WriteBytes("</w:hyperlink>");
  w.WriteBytes("</w:p></w:txbxContent></v:textbox></v:rect></w:pict></w:r>");
  if (all) return;
  // The missing sides' neighbours are drawn as lines with a height or width of zero. Here each
  // side has its own colour and width, whereas the full frame above uses the values of the frame
  // as a whole.
  const struct {
    FrameType Type;
    const FrameLine* Line;
    long double L, T, W, H;
  } sides[] = {{FrameType::Top, &frame.TopLine(), left, top, width, 0},
               {FrameType::Bottom, &frame.BottomLine(), left, top + height, width, 0},
               {FrameType::Left, &frame.LeftLine(), left, top, 0, height},
               {FrameType::Right, &frame.RightLine(), left + width, top, 0, height}};
  for (const auto& side : sides)
    if (typ.Has(side.Type) && side.Line->Width() > 0)
      WriteLineShape(side.L, side.T, side.W, side.H, side.Line->Color(), side.Line->Width(), false,
                     false);
}

// Writes a run with a straight connector into the open paragraph. A width of zero gives an upright
// line and a height of zero a level one. The weight is rounded to whole points, so 1.5 becomes 2.
void DOCXExport::WriteLineShape(long double left, long double top, long double width,
                                long double height, uint32_t color, long double weight,
                                bool startArrow, bool endArrow) {
  std::string out =
      "<w:r><w:pict><v:shape type=\"#_x0000_t32\" style=\"position:absolute;margin-left:" +
      DocxFixed(left) + ";margin-top:" + DocxFixed(top) + ";width:" + DocxFixed(width) +
      ";height:" + DocxFixed(height) + "\" o:connectortype=\"straight\" strokecolor=\"#" +
      DocxColor(color) + "\" strokeweight=\"" + DocxInt(DocxRound(weight)) + "pt\">";
  if (startArrow) out += "<v:stroke startarrow=\"classic\"/>";
  if (endArrow) out += "<v:stroke endarrow=\"classic\"/>";
  document_->WriteBytes(out + "</v:shape></w:pict></w:r>");
}

void DOCXExport::WritePictureRect(View& view) {
  // A view without area has nothing to draw, and is left out before a picture is made or numbered.
  if (view.Width() * view.Height() == 0) return;
  // Vector drawing is used for both metafile picture types whatever the view allows; for other
  // types the view decides.
  const bool vector = PictureType == report::PictureType::gpEMF ||
                      PictureType == report::PictureType::gpWMF || view.AllowVectorExport();
  const std::unique_ptr<platform::graphics::Graphic> graphic =
      DrawViewPicture(view, PictureScaleFactor(), vector, view.AbsLeft(), view.AbsTop(),
                      view.Width(), view.Height());
  if (!graphic) return;
  const PictureRef ref = StorePicture(*graphic);
  Frame& frame = view.GetFrame();
  const FrameTypes typ = frame.Typ();
  const bool all = typ.Has(FrameType::Left) && typ.Has(FrameType::Right) &&
                   typ.Has(FrameType::Top) && typ.Has(FrameType::Bottom);
  const std::string stroke = all ? "stroked=\"t\" strokecolor=\"#" + DocxColor(frame.Color()) +
                                       "\" strokeweight=\"" + DocxInt(DocxRound(frame.Width())) +
                                       "pt\""
                                 : std::string("stroked=\"f\"");
  // The picture is the fill of a rectangle that takes its size from the view, not from the bitmap.
  // The picture scale thus changes the detail and not the layout.
  document_->WriteBytes(
      "<w:r><w:rPr><w:noProof/></w:rPr><w:pict><v:rect id=\"" + DocxEscaped(view.Name()) +
      "\" style=\"position:absolute;margin-left:" + DocxFixed(view.AbsLeft() - leftCurPage_) +
      ";margin-top:" + DocxFixed(view.AbsTop() - topCurPage_) +
      ";width:" + DocxFixed(view.Width()) + ";height:" + DocxFixed(view.Height()) + "\" " + stroke +
      (view.Color() == kDocxNoColor ? " fillcolor=\"none\"" : "") + "><v:fill r:id=\"picId" +
      DocxInt(ref.Number) + "\" o:title=\"" + DocxInt(ref.Number) +
      "\" recolor=\"f\" type=\"frame\"/></v:rect></w:pict></w:r>");
}

void DOCXExport::Finish() {
  // Start failed or was not called, so there are no parts to close and no output is made.
  if (!document_) {
    Release();
    return;
  }
  try {
    docRels_->Write(u"</Relationships>", false);
    // The closing paragraph is one point high, so it takes hardly any room after the last table.
    // The section properties then stand directly in the body, where Word looks for those of the
    // last section.
    document_->WriteBytes(
        "<w:p><w:pPr><w:widowControl w:val=\"0\"/><w:autoSpaceDE w:val=\"0\"/><w:autoSpaceDN "
        "w:val=\"0\"/><w:adjustRightInd w:val=\"0\"/><w:spacing w:after=\"0\" w:line=\"20\" "
        "w:lineRule=\"exact\"/></w:pPr></w:p>" +
        SectionProperties() + "</w:body></w:document>");
    // The streams are fetched first because the writers are gone a moment later. The writers have
    // to go before the parts they write to are freed.
    core::Stream* documentPart = document_->Stream();
    core::Stream* relsPart = docRels_->Stream();
    document_.reset();
    docRels_.reset();
    package_->FreePart(documentPart);
    package_->FreePart(relsPart);
    if (!cutPages_.empty() && Report()) {
      // The cells past the table's limit are left out; the user hears of it once.
      String pages;
      // Joins the page numbers with commas, such as "2, 5", to take the place of %s in the
      // message.
      for (int32_t page : cutPages_) pages += (pages.empty() ? u"" : u", ") + core::IntToStr(page);
      const String message =
          core::ReplaceAll(foundation::ResourceString(u"DocxColumnsLeftOut"), u"%s", pages);
      ReportLeftOut(message);
    }
    // A stream set by the caller comes before the transport and is not freed here.
    if (Stream) {
      package_->Pack(*Stream);
    } else {
      CustomIOTransport& transport = IOTransport() ? *IOTransport() : DefaultIOTransport();
      core::Stream* output = transport.GetStream();
      // The transport may handle the output itself; the package is packed into the stream only if
      // it reports that it did not.
      if (!transport.DoFilterProcessStream(*output, this)) package_->Pack(*output);
      transport.FreeStream(output);
    }
  } catch (const core::Exception& e) {
    // Errors while closing or packing are reported, and the cleanup below still runs.
    ReportFailure(e.Message());
  }
  Release();
}

void DOCXExport::Release() {
  // The writers go before the package that owns the parts they write to. Start, Finish and the
  // destructor all come through here, so it must work when some or all of the members are already
  // empty.
  document_.reset();
  docRels_.reset();
  package_.reset();
  if (matrix_) matrix_->Clear(true);
  matrix_.reset();
  pictureNumbers_.clear();
  picturesCount_ = 0;
  cutPages_.clear();
  page_ = nullptr;
}

void DOCXExport::ClearResources() {
  Release();
}

}  // namespace qv::report
