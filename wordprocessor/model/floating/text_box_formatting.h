// Text boxes: the internal margins, fitting, wrapping, vertical alignment and upright
// setting of a text box as a cached value with one set flag per value, and the undoable
// properties each text box content owns.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/base/value_storage.h"
#include "wordprocessor/model/sections/section_infos.h"

namespace qv::wp {

enum class UseTextBoxOption : uint8_t {
  UseLeftMargin,
  UseRightMargin,
  UseTopMargin,
  UseBottomMargin,
  UseResizeShapeToFitText,
  UseWrapText,
  UseVerticalAlignment,
  UseUpright,
};

// Which values are set; bit n is flag n.
struct TextBoxOptions {
  uint8_t Val = 0;

  constexpr TextBoxOptions() = default;
  constexpr explicit TextBoxOptions(uint8_t value) : Val(value) {}
  static constexpr TextBoxOptions Create(uint8_t value) { return TextBoxOptions(value); }
  static constexpr uint8_t Bit(UseTextBoxOption option) {
    return static_cast<uint8_t>(1u << static_cast<unsigned>(option));
  }
  constexpr bool GetValue(UseTextBoxOption option) const { return (Val & Bit(option)) != 0; }
  constexpr void SetValue(UseTextBoxOption option, bool value) {
    Val = static_cast<uint8_t>(value ? (Val | Bit(option)) : (Val & ~Bit(option)));
  }
  TextBoxOptions Clone() const { return *this; }
  void CopyFrom(const TextBoxOptions& source) { Val = source.Val; }
  size_t GetHashCode() const { return Val; }
  constexpr bool operator==(const TextBoxOptions&) const = default;
};

// The eight values in their stored order: name, type, flag.
#define QV_WP_TEXT_BOX_VALUES(P)                         \
  P(LeftMargin, int32_t, UseLeftMargin)                  \
  P(RightMargin, int32_t, UseRightMargin)                \
  P(TopMargin, int32_t, UseTopMargin)                    \
  P(BottomMargin, int32_t, UseBottomMargin)              \
  P(ResizeShapeToFitText, bool, UseResizeShapeToFitText) \
  P(WrapText, bool, UseWrapText)                         \
  P(Upright, bool, UseUpright)                           \
  P(VerticalAlignment, wp::VerticalAlignment, UseVerticalAlignment)

// A new info holds zeros and false; CreateDefault gives the caches' defaults.
class TextBoxInfo : public CloneableOf<TextBoxInfo> {
 public:
  // Margins of 30 and 15 documents units (0.1 and 0.05 inch), wrapping on.
  static std::unique_ptr<TextBoxInfo> CreateDefault(const IDocumentModelUnitConverter& converter);

#define QV_WP_TEXT_BOX_INFO_FIELD(Name, Type, Flag) \
  Type Name() const {                               \
    return f##Name##_;                              \
  }                                                 \
  void Set##Name(Type value) {                      \
    f##Name##_ = value;                             \
  }
  QV_WP_TEXT_BOX_VALUES(QV_WP_TEXT_BOX_INFO_FIELD)
#undef QV_WP_TEXT_BOX_INFO_FIELD

  void CopyFrom(const Cloneable& source) override;
  bool Equals(const Cloneable& other) const override;
  size_t GetHashCode() const override;

 private:
#define QV_WP_TEXT_BOX_INFO_MEMBER(Name, Type, Flag) Type f##Name##_{};
  QV_WP_TEXT_BOX_VALUES(QV_WP_TEXT_BOX_INFO_MEMBER)
#undef QV_WP_TEXT_BOX_INFO_MEMBER
};

// The cached unit; writes are ignored while the document forbids floating objects (the
// flag is still set).
class TextBoxFormatting
    : public CloneableOf<TextBoxFormatting, IndexBasedObjectB<TextBoxInfo, TextBoxOptions>> {
 public:
  TextBoxFormatting() = default;
  TextBoxFormatting(CustomPieceTable* pieceTable, CustomDocumentModel* documentModel,
                    const TextBoxInfo* info, TextBoxOptions options)
      : CloneableOf(pieceTable, documentModel, info, options) {}

  void CopyFrom(const Cloneable& source) override { CloneableOf::CopyFrom(source); }
  void CopyFrom(const TextBoxInfo& info, TextBoxOptions options) {
    SetOptions(options);
    ReplaceInfo(info);
  }
  bool Equals(const Cloneable& other) const override;
  size_t GetHashCode() const override;
  bool IsChangeAllowed() const;

#define QV_WP_TEXT_BOX_FORMATTING_ACCESSORS(Name, Type, Flag) \
  Type Name() const {                                         \
    return Info()->Name();                                    \
  }                                                           \
  void Set##Name(Type value);
  QV_WP_TEXT_BOX_VALUES(QV_WP_TEXT_BOX_FORMATTING_ACCESSORS)
#undef QV_WP_TEXT_BOX_FORMATTING_ACCESSORS

 protected:
  bool EqualsForDifferentDocumentModel(
      const IndexBasedObjectT<TextBoxInfo, TextBoxOptions>& other) const override;
};

