// The bases of the layout's boxes as the model holds them: reference-counted boxes with
// their model positions and the questions every kind answers, box infos, the counting box
// lists and typed collections with their binary searches, the comparables, a paragraph's
// box cache, and the two visitor interfaces (exporters and hit-test calculators). The
// layout engine derives its box kinds from these; the model keeps a paragraph's boxes and
// measures runs into box infos. All lengths are in layout units.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/base/piece_table_base.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

class Box;
class BoxBase;
class BoxCollection;
class CharacterBoxCollection;
class CustomPieceTable;
class FloatingObjectAnchorRun;
class FloatingObjectBox;
class FontInfo;
class RunBase;
class SimpleRow;
class TextColors;
class TextRunBase;
enum class RichTextStrikeoutType : uint8_t;
enum class RichTextUnderlineType : uint8_t;

// Kinds the visitors name (defined by the layout engine, but InlinePictureBox).
class CharacterBox;
class HyphenBox;
class InlinePictureBox;
class LineBreakBox;
class ParagraphMarkBox;
class SeparatorBox;
class SpaceBox;
class SingleSpaceBox;
class SpecialTextBox;
class TextBox;
class ErrorBox;
class UnderlineBox;

// Moves a rectangle by `deltaY`.
inline void OffsetVertically(core::Rect& rect, int32_t deltaY) {
  rect.Top += deltaY;
  rect.Bottom += deltaY;
}

