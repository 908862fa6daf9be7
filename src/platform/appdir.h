#pragma once

#include <QString>

// The folder of the executable, where the shipped files lie.
namespace AppDir {

// The executable's folder with its trailing separator.
QString exeDir();
// exeDir() + name.
QString filePath(const QString& name);
// Overrides the folder (tests and the command-line tool's --dir); empty restores it.
void setExeDir(const QString& dir);

} // namespace AppDir
