// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QList>

class QCoreApplication;
class QTranslator;

// The program speaks Simplified Chinese whatever the locale: Qt's own texts (standard
// dialogs and buttons, a web page's context menu) come from Qt's zh_CN catalogues, and the
// web engine's own pages in zh-CN.
namespace Translations {

// Call once the application object exists and before the first web view is made. Returns
// the catalogues installed (owned by app); a missing catalogue leaves those texts English.
QList<QTranslator*> install(QCoreApplication* app);

} // namespace Translations
