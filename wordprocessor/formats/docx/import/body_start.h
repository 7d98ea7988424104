// The start of a long document: its main part cut after the body's first paragraphs and
// tables and closed by the body's final section properties, so that a reader shows the first
// pages (their page size, margins, headers and footers) before it has read the whole body.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/strings.h"

namespace qv::core {
class Stream;
}

namespace qv::wp {

class DocumentModel;
struct InflatedPackagePart;

// The main part's bytes up to the end of the body's `blocks`-th paragraph, table or other
// block (or the first block end after it where no complex field is open), then the body's
// final section properties and the part's end as written. Nothing when the body has no
// block after the cut, or when the part is no UTF-8 WordprocessingML document the cut can be
// made in quickly: the cut within its first 4 MiB, the final section properties within 1 MiB
// of its end, and its end showing whether the body has them (the caller reads the whole
// part then).
std::optional<std::vector<uint8_t>> CutDocumentBody(std::span<const uint8_t> part, int32_t blocks,
                                                    const core::String& sourceName);

// Reads a DOCX into the model as a whole read does (the model's stored DOCX import options,
// the source's name), except that the body stops after its first `blocks` blocks
// (CutDocumentBody). False when the file's main part is smaller than `minimumPartBytes`, the
// file is no plain package (an encrypted one among them), the body cannot be cut, or the
// read fails; the model then holds no part of this file and the caller reads the whole file
// as usual. With `keep`, a successful read leaves there the inflated main part, which the
// caller hands to its whole read of the same file through the model's DOCX import options
// (OpenXmlDocumentImporterOptions::SetInflatedMainPart), so that it is not inflated again.
bool ImportOpenXmlBodyStart(DocumentModel& model, core::Stream& stream, int32_t blocks,
                            int64_t minimumPartBytes, const core::String& sourceUri,
                            std::shared_ptr<InflatedPackagePart>* keep = nullptr);

}  // namespace qv::wp
