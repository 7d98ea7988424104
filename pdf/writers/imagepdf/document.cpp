// The image-to-PDF document: skeleton, pages, XObject registry, font table and saving.
#include "pdf/writers/imagepdf/document.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

#include "core/file_utils.h"
#include "pdf/objects/syntax.h"
#include "pdf/writers/imagepdf/canvas.h"
#include "pdf/writers/imagepdf/errors.h"
#include "pdf/writers/imagepdf/fonts.h"
#include "pdf/writers/imagepdf/info.h"
#include "pdf/writers/imagepdf/security.h"
#include "platform/crypto/md5.h"
#include "platform/crypto/random.h"
#include "platform/fonts/font_face.h"
#include "platform/threading/processor_count.h"

namespace qv::pdf {

namespace {

// A portrait page size in PDF points, 1/72 inch each: 595 by 842 is A4.
struct PaperEntry {
  uint32_t width, height;
};
// Indexed directly by the numeric value of PdfPaperSize in SetDefaultPaperSize, so the rows must
// keep the order of that enum.
constexpr PaperEntry kPaper[] = {{595, 842},   {419, 595},   {842, 1190}, {1190, 1683},
                                 {1683, 2382}, {2382, 3369}, {612, 792},  {612, 1008}};

// Maps a Windows code page to the matching Windows character set number. Code pages without a case
// give 0, among them 1252, which the constructor uses when it is passed 0.
int32_t CharSetOfCodePage(uint32_t codePage) {
  switch (codePage) {
    case 874:
      return 222;
    case 932:
      return 128;
    case 936:
      return 134;
    case 949:
      return 129;
    case 1250:
      return 238;
    case 1251:
      return 204;
    case 1253:
      return 161;
    case 1254:
      return 162;
    case 1255:
      return 177;
    case 1256:
      return 178;
    case 1257:
      return 186;
    case 1258:
      return 163;
    default:
      return 0;
  }
}

// Folds only a to z, and other bytes compare by unsigned value, so the order doesn't depend on the
// locale. When one name is a prefix of the other the shorter sorts first: "Arial" against "ARIAL
// Black" matches for five characters and gives -1. The font table is both sorted and searched with
// this function, so a change here affects both.
int CompareAsciiNoCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// From 1.4 on, a second line follows the version: a PDF comment made of bytes above 127, the
// customary sign to transfer tools that the file is binary and must not be converted as text.
void WriteHeader(PDFWriter& w, PdfFileFormat format) {
  switch (format) {
    case PdfFileFormat::pdf13:
      w.WriteAscii(std::string_view("%PDF-1.3\n"));
      break;
    case PdfFileFormat::pdf14:
      w.WriteAscii(std::string_view("%PDF-1.4\n%\xE4\xE5\xE6\xF0\n"));
      break;
    case PdfFileFormat::pdf15:
      w.WriteAscii(std::string_view("%PDF-1.5\n%\xF1\xF2\xF3\xF4\n"));
      break;
    case PdfFileFormat::pdf16:
      w.WriteAscii(std::string_view("%PDF-1.6\n%\xF5\xF6\xF7\xF8\n"));
      break;
  }
}

}  // namespace

// ---- PdfPage ----

PdfPage::PdfPage(PdfDocument* doc) : PdfDictionary(doc ? &doc->Xref() : nullptr), doc_(doc) {
  if (!doc) return;
  // The array is kept in mediaBox_ as well as in the dictionary, so the size setters edit the
  // entry that will be written. The default size is read once, here, and later changes to the
  // document defaults don't reach this page.
  mediaBox_ =
      MakeRef<PdfArray>(&doc->Xref(), std::vector<int32_t>{0, 0, int32_t(doc->DefaultPageWidth()),
                                                           int32_t(doc->DefaultPageHeight())});
  AddItem("MediaBox", mediaBox_);
}

// The box is built as [0 0 width height]. With the left edge at 0, the right edge at index 2 is
// the width itself, and index 3 is likewise the height.
int32_t PdfPage::PageWidth() const {
  const auto* n = mediaBox_ ? dynamic_cast<PdfNumber*>(mediaBox_->GetItems(2)) : nullptr;
  return n ? n->Value() : 0;
}

int32_t PdfPage::PageHeight() const {
  const auto* n = mediaBox_ ? dynamic_cast<PdfNumber*>(mediaBox_->GetItems(3)) : nullptr;
  return n ? n->Value() : 0;
}

void PdfPage::SetPageWidth(int32_t width) {
  if (auto* n = mediaBox_ ? dynamic_cast<PdfNumber*>(mediaBox_->GetItems(2)) : nullptr)
    n->SetValue(width);
}

void PdfPage::SetPageHeight(int32_t height) {
  if (auto* n = mediaBox_ ? dynamic_cast<PdfNumber*>(mediaBox_->GetItems(3)) : nullptr)
    n->SetValue(height);
}

// This setter and the next three reject an out-of-range value before storing anything, so the
// previous setting survives the exception.
void PdfPage::SetWordSpace(float v) {
  if (v < 0) throw PdfInvalidValue("SetWordSpace");
  WordSpace = v;
}

void PdfPage::SetCharSpace(float v) {
  if (v < -30 || v > 300) throw PdfInvalidValue("SetCharSpace");
  CharSpace = v;
}

void PdfPage::SetFontSize(float v) {
  if (v < 0 || v > 2000) throw PdfInvalidValue("SetFontSize");
  FontSize = v;
}

void PdfPage::SetLeading(float v) {
  if (v < 0 || v > 300) throw PdfInvalidValue("SetLeading");
  Leading = v;
}

// Unlike the setters above, this one limits the value instead of throwing: 5 becomes 10 and 400
// becomes 300.
void PdfPage::SetHorizontalScaling(float v) {
  HorizontalScaling = std::clamp(v, 10.0f, 300.0f);
}

void PdfPage::SetPageLandscape(bool landscape) {
  if (landscape == PageLandscape()) return;
  // Both sizes are read before either is written, otherwise the second assignment would copy the
  // new value back. A page of 595 by 842 becomes 842 by 595.
  const int32_t w = PageWidth(), h = PageHeight();
  SetPageWidth(h);
  SetPageHeight(w);
}

// ---- PdfDocument ----

PdfDocument::PdfDocument(int32_t codePage, bool useOutlines)
    : PdfDocument(codePage, useOutlines, nullptr) {}

// The order matters: the encryption handler is taken over first because NewDoc attaches it, and
// the canvas has to exist because NewDoc begins by detaching its page.
PdfDocument::PdfDocument(int32_t codePage, bool useOutlines,
                         std::unique_ptr<PdfEncryption> encryption)
    : useOutlines_(useOutlines), encryption_(std::move(encryption)) {
  codePage_ = codePage != 0 ? uint32_t(codePage) : 1252;
  charSet_ = CharSetOfCodePage(codePage_);
  SetDefaultPaperSize(PdfPaperSize::psA4);
  canvas_ = std::make_unique<PdfCanvas>(this);
  // The installed font families are read on the first use of the font table.
  compression_ = PdfCompressionMethod::cmFlateDecode;
  useFontFallBack_ = true;
  NewDoc();
}

PdfDocument::~PdfDocument() = default;

// Drops all content and builds an empty skeleton, while settings such as the PDF/A level, optional
// content and default page size carry over. Page, font and XObject pointers handed out earlier
// must not be used afterwards.
void PdfDocument::NewDoc() {
  // The canvas, rawPages_ and currentPages_ refer to objects of the old document by plain pointer,
  // so they are cleared before the old cross-reference table is replaced.
  canvas_->SetPage(nullptr);
  rawPages_.clear();
  xobjects_.clear();
  navigation_ = std::make_unique<PdfNavigation>();
  fonts_.clear();
  currentPages_ = nullptr;
  info_.reset();
  root_.reset();
  trailer_.reset();
  xref_ = std::make_unique<PdfXref>();
  // The trailer keeps working with the table it is given here, which is why the old trailer was
  // dropped before the old table.
  trailer_ = std::make_unique<PdfTrailer>(xref_.get());

  root_ = std::make_unique<PdfCatalog>(this);
  auto catalog = MakeRef<PdfDictionary>(xref_.get());
  xref_->AddObject(catalog);
  catalog->AddItem("Type", std::string_view("Catalog"));
  root_->SetData(catalog);
  trailer_->Attributes().AddItem("Root", catalog);
  root_->SetPageLayout(PdfPageLayout::plSinglePage);

  // Called for its side effect: info_ was reset above, so this creates a new information
  // dictionary and enters it in the new trailer. It needs xref_ and trailer_ to exist.
  Info();
  currentPages_ = &CreatePages(nullptr);
  if (useOutlines_) {
    navigation_->OutlineRoot = std::make_unique<PdfOutlineRoot>(this);
    root_->Data().AddItem("Outlines", navigation_->OutlineRoot->DataPtr());
  }
  // Optional content groups belong to PDF 1.5, hence the raised version. The configuration starts
  // with every group on and with empty lists.
  if (useOptionalContent_) {
    RaiseFileFormat(PdfFileFormat::pdf15);
    PdfXref* x = xref_.get();
    auto config = MakeRef<PdfDictionary>(x);
    config->AddItem("BaseState", std::string_view("ON"));
    config->AddItem("OFF", MakeRef<PdfArray>(x));
    config->AddItem("Order", MakeRef<PdfArray>(x));
    config->AddItem("ListMode", std::string_view("AllPages"));
    config->AddItem("RBGroups", MakeRef<PdfArray>(x));
    auto properties = MakeRef<PdfDictionary>(x);
    properties->AddItem("D", config);
    properties->AddItem("OCGs", MakeRef<PdfArray>(x));
    root_->Data().AddItem("OCProperties", properties);
  }
  // An empty metadata_ tells SaveToStreamDirectBegin that there is no XMP packet to write. It is
  // set again only for PDF/A.
  metadata_.Reset();
  if (pdfa_ != PdfALevel::pdfaNone) {
    if (encryption_) throw PdfInvalidOperation("PDF/A not allowed when encryption is enabled");
    RaiseFileFormat(PdfFileFormat::pdf14);
    useFontFallBack_ = true;
    PdfXref* x = xref_.get();
    auto profile = PdfStream::Create(this);
    profile->Attributes().AddItem("N", 3);
    const std::vector<uint8_t> icc = CompactSrgbProfile();
    profile->Writer().Add(icc.data(), icc.size());
    auto intent = MakeRef<PdfDictionary>(x);
    intent->AddItem("Type", std::string_view("OutputIntent"));
    intent->AddItem("S", std::string_view("GTS_PDFA1"));
    intent->AddItemText("OutputConditionIdentifier", "sRGB");
    intent->AddItemText("RegistryName", "http://www.color.org");
    intent->AddItem("DestOutputProfile", profile);
    auto intents = MakeRef<PdfArray>(x);
    intents->AddItem(intent);
    root_->Data().AddItem("OutputIntents", intents);
    root_->Data().AddItem("MarkInfo", MakeRef<PdfRawText>("<</Marked true>>"));
    metadata_ = PdfStream::Create(this);
    metadata_->SetFilter("");
    metadata_->Attributes().AddItem("Subtype", std::string_view("XML"));
    metadata_->Attributes().AddItem("Type", std::string_view("Metadata"));
    // Keeps page flushes from writing the stream, which leaves it to SaveToStreamDirectEnd.
    metadata_->SetSaveAtTheEnd(true);
    root_->Data().AddItem("Metadata", metadata_);
    root_->Data().AddItem("StructTreeRoot", MakeRef<PdfDictionary>(x));
  }
  if (encryption_ || pdfa_ != PdfALevel::pdfaNone) {
    // The file identifier: the digest of random numbers.
    std::array<uint8_t, 16> seed{};
    platform::crypto::RandomBytes(seed);
    fileID_ = platform::crypto::Md5::Of(seed);
    // Lower-case digits, as this writer has always written them.
    std::string hex = "<";
    syntax::AppendHexBytes(hex, {reinterpret_cast<const char*>(fileID_.data()), fileID_.size()},
                           false);
    hex += ">";
    // Both halves of the identifier are equal, as is usual for a newly created file. The first
    // names the document for good and the second would change with later updates.
    auto id = MakeRef<PdfArray>(xref_.get());
    id->AddItem(MakeRef<PdfRawText>(hex));
    id->AddItem(MakeRef<PdfRawText>(hex));
    trailer_->Attributes().AddItem("ID", id);
    // Attached only after fileID_ and the trailer's ID are in place, so the handler can read the
    // identifier of this document.
    if (encryption_) encryption_->AttachDocument(*this);
  }
}

// The check comes before any change, so a refused level leaves the document as it was. An accepted
// one starts over through NewDoc and discards existing pages, so choose the level before adding
// content.
void PdfDocument::SetPDFA(PdfALevel level) {
  if (level != PdfALevel::pdfaNone && encryption_)
    throw PdfInvalidOperation("PDF/A not allowed when encryption is enabled");
  pdfa_ = level;
  NewDoc();
}

// Also restarts the document, even if the value is unchanged.
void PdfDocument::SetUseOptionalContent(bool v) {
  useOptionalContent_ = v;
  NewDoc();
}

PdfFont* PdfDocument::AddFont(std::unique_ptr<PdfFont> font) {
  // The resource name comes from the count before insertion: the first font is F0, the next F1.
  // Names stay unique because fonts leave the list only when NewDoc clears it.
  font->shortCut_ = "F" + std::to_string(fonts_.size());
  font->Data().AddItem("Name", std::string_view(font->shortCut_));
  fonts_.push_back(std::move(font));
  // The pointer stays valid as the list grows, since the vector moves the owning pointers and not
  // the fonts. NewDoc ends its life.
  return fonts_.back().get();
}

// An exact, case-sensitive match, unlike the lookup in the font table.
bool PdfDocument::IsEmbeddingIgnored(std::string_view family) const {
  return std::find(embeddedTTFIgnore_.begin(), embeddedTTFIgnore_.end(), family) !=
         embeddedTTFIgnore_.end();
}

// A name that isn't found stores -1. That counts as a decision, so FontFallBackIndex will not
// search for a substitute afterwards.
void PdfDocument::SetFontFallBackName(std::string_view name) {
  fontFallBackIndex_ = GetTrueTypeFontIndex(name);
}

void PdfDocument::CompleteForSave() {
  if (navigation_->OutlineRoot) navigation_->OutlineRoot->Save();
  // The list grows while completing (no font is made then), so it is walked by index.
  for (size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i]->TrueTypeFontsIndex() > 0)
      if (auto* tt = dynamic_cast<PdfFontTrueType*>(fonts_[i].get())) tt->CompleteFontForSave();
}

