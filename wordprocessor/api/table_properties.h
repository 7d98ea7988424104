// Table, cell and border formatting through the document interface, in the style form that
// works on one model object at once: the table and cell properties of table styles and
// conditional styles, and the document's default table properties.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/api/api_enumerations.h"
#include "wordprocessor/api/nullable_value.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/units/typed_values.h"

namespace qv::wp {

// Gives callers of the document interface live wrappers over the model's border, table property
// and cell property objects. No wrapper keeps a property value of its own: it holds raw pointers
// to the document and to one model object, and goes to the model through them. A call enters by an
// IRichText interface, is handled in a Native base class, and reaches the model through protected
// hooks that the NativeStyle classes implement. Property objects hand out a border collection,
// which in turn hands out single borders. The shared pointers keep only the wrappers alive, so the
// document and the model object must outlive every use of them.
class BorderBase;
class NativeSubDocument;
class TableBorders;
class TableCellBorders;
class TableCellProperties;
class TableProperties;
class WidthUnit;

// Bit n stands for the option of ordinal n (RichTextUsedTableFormattingOption and
// RichTextUsedTableCellFormattingOption); the model's options differ and are translated.
using RichTextTablePropertiesMask = uint32_t;
using RichTextTableCellPropertiesMask = uint32_t;

// Colour, style and thickness are plain values, not nullable ones, so a caller can't learn from a
// border whether something was set on it or merely reads as a default.
class IRichTextTableBorder {
 public:
  virtual ~IRichTextTableBorder() = default;
  virtual AlphaColor LineColor() const = 0;
  virtual RichTextTableBorderLineStyle LineStyle() const = 0;
  // In points whatever the document's unit.
  virtual float LineThickness() const = 0;
  virtual void SetLineColor(AlphaColor value) = 0;
  virtual void SetLineStyle(RichTextTableBorderLineStyle value) = 0;
  virtual void SetLineThickness(float value) = 0;
};

// Adds no members, yet keeps cell borders a type of their own, so a table border can't be passed
// where a cell border is expected. The virtual base lets an implementation combine this interface
// with NativeBorderBase and still contain a single IRichTextTableBorder.
class IRichTextTableCellBorder : public virtual IRichTextTableBorder {};

class IRichTextTableBorders {
 public:
  virtual ~IRichTextTableBorders() = default;
  // The border getters are not const, unlike the value getters in this header, because a read may
  // have to create the border object and store it.
  virtual std::shared_ptr<IRichTextTableBorder> Bottom() = 0;
  virtual std::shared_ptr<IRichTextTableBorder> InsideHorizontalBorder() = 0;
  virtual std::shared_ptr<IRichTextTableBorder> InsideVerticalBorder() = 0;
  virtual std::shared_ptr<IRichTextTableBorder> Left() = 0;
  virtual std::shared_ptr<IRichTextTableBorder> Right() = 0;
  virtual std::shared_ptr<IRichTextTableBorder> Top() = 0;
};

class IRichTextTableCellBorders {
 public:
  virtual ~IRichTextTableCellBorders() = default;
  virtual std::shared_ptr<IRichTextTableCellBorder> Bottom() = 0;
  virtual std::shared_ptr<IRichTextTableCellBorder> Left() = 0;
  virtual std::shared_ptr<IRichTextTableCellBorder> Right() = 0;
  virtual std::shared_ptr<IRichTextTableCellBorder> Top() = 0;
};

// Values are nullable because a style may leave a property unset: an empty result is distinct from
// a padding of 0. Borders are the exception, with a getter and no setter, so they are changed
// through the object that TableBorders returns.
class IRichTextTablePropertiesBase {
 public:
  virtual ~IRichTextTablePropertiesBase() = default;
  virtual NullableValue<float> BottomPadding() const = 0;
  virtual NullableValue<float> LeftPadding() const = 0;
  virtual NullableValue<float> RightPadding() const = 0;
  virtual NullableValue<RichTextTableRowAlignment> TableAlignment() const = 0;
  virtual NullableValue<AlphaColor> TableBackgroundColor() const = 0;
  // The same object on every read.
  virtual std::shared_ptr<IRichTextTableBorders> TableBorders() = 0;
  virtual NullableValue<float> TableCellSpacing() const = 0;
  virtual NullableValue<RichTextTableLayoutType> TableLayout() const = 0;
  virtual NullableValue<float> TopPadding() const = 0;
  virtual void SetBottomPadding(const NullableValue<float>& value) = 0;
  virtual void SetLeftPadding(const NullableValue<float>& value) = 0;
  virtual void SetRightPadding(const NullableValue<float>& value) = 0;
  virtual void SetTableAlignment(const NullableValue<RichTextTableRowAlignment>& value) = 0;
  virtual void SetTableBackgroundColor(const NullableValue<AlphaColor>& value) = 0;
  virtual void SetTableCellSpacing(const NullableValue<float>& value) = 0;
  virtual void SetTableLayout(const NullableValue<RichTextTableLayoutType>& value) = 0;
  virtual void SetTopPadding(const NullableValue<float>& value) = 0;
  virtual void Reset() = 0;
  // Resets just the options whose bits are set. Bits follow the ordinals of the interface's
  // enumeration, so options 0 and 3 together are 1 | 8 = 9; a mask in the model's numbering would
  // select other options.
  virtual void Reset(RichTextTablePropertiesMask mask) = 0;
};

class IRichTextTableCellPropertiesBase {
 public:
  virtual ~IRichTextTableCellPropertiesBase() = default;
  virtual NullableValue<AlphaColor> CellBackgroundColor() const = 0;
  virtual NullableValue<float> CellBottomPadding() const = 0;
  virtual NullableValue<float> CellLeftPadding() const = 0;
  virtual NullableValue<float> CellRightPadding() const = 0;
  virtual NullableValue<float> CellTopPadding() const = 0;
  virtual NullableValue<bool> NoWrap() const = 0;
  virtual std::shared_ptr<IRichTextTableCellBorders> TableCellBorders() = 0;
  // The model's Both reads Top.
  virtual NullableValue<RichTextTableCellVerticalAlignment> VerticalAlignment() const = 0;
  virtual void SetCellBackgroundColor(const NullableValue<AlphaColor>& value) = 0;
  virtual void SetCellBottomPadding(const NullableValue<float>& value) = 0;
  virtual void SetCellLeftPadding(const NullableValue<float>& value) = 0;
  virtual void SetCellRightPadding(const NullableValue<float>& value) = 0;
  virtual void SetCellTopPadding(const NullableValue<float>& value) = 0;
  virtual void SetNoWrap(const NullableValue<bool>& value) = 0;
  // Since a model Both is read as Top, copying the value read from one cell to another passes on
  // Top, not Both.
  virtual void SetVerticalAlignment(
      const NullableValue<RichTextTableCellVerticalAlignment>& value) = 0;
  virtual void Reset() = 0;
  // The table and cell masks are both aliases of uint32_t, so the compiler accepts one in place of
  // the other. Build this one from RichTextUsedTableCellFormattingOption ordinals only.
  virtual void Reset(RichTextTableCellPropertiesMask mask) = 0;
};

// A border read and written through three model operations.
class NativeBorderBase : public virtual IRichTextTableBorder {
 public:
  // Only stores the pointer. The document is needed for its conversions between points and model
  // units, and is neither owned nor kept alive here.
  explicit NativeBorderBase(NativeSubDocument* document) : document_(document) {}
  AlphaColor LineColor() const override { return GetBorderColor(); }
  RichTextTableBorderLineStyle LineStyle() const override { return GetBorderStyle(); }
  // Reads the whole model units from GetBorderWidth and gives them as points. At 20 units to the
  // point, a width of 30 reads as 1.5.
  float LineThickness() const override;
  void SetLineColor(AlphaColor value) override { SetBorderColor(value); }
  void SetLineStyle(RichTextTableBorderLineStyle value) override { SetBorderStyle(value); }
  // Points to whole model units, halves to even.
  void SetLineThickness(float value) override;