class TextBoxInfoCache : public UniqueItemsCache<TextBoxInfo> {
 public:
  using UniqueItemsCache::UniqueItemsCache;

 protected:
  std::unique_ptr<TextBoxInfo> CreateDefaultItem(
      const IDocumentModelUnitConverter* unitConverter) override {
    return TextBoxInfo::CreateDefault(*unitConverter);
  }
};

// Item 0: the default margins on the main story with no flag set.
class TextBoxFormattingCache : public UniqueItemsCache<TextBoxFormatting> {
 public:
  explicit TextBoxFormattingCache(CustomDocumentModel* documentModel);
  const TextBoxInfo& DefaultTextBoxInfo() const { return *defaultInfo_; }

 protected:
  void InitItems(const IDocumentModelUnitConverter* unitConverter) override;
  std::unique_ptr<TextBoxFormatting> CreateDefaultItem(
      const IDocumentModelUnitConverter*) override {
    return nullptr;
  }

 private:
  std::unique_ptr<TextBoxInfo> defaultInfo_;
};

enum class TextBoxChangeType : uint8_t {
  None,
  LeftMargin,
  RightMargin,
  TopMargin,
  BottomMargin,
  ResizeShapeToFitText,
  WrapText,
  VerticalAlignment,
  Upright,
  BatchUpdate,
};

// Redraw, the four layout resets and the ruler for every kind but None.
DocumentModelChangeActions GetTextBoxChangeActions(TextBoxChangeType changeType);

// The owner of a text box's properties (the text box content, an importer's info).
class ITextBoxPropertiesContainer {
 public:
  virtual ~ITextBoxPropertiesContainer() = default;
  virtual CustomPieceTable* GetPieceTable() const = 0;
  virtual std::unique_ptr<IndexChangedHistoryItemCore> CreateTextBoxChangedHistoryItem() = 0;
  virtual void OnTextBoxChanged() = 0;
};

class TextBoxProperties : public RichTextIndexBasedObject<TextBoxFormatting> {
 public:
  // core::ArgumentNullException for "DocumentModelPart" when the owner has no story.
  explicit TextBoxProperties(ITextBoxPropertiesContainer* owner);

  ITextBoxPropertiesContainer* Owner() const { return owner_; }
  const TextBoxInfo& Values() const { return *Info().Info(); }

#define QV_WP_TEXT_BOX_PROPERTY(Name, Type, Flag)             \
  Type Name() const {                                         \
    return Values().Name();                                   \
  }                                                           \
  void Set##Name(Type value);                                 \
  bool Flag() const {                                         \
    return Info().Options().GetValue(UseTextBoxOption::Flag); \
  }
  QV_WP_TEXT_BOX_VALUES(QV_WP_TEXT_BOX_PROPERTY)
#undef QV_WP_TEXT_BOX_PROPERTY

  // Each reports the BatchUpdate actions and is one undo step.
  void Reset();
  void ResetAllUse();
  // Clears the flags of `mask` and keeps the others, as the other property kinds do.
  void ResetUse(TextBoxOptions mask);
  // Same model: same index; other models: equal formattings.
  bool Equals(const TextBoxProperties& other) const;
  size_t GetHashCode() const {
    return static_cast<size_t>(Index());
  }

 protected:
  std::unique_ptr<IndexChangedHistoryItemCore> CreateIndexChangedHistoryItem() override;
  UniqueItemsCache<TextBoxFormatting>& GetCache(CustomDocumentModel* documentModel) const override;
  void OnIndexChanged() override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override {
    return GetTextBoxChangeActions(TextBoxChangeType::BatchUpdate);
  }

#define QV_WP_TEXT_BOX_CORE_SETTER(Name, Type, Flag) \
  virtual DocumentModelChangeActions Set##Name##Core(TextBoxFormatting& formatting, Type value);
  QV_WP_TEXT_BOX_VALUES(QV_WP_TEXT_BOX_CORE_SETTER)
#undef QV_WP_TEXT_BOX_CORE_SETTER

 private:
  void ReplaceFormatting(const TextBoxInfo& info, TextBoxOptions options);

  ITextBoxPropertiesContainer* owner_;
};

}  // namespace qv::wp
