// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "shell/pagedialogs.h"

#include "platform/programtitle.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

// Builds a PageDialogs whose members show the real Qt dialogs, titled with the program title,
// though the question uses the application name instead. Both file dialogs return the first
// selected file, or an empty string when cancelled.
PageDialogs PageDialogs::standard()
{
    PageDialogs dialogs;
    dialogs.message = [](QWidget* parent, const QString& text) {
        QMessageBox::information(parent, programTitle(), text);
    };
    dialogs.error = [](QWidget* parent, const QString& text) {
        QMessageBox::critical(parent, programTitle(), text);
    };
    dialogs.saveFileName = [](QWidget* parent, const QString& proposed, const QString& filter) {
        QFileDialog dialog(parent);
        dialog.setObjectName(QStringLiteral("save"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(filter);
        // selectFile puts the proposed name in the name field, while the filter decides which
        // files are listed.
        dialog.selectFile(proposed);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    dialogs.openFileName = [](QWidget* parent, const QString& filter) {
        QFileDialog dialog(parent);
        dialog.setObjectName(QStringLiteral("Open"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // ExistingFile accepts only a single file that exists, so selectedFiles holds at most one
        // entry; value(0) gives empty text when there is none.
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(filter);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    dialogs.question = [](QWidget* parent, const QString& text) {
        return QMessageBox::question(parent, QApplication::applicationName(), text) ==
               QMessageBox::Yes;
    };
    return dialogs;
}