 protected:
  // A subclass supplies these six hooks and inherits the whole public side. Keep the division: the
  // hooks know where the border is stored, while the point conversion stays in this class, so
  // widths cross here in model units.
  virtual AlphaColor GetBorderColor() const = 0;
  virtual RichTextTableBorderLineStyle GetBorderStyle() const = 0;
  virtual int32_t GetBorderWidth() const = 0;
  virtual void SetBorderColor(AlphaColor value) = 0;
  virtual void SetBorderStyle(RichTextTableBorderLineStyle value) = 0;
  // Gets a number that is already rounded. At 20 units to the point, 0.125 points is 2.5 units and
  // arrives as 2, while 0.375 points is 7.5 and arrives as 8. A thickness read back may therefore
  // differ slightly from the one written.
  virtual void SetBorderWidth(int32_t value) = 0;

  NativeSubDocument* document_;
};

// Implements the hooks on one BorderBase, so the same code serves table and cell borders; the two
// subclasses differ only in the interface they offer.
class NativeStyleBorderBase : public NativeBorderBase {
 public:
  NativeStyleBorderBase(NativeSubDocument* document, BorderBase* border)
      : NativeBorderBase(document), border_(border) {}

 protected:
  AlphaColor GetBorderColor() const override;
  RichTextTableBorderLineStyle GetBorderStyle() const override;
  int32_t GetBorderWidth() const override;
  void SetBorderColor(AlphaColor value) override;
  void SetBorderStyle(RichTextTableBorderLineStyle value) override;
  void SetBorderWidth(int32_t value) override;

