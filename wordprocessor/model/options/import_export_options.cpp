// Reader and writer options and the per-format sets.
#include "wordprocessor/model/options/import_export_options.h"

#include "platform/text/encoding.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

namespace {

using TextEncoding = platform::text::Encoding;

// Default returns a reference to an object, and its address is what the functions here compare.
// Two encodings with equal code pages are still different to them if they are separate objects.
const TextEncoding* SystemDefaultEncoding() {
  return &TextEncoding::Default();
}

// 0 for the system default, else the encoding's code page.
uint16_t CodePageOrZero(const TextEncoding* encoding) {
  // The test is on the object, not on its code page. Null and the default both give 0, while an
  // encoding fetched for 1252 gives 1252.
  if (!encoding || encoding == SystemDefaultEncoding()) return 0;
  // Code pages fit in 16 bits: the highest one used here, 65001, is below 65535.
  return static_cast<uint16_t>(encoding->CodePage());
}

// The inverse of CodePageOrZero: 0 leads back to the default object, so a default encoding
// survives being read as a number and set again.
const TextEncoding* EncodingForCodePageOrDefault(uint16_t codePage) {
  return codePage == 0 ? SystemDefaultEncoding() : &TextEncoding::GetEncoding(codePage);
}

// Used for footnotes and endnotes alike, in both plain text and HTML export, whenever the option
// for the number format is empty.
const char16_t kDefaultNoteNumberStringFormat[] = u"[%0:s]";

// Empty stands for unset, so an empty text cannot be requested as a real value through the getters
// that use this.
core::String TextOrFallback(const core::String& text, core::StringView fallback) {
  return text.empty() ? core::String(fallback) : text;
}

}  // namespace

// RTF text is written in an 8-bit code page, so a Unicode default cannot serve. For the UTF-7,
// UTF-8 and UTF-16 code pages this gives 1252, the Western European one; a system default of 1251,
// say, is returned unchanged.
const TextEncoding& DefaultRtfEncoding() {
  // Worked out once, on the first call, and kept for the life of the program. The language makes
  // this initialisation run once even if several threads arrive together.
  static const TextEncoding& encoding = []() -> const TextEncoding& {
    const TextEncoding& system = TextEncoding::Default();
    switch (system.CodePage()) {
      case 65000:
      case 65001:
      case 1200:
      case 1201:
        return TextEncoding::GetEncoding(1252);
      default:
        return system;
    }
  }();
  return encoding;
}

// Field updates after loading.

void UpdateFieldOptions::CopyFrom(const UpdateFieldOptions& source) {
  SetDate(source.Date());
  SetTime(source.Time());
}

// Each call builds a new object from the two current flags and hands it to the caller. Later
// changes to these options do not reach it.
std::unique_ptr<FieldUpdateOnLoadOptions> UpdateFieldOptions::GetNativeOptions() const {
  return std::make_unique<FieldUpdateOnLoadOptions>(date_, time_);
}

void UpdateFieldOptions::DoReset() {
  SetDate(true);
  SetTime(true);
}

// Importer options.

DocumentImporterOptions::DocumentImporterOptions() : actualEncoding_(SystemDefaultEncoding()) {
  Initialize();
}

DocumentImporterOptions::~DocumentImporterOptions() = default;

void DocumentImporterOptions::CreateInnerOptions() {
  // Keeps an object that already exists. DoReset calls this each time, and replacing the object
  // would drop the handler added by SubscribeInnerOptions.
  if (!updateField_) updateField_ = std::make_unique<UpdateFieldOptions>();
}

void DocumentImporterOptions::SubscribeInnerOptions() {
  // Needs updateField_ to exist, so CreateInnerOptions has to come first. The handler captures
  // this object, which owns updateField_, and passes inner changes on as changes of these options.
  updateField_->Changed.Add([this](void* sender, RichTextNotificationOptionsChangedArgs& args) {
    OnInnerOptionsChanged(sender, args);
  });
}

void DocumentImporterOptions::SetActualEncoding(const TextEncoding* value) {
  // Null is turned into the default, so the stored pointer is not null. The HTML Encoding methods
  // depend on this, as they dereference it without a test.
  SetOption(actualEncoding_, value ? value : SystemDefaultEncoding(),
            RichTextOptionsAction::Encoding);
}

