// Paper sizes by their platform paper numbers and the paper of the default printer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace qv::platform::printing {

inline constexpr int32_t kPaperA4 = 9;
inline constexpr int32_t kPaperCustom = 256;

struct PaperInfo {
  int32_t Number = kPaperA4;  // kPaperCustom for a size outside the table
  double Width = 210;         // millimetres, as the paper is oriented
  double Height = 297;
  bool Landscape = false;
};

// Width and height in millimetres (portrait) of a paper number; false for a number the
// table does not know.
bool PaperSize(int32_t paper, double& width, double& height);
// The table's number for a portrait size (within half a millimetre), or kPaperCustom.
int32_t PaperNumberOfSize(double width, double height);

// The current printer's default paper; A4 portrait when there is no printer or it names
// no readable size.
PaperInfo DefaultPrinterPaper();
// Replaces where the default paper comes from (tests); an empty function restores the
// printing system. Returns the previous one.
using PaperSource = std::function<std::optional<PaperInfo>()>;
PaperSource SetPaperSource(PaperSource source);

}  // namespace qv::platform::printing
