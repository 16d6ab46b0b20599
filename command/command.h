// The zelvant command: the legacy analyses in the conventions of Linux tools.
//   zelvant report|text|export|menu [OPTIONS] DATA... [-o PATH|-]
// Each data file is loaded and its report written once, to the renderings
// the subcommand wants: the Big5 report, its UTF-8 text, or the CSV/JSON
// records of every printed field.
#ifndef ZELVANT_COMMAND_COMMAND_H_
#define ZELVANT_COMMAND_COMMAND_H_

namespace zelvant {

// The program's main. Exit status: 0 when every data file gave a complete
// output, 1 when one was rejected or ended with a run-time fault (the others
// are still analysed), 2 after a usage error.
int runZelvantCommand(int argc, char** argv);

}  // namespace zelvant

#endif  // ZELVANT_COMMAND_COMMAND_H_