void DocumentImporterOptions::CopyFrom(const IImporterOptions* source) {
  // A null source or one of another kind gives null here, and nothing is copied. The source URI is
  // not part of the copy.
  const auto* s = dynamic_cast<const DocumentImporterOptions*>(source);
  if (!s) return;
  SetActualEncoding(s->GetActualEncoding());
  lineBreakSubstitute_ = s->GetLineBreakSubstitute();
  // Copies values into the existing inner object, so its subscription stays in place.
  updateField_->CopyFrom(s->UpdateField());
}

void DocumentImporterOptions::Assign(const RichTextNotificationOptions* source) {
  // Both copies run inside one InUpdate call and so belong to a single update. A source that is
  // not importer options skips the first and still reaches the base's Assign.
  InUpdate([&] {
    if (const auto* s = dynamic_cast<const IImporterOptions*>(source)) CopyFrom(s);
    RichTextNotificationOptions::Assign(source);
  });
}

void DocumentImporterOptions::DoReset() {
  // Written directly and not through SetActualEncoding, so this line reports no encoding change of
  // its own.
  actualEncoding_ = SystemDefaultEncoding();
  sourceUri_.clear();
  lineBreakSubstitute_ = wp::LineBreakSubstitute::None;
  // Lets a reset run even before the inner options have been made; the next line would otherwise
  // dereference null.
  CreateInnerOptions();
  updateField_->Reset();
}

// The pattern of the format classes: the base copies what all importers share, then the cast
// admits only a source of the same format. Copying from HTML options therefore brings over the
// encoding, line break substitute and field updates, and leaves the three RTF values alone.
void RtfDocumentImporterOptions::CopyFrom(const IImporterOptions* source) {
  DocumentImporterOptions::CopyFrom(source);
  if (const auto* s = dynamic_cast<const RtfDocumentImporterOptions*>(source)) {
    suppressLastParagraphDelete_ = s->SuppressLastParagraphDelete();
    copySingleCellAsText_ = s->CopySingleCellAsText();
    pasteFromIe_ = s->PasteFromIe();
  }
}

void RtfDocumentImporterOptions::DoReset() {
  // The base reset comes first, here and in the other format classes, so that values set
  // afterwards for the format are not overwritten by the general ones.
  DocumentImporterOptions::DoReset();
  copySingleCellAsText_ = false;
  // Deleted revision text is left out by default, as in the other readers: a deletion the
  // author tracked is no text of the document.
  SetIgnoreDeletedText(true);
  pasteFromIe_ = false;
  suppressLastParagraphDelete_ = false;
}

uint16_t PlainTextDocumentImporterOptions::Encoding() const {
  return CodePageOrZero(GetActualEncoding());
}

void PlainTextDocumentImporterOptions::SetEncoding(uint16_t value) {
  // Compares code pages, with 0 for the default. Setting 0 while the default is in use ends here,
  // and so does setting 1252 while an encoding of that code page is in use.
  if (value == Encoding()) return;
  SetActualEncoding(EncodingForCodePageOrDefault(value));
}

bool PlainTextDocumentImporterOptions::IsDefaultEncoding() const {
  // Compares objects, as CodePageOrZero does, so this is true whenever a non-null encoding makes
  // Encoding return 0 for being the default.
  return GetActualEncoding() == SystemDefaultEncoding();
}

void PlainTextDocumentImporterOptions::CopyFrom(const IImporterOptions* source) {
  DocumentImporterOptions::CopyFrom(source);
  if (const auto* s = dynamic_cast<const PlainTextDocumentImporterOptions*>(source)) {
    SetAutoDetectEncoding(s->AutoDetectEncoding());
    // The base has already copied the encoding object, so the code pages agree and SetEncoding
    // returns early, keeping that very object.
    SetEncoding(s->Encoding());
  }
}

void PlainTextDocumentImporterOptions::DoReset() {
  DocumentImporterOptions::DoReset();
  SetAutoDetectEncoding(true);
  // The base reset has just restored the default encoding, whose number here is 0, so this call
  // finds nothing to change.
  SetEncoding(0);
}

