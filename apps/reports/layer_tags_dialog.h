// The designer's choice of a new map file layer's tags: the OpenStreetMap file's tags with
// their counts, the layer's current tags checked. RegisterLayerTagsDialog makes it the map
// layers' tag chooser (reports/maps/map_file_layer.h).
#pragma once

#include <functional>
#include <vector>

#include "platform/components/string_list.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_box.h"
#include "platform/ui/widget.h"

namespace qv::report {
class SumStringList;
}

namespace qv::apps::reports {

class FormLayerTagsDialog : public platform::ui::Form {
 public:
  // The tags by their count, largest first.
  FormLayerTagsDialog(const report::SumStringList& fileTags,
                      const platform::components::StringList& tags);
  // The checked tags.
  void ReadTags(platform::components::StringList& tags) const;

  platform::ui::CheckListBox Tags;  // "name (count)"
  platform::ui::Button BtnOK, BtnCancel;

 private:
  std::vector<core::String> names_;
  std::vector<std::unique_ptr<platform::ui::Label>> labels_;
};

// Shows the dialog modally and answers its modal result; a test's presenter fills it.
using LayerTagsDialogPresenter = std::function<int(FormLayerTagsDialog& dialog)>;
// Installs a presenter (empty: the dialog's own loop); returns the previous one.
LayerTagsDialogPresenter SetLayerTagsDialogPresenter(LayerTagsDialogPresenter presenter);

// On OK the checked tags replace `tags`; false when cancelled.
bool ShowLayerTagsDialog(const report::SumStringList& fileTags,
                         platform::components::StringList& tags);

void RegisterLayerTagsDialog();

}  // namespace qv::apps::reports
