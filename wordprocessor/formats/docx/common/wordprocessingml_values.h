// The WordprocessingML value tables the DOCX reader and writer share: the attribute texts of
// the model's enumerations (the ECMA-376 form and the Word 2003 XML form), and the tables
// keyed by character, colour or text. Each table is immutable, made on first use.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/strings.h"

namespace qv::wp {

enum class BorderLineStyle : uint8_t;
enum class ConditionalTableStyleFormattingType : uint8_t;
enum class DrawingObjectRelativeFromHorizontal : uint8_t;
enum class DrawingObjectRelativeFromVertical : uint8_t;
enum class DrawingObjectTextWrapSide : uint8_t;
enum class DrawingObjectTextWrapType : uint8_t;
enum class FootNotePosition : uint8_t;
enum class HeightUnitType : uint8_t;
enum class HorizontalAlignMode : uint8_t;
enum class HorizontalAnchorTypes : uint8_t;
enum class ListNumberAlignment : uint8_t;
enum class MergingState : uint8_t;
enum class RichTextLineNumberingRestart : uint8_t;
enum class RichTextNumberingFormat : uint8_t;
enum class RichTextNumberingType : uint8_t;
enum class RichTextParagraphAlignment : uint8_t;
enum class RichTextParagraphLineSpacing : uint8_t;
enum class RichTextSectionStartType : uint8_t;
enum class RichTextShapeHorizontalAlignment : uint8_t;
enum class RichTextShapeRelativeHorizontalPosition : uint8_t;
enum class RichTextShapeRelativeVerticalPosition : uint8_t;
enum class RichTextShapeVerticalAlignment : uint8_t;
enum class RichTextTabAlignmentType : uint8_t;
enum class RichTextTabLeaderType : uint8_t;
enum class RichTextTableLayoutType : uint8_t;
enum class RichTextTableRowAlignment : uint8_t;
enum class RichTextUnderlineType : uint8_t;
enum class ShadingPattern : uint8_t;
enum class TextDirection : uint8_t;
enum class VerticalAlignMode : uint8_t;
enum class VerticalAlignment : uint8_t;
enum class VerticalAnchorTypes : uint8_t;
enum class WidthUnitType : uint8_t;

// One attribute value in both dialects.
struct WordProcessingMLValue {
  core::String OpenXmlValue;
  // The two forms are the same text (compared exactly).
  bool ValuesAreEqual = true;
  core::String WordMLValue;

  WordProcessingMLValue() = default;
  // The WordML form by the hyphen rule: each upper-case letter becomes "-" and the letter in
  // lower case ("dotDash" gives "dot-dash").
  explicit WordProcessingMLValue(core::StringView openXmlValue);
  WordProcessingMLValue(core::StringView openXmlValue, core::StringView wordMLValue);
};

// The ordinal-indexed core of an enumeration table. Reverse lookups give the rows the
// ordinal scans of the format give, through an index made when the table is sealed.
class MLDictionaryBase {
 public:
  // Ordinals 0 to size - 1.
  explicit MLDictionaryBase(int32_t size);
  int32_t Size() const { return static_cast<int32_t>(values_.size()); }
  int32_t Count() const { return count_; }
  bool ContainsOrdinal(int32_t ordinal) const;
  // core::Exception "Item not found" for an ordinal without a row.
  const WordProcessingMLValue& ValueAt(int32_t ordinal) const;

 protected:
  // core::Exception "Duplicates not allowed" for a key set already, "Key = %d" for one past
  // the table.
  void AddAt(int32_t ordinal, WordProcessingMLValue value);
  void SetWriterDefaultOrdinal(int32_t ordinal) { writerDefault_ = ordinal; }
  // The writer writes the ordinal with another one's row.
  void SetWriterAlias(int32_t ordinal, int32_t target);
  // The row of the ordinal (or of its alias), else the writer default's (the first row when
  // none is named).
  const WordProcessingMLValue& WriterValueAt(int32_t ordinal) const;
  // Builds the reverse index; the table is read-only afterwards.
  void Seal();
  int32_t KeyByString(core::StringView text, int32_t defaultKey) const;
  // The same for a UTF-8 text (an attribute value as the reader gives it).
  int32_t KeyByString(std::string_view text, int32_t defaultKey) const;
  int32_t KeyByOpenXml(core::StringView text, int32_t defaultKey) const;
  int32_t KeyByWordML(core::StringView text, int32_t defaultKey) const;
  // The highest ordinal whose form is the text; -1 when none.
  int32_t LastKeyByOpenXml(core::StringView text) const;
  int32_t LastKeyByWordML(core::StringView text) const;

