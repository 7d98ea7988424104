// The importer bases that run one pull-reader pass per XML part through the destination
// stack: the stack and the pass's garbage list, the reader settings and root search, the
// typed attribute readers with their defaults and failure rules, and the stack of stories
// (main body, headers, footers, notes, text boxes) the pass writes into.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/formats/docx/import/destination.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/units/typed_values.h"

namespace qv::core {
class Stream;
}

namespace qv::wp {

class DocumentModel;
class ImportInputPosition;
class ImportPieceTableInfo;
class ParagraphFormattingBase;
class ProgressIndication;
class Section;
struct WordProcessingMLValue;

// The destination stack and the objects the pass owns for its destinations.
class DestinationBasedImporter : public DocumentModelImporter {
 public:
  DestinationBasedImporter(wp::DocumentModel* documentModel, IImporterOptions* options);
  ~DestinationBasedImporter() override;

  wp::DocumentModel* DocumentModel() const;
  void PushDestination(Destination* destination) { destinationStack_.Push(destination); }
  Destination* PopDestination() { return destinationStack_.Pop(); }
  // The target of the top destination; null on an empty stack.
  Destination* PeekDestination() const;
  // The destination on top itself (not its target).
  Destination* TopDestination() const { return destinationStack_.Peek(); }
  DestinationStack& Destinations() { return destinationStack_; }
  // From the bottom of the stack up.
  const DestinationStack& Destinations() const { return destinationStack_; }

  // The importer owns the object until EndCollectGarbage or its own end.
  template <typename T>
  T* AddToGarbageCollector(std::unique_ptr<T> object) {
    T* result = object.get();
    objectsToDelete_.emplace_back(std::shared_ptr<T>(std::move(object)));
    return result;
  }
  void BeginCollectGarbage() {}
  void EndCollectGarbage() { objectsToDelete_.clear(); }
  virtual bool IgnoreParseErrors() const { return false; }

 protected:
  // Releases every destination still held (after a failed pass).
  void ReleaseDestinations(size_t downToCount);

 private:
  DestinationStack destinationStack_;
  std::vector<std::shared_ptr<void>> objectsToDelete_;
};

// The pass over one XML part: reader creation, root search, content brackets and the typed
// attribute readers.
class DestinationAndXmlBasedImporter : public DestinationBasedImporter {
 public:
  // The value an integer attribute has when absent.
  static constexpr int32_t kUnsetInteger = INT32_MIN;

  using DestinationBasedImporter::DestinationBasedImporter;
  ~DestinationAndXmlBasedImporter() override;

  virtual bool ClearOnFailure() const { return true; }
  // A reader over the stream's bytes from its position (the stream is not kept).
  virtual std::unique_ptr<XmlReader> CreateXmlReader(core::Stream& stream);
  // Forward to the first element of the local name (and namespace); false when none or
  // when the reader fails.
  virtual bool ReadToRootElement(XmlReader& reader, core::StringView localName);
  virtual bool ReadToRootElement(XmlReader& reader, core::StringView localName,
                                 core::StringView namespaceUri);
  virtual void ProcessReaderNode(XmlReader& reader);
  // The main part with progress and the model's content brackets.
  virtual void ImportDocument(XmlReader& reader, core::Stream* stream);
  virtual void BeforeImportBody() {}
  virtual void BeginContent() = 0;
  virtual void EndContent() = 0;
  virtual void ClearContent() = 0;
  virtual void ImportBody(XmlReader& reader);
  virtual void AfterImportBody() {}
  virtual Destination* CreateDocumentDestination() = 0;
  // "1"/"on"/"true" and "0"/"off"/"false"; anything else the invalid-file error.
  virtual bool ConvertToBool(core::StringView text) = 0;
  // The same for UTF-8: the six words directly, anything else through the above.
  bool ConvertToBool(std::string_view text);
  virtual double GetWpDoubleValue(XmlReader& reader, core::StringView name, double defaultValue);
  // One pass from the reader's element: the initial destination receives it. A reader that
  // stops in its error state (malformed or cut XML) raises the invalid-file error, since the
  // rest of the part would be lost.
  virtual void ImportContent(XmlReader& reader, Destination* initialDestination);
  // The attribute in the main namespace (empty when absent).
  virtual core::String ReadAttribute(XmlReader& reader, core::StringView name) = 0;
  virtual core::String ReadAttribute(XmlReader& reader, core::StringView name,
                                     core::StringView namespaceUri) = 0;
  // The same in UTF-8 into `value` (valid until the reader moves or the next read); false
  // when absent. For values read as numbers or keywords.
  virtual bool ReadAttributeUtf8(XmlReader& reader, core::StringView name, std::string_view& value);

