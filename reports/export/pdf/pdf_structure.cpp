// The document structure the PDF export writes around its pages: the header comment, page
// tree, information and encryption dictionaries, bookmarks from the report's outline, link
// annotations, the catalog with its viewer preferences, the cross-reference table and the
// trailer.
#include <sys/utsname.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "core/date_time.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "pdf/objects/cross_reference.h"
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

// Turns one level of the report's outline into PDF nodes and recurses for the levels below. The
// outline is read through a current level that LevelDown and LevelUp move, so GetItem and Count
// refer to wherever that cursor stands. A null keep takes items on any page; otherwise keep is
// indexed by zero-based page and an item whose page lies outside it is dropped.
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
    // Ownership runs through First and Next; Parent, Prev and Last are plain pointers back into
    // the same tree. Because a dropped item never reaches this point, prev is still the last kept
    // sibling and the chain closes over the gap.
    auto node = std::make_unique<PDFOutlineNode>();
    node->Title = title;
    node->Dest = page;
    node->Top = top;
    node->Parent = &parent;
    node->Prev = prev;
    // Taken before the move below, which leaves node empty.
    CustomOutlineNode* made = node.get();
    if (prev)
      prev->Next = std::move(node);
    else
      parent.First = std::move(node);
    // The top level has depth 0, so items at depth 256 are still made but their children are not
    // read. LevelUp must pair with LevelDown, or the next GetItem of this loop would read from the
    // wrong level.
    if (depth < kPDFOutlineDepthLimit) {
      outline.LevelDown(i);
      BuildPDFOutlineLevel(outline, *made, keep, depth + 1);
      outline.LevelUp();
    }
    // Count holds the direct children, CountTree the whole subtree below the node. For a parent
    // with two children, the first of which has three leaves, Count is 2 and CountTree is (3 + 1)
    // + (0 + 1) = 5. The recursion has to be finished by now, since it fills made->CountTree.
    ++parent.Count;
    parent.CountTree += made->CountTree + 1;
    prev = made;
  }
  // Stays null, like First, when the level is empty or nothing on it was kept.
  parent.Last = prev;
}

// Numbers in depth-first order: a node, its children, then its next sibling.
int32_t NumberPDFOutline(CustomOutlineNode* node, int32_t next) {
  // Siblings are taken by the loop and children by recursion, and the return value is the first
  // number still free. Starting at 11, a node A with children B and C, followed by D, gives A 11,
  // B 12, C 13, D 14 and returns 15. A null node returns next unchanged.
  for (; node; node = node->Next.get()) {
    node->Number = next++;
    next = NumberPDFOutline(node->First.get(), next);
  }
  return next;
}

// A name of the attachments' name tree: a literal string of printable ASCII with its
// delimiters escaped (a bare parenthesis would end the string early), else UTF-16BE hex.
bool NameTreeKeyIsAscii(core::StringView name) {
  // An empty name counts as ASCII. Control characters and 127 do not, so a name holding one of
  // them takes the UTF-16 form.
  return std::all_of(name.begin(), name.end(), [](char16_t c) { return c >= 32 && c < 127; });
}

// The bytes of a name-tree key: the name's ASCII bytes, else its UTF-16BE with the mark.
std::string NameTreeKeyBytes(core::StringView name) {
  if (NameTreeKeyIsAscii(name)) return std::string(name.begin(), name.end());
  std::string utf16 = "\xFE\xFF";
  // Works on UTF-16 units, high byte first, so a surrogate pair simply goes out as two units. The
  // single letter U+00E9 becomes the four bytes FE FF 00 E9.
  for (const char16_t c : name) {
    utf16 += static_cast<char>(c >> 8);
    utf16 += static_cast<char>(c & 0xFF);
  }
  return utf16;
}

// Written as a literal string when ASCII (every byte below 127), else in hexadecimal.
pdf::PDFString* NameTreeKey(core::StringView name) {
  // Uses the same bytes that WriteAttachments sorts by; if the two differed, the order of the name
  // tree would no longer match its keys.
  return PDFReportLiteral(NameTreeKeyBytes(name));
}

template <typename T, typename... Args>
pdf::Ref<T> MakeValue(Args&&... args) {
  return pdf::MakeRef<T>(std::forward<Args>(args)...);
}

