#pragma once

#include <QString>

// The program's version, from the build's project version: the one number the window, the
// package and its metainfo show.
QString programVersion();
