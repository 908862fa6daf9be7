// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "app/translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// Installs the program's catalogues for one test and takes them out again after it.
class ChineseInterface : public testing::Test
{
  protected:
    // With the C locale in both variables, any Chinese text the tests see can only come from the
    // catalogues that install() loads.
    void SetUp() override
    {
        // The catalogues are chosen by the program, never by the locale.
        qputenv("LANG", "C");
        qputenv("LC_ALL", "C");
        // The default locale is saved here because the tests expect zh_CN afterwards, so install()
        // changes it; TearDown puts it back for the tests that follow.
        m_previousLocale = QLocale();
        // install() returns the translators it added, and the fixture then owns and deletes them.
        m_installed = Translations::install(qApp);
    }
    void TearDown() override
    {
        // Each translator is removed from the application before it is deleted, so the application
        // keeps no pointer to freed memory.
        for (QTranslator* translator : m_installed) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        QLocale::setDefault(m_previousLocale);
    }

    QList<QTranslator*> m_installed;
    QLocale m_previousLocale;
};

TEST_F(ChineseInterface, StandardButtonsSpeakChinese)
{
    // The program is expected to install exactly two catalogues.
    ASSERT_EQ(m_installed.size(), 2);
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("保存"));
    EXPECT_EQ(QLocale().name(), "zh_CN");
}

TEST_F(ChineseInterface, FileDialogSpeaksChinese)
{
    QFileDialog dialog(nullptr, QString(), QDir::tempPath());
    // A Qt-drawn dialog is forced, because only it has a QDialogButtonBox child for findChild to
    // reach.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    // The expected label keeps the &N shortcut marker and ends in a full-width colon.
    EXPECT_EQ(dialog.labelText(QFileDialog::FileName), QStringLiteral("文件名称(&N)："));
}

} // namespace
