// The PPTX export.
#include "reports/export/pptx/pptx_export.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/stream.h"
#include "platform/components/type_info.h"
#include "platform/crypto/md5.h"
#include "platform/graphics/color.h"
#include "platform/graphics/graphic.h"
#include "reports/export/common/filter_registration.h"
#include "reports/export/ooxml/ooxml_fixed_parts.h"
#include "reports/export/ooxml/ooxml_package.h"
#include "reports/export/ooxml/ooxml_writers.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/report.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/view.h"
#include "reports/text/html_tags.h"

namespace qv::report {

namespace {

namespace ox = ooxml;

// The one scale for slide size, positions and line widths, so they stay in proportion: 100 pixels
// become 1200000 EMU. The text insets in WriteTextShape are written in EMU directly and do not
// follow it.
constexpr long double kPptxEmuPerPixel = 12000;
// A memo with this colour gets no fill element.
constexpr uint32_t kPptxNoColor = 0x1FFFFFFF;

constexpr char kPptxNamespaces[] =
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";
// Relationship types and content types are built by adding a short word to these bases;
// PptxOverride also adds "+xml", so "slide" ends as "presentationml.slide+xml".
constexpr char16_t kPptxRelBase[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr char16_t kPptxTypeBase[] =
    u"application/vnd.openxmlformats-officedocument.presentationml.";
// The head that a shape tree must have, shared by the layout, the master and the slides. It takes
// shape id 1, which is why shapes on a slide are numbered from objectId_ + 1.
constexpr char kPptxEmptyTree[] =
    "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
    "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/>"
    "<a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>";

// 24 characters hold the longest 64-bit value, 20 with its sign. to_chars ignores the locale and
// writes no terminator, so the end comes from r.ptr.
std::string PptxInt(int64_t value) {
  char text[24];
  const auto r = std::to_chars(text, text + sizeof text, value);
  return std::string(text, r.ptr);
}

std::string PptxUtf8(StringView text) {
  std::string out;
  AppendUtf8(out, text);
  return out;
}

// Cuts the fraction of an EMU toward zero: 10.5 pixels give 126000, and -0.5 gives -6000.
int64_t PptxEmu(long double pixels) {
  return static_cast<int64_t>(std::trunc(pixels * kPptxEmuPerPixel));
}

// Text and fill colours: RGB or-ed with 010101, so that pure black stays visible as a
// colour of its own.
std::string PptxTextColor(uint32_t color) {
  // The or sets the lowest bit of each channel: 000000 becomes 010101 and FF0000 becomes FF0101.
  return PptxUtf8(foundation::ColorToHex(platform::graphics::ColorToRGB(color) | 0x010101));
}

std::string PptxLineColor(uint32_t color) {
  return PptxUtf8(foundation::ColorToHex(color));
}

const char* PptxDash(FrameStyle style) {
  switch (style) {
    case FrameStyle::Dash:
      return "dashed";
    case FrameStyle::Dot:
    case FrameStyle::AltDot:
      return "sysDot";
    case FrameStyle::DashDot:
      return "sysDashDot";
    case FrameStyle::DashDotDot:
      return "sysDashDotDot";
    // Double lands here too, as a solid line; WriteFrameLines makes it three times as wide.
    default:
      return "solid";
  }
}

std::string PptxXfrm(int64_t x, int64_t y, int64_t cx, int64_t cy) {
  return "<a:xfrm><a:off x=\"" + PptxInt(x) + "\"  y=\"" + PptxInt(y) + "\"/><a:ext cx=\"" +
         PptxInt(cx) + "\" cy=\"" + PptxInt(cy) + "\"/></a:xfrm>";
}

// The raw 16 digest bytes serve as a map key in WritePicture; they are binary and not meant for
// output.
std::string PptxDigest(const std::vector<uint8_t>& bytes) {
  platform::crypto::Md5 md5;
  md5.Update(bytes);
  const platform::crypto::Md5Digest digest = md5.Final();
  return std::string(digest.begin(), digest.end());
}

// Opens, writes and frees a part in one go, for parts whose whole content is known. Parts that
// grow page by page are held open by Start instead.
void PptxWritePart(OOXMLPackage& package, const String& path, std::string_view bytes) {
  core::Stream* part = package.GetPart(path);
  part->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  package.FreePart(part);
}

String PptxRel(StringView id, StringView type, StringView target) {
  return ox::RelationshipElement(id, String(kPptxRelBase) + String(type), target);
}

String PptxOverride(StringView part, StringView type) {
  return ox::OverrideElement(part, String(kPptxTypeBase) + String(type) + u"+xml");
}

}  // namespace

void RegisterPPTXExportMessages() {
  // The flag is static, so several exporters share a single registration.
  static std::once_flag once;
  RegisterExportMessages(once, {{u"9201", u"Microsoft PowerPoint 2007 XML"},
                                {u"9205", u"PowerPoint 2007 file (*.pptx)|*.pptx"}});
}

PPTXExport::PPTXExport(platform::components::Component* owner)
    : BaseImageSettingsExportFilter(owner) {
  // The messages must be registered before the description is looked up on the next line.
  RegisterPPTXExportMessages();
  FilterDesc = foundation::ResourceString(u"9205");
}

PPTXExport::~PPTXExport() {
  Release();
}

const platform::components::ClassInfo& PPTXExport::StaticClassInfo() {
  using S = PPTXExport;
  namespace pc = platform::components;
  static const pc::ClassInfo info = ExportFilterClassInfo(
      u"TrpPPTXExport", ExportFilterProperties<S>()
                            .Enumeration<&S::PictureType>(u"PictureType", PictureTypeEnumInfo())
                            .OpenAfterExport()
                            .OverwritePrompt()
                            .Integer(
                                u"PictureScale", [](const S& s) { return s.PictureScale(); },
                                [](S& s, int32_t v) { s.SetPictureScale(v); }));
  return info;
}

String PPTXExport::GetExportType(ExportType) const {
  return u"pptx";
}

String PPTXExport::GetDescription() const {
  return foundation::ResourceString(u"9201");
}

// Writes the fixed parts of the package and opens the three parts that list slides: the content
// types, the presentation and its relationships. These three are left without their closing tags;
// StartPage adds one entry to each, and Finish closes them. Without a file name or a stream there
// is no target and nothing is created.
bool PPTXExport::Start() {
  if (FileName().empty() && !Stream) return false;
  // Drops whatever an earlier run left behind, such as one that never reached Finish.
  Release();
  // Release does not reset this counter, so a new export restarts the numbering here.
  objectId_ = 0;
  CustomIOTransport& transport = IOTransport() ? *IOTransport() : DefaultIOTransport();
  package_ = std::make_unique<OOXMLPackage>(transport);
  OOXMLPackage& p = *package_;
  p.CreateFolders({u"_rels", u"docProps", u"ppt", u"ppt/theme", u"ppt/_rels", u"ppt/media",
                   u"ppt/slides", u"ppt/slides/_rels", u"ppt/slideLayouts",
                   u"ppt/slideLayouts/_rels", u"ppt/slideMasters", u"ppt/slideMasters/_rels"});
  // Only one image type is declared for the whole package. Pictures are saved by the same
  // PictureType, which therefore must not change before Finish.
  const ox::PictureMedia media = ox::MediaOfPicture(PictureType);
  contentTypes_ = p.GetPart(u"[Content_Types].xml");
  WriteStreamText(
      *contentTypes_,
      String(ox::kXmlDeclaration) + u"<Types xmlns=\"" + ox::kContentTypesNamespace + u"\">" +
          ox::DefaultElement(u"rels", ox::kRelationshipsContentType) +
          ox::DefaultElement(u"xml", u"application/xml") +
          ox::DefaultElement(media.Extension, media.ContentType) +
          PptxOverride(u"/ppt/presentation.xml", u"presentation.main") +
          ox::OverrideElement(u"/docProps/core.xml", ox::kCorePropertiesContentType) +
          ox::OverrideElement(
              u"/docProps/app.xml",
              u"application/vnd.openxmlformats-officedocument.extended-properties+xml") +
          PptxOverride(u"/ppt/tableStyles.xml", u"tableStyles") +
          PptxOverride(u"/ppt/presProps.xml", u"presProps") +
          PptxOverride(u"/ppt/viewProps.xml", u"viewProps") +
          ox::OverrideElement(u"/ppt/theme/theme.xml",
                              u"application/vnd.openxmlformats-officedocument.theme+xml") +
          PptxOverride(u"/ppt/slideLayouts/slideLayout.xml", u"slideLayout") +
          PptxOverride(u"/ppt/slideMasters/slideMaster.xml", u"slideMaster"),
      false);
  {
    // The package's entry point: readers find the presentation and the document properties through
    // these relationships. The part is complete here, so it is freed at once.
    core::Stream* rels = p.GetPart(u"_rels/.rels");
    WriteStreamText(
        *rels,
        String(ox::kXmlDeclaration) + u"<Relationships xmlns=\"" + ox::kRelationshipsNamespace +
            u"\">" +
            ox::RelationshipElement(u"rId1", ox::kCorePropertiesType, u"docProps/core.xml") +
            ox::RelationshipElement(u"rId2", ox::kOfficeDocumentType, u"ppt/presentation.xml") +
            PptxRel(u"rId3", u"extended-properties", u"docProps/app.xml") + u"</Relationships>",
        false);
    p.FreePart(rels);
  }
  {
    core::Stream* core = p.GetPart(u"docProps/core.xml");
    ox::WriteCoreProperties(*core, Report());
    p.FreePart(core);
  }
  PptxWritePart(
      p, u"docProps/app.xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "extended-properties\" "
      "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
      "<TotalTime>0</TotalTime><Words>0</Words><PresentationFormat>Arbitrary</"
      "PresentationFormat><Paragraphs>0</Paragraphs><Slides>1</Slides><Notes>0</Notes>"
      "<HiddenSlides>0</HiddenSlides><MMClips>0</MMClips><ScaleCrop>false</ScaleCrop>"
      "<HeadingPairs><vt:vector size=\"4\" baseType=\"variant\"><vt:variant><vt:lpstr>Subject"
      "</vt:lpstr></vt:variant><vt:variant><vt:i4>2</vt:i4></vt:variant><vt:variant><vt:lpstr>"
      "Slide Headers</vt:lpstr></vt:variant><vt:variant><vt:i4>1</vt:i4></vt:variant>"
      "</vt:vector></HeadingPairs><TitlesOfParts><vt:vector size=\"3\" baseType=\"lpstr\">"
      "<vt:lpstr>Office Theme</vt:lpstr><vt:lpstr>Office Theme</vt:lpstr><vt:lpstr>Slide 1"
      "</vt:lpstr></vt:vector></TitlesOfParts><LinksUpToDate>false</LinksUpToDate><SharedDoc>"
      "false</SharedDoc><HyperlinksChanged>false</HyperlinksChanged><AppVersion>12.0000"
      "</AppVersion></Properties>");
  // The master is reached by rId0, which presentation.xml.rels defines below. Master and layout
  // ids share one range that starts at 2147483648, so the layout in the slide master takes
  // 2147483649. The slide list stays open for StartPage.
  presentation_ = p.GetPart(u"ppt/presentation.xml");
  WriteStreamText(*presentation_,
                  String(ox::kXmlDeclaration) + u"<p:presentation " + core::U16(kPptxNamespaces) +
                      u" saveSubsetFonts=\"1\"><p:sldMasterIdLst><p:sldMasterId "
                      u"id=\"2147483648\" r:id=\"rId0\"/></p:sldMasterIdLst><p:sldIdLst>",
                  false);
  PptxWritePart(p, u"ppt/presProps.xml",
                std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                            "<p:presentationPr ") +
                    kPptxNamespaces + "/>");
  PptxWritePart(p, u"ppt/tableStyles.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><a:tblStyleLst "
                "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                "def=\"{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}\"/>");
  // Slides take the ids rId1, rId2 and so on. The fixed parts use rId0 or letters after rId, so
  // they cannot collide with a slide, however many pages follow.
  presentationRels_ = p.GetPart(u"ppt/_rels/presentation.xml.rels");
  WriteStreamText(*presentationRels_,
                  String(ox::kXmlDeclaration) + u"<Relationships xmlns=\"" +
                      ox::kRelationshipsNamespace + u"\">" +
                      PptxRel(u"rId0", u"slideMaster", u"slideMasters/slideMaster.xml") +
                      PptxRel(u"rIdpp", u"presProps", u"presProps.xml") +
                      PptxRel(u"rIdvp", u"viewProps", u"viewProps.xml") +
                      PptxRel(u"rIdt", u"theme", u"theme/theme.xml") +
                      PptxRel(u"rIdts", u"tableStyles", u"tableStyles.xml"),
                  false);
  {
    // Layout and master refer to each other: this part names the master, and the master's
    // relationships name the layout as rId1, the id its layout list uses.
    core::Stream* rels = p.GetPart(u"ppt/slideLayouts/_rels/slideLayout.xml.rels");
    WriteStreamText(*rels,
                    String(ox::kXmlDeclaration) + u"<Relationships xmlns=\"" +
                        ox::kRelationshipsNamespace + u"\">" +
                        PptxRel(u"rId1", u"slideMaster", u"../slideMasters/slideMaster.xml") +
                        u"</Relationships>",
                    false);
    p.FreePart(rels);
  }
  PptxWritePart(p, u"ppt/slideLayouts/slideLayout.xml",
                std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                            "<p:sldLayout ") +
                    kPptxNamespaces +
                    " type=\"blank\" preserve=\"1\"><p:cSld name=\"Blank\"><p:spTree>" +
                    kPptxEmptyTree +
                    "</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>"
                    "</p:sldLayout>");
  {
    core::Stream* rels = p.GetPart(u"ppt/slideMasters/_rels/slideMaster.xml.rels");
    WriteStreamText(*rels,
                    String(ox::kXmlDeclaration) + u"<Relationships xmlns=\"" +
                        ox::kRelationshipsNamespace + u"\">" +
                        PptxRel(u"rId1", u"slideLayout", u"../slideLayouts/slideLayout.xml") +
                        PptxRel(u"rId2", u"theme", u"../theme/theme.xml") + u"</Relationships>",
                    false);
    p.FreePart(rels);
  }
  // The colour map ties the abstract names used on slides, such as bg1 and tx1, to colours of the
  // theme. The fonts and colours themselves come from theme.xml, written next.
  PptxWritePart(
      p, u"ppt/slideMasters/slideMaster.xml",
      std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><p:sldMaster ") +
          kPptxNamespaces +
          "><p:cSld><p:bg><p:bgRef idx=\"1001\"><a:schemeClr val=\"bg1\"/></p:bgRef></p:bg>"
          "<p:spTree>" +
          kPptxEmptyTree +
          "</p:spTree></p:cSld><p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" "
          "accent1=\"accent1\" accent2=\"accent2\" accent3=\"accent3\" accent4=\"accent4\" "
          "accent5=\"accent5\" accent6=\"accent6\" hlink=\"hlink\" folHlink=\"folHlink\"/>"
          "<p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/></p:sldLayoutIdLst>"
          "<p:txStyles><p:titleStyle/><p:bodyStyle/><p:otherStyle><a:defPPr><a:defRPr "
          "lang=\"en-US\"/></a:defPPr></p:otherStyle></p:txStyles></p:sldMaster>");
  PptxWritePart(p, u"ppt/theme/theme.xml", ox::OfficeTheme());
  PptxWritePart(
      p, u"ppt/viewProps.xml",
      std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><p:viewPr ") +
          kPptxNamespaces +
          " lastView=\"sldThumbnailView\"><p:normalViewPr showOutlineIcons=\"0\">"
          "<p:restoredLeft sz=\"15620\"/><p:restoredTop sz=\"94660\"/></p:normalViewPr>"
          "<p:slideViewPr><p:cSldViewPr><p:cViewPr varScale=\"1\"><p:scale><a:sx n=\"104\" "
          "d=\"100\"/><a:sy n=\"104\" d=\"100\"/></p:scale><p:origin x=\"-222\" y=\"-90\"/>"
          "</p:cViewPr><p:guideLst><p:guide orient=\"horz\" pos=\"2160\"/><p:guide pos=\"2880\"/>"
          "</p:guideLst></p:cSldViewPr></p:slideViewPr><p:outlineViewPr><p:cViewPr><p:scale>"
          "<a:sx n=\"33\" d=\"100\"/><a:sy n=\"33\" d=\"100\"/></p:scale><p:origin x=\"0\" "
          "y=\"0\"/></p:cViewPr></p:outlineViewPr><p:notesTextViewPr><p:cViewPr><p:scale>"
          "<a:sx n=\"100\" d=\"100\"/><a:sy n=\"100\" d=\"100\"/></p:scale><p:origin x=\"0\" "
          "y=\"0\"/></p:cViewPr></p:notesTextViewPr><p:gridSpacing cx=\"73736200\" "
          "cy=\"73736200\"/></p:viewPr>");
  return true;
}

