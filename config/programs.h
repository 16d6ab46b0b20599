// The configurations of the three analysis programs.
#ifndef ZELVANT_CONFIG_PROGRAMS_H_
#define ZELVANT_CONFIG_PROGRAMS_H_

#include "engine/program_config.h"

namespace zelvant {

extern const ProgramConfig kZelvant2Config;  // two-group records, directional
extern const ProgramConfig kZelvant5Config;  // two-group records, non-directional
extern const ProgramConfig kZelvant4Config;  // correlation records

}  // namespace zelvant

#endif  // ZELVANT_CONFIG_PROGRAMS_H_
