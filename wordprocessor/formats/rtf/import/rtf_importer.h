// The RTF reader: the importer with its character loop (text, control words and symbols,
// hexadecimal escapes, binary runs and groups), the group stack that saves and restores the
// reading state at every brace, and the operations destinations and keyword handlers use to
// put text, paragraphs, sections and formatting into the model.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/strings.h"
#include "platform/text/code_pages.h"
#include "wordprocessor/formats/core/import_state.h"
#include "wordprocessor/formats/rtf/import/rtf_destination.h"
#include "wordprocessor/model/base/import_export_services.h"

namespace qv::wp {

class CharacterFormattingBase;
class CharacterFormattingInfo;
class ParagraphFormattingInfo;
class CharacterProperties;
class DocumentModel;
class MergedCharacterProperties;
class MergedParagraphProperties;
class MergedTableCellProperties;
class MergedTableProperties;
class MergedTableRowProperties;
class TableCellProperties;
class TableProperties;
class TableRowProperties;
class ParagraphFrameFormattingInfo;
class ParagraphProperties;
class PieceTable;
class RichTextRtfDestinationBase;
class RichTextRtfPieceTableInfo;
class RtfDocumentImporterOptions;
class RtfDocumentProperties;
class RtfFontInfo;
class RtfInputPosition;
class RtfInputPositionState;
class RtfListLevel;
class RtfOldListLevelInfo;
class RtfNumberingListInfo;
class RtfImporter;
class RtfParagraphFormattingInfo;
class RtfTableReader;
class TabFormattingInfo;
class TabProperties;
class FrameProperties;

enum class RichTextRtfParsingState : uint8_t { Normal, BinData, HexData };

// The deepest nesting of groups read; deeper input is refused as an invalid file.
constexpr int32_t kMaxRtfGroupDepth = 4096;

// One open group: the destination that was current when it opened (owned while it waits)
// and the snapshot of the input position.
class RichTextRtfParserStateItem {
 public:
  RichTextRtfParserStateItem();
  ~RichTextRtfParserStateItem();
  RichTextRtfParserStateItem(RichTextRtfParserStateItem&&) noexcept;
  RichTextRtfParserStateItem& operator=(RichTextRtfParserStateItem&&) noexcept;

  // Null for the first item, whose destination stays current.
  std::unique_ptr<RichTextRtfDestinationBase> OwnedDestination;
  RichTextRtfDestinationBase* Destination = nullptr;
  std::unique_ptr<RtfInputPositionState> InputPositionState;
};

// The group stack and the current destination; owns every destination. A destination
// replaced while its group is open is freed once the token that replaced it is handled.
class RichTextRtfParserStateManager {
 public:
  explicit RichTextRtfParserStateManager(RtfImporter* importer);
  ~RichTextRtfParserStateManager();

  RtfImporter* Importer() const { return importer_; }
  RichTextRtfDestinationBase* Destination() const { return destination_.get(); }
  // Nothing when the destination is current already; the old one is freed later.
  void SetDestination(std::unique_ptr<RichTextRtfDestinationBase> destination);
  RichTextRtfParsingState ParsingState = RichTextRtfParsingState::Normal;
  RichTextRtfPieceTableInfo& PieceTableInfo() const { return *pieceTables_.back(); }
  const std::shared_ptr<RichTextRtfPieceTableInfo>& PieceTableInfoPtr() const {
    return pieceTables_.back();
  }
  int32_t StateCount() const { return static_cast<int32_t>(states_.size()); }

  // The main story's info, the default destination and the first state item.
  void Initialize();
  void PushState();
  // Closes the top group (with its callbacks); the nested destination is handed back.
  std::unique_ptr<RichTextRtfDestinationBase> PopState();
  std::unique_ptr<RichTextRtfDestinationBase> CreateDefaultDestination();
  void ChangeDestination(std::unique_ptr<RichTextRtfDestinationBase> destination,
                         bool switchPieceTable);
  // Frees the destinations replaced while a token was handled.
  void ReleaseSuperfluousDestinations() { superfluous_.clear(); }

