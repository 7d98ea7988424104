// The Docs application's record and designer.
#pragma once

#include <memory>

#include "shell/base_connector.h"

namespace qv::apps::docs {

class DocsFormDesignerHelper;
class DocsFormDesignerSettings;
class RichTextControl;

// The Docs application's fixed facts.
class DocsApplication : public shell::BaseApplicationInfo {
 public:
  DocsApplication();
};

// The Docs window's state and file bookkeeping, over the window's editor control (not
// owned); its settings are the Docs settings.
class DocsFormDesigner : public shell::BaseFormDesigner {
 public:
  explicit DocsFormDesigner(platform::ui::Form* form,
                            docs::RichTextControl* richTextControl = nullptr);
  ~DocsFormDesigner() override;

  // The same object as the base settings.
  DocsFormDesignerSettings& Settings() const;
  docs::RichTextControl* GetRichTextControl() const { return richTextControl_; }
  // The helper follows the control.
  void SetRichTextControl(docs::RichTextControl* control);
  // The style and table-style galleries over the control (owned).
  DocsFormDesignerHelper& Helper() const { return *helper_; }

 protected:
  // A document model that reports changes counts as a modified document.
  void SyncModified() override;

 private:
  docs::RichTextControl* richTextControl_;
  std::unique_ptr<DocsFormDesignerHelper> helper_;
};

}  // namespace qv::apps::docs