// Creates the dictionary on first use and returns the same object until NewDoc resets it.
PdfInfo& PdfDocument::Info() {
  if (!info_) {
    info_ = std::make_unique<PdfInfo>();
    auto dict = MakeRef<PdfDictionary>(xref_.get());
    xref_->AddObject(dict);
    dict->AddItemText("Producer", kPdfProducer);
    info_->SetData(dict);
    trailer_->Attributes().AddItem("Info", dict);
    info_->SetCreationDate(NowLocalDateTime());
  }
  return *info_;
}

PdfDictionary& PdfDocument::CreatePages(PdfDictionary* parent) {
  auto pages = MakeRef<PdfDictionary>(xref_.get());
  xref_->AddObject(pages);
  // Kids and Count change with each added page, so page flushes must pass over this node until the
  // end of the save.
  pages->SetSaveAtTheEnd(true);
  pages->AddItem("Type", std::string_view("Pages"));
  pages->AddItem("Kids", MakeRef<PdfArray>(xref_.get()));
  pages->AddItem("Count", 0);
  if (!parent || parent->TypeOf() == "Pages") {
    root_->SetPages(pages);
  } else if (PdfArray* kids = parent->PdfArrayByName("Kids")) {
    kids->AddItem(pages);
  }
  return *pages;
}

