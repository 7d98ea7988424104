// PAGE, NUMPAGES and PAGEREF fields, their layout-dependent result formattings and the
// bookmark-resolution service.
#include "wordprocessor/model/fields/page_fields.h"

#include <utility>

#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/fields/bookmark_resolution_service.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_updater.h"
#include "wordprocessor/model/fields/instruction_collection.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/numbering/number_converters.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace {

// The ordinal of the page the layout service shows the position on; -1 without a service.
int32_t GetLaidOutPageOrdinal(DocumentModel& model, CustomPieceTable* pieceTable,
                              int32_t logPosition) {
  const std::shared_ptr<IDocumentLayoutService> service =
      model.GetService<IDocumentLayoutService>();
  return service ? service->GetPageOrdinal(pieceTable, logPosition) : -1;
}

// A result model holding one layout-dependent run with the formatting.
CalculatedFieldValuePtr CreateLayoutDependentResult(
    DocumentModel& model, std::unique_ptr<FieldResultFormatting> formatting) {
  // The result is built in a model of its own, so the source document is left untouched. The
  // unique_ptr frees that model if anything below throws.
  std::unique_ptr<DocumentModel> result = model.GetFieldResultModel();
  result->BeginUpdate();
  try {
    static_cast<PieceTable*>(result->MainPieceTable())
        ->InsertLayoutDependentTextRun(0, 0, std::move(formatting));
  } catch (...) {
    // BeginUpdate needs its EndUpdate on the failing path too. It runs before the rethrow, while
    // the model still exists, because unwinding then destroys it.
    result->EndUpdate();
    throw;
  }
  result->EndUpdate();
  // The model moves into the value, which owns it from here on.
  return CalculatedFieldValuePtr(new CalculatedFieldValue(std::move(result)));
}

CalculatedFieldValuePtr TextValue(core::String text) {
  return CalculatedFieldValuePtr(new CalculatedFieldValue(core::Variant(std::move(text))));
}

}  // namespace

// Result formattings.

int32_t PageFieldResultFormatting::GetPageOrdinal(IPageNumberSource* formatter) const {
  // Zero is a valid ordinal here. A missing source or a negative ordinal is an internal error, so
  // the -1 that stands for "no page" elsewhere never reaches the number conversion as a value.
  if (!formatter) RaiseInternalError();
  const int32_t ordinal = formatter->GetPageOrdinal();
  if (ordinal < 0) RaiseInternalError();
  return ordinal;
}

int32_t PageFieldResultFormatting::GetNumericValue(IPageNumberSource* formatter,
                                                   DocumentModel* /*documentModel*/) const {
  return GetPageOrdinal(formatter);
}

std::unique_ptr<FieldResultFormatting> PageFieldResultFormatting::Clone() const {
  return std::make_unique<PageFieldResultFormatting>(NumericFormatting(), GetGeneralFormatting());
}

// With a current section, `text` is dropped and `value` is converted again in that section's page
// numbering format: 4 in a lower-case Roman section gives "iv". Without a source or a section
// there is no such format to follow, and `text` is returned as it came.
core::String PageFieldResultFormatting::ApplyImplicitFormatting(IPageNumberSource* formatter,
                                                                const core::String& text,
                                                                int32_t value) const {
  Section* section = formatter ? formatter->GetCurrentSection() : nullptr;
  if (!section) return text;
  return OrdinalBasedNumberConverter::CreateConverter(section->PageNumbering().NumberingFormat(),
                                                      1033)
      ->ConvertNumber(value);
}

// The count comes from the document's stored properties, not from the page being laid out, so the
// page source may be null but the model may not. It is read at each call, so a later call sees a
// changed count.
int32_t NumPagesFieldResultFormatting::GetNumericValue(IPageNumberSource* /*formatter*/,
                                                       DocumentModel* documentModel) const {
  if (!documentModel) RaiseInternalError();
  return documentModel->ExtendedDocumentProperties().Pages;
}

