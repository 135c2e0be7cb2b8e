#pragma once

#include <QString>

// Where the example scripts lie: in "Scripts" beside the program (as the build folder has
// them) or, for an installed program, in the data folder beside its bin folder
// (share/gleanor/Scripts). Installed, the folder is read-only.
namespace ExampleScripts {

// The examples folder of a program in programFolder: the first of the two places that exists,
// else the one beside the program (the dialog then opens where the system places it).
QString folder(const QString &programFolder);

// True when the file lies in one of the examples folders of a program in programFolder.
bool contains(const QString &programFolder, const QString &file);

} // namespace ExampleScripts