// "yyyymmddhhnnss".
std::string AttachmentDate(double when) {
  // Fields are zero-padded to a fixed width: 5 March 2024, 07:08:09 gives "20240305070809". No
  // time zone is appended, and the callers put the "D:" prefix in front.
  const core::DateTimeParts t = core::DecodeDateTime(when);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", t.Year, t.Month, t.Day, t.Hour,
                t.Minute, t.Second);
  return text;
}

}  // namespace

// Takes ownership of the stream and only queues the file; its bytes go out in WriteAttachments. A
// null stream is accepted and later written as an empty file.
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
  // A caller's own XMP text wins over the generated one. There is a single description for the
  // export, so a later call replaces it, and it has to be set before WriteMetadata puts it into
  // the XMP packet.
  zugferdDescription_ = xmp.empty() ? ZUGFeRDDescription(level, name) : xmp;
  AddEmbeddedFile(name, description, std::move(stream), u"text/xml",
                  EmbeddedRelation::erAlternative, modDate);
}

void PDFExport::AddEmbeddedXML2(const String& description, std::unique_ptr<core::Stream> stream,
                                const String& xmp, ZUGFeRD2_Profile profile, double modDate) {
  // The profile decides both the attachment's name and the version passed to the description:
  // "xrechnung.xml" with 3.0 for pr2XRECHNUNG, "factur-x.xml" with 1.0 for the others. The version
  // is not used when the caller supplies xmp.
  const bool xrechnung = profile == ZUGFeRD2_Profile::pr2XRECHNUNG;
  const String name = xrechnung ? u"xrechnung.xml" : u"factur-x.xml";
  zugferdDescription_ =
      xmp.empty() ? FacturXDescription(profile, name, xrechnung ? u"3.0" : u"1.0") : xmp;
  AddEmbeddedFile(name, description, std::move(stream), u"text/xml",
                  EmbeddedRelation::erAlternative, modDate);
}

// Writes the queued files, then the name tree and the list that the catalog refers to, so it has
// to run before WriteCatalog. With nothing queued it draws no object numbers and leaves both ids
// as they were.
void PDFExport::WriteAttachments() {
  if (embeddedFiles_.empty()) return;
  // A name tree's keys are in the order of their bytes (the string as the key writes it).
  std::stable_sort(embeddedFiles_.begin(), embeddedFiles_.end(),
                   [](const EmbeddedFile& a, const EmbeddedFile& b) {
                     // std::string compares bytes as unsigned, so names in UTF-16 form, which
                     // begin with FE, sort after the ASCII ones: "z.xml" comes before a name
                     // starting with U+00E9. Files of equal name keep the order in which they were
                     // added.
                     return NameTreeKeyBytes(a.Name) < NameTreeKeyBytes(b.Name);
                   });
  // Has to come before the arrays are built, because WriteAttachment sets the XRef that they refer
  // to.
  for (EmbeddedFile& file : embeddedFiles_) WriteAttachment(file);
  core::Stream& out = *pdf_;
  attachmentsNamesId_ = poh_.UpdateXRef();
  auto names = MakeValue<PDFReportArray>(PDFElementLayout::Padded);
  auto list = MakeValue<PDFReportArray>(PDFElementLayout::Padded);
  for (const EmbeddedFile& file : embeddedFiles_) {
    names->Add(NameTreeKey(file.Name));
    names->AddReference(file.XRef);
    list->AddReference(file.XRef);
  }
  auto tree = MakeValue<PDFReportDictionary>(PDFEntryLayout::Inline);
  tree->Add(u"Names", names);
  poh_.WriteObject(out, attachmentsNamesId_, *tree);
  attachmentsListId_ = poh_.UpdateXRef();
  poh_.WriteObject(out, attachmentsListId_, *list);
}