void XmlBasedDocumentImporterOptions::CopyFrom(const IImporterOptions* source) {
  DocumentImporterOptions::CopyFrom(source);
  if (const auto* s = dynamic_cast<const XmlBasedDocumentImporterOptions*>(source))
    SetIgnoreParseErrors(s->IgnoreParseErrors());
}

void XmlBasedDocumentImporterOptions::DoReset() {
  DocumentImporterOptions::DoReset();
  SetIgnoreParseErrors(false);
}

// Hands the part over once. If two options objects share a record through CopyFrom and the first
// takes the part, the second finds an empty name and gets nullopt.
std::optional<InflatedPackagePart> OpenXmlDocumentImporterOptions::TakeInflatedMainPart() {
  // Moving the pointer out detaches these options from the record at once, while the local copy
  // keeps the record alive until the function ends.
  const std::shared_ptr<InflatedPackagePart> part = std::move(inflatedMainPart_);
  inflatedMainPart_.reset();
  // An empty name marks a record whose content has already been taken, so it is treated like
  // having none.
  if (!part || part->Name.empty()) return std::nullopt;
  // The shared record is emptied, so that no copy of these options takes the part again.
  InflatedPackagePart taken = std::move(*part);
  *part = InflatedPackagePart{};
  return taken;
}

void OpenXmlDocumentImporterOptions::CopyFrom(const IImporterOptions* source) {
  XmlBasedDocumentImporterOptions::CopyFrom(source);
  // Copies the shared pointer, not the content: both objects then refer to one record, which
  // TakeInflatedMainPart relies on.
  if (const auto* s = dynamic_cast<const OpenXmlDocumentImporterOptions*>(source))
    inflatedMainPart_ = s->inflatedMainPart_;
}

void OpenXmlDocumentImporterOptions::DoReset() {
  XmlBasedDocumentImporterOptions::DoReset();
  SetIgnoreDeletedText(true);
  SetIgnoreInsertedText(true);
  // Drops only this object's hold on the record. Another options object that shares it can still
  // take the part.
  inflatedMainPart_.reset();
}

// There is no table slot for this format. Calling this raises, so these options must not be passed
// to RegisterByFormat.
RichTextDocumentFormat WordMLDocumentImporterOptions::Format() const {
  RaiseNotImplemented(u"");
}

void WordMLDocumentImporterOptions::DoReset() {
  XmlBasedDocumentImporterOptions::DoReset();
  SetActualEncoding(&TextEncoding::Default());  // UTF-8
}

// Gives the real code page even for the default encoding, so the default reads as 65001 here and
// not as 0, as it does for plain text.
uint16_t HtmlDocumentImporterOptions::Encoding() const {
  return static_cast<uint16_t>(GetActualEncoding()->CodePage());
}

void HtmlDocumentImporterOptions::SetEncoding(uint16_t value) {
  // UTF-8 is HTML's default: the one default object, whichever way it is asked for.
  SetActualEncoding(value == 65001 ? &TextEncoding::Default() : &TextEncoding::GetEncoding(value));
}

bool HtmlDocumentImporterOptions::IsDefaultEncoding() const {
  // Goes by code page, so any UTF-8 encoding object counts as the default. The plain text test
  // accepts only the one default object.
  return GetActualEncoding()->CodePage() == 65001;
}

void HtmlDocumentImporterOptions::CopyFrom(const IImporterOptions* source) {
  DocumentImporterOptions::CopyFrom(source);
  const auto* s = dynamic_cast<const HtmlDocumentImporterOptions*>(source);
  if (!s) return;
  SetAsyncImageLoading(s->AsyncImageLoading());
  SetAutoDetectEncoding(s->AutoDetectEncoding());
  // This value and the cell margin are assigned directly; the others go through their setters.
  defaultAsyncImageLoading_ = s->DefaultAsyncImageLoading();
  defaultTableCellMargin_ = s->DefaultTableCellMargin();
  SetDefaultTableCellSpacing(s->DefaultTableCellSpacing());
  SetIgnoreFloatProperty(s->IgnoreFloatProperty());
  SetIgnoreMetaCharset(s->IgnoreMetaCharset());
  SetExternalResourceTimeout(s->ExternalResourceTimeout());
  SetReplaceSpaceWithNonBreakingSpaceInsidePre(s->ReplaceSpaceWithNonBreakingSpaceInsidePre());
}

