// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "category/auxsearch.h"
#include "shell/pagedialogs.h"

#include <QByteArray>
#include <QString>

class QWidget;
class PageHost;

// Carries out on the main window what the look-ups decide (AuxSearch::Action).
namespace PageActions {

// The browser tab's form of an 8-bit address.
QString tabAddress(const QByteArray& address);

// Page changes first (left panel hidden, right page selected), then the action itself: a
// message through `dialogs`, a tab, the system's open action, or the worker started on the
// result page of its list with `keyword` (the typed text of the page that asked for it).
void run(PageHost* host, QWidget* parent, const AuxSearch::Action& action,
         const PageDialogs& dialogs, const QByteArray& keyword = {});

// Connects the window's menu and toolbar link commands (home pages, mail, help, text
// messages) that exist now; each is connected once however often this runs.
void wireLinkCommands(PageHost* host);
// Runs one link.
void runLink(PageHost* host, AuxSearch::Link link);

} // namespace PageActions