// Writes two objects, the embedded stream and the file specification pointing to it. The file's
// stream is handed over on the way, so FileStream is null afterwards.
void PDFExport::WriteAttachment(EmbeddedFile& file) {
  core::Stream& out = *pdf_;
  const int32_t streamNo = poh_.UpdateXRef();
  auto stream = MakeValue<PDFReportDictionary>();
  stream->AddName(u"Type", "EmbeddedFile");
  stream->Add(u"Subtype", PDFReportEscapedName(EmbeddedFileSubtype(core::U8(file.MIME))));
  const std::string date = "D:" + AttachmentDate(file.ModDate);
  auto params = MakeValue<PDFReportDictionary>(PDFEntryLayout::Inline);
  params->Add(u"CreationDate", PDFReportHexString(date));
  params->Add(u"ModDate", PDFReportHexString(date));
  // Size is read while the file still owns its stream; after the move below it would come out as
  // 0.
  params->Add(u"Size", MakeValue<pdf::PDFInteger>(file.FileStream ? file.FileStream->Size() : 0));
  stream->Add(u"Params", params);
  std::unique_ptr<core::Stream> data = std::move(file.FileStream);
  if (!data) data = std::make_unique<core::MemoryStream>();
  // The caller may have left the position at the end after filling the stream, so it is rewound
  // before the data is handed on.
  data->SetPosition(0);
  poh_.WriteStreamObject(out, streamNo, *stream, std::move(data), Compressed);

  // XRef is the number of the file specification, not of the stream: name tree and AF list must
  // point to the specification.
  file.XRef = poh_.UpdateXRef();
  // The extension is compared without regard to case. An XML attachment gets no Desc and no UF
  // entry inside EF, while the name itself is written under both F and UF for either kind.
  const bool xml = core::AsciiEqualsIgnoreCase(core::ExtractFileExt(file.Name), u".xml");
  auto spec = MakeValue<PDFReportDictionary>();
  spec->AddName(u"Type", "Filespec");
  spec->AddName(u"AFRelationship", EmbeddedRelationName(file.Relation));
  if (!xml && !file.Description.empty())
    spec->Add(u"Desc", MakeValue<PDFReportText>(file.Description));
  auto files = MakeValue<PDFReportDictionary>(PDFEntryLayout::Inline);
  files->AddReference(u"F", streamNo);
  if (!xml) files->AddReference(u"UF", streamNo);
  spec->Add(u"EF", files);
  spec->Add(u"F", MakeValue<PDFReportText>(file.Name));
  spec->Add(u"UF", MakeValue<PDFReportText>(file.Name));
  poh_.WriteObject(out, file.XRef, *spec);
}

// Writes the role map, which ties the producer's own structure names to standard PDF types, and
// then the structure tree root. The map goes first so that the root can refer to its number;
// structId_ is what WriteCatalog links for PDF/A.
void PDFExport::WriteStructTree() {
  core::Stream& out = *pdf_;
  const int32_t roleMap = poh_.UpdateXRef();
  auto roles = MakeValue<PDFReportDictionary>();
  for (const auto& [role, standard] :
       std::initializer_list<std::pair<const char16_t*, const char*>>{{u"Footnote", "Note"},
                                                                      {u"Endnote", "Note"},
                                                                      {u"Textbox", "Sect"},
                                                                      {u"Header", "Sect"},
                                                                      {u"Footer", "Sect"},
                                                                      {u"InlineShape", "Sect"},
                                                                      {u"Annotation", "Sect"},
                                                                      {u"Artifact", "Sect"},
                                                                      {u"Workbook", "Document"},
                                                                      {u"Worksheet", "Part"},
                                                                      {u"Macrosheet", "Part"},
                                                                      {u"Chartsheet", "Part"},
                                                                      {u"Dialogsheet", "Part"},
                                                                      {u"Slide", "Part"},
                                                                      {u"Chart", "Sect"},
                                                                      {u"Diagram", "Figure"}})
    roles->AddName(role, standard);
  poh_.WriteObject(out, roleMap, *roles);
  structId_ = poh_.UpdateXRef();
  auto root = MakeValue<PDFReportDictionary>();
  root->AddName(u"Type", "StructTreeRoot");
  root->AddReference(u"RoleMap", roleMap);
  poh_.WriteObject(out, structId_, *root);
}

void PDFExport::WriteMetadata() {
  std::string xmp = XMPTemplate();
  if (Compressed) xmp = JoinXMPLines(xmp);
  // Keys are the placeholders of the template. Property texts pass through XMPText, but the
  // description under "10" goes in as it stands, since it is XMP already. The Creator slot takes
  // Author for PDF/A-1 and Creator otherwise, whereas CreatorTool is Creator in both cases.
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
  auto metadata = MakeValue<PDFReportDictionary>(PDFEntryLayout::Inline);
  metadata->AddName(u"Type", "Metadata");
  metadata->AddName(u"Subtype", "XML");
  auto data = std::make_unique<core::MemoryStream>();
  data->Write(xmp.data(), static_cast<int64_t>(xmp.size()));
  // The last argument is false where the other streams here pass Compressed: PDF/A-1 does not
  // allow a filter on the metadata stream, and plain XMP can be found by tools that do not parse
  // PDF.
  poh_.WriteStreamObject(out, metaFileId_, *metadata, std::move(data), false);
}