// A counted reference: holds one reference on its object (a ReferencedObject) while it
// points at it; the last release frees the object.
template <typename T>
class Counted {
 public:
  Counted() = default;
  Counted(T* object) : object_(object) {  // NOLINT: holders are assigned plain pointers
    if (object_) object_->IncrementReference();
  }
  Counted(const Counted& other) : Counted(other.object_) {}
  Counted(Counted&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Counted& operator=(Counted other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Counted() {
    if (object_ && object_->DecrementReference() == 0) delete object_;
  }
  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

// The visitor through which painters, printers and the spell checker walk rows: one
// operation per kind of box of the simple document model. The layout's full exporter
// derives from it.
class ISimpleDocumentLayoutExporter {
 public:
  virtual ~ISimpleDocumentLayoutExporter() = default;
  virtual void ExportSimpleRow(SimpleRow& row) = 0;
  virtual void ExportTextBox(TextBox& box) = 0;
  virtual void ExportSpecialTextBox(SpecialTextBox& box) = 0;
  virtual void ExportHyphenBox(HyphenBox& box) = 0;
  virtual void ExportInlinePictureBox(InlinePictureBox& box) = 0;
  virtual void ExportSpaceBox(Box& box) = 0;
  virtual void ExportLineBreakBox(LineBreakBox& box) = 0;
  virtual void ExportParagraphMarkBox(ParagraphMarkBox& box) = 0;
  virtual void ExportUnderlineBox(UnderlineBox& box) = 0;
  virtual void ExportStrikeoutBox(UnderlineBox& box) = 0;
  virtual void ExportErrorBox(ErrorBox& box) = 0;
  virtual void ExportSeparatorBox(SeparatorBox& box) = 0;
  // Floating objects lie outside the rows: painters of rows alone skip them.
  virtual void ExportFloatingObjectBox(FloatingObjectBox&) {}
};

class IBoxHitTestCustomCalculator;

// What hit testing makes for a box: its calculator (not owned) and a reference on the box.
class BoxHitTestCustomManager {
 public:
  BoxHitTestCustomManager(IBoxHitTestCustomCalculator* calculator, Box* box);
  virtual ~BoxHitTestCustomManager();
  BoxHitTestCustomManager(const BoxHitTestCustomManager&) = delete;
  BoxHitTestCustomManager& operator=(const BoxHitTestCustomManager&) = delete;
  IBoxHitTestCustomCalculator* Calculator() const { return calculator_; }
  Box* GetBox() const { return box_; }

 private:
  IBoxHitTestCustomCalculator* calculator_;
  Box* box_;
};

// The hit-test visitor of the simple document model; the platform's hit testing implements
// it (and the layout's full calculator interface). Each factory returns a new manager that
// the caller owns.
class IBoxHitTestCustomCalculator {
 public:
  virtual ~IBoxHitTestCustomCalculator() = default;
  virtual void SetHitBox(Box* box) = 0;
  virtual void SetHitCharacter(CharacterBox* box) = 0;
  virtual BoxHitTestCustomManager* CreateCharacterBoxHitTestManager(CharacterBox& box) = 0;
  virtual BoxHitTestCustomManager* CreateHyphenBoxHitTestManager(HyphenBox& box) = 0;
  virtual BoxHitTestCustomManager* CreateRowHitTestManager(SimpleRow& row) = 0;
  virtual BoxHitTestCustomManager* CreateTextBoxHitTestManager(TextBox& box) = 0;
  virtual BoxHitTestCustomManager* CreateInlinePictureBoxHitTestManager(InlinePictureBox& box) = 0;
  virtual BoxHitTestCustomManager* CreateSeparatorMarkBoxHitTestManager(SeparatorBox& box) = 0;
  virtual BoxHitTestCustomManager* CreateSpaceBoxHitTestManager(Box& box) = 0;
  virtual BoxHitTestCustomManager* CreateLineBreakBoxHitTestManager(LineBreakBox& box) = 0;
  virtual BoxHitTestCustomManager* CreateParagraphMarkBoxHitTestManager(ParagraphMarkBox& box) = 0;
  virtual void ProcessBoxCollection(BoxCollection& boxes) = 0;
  virtual void ProcessCharacterBoxCollection(CharacterBoxCollection& boxes) = 0;
};

// A box: a rectangle standing for a stretch of one run, or for a node of the layout tree.
class BoxBase : public ReferencedObject {
 public:
  core::Rect Bounds;

  virtual core::Rect ActualSizeBounds() const { return Bounds; }
  virtual DocumentLayoutDetailsLevel GetDetailsLevel() const {
    return DocumentLayoutDetailsLevel::Box;
  }
  virtual FormatterPosition EndPos() const = 0;
  virtual uint32_t HitTestAccuracy() const { return 16; }
  virtual FormatterPosition StartPos() const = 0;
  virtual void SetEndPos(FormatterPosition value) = 0;
  virtual void SetStartPos(FormatterPosition value) = 0;
  virtual FormatterPosition GetFirstFormatterPosition() const = 0;
  virtual DocumentModelPosition GetFirstPosition(CustomPieceTable* pieceTable) const = 0;
  virtual FormatterPosition GetLastFormatterPosition() const = 0;
  virtual DocumentModelPosition GetLastPosition(CustomPieceTable* pieceTable) const = 0;
  virtual void MoveVertically(int32_t deltaY) { OffsetVertically(Bounds, deltaY); }
  // The font cache item of the box's run (the document model's current cache).
  virtual const FontInfo& GetFontInfo(CustomPieceTable* pieceTable) const;
  virtual RunBase* GetRun(CustomPieceTable* pieceTable) const = 0;
  virtual bool IsLineBreak() const = 0;
  virtual bool IsSpaceBox() const = 0;
  virtual bool IsNotWhiteSpaceBox() const = 0;
  virtual bool IsVisible() const = 0;
  virtual bool IsInlinePicture() const { return false; }
  virtual bool IsHyperlinkSupported() const { return true; }
};

// The base of every box the formatter places in rows.
class Box : public BoxBase {
 public:
  virtual bool HasSpaceBox() const { return false; }
  virtual int32_t MinWidth() const { return 0; }
  virtual void SetMinWidth(int32_t /*value*/) {}
  virtual bool IsColumnBreakBox() const { return false; }
  virtual bool IsPageBreakBox() const { return false; }
  virtual bool IsSectionMarkBox() const { return false; }
  virtual bool IsTabSpaceBox() const { return false; }
  virtual bool IsLayoutDependentTextBox() const { return false; }
  virtual bool IsFloatingObjectAnchorBox() const { return false; }
  // The class of the box, to make more of its kind.
  virtual BoxClass GetBoxClass() const = 0;
  virtual void ExportTo(ISimpleDocumentLayoutExporter& exporter) = 0;
  // Null when the kind is not hit; the caller owns the manager.
  virtual BoxHitTestCustomManager* CreateHitTestManager(
      IBoxHitTestCustomCalculator& calculator) = 0;
  virtual core::String GetText(CustomPieceTable* pieceTable) const = 0;
  virtual void OffsetRunIndices(int32_t delta) = 0;
  // From the box's font info: descent, ascent with the free space above it, and the same
  // of the base font (a sub- or superscript font's normal font).
  virtual int32_t CalcDescent(CustomPieceTable* pieceTable) const;
  virtual int32_t CalcAscentAndFree(CustomPieceTable* pieceTable) const;
  virtual int32_t CalcBaseDescent(CustomPieceTable* pieceTable) const;
  virtual int32_t CalcBaseAscentAndFree(CustomPieceTable* pieceTable) const;
  // The model position of a formatter position in the box's paragraph.
  virtual DocumentModelPosition GetDocumentPosition(CustomPieceTable* pieceTable,
                                                    FormatterPosition position) const;
  virtual uint32_t GetUnderlineColorCore(CustomPieceTable* pieceTable) const;
  virtual uint32_t GetStrikeoutColorCore(CustomPieceTable* pieceTable) const;
  virtual RichTextUnderlineType GetFontUnderlineType(CustomPieceTable* pieceTable) const;
  virtual RichTextStrikeoutType GetFontStrikeoutType(CustomPieceTable* pieceTable) const;
  // The run's colour over the given back colour (used when the run has none) by the
  // text-colour rule: an explicit colour as it is, else dark text on an empty or light
  // background and light text on a dark one.
  virtual uint32_t GetActualForeColor(CustomPieceTable* pieceTable, const TextColors& colors,
                                      uint32_t backColor) const;
  // The run's line colour, else the actual fore colour.
  virtual uint32_t GetActualUnderlineColor(CustomPieceTable* pieceTable, const TextColors& colors,
                                           uint32_t backColor) const;
  virtual uint32_t GetActualStrikeoutColor(CustomPieceTable* pieceTable, const TextColors& colors,
                                           uint32_t backColor) const;
  virtual bool UseAscentAndDescentFromFontInfo() const { return true; }

 protected:
  // The text run of the box, or null.
  const TextRunBase* GetTextRun(CustomPieceTable* pieceTable) const;
};

// No position of its own: the nodes of the layout tree.
class NoPositionBox : public Box {
 public:
  FormatterPosition StartPos() const override { return FormatterPosition::MaxValue(); }
  FormatterPosition EndPos() const override { return FormatterPosition::MaxValue(); }
  void SetStartPos(FormatterPosition) override {}
  void SetEndPos(FormatterPosition) override {}
  void OffsetRunIndices(int32_t) override {}
};

// One character's position.
class SinglePositionBox : public Box {
 public:
  FormatterPosition StartPos() const override { return pos_; }
  FormatterPosition EndPos() const override { return pos_; }
  void SetStartPos(FormatterPosition value) override { pos_ = value; }
  void SetEndPos(FormatterPosition value) override { pos_ = value; }
  FormatterPosition GetFirstFormatterPosition() const override { return pos_; }
  FormatterPosition GetLastFormatterPosition() const override { return pos_; }
  DocumentModelPosition GetFirstPosition(CustomPieceTable* pieceTable) const override {
    return GetDocumentPosition(pieceTable, pos_);
  }
  DocumentModelPosition GetLastPosition(CustomPieceTable* pieceTable) const override {
    return GetDocumentPosition(pieceTable, pos_);
  }
  RunBase* GetRun(CustomPieceTable* pieceTable) const override;
  core::String GetText(CustomPieceTable* pieceTable) const override;
  void OffsetRunIndices(int32_t delta) override { pos_.RunIndex += delta; }

 private:
  FormatterPosition pos_;
};

// A stretch of one run, both ends included.
class MultiPositionBox : public Box {
 public:
  FormatterPosition StartPos() const override { return startPos_; }
  FormatterPosition EndPos() const override { return endPos_; }
  void SetStartPos(FormatterPosition value) override { startPos_ = value; }
  void SetEndPos(FormatterPosition value) override { endPos_ = value; }
  FormatterPosition GetFirstFormatterPosition() const override { return startPos_; }
  FormatterPosition GetLastFormatterPosition() const override { return endPos_; }
  DocumentModelPosition GetFirstPosition(CustomPieceTable* pieceTable) const override {
    return GetDocumentPosition(pieceTable, GetFirstFormatterPosition());
  }
  DocumentModelPosition GetLastPosition(CustomPieceTable* pieceTable) const override {
    return GetDocumentPosition(pieceTable, GetLastFormatterPosition());
  }
  RunBase* GetRun(CustomPieceTable* pieceTable) const override;
  core::String GetText(CustomPieceTable* pieceTable) const override;
  void OffsetRunIndices(int32_t delta) override {
    startPos_.RunIndex += delta;
    endPos_.RunIndex += delta;
  }

 private:
  FormatterPosition endPos_;
  FormatterPosition startPos_;
};

// An inline picture; its size comes from its run's measuring.
class InlinePictureBox : public SinglePositionBox {
 public:
  static Box* Create() { return new InlinePictureBox(); }
  BoxClass GetBoxClass() const override { return &Create; }
  bool IsVisible() const override { return true; }
  bool IsLineBreak() const override { return false; }
  bool IsSpaceBox() const override { return false; }
  bool IsNotWhiteSpaceBox() const override { return true; }
  bool IsInlinePicture() const override { return true; }
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override {
    exporter.ExportInlinePictureBox(*this);
  }
  BoxHitTestCustomManager* CreateHitTestManager(IBoxHitTestCustomCalculator& calculator) override {
    return calculator.CreateInlinePictureBoxHitTestManager(*this);
  }
  // The picture's height stands above the base line.
  int32_t CalcAscentAndFree(CustomPieceTable*) const override { return Bounds.Height(); }
  int32_t CalcBaseAscentAndFree(CustomPieceTable*) const override { return Bounds.Height(); }
  int32_t CalcDescent(CustomPieceTable*) const override { return 0; }
  int32_t CalcBaseDescent(CustomPieceTable*) const override { return 0; }
};

// The laid-out text a box owns (a text box's document layout); the layout engine's
// document layout implements it.
class IOwnedDocumentLayout {
 public:
  virtual ~IOwnedDocumentLayout() = default;
  virtual void MoveFirstPageVertically(int32_t deltaY) = 0;
};

// A floating object placed on its page apart from the rows: its one position is that of the
// anchor run (not owned), its bounds the shape's. Text keeps away from the extended bounds
// (the outline grown by the wrapping distances); the content bounds lie inside the outline.
// Owns the laid-out text of a text box.
class FloatingObjectBox : public SinglePositionBox {
 public:
  static Box* Create() { return new FloatingObjectBox(); }
  FloatingObjectBox();
  ~FloatingObjectBox() override;
  BoxClass GetBoxClass() const override { return &Create; }
  bool IsVisible() const override { return true; }
  bool IsLineBreak() const override { return false; }
  bool IsSpaceBox() const override { return false; }
  bool IsNotWhiteSpaceBox() const override { return true; }
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override {
    exporter.ExportFloatingObjectBox(*this);
  }
  // Not hit through rows.
  BoxHitTestCustomManager* CreateHitTestManager(IBoxHitTestCustomCalculator&) override {
    return nullptr;
  }
  // The run at the box's position in its own story, whatever story is passed.
  RunBase* GetRun(CustomPieceTable* pieceTable) const override;
  int32_t CalcDescent(CustomPieceTable*) const override { return 0; }
  int32_t CalcAscentAndFree(CustomPieceTable*) const override { return Bounds.Height(); }
  int32_t CalcBaseDescent(CustomPieceTable*) const override { return 0; }
  int32_t CalcBaseAscentAndFree(CustomPieceTable*) const override { return Bounds.Height(); }

  FloatingObjectAnchorRun* AnchorRun = nullptr;
  // Placed with wrapping: keeps its place for the rest of the page.
  bool LockPosition = false;
  // Its placement caused the current restart of formatting.
  bool WasRestart = false;
  bool CanPutTextAtLeft = false;
  bool CanPutTextAtRight = false;
  bool PutTextAtLargestSide = false;
  core::Rect ExtendedBounds;
  core::Rect ContentBounds;

  CustomPieceTable* PieceTable() const { return pieceTable_; }
  void SetPieceTable(CustomPieceTable* value) { pieceTable_ = value; }
  core::Rect ActualSizeBounds() const override { return actualSizeBounds_; }
  void SetActualSizeBounds(const core::Rect& value) { actualSizeBounds_ = value; }
  // The left and top of the extended bounds; writing moves them keeping their size.
  int32_t X() const { return ExtendedBounds.Left; }
  int32_t Y() const { return ExtendedBounds.Top; }
  void SetX(int32_t value);
  void SetY(int32_t value);
  IOwnedDocumentLayout* DocumentLayout() const { return documentLayout_.get(); }
  // A different layout frees the old one.
  void SetDocumentLayout(std::unique_ptr<IOwnedDocumentLayout> value);
  // The anchor run at the box's position.
  FloatingObjectAnchorRun* GetFloatingObjectRun() const;
  // Every bounds keeps its top and grows by `delta` (a text box grown to fit its text).
  void IncreaseHeight(int32_t delta);
  // For a text box: the content bounds less the text box's margins, at least 4 by 1 layout
  // units; for other content the content bounds.
  core::Rect GetTextBoxContentBounds() const;
  // Only an object without vertical alignment moves (with its laid-out text).
  void MoveVertically(int32_t deltaY) override;
  void MoveVerticallyCore(int32_t deltaY);
  void MoveLayoutVertically(int32_t deltaY);

 private:
  CustomPieceTable* pieceTable_ = nullptr;
  core::Rect actualSizeBounds_;
  std::unique_ptr<IOwnedDocumentLayout> documentLayout_;
};

// How the paragraph iterator ended a box.
enum class ParagraphIteratorResult : uint8_t { Success, RunFinished, Finished };

// What the measurer and the formatter know of a box before it exists: its stretch between
// two formatter positions (both included) and its measured size.
class BoxInfo {
 public:
  virtual ~BoxInfo() = default;
  ParagraphIteratorResult IteratorResult = ParagraphIteratorResult::Success;
  FormatterPosition StartPos;
  FormatterPosition EndPos;
  core::Size Size;
  // The box made from the info, if any (not owned).
  BoxBase* Box = nullptr;

  virtual bool ForceUpdateCurrentRowHeight() const { return false; }
  // The font cache item of the run at the start.
  virtual const FontInfo& GetFontInfo(CustomPieceTable* pieceTable) const;
  RunBase* GetRun(CustomPieceTable* pieceTable) const;
};

// A list of boxes that counts references: adding raises a box's count, extracting lowers
// it, deleting lowers it and frees the box when the count reaches 0 (the list owns its
// boxes; a snapshot copy made not owning only lowers the count). Grows by 2 up to a
// capacity of 8, by 4 up to 64, by 8 up to 256 and by a quarter beyond.
template <typename T>
class BoxListOf {
 public:
  explicit BoxListOf(bool ownsObjects = true) : ownsObjects_(ownsObjects) {}
  BoxListOf(const BoxListOf&) = delete;
  BoxListOf& operator=(const BoxListOf&) = delete;
  virtual ~BoxListOf() { Clear(); }

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  T* Items(int32_t index) const { return items_[static_cast<size_t>(index)]; }
  T* operator[](int32_t index) const { return Items(index); }
  // Null on an empty list.
  T* First() const { return items_.empty() ? nullptr : items_.front(); }
  T* Last() const { return items_.empty() ? nullptr : items_.back(); }
  size_t Capacity() const { return items_.capacity(); }
  bool OwnsObjects() const { return ownsObjects_; }

  virtual void Add(T* box) {
    if (items_.size() == items_.capacity()) items_.reserve(GrownCapacity(items_.capacity()));
    box->IncrementReference();
    items_.push_back(box);
  }
  void Insert(int32_t index, T* box) {
    if (items_.size() == items_.capacity()) items_.reserve(GrownCapacity(items_.capacity()));
    box->IncrementReference();
    items_.insert(items_.begin() + index, box);
  }
  void Delete(int32_t index) {
    T* box = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    Drop(box);
  }
  // Removes the box from the list without freeing it.
  T* Extract(int32_t index) {
    T* box = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    box->DecrementReference();
    return box;
  }
  // Deletes the boxes from `index` to the end.
  void DeleteFrom(int32_t index) {
    while (Count() > index) Delete(Count() - 1);
  }
  virtual void Clear() {
    std::vector<T*> items;
    items.swap(items_);
    for (T* box : items) Drop(box);
  }
  int32_t IndexOf(const T* box) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == box) return static_cast<int32_t>(i);
    return -1;
  }
  const std::vector<T*>& Vector() const { return items_; }
  typename std::vector<T*>::const_iterator begin() const { return items_.begin(); }
  typename std::vector<T*>::const_iterator end() const { return items_.end(); }

  static size_t GrownCapacity(size_t capacity) {
    if (capacity <= 8) return capacity + 2;
    if (capacity <= 64) return capacity + 4;
    if (capacity <= 256) return capacity + 8;
    return capacity + capacity / 4;
  }

 private:
  void Drop(T* box) {
    if (box->DecrementReference() == 0 && ownsObjects_) delete box;
  }

  std::vector<T*> items_;
  bool ownsObjects_;
};

using BoxList = BoxListOf<Box>;

// A box list of one of the layout's collections: hit registration, searches by formatter
// position and log position, export and vertical moves.
template <typename T>
class BoxCollectionBase : public BoxListOf<T> {
 public:
  using BoxListOf<T>::BoxListOf;

