// The XLS export: a slice as its axes lay it out, or a cube's records, as a BIFF8
// workbook of one sheet in a compound file, with cell formats made once per theme style,
// alignment, percent flag and number format.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "olap/export/export_filter.h"
#include "olap/slice/slice_types.h"

namespace qv::olap {

class BiffWorkbook;
class BiffSheet;
class Format;

// The XF of each (theme style, alignment, percent, format) asked for, made once.
class BiffStyleCache {
 public:
  void SetWorkbook(BiffWorkbook* workbook);
  int32_t GetStyleID(int32_t index, const CustomThemeStyle* style, Alignment alignment,
                     bool isPercent, const Format* format);

 private:
  struct Rec {
    int32_t ID = 0;
    Alignment Align = Alignment::taLeftJustify;
    const Format* Fmt = nullptr;
    bool IsPercent = false;
  };
  int32_t CreateStyle(const CustomThemeStyle* style, Alignment alignment, bool isPercent,
                      const Format* format);
  int32_t FormatToBiffFormat(const Format* format);
  BiffWorkbook* workbook_ = nullptr;
  std::map<int32_t, std::vector<Rec>> styles_;
};

class BIFFExport : public CustomExportFilter {
 public:
  static constexpr int32_t kMaxColumns = 254;
  static constexpr int32_t kMaxRows = 65534;
  static constexpr int32_t kMaxPassword = 255;

  explicit BIFFExport(platform::components::Component* owner = nullptr);
  explicit BIFFExport(NoRegister);
  ~BIFFExport() override;
  core::String ClassName() const override { return u"TolBIFFExport"; }

  bool RepeatValues = false;
  bool MergeCells = true;
  bool UseDefPalette = false;
  bool OpenAfterExport = false;
  bool GridLines = true;
  String Title, Subject, Author, Keywords, Comment, Revision, AppName, Category, Company, Manager;
  const String& Password() const { return password_; }
  // core::Exception for more than 255 units, the password kept.
  void SetPassword(const String& value);

  String GetExportType() const override { return u"xls"; }
  String GetDescription() const override { return u"Excel 97/2000/XP file"; }
  ModalResult ShowModal() override;
  // Refuses (core::Exception with the format's limit) a sheet of more than 254 columns or
  // 65,534 rows; the file error travels on when the file cannot be made.
  bool Start() override;
  void Run() override;
  // Writes the workbook only after a completed Run: a failed export leaves the previous
  // file as it was.
  void Finish(bool completed) override;

  // The limit message for the slice or cube set, empty when it fits.
  String LimitMessage();

 private:
  void Init();
  void BuildSliceSheet();
  void BuildCubeSheet();
  // The two property-set streams of the document's properties.
  std::vector<uint8_t> SummaryInformation() const;
  std::vector<uint8_t> DocumentSummaryInformation() const;
  void AddHeaderBlock(int32_t col, int32_t row, int32_t xf, const String& text, int32_t rows,
                      int32_t cols);
  String password_;
  std::unique_ptr<BiffWorkbook> workbook_;
  BiffSheet* sheet_ = nullptr;
  BiffStyleCache cache_;
  ExportOutput output_;
};

}  // namespace qv::olap
