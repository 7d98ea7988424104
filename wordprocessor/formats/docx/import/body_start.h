// The start of a long document: its main part cut after the body's first paragraphs and
// tables and closed by the body's final section properties, so that a reader shows the first
// pages (their page size, margins, headers and footers) before it has read the whole body.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/strings.h"

namespace qv::core {
class Stream;
}

namespace qv::wp {

class DocumentModel;

// The main part's bytes up to the end of the body's `blocks`-th paragraph, table or other
// block (or the first block end after it where no complex field is open), then the body's
// final section properties and the part's end as written. Nothing when the body has no
// block after the cut, or when the part is no UTF-8 WordprocessingML document the cut can be
// made in quickly: the cut within its first 4 MiB, the final section properties within 1 MiB
// of its end, and its end showing whether the body has them (the caller reads the whole
// part then).
std::optional<std::vector<uint8_t>> CutDocumentBody(std::span<const uint8_t> part, int32_t blocks,
                                                    const core::String& sourceName);

// The main part a start read inflated, held by the caller until the whole read of the same
// file: while it is held, the read of a package of the same bytes takes the part from it
// (once) instead of inflating it again.
class DocxStartPart;

// Reads a DOCX into the model as a whole read does (the model's stored DOCX import options,
// the source's name), except that the body stops after its first `blocks` blocks
// (CutDocumentBody). False when the file's main part is smaller than `minimumPartBytes`, the
// file is no plain package (an encrypted one among them), the body cannot be cut, or the
// read fails; the model then holds no part of this file and the caller reads the whole file
// as usual. With `keep`, a successful read leaves there the inflated main part for the
// whole read.
bool ImportOpenXmlBodyStart(DocumentModel& model, core::Stream& stream, int32_t blocks,
                            int64_t minimumPartBytes, const core::String& sourceUri,
                            std::shared_ptr<DocxStartPart>* keep = nullptr);

// Offers a start read's inflated part `partName` of the package `package` to a later read.
std::shared_ptr<DocxStartPart> OfferDocxStartPart(std::vector<uint8_t> package,
                                                  core::String partName, std::vector<uint8_t> part);
// The inflated part a held start read offered for a package of exactly these bytes, with its
// name; nothing when none is held. The part is taken: a second read inflates its own.
std::optional<std::pair<core::String, std::vector<uint8_t>>> TakeDocxStartPart(
    std::span<const uint8_t> package);

}  // namespace qv::wp