void HtmlDocumentImporterOptions::DoReset() {
  DocumentImporterOptions::DoReset();
  SetAsyncImageLoading(true);
  SetAutoDetectEncoding(true);
  defaultTableCellMargin_ = 15;
  SetDefaultTableCellSpacing(15);
  SetIgnoreFloatProperty(false);
  SetIgnoreMetaCharset(false);
  SetExternalResourceTimeout(5000);
  SetReplaceSpaceWithNonBreakingSpaceInsidePre(false);
  // Ends on the default encoding object, since SetEncoding maps 65001 to it.
  SetEncoding(65001);
}

// Raises for the same reason as the WordML options: no table slot exists for this format.
RichTextDocumentFormat MhtDocumentImporterOptions::Format() const {
  RaiseNotImplemented(u"");
}

RichTextDocumentFormat OpenDocumentImporterOptions::Format() const {
  RaiseNotImplemented(u"");
}

void DocDocumentImporterOptions::CopyFrom(const IImporterOptions* source) {
  DocumentImporterOptions::CopyFrom(source);
  const auto* s = dynamic_cast<const DocDocumentImporterOptions*>(source);
  if (!s) return;
  SetIgnoreDeletedText(s->IgnoreDeletedText());
  SetKeepBookmarksForRemovedRanges(s->KeepBookmarksForRemovedRanges());
  SetKeepPermissionsForRemovedRanges(s->KeepPermissionsForRemovedRanges());
}

// Keeps tracked deletions out of the text by default, but keeps the bookmarks and permissions of
// the removed ranges.
void DocDocumentImporterOptions::DoReset() {
  DocumentImporterOptions::DoReset();
  ignoreDeletedText_ = true;
  keepBookmarksForRemovedRanges_ = true;
  keepPermissionsForRemovedRanges_ = true;
}

// Exporter options.

DocumentExporterOptions::DocumentExporterOptions() : actualEncoding_(SystemDefaultEncoding()) {}

void DocumentExporterOptions::SetActualEncoding(const TextEncoding* value) {
  SetOption(actualEncoding_, value ? value : SystemDefaultEncoding(),
            RichTextOptionsAction::Encoding);
}

void DocumentExporterOptions::CopyFrom(const IExporterOptions* source) {
  // Uses only the interface, so options of any export format can supply the encoding. Null is
  // ignored.
  if (source) SetActualEncoding(source->GetActualEncoding());
}

void DocumentExporterOptions::Assign(const RichTextNotificationOptions* source) {
  InUpdate([&] {
    // A source that is not exporter options, null included, fails the cast and leaves this object
    // unchanged.
    if (const auto* s = dynamic_cast<const IExporterOptions*>(source)) CopyFrom(s);
  });
}

void DocumentExporterOptions::DoReset() {
  actualEncoding_ = SystemDefaultEncoding();
  targetUri_.clear();
}

void RtfDocumentExporterCompatibilityOptions::CopyFrom(
    const RtfDocumentExporterCompatibilityOptions& source) {
  SetBackColorExportMode(source.BackColorExportMode());
  SetDuplicateObjectAsMetafile(source.DuplicateObjectAsMetafile());
  // Assigned directly, while the two values above go through setters.
  kerning_ = source.Kerning();
}

void RtfDocumentExporterCompatibilityOptions::DoReset() {
  SetBackColorExportMode(RtfRunBackColorExportMode::Chcbpat);
  SetDuplicateObjectAsMetafile(false);
  kerning_ = false;
}

// Called here and not left to the base constructor, because during base construction the overrides
// of this class are not yet in effect.
RtfDocumentExporterOptions::RtfDocumentExporterOptions() {
  Initialize();
}

RtfDocumentExporterOptions::~RtfDocumentExporterOptions() = default;

