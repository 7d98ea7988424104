// What one RTF import knows of the document as a whole: the font and colour tables, the
// default font and code page, the section values being collected and the user names.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/formats/rtf/import/rtf_list_records.h"
#include "wordprocessor/model/units/typed_values.h"

namespace qv::wp {

class ColumnsInfo;
class DocumentModel;
class FootNoteInfo;
class GeneralSectionInfo;
class LineNumberingInfo;
class MarginsInfo;
class PageInfo;
class PageNumberingInfo;

// One \fonttbl entry.
class RtfFontInfo {
 public:
  // -1 when not given.
  int32_t Charset = -1;
  int32_t ID = 0;
  core::String Name;
};

// The font table in reading order; a number defined twice resolves to its later entry.
class RtfFontInfoCollection {
 public:
  RtfFontInfoCollection();
  // "Times New Roman", ID 2147483647, no charset: the answer for an unknown number.
  const RtfFontInfo& DefaultRtfFontInfo() const { return defaultFontInfo_; }
  const RtfFontInfo& GetRtfFontInfoById(int32_t id) const;
  void Add(const RtfFontInfo& info);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  const RtfFontInfo& GetItem(int32_t index) const { return items_[static_cast<size_t>(index)]; }

 private:
  std::vector<RtfFontInfo> items_;
  // The latest entry of each number.
  std::unordered_map<int32_t, int32_t> byId_;
  RtfFontInfo defaultFontInfo_;
};

// The colour table in reading order; 0 is the empty colour.
class RtfColorCollection {
 public:
  // The empty colour outside the table.
  AlphaColor GetRtfColorById(int32_t index) const {
    return index < 0 || index >= Count() ? 0 : items_[static_cast<size_t>(index)];
  }
  void Add(AlphaColor color) { items_.push_back(color); }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }

 private:
  std::vector<AlphaColor> items_;
};

// A paragraph style's list given in the style sheet: the \ls number and the \ilvl level.
class RtfNumberingListInfo {
 public:
  RtfNumberingListInfo(int32_t rtfNumberingListIndex, int32_t listLevelIndex)
      : RtfNumberingListIndex(rtfNumberingListIndex), ListLevelIndex(listLevelIndex) {}
  int32_t RtfNumberingListIndex;
  int32_t ListLevelIndex;
};

// The section keywords read since the last \sect (or \sectd); owns its values.
class RtfSectionFormattingInfo {
 public:
  explicit RtfSectionFormattingInfo(DocumentModel* documentModel);
  ~RtfSectionFormattingInfo();
  RtfSectionFormattingInfo(const RtfSectionFormattingInfo&) = delete;
  RtfSectionFormattingInfo& operator=(const RtfSectionFormattingInfo&) = delete;

  // The document defaults of the model's caches (the page left as created).
  void InitializeDefault(DocumentModel* documentModel);
  // Every value but the current column index and the restart flag.
  void Assign(const RtfSectionFormattingInfo& source);
  // The column addressed by \colw and \colsr, made when missing.
  void SetCurrentColumnWidth(int32_t value);
  void SetCurrentColumnSpace(int32_t value);

  ColumnsInfo& Columns() const { return *columns_; }
  int32_t CurrentColumnIndex = 0;
  wp::GeneralSectionInfo& GeneralSectionInfo() const { return *general_; }
  FootNoteInfo& FootNote() const { return *footNote_; }
  FootNoteInfo& EndNote() const { return *endNote_; }
  LineNumberingInfo& LineNumbering() const { return *lineNumbering_; }
  MarginsInfo& Margins() const { return *margins_; }
  PageInfo& Page() const { return *page_; }
  PageNumberingInfo& PageNumbering() const { return *pageNumbering_; }
  bool RestartPageNumbering = false;

 private:
  void EnsureCurrentColumn();

  std::unique_ptr<ColumnsInfo> columns_;
  std::unique_ptr<wp::GeneralSectionInfo> general_;
  std::unique_ptr<FootNoteInfo> footNote_;
  std::unique_ptr<FootNoteInfo> endNote_;
  std::unique_ptr<LineNumberingInfo> lineNumbering_;
  std::unique_ptr<MarginsInfo> margins_;
  std::unique_ptr<PageInfo> page_;
  std::unique_ptr<PageNumberingInfo> pageNumbering_;
};

// The document-level tables of one import.
class RtfDocumentProperties {
 public:
  explicit RtfDocumentProperties(DocumentModel* documentModel);
  ~RtfDocumentProperties();

  RtfColorCollection& Colors() { return colors_; }
  int32_t DefaultCodePage;
  int32_t DefaultFontNumber = 0;
  RtfSectionFormattingInfo& DefaultSectionProperties() const { return *defaultSection_; }
  RtfFontInfoCollection& Fonts() { return fonts_; }
  // The \list entries and the \listoverride entries in reading order.
  std::vector<std::unique_ptr<RtfNumberingList>>& ListTable() { return listTable_; }
  std::vector<std::unique_ptr<RtfNumberingListOverride>>& ListOverrideTable() {
    return listOverrideTable_;
  }
  bool ListTableComplete = false;
  bool ListOverrideTableComplete = false;
  std::vector<core::String>& UserNames() { return userNames_; }

 private:
  RtfColorCollection colors_;
  std::unique_ptr<RtfSectionFormattingInfo> defaultSection_;
  RtfFontInfoCollection fonts_;
  std::vector<core::String> userNames_;
  std::vector<std::unique_ptr<RtfNumberingList>> listTable_;
  std::vector<std::unique_ptr<RtfNumberingListOverride>> listOverrideTable_;
};

}  // namespace qv::wp
