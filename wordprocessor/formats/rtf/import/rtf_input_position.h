// The RTF reading state of one story: the input position with everything the keywords have
// said so far, the snapshot a group saves and restores, the shared code-page state, the RTF
// paragraph formatting with its line-spacing rules, and the per-story import state.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/formats/core/import_state.h"
#include "wordprocessor/formats/rtf/import/rtf_decoders.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/story/simple_document_model.h"

namespace qv::wp {

class Field;
class ParagraphFrameFormattingInfo;
class RtfImporter;
class RtfOldListLevelInfo;
class RtfOldListLevelInfoCollection;
class RtfSectionFormattingInfo;
class RtfTableReader;
class UnitConverter;
class IDocumentModelUnitConverter;

// The code page with its decoder, the \uc count and the deleted flag. Shared between the
// position and the group snapshots; each new destination works on a clone of its own.
class RtfFormattingInfo {
 public:
  explicit RtfFormattingInfo(int32_t codePage);
  ~RtfFormattingInfo();
  RtfFormattingInfo(const RtfFormattingInfo&) = delete;
  RtfFormattingInfo& operator=(const RtfFormattingInfo&) = delete;

  int32_t CodePage() const { return codePage_; }
  // A different code page replaces the decoder by a new one for it.
  void SetCodePage(int32_t codePage);
  CharacterDecoder& Decoder() const { return *decoder_; }
  // Installs another decoder; the previous one is handed back.
  std::unique_ptr<CharacterDecoder> ReplaceDecoder(std::unique_ptr<CharacterDecoder> decoder);
  bool Deleted() const { return deleted_; }
  void SetDeleted(bool value) { deleted_ = value; }
  int32_t ParentStyleIndex() const { return parentStyleIndex_; }
  void SetParentStyleIndex(int32_t value) { parentStyleIndex_ = value; }
  int32_t UnicodeCharacterByteCount() const { return unicodeCharacterByteCount_; }
  // A negative count raises the importer's invalid-file error.
  void SetUnicodeCharacterByteCount(RtfImporter& importer, int32_t value);

  // Same code page (with a decoder of its own), count, parent style and flag.
  std::shared_ptr<RtfFormattingInfo> Clone() const;
  void CopyFrom(const RtfFormattingInfo& source);

 private:
  int32_t codePage_;
  std::unique_ptr<CharacterDecoder> decoder_;
  bool deleted_ = false;
  int32_t parentStyleIndex_ = -1;
  int32_t unicodeCharacterByteCount_ = 1;
};

// Which border of the paragraph the border line keywords address.
// Box: the four sides at once (\box).
enum class RtfParagraphBorderSide : uint8_t { None, Top, Bottom, Left, Right, Box };

// The paragraph keywords read so far: the model's paragraph values plus the RTF-only ones.
// The tab stops are shared copy-on-write between copies.
class RtfParagraphFormattingInfo : public ParagraphFormattingInfo {
 public:
  RtfParagraphFormattingInfo();
  RtfParagraphFormattingInfo(const RtfParagraphFormattingInfo& other) = default;
  RtfParagraphFormattingInfo& operator=(const RtfParagraphFormattingInfo& other) = default;

  std::unique_ptr<Cloneable> CreateInstance() const override {
    return std::make_unique<RtfParagraphFormattingInfo>();
  }
  // From an RTF info every added field but the processed border, then the base fields.
  void CopyFrom(const Cloneable& source) override;

  bool InTableParagraph = false;
  int32_t ListLevelIndex = 0;
  int32_t NestingLevel = 0;
  int32_t NextStyle = -1;
  int32_t NumberingListIndex = -1;
  int32_t ParentStyleIndex = 0;
  RtfParagraphBorderSide ProcessedBorder = RtfParagraphBorderSide::None;
  int32_t RtfLineSpacingType = 0;
  int32_t RtfTableStyleIndexForRowOrCell = 0;
  int32_t StyleIndex = 0;
  int32_t StyleLink = -1;
  uint8_t TabAlignment = 0;
  uint8_t TabLeader = 0;
  bool UseLineSpacingMultiplier = false;

  int32_t RtfLineSpacingMultiplier() const { return rtfLineSpacingMultiplier_; }
  // A negative multiplier reads as 0.
  void SetRtfLineSpacingMultiplier(int32_t value) {
    rtfLineSpacingMultiplier_ = value < 0 ? 0 : value;
  }