void PdfDocument::SetDefaultPaperSize(PdfPaperSize size) {
  paperSize_ = size;
  // The user-defined size has no dimensions of its own to look up, so the current width and height
  // stay.
  if (size == PdfPaperSize::psUserDefined) return;
  defaultWidth_ = kPaper[int(size)].width;
  defaultHeight_ = kPaper[int(size)].height;
}

// Setting either dimension by hand means the size no longer stands for a named paper, so
// paperSize_ is switched to user-defined.
void PdfDocument::SetDefaultPageWidth(uint32_t width) {
  defaultWidth_ = width;
  paperSize_ = PdfPaperSize::psUserDefined;
}

void PdfDocument::SetDefaultPageHeight(uint32_t height) {
  defaultHeight_ = height;
  paperSize_ = PdfPaperSize::psUserDefined;
}

void PdfDocument::SetDefaultPageLandscape(bool landscape) {
  if (landscape != DefaultPageLandscape()) std::swap(defaultWidth_, defaultHeight_);
}

// Appends a page to the current Pages node and makes it the canvas's page, so the drawing that
// follows goes there.
PdfPage& PdfDocument::AddPage() {
  if (!currentPages_) throw PdfInvalidOperation("AddPage");
  Ref<PdfPage> page = NewPage();
  xref_->AddObject(page);
  // The page dictionary can still change while the page is drawn, so ordinary flushes skip it.
  page->SetSaveAtTheEnd(true);
  rawPages_.push_back(page.get());
  PdfArray* kids = currentPages_->PdfArrayByName("Kids");
  if (!kids) throw PdfInvalidOperation("AddPage");
  kids->AddItem(page);
  currentPages_->AddItem("Count", kids->ItemCount());

  page->AddItem("Type", std::string_view("Page"));
  // A reference by object number rather than the node itself: the node already holds the page
  // through Kids, and holding it back would form an ownership cycle.
  page->AddItem("Parent", MakeRef<PDFReference>(currentPages_->Number(), 0));
  auto resources = MakeRef<PdfDictionary>(xref_.get());
  resources->AddItem("Font", MakeRef<PdfDictionary>(xref_.get()));
  resources->AddItem("XObject", MakeRef<PdfDictionary>(xref_.get()));
  resources->AddItem("ProcSet", PdfArray::CreateNames(xref_.get(), {"PDF", "Text", "ImageC"}));
  page->AddItem("Resources", resources);
  page->AddItem("Contents", PdfStream::Create(this));
  canvas_->SetPage(page.get());
  return *page;
}

