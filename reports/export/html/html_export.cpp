// The HTML export.
#include "reports/export/html/html_export.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/graphics/color.h"
#include "platform/graphics/graphic.h"
#include "platform/ui/services/shell_open.h"
#include "reports/export/common/filter_registration.h"
#include "reports/export/common/outline_nodes.h"
#include "reports/export/matrix/export_matrix.h"
#include "reports/export/ooxml/ooxml_writers.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/graphics/picture_cache_options.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/picture_view.h"
#include "reports/model/views/view.h"
#include "reports/prepared/picture_cache.h"
#include "reports/text/html_tags.h"

namespace qv::report {

namespace {

// Turns the prepared pages of a report into HTML tables. Start builds an export matrix and
// ExportObject fills it with views. For a single document FinishPage just records the page and
// Finish writes everything; in multipage mode FinishPage writes a numbered document and clears the
// matrix. WriteDocument drives the output through styles, outline and rows, with cell contents
// coming from CellText and PictureReference, which stores pictures as side files. The output
// stream, its buffer and the current outline node are shared by the writing methods while one
// document is written. With Navigator on, Finish adds a frameset and a navigation bar.
constexpr uint32_t kHtmlNoColor = 0x1FFFFFFF;
// WriteLine passes its buffer on once it holds this many bytes (1 MiB), so a long report is not
// collected whole in memory.
constexpr size_t kHtmlFlushSize = 1 << 20;

int64_t HtmlRound(long double value) {
  return static_cast<int64_t>(std::nearbyintl(value));
}

String HtmlInt(int64_t value) {
  return core::IntToStr(value);
}

// An integral value without decimals, any other with two.
String HtmlFloat(long double value) {
  // A value of 4 gives "4" and 4.5 gives "4.50".
  if (value == std::trunc(value)) return core::IntToStr(static_cast<int64_t>(value));
  char text[64];
  std::snprintf(text, sizeof text, "%.2Lf", value);
  return core::U16(text);
}

// The name with its extension replaced (a name without one gets it appended).
String HtmlChangeExt(const String& name, const String& ext) {
  // A dot before the last slash belongs to a folder name, so "out.d/report" counts as having no
  // extension. Callers also pass a lone dot, which turns "report.html" into the name prefix
  // "report.".
  const size_t slash = name.rfind(u'/');
  const size_t dot = name.rfind(u'.');
  if (dot == String::npos || (slash != String::npos && dot < slash)) return name + ext;
  return name.substr(0, dot) + ext;
}

String HtmlNamePart(const String& path) {
  const size_t slash = path.rfind(u'/');
  return slash == String::npos ? path : path.substr(slash + 1);
}

// Keeps the trailing slash, so this part followed by HtmlNamePart gives the path back. A path
// without a slash gives an empty string.
String HtmlFolderPart(const String& path) {
  const size_t slash = path.rfind(u'/');
  return slash == String::npos ? String() : path.substr(0, slash + 1);
}

// Red is taken from the lowest byte but printed first, as CSS wants it: 0x0000FF gives "ff0000".
String HtmlLowerHex(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", rgb & 0xFF, (rgb >> 8) & 0xFF,
                (rgb >> 16) & 0xFF);
  return core::U16(text);
}

// CSS has no dash-dot patterns, so these become dashed or dotted, and a style not listed here is
// drawn solid.
String HtmlCssBorderStyle(FrameStyle style) {
  switch (style) {
    case FrameStyle::Dash:
    case FrameStyle::DashDot:
      return u"dashed";
    case FrameStyle::Dot:
    case FrameStyle::DashDotDot:
    case FrameStyle::AltDot:
      return u"dotted";
    case FrameStyle::Double:
    case FrameStyle::Square:
      return u"double";
    default:
      return u"solid";
  }
}

// An opened toggle carries both classes, "drop dropM". The two display rules have equal weight in
// CSS, so the one for .dropM must stay after the one for .drop, or opened lists would remain
// hidden. The report is moved 250 pixels to the right to clear the fixed outline, which is 200
// wide.
constexpr char16_t kHtmlOutlineCss[] =
    u".outlineCSS, .outlineCSS ul {list-style: none; margin: 0; padding: 0;}\r\n"
    u".outlineCSS ul {margin-left: .5em;}\r\n"
    u".outlineCSS ul li {border-left: 1px solid #ccc; padding-left: .5em;}\r\n"
    u".drop {display: inline-block; width: .8em; cursor: pointer;}\r\n"
    u".drop + ul {display: none;}\r\n"
    u".dropM + ul {display: block;}\r\n"
    u".outlineNode {color: black; text-decoration: none;}\r\n"
    u".blockOutline {position: relative;}\r\n"
    u".blockReport {position: relative; left: 250px;}\r\n"
    u".blockTableOutline {position: fixed; width: 200px; height: 95%; overflow: scroll; "
    u"border: 2px inset grey;}";

// Looks up the lists at once, so it has to be written after the outline's markup. A toggle goes in
// front of each nested list; the top list is the .outlineCSS element itself and gets none. Where
// scripts are off there are no toggles, the hiding rule matches nothing and the whole outline
// stays visible.
constexpr char16_t kHtmlOutlineScript[] =
    u"<script language=\"javascript\" type=\"text/javascript\">\r\n"
    u"var lists = document.querySelectorAll('.outlineCSS ul');\r\n"
    u"for (var i = 0; i < lists.length; i++) {\r\n"
    u"  var d = document.createElement('div'); d.className = 'drop'; d.innerHTML = '+';\r\n"
    u"  d.onclick = function() { var open = this.className == 'drop';\r\n"
    u"    this.className = open ? 'drop dropM' : 'drop'; this.innerHTML = open ? '-' : '+'; };\r\n"
    u"  lists[i].parentNode.insertBefore(d, lists[i]);\r\n"
    u"}\r\n"
    u"</script>";

// The option-setting class of the HTML export for a report server.
class HTMLRTTIExportHelper : public CustomRTTIExportHelper {
 public:
  using CustomRTTIExportHelper::CustomRTTIExportHelper;
  // The cast holds because CreateRTTIHelper makes this helper from an HTMLExport. Names are
  // compared without regard to ASCII case, and a name not handled here goes to the base class.
  String ReadProp(const String& name) override {
    auto& e = static_cast<HTMLExport&>(ExportFilter());
    const String key = core::AsciiLower(name);
    if (key == u"printlink") return e.PrintLink;
    if (key == u"refreshlink") return e.RefreshLink;
    return CustomRTTIExportHelper::ReadProp(name);
  }
  // The two switches turn on for "yes" in any letter case; any other value, "true" included, turns
  // them off.
  void WriteProp(const String& name, const String& type, const String& value) override {
    auto& e = static_cast<HTMLExport&>(ExportFilter());
    const String key = core::AsciiLower(name);
    if (key == u"server")
      e.Server = core::AsciiLower(value) == u"yes";
    else if (key == u"usetemplates")
      e.UseTemplates = core::AsciiLower(value) == u"yes";
    else if (key == u"printlink")
      e.PrintLink = value;
    else if (key == u"refreshlink")
      e.RefreshLink = value;
    else if (key == u"parentdetailurl")
      e.ParentDetailURL = value;
    else
      CustomRTTIExportHelper::WriteProp(name, type, value);
  }
};

}  // namespace

