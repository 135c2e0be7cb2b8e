#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a check of a script found on one of its lines.
struct ScriptFinding {
    enum class Kind {
        NoCommand,        // a line with text in it that fires no command
        SeveralCommands,  // a line that fires more than one command
        BlockWithoutEnd,  // a follow-all start line with no end line after it
        EndWithoutBlock,  // an end line no follow-all block ends at
        NotAnEnd,         // a line holding the end keyword with more around it: no end line
        NotANumber,       // a parameter a command reads as a number that is none it can use
        NoSuchBox,        // a parameter that should name a box and names none
        MissingFile,      // a file a command reads that is not there or cannot be read
    };
    int line = 0;  // the script line's index, from 0
    Kind kind = Kind::NoCommand;
    QString message;  // what it means, for the user: sentences without the line's number
};

namespace ScriptCheck {

// Checks a script's lines as a run reads them: which commands each line fires (the dispatcher's
// own keyword test), the follow-all blocks as the engine pairs their start and end lines, the
// parameters the commands read as numbers or box names, and whether the files the commands
// read are there, a relative path taken from `folder` (empty: the process's current folder,
// where a run started now would open it). Reads nothing else and changes nothing. An empty
// line, or one of blanks only, is no finding. The findings come in line order.
QList<ScriptFinding> check(const QStringList &lines, const QString &folder = QString());

} // namespace ScriptCheck
