// The OpenDocument exports: a slice as the grid lays it out, or a cube's records, as one
// table of an OpenDocument package (ZIP: mimetype first and stored, manifest, styles,
// content, meta), with one cell style per theme style, alignment and format.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "olap/export/export_filter.h"
#include "olap/slice/slice_types.h"

namespace qv::olap {

class Format;

// The cell styles of one export, numbered from 1 as they are first asked for; each is
// written once into the automatic styles (with its number style for a numeric format).
class ODFStyleCache {
 public:
  // The number of the style for the theme style (of that index), alignment and format.
  int32_t GetStyleID(int32_t index, const CustomThemeStyle& style, Alignment alignment,
                     const Format* format);
  // The automatic styles written so far.
  const std::string& Styles() const { return styles_; }
  void Clear();

 private:
  struct Rec {
    int32_t Number = 0;
    Alignment Align = Alignment::taLeftJustify;
    const Format* Fmt = nullptr;
  };
  int32_t CreateStyle(const CustomThemeStyle& style, Alignment alignment, const Format* format);
  std::map<int32_t, std::vector<Rec>> styles_by_index_;
  std::string styles_;
  int32_t lastStyleIndex_ = 0;
};

class ODFExport : public CustomExportFilter {
 public:
  explicit ODFExport(platform::components::Component* owner = nullptr);
  explicit ODFExport(NoRegister);
  ~ODFExport() override;

  bool ExportStyles = true;
  bool OpenAfterExport = false;
  String Creator = u"RavaVodavi";
  bool EmptyLines = true;
  // The document kind, the media type's suffix.
  String ExportType;
  String Language = u"en";
  // The document's creation date: set when the options dialog is confirmed, else written
  // as it stands (0 is 30 December 1899, midnight).
  double DocumentCreationTime = 0;
  String ExportTitle;
  bool RepeatValues = false;

  ModalResult ShowModal() override;
  // The file error travels on when the file cannot be made.
  bool Start() override;
  void Run() override;
  // Puts the package in place only after a completed Run: a failed export leaves the
  // previous file as it was.
  void Finish(bool completed) override;

  // A cell's text as the content holds it: escaped, spaces and tabs as their elements,
  // control characters removed.
  static std::string ProcessText(const String& text);
  // The table's name: spaces as "_", no control characters, at most 31 characters.
  static String TableName(const String& title);

 private:
  struct Work;
  void Init();
  std::string StylesPart() const;
  std::string ContentPart();
  std::string MetaPart() const;
  void ExportCube(std::string& table);
  void ExportSlice(std::string& table);
  std::string Cell(const String& text, int32_t cols, int32_t rows, const Format* format,
                   int32_t style) const;
  ExportOutput output_;
  ODFStyleCache cache_;
  std::vector<uint8_t> package_;
  char16_t decimalSeparator_ = u'.';
};

class ODSExport : public ODFExport {
 public:
  explicit ODSExport(platform::components::Component* owner = nullptr);
  explicit ODSExport(NoRegister);
  core::String ClassName() const override { return u"TolODSExport"; }
  String GetExportType() const override { return u"ods"; }
  String GetDescription() const override { return u"Open Document Spreadsheet"; }

 private:
  void InitODS();
};

}  // namespace qv::olap