std::unique_ptr<FieldResultFormatting> NumPagesFieldResultFormatting::Clone() const {
  return std::make_unique<NumPagesFieldResultFormatting>(NumericFormatting(),
                                                         GetGeneralFormatting());
}

// PAGE.

std::unique_ptr<CalculatedFieldBase> PageField::CreateField() {
  return std::make_unique<PageField>();
}

UpdateFieldOperationTypes PageField::GetAllowedUpdateFieldTypes(
    const FieldUpdateOnLoadOptions* /*options*/) const {
  return kAllUpdateFieldOperationTypes;
}

// Outside the main piece table the layout service is not asked at all. The -1 sends the caller to
// the layout-dependent run, which suits a header, whose one PAGE field shows a different number on
// each page.
int32_t PageField::GetPageIndex(PieceTable* pieceTable, int32_t logPosition) {
  if (!pieceTable->IsMain()) return -1;
  return GetLaidOutPageOrdinal(*pieceTable->DocumentModel(), pieceTable, logPosition);
}

// The page is looked up at the position of the field's first run. A known page becomes fixed text
// at once, while an unknown one is left to a run that takes its number from the page source during
// layout.
CalculatedFieldValuePtr PageField::GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                          MailMergeDataMode /*mode*/,
                                                          Field& field) {
  const int32_t page =
      GetPageIndex(sourcePieceTable, sourcePieceTable->GetRunLogPosition(field.FirstRunIndex()));
  if (page >= 0) return TextValue(core::IntToStr(page));
  // The number is not known yet, so the field's formatting switches travel with the run and can be
  // applied once it is.
  return CreateLayoutDependentResult(
      *sourcePieceTable->DocumentModel(),
      std::make_unique<PageFieldResultFormatting>(NumericFormatting(), GeneralFormatting()));
}

// NUMPAGES.

std::unique_ptr<CalculatedFieldBase> NumPagesField::CreateField() {
  return std::make_unique<NumPagesField>();
}

UpdateFieldOperationTypes NumPagesField::GetAllowedUpdateFieldTypes(
    const FieldUpdateOnLoadOptions* /*options*/) const {
  return kAllUpdateFieldOperationTypes;
}

// For a text box this is the piece table its anchor run lies in, one step up and no further. A
// text box without an anchor run, like other content, yields the table passed in.
PieceTable* NumPagesField::GetTopLevelPieceTable(PieceTable* pieceTable) {
  const auto* textBox = dynamic_cast<const TextBoxContentType*>(pieceTable->ContentType());
  if (!textBox || !textBox->AnchorRun()) return pieceTable;
  return static_cast<PieceTable*>(textBox->AnchorRun()->PieceTable());
}

// A text box anchored in a header or footer counts as part of it. A piece table without a content
// type does not.
bool NumPagesField::ShouldInsertLayoutDependentRun(PieceTable* pieceTable) {
  const ContentTypeBase* contentType = GetTopLevelPieceTable(pieceTable)->ContentType();
  return contentType && (contentType->IsHeader() || contentType->IsFooter());
}

// A document model value holds a layout-dependent run that already carries the formatting
// switches, so the base formatting is left to the plain page count.
void NumPagesField::ApplyFieldFormatting(CalculatedFieldValue& value,
                                         const MailMergeCustomSeparators& customSeparators) {
  if (!value.IsDocumentModelValue())
    CalculatedFieldBase::ApplyFieldFormatting(value, customSeparators);
}

CalculatedFieldValuePtr NumPagesField::GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                              MailMergeDataMode /*mode*/,
                                                              Field& /*field*/) {
  DocumentModel& model = *sourcePieceTable->DocumentModel();
  // Outside headers and footers the count is fixed when the field is updated, and stays a number
  // so that numeric formatting can still apply to it.
  if (!ShouldInsertLayoutDependentRun(sourcePieceTable))
    return CalculatedFieldValuePtr(
        new CalculatedFieldValue(core::Variant(model.ExtendedDocumentProperties().Pages)));
  return CreateLayoutDependentResult(model, std::make_unique<NumPagesFieldResultFormatting>(
                                                NumericFormatting(), GeneralFormatting()));
}

