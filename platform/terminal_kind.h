// Whether a terminal understands the escape sequences that draw the screen.
#ifndef ZELVANT_PLATFORM_TERMINAL_KIND_H_
#define ZELVANT_PLATFORM_TERMINAL_KIND_H_

namespace zelvant {

// Whether a terminal whose TERM is `term` takes cursor addressing, erasing
// and queries: every terminal but a dumb one (TERM=dumb, as an editor's shell
// buffer or a serial console sets) and one whose type is not named at all
// (TERM unset or empty). A dumb terminal gets the transcript of the screen,
// one line after the other, and the command no progress line.
bool takesEscapeSequences(const char* term);

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_TERMINAL_KIND_H_
