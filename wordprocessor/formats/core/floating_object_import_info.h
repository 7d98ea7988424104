// One drawing object (a picture or a text box with its own position) as a reader collects
// it, and its insertion as a floating-object anchor run when the object's markup ends.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include "core/strings.h"
#include "wordprocessor/model/floating/floating_object_formatting.h"
#include "wordprocessor/model/floating/shape_formatting.h"
#include "wordprocessor/model/floating/text_box_formatting.h"

namespace qv::wp {

class InputPosition;
class OfficeImageReference;
class PieceTable;
class TextBoxContentType;

// Holds the three property objects (owned) with updates open, so that values set while
// reading are collected without history; refers to the story, the text box content and
// the image without owning them.
class FloatingObjectImportInfo : public IFloatingObjectPropertiesContainer,
                                 public IShapeContainer,
                                 public ITextBoxPropertiesContainer {
 public:
  explicit FloatingObjectImportInfo(wp::PieceTable* pieceTable);
  ~FloatingObjectImportInfo() override;
  FloatingObjectImportInfo(const FloatingObjectImportInfo&) = delete;
  FloatingObjectImportInfo& operator=(const FloatingObjectImportInfo&) = delete;

  wp::FloatingObjectProperties& FloatingObjectProperties() const { return *properties_; }
  wp::Shape& Shape() const { return *shape_; }
  wp::TextBoxProperties& TextBoxProperties() const { return *textBoxProperties_; }
  wp::PieceTable* PieceTable() const { return pieceTable_; }

  // The reader says the object has its own position; it floats only while the document
  // allows floating objects.
  bool IsFloatingObject() const;
  void SetIsFloatingObject(bool value) { isFloatingObject_ = value; }

  // Inserts the object at the position and closes the collecting updates; false (nothing
  // inserted) when it cannot float or its content is missing.
  bool InsertFloatingObject(InputPosition& position);

  static constexpr int16_t kTextBoxShapeType = 202;
  static constexpr int16_t kPictureFrameShapeType = 75;

  TextBoxContentType* TextBoxContent = nullptr;
  int32_t Width = std::numeric_limits<int32_t>::min();
  int32_t Height = std::numeric_limits<int32_t>::min();
  OfficeImageReference* Image = nullptr;
  core::String Name;
  int16_t ShapeType = 0;
  // Set by the reader once the object is in, so that an enclosing element does not insert
  // it again.
  bool ShouldIgnore = false;

  CustomPieceTable* GetPieceTable() const override;
  std::unique_ptr<IndexChangedHistoryItemCore> CreateFloatingObjectPropertiesChangedHistoryItem()
      override;
  void OnFloatingObjectChanged() override {}
  std::unique_ptr<IndexChangedHistoryItemCore> CreateShapeChangedHistoryItem() override;
  void OnShapeChanged() override {}
  std::unique_ptr<IndexChangedHistoryItemCore> CreateTextBoxChangedHistoryItem() override;
  void OnTextBoxChanged() override {}

 protected:
  virtual bool InsertFloatingObjectCore(InputPosition& position);

 private:
  wp::PieceTable* pieceTable_;
  std::unique_ptr<wp::FloatingObjectProperties> properties_;
  std::unique_ptr<wp::Shape> shape_;
  std::unique_ptr<wp::TextBoxProperties> textBoxProperties_;
  bool isFloatingObject_ = false;
};

}  // namespace qv::wp
