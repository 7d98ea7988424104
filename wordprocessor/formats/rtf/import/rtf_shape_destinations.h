// RTF shapes: {\shp{\*\shpinst ...}} with its placement keywords, its named properties
// ({\sp{\sn name}{\sv value}}, applied in one pass when the group ends) and its picture or
// text box, inserted as a floating object (a picture that cannot float goes inline).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <variant>

#include "core/strings.h"
#include "wordprocessor/formats/core/floating_object_import_info.h"
#include "wordprocessor/formats/rtf/import/rtf_piece_table_destination.h"
#include "wordprocessor/formats/rtf/import/rtf_string_value_destinations.h"

namespace qv::wp {

class TextBoxContentType;

// A property value: a text, an integer or a picture (shared by the clones that see it).
using RtfShapePropertyValue = std::variant<core::String, int32_t, std::shared_ptr<RtfImageInfo>>;

// Names compare exactly; a name set again replaces its value.
class RtfShapeProperties {
 public:
  void Set(const core::String& name, RtfShapePropertyValue value) {
    items_[name] = std::move(value);
  }
  bool HasIntegerProperty(const core::String& name) const;
  bool HasStringProperty(const core::String& name) const;
  int32_t GetIntegerPropertyValue(const core::String& name) const;
  bool GetBoolPropertyValue(const core::String& name) const {
    return GetIntegerPropertyValue(name) != 0;
  }
  // Red in the low byte, then green and blue; opaque.
  AlphaColor GetColorPropertyValue(const core::String& name) const;
  const core::String& GetStringPropertyValue(const core::String& name) const;
  std::shared_ptr<RtfImageInfo> GetImageProperty(const core::String& name) const;

 private:
  std::map<core::String, RtfShapePropertyValue> items_;
};

// The RTF rectangle of the object, in twips relative to its anchor.
class RtfFloatingObjectImportInfo : public FloatingObjectImportInfo {
 public:
  using FloatingObjectImportInfo::FloatingObjectImportInfo;
  int32_t Left = 0;
  int32_t Right = 0;
  int32_t Top = 0;
  int32_t Bottom = 0;
};

// What \shp and \shpinst share: the properties, the import info and the text box story.
struct RtfShapeState {
  explicit RtfShapeState(RtfImporter& importer);
  ~RtfShapeState();
  RtfShapeProperties Properties;
  std::unique_ptr<RtfFloatingObjectImportInfo> ImportInfo;
  TextBoxContentType* TextBoxContent = nullptr;
  bool TextBoxTaken = false;
};

// \shpinst (and the \shp of a page background): the keywords act while the group is read;
// the properties are applied and the object inserted when it ends.
class ShapeInstanceDestination : public RichTextRtfDestinationBase {
 public:
  explicit ShapeInstanceDestination(RtfImporter* importer);
  ShapeInstanceDestination(RtfImporter* importer, std::shared_ptr<RtfShapeState> state);
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  const KeywordTranslatorTable* GetKeywordTable() const override;
  void BeforePopRtfState() override;
  void NestedGroupFinished(RichTextRtfDestinationBase* nestedDestination) override;

  RtfShapeState& State() const { return *state_; }
  const std::shared_ptr<RtfShapeState>& SharedState() const { return state_; }
  static const KeywordTranslatorTable& InstanceKeywordTable();

 protected:
  bool HandleKeyword(std::string_view keyword, int32_t parameterValue, bool hasParameter) override;
  void HandleControlChar(char16_t) override {}

 private:
  void ApplyProperties();
  void InsertObject();

  std::shared_ptr<RtfShapeState> state_;
};

// \shp: the instance keywords and \shpinst.
class ShapeDestination : public ShapeInstanceDestination {
 public:
  using ShapeInstanceDestination::ShapeInstanceDestination;
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  const KeywordTranslatorTable* GetKeywordTable() const override;
};

// {\sp{\sn name}{\sv value}} into the shape's (or a picture's) properties.
class ShapePropertyDestination : public RichTextRtfDestinationBase {
 public:
  ShapePropertyDestination(RtfImporter* importer, std::shared_ptr<RtfShapeState> state);
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  const KeywordTranslatorTable* GetKeywordTable() const override;
  void NestedGroupFinished(RichTextRtfDestinationBase* nestedDestination) override;
  const core::String& PropertyName() const { return propertyName_; }
  const std::shared_ptr<RtfShapeState>& SharedState() const { return state_; }

 protected:
  bool HandleKeyword(std::string_view keyword, int32_t parameterValue, bool hasParameter) override;
  void HandleControlChar(char16_t) override {}

 private:
  std::shared_ptr<RtfShapeState> state_;
  core::String propertyName_;
};

class ShapePropertyNameDestination : public StringValueDestination {
 public:
  using StringValueDestination::StringValueDestination;

 protected:
  std::unique_ptr<StringValueDestination> CreateEmptyClone() override;
};

// A value's text; an integer value parses it when the group ends (0 when it is no number).
class ShapePropertyValueDestination : public RichTextRtfDestinationBase {
 public:
  ShapePropertyValueDestination(RtfImporter* importer, bool integer);
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  const KeywordTranslatorTable* GetKeywordTable() const override;
  // Escaped "\\", "{" and "}" and hex escapes arrive as text.
  const ControlCharTranslatorTable* GetControlCharTable() const override;
  bool IsInteger() const { return integer_; }
  const core::String& Text() const { return *text_; }
  int32_t IntegerValue() const;

 protected:
  void HandleChar(char16_t character) override { *text_ += character; }

 private:
  bool integer_;
  std::shared_ptr<core::String> text_;
};

// {\sv{\pict ...}}: the last picture of the group.
class ShapePropertyPibDestination : public RichTextRtfDestinationBase {
 public:
  explicit ShapePropertyPibDestination(RtfImporter* importer);
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  const KeywordTranslatorTable* GetKeywordTable() const override;
  void NestedGroupFinished(RichTextRtfDestinationBase* nestedDestination) override;
  std::shared_ptr<RtfImageInfo> ImageInfo() const { return *image_; }

 protected:
  bool HandleKeyword(std::string_view keyword, int32_t parameterValue, bool hasParameter) override;
  void HandleControlChar(char16_t) override {}

 private:
  std::shared_ptr<std::shared_ptr<RtfImageInfo>> image_;
};

// \shptxt: the text box's story.
class ShapeTextDestination : public DestinationPieceTable {
 public:
  using DestinationPieceTable::DestinationPieceTable;
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
};

// \shp in the body.
void OpenShapeKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter);

}  // namespace qv::wp