 private:
  // A new info for the next story when it differs from the current one.
  void SwitchPieceTableInfo(wp::PieceTable* current, wp::PieceTable* next);
  // A destination that is no longer current: freed once the token is handled, unless a
  // state item still refers to it.
  void Retire(std::unique_ptr<RichTextRtfDestinationBase> destination);

  RtfImporter* importer_;
  std::unique_ptr<RichTextRtfDestinationBase> destination_;
  std::vector<std::unique_ptr<RichTextRtfDestinationBase>> superfluous_;
  std::vector<std::shared_ptr<RichTextRtfPieceTableInfo>> pieceTables_;
  std::vector<RichTextRtfParserStateItem> states_;
};

// One RTF import into a model; made by the format registry for one use.
class RtfImporter : public DocumentModelImporter {
 public:
  RtfImporter(wp::DocumentModel* documentModel, IImporterOptions* options);
  ~RtfImporter() override;

  [[noreturn]] void ThrowInvalidFile() override;
  [[noreturn]] void ThrowInvalidRtfFile();
  [[noreturn]] void ThrowUnexpectedEndOfFile();

  wp::DocumentModel* DocumentModel() const { return documentModel_; }
  RtfDocumentImporterOptions& Options() const { return *options_; }
  RtfDocumentProperties& DocumentProperties() const { return *documentProperties_; }
  RichTextRtfParserStateManager& StateManager() const { return *stateManager_; }
  RichTextRtfDestinationBase* Destination() const { return stateManager_->Destination(); }
  void SetDestination(std::unique_ptr<RichTextRtfDestinationBase> destination);
  RichTextRtfPieceTableInfo& PieceTableInfo() const { return stateManager_->PieceTableInfo(); }
  RtfInputPosition& Position() const;
  wp::PieceTable* PieceTable() const;
  RtfTableReader& TableReader() const;
  ImportNamedObjectDictionary<ImportBookmarkInfo>& Bookmarks() const;
  ImportNamedObjectDictionary<ImportRangePermissionInfo>& RangePermissions() const;

  int32_t BinCharCount() const { return binCharCount_; }
  // The argument error for a count below 1.
  void SetBinCharCount(int32_t value);
  bool IsContainsParagraphFrame = false;
  int32_t OptionalGroupLevel = kNoOptionalGroup;
  static constexpr int32_t kNoOptionalGroup = 2147483647;
  platform::text::CodePageDecoder& CodePages() { return codePages_; }

  // Style and list maps (RTF number -> model index).
  std::unordered_map<int32_t, int32_t>& CharacterStyleCollectionIndex() {
    return characterStyleCollectionIndex_;
  }
  std::unordered_map<int32_t, int32_t>& ParagraphStyleCollectionIndex() {
    return paragraphStyleCollectionIndex_;
  }
  std::unordered_map<int32_t, int32_t>& TableStyleCollectionIndex() {
    return tableStyleCollectionIndex_;
  }
  std::unordered_map<int32_t, int32_t>& LinkParagraphStyleIndexToCharacterStyleIndex() {
    return linkParagraphStyleIndexToCharacterStyleIndex_;
  }
  std::unordered_map<int32_t, int32_t>& NextParagraphStyleIndexTable() {
    return nextParagraphStyleIndexTable_;
  }
  std::unordered_map<int32_t, int32_t>& ListOverrideIndexToNumberingListIndexMap() {
    return listOverrideIndexToNumberingListIndexMap_;
  }
  std::unordered_map<int32_t, std::unique_ptr<RtfNumberingListInfo>>&
  ParagraphStyleListOverrideIndexMap() {
    return paragraphStyleListOverrideIndexMap_;
  }

  // The levels read by \listlevel groups that no list has taken yet; owned.
  std::vector<std::unique_ptr<RtfListLevel>>& RtfLevels() { return rtfLevels_; }
  // The level taken out of the pending levels; null when it is not there.
  std::unique_ptr<RtfListLevel> TakeRtfLevel(RtfListLevel* level);

  // A template code no list level of the model has, drawn as the model draws one; the codes
  // in use are kept in a set that follows the model's level values, so that lists made one
  // after another do not scan every level each time.
  int32_t GenerateNewTemplateCode();