// Registers a slide in the three open parts and starts its own XML in memory. ExportObject adds
// shapes to that text, and FinishPage writes it out.
void PPTXExport::StartPage(ReportPage* page, int32_t index) {
  if (!package_ || !page) return;
  // Page indexes start at 0 and slide numbers at 1, which leaves slideId_ 0 to mean that no page
  // has been started.
  slideId_ = index + 1;
  // A presentation has one slide size. Each page overwrites these fields, so Finish writes the
  // size of the page started last.
  width_ = PptxEmu(page->Width());
  height_ = PptxEmu(page->Height());
  const String id = core::IntToStr(slideId_);
  WriteStreamText(*contentTypes_, PptxOverride(u"/ppt/slides/slide" + id + u".xml", u"slide"),
                  false);
  // Slide ids must be at least 256, so slide 1 gets 256 and slide 2 gets 257. The rId has to match
  // the relationship added just below.
  WriteStreamText(
      *presentation_,
      u"<p:sldId id=\"" + core::IntToStr(slideId_ + 255) + u"\" r:id=\"rId" + id + u"\"/>", false);
  WriteStreamText(*presentationRels_,
                  PptxRel(u"rId" + id, u"slide", u"slides/slide" + id + u".xml"), false);
  // The slide and its relationships are collected side by side, because a picture adds to both.
  // Neither is a package part until FinishPage.
  slide_ = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><p:sld ") +
           kPptxNamespaces + "><p:cSld><p:spTree>" + kPptxEmptyTree;
  // rId0 is the layout; pictures use ids that begin with rIdp, so the two kinds stay apart.
  slideRels_ = PptxUtf8(String(ox::kXmlDeclaration) + u"<Relationships xmlns=\"" +
                        ox::kRelationshipsNamespace + u"\">" +
                        PptxRel(u"rId0", u"slideLayout", u"../slideLayouts/slideLayout.xml"));
  relatedOnSlide_.clear();
}

