// Many style changes in a row (a document's default styles set after it was read) each reset
// the formatting caches of every paragraph of every story: on a long document that costs more
// than the reading did. Held, the resets of one model come down to one, at the end.
#pragma once

#include <functional>

namespace qv::wp {

class CustomDocumentModel;

// Runs `work` as one batch of the model in which the stories' formatting-cache resets are held
// and done once when it ends (also when it throws). The style collections' own caches still
// reset at once, and no layout runs inside the batch, so only `work` itself would read a
// paragraph's merged formatting from a cache not yet reset: it must not depend on that. Nested
// calls join the outermost one.
void WithHeldFormattingCacheResets(CustomDocumentModel& model, const std::function<void()>& work);

}  // namespace qv::wp