  // Old simple lists by numbering-list index: the description each was made from.
  std::unordered_map<int32_t, std::unique_ptr<RtfOldListLevelInfo>>&
  NumberingListToOldListLevelInfoMap() {
    return numberingListToOldListLevelInfoMap_;
  }

  // The group stack.
  void PushRtfState();
  // Whether the stack became empty.
  bool PopRtfState();

  // Characters.
  void ParseChar(uint8_t byte);
  // The byte and the plain text bytes after it in the buffer, gathered at once where the
  // current decoder only gathers; returns how many bytes after it were taken.
  size_t ParsePlainText(uint8_t byte);
  void ParseCharWithoutDecoding(char16_t character);
  void ParseUnicodeChar(char16_t character);
  void DecreaseSkipCount() {
    if (skipCount_ > 0) --skipCount_;
  }
  int32_t SkipCount() const { return skipCount_; }
  void FlushDecoder();
  // The code page of the current formatting info; "CodePage" for an unknown one.
  void SetCodePage(int32_t codePage);
  // \f: the font's name at the position, then the code page of its charset.
  void SetFont(const RtfFontInfo& fontInfo);

  // The decoders' shared byte buffer.
  void AppendDecoderByte(uint8_t byte);
  // Converts the waiting bytes with the code page and hands them to the destination.
  void FlushDecoderBytes(int32_t codePage);

  // Formatting application.
  int32_t GetCharacterStyleIndex(int32_t rtfCharacterStyleIndex);
  int32_t GetParagraphStyleIndex(int32_t rtfParagraphStyleIndex);
  int32_t GetTableStyleIndex(int32_t rtfTableStyleIndex, int32_t fallback);
  core::String GetUserNameById(int32_t id) const;
  void InsertParagraph();
  void InsertSection();
  void ApplyParagraphFormatting(int32_t paragraphIndex, bool sectionBreak);
  void ApplyFormattingToLastParagraph();
  void ApplySectionFormatting(bool skipNumbering);
  void LinkParagraphStylesWithNumberingLists();
  // The collected values that differ from the parent's are set on the target.
  void ApplyCharacterProperties(CharacterProperties& target, const CharacterFormattingInfo& info,
                                const MergedCharacterProperties& parent, bool resetUse);
  void ApplyParagraphProperties(ParagraphProperties& target, const ParagraphFormattingInfo& info,
                                const MergedParagraphProperties& parent, bool resetUse);
  void ApplyParagraphProperties(ParagraphProperties& target, int32_t rtfParentStyleIndex,
                                RtfParagraphFormattingInfo& info);
  void ApplyLineSpacing(RtfParagraphFormattingInfo& info);
  void ApplyTabs(TabProperties& target, int32_t rtfParentStyleIndex, const TabFormattingInfo& tabs);
  void ApplyParagraphFrameFormatting(FrameProperties& target,
                                     const ParagraphFrameFormattingInfo& info);
  std::unique_ptr<MergedCharacterProperties> GetStyleMergedCharacterProperties(
      int32_t rtfCharacterStyleIndex);
  std::unique_ptr<MergedParagraphProperties> GetStyleMergedParagraphProperties(
      int32_t rtfParagraphStyleIndex);
  // The character style's merged properties, then the paragraph style's character
  // properties, then the document defaults.
  std::unique_ptr<MergedCharacterProperties> GetStyleMergedParagraphCharacterProperties(
      int32_t rtfCharacterStyleIndex, int32_t rtfParagraphStyleIndex);
  // The index of the model's character (table) style of exactly this name, or of a new one
  // added under it; found through a name map built on first use.
  int32_t GetOrCreateCharacterStyle(const core::String& name);
  int32_t GetOrCreateTableStyle(const core::String& name);
  // Every use flag of the target cleared, then set again for each value that differs from
  // the parent's.
  static void ApplyTableProperties(TableProperties& target, const MergedTableProperties& parent);
  static void ApplyTableRowProperties(TableRowProperties& target,
                                      const MergedTableRowProperties& parent);
  static void ApplyTableCellProperties(TableCellProperties& target,
                                       const MergedTableCellProperties& parent);