// Converts a view's place to EMU with Left <= Right and Top <= Bottom. A view may have a negative
// size: left 100 and width -10 give 1200000 and 1080000, which are then swapped. The shape and its
// frame lines both use the result, so they line up.
PPTXExport::Bounds PPTXExport::BoundsOf(View& view) {
  Bounds b;
  b.Left = PptxEmu(view.AbsLeft());
  b.Top = PptxEmu(view.AbsTop());
  b.Right = b.Left + PptxEmu(view.Width());
  b.Bottom = b.Top + PptxEmu(view.Height());
  if (b.Right < b.Left) std::swap(b.Left, b.Right);
  if (b.Bottom < b.Top) std::swap(b.Top, b.Bottom);
  return b;
}

// Memos become editable text; every other view is drawn as a picture. Page backgrounds and views
// not marked visible for export are left out, as is anything that arrives before the first
// StartPage.
void PPTXExport::ExportObject(platform::components::Component* component) {
  if (!package_ || slideId_ == 0) return;
  auto* view = dynamic_cast<View*>(component);
  if (!view || foundation::IsPageBackground(view)) return;
  if (!view->Visibility().Has(VisibilityType::Export)) return;
  if (auto* memo = dynamic_cast<CustomMemoView*>(view))
    WriteTextShape(*memo);
  else
    WritePicture(*view);
}

