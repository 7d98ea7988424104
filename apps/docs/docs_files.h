// The Docs window's files: loading and saving through the document server by extension, the
// password question of an encrypted DOCX, and the requests of the Open, Save As and Export
// dialogs. Qt-free apart from the platform's replaceable dialogs.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "platform/ui/services/file_dialog.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {
class InternalRichTextDocumentServer;
struct InflatedPackagePart;
}  // namespace qv::wp

namespace qv::apps::docs {

// The caption of the password question, and its prompt for the file at `path`: the first
// time, or `again` after a wrong password.
inline constexpr char16_t kDocsPasswordCaption[] = u"QV DOCS";
core::String DocsPasswordPrompt(const core::String& path, bool again);
// Whether the file is a DOCX in a password-protected package (its reading asks first).
bool DocsIsPasswordProtected(const core::String& path);

// Loads the file into the server's document, the format from the extension (".docx",
// ".rtf", ".txt"; ".doc" and other names without a reader of their own are read as plain
// text). An encrypted DOCX asks its password through PasswordQuery, and asks again after a
// wrong one until the right one or Cancel. An empty path loads nothing (true).
// - false: the user cancelled the password question (or the load). No error, no message;
//   the server then holds a new empty document without a file name, which the window
//   records as a new document (as after a failed load, without the messages).
// - Throws core::Exception whose message is shown after "Error opening file. File is not
//   open.": an unreadable file, or one the reader of its extension rejected (the server
//   reports that only through its InvalidFormatException event, leaving an empty document,
//   or by falling back to another reader, plain text taking any bytes; both become this
//   exception). The document is then empty and has no file name, so no later Save writes
//   over the file.
bool DocsLoadDocumentFile(wp::InternalRichTextDocumentServer& server, const core::String& path);

// The start of a long DOCX (its first `blocks` paragraphs and tables, with everything its
// first pages need: styles, numbering, settings, the final page setup, headers and footers)
// read into the server's document, so that the window can show it while the whole file
// waits to be read with DocsLoadDocumentFile. False, the document as it was or empty, for a
// file that is no DOCX by its extension, is encrypted, whose main part is smaller than
// `minimumBytes`, or that cannot be read so: the whole file is then read at once as before.
// The window's sizes: a start of 500 blocks (a few pages) for main parts from 4 MiB, about
// 10,000 paragraphs, whose whole read takes a noticeable time. With `keep`, the main part
// the start inflated is left there; handed to the whole read through the document's DOCX
// import options, it is not inflated again.
inline constexpr int32_t kDocsDocumentStartBlocks = 500;
inline constexpr int64_t kDocsDocumentStartBytes = int64_t{4} << 20;
bool DocsLoadDocumentStart(wp::InternalRichTextDocumentServer& server, const core::String& path,
                           int32_t blocks = kDocsDocumentStartBlocks,
                           int64_t minimumBytes = kDocsDocumentStartBytes,
                           std::shared_ptr<wp::InflatedPackagePart>* keep = nullptr);

// The writer's format of a file name by its extension, letter case ignored, among the
// formats the server's document can write; Undefined when none writes it (".doc").
wp::RichTextDocumentFormat DocsSaveFormatOf(wp::InternalRichTextDocumentServer& server,
                                            const core::String& path);

// Saves the document to the path in the format of its extension, written whole and then put
// in place atomically (a failed save keeps the previous file); on success the file name and
// format become the document's current ones. Throws core::Exception on failure, with the
// message shown after "Error saving file. File is not saved." ("File format is not
// supported" for an extension without a writer, nothing written), and core::AbortException
// when the user declines saving a password-protected document in a format that cannot keep
// the password (the window then shows nothing and the save fails).
void DocsSaveDocumentFile(wp::InternalRichTextDocumentServer& server, const core::String& path);

// Whether saving to the path writes a DOCX without the password the document was read with,
// because its file's encryption (Agile) is one the writer cannot write.
bool DocsSaveDropsEncryption(wp::InternalRichTextDocumentServer& server, const core::String& path);
// Forgets the document's password, so that the next save writes it unprotected.
void DocsForgetPassword(wp::InternalRichTextDocumentServer& server);

// Export to file: the same save without any bookkeeping, the document's current file name
// and format left as they are, so that the next Save still writes the document's own file.
void DocsExportDocumentFile(wp::InternalRichTextDocumentServer& server, const core::String& path);

// The default extension of the dialogs.
inline constexpr char16_t kDocsDefaultExt[] = u".docx";

// The Open dialog's filter: DOCX, RTF, TXT, then every supported file.
core::String DocsOpenDialogFilter();
// The Save As dialog's filter: every format Docs writes (DOCX, RTF, TXT).
core::String DocsSaveAsDialogFilter();

// The dialogs' requests: Open starts on every supported file; Save As starts on the format
// of the document's file (DOCX for one Docs does not write), a name without an extension
// taking the chosen entry's, and proposes the document's file, or `proposed` for a
// document without one; Export to file offers the same formats from DOCX on, in the folder
// of the document's file `fileName`, and proposes `proposed`.
platform::ui::OpenDialogRequest DocsOpenDialogRequest();
platform::ui::SaveDialogRequest DocsSaveAsDialogRequest(const core::String& fileName,
                                                        const core::String& proposed);
platform::ui::SaveDialogRequest DocsExportDialogRequest(const core::String& fileName,
                                                        const core::String& proposed);
// The save dialog of Merge Records into a file: DOCX, RTF and TXT, a name without an
// extension taking the chosen entry's.
platform::ui::SaveDialogRequest DocsMergeToFileDialogRequest();

}  // namespace qv::apps::docs