void RtfDocumentExporterOptions::CreateInnerOptions() {
  // Makes a new object on each call, without the handlers of the previous one, so
  // SubscribeInnerOptions has to follow it.
  compatibility_ = std::make_unique<RtfDocumentExporterCompatibilityOptions>();
}

void RtfDocumentExporterOptions::SubscribeInnerOptions() {
  // Passes a change in the compatibility options on as a change of the RTF options, so listeners
  // need to watch only the outer object.
  compatibility_->Changed.Add([this](void* sender, RichTextNotificationOptionsChangedArgs& args) {
    OnInnerOptionsChanged(sender, args);
  });
}

void RtfDocumentExporterOptions::CopyFrom(const IExporterOptions* source) {
  DocumentExporterOptions::CopyFrom(source);
  const auto* s = dynamic_cast<const RtfDocumentExporterOptions*>(source);
  if (!s) return;
  SetWrapContentInGroup(s->WrapContentInGroup());
  SetListExportFormat(s->ListExportFormat());
  // Copied by value into this object's own compatibility options; the two exporters never share
  // one.
  compatibility_->CopyFrom(s->Compatibility());
  SetExportFinalParagraphMark(s->GetExportFinalParagraphMark());
}

void RtfDocumentExporterOptions::DoReset() {
  DocumentExporterOptions::DoReset();
  SetWrapContentInGroup(false);
  // RTF starts with the final paragraph mark always written, while plain text below starts with
  // never.
  SetExportFinalParagraphMark(wp::ExportFinalParagraphMark::Always);
  SetListExportFormat(RtfNumberingListExportFormat::RtfFormat);
  compatibility_->Reset();
}

uint16_t PlainTextDocumentExporterOptions::Encoding() const {
  return CodePageOrZero(GetActualEncoding());
}

void PlainTextDocumentExporterOptions::SetEncoding(uint16_t value) {
  if (value == Encoding()) return;
  SetActualEncoding(EncodingForCodePageOrDefault(value));
}

// The value to write with, as opposed to the option as set: an empty option gives the bracketed
// default, any other text is returned unchanged.
core::String PlainTextDocumentExporterOptions::GetActualFootNoteNumberStringFormat() const {
  return TextOrFallback(footNoteNumberStringFormat_, kDefaultNoteNumberStringFormat);
}

core::String PlainTextDocumentExporterOptions::GetActualEndNoteNumberStringFormat() const {
  return TextOrFallback(endNoteNumberStringFormat_, kDefaultNoteNumberStringFormat);
}

core::String PlainTextDocumentExporterOptions::GetActualFootNoteSeparator() const {
  // An empty option stands for a line of sixty hyphens, so a document without any separator line
  // cannot be requested by leaving this empty.
  return footNoteSeparator_.empty() ? core::String(60, u'-') : footNoteSeparator_;
}

core::String PlainTextDocumentExporterOptions::GetActualEndNoteSeparator() const {
  return endNoteSeparator_.empty() ? core::String(60, u'-') : endNoteSeparator_;
}

bool PlainTextDocumentExporterOptions::IsDefaultEncoding() const {
  return GetActualEncoding() == SystemDefaultEncoding();
}

void PlainTextDocumentExporterOptions::CopyFrom(const IExporterOptions* source) {
  DocumentExporterOptions::CopyFrom(source);
  const auto* s = dynamic_cast<const PlainTextDocumentExporterOptions*>(source);
  if (!s) return;
  SetExportBulletsAndNumbering(s->ExportBulletsAndNumbering());
  SetExportFinalParagraphMark(s->GetExportFinalParagraphMark());
  SetExportHiddenText(s->ExportHiddenText());
  SetFieldCodeStartMarker(s->FieldCodeStartMarker());
  SetFieldCodeEndMarker(s->FieldCodeEndMarker());
  SetFieldResultEndMarker(s->FieldResultEndMarker());
  // The texts are copied as set, not as the GetActual methods return them. An empty one stays
  // empty here and goes on following the default.
  SetFootNoteNumberStringFormat(s->FootNoteNumberStringFormat());
  SetEndNoteNumberStringFormat(s->EndNoteNumberStringFormat());
  SetFootNoteSeparator(s->FootNoteSeparator());
  endNoteSeparator_ = s->EndNoteSeparator();
  writeEncodingPreamble_ = s->WriteEncodingPreamble();
  // The same code page was already set by the base copy, so this returns early and the encoding
  // object is kept.
  SetEncoding(s->Encoding());
}

