// The Docs application's record and designer.
#include "apps/docs/docs_designer.h"

#include <memory>

#include "apps/docs/docs_designer_helper.h"
#include "apps/docs/docs_settings.h"
#include "apps/docs/rich_text_control.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::apps::docs {

DocsApplication::DocsApplication() {
  Code = 1;
  Folder = u"/qvdocs";
  Name = u"Docs";
  Ext1 = u".docx";
  Ext2 = u".doc";
  Ext3 = u".rtf";
  FileDialogFilter = u"Doc Files (*.docx)|*.docx|Doc Files (*.doc)|*.doc|RTF Files (*.rtf)|*.rtf";
}

DocsFormDesigner::DocsFormDesigner(platform::ui::Form* form, docs::RichTextControl* richTextControl)
    : BaseFormDesigner(form),
      richTextControl_(richTextControl),
      helper_(std::make_unique<DocsFormDesignerHelper>(richTextControl)) {
  SetApplicationInfo(std::make_unique<DocsApplication>());
  // Reads the folder from the application record, so the record must be set first.
  UseStandaloneDataRoot(ApplicationInfo().Folder);
  SetSettings(std::make_unique<DocsFormDesignerSettings>(this));
}

// Defined here, where DocsFormDesignerHelper is a complete type, as the unique_ptr needs to delete
// it.
DocsFormDesigner::~DocsFormDesigner() = default;

// Both pointers change together; otherwise the galleries would go on working on the former
// control.
void DocsFormDesigner::SetRichTextControl(docs::RichTextControl* control) {
  richTextControl_ = control;
  helper_->SetRichTextControl(control);
}

DocsFormDesignerSettings& DocsFormDesigner::Settings() const {
  // The cast holds because the constructor installs a DocsFormDesignerSettings.
  return static_cast<DocsFormDesignerSettings&>(BaseFormDesigner::Settings());
}

// Only ever raises the flag: an unmodified model does not clear a change noted elsewhere.
void DocsFormDesigner::SyncModified() {
  if (richTextControl_ && richTextControl_->DocumentModel() &&
      richTextControl_->DocumentModel()->Modified())
    SetModified(true);
}

}  // namespace qv::apps::docs