void PDFExport::WriteOutputIntent() {
  core::Stream& out = *pdf_;
  const int32_t profileNo = poh_.UpdateXRef();
  auto profileStream = MakeValue<PDFReportDictionary>();
  // The number of colour components in the profile, three for RGB; it has to agree with the
  // profile data.
  profileStream->Add(u"N", 3);
  const std::string& profile = SRGBProfile();
  auto data = std::make_unique<core::MemoryStream>();
  data->Write(profile.data(), static_cast<int64_t>(profile.size()));
  poh_.WriteStreamObject(out, profileNo, *profileStream, std::move(data), Compressed);
  // Despite its name, this is the number of the output intent, which the catalog lists under
  // OutputIntents. The profile stream itself is reached through DestOutputProfile.
  colorProfileId_ = poh_.UpdateXRef();
  constexpr std::string_view kCondition = "sRGB IEC61966-2.1";
  auto intent = MakeValue<PDFReportDictionary>();
  intent->AddName(u"Type", "OutputIntent");
  // The later PDF/A parts use this same subtype, so it does not depend on the chosen standard.
  intent->AddName(u"S", "GTS_PDFA1");
  intent->Add(u"OutputCondition", PDFReportLiteral(kCondition));
  intent->Add(u"OutputConditionIdentifier", PDFReportLiteral(kCondition));
  intent->Add(u"Info", PDFReportLiteral(kCondition));
  intent->AddReference(u"DestOutputProfile", profileNo);
  poh_.WriteObject(out, colorProfileId_, *intent);
}

void PDFExport::WriteHeaderComment() {
  // Remains in the line if uname fails. The bit width added below is that of the running process,
  // taken from its pointer size, and may differ from the machine name reported by the kernel.
  std::string os = "Linux";
  struct utsname name {};
  if (uname(&name) == 0)
    os = std::string(name.sysname) + ": " + name.release + " " + name.version + " " + name.machine;
  os += sizeof(void*) == 8 ? " 64-bit" : " 32-bit";
  std::string line = "% QV Office report PDF export 1.0 | C++20 | Target: Linux " +
                     std::string(sizeof(void*) == 8 ? "64-bit" : "32-bit") + " | " + os;
  // A PDF comment ends at the first line break. One inside the system's strings would leave the
  // rest of the text standing in the file as PDF content, so breaks become spaces.
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  WriteAnsiLn(*pdf_, line);
}

void PDFExport::WritePageTree() {
  core::Stream& out = *pdf_;
  // The tree's number is already held in pageTreeNo_, so none is drawn here; only the offset is
  // recorded, and this must happen directly before the object is written.
  poh_.CRS().SetOffset(pageTreeNo_, out.Position());
  auto tree = MakeValue<PDFReportDictionary>();
  tree->AddName(u"Type", "Pages");
  if (!pagesRef_.empty()) {
    auto kids = MakeValue<PDFReportArray>();
    kids->AddRefs(pagesRef_);
    tree->Add(u"Kids", kids);
  }
  // The tree is flat, with the pages as direct kids, so the number of leaves that Count requires
  // equals the number of references. With no pages, Kids is left out and Count is 0.
  tree->Add(u"Count", MakeValue<pdf::PDFInteger>(static_cast<int64_t>(pagesRef_.size())));
  poh_.WriteObject(out, pageTreeNo_, *tree);
}

void PDFExport::WriteInfo() {
  core::Stream& out = *pdf_;
  infoNo_ = poh_.UpdateXRef();
  auto info = MakeValue<PDFReportDictionary>();
  const std::pair<const char16_t*, const String*> entries[] = {
      {u"Title", &Title},       {u"Author", &Author},   {u"Subject", &Subject},
      {u"Keywords", &Keywords}, {u"Creator", &Creator}, {u"Producer", &Producer}};
  // Properties left empty get no entry at all rather than an empty string.
  for (const auto& [key, value] : entries)
    if (!value->empty()) info->Add(key, MakeValue<PDFReportText>(*value));
  const std::string date = "D:" + creationDateTime_;
  info->Add(u"CreationDate", PDFReportHexString(date));
  info->Add(u"ModDate", PDFReportHexString(date));
  poh_.WriteObject(out, infoNo_, *info);
}

