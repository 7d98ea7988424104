// The shapes (floating objects) of a story in the document interface: a shape stands for one
// floating-object anchor run and reads and writes its placement, shape formatting and
// content; a text box gives its own story as a sub-document. The collection stores nothing
// but, per story, the indexes of the anchor runs, found again on the first query after the
// story's runs changed.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "wordprocessor/api/api_enumerations.h"
#include "wordprocessor/api/api_lists.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/model/floating/floating_object_formatting.h"

namespace qv::platform::graphics {
class Graphic;
}

namespace qv::wp {

class FloatingObjectAnchorRun;
class FloatingObjectProperties;
class NativeDocumentPosition;
class NativeDocumentRange;
class NativeShape;
class OfficeImage;
class Shape;
class TextBoxFloatingObjectContent;
class TextBoxProperties;

class IRichTextShapeFill {
 public:
  virtual ~IRichTextShapeFill() = default;
  virtual uint32_t GetColor() const = 0;
  virtual void SetColor(uint32_t value) = 0;
};

class IRichTextShapeLine {
 public:
  virtual ~IRichTextShapeLine() = default;
  virtual uint32_t GetColor() const = 0;
  // Points.
  virtual float GetThickness() const = 0;
  virtual void SetColor(uint32_t value) = 0;
  virtual void SetThickness(float value) = 0;
};

class IRichTextTextBox {
 public:
  virtual ~IRichTextTextBox() = default;
  virtual std::shared_ptr<NativeSubDocument> GetDocument() const = 0;
  virtual RichTextTextBoxSizeRule GetHeightRule() const = 0;
  virtual float GetMarginBottom() const = 0;
  virtual float GetMarginLeft() const = 0;
  virtual float GetMarginRight() const = 0;
  virtual float GetMarginTop() const = 0;
  virtual void SetHeightRule(RichTextTextBoxSizeRule value) = 0;
  virtual void SetMarginBottom(float value) = 0;
  virtual void SetMarginLeft(float value) = 0;
  virtual void SetMarginRight(float value) = 0;
  virtual void SetMarginTop(float value) = 0;
};

class IRichTextShape {
 public:
  virtual ~IRichTextShape() = default;
  virtual IRichTextShapeFill* GetFill() = 0;
  virtual RichTextShapeHorizontalAlignment GetHorizontalAlignment() const = 0;
  virtual IRichTextShapeLine* GetLine() = 0;
  virtual bool GetLockAspectRatio() const = 0;
  virtual float GetMarginBottom() const = 0;
  virtual float GetMarginLeft() const = 0;
  virtual float GetMarginRight() const = 0;
  virtual float GetMarginTop() const = 0;
  virtual core::String GetName() const = 0;
  virtual core::PointF GetOffset() const = 0;
  virtual core::SizeF GetOriginalSize() const = 0;
  // The picture once loaded; none without one.
  virtual OfficeImage* GetPicture() const = 0;
  virtual core::String GetPictureUri() const = 0;
  virtual std::shared_ptr<NativeDocumentRange> GetRange() const = 0;
  virtual RichTextShapeRelativeHorizontalPosition GetRelativeHorizontalPosition() const = 0;
  virtual RichTextShapeRelativeVerticalPosition GetRelativeVerticalPosition() const = 0;
  virtual float GetRotationAngle() const = 0;
  virtual float GetScaleX() const = 0;
  virtual float GetScaleY() const = 0;
  virtual core::SizeF GetSize() const = 0;
  // None when the shape is no text box.
  virtual IRichTextTextBox* GetTextBox() = 0;
  virtual RichTextTextWrappingType GetTextWrapping() const = 0;
  virtual RichTextShapeVerticalAlignment GetVerticalAlignment() const = 0;
  virtual int32_t GetZOrder() const = 0;
  virtual void SetHorizontalAlignment(RichTextShapeHorizontalAlignment value) = 0;
  virtual void SetLockAspectRatio(bool value) = 0;
  virtual void SetMarginBottom(float value) = 0;
  virtual void SetMarginLeft(float value) = 0;
  virtual void SetMarginRight(float value) = 0;
  virtual void SetMarginTop(float value) = 0;
  virtual void SetName(const core::String& value) = 0;
  virtual void SetOffset(core::PointF value) = 0;
  virtual void SetPictureUri(const core::String& value) = 0;
  virtual void SetRelativeHorizontalPosition(RichTextShapeRelativeHorizontalPosition value) = 0;
  virtual void SetRelativeVerticalPosition(RichTextShapeRelativeVerticalPosition value) = 0;
  virtual void SetRotationAngle(float value) = 0;
  virtual void SetScaleX(float value) = 0;
  virtual void SetScaleY(float value) = 0;
  virtual void SetSize(core::SizeF value) = 0;
  virtual void SetTextWrapping(RichTextTextWrappingType value) = 0;
  virtual void SetVerticalAlignment(RichTextShapeVerticalAlignment value) = 0;
  virtual void SetZOrder(int32_t value) = 0;
};

class IRichTextReadOnlyShapeCollection : public virtual IReadOnlyList<IRichTextShape> {
 public:
  // The first shape of exactly that name; none when there is none.
  virtual std::shared_ptr<IRichTextShape> GetItem(const core::String& name) const = 0;
  using IReadOnlyList<IRichTextShape>::GetItem;
};

class IRichTextShapeCollection : public virtual IRichTextReadOnlyShapeCollection {
 public:
  // The shapes whose range starts inside the range.
  virtual std::shared_ptr<IRichTextReadOnlyShapeCollection> Get(
      std::shared_ptr<NativeDocumentRange> range) const = 0;
  virtual std::shared_ptr<IRichTextShape> InsertTextBox(const NativeDocumentPosition& position) = 0;
  // None for no graphic.
  virtual std::shared_ptr<IRichTextShape> InsertPicture(
      const NativeDocumentPosition& position, const platform::graphics::Graphic* image) = 0;
};

// A text box's story: shapes cannot be inserted into it.
class NativeTextBoxSubDocument : public NativeSubDocument {
 public:
  using NativeSubDocument::NativeSubDocument;
  // The invalid-operation error "Shape can't be inserted into TextBox.Document.".
  std::shared_ptr<IRichTextShape> InsertPicture(const NativeDocumentPosition& position,
                                                const platform::graphics::Graphic* image) override;
  std::shared_ptr<IRichTextShape> InsertTextBox(const NativeDocumentPosition& position) override;
};

class NativeShapeFill : public IRichTextShapeFill {
 public:
  explicit NativeShapeFill(NativeShape* shape) : shape_(shape) {}
  uint32_t GetColor() const override;
  void SetColor(uint32_t value) override;