 private:
  // Not owned. Replacing the model's border object, rather than changing it in place, would leave
  // this pointer dangling in wrappers that callers still hold.
  BorderBase* border_;
};

class NativeStyleTableBorder : public NativeStyleBorderBase {
 public:
  using NativeStyleBorderBase::NativeStyleBorderBase;
};

// Both bases derive virtually from IRichTextTableBorder, so they share one such subobject and the
// overrides in NativeBorderBase fulfil the pure methods that the cell interface inherits. If
// either inheritance were not virtual, the cell interface's copy would stay unimplemented and this
// class would be abstract.
class NativeStyleTableCellBorder : public NativeStyleBorderBase, public IRichTextTableCellBorder {
 public:
  using NativeStyleBorderBase::NativeStyleBorderBase;
};

// Six borders, each made on its first read and kept.
class NativeTableBordersBase : public IRichTextTableBorders {
 public:
  explicit NativeTableBordersBase(NativeSubDocument* document) : document_(document) {}
  std::shared_ptr<IRichTextTableBorder> Bottom() override;
  std::shared_ptr<IRichTextTableBorder> InsideHorizontalBorder() override;
  std::shared_ptr<IRichTextTableBorder> InsideVerticalBorder() override;
  std::shared_ptr<IRichTextTableBorder> Left() override;
  std::shared_ptr<IRichTextTableBorder> Right() override;
  std::shared_ptr<IRichTextTableBorder> Top() override;

 protected:
  // Called when a border is first asked for, not from the constructor: while the base is being
  // constructed the subclass part does not exist yet, so these pure virtual calls could not reach
  // it.
  virtual std::shared_ptr<IRichTextTableBorder> CreateBottom() = 0;
  virtual std::shared_ptr<IRichTextTableBorder> CreateInsideHorizontalBorder() = 0;
  virtual std::shared_ptr<IRichTextTableBorder> CreateInsideVerticalBorder() = 0;
  virtual std::shared_ptr<IRichTextTableBorder> CreateLeft() = 0;
  virtual std::shared_ptr<IRichTextTableBorder> CreateRight() = 0;
  virtual std::shared_ptr<IRichTextTableBorder> CreateTop() = 0;

  NativeSubDocument* document_;

 private:
  // A null pointer means that the border has not been asked for yet. A caller's copy keeps a
  // border wrapper usable after this collection is gone, but only as long as the model's border
  // exists.
  std::shared_ptr<IRichTextTableBorder> bottom_, insideHorizontal_, insideVertical_, left_, right_,
      top_;
};

class NativeStyleTableBorders : public NativeTableBordersBase {
 public:
  NativeStyleTableBorders(NativeSubDocument* document, wp::TableBorders* borders)
      : NativeTableBordersBase(document), borders_(borders) {}

 protected:
  std::shared_ptr<IRichTextTableBorder> CreateBottom() override;
  std::shared_ptr<IRichTextTableBorder> CreateInsideHorizontalBorder() override;
  std::shared_ptr<IRichTextTableBorder> CreateInsideVerticalBorder() override;
  std::shared_ptr<IRichTextTableBorder> CreateLeft() override;
  std::shared_ptr<IRichTextTableBorder> CreateRight() override;
  std::shared_ptr<IRichTextTableBorder> CreateTop() override;