  const TabFormattingInfo& Tabs() const { return *tabs_; }
  TabFormattingInfo& EditTabs();

  // The line spacing and its type from \sl and \slmult.
  float CalcLineSpacing(const IDocumentModelUnitConverter& unitConverter) const;
  RichTextParagraphLineSpacing CalcLineSpacingType() const;
  // Both written into the model values.
  void ApplyLineSpacing(const IDocumentModelUnitConverter& unitConverter);

 private:
  int32_t rtfLineSpacingMultiplier_ = 1;
  std::shared_ptr<TabFormattingInfo> tabs_;
};

// One field being read in a group.
class RtfFieldInfo {
 public:
  wp::Field* Field = nullptr;
  bool IsCodeView = false;
  bool IsLock = false;
  bool IsHyperlink = false;
};

enum class RtfFontType : uint8_t {
  Undefined,
  DoubleByteCharactersFont,
  LowAnsiCharactersFont,
  HighAnsiCharactersFont,
};

class RtfInputPositionState;

// The reader's insertion point in one story with the values collected for the next text,
// paragraph and section. Owns what it collects.
class RtfInputPosition : public InputPosition {
 public:
  RtfInputPosition(wp::PieceTable* pieceTable, int32_t codePage);
  ~RtfInputPosition();

  // A new snapshot of the group-scoped values.
  std::unique_ptr<RtfInputPositionState> GetState();
  // Puts a snapshot back (when a group closes).
  void SetState(const RtfInputPositionState& state);

  RtfFormattingInfo& GetRtfFormattingInfo() const { return *rtfFormattingInfo_; }
  const std::shared_ptr<RtfFormattingInfo>& RtfFormattingInfoPtr() const {
    return rtfFormattingInfo_;
  }
  void SetRtfFormattingInfo(std::shared_ptr<RtfFormattingInfo> info) {
    rtfFormattingInfo_ = std::move(info);
  }

  const RtfParagraphFormattingInfo& ParagraphFormattingInfo() const { return *paragraph_; }
  // The values to change (copied first while a snapshot shares them).
  RtfParagraphFormattingInfo& EditParagraphFormattingInfo();
  void SetParagraphFormattingInfo(const RtfParagraphFormattingInfo& info);
  // A fresh info (\pard), shared with every position until one changes it.
  void ResetParagraphFormattingInfo();
  // Shared with the caller (no copy).
  const std::shared_ptr<RtfParagraphFormattingInfo>& ParagraphFormattingInfoPtr() const {
    return paragraph_;
  }

  // The frame keywords read for the current paragraph; null when none.
  wp::ParagraphFrameFormattingInfo* ParagraphFrameFormattingInfo() const { return frame_.get(); }
  void SetParagraphFrameFormattingInfo(std::unique_ptr<wp::ParagraphFrameFormattingInfo> info);
  bool IsContainsParagraphFrame = false;

  RtfSectionFormattingInfo& SectionFormattingInfo() const { return *section_; }

  RtfFieldInfo* FieldInfo() const { return fieldInfo_.get(); }
  void SetFieldInfo(std::unique_ptr<RtfFieldInfo> info) { fieldInfo_ = std::move(info); }

  RtfOldListLevelInfo* OldListLevelInfo() const { return oldListLevelInfo_.get(); }
  void SetOldListLevelInfo(std::unique_ptr<RtfOldListLevelInfo> info);
  // Created on first use; the position then owns it.
  RtfOldListLevelInfoCollection& OldListLevelInfoCollection();

  int32_t CurrentOldListLevelNumber = 0;
  bool CurrentOldListSkipNumbering = false;
  int32_t CurrentOldMultiLevelListIndex = -1;
  bool CurrentOldSimpleList = false;
  int32_t CurrentOldSimpleListIndex = -1;
  int32_t TableStyleIndex = 0;
  RtfFontType FontType = RtfFontType::Undefined;

