// The document structure the PDF export writes around its pages: the header comment, page
// tree, information and encryption dictionaries, bookmarks from the report's outline, link
// annotations, the catalog with its viewer preferences, the cross-reference table and the
// trailer.
#include <sys/utsname.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/date_time.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "pdf/objects/cross_reference.h"
#include "pdf/objects/syntax.h"
#include "platform/components/string_list.h"
#include "reports/export/common/outline_nodes.h"
#include "reports/export/pdf/pdf_export.h"
#include "reports/foundation/report_utils.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"

namespace qv::report {

namespace {

// A damaged prepared file may nest its outline without end; deeper levels are left out.
constexpr int kPDFOutlineDepthLimit = 256;

void BuildPDFOutlineLevel(CustomOutline& outline, CustomOutlineNode& parent,
                          const std::vector<bool>* keep, int depth) {
  CustomOutlineNode* prev = nullptr;
  const int32_t count = outline.Count();
  for (int32_t i = 0; i < count; ++i) {
    String title;
    int32_t page = 0, top = 0;
    outline.GetItem(i, title, page, top);
    // An item on a page that is not exported goes with its children.
    if (keep && (page < 0 || static_cast<size_t>(page) >= keep->size() || !(*keep)[page])) continue;
    auto node = std::make_unique<PDFOutlineNode>();
    node->Title = title;
    node->Dest = page;
    node->Top = top;
    node->Parent = &parent;
    node->Prev = prev;
    CustomOutlineNode* made = node.get();
    if (prev)
      prev->Next = std::move(node);
    else
      parent.First = std::move(node);
    if (depth < kPDFOutlineDepthLimit) {
      outline.LevelDown(i);
      BuildPDFOutlineLevel(outline, *made, keep, depth + 1);
      outline.LevelUp();
    }
    ++parent.Count;
    parent.CountTree += made->CountTree + 1;
    prev = made;
  }
  parent.Last = prev;
}

// Numbers in depth-first order: a node, its children, then its next sibling.
int32_t NumberPDFOutline(CustomOutlineNode* node, int32_t next) {
  for (; node; node = node->Next.get()) {
    node->Number = next++;
    next = NumberPDFOutline(node->First.get(), next);
  }
  return next;
}

// A name of the attachments' name tree: a literal string of printable ASCII with its
// delimiters escaped (a bare parenthesis would end the string early), else UTF-16BE hex.
bool NameTreeKeyIsAscii(core::StringView name) {
  return std::all_of(name.begin(), name.end(), [](char16_t c) { return c >= 32 && c < 127; });
}

// The bytes of a name-tree key: the name's ASCII bytes, else its UTF-16BE with the mark.
std::string NameTreeKeyBytes(core::StringView name) {
  if (NameTreeKeyIsAscii(name)) return std::string(name.begin(), name.end());
  std::string utf16 = "\xFE\xFF";
  for (const char16_t c : name) {
    utf16 += static_cast<char>(c >> 8);
    utf16 += static_cast<char>(c & 0xFF);
  }
  return utf16;
}

std::string NameTreeKey(core::StringView name) {
  if (!NameTreeKeyIsAscii(name)) return "<" + AnsiToHex(NameTreeKeyBytes(name)) + ">";
  return "(" + pdf::syntax::EscapeLiteral(NameTreeKeyBytes(name)) + ")";
}

// "yyyymmddhhnnss".
std::string AttachmentDate(double when) {
  const core::DateTimeParts t = core::DecodeDateTime(when);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", t.Year, t.Month, t.Day, t.Hour,
                t.Minute, t.Second);
  return text;
}

}  // namespace

void PDFExport::AddEmbeddedFile(const String& name, const String& description,
                                std::unique_ptr<core::Stream> stream, const String& mime,
                                EmbeddedRelation relation, double modDate) {
  EmbeddedFile file;
  file.Name = name;
  file.Description = description;
  file.FileStream = std::move(stream);
  file.MIME = mime;
  file.Relation = relation;
  file.ModDate = modDate;
  embeddedFiles_.push_back(std::move(file));
}