// Appends one text box to the slide, then its frame lines. The element is opened and closed within
// this method, so each path between must leave slide_ at a point where the paragraph can be
// closed.
void PPTXExport::WriteTextShape(CustomMemoView& memo) {
  // The counter runs through the whole export, not per slide, and pictures and frame lines draw
  // from it too, so shape ids do not repeat.
  ++objectId_;
  const Bounds b = BoundsOf(memo);
  std::string& s = slide_;
  s += "<p:sp><p:nvSpPr><p:cNvPr id=\"" + PptxInt(objectId_ + 1) + "\" name=\"TextBox" +
       PptxInt(objectId_) +
       "\"/><p:cNvSpPr><a:spLocks noGrp=\"1\"/></p:cNvSpPr><p:nvPr><p:ph/></p:nvPr></p:nvSpPr>";
  // The extra 1 treats Right and Bottom as inclusive, so even a view without width or height gets
  // an extent of 1.
  s += "<p:spPr>" + PptxXfrm(b.Left, b.Top, b.Right - b.Left + 1, b.Bottom - b.Top + 1) +
       "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>";
  if (memo.Color() != kPptxNoColor)
    s += "<a:solidFill><a:srgbClr val=\"" + PptxTextColor(memo.Color()) + "\"/></a:solidFill>";
  s += "</p:spPr>";
  const text::VAlign valign = memo.GetVAlign();
  const text::HAlign halign = memo.GetHAlign();
  const platform::fonts::Font& font = memo.Font();
  // Other vertical alignments fall back to top and other horizontal ones to left. Line spacing is
  // exact and given in hundredths of a point: font size 10 with spacing 2 gives 12 * 96 / 72 * 100
  // = 1600.
  s += std::string(
           "<p:txBody><a:bodyPr vert=\"horz\" lIns=\"45720\" tIns=\"22860\" "
           "rIns=\"45720\" bIns=\"22860\" rtlCol=\"0\" anchor=\"") +
       (valign == text::VAlign::vaBottom   ? "b"
        : valign == text::VAlign::vaCenter ? "ctr"
                                           : "t") +
       "\"><a:normAutofit/></a:bodyPr><a:lstStyle/><a:p><a:pPr algn=\"" +
       (halign == text::HAlign::haRight    ? "r"
        : halign == text::HAlign::haCenter ? "ctr"
        : halign == text::HAlign::haBlock  ? "just"
                                           : "l") +
       "\"><a:lnSpc><a:spcPts val=\"" +
       PptxInt(static_cast<int64_t>(
           std::trunc((font.Size() + memo.LineSpacing()) * 96.0L / 72 * 100))) +
       "\"/></a:lnSpc></a:pPr>";
  String text = memo.GetText();
  const bool blank = text.empty();
  // An empty memo still gets a run with one space, which carries its font and size. The blank flag
  // sends it down the plain path, so the space is not parsed for tags.
  if (blank) text = u" ";
  const std::string typeface = PptxUtf8(EscapeOfficeText(font.Name()));
  // Run sizes are in hundredths of a point: size 10 is written as 1000.
  const std::string size = PptxInt(static_cast<int64_t>(font.Size()) * 100);
  const platform::fonts::FontStyles style = font.Style();
  using platform::fonts::FontStyle;
  // Without tags the whole text is a single run in the memo's own font.
  if (!memo.AllowHTMLTags() || blank) {
    s += "<a:r><a:rPr lang=\"en-US\" sz=\"" + size + "\" b=\"" +
         (style.Has(FontStyle::Bold) ? "1" : "0") + "\" i=\"" +
         (style.Has(FontStyle::Italic) ? "1" : "0") + "\" " +
         (style.Has(FontStyle::Underline) ? "u=\"sng\"" : "") +
         " smtClean=\"0\"><a:solidFill><a:srgbClr val=\"" + PptxTextColor(font.Color()) +
         "\" /></a:solidFill><a:latin typeface=\"" + typeface + "\"/></a:rPr><a:t>" +
         PptxUtf8(EscapeOfficeText(CutTrailingLineBreak(text))) + "</a:t></a:r>";
  } else {
    text::HTMLTagsList tags;
    // The memo's font is the starting state for the tags, so characters outside of them compare
    // equal to the memo's own style.
    tags.SetDefaults(font.Color(), font.Size(), style);
    String plain = text;
    bool expanded = true;
    try {
      // Works on the copy in plain, which is cut into runs below by the positions in the tag list.
      tags.ExpandHTMLTags(plain);
    } catch (const core::Exception&) {
      // A failed expansion is not passed on. The shape is still closed below, so the slide's XML
      // stays well formed.
      expanded = false;
    }
    if (expanded && tags.Count() == 1 && tags.GetItems(0).Count() > 0) {
      const text::HTMLTags& list = tags.GetItems(0);
      // Bounds the loop by both the tag list and the text, since it indexes the two together. A
      // final line break is not counted: "ab\r\n" has 4 characters and gives an end of 2.
      const int32_t end =
          std::min<int32_t>(list.Count(), static_cast<int32_t>(plain.size()) -
                                              (core::EndsWith(plain, u"\r\n") ? 2 : 0));
      // Compares the attributes that decide how a run is written. An attribute added to the run
      // output must be compared here as well, or neighbouring characters that differ in it would
      // be merged.
      auto same = [](const text::HTMLTag& a, const text::HTMLTag& b) {
        return a.Style == b.Style && a.Color == b.Color && a.SubType == b.SubType;
      };
      // Joins neighbouring characters of equal style into one run. For three characters with the
      // first two bold, the runs are 0 to 2 and 2 to 3. Since stop begins at start + 1, each pass
      // moves forward.
      for (int32_t start = 0; start < end;) {
        int32_t stop = start + 1;
        while (stop < end && same(list.GetItems(stop), list.GetItems(start))) ++stop;
        const text::HTMLTag& tag = list.GetItems(start);
        const platform::fonts::FontStyles t = tag.Style;
        // A style holds when the memo's font or the tag has it, so a tag can add a style but not
        // take one of the memo's away.
        auto either = [&](FontStyle f) { return style.Has(f) || t.Has(f); };
        // The baseline shift is in thousandths of a percent, so -40000 lowers a subscript by 40
        // percent and 30000 raises a superscript by 30. A tag colour of 0 falls back to the font's
        // colour.
        s += "<a:r><a:rPr lang=\"en-US\" sz=\"" + size + "\" b=\"" +
             (either(FontStyle::Bold) ? "1" : "0") + "\" i=\"" +
             (either(FontStyle::Italic) ? "1" : "0") + "\"" +
             (either(FontStyle::Underline) ? " u=\"sng\"" : "") +
             (either(FontStyle::StrikeOut) ? " strike=\"sngStrike\"" : "") +
             (tag.SubType == text::SubStyle::ssSubscript     ? " baseline=\"-40000\""
              : tag.SubType == text::SubStyle::ssSuperscript ? " baseline=\"30000\""
                                                             : "") +
             " smtClean=\"0\"><a:solidFill><a:srgbClr val=\"" +
             PptxTextColor(tag.Color != 0 ? tag.Color : font.Color()) +
             "\"/></a:solidFill><a:latin typeface=\"" + typeface + "\"/></a:rPr><a:t>" +
             PptxUtf8(EscapeOfficeText(CutTrailingLineBreak(
                 plain.substr(static_cast<size_t>(start), static_cast<size_t>(stop - start))))) +
             "</a:t></a:r>";
        start = stop;
      }
    }
  }
  s += "</a:p></p:txBody></p:sp>";
  // The lines follow the box in the shape tree, and later shapes are drawn on top, so the fill
  // does not cover them.
  WriteFrameLines(memo, b);
}

