// The sub-document's extent and its plain operations: positions and ranges of the story,
// deleting, selecting everything, paragraphs by position, the story's kind, the page
// background, table widths in the interface's unit, the unit itself and the rebuild.
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/strings.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/api/paragraphs.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"
#include "wordprocessor/server/document_server.h"

namespace qv::wp {

namespace {

// A log position of the story as the model computes it: the paragraph and run are those
// of the story's end when it lies past it. Outside 0 .. int32 it is refused before it
// reaches the model.
DocumentModelPosition ExtentPositionAt(PieceTable* story, int64_t logPosition,
                                       core::StringView name) {
  // The parameter is 64-bit so that a caller's start plus length can be tested before it is
  // narrowed: 2147483647 plus 1 arrives as 2147483648 and is refused, where a 32-bit sum would
  // already have overflowed.
  if (logPosition < 0 || logPosition > std::numeric_limits<int32_t>::max())
    RaiseArgumentExceptionText(name, core::IntToStr(logPosition));
  RunInfo info(story);
  story->CalculateRunInfoStart(static_cast<int32_t>(logPosition), info);
  return info.Start;
}

}  // namespace

void NativeSubDocument::Reinitialize() {
  // Teardown comes first and the build mirrors it: Finalize runs while the objects are still
  // there, and Initialize runs once CreateObjects has made the new ones.
  Finalize();
  DestroyObjects();
  CreateObjects();
  Initialize();
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::Range() {
  CheckValid(this);
  // The code counts on the story holding at least one paragraph; a count of 0 would make this
  // index -1. Length and EndPosition rest on the same rule.
  const int32_t last = pieceTable_->Paragraphs().Count() - 1;
  return std::make_shared<NativeDocumentRange>(
      this, DocumentModelPosition::FromParagraphStart(pieceTable_, 0),
      DocumentModelPosition::FromParagraphEnd(pieceTable_, last));
}

int32_t NativeSubDocument::Length() const {
  CheckValid(this);
  const auto* last = pieceTable_->Paragraphs().GetItem(pieceTable_->Paragraphs().Count() - 1);
  // The length is read off the last paragraph alone, without a walk over the story: a last
  // paragraph that starts at 6 and is 4 long gives 10.
  return last->LogPosition() + last->Length();
}

std::shared_ptr<NativeDocumentPosition> NativeSubDocument::EndPosition() {
  CheckValid(this);
  // This is the same point that Range uses as its end, so a position from here and the end of the
  // full range agree.
  return std::make_shared<NativeDocumentPosition>(
      this,
      DocumentModelPosition::FromParagraphEnd(pieceTable_, pieceTable_->Paragraphs().Count() - 1));
}

std::shared_ptr<NativeDocumentPosition> NativeSubDocument::CreatePosition(int32_t start) {
  CheckValid(this);
  return std::make_shared<NativeDocumentPosition>(this,
                                                  ExtentPositionAt(pieceTable_, start, u"start"));
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::CreateRange(int32_t start, int32_t length) {
  CheckValid(this);
  const DocumentModelPosition from = ExtentPositionAt(pieceTable_, start, u"start");
  // The sum is formed in 64 bits, and a bad end is reported under the name of the length. A
  // negative length passes as long as the sum is not below 0: start 10 with length -4 makes a
  // range from 10 to 6, which is why readers of a range go through its normalized ends.
  const DocumentModelPosition to =
      ExtentPositionAt(pieceTable_, static_cast<int64_t>(start) + length, u"length");
  return std::make_shared<NativeDocumentRange>(this, from, to);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::CreateRange(
    const NativeDocumentPosition& start, int32_t length) {
  CheckValid(this);
  CheckDocumentPosition(start);
  // Only the log position of the given object is carried over; the other overload computes a fresh
  // model position from it and applies its bounds checks.
  return CreateRange(start.LogPosition(), length);
}

void NativeSubDocument::Delete(const NativeDocumentRange& range) {
  CheckValid(this);
  CheckDocumentRange(range);
  // Normalized ends are used, so a range made end first deletes the same text as one made start
  // first.
  const int32_t start = range.NormalizedStart().LogPosition();
  const int32_t documentEnd = pieceTable_->DocumentEndLogPosition();
  int64_t length = static_cast<int64_t>(range.NormalizedEnd().LogPosition()) - start;
  bool selectsLastParagraph = false;
  if (range.NormalizedEnd().LogPosition() > documentEnd) {
    // Up to the final paragraph mark, which stays.
    length = static_cast<int64_t>(documentEnd) - start;
    // The flag is what tells the model that the final mark was selected. With a document end of 9,
    // the ranges 4 to 9 and 4 to 10 both give length 5, but only the second sets it.
    selectsLastParagraph = true;
  }
  // This covers an empty range and one that holds just the final mark: with a document end of 9,
  // the range 9 to 10 is cut to length 0 and nothing is deleted.
  if (length <= 0) return;
  pieceTable_->DeleteContent(start, static_cast<int32_t>(length), selectsLastParagraph);
}

void NativeSubDocument::SelectAll() {
  CheckValid(this);
  DocumentModel* model = GetDocumentModel();
  // Each way out has to reach a matching EndUpdate, or the model would stay inside the update. The
  // catch block does this for a failure and passes the exception on.
  model->BeginUpdate();
  try {
    Selection* selection = model->GetSelection();
    // Other selected stretches are dropped before the new start and end are set, so that these two
    // describe the whole selection.
    selection->ClearMultiSelection();
    selection->SetStart(0);
    // One past the document end takes in the final paragraph mark, the same convention that Delete
    // tests for.
    selection->SetEnd(pieceTable_->DocumentEndLogPosition() + 1);
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

std::shared_ptr<IRichTextParagraph> NativeSubDocument::GetParagraph(
    const NativeDocumentPosition& position) {
  CheckValid(this);
  CheckDocumentPosition(position);
  return paragraphs_->Get(position);
}

RichTextSubDocumentType NativeSubDocument::GetSubDocumentType() const {
  CheckValid(this);
  // The main story is settled before its content type is looked at. For the others the type may be
  // null; a null type, or one that is neither header, footer nor text box, ends in the exception
  // instead of a default kind.
  if (pieceTable_->IsMain()) return RichTextSubDocumentType::Main;
  const ContentTypeBase* kind = pieceTable_->ContentType();
  if (kind && kind->IsHeader()) return RichTextSubDocumentType::Header;
  if (kind && kind->IsFooter()) return RichTextSubDocumentType::Footer;
  if (kind && kind->IsTextBox()) return RichTextSubDocumentType::TextBox;
  throw NotImplementedException();
}

AlphaColor NativeSubDocument::PageBackColor() const {
  CheckValid(this);
  // The colour belongs to the settings of the document model and not to this story, so
  // sub-documents over one model share it.
  return GetDocumentModel()->GetDocumentSettings().PageBackColor();
}

void NativeSubDocument::SetPageBackColor(AlphaColor value) {
  CheckValid(this);
  GetDocumentModel()->GetDocumentSettings().SetPageBackColor(value);
}

bool NativeSubDocument::DisplayBackgroundShape() const {
  CheckValid(this);
  return GetDocumentModel()->GetDocumentSettings().DisplayBackgroundShape();
}

void NativeSubDocument::SetDisplayBackgroundShape(bool value) {
  CheckValid(this);
  GetDocumentModel()->GetDocumentSettings().SetDisplayBackgroundShape(value);
}

float NativeSubDocument::GetWidthUnitFixedValue(const WidthUnit& width) const {
  // A width of another type reads as 0, so a result of 0 does not tell a fixed width of zero from
  // a width that is not fixed. GetWidthValue returns the stored number in that case.
  return width.Type() == WidthUnitType::ModelUnits ? ModelUnitsToUnits(width.Value()) : 0.0f;
}

void NativeSubDocument::SetWidthUnitFixedValue(WidthUnit& width, float value) const {
  // The conversion comes before both setters, so if it raises, the width keeps its old type and
  // value.
  const int32_t units = UnitsToModelUnits(value);
  width.SetType(WidthUnitType::ModelUnits);
  width.SetValue(units);
}

float NativeSubDocument::GetWidthValue(const WidthUnit& width) const {
  if (width.Type() == WidthUnitType::ModelUnits) return ModelUnitsToUnits(width.Value());
  return static_cast<float>(width.Value());
}

void NativeSubDocument::SetWidthValue(WidthUnit& width, float value) const {
  // The type is left as it is and decides how the value is read: model units are converted from
  // the interface's unit, other types take the number itself, rounded. SetWidthUnitFixedValue, by
  // contrast, forces the type.
  if (width.Type() == WidthUnitType::ModelUnits) {
    width.SetValue(UnitsToModelUnits(value));
    return;
  }
  CheckValid(this);
  // The default rounding mode rounds halves to the even neighbour.
  const float rounded = std::nearbyint(value);
  // The comparison is negated so that NaN, which fails every ordering test, is refused too. The
  // bound is the largest float below 2 to the 31st, so what passes fits the cast below.
  if (!(std::fabs(rounded) < 2147483520.0f))
    RaiseArgumentExceptionText(u"Value", core::FloatToStr(value));
  // Halves show the rounding: 2.5 is stored as 2 and 3.5 as 4.
  width.SetValue(static_cast<int32_t>(rounded));
}

void NativeSubDocument::SetUnit(RichTextDocumentUnit unit) {
  CheckValid(this);
  if (server_) {
    // The server is told before unit_ is compared, because its call may already have brought unit_
    // to the new value; the converter is then not updated a second time.
    server_->SetMeasurementUnit(unit);
    // The server tells its native document; a sub-document over another story follows
    // its own setting.
    if (unit_ != unit) UpdateUnitConverter(unit);
  } else {
    UpdateUnitConverter(unit);
  }
}

}  // namespace qv::wp