 private:
  struct Answers {
    int32_t ByString = -1;
    int32_t FirstOpenXml = -1;
    int32_t LastOpenXml = -1;
    int32_t FirstWordML = -1;
    int32_t LastWordML = -1;
  };
  struct TextHash {
    using is_transparent = void;
    size_t operator()(core::StringView text) const { return std::hash<core::StringView>()(text); }
  };
  const Answers* Find(core::StringView text) const;

  std::vector<bool> set_;
  std::vector<int32_t> writerAlias_;
  std::vector<WordProcessingMLValue> values_;
  int32_t count_ = 0;
  int32_t writerDefault_ = -1;
  std::unordered_map<core::String, Answers, TextHash, std::equal_to<>> index_;
};

// The table of one enumeration whose ordinals start at 0.
template <typename E>
class MLDictionary : public MLDictionaryBase {
 public:
  explicit MLDictionary(int32_t size) : MLDictionaryBase(size) {}

  // Building (only while the table is made).
  MLDictionary& AddValue(E key, core::StringView text) {
    AddAt(Ord(key), WordProcessingMLValue(text));
    return *this;
  }
  MLDictionary& Add(E key, WordProcessingMLValue value) {
    AddAt(Ord(key), std::move(value));
    return *this;
  }
  MLDictionary& WriterDefault(E key) {
    SetWriterDefaultOrdinal(Ord(key));
    return *this;
  }
  MLDictionary& WriterAlias(E key, E target) {
    SetWriterAlias(Ord(key), Ord(target));
    return *this;
  }
  MLDictionary& Sealed() {
    Seal();
    return *this;
  }

  bool ContainsKey(E key) const { return ContainsOrdinal(Ord(key)); }
  // "Item not found" for a key without a row.
  const WordProcessingMLValue& operator[](E key) const { return ValueAt(Ord(key)); }
  // What the writer writes: the key's row, else the writer default's.
  const WordProcessingMLValue& WriterValue(E key) const { return WriterValueAt(Ord(key)); }

  // A row whose two forms are both the text (lowest ordinal), else the highest row whose
  // ECMA-376 form is the text, else the highest whose WordML form is, else the default.
  E GetKeyByStringDef(core::StringView text, E defaultKey) const {
    return static_cast<E>(KeyByString(text, Ord(defaultKey)));
  }
  E GetKeyByStringDef(std::string_view text, E defaultKey) const {
    return static_cast<E>(KeyByString(text, Ord(defaultKey)));
  }
  // The lowest row whose form is the text, else the default.
  E GetKeyByOpenXmlStringDef(core::StringView text, E defaultKey) const {
    return static_cast<E>(KeyByOpenXml(text, Ord(defaultKey)));
  }
  E GetKeyByWordMLStringDef(core::StringView text, E defaultKey) const {
    return static_cast<E>(KeyByWordML(text, Ord(defaultKey)));
  }
  // The highest row whose form is the text; false (key unchanged) when none.
  bool TryGetKeyByOpenXmlString(core::StringView text, E& key) const {
    return Store(LastKeyByOpenXml(text), key);
  }
  bool TryGetKeyByWordMLString(core::StringView text, E& key) const {
    return Store(LastKeyByWordML(text), key);
  }

 private:
  static int32_t Ord(E key) { return static_cast<int32_t>(key); }
  static bool Store(int32_t ordinal, E& key) {
    if (ordinal < 0) return false;
    key = static_cast<E>(ordinal);
    return true;
  }
};

// A small table keyed by a character, a colour or a text, rows in the order given.
template <typename K>
class MLKeyedTable {
 public:
  using Row = std::pair<K, WordProcessingMLValue>;
  explicit MLKeyedTable(std::vector<Row> rows) : rows_(std::move(rows)) {}
  const std::vector<Row>& Rows() const { return rows_; }
  // The row of the key; null when none.
  const WordProcessingMLValue* Find(const K& key) const {
    for (const Row& row : rows_)
      if (row.first == key) return &row.second;
    return nullptr;
  }
  // What the writer writes: the key's row, else the default key's.
  const WordProcessingMLValue& WriterValue(const K& key, const K& defaultKey) const {
    const WordProcessingMLValue* value = Find(key);
    return value ? *value : *Find(defaultKey);
  }
  // The key of the first row carrying the text in either form.
  bool TryGetKey(core::StringView text, K& key) const {
    for (const Row& row : rows_)
      if (row.second.OpenXmlValue == text || row.second.WordMLValue == text) {
        key = row.first;
        return true;
      }
    return false;
  }