// PAGEREF.

std::unique_ptr<CalculatedFieldBase> PageRefField::CreateField() {
  return std::make_unique<PageRefField>();
}

void PageRefField::Initialize(PieceTable* pieceTable,
                              std::unique_ptr<InstructionCollection> instructions) {
  // `instructions` is moved away by this call, so the switches are read through Switches()
  // afterwards and not from the parameter.
  CalculatedFieldBase::Initialize(pieceTable, std::move(instructions));
  bookmarkName_ = Switches()->GetArgumentAsString(0);
  createHyperlink_ = Switches()->GetBool(u"h");
  relativePosition_ = Switches()->GetBool(u"p");
}

// A registered service has the final word: when it finds nothing, the source piece table is not
// searched as a second try. The bookmark returned is not owned by the caller.
Bookmark* PageRefField::FindBookmarkByName(PieceTable* sourcePieceTable, const core::String& name) {
  if (const std::shared_ptr<IBookmarkResolutionService> service =
          sourcePieceTable->DocumentModel()->GetService<IBookmarkResolutionService>())
    return service->FindBookmarkByName(name);
  return sourcePieceTable->Bookmarks().FindByName(name);
}

void PageRefField::BeforeCalculateFields(PieceTable* sourcePieceTable, Field& /*field*/) {
  // Reset first, so that a bookmark that has since disappeared does not leave the page of an
  // earlier update behind. GetCalculatedValueCore relies on this method having run before it.
  targetPageNumber_ = -1;
  Bookmark* bookmark = FindBookmarkByName(sourcePieceTable, bookmarkName_);
  if (!bookmark) return;
  // The position belongs to the bookmark's own piece table, which may differ from the one holding
  // the field.
  targetPageNumber_ = GetLaidOutPageOrdinal(*sourcePieceTable->DocumentModel(),
                                            bookmark->PieceTable(), bookmark->NormalizedStart());
}

core::String PageRefField::GetHyperlinkCode() const {
  return u"HYPERLINK \\l \"" + bookmarkName_ + u"\"";
}

core::String PageRefField::GetHyperlinkText() const {
  return core::IntToStr(targetPageNumber_);
}

CalculatedFieldValuePtr PageRefField::GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                             MailMergeDataMode mailMergeDataMode,
                                                             Field& /*field*/) {
  // A missing bookmark and a missing layout service both end here, as an empty result and not an
  // error.
  if (targetPageNumber_ < 0) return TextValue(core::String());
  if (!createHyperlink_)
    return CalculatedFieldValuePtr(new CalculatedFieldValue(core::Variant(targetPageNumber_)));
  // A nested HYPERLINK field to the bookmark whose result is the page number.
  std::unique_ptr<DocumentModel> result = sourcePieceTable->DocumentModel()->GetFieldResultModel();
  auto* story = static_cast<PieceTable*>(result->MainPieceTable());
  const core::String code = GetHyperlinkCode();
  story->InsertText(0, code);
  // The field is created over the code text alone. For the bookmark Intro the code is 20
  // characters long, so the result text goes in at 22: the two extra positions are the field marks
  // before and after the code.
  Field* link = story->CreateField(0, static_cast<int32_t>(code.size()));
  story->InsertText(static_cast<int32_t>(code.size()) + 2, GetHyperlinkText());
  // The update needs the complete field, so it comes after the result text is inserted and before
  // the model is handed over.
  story->GetFieldUpdater().UpdateField(*link, mailMergeDataMode);
  return CalculatedFieldValuePtr(new CalculatedFieldValue(std::move(result)));
}

// The search covers just the one piece table this service holds, whichever piece table the asking
// field is in.
Bookmark* BookmarkResolutionService::FindBookmarkByName(const core::String& name) {
  return pieceTable_->Bookmarks().FindByName(name);
}

}  // namespace qv::wp