void RegisterHTMLExportMessages() {
  // Each constructor calls this function, and the static flag is what all those calls share.
  static std::once_flag once;
  RegisterExportMessages(once, {{u"HTMLexport", u"HTML file"},
                                {u"8210", u"HTML file (*.html)|*.html"},
                                {u"HTMLNavFirst", u"First"},
                                {u"HTMLNavPrev", u"Prev"},
                                {u"HTMLNavNext", u"Next"},
                                {u"HTMLNavLast", u"Last"},
                                {u"HTMLNavTotal", u"Total pages"}});
}

HTMLExport::HTMLExport(platform::components::Component* owner) : CustomWebExportFilter(owner) {
  // Has to come before the lookup below, which reads one of the texts registered here.
  RegisterHTMLExportMessages();
  FilterDesc = foundation::ResourceString(u"8210");
  // The list is made here unless it exists already, since Start and the writing methods use it
  // without a check.
  if (!Files) Files = std::make_unique<platform::components::StringList>();
}

HTMLExport::~HTMLExport() {
  Release();
}

const platform::components::ClassInfo& HTMLExport::StaticClassInfo() {
  using S = HTMLExport;
  namespace pc = platform::components;
  // Built at the first call and shared afterwards. Multipage is bound to its setter rather than to
  // the field, so setting it by name also has the setter's effect on Outline.
  static const pc::ClassInfo info = ExportFilterClassInfo(
      u"TrpHTMLExport", ExportFilterProperties<S>()
                            .Boolean<&S::ExportStyles>(u"ExportStyles")
                            .Boolean<&S::ExportPictures>(u"ExportPictures")
                            .Enumeration<&S::PictureType>(u"PictureType", PictureTypeEnumInfo())
                            .Boolean<&S::PicsInSameFolder>(u"PicsInSameFolder")
                            .Boolean<&S::FixedWidth>(u"FixedWidth")
                            .Boolean<&S::Centered>(u"Centered")
                            .Boolean(
                                u"Multipage", [](const S& s) { return s.Multipage(); },
                                [](S& s, bool on) { s.SetMultipage(on); })
                            .Boolean<&S::Navigator>(u"Navigator")
                            .Boolean<&S::Outline>(u"Outline")
                            .Boolean<&S::AbsLinks>(u"AbsLinks")
                            .Boolean<&S::Background>(u"Background")
                            .Boolean<&S::EmptyLines>(u"EmptyLines")
                            .Boolean<&S::Print>(u"Print")
                            .String<&S::URLTarget>(u"URLTarget")
                            .Boolean<&S::MozillaFrames>(u"MozillaFrames")
                            .OpenAfterExport()
                            .OverwritePrompt()
                            .Integer(
                                u"PictureScale", [](const S& s) { return s.PictureScale(); },
                                [](S& s, int32_t v) { s.SetPictureScale(v); }));
  return info;
}

String HTMLExport::GetExportType(ExportType kind) const {
  return kind == ExportType::fretExportAlias ? u"htm" : u"html";
}

String HTMLExport::GetDescription() const {
  return foundation::ResourceString(u"HTMLexport");
}

void HTMLExport::SetMultipage(bool on) {
  multipage_ = on;
  // An outline is not combined with separate page documents. Turning multipage off again does not
  // bring the outline back.
  if (on) Outline = false;
}