Ref<PdfPage> PdfDocument::NewPage() {
  return MakeRef<PdfPage>(this);
}

// A linear search on the Name entry of each object, which is the only place the name is kept.
// Returns the position in xobjects_, or -1.
int32_t PdfDocument::GetXObjectIndex(std::string_view name) const {
  for (size_t i = 0; i < xobjects_.size(); ++i) {
    const PdfName* n = xobjects_[i]->Attributes().PdfNameByName("Name");
    if (n && NameBytes(*n) == name) return int32_t(i);
  }
  return -1;
}

PdfXObject* PdfDocument::GetXObject(std::string_view name) const {
  const int32_t i = GetXObjectIndex(name);
  return i < 0 ? nullptr : xobjects_[size_t(i)].get();
}

// Stricter than RegisterXObject, because it also demands a Subtype. The object is numbered here
// first, so the registration that follows doesn't add it to the table again.
void PdfDocument::AddXObject(const std::string& name, const Ref<PdfXObject>& xobject) {
  if (GetXObjectIndex(name) >= 0) throw PdfInvalidValue("AddXObject: dup name " + name);
  if (!xobject || xobject->Attributes().TypeOf() != "XObject" ||
      !xobject->Attributes().ValueByName("Subtype"))
    throw PdfInvalidValue("AddXObject: invalid TPdfImage " + name);
  xref_->AddObject(xobject);
  RegisterXObject(xobject, name);
}

