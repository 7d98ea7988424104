// The document structure the PDF export writes around its pages: the header comment, page
// tree, information and encryption dictionaries, bookmarks from the report's outline, link
// annotations, the catalog with its viewer preferences, the cross-reference table and the
// trailer.
#include <sys/utsname.h>

#include <cmath>
#include <unordered_map>

#include "core/stream.h"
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

}  // namespace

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
  WriteAnsiLn(out, "endobj");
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
  WriteAnsiLn(out, "endobj");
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
  WriteAnsiLn(out, "endobj");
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
  WriteAnsiLn(out, "endobj");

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
    WriteAnsiLn(out, "endobj");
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
    WriteAnsiLn(out, "endobj");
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
  WriteAnsiLn(out, "endobj");
}

void PDFExport::WriteXRefAndTrailer() {
  core::Stream& out = *pdf_;
  startXRef_ = out.Position();
  WriteAnsiLn(out, "xref");
  CrossReferenceSection& crs = poh_.CRS();
  crs.PrepareToOut();
  std::string header;
  for (size_t i = 0; i < crs.Count(); ++i) {
    if (crs.IsSubsection(i, header)) WriteAnsiLn(out, header);
    WriteAnsiLn(out, crs.OutLine(i));
  }
  WriteAnsiLn(out, "trailer");
  WriteAnsiLn(out, "<<");
  WriteAnsiLn(out, "/Size " + std::to_string(crs.NextId()));
  WriteAnsiLn(out, "/Root " + ObjRef(catalogNo_));
  WriteAnsiLn(out, "/Info " + ObjRef(infoNo_));
  if (protection_) WriteAnsiLn(out, "/Encrypt " + ObjRef(encryptNo_));
  WriteAnsiLn(out, "/ID [<" + fileID_ + "><" + fileID_ + ">]");
  WriteAnsiLn(out, ">>");
  WriteAnsiLn(out, "startxref");
  WriteAnsiLn(out, std::to_string(startXRef_));
  WriteAnsiLn(out, "%%EOF");
}

}  // namespace qv::report
