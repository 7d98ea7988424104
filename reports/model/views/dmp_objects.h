// The objects of dot-matrix reports: the text object, the line and the printer command,
// each snapped to the character grid of the page.
#pragma once

#include <cstdint>

#include "reports/model/views/dmp_styles.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/view.h"

namespace qv::report {

// A text object that starts in a cell, spans whole cells and prints in the grid's one
// font; FontStyle picks the printer's variants.
class DMPMemoView : public CustomMemoView {
 public:
  explicit DMPMemoView(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  DMPFontStyles FontStyle() const { return fontStyle_; }
  // Stores the style, clears ParentFont and resets the font.
  void SetFontStyle(DMPFontStyles value);
  // On a dot-matrix page, taking the parent's font also takes the page's style.
  void SetParentFont(bool value) override;
  bool TruncOutboundText() const { return truncOutboundText_; }
  void SetTruncOutboundText(bool on) { truncOutboundText_ = on; }

  // Left snaps to whole cells (truncated when aligned right), Width to whole cells,
  // Top and Height to whole rows.
  void SetLeft(long double value) override;
  void SetTop(long double value) override;
  void SetWidth(long double value) override;
  void SetHeight(long double value) override;
  // The four values as given, without snapping.
  void SetBoundsDirect(long double left, long double top, long double width, long double height);
  long double CalcHeight() override;
  long double CalcWidth() override;
  bool IsEMFExportable() const override { return AllowVectorExport(); }
  String GetDescription() const override;
  // The frame drawn half a cell outside the box on every side.
  void RenderFrame() override;
  // Only the stretch rule of the stretching base counts; a bottom frame line then takes
  // one row off the height.
  bool AlignToBottom(int32_t flags, long double bottom) override;
  // The text cut to the box: the first round(Height / row) lines, each cut to
  // round(Width / column) characters and followed by a line break.
  String GetoutBoundText() const;

 private:
  void ResetFontOptions();

  DMPFontStyles fontStyle_;
  bool truncOutboundText_ = false;
};

// A line that sits in the middle of a cell.
class DMPLineView : public CustomLineView {
 public:
  explicit DMPLineView(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  DMPFontStyles FontStyle() const { return fontStyle_; }
  void SetFontStyle(DMPFontStyles value);
  void SetParentFont(bool value) override;
  void SetLeft(long double value) override;
  void SetTop(long double value) override;
  void SetWidth(long double value) override;
  String GetDescription() const override;

 private:
  DMPFontStyles fontStyle_;
};

// Raw printer control codes placed on the page.
class DMPCommand : public View {
 public:
  using View::View;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  const String& Command() const { return command_; }
  void SetCommand(const String& v) { command_ = v; }
  void SetLeft(long double value) override;
  void SetTop(long double value) override;
  String GetDescription() const override;
  // The codes as characters. "#27#64" is decimal (each "#" closes a number), "1B40" is
  // hexadecimal pairs (a trailing single digit is ignored). A part that is not a number
  // raises core::ConvertException.
  String ToChr() const;

 private:
  String command_;
};

// Registers the four classes for creation by name and the three objects in the report
// object registry under "ctDMP"; the messages they use go into the report messages.
void RegisterDMPClasses();
void UnregisterDMPClasses();

}  // namespace qv::report