  // Progress reports so far (every 1024 characters).
  int32_t ProgressReportCount() const { return progressReports_; }
  // The root destination of a read and of the groups that end skipped nested-table text.
  virtual std::unique_ptr<RichTextRtfDestinationBase> CreateDefaultDestination();

 protected:
  void ReadContent(core::Stream& stream) override;

 private:
  void ImportRtfStream(core::Stream& stream);
  void CheckSignature(core::Stream& stream);
  // The next byte, false at the end of the stream.
  bool ReadByte(uint8_t& byte);
  void MoveToStreamEnd();
  int64_t StreamPosition() const { return bufferStart_ + static_cast<int64_t>(bufferPos_); }
  // Reads a control word or symbol after a backslash; the byte that ended it (false at the
  // end of the stream).
  bool ParseRtfKeyword(uint8_t& ended);
  void TranslateKeyword(std::string_view keyword, int32_t value, bool hasParameter);
  void ParseControlChar(char16_t character);
  void ParseHexChar(uint8_t firstDigit);
  void ParseBinChar(uint8_t byte);
  void ReportProgress();
  void ValidateTableMerging();
  void NumberParagraph(int32_t paragraphIndex, int32_t listIndex, int32_t levelIndex);
  void ApplyParagraphFrame(int32_t paragraphIndex);

  wp::DocumentModel* documentModel_;
  RtfDocumentImporterOptions* options_;
  std::unique_ptr<RtfDocumentImporterOptions> ownOptions_;
  std::unique_ptr<RtfDocumentProperties> documentProperties_;
  std::unique_ptr<RichTextRtfParserStateManager> stateManager_;
  platform::text::CodePageDecoder codePages_;
  int32_t binCharCount_ = 0;
  int32_t skipCount_ = 0;
  std::string keyword_;
  std::string parameter_;

  // The decoders' one byte buffer and the reused result of a conversion.
  std::vector<uint8_t> decoderBytes_;
  core::String decoded_;
  bool delivering_ = false;

  // The stream, read through a buffer of its own.
  core::Stream* stream_ = nullptr;
  std::vector<uint8_t> buffer_;
  size_t bufferPos_ = 0;
  size_t bufferEnd_ = 0;
  int64_t bufferStart_ = 0;
  bool atEnd_ = false;
  uint32_t characterCount_ = 0;
  int32_t progressReports_ = 0;

  // The previous paragraph's formatting and its properties index.
  std::shared_ptr<RtfParagraphFormattingInfo> lastParagraphFormatting_;
  int32_t lastParagraphPropertiesCacheIndex_ = -1;
  int32_t lastParagraphFrameFormattingCacheIndex_ = -1;
  int32_t lastParagraphFramePropertiesCacheIndex_ = -1;

  std::unordered_map<int32_t, int32_t> characterStyleCollectionIndex_;
  std::unordered_map<int32_t, int32_t> paragraphStyleCollectionIndex_;
  std::unordered_map<int32_t, int32_t> tableStyleCollectionIndex_;
  std::unordered_map<int32_t, int32_t> linkParagraphStyleIndexToCharacterStyleIndex_;
  std::unordered_map<int32_t, int32_t> nextParagraphStyleIndexTable_;
  std::unordered_map<int32_t, int32_t> listOverrideIndexToNumberingListIndexMap_;
  std::unordered_map<int32_t, std::unique_ptr<RtfNumberingListInfo>>
      paragraphStyleListOverrideIndexMap_;
  // Style names to the first model style of the name.
  std::vector<std::unique_ptr<RtfListLevel>> rtfLevels_;
  std::unordered_set<int32_t> templateCodes_;
  int32_t templateCodesScanned_ = 0;
  std::unordered_map<int32_t, std::unique_ptr<RtfOldListLevelInfo>>
      numberingListToOldListLevelInfoMap_;
  std::unordered_map<core::String, int32_t> characterStyleNames_;
  std::unordered_map<core::String, int32_t> tableStyleNames_;
  bool characterStyleNamesBuilt_ = false;
  bool tableStyleNamesBuilt_ = false;
};

}  // namespace qv::wp