  // The index of the box holding the position, or the number of boxes before it.
  int32_t BinarySearchBoxIndex(FormatterPosition position) const;
  int32_t BinarySearchBoxIndex(CustomPieceTable* pieceTable, int32_t logPosition) const;
  void MoveVertically(int32_t deltaY) {
    for (T* box : this->Vector()) box->MoveVertically(deltaY);
  }
};

// The boxes of a row.
class BoxCollection : public BoxCollectionBase<Box> {
 public:
  using BoxCollectionBase<Box>::BoxCollectionBase;
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) {
    for (Box* box : Vector()) box->ExportTo(exporter);
  }
  // The box holding the log position; null when none does.
  Box* BinarySearchBox(CustomPieceTable* pieceTable, int32_t logPosition) const;
  void RegisterSuccessfulItemHitTest(IBoxHitTestCustomCalculator& calculator, Box* item) {
    calculator.SetHitBox(item);
  }
  void RegisterFailedItemHitTest(IBoxHitTestCustomCalculator& calculator) {
    calculator.SetHitBox(nullptr);
  }
};

// Binary-search keys. Each compare answers positive when the box lies after the key, 0 when
// the key lies in it and negative when the box lies before it.
class BoxAndPointXComparable {
 public:
  explicit BoxAndPointXComparable(int32_t x) : x_(x) {}
  int CompareTo(const BoxBase& box) const {
    if (x_ < box.Bounds.Left) return 1;
    return x_ >= box.Bounds.Right ? -1 : 0;
  }