void PDFExport::WriteEncryption() {
  core::Stream& out = *pdf_;
  encryptNo_ = poh_.UpdateXRef();
  auto encrypt = MakeValue<PDFReportDictionary>();
  encrypt->AddName(u"Filter", "Standard");
  // V 2 with R 3 and a Length of 128 selects the standard handler with a 128-bit RC4 key. P, O and
  // U take part in deriving or checking that key, so the values written here must be the very ones
  // the document was encrypted with.
  encrypt->Add(u"V", 2);
  encrypt->Add(u"R", 3);
  encrypt->Add(u"Length", 128);
  encrypt->Add(u"P", encBits_);
  // The handler's own values are never encrypted.
  encrypt->Add(u"O",
               MakeValue<pdf::PDFSpecialBytes>(pdf::PDFBytesArray(oPass_.begin(), oPass_.end())));
  encrypt->Add(u"U",
               MakeValue<pdf::PDFSpecialBytes>(pdf::PDFBytesArray(uPass_.begin(), uPass_.end())));
  poh_.WriteObject(out, encryptNo_, *encrypt);
}

// Builds the node tree that WriteOutline later writes, and fills pageFilter with the one-based
// page numbers of the export's range. An empty filter means that no range was set. Without an
// outline it returns early and leaves pageFilter untouched.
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
  // Turns one-based numbers into zero-based flags: 2 and 5 give five flags with [1] and [4] set.
  // Order and duplicates make no difference. Text that is not a number was read as 0 and is
  // skipped here.
  std::vector<bool> keep;
  for (int32_t number : pageFilter) {
    if (number < 1) continue;
    if (keep.size() < static_cast<size_t>(number)) keep.resize(static_cast<size_t>(number), false);
    keep[static_cast<size_t>(number - 1)] = true;
  }
  outlineRoot_ = std::make_unique<PDFOutlineNode>();
  // The walk needs the cursor at the root to begin with, and the second call leaves it there for
  // the next user of the outline.
  outline->LevelRoot();
  BuildPDFOutlineLevel(*outline, *outlineRoot_, pageFilter.empty() ? nullptr : &keep, 0);
  outline->LevelRoot();
}

// Maps a zero-based report page to its position among the exported pages, or -1 if it was not
// exported. With outlinePages_ {3, 5}, page 4 is found as number 5 and gives 1, and page 0 gives
// -1. With an empty list the page is returned unchecked, so the caller has to test the range.
int32_t PDFExport::PageRefIndexOfPage(int32_t page) const {
  if (outlinePages_.empty()) return page;
  for (size_t i = 0; i < outlinePages_.size(); ++i)
    if (outlinePages_[i] == page + 1) return static_cast<int32_t>(i);
  return -1;
}

