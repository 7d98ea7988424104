// The export writer's document model and its save.
#include "pdf/writers/export/pdf_file.h"

#include <algorithm>

#include "core/atomic_file_stream.h"
#include "core/stream.h"
#include "pdf/objects/resource_strings.h"
#include "pdf/objects/syntax.h"
#include "pdf/writers/export/export_fonts.h"
#include "pdf/writers/export/export_images.h"
#include "pdf/writers/export/export_security.h"
#include "pdf/writers/export/export_signature.h"
#include "pdf/writers/export/page_content.h"
#include "pdf/writers/export/value_format.h"
#include "platform/text/case_mapping.h"
#include "platform/text/code_pages.h"

namespace qv::pdf {

// Objects.

PSPDFCustomObject::PSPDFCustomObject() = default;
PSPDFCustomObject::~PSPDFCustomObject() = default;

void PSPDFCustomObject::BeginStream(PSPDFWriter& writer) {
  writer.BeginStream(GetStreamType(), false);
}
void PSPDFCustomObject::BeginObject(PSPDFWriter& writer) {
  writer.BeginObject(*this);
}
void PSPDFCustomObject::EndObject(PSPDFWriter& writer) {
  writer.EndObject();
}
void PSPDFCustomObject::WriteStreamParams(PSPDFWriter& writer) {
  writer.WriteStreamFilter(GetStreamType());
}

// An object's place in the list later becomes its number, so it must enter once only; the Contains
// test makes a second visit harmless. A stream object puts its length object right behind itself:
// if the stream is fifth in the list, its length is sixth. The list gets bare pointers, and the
// length object still belongs to this object.
void PSPDFCustomObject::PopulateExportList(PSPDFObjectList& list) {
  if (list.Contains(this)) return;
  list.Add(this);
  if (GetStreamType() != PSPDFStreamType::pstNone) {
    // A new length object replaces the one from an earlier save and destroys it, so an export list
    // built before this call must no longer be used.
    contentStreamLength_ = std::make_unique<PSPDFLength>();
    list.Add(contentStreamLength_.get());
  }
}

// The dictionary goes out before the stream data, when the length is not yet known. Length is
// therefore a link to the object that PopulateExportList listed behind this one, which is written
// after the stream is complete.
void PSPDFCustomObject::SaveTo(PSPDFWriter& writer) {
  BeginObject(writer);
  try {
    WriteParams(writer);
    // The length object exists only after PopulateExportList has run. A stream object saved
    // without that step writes its dictionary and no stream.
    const bool stream = GetStreamType() != PSPDFStreamType::pstNone && contentStreamLength_;
    if (stream) {
      writer.Params().AddEntry(u"Length", PSPDFWriter::MakeLinkToObject(*contentStreamLength_));
      WriteStreamParams(writer);
    }
    writer.WriteParams();
    if (stream) {
      BeginStream(writer);
      WriteStreamContent(writer);
      writer.EndStream();
    }
  } catch (...) {
    // The object is closed on failure too, so that the writer is not left inside an open object
    // when SaveToStream goes on to finish the file.
    EndObject(writer);
    throw;
  }
  EndObject(writer);
}

// An empty type or subtype leaves its entry out, so a subclass without one needs no override of
// this method.
void PSPDFObject::WriteParams(PSPDFWriter& writer) {
  const std::string type = GetType();
  if (!type.empty()) writer.Params().AddNameEntry(u"Type", type);
  const std::string subType = GetSubType();
  if (!subType.empty()) writer.Params().AddNameEntry(u"Subtype", subType);
}

PSPDFObjectList::~PSPDFObjectList() {
  Clear();
}

// Null and duplicates are dropped silently. In an owning list a second entry for the same pointer
// would be deleted twice. The set answers the membership question, while the vector keeps the
// order in which objects were added.
void PSPDFObjectList::Add(PSPDFCustomObject* object) {
  if (!object || !members_.insert(object).second) return;
  items_.push_back(object);
}

// The index must be below Count; it is not checked. The object leaves both containers before it is
// deleted, so the list does not refer to it while its destructor runs.
void PSPDFObjectList::Delete(size_t index) {
  PSPDFCustomObject* o = items_[index];
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  members_.erase(o);
  if (ownsObjects_) delete o;
}

// The items move to a local vector first, so the list is already empty while the destructors run.
void PSPDFObjectList::Clear() {
  std::vector<PSPDFCustomObject*> items = std::move(items_);
  items_.clear();
  members_.clear();
  if (ownsObjects_)
    for (PSPDFCustomObject* o : items) delete o;
}

// The argument must be a different list, since adding to items_ inside this loop would invalidate
// its iterators.
void PSPDFObjectList::PopulateExportList(PSPDFObjectList& list) {
  for (PSPDFCustomObject* o : items_) o->PopulateExportList(list);
}

void PSPDFObjectList::SaveTo(PSPDFWriter& writer) {
  for (PSPDFCustomObject* o : items_) o->SaveTo(writer);
}

// The whole body is a bare integer, with no dictionary and no stream, so this replaces the general
// SaveTo. The value is read only now, after the stream it measures has been written.
void PSPDFLength::SaveTo(PSPDFWriter& writer) {
  writer.BeginObject(*this, false);
  writer.WriteInteger(length_);
  writer.EndObject();
}

// The text entries are written even when empty; only the date depends on its value and is left out
// when Created is zero or negative.
void PSPDFDocumentInfo::WriteParams(PSPDFWriter& writer) {
  PSPDFDictionary& params = writer.Params();
  params.AddEntry(u"Title", PSPDFWriter::MakeString(Title, true));
  params.AddEntry(u"Author", PSPDFWriter::MakeString(Author, true));
  params.AddEntry(u"Subject", PSPDFWriter::MakeString(Subject, true));
  params.AddEntry(u"Producer", PSPDFWriter::MakeString(Producer, true));
  params.AddEntry(u"Keywords", PSPDFWriter::MakeString(Keywords, true));
  params.AddEntry(u"Creator", PSPDFWriter::MakeString(Creator, true));
  if (Created > 0) {
    const std::string date = PSPDFDateToString(Created, false);
    // The date string is widened character by character, which is correct because it holds plain
    // ASCII.
    params.AddEntry(u"CreationDate",
                    PSPDFWriter::MakeString(core::String(date.begin(), date.end()), false));
  }
}

// Fonts.

int32_t PSPDFFontCharset(const platform::fonts::Font& font) {
  // The default charset counts as ANSI. The constructor and Compare both go through here, so a
  // font requested with the default charset finds an entry made with the ANSI one.
  int32_t cs = font.Charset();
  return cs == platform::fonts::kDefaultCharset ? platform::fonts::kAnsiCharset : cs;
}

PSPDFCustomFont::PSPDFCustomFont(PSPDFFontList& owner, const platform::fonts::Font& font,
                                 bool embed)
    : owner_(owner),
      charset_(PSPDFFontCharset(font)),
      embed_(embed && PSPDFFontProgramAvailable(font, nullptr)),
      familyName_(font.Name()),
      name_("F" + std::to_string(owner.Count())),
      style_(font.Style()) {}

// The test runs per UTF-16 unit, so the two halves of a surrogate pair are asked about separately.
// Empty text can be encoded.
bool PSPDFCustomFont::CanEncodeText(core::StringView text) {
  for (char16_t c : text)
    if (!CanEncodeText(c)) return false;
  return true;
}

// The text size plays no part in the match: the page content keeps it beside the font, so one
// entry serves text of different sizes.
bool PSPDFCustomFont::Compare(const platform::fonts::Font& font) const {
  return PSPDFFontCharset(font) == charset_ && font.Style() == style_ &&
         platform::text::EqualsIgnoreCase(font.Name(), familyName_);
}

// Rebuilds a platform font from the stored charset, style and name. A font that came in with the
// default charset comes back with the ANSI one.
std::unique_ptr<platform::fonts::Font> PSPDFCustomFont::CreateFont() const {
  auto f = std::make_unique<platform::fonts::Font>();
  f->SetCharset(static_cast<uint8_t>(charset_));
  f->SetStyle(style_);
  f->SetName(familyName_);
  return f;
}

std::string PSPDFCustomFont::EncodeFontName() const {
  // Blanks, delimiters and every byte outside 33..126 as #XX.
  std::string s;
  syntax::AppendNameEscaped(s, BaseFontName());
  return s;
}

std::string PSPDFCustomFont::BaseFontName() const {
  // The name in UTF-8 and the style.
  std::string s = core::U8(familyName_);
  bool bold = style_.Has(platform::fonts::FontStyle::Bold);
  bool italic = style_.Has(platform::fonts::FontStyle::Italic);
  // Arial in bold italic gives "Arial,BoldItalic", in italic alone "Arial,Italic"; a regular font
  // gets no comma.
  if (bold || italic) {
    s += ',';
    if (bold) s += "Bold";
    if (italic) s += "Italic";
  }
  return s;
}

int32_t PSPDFCustomFont::CodePage() const {
  return platform::text::CodePageFromCharset(charset_);
}

void PSPDFCustomFont::WriteParams(PSPDFWriter& writer) {
  PSPDFObject::WriteParams(writer);
  // The same name is the font's key in the Font dictionary that PSPDFResources writes.
  writer.Params().AddNameEntry(u"Name", name_);
  writer.Params().AddNameEntry(u"BaseFont", BaseFontName());
}

void PSPDFCustomFont::AddCompositeEntries(PSPDFWriter& writer, const PSPDFCustomObject* descendant,
                                          const PSPDFCustomObject* toUnicode) {
  PSPDFDictionary& params = writer.Params();
  // With Identity-H, text is written as two-byte codes that are themselves the character
  // identifiers of the descendant font.
  params.AddNameEntry(u"Encoding", "Identity-H");
  // Without a descendant only the encoding is written, and toUnicode is ignored even when it is
  // given.
  if (!descendant) return;
  auto descendants = MakeRef<PSPDFArray>();
  descendants->Add(PSPDFWriter::MakeLinkToObject(*descendant));
  params.AddEntry(u"DescendantFonts", descendants);
  if (toUnicode) params.AddEntry(u"ToUnicode", PSPDFWriter::MakeLinkToObject(*toUnicode));
}

// The list takes the font over. The returned pointer serves until RemoveUnusedFonts, Delete or
// Clear drops the font.
PSPDFCustomFont* PSPDFFontList::Append(std::unique_ptr<PSPDFCustomFont> font) {
  PSPDFCustomFont* f = font.release();
  PSPDFObjectList::Add(f);
  return f;
}

// Returns the first match, or null when there is none; it does not create a font.
PSPDFCustomFont* PSPDFFontList::FindFont(const platform::fonts::Font& font) const {
  for (size_t i = 0; i < Count(); ++i)
    if (GetItem(i)->Compare(font)) return GetItem(i);
  return nullptr;
}

void PSPDFFontList::RemoveUnusedFonts() {
  // Counting down keeps the indexes still to be visited valid after a Delete. The condition tests
  // before it decrements, so index 0 is visited and the unsigned counter does not wrap inside the
  // loop.
  for (size_t i = Count(); i-- > 0;)
    if (!GetItem(i)->Used()) Delete(i);
}

PSPDFCustomFont* PSPDFFontList::GetItem(size_t index) const {
  // The cast is unchecked and relies on the list holding nothing but fonts, which is what Append
  // puts in.
  return static_cast<PSPDFCustomFont*>(Item(index));
}

// Resources, pages and catalog.

PSPDFResources::PSPDFResources(PSPDFCatalog& catalog)
    : catalog_(catalog),
      fontList_(std::make_unique<PSPDFFontList>()),
      imageList_(std::make_unique<PSPDFImageList>()),
      patterns_(std::make_unique<PSPDFPatternList>(this)) {}

PSPDFResources::~PSPDFResources() = default;

void PSPDFResources::ForgetPicturesLeftOut() {
  picturesLeftOut_.clear();
}

// The font, image and pattern lists are not PDF objects themselves; their items are, and they
// follow the resource dictionary that links to them.
void PSPDFResources::PopulateExportList(PSPDFObjectList& list) {
  PSPDFCustomObject::PopulateExportList(list);
  fontList_->PopulateExportList(list);
  imageList_->PopulateExportList(list);
  patterns_->PopulateExportList(list);
}

// Font and XObject are written even when they are empty, Pattern only when there is at least one.
// The keys are the names by which page content refers to these objects.
void PSPDFResources::WriteParams(PSPDFWriter& writer) {
  PSPDFDictionary& params = writer.Params();
  auto fonts = MakeRef<PSPDFDictionary>();
  for (size_t i = 0; i < fontList_->Count(); ++i)
    fonts->AddEntry(core::U16(fontList_->GetItem(i)->Name()),
                    PSPDFWriter::MakeLinkToObject(*fontList_->GetItem(i)));
  params.AddEntry(u"Font", fonts);
  auto procSet = MakeRef<PSPDFArray>();
  for (const char* name : {"PDF", "Text", "ImageC"}) procSet->AddNameElement(name);
  params.AddEntry(u"ProcSet", procSet);
  auto images = MakeRef<PSPDFDictionary>();
  for (size_t i = 0; i < imageList_->Count(); ++i)
    images->AddEntry(core::U16(imageList_->GetItem(i)->Name()),
                     PSPDFWriter::MakeLinkToObject(*imageList_->GetItem(i)));
  params.AddEntry(u"XObject", images);
  if (patterns_->Count() > 0) {
    auto patterns = MakeRef<PSPDFDictionary>(PSPDFDictionaryStyle::Lines);
    // The key is the pattern's name without its first character. The name must not be empty,
    // because substr(1) would throw.
    for (size_t i = 0; i < patterns_->Count(); ++i)
      patterns->AddEntry(core::U16(patterns_->GetItem(i)->Name().substr(1)),
                         PSPDFWriter::MakeLinkToObject(*patterns_->GetItem(i)));
    params.AddEntry(u"Pattern", patterns);
  }
}

void PSPDFPageList::PopulateExportList(PSPDFObjectList& list) {
  PSPDFCustomObject::PopulateExportList(list);
  list_.PopulateExportList(list);
}

// The page tree is flat: the pages hang directly under this one node, in the order they were
// added.
void PSPDFPageList::WriteParams(PSPDFWriter& writer) {
  PSPDFObject::WriteParams(writer);
  auto kids = MakeRef<PSPDFArray>(PSPDFArrayStyle::Trailing);
  for (size_t i = 0; i < list_.Count(); ++i)
    kids->Add(PSPDFWriter::MakeLinkToObject(*list_.Item(i)));
  writer.Params().AddEntry(u"Kids", kids, PSPDFEntryEnd::Space);
  writer.Params().AddIntegerEntry(u"Count", PageCount());
}

PSPDFPage* PSPDFPageList::Page(size_t index) const {
  return static_cast<PSPDFPage*>(list_.Item(index));
}

// The page belongs to the list. The returned pointer is for the caller's use and ends with the
// page when the list is cleared.
PSPDFPage* PSPDFPageList::Add() {
  auto* page = new PSPDFPage(*this);
  list_.Add(page);
  return page;
}

PSPDFPage::PSPDFPage(PSPDFPageList& parent)
    : parent_(parent), content_(std::make_unique<PSPDFPageContent>(*this)) {}

PSPDFPage::~PSPDFPage() = default;

PSPDFResources& PSPDFPage::PageResources() const {
  // Pages have no resources of their own. They share the catalog's single set, so a font or image
  // added for one page can be used on the others.
  return parent_.Catalog().Resources();
}

void PSPDFPage::PopulateExportList(PSPDFObjectList& list) {
  PSPDFCustomObject::PopulateExportList(list);
  content_->PopulateExportList(list);
  annotationList_.PopulateExportList(list);
}

void PSPDFPage::WriteParams(PSPDFWriter& writer) {
  PSPDFObject::WriteParams(writer);
  PSPDFDictionary& params = writer.Params();
  params.AddEntry(u"Parent", PSPDFWriter::MakeLinkToObject(parent_));
  auto mediaBox = MakeRef<PSPDFArray>();
  // The box starts at 0, 0 and has whole-number sides: a page 595 wide and 842 high gives [0 0 595
  // 842].
  for (int32_t v : {0, 0, pageWidth_, pageHeight_}) mediaBox->AddIntegerElement(v);
  params.AddEntry(u"MediaBox", mediaBox);
  params.AddEntry(u"Resources", PSPDFWriter::MakeLinkToObject(PageResources()));
  params.AddEntry(u"Contents", PSPDFWriter::MakeLinkToObject(*content_));
  auto annots = MakeRef<PSPDFArray>(PSPDFArrayStyle::Trailing);
  for (size_t i = 0; i < annotationList_.Count(); ++i)
    annots->Add(PSPDFWriter::MakeLinkToObject(*annotationList_.Item(i)));
  params.AddEntry(u"Annots", annots);
}

void PSPDFCustomAnnotation::WriteParams(PSPDFWriter& writer) {
  PSPDFObject::WriteParams(writer);
  writer.Params().AddIntegerEntry(u"F", 132, PSPDFEntryEnd::Space);
  auto rect = MakeRef<PSPDFArray>(PSPDFArrayStyle::Trailing);
  // A rectangle of four zeros has no area, so the annotation takes up no room on the page.
  for (int i = 0; i < 4; ++i) rect->AddIntegerElement(0);
  writer.Params().AddEntry(u"Rect", rect);
}

// These entries go into the dictionary of the widget that owns the field, not into the field's own
// object. The field's type serves as the form field type here.
void PSPDFCustomField::WriteFieldParams(PSPDFWriter& writer) {
  writer.Params().AddNameEntry(u"FT", GetType());
  writer.Params().AddEntry(u"T", PSPDFWriter::MakeString(name_, true));
}

PSPDFWidgetAnnotation::PSPDFWidgetAnnotation(PSPDFPage& page,
                                             std::unique_ptr<PSPDFCustomField> field)
    : page_(page), field_(std::move(field)) {}

PSPDFWidgetAnnotation::~PSPDFWidgetAnnotation() = default;

// Neither the page nor the form lists the field itself, so the widget has to bring it into the
// export.
void PSPDFWidgetAnnotation::PopulateExportList(PSPDFObjectList& list) {
  PSPDFCustomObject::PopulateExportList(list);
  field_->PopulateExportList(list);
}

// One dictionary serves as both annotation and form field. V links to the separately written field
// object, and WriteFieldParams adds the field's type and name.
void PSPDFWidgetAnnotation::WriteParams(PSPDFWriter& writer) {
  PSPDFCustomAnnotation::WriteParams(writer);
  writer.Params().AddNameEntry(u"H", "N");
  writer.Params().AddEntry(u"V", PSPDFWriter::MakeLinkToObject(*field_));
  writer.Params().AddEntry(u"P", PSPDFWriter::MakeLinkToObject(page_));
  field_->WriteFieldParams(writer);
}

// The fields are the widgets that the page also holds as annotations. The catalog visits the pages
// first, so by now they are listed and the duplicate test keeps them from getting a second number.
void PSPDFAcroForm::PopulateExportList(PSPDFObjectList& list) {
  PSPDFCustomObject::PopulateExportList(list);
  fieldList_.PopulateExportList(list);
}

void PSPDFAcroForm::WriteParams(PSPDFWriter& writer) {
  PSPDFObject::WriteParams(writer);
  PSPDFDictionary& params = writer.Params();
  params.AddIntegerEntry(u"Q", 0);
  params.AddEntry(u"DR", new PDFNull());
  params.AddIntegerEntry(u"SigFlags", 3);
  auto fields = MakeRef<PSPDFArray>(PSPDFArrayStyle::Trailing);
  for (size_t i = 0; i < fieldList_.Count(); ++i)
    fields->Add(PSPDFWriter::MakeLinkToObject(*fieldList_.Item(i)));
  params.AddEntry(u"Fields", fields);
}

PSPDFCatalog::PSPDFCatalog(PSPDFFile& parent)
    : parent_(parent),
      pageList_(std::make_unique<PSPDFPageList>(*this)),
      resources_(std::make_unique<PSPDFResources>(*this)),
      acroForm_(std::make_unique<PSPDFAcroForm>()) {}

PSPDFCatalog::~PSPDFCatalog() {
  // Pages refer to the resources; they go first.
  pageList_.reset();
}

// May run for repeated saves of the same document: whatever the last run added is taken out before
// a new field is built. signature_ points into a field owned by its widget, so it is cleared
// before that widget goes.
void PSPDFCatalog::AddSignature() {
  // The field of an earlier save goes first, from the page that shows it too.
  signature_ = nullptr;
  PSPDFObjectList& fields = acroForm_->FieldList();
  for (size_t p = 0; p < static_cast<size_t>(pageList_->PageCount()); ++p) {
    PSPDFObjectList& annots = pageList_->Page(p)->AnnotationList();
    // The form's field list decides which annotations belong to the old signature, so it must
    // still be filled here; clearing it first would leave the old widget on its page.
    for (size_t i = annots.Count(); i-- > 0;)
      if (fields.Contains(annots.Item(i))) annots.Delete(i);
  }
  fields.Clear();
  if (pageList_->PageCount() == 0)
    throw PSPDFException(std::string_view("A document without pages cannot be signed"));
  auto field = std::make_unique<PSPDFSignatureField>(parent_.SignatureOptions());
  // On this return signature_ stays null, and then PopulateExportList, WriteParams and
  // WriteSignature leave out the form and the signature.
  if (!field->Signature().CheckCertificate()) return;
  // The address is taken before the field moves into the widget, after which the local pointer is
  // empty. The field object itself stays where it is, so the address remains valid.
  PSPDFSignature* signature = &field->Signature();
  PSPDFPage& first = *pageList_->Page(0);
  auto widget = std::make_unique<PSPDFWidgetAnnotation>(first, std::move(field));
  // The page receives the bare pointer and the form's field list takes ownership, so the page's
  // entry must go before the field list is cleared.
  first.AnnotationList().Add(widget.get());
  acroForm_->FieldList().Add(widget.release());
  signature_ = signature;
}

void PSPDFCatalog::WriteSignature(PSPDFWriter& writer) {
  if (signature_) signature_->Write(writer);
}

void PSPDFCatalog::PopulateExportList(PSPDFObjectList& list) {
  PSPDFCustomObject::PopulateExportList(list);
  resources_->PopulateExportList(list);
  pageList_->PopulateExportList(list);
  // The same condition guards the AcroForm link in WriteParams. The two must agree, or the catalog
  // would link to an object that has no number in this save.
  if (signature_) acroForm_->PopulateExportList(list);
}

void PSPDFCatalog::WriteParams(PSPDFWriter& writer) {
  PSPDFObject::WriteParams(writer);
  writer.Params().AddEntry(u"Pages", PSPDFWriter::MakeLinkToObject(*pageList_));
  if (signature_) writer.Params().AddEntry(u"AcroForm", PSPDFWriter::MakeLinkToObject(*acroForm_));
}

// The file.

PSPDFFile::PSPDFFile()
    : catalog_(std::make_unique<PSPDFCatalog>(*this)),
      documentInfo_(std::make_unique<PSPDFDocumentInfo>()),
      securityOptions_(std::make_unique<PSPDFSecurityOptions>()),
      signatureOptions_(std::make_unique<PSPDFSignatureOptions>()) {}

PSPDFFile::~PSPDFFile() = default;

PSPDFPage* PSPDFFile::AddPage() {
  return catalog_->PageList().Add();
}

// Users go before what they use: the signature pointer before the fields it points into, the pages
// before the fonts and images their content refers to, and the pages' annotations before the form
// fields that own them. The document info and the security and signature options are kept.
void PSPDFFile::Reset() {
  catalog_->ForgetSignature();
  catalog_->PageList().Clear();
  catalog_->Resources().FontList().Clear();
  catalog_->Resources().ImageList().Clear();
  catalog_->Resources().ForgetPicturesLeftOut();
  catalog_->AcroForm().FieldList().Clear();
  warnings_.clear();
}

namespace {

// "page 3", or "pages 1-3, 7".
core::String PagesText(std::vector<int32_t> pages) {
  // Sorting brings neighbouring pages together. The argument is a copy, so the caller's order is
  // untouched.
  std::sort(pages.begin(), pages.end());
  core::String list;
  for (size_t i = 0; i < pages.size();) {
    // Finds the end of a run of consecutive pages. For 7, 2, 1, 3 the sorted list is 1, 2, 3, 7,
    // and the first run ends at index 2.
    size_t last = i;
    while (last + 1 < pages.size() && pages[last + 1] == pages[last] + 1) ++last;
    if (!list.empty()) list += u", ";
    list += core::IntToStr(pages[i]);
    // A dash needs at least three pages: 1, 2, 3 becomes "1-3", while 4, 5 becomes "4, 5". A
    // single page adds nothing here.
    if (last > i) list += (last > i + 1 ? u"-" : u", ") + core::IntToStr(pages[last]);
    i = last + 1;
  }
  return core::Format(ResourceString(pages.size() == 1 ? sqePDFExportOnePage : sqePDFExportPages),
                      {list});
}

}  // namespace

const std::vector<core::String>& PSPDFFile::Warnings() const {
  // The result is rebuilt from the stored warnings and the pictures left out, so the returned
  // reference shows the state of the latest call, and the next call overwrites it.
  told_ = warnings_;
  for (const PSPDFResources::PictureLeftOut& p : catalog_->Resources().PicturesLeftOut()) {
    core::String text = core::Format(
        ResourceString(p.Svg ? sqePDFExportSVGPictureLeftOut : sqePDFExportPictureLeftOut),
        {PagesText(p.Pages), p.Reason});
    // Different pictures left out on the same pages for the same reason give the same text, which
    // is reported once.
    if (std::find(told_.begin(), told_.end(), text) == told_.end())
      told_.push_back(std::move(text));
  }
  return told_;
}

void PSPDFFile::AddWarning(core::String text) {
  if (std::find(warnings_.begin(), warnings_.end(), text) == warnings_.end())
    warnings_.push_back(std::move(text));
}

void PSPDFFile::SetJPEGQuality(int32_t v) {
  // Values outside the range are moved to its nearest end: 150 becomes 100 and -5 becomes 0.
  jpegQuality_ = std::clamp(v, 0, 100);
}

void PSPDFFile::SetSecurityOptions(const PSPDFSecurityOptions& v) {
  // The values are copied into the existing object, so references to the file's options stay
  // valid.
  securityOptions_->Assign(v);
}

void PSPDFFile::SetSignatureOptions(const PSPDFSignatureOptions& v) {
  signatureOptions_->Assign(v);
}

PSPDFFontList& PSPDFFile::FontList() const {
  return catalog_->Resources().FontList();
}

bool PSPDFFile::IsSignatureEnabled() const {
  // The switch alone is not enough: without a certificate SaveToStream does not call AddSignature.
  return signatureOptions_->Enabled && signatureOptions_->HasCertificate();
}

// SaveToStream uses the result without a null check, so there must be a helper for any setting of
// the options.
std::unique_ptr<PSPDFEncryptCustomHelper> PSPDFFile::CreateEncryptHelper() {
  return PSPDFEncryptCustomHelper::Make(*securityOptions_);
}

std::unique_ptr<PSPDFObjectList> PSPDFFile::CreateExportList() {
  // This list does not own its items; they belong to the document and outlive the list. The
  // document info goes in first and so becomes object 1.
  auto list = std::make_unique<PSPDFObjectList>(false);
  documentInfo_->PopulateExportList(*list);
  catalog_->PopulateExportList(*list);
  return list;
}

std::unique_ptr<PSPDFWriter> PSPDFFile::CreateWriter(core::Stream& stream,
                                                     PSPDFEncryptCustomHelper* helper) {
  return std::make_unique<PSPDFWriter>(stream, useJPEGCompression_, compressStreams_, helper);
}

// Numbers start at 1 because PDF reserves object 0 for the free list. Every call renumbers from
// the list order, replacing the numbers of an earlier save.
void PSPDFFile::AssignObjectNumbers(PSPDFObjectList& list) {
  for (size_t i = 0; i < list.Count(); ++i) list.Item(i)->SetIndex(static_cast<int32_t>(i + 1));
}

// The order matters: fonts are dropped and the signature field is added before the objects are
// collected, and the helper adds its own objects before numbering. Links need the number of
// objects written later, as when a page names its content, so nothing is written until the list is
// complete and numbered.
void PSPDFFile::SaveToStream(core::Stream& stream) {
  FontList().RemoveUnusedFonts();
  if (IsSignatureEnabled()) catalog_->AddSignature();
  std::unique_ptr<PSPDFObjectList> list = CreateExportList();
  std::unique_ptr<PSPDFEncryptCustomHelper> helper = CreateEncryptHelper();
  helper->PopulateExportList(*list);
  // The writer keeps using the helper while it works. The helper is declared first and is
  // therefore destroyed after the writer.
  std::unique_ptr<PSPDFWriter> writer = CreateWriter(stream, helper.get());
  AssignObjectNumbers(*list);
  try {
    list->SaveTo(*writer);
  } catch (...) {
    // The tail still closes the file; the first error is the one reported.
    try {
      writer->Finish();
    } catch (...) {
    }
    throw;
  }
  writer->Finish();
  // A signature covers the bytes of the finished file, so it is written only after the tail. A
  // failed save does not get this far.
  catalog_->WriteSignature(*writer);
}

void PSPDFFile::SaveToFile(const core::String& fileName) {
  core::AtomicFileStream file(fileName);
  SaveToStream(file);
  // Reached only when the whole save has succeeded; an exception from SaveToStream leaves the file
  // uncommitted.
  file.Commit();
}

}  // namespace qv::pdf