void PlainTextDocumentExporterOptions::DoReset() {
  DocumentExporterOptions::DoReset();
  SetExportBulletsAndNumbering(true);
  SetExportFinalParagraphMark(wp::ExportFinalParagraphMark::Never);
  SetExportHiddenText(false);
  // Empty field markers are stored as they are; no GetActual method supplies a fallback for them,
  // as there is for the note texts.
  SetFieldCodeStartMarker(u"");
  SetFieldCodeEndMarker(u"");
  SetFieldResultEndMarker(u"");
  SetFootNoteNumberStringFormat(u"");
  SetEndNoteNumberStringFormat(u"");
  SetFootNoteSeparator(u"");
  endNoteSeparator_.clear();
  writeEncodingPreamble_ = true;
  SetEncoding(0);
}

uint16_t HtmlDocumentExporterOptions::Encoding() const {
  return static_cast<uint16_t>(GetActualEncoding()->CodePage());
}

void HtmlDocumentExporterOptions::SetEncoding(uint16_t value) {
  // UTF-8 is HTML's default: the one default object, whichever way it is asked for.
  SetActualEncoding(value == 65001 ? &TextEncoding::Default() : &TextEncoding::GetEncoding(value));
}

core::String HtmlDocumentExporterOptions::GetActualFootNoteNumberStringFormat() const {
  return TextOrFallback(footNoteNumberStringFormat_, kDefaultNoteNumberStringFormat);
}

core::String HtmlDocumentExporterOptions::GetActualEndNoteNumberStringFormat() const {
  return TextOrFallback(endNoteNumberStringFormat_, kDefaultNoteNumberStringFormat);
}

// Footnotes and endnotes need different prefixes so that note 1 of each kind gets a different
// name. Giving both options the same text would remove that difference.
core::String HtmlDocumentExporterOptions::GetActualFootNoteNamePrefix() const {
  return TextOrFallback(footNoteNamePrefix_, u"_ftn");
}

core::String HtmlDocumentExporterOptions::GetActualEndNoteNamePrefix() const {
  return TextOrFallback(endNoteNamePrefix_, u"_endn");
}

bool HtmlDocumentExporterOptions::IsDefaultEncoding() const {
  // Any encoding with the UTF-8 code page passes, as in the HTML importer.
  return GetActualEncoding()->CodePage() == 65001;
}

void HtmlDocumentExporterOptions::CopyFrom(const IExporterOptions* source) {
  DocumentExporterOptions::CopyFrom(source);
  const auto* s = dynamic_cast<const HtmlDocumentExporterOptions*>(source);
  if (!s) return;
  SetHtmlNumberingListExportFormat(s->GetHtmlNumberingListExportFormat());
  SetCssPropertiesExportType(s->GetCssPropertiesExportType());
  SetExportRootTag(s->GetExportRootTag());
  SetUriExportType(s->GetUriExportType());
  SetEmbedImages(s->EmbedImages());
  SetTabMarker(s->TabMarker());
  SetFontUnit(s->FontUnit());
  SetUnderlineTocHyperlinks(s->UnderlineTocHyperlinks());
  SetOverrideImageResolution(s->OverrideImageResolution());
  SetFootNoteNumberStringFormat(s->FootNoteNumberStringFormat());
  SetEndNoteNumberStringFormat(s->EndNoteNumberStringFormat());
  SetDisposeConvertedImagesImmediately(s->DisposeConvertedImagesImmediately());
  SetDefaultCharacterPropertiesExportToCss(s->DefaultCharacterPropertiesExportToCss());
  SetExportImageSize(s->GetExportImageSize());
  SetKeepExternalImageSize(s->KeepExternalImageSize());
  SetUseHtml5(s->UseHtml5());
  SetIgnoreParagraphOutlineLevel(s->IgnoreParagraphOutlineLevel());
  // Assigned directly, unlike the values above it.
  scaleEmbeddedImages_ = s->ScaleEmbeddedImages();
}

