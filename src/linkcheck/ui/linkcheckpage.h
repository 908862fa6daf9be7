#pragma once

#include <QWidget>

class LinkChecker;
class LinkLabel;
class QLabel;
class QToolButton;
class TIEDownload;
class Tform1;

// TabSheet9 "链接检查" of the information bar: the address under check and the check's
// stage and outcome. The page owns the main window's downloader iedown; its progress,
// response and completion handlers are those of LinkChecker.
class LinkCheckPage : public QWidget
{
    Q_OBJECT
  public:
    explicit LinkCheckPage(Tform1* main, QWidget* parent = nullptr);

    // The selected result's trimmed address: caption and address of UrlLabel2.
    void setAddress(const QByteArray& address);
    // Label6 "...", Label7 " ..." (another row was selected).
    void resetLabels();

    LinkLabel* urlLabel() const { return m_urlLabel2; }
    QLabel* label6() const { return m_label6; }
    QLabel* label7() const { return m_label7; }
    QToolButton* checkButton() const { return m_check; }
    TIEDownload* iedown() const { return m_iedown; }
    LinkChecker* checker() const { return m_checker; }

  public slots:
    // Checks the address of UrlLabel2 as it stands.
    void FlatSpeedButton5Click();
    // N5 and TBItem17: show this page first, then check.
    void N5Click();
    void TBItem17Click() { N5Click(); }

  private:
    void connectCommand(const char* name, void (LinkCheckPage::*handler)());

    Tform1* m_main;
    LinkLabel* m_urlLabel2;
    QLabel* m_label6;
    QLabel* m_label7;
    QToolButton* m_check;
    TIEDownload* m_iedown;
    LinkChecker* m_checker;
};