// Serves text and attribute values in double quotes; single quotes pass unchanged, so attributes
// filled from here must use double ones. Input is taken as plain text, which means that an entity
// already in it is escaped again: "&lt;" comes out as "&amp;lt;".
String HTMLExport::EscapeHTML(StringView text) {
  String out;
  out.reserve(text.size());
  for (char16_t c : text) {
    switch (c) {
      case u'"':
        out += u"&quot;";
        break;
      case u'&':
        out += u"&amp;";
        break;
      case u'<':
        out += u"&lt;";
        break;
      case u'>':
        out += u"&gt;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// Refuses three schemes and lets everything else through, relative addresses and unknown schemes
// included.
bool HTMLExport::SafeURL(StringView url) {
  // The scheme as a browser reads it: blanks and control characters before and inside it
  // are skipped.
  String scheme;
  // Letters are lowered as they are collected, so " Java", a tab and "Script:x" together give
  // "javascript" and are refused. The colon ends the scheme.
  for (char16_t c : url) {
    if (c <= u' ') continue;
    if (c == u':') break;
    // The longest refused scheme has ten letters, so after 17 characters the answer is settled and
    // the rest of a long address need not be read.
    if (scheme.size() > 16) break;
    scheme.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c);
  }
  return scheme != u"javascript" && scheme != u"vbscript" && scheme != u"data";
}

// For "out/report.html" this is "out/report.files/", or "out/report." when the files share the
// folder. SideFileName appends the bare name, so page 2 becomes "out/report.files/2.html" or
// "out/report.2.html".
String HTMLExport::SideFiles() const {
  const String& f = FileName();
  if (PicsInSameFolder) return HtmlChangeExt(f, u".");
  return HtmlChangeExt(f, u".files") + u"/";
}

// The prefix for links inside a written document. With a shared folder the prefix is part of the
// file names and is needed in every mode. Multipage and navigator documents lie in the side folder
// themselves, so there the bare name is enough. A single document stands beside that folder and
// has to name it, with AbsLinks including the folder part of FileName().
String HTMLExport::LinkPrefix() const {
  const String n = HtmlNamePart(FileName());
  if (PicsInSameFolder) return HtmlChangeExt(n, u".");
  if (multipage_ || Navigator) return String();
  if (AbsLinks) return HtmlFolderPart(FileName()) + HtmlChangeExt(n, u".files") + u"/";
  return HtmlChangeExt(n, u".files") + u"/";
}

// The frameset is written under FileName() itself, outside the side folder, so its links need the
// folder even in the modes where LinkPrefix gives nothing.
String HTMLExport::FramePrefix() const {
  const String n = HtmlNamePart(FileName());
  return PicsInSameFolder ? HtmlChangeExt(n, u".") : HtmlChangeExt(n, u".files") + u"/";
}

bool HTMLExport::Start() {
  HTMLDocumentBegin.clear();
  HTMLDocumentEnd.clear();
  // For a server the output is a fragment: these lines stay empty, and WriteDocument leaves out
  // the title and the head and body tags as well.
  if (!Server) {
    HTMLDocumentBegin = {u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">",
                         u"<html><head>",
                         u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
                         u"<meta name=\"Generator\" content=\"QV Office 1.0\">"};
    if (Outline) HTMLDocumentEnd.push_back(u"</table>");
    HTMLDocumentEnd.push_back(u"</body></html>");
  }
  CustomIOTransport& transport = IOTransport() ? *IOTransport() : DefaultIOTransport();
  // A transport that puts everything into one container gets prefixed names instead of a
  // subfolder, whatever the setting was. This must be decided before the first side-file name is
  // built.
  if (transport.AllInOneContainer()) PicsInSameFolder = true;
  // Without a file name or a stream there is nowhere to write. No matrix is made then, and the
  // later steps test for that.
  if (FileName().empty() && !Stream) return false;
  Release();
  currentPage_ = 0;
  matrix_ = std::make_unique<IEMatrix>();
  IEMatrix& m = *matrix_;
  if (Report()) {
    if (PictureCacheOptions* options = Report()->GetPictureCacheOptions())
      m.Pictures().SetOptions(*options);
    m.Pictures().SetTempDir(Report()->GetEngineOptions().TempDir);
  }
  m.Pictures().SetUseFileCache(UseFileCache);
  {
    // The options are copied, changed in one point and set again, so the others taken from the
    // report above survive. The order matters: setting the report's options afterwards would
    // overwrite the hash choice.
    PictureCacheOptions options;
    options.Assign(m.Pictures().Options());
    options.SetCalculateHash(CalculatePictureHash);
    m.Pictures().SetOptions(options);
  }
  if (OnProcessHyperLink) m.OnGetURL = OnProcessHyperLink;
  m.ParentDetailURL = ParentDetailURL;
  m.SourceReport = Report();
  // In multipage mode the matrix is prepared again for each page, so its progress is shown for a
  // single document only.
  m.ShowProgress = ShowProgress && !multipage_;
  m.Inaccuracy = 0.5;
  m.RotatedAsImage = true;
  m.FramesOptimization = true;
  m.Background = Background;
  m.BackgroundImage = false;
  m.Printable = ExportNotPrintable;
  m.RichText = true;
  m.PictureScale = PictureScale();
  m.PlainRich = true;
  m.EmptyLines = EmptyLines;
  // A stream given by the caller takes one document and nothing beside it, so the modes that need
  // further files are switched off. The change is made to the export's own settings.
  if (Stream) {
    multipage_ = false;
    ExportPictures = false;
    Navigator = false;
  }
  Files->Clear();
  // Names left from an earlier run would make PictureReference skip pictures that this run still
  // has to write.
  written_.clear();
  outlineTree_ = std::make_unique<HTMLOutlineNode>();
  currentNode_ = nullptr;
  if (Outline && Report() && Report()->PreviewPages())
    if (CustomOutline* outline = Report()->PreviewPages()->Outline()) {
      // The tree is copied from the top level down, so the outline is put back there first.
      outline->LevelRoot();
      BuildHTMLOutline(*outline, *outlineTree_, 0);
    }
  return true;
}

void HTMLExport::StartPage(ReportPage*, int32_t) {
  // Counts exported pages from 1. The number names the page documents in multipage mode and is the
  // page total in the navigation bar.
  ++currentPage_;
  background_.reset();
  hasBackground_ = false;
}

void HTMLExport::ExportObject(platform::components::Component* component) {
  if (!matrix_) return;
  auto* view = dynamic_cast<View*>(component);
  if (!view || !view->Visibility().Has(VisibilityType::Export)) return;
  // Memos and lines go into the matrix in any case; other views are added only when pictures are
  // wanted.
  if (dynamic_cast<CustomMemoView*>(view) || dynamic_cast<CustomLineView*>(view) || ExportPictures)
    matrix_->AddObject(view);
  if (foundation::IsPageBackground(view) && ExportPictures && Background) {
    // Drawn unscaled, with the view's own position as the origin. If nothing could be drawn the
    // flag stays false and the body tag gets no background.
    background_ = DrawViewPicture(*view, 1, false, view->AbsLeft(), view->AbsTop(),
                                  std::nearbyintl(view->Width()), std::nearbyintl(view->Height()));
    hasBackground_ = background_ != nullptr;
  }
}

void HTMLExport::FinishPage(ReportPage* page, int32_t index) {
  if (!matrix_ || !page) return;
  if (!multipage_) {
    // The matrix goes on collecting the following pages; the page recorded here supplies the break
    // that WriteRows later reads with GetPageBreak.
    matrix_->AddPage(page->Orientation() == PrinterOrientation::poLandscape
                         ? PageOrientation::poLandscape
                         : PageOrientation::poPortrait,
                     page->Width(), page->Height(), page->LeftMargin(), page->TopMargin(),
                     page->RightMargin(), page->BottomMargin(), page->MirrorMargins, index);
    return;
  }
  WritePageDocument(core::IntToStr(currentPage_) + u".html");
  // The index counts from 0, so the last of five pages has index 4. Clear gets true for that page,
  // as it does in Finish and Release.
  const bool last =
      Report() && Report()->PreviewPages() && Report()->PreviewPages()->Count() == index + 1;
  matrix_->Clear(last);
}

// Runs when all views of the page are in the matrix, which has to be prepared before its rows can
// be written. Errors of the library's own type are reported here and not passed on to FinishPage.
void HTMLExport::WritePageDocument(const String& name) {
  CustomIOTransport* transport = nullptr;
  core::Stream* stream = nullptr;
  try {
    matrix_->Prepare();
    stream = OpenSideFile(name, transport);
    WriteDocument(*stream);
    transport->FreeStream(stream);
    Files->Add(SideFileName(name));
  } catch (const core::Exception& e) {
    // The stream is null when opening it was what failed, and then there is nothing to give back.
    if (stream && transport) transport->FreeStream(stream);
    ReportFailure(e.Message());
  }
}

void HTMLExport::Finish() {
  // No matrix means that Start gave up or the resources were cleared already.
  if (!matrix_) return;
  if (!multipage_) {
    CustomIOTransport* transport = nullptr;
    core::Stream* stream = nullptr;
    try {
      matrix_->Prepare();
      if (Stream) {
        // The caller's stream is neither freed here nor entered in Files.
        WriteDocument(*Stream);
      } else if (Navigator) {
        // With the navigator, FileName() is taken by the frameset, so the report itself becomes a
        // side file that the main frame loads.
        stream = OpenSideFile(u"main.html", transport);
        WriteDocument(*stream);
        transport->FreeStream(stream);
        Files->Add(SideFileName(u"main.html"));
      } else {
        transport = IOTransport() ? IOTransport() : &DefaultIOTransport();
        stream = transport->GetStream();
        WriteDocument(*stream);
        transport->FreeStream(stream);
        Files->Add(FileName());
      }
    } catch (const core::Exception& e) {
      if (stream && transport) transport->FreeStream(stream);
      ReportFailure(e.Message());
    }
    matrix_->Clear(true);
  }
  // Comes after the documents, when the count of exported pages is final.
  if (Navigator && !Stream) WriteNavigation();
  matrix_.reset();
  outlineTree_.reset();
}

void HTMLExport::AfterFinish() {
  if (!OpenAfterExport || Stream || Failed() || FileName().empty()) return;
  // Separate pages without a navigator leave nothing under FileName() itself, so the first page is
  // opened instead.
  platform::ui::ShellOpen(multipage_ && !Navigator ? SideFileName(u"1.html") : FileName());
}

void HTMLExport::ClearResources() {
  Release();
}

std::unique_ptr<CustomRTTIExportHelper> HTMLExport::CreateRTTIHelper() {
  return std::make_unique<HTMLRTTIExportHelper>(*this);
}

// Used by Start, ClearResources and the destructor, and may run repeatedly: the matrix is tested
// before use and resetting an empty pointer does nothing.
void HTMLExport::Release() {
  if (matrix_) matrix_->Clear(true);
  matrix_.reset();
  outlineTree_.reset();
  currentNode_ = nullptr;
  background_.reset();
  hasBackground_ = false;
  buffer_.clear();
  out_ = nullptr;
}

// ---- side files ----

String HTMLExport::SideFileName(const String& name) const {
  return SideFiles() + name;
}

// The caller has to give the stream back through the transport returned with it, since that may be
// the export's own or the default one.
core::Stream* HTMLExport::OpenSideFile(const String& name, CustomIOTransport*& transport) {
  transport = IOTransport() ? IOTransport() : &DefaultIOTransport();
  // Names below the document's folder: the side-file folder (or the name prefix) first.
  const String relative = SideFileName(name).substr(HtmlFolderPart(FileName()).size());
  // For "out/report.files/2.html" the name below the document's folder is "report.files/2.html",
  // and the container "report.files" is created without its slash. With prefixed names there is no
  // folder part and no container is made.
  const String folder = HtmlFolderPart(relative);
  if (!folder.empty()) transport->CreateContainer(folder.substr(0, folder.size() - 1));
  return transport->GetStream(relative);
}

// The name is entered in Files and written_ only after the write went through, so a picture that
// failed is tried again when another cell uses it. Errors are passed on once the stream has been
// given back.
void HTMLExport::WriteSideFile(const String& name,
                               const std::function<void(core::Stream&)>& write) {
  CustomIOTransport* transport = nullptr;
  core::Stream* stream = OpenSideFile(name, transport);
  try {
    write(*stream);
  } catch (...) {
    transport->FreeStream(stream);
    throw;
  }
  transport->FreeStream(stream);
  Files->Add(SideFileName(name));
  written_.insert(name);
}

// ---- writing ----

void HTMLExport::WriteLine(const String& text) {
  AppendUtf8(buffer_, text);
  buffer_ += "\r\n";
  // Outside WriteDocument there is no stream, and then the text stays in the buffer.
  if (buffer_.size() >= kHtmlFlushSize && out_) {
    out_->WriteBuffer(buffer_.data(), static_cast<int64_t>(buffer_.size()));
    buffer_.clear();
  }
}

String HTMLExport::Title() const {
  if (!Report()) return String();
  // The name from the report's options goes first; otherwise the report's file name serves,
  // without folder and extension. With neither, the title is empty.
  String title = Report()->GetReportOptions().Name;
  if (title.empty()) {
    title = HtmlNamePart(Report()->FileName());
    const size_t dot = title.rfind(u'.');
    if (dot != String::npos) title.resize(dot);
  }
  return title;
}

void HTMLExport::WriteDocument(core::Stream& out) {
  out_ = &out;
  buffer_.clear();
  // Anchors are handed out in outline order while the rows are written, so a document starts again
  // at the first node.
  currentNode_ = outlineTree_ ? outlineTree_->First.get() : nullptr;
  for (const String& line : HTMLDocumentBegin) WriteLine(line);
  if (Print)
    WriteLine(Server
                  ? u"<script language=\"javascript\" type=\"text/javascript\"> print();</script>"
                  : u"<script language=\"javascript\" type=\"text/javascript\"> parent.focus(); "
                    u"parent.print();</script>");
  // The title is report data: escaped as text.
  if (!Server) {
    WriteLine(u"<title>" + EscapeHTML(Title()) + u"</title>");
  } else if (OnGetToolbarTemplate) {
    String text;
    OnGetToolbarTemplate(currentPage_, pagesCount_, multipage_, Navigator, text);
    WriteLine(text);
  }
  if (ExportStyles) WriteStyles();
  const bool outline = Outline && outlineTree_ && outlineTree_->First;
  if (!Server) {
    WriteLine(u"</head>");
    // The tag is left open so that the background attribute can be put in; a later line closes it.
    WriteLine(u"<body");
    if (hasBackground_ && ExportPictures) {
      // This call also writes the picture file, so it is made just once and its result kept.
      const String reference = BackgroundReference();
      if (!reference.empty()) WriteLine(u" background=\"" + EscapeHTML(reference) + u"\"");
    }
    WriteLine(u" bgcolor=\"#FFFFFF\" text=\"#000000\">");
    for (const String& line : HTMLDocumentBody) WriteLine(line);
  }
  if (outline) {
    String items;
    OutlineToHTML(outlineTree_->First.get(), items);
    WriteLine(u"<table class = \"blockTableOutline\" >");
    WriteLine(u"<tr>");
    WriteLine(u"<td style=\"overflow-y:scroll;\">");
    WriteLine(u"<ul class=\"outlineCSS\">" + items + u"</ul>");
    WriteLine(u"</td>");
    WriteLine(u"</tr>");
    WriteLine(u"</table>");
    WriteLine(u"<table class = \"blockReport\">");
    WriteLine(u"<td>");
  }
  // The anchor for page 1. WriteRows writes those of the later pages where their tables begin.
  WriteLine(u"<a name=\"PageN1\"></a>");
  WriteTableHead(false);
  WriteRows();
  // In a single document WriteRows closes the table at each page end, the last included. In
  // multipage mode no page was added to the matrix, so there are no breaks and the table is still
  // open here. The same holds when there are fewer than two vertical positions and hence no rows.
  if (multipage_ || matrix_->Height() < 2) WriteLine(u"</table>");
  if (outline) {
    WriteLine(u"</td>");
    WriteLine(u"</table>");
    WriteLine(kHtmlOutlineScript);
  }
  for (const String& line : HTMLDocumentEnd) WriteLine(line);
  // Sends what is left below the flush limit. The pointer is cleared afterwards because the caller
  // may free the stream.
  out.WriteBuffer(buffer_.data(), static_cast<int64_t>(buffer_.size()));
  buffer_.clear();
  out_ = nullptr;
}

void HTMLExport::WriteStyles() {
  IEMatrix& m = *matrix_;
  WriteLine(u"<style type=\"text/css\"><!-- ");
  WriteLine(
      u"@media print {#rpreport {display:block;} #rpreportspan {display:block;} @page {margin: "
      u"0cm 0cm 0cm 0cm;} }");
  WriteLine(
      u".page_break {page-break-before: always; page-break-inside: avoid; break-inside: avoid;}");
  // The class number is the style's index in the matrix, the same one that WriteRows puts into a
  // cell's class attribute.
  for (int32_t i = 0; i < m.StylesCount(); ++i) {
    const IEMStyle& s = *m.GetStyleById(i);
    WriteLine(u".s" + HtmlInt(i) + u" {");
    if (s.Font) {
      const platform::fonts::Font& f = *s.Font;
      const platform::fonts::FontStyles st = f.Style();
      using platform::fonts::FontStyle;
      const bool underline = st.Has(FontStyle::Underline), strike = st.Has(FontStyle::StrikeOut);
      // Both lines as CSS takes them: one value list, not an alternative.
      const String decoration = underline && strike ? u" text-decoration: underline line-through;"
                                : underline         ? u" text-decoration: underline;"
                                : strike            ? u" text-decoration: line-through;"
                                                    : u"";
      // Font sizes go from points to CSS pixels at 96 per inch: 10 points are 13.33 and are
      // written as 13px.
      WriteLine(u" font-family: " + EscapeHTML(f.Name()) + u";\r\n font-size: " +
                HtmlInt(HtmlRound(f.Size() * 96.0L / 72)) + u"px;\r\n color: #" +
                foundation::ColorToHex(f.Color()) + u";" +
                (st.Has(FontStyle::Bold) ? u" font-weight: bold;" : u"") +
                (st.Has(FontStyle::Italic) ? u" font-style: italic;" : u" font-style: normal;") +
                decoration);
    }
    WriteLine(s.Color == kHtmlNoColor
                  ? String(u" background-color: transparent;")
                  : u" background-color: #" + foundation::ColorToHex(s.Color) + u";");
    if (s.ParagraphGap > 0) WriteLine(u"  text-indent: " + HtmlFloat(s.ParagraphGap) + u"px;");
    if (!s.FrameTyp.Empty()) {
      const struct {
        FrameType Type;
        const IEMFrameLine* Line;
        const char16_t* Name;
      } sides[] = {{FrameType::Left, &s.LeftLine, u"left"},
                   {FrameType::Right, &s.RightLine, u"right"},
                   {FrameType::Top, &s.TopLine, u"top"},
                   {FrameType::Bottom, &s.BottomLine, u"bottom"}};
      for (const auto& side : sides) {
        const String border = String(u" border-") + side.Name;
        // A side without a line gets an explicit zero width, while a style with no frame at all
        // writes no border rules.
        if (!s.FrameTyp.Has(side.Type)) {
          WriteLine(border + u"-width: 0px;");
          continue;
        }
        // A double border needs three pixels to show two lines and a gap, so width 1 becomes 3.
        // Other lines are thickened slightly: 1 gives 1.2 and is written as 1, 3 gives 3.6 and is
        // written as 4.
        long double w = side.Line->Width * (side.Line->Style == FrameStyle::Double ? 3 : 1.2L);
        // A thin line would otherwise round away: 0.3 becomes 0.36 and would be written as 0. A
        // width of exactly 0 stays 0.
        if (w > 0 && w < 1) w = 1;
        WriteLine(border + u"-color:#" + foundation::ColorToHex(side.Line->Color) + u";" + border +
                  u"-style: " + HtmlCssBorderStyle(side.Line->Style) + u";" + border + u"-width: " +
                  HtmlInt(HtmlRound(w)) + u"px;");
      }
    }
    const char16_t* align = s.HAlign == text::HAlign::haRight    ? u"Right"
                            : s.HAlign == text::HAlign::haCenter ? u"Center"
                            : s.HAlign == text::HAlign::haBlock  ? u"Justify"
                                                                 : u"Left";
    const char16_t* valign = s.VAlign == text::VAlign::vaBottom   ? u"Bottom"
                             : s.VAlign == text::VAlign::vaCenter ? u"Middle"
                                                                  : u"Top";
    WriteLine(String(u" text-align: ") + align + u"; vertical-align: " + valign + u";");
    // The gap is set on the side the text is aligned to, so vertically centered text gets none.
    // Gaps up to half a pixel are dropped, as they would round to 0.
    if (s.GapY > 0.5L) {
      if (s.VAlign == text::VAlign::vaTop)
        WriteLine(u" padding-top: " + HtmlInt(HtmlRound(s.GapY)) + u"px;");
      else if (s.VAlign == text::VAlign::vaBottom)
        WriteLine(u" padding-bottom: " + HtmlInt(HtmlRound(s.GapY)) + u"px;");
    }
    if (s.GapX > 0.5L) {
      // Justified text reaches both edges and therefore takes this padding and the right one
      // below.
      if (s.HAlign == text::HAlign::haLeft || s.HAlign == text::HAlign::haBlock)
        WriteLine(u" padding-left: " + HtmlInt(HtmlRound(s.GapX)) + u"px;");
      if (s.HAlign == text::HAlign::haRight || s.HAlign == text::HAlign::haBlock)
        WriteLine(u" padding-right: " + HtmlInt(HtmlRound(s.GapX)) + u"px;");
    }
    WriteLine(u"}");
  }
  // CellText may wrap a cell in a paragraph, whose default margins would make the row higher than
  // the report has it.
  WriteLine(u"P {margin: 0;}");
  if (Outline) WriteLine(kHtmlOutlineCss);
  WriteLine(u"--></style>");
}

void HTMLExport::WriteTableHead(bool pageBreak) {
  IEMatrix& m = *matrix_;
  String head = u"<table";
  if (FixedWidth) head += u" width=\"" + HtmlInt(HtmlRound(m.MaxWidth() - m.Left())) + u"\"";
  if (Centered) head += u" align=\"center\"";
  head += u" border=\"0\" cellspacing=\"0\" cellpadding=\"0\"";
  head += pageBreak ? u" class=\"page_break\">" : u">";
  WriteLine(head);
  // The table opens with a row one pixel high that has a cell for each column and sets the widths.
  // Data rows cannot do this, since their cells may span several columns.
  String columns = u"<tr style=\"height: 1px\">";
  if (m.Width() < 2) columns += u"<td/>";
  // The positions are column edges, one more than there are columns: 0, 100 and 250 give widths of
  // 100 and 150.
  for (int32_t x = 0; x + 1 < m.Width(); ++x)
    columns +=
        u"<td width=\"" + HtmlInt(HtmlRound(m.GetXPosById(x + 1) - m.GetXPosById(x))) + u"\"/>";
  WriteLine(columns + u"</tr>");
}

void HTMLExport::WriteRows() {
  IEMatrix& m = *matrix_;
  // Counter marks the objects already written. An object that spans cells is met once in each of
  // them but must give a single td.
  for (int32_t i = 0; i < m.ObjectsCount(); ++i) m.GetObjectById(i)->Counter = 0;
  const int32_t pages = m.PagesCount();
  int32_t page = 0;
  for (int32_t y = 0; y + 1 < m.Height(); ++y) {
    if (Terminated) break;
    // Row heights are written slightly reduced: 100 gives 97.09 and is written as 97. A height
    // that rounds to 0 is raised to 1 further down.
    const int64_t h = HtmlRound((m.GetYPosById(y + 1) - m.GetYPosById(y)) / 1.03L);
    bool pageEnd = false;
    // The row whose lower edge reaches the current break is the last of its page. Both sides are
    // rounded so that a fraction of a pixel does not push the break to the next row.
    if (page < pages && HtmlRound(m.GetYPosById(y + 1)) >= HtmlRound(m.GetPageBreak(page))) {
      pageEnd = true;
      ++page;
    }
    String anchor;
    if (Outline && currentNode_ && m.Width() > 1 && m.GetCell(0, y) >= 0) {
      IEMObject& o = *m.GetObjectById(m.GetCell(0, y));
      const int32_t nodePage = currentNode_->Dest;
      // The matrix runs on over all pages, so a node's page start is added as an offset. The page
      // is taken as counting from 0: page 0 starts at 0, and page 2 at break 1, the end of the
      // page before it.
      const double offset = nodePage > 0 && nodePage - 1 < pages
                                ? static_cast<double>(m.GetPageBreak(nodePage - 1))
                                : 0;
      TakeOutlineAnchor(currentNode_, anchor, static_cast<double>(o.Top),
                        static_cast<double>(o.Height), offset);
    }
    String row = u"<tr" + anchor + u" style=\"height:" + HtmlInt(h == 0 ? 1 : h) + u"px\">";
    for (int32_t x = 0; x + 1 < m.Width(); ++x) {
      const int32_t index = m.GetCell(x, y);
      if (index < 0) {
        row += u"<td/>";
        continue;
      }
      IEMObject& o = *m.GetObjectById(index);
      // Another part of an object that was written earlier. Its colspan and rowspan already hold
      // this place, and a td here would push the rest of the row to the right.
      if (o.Counter != 0) continue;
      o.Counter = 1;
      int32_t px = 0, py = 0, dx = 1, dy = 1;
      m.GetObjectPos(index, px, py, dx, dy);
      row += u"<td";
      if (dx >= 2) row += u" colspan=\"" + HtmlInt(dx) + u"\"";
      if (dy >= 2) row += u" rowspan=\"" + HtmlInt(dy) + u"\"";
      if (ExportStyles && o.StyleIndex >= 0) row += u" class=\"s" + HtmlInt(o.StyleIndex) + u"\"";
      String memo;
      for (size_t i = 0; i < o.Memo.size(); ++i) memo += (i ? u"\r\n" : u"") + o.Memo[i];
      // Blank cells still get a non-breaking space or a picture; at normal font size that line
      // could stretch a low row.
      if (core::Trim(memo).empty()) row += u" style=\"font-size:1px\"";
      row += u">";
      String url = o.URL;
      // An address of the form "@3" leads to a page of the report: "#PageN3" in a single document,
      // matching the anchors written at the page breaks, or the document "3.html" with its prefix
      // in multipage mode. The leading sign is dropped in both cases.
      if (!url.empty() && url[0] == u'@')
        url = multipage_ ? LinkPrefix() + core::Trim(url.substr(1)) + u".html"
                         : u"#PageN" + url.substr(1);
      // Cell links are report data: escaped, quoted, and never a script.
      const bool link = !url.empty() && SafeURL(url);
      if (link) {
        row += u"<a href=\"" + EscapeHTML(url) + u"\"";
        if (!URLTarget.empty()) row += u" target=\"" + EscapeHTML(URLTarget) + u"\"";
        row += u">";
      }
      if (o.IsText)
        row += CellText(o);
      else
        row += PictureReference(o);
      if (link) row += u"</a>";
      row += u"</td>";
    }
    WriteLine(row + u"</tr>");
    if (pageEnd) {
      WriteLine(u"</table>");
      // A new table is opened only when another row follows. The counter has been raised already,
      // so after the first break it is 1 and the anchor is PageN2.
      if (y + 2 < m.Height()) {
        WriteLine(u"<a name=\"PageN" + HtmlInt(page + 1) + u"\"></a>");
        WriteTableHead(true);
      }
    }
  }
}

String HTMLExport::CellText(const IEMObject& o) {
  String text;
  for (size_t i = 0; i < o.Memo.size(); ++i) text += (i ? u"\r\n" : u"") + o.Memo[i];
  text::HTMLTagsList tags;
  String plain = text;
  std::vector<text::HTMLTag> records;
  try {
    tags.ExpandHTMLTags(plain);
    // The records of all lines are joined into one list, so that records[i] describes the
    // character plain[i].
    for (int32_t l = 0; l < tags.Count(); ++l)
      for (int32_t k = 0; k < tags.GetItems(l).Count(); ++k)
        records.push_back(tags.GetItems(l).GetItems(k));
  } catch (const core::Exception&) {
    // Text whose tags cannot be expanded is shown as it was entered, without formatting. It is
    // copied again because the failed call may have changed it.
    plain = text;
    records.clear();
  }
  auto escapeRun = [&plain](size_t start, size_t end) {
    String out;
    for (size_t i = start; i < end; ++i) {
      const char16_t c = plain[i];
      if (c == u'\r') continue;
      if (c == u'\n') {
        // A line feed after a carriage return becomes a break, while a lone one stays a plain
        // newline, which a browser shows as a space. The look back goes into the whole text, so a
        // pair split between two runs is still recognized.
        out += i > 0 && plain[i - 1] == u'\r' ? u"<br>" : u"\n";
        continue;
      }
      out += EscapeHTML(StringView(&c, 1));
    }
    return out;
  };
  String result;
  if (records.empty()) {
    result = escapeRun(0, plain.size());
  } else {
    const size_t n = std::min(plain.size(), records.size());
    using platform::fonts::FontStyle;
    auto same = [](const text::HTMLTag& a, const text::HTMLTag& b) {
      return a.Style == b.Style && a.Color == b.Color && a.SubType == b.SubType;
    };
    // Neighbouring characters with equal format are joined into one run: "ab" followed by a bold
    // "cd" gives two runs, "ab" and "<b>cd</b>".
    for (size_t start = 0; start < n;) {
      size_t end = start + 1;
      while (end < n && same(records[end], records[start])) ++end;
      const text::HTMLTag& tag = records[start];
      String run = escapeRun(start, end);
      // The tags are wrapped from the inside out, so each stays properly nested, with bold
      // innermost and the color span outermost.
      if (tag.Style.Has(FontStyle::Bold)) run = u"<b>" + run + u"</b>";
      if (tag.Style.Has(FontStyle::Italic)) run = u"<i>" + run + u"</i>";
      if (tag.Style.Has(FontStyle::Underline)) run = u"<u>" + run + u"</u>";
      if (tag.Style.Has(FontStyle::StrikeOut)) run = u"<s>" + run + u"</s>";
      if (tag.SubType == text::SubStyle::ssSubscript) run = u"<sub>" + run + u"</sub>";
      if (tag.SubType == text::SubStyle::ssSuperscript) run = u"<sup>" + run + u"</sup>";
      // Color 0 adds no span, and the text then keeps the color of the cell's style.
      if (tag.Color != 0)
        run = u"<span style=\"color:#" + HtmlLowerHex(platform::graphics::ColorToRGB(tag.Color)) +
              u"\">" + run + u"</span>";
      result += run;
      start = end;
    }
    // Characters beyond the last record are still written, without formatting.
    if (plain.size() > n) result += escapeRun(n, plain.size());
  }
  // A cell with nothing to show gets a non-breaking space in place of the blanks.
  if (core::Trim(text).empty()) return u"&nbsp;";
  if (o.Style && o.Style->ParagraphGap != 0 && o.Memo.size() > 1)
    result = u"<p>" + result + u"</p>";
  return result.empty() ? String(u"&nbsp;") : result;
}

String HTMLExport::PictureReference(IEMObject& o) {
  const platform::graphics::Graphic* graphic = o.Image();
  if (!graphic) return u"&nbsp;";
  String reference;
  const String ext = PictureTypeToExtension(PictureType);
  // A handler takes over the storing and supplies the address; no side file is written then.
  if (OnExportImage) {
    OnExportImage(*graphic, PictureType, reference);
  } else {
    // The name comes from the image's identifier, so cells with the same identifier share one
    // file.
    const String name = u"img" + o.ImageID() + u"." + ext;
    try {
      // Skipped only when this export wrote it: an older file of that name is replaced.
      if (!written_.count(name))
        WriteSideFile(name, [&](core::Stream& s) { SaveGraphicAs(*graphic, s, PictureType); });
    } catch (const core::Exception& e) {
      // A picture that could not be written is reported, and the cell still gets its image tag.
      ReportFailure(e.Message());
    }
    reference = LinkPrefix() + name;
    if (Server) {
      // On a server the last folder of the side-file path is put in front. For
      // "out/abc/report.html" with a shared folder, PNG pictures and image identifier 1, the
      // address is "abc/report.img1.png".
      const String folder = HtmlFolderPart(SideFiles());
      const String last = HtmlNamePart(folder.substr(0, folder.empty() ? 0 : folder.size() - 1));
      reference = (last.empty() ? String() : last + u"/") + reference;
    }
  }
  // The stored picture is larger than its cell by the scale factor, so the size is divided again:
  // 200 pixels at factor 2 are shown as 100.
  const long double s = PictureScaleFactor();
  const String img = u"<img src=\"" + EscapeHTML(reference) + u"\" width=\"" +
                     HtmlInt(HtmlRound(graphic->Width() / s)) + u"\" height=\"" +
                     HtmlInt(HtmlRound(graphic->Height() / s)) + u"\" alt=\"\">";
  // Frees the picture once its file and size are done with; the graphic must not be used after
  // this.
  o.UnloadImage();
  return img;
}

String HTMLExport::BackgroundReference() {
  if (!background_) return String();
  const String ext = PictureTypeToExtension(PictureType);
  String reference;
  if (OnExportImage) {
    OnExportImage(*background_, PictureType, reference);
    return reference;
  }
  const String name = u"backgrnd." + ext;
  // Errors are not caught here as they are for cell pictures. They end the document and are
  // reported by the method that opened it.
  WriteSideFile(name, [&](core::Stream& s) { SaveGraphicAs(*background_, s, PictureType); });
  return LinkPrefix() + name;
}

void HTMLExport::WriteNavigation() {
  const String title = Title();
  const int32_t pages = currentPage_;
  try {
    // On a server no navigation bar is written; the frameset below is written in both cases.
    if (!Server) {
      String nav;
      String reportName;
      String repFile = Report() ? Report()->FileName() : String();
      if (!ReportPath.empty() && core::StartsWith(repFile, ReportPath))
        repFile = repFile.substr(ReportPath.size());
      for (char16_t c : repFile) {
        // Letters and digits stay and other characters are written as a percent sign with two hex
        // digits, a slash as "%2F". The result holds no quotes, so it can stand inside a script
        // string.
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) {
          reportName.push_back(c);
        } else {
          char hex[4];
          std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned>(c & 0xFF));
          reportName += core::U16(hex);
        }
      }
      // The navigation bar lies beside the pages it opens, so their names need a prefix only when
      // the files share the document's folder.
      const String prefix = PicsInSameFolder ? HtmlChangeExt(HtmlNamePart(FileName()), u".") : u"";
      if (UseTemplates && OnGetNavTemplate) {
        OnGetNavTemplate(reportName, multipage_, PicsInSameFolder,
                         HtmlChangeExt(HtmlNamePart(FileName()), u"."), pages, nav);
      } else {
        const String refresh =
            RefreshLink.empty()
                ? String(
                      u"parent.location = \"result?report=\" + rfRepName + \"&multipage=\" + "
                      u"rfMultipage;")
                : u"parent.location = \"" + EscapeHTML(RefreshLink) + u"\";";
        const String print = PrintLink.empty()
                                 ? String(u"parent.mainFrame.focus(); parent.mainFrame.print();")
                                 : u"parent.location = \"" + EscapeHTML(PrintLink) + u"\";";
        // DoPage accepts numbers from 1 to the page count other than the current one; for anything
        // else it puts the current number back into the field. UpdateNav also runs on load and
        // disables the buttons that lead nowhere on the first and last page. The form's submit
        // returns false, so the Enter key turns the page without sending a request.
        nav =
            u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html><head>\r\n"
            u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
            u"<meta name=\"Generator\" content=\"QV Office 1.0\">\r\n<title></title>\r\n"
            u"<script language=\"javascript\" type=\"text/javascript\">\r\n"
            u"var rfCurPage = 1; var rfPgCnt = " +
            core::IntToStr(pages) + u"; var rfRepName = \"" + reportName +
            u"\"; var rfMultipage = " + (multipage_ ? u"1" : u"0") + u"; var rfPrefix = \"" +
            EscapeHTML(prefix) +
            u"\";\r\n"
            u"function DoPage(PgN) {\r\n"
            u"  if ((PgN > 0) && (PgN <= rfPgCnt) && (PgN != rfCurPage)) {\r\n"
            u"    if (rfMultipage > 0) parent.mainFrame.location = rfPrefix + PgN + \".html\";\r\n"
            u"    else parent.mainFrame.location = rfPrefix + \"main.html#PageN\" + PgN;\r\n"
            u"    UpdateNav(PgN);\r\n"
            u"  } else document.PgForm.PgEdit.value = rfCurPage;\r\n}\r\n"
            u"function UpdateNav(PgN) {\r\n"
            u"  rfCurPage = PgN; document.PgForm.PgEdit.value = PgN;\r\n"
            u"  document.PgForm.bFirst.disabled = document.PgForm.bPrev.disabled = (PgN == 1);\r\n"
            u"  document.PgForm.bNext.disabled = document.PgForm.bLast.disabled = (PgN == "
            u"rfPgCnt);\r\n}\r\n"
            u"function RefreshRep() { " +
            refresh + u" }\r\nfunction PrintRep() { " + print +
            u" }\r\n</script></head>\r\n<body bgcolor=\"#DDDDDD\" "
            u"onload=\"UpdateNav(rfCurPage)\">\r\n"
            u"<form name=\"PgForm\" onsubmit=\"DoPage(document.PgForm.PgEdit.value); return "
            u"false;\">\r\n<table cellspacing=\"0\" cellpadding=\"0\"><tr>\r\n"
            u"<td><input type=\"button\" name=\"bFirst\" value=\"" +
            EscapeHTML(foundation::ResourceString(u"HTMLNavFirst")) +
            u"\" onclick=\"DoPage(1)\"></td>\r\n"
            u"<td><input type=\"button\" name=\"bPrev\" value=\"" +
            EscapeHTML(foundation::ResourceString(u"HTMLNavPrev")) +
            u"\" onclick=\"DoPage(rfCurPage - 1)\"></td>\r\n"
            u"<td><input type=\"text\" name=\"PgEdit\" value=\"1\" size=\"4\"></td>\r\n"
            u"<td><input type=\"button\" name=\"bNext\" value=\"" +
            EscapeHTML(foundation::ResourceString(u"HTMLNavNext")) +
            u"\" onclick=\"DoPage(rfCurPage + 1)\"></td>\r\n"
            u"<td><input type=\"button\" name=\"bLast\" value=\"" +
            EscapeHTML(foundation::ResourceString(u"HTMLNavLast")) +
            u"\" onclick=\"DoPage(rfPgCnt)\"></td>\r\n<td>&nbsp;</td>\r\n<td>" +
            EscapeHTML(foundation::ResourceString(u"HTMLNavTotal")) +
            u": <script language=\"javascript\" type=\"text/javascript\"> "
            u"document.write(rfPgCnt);</script></td>\r\n"
            u"</tr></table></form>\r\n</body></html>";
      }
      WriteSideFile(u"nav.html", [&](core::Stream& s) { WriteStreamText(s, nav, true); });
    }
    String frames;
    const String p = FramePrefix();
    if (UseTemplates && OnGetMainTemplate) {
      OnGetMainTemplate(title, p, multipage_, Navigator, frames);
    } else {
      frames =
          u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\" "
          u"\"http://www.w3.org/TR/html4/frameset.dtd\">\r\n<html><head>\r\n<title>" +
          EscapeHTML(title) +
          u"</title>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
          u"charset=utf-8\">\r\n<script language=\"javascript\" type=\"text/javascript\"> "
          u"</script></head>\r\n<frameset rows=\"32,*\" cols=\"*\">\r\n<frame name=\"topFrame\" "
          u"src=\"" +
          EscapeHTML(p) +
          u"nav.html\" noresize scrolling=\"no\">\r\n<frame name=\"mainFrame\" src=\"" +
          EscapeHTML(p) + (multipage_ ? u"1.html\">" : u"main.html\">") +
          u"\r\n</frameset>\r\n</html>\r\n";
    }
    // The frameset goes to the main output, the one entered in Files as FileName(), and is written
    // after the side files it refers to.
    CustomIOTransport& transport = IOTransport() ? *IOTransport() : DefaultIOTransport();
    core::Stream* stream = transport.GetStream();
    try {
      WriteStreamText(*stream, frames, true);
    } catch (...) {
      transport.FreeStream(stream);
      throw;
    }
    transport.FreeStream(stream);
    Files->Add(FileName());
  } catch (const core::Exception& e) {
    ReportFailure(e.Message());
  }
}

}  // namespace qv::report