void HtmlDocumentExporterOptions::DoReset() {
  DocumentExporterOptions::DoReset();
  SetHtmlNumberingListExportFormat(wp::HtmlNumberingListExportFormat::HtmlFormat);
  SetCssPropertiesExportType(wp::CssPropertiesExportType::Style);
  SetExportRootTag(wp::ExportRootTag::Html);
  SetActualEncoding(&TextEncoding::Default());  // UTF-8
  SetUriExportType(wp::UriExportType::Relative);
  SetEmbedImages(false);
  // The tab marker starts as a real tab character, not as an empty text.
  SetTabMarker(u"\t");
  SetFontUnit(HtmlFontUnit::Point);
  SetUnderlineTocHyperlinks(true);
  SetOverrideImageResolution(96);
  // Empty here means that the GetActual methods supply the format, so a reset returns to the
  // bracketed default.
  SetFootNoteNumberStringFormat(u"");
  SetEndNoteNumberStringFormat(u"");
  SetDisposeConvertedImagesImmediately(true);
  SetDefaultCharacterPropertiesExportToCss(true);
  SetExportImageSize(wp::ExportImageSize::Auto);
  SetKeepExternalImageSize(false);
  SetUseHtml5(false);
  SetIgnoreParagraphOutlineLevel(false);
  scaleEmbeddedImages_ = false;
}

RichTextDocumentFormat MhtDocumentExporterOptions::Format() const {
  RaiseNotImplemented(u"");
}

RichTextDocumentFormat OpenDocumentExporterOptions::Format() const {
  RaiseNotImplemented(u"");
}

RichTextDocumentFormat WordMLDocumentExporterOptions::Format() const {
  RaiseNotImplemented(u"");
}

void OpenXmlDocumentExporterOptions::CopyFrom(const IExporterOptions* source) {
  DocumentExporterOptions::CopyFrom(source);
  const auto* s = dynamic_cast<const OpenXmlDocumentExporterOptions*>(source);
  if (!s) return;
  SetAlternateImageFolder(s->AlternateImageFolder());
  SetLimitBookmarkNameTo40Chars(s->LimitBookmarkNameTo40Chars());
  SetLimitStyleNameTo253Chars(s->LimitStyleNameTo253Chars());
  SetLimitFontNameTo31Chars(s->LimitFontNameTo31Chars());
  SetAllowAlternateStyleNames(s->AllowAlternateStyleNames());
}

// All three name limits start on: 40 characters for bookmarks, 253 for styles and 31 for fonts.
// Alternate style names are allowed from the start as well.
void OpenXmlDocumentExporterOptions::DoReset() {
  DocumentExporterOptions::DoReset();
  SetAlternateImageFolder(false);
  SetLimitBookmarkNameTo40Chars(true);
  SetLimitStyleNameTo253Chars(true);
  SetLimitFontNameTo31Chars(true);
  SetAllowAlternateStyleNames(true);
}

void DocDocumentExporterCompatibilityOptions::DoReset() {
  SetAllowNonLinkedListDefinitions(false);
}

DocDocumentExporterOptions::DocDocumentExporterOptions()
    : compatibility_(std::make_unique<DocDocumentExporterCompatibilityOptions>()) {}

DocDocumentExporterOptions::~DocDocumentExporterOptions() = default;

void DocDocumentExporterOptions::CopyFrom(const IExporterOptions* source) {
  DocumentExporterOptions::CopyFrom(source);
  if (const auto* s = dynamic_cast<const DocDocumentExporterOptions*>(source))
    compatibility_->SetAllowNonLinkedListDefinitions(
        s->Compatibility().AllowNonLinkedListDefinitions());
}

void DocDocumentExporterOptions::DoReset() {
  DocumentExporterOptions::DoReset();
  // The test allows a reset while there is no compatibility object.
  if (compatibility_) compatibility_->Reset();
}

// The sets.