 private:
  int32_t x_;
};

class BoxAndPointYComparable {
 public:
  explicit BoxAndPointYComparable(int32_t y) : y_(y) {}
  int CompareTo(const BoxBase& box) const {
    if (y_ < box.Bounds.Top) return 1;
    return y_ >= box.Bounds.Bottom ? -1 : 0;
  }

 private:
  int32_t y_;
};

class BoxLogPositionComparable {
 public:
  BoxLogPositionComparable(CustomPieceTable* pieceTable, int32_t logPosition)
      : pieceTable_(pieceTable), logPosition_(logPosition) {}
  int64_t BoxStartAndLogPositionCompare(const BoxBase& box) const {
    return static_cast<int64_t>(box.GetFirstPosition(pieceTable_).LogPosition) - logPosition_;
  }
  int BoxAndLogPositionCompare(const BoxBase& box) const {
    const int32_t first = box.GetFirstPosition(pieceTable_).LogPosition;
    if (logPosition_ < first) return 1;
    if (logPosition_ == first) return 0;
    return box.GetLastPosition(pieceTable_).LogPosition < logPosition_ ? -1 : 0;
  }

 private:
  CustomPieceTable* pieceTable_;
  int32_t logPosition_;
};

class BoxAndFormatterPositionComparable {
 public:
  explicit BoxAndFormatterPositionComparable(FormatterPosition position) : position_(position) {}
  int CompareTo(const BoxBase& box) const {
    if (position_ < box.GetFirstFormatterPosition()) return 1;
    if (position_ == box.GetFirstFormatterPosition()) return 0;
    return position_ > box.GetLastFormatterPosition() ? -1 : 0;
  }

