// The registration of the word processor's document formats in the program's registries,
// called once at start-up by the program entry, the tests and the benches.
#pragma once

namespace qv::wp {

// Plain text, RTF, then the Office Open XML reader and writer (unregistered in the reverse
// order but for the last two); each format's own registration ignores a second call.
void RegisterWordProcessorFormats();
void UnregisterWordProcessorFormats();

}  // namespace qv::wp