 private:
  NativeShape* shape_;
};

class NativeShapeLine : public IRichTextShapeLine {
 public:
  explicit NativeShapeLine(NativeShape* shape) : shape_(shape) {}
  uint32_t GetColor() const override;
  float GetThickness() const override;
  void SetColor(uint32_t value) override;
  // Points to model units, rounded to the nearest (halves to even).
  void SetThickness(float value) override;

 private:
  NativeShape* shape_;
};

class NativeTextBox : public IRichTextTextBox {
 public:
  NativeTextBox(NativeShape* shape, TextBoxFloatingObjectContent* content);
  ~NativeTextBox() override;

  std::shared_ptr<NativeSubDocument> GetDocument() const override { return document_; }
  // Auto exactly while the shape resizes to fit its text.
  RichTextTextBoxSizeRule GetHeightRule() const override;
  float GetMarginBottom() const override;
  float GetMarginLeft() const override;
  float GetMarginRight() const override;
  float GetMarginTop() const override;
  void SetHeightRule(RichTextTextBoxSizeRule value) override;
  void SetMarginBottom(float value) override;
  void SetMarginLeft(float value) override;
  void SetMarginRight(float value) override;
  void SetMarginTop(float value) override;

 private:
  TextBoxProperties& Properties() const;

  NativeShape* shape_;
  TextBoxFloatingObjectContent* content_;
  std::shared_ptr<NativeTextBoxSubDocument> document_;
};

class NativeShape : public IRichTextShape {
 public:
  // Over the anchor run at that index; none when the run is no anchor.
  static std::shared_ptr<NativeShape> TryCreate(NativeSubDocument* document, int32_t runIndex);
  NativeShape(NativeSubDocument* document, int32_t runIndex);
  ~NativeShape() override;

  // The anchor run the range starts at; "An internal error occurred" when that run is no
  // longer an anchor.
  FloatingObjectAnchorRun& AnchorRun() const;
  FloatingObjectProperties& Properties() const;
  wp::Shape& GetShapeFormatting() const;
  NativeSubDocument* Document() const { return document_; }