void PDFExport::AddEmbeddedXML(const String& name, const String& description, const String& xmp,
                               ZUGFeRD_ConformanceLevel level, std::unique_ptr<core::Stream> stream,
                               double modDate) {
  zugferdDescription_ = xmp.empty() ? ZUGFeRDDescription(level, name) : xmp;
  AddEmbeddedFile(name, description, std::move(stream), u"text/xml",
                  EmbeddedRelation::erAlternative, modDate);
}

void PDFExport::AddEmbeddedXML2(const String& description, std::unique_ptr<core::Stream> stream,
                                const String& xmp, ZUGFeRD2_Profile profile, double modDate) {
  const bool xrechnung = profile == ZUGFeRD2_Profile::pr2XRECHNUNG;
  const String name = xrechnung ? u"xrechnung.xml" : u"factur-x.xml";
  zugferdDescription_ =
      xmp.empty() ? FacturXDescription(profile, name, xrechnung ? u"3.0" : u"1.0") : xmp;
  AddEmbeddedFile(name, description, std::move(stream), u"text/xml",
                  EmbeddedRelation::erAlternative, modDate);
}

void PDFExport::WriteAttachments() {
  if (embeddedFiles_.empty()) return;
  // A name tree's keys are in the order of their bytes (the string as the key writes it).
  std::stable_sort(embeddedFiles_.begin(), embeddedFiles_.end(),
                   [](const EmbeddedFile& a, const EmbeddedFile& b) {
                     return NameTreeKeyBytes(a.Name) < NameTreeKeyBytes(b.Name);
                   });
  for (EmbeddedFile& file : embeddedFiles_) WriteAttachment(file);
  core::Stream& out = *pdf_;
  attachmentsNamesId_ = poh_.UpdateXRef();
  WriteAnsiLn(out, ObjHeader(attachmentsNamesId_));
  std::string names = "<< /Names [";
  for (const EmbeddedFile& file : embeddedFiles_)
    names += " " + NameTreeKey(file.Name) + " " + ObjRef(file.XRef);
  WriteAnsiLn(out, names + " ] >>");
  WriteObjectEnd(out);
  attachmentsListId_ = poh_.UpdateXRef();
  WriteAnsiLn(out, ObjHeader(attachmentsListId_));
  std::string list = "[ ";
  for (const EmbeddedFile& file : embeddedFiles_) list += ObjRef(file.XRef) + " ";
  WriteAnsiLn(out, list + "]");
  WriteObjectEnd(out);
}

void PDFExport::WriteAttachment(EmbeddedFile& file) {
  core::Stream& out = *pdf_;
  const int32_t streamNo = poh_.UpdateXRef();
  WriteAnsiLn(out, ObjHeader(streamNo));
  WriteAnsiLn(out, "<<");
  WriteAnsiLn(out, "/Type /EmbeddedFile");
  WriteAnsiLn(out, "/Subtype /" + EmbeddedFileSubtype(core::U8(file.MIME)));
  const std::string date = "<" + AnsiToHex("D:" + AttachmentDate(file.ModDate)) + ">";
  const int64_t size = file.FileStream ? file.FileStream->Size() : 0;
  WriteAnsiLn(out, "/Params << /CreationDate " + date + " /ModDate " + date + " /Size " +
                       std::to_string(size) + " >>");
  std::unique_ptr<core::Stream> data = std::move(file.FileStream);
  if (!data) data = std::make_unique<core::MemoryStream>();
  data->SetPosition(0);
  poh_.WriteStreamObject(out, std::move(data), Compressed, streamNo);

  file.XRef = poh_.UpdateXRef();
  const bool xml = core::AsciiEqualsIgnoreCase(core::ExtractFileExt(file.Name), u".xml");
  WriteAnsiLn(out, ObjHeader(file.XRef));
  WriteAnsiLn(out, "<<");
  WriteAnsiLn(out, "/Type /Filespec");
  WriteAnsiLn(out, "/AFRelationship /" + std::string(EmbeddedRelationName(file.Relation)));
  if (!xml && !file.Description.empty())
    WriteAnsiLn(out, "/Desc " + PDFTextString(file.Description, file.XRef));
  WriteAnsiLn(out,
              "/EF << /F " + ObjRef(streamNo) + (xml ? "" : " /UF " + ObjRef(streamNo)) + " >>");
  WriteAnsiLn(out, "/F " + PDFTextString(file.Name, file.XRef));
  WriteAnsiLn(out, "/UF " + PDFTextString(file.Name, file.XRef));
  WriteAnsiLn(out, ">>");
  WriteObjectEnd(out);
}

