// What the document hosts say about content the reader of a file could not keep: the notice
// shown once after opening, the question before a save over the file would drop it, and the
// question before a file read with a password is saved without it. The texts come from the
// hosts' built-in language table in the user's language.
#pragma once

#include <functional>
#include <optional>

#include "core/dropped_content.h"
#include "core/strings.h"

namespace qv::shell {

// "4 comments and 1 chart" in the language ("eng", "srb_lat", "srb_cyr"; others read as
// English), the kinds in a fixed order; empty for an empty list.
core::String DroppedContentListText(const core::DroppedContent& dropped,
                                    core::StringView languageCode);
// "This document holds 4 comments and 1 chart that QV Docs does not show. Saving it will
// remove them."; empty for an empty list. A document whose tracked changes were read as
// accepted is told so first, its deleted text not listed again.
core::String DroppedContentNoticeText(const core::DroppedContent& dropped,
                                      core::StringView applicationName,
                                      core::StringView languageCode);

enum class DroppedContentChoice { KeepOriginal, SaveAs, SaveAnyway };
// Asks before a save over the file would drop the list's content: "Keep the original" (also
// a dialog closed without a button), "Save As…" or "Save anyway".
DroppedContentChoice AskBeforeDroppingContent(const core::DroppedContent& dropped,
                                              core::StringView applicationName,
                                              core::StringView languageCode);

// The question before a save that drops the list's content, over the file the document
// was read from (`overOriginal`): nothing (the save goes on) when the list is empty, the
// save goes elsewhere or the user says Save anyway; false after Keep the original; the
// answer of `saveAs` after Save As….
std::optional<bool> AskBeforeSaveOverDroppedContent(const core::DroppedContent& dropped,
                                                    bool overOriginal,
                                                    core::StringView applicationName,
                                                    core::StringView languageCode,
                                                    const std::function<bool()>& saveAs);

// Asks before a document protected with an encryption the writer cannot write is saved
// without its password: true for Yes.
bool AskBeforeSavingUnprotected(core::StringView applicationName, core::StringView languageCode);

// A text of the hosts' built-in table in the language (others read as English).
core::String HostLanguageText(core::StringView code, core::StringView languageCode);

// Whether two paths name the same file (the same path, or one file reached two ways).
bool HostSameFile(const core::String& a, const core::String& b);

}  // namespace qv::shell