 private:
  // The model's collection, from which the Create methods take the border that each wrapper points
  // to. Not owned.
  wp::TableBorders* borders_;
};

// The cell counterpart of NativeTableBordersBase. It has four borders instead of six, as the
// inside borders lie between cells, and returns the cell border type, which is why the two bases
// don't share their fields.
class NativeTableCellBordersBase : public IRichTextTableCellBorders {
 public:
  explicit NativeTableCellBordersBase(NativeSubDocument* document) : document_(document) {}
  std::shared_ptr<IRichTextTableCellBorder> Bottom() override;
  std::shared_ptr<IRichTextTableCellBorder> Left() override;
  std::shared_ptr<IRichTextTableCellBorder> Right() override;
  std::shared_ptr<IRichTextTableCellBorder> Top() override;

 protected:
  virtual std::shared_ptr<IRichTextTableCellBorder> CreateBottom() = 0;
  virtual std::shared_ptr<IRichTextTableCellBorder> CreateLeft() = 0;
  virtual std::shared_ptr<IRichTextTableCellBorder> CreateRight() = 0;
  virtual std::shared_ptr<IRichTextTableCellBorder> CreateTop() = 0;

  NativeSubDocument* document_;

 private:
  std::shared_ptr<IRichTextTableCellBorder> bottom_, left_, right_, top_;
};

// The diagonal borders are not reachable.
class NativeStyleTableCellBorders : public NativeTableCellBordersBase {
 public:
  NativeStyleTableCellBorders(NativeSubDocument* document, wp::TableCellBorders* borders)
      : NativeTableCellBordersBase(document), borders_(borders) {}

 protected:
  std::shared_ptr<IRichTextTableCellBorder> CreateBottom() override;
  std::shared_ptr<IRichTextTableCellBorder> CreateLeft() override;
  std::shared_ptr<IRichTextTableCellBorder> CreateRight() override;
  std::shared_ptr<IRichTextTableCellBorder> CreateTop() override;

 private:
  wp::TableCellBorders* borders_;
};

class NativeTablePropertiesBase : public IRichTextTablePropertiesBase {
 public:
  explicit NativeTablePropertiesBase(NativeSubDocument* document) : document_(document) {}
  NullableValue<float> BottomPadding() const override;
  NullableValue<float> LeftPadding() const override;
  NullableValue<float> RightPadding() const override;
  NullableValue<RichTextTableRowAlignment> TableAlignment() const override;
  NullableValue<AlphaColor> TableBackgroundColor() const override;
  // Within this class the plain name TableBorders means this method and hides the model class of
  // that name, so the model class has to be written wp::TableBorders.
  std::shared_ptr<IRichTextTableBorders> TableBorders() override;
  NullableValue<float> TableCellSpacing() const override;
  NullableValue<RichTextTableLayoutType> TableLayout() const override;
  NullableValue<float> TopPadding() const override;
  // A padding or the spacing: the value in model units, then the type ModelUnits (two
  // undoable changes).
  void SetBottomPadding(const NullableValue<float>& value) override;
  void SetLeftPadding(const NullableValue<float>& value) override;
  void SetRightPadding(const NullableValue<float>& value) override;
  void SetTableAlignment(const NullableValue<RichTextTableRowAlignment>& value) override;
  void SetTableBackgroundColor(const NullableValue<AlphaColor>& value) override;
  void SetTableCellSpacing(const NullableValue<float>& value) override;
  void SetTableLayout(const NullableValue<RichTextTableLayoutType>& value) override;
  void SetTopPadding(const NullableValue<float>& value) override;
  void Reset() override;
  void Reset(RichTextTablePropertiesMask mask) override;

 protected:
  virtual std::shared_ptr<IRichTextTableBorders> CreateTableBorders() = 0;
  // Returns a non-const reference from a const method: getters and setters share this one way to
  // the model, and a const wrapper does not make the model's properties read-only.
  virtual wp::TableProperties& GetModelProperties() const = 0;

  NativeSubDocument* document_;

 private:
  // Takes the model's use bit along with the width, because the width alone can't show whether it
  // was set: a stored 0 may be a real padding or an unused field.
  NullableValue<float> ReadWidth(int32_t useMask, const WidthUnit& width) const;
  // Takes the interface's option, whereas ReadWidth takes a model mask. The two numberings agree
  // only in part, so don't pass one for the other.
  void WriteWidth(RichTextUsedTableFormattingOption option, WidthUnit& width,
                  const NullableValue<float>& value);
  // Kept so that repeated reads return the same collection, and with it the same border objects.
  std::shared_ptr<IRichTextTableBorders> borders_;
};

class NativeStyleTableProperties : public NativeTablePropertiesBase {
 public:
  NativeStyleTableProperties(NativeSubDocument* document, wp::TableProperties* properties)
      : NativeTablePropertiesBase(document), properties_(properties) {}