  const core::String& DoubleByteCharactersFontName() const { return doubleByteFontName_; }
  const core::String& LowAnsiCharactersFontName() const { return lowAnsiFontName_; }
  const core::String& HighAnsiCharactersFontName() const { return highAnsiFontName_; }
  bool UseDoubleByteCharactersFontName() const { return useDoubleByte_; }
  bool UseLowAnsiCharactersFontName() const { return useLowAnsi_; }
  bool UseHighAnsiCharactersFontName() const { return useHighAnsi_; }
  bool UsesAssociatedFonts() const { return useDoubleByte_ || useLowAnsi_ || useHighAnsi_; }

  // \f: the run's font, or the associated slot the last \dbch, \loch or \hich named.
  void SetFontName(const core::String& name);
  void ResetUseAssociatedProperties();
  void UpdateUseAssociatedProperties();

 private:
  std::shared_ptr<RtfFormattingInfo> rtfFormattingInfo_;
  std::shared_ptr<RtfParagraphFormattingInfo> paragraph_;
  std::unique_ptr<wp::ParagraphFrameFormattingInfo> frame_;
  std::unique_ptr<RtfSectionFormattingInfo> section_;
  std::unique_ptr<RtfFieldInfo> fieldInfo_;
  std::unique_ptr<RtfOldListLevelInfo> oldListLevelInfo_;
  // Owned when ownCollection_ is set; else a snapshot's (an outer position's) collection.
  std::shared_ptr<RtfOldListLevelInfoCollection> oldListLevelInfoCollection_;
  core::String doubleByteFontName_;
  core::String lowAnsiFontName_;
  core::String highAnsiFontName_;
  bool useDoubleByte_ = false;
  bool useLowAnsi_ = false;
  bool useHighAnsi_ = false;
};

// What a "{" saves and the matching "}" restores. The paragraph values and the RTF
// formatting info are shared with the position (the position copies before it changes
// them); the section values, the field info and the log position are not saved.
class RtfInputPositionState {
 public:
  RtfInputPositionState();
  ~RtfInputPositionState();

 private:
  friend class RtfInputPosition;
  CharacterFormattingInfo characterInfo_;
  CharacterFormattingOptions characterOptions_;
  int32_t characterStyleIndex_ = 0;
  int32_t currentOldListLevelNumber_ = 0;
  bool currentOldListSkipNumbering_ = false;
  int32_t currentOldMultiLevelListIndex_ = -1;
  bool currentOldSimpleList_ = false;
  int32_t currentOldSimpleListIndex_ = -1;
  core::String doubleByteFontName_;
  core::String lowAnsiFontName_;
  core::String highAnsiFontName_;
  RtfFontType fontType_ = RtfFontType::Undefined;
  std::shared_ptr<RtfParagraphFormattingInfo> paragraph_;
  std::unique_ptr<wp::ParagraphFrameFormattingInfo> frame_;
  std::shared_ptr<RtfFormattingInfo> rtfFormattingInfo_;
  std::unique_ptr<RtfOldListLevelInfo> oldListLevelInfo_;
  std::shared_ptr<RtfOldListLevelInfoCollection> oldListLevelInfoCollection_;
  int32_t tableStyleIndex_ = 0;
};

// Everything read for one story: the input position, the open fields, the table styles
// given per paragraph and the table reader, beside the bookmarks and permissions.
class RichTextRtfPieceTableInfo : public ImportPieceTableInfoBase {
 public:
  RichTextRtfPieceTableInfo(RtfImporter* importer, wp::PieceTable* pieceTable);
  ~RichTextRtfPieceTableInfo() override;

  RtfInputPosition& Position() const { return *position_; }
  std::vector<std::unique_ptr<RtfFieldInfo>>& Fields() { return fields_; }
  std::unordered_map<int32_t, int32_t>& ParagraphTableStyles() { return paragraphTableStyles_; }
  RtfTableReader& TableReader() const { return *tableReader_; }
  // Something the story belongs to (a note), kept as long as its reading state: a note
  // group's destination may be replaced while its story is still read.
  void SetStoryOwner(std::shared_ptr<void> owner) { storyOwner_ = std::move(owner); }

 private:
  // Declared first, freed last: the members below refer to the story.
  std::shared_ptr<void> storyOwner_;
  std::vector<std::unique_ptr<RtfFieldInfo>> fields_;
  std::unordered_map<int32_t, int32_t> paragraphTableStyles_;
  std::unique_ptr<RtfInputPosition> position_;
  std::unique_ptr<RtfTableReader> tableReader_;
};

}  // namespace qv::wp
