// Floating-object anchor runs and their floating objects.
#include "wordprocessor/model/floating/floating_object_anchor_run.h"

#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/editing/copy_manager.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/simple_document_model.h"

namespace qv::wp {

FloatingObject::FloatingObject(FloatingObjectAnchorRun* anchorRun) : anchorRun_(anchorRun) {
  properties_ = std::make_unique<FloatingObjectProperties>(this);
  shape_ = std::make_unique<wp::Shape>(this);
}

FloatingObject::~FloatingObject() = default;

void FloatingObject::CopyFrom(const FloatingObject& source) {
  properties_->CopyFrom(source.Properties().Info());
  shape_->CopyFrom(source.GetShape().Info());
}

CustomPieceTable* FloatingObject::GetPieceTable() const {
  return anchorRun_->PieceTable();
}

std::unique_ptr<IndexChangedHistoryItemCore>
FloatingObject::CreateFloatingObjectPropertiesChangedHistoryItem() {
  return std::make_unique<IndexChangedHistoryItem>(GetPieceTable(), properties_.get());
}

std::unique_ptr<IndexChangedHistoryItemCore> FloatingObject::CreateShapeChangedHistoryItem() {
  return std::make_unique<IndexChangedHistoryItem>(GetPieceTable(), shape_.get());
}

void FloatingObject::NotifyObtainAffectedRange(ObtainAffectedRangeEventArgs& args) {
  anchorRun_->NotifyObtainAffectedRange(args);
}

FloatingObjectAnchorRun::FloatingObjectAnchorRun(ParagraphBase* paragraph, int32_t startIndex,
                                                 int32_t)
    : TextRunBase(paragraph, startIndex, 1),
      floatingObject_(std::make_unique<FloatingObject>(this)) {}

FloatingObjectAnchorRun::~FloatingObjectAnchorRun() = default;

TextRunBase* FloatingObjectAnchorRun::Copy(DocumentModelCopyManager& copyManager) {
  SimplePieceTable* target = copyManager.TargetPieceTable();
  SimpleDocumentModel* targetModel = copyManager.TargetModel();
  const DocumentModelPosition& position = copyManager.TargetPosition();
  auto* story = dynamic_cast<wp::PieceTable*>(target);
  if (!story || !targetModel->DocumentCapabilities()->FloatingObjectsAllowed()) {
    // The object is dropped; its character becomes a space.
    target->InsertText(position.LogPosition, u" ");
    return target->Runs().GetItem(position.RunIndex);
  }
  FloatingObjectAnchorRun* copy = nullptr;
  InModelBatch(targetModel, [&] {
    copy = story->InsertFloatingObjectAnchorCore(position.ParagraphIndex, position.LogPosition);
    copy->GetFloatingObject().CopyFrom(*floatingObject_);
    copy->SetName(name_);
  });
  return copy;
}

void FloatingObjectAnchorRun::Measure(BoxInfo& boxInfo, IObjectMeasurer&) {
  boxInfo.Size = core::Size{0, 0};
}

}  // namespace qv::wp