 private:
  std::vector<Row> rows_;
};

// Colours are 0xAARRGGBB; colours made of red, green and blue are opaque.
using MLColorTable = MLKeyedTable<uint32_t>;
using MLCharacterTable = MLKeyedTable<char16_t>;

const MLDictionary<HorizontalAnchorTypes>& HorizontalAnchorTypeTable();
const MLDictionary<BorderLineStyle>& BorderLineStyleTable();
const MLCharacterTable& ChapterSeparatorTable();
const MLDictionary<ConditionalTableStyleFormattingType>& ConditionalTableStyleTypeTable();
const MLDictionary<DrawingObjectRelativeFromHorizontal>& VmlRelativeFromHorizontalTable();
const MLDictionary<DrawingObjectRelativeFromVertical>& VmlRelativeFromVerticalTable();
const MLDictionary<RichTextShapeHorizontalAlignment>& ShapeHorizontalAlignmentTable();
// The VML position types (mso-position-horizontal-relative, -vertical-relative): one form.
const MLDictionary<RichTextShapeRelativeHorizontalPosition>& VmlHorizontalPositionTypeTable();
const MLDictionary<RichTextShapeRelativeVerticalPosition>& VmlVerticalPositionTypeTable();
const MLDictionary<RichTextShapeRelativeHorizontalPosition>& ShapeRelativeHorizontalPositionTable();
const MLDictionary<DrawingObjectRelativeFromHorizontal>& DrawingRelativeFromHorizontalTable();
const MLDictionary<DrawingObjectRelativeFromVertical>& DrawingRelativeFromVerticalTable();
const MLDictionary<DrawingObjectTextWrapSide>& TextWrapSideTable();
const MLDictionary<DrawingObjectTextWrapType>& TextWrapTypeTable();
const MLDictionary<RichTextShapeVerticalAlignment>& ShapeVerticalAlignmentTable();
const MLDictionary<RichTextShapeRelativeVerticalPosition>& ShapeRelativeVerticalPositionTable();
const MLDictionary<FootNotePosition>& FootNotePositionTable();
const MLDictionary<HeightUnitType>& HeightUnitTypeTable();
const MLDictionary<HorizontalAlignMode>& HorizontalAlignModeTable();
const MLDictionary<RichTextLineNumberingRestart>& LineNumberingRestartTable();
const MLDictionary<ListNumberAlignment>& ListNumberAlignmentTable();
// A character without a row is written as "nothing".
const MLCharacterTable& LevelSuffixTable();
const MLDictionary<MergingState>& MergingStateTable();
const MLDictionary<RichTextNumberingType>& NumberingTypeTable();
const MLDictionary<RichTextNumberingFormat>& NumberingFormatTable();
const MLDictionary<RichTextParagraphAlignment>& ParagraphAlignmentTable();
const MLDictionary<RichTextParagraphLineSpacing>& LineSpacingTable();
const MLColorTable& HighlightColorTable();
// The group names of range permissions and their attribute texts; a name without a row is
// written unchanged.
const std::vector<std::pair<core::String, core::String>>& RangePermissionGroupTable();
// The group name of an attribute text ("everyone" gives "Everyone"); other texts unchanged.
core::String RangePermissionGroupFromText(const core::String& text);
// The DrawingML preset colour of a name (exact text); false when the name is none.
bool LookupPresetColor(core::StringView name, uint32_t& color);
const MLCharacterTable& BreakTypeTable();
const MLDictionary<RichTextSectionStartType>& SectionStartTypeTable();
const MLDictionary<ShadingPattern>& ShadingPatternTable();
const MLDictionary<RichTextTabAlignmentType>& TabAlignmentTable();
const MLDictionary<RichTextTabLeaderType>& TabLeaderTable();
const MLDictionary<RichTextTableLayoutType>& TableLayoutTable();
const MLDictionary<RichTextTableRowAlignment>& TableRowAlignmentTable();
const MLDictionary<VerticalAlignment>& TextAnchorTable();
const MLDictionary<TextDirection>& TextDirectionTable();
const MLDictionary<RichTextUnderlineType>& UnderlineTypeTable();
const MLDictionary<VerticalAlignment>& VerticalAlignmentTable();
const MLDictionary<VerticalAlignMode>& VerticalAlignModeTable();
const MLDictionary<VerticalAnchorTypes>& VerticalAnchorTypeTable();
const MLDictionary<WidthUnitType>& WidthUnitTypeTable();

}  // namespace qv::wp
