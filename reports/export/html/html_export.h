// The HTML export: the prepared pages laid on the export matrix and written as HTML 4.01
// tables with one style class per matrix style, as one document, one document per page or
// a frameset with a navigation bar, with pictures as side files, page anchors, an outline
// panel and the page background.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "reports/export/common/export_pictures.h"
#include "reports/export/common/filter_bases.h"

namespace qv::report {

class HTMLOutlineNode;
class CustomOutlineNode;
class IEMatrix;
class IEMObject;

class HTMLExport : public CustomWebExportFilter {
 public:
  explicit HTMLExport(platform::components::Component* owner = nullptr);
  ~HTMLExport() override;
  String ClassName() const override { return u"TrpHTMLExport"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetExportType(ExportType kind) const override;
  String GetDescription() const override;
  String ExportDialogClass() const override { return u"TrpHTMLExportDialog"; }

  bool Start() override;
  void StartPage(ReportPage* page, int32_t index) override;
  void ExportObject(platform::components::Component* component) override;
  void FinishPage(ReportPage* page, int32_t index) override;
  void Finish() override;
  void AfterFinish() override;
  void ClearResources() override;
  // The report server's settings: "printlink" and "refreshlink" read; "server" and
  // "usetemplates" ("yes" for on), "printlink", "refreshlink" and "parentdetailurl" written.
  std::unique_ptr<CustomRTTIExportHelper> CreateRTTIHelper() override;

  bool ExportStyles = true;
  bool ExportPictures = true;
  report::PictureType PictureType = report::PictureType::gpPNG;
  bool PicsInSameFolder = false;
  bool FixedWidth = true;
  bool Centered = false;
  bool Multipage() const { return multipage_; }
  // On also turns the outline off.
  void SetMultipage(bool on);
  bool Navigator = false;
  bool Outline = false;
  bool AbsLinks = false;
  bool Background = false;
  bool EmptyLines = true;
  bool Print = false;
  String URLTarget;
  bool MozillaFrames = false;
  std::vector<String> HTMLDocumentBegin, HTMLDocumentBody, HTMLDocumentEnd;

  bool Server = false;
  bool UseTemplates = false;
  String PrintLink, RefreshLink, ReportPath, ParentDetailURL;
  // Gives the reference to write for a picture (the handler writes it where it likes).
  std::function<void(const platform::graphics::Graphic& image, report::PictureType type,
                     String& fileName)>
      OnExportImage;

  // The side-file folder (or name prefix) S, the link prefix L of documents and the frame
  // prefix P of the frameset, for a file name and the options.
  String SideFiles() const;
  String LinkPrefix() const;
  String FramePrefix() const;

  // An attribute value or text as HTML: quotation mark, ampersand, less-than and
  // greater-than as entities.
  static String EscapeHTML(StringView text);
  // Whether a link may be written: not a javascript, vbscript or data URL.
  static bool SafeURL(StringView url);

 private:
  void WriteLine(const String& text);
  void WriteDocument(core::Stream& out);
  void WriteStyles();
  void WriteTableHead(bool pageBreak);
  void WriteRows();
  String CellText(const IEMObject& object);
  String PictureReference(IEMObject& object);
  String BackgroundReference();
  String SideFileName(const String& name) const;
  core::Stream* OpenSideFile(const String& name, CustomIOTransport*& transport);
  void WriteSideFile(const String& name, const std::function<void(core::Stream&)>& write);
  void WritePageDocument(const String& name);
  void WriteNavigation();
  String Title() const;
  void Release();

  bool multipage_ = false;
  std::unique_ptr<IEMatrix> matrix_;
  std::unique_ptr<HTMLOutlineNode> outlineTree_;
  const CustomOutlineNode* currentNode_ = nullptr;
  core::Stream* out_ = nullptr;
  std::string buffer_;
  int32_t currentPage_ = 0;
  int32_t pagesCount_ = 0;
  std::unique_ptr<platform::graphics::Graphic> background_;
  bool hasBackground_ = false;
  // The side files this export wrote, so a second picture of one name is not written
  // again while a file of an earlier export is replaced.
  std::unordered_set<String> written_;
};

// The localized texts of the HTML export.
void RegisterHTMLExportMessages();

}  // namespace qv::report
