// Shapes: the fill colour, outline colour, outline width and rotation of a floating object
// as a cached value with one set flag per value, and the undoable shape each floating
// object owns.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/base/value_storage.h"
#include "wordprocessor/model/units/typed_values.h"

namespace qv::wp {

enum class UsedShapeOption : uint8_t {
  UseFillColor,
  UseOutlineColor,
  UseOutlineWidth,
  UseRotation,
};

// Which values are set; bit n is flag n.
struct ShapeOptions {
  uint8_t Val = 0;

  constexpr ShapeOptions() = default;
  constexpr explicit ShapeOptions(uint8_t value) : Val(value) {}
  static constexpr ShapeOptions Create(uint8_t value) { return ShapeOptions(value); }
  static constexpr uint8_t Bit(UsedShapeOption option) {
    return static_cast<uint8_t>(1u << static_cast<unsigned>(option));
  }
  constexpr bool GetValue(UsedShapeOption option) const { return (Val & Bit(option)) != 0; }
  constexpr void SetValue(UsedShapeOption option, bool value) {
    Val = static_cast<uint8_t>(value ? (Val | Bit(option)) : (Val & ~Bit(option)));
  }
  ShapeOptions Clone() const { return *this; }
  void CopyFrom(const ShapeOptions& source) { Val = source.Val; }
  size_t GetHashCode() const { return Val; }
  constexpr bool operator==(const ShapeOptions&) const = default;
};

// The four values in their stored order: name, type, flag. Rotation is in 1/60000 degree,
// the outline width in model units.
#define QV_WP_SHAPE_VALUES(P)                  \
  P(FillColor, AlphaColor, UseFillColor)       \
  P(OutlineColor, AlphaColor, UseOutlineColor) \
  P(OutlineWidth, int32_t, UseOutlineWidth)    \
  P(Rotation, int32_t, UseRotation)

// All values 0 (no colour, no outline, upright).
class ShapeInfo : public CloneableOf<ShapeInfo> {
 public:
#define QV_WP_SHAPE_INFO_FIELD(Name, Type, Flag) \
  Type Name() const {                            \
    return f##Name##_;                           \
  }                                              \
  void Set##Name(Type value) {                   \
    f##Name##_ = value;                          \
  }
  QV_WP_SHAPE_VALUES(QV_WP_SHAPE_INFO_FIELD)
#undef QV_WP_SHAPE_INFO_FIELD

  void CopyFrom(const Cloneable& source) override;
  bool Equals(const Cloneable& other) const override;
  // From the values, so that equal infos meet in the cache.
  size_t GetHashCode() const override;

 private:
#define QV_WP_SHAPE_INFO_MEMBER(Name, Type, Flag) Type f##Name##_{};
  QV_WP_SHAPE_VALUES(QV_WP_SHAPE_INFO_MEMBER)
#undef QV_WP_SHAPE_INFO_MEMBER
};

// The cached unit; writes are ignored while the document forbids floating objects (the
// flag is still set).
class ShapeFormatting
    : public CloneableOf<ShapeFormatting, IndexBasedObjectB<ShapeInfo, ShapeOptions>> {
 public:
  ShapeFormatting() = default;
  ShapeFormatting(CustomPieceTable* pieceTable, CustomDocumentModel* documentModel,
                  const ShapeInfo* info, ShapeOptions options)
      : CloneableOf(pieceTable, documentModel, info, options) {}

  void CopyFrom(const Cloneable& source) override { CloneableOf::CopyFrom(source); }
  void CopyFrom(const ShapeInfo& info, ShapeOptions options) {
    SetOptions(options);
    ReplaceInfo(info);
  }
  bool Equals(const Cloneable& other) const override;
  size_t GetHashCode() const override;
  bool CanSetPropertyValue() const;

#define QV_WP_SHAPE_FORMATTING_ACCESSORS(Name, Type, Flag) \
  Type Name() const {                                      \
    return Info()->Name();                                 \
  }                                                        \
  void Set##Name(Type value);
  QV_WP_SHAPE_VALUES(QV_WP_SHAPE_FORMATTING_ACCESSORS)
#undef QV_WP_SHAPE_FORMATTING_ACCESSORS

 protected:
  bool EqualsForDifferentDocumentModel(
      const IndexBasedObjectT<ShapeInfo, ShapeOptions>& other) const override;
};

