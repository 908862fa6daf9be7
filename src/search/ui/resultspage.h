#pragma once

#include "search/ui/resultlistpage.h"

class LinkCheckPage;
class LinkLabel;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;
struct ListAppearance;

// TabSheet5 "Fast Search!" of Pageweb: the main result list `listview`, its toolbar, its
// context menu `pmemu` and the information bar `pagelm`; also the record-file commands.
class ResultsPage : public ResultListPage
{
    Q_OBJECT
  public:
    inline static const QString SaveFilter = QStringLiteral("KVX[Vantorin专用格式] (*.KVX)");
    inline static const QString OpenFilter = QStringLiteral("*.KVX(Vantorin专用格式) (*.KVX)");

    explicit ResultsPage(PageHost* host, QWidget* parent = nullptr);

    QToolBar* toolbar() const { return m_toolbar; }
    QMenu* pmemu() const { return m_pmemu; }
    QTabWidget* pagelm() const { return m_pagelm; }
    LinkLabel* urlLink() const { return m_urlLink; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QPlainTextEdit* memo() const { return m_memo; }
    LinkCheckPage* linkCheckPage() const { return m_linkCheck; }

    // The list's font, detail font and colour, URL colour and background.
    void setAppearance(const ListAppearance& look);

    // Reads a record file into the list, which it replaces, or to which it is appended;
    // false with an error message shown when the file cannot be read or holds no record
    // (the list then unchanged).
    bool openRecordFile(const QString& path, bool append = false);
    // Whether the list holds rows that were not saved or read from a file.
    bool hasUnsavedRows() const { return m_unsaved; }
    // Saves the list as the save command does when name was chosen in the dialog.
    bool saveRecordFile(const QString& name);

  public slots:
    void listviewSelectItem(int row);
    void openInBrowser();    // also MenuItem1: open in the built-in browser
    void openInDefaultBrowser();    // also defopen: open in the default browser
    void showxxClick();      // also n77, n88: detail lines on or off
    void toggleInfoBar();    // also n44: information bar on or off
    void openRecordFile();   // open a record file in place of the list
    void appendRecordFile(); // add a record file's rows to the list
    void saveRecordFile(); // save the list to a record file

  private:
    void buildToolbar();
    void buildMenu();
    QWidget* buildInfoBar();

    QToolBar* m_toolbar = nullptr;
    QMenu* m_pmemu = nullptr;
    QAction* m_infoBarAction = nullptr;
    QAction* m_detailedInfoAction = nullptr;
    QAction* m_defaultInfoAction = nullptr;
    QTabWidget* m_pagelm = nullptr;
    LinkLabel* m_urlLink = nullptr;
    QLabel* m_titleLabel = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    LinkCheckPage* m_linkCheck = nullptr;
    bool m_unsaved = false;
};