  IRichTextShapeFill* GetFill() override;
  RichTextShapeHorizontalAlignment GetHorizontalAlignment() const override;
  IRichTextShapeLine* GetLine() override;
  bool GetLockAspectRatio() const override;
  float GetMarginBottom() const override;
  float GetMarginLeft() const override;
  float GetMarginRight() const override;
  float GetMarginTop() const override;
  core::String GetName() const override;
  core::PointF GetOffset() const override;
  core::SizeF GetOriginalSize() const override;
  OfficeImage* GetPicture() const override;
  core::String GetPictureUri() const override;
  std::shared_ptr<NativeDocumentRange> GetRange() const override { return range_; }
  RichTextShapeRelativeHorizontalPosition GetRelativeHorizontalPosition() const override;
  RichTextShapeRelativeVerticalPosition GetRelativeVerticalPosition() const override;
  float GetRotationAngle() const override;
  // The scale in percent / 100.
  float GetScaleX() const override;
  float GetScaleY() const override;
  core::SizeF GetSize() const override;
  IRichTextTextBox* GetTextBox() override;
  RichTextTextWrappingType GetTextWrapping() const override;
  RichTextShapeVerticalAlignment GetVerticalAlignment() const override;
  int32_t GetZOrder() const override;
  void SetHorizontalAlignment(RichTextShapeHorizontalAlignment value) override;
  void SetLockAspectRatio(bool value) override;
  void SetMarginBottom(float value) override;
  void SetMarginLeft(float value) override;
  void SetMarginRight(float value) override;
  void SetMarginTop(float value) override;
  void SetName(const core::String& value) override;
  // A coordinate that converts to 0 model units is stored as 1.
  void SetOffset(core::PointF value) override;
  // Without a picture nothing changes.
  void SetPictureUri(const core::String& value) override;
  void SetRelativeHorizontalPosition(RichTextShapeRelativeHorizontalPosition value) override;
  void SetRelativeVerticalPosition(RichTextShapeRelativeVerticalPosition value) override;
  void SetRotationAngle(float value) override;
  void SetScaleX(float value) override;
  void SetScaleY(float value) override;
  // Each dimension at least 1 model unit.
  void SetSize(core::SizeF value) override;
  void SetTextWrapping(RichTextTextWrappingType value) override;
  void SetVerticalAlignment(RichTextShapeVerticalAlignment value) override;
  void SetZOrder(int32_t value) override;

 private:
  NativeSubDocument* document_;
  std::shared_ptr<NativeDocumentRange> range_;
  std::unique_ptr<NativeShapeFill> fill_;
  std::unique_ptr<NativeShapeLine> line_;
  std::unique_ptr<NativeTextBox> textBox_;
};

// The run indexes of a story's anchor runs, in story order, with the story's runs version
// they were found at.
struct AnchorRunIndexes {
  bool built = false;
  uint64_t version = 0;
  std::vector<int32_t> runs;
};

class NativeShapeCollection : public IRichTextShapeCollection {
 public:
  // Without a range, the whole story.
  explicit NativeShapeCollection(NativeSubDocument* document,
                                 std::shared_ptr<NativeDocumentRange> range = nullptr);
  ~NativeShapeCollection() override;

  std::shared_ptr<IRichTextShape> GetItem(int32_t index) const override;
  std::shared_ptr<IRichTextShape> GetItem(const core::String& name) const override;
  int32_t Count() const override;
  std::shared_ptr<IRichTextReadOnlyShapeCollection> Get(
      std::shared_ptr<NativeDocumentRange> range) const override;
  // A 3 by 2 inch text box over a new story.
  std::shared_ptr<IRichTextShape> InsertTextBox(const NativeDocumentPosition& position) override;
  // The graphic through the image cache, at the cached picture's size.
  std::shared_ptr<IRichTextShape> InsertPicture(const NativeDocumentPosition& position,
                                                const platform::graphics::Graphic* image) override;

 private:
  // The story's anchor runs, found again when the story's runs changed since.
  const std::vector<int32_t>& AnchorRuns() const;
  // The stretch of AnchorRuns() that belongs (all of it without a range).
  std::pair<size_t, size_t> BelongingRuns() const;
  FloatingObjectAnchorRun* InsertAnchor(const NativeDocumentPosition& position, int32_t& runIndex);

  NativeSubDocument* document_;
  std::shared_ptr<NativeDocumentRange> range_;
  // Shared with the collections Get makes.
  std::shared_ptr<AnchorRunIndexes> indexes_;
};

}  // namespace qv::wp