class ShapeInfoCache : public UniqueItemsCache<ShapeInfo> {
 public:
  using UniqueItemsCache::UniqueItemsCache;

 protected:
  std::unique_ptr<ShapeInfo> CreateDefaultItem(const IDocumentModelUnitConverter*) override {
    return std::make_unique<ShapeInfo>();
  }
};

// Item 0: the default values on the main story with no flag set.
class ShapeFormattingCache : public UniqueItemsCache<ShapeFormatting> {
 public:
  explicit ShapeFormattingCache(CustomDocumentModel* documentModel);
  const ShapeInfo& DefaultShapeInfo() const { return *defaultInfo_; }

 protected:
  void InitItems(const IDocumentModelUnitConverter* unitConverter) override;
  std::unique_ptr<ShapeFormatting> CreateDefaultItem(const IDocumentModelUnitConverter*) override {
    return nullptr;
  }

 private:
  std::unique_ptr<ShapeInfo> defaultInfo_;
};

// The owner of a shape (the floating object).
class IShapeContainer {
 public:
  virtual ~IShapeContainer() = default;
  virtual CustomPieceTable* GetPieceTable() const = 0;
  virtual void OnShapeChanged() = 0;
  virtual std::unique_ptr<IndexChangedHistoryItemCore> CreateShapeChangedHistoryItem() = 0;
};

// Every change: redraw, the primary, secondary and selection layouts and the ruler.
DocumentModelChangeActions GetShapeChangeActions();

class Shape : public RichTextIndexBasedObject<ShapeFormatting> {
 public:
  // core::ArgumentNullException for "DocumentModelPart" when the owner has no story.
  explicit Shape(IShapeContainer* owner);

  IShapeContainer* Owner() const { return owner_; }
  const ShapeInfo& Values() const { return *Info().Info(); }

#define QV_WP_SHAPE_PROPERTY(Name, Type, Flag)               \
  Type Name() const {                                        \
    return Values().Name();                                  \
  }                                                          \
  void Set##Name(Type value);                                \
  bool Get##Flag() const {                                   \
    return Info().Options().GetValue(UsedShapeOption::Flag); \
  }
  QV_WP_SHAPE_VALUES(QV_WP_SHAPE_PROPERTY)
#undef QV_WP_SHAPE_PROPERTY

  // Each is one undo step.
  void Reset();
  void ResetAllUse();
  // Clears the flags of `mask`; the values stay.
  void ResetUse(ShapeOptions mask);
  // Same model: same index; other models: equal formattings.
  bool Equals(const Shape& other) const;
  size_t GetHashCode() const {
    return static_cast<size_t>(Index());
  }

 protected:
  std::unique_ptr<IndexChangedHistoryItemCore> CreateIndexChangedHistoryItem() override;
  UniqueItemsCache<ShapeFormatting>& GetCache(CustomDocumentModel* documentModel) const override;
  void OnIndexChanged() override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override {
    return GetShapeChangeActions();
  }

  virtual DocumentModelChangeActions SetFillColorCore(ShapeFormatting& formatting,
                                                      AlphaColor value);
  virtual DocumentModelChangeActions SetOutlineWidthCore(ShapeFormatting& formatting,
                                                         int32_t value);
  virtual DocumentModelChangeActions SetRotationCore(ShapeFormatting& formatting, int32_t value);
  virtual DocumentModelChangeActions SetOutlineColorCore(ShapeFormatting& formatting,
                                                         AlphaColor value);

 private:
  void ReplaceFormatting(const ShapeInfo& info, ShapeOptions options);

  IShapeContainer* owner_;
};

}  // namespace qv::wp
