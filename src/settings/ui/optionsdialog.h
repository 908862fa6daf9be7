// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QColor>
#include <QDialog>
#include <QFont>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class PageHost;

// The options window: list fonts and colours, proxy, browser command, prompts, and which
// engines each fast search category uses.
class OptionsDialog : public QDialog
{
    Q_OBJECT
  public:
    enum class Page { Fonts, Network, Engines, Other };

    // host: the window that confirming applies to (none in tools).
    explicit OptionsDialog(PageHost* host = nullptr, QWidget* parent = nullptr);
    ~OptionsDialog() override;

    // The commands' behaviour: shows the window modally (on the engines page unless told
    // otherwise); after OK the main window takes the two prompt flags.
    static int showFor(PageHost* host, Page start = Page::Engines);
    // Connects the window's options commands (menu, main toolbar, results toolbar).
    static void installCommands(PageHost* host);

    void showPage(Page page);

    // The common dialogs and the message box, replaceable for tests. A dialog returns false
    // when cancelled; the file dialog returns the empty text then.
    using FontDialog = std::function<bool(QFont& font, QWidget* parent)>;
    using ColorDialog = std::function<bool(QColor& color, QWidget* parent)>;
    using FileDialog = std::function<QString(QWidget* parent)>;
    using MessageBox = std::function<void(const QString& text, QWidget* parent)>;
    void setFontDialog(FontDialog dialog) { m_fontDialog = std::move(dialog); }
    void setColorDialog(ColorDialog dialog) { m_colorDialog = std::move(dialog); }
    void setFileDialog(FileDialog dialog) { m_fileDialog = std::move(dialog); }
    void setMessageBox(MessageBox box) { m_message = std::move(box); }

    // The values the dialogs hold (what confirming stores).
    QFont listFont() const;
    QFont detailFont() const;
    int urlColor() const { return m_urlColor; }
    int detailColor() const { return m_detailColor; }
    int backgroundColor() const { return m_backgroundColor; }
    int selectedCategory() const;

  public slots:
    void chooseListFont();    // font of the list
    void chooseUrlColor();    // URL colour
    void chooseDetailFont();  // font of the detail lines
    void chooseDetailColor(); // detail-line colour
    void chooseBackground();  // background
    void showCategory(int category);
    void saveCategoryEngines();
    void chooseBrowser();         // "选择浏览器"
    void restoreBrowserCommand(); // "还原设置"
    void confirm();               // "确认"
    void quit();                  // "退出"

  private:
    // A font dialog's value: the name and size as stored, and the chosen font (with its style).
    struct FontValue
    {
        QByteArray name;
        int size = 9;
        QFont font;
    };

    void buildFontPage(QWidget* page);
    void buildNetworkPage(QWidget* page);
    void buildEnginesPage(QWidget* page);
    void buildOtherPage(QWidget* page);
    void loadSettings();
    bool runFontDialog(FontValue& value);
    bool runColorDialog(int& value);
    void showFontPreview(QLabel* panel, const FontValue& value);
    void showCommand(const QByteArray& command);
    // Shows why fields are refused beside them; false when any is.
    bool checkFields();
    void message(const QString& text);

    PageHost* m_host;
    FontDialog m_fontDialog;
    ColorDialog m_colorDialog;
    FileDialog m_fileDialog;
    MessageBox m_message;

    QTabWidget* m_pages = nullptr;
    QLabel* m_listFontPreview = nullptr;
    QLabel* m_urlPreview = nullptr;
    QLabel* m_fontPreview = nullptr;
    QLabel* m_colorPreview = nullptr;
    QLabel* m_backgroundPreview = nullptr;
    QCheckBox* m_proxyBox = nullptr;
    QLineEdit* m_proxyHost = nullptr;
    QLineEdit* m_proxyPort = nullptr;
    QLabel* m_serverProblem = nullptr;
    QLabel* m_portProblem = nullptr;
    QLabel* m_passwordPlace = nullptr; // where the password is kept
    QLabel* m_fontProblem = nullptr;
    QLineEdit* m_proxyUser = nullptr;
    QLineEdit* m_proxyPassword = nullptr;
    QLineEdit* m_userAgent = nullptr;
    QCheckBox* m_useBrowserBox = nullptr;
    QLineEdit* m_browserCommandEdit = nullptr;
    QLabel* m_browserCommandLabel = nullptr;
    QButtonGroup* m_categories = nullptr;
    QListWidget* m_engineList = nullptr;
    QPushButton* m_saveEnginesButton = nullptr;
    QCheckBox* m_askOnExitBox = nullptr;
    QCheckBox* m_askOnCloseAllBox = nullptr;
    QCheckBox* m_maximizedBox = nullptr;

    FontValue m_listFont;
    FontValue m_detailFont;
    int m_urlColor = 0;
    int m_detailColor = 0;
    int m_backgroundColor = 0;
    // As loaded, so that fields left alone are stored byte for byte.
    QByteArray m_loadedServer;
    QByteArray m_loadedUser;
    QByteArray m_loadedPassword;
    QByteArray m_shownCommand; // what the browser command label shows
    QString m_namesFile;       // fastsearch.dat
    QString m_flagsFile;       // fastsetup.dat as read
};
