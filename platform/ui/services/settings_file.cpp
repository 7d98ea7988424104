// Writing the suite's settings files.
#include "platform/ui/services/settings_file.h"

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/ini_file.h"
#include "platform/ui/services/message_dialog.h"

namespace qv::platform::ui {

bool SaveSettingsFile(const core::IniFile& ini) {
  const core::String& file = ini.FileName();
  core::String problem;
  try {
    const core::String folder = core::ExtractFileDir(file);
    // A bare file name has no folder to create. A failed creation is thrown so that it reaches the
    // user through the same warning as a failed write.
    if (!folder.empty() && !core::ForceDirectories(folder))
      throw core::IOException(u"Cannot create the folder \"" + folder + u"\".");
    ini.UpdateFile();
    return true;
  } catch (const core::Exception& e) {
    problem = e.Message();
  } catch (const std::exception& e) {
    problem = core::U16(e.what());
  }
  // Reached only after a caught failure, since success returns inside the try block; `problem`
  // carries the reason out of either handler.
  MessageDlg(u"The settings could not be saved to \"" + file + u"\".\n" + problem,
             MsgDlgType::Warning, {MsgDlgBtn::OK});
  return false;
}

}  // namespace qv::platform::ui
