// The strategies through which a story turns characters it has just appended to its
// buffer into a run: typed text (which extends the run typed last when it can), paragraph
// marks, field delimiters and separators. Every change is a history item, added and
// executed, so each insertion is undoable.
#pragma once

#include <cstdint>
#include <memory>

namespace qv::wp {

class CustomPieceTable;
class OfficeImageReference;
class SimpleDocumentModel;
class SimpleParagraph;
class SimplePieceTable;
class TextRunInsertedHistoryItem;

// Refers to its story without owning it.
class ObjectInserter {
 public:
  explicit ObjectInserter(CustomPieceTable* pieceTable);
  virtual ~ObjectInserter() = default;

  CustomPieceTable* PieceTable() const { return pieceTable_; }
  // The buffer characters the next insertion covers.
  int32_t TextLength() const { return textLength_; }
  void SetTextLength(int32_t value) { textLength_ = value; }

  virtual bool CanMerge(int32_t logPosition) = 0;
  virtual void Merge(int32_t logPosition, int32_t paragraphIndex) = 0;
  virtual void PerformInsert(SimpleParagraph* paragraph, int32_t runIndex, bool forceVisible,
                             int32_t logPosition) = 0;

 private:
  CustomPieceTable* pieceTable_;
  int32_t textLength_ = 0;
};

class SimplePieceTableObjectInserter : public ObjectInserter {
 public:
  explicit SimplePieceTableObjectInserter(SimplePieceTable* pieceTable);
  SimplePieceTable* PieceTable() const;
  SimpleDocumentModel* DocumentModel() const;
};

// Typed text: merges when the position is right after the text inserted last.
class SimpleTextInserter : public SimplePieceTableObjectInserter {
 public:
  using SimplePieceTableObjectInserter::SimplePieceTableObjectInserter;
  bool CanMerge(int32_t logPosition) override;
  void Merge(int32_t logPosition, int32_t paragraphIndex) override;
  void PerformInsert(SimpleParagraph* paragraph, int32_t runIndex, bool forceVisible,
                     int32_t logPosition) override;

 protected:
  virtual std::unique_ptr<TextRunInsertedHistoryItem> CreateTextRunInsertedHistoryItem();
};

// The base of the inserters of one-character runs, which never merge.
class SingleCharacterInserter : public SimplePieceTableObjectInserter {
 public:
  explicit SingleCharacterInserter(SimplePieceTable* pieceTable);
  bool CanMerge(int32_t) override { return false; }
  // The internal error: never reached.
  void Merge(int32_t logPosition, int32_t paragraphIndex) override;
};

// The mark run, then the paragraph split off after it.
class ParagraphInserter : public SingleCharacterInserter {
 public:
  using SingleCharacterInserter::SingleCharacterInserter;
  void PerformInsert(SimpleParagraph* paragraph, int32_t runIndex, bool forceVisible,
                     int32_t logPosition) override;
};

// One inserter class for the three field delimiters.
class FieldRunInserterBase : public SingleCharacterInserter {
 public:
  enum class Kind : uint8_t { CodeStart, CodeEnd, ResultEnd };
  FieldRunInserterBase(SimplePieceTable* pieceTable, Kind kind)
      : SingleCharacterInserter(pieceTable), kind_(kind) {}
  static std::unique_ptr<FieldRunInserterBase> CreateFieldCodeStartRunInserter(
      SimplePieceTable* pieceTable) {
    return std::make_unique<FieldRunInserterBase>(pieceTable, Kind::CodeStart);
  }
  static std::unique_ptr<FieldRunInserterBase> CreateFieldCodeEndRunInserter(
      SimplePieceTable* pieceTable) {
    return std::make_unique<FieldRunInserterBase>(pieceTable, Kind::CodeEnd);
  }
  static std::unique_ptr<FieldRunInserterBase> CreateFieldResultEndRunInserter(
      SimplePieceTable* pieceTable) {
    return std::make_unique<FieldRunInserterBase>(pieceTable, Kind::ResultEnd);
  }
  void PerformInsert(SimpleParagraph* paragraph, int32_t runIndex, bool forceVisible,
                     int32_t logPosition) override;

 private:
  Kind kind_;
};

class SeparatorTextRunInserter : public SingleCharacterInserter {
 public:
  using SingleCharacterInserter::SingleCharacterInserter;
  void PerformInsert(SimpleParagraph* paragraph, int32_t runIndex, bool forceVisible,
                     int32_t logPosition) override;
};

// An inline picture with its scales and fill colour; holds a reference to the image made
// for the model's image cache.
class InlinePictureInserter : public SingleCharacterInserter {
 public:
  InlinePictureInserter(SimplePieceTable* pieceTable, const OfficeImageReference& image,
                        float scaleX, float scaleY, uint32_t fillColor = 0,
                        bool useScreenDpi = false);
  ~InlinePictureInserter() override;
  void PerformInsert(SimpleParagraph* paragraph, int32_t runIndex, bool forceVisible,
                     int32_t logPosition) override;

 private:
  uint32_t fillColor_;
  std::unique_ptr<OfficeImageReference> image_;
  float scaleX_;
  float scaleY_;
  bool useScreenDpi_;
};

}  // namespace qv::wp