// Returns the new index, or -1 without an error when the object already carries a Name; in that
// case it isn't added to the list.
int32_t PdfDocument::RegisterXObject(const Ref<PdfXObject>& object, const std::string& name) {
  if (!object) throw PdfInvalidValue("RegisterXObject: no AObject");
  if (object->Attributes().TypeOf() != "XObject")
    throw PdfInvalidValue("RegisterXObject: no XObject");
  if (object->Number() == kNotSetValue) xref_->AddObject(object);
  if (object->Attributes().ValueByName("Name")) return -1;
  if (GetXObjectIndex(name) >= 0) throw PdfInvalidValue("RegisterXObject: dup name " + name);
  xobjects_.push_back(object);
  object->Attributes().AddItem("Name", std::string_view(name));
  return int32_t(xobjects_.size() - 1);
}

// Runs once per document object. NewDoc keeps the table, so indexes stay valid across a restart,
// but families installed later are not noticed.
void PdfDocument::LoadFontTable() {
  if (trueTypeFonts_) return;
  std::vector<std::string> names;
  // The installed families, with the names fontconfig binds to one of them (Arial,
  // Times New Roman), as documents name their fonts.
  for (const platform::fonts::InstalledFamily& family :
       platform::fonts::ListInstalledOutlineFamilies()) {
    std::string name = core::U8(family.Name);
    if (name.empty() || name[0] == '@') continue;  // vertical-writing faces
    names.push_back(std::move(name));
  }
  // GetTrueTypeFontIndex does a binary search with the same comparison, so this order is a
  // precondition for it.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return CompareAsciiNoCase(a, b) < 0;
  });
  names.erase(std::unique(names.begin(), names.end()), names.end());
  trueTypeFonts_ = std::move(names);
}

