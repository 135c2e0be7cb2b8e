#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <vector>

class Engine;

// How a command reads one of its line's two parameters (CommandLine::firstParameter and
// secondParameter give them as text).
enum class ParameterUse : quint8 {
    NotRead,      // not read
    Text,         // taken as it stands: a text sought or stored, a form control's name, a separator
    Url,          // a web address, visited or added to a box as it stands
    Integer,      // a whole number by IsInteger; a text that is none makes the command do nothing
    Depth,        // the follow-all depth, a whole number by IsInteger; a text that is none: no block
    NumberRange,  // a text holding a range "P$\a:b:s\$S" (CommandLine::numberRange); none: nothing made
    BoxName,      // result, follow, exclude or only, letter case aside (CommandLine::namedBox); another: nothing
    FileToRead,   // the path of a text file the command reads, opened as it stands (a relative path from
                  // the process's current folder); one that cannot be read ends the run with an error
    Checksum,     // the checksum stored in the line, or empty: the command then writes one into its line
};

struct ParameterRead {
    ParameterUse use = ParameterUse::NotRead;
    const char *meaning = "";  // what the value stands for, in the user's words: "the depth"
};

// One keyword test of the dispatcher: the keyword, the command it fires, and how that command
// reads the line's parameters.
struct DispatchRow {
    const char *keyword;  // as scripts write it
    ParameterRead first, second;
    void (*run)(Engine &engine, int line);
};

namespace Dispatcher {

// The keyword tests in the order CommandsMaker makes them on every line. A job saves a run's
// place as an index into this table (RunFrame::keyword), so its order is part of the job
// folder's format: a row moved, inserted or removed needs a new format version (the jobs tests
// hold the order of each version).
const std::vector<DispatchRow> &table();

// The one keyword test, which the dispatcher and the script check share: true when the row's
// keyword stands anywhere in the line, parameters included, ASCII letters folded.
// foldedLine: the line through asciiFold.
bool fires(size_t row, QStringView foldedLine);

// The rows a line fires, in table order.
std::vector<size_t> firedBy(const QString &line);

} // namespace Dispatcher