// Draws the view to a graphic, saves it in the export's picture format and places it on the slide.
// objectId_ rises only after the bytes are known to exist, so a view that draws nothing leaves no
// trace.
void PPTXExport::WritePicture(View& view) {
  const bool line = dynamic_cast<CustomLineView*>(&view) != nullptr;
  // A horizontal or vertical line has no area but must still appear, so line views are exempt.
  if (view.Width() * view.Height() == 0 && !line) return;
  const bool vector = PictureType == report::PictureType::gpEMF ||
                      PictureType == report::PictureType::gpWMF || view.AllowVectorExport();
  // A bitmap of the object's real bounds (at least one pixel each way).
  const foundation::RectF real = view.GetRealBounds();
  long double w = real.Right - real.Left, h = real.Bottom - real.Top;
  // Guards against an empty bitmap: a vertical line with a real width of 0 is drawn 1 pixel wide.
  if (w < 0.5L) w = 1;
  if (h < 0.5L) h = 1;
  const std::unique_ptr<platform::graphics::Graphic> graphic =
      DrawViewPicture(view, PictureScaleFactor(), vector, real.Left, real.Top, w, h);
  if (!graphic || graphic->Empty()) return;
  core::MemoryStream saved;
  SaveGraphicAs(*graphic, saved, PictureType);
  const std::vector<uint8_t> bytes(saved.Data().begin(), saved.Data().end());
  if (bytes.empty()) return;

  ++objectId_;
  // Equal pictures share a number (the object number under which each was first seen)
  // when pictures are told apart by content; otherwise each use is a picture of its own.
  int32_t n = objectId_;
  bool isNew = true;
  // If objects 5 and 9 have the same bytes, emplace keeps the first entry, so object 9 gets n = 5
  // and isNew false. Both then show rIdp5 and the one file image5. With the map off, n is the
  // object's own number and is always new.
  if (PictureHashMap()) {
    auto [it, added] = pictureNumbers_.emplace(PptxDigest(bytes), objectId_);
    n = it->second;
    isNew = added;
  }
  const std::string relId = "rIdp" + PptxInt(n);
  const ox::PictureMedia media = ox::MediaOfPicture(PictureType);
  const String mediaName = u"image" + core::IntToStr(n) + u"." + media.Extension;
  const Bounds b = BoundsOf(view);
  // The shape id comes from the object number and stays unique, while the embed id comes from n
  // and may repeat. The picture is stretched over the whole shape rectangle.
  slide_ += "<p:pic><p:nvPicPr><p:cNvPr id=\"" + PptxInt(objectId_ + 1) +
            "\" name=\"Picture4\" descr=\"Picture" + PptxInt(objectId_) +
            "\"/><p:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></p:cNvPicPr><p:nvPr/></p:nvPicPr>"
            "<p:blipFill><a:blip r:embed=\"" +
            relId +
            "\" cstate=\"print\"/><a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr>" +
            PptxXfrm(b.Left, b.Top, b.Right - b.Left + 1, b.Bottom - b.Top + 1) +
            "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:noFill/></p:spPr></p:pic>";
  // One relationship per picture and slide: a repeated Id would break the package.
  if (relatedOnSlide_.insert(n).second)
    slideRels_ += PptxUtf8(PptxRel(core::U16(relId), u"image", u"../media/" + mediaName));
  // A shared picture was already stored when first seen, perhaps on an earlier slide, so the part
  // is written only once.
  if (isNew)
    PptxWritePart(*package_, u"ppt/media/" + mediaName,
                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  WriteFrameLines(view, b);
}

// Draws each enabled side as a separate straight connector over the rectangle from BoundsOf.
// Vertical sides have no width and horizontal ones no height; the long extent has the same extra 1
// as the shape, so the corners meet.
void PPTXExport::WriteFrameLines(View& view, const Bounds& b) {
  Frame& frame = view.GetFrame();
  const FrameTypes typ = frame.Typ();
  const struct {
    FrameType Type;
    const FrameLine* Line;
    int64_t X, Y, CX, CY;
  } sides[] = {
      {FrameType::Left, &frame.LeftLine(), b.Left, b.Top, 0, b.Bottom - b.Top + 1},
      {FrameType::Right, &frame.RightLine(), b.Right, b.Top, 0, b.Bottom - b.Top + 1},
      {FrameType::Top, &frame.TopLine(), b.Left, b.Top, b.Right - b.Left + 1, 0},
      {FrameType::Bottom, &frame.BottomLine(), b.Left, b.Bottom, b.Right - b.Left + 1, 0},
  };
  for (const auto& side : sides) {
    if (!typ.Has(side.Type)) continue;
    // Only sides that are drawn take a number.
    ++objectId_;
    int64_t width = PptxEmu(side.Line->Width());
    // A 1 pixel line is 12000 EMU wide, and a double one 36000.
    if (side.Line->Style() == FrameStyle::Double) width *= 3;
    slide_ += "<p:cxnSp><p:nvCxnSpPr><p:cNvPr id=\"" + PptxInt(objectId_ + 1) + "\" name=\"Line" +
              PptxInt(objectId_) + "\"/><p:cNvCxnSpPr/><p:nvPr/></p:nvCxnSpPr><p:spPr>" +
              PptxXfrm(side.X, side.Y, side.CX, side.CY) +
              "<a:prstGeom prst=\"line\"><a:avLst/></a:prstGeom><a:ln w=\"" + PptxInt(width) +
              "\"><a:solidFill><a:srgbClr val=\"" + PptxLineColor(side.Line->Color()) +
              "\"/></a:solidFill><a:prstDash val=\"" + PptxDash(side.Line->Style()) +
              "\"/></a:ln></p:spPr><p:style><a:lnRef idx=\"1\"><a:schemeClr val=\"accent1\"/>"
              "</a:lnRef><a:fillRef idx=\"0\"><a:schemeClr val=\"accent1\"/></a:fillRef>"
              "<a:effectRef idx=\"0\"><a:schemeClr val=\"accent1\"/></a:effectRef><a:fontRef "
              "idx=\"minor\"><a:schemeClr val=\"tx1\"/></a:fontRef></p:style></p:cxnSp>";
  }
}

// Closes the elements that StartPage opened and writes both buffers as parts. The part names carry
// the slide number and must match the entries StartPage made in the content types and the
// presentation's relationships.
void PPTXExport::FinishPage(ReportPage*, int32_t) {
  if (!package_ || slideId_ == 0) return;
  const String id = core::IntToStr(slideId_);
  slideRels_ += "</Relationships>";
  slide_ += "</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>";
  PptxWritePart(*package_, u"ppt/slides/_rels/slide" + id + u".xml.rels", slideRels_);
  PptxWritePart(*package_, u"ppt/slides/slide" + id + u".xml", slide_);
  // Frees the page's text. Pictures numbered so far stay known, so later slides can reuse them.
  slide_.clear();
  slideRels_.clear();
  relatedOnSlide_.clear();
}

// Adds the closing tags to the three open parts, packs them and releases everything. The tags must
// be written before Pack, which takes the parts as they stand. Without a package, as when Start
// returned false, nothing happens.
void PPTXExport::Finish() {
  if (!package_) return;
  WriteStreamText(*contentTypes_, u"</Types>", false);
  // The slide size comes after the slide list in the presentation's element order, which is why it
  // waits until the last page is known.
  WriteStreamText(*presentation_,
                  u"</p:sldIdLst><p:sldSz cx=\"" + core::IntToStr(width_) + u"\" cy=\"" +
                      core::IntToStr(height_) +
                      u"\" type=\"custom\"/><p:notesSz cx=\"6858000\" cy=\"9144000\"/>"
                      u"<p:defaultTextStyle><a:defPPr><a:defRPr lang=\"en-US\"/></a:defPPr>"
                      u"</p:defaultTextStyle></p:presentation>",
                  false);
  WriteStreamText(*presentationRels_, u"</Relationships>", false);
  // A stream set by the caller receives the package directly and stays the caller's. Otherwise the
  // transport supplies the output, gets a chance to process it after packing, and takes it back.
  if (Stream) {
    package_->Pack(*Stream);
  } else {
    CustomIOTransport& transport = IOTransport() ? *IOTransport() : DefaultIOTransport();
    core::Stream* output = transport.GetStream();
    package_->Pack(*output);
    transport.DoFilterProcessStream(*output, this);
    transport.FreeStream(output);
  }
  Release();
}

// Returns the exporter to its idle state. Start, Finish, ClearResources and the destructor all
// call it, so it has to work with nothing open as well.
void PPTXExport::Release() {
  package_.reset();
  // These pointers came from the package and must not be used once it is gone.
  contentTypes_ = presentation_ = presentationRels_ = nullptr;
  slide_.clear();
  slideRels_.clear();
  slideId_ = 0;
  // Picture numbers name files inside one package, so they must not carry over to the next export.
  pictureNumbers_.clear();
  relatedOnSlide_.clear();
}

void PPTXExport::ClearResources() {
  Release();
}

}  // namespace qv::report