void PDFExport::WriteOutline() {
  // Zero tells WriteCatalog that there is no outline to refer to.
  outlineRootNo_ = 0;
  if (!Outline || !outlineRoot_ || !outlineRoot_->First) return;
  core::Stream& out = *pdf_;
  outlineRootNo_ = poh_.UpdateXRef();
  // Items point forward to Next, First and Last, which are not written yet, so their numbers are
  // worked out beforehand. This relies on UpdateXRef handing out consecutive numbers: no other
  // object may be given one until the last item is written.
  NumberPDFOutline(outlineRoot_->First.get(), outlineRootNo_ + 1);
  auto root = MakeValue<PDFReportDictionary>();
  root->AddName(u"Type", "Outlines");
  root->Add(u"Count", outlineRoot_->CountTree);
  root->AddReference(u"First", outlineRoot_->First->Number);
  root->AddReference(u"Last", outlineRoot_->Last->Number);
  poh_.WriteObject(out, outlineRootNo_, *root);

  // Depth-first without recursion: a node, its children, then its next sibling.
  std::vector<CustomOutlineNode*> pending{outlineRoot_->First.get()};
  while (!pending.empty()) {
    CustomOutlineNode* node = pending.back();
    pending.pop_back();
    // Next is pushed before First so that First is popped first. For A with children B and C,
    // followed by D, the visit runs A, B, C, D, the order in which NumberPDFOutline counted.
    if (node->Next) pending.push_back(node->Next.get());
    if (node->First) pending.push_back(node->First.get());
    // Must equal node->Number; changing the visiting order here or in NumberPDFOutline would make
    // the links point to the wrong items.
    const int32_t n = poh_.UpdateXRef();
    auto item = MakeValue<PDFReportDictionary>();
    item->Add(u"Title", MakeValue<PDFReportText>(node->Title));
    // The root is not numbered by NumberPDFOutline, so top-level items take its number from
    // outlineRootNo_.
    item->AddReference(u"Parent",
                       node->Parent == outlineRoot_.get() ? outlineRootNo_ : node->Parent->Number);
    if (node->Prev) item->AddReference(u"Prev", node->Prev->Number);
    if (node->Next) item->AddReference(u"Next", node->Next->Number);
    if (node->First) {
      item->AddReference(u"First", node->First->Number);
      item->AddReference(u"Last", node->Last->Number);
      item->Add(u"Count", node->Count);
    }
    // An item whose page has no reference is written without a Dest. Skipping it would break its
    // neighbours' links and shift the numbers that follow.
    const int32_t position = PageRefIndexOfPage(node->Dest);
    if (position >= 0 && static_cast<size_t>(position) < pagesRef_.size()) {
      // PDF measures upwards from the bottom of the page, the outline downwards from the top. With
      // a Height of 842 and a Top of 101 this gives 842 - 75.75 = 766.25, written as 766. pages_
      // and pagesRef_ must run in parallel for the height to belong to the page.
      const long double top = pages_[static_cast<size_t>(position)].Height - 0.75L * node->Top;
      auto dest = MakeValue<PDFReportArray>();
      dest->AddReference(pagesRef_[static_cast<size_t>(position)]);
      dest->AddName(u"XYZ");
      dest->Add(0);
      dest->Add(MakeValue<pdf::PDFInteger>(std::lround(static_cast<double>(top))));
      // A zoom of 0 keeps the reader's current magnification.
      dest->Add(0);
      item->Add(u"Dest", std::move(dest));
    }
    poh_.WriteObject(out, n, *item);
  }
}

void PDFExport::WriteLinkAnnots() {
  core::Stream& out = *pdf_;
  // The values every link has alike are made once and shared by the annotations.
  const auto annotName = PDFReportEscapedName("Annot");
  const auto linkName = PDFReportEscapedName("Link");
  const auto actionName = PDFReportEscapedName("Action");
  const auto uriName = PDFReportEscapedName("URI");
  // The third number is the line width, so 0 draws no border; links within the document use this
  // form, and URI links use the BS dictionary below.
  auto border = MakeValue<PDFReportArray>();
  border->AddNumbers("16 16 0");
  auto noBorder = MakeValue<PDFReportDictionary>(PDFEntryLayout::Inline);
  noBorder->Add(u"W", 0);
  for (const PDFAnnot& a : annots_) {
    // The annotation's number was given out before this point, so only its offset is set, right
    // before writing.
    poh_.CRS().SetOffset(a.Number, out.Position());
    auto annot = MakeValue<PDFReportDictionary>();
    annot->Add(u"Type", annotName);
    annot->Add(u"Subtype", linkName);
    // Flag value 4 is Print, which PDF/A requires on annotations.
    if (IsPDFA()) annot->Add(u"F", 4);
    auto rect = MakeValue<PDFReportArray>();
    rect->AddNumbers(a.Rect);
    annot->Add(u"Rect", std::move(rect));
    // A negative DestPage marks a link to a URI; otherwise it is an index into pagesRef_. An index
    // past the end adds no target, but the object is still written because its number is already
    // taken.
    if (a.DestPage < 0) {
      annot->Add(u"BS", noBorder);
      auto action = MakeValue<PDFReportDictionary>();
      // Under protection the URI's own bytes are encrypted, so a reader decrypts the
      // address itself rather than its escaped or hex-written form.
      if (protection_)
        action->Add(u"URI", PDFReportHexString(a.HyperlinkBytes));
      else
        action->Add(u"URI", PDFReportStringToken(a.Hyperlink));
      action->Add(u"Type", actionName);
      action->Add(u"S", uriName);
      annot->Add(u"A", std::move(action));
    } else if (static_cast<size_t>(a.DestPage) < pagesRef_.size()) {
      annot->Add(u"Border", border);
      auto dest = MakeValue<PDFReportArray>();
      dest->AddReference(pagesRef_[static_cast<size_t>(a.DestPage)]);
      dest->AddName(u"XYZ");
      // Null for left and zoom leaves the reader's current values as they are; only the height is
      // set.
      dest->AddNull();
      dest->Add(a.DestY);
      dest->AddNull();
      annot->Add(u"Dest", std::move(dest));
    }
    poh_.WriteObject(out, a.Number, *annot);
  }
}

