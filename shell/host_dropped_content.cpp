// The hosts' dropped-content notice and questions over the built-in table "HOST_LANG_XML".
#include "shell/host_dropped_content.h"

#include <filesystem>
#include <iterator>
#include <map>
#include <mutex>
#include <system_error>

#include "core/stream.h"
#include "platform/text/case_mapping.h"
#include "platform/ui/services/message_dialog.h"
#include "shell/language_loader.h"
#include "shell/shell_resources.h"

namespace qv::shell {
namespace {

using core::DroppedContentKind;
namespace ui = platform::ui;

// The kinds in the order a list names them, with their table codes.
struct HostDroppedKindName {
  DroppedContentKind Kind;
  const char16_t* Code;
};
constexpr HostDroppedKindName kHostDroppedKinds[] = {
    {DroppedContentKind::Comment, u"TXT_DROPPED_COMMENT"},
    {DroppedContentKind::Chart, u"TXT_DROPPED_CHART"},
    {DroppedContentKind::SmartArt, u"TXT_DROPPED_SMARTART"},
    {DroppedContentKind::EmbeddedObject, u"TXT_DROPPED_EMBEDDED_OBJECT"},
    {DroppedContentKind::PivotTable, u"TXT_DROPPED_PIVOT_TABLE"},
    {DroppedContentKind::ExternalLinkCache, u"TXT_DROPPED_EXTERNAL_LINK_CACHE"},
    {DroppedContentKind::MacroProject, u"TXT_DROPPED_MACRO_PROJECT"},
    {DroppedContentKind::TrackedDeletion, u"TXT_DROPPED_TRACKED_DELETION"},
};
// Adding a kind to the enum without a row here stops the build, so no kind can be missing from the
// lists by oversight.
static_assert(std::size(kHostDroppedKinds) == core::kDroppedContentKindCount);

// The comparison is exact, so callers pass a code already lowered by HostLanguageCode.
bool HostIsSerbian(const core::String& code) {
  return code == u"srb_lat" || code == u"srb_cyr";
}

// Folds any code to one of three: "SRB_LAT" gives "srb_lat", while "de" or an empty code gives
// "eng". HostTexts therefore never holds more than three tables.
core::String HostLanguageCode(core::StringView languageCode) {
  const core::String code = platform::text::ToLower(languageCode);
  return HostIsSerbian(code) ? code : core::String(u"eng");
}

// The table's texts of one language, read once per language.
const LanguageLoader& HostTexts(const core::String& code) {
  static std::mutex mutex;
  static std::map<core::String, LanguageLoader> loaded;
  // Held through the load as well, so a second thread asking for the same language waits until its
  // table has been read.
  const std::lock_guard<std::mutex> lock(mutex);
  auto [it, added] = loaded.try_emplace(code);
  if (added) {
    core::ReadOnlyMemoryStream stream(FindShellResource("HOST_LANG_XML"));
    it->second.FileStreamXML = &stream;
    it->second.LanguageCode = code;
    it->second.Open();
    // The stream is local to this block and the loader outlives it, so the pointer must not stay
    // behind. The texts are already in the loader's records.
    it->second.FileStreamXML = nullptr;
  }
  // The reference stays good after the lock is released: map nodes do not move when other
  // languages are added, and no entry is erased.
  return it->second;
}

// The form of a count: English has one and many; Serbian one (1, 21, 31, not 11), few (2 to
// 4, 22 to 24, not 12 to 14) and many.
const char16_t* HostPluralSuffix(const core::String& code, int32_t n) {
  if (!HostIsSerbian(code)) return n == 1 ? u"_ONE" : u"_MANY";
  // 21 passes both tests and gives _ONE. 111 ends in 1 but leaves 11 modulo 100, so it falls
  // through to _MANY.
  if (n % 10 == 1 && n % 100 != 11) return u"_ONE";
  // 104 gives _FEW, since 104 % 10 is 4 and 104 % 100 is 4, below 12. 112 leaves 12 and so gives
  // _MANY.
  if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) return u"_FEW";
  return u"_MANY";
}

core::String HostReplace(core::String text, core::StringView key, core::StringView value) {
  // The search resumes behind the inserted value, so a value that itself contains the key is not
  // expanded again. The key must not be empty.
  for (size_t at = text.find(key); at != core::String::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}

// Fills {list} and {app} in the table text named by `code`. Nothing dropped gives an empty string,
// which DroppedContentNoticeText relies on to leave the sentence out.
core::String HostMessage(const char16_t* code, const core::DroppedContent& dropped,
                         core::StringView applicationName, core::StringView languageCode) {
  if (dropped.Empty()) return {};
  const core::String language = HostLanguageCode(languageCode);
  const core::String list = DroppedContentListText(dropped, language);
  return HostReplace(HostReplace(HostTexts(language).GetText(code), u"{list}", list), u"{app}",
                     applicationName);
}

}  // namespace

// A code the table lacks comes back as the code followed by " (NO TEXT)", not as an empty string.
core::String HostLanguageText(core::StringView code, core::StringView languageCode) {
  return HostTexts(HostLanguageCode(languageCode)).GetText(core::String(code));
}

core::String DroppedContentListText(const core::DroppedContent& dropped,
                                    core::StringView languageCode) {
  const core::String language = HostLanguageCode(languageCode);
  const LanguageLoader& texts = HostTexts(language);
  std::vector<core::String> parts;
  for (const HostDroppedKindName& kind : kHostDroppedKinds) {
    const int32_t n = dropped.Count(kind.Kind);
    if (n <= 0) continue;
    // The table code is put together from the kind and the plural form: one chart in English looks
    // up TXT_DROPPED_CHART_ONE, three charts TXT_DROPPED_CHART_MANY. Each form needs its own table
    // entry.
    const core::String pattern =
        texts.GetText(core::String(kind.Code) + HostPluralSuffix(language, n));
    parts.push_back(core::Format(pattern, {core::IntToStr(n)}));
  }
  // Named parts follow the counted kinds, in the order the list holds them and without a number.
  for (const core::String& part : dropped.Parts())
    parts.push_back(HostReplace(texts.GetText(u"TXT_DROPPED_PART"), u"{part}", part));
  core::String list;
  for (size_t i = 0; i < parts.size(); ++i) {
    // Only the last part is joined by the table's "and" text: A, B and C get ", " before B and
    // TXT_LIST_AND before C, and two parts get TXT_LIST_AND alone. No blanks are added around that
    // text, so it must carry its own.
    if (i > 0) list += i + 1 == parts.size() ? texts.GetText(u"TXT_LIST_AND") : u", ";
    list += parts[i];
  }
  return list;
}

core::String DroppedContentNoticeText(const core::DroppedContent& dropped,
                                      core::StringView applicationName,
                                      core::StringView languageCode) {
  if (!dropped.TrackedChangesAccepted())
    return HostMessage(u"TXT_DROPPED_NOTICE", dropped, applicationName, languageCode);
  // The sentence on the accepted changes speaks for their deleted text too; what else was
  // left out follows it.
  core::String notice = HostReplace(
      HostTexts(HostLanguageCode(languageCode)).GetText(u"TXT_TRACKED_CHANGES_ACCEPTED"), u"{app}",
      applicationName);
  core::DroppedContent rest = dropped;
  rest.Clear();
  // Rebuilds the list without the tracked deletions: 5 deletions and 2 charts leave only the 2
  // charts for the second sentence.
  for (const HostDroppedKindName& kind : kHostDroppedKinds)
    if (kind.Kind != DroppedContentKind::TrackedDeletion)
      rest.Add(kind.Kind, dropped.Count(kind.Kind));
  for (const core::String& part : dropped.Parts()) rest.AddPart(part);
  // Goes to HostMessage directly, because the branch on accepted changes has already been taken
  // here.
  const core::String others =
      HostMessage(u"TXT_DROPPED_NOTICE", rest, applicationName, languageCode);
  return others.empty() ? notice : notice + u" " + others;
}

DroppedContentChoice AskBeforeDroppingContent(const core::DroppedContent& dropped,
                                              core::StringView applicationName,
                                              core::StringView languageCode) {
  const LanguageLoader& texts = HostTexts(HostLanguageCode(languageCode));
  // Abort, Retry and Ignore stand for the three answers in that order; none of them is the
  // dialog's Escape button, so a dialog closed without a button keeps the original.
  const core::String captions[] = {texts.GetText(u"TXT_KEEP_ORIGINAL"),
                                   texts.GetText(u"TXT_SAVE_AS_DOTS"),
                                   texts.GetText(u"TXT_SAVE_ANYWAY")};
  // Captions pair with buttons by position, so the two lists must keep the same order.
  const int answer =
      ui::MessageDlg(HostMessage(u"TXT_DROPPED_QUESTION", dropped, applicationName, languageCode),
                     ui::MsgDlgType::Warning,
                     {ui::MsgDlgBtn::Abort, ui::MsgDlgBtn::Retry, ui::MsgDlgBtn::Ignore}, captions);
  if (answer == ui::ButtonModalResult(ui::MsgDlgBtn::Ignore))
    return DroppedContentChoice::SaveAnyway;
  if (answer == ui::ButtonModalResult(ui::MsgDlgBtn::Retry)) return DroppedContentChoice::SaveAs;
  // Every result other than Ignore and Retry ends here, so an unexpected answer drops nothing.
  return DroppedContentChoice::KeepOriginal;
}

// The optional has three outcomes for the caller: no value means go on with the save, while true
// or false means the matter is settled here and is the result to report.
std::optional<bool> AskBeforeSaveOverDroppedContent(const core::DroppedContent& dropped,
                                                    bool overOriginal,
                                                    core::StringView applicationName,
                                                    core::StringView languageCode,
                                                    const std::function<bool()>& saveAs) {
  if (dropped.Empty() || !overOriginal) return std::nullopt;
  switch (AskBeforeDroppingContent(dropped, applicationName, languageCode)) {
    case DroppedContentChoice::KeepOriginal:
      return false;
    case DroppedContentChoice::SaveAs:
      // `saveAs` is called only on this path and must hold a function by then; calling an empty
      // std::function throws.
      return saveAs();
    case DroppedContentChoice::SaveAnyway:
      break;
  }
  return std::nullopt;
}

bool AskBeforeSavingUnprotected(core::StringView applicationName, core::StringView languageCode) {
  const LanguageLoader& texts = HostTexts(HostLanguageCode(languageCode));
  const core::String message =
      HostReplace(texts.GetText(u"TXT_UNPROTECTED_QUESTION"), u"{app}", applicationName);
  const core::String captions[] = {texts.GetText(u"TXT_YES"), texts.GetText(u"TXT_NO")};
  // Only Yes gives true; No or any other result counts as a refusal.
  return ui::MessageDlg(message, ui::MsgDlgType::Warning, {ui::MsgDlgBtn::Yes, ui::MsgDlgBtn::No},
                        captions) == ui::ButtonModalResult(ui::MsgDlgBtn::Yes);
}

bool HostSameFile(const core::String& a, const core::String& b) {
  if (a.empty() || b.empty()) return false;
  // Equal text is settled without touching the disk, so it holds even for a file that does not
  // exist yet.
  if (a == b) return true;
  // With an error code, equivalent reports a failed lookup here instead of throwing. A failure,
  // such as a missing file, counts as not the same file.
  std::error_code error;
  const bool same = std::filesystem::equivalent(std::filesystem::path(core::U8(a)),
                                                std::filesystem::path(core::U8(b)), error);
  return !error && same;
}

}  // namespace qv::shell
