// The program's widget style: the platform's own style, with frame captions
// given the whole width of their text. (Some styles size a frame caption by
// the ink of its characters and then clip the text to that; a caption that
// ends in a full-width character such as "）" loses its last character.)
#pragma once

namespace platform {

// Installs the style for the application once; later calls do nothing.
void installCaptionStyle();

} // namespace platform