void PDFExport::WriteStructTree() {
  core::Stream& out = *pdf_;
  const int32_t roleMap = poh_.UpdateXRef();
  WriteAnsiLn(out, ObjHeader(roleMap));
  WriteAnsiLn(out, "<<");
  for (const char* line :
       {"/Footnote /Note", "/Endnote /Note", "/Textbox /Sect", "/Header /Sect", "/Footer /Sect",
        "/InlineShape /Sect", "/Annotation /Sect", "/Artifact /Sect", "/Workbook /Document",
        "/Worksheet /Part", "/Macrosheet /Part", "/Chartsheet /Part", "/Dialogsheet /Part",
        "/Slide /Part", "/Chart /Sect", "/Diagram /Figure"})
    WriteAnsiLn(out, line);
  WriteAnsiLn(out, ">>");
  WriteObjectEnd(out);
  structId_ = poh_.UpdateXRef();
  WriteAnsiLn(out, ObjHeader(structId_));
  WriteAnsiLn(out, "<<");
  WriteAnsiLn(out, "/Type /StructTreeRoot");
  WriteAnsiLn(out, "/RoleMap " + ObjRef(roleMap));
  WriteAnsiLn(out, ">>");
  WriteObjectEnd(out);
}

void PDFExport::WriteMetadata() {
  std::string xmp = XMPTemplate();
  if (Compressed) xmp = JoinXMPLines(xmp);
  const std::unordered_map<std::string, std::string> values = {
      {"Creator", XMPText(IsPDFA_1() ? Author : Creator)},
      {"CreatorTool", XMPText(Creator)},
      {"1", XMPText(Subject)},
      {"2", XMPText(Title)},
      {"3", creationDateTimeMeta_},
      {"4", XMPText(Keywords)},
      {"5", XMPText(Producer)},
      {"PDFVersion", std::string(PDFVersionName(version_))},
      {"6", fileID_},
      {"7", fileID_},
      {"8", std::string(PDFStandardPart(standard_))},
      {"9", std::string(PDFStandardConformance(standard_))},
      {"10", core::U8(zugferdDescription_)}};
  xmp = FillXMPTemplate(xmp, values) + "\r\n";
  core::Stream& out = *pdf_;
  metaFileId_ = poh_.UpdateXRef();
  WriteAnsiLn(out, ObjHeader(metaFileId_));
  WriteAnsi(out, "<< /Type /Metadata /Subtype /XML ");
  auto data = std::make_unique<core::MemoryStream>();
  data->Write(xmp.data(), static_cast<int64_t>(xmp.size()));
  data->SetPosition(0);
  poh_.WriteStreamObject(out, std::move(data), false, metaFileId_);
}

void PDFExport::WriteOutputIntent() {
  core::Stream& out = *pdf_;
  const int32_t profileNo = poh_.UpdateXRef();
  WriteAnsiLn(out, ObjHeader(profileNo));
  WriteAnsiLn(out, "<<");
  WriteAnsiLn(out, "/N 3");
  const std::string& profile = SRGBProfile();
  auto data = std::make_unique<core::MemoryStream>();
  data->Write(profile.data(), static_cast<int64_t>(profile.size()));
  data->SetPosition(0);
  poh_.WriteStreamObject(out, std::move(data), Compressed, profileNo);
  colorProfileId_ = poh_.UpdateXRef();
  WriteAnsiLn(out, ObjHeader(colorProfileId_));
  WriteAnsiLn(out, "<<");
  WriteAnsiLn(out, "/Type /OutputIntent");
  WriteAnsiLn(out, "/S /GTS_PDFA1");
  WriteAnsiLn(out, "/OutputCondition (sRGB IEC61966-2.1)");
  WriteAnsiLn(out, "/OutputConditionIdentifier (sRGB IEC61966-2.1)");
  WriteAnsiLn(out, "/Info (sRGB IEC61966-2.1)");
  WriteAnsiLn(out, "/DestOutputProfile " + ObjRef(profileNo));
  WriteAnsiLn(out, ">>");
  WriteObjectEnd(out);
}