const std::vector<std::string>& PdfDocument::TrueTypeFonts() {
  LoadFontTable();
  return *trueTypeFonts_;
}

// Case-insensitive binary search over the half-open range from lo to hi, giving -1 if nothing
// matches. With five names the first probe is index 2; if that sorts before the wanted name, lo
// becomes 3 and the next probe is 4.
int32_t PdfDocument::GetTrueTypeFontIndex(std::string_view name) {
  if (!fontLastName_.empty() && fontLastName_ == name) return fontLastIndex_;
  const std::vector<std::string>& fonts = TrueTypeFonts();
  size_t lo = 0, hi = fonts.size();
  int32_t found = -1;
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    const int c = CompareAsciiNoCase(fonts[mid], name);
    if (c == 0) {
      found = int32_t(mid);
      break;
    }
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  // Only hits are remembered, and a shortcut needs the identical spelling. The index can't go
  // stale because the table is never rebuilt.
  if (found >= 0) {
    fontLastName_ = std::string(name);
    fontLastIndex_ = found;
  }
  return found;
}

// Chooses once and keeps the answer, including -1 for no suitable font. The second choice is the
// first family in table order whose name contains "Unicode" with that exact case.
int32_t PdfDocument::FontFallBackIndex() {
  if (!fontFallBackIndex_) {
    int32_t index = GetTrueTypeFontIndex("Arial Unicode MS");
    if (index < 0) {
      const std::vector<std::string>& fonts = TrueTypeFonts();
      for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i].find("Unicode") != std::string::npos) {
          index = int32_t(i);
          break;
        }
    }
    fontFallBackIndex_ = index;
  }
  return *fontFallBackIndex_;
}

bool PdfDocument::SaveToFile(const core::String& fileName) {
  try {
    // The whole document is built in memory first, so an error while producing it leaves the
    // target file untouched.
    core::MemoryStream buffer;
    SaveToStream(buffer);
    core::WriteFileAtomic(fileName, buffer.Data());
    return true;
  } catch (const std::exception&) {
    saveWriter_.reset();
    return false;
  }
}

void PdfDocument::SaveToStream(core::Stream& stream, double forceModDate) {
  if (!canvas_->HasPage()) throw PdfInvalidOperation("GetPage");
  try {
    SaveToStreamDirectBegin(stream, forceModDate);
    SaveToStreamDirectEnd();
  } catch (...) {
    // An open writer marks a save in progress, and SaveToStreamDirectBegin would refuse to start
    // while it remained.
    saveWriter_.reset();
    throw;
  }
}

// Opens a save in three stages: this call, any number of page flushes, then SaveToStreamDirectEnd.
// A forceModDate of 0 means the current time.
void PdfDocument::SaveToStreamDirectBegin(core::Stream& stream, double forceModDate) {
  if (saveWriter_) throw PdfInvalidOperation("SaveToStreamDirectBegin called twice");
  Info().SetModDate(forceModDate != 0 ? forceModDate : NowLocalDateTime());
  if (metadata_) {
    // The XMP copy of the information, written now that the dates are final.
    metadata_->Writer().Add(std::string_view(XmpPacket(Info(), pdfa_)));
  }
  if (PdfDestination* open = root_->OpenAction())
    root_->Data().AddItem("OpenAction", open->GetValue());
  else
    root_->Data().RemoveItem("OpenAction");
  // The writer encrypts with the document's handler, which the document keeps.
  saveWriter_ = std::make_unique<PDFWriter>(
      &stream, false, PDFEncryptionInfoPtr(std::shared_ptr<void>(), encryption_.get()));
  saveWriter_->SetLayout(PdfLayout::Instance());
  // Offsets are counted from here, before the header, so a document can start partway into a
  // stream. If it starts at 100 with the nine-byte 1.3 header, the first object is recorded at 9,
  // not 109.
  saveStart_ = stream.Position();
  WriteHeader(*saveWriter_, fileFormat_);
}