 private:
  FormatterPosition position_;
};

// The binary search of box lists: the index of the item the key lies in, else the number
// of items before the key (0 to count); `found` tells which.
template <typename List, typename Compare>
int32_t BinarySearchItems(const List& items, Compare compare, bool* found = nullptr) {
  int32_t low = 0;
  int32_t high = items.Count() - 1;
  while (low <= high) {
    const int32_t middle = low + static_cast<int32_t>(static_cast<uint32_t>(high - low) / 2u);
    const auto result = compare(*items.Items(middle));
    if (result == 0) {
      if (found) *found = true;
      return middle;
    }
    if (result < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  if (found) *found = false;
  return low;
}

template <typename T>
int32_t BoxCollectionBase<T>::BinarySearchBoxIndex(FormatterPosition position) const {
  const BoxAndFormatterPositionComparable key(position);
  return BinarySearchItems(*this, [&](const T& box) { return key.CompareTo(box); });
}

template <typename T>
int32_t BoxCollectionBase<T>::BinarySearchBoxIndex(CustomPieceTable* pieceTable,
                                                   int32_t logPosition) const {
  const BoxLogPositionComparable key(pieceTable, logPosition);
  return BinarySearchItems(*this, [&](const T& box) { return key.BoxAndLogPositionCompare(box); });
}

// The boxes the character formatter made for one paragraph, reused until the paragraph
// changes. Invalid (start run index -1) after creation and after InvalidateBoxes.
class SimpleParagraphBoxCollection {
 public:
  SimpleParagraphBoxCollection();
  SimpleParagraphBoxCollection(const SimpleParagraphBoxCollection&) = delete;
  SimpleParagraphBoxCollection& operator=(const SimpleParagraphBoxCollection&) = delete;
  virtual ~SimpleParagraphBoxCollection();

  virtual bool IsValid() const { return paragraphStartRunIndex_ >= 0; }
  // The collection takes a reference on the box.
  virtual void Add(Box* box) { boxes_.Add(box); }
  virtual void Clear();
  virtual bool ContainsFloatingObjectAnchorBox() const { return false; }
  virtual void InvalidateBoxes();
  virtual void OffsetRunIndices(int32_t delta);

  int32_t Count() const { return boxes_.Count(); }
  Box* GetItem(int32_t index) const { return boxes_.Items(index); }
  BoxCollection& InnerCollection() { return boxes_; }
  const BoxCollection& InnerCollection() const { return boxes_; }
  int32_t ParagraphStartRunIndex() const { return paragraphStartRunIndex_; }
  // Marks the collection valid for a paragraph starting at the run, shifting the cached
  // boxes when the paragraph's first run moved.
  void SetParagraphStartRunIndex(int32_t value);
  // The cached box with the info's start and end positions, or null.
  Box* GetBox(const BoxInfo& boxInfo) const;
  // How often the boxes were invalidated.
  int32_t Invalidations() const { return invalidations_; }

 private:
  BoxCollection boxes_;
  int32_t paragraphStartRunIndex_ = -1;
  int32_t invalidations_ = 0;
};

// A full paragraph's cache: also its list number box, and whether it holds a
// layout-dependent box (never valid then: such a paragraph is formatted each time) or a
// floating-object anchor.
class ParagraphBoxCollection : public SimpleParagraphBoxCollection {
 public:
  bool IsValid() const override {
    return SimpleParagraphBoxCollection::IsValid() && !containsLayoutDependentBox_;
  }
  void Add(Box* box) override;
  void Clear() override;
  bool ContainsFloatingObjectAnchorBox() const override { return containsFloatingObjectAnchorBox_; }
  bool ContainsLayoutDependentBox() const { return containsLayoutDependentBox_; }
  void InvalidateBoxes() override;
  void OffsetRunIndices(int32_t delta) override;
  Box* NumberingListBox() const { return numberingListBox_.Get(); }
  void SetNumberingListBox(Box* box) { numberingListBox_ = box; }

 private:
  Counted<Box> numberingListBox_;
  bool containsLayoutDependentBox_ = false;
  bool containsFloatingObjectAnchorBox_ = false;
};

}  // namespace qv::wp
