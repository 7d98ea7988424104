// The table layout choices of the three views, the rulers and clicking hyperlinks.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/units/events.h"

namespace qv::wp {

// How tables of one view sit against the margins. Each view gives its own defaults.
class ViewLayoutOptionsBase : public RichTextNotificationOptions {
 public:
  bool AllowTablesToExtendIntoMargins() const { return allowTablesToExtendIntoMargins_; }
  virtual void SetAllowTablesToExtendIntoMargins(bool value) {
    SetOption(allowTablesToExtendIntoMargins_, value,
              RichTextOptionsAction::AllowTablesToExtendIntoMargins);
  }
  bool MatchHorizontalTableIndentsToTextEdge() const {
    return matchHorizontalTableIndentsToTextEdge_;
  }
  virtual void SetMatchHorizontalTableIndentsToTextEdge(bool value) {
    SetOption(matchHorizontalTableIndentsToTextEdge_, value,
              RichTextOptionsAction::MatchHorizontalTableIndentsToTextEdge);
  }

  virtual bool GetDefaultAllowTablesToExtendIntoMargins() const = 0;
  virtual bool GetDefaultMatchHorizontalTableIndentsToTextEdge() const = 0;

  // The base's Assign, then both values; no update is opened.
  void Assign(const RichTextNotificationOptions* source) override;

 protected:
  // Each view's constructor writes its defaults with this.
  void InitializeDefaults();
  void DoReset() override;

 private:
  bool allowTablesToExtendIntoMargins_ = false;
  bool matchHorizontalTableIndentsToTextEdge_ = false;
};

class DraftViewLayoutOptions : public ViewLayoutOptionsBase {
 public:
  DraftViewLayoutOptions() { InitializeDefaults(); }
  bool GetDefaultAllowTablesToExtendIntoMargins() const override { return true; }
  bool GetDefaultMatchHorizontalTableIndentsToTextEdge() const override { return false; }
};

class PrintLayoutViewLayoutOptions : public ViewLayoutOptionsBase {
 public:
  PrintLayoutViewLayoutOptions() { InitializeDefaults(); }
  bool GetDefaultAllowTablesToExtendIntoMargins() const override { return false; }
  bool GetDefaultMatchHorizontalTableIndentsToTextEdge() const override { return false; }
};

class SimpleViewLayoutOptions : public ViewLayoutOptionsBase {
 public:
  SimpleViewLayoutOptions() { InitializeDefaults(); }
  bool GetDefaultAllowTablesToExtendIntoMargins() const override { return true; }
  bool GetDefaultMatchHorizontalTableIndentsToTextEdge() const override { return false; }
};

// The three views' layout options (owned); their changes are reported as this object's.
// Assign is the base's.
class RichTextLayoutOptions : public RichTextNotificationOptions {
 public:
  RichTextLayoutOptions();
  ~RichTextLayoutOptions() override;

  DraftViewLayoutOptions& DraftView() const { return *draftView_; }
  PrintLayoutViewLayoutOptions& PrintLayoutView() const { return *printLayoutView_; }
  SimpleViewLayoutOptions& SimpleView() const { return *simpleView_; }
  // Each setter assigns the given values into the owned view.
  void SetDraftView(const DraftViewLayoutOptions& value) { draftView_->Assign(&value); }
  void SetPrintLayoutView(const PrintLayoutViewLayoutOptions& value) {
    printLayoutView_->Assign(&value);
  }
  void SetSimpleView(const SimpleViewLayoutOptions& value) { simpleView_->Assign(&value); }

 protected:
  void CreateInnerOptions() override;
  void SubscribeInnerOptions() override;
  void DoReset() override;

 private:
  std::unique_ptr<DraftViewLayoutOptions> draftView_;
  std::unique_ptr<PrintLayoutViewLayoutOptions> printLayoutView_;
  std::unique_ptr<SimpleViewLayoutOptions> simpleView_;
};

class RulerOptions : public RichTextNotificationOptions {
 public:
  RichTextRulerVisibility Visibility() const { return visibility_; }
  void SetVisibility(RichTextRulerVisibility value) {
    SetOption(visibility_, value, RichTextOptionsAction::Visibility);
  }
  // Copies the visibility without opening an update, then the base's Assign.
  void Assign(const RichTextNotificationOptions* source) override;

 protected:
  void DoReset() override;

 private:
  RichTextRulerVisibility visibility_ = RichTextRulerVisibility::Auto;
};

class HorizontalRulerOptions : public RulerOptions {
 public:
  bool ShowTabs() const { return showTabs_; }
  void SetShowTabs(bool value) { SetOption(showTabs_, value, RichTextOptionsAction::ShowTabs); }
  bool ShowLeftIndent() const { return showLeftIndent_; }
  void SetShowLeftIndent(bool value) {
    SetOption(showLeftIndent_, value, RichTextOptionsAction::ShowLeftIndent);
  }
  bool ShowRightIndent() const { return showRightIndent_; }
  void SetShowRightIndent(bool value) {
    SetOption(showRightIndent_, value, RichTextOptionsAction::ShowRightIndent);
  }
  void Assign(const RichTextNotificationOptions* source) override;

 protected:
  void DoReset() override;

 private:
  bool showTabs_ = true;
  bool showLeftIndent_ = true;
  bool showRightIndent_ = true;
};

class VerticalRulerOptions : public RulerOptions {};

// Which keys must be held while clicking a hyperlink to follow it: the shortcut flags
// 0x2000 (Shift), 0x4000 (Ctrl), 0x8000 (Alt), or the key codes 16, 17, 18 for the same.
class HyperlinkOptions : public RichTextNotificationOptions {
 public:
  static constexpr uint16_t kCtrlShortcutFlag = 0x4000;

  uint16_t ModifierKeys() const { return modifierKeys_; }
  void SetModifierKeys(uint16_t value) {
    SetOption(modifierKeys_, value, RichTextOptionsAction::ModifierKeys);
  }
  bool ShowToolTip() const { return showToolTip_; }
  void SetShowToolTip(bool value) {
    SetOption(showToolTip_, value, RichTextOptionsAction::ShowToolTip);
  }
  virtual bool IsModifierKeysStored() const { return modifierKeys_ != kCtrlShortcutFlag; }
  virtual void ResetModifierKeys() { SetModifierKeys(kCtrlShortcutFlag); }

  // Copies both values without opening an update, then the base's Assign.
  void Assign(const RichTextNotificationOptions* source) override;

 protected:
  void DoReset() override;

 private:
  uint16_t modifierKeys_ = 17;  // the Ctrl key code
  bool showToolTip_ = true;
};

}  // namespace qv::wp
