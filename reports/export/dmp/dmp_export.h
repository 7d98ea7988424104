// The dot-matrix export: each page of a dot-matrix report laid on a grid of character
// cells (a character, a style and frame-line bits per cell) and written line by line with
// the escape sequences of the chosen printer model; the stream goes to the filter's
// stream, to a file, or through a temporary file to the printer as raw jobs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "reports/export/common/filter_bases.h"
#include "reports/model/views/dmp_styles.h"

namespace qv::report {

class DMPrinter;
class DMPMemoView;
class DMPLineView;
class DMPCommand;
class View;

class DotMatrixExport : public BaseDialogExportFilter {
 public:
  explicit DotMatrixExport(platform::components::Component* owner = nullptr);
  ~DotMatrixExport() override;
  String ClassName() const override { return u"TrpDotMatrixExport"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetExportType(ExportType kind) const override;
  String GetDescription() const override;
  String ExportDialogClass() const override { return u"TrpDotMatrixExportDialog"; }
  bool IsDotMatrixExport() const override { return true; }
  // The dot-matrix export made last, through which dot-matrix reports print, or null.
  static DotMatrixExport* Current();

  // With UseIniSettings the "DMP" section of the report's settings store is read first;
  // what the user confirms is written back.
  int ShowModal() override;
  // Opens the output and sends the reset, InitString and the report's own printer
  // initialisation; false without an output, or (reported) for a printer's output on a
  // system without a printer.
  bool Start() override;
  // The output goes to the filter's stream, the file the dialog asked for or the printer:
  // no file dialog of its own.
  std::unique_ptr<CustomIOTransport> CreateDefaultIOTransport() override;
  // Whether the system has a printer to print to.
  static bool PrinterInstalled();
  void StartPage(ReportPage* page, int32_t index) override;
  void ExportObject(platform::components::Component* component) override;
  void FinishPage(ReportPage* page, int32_t index) override;
  // Closes the output; a temporary file is printed, InitString ahead, once per copy,
  // and deleted. Without a printer that is reported and the file deleted. Objects of other
  // kinds than the dot-matrix ones (a barcode, a picture) are not printed: the report's
  // error list and its silent mode are told how many, naming the first.
  void Finish() override;
  void ClearResources() override;

  // ---- published options ----
  int32_t EscModel = 0;
  bool OEMConvert = true;
  bool PageBreaks = true;
  bool GraphicFrames = false;
  std::string CustomFrameSet;
  std::string InitString;
  bool SaveToFile = false;
  bool UseIniSettings = true;
  // Called on every text before it goes on the grid; may replace it.
  std::function<void(DotMatrixExport& sender, std::string& text)> OnTranslate;
  // Copies printed; from the report's print options when no dialog is shown.
  int32_t Copies = 1;

  // The settings store's "DMP" section into the options, and back.
  void ReadIniSettings();
  void WriteIniSettings();
  // The printer definition in use (EscModel, or the first one).
  const DMPrinter& Printer() const;

  // ---- the grid (between StartPage and FinishPage), for the tests ----
  int32_t GridWidth() const { return bufWidth_; }
  int32_t GridHeight() const { return bufHeight_; }
  // The text at a cell and on; frame bits 1 up, 2 right, 4 down, 8 left.
  void PlaceText(int32_t column, int32_t row, std::string text);
  void DrawLine(int32_t column, int32_t row, DMPFontStyles style, int32_t rows, int32_t columns);

 private:
  void Write(std::string_view bytes);
  void ExportMemo(DMPMemoView& memo);
  void ExportLine(DMPLineView& line);
  void ExportCommand(DMPCommand& command);
  void LeaveOut(View& view);
  std::string StyleText(uint16_t bits, bool on) const;
  void PrintOutput();

  core::Stream* output_ = nullptr;
  bool ownOutput_ = false;
  String tempFile_;
  int32_t bufWidth_ = 0, bufHeight_ = 0, maxHeight_ = 0;
  std::string charBuf_;
  std::vector<uint16_t> styleBuf_;
  std::vector<uint8_t> frameBuf_;
  uint16_t pageStyle_ = 0;
  static constexpr int32_t kLeftOutNamesShown = 3;
  int32_t leftOutCount_ = 0;
  String leftOutNames_;
};

// The frame characters for bit values 1 to 15: the plain set and the OEM box-drawing set.
extern const char kDMPPlainFrames[16];
extern const char kDMPGraphicFrames[16];

}  // namespace qv::report