void PDFExport::WriteHeaderComment() {
  std::string os = "Linux";
  struct utsname name {};
  if (uname(&name) == 0)
    os = std::string(name.sysname) + ": " + name.release + " " + name.version + " " + name.machine;
  os += sizeof(void*) == 8 ? " 64-bit" : " 32-bit";
  std::string line = "% QV Office report PDF export 1.0 | C++20 | Target: Linux " +
                     std::string(sizeof(void*) == 8 ? "64-bit" : "32-bit") + " | " + os;
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  WriteAnsiLn(*pdf_, line);
}

void PDFExport::WritePageTree() {
  core::Stream& out = *pdf_;
  poh_.CRS().SetOffset(pageTreeNo_, out.Position());
  WriteAnsiLn(out, ObjHeader(pageTreeNo_));
  WriteAnsiLn(out, "<<");
  WriteAnsiLn(out, "/Type /Pages");
  if (!pagesRef_.empty()) {
    std::string kids = "/Kids [";
    for (size_t i = 0; i < pagesRef_.size(); ++i) {
      if (i) kids += ' ';
      kids += ObjRef(pagesRef_[i]);
    }
    kids += "]";
    WriteAnsiLn(out, kids);
  }
  WriteAnsiLn(out, "/Count " + std::to_string(pagesRef_.size()));
  WriteAnsiLn(out, ">>");
  WriteObjectEnd(out);
}

void PDFExport::WriteInfo() {
  core::Stream& out = *pdf_;
  infoNo_ = poh_.UpdateXRef();
  WriteAnsiLn(out, ObjHeader(infoNo_));
  WriteAnsiLn(out, "<<");
  const std::pair<const char*, const String*> entries[] = {
      {"/Title", &Title},       {"/Author", &Author},   {"/Subject", &Subject},
      {"/Keywords", &Keywords}, {"/Creator", &Creator}, {"/Producer", &Producer}};
  for (const auto& [key, value] : entries)
    if (!value->empty()) WriteAnsiLn(out, std::string(key) + " " + PDFTextString(*value, infoNo_));
  const std::string date = "D:" + creationDateTime_;
  WriteAnsiLn(out, "/CreationDate " + PDFHexString(date, infoNo_));
  WriteAnsiLn(out, "/ModDate " + PDFHexString(date, infoNo_));
  WriteAnsiLn(out, ">>");
  WriteObjectEnd(out);
}

void PDFExport::WriteEncryption() {
  core::Stream& out = *pdf_;
  encryptNo_ = poh_.UpdateXRef();
  WriteAnsiLn(out, ObjHeader(encryptNo_));
  WriteAnsiLn(out, "<<");
  WriteAnsiLn(out, "/Filter /Standard");
  WriteAnsiLn(out, "/V 2");
  WriteAnsiLn(out, "/R 3");
  WriteAnsiLn(out, "/Length 128");
  WriteAnsiLn(out, "/P " + std::to_string(encBits_));
  WriteAnsiLn(out, "/O <" + AnsiToHex(oPass_) + ">");
  WriteAnsiLn(out, "/U <" + AnsiToHex(uPass_) + ">");
  WriteAnsiLn(out, ">>");
  WriteObjectEnd(out);
}

void PDFExport::BuildOutline(std::vector<int32_t>& pageFilter) {
  CustomPreviewPages* pages = Report()->PreviewPages();
  CustomOutline* outline = pages->Outline();
  if (!outline) return;
  pageFilter.clear();
  if (!core::Trim(PageNumbers).empty()) {
    platform::components::StringList list;
    foundation::PageRangeToList(PageNumbers, list, pages->Count());
    for (int32_t i = 0; i < list.Count(); ++i)
      pageFilter.push_back(core::StrToIntDef(list.Strings(i), 0));
  }
  std::vector<bool> keep;
  for (int32_t number : pageFilter) {
    if (number < 1) continue;
    if (keep.size() < static_cast<size_t>(number)) keep.resize(static_cast<size_t>(number), false);
    keep[static_cast<size_t>(number - 1)] = true;
  }
  outlineRoot_ = std::make_unique<PDFOutlineNode>();
  outline->LevelRoot();
  BuildPDFOutlineLevel(*outline, *outlineRoot_, pageFilter.empty() ? nullptr : &keep, 0);
  outline->LevelRoot();
}

