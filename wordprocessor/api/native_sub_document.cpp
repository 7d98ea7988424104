// The sub-document's life cycle and anchors, and the unit conversions through the model's
// converters: the one of the current unit and the one fixed to points.
#include "wordprocessor/api/native_sub_document.h"

#include <algorithm>
#include <cmath>

#include "core/strings.h"
#include "wordprocessor/api/character_properties.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_properties.h"
#include "wordprocessor/api/paragraphs.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"
#include "wordprocessor/model/units/unit_converters.h"
#include "wordprocessor/server/document_server.h"

namespace qv::wp {

NativeSubDocument::NativeSubDocument(PieceTable* pieceTable, InnerRichTextDocumentServer* server,
                                     RichTextDocumentUnit unit, DeferredStart)
    : pieceTable_(pieceTable), model_(pieceTable->DocumentModel()), server_(server), unit_(unit) {
  CustomInternalAPI* api = GetInternalAPI();
  pointsConverter_ = api->UnitConverters(RichTextDocumentUnit::Point);
  UpdateUnitConverter(unit);
}

NativeSubDocument::NativeSubDocument(PieceTable* pieceTable, RichTextDocumentUnit unit)
    : NativeSubDocument(pieceTable, nullptr, unit, DeferredStart{}) {
  Start();
}

NativeSubDocument::NativeSubDocument(PieceTable* pieceTable, InnerRichTextDocumentServer* server)
    : NativeSubDocument(pieceTable, server,
                        server ? server->MeasurementUnit() : RichTextDocumentUnit::Document,
                        DeferredStart{}) {
  Start();
}

NativeSubDocument::~NativeSubDocument() {
  Stop();
}

void NativeSubDocument::Start() {
  CreateObjects();
  Initialize();
}

void NativeSubDocument::Stop() {
  Finalize();
  DestroyObjects();
}

void NativeSubDocument::Initialize() {
  isValid_ = true;
  InitializeCore();
  SubscribeInternalAPIEvents();
}

void NativeSubDocument::Finalize() {
  UnsubscribeInternalAPIEvents();
  FinalizeCore();
  if (isValid_ && !IsModelDestroying())
    for (DocumentModelPositionAnchor* anchor : anchors_) GetInternalAPI()->UnregisterAnchor(anchor);
  anchors_.clear();
  isValid_ = false;
}

void NativeSubDocument::SubscribeInternalAPIEvents() {
  if (isValid_) SubscribeEventsCore();
}

void NativeSubDocument::UnsubscribeInternalAPIEvents() {
  if (isValid_) UnsubscribeEventsCore();
}

bool NativeSubDocument::IsModelDestroying() const {
  return GetDocumentModel()->IsDestroying();
}

void NativeSubDocument::RegisterAnchor(DocumentModelPositionAnchor* anchor) {
  // The flag first: a finalized sub-document may have outlived its model.
  if (!isValid_) RaiseInvalidOperation(GetResString(sqeRichTextExceptionUseInvalidDocument));
  if (IsModelDestroying()) return;
  GetInternalAPI()->RegisterAnchor(anchor);
  anchors_.insert(anchor);
}

void NativeSubDocument::UnregisterAnchor(DocumentModelPositionAnchor* anchor) {
  if (!isValid_ || IsModelDestroying()) return;
  GetInternalAPI()->UnregisterAnchor(anchor);
  anchors_.erase(anchor);
}

void NativeSubDocument::UnitsChanged() {
  if (server_) UpdateUnitConverter(server_->MeasurementUnit());
}

CustomInternalAPI* NativeSubDocument::GetInternalAPI() const {
  return GetDocumentModel()->InternalAPI();
}

bool NativeSubDocument::IsStoryAlive() const {
  if (model_->IsDestroying()) return false;
  // Compared by address only: the story may be freed.
  for (CustomPieceTable* story : model_->GetPieceTables(true))
    if (story == pieceTable_) return true;
  return false;
}

void NativeSubDocument::UpdateUnitConverter(RichTextDocumentUnit unit) {
  unit_ = unit;
  converter_ = GetDocumentModel()->InternalAPI()->UnitConverters(unit);
}

int32_t NativeSubDocument::UnitsToModelUnits(float value) const {
  CheckValid(this);
  // The default rounding mode rounds halves to the even neighbour.
  const float twips = std::nearbyint(converter_->ToUnits(value));
  if (!(std::fabs(twips) < 2147483520.0f))
    RaiseArgumentExceptionText(u"Value", core::FloatToStr(value));
  return static_cast<int32_t>(twips);
}

float NativeSubDocument::UnitsToModelUnitsF(float value) const {
  CheckValid(this);
  return converter_->ToUnits(value);
}

float NativeSubDocument::ModelUnitsToUnits(int32_t value) const {
  CheckValid(this);
  return converter_->FromUnits(static_cast<float>(value));
}

float NativeSubDocument::ModelUnitsToUnitsF(float value) const {
  CheckValid(this);
  return converter_->FromUnits(value);
}

NullableValue<float> NativeSubDocument::ModelUnitsToUnits(
    const NullableValue<int32_t>& value) const {
  return value.HasValue() ? NullableValue<float>(ModelUnitsToUnits(value.Value()))
                          : NullableValue<float>();
}

NullableValue<float> NativeSubDocument::ModelUnitsToUnitsF(
    const NullableValue<float>& value) const {
  return value.HasValue() ? NullableValue<float>(ModelUnitsToUnitsF(value.Value()))
                          : NullableValue<float>();
}

float NativeSubDocument::ModelUnitsToPointsF(float value) const {
  CheckValid(this);
  return pointsConverter_->FromUnits(value);
}

float NativeSubDocument::PointsToModelUnitsF(float value) const {
  CheckValid(this);
  return pointsConverter_->ToUnits(value);
}

void NativeSubDocument::CheckValid(const NativeSubDocument* document) {
  if (!document || !document->isValid_)
    RaiseInvalidOperation(GetResString(sqeRichTextExceptionUseInvalidDocument));
}

void NativeSubDocument::CheckDocumentPosition(const NativeDocumentPosition& position) const {
  if (position.Position().PieceTable != pieceTable_)
    RaiseInvalidOperation(GetResString(sqeRichTextExceptionDocumentPositionDoesntMatchDocument));
}

void NativeSubDocument::CheckDocumentRange(const NativeDocumentRange& range) const {
  CheckDocumentPosition(range.Start());
}

int32_t NativeSubDocument::NormalizeLogPosition(int32_t logPosition) const {
  return std::clamp(logPosition, 0, pieceTable_->DocumentEndLogPosition());
}

void NativeSubDocument::BeginUpdate() {
  CheckValid(this);
  GetDocumentModel()->BeginUpdate();
}

void NativeSubDocument::EndUpdate() {
  CheckValid(this);
  GetDocumentModel()->EndUpdate();
}

std::shared_ptr<IRichTextCharacterProperties> NativeSubDocument::BeginUpdateCharacters(
    int32_t start, int32_t length) {
  CheckValid(this);
  const int32_t from = NormalizeLogPosition(start);
  // The end may reach just past the story's last mark; the sum never overflows.
  const int64_t end = std::min<int64_t>(static_cast<int64_t>(from) + length,
                                        pieceTable_->DocumentEndLogPosition() + 1);
  auto properties =
      NativeProperties::GetNativeCharacterProperties(this, from, static_cast<int32_t>(end - from));
  GetDocumentModel()->BeginUpdate();
  return properties;
}

std::shared_ptr<IRichTextCharacterProperties> NativeSubDocument::BeginUpdateCharacters(
    const NativeDocumentPosition& start, int32_t length) {
  CheckValid(this);
  CheckDocumentPosition(start);
  return BeginUpdateCharacters(start.LogPosition(), length);
}

std::shared_ptr<IRichTextCharacterProperties> NativeSubDocument::BeginUpdateCharacters(
    const NativeDocumentRange& range) {
  CheckValid(this);
  CheckDocumentRange(range);
  const int32_t from = NormalizeLogPosition(range.NormalizedStart().LogPosition());
  return BeginUpdateCharacters(from, range.NormalizedEnd().LogPosition() - from);
}

void NativeSubDocument::EndUpdateCharacters(
    const std::shared_ptr<IRichTextCharacterProperties>& properties) {
  CheckValid(this);
  try {
    NativeProperties::ApplyRichTextCharacterProperties(properties);
  } catch (...) {
    GetDocumentModel()->EndUpdate();
    throw;
  }
  GetDocumentModel()->EndUpdate();
}

void NativeSubDocument::CalculateParagraphsRange(const NativeDocumentRange& range,
                                                 int32_t& firstParagraphIndex,
                                                 int32_t& lastParagraphIndex) const {
  CheckDocumentRange(range);
  const int32_t start = NormalizeLogPosition(range.NormalizedStart().LogPosition());
  const int32_t end = NormalizeLogPosition(range.NormalizedEnd().LogPosition());
  firstParagraphIndex = pieceTable_->FindParagraphIndex(start);
  lastParagraphIndex = pieceTable_->FindParagraphIndex(end);
  if (pieceTable_->Paragraphs().GetItem(lastParagraphIndex)->LogPosition() == end)
    lastParagraphIndex = std::max(firstParagraphIndex, lastParagraphIndex - 1);
}

std::shared_ptr<IRichTextParagraphProperties> NativeSubDocument::BeginUpdateParagraphs(
    const NativeDocumentRange& range) {
  CheckValid(this);
  int32_t first = 0;
  int32_t last = 0;
  CalculateParagraphsRange(range, first, last);
  const int32_t from = pieceTable_->Paragraphs().GetItem(first)->LogPosition();
  const auto* final = pieceTable_->Paragraphs().GetItem(last);
  auto properties = NativeProperties::GetNativeParagraphProperties(
      this, from, final->LogPosition() + final->Length() - from);
  GetDocumentModel()->BeginUpdate();
  return properties;
}

void NativeSubDocument::EndUpdateParagraphs(
    const std::shared_ptr<IRichTextParagraphProperties>& properties) {
  CheckValid(this);
  try {
    NativeProperties::ApplyRichTextParagraphProperties(properties);
  } catch (...) {
    GetDocumentModel()->EndUpdate();
    throw;
  }
  GetDocumentModel()->EndUpdate();
}

}  // namespace qv::wp
