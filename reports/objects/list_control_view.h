// The list box and combo box objects: a list of text items with one selected, and the
// ordinary text object that exports draw in their place.
#pragma once

#include <cstdint>
#include <vector>

#include "reports/model/views/view.h"

namespace qv::report {

class CustomMemoView;

class CustomListControlView : public StyledView {
 public:
  explicit CustomListControlView(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  bool AllowExpressions() const { return allowExpressions_; }
  void SetAllowExpressions(bool on) { allowExpressions_ = on; }
  const std::vector<String>& Items() const { return items_; }
  void SetItems(std::vector<String> items) { items_ = std::move(items); }
  int32_t ItemIndex() const { return itemIndex_; }
  // -1 without items; otherwise only an index of an item is taken.
  virtual void SetItemIndex(int32_t index);
  // Makes `memo` look like this object: position, size, fill, frame and font, one
  // unwrapped, clipped line per item from the top left.
  void FillMemo(CustomMemoView& memo);
  // The object does not draw its items itself, so exports take the memo FillMemo makes
  // rather than a metafile of the object.
  bool IsEMFExportable() const override { return false; }

 protected:
  // Puts the object's visible text into the memo.
  virtual void FillMemoText(CustomMemoView& memo) = 0;

 private:
  bool allowExpressions_ = true;
  int32_t itemIndex_ = -1;
  std::vector<String> items_;
};

class ListBoxView : public CustomListControlView {
 public:
  using CustomListControlView::CustomListControlView;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // The first item shown, kept between 0 and the last item.
  int32_t TopLineIndex() const { return topLineIndex_; }
  void SetTopLineIndex(int32_t index);

 protected:
  // All items from the first one shown.
  void FillMemoText(CustomMemoView& memo) override;

 private:
  int32_t topLineIndex_ = 0;
};

class ComboBoxView : public CustomListControlView {
 public:
  using CustomListControlView::CustomListControlView;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  const String& Text() const { return text_; }
  void SetText(const String& text) { text_ = text; }
  // A taken index also shows its item.
  void SetItemIndex(int32_t index) override;

 protected:
  void FillMemoText(CustomMemoView& memo) override;

 private:
  String text_;
};

}  // namespace qv::report