// Writes the finished objects early. Whatever is written here is final, as later changes to those
// objects no longer reach the output.
void PdfDocument::SaveToStreamDirectPageFlush(bool flushCurrentPageNow) {
  if (!saveWriter_ || !canvas_->HasPage()) throw PdfInvalidOperation("SaveToStreamDirectPageFlush");
  // Must come before the loop so that it takes effect in this pass.
  if (flushCurrentPageNow) canvas_->Page().ForceSaveNow();
  // Entry 0 is the head of the free list in a PDF cross-reference table and has no object to
  // write.
  for (int32_t i = 1; i < xref_->ItemCount(); ++i) {
    PdfXrefEntry& e = xref_->GetItem(i);
    // A ByteOffset of 0 or more means the object is already in the output, so repeated flushes
    // write each object once.
    if (e.ByteOffset >= 0 || !e.Value || e.Value->SaveAtTheEnd()) continue;
    e.ByteOffset = saveWriter_->Stream().Position() - saveStart_;
    e.Value->WriteIndirect(*saveWriter_);
  }
  saveWriter_->Stream().Flush();
}

// Prepares the unwritten streams in parallel ahead of the sequential writing. PrepareData runs on
// several streams at once, so it must not change state they share without a lock.
void PdfDocument::PrepareStreams() {
  std::vector<PdfStream*> streams;
  for (int32_t i = 1; i < xref_->ItemCount(); ++i) {
    PdfXrefEntry& e = xref_->GetItem(i);
    if (e.ByteOffset >= 0) continue;
    if (auto* s = dynamic_cast<PdfStream*>(e.Value.get())) streams.push_back(s);
  }
  const size_t workers =
      std::min<size_t>(streams.size(), platform::threading::AvailableProcessorCount());
  if (workers <= 1) return;  // writing compresses them one by one
  std::atomic<size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto work = [&] {
    // The atomic counter hands each index to exactly one worker, and a fast worker simply takes
    // more of them.
    for (size_t i; (i = next.fetch_add(1)) < streams.size();) {
      try {
        streams[i]->PrepareData();
      } catch (...) {
        std::lock_guard<std::mutex> lock(failureLock);
        // Keeps the first failure only; the other streams are still processed.
        if (!failure) failure = std::current_exception();
      }
    }
  };
  std::vector<std::thread> threads;
  // Starts at 1 because the calling thread is a worker too: three streams on eight processors give
  // three workers and two new threads.
  for (size_t t = 1; t < workers; ++t) threads.emplace_back(work);
  work();
  // All threads are joined before the rethrow, since destroying a joinable thread would terminate
  // the program and the workers use local variables of this function.
  for (std::thread& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
}

void PdfDocument::SaveToStreamDirectEnd() {
  if (!saveWriter_) throw PdfInvalidOperation("SaveToStreamDirectEnd");
  // Completing outlines and fonts can still change what is saved, so it comes before the streams
  // are prepared.
  CompleteForSave();
  PrepareStreams();
  PDFWriter& w = *saveWriter_;
  // Writes everything not yet flushed, including objects held back for the end. The count is read
  // on each turn, so an object added during writing is still reached.
  for (int32_t i = 1; i < xref_->ItemCount(); ++i) {
    PdfXrefEntry& e = xref_->GetItem(i);
    if (e.ByteOffset >= 0 || !e.Value) continue;
    e.ByteOffset = w.Stream().Position() - saveStart_;
    e.Value->WriteIndirect(w);
  }
  // Taken before the table is written, because the trailer must point to where the table starts.
  trailer_->SetXrefAddress(w.Stream().Position() - saveStart_);
  xref_->WriteTo(w);
  trailer_->WriteTo(w);
  w.Stream().Flush();
  // Closes the save, which lets SaveToStreamDirectBegin be called again.
  saveWriter_.reset();
}

}  // namespace qv::pdf