int32_t PDFExport::PageRefIndexOfPage(int32_t page) const {
  if (outlinePages_.empty()) return page;
  for (size_t i = 0; i < outlinePages_.size(); ++i)
    if (outlinePages_[i] == page + 1) return static_cast<int32_t>(i);
  return -1;
}

void PDFExport::WriteOutline() {
  outlineRootNo_ = 0;
  if (!Outline || !outlineRoot_ || !outlineRoot_->First) return;
  core::Stream& out = *pdf_;
  outlineRootNo_ = poh_.UpdateXRef();
  NumberPDFOutline(outlineRoot_->First.get(), outlineRootNo_ + 1);
  WriteAnsiLn(out, ObjHeader(outlineRootNo_));
  WriteAnsiLn(out, "<<");
  WriteAnsiLn(out, "/Type /Outlines");
  WriteAnsiLn(out, "/Count " + std::to_string(outlineRoot_->CountTree));
  WriteAnsiLn(out, "/First " + ObjRef(outlineRoot_->First->Number));
  WriteAnsiLn(out, "/Last " + ObjRef(outlineRoot_->Last->Number));
  WriteAnsiLn(out, ">>");
  WriteObjectEnd(out);

  // Depth-first without recursion: a node, its children, then its next sibling.
  std::vector<CustomOutlineNode*> pending{outlineRoot_->First.get()};
  while (!pending.empty()) {
    CustomOutlineNode* node = pending.back();
    pending.pop_back();
    if (node->Next) pending.push_back(node->Next.get());
    if (node->First) pending.push_back(node->First.get());
    const int32_t n = poh_.UpdateXRef();
    WriteAnsiLn(out, ObjHeader(n));
    WriteAnsiLn(out, "<<");
    WriteAnsiLn(out, "/Title " + PDFTextString(node->Title, n));
    WriteAnsiLn(out,
                "/Parent " + ObjRef(node->Parent == outlineRoot_.get() ? outlineRootNo_
                                                                       : node->Parent->Number));
    if (node->Prev) WriteAnsiLn(out, "/Prev " + ObjRef(node->Prev->Number));
    if (node->Next) WriteAnsiLn(out, "/Next " + ObjRef(node->Next->Number));
    if (node->First) {
      WriteAnsiLn(out, "/First " + ObjRef(node->First->Number));
      WriteAnsiLn(out, "/Last " + ObjRef(node->Last->Number));
      WriteAnsiLn(out, "/Count " + std::to_string(node->Count));
    }
    const int32_t position = PageRefIndexOfPage(node->Dest);
    if (position >= 0 && static_cast<size_t>(position) < pagesRef_.size()) {
      const long double top = pages_[static_cast<size_t>(position)].Height - 0.75L * node->Top;
      WriteAnsiLn(out, "/Dest [" + ObjRef(pagesRef_[static_cast<size_t>(position)]) + " /XYZ 0 " +
                           std::to_string(std::lround(static_cast<double>(top))) + " 0]");
    }
    WriteAnsiLn(out, ">>");
    WriteObjectEnd(out);
  }
}

