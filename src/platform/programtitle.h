#pragma once

#include <QString>

// The program's title, which message boxes carry: the one the start sets on the application
// object, else "Vantorin".
QString programTitle();