  // Typed readers: an absent attribute and an empty one are the same.
  bool GetWpSTOnOffValue(XmlReader& reader, core::StringView name, bool defaultValue = true);
  bool GetOnOffValue(XmlReader& reader, core::StringView name, bool defaultValue = true);
  std::optional<bool> GetWpSTOnOffNullValue(XmlReader& reader, core::StringView name);
  int32_t GetWpSTIntegerValue(XmlReader& reader, core::StringView name,
                              int32_t defaultValue = kUnsetInteger,
                              NumberStyles::Styles styles = DefaultIntegerStyles());
  int32_t GetIntegerValue(XmlReader& reader, core::StringView name,
                          int32_t defaultValue = kUnsetInteger,
                          NumberStyles::Styles styles = DefaultIntegerStyles());
  int32_t GetIntegerValueInPoints(XmlReader& reader, core::StringView name, int32_t defaultValue);
  float GetFloatValueInPoints(XmlReader& reader, core::StringView name, float defaultValue);
  float GetWpSTFloatValue(XmlReader& reader, core::StringView name, float defaultValue);
  float GetWpSTFloatValue(XmlReader& reader, core::StringView name, core::StringView namespaceUri,
                          float defaultValue);
  int32_t GetLongValue(XmlReader& reader, core::StringView name);

  // The integer rule on a text: a 32-bit integer, else the low 32 bits of a 64-bit one, else
  // a decimal number within 32 bits truncated toward zero; the invalid-file error otherwise
  // (the default when parse errors are ignored).
  int32_t ParseIntegerText(core::StringView text, int32_t defaultValue,
                           NumberStyles::Styles styles);
  int32_t ParseIntegerText(std::string_view text, int32_t defaultValue,
                           NumberStyles::Styles styles);
  static NumberStyles::Styles DefaultIntegerStyles() {
    using S = NumberStyles::Style;
    return {S::AllowLeadingWhite, S::AllowTrailingWhite, S::AllowLeadingSign};
  }
  // Without raising: false when the text is no integer by the rule.
  static bool TryParseIntegerValue(core::StringView text, NumberStyles::Styles styles,
                                   int32_t& value);
  // The same for UTF-8 text.
  static bool TryParseIntegerValue(std::string_view text, NumberStyles::Styles styles,
                                   int32_t& value);
  // A decimal with "." whatever the locale, exponent allowed; false when it does not parse.
  static bool TryParseDecimal(core::StringView text, double& value);

 protected:
  core::Stream* BaseStream() const { return baseStream_; }
  // The progress of the main part's pass is the reader's position in its bytes.
  void ReportProgress(XmlReader& reader);

 private:
  core::Stream* baseStream_ = nullptr;
  // The UTF-8 value of ReadAttributeUtf8's default form.
  std::string attributeUtf8_;
  std::unique_ptr<ProgressIndication> progress_;
  XmlReader* progressReader_ = nullptr;
  int64_t progressTotal_ = 0;
  int64_t progressStep_ = 0;
  int64_t progressNext_ = 0;
  uint32_t progressNodes_ = 0;
};

// The story stack: every destination reads and writes the story on top.
class RichTextDestinationAndXmlBasedImporter : public DestinationAndXmlBasedImporter {
 public:
  RichTextDestinationAndXmlBasedImporter(wp::DocumentModel* documentModel,
                                         IImporterOptions* options);
  ~RichTextDestinationAndXmlBasedImporter() override;

  virtual const core::String& WordProcessingNamespaceConst() const = 0;
  bool IgnoreParseErrors() const override;

  // The current story's state.
  ImportPieceTableInfo& PieceTableInfo() const { return *pieceTableInfos_.back(); }
  wp::PieceTable* PieceTable() const;
  ImportInputPosition& Position() const;
  virtual void InsertBookmarks();
  virtual void InsertRangePermissions();
  virtual void InsertComments() {}
  virtual void PushCurrentPieceTable(wp::PieceTable* pieceTable);
  virtual wp::PieceTable* PopCurrentPieceTable();
  virtual const core::String& GetWordProcessingMLValue(const WordProcessingMLValue& value) = 0;
  virtual int32_t LookupCharacterStyleIndex(const core::String& styleId) = 0;
  // The position's character formatting becomes the model's default with nothing marked as
  // set, and its character style 0.
  virtual void ResetPositionCharacterProperties();

  // The section the section properties write into.
  Section* CurrentSection() const { return currentSection_; }
  void SetCurrentSection(Section* section) { currentSection_ = section; }
  bool DefaultCharacterStyleProcessed = false;
  bool DefaultParagraphStyleProcessed = false;
  bool DefaultTableStyleProcessed = false;
  bool DefaultTableCellStyleProcessed = false;

  // The end-of-story fixes of the current story: last paragraph, bookmarks, permissions,
  // tables.
  void FinishPieceTable();

  void BeforeImportBody() override;
  void AfterImportBody() override;

 private:
  Section* currentSection_ = nullptr;
  std::vector<std::unique_ptr<ImportPieceTableInfo>> pieceTableInfos_;
  core::String textBuffer_;
  std::unique_ptr<ParagraphFormattingBase> lastParagraphFormatting_;
  int32_t lastParagraphPropertiesIndex_ = -1;

 public:
  // The text node being inserted, widened into room kept from node to node.
  core::String& TextBuffer() { return textBuffer_; }
  // Paragraphs of one document mostly repeat their formatting: the formatting last given to
  // a new paragraph and the properties index it became.
  const ParagraphFormattingBase* LastParagraphFormatting() const {
    return lastParagraphFormatting_.get();
  }
  int32_t LastParagraphPropertiesIndex() const { return lastParagraphPropertiesIndex_; }
  void SetLastParagraphFormatting(const ParagraphFormattingBase& formatting, int32_t index);
};

}  // namespace qv::wp