 protected:
  std::shared_ptr<IRichTextTableBorders> CreateTableBorders() override;
  // Dereferences without a test, so the pointer given to the constructor must not be null once a
  // property is read or written.
  wp::TableProperties& GetModelProperties() const override { return *properties_; }

 private:
  wp::TableProperties* properties_;
};

// Neither reset, nor an empty write, is allowed on the document's defaults.
class NativeDefaultTableProperties : public NativeStyleTableProperties {
 public:
  using NativeStyleTableProperties::NativeStyleTableProperties;
  // Both overloads are overridden, so neither form of reset gets past this class. No setter is
  // overridden, so an empty write is refused here only as long as the inherited setters route it
  // through one of these virtual methods. Keep that route when changing the base setters.
  void Reset() override;
  void Reset(RichTextTablePropertiesMask mask) override;
};

// Mirrors NativeTablePropertiesBase for cells: the subclass provides the model object and the
// border collection, and this class does the translation. A change to how widths are read or
// written usually has to be made in both.
class NativeTableCellPropertiesBase : public IRichTextTableCellPropertiesBase {
 public:
  explicit NativeTableCellPropertiesBase(NativeSubDocument* document) : document_(document) {}
  NullableValue<AlphaColor> CellBackgroundColor() const override;
  NullableValue<float> CellBottomPadding() const override;
  NullableValue<float> CellLeftPadding() const override;
  NullableValue<float> CellRightPadding() const override;
  NullableValue<float> CellTopPadding() const override;
  NullableValue<bool> NoWrap() const override;
  std::shared_ptr<IRichTextTableCellBorders> TableCellBorders() override;
  NullableValue<RichTextTableCellVerticalAlignment> VerticalAlignment() const override;
  void SetCellBackgroundColor(const NullableValue<AlphaColor>& value) override;
  void SetCellBottomPadding(const NullableValue<float>& value) override;
  void SetCellLeftPadding(const NullableValue<float>& value) override;
  void SetCellRightPadding(const NullableValue<float>& value) override;
  void SetCellTopPadding(const NullableValue<float>& value) override;
  void SetNoWrap(const NullableValue<bool>& value) override;
  void SetVerticalAlignment(
      const NullableValue<RichTextTableCellVerticalAlignment>& value) override;
  void Reset() override;
  void Reset(RichTextTableCellPropertiesMask mask) override;

 protected:
  virtual std::shared_ptr<IRichTextTableCellBorders> CreateTableCellBorders() = 0;
  virtual TableCellProperties& GetModelProperties() const = 0;

  NativeSubDocument* document_;

 private:
  NullableValue<float> ReadWidth(int32_t useMask, const WidthUnit& width) const;
  // Here the option is a cell option; its ordinals belong to a different enumeration from those of
  // the table version.
  void WriteWidth(RichTextUsedTableCellFormattingOption option, WidthUnit& width,
                  const NullableValue<float>& value);
  // Empty until TableCellBorders is first called.
  std::shared_ptr<IRichTextTableCellBorders> borders_;
};

class NativeStyleTableCellProperties : public NativeTableCellPropertiesBase {
 public:
  NativeStyleTableCellProperties(NativeSubDocument* document, TableCellProperties* properties)
      : NativeTableCellPropertiesBase(document), properties_(properties) {}

 protected:
  std::shared_ptr<IRichTextTableCellBorders> CreateTableCellBorders() override;
  TableCellProperties& GetModelProperties() const override { return *properties_; }

 private:
  TableCellProperties* properties_;
};

// The model's table options for the interface's: the first nine keep their bit, the
// borders move up past the model's own options, UseBorders is all six borders.
int32_t ApiMaskToModelMask(RichTextTablePropertiesMask mask);
// Cell options have their own enumeration, so the table function can't replace this one, although
// the signatures are identical and a mix-up would compile.
int32_t ApiCellMaskToModelMask(RichTextTableCellPropertiesMask mask);

}  // namespace qv::wp