void PDFExport::WriteLinkAnnots() {
  core::Stream& out = *pdf_;
  for (const PDFAnnot& a : annots_) {
    poh_.CRS().SetOffset(a.Number, out.Position());
    WriteAnsiLn(out, ObjHeader(a.Number));
    WriteAnsiLn(out, "<<");
    WriteAnsiLn(out, "/Type /Annot");
    WriteAnsiLn(out, "/Subtype /Link");
    if (IsPDFA()) WriteAnsiLn(out, "/F 4");
    WriteAnsiLn(out, "/Rect [" + a.Rect + "]");
    if (a.DestPage < 0) {
      WriteAnsiLn(out, "/BS << /W 0 >>");
      WriteAnsiLn(out, "/A <<");
      // Under protection the URI's own bytes are encrypted, so a reader decrypts the
      // address itself rather than its escaped or hex-written form.
      if (protection_)
        WriteAnsiLn(out,
                    "/URI <" + AnsiToHex(poh_.EncryptString(a.Number, a.HyperlinkBytes)) + ">");
      else
        WriteAnsiLn(out, "/URI " + a.Hyperlink);
      WriteAnsiLn(out, "/Type /Action");
      WriteAnsiLn(out, "/S /URI");
      WriteAnsiLn(out, ">>");
    } else if (static_cast<size_t>(a.DestPage) < pagesRef_.size()) {
      WriteAnsiLn(out, "/Border [16 16 0]");
      WriteAnsiLn(out, "/Dest [" + ObjRef(pagesRef_[static_cast<size_t>(a.DestPage)]) +
                           " /XYZ null " + std::to_string(a.DestY) + " null]");
    }
    WriteAnsiLn(out, ">>");
    WriteObjectEnd(out);
  }
}

void PDFExport::WriteCatalog() {
  core::Stream& out = *pdf_;
  WriteAcroForm();
  catalogNo_ = poh_.UpdateXRef();
  WriteAnsiLn(out, ObjHeader(catalogNo_));
  WriteAnsiLn(out, "<<");
  WriteAnsiLn(out, "/Type /Catalog");
  WriteAnsiLn(out, "/Version /" + std::string(PDFVersionName(version_)));
  WriteAnsiLn(out, "/MarkInfo << /Marked true >>");
  if (acroFormNo_) WriteAnsiLn(out, "/AcroForm " + ObjRef(acroFormNo_));
  WriteAnsiLn(out, "/Pages " + ObjRef(pageTreeNo_));
  WriteAnsiLn(out, Outline ? "/PageMode /UseOutlines" : "/PageMode /UseNone");
  if (outlineRootNo_) WriteAnsiLn(out, "/Outlines " + ObjRef(outlineRootNo_));
  if (IsPDFA()) {
    WriteAnsiLn(out, "/Metadata " + ObjRef(metaFileId_));
    if (attachmentsListId_)
      WriteAnsiLn(out, "/AF " + ObjRef(attachmentsListId_) + " /Names << /EmbeddedFiles " +
                           ObjRef(attachmentsNamesId_) + " >>");
    WriteAnsiLn(out, "/OutputIntents [ " + ObjRef(colorProfileId_) + " ]");
    WriteAnsiLn(out, "/StructTreeRoot " + ObjRef(structId_));
  }
  WriteAnsiLn(out, "/ViewerPreferences <<");
  if (!Title.empty()) WriteAnsiLn(out, "/DisplayDocTitle true");
  if (HideToolbar) WriteAnsiLn(out, "/HideToolbar true");
  if (HideMenubar) WriteAnsiLn(out, "/HideMenubar true");
  if (HideWindowUI) WriteAnsiLn(out, "/HideWindowUI true");
  if (FitWindow) WriteAnsiLn(out, "/FitWindow true");
  if (CenterWindow) WriteAnsiLn(out, "/CenterWindow true");
  if (!PrintScaling) WriteAnsiLn(out, "/PrintScaling /None");
  WriteAnsiLn(out, ">>");
  WriteAnsiLn(out, ">>");
  WriteObjectEnd(out);
}

void PDFExport::WriteXRefAndTrailer(int64_t prev) {
  core::Stream& out = *pdf_;
  startXRef_ = out.Position();
  CrossReferenceSection& crs = poh_.CRS();
  crs.PrepareToOut();
  std::string tail;
  crs.AppendTo(tail);
  pdf::cross_reference::TrailerEntries trailer;
  trailer.Size = crs.NextId();
  trailer.Root = catalogNo_;
  trailer.Info = infoNo_;
  if (protection_) trailer.Encrypt = encryptNo_;
  trailer.ID = fileID_;
  trailer.Prev = prev;
  pdf::cross_reference::AppendTrailer(tail, trailer);
  pdf::cross_reference::AppendStartXRef(tail, startXRef_, "\r\n", "\r\n");
  WriteAnsi(out, tail);
}

}  // namespace qv::report