// Ties together objects written earlier, so page tree, outline, metadata, attachments, output
// intent and structure tree need their numbers before this runs. For the form, the outline and the
// attachments, 0 means absent and the entry is left out.
void PDFExport::WriteCatalog() {
  core::Stream& out = *pdf_;
  // Comes before the catalog's number is drawn, as acroFormNo_ is tested below.
  WriteAcroForm();
  catalogNo_ = poh_.UpdateXRef();
  auto catalog = MakeValue<PDFReportDictionary>();
  catalog->AddName(u"Type", "Catalog");
  catalog->AddName(u"Version", PDFVersionName(version_));
  auto markInfo = MakeValue<PDFReportDictionary>(PDFEntryLayout::Inline);
  markInfo->Add(u"Marked", true);
  catalog->Add(u"MarkInfo", markInfo);
  if (acroFormNo_) catalog->AddReference(u"AcroForm", acroFormNo_);
  catalog->AddReference(u"Pages", pageTreeNo_);
  catalog->AddName(u"PageMode", Outline ? "UseOutlines" : "UseNone");
  if (outlineRootNo_) catalog->AddReference(u"Outlines", outlineRootNo_);
  if (IsPDFA()) {
    catalog->AddReference(u"Metadata", metaFileId_);
    // WriteAttachments sets the list and the name tree together, so testing one id covers both.
    if (attachmentsListId_) {
      catalog->AddReference(u"AF", attachmentsListId_);
      auto names = MakeValue<PDFReportDictionary>(PDFEntryLayout::Inline);
      names->AddReference(u"EmbeddedFiles", attachmentsNamesId_);
      catalog->AddOnSameLine(u"Names", names.get());
    }
    auto intents = MakeValue<PDFReportArray>(PDFElementLayout::Padded);
    intents->AddReference(colorProfileId_);
    catalog->Add(u"OutputIntents", intents);
    catalog->AddReference(u"StructTreeRoot", structId_);
  }
  auto viewer = MakeValue<PDFReportDictionary>();
  const std::pair<const char16_t*, bool> flags[] = {{u"DisplayDocTitle", !Title.empty()},
                                                    {u"HideToolbar", HideToolbar},
                                                    {u"HideMenubar", HideMenubar},
                                                    {u"HideWindowUI", HideWindowUI},
                                                    {u"FitWindow", FitWindow},
                                                    {u"CenterWindow", CenterWindow}};
  // These preferences default to false in PDF, so just the ones switched on are written.
  for (const auto& [key, on] : flags)
    if (on) viewer->Add(key, true);
  if (!PrintScaling) viewer->AddName(u"PrintScaling", "None");
  catalog->Add(u"ViewerPreferences", viewer);
  poh_.WriteObject(out, catalogNo_, *catalog);
}

void PDFExport::WriteXRefAndTrailer(int64_t prev) {
  core::Stream& out = *pdf_;
  // Taken before anything is appended, because startxref has to give the offset at which the
  // cross-reference section begins. The section, trailer and startxref are gathered in tail and
  // written in one go.
  startXRef_ = out.Position();
  CrossReferenceSection& crs = poh_.CRS();
  crs.PrepareToOut();
  std::string tail;
  crs.AppendTo(tail);
  pdf::cross_reference::TrailerEntries trailer;
  // The trailer's Size is one more than the highest object number, which is the next free id.
  // Objects therefore have to be numbered before this point, including the catalog and information
  // dictionary named below.
  trailer.Size = crs.NextId();
  trailer.Root = catalogNo_;
  trailer.Info = infoNo_;
  // Set just under protection, since an Encrypt entry makes a reader treat the document as
  // encrypted.
  if (protection_) trailer.Encrypt = encryptNo_;
  trailer.ID = fileID_;
  trailer.Prev = prev;
  pdf::cross_reference::AppendTrailer(tail, trailer);
  pdf::cross_reference::AppendStartXRef(tail, startXRef_, "\r\n", "\r\n");
  WriteAnsi(out, tail);
}

}  // namespace qv::report