namespace {

// The format's number is the slot, used without a range check, so Format must return a value below
// 6. A second registration for the same format would replace the first.
template <typename Options>
void RegisterByFormat(std::array<Options*, 6>& table, Options* options) {
  table[static_cast<size_t>(options->Format())] = options;
}

template <typename Options>
Options* LookUpByFormat(const std::array<Options*, 6>& table, RichTextDocumentFormat format) {
  const auto index = static_cast<size_t>(format);
  // A number of 6 or more, or a negative one, which becomes very large as size_t, gives null
  // instead of reading past the table. An empty slot gives null too, so callers have to test the
  // result.
  return index < table.size() ? table[index] : nullptr;
}

}  // namespace

RichTextDocumentImportOptions::RichTextDocumentImportOptions()
    : doc_(std::make_unique<DocDocumentImporterOptions>()),
      rtf_(std::make_unique<RtfDocumentImporterOptions>()),
      plainText_(std::make_unique<PlainTextDocumentImporterOptions>()),
      html_(std::make_unique<HtmlDocumentImporterOptions>()),
      mht_(std::make_unique<MhtDocumentImporterOptions>()),
      openXml_(std::make_unique<OpenXmlDocumentImporterOptions>()),
      openDocument_(std::make_unique<OpenDocumentImporterOptions>()),
      wordML_(std::make_unique<WordMLDocumentImporterOptions>()) {
  // Lists the five importers that have a slot. The MHT, OpenDocument and WordML ones are left out
  // because their Format raises, which would make this constructor fail.
  DocumentImporterOptions* registered[] = {doc_.get(), rtf_.get(), plainText_.get(), html_.get(),
                                           openXml_.get()};
  for (DocumentImporterOptions* options : registered) RegisterByFormat(table_, options);
}

RichTextDocumentImportOptions::~RichTextDocumentImportOptions() = default;

// The set keeps ownership of what it returns, so the pointer is valid only as long as the set is.
DocumentImporterOptions* RichTextDocumentImportOptions::GetOptions(
    RichTextDocumentFormat format) const {
  return LookUpByFormat(table_, format);
}

void RichTextDocumentImportOptions::DoReset() {
  // Slots without registered options are null, so they are skipped.
  for (DocumentImporterOptions* options : table_)
    if (options) options->Reset();
  // Plain text is the fallback after a reset.
  SetFallbackFormat(RichTextDocumentFormat::PlainText);
}

RichTextDocumentExportOptions::RichTextDocumentExportOptions()
    : rtf_(std::make_unique<RtfDocumentExporterOptions>()),
      plainText_(std::make_unique<PlainTextDocumentExporterOptions>()),
      html_(std::make_unique<HtmlDocumentExporterOptions>()),
      mht_(std::make_unique<MhtDocumentExporterOptions>()),
      openXml_(std::make_unique<OpenXmlDocumentExporterOptions>()),
      openDocument_(std::make_unique<OpenDocumentExporterOptions>()),
      wordML_(std::make_unique<WordMLDocumentExporterOptions>()),
      doc_(std::make_unique<DocDocumentExporterOptions>()) {
  // The same five formats as in the import set, left without the other three for the same reason:
  // their Format raises.
  DocumentExporterOptions* registered[] = {doc_.get(), rtf_.get(), plainText_.get(), html_.get(),
                                           openXml_.get()};
  for (DocumentExporterOptions* options : registered) RegisterByFormat(table_, options);
}

RichTextDocumentExportOptions::~RichTextDocumentExportOptions() = default;

DocumentExporterOptions* RichTextDocumentExportOptions::GetOptions(
    RichTextDocumentFormat format) const {
  return LookUpByFormat(table_, format);
}

void RichTextDocumentExportOptions::CopyFrom(const RichTextDocumentExportOptions& other) {
  // Both tables are filled by the same constructor, so equal positions hold options of the same
  // format and the casts inside CopyFrom succeed. Values are copied between the objects; the
  // pointers stay, so each set keeps its own options.
  for (size_t i = 0; i < table_.size(); ++i)
    if (other.table_[i] && table_[i]) table_[i]->CopyFrom(other.table_[i]);
}

void RichTextDocumentExportOptions::DoReset() {
  // Works through the table, as the import set does, but has no fallback format to restore.
  for (DocumentExporterOptions* options : table_)
    if (options) options->Reset();
}

}  // namespace qv::wp
